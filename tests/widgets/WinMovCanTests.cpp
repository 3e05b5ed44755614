// The caption-button strip: the close command, its listeners and the hover look.
#include "widgets/WinMovCan.h"

#include "WidgetTestSupport.h"

#include <functional>
#include <memory>

using namespace WidgetTest;

namespace
{
    struct Recorder : public winToolListener
    {
        Recorder (juce::String recorderName, juce::StringArray& sharedLog)
            : name (std::move (recorderName)), log (sharedLog) {}

        void windowCloseRequested (const void* sender) override
        {
            log.add (name);
            lastSender = sender;

            if (onCommand)
                onCommand();
        }

        juce::String name;
        juce::StringArray& log;
        const void* lastSender = nullptr;
        std::function<void()> onCommand;
    };

    class WinMovCanTest : public WidgetFixture
    {
    protected:
        std::unique_ptr<WinMovCan> strip = std::make_unique<WinMovCan>();
        juce::StringArray log;
    };
}

TEST_F (WinMovCanTest, AReleaseAnywhereSendsCloseToEveryListenerLastAddedFirst)
{
    Recorder a ("A", log), b ("B", log), c ("C", log);
    strip->addListener (&a);
    strip->addListener (&b);
    strip->addListener (&a);        // already there
    strip->addListener (&c);
    strip->addListener (nullptr);

    EXPECT_EQ (strip->getBounds(), juce::Rectangle<int> (0, 0, 70, 22));

    strip->mouseDown (mouseAt (*strip, 8.0f, 10.0f));
    EXPECT_TRUE (log.isEmpty());                            // the press does nothing

    strip->mouseUp (mouseAt (*strip, 300.0f, -40.0f));      // released far outside the strip
    EXPECT_EQ (log, juce::StringArray ({ "C", "B", "A" }));
    EXPECT_EQ (a.lastSender, strip.get());

    // The window's DONE buttons send the same through the strip.
    log.clear();
    strip->removeListener (&b);
    strip->requestClose();
    EXPECT_EQ (log, juce::StringArray ({ "C", "A" }));
}

TEST_F (WinMovCanTest, AListenerMayDeleteTheWindowOrRemoveAnotherListener)
{
    Recorder a ("A", log), b ("B", log), c ("C", log);
    strip->addListener (&a);
    strip->addListener (&b);
    strip->addListener (&c);

    // C takes B off the list: B is not called any more, A still is.
    c.onCommand = [this, &b] { strip->removeListener (&b); };
    strip->requestClose();
    EXPECT_EQ (log, juce::StringArray ({ "C", "A" }));

    // C deletes the window with the strip: the calls stop there.
    log.clear();
    c.onCommand = [this] { strip.reset(); };
    strip->mouseUp (mouseAt (*strip, 8.0f, 10.0f));
    EXPECT_EQ (log, juce::StringArray ({ "C" }));
    EXPECT_EQ (strip, nullptr);
}

TEST_F (WinMovCanTest, HoverShowsTheCrossOnTheCloseButtonUntilTheMouseLeaves)
{
    juce::Component titleStrip;
    titleStrip.setSize (70, 22);
    titleStrip.addAndMakeVisible (*strip);

    const auto plain = snapshot (*strip);
    EXPECT_FALSE (strip->isHovering());

    // The red button's piece at (0, 2), 16 x 17; the rest of the strip stays clear.
    const auto centre = plain.getPixelAt (8, 10);
    EXPECT_GT (centre.getRed(), 150);
    EXPECT_LT (centre.getGreen(), 110);
    EXPECT_EQ (plain.getPixelAt (8, 0).getAlpha(), 0);
    EXPECT_EQ (plain.getPixelAt (30, 10).getAlpha(), 0);       // no orange or green button

    strip->mouseMove (mouseAt (*strip, 40.0f, 10.0f));
    EXPECT_TRUE (strip->isHovering());
    const auto hovered = snapshot (*strip);

    int changed = 0;

    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 70; ++x)
            if (channelDistance (plain.getPixelAt (x, y), hovered.getPixelAt (x, y)) > 40)
            {
                ++changed;
                EXPECT_TRUE (juce::Rectangle<int> (0, 2, 16, 17).contains (x, y)) << x << ", " << y;
            }

    EXPECT_GT (changed, 10);      // the cross over the button

    strip->mouseMove (mouseAt (*strip, 41.0f, 10.0f));
    EXPECT_TRUE (strip->isHovering());

    strip->mouseExit (mouseAt (*strip, 80.0f, 10.0f));
    EXPECT_FALSE (strip->isHovering());
    const auto left = snapshot (*strip);
    EXPECT_EQ (left.getPixelAt (8, 10), centre);

    writeArtifact (plain.rescaled (210, 66, juce::Graphics::lowResamplingQuality), "WinMovCan.png");
    writeArtifact (hovered.rescaled (210, 66, juce::Graphics::lowResamplingQuality), "WinMovCan-hover.png");
}
