// One sequencer track driven by mouse events: the reset/rest strip, drags in both draw modes,
// the wheel, quantizing, hit tests at the step borders, note names and what it paints.
#include "SeqTestSupport.h"

#include "panels/SeqClass.h"

using namespace SeqTest;

namespace
{
    // At the design size (522 x 155) a step is 32 pixels wide and one vertical unit is one
    // pixel: the top strip ends at y 15 and a drag at y sets the level 148 - y.
    constexpr float stripY = 5.0f;

    // Centre of a step at the design size, e.g. step 3 at 32 * 3 + 16 = 112.
    float stepCentre (int step)         { return (float) (32 * step + 16); }
    // Inverse of the level mapping, e.g. level 60 at y 88.
    float yForLevel (int level)         { return (float) (148 - level); }

    // Each track has 16 consecutive step parameters after `firstStepParameter`. Tracks are counted
    // from 0: track 3, step 15 is `firstStepParameter` + 63, which a later test expects as
    // parameter 183.
    int stepParameter (int track, int step)
    {
        return SeqClass::firstStepParameter + 16 * track + step;
    }

    // Records the track number passed with each open request.
    struct OpenRequests : public SeqClassListener
    {
        void trackOpenRequested (int track) override    { log.push_back (track); }

        std::vector<int> log;
    };

    /** The pixels of the area within a small distance of a colour. */
    int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        // Counts the pixels in the area within a channel distance of 40 of the colour. Painting
        // tests use this count rather than exact colours, so text anti-aliasing does not matter.
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += WidgetTest::channelDistance (image.getPixelAt (x, y), colour) < 40 ? 1 : 0;

        return count;
    }

    class SeqClassTest : public SequencerTest
    {
    protected:
        // The default size is the design size, so the step and level helpers above apply. Other
        // sizes scale the geometry.
        std::unique_ptr<SeqClass> makeTrack (int trackNumber, float width = 522.0f, float height = 155.0f)
        {
            auto track = std::make_unique<SeqClass> (processor.get(), trackNumber);
            track->setUnscaledBounds ({ 0.0f, 0.0f, width, height });
            return track;
        }

        // Loads all 16 steps with one value at once through `setSteps`, as a program would.
        void showAll (SeqClass& track, int value)
        {
            std::array<juce::uint8, 16> values;
            values.fill ((juce::uint8) value);
            track.setSteps (values);
        }
    };
}

//==============================================================================
TEST_F (SeqClassTest, TheTopStripCyclesResetRestAndTheLevelBeforeWithItsNrpnBytes)
{
    struct Press { int shownBefore; int sentValue; std::vector<Bytes> bytes; };

    // Track 1, step 4: parameter and NRPN 123. The first send selects the NRPN; the later
    // ones only change the value's low byte.
    const Press presses[] = {
        { 40, 126, fullNrpn (123, 126) },
        { 126, 127, lowByteOnly (127) },
        { 127, 40, lowByteOnly (40) },
        { 40, 126, lowByteOnly (126) },
    };

    // Step index 3 shows level 40. Presses in the top strip then cycle 40, 126 (reset), 127
    // (rest), then back to the saved 40, then reset again.
    auto track = makeTrack (0);
    track->setStepValue (3, 40);

    for (const auto& p : presses)
    {
        SCOPED_TRACE ("showing " + std::to_string (p.shownBefore));
        ASSERT_EQ (track->getShownValue (3), p.shownBefore);
        // Cleared on each pass, so every single press must produce exactly one begin and end
        // gesture pair on the step's parameter.
        host.gestures.clear();

        press (*track, stepCentre (3), stripY);

        EXPECT_EQ (sent(), p.bytes);
        // The sent value is written into the plugin bank's edit buffer and the synth's, even while
        // the track still shows the old value.
        EXPECT_EQ (state().bankStore().pluginBank().getEditBufferByte (123), p.sentValue);
        EXPECT_EQ ((int) synth.getEditBuffer()[123], p.sentValue);
        EXPECT_EQ (host.gestures, (std::vector<std::string> { "begin 123", "end 123" }));
        EXPECT_FALSE (track->isDragging());

        // Nothing is drawn until the value comes back.
        EXPECT_EQ (track->getShownValue (3), p.shownBefore);
        EXPECT_EQ (echo (*track), (std::vector<Edit> { { 123, p.sentValue } }));
    }
}

TEST_F (SeqClassTest, OnlyTheFirstTrackRests)
{
    // The synth's other tracks end at reset: their cycle skips rest.
    const std::vector<int> cycles[] = { { 126, 127, 125 }, { 126, 125, 126 }, { 126, 125, 126 }, { 126, 125, 126 } };

    for (int t = 0; t < 4; ++t)
    {
        SCOPED_TRACE ("track " + std::to_string (t));
        auto track = makeTrack (t);
        EXPECT_EQ (track->getHighestValue(), t == 0 ? 127 : 126);

        const int parameter = stepParameter (t, 15);
        track->setStepValue (15, 125);

        for (const int expected : cycles[t])
        {
            press (*track, stepCentre (15), stripY);
            EXPECT_EQ (echo (*track), (std::vector<Edit> { { parameter, expected } }));
            EXPECT_EQ (state().bankStore().pluginBank().getEditBufferByte (parameter), expected);
        }

        // A rest read from a program leaves to the saved level on any track.
        track->setStepValue (15, 127);
        press (*track, stepCentre (15), stripY);
        EXPECT_EQ (echo (*track), (std::vector<Edit> { { parameter, 125 } }));
    }
}

TEST_F (SeqClassTest, AStepShowingRestThatWasNeverCycledGoesToZero)
{
    auto track = makeTrack (2);
    // With no level saved from a cycle, the step leaves rest for 0.
    showAll (*track, 127);

    press (*track, stepCentre (0), stripY);

    EXPECT_EQ (edits(), (std::vector<Edit> { { stepParameter (2, 0), 0 } }));
}

TEST_F (SeqClassTest, QuantizeLeavesResetAndRestAlone)
{
    struct Case { bool quantize; int shown; int sent; };

    // Quantize only rounds levels: reset and rest still cycle unchanged. A shown 41 goes to reset
    // (126), not to a rounded level.
    const Case cases[] = {
        { false, 126, 127 },
        { true, 126, 127 },     // rest stays rest: it is not a level
        { true, 127, 0 },       // back to the saved level (none yet)
        { true, 41, 126 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.shown) + (c.quantize ? " quantizing" : ""));
        auto track = makeTrack (0);
        track->setQuantize (c.quantize);
        track->setStepValue (5, c.shown);

        press (*track, stepCentre (5), stripY);

        EXPECT_EQ (edits(), (std::vector<Edit> { { stepParameter (0, 5), c.sent } }));
    }
}

TEST_F (SeqClassTest, QuantizeTable)
{
    struct Case { int value, expected; };

    // Values are clamped to 0..127. Levels 0..125 round down to even, so 87 gives 86 and 125 gives
    // 124. Reset 126 and rest 127 pass through unchanged.
    const Case cases[] = { { -4, 0 }, { 0, 0 }, { 1, 0 }, { 2, 2 }, { 87, 86 }, { 124, 124 },
                           { 125, 124 }, { 126, 126 }, { 127, 127 } };

    for (const auto& c : cases)
        EXPECT_EQ (SeqClass::quantized (c.value), c.expected) << c.value;
}

//==============================================================================
TEST_F (SeqClassTest, StepHitTestAtTheBorders)
{
    struct Case { float width; float x; int step; };

    // The step width is the width / 16 rounded down: 522 gives 32 (the last 10 pixels belong to no
    // step), 976 gives 61 and 136 gives 8. An x on a multiple of the width is a border and belongs
    // to no step, as are x at or below 0 and x past step 15. A 15-pixel width gives 0 and hence no
    // steps.
    const Case cases[] = {
        // 522 wide: steps of 32 pixels, the last ending at 512.
        { 522.0f, -3.0f, -1 },
        { 522.0f, 0.0f, -1 },
        { 522.0f, 0.5f, 0 },
        { 522.0f, 31.9f, 0 },
        { 522.0f, 32.0f, -1 },
        { 522.0f, 32.1f, 1 },
        { 522.0f, 64.0f, -1 },
        { 522.0f, 511.9f, 15 },
        { 522.0f, 512.0f, -1 },
        { 522.0f, 520.0f, -1 },
        // The large track: 976 wide, steps of 61.
        { 976.0f, 60.9f, 0 },
        { 976.0f, 61.0f, -1 },
        { 976.0f, 975.5f, 15 },
        { 976.0f, 976.0f, -1 },
        // A preview: 136 wide, steps of 8.
        { 136.0f, 8.0f, -1 },
        { 136.0f, 9.0f, 1 },
        { 136.0f, 127.5f, 15 },
        // Narrower than 16 pixels: no step at all.
        { 15.0f, 0.5f, -1 },
    };

    for (const auto& c : cases)
    {
        auto track = makeTrack (0, c.width);
        EXPECT_EQ (track->stepAt (c.x), c.step) << "width " << c.width << " x " << c.x;
    }
}

TEST_F (SeqClassTest, APressOnABorderEditsNothingInEitherDrawMode)
{
    for (const auto mode : { SeqClass::DrawMode::sliders, SeqClass::DrawMode::pen })
    {
        auto track = makeTrack (0);
        track->setDrawMode (mode);

        // A press on the border at x 64 starts no drag, so the later moves, even over step 4's
        // centre, edit nothing. The strip press at x 32 is also on a border.
        press (*track, 64.0f, 80.0f);
        drag (*track, 70.0f, 40.0f);
        drag (*track, stepCentre (4), 60.0f);
        press (*track, 32.0f, stripY);

        SCOPED_TRACE (mode == SeqClass::DrawMode::pen ? "pen" : "sliders");
        EXPECT_FALSE (track->isDragging());
        EXPECT_TRUE (edits().empty());
        EXPECT_TRUE (sent().empty());
    }
}

//==============================================================================
TEST_F (SeqClassTest, DragsSetLevels)
{
    struct Point { float x, y; };
    struct Case { const char* name; SeqClass::DrawMode mode; bool quantize; float pressX; std::vector<Point> moves; std::vector<Edit> expected; };

    // All cases use track 1, the second track, at its steps 2, 3 and 4.
    const int p2 = stepParameter (1, 2), p3 = stepParameter (1, 3), p4 = stepParameter (1, 4);

    // Levels are 148 - y clamped to 0..125 and truncated: y 77.6 gives 70.4, so 70, the same as
    // before, and nothing is sent again. Huge y values clamp rather than overflow. In slider mode
    // the pressed step keeps taking the level even off the track, at x 600. In pen mode each move
    // edits the step under the mouse, and a move over a border or outside edits nothing.
    const Case cases[] = {
        { "level from the height", SeqClass::DrawMode::sliders, false, stepCentre (2),
          { { stepCentre (2), yForLevel (60) } }, { { p2, 60 } } },
        { "the top of the range", SeqClass::DrawMode::sliders, false, stepCentre (2),
          { { stepCentre (2), yForLevel (125) } }, { { p2, 125 } } },
        { "above the track stops at 125", SeqClass::DrawMode::sliders, false, stepCentre (2),
          { { stepCentre (2), -200.0f } }, { { p2, 125 } } },
        { "below the track stops at 0", SeqClass::DrawMode::sliders, false, stepCentre (2),
          { { stepCentre (2), 900.0f } }, { { p2, 0 } } },
        { "far beyond an int", SeqClass::DrawMode::sliders, false, stepCentre (2),
          { { stepCentre (2), 3.0e12f }, { stepCentre (2), -3.0e12f } }, { { p2, 0 }, { p2, 125 } } },
        { "repeated heights send once", SeqClass::DrawMode::sliders, false, stepCentre (2),
          { { stepCentre (2), yForLevel (70) }, { stepCentre (2) + 3.0f, yForLevel (70) }, { stepCentre (2), yForLevel (70) - 0.4f } },
          { { p2, 70 } } },
        { "sliders keep the pressed step", SeqClass::DrawMode::sliders, false, stepCentre (2),
          { { stepCentre (3), yForLevel (50) }, { stepCentre (4), yForLevel (30) }, { 600.0f, yForLevel (20) } },
          { { p2, 50 }, { p2, 30 }, { p2, 20 } } },
        { "pen sets each step under the mouse", SeqClass::DrawMode::pen, false, stepCentre (2),
          { { stepCentre (2), yForLevel (50) }, { stepCentre (3), yForLevel (40) }, { stepCentre (4), yForLevel (30) } },
          { { p2, 50 }, { p3, 40 }, { p4, 30 } } },
        { "pen over a border or outside sets nothing", SeqClass::DrawMode::pen, false, stepCentre (2),
          { { 96.0f, yForLevel (50) }, { 600.0f, yForLevel (40) }, { -5.0f, yForLevel (30) } }, {} },
        { "quantized drags send even levels", SeqClass::DrawMode::sliders, true, stepCentre (2),
          { { stepCentre (2), yForLevel (87) }, { stepCentre (2), yForLevel (125) }, { stepCentre (2), yForLevel (1) } },
          { { p2, 86 }, { p2, 124 }, { p2, 0 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto track = makeTrack (1);
        showAll (*track, 64);
        track->setDrawMode (c.mode);
        track->setQuantize (c.quantize);

        // A press alone only starts the drag. The first edit comes with the first move.
        press (*track, c.pressX, 80.0f);
        EXPECT_TRUE (track->isDragging());
        EXPECT_TRUE (edits().empty());

        for (const auto& m : c.moves)
            drag (*track, m.x, m.y);

        EXPECT_EQ (edits(), c.expected);
        // Drains the bytes so the next case starts with nothing sent.
        sent();
    }
}

TEST_F (SeqClassTest, ADragSendsItsNrpnWithoutEndingTheGesture)
{
    auto track = makeTrack (3);

    press (*track, stepCentre (15), 80.0f);
    drag (*track, stepCentre (15), yForLevel (100));

    // The drag sends the full NRPN for parameter 183 and opens a gesture. It stays open, with no
    // end, while the mouse is still down.
    EXPECT_EQ (sent(), fullNrpn (183, 100));
    EXPECT_EQ (host.gestures, (std::vector<std::string> { "begin 183" }));
    ASSERT_FALSE (host.changes.empty());
    EXPECT_EQ (host.changes.back().index, 183);
}

TEST_F (SeqClassTest, DraggingBackToTheLevelBeforeAnOutsideChangeIsSent)
{
    auto track = makeTrack (0);

    press (*track, stepCentre (6), 80.0f);
    drag (*track, stepCentre (6), yForLevel (90));
    echo (*track);

    // Automation moves the step elsewhere; the user drags it back to 90.
    track->setStepValue (6, 20);
    press (*track, stepCentre (6), 80.0f);
    drag (*track, stepCentre (6), yForLevel (90));

    EXPECT_EQ (edits(), (std::vector<Edit> { { stepParameter (0, 6), 90 } }));
}

TEST_F (SeqClassTest, LevelsOnTinyAndEmptyTracksStayInRange)
{
    struct Case { float height; float y; int level; };

    // At full height one unit is one pixel: y 23 gives 125 and y 100 gives 48. At height 0.2 the
    // whole range fits in that fraction of a pixel. With height 0 `levelAt` returns -1, and the
    // flat track below ignores drags.
    const Case cases[] = {
        { 155.0f, 23.0f, 125 },
        { 155.0f, 148.0f, 0 },
        { 155.0f, 147.5f, 0 },      // 0.5 truncates to 0
        { 155.0f, 100.0f, 48 },
        { 0.2f, 0.0f, 125 },
        { 0.2f, 0.2f, 0 },
        { 0.0f, 0.0f, -1 },         // no height: no level at all
    };

    for (const auto& c : cases)
    {
        auto track = makeTrack (0, 522.0f, c.height);
        EXPECT_EQ (track->levelAt (c.y), c.level) << "height " << c.height << " y " << c.y;
    }

    auto flat = makeTrack (0, 522.0f, 0.0f);
    press (*flat, stepCentre (1), 0.0f);
    drag (*flat, stepCentre (1), 10.0f);
    EXPECT_TRUE (edits().empty());
}

//==============================================================================
TEST_F (SeqClassTest, TheWheelStepsThroughResetAndRestAndStopsAtTheEnds)
{
    struct Case { int track; bool quantize; int shown; float delta; int expected; bool sends; };

    // Only the sign of the delta counts: -0.2 moves one step, and 0 moves nothing. Track 0 stops
    // at 127 (rest) and at 0. With quantize, levels step by 2 and end even: 11 + 2 = 13 gives 12,
    // and 124 + 2 goes to reset, 126. Tracks 1 to 3 stop at 126 going up, but a shown 127 can
    // still step down. No edit is sent when the value does not change.
    const Case cases[] = {
        { 0, false, 10, 1.0f, 11, true },
        { 0, false, 10, -0.2f, 9, true },
        { 0, false, 125, 1.0f, 126, true },
        { 0, false, 126, 1.0f, 127, true },
        { 0, false, 127, 1.0f, 127, false },
        { 0, false, 0, -1.0f, 0, false },
        { 0, false, 127, -1.0f, 126, true },
        { 0, false, 40, 0.0f, 40, false },      // a sideways scroll
        { 0, true, 124, 1.0f, 126, true },
        { 0, true, 126, 1.0f, 126, false },
        { 0, true, 10, -1.0f, 8, true },
        { 0, true, 11, 1.0f, 12, true },        // 13 made even
        { 0, true, 1, -1.0f, 0, true },         // too close to 0 to step: made even where it is
        { 0, true, 0, -1.0f, 0, false },
        { 0, true, 127, -1.0f, 124, true },     // below rest and reset: 125, a level, made even
        // No rest on the other tracks.
        { 2, false, 125, 1.0f, 126, true },
        { 2, false, 126, 1.0f, 126, false },
        { 2, false, 127, 1.0f, 127, false },
        { 2, true, 127, 1.0f, 127, false },
        { 2, false, 127, -1.0f, 126, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("track " + std::to_string (c.track) + ": " + std::to_string (c.shown) + " by "
                      + std::to_string (c.delta) + (c.quantize ? " quantizing" : ""));
        auto track = makeTrack (c.track);
        track->setQuantize (c.quantize);
        track->setStepValue (7, c.shown);
        // Drains any edits left over, so the check below sees only the wheel's.
        edits();

        wheel (*track, stepCentre (7), 90.0f, c.delta);

        // The wheel shows its value at once.
        EXPECT_EQ (track->getShownValue (7), c.expected);
        const auto expected = c.sends ? std::vector<Edit> { { stepParameter (c.track, 7), c.expected } } : std::vector<Edit>();
        EXPECT_EQ (edits(), expected);
        // The wheel makes the step under the mouse the current step.
        EXPECT_EQ (track->getCurrentStep(), 7);
    }
}

TEST_F (SeqClassTest, TheWheelOnABorderChangesNothing)
{
    auto track = makeTrack (0);
    track->setStepValue (0, 50);
    track->setStepValue (1, 50);
    edits();

    // On the border between steps 0 and 1 the wheel touches neither step, and there is no current
    // step (-1).
    wheel (*track, 32.0f, 90.0f, 1.0f);

    EXPECT_EQ (track->getShownValue (0), 50);
    EXPECT_EQ (track->getShownValue (1), 50);
    EXPECT_EQ (track->getCurrentStep(), -1);
    EXPECT_TRUE (edits().empty());
}

//==============================================================================
TEST_F (SeqClassTest, APreviewAsksToBeOpenedAndEditsNothing)
{
    OpenRequests first, second;
    // In preview mode the track is 136 wide with 8-pixel steps. A press there asks to be opened
    // instead of editing, and the drag that follows edits nothing.
    auto track = makeTrack (2, 136.0f, 60.0f);
    track->addListener (&first);
    track->addListener (&second);
    // `first` is added twice but gets only one request.
    track->addListener (&first);
    track->setTrackMode (SeqClass::TrackMode::preview);

    press (*track, 20.0f, 2.0f);     // the top strip of step 2
    drag (*track, 20.0f, 30.0f);

    EXPECT_EQ (first.log, (std::vector<int> { 2 }));
    EXPECT_EQ (second.log, first.log);
    EXPECT_TRUE (edits().empty());

    // Opened large, the same track edits.
    track->setTrackMode (SeqClass::TrackMode::expanded);
    // Expanded to 976 wide, x 100 falls in step 1 (61-pixel steps). The top-strip press moves its
    // 0 to reset, and no new open request is made.
    track->setUnscaledBounds ({ 0.0f, 0.0f, 976.0f, 522.0f });
    press (*track, 100.0f, 10.0f);
    EXPECT_EQ (edits(), (std::vector<Edit> { { stepParameter (2, 1), 126 } }));
    EXPECT_EQ (first.log.size(), 1u);
}

TEST_F (SeqClassTest, ShownValuesAreClampedAndForeignStepsIgnored)
{
    auto track = makeTrack (0);

    // Shown values are clamped to 0..127. Steps outside 0..15 are ignored, and reading one gives
    // -1.
    track->setStepValue (0, -5);
    track->setStepValue (1, 300);
    track->setStepValue (16, 50);
    track->setStepValue (-1, 50);
    EXPECT_EQ (track->getShownValue (0), 0);
    EXPECT_EQ (track->getShownValue (1), 127);
    EXPECT_EQ (track->getShownValue (16), -1);

    std::array<juce::uint8, 16> values {};
    values[3] = 200;
    values[4] = 126;
    track->setSteps (values);
    EXPECT_EQ (track->getShownValue (3), 127);
    EXPECT_EQ (track->getShownValue (4), 126);
    EXPECT_EQ (track->getShownValue (1), 0);
    // Setting shown values, one at a time or all at once, sends no edits.
    EXPECT_TRUE (edits().empty());
}

TEST_F (SeqClassTest, NoteNamesHaveTwoValuesPerSemitone)
{
    struct Case { int value; const char* name; };

    // Each semitone takes two values, and the odd one adds "+": 60 is semitone 30, F#2; 100 is 50,
    // D4; 125 is semitone 62 plus the odd half step, D+5.
    const Case cases[] = { { 0, "C0" }, { 1, "C+0" }, { 2, "C#0" }, { 23, "B+0" }, { 24, "C1" },
                           { 60, "F#2" }, { 100, "D4" }, { 125, "D+5" } };

    for (const auto& c : cases)
        EXPECT_EQ (SeqClass::noteName (c.value), c.name) << c.value;

    auto track = makeTrack (0);
    EXPECT_EQ (track->valueText (1), "1");
    // With note display on, `valueText` gives note names instead of numbers.
    track->setNoteDisplay (true);
    EXPECT_EQ (track->valueText (1), "C+0");
}

//==============================================================================
TEST_F (SeqClassTest, PaintsBarsValueBoxesAndTheResetRestStrip)
{
    auto track = makeTrack (0);
    std::array<juce::uint8, 16> values {};

    for (int i = 0; i < 16; ++i)
        values[(size_t) i] = (juce::uint8) (i * 8);

    // Index 5 holds reset and 6 holds rest; step 15's 125 puts a box at the top of the track.
    values[5] = 126;
    values[6] = 127;
    values[15] = 125;
    track->setSteps (values);

    const auto image = WidgetTest::snapshot (*track);
    WidgetTest::writeArtifact (image, "SeqClass-normal.png");

    const juce::Colour cyan (0xff00ffff), dimCyan (0xff007777), boxFill (0xff133254);

    // Step 6 lit "RST", step 7 lit "OFF", the others the unlit "RST".
    auto strip = [] (int step) { return juce::Rectangle<int> (32 * step + 1, 2, 30, 13); };

    for (int step = 0; step < 16; ++step)
    {
        const bool lit = step == 5 || step == 6;
        EXPECT_EQ (pixelsNear (image, strip (step), cyan) > 5, lit) << "step " << step;

        if (! lit)
        {
            EXPECT_GT (pixelsNear (image, strip (step), dimCyan), 5) << "step " << step;
        }
    }

    // Value boxes: 125 at the top (17), 0 at the bottom (142), 8 at 17 + 117.
    EXPECT_EQ (image.getPixelAt (32 * 15 + 1 + 2, 17 + 2), boxFill);
    EXPECT_EQ (image.getPixelAt (32 * 0 + 1 + 2, 142 + 2), boxFill);
    EXPECT_EQ (image.getPixelAt (32 * 1 + 1 + 2, 134 + 2), boxFill);

    // The bar of 125 is outlined from below its box down to the bottom margin.
    EXPECT_EQ (image.getPixelAt (32 * 15 + 1, 30), juce::Colour (0xff000000));
    EXPECT_EQ (image.getPixelAt (32 * 15 + 1, 149), juce::Colour (0xff000000));

    // Reset and rest have no box and no bar.
    for (const int step : { 5, 6 })
        for (int y = 20; y < 150; y += 10)
            EXPECT_NE (image.getPixelAt (32 * step + 3, y), boxFill) << "step " << step << " y " << y;
}

TEST_F (SeqClassTest, NoteNamesAndTinyTracksPaint)
{
    auto track = makeTrack (0);
    track->setNoteDisplay (true);
    std::array<juce::uint8, 16> values {};

    for (int i = 0; i < 16; ++i)
        values[(size_t) i] = (juce::uint8) (i * 8);

    track->setSteps (values);
    WidgetTest::writeArtifact (WidgetTest::snapshot (*track), "SeqClass-notes.png");

    // Below u = 0.2 the value boxes are plain blocks.
    auto tiny = makeTrack (0, 100.0f, 60.0f);
    tiny->setSteps (values);
    const auto image = WidgetTest::snapshot (*tiny);
    WidgetTest::writeArtifact (image, "SeqClass-tiny.png");

    // 100 / 16 rounds down to 6-pixel steps.
    const int stepWidth = tiny->getStepWidth();
    ASSERT_EQ (stepWidth, 6);
    // Here v is the vertical scale and unit one level's height. For value 0 the top is int(17 *
    // 0.387 + 48) = int(54.58) = 54.
    const float v = 60.0f / 155.0f, unit = (60.0f - 30.0f * v) / 125.0f;
    const int top = (int) (17.0f * v + (float) (int) (125.0f * unit));    // value 0
    EXPECT_EQ (image.getPixelAt (1, top), juce::Colour (0xff4797ee));

    // Nothing paints outside a zero-sized track.
    auto empty = makeTrack (0, 0.0f, 0.0f);
    empty->setSteps (values);
    juce::Image canvas (juce::Image::ARGB, 10, 10, true);
    juce::Graphics g (canvas);
    empty->paint (g);
}
