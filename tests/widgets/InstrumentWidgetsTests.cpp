// The check box and the millisecond slider: the MIDI setup shows them (clock and thru
// switches, latency) in the instrument build alone.
#include "resources/EmbeddedImages.h"
#include "widgets/Check_But.h"
#include "widgets/RateSlider.h"

#include "SmallWidgetsTestSupport.h"

#include <utility>
#include <vector>

using namespace WidgetTest;

// Two presses cover both directions of the toggle. Each press flips ticked and counts one
// delivered change straight away, while the box shows the pressed picture. The release changes
// neither the state nor the count; it only puts the on or off picture back.
TEST_F (SmallWidgetsTest, CheckButTogglesOnThePressAndShowsThePressedPictureUntilTheRelease)
{
    // All three pictures are compared over a 20 by 11 region drawn at (2, 2) inside the box's
    // default 30 by 30 bounds.
    const auto on = EmbeddedImages::get ("CheckButOn");
    const auto off = EmbeddedImages::get ("CheckButOff");
    const auto held = EmbeddedImages::get ("CheckButPressed");
    const juce::Rectangle<int> whole (0, 0, 20, 11);

    Check_But box;
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (0, 0, 30, 30));
    CountedChanges changes (box);
    EXPECT_TRUE (showsPicture (snapshot (box), { 2, 2 }, off, whole));

    // The first press ticks the box and the second unticks it, so one loop checks both directions.
    const bool expectedTicks[] = { true, false };
    int presses = 0;

    for (const bool ticked : expectedTicks)
    {
        box.mouseDown (mouseAt (box, 10, 8));
        EXPECT_EQ (box.ticked, ticked);
        // The count goes up on the press, before any mouseUp, so a change arrives while the button
        // is still held.
        EXPECT_EQ (changes.delivered(), ++presses);
        EXPECT_TRUE (showsPicture (snapshot (box), { 2, 2 }, held, whole));

        box.mouseUp (mouseAt (box, 10, 8));
        EXPECT_EQ (box.ticked, ticked);
        EXPECT_TRUE (showsPicture (snapshot (box), { 2, 2 }, ticked ? on : off, whole));
    }

    // The owner sets the state itself without a change message.
    box.ticked = true;
    // Setting ticked directly and repainting must show the on picture, and the delivered count
    // must stay at two, the number of presses.
    box.repaint();
    EXPECT_EQ (changes.delivered(), presses);
    EXPECT_TRUE (showsPicture (snapshot (box), { 2, 2 }, on, whole));
}

// drawLabel paints into the graphics it is given, so it is called directly on a black 500 by 60
// image the size of the panel. The box sits at (40, 20) and is 300 by 18.
TEST_F (SmallWidgetsTest, CheckButLabelIsDrawnBesideTheBoxInTheOwnersGraphics)
{
    struct Case { const char* label; float height; };
    // The third caption is far wider than 300 pixels, so it tests that the text is kept within the
    // width limit.
    const Case cases[] = { { "Clock ON/OFF", 14.0f },
                           { "THRU: Host -> MIDI Out Port", 13.0f },
                           { "THRU: MIDI In Port -> Host, and a caption much too long for three hundred pixels", 13.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        juce::Component panel;
        panel.setSize (500, 60);
        Check_But box;
        panel.addAndMakeVisible (box);
        box.setBounds (40, 20, 300, 18);
        box.label = c.label;
        box.labelColour = juce::Colour (0xffffffff);
        box.labelFontHeight = c.height;

        juce::Image image (juce::Image::ARGB, 500, 60, true);
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff000000));
            box.drawLabel (g);
        }

        const auto ink = textBounds (image, image.getBounds(), juce::Colour (0xff000000), box.labelColour);
        ASSERT_FALSE (ink.isEmpty());
        // The text starts about 30 pixels right of the box's left edge at x 40, which is x 70 give
        // or take 2.
        EXPECT_NEAR (ink.getX(), 70, 2);
        EXPECT_GE (ink.getY(), 20);
        // Vertically the ink must stay between y 20 and y 35, inside the box's 18 rows.
        EXPECT_LE (ink.getBottom(), 35);
        // 370 is 70 plus 300, so even the over-long caption may take at most 300 pixels from where
        // it starts.
        EXPECT_LE (ink.getRight(), 370);
    }
}

TEST_F (SmallWidgetsTest, RateSliderDragSetsWholeMillisecondsFromThePointer)
{
    // 164 pixels for 1000 ms: v = (x - 18) * 1000 / 164 truncated, 0 left of the track and
    // 1000 right of it. Checked against exact integer arithmetic over and past the track.
    RateSlider slider;
    EXPECT_EQ (slider.getBounds(), juce::Rectangle<int> (0, 0, 200, 18));
    CountedChanges changes (slider);

    slider.value = 300.0f;
    // A press at x 50 is on the track. It starts a drag but leaves the value at 300 and sends
    // nothing; only drag events set the value.
    slider.mouseDown (mouseAt (slider, 50, 9));
    EXPECT_TRUE (slider.isDragging());
    EXPECT_EQ (slider.value, 300.0f);
    EXPECT_EQ (changes.delivered(), 0);

    // Worked values: x 51 gives 33 * 1000 / 164 = 201.2, truncated to 201. x 19 gives 6.09, so 6.
    // x 181 gives 993.9, so 993. x 100 gives exactly 500.
    const std::pair<int, float> spotChecks[] = { { 100, 500.0f }, { 182, 1000.0f }, { 51, 201.0f }, { 10, 0.0f },
                                                 { 18, 0.0f }, { 19, 6.0f }, { 181, 993.0f }, { 5000, 1000.0f } };

    for (const auto& [x, expected] : spotChecks)
    {
        slider.mouseDrag (mouseAt (slider, (float) x, 9));
        EXPECT_EQ (slider.value, expected) << "x " << x;
    }

    // Messages sent before delivery arrive as one.
    int delivered = changes.delivered();
    EXPECT_EQ (delivered, 1);

    // The sweep from -40 to 240 goes past both ends of the track (18 to 182) and past the
    // 200-pixel slider.
    for (int x = -40; x <= 240; ++x)
    {
        // Integer division truncates the same way the slider does. At x 240, (222 * 1000) / 164 =
        // 1353, which jmin limits to 1000.
        const int expected = x < 18 ? 0 : juce::jmin (1000, (x - 18) * 1000 / 164);
        slider.mouseDrag (mouseAt (slider, (float) x, 9));
        ASSERT_EQ (slider.value, (float) expected) << "x " << x;

        // Every drag event sends a message, also when the value stays at a bound.
        ASSERT_EQ (changes.delivered(), ++delivered) << "x " << x;
    }

    slider.mouseUp (mouseAt (slider, 240, 9));
    EXPECT_TRUE (slider.isDragging());
}

// The case boundaries are 17/18 and 182/183. Left of 18 holds the minus end and right of 182 holds
// the plus end; both start a 100 ms timer. Positions in between start a drag.
TEST_F (SmallWidgetsTest, RateSliderPressesSelectTrackOrEnd)
{
    struct Case { int x; bool minus, plus, dragging; };
    const Case cases[] = { { 0, true, false, false }, { 17, true, false, false }, { 18, false, false, true },
                           { 182, false, false, true }, { 183, false, true, false }, { 199, false, true, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.x);
        RateSlider slider;
        slider.mouseDown (mouseAt (slider, (float) c.x, 9));

        EXPECT_EQ (slider.isMinusHeld(), c.minus);
        EXPECT_EQ (slider.isPlusHeld(), c.plus);
        EXPECT_EQ (slider.isDragging(), c.dragging);
        // The timer runs exactly when an end is held, never during a drag.
        EXPECT_EQ (slider.isTimerRunning(), ! c.dragging);

        if (! c.dragging)
        {
            EXPECT_EQ (slider.getTimerInterval(), 100);
        }

        slider.mouseUp (mouseAt (slider, (float) c.x, 9));
        // In every case the release clears both held flags and stops the timer.
        EXPECT_FALSE (slider.isMinusHeld() || slider.isPlusHeld() || slider.isTimerRunning());
        EXPECT_EQ (slider.isDragging(), c.dragging);
    }
}

// x 190 holds the plus end and x 5 the minus end. Each timer tick moves the value one step towards
// that end and delivers one change, even when the value is already stuck at 0 or 1000.
TEST_F (SmallWidgetsTest, RateSliderEndsStepByOneAndKeepReportingAtTheBounds)
{
    struct Case { int x; float start; std::vector<float> afterTicks; };
    // From 998 the steps go 999, then 1000, then 1000 twice more, and each of those ticks is still
    // counted.
    const Case cases[] = { { 190, 0.0f, { 1.0f, 2.0f, 3.0f } },
                           { 190, 998.0f, { 999.0f, 1000.0f, 1000.0f, 1000.0f } },
                           { 5, 2.0f, { 1.0f, 0.0f, 0.0f } } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + " from " + juce::String (c.start));
        RateSlider slider;
        CountedChanges changes (slider);
        slider.value = c.start;
        slider.mouseDown (mouseAt (slider, (float) c.x, 9));
        // The press alone does not step; the first step comes with the first tick.
        EXPECT_EQ (slider.value, c.start);

        int ticks = 0;

        for (const auto expected : c.afterTicks)
        {
            // timerCallback is called directly, so the number of steps does not depend on the real
            // 100 ms interval.
            slider.timerCallback();
            EXPECT_EQ (slider.value, expected);
            EXPECT_EQ (changes.delivered(), ++ticks);
        }

        slider.mouseUp (mouseAt (slider, (float) c.x, 9));
    }
}

TEST_F (SmallWidgetsTest, RateSliderHeldEndStepsWithTheTimerUntilTheRelease)
{
    RateSlider slider;
    CountedChanges changes (slider);

    // A click released before the first tick changes nothing, and nothing ticks later.
    slider.mouseDown (mouseAt (slider, 190, 9));
    EXPECT_TRUE (slider.isTimerRunning());
    slider.mouseUp (mouseAt (slider, 190, 9));
    EXPECT_FALSE (slider.isTimerRunning());
    // Pending messages are dispatched so that any queued change would be counted. The count stays
    // at zero and the value at 0.
    MessagePump::dispatchPending();
    EXPECT_EQ (slider.value, 0.0f);
    EXPECT_EQ (changes.delivered(), 0);

    // Held: one step per tick of its timer, until the release.
    slider.mouseDown (mouseAt (slider, 190, 9));

    // Four ticks at the plus end, starting from 0, must give 4.
    for (int tick = 0; tick < 4; ++tick)
        slider.timerCallback();

    EXPECT_EQ (slider.value, 4.0f);
    slider.mouseUp (mouseAt (slider, 190, 9));
    EXPECT_FALSE (slider.isTimerRunning());
    // The release stops the timer and keeps the value the ticks reached.
    EXPECT_EQ (slider.value, 4.0f);
}

// The cover starts at 18 + value * 164 / 1000. Value 500 gives 18 + 82 = 100, and value 1000 gives
// 182, so no black shows.
TEST_F (SmallWidgetsTest, RateSliderCoversTheTrackBeyondTheValueAndShowsIt)
{
    const auto background = EmbeddedImages::get ("RateSliderBackground");
    const auto pressedEnds = EmbeddedImages::get ("RateSliderPressed");
    const juce::Colour black (0xff000000), textColour (0xfffff2ff);

    struct Case { float value; int coverFrom; const char* text; };
    const Case cases[] = { { 0.0f, 18, "0 ms" }, { 500.0f, 100, "500 ms" }, { 1000.0f, 182, "1000 ms" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        RateSlider slider;
        slider.value = c.value;
        const auto image = snapshot (slider);

        // Rows 1 and 16 of the track: picture up to the value, black from there to x 181.
        for (const int y : { 1, 16 })
        {
            // At value 0 no part of the track is left uncovered, so only the black check runs.
            if (c.coverFrom > 18)
            {
                EXPECT_TRUE (showsPicture (image, { 18, y }, background, { 18, y, c.coverFrom - 18, 1 }));
            }

            for (int x = c.coverFrom; x < 182; ++x)
                ASSERT_EQ (image.getPixelAt (x, y), black) << x;
        }

        // The 18-pixel ends at x 0 and x 182 show the background picture whatever the value is.
        EXPECT_TRUE (showsPicture (image, { 0, 0 }, background, { 0, 0, 18, 18 }));
        EXPECT_TRUE (showsPicture (image, { 182, 0 }, background, { 182, 0, 18, 18 }));

        // The value text, centred in (28, 0, 140, 18); on the black cover it stands out alone.
        if (c.value == 0.0f)
        {
            // Only at value 0 is the whole track black, so any ink found between rows 2 and 15 in
            // x 28 to 167 comes from the text alone.
            const auto ink = textBounds (image, { 28, 2, 140, 14 }, black, textColour);
            ASSERT_FALSE (ink.isEmpty());
            // 98 is the centre of the text area: 28 + 140 / 2.
            EXPECT_NEAR (ink.getCentreX(), 98, 3);
        }
    }

    // Held ends are drawn from the pressed picture.
    for (const int x : { 5, 190 })
    {
        RateSlider slider;
        slider.mouseDown (mouseAt (slider, (float) x, 9));
        const auto image = snapshot (slider);
        // x 5 holds the left end at 0 and x 190 the right end at 182. 182 - end picks the other
        // end, which must still show the background picture.
        const int end = x < 18 ? 0 : 182;
        EXPECT_TRUE (showsPicture (image, { end, 0 }, pressedEnds, { end, 0, 18, 18 })) << x;
        EXPECT_TRUE (showsPicture (image, { 182 - end, 0 }, background, { 182 - end, 0, 18, 18 })) << x;
        slider.mouseUp (mouseAt (slider, (float) x, 9));
    }
}
