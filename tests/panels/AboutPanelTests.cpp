// The About panel: the auto-close against the user's close, opening over its owner, its texts
// and the picture that does not scale.
#include "panels/AboutPanel.h"

#include "core/adapter/EditorSize.h"
#include "widgets/Fonts.h"
#include "widgets/WidgetTestSupport.h"

#include <memory>
#include <utility>
#include <vector>

using namespace WidgetTest;

namespace
{
    // What a stand-in for the editor shows below the panel: a plain colour, easy to check.
    constexpr juce::uint32 editorColour = 0xff3c6e8c;

    /** Lays out like the editor: its drawer stays on top and comes forward at every layout. */
    struct EditorStandIn : public juce::Component
    {
        // The drawer starts always on top, so the panel has to end up above a child that claims
        // the top itself.
        EditorStandIn()
        {
            drawer.setAlwaysOnTop (true);
            addAndMakeVisible (drawer);
        }

        // One solid colour lets the tests compute the exact darkened colour they expect outside
        // the box.
        void paint (juce::Graphics& g) override     { g.fillAll (juce::Colour (editorColour)); }

        void resized() override
        {
            drawer.setBounds (0, getHeight() - 20, getWidth(), 20);
            drawer.setAlwaysOnTop (false);
            drawer.setAlwaysOnTop (true);
        }

        juce::Component drawer;
    };

    class AboutPanelTest : public WidgetFixture
    {
    protected:
        // Closes any panel still open and flushes pending messages, so no modal state or queued
        // change carries into the next test.
        void TearDown() override
        {
            close();
            MessagePump::dispatchPending();
        }

        // The editor is sized before the panel opens, and the counter is registered before
        // openOver, so every change the panel sends from then on is counted.
        AboutPanel& open (int autoCloseMs, int width = EditorSize::unscaledWidth, int height = EditorSize::unscaledHeight)
        {
            editor.setSize (width, height);
            panel = std::make_unique<AboutPanel> (autoCloseMs);
            panel->addChangeListener (&changes);
            panel->openOver (editor);
            return *panel;
        }

        // The null check makes a second close harmless, as when a case has already closed the
        // panel before TearDown runs. The listener is removed before dismiss, so closing is never
        // counted as a change.
        void close()
        {
            if (panel == nullptr)
                return;

            panel->removeChangeListener (&changes);
            panel->dismiss();
            panel.reset();
        }

        // Change messages arrive asynchronously, so pending ones are dispatched before reading.
        // The exchange resets the count, so each check sees only what arrived since the last one.
        int deliveredChanges()
        {
            MessagePump::dispatchPending();
            return std::exchange (changes.count, 0);
        }

        // Builds a mouse event at x, y relative to the panel and hands it to mouseDown directly;
        // the default point lies inside the panel.
        void click (float x = 20.0f, float y = 20.0f)
        {
            panel->mouseDown (mouseAt (*panel, x, y));
        }

        EditorStandIn editor;
        std::unique_ptr<AboutPanel> panel;
        ChangeCounter changes;
    };
}

TEST_F (AboutPanelTest, TheUserCloseWinsOverTheAutoCloseAndOnlyItClosesTheConnectionCheck)
{
    enum Step { timerFires, userClicks, userPressesEscape, userPressesAnotherKey, clickElsewhereInTheEditor };
    using Reason = AboutPanel::CloseReason;

    struct Case
    {
        const char* what;
        int autoCloseMs;
        std::vector<Step> steps;
        Reason reason;
        int messages;
    };

    // A positive time-out stands for the first opening with auto-close; 0 stands for opening from
    // the menu with no timer.
    const Case cases[] = {
        { "first opening, left alone",              2000, { timerFires },                    Reason::timedOut, 1 },
        { "first opening, the timer fires twice",   2000, { timerFires, timerFires },        Reason::timedOut, 1 },
        { "first opening, clicked in time",         2000, { userClicks, timerFires },        Reason::byUser,   1 },
        { "clicked while the time-out is pending",  2000, { timerFires, userClicks },        Reason::byUser,   1 },
        { "first opening, Escape in time",          2000, { userPressesEscape, timerFires }, Reason::byUser,   1 },
        { "from the menu, no auto-close",           0,    { timerFires },                    Reason::none,     0 },
        { "from the menu, clicked",                 0,    { timerFires, userClicks },        Reason::byUser,   1 },
        { "from the menu, a key that is no close",  0,    { userPressesAnotherKey },         Reason::none,     0 },
        { "from the menu, a click beside it",       0,    { clickElsewhereInTheEditor },     Reason::byUser,   1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& about = open (c.autoCloseMs);
        EXPECT_EQ (about.isTimerRunning(), c.autoCloseMs > 0);
        EXPECT_EQ (about.isAutoClosing(), c.autoCloseMs > 0);

        if (c.autoCloseMs > 0)
        {
            EXPECT_EQ (about.getTimerInterval(), AboutPanel::firstOpeningAutoCloseMs);
        }

        for (const auto step : c.steps)
        {
            switch (step)
            {
                // Calls the timer's target directly instead of waiting for the interval to run
                // out.
                case timerFires:                about.autoCloseTimeReached(); break;
                case userClicks:                click (600.0f, 650.0f); break;
                case userPressesEscape:         EXPECT_TRUE (about.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))); break;
                // keyPressed reports true even for a key that does not close, so no key passes
                // through to the editor while the panel is open.
                case userPressesAnotherKey:     EXPECT_TRUE (about.keyPressed (juce::KeyPress ('a'))); break;
                // JUCE calls this when a component blocked by the modal panel is clicked; the
                // panel treats that as a close by the user.
                case clickElsewhereInTheEditor: about.inputAttemptWhenModal(); break;
            }
        }

        // Whatever the order, the first request decides the reason, and the two timer cases still
        // deliver only one change message. Only a close by the user also closes the connection
        // check.
        EXPECT_EQ (about.getCloseReason(), c.reason);
        EXPECT_EQ (about.closesConnectionCheck(), c.reason == Reason::byUser);
        EXPECT_EQ (deliveredChanges(), c.messages);

        // Once anything asked to close it, no timer is left to ask again.
        if (c.reason != Reason::none)
        {
            EXPECT_FALSE (about.isTimerRunning());
            EXPECT_FALSE (about.isAutoClosing());
        }

        close();
    }
}

// The panel never closes itself: each click sends another change while the reason stays byUser,
// until the owner calls dismiss.
TEST_F (AboutPanelTest, EveryClickAsksAgainUntilTheOwnerClosesIt)
{
    open (0);
    click();
    EXPECT_EQ (deliveredChanges(), 1);
    click (1180.0f, 690.0f);
    EXPECT_EQ (deliveredChanges(), 1);
    EXPECT_EQ (panel->getCloseReason(), AboutPanel::CloseReason::byUser);
}

TEST_F (AboutPanelTest, OpensModalOverAllOfItsOwnerAndFollowsItsSize)
{
    // The editor is opened at its small size to check that the panel follows later resizes.
    auto& about = open (AboutPanel::firstOpeningAutoCloseMs, 1012, 595);

    EXPECT_EQ (about.getParentComponent(), &editor);
    EXPECT_EQ (about.getBounds(), juce::Rectangle<int> (0, 0, 1012, 595));
    EXPECT_TRUE (about.isVisible());
    EXPECT_TRUE (about.isAlwaysOnTop());
    EXPECT_TRUE (about.isCurrentlyModal (false));
    EXPECT_TRUE (editor.isCurrentlyBlockedByAnotherModalComponent());

    // Being the last child makes the panel the frontmost one, above the always-on-top drawer.
    EXPECT_EQ (editor.getIndexOfChildComponent (&about), editor.getNumChildComponents() - 1);

    editor.setSize (1429, 840);
    EXPECT_EQ (about.getBounds(), juce::Rectangle<int> (0, 0, 1429, 840));
    EXPECT_EQ (editor.getIndexOfChildComponent (&about), editor.getNumChildComponents() - 1);    // over the drawer

    // dismiss hides the panel, ends modality, stops the timer and unblocks the editor, all at
    // once.
    about.dismiss();
    EXPECT_FALSE (about.isVisible());
    EXPECT_FALSE (about.isCurrentlyModal (false));
    EXPECT_FALSE (about.isTimerRunning());
    EXPECT_FALSE (editor.isCurrentlyBlockedByAnotherModalComponent());

    // A late timer call after the owner closed it asks for nothing.
    about.autoCloseTimeReached();
    // The late timer call after dismiss must send no change and must not set a reason.
    EXPECT_EQ (deliveredChanges(), 0);
    EXPECT_EQ (about.getCloseReason(), AboutPanel::CloseReason::none);
}

TEST_F (AboutPanelTest, TextsFitTheirBoxesWithoutEllipsis)
{
    EXPECT_EQ (AboutPanel::versionLine(), "Version: 3.0.0 - Dec 20, 2023");
    EXPECT_STREQ (AboutPanel::dedication, "For Mopho Keyboards");

    const juce::String notice (AboutPanel::notice);
    EXPECT_TRUE (notice.containsIgnoreCase ("independent"));

    struct Case { juce::String text; juce::Font font; int boxWidth; };
    const Case cases[] = {
        { AboutPanel::versionLine(), Fonts::sans (15.0f),                                        200 },
        { notice,                    Fonts::sans (15.0f, juce::Font::bold),                     412 },
        // The leaning line reaches about a tenth of its height further right at its top.
        { AboutPanel::dedication,    Fonts::sans (20.5f, juce::Font::bold | juce::Font::italic), 240 - 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_LE (c.font.getStringWidthFloat (c.text), (float) c.boxWidth);
    }
}

TEST_F (AboutPanelTest, PaintsTheBoxAtItsFixedPlaceOverTheDarkenedEditor)
{
    const juce::Colour under (editorColour);
    // The translucent black veil the panel draws over the editor outside the box.
    const auto darkened = under.overlaidWith (juce::Colour (0x55000000));
    const int x = AboutPanel::pictureX, y = AboutPanel::pictureY;

    juce::Image reference;

    // The same pixels at the editor's small size and its full size: nothing scales.
    for (const auto size : { juce::Point<int> (1012, 595), juce::Point<int> (1191, 700) })
    {
        SCOPED_TRACE (size.toString());
        open (0, size.x, size.y);
        const auto shot = snapshot (editor);

        // Both corners lie outside the box, and a tolerance of 2 per channel allows for rounding
        // in the blend.
        EXPECT_LE (channelDistance (shot.getPixelAt (10, 10), darkened), 2);
        EXPECT_LE (channelDistance (shot.getPixelAt (size.x - 1, size.y - 1), darkened), 2);

        // Light card behind the version line, dark band behind the notice.
        EXPECT_GT (shot.getPixelAt (x + 300, y + 150).getBrightness(), 0.75f);
        EXPECT_LT (shot.getPixelAt (x + 10, y + 250).getBrightness(), 0.25f);

        // The version line in black, left in its box; the notice in near-white, centred.
        const auto version = inkBounds (shot, { x + 36, y + 130, 200, 30 }, shot.getPixelAt (x + 300, y + 150), 120);
        EXPECT_FALSE (version.isEmpty());
        // The version line's ink must start within 2 px of its box's left edge, at x + 36, and end
        // before the box's right edge.
        EXPECT_LE (version.getX(), x + 38);
        EXPECT_LT (version.getRight(), x + 236);

        const auto notice = textBounds (shot, { x + 28, y + 228, 412, 30 }, shot.getPixelAt (x + 10, y + 250), juce::Colour (0xfffbfbfb));
        ASSERT_FALSE (notice.isEmpty());
        // x + 28 + 206 is the middle of the 412-wide notice box, allowing 4 px either way.
        EXPECT_NEAR (notice.getCentreX(), x + 28 + 206, 4);

        // The dedication in its deep blue.
        const auto dedication = textBounds (shot, { x + 30, y + 100, 250, 30 }, shot.getPixelAt (x + 300, y + 150), juce::Colour (0xff222558));
        EXPECT_FALSE (dedication.isEmpty());
        EXPECT_LE (dedication.getX(), x + 40);

        // The synth picture at the box's top right, and our mark below the box.
        EXPECT_FALSE (inkBounds (shot, { x + 272, y + 10, 160, 92 }, shot.getPixelAt (x + 300, y + 150)).isEmpty());
        // The search starts just below the picture's height; the mark itself must begin at y + 300
        // or lower.
        const auto mark = inkBounds (shot, { x, y + AboutPanel::pictureHeight + 2, 460, 200 }, darkened);
        EXPECT_FALSE (mark.isEmpty());
        EXPECT_GE (mark.getY(), y + 300);

        // A 480 × 480 crop with a 10 px margin around the box at its fixed place. The first size
        // stores it as the reference, and the second must match pixel for pixel, which shows the
        // box does not scale with the editor.
        const auto box = shot.getClippedImage ({ x - 10, y - 10, 480, 480 });

        if (reference.isNull())
        {
            reference = box.createCopy();
        }
        else
        {
            int differing = 0;

            for (int py = 0; py < box.getHeight(); ++py)
                for (int px = 0; px < box.getWidth(); ++px)
                    differing += channelDistance (box.getPixelAt (px, py), reference.getPixelAt (px, py)) > 0 ? 1 : 0;

            EXPECT_EQ (differing, 0);
            writeArtifact (shot, "AboutPanel.png");
        }

        // Each pass closes its panel so the next open starts from a fresh one.
        close();
    }
}

// Resetting the panel while it is modal must remove it from the editor and from JUCE's modal
// stack. The listener is removed first so nothing is delivered to the counter from a deleted
// panel.
TEST_F (AboutPanelTest, DeletedWhileOpenItLeavesTheEditorUsable)
{
    // The editor closing with the panel still up.
    open (AboutPanel::firstOpeningAutoCloseMs);
    panel->removeChangeListener (&changes);
    panel.reset();
    MessagePump::dispatchPending();

    EXPECT_EQ (editor.getNumChildComponents(), 1);     // the drawer alone
    EXPECT_FALSE (editor.isCurrentlyBlockedByAnotherModalComponent());
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}
