// The push button: styles, clicks, listeners and looks.
#include "widgets/QevBut.h"
#include "widgets/QevLabel.h"

#include "WidgetTestSupport.h"

#include <memory>
#include <vector>

using namespace WidgetTest;

namespace
{
    // Writes every report into a shared log as "<name>:<what>".
    struct Recorder : public qevbutListener, public qevbutChangeListener
    {
        // The same object can act as a change listener and a click listener, logging
        // "<name>:button <id>" or "<name>:id <id>".
        Recorder (juce::String recorderName, juce::StringArray& sharedLog)
            : name (std::move (recorderName)), log (sharedLog) {}

        void qevbutClicked (int id) override       { log.add (name + ":id " + juce::String (id)); }
        void qevbutChanged (QevBut* b) override    { log.add (name + ":button " + juce::String (b->getId())); }

        juce::String name;
        juce::StringArray& log;
    };

    // Deletes the button it listens to, as a dialog does when its OK button closes it.
    struct Deleter : public qevbutListener, public qevbutChangeListener
    {
        // Holds the owning pointer by reference, so either callback can destroy the button in the
        // middle of a notification.
        explicit Deleter (std::unique_ptr<QevBut>& owned) : button (owned) {}

        void qevbutClicked (int) override      { ++calls; button.reset(); }
        void qevbutChanged (QevBut*) override  { ++calls; button.reset(); }

        std::unique_ptr<QevBut>& button;
        int calls = 0;
    };

    // Returns null unless the button has exactly one child and that child is a TextButton.
    juce::TextButton* childButtonOf (QevBut& b)
    {
        return b.getNumChildComponents() == 1 ? dynamic_cast<juce::TextButton*> (b.getChildComponent (0)) : nullptr;
    }

    // Every test button has id 7. setup places it at the origin with the given size, and the
    // button is then made visible.
    std::unique_ptr<QevBut> makeButton (QevButStyle style, const juce::String& caption = "SEND", int w = 60, int h = 24)
    {
        auto b = std::make_unique<QevBut> (caption, 7, style);
        b->setup (0, 0, w, h, true);
        b->setVisible (true);
        return b;
    }

    class QevButTest : public WidgetFixture {};
}

// One press notifies all change listeners before any click listener. Each group runs from the last
// registered to the first, and duplicates are dropped.
TEST_F (QevButTest, ChangeListenersThenClickListenersEachFromTheLastRegistered)
{
    juce::StringArray log;
    Recorder a ("A", log), b ("B", log), c ("C", log), d ("D", log);
    auto button = makeButton (QevButStyle::flat);
    button->addChangeListener (&a);
    button->addChangeListener (&b);
    // Adding a listener that is already registered is ignored, so A appears once in the log.
    button->addChangeListener (&a);   // already there: ignored
    button->addClickListener (&c);
    button->addClickListener (&d);
    button->addClickListener (&c);

    // A single mouseDown produces all four entries, so the report happens on the press and not on
    // the release.
    button->mouseDown (mouseAt (*button, 10, 10));

    EXPECT_EQ (log, juce::StringArray ({ "B:button 7", "A:button 7", "D:id 7", "C:id 7" }));
}

TEST_F (QevButTest, WhichPressesTheButtonTakesItself)
{
    struct Case { const char* what; QevButStyle style; float y; juce::ModifierKeys mods; bool reports; };
    const auto left = juce::ModifierKeys::leftButtonModifier;
    // Flat buttons take the press for any mouse button or modifier. The bar and bank styles leave
    // presses on themselves unreported. The dialog style takes a press only on its lowest rows,
    // with y 23 on a 24 pixel high button.
    const Case cases[] =
    {
        { "flat, left button",                 QevButStyle::flat,         10.0f, left, true },
        { "flat, right button",                QevButStyle::flat,         10.0f, juce::ModifierKeys::rightButtonModifier, true },
        { "flat, control and left button",     QevButStyle::flat,         10.0f, juce::ModifierKeys (left | juce::ModifierKeys::ctrlModifier), true },
        { "bar button",                        QevButStyle::barButton,    10.0f, left, false },
        { "bank button",                       QevButStyle::bankButton,   10.0f, left, false },
        { "dialog button, lowest pixel row",   QevButStyle::dialogButton, 23.0f, left, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::StringArray log;
        Recorder r ("R", log);
        auto button = makeButton (c.style);
        button->addClickListener (&r);

        button->mouseDown (mouseAt (*button, 10, c.y, c.mods));
        EXPECT_EQ (log.size(), c.reports ? 1 : 0);
        // The pressed state holds only for presses that were reported.
        EXPECT_EQ (button->isPressed(), c.reports);

        button->mouseUp (mouseAt (*button, 10, c.y, c.mods));
        // The release adds no report, and it always clears the pressed state.
        EXPECT_EQ (log.size(), c.reports ? 1 : 0);   // nothing more on the release
        EXPECT_FALSE (button->isPressed());
    }
}

TEST_F (QevButTest, FrameworkStylesReportThroughTheirChildButton)
{
    struct Case { QevButStyle style; juce::Rectangle<int> childBounds; };
    // Each child overhangs the 60 by 24 parent. The bar and bank children cover rows -3 to 26,
    // which is 24 + 6 rows. The dialog child covers rows -5 to 21, leaving rows 22 and 23
    // uncovered.
    const Case cases[] = { { QevButStyle::barButton,    { 0, -3, 60, 30 } },
                           { QevButStyle::bankButton,   { 0, -3, 60, 30 } },
                           { QevButStyle::dialogButton, { 0, -5, 60, 27 } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.style == QevButStyle::dialogButton ? "dialog" : "bar or bank");
        juce::StringArray log;
        Recorder r ("R", log);
        auto button = makeButton (c.style);
        button->addClickListener (&r);

        auto* child = childButtonOf (*button);
        ASSERT_NE (child, nullptr);
        EXPECT_EQ (child->getBounds(), c.childBounds);
        // A press at (10, 5) lands on the child, not the parent.
        EXPECT_EQ (button->getComponentAt (10, 5), child);   // a press here goes to the child

        // The framework's click is queued as a message, so nothing is logged until the pending
        // messages are dispatched.
        child->triggerClick();   // the framework's click: delivered as a message
        EXPECT_EQ (log.size(), 0);
        MessagePump::dispatchPending();
        EXPECT_EQ (log, juce::StringArray ({ "R:id 7" }));
    }
}

TEST_F (QevButTest, DialogButtonLeavesItsTwoLowestRowsToItself)
{
    auto button = makeButton (QevButStyle::dialogButton);
    auto* child = childButtonOf (*button);
    ASSERT_NE (child, nullptr);

    // This matches the dialog child's bounds of y -5 and height 27: row 21 is its last row, and
    // rows 22 and 23 belong to the parent.
    EXPECT_EQ (button->getComponentAt (10, 21), child);
    EXPECT_EQ (button->getComponentAt (10, 22), button.get());
    EXPECT_EQ (button->getComponentAt (10, 23), button.get());
}

// Calling setup a second time replaces the child and does not add another. The child keeps the
// same 3 pixel overhang and grows to the new height plus 6, giving 20 + 6 = 26.
TEST_F (QevButTest, SetupAgainKeepsOneChildButtonWithTheNewBounds)
{
    auto button = makeButton (QevButStyle::barButton, "BANK", 60, 24);
    button->setup (5, 6, 80, 20, true);

    EXPECT_EQ (button->getNumChildComponents(), 1);
    ASSERT_NE (childButtonOf (*button), nullptr);
    EXPECT_EQ (childButtonOf (*button)->getBounds(), juce::Rectangle<int> (0, -3, 80, 26));
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (5, 6, 80, 20));
}

TEST_F (QevButTest, FlatButtonShowsThePressUntilTheReleaseWithTheCaptionOnePixelDownRight)
{
    const juce::Colour face (0xff202d31), pressedFace (0xff040405);
    auto button = makeButton (QevButStyle::flat, "SEQ", 60, 24);
    // The interior excludes a 2 pixel border on every side.
    const juce::Rectangle<int> interior (2, 2, 56, 20);

    const auto up = snapshot (*button);
    button->mouseDown (mouseAt (*button, 30, 12));
    const auto down = snapshot (*button);
    button->mouseUp (mouseAt (*button, 30, 12));
    const auto released = snapshot (*button);

    // (3, 12) is inside the interior and left of the caption, so it shows the plain face colour
    // before, during and after the press.
    EXPECT_EQ (up.getPixelAt (3, 12), face);
    EXPECT_EQ (down.getPixelAt (3, 12), pressedFace);
    EXPECT_EQ (released.getPixelAt (3, 12), face);

    const auto upInk = textBounds (up, interior, face, juce::Colours::white);
    const auto downInk = textBounds (down, interior, pressedFace, juce::Colours::white);
    ASSERT_FALSE (upInk.isEmpty());
    // While pressed, the caption is drawn exactly one pixel right and one pixel down.
    EXPECT_EQ (downInk, upInk.translated (1, 1));
}

TEST_F (QevButTest, EmptyCaptionDrawsFaceAndEdgesOnly)
{
    auto button = makeButton (QevButStyle::flat, "", 60, 24);
    const auto image = snapshot (*button);

    // With threshold 0, any interior pixel that differs from the face at all would count as
    // caption ink.
    EXPECT_TRUE (inkBounds (image, { 2, 2, 56, 20 }, juce::Colour (0xff202d31), 0).isEmpty());

    // These are the midpoints of the top, left, bottom and right edges.
    for (const auto edge : { juce::Point<int> (30, 0), { 0, 12 }, { 30, 23 }, { 59, 12 } })
    {
        EXPECT_GT (image.getPixelAt (edge.x, edge.y).getAlpha(), 0);
        // Edges may be partly transparent, but their colour ignoring alpha is black.
        EXPECT_EQ (image.getPixelAt (edge.x, edge.y).withAlpha ((juce::uint8) 0xff), juce::Colour (0xff000000));
    }
}

TEST_F (QevButTest, ListenerThatDeletesTheButtonEndsTheClick)
{
    // A listener deleting the button must stop the notification at once: the listeners
    // still to come are not called and the button touches none of its members (under the
    // address sanitizer any such access fails the test).
    struct Case { const char* what; QevButStyle style; bool deleteAsChangeListener; bool throughChild; };
    // Change deleter: it is the last change listener added, so it runs first and the log stays
    // empty. Click deleter: "first" logs its change report. Then the click listeners run
    // last-first, so "last" logs before the deleter, and "first" never gets its click.
    const Case cases[] = { { "flat, change listener deletes", QevButStyle::flat,         true,  false },
                           { "flat, click listener deletes",  QevButStyle::flat,         false, false },
                           { "dialog, bottom rows",           QevButStyle::dialogButton, true,  false },
                           { "dialog, child button",          QevButStyle::dialogButton, false, true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::StringArray log;
        Recorder first ("first", log), last ("last", log);
        std::unique_ptr<QevBut> button = makeButton (c.style);
        Deleter deleter (button);

        // "first" is registered as both kinds of listener before the deleter.
        button->addChangeListener (&first);
        button->addClickListener (&first);

        if (c.deleteAsChangeListener)
            button->addChangeListener (&deleter);
        else
            button->addClickListener (&deleter);

        // Added after the deleter, so it is called before the deleter.
        button->addClickListener (&last);

        if (c.throughChild)
        {
            childButtonOf (*button)->triggerClick();
            // The child's click is queued, so it only reaches the listeners when dispatched; it
            // follows the same change-then-click order.
            MessagePump::dispatchPending();
        }
        else
        {
            // Row 23 is pressed, which is anywhere on a flat button and the parent's own rows on a
            // dialog button.
            button->mouseDown (mouseAt (*button, 10, 23));
        }

        EXPECT_EQ (button, nullptr);
        EXPECT_EQ (deleter.calls, 1);
        // The expected log depends on whether the deleter was a change listener or a click
        // listener.
        EXPECT_EQ (log, c.deleteAsChangeListener ? juce::StringArray() : juce::StringArray ({ "first:button 7", "last:id 7" }));
    }
}

namespace
{

    class QevLabelTest : public WidgetFixture {};
}

TEST_F (QevLabelTest, OnlyAPressStrictlyInsideSendsAChangeMessage)
{
    struct Case { float x, y; bool sends; };
    // Only presses strictly inside the 40 by 20 label send. x must be 1..39 and y 1..19, so 0, 40
    // and 20 on an edge send nothing.
    const Case cases[] = { { 0, 5, false }, { 5, 0, false }, { 1, 1, true }, { 39, 19, true },
                           { 40, 5, false }, { 5, 20, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        QevLabel label;
        label.setSize (40, 20);
        ChangeCounter counter;
        label.addChangeListener (&counter);

        label.mouseDown (mouseAt (label, c.x, c.y));
        // Nothing arrives during mouseDown itself; the message comes only on dispatch.
        EXPECT_EQ (counter.count, 0);   // delivered later, on the message thread
        label.dispatchPendingMessages();
        EXPECT_EQ (counter.count, c.sends ? 1 : 0);
        label.removeChangeListener (&counter);
    }
}

TEST_F (QevLabelTest, BackgroundModes)
{
    using Background = QevLabel::Background;
    struct Case { Background mode; const char* what; juce::Colour corner, inside; };
    const juce::Colour background (0xff112233), border (0xffaabbcc);
    const Case cases[] = { { Background::none, "none", juce::Colours::transparentBlack, juce::Colours::transparentBlack },
                           { Background::filled, "filled", background, background },
                           { Background::filledAndBordered, "bordered", border, background } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        QevLabel label;
        label.setSize (80, 20);
        label.background = c.mode;
        label.backgroundColour = background;
        label.borderColour = border;
        label.fontHeight = 12.0f;
        label.textColour = juce::Colour (0xffffffff);
        label.justification = juce::Justification::centred;
        label.text = "CH 1";

        const auto image = snapshot (label);
        // The corner shows the border colour only in bordered mode; otherwise it matches the
        // inside.
        EXPECT_EQ (image.getPixelAt (0, 0), c.corner);
        EXPECT_EQ (image.getPixelAt (3, 10), c.inside);
        // x 3 and x 76 sit either side of the centred text, inside the border.
        EXPECT_EQ (image.getPixelAt (76, 10), c.inside);
        // The text's ink is found against whatever the inside shows, even with no background.
        EXPECT_FALSE (inkBounds (image, { 20, 0, 40, 20 }, c.inside).isEmpty());   // the text
    }
}
