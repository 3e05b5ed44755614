// The octave strip, the velocity box and the two wheels of the on-screen keyboard, on a
// controller state whose output is an in-process port.
#include "OutputStateTestSupport.h"
#include "QevContTestSupport.h"
#include "WidgetTestSupport.h"

#include "core/adapter/VelkorAudioProcessor.h"
#include "panels/KeyboardLinks.h"
#include "resources/EmbeddedImages.h"
#include "widgets/OctaveKeyClass.h"
#include "widgets/VelIndClass.h"
#include "widgets/WheelCnt.h"

#include <vector>

using namespace WidgetTest;
using ControlTest::HostRecorder;

namespace
{
    using Bytes = MessageBytes;

    // Builds an expected entry for comparison with what the state's event hub collected.
    HostChange hostChange (int index, int value)
    {
        return { index, value };
    }

    class KeyboardControls : public OutputStateTest
    {
    protected:
        // Each call returns only the changes made since the previous call. The pitch wheel test
        // relies on this: its drag and its release are each checked to have made exactly one
        // change.
        std::vector<HostChange> hostChanges()
        {
            const auto changes = state->eventHub().takeHostChanges();
            // The changes are copied into a std::vector so that EXPECT_EQ can compare them with
            // the expected vectors.
            return { changes.begin(), changes.end() };
        }
    };
}

//==============================================================================
class OctaveStrip : public KeyboardControls {};

// By default the strip is 269 by 18, is opaque, has scale 1, and has a 65-note band starting at
// note 0.
TEST_F (OctaveStrip, StartsAsAWholeKeyboardStripWithTheBandAtTheBottom)
{
    OctaveKeyClass strip (KeyboardLinks::baseOctave (*notePlayer));

    EXPECT_EQ (strip.getWidth(), 269);
    EXPECT_EQ (strip.getHeight(), 18);
    EXPECT_TRUE (strip.isOpaque());
    EXPECT_EQ (strip.baseNote, 0);
    EXPECT_EQ (strip.span, 65);
    EXPECT_EQ (strip.scale, 1.0f);
}

TEST_F (OctaveStrip, KeyPositionsFollowThePicture)
{
    // The pairs map MIDI notes to x positions on the strip picture. Positions need not rise with
    // the note: note 12 is at 25, left of note 11 at 26. Note -3 comes out at 0 and note 127 at
    // 266.
    const std::pair<int, int> cases[] = { { 0, 0 }, { 1, 4 }, { 11, 26 }, { 12, 25 }, { 24, 50 },
                                          { 61, 129 }, { 89, 186 }, { 127, 266 }, { -3, 0 } };

    for (const auto& [note, position] : cases)
        EXPECT_EQ (OctaveKeyClass::stripPosition (note), position) << "note " << note;
}

TEST_F (OctaveStrip, APressPicksTheOctaveLeftOfTheMouse)
{
    struct Case { float scale; int width; int x; int octave; };

    const Case cases[] = {
        { 1.0f, 269, 0, 0 },        // P = -25: below the keyboard gives the bottom octave
        { 1.0f, 269, 50, 0 },
        { 1.0f, 269, 75, 1 },       // P = 50, 13.99 white keys
        { 1.0f, 269, 76, 2 },       // one pixel further is the next octave (14.27 keys)
        { 1.0f, 269, 150, 4 },       // 34.99 white keys: still octave 4
        { 1.0f, 269, 269, 6 },      // the band never starts above note 72
        { 0.7f, 188, 100, 4 },      // P = 117.9, 33 white keys
        { 0.7f, 188, 188, 6 },
    };

    for (const auto& c : cases)
    {
        OctaveKeyClass strip (KeyboardLinks::baseOctave (*notePlayer));
        strip.scale = c.scale;
        strip.setSize (c.width, (int) (16 * c.scale));
        strip.baseNote = 36;
        // Neither the starting note 36 (octave 3) nor the stored -1 matches any expected result.
        // The checks therefore prove that the press wrote both values.
        state->settingsStore().setBaseOctave (-1);

        strip.mouseDown (mouseAt (strip, (float) c.x, 5.0f));

        EXPECT_EQ (strip.baseNote, 12 * c.octave) << "x " << c.x << " scale " << c.scale;
        EXPECT_EQ (state->settingsStore().getBaseOctave(), c.octave) << "x " << c.x << " scale " << c.scale;
    }
}

TEST_F (OctaveStrip, DraggingMovesTheBandAndPositionsOffTheStripAreIgnored)
{
    OctaveKeyClass strip (KeyboardLinks::baseOctave (*notePlayer));

    // A press at x 150 picks octave 4, which is note 48. A drag to x 75 picks octave 1, which is
    // note 12 and is stored as 1.
    strip.mouseDown (mouseAt (strip, 150.0f, 5.0f));
    EXPECT_EQ (strip.baseNote, 48);
    strip.mouseDrag (mouseAt (strip, 75.0f, 5.0f));
    EXPECT_EQ (strip.baseNote, 12);
    EXPECT_EQ (state->settingsStore().getBaseOctave(), 1);

    // x 270 is past the 269-pixel width, x -1 is before it, and x 300 is off the strip too. None
    // of these three events changes the note or the stored octave.
    strip.mouseDrag (mouseAt (strip, 270.0f, 5.0f));
    strip.mouseDrag (mouseAt (strip, -1.0f, 5.0f));
    strip.mouseDown (mouseAt (strip, 300.0f, 5.0f));
    EXPECT_EQ (strip.baseNote, 12);
    EXPECT_EQ (state->settingsStore().getBaseOctave(), 1);
}

TEST_F (OctaveStrip, EverythingOutsideTheBandIsDarkened)
{
    OctaveKeyClass strip (KeyboardLinks::baseOctave (*notePlayer));
    strip.baseNote = 24;          // band 24..89: strip positions 50..186

    const auto picture = EmbeddedImages::get ("OctaveStrip");
    const auto shot = snapshot (strip);
    const auto dark = juce::Colour (0x66000000);

    // The strip is opaque: its picture shows over black.
    const auto pixel = [&picture] (int x, int y) { return juce::Colours::black.overlaidWith (picture.getPixelAt (x, y)); };

    // The band's notes 24 to 89 give strip positions 50 to 186. Columns outside the band,
    // including 49 and 186, must match the picture over black with the translucent 0x66000000 laid
    // on top, to within 2 per channel.
    for (const int x : { 0, 30, 49, 186, 200, 268 })
        for (const int y : { 3, 14 })
            EXPECT_LE (channelDistance (shot.getPixelAt (x, y), pixel (x, y).overlaidWith (dark)), 2)
                << "x " << x << " y " << y;

    // Columns 50 to 185 show the picture without the dark layer.
    for (const int x : { 50, 100, 185 })
        for (const int y : { 3, 14 })
            EXPECT_LE (channelDistance (shot.getPixelAt (x, y), pixel (x, y)), 2)
                << "x " << x << " y " << y;
}

//==============================================================================
class VelocityBox : public KeyboardControls {};

// takeValueFromState clamps the velocity to 0..127, shows it and writes the clamped value back:
// 300 becomes 127 and -4 becomes 0.
TEST_F (VelocityBox, TakesTheStateVelocityLimitedAndWritesTheLimitBack)
{
    const std::pair<int, int> cases[] = { { 100, 100 }, { 300, 127 }, { -4, 0 }, { 0, 0 }, { 127, 127 } };

    for (const auto& [held, shown] : cases)
    {
        VelIndClass box (KeyboardLinks::fixedVelocity (*notePlayer));
        EXPECT_EQ (box.getWidth(), 70);
        EXPECT_EQ (box.getHeight(), 118);
        // The box shows -1 until the first takeValueFromState.
        EXPECT_EQ (box.getShownValue(), -1);

        state->settingsStore().setFixedVelocity (held);
        box.takeValueFromState();

        EXPECT_EQ (box.getShownValue(), shown) << "held " << held;
        EXPECT_EQ (state->settingsStore().getFixedVelocity(), shown) << "held " << held;
    }
}

// The drags follow 127 - y, clamped: y 27 gives 100, y 127 gives 0, y 200 stays 0 and y -30 stays
// 127.
TEST_F (VelocityBox, DraggingOnTheBarSetsTheVelocityFromTheHeight)
{
    VelIndClass box (KeyboardLinks::fixedVelocity (*notePlayer));
    box.takeValueFromState();

    box.mouseDown (mouseAt (box, 7.0f, 50.0f));
    // The fixture's state already holds 100. A press at y 50 would mean 77, yet the value is
    // unchanged because only drags write it.
    EXPECT_EQ (state->settingsStore().getFixedVelocity(), 100) << "a press alone changes nothing";

    const std::pair<int, int> drags[] = { { 0, 127 }, { 27, 100 }, { 127, 0 }, { 200, 0 }, { -30, 127 } };

    for (const auto& [y, velocity] : drags)
    {
        box.mouseDrag (mouseAt (box, 7.0f, (float) y));
        EXPECT_EQ (box.getShownValue(), velocity) << "y " << y;
        EXPECT_EQ (state->settingsStore().getFixedVelocity(), velocity) << "y " << y;
    }
}

TEST_F (VelocityBox, APressBesideTheBarDisarmsTheDrag)
{
    struct Case { float scale; float x; bool armed; };
    // The bar is 40 pixels wide at scale 1 and 60 at scale 1.5, so x 39 and x 59 arm the drag
    // while x 40 and x 60 disarm it. When armed, the drag to y 7 gives 127 - 7 = 120 at both
    // scales.
    const Case cases[] = { { 1.0f, 39.0f, true }, { 1.0f, 40.0f, false }, { 1.5f, 59.0f, true }, { 1.5f, 60.0f, false } };

    for (const auto& c : cases)
    {
        VelIndClass box (KeyboardLinks::fixedVelocity (*notePlayer));
        box.scale = c.scale;
        state->settingsStore().setFixedVelocity (100);
        box.takeValueFromState();

        box.mouseDown (mouseAt (box, c.x, 50.0f));
        box.mouseDrag (mouseAt (box, c.x, 7.0f));

        EXPECT_EQ (state->settingsStore().getFixedVelocity(), c.armed ? 120 : 100) << "x " << c.x << " scale " << c.scale;
    }
}

TEST_F (VelocityBox, TheBarIsDarkAboveTheLevel)
{
    struct Case { int velocity; int y; bool dark; };

    // The bar runs from y 16 to 119; the dark part covers (127 - v) * 103 / 127 of it.
    const Case cases[] = { { 0, 25, true }, { 0, 110, true }, { 127, 25, false },
                           { 64, 60, true }, { 64, 75, false } };

    for (const auto& c : cases)
    {
        VelIndClass box (KeyboardLinks::fixedVelocity (*notePlayer));
        state->settingsStore().setFixedVelocity (c.velocity);
        box.takeValueFromState();

        const auto pixel = snapshot (box).getPixelAt (7, c.y);
        // Dark means within 2 per channel of 0xff101010.
        EXPECT_EQ (channelDistance (pixel, juce::Colour (0xff101010)) <= 2, c.dark)
            << "velocity " << c.velocity << " y " << c.y;
    }
}

//==============================================================================
class Wheels : public KeyboardControls {};

// The constructor clamps the start value to 0..127 and picks the frame: 0 gives frame 0, 64 gives
// 17 and 127 gives 34. Building a wheel sends no MIDI and makes no host change.
TEST_F (Wheels, StartWherePutAndSendNothing)
{
    struct Case { int initial; bool pitch; int value; int frame; };
    const Case cases[] = { { 64, true, 64, 17 }, { 0, false, 0, 0 }, { 300, false, 127, 34 }, { -5, true, 0, 0 } };

    for (const auto& c : cases)
    {
        WheelCnt wheel (KeyboardLinks::wheelSender (*notePlayer), c.initial, c.pitch);
        EXPECT_EQ (wheel.getValue(), c.value);
        EXPECT_EQ (wheel.getFrame(), c.frame);
        EXPECT_EQ (wheel.isPitchWheel(), c.pitch);
    }

    EXPECT_TRUE (sent().empty());
    EXPECT_TRUE (hostChanges().empty());
}

// Dragging 10 pixels up raises the value from 64 to 74. It is sent as pitch bend 0xe0 with a low
// byte of 0 and a high byte of 74, and host parameter 441 receives the 14-bit 74 * 128.
TEST_F (Wheels, DraggingThePitchWheelBendsAndReleasingCentresIt)
{
    WheelCnt wheel (KeyboardLinks::wheelSender (*notePlayer), 64, true);
    wheel.setSize (31, 112);

    wheel.mouseDown (mouseAt (wheel, 15.0f, 60.0f));
    wheel.mouseDrag (mouseAt (wheel, 15.0f, 50.0f));

    EXPECT_EQ (wheel.getValue(), 74);
    EXPECT_EQ (sent(), (std::vector<Bytes> { { 0xe0, 0x00, 74 } }));          // 74 * 128 = 9472
    EXPECT_EQ (hostChanges(), (std::vector<HostChange> { hostChange (441, 9472) }));

    wheel.mouseUp (mouseAt (wheel, 15.0f, 50.0f));

    // The release snaps the wheel back to 64 and frame 17, and sends and reports 8192.
    EXPECT_EQ (wheel.getValue(), 64);
    EXPECT_EQ (wheel.getFrame(), 17);
    EXPECT_EQ (sent(), (std::vector<Bytes> { { 0xe0, 0x00, 0x40 } }));        // 8192
    EXPECT_EQ (hostChanges(), (std::vector<HostChange> { hostChange (441, 8192) }));

    // A release at the centre sends nothing.
    wheel.mouseDown (mouseAt (wheel, 15.0f, 60.0f));
    wheel.mouseUp (mouseAt (wheel, 15.0f, 60.0f));
    EXPECT_TRUE (sent().empty());
    EXPECT_TRUE (hostChanges().empty());
}

TEST_F (Wheels, TheModulationWheelSendsControllerOneAndStaysPut)
{
    // With channel 5 set, the status byte is 0xb4, which is 0xb0 + 4.
    state->settingsStore().setMidiChannel (5);
    WheelCnt wheel (KeyboardLinks::wheelSender (*notePlayer), 0, false);

    wheel.mouseDown (mouseAt (wheel, 15.0f, 100.0f));
    // A 3-pixel drag upwards gives 3, one step per pixel, sent as controller 1 and host parameter
    // 186.
    wheel.mouseDrag (mouseAt (wheel, 15.0f, 97.0f));
    wheel.mouseDrag (mouseAt (wheel, 15.0f, 97.0f));     // no movement, nothing new
    EXPECT_EQ (hostChanges(), (std::vector<HostChange> { hostChange (186, 3) }));

    wheel.mouseDrag (mouseAt (wheel, 15.0f, 40.0f));
    wheel.mouseUp (mouseAt (wheel, 15.0f, 40.0f));

    // The modulation wheel keeps 60 after the release; it does not recentre.
    EXPECT_EQ (wheel.getValue(), 60);
    EXPECT_EQ (sent(), (std::vector<Bytes> { { 0xb4, 1, 3 }, { 0xb4, 1, 60 } }));
    EXPECT_EQ (hostChanges(), (std::vector<HostChange> { hostChange (186, 60) }));
}

TEST_F (Wheels, DraggingBeyondTheEndsStopsThereAndSendsNothingMore)
{
    // Starting at 120, 40 pixels of upward drag would reach 160. The value stops at 127 after
    // seven messages, and the drags after that send nothing.
    WheelCnt wheel (KeyboardLinks::wheelSender (*notePlayer), 120, false);

    wheel.mouseDown (mouseAt (wheel, 15.0f, 100.0f));

    for (int y = 99; y >= 60; --y)
        wheel.mouseDrag (mouseAt (wheel, 15.0f, (float) y));

    EXPECT_EQ (wheel.getValue(), 127);
    EXPECT_EQ (wheel.getFrame(), 34);
    EXPECT_EQ (sent().size(), 7u);       // 121..127

    // Dragging down to y 500 drops the value to 0 in a single 0xb0 message. The further drag to y
    // 600 sends nothing.
    wheel.mouseDown (mouseAt (wheel, 15.0f, 0.0f));
    wheel.mouseDrag (mouseAt (wheel, 15.0f, 500.0f));
    wheel.mouseDrag (mouseAt (wheel, 15.0f, 600.0f));

    EXPECT_EQ (wheel.getValue(), 0);
    EXPECT_EQ (sent(), (std::vector<Bytes> { { 0xb0, 1, 0 } }));
}

TEST_F (Wheels, TheMouseWheelStepsByOne)
{
    WheelCnt wheel (KeyboardLinks::wheelSender (*notePlayer), 126, false);
    const auto e = mouseAt (wheel, 15.0f, 50.0f);

    // A positive delta steps up by one, zero does nothing and a negative delta steps down by one.
    // So 126 goes to 127, then the next step up is ignored, then back to 126.
    wheel.mouseWheelMove (e, wheelDelta (0.3f));
    wheel.mouseWheelMove (e, wheelDelta (0.3f));     // already at the top
    wheel.mouseWheelMove (e, wheelDelta (0.0f));
    wheel.mouseWheelMove (e, wheelDelta (-0.1f));

    EXPECT_EQ (wheel.getValue(), 126);
    EXPECT_EQ (sent(), (std::vector<Bytes> { { 0xb0, 1, 127 }, { 0xb0, 1, 126 } }));
}

TEST_F (Wheels, ValuesFromTheSynthMoveTheWheelWithoutEcho)
{
    WheelCnt pitch (KeyboardLinks::wheelSender (*notePlayer), 64, true);
    WheelCnt mod (KeyboardLinks::wheelSender (*notePlayer), 0, false);

    // setValue with false moves only the value and the frame. 127 gives frame 34, 64 gives 17, 1
    // gives 0, and 200 is clamped to frame 34.
    const std::pair<int, int> frames[] = { { 127, 34 }, { 64, 17 }, { 1, 0 }, { 200, 34 } };

    for (const auto& [value, frame] : frames)
    {
        mod.setValue (value, false);
        EXPECT_EQ (mod.getFrame(), frame) << "value " << value;
    }

    pitch.setValue (100, false);
    EXPECT_EQ (pitch.getValue(), 100);

    EXPECT_TRUE (sent().empty());
    EXPECT_TRUE (hostChanges().empty());
}

TEST_F (Wheels, WithTheOutputClosedTheHostStillHearsTheWheel)
{
    // With the output port closed, MIDI is not sent, yet host parameter 441 still receives the
    // value 0.
    state->synthLink().choosePort (false, 0);
    WheelCnt wheel (KeyboardLinks::wheelSender (*notePlayer), 64, true);

    wheel.setValue (0, true);

    EXPECT_TRUE (sent().empty());
    EXPECT_EQ (hostChanges(), (std::vector<HostChange> { hostChange (441, 0) }));
}

TEST_F (Wheels, EveryFrameDrawsInsideThePicture)
{
    // The last frame's source reaches three pixels past the strip; it is drawn clipped.
    WheelCnt wheel (KeyboardLinks::wheelSender (*notePlayer), 0, false);
    wheel.setSize (31, 112);

    for (const int value : { 0, 64, 127 })
    {
        wheel.setValue (value, false);
        // Every value must leave some pixel that is not transparent black inside the wheel's
        // bounds.
        const auto ink = inkBounds (snapshot (wheel), wheel.getLocalBounds(), juce::Colours::transparentBlack);
        EXPECT_FALSE (ink.isEmpty()) << "value " << value;
    }
}

TEST_F (KeyboardControls, TheHostHearsTheWheelsThroughTheProcessor)
{
    // Resetting the fixture's state lets the processor build its own controller from options().
    state.reset();
    VelkorAudioProcessor processor (options());
    HostRecorder host;
    processor.addListener (&host);

    WheelCnt pitch (KeyboardLinks::wheelSender (processor.getEditorController().notePlayer()), 64, true);
    WheelCnt mod (KeyboardLinks::wheelSender (processor.getEditorController().notePlayer()), 0, false);

    pitch.mouseDown (mouseAt (pitch, 15.0f, 60.0f));
    pitch.mouseDrag (mouseAt (pitch, 15.0f, 50.0f));
    mod.setValue (100, true);

    MessagePump::dispatchPending();

    ASSERT_EQ (host.changes.size(), 2u);
    EXPECT_EQ (host.changes[0].index, 441);
    // The host receives normalised values: the bend of 9472 is divided by 16363, and the
    // modulation value 100 by 127. Each parameter opens its own gesture.
    EXPECT_FLOAT_EQ (host.changes[0].value, 9472.0f / 16363.0f);
    EXPECT_EQ (host.changes[1].index, 186);
    EXPECT_FLOAT_EQ (host.changes[1].value, 100.0f / 127.0f);
    EXPECT_EQ (host.gestures, (std::vector<std::string> { "begin 441", "begin 186" }));

    // The gesture timer runs out: the modulation wheel's value stood on its own, the pitch
    // wheel is still in the hand.
    const auto later = juce::Time::getMillisecondCounter() + 200;
    // The clock is moved 200 ms ahead. The next timerCallback ends only the modulation gesture,
    // 186, while the pitch wheel is still held.
    processor.setGestureClock ([later] { return later; });
    processor.timerCallback();
    EXPECT_EQ (host.gestures, (std::vector<std::string> { "begin 441", "begin 186", "end 186" }));

    // Its release brings it back to the centre, the last value of its gesture.
    pitch.mouseUp (mouseAt (pitch, 15.0f, 50.0f));
    // The release sends the centre value 8192 and ends the 441 gesture last.
    EXPECT_EQ (host.gestures, (std::vector<std::string> { "begin 441", "begin 186", "end 186", "end 441" }));
    ASSERT_EQ (host.changes.size(), 3u);
    EXPECT_EQ (host.changes[2].index, 441);
    EXPECT_FLOAT_EQ (host.changes[2].value, 8192.0f / 16363.0f);

    processor.removeListener (&host);
}
