// The application bar: its parts and their places at two editor widths, the library button,
// the channel and status texts, and who hears what.
#include "mainwindow/AppBar.h"

#include "core/adapter/EditorSize.h"
#include "core/engine/MidiCntrState.h"
#include "engine/StateTestSupport.h"
#include "widgets/Palette.h"
#include "widgets/WidgetTestSupport.h"

#include <utility>

using namespace WidgetTest;

namespace
{
    // Records each command id in the order it arrives.
    struct IdLog : public qevbutListener
    {
        void qevbutClicked (int id) override    { ids.add (id); }
        juce::Array<int> ids;
    };

    /** Remembers which broadcaster sent each change message. */
    struct SourceLog : public juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster* source) override  { sources.add (source); }
        juce::Array<juce::ChangeBroadcaster*> sources;
    };

    // The command button's only child should be the framework TextButton that draws it; anything
    // else gives nullptr.
    juce::TextButton* frameworkButtonOf (QevBut& b)
    {
        return b.getNumChildComponents() == 1 ? dynamic_cast<juce::TextButton*> (b.getChildComponent (0)) : nullptr;
    }

    class AppBarTest : public ControllerStateTest
    {
    protected:
        void SetUp() override
        {
            // The channel is set before the bar is built, because the bar takes it only as a
            // constructor argument.
            state = startState();
            state->settingsStore().setMidiChannel (10);
            bar = std::make_unique<AppBar> (state->settingsStore().getMidiChannel());
            editor.setSize (EditorSize::unscaledWidth, EditorSize::unscaledHeight);
            editor.addAndMakeVisible (*bar);
            bar->setBounds (0, 0, EditorSize::unscaledWidth, AppBar::height);
        }

        void TearDown() override
        {
            bar.reset();
            // Messages the test left pending are handled before the state and editor are
            // destroyed.
            MessagePump::dispatchPending();
        }

        juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
        std::unique_ptr<MidiCntrState> state;
        juce::Component editor;
        std::unique_ptr<AppBar> bar;
    };
}

TEST_F (AppBarTest, PartsKeepTheirPlacesWhileTheBarFollowsTheEditorsWidth)
{
    struct Part { const char* caption; int id; juce::Rectangle<int> bounds; };
    // Listed in the bar's own order; the gaps between buttons are 4 or 1 pixels, not even.
    const Part buttons[] = {
        { "MIDI",  77,  { 76, 2, 50, 18 } },
        { "BANK",  99,  { 130, 2, 50, 18 } },
        { "FILE",  75,  { 184, 2, 50, 18 } },
        { "EDIT",  73,  { 235, 2, 50, 18 } },
        { "Send",  701, { 289, 2, 50, 18 } },
        { "Recv",  71,  { 340, 2, 50, 18 } },
        { "WRITE", 969, { 394, 2, 50, 18 } },
    };

    for (const int width : { EditorSize::unscaledWidth, EditorSize::smallWidth })
    {
        SCOPED_TRACE (width);
        // Only the bar's width follows; every part keeps the same bounds at both widths.
        bar->setBarWidth (width);
        EXPECT_EQ (bar->getBounds(), juce::Rectangle<int> (0, 0, width, 23));

        // The library button reaches 4 pixels past the bar's top-left corner.
        EXPECT_EQ (bar->getLibraryButton().getBounds(), juce::Rectangle<int> (-4, -4, 36, 36));
        EXPECT_EQ (bar->getChannelLabel().getBounds(), juce::Rectangle<int> (511, 3, 62, 15));
        EXPECT_EQ (bar->getStatusLabel().getBounds(), juce::Rectangle<int> (582, 2, 300, 15));

        for (int i = 0; i < AppBar::numCommandButtons; ++i)
        {
            const auto& expected = buttons[i];
            SCOPED_TRACE (expected.caption);
            auto& button = bar->getCommandButtonAt (i);
            // Lookup by index and by id must give the same button.
            EXPECT_EQ (&button, bar->getCommandButton (expected.id));
            EXPECT_EQ (button.getBounds(), expected.bounds);
            EXPECT_TRUE (button.isVisible());
            EXPECT_EQ (button.getParentComponent(), bar.get());
            ASSERT_NE (frameworkButtonOf (button), nullptr);    // the bar's orange style
        }

        // Amber to the bar's right end, and nothing of it below.
        const auto shot = snapshot (*bar);
        EXPECT_EQ (shot.getWidth(), width);
        EXPECT_EQ (shot.getPixelAt (width - 1, 11), Palette::panelAmber);
        EXPECT_EQ (shot.getPixelAt (width - 1, 22), Palette::panelAmber);
    }

    // Ids no button has, such as 97 and 0, give nullptr.
    EXPECT_EQ (bar->getCommandButton (97), nullptr);
    EXPECT_EQ (bar->getCommandButton (0), nullptr);
}

TEST_F (AppBarTest, LibraryButtonReportsTheReleaseWhereverItHappens)
{
    auto& library = bar->getLibraryButton();
    ChangeCounter changes;
    library.addChangeListener (&changes);

    library.mouseDown (mouseAt (library, 10.0f, 10.0f));
    MessagePump::dispatchPending();
    // A press alone reports nothing; only the release does.
    EXPECT_FALSE (library.released);
    EXPECT_EQ (changes.count, 0);

    // The release counts even far outside the button.
    library.mouseUp (mouseAt (library, 400.0f, 300.0f));   // let go far outside it
    MessagePump::dispatchPending();
    EXPECT_TRUE (library.released);
    EXPECT_EQ (changes.count, 1);

    library.removeChangeListener (&changes);
}

TEST_F (AppBarTest, OwnerHearsEachButtonsIdAndTellsTheChangingPartsApart)
{
    IdLog ids;
    SourceLog sources;
    bar->addCommandListener (&ids);
    // Adding the same listener again is ignored, so each id is logged once.
    bar->addCommandListener (&ids);     // no second registration
    bar->addPartsListener (&sources);

    for (int i = 0; i < AppBar::numCommandButtons; ++i)
        frameworkButtonOf (bar->getCommandButtonAt (i))->triggerClick();

    MessagePump::dispatchPending();
    EXPECT_EQ (ids.ids, juce::Array<int> ({ 77, 99, 75, 73, 701, 71, 969 }));

    bar->getLibraryButton().mouseUp (mouseAt (bar->getLibraryButton(), 10.0f, 10.0f));
    MessagePump::dispatchPending();
    bar->getChannelLabel().mouseDown (mouseAt (bar->getChannelLabel(), 30.0f, 7.0f));
    MessagePump::dispatchPending();
    bar->getStatusLabel().mouseDown (mouseAt (bar->getStatusLabel(), 30.0f, 7.0f));   // not a field
    MessagePump::dispatchPending();

    // The library button and the channel field report themselves as sources; the status label
    // reports nothing.
    EXPECT_EQ (sources.sources, juce::Array<juce::ChangeBroadcaster*> ({ &bar->getLibraryButton(), &bar->getChannelLabel() }));

    bar->removePartsListener (&sources);
    bar->getChannelLabel().mouseDown (mouseAt (bar->getChannelLabel(), 30.0f, 7.0f));
    MessagePump::dispatchPending();
    // Once removed, the parts listener hears no more, so the count stays 2.
    EXPECT_EQ (sources.sources.size(), 2);
}

TEST_F (AppBarTest, ChannelAndStatusTexts)
{
    // "Chan: 10" comes from the channel given to the constructor.
    EXPECT_EQ (bar->getChannelLabel().text, "Chan: 10");
    EXPECT_TRUE (bar->getStatusLabel().text.isEmpty());

    bar->showChannel (3);
    EXPECT_EQ (bar->getChannelLabel().text, "Chan: 3");

    bar->setStatusText ("ON-LINE");
    EXPECT_EQ (bar->getStatusLabel().text, "ON-LINE");
}

TEST_F (AppBarTest, LooksLikeTheEditorsTopBar)
{
    bar->setStatusText ("SYNTH ON-LINE");
    const auto shot = snapshot (*bar);
    writeArtifact (shot, "AppBar.png");
    writeArtifact (bar->createComponentSnapshot ({ 0, 0, 600, 23 }, true, 3.0f), "AppBar-left-x3.png");

    const juce::Colour amber = Palette::panelAmber, black = Palette::black, white = Palette::white;

    // The library button's three black bars at x 4..23, y 4, 10 and 16, amber between them.
    for (const int y : { 4, 10, 16 })
    {
        SCOPED_TRACE (y);
        // Each bar is 20 pixels wide and 3 tall, found as non-amber ink within a 5-row strip
        // around y.
        EXPECT_EQ (inkBounds (shot, { 0, y - 1, 32, 5 }, amber), juce::Rectangle<int> (4, y, 20, 3));
    }

    // (14, 8) lies between the first bar (y 4 to 6) and the second (y 10 to 12), so it must be
    // amber.
    EXPECT_EQ (shot.getPixelAt (14, 8), amber);
    EXPECT_EQ (shot.getPixelAt (2, 2), amber);

    // The channel field: a grey border round black, its text in white and centred.
    EXPECT_EQ (shot.getPixelAt (511, 3), juce::Colour (0xff9f9f9f));
    EXPECT_EQ (shot.getPixelAt (513, 5), black);
    const auto channelText = textBounds (shot, { 512, 4, 60, 13 }, black, white);
    ASSERT_FALSE (channelText.isEmpty());
    // 542 is the label's centre: 511 + 62 / 2.
    EXPECT_NEAR (channelText.getCentreX(), 542, 2);

    // The status text in white, from the label's left edge, on the bar's own amber.
    const auto statusText = textBounds (shot, { 582, 2, 300, 15 }, amber, white);
    ASSERT_FALSE (statusText.isEmpty());
    // The status text starts within 3 pixels of the label's left edge at 582, so it is
    // left-aligned.
    EXPECT_LE (statusText.getX(), 585);

    // Every command button shows its caption in black on orange.
    for (int i = 0; i < AppBar::numCommandButtons; ++i)
    {
        const auto b = bar->getCommandButtonAt (i).getBounds();
        SCOPED_TRACE (b.toString());
        // The button's own fill is sampled just inside its corner, so the check holds for whatever
        // orange each button is drawn in.
        EXPECT_FALSE (textBounds (shot, b.reduced (3), shot.getPixelAt (b.getX() + 3, b.getY() + 4), black).isEmpty());
    }
}
