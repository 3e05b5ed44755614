// The library buttons and labels: presses, hover, listeners and looks.
#include "resources/EmbeddedImages.h"
#include "widgets/LibBut.h"
#include "widgets/QvBut.h"
#include "widgets/SimpleLabel.h"

#include "WidgetTestSupport.h"

#include <memory>

using namespace WidgetTest;

namespace
{
    // Appends each report to a log shared by several recorders as "<name>:<event> <id>", so a
    // single array shows the order in which listeners were called.
    struct LibRecorder : public LibButListener
    {
        LibRecorder (juce::String recorderName, juce::StringArray& sharedLog)
            : name (std::move (recorderName)), log (sharedLog) {}

        void buttonClicked (LibBut*, int id) override  { log.add (name + ":click " + juce::String (id)); }
        void buttonEnter (LibBut*, int id) override    { log.add (name + ":enter " + juce::String (id)); }
        void buttonExit (LibBut*, int id) override     { log.add (name + ":exit " + juce::String (id)); }

        juce::String name;
        // A reference, so the shared array must outlive every recorder that writes to it.
        juce::StringArray& log;
    };

    // A page that closes (deleting its buttons) when one of them is clicked.
    struct ClosingPage : public LibButListener
    {
        // Holds the test's owning pointer by reference, so resetting it destroys the button from
        // inside the button's own callback.
        explicit ClosingPage (std::unique_ptr<LibBut>& owned) : button (owned) {}

        // Each callback counts and then deletes. The tests expect exactly one call, which shows
        // the button stopped notifying once it was gone.
        void buttonClicked (LibBut*, int) override  { ++calls; button.reset(); }
        void buttonEnter (LibBut*, int) override    { ++calls; button.reset(); }
        void buttonExit (LibBut*, int) override     { ++calls; button.reset(); }

        std::unique_ptr<LibBut>& button;
        int calls = 0;
    };


    float brightness (const juce::Image& image, int x, int y)  { return image.getPixelAt (x, y).getBrightness(); }

    // Empty fixtures that only give each widget's tests their own group name.
    class LibButTest : public WidgetFixture {};
    class QvButTest : public WidgetFixture {};
    class SimpleLabelTest : public WidgetFixture {};
}

// Trace of the expected log. The enter event reports to B and then A. Each mouseDown, including
// the double click with count 2, reports a click to B and then A. The mouseUp adds nothing. The
// exit reports to B and then A.
TEST_F (LibButTest, ReportsPressEnterAndExitToEachListenerOnceLastAddedFirst)
{
    juce::StringArray log;
    LibRecorder a ("A", log), b ("B", log);
    LibBut button ("LOAD", 12);
    button.addListener (&a);
    button.addListener (&b);
    // A second add of a listener that is already registered is ignored: A appears once per event
    // in the expected log, not twice.
    button.addListener (&a);

    button.mouseEnter (mouseAt (button, 5, 5));
    button.mouseDown (mouseAt (button, 5, 5));
    button.mouseUp (mouseAt (button, 5, 5));
    button.mouseDown (mouseAt (button, 5, 5, juce::ModifierKeys::leftButtonModifier, 2));   // double click
    // x 70 is outside the 60 pixel width, yet the exit is still reported.
    button.mouseExit (mouseAt (button, 70, 5));

    EXPECT_EQ (log, juce::StringArray ({ "B:enter 12", "A:enter 12", "B:click 12", "A:click 12",
                                         "B:click 12", "A:click 12", "B:exit 12", "A:exit 12" }));
    // A button built with only a caption and an id sits at the origin with a 60 by 40 size.
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (0, 0, 60, 40));
}

TEST_F (LibButTest, ListenerThatDeletesTheButtonEndsTheWalk)
{
    using Event = void (LibBut::*) (const juce::MouseEvent&);
    // Member-function pointers let the same delete-during-notification scenario run for press,
    // enter and exit.
    const Event events[] = { &LibBut::mouseDown, &LibBut::mouseEnter, &LibBut::mouseExit };

    for (const auto event : events)
    {
        juce::StringArray log;
        LibRecorder addedFirst ("first", log);
        auto button = std::make_unique<LibBut> ("DONE", 3);
        ClosingPage page (button);
        button->addListener (&addedFirst);
        // The page is added last, so it is notified first. It deletes the button before the
        // first-added recorder can be reached.
        button->addListener (&page);

        // b names the object for the call, while button itself is reset during that call.
        auto& b = *button;
        (b.*event) (mouseAt (b, 5, 5));

        // The button really was destroyed by the listener.
        EXPECT_EQ (button, nullptr);
        EXPECT_EQ (page.calls, 1);
        // The listener registered first was never called after the deletion.
        EXPECT_TRUE (log.isEmpty()) << log.joinIntoString (", ");
    }
}

// In a 40 pixel high button the 24 rows of face are centred as (40 - 24) / 2 = 8. That gives rows
// 8 to 31, checked at three columns across the width.
TEST_F (LibButTest, FaceIsDrawnAtHalfSizeCentredWithTheEndAtTheRight)
{
    LibBut button ("", 1);
    button.setSize (60, 40);
    const auto image = snapshot (button);

    // 24 rows of face from y 8 to 31, nothing above or below.
    for (int x : { 10, 30, 57 })
    {
        // Fully transparent just above the face and just below it, and fully opaque on its first
        // and last rows.
        EXPECT_EQ (image.getPixelAt (x, 7).getAlpha(), 0) << x;
        EXPECT_EQ (image.getPixelAt (x, 8).getAlpha(), 255) << x;
        EXPECT_EQ (image.getPixelAt (x, 31).getAlpha(), 255) << x;
        EXPECT_EQ (image.getPixelAt (x, 32).getAlpha(), 0) << x;
    }

    // The end cap closes the face at x 55..59: its dark rim lies in the last column, where
    // the body alone would still show its lighter middle.
    EXPECT_LT (brightness (image, 59, 20), brightness (image, 45, 20) * 0.6f);
    // The rim is also nearly opaque, so its darkness comes from colour and not from transparency.
    EXPECT_GT (image.getPixelAt (59, 20).getAlpha(), 200);
}

TEST_F (LibButTest, CaptionIsDrawnLightAndCentred)
{
    LibBut button ("SAVE", 1);
    const auto image = snapshot (button);
    // The background is sampled at (7, 20), left of the caption. Pixels differing by more than 90
    // count as ink, searched in x 6..53 and y 10..29.
    const auto ink = inkBounds (image, { 6, 10, 48, 20 }, image.getPixelAt (7, 20), 90);

    ASSERT_FALSE (ink.isEmpty());
    // (30, 20) is the centre of the 60 by 40 button.
    EXPECT_NEAR (ink.getCentreX(), 30, 2);
    EXPECT_NEAR (ink.getCentreY(), 20, 2);
}

TEST_F (QvButTest, AReleaseInsideAfterAPressSendsOneChangeMessage)
{
    struct Case { const char* what; bool press; float x, y; bool sends; };
    // The edges count as inside: x 100 and y 18 on a 100 by 18 button still send, while 101 and -1
    // do not. A release with no press before it never sends.
    const Case cases[] = { { "inside",                 true,  50, 9,  true },
                           { "on the right edge",      true,  100, 9, true },
                           { "on the bottom edge",     true,  50, 18, true },
                           { "on the top-left corner", true,  0, 0,   true },
                           { "dragged out right",      true,  101, 9, false },
                           { "dragged out above",      true,  50, -1, false },
                           { "without a press",        false, 50, 9,  false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        QvBut button ("Bass", 3);
        button.setSize (100, 18);
        ChangeCounter counter;
        button.addChangeListener (&counter);

        if (c.press)
            button.mouseDown (mouseAt (button, 50, 9));

        // The release position varies while the press is always at the middle.
        button.mouseUp (mouseAt (button, c.x, c.y));
        // Change messages are delivered asynchronously, so they must be dispatched before
        // counting.
        button.dispatchPendingMessages();

        EXPECT_EQ (counter.count, c.sends ? 1 : 0);
        // The pressed state is cleared after every release, whether or not it sent.
        EXPECT_FALSE (button.isPressed());
        // The counter is declared after the button and so is destroyed first; it is unregistered
        // before that happens.
        button.removeChangeListener (&counter);
    }
}

TEST_F (QvButTest, HoverAndPressedShadesAddUp)
{
    // Without a face picture only the shades and the caption are drawn.
    struct Case { bool hover, pressed; int alpha; };
    // The combined alpha follows from layering 0x11 over 0x22: 34 + 17 × (1 − 34/255) ≈ 49 = 0x31,
    // not the plain sum 0x33.
    const Case cases[] = { { false, false, 0 }, { true, false, 0x11 }, { false, true, 0x22 }, { true, true, 0x31 } };

    for (const auto& c : cases)
    {
        // The trace reads "00", "10", "01" or "11" for hover and pressed.
        SCOPED_TRACE (juce::String ((int) c.hover) + juce::String ((int) c.pressed));
        QvBut button ("Lead", 0);
        button.setSize (100, 18);

        if (c.hover)
            button.mouseEnter (mouseAt (button, 5, 5));

        if (c.pressed)
            button.mouseDown (mouseAt (button, 5, 5));

        const auto image = snapshot (button);
        // (2, 9) lies left of the caption, so it shows only the shades.
        EXPECT_NEAR (image.getPixelAt (2, 9).getAlpha(), c.alpha, 1);

        // The caption switches to the pressed colour (white) while pressed.
        const auto ink = inkBounds (image, { 30, 0, 40, 18 }, image.getPixelAt (2, 9), 120);
        ASSERT_FALSE (ink.isEmpty());
        bool light = false;

        // This looks for any near-opaque, bright pixel inside the caption's ink.
        for (int y = ink.getY(); y < ink.getBottom(); ++y)
            for (int x = ink.getX(); x < ink.getRight(); ++x)
                light = light || (image.getPixelAt (x, y).getAlpha() > 200 && image.getPixelAt (x, y).getBrightness() > 0.8f);

        EXPECT_EQ (light, c.pressed);
    }
}

TEST_F (QvButTest, FaceEndsSitAtBothEdgesForEveryWidth)
{
    // The face picture's outer columns are its rim: whatever the width, the first and the last
    // column of the button show them (the left end drawn as is, the right end over the
    // last two columns), and the middle shows the face.
    const auto face = EmbeddedImages::get ("CategoryButtonFace");
    ASSERT_TRUE (face.isValid());
    // Row 4 of the picture's first column is taken as the rim colour, and column 50 as the face's
    // middle colour.
    const auto rim = face.getPixelAt (0, 4);
    const auto middle = face.getPixelAt (50, 4);

    // The widths include an odd one, 99, so the last column and the middle column are not
    // symmetric with each other.
    for (const int width : { 60, 99, 100, 140 })
    {
        SCOPED_TRACE (width);
        QvBut button ("", 0);
        button.faceImage = face;
        button.setSize (width, 18);
        const auto image = snapshot (button);

        EXPECT_LE (channelDistance (image.getPixelAt (0, 9), rim), 2);
        EXPECT_LE (channelDistance (image.getPixelAt (width - 1, 9), rim), 2);
        // The middle gets a looser tolerance than the ends, because the face is stretched or
        // squeezed there.
        EXPECT_LE (channelDistance (image.getPixelAt (width / 2, 9), middle), 6);
    }
}

TEST_F (SimpleLabelTest, TextSitsInTheTopTwentyPixelsWhateverTheHeight)
{
    juce::Rectangle<int> firstInk;

    for (const int height : { 18, 20, 40 })
    {
        SCOPED_TRACE (height);
        SimpleLabel label;
        label.setSize (100, height);
        label.backgroundColour = juce::Colour (0xff373535);
        label.textColour = juce::Colour (0xffffffff);
        label.fontHeight = 12.0f;
        label.justification = juce::Justification::centred;
        label.text = "Bass";

        // Ink is any pixel that differs from the label's background colour.
        const auto ink = inkBounds (snapshot (label), label.getLocalBounds(), label.backgroundColour);
        ASSERT_FALSE (ink.isEmpty());

        // The first height, 18, sets the reference that the taller labels must match exactly.
        if (firstInk.isEmpty())
            firstInk = ink;

        EXPECT_EQ (ink.getY(), firstInk.getY());
        EXPECT_EQ (ink.getBottom(), firstInk.getBottom());
        EXPECT_NEAR (ink.getCentreX(), 50, 2);
    }

    // The text's vertical centre lies within 1.5 pixels of y 10, the middle of the top twenty
    // rows.
    EXPECT_NEAR ((float) (firstInk.getY() + firstInk.getBottom()) * 0.5f, 10.0f, 1.5f);
}

TEST_F (SimpleLabelTest, EmptyTextDrawsOnlyTheBackground)
{
    SimpleLabel label;
    label.setSize (100, 18);
    label.backgroundColour = juce::Colour (0xff373535);
    // A threshold of 0 makes any pixel that differs at all count as ink.
    EXPECT_TRUE (inkBounds (snapshot (label), label.getLocalBounds(), label.backgroundColour, 0).isEmpty());
}
