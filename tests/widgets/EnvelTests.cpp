// The envelope editor: curve, handles, drags and repaint suspension.
#include "widgets/Envel.h"

#include "WidgetTestSupport.h"

#include <array>
#include <utility>
#include <vector>

using namespace WidgetTest;

namespace
{
    // A stage at 127 spans 48 pixels; for example, 30 is about 11.34 pixels.
    constexpr float k = 48.0f / 127.0f;     // pixels per value unit


    using Values = std::array<float, 4>;

    // Values are in stage order: attack, decay, sustain, release. The 4-element array means
    // numStages must not exceed 4.
    void setValues (Envel& envel, const Values& v)
    {
        for (int stage = 0; stage < Envel::numStages; ++stage)
            envel.setValue ((Envel::Stage) stage, v[(size_t) stage]);
    }

    Values valuesOf (const Envel& envel)
    {
        return { envel.getValue (Envel::attack), envel.getValue (Envel::decay),
                 envel.getValue (Envel::sustain), envel.getValue (Envel::release) };
    }


    class EnvelTest : public WidgetFixture
    {
    protected:
        // Sized at the unscaled size, with every stage at its default of 30, which the tests that
        // never call setValues rely on.
        EnvelTest()
        {
            envel.setBounds (0, 0, Envel::unscaledWidth, Envel::unscaledHeight);
            envel.addChangeListener (&changes);
        }

        // changes is destroyed before envel, so the listener has to be removed here or envel would
        // keep a dangling pointer.
        ~EnvelTest() override   { envel.removeChangeListener (&changes); }

        /** Delivers the change messages sent so far and returns how many arrived. */
        int deliveredChanges()
        {
            // dispatchPendingMessages delivers the pending change at once. Change messages sent
            // between dispatches arrive as one, which is why a whole drag counts 1; exchange
            // resets the count so each call reports only what is new.
            envel.dispatchPendingMessages();
            return std::exchange (changes.count, 0);
        }

        void press (int x, int y, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
        {
            envel.mouseDown (mouseAt (envel, (float) x, (float) y, mods));
        }

        void drag (int x, int y, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
        {
            envel.mouseDrag (mouseAt (envel, (float) x, (float) y, mods));
        }

        Envel envel;
        ChangeCounter changes;
    };
}

TEST_F (EnvelTest, CornersFollowTheValues)
{
    // Five corners: start, peak, decay end, sustain end and release end.
    struct Case { Values values; std::array<juce::Point<float>, 5> corners; };

    // The start is (16, 70) and the peak is at y 16. The peak moves attack * k to the right, the
    // decay end decay * k further at y 70 - sustain * k, the sustain segment is always 100 * k
    // wide, and the release end is release * k on at y 70. All 127 gives 64, 112 and y 22, and 160
    // + 100 * k.
    const Case cases[] = {
        { { 0, 0, 0, 0 },         { { { 16, 70 }, { 16, 16 }, { 16, 70 }, { 16 + 100 * k, 70 }, { 16 + 100 * k, 70 } } } },
        { { 127, 127, 127, 127 }, { { { 16, 70 }, { 64, 16 }, { 112, 22 }, { 112 + 100 * k, 22 }, { 160 + 100 * k, 70 } } } },
        { { 30, 30, 30, 30 },     { { { 16, 70 }, { 16 + 30 * k, 16 }, { 16 + 60 * k, 70 - 30 * k },
                                      { 16 + 160 * k, 70 - 30 * k }, { 16 + 190 * k, 70 } } } },
        // Values written by the owner are drawn as they are, even outside 0..127.
        { { 200, -10, 150, 0 },   { { { 16, 70 }, { 16 + 200 * k, 16 }, { 16 + 190 * k, 70 - 150 * k },
                                      { 16 + 290 * k, 70 - 150 * k }, { 16 + 290 * k, 70 } } } },
    };

    for (const auto& c : cases)
    {
        setValues (envel, c.values);

        for (int i = 0; i < 5; ++i)
        {
            SCOPED_TRACE (juce::String (c.values[0]) + " corner " + juce::String (i));
            EXPECT_NEAR (envel.getCorner (i).x, c.corners[(size_t) i].x, 1.0e-3f);
            EXPECT_NEAR (envel.getCorner (i).y, c.corners[(size_t) i].y, 1.0e-3f);
        }
    }

    // Owner-written values are stored unclamped.
    EXPECT_EQ (valuesOf (envel), (Values { 200, -10, 150, 0 }));
}

TEST_F (EnvelTest, FindHandleUsesStrictSevenPixelBoxesInOrderZeroTwoOne)
{
    // P1 x = 16 + 30 * k is about 27.34, so x 21 (6.34 away) hits and 20 (7.34 away) misses; y 9
    // and 23 are 7 away and miss. A hit needs less than 7 pixels on both axes, and along the
    // sustain segment the box runs from 7 pixels before P2 to 7 pixels after P3.
    setValues (envel, { 30, 30, 30, 30 });   // P1 (27.3, 16), P2..P3 (38.7..76.5, 58.7), P4 (87.8, 70)

    struct Case { int x, y, handle; };
    const Case cases[] = {
        { 27, 16, 0 }, { 21, 10, 0 }, { 34, 22, 0 }, { 20, 16, -1 }, { 27, 23, -1 }, { 27, 9, -1 },
        { 88, 70, 2 }, { 94, 76, 2 }, { 81, 64, 2 }, { 95, 70, -1 }, { 88, 77, -1 },
        { 32, 58, 1 }, { 57, 58, 1 }, { 83, 58, 1 }, { 57, 52, 1 }, { 57, 65, 1 }, { 57, 66, -1 }, { 31, 58, -1 },
        { 120, 40, -1 }, { 0, 0, -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (envel.findHandle (c.x, c.y), c.handle) << c.x << ", " << c.y;

    // Overlapping handles: the peak goes to handle 0 first, the release end to handle 2
    // before the sustain segment.
    setValues (envel, { 0, 0, 127, 0 });
    // At {0, 0, 127, 0} the peak (16, 16) and the sustain segment at y 22 both cover (16, 19);
    // handle 0 is tried first and wins.
    EXPECT_EQ (envel.findHandle (16, 19), 0);
    EXPECT_EQ (envel.findHandle (40, 22), 1);
    setValues (envel, { 30, 0, 0, 0 });
    // At {30, 0, 0, 0} the release end and the sustain segment's right end are both at about (65,
    // 70), and handle 2 wins.
    EXPECT_EQ (envel.findHandle ((int) (27 + 100 * k), 70), 2);
}

TEST_F (EnvelTest, HandleDragsGiveTheValues)
{
    struct Case
    {
        const char* what;
        Values start;
        juce::Point<int> press, dragTo;
        Values expected;
        const char* text;
    };

    // Each case moves values by two thirds of the pixel distance, measured from the press: 15
    // pixels down lowers sustain by 10, 30 pixels left lowers release by 20, and 17 right with 99
    // up moves decay by 11 and sustain by 66.
    const Case cases[] = {
        { "attack far right stops at 127",  { 30, 30, 30, 30 }, { 27, 16 }, { 327, 16 }, { 127, 30, 30, 30 }, "127" },
        { "attack left stops at 0",         { 30, 30, 30, 30 }, { 27, 16 }, { -100, 16 }, { 0, 30, 30, 30 }, "0" },
        { "sustain down 15 pixels",         { 30, 30, 30, 30 }, { 57, 58 }, { 57, 73 }, { 30, 30, 20, 30 }, "  , 20" },
        { "decay right 3 pixels",           { 30, 30, 30, 30 }, { 57, 58 }, { 60, 58 }, { 30, 32, 30, 30 }, "32" },
        { "decay and sustain at once",      { 30, 30, 30, 30 }, { 57, 58 }, { 74, -41 }, { 30, 41, 96, 30 }, "41 , 96" },
        { "sustain up stops at 127",        { 30, 30, 120, 30 }, { 57, 25 }, { 57, 5 }, { 30, 30, 127, 30 }, "  , 127" },
        { "release left 30 pixels",         { 30, 30, 30, 30 }, { 88, 70 }, { 58, 70 }, { 30, 30, 30, 10 }, "10" },
        { "release ignores vertical moves", { 30, 30, 30, 30 }, { 88, 70 }, { 88, 20 }, { 30, 30, 30, 30 }, " " },
        { "steps round to nearest",         { 30, 30, 30, 30 }, { 27, 16 }, { 28, 16 }, { 31, 30, 30, 30 }, "31" },
        { "peak wins over overlapping decay", { 0, 0, 127, 0 }, { 16, 19 }, { 31, 19 }, { 10, 0, 127, 0 }, "10" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setValues (envel, c.start);
        // Clears anything left over from the previous case or from setValues.
        deliveredChanges();

        press (c.press.x, c.press.y);
        ASSERT_TRUE (envel.isDragging());
        drag (c.dragTo.x, c.dragTo.y);

        EXPECT_EQ (valuesOf (envel), c.expected);
        EXPECT_EQ (envel.getValueText(), juce::String (c.text));

        const auto changed = c.expected != c.start;
        // Exactly one change message when the drag changed a value, none when it did not (the
        // vertical release drag).
        EXPECT_EQ (deliveredChanges(), changed ? 1 : 0);

        if (changed)
        {
            EXPECT_EQ (envel.getChangeCode(), Envel::ChangeCode::valuesChanged);
        }

        // The outline follows the new values.
        EXPECT_NEAR (envel.getCorner (1).x, 16 + c.expected[0] * k, 1.0e-3f);
    }
}

TEST_F (EnvelTest, DragsPastALimitSendNothingFurther)
{
    // 300 pixels to the right clamps attack at 127.
    press (27, 16);
    drag (327, 16);
    EXPECT_EQ (deliveredChanges(), 1);

    // Drags that leave the value at its limit send no change.
    drag (340, 16);
    drag (400, 16);
    EXPECT_EQ (deliveredChanges(), 0);
    EXPECT_EQ (envel.getValue (Envel::attack), 127.0f);

    // Back inside the range the drag counts again, from the press.
    drag (57, 16);
    EXPECT_EQ (envel.getValue (Envel::attack), 50.0f);
    EXPECT_EQ (deliveredChanges(), 1);
}

TEST_F (EnvelTest, DraggedValuesAreWholeNumbersAndRespectTheMaximums)
{
    setValues (envel, { 30.6f, 30, 30, 30 });
    // Dragging clamps to these maximums rather than to 127.
    envel.timeMaximum = 100;
    envel.sustainMaximum = 64;

    press (27, 16);
    // 6 pixels add 4, giving a whole 34 and not 34.6.
    drag (33, 16);   // 30.6 + 4
    EXPECT_EQ (envel.getValue (Envel::attack), 34.0f);

    drag (500, 16);
    EXPECT_EQ (envel.getValue (Envel::attack), 100.0f);

    // 5 pixels past the decay end, on the sustain segment, picks handle 1 inside its 7-pixel
    // reach.
    press ((int) envel.getCorner (2).x + 5, (int) envel.getCorner (2).y);
    drag ((int) envel.getCorner (2).x + 5, -200);
    EXPECT_EQ (envel.getValue (Envel::sustain), 64.0f);
}

TEST_F (EnvelTest, RightOrControlPressAsksForThePopupAndStartsNoDrag)
{
    for (auto mods : { juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                       juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier) })
    {
        // The left press starts a drag; the popup press that follows ends it, so the check shows
        // that the popup press leaves no drag running.
        press (27, 16);      // on handle 0: a left press would start a drag
        press (27, 16, mods);
        EXPECT_FALSE (envel.isDragging());
        EXPECT_EQ (envel.getChangeCode(), Envel::ChangeCode::popupRequested);
        // The popup request is the one message delivered.
        EXPECT_EQ (deliveredChanges(), 1);

        // With no drag running, neither a modified drag nor a plain one moves attack.
        drag (200, 16, mods);
        drag (200, 16);
        EXPECT_EQ (envel.getValue (Envel::attack), 30.0f);
        EXPECT_EQ (deliveredChanges(), 0);
    }

    // A right drag during a left drag changes nothing either.
    press (27, 16);
    // A right-button drag event is ignored but does not end the running left drag.
    drag (200, 16, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (envel.getValue (Envel::attack), 30.0f);
    EXPECT_TRUE (envel.isDragging());
}

TEST_F (EnvelTest, PressOffTheHandlesDragsNothing)
{
    // (150, 30) is outside every handle box.
    press (150, 30);
    EXPECT_FALSE (envel.isDragging());
    drag (200, 60);
    EXPECT_EQ (valuesOf (envel), (Values { 30, 30, 30, 30 }));
    EXPECT_EQ (deliveredChanges(), 0);
}

TEST_F (EnvelTest, TheReleaseIsToldAtOnceInPlaceOfTheDragsPendingChange)
{
    // The owner reads the code and the values when it hears a message; the release, told
    // before the drag's change message went, is the only message the drag brings then.
    struct Heard : public juce::ChangeListener
    {
        // Reads the editor's state at the moment the message is heard, to show what an owner would
        // see.
        void changeListenerCallback (juce::ChangeBroadcaster* source) override
        {
            const auto& e = *static_cast<Envel*> (source);
            codes.push_back (e.getChangeCode());
            attackValues.push_back (e.getValue (Envel::attack));
            heldWhenHeard.push_back (e.isHeld());
        }

        std::vector<Envel::ChangeCode> codes;
        std::vector<float> attackValues;
        std::vector<bool> heldWhenHeard;
    };

    Heard heard;
    envel.addChangeListener (&heard);

    press (27, 16);
    EXPECT_TRUE (envel.isHeld());
    drag (57, 16);
    // The release is sent synchronously and takes the place of the drag's pending change, so the
    // owner hears "released" with attack already at 50 and the hand no longer held.
    envel.mouseUp (mouseAt (envel, 57, 16));

    EXPECT_FALSE (envel.isHeld());
    EXPECT_EQ (heard.codes, std::vector<Envel::ChangeCode> { Envel::ChangeCode::released });
    EXPECT_EQ (heard.attackValues, std::vector<float> { 50.0f });
    EXPECT_EQ (heard.heldWhenHeard, std::vector<bool> { false });
    // The synchronous release was also counted by changes, and dispatching found no second message
    // left over from the drag.
    EXPECT_EQ (deliveredChanges(), 1);
    EXPECT_EQ (heard.codes.size(), 1u);

    // Off the handles the hand holds nothing, and its release tells nothing.
    press (150, 30);
    EXPECT_FALSE (envel.isHeld());
    envel.mouseUp (mouseAt (envel, 150, 30));
    EXPECT_EQ (deliveredChanges(), 0);
    EXPECT_EQ (heard.codes.size(), 1u);

    envel.removeChangeListener (&heard);
}

TEST_F (EnvelTest, ValueTextStaysAfterReleaseUntilAPressOffTheHandles)
{
    press (27, 16);
    drag (57, 16);
    envel.mouseUp (mouseAt (envel, 57, 16));
    // The drag state outlives mouseUp, which keeps the value text drawn.
    EXPECT_TRUE (envel.isDragging());
    EXPECT_EQ (envel.getValueText(), "50");

    const auto withText = snapshot (envel);
    writeArtifact (withText, "envel-after-drag.png");

    press (150, 30);
    EXPECT_FALSE (envel.isDragging());
    const auto withoutText = snapshot (envel);

    // The text is drawn right of the last drag position (62, 16) and is gone after the press.
    const juce::Rectangle<int> textArea (62, 16, 20, 20);
    // Counts pixels in the text area whose colour moved by more than 60 between the two snapshots;
    // more than 5 means the text was there and is gone.
    int differing = 0;

    for (int y = textArea.getY(); y < textArea.getBottom(); ++y)
        for (int x = textArea.getX(); x < textArea.getRight(); ++x)
            differing += channelDistance (withText.getPixelAt (x, y), withoutText.getPixelAt (x, y)) > 60 ? 1 : 0;

    EXPECT_GT (differing, 5);
}

TEST_F (EnvelTest, HeldBackRepaintsAreMarkedAndFlushedOnce)
{
    envel.setRepaintEnabled (false);
    EXPECT_FALSE (envel.isRepaintPending());

    envel.setValue (Envel::decay, 64);
    // With repainting held back, a change only marks a repaint as pending.
    EXPECT_TRUE (envel.isRepaintPending());
    // Decay 64 on top of the default attack of 30 puts corner 2 at 16 + 94 * k.
    EXPECT_NEAR (envel.getCorner (2).x, 16 + 94 * k, 1.0e-3f);   // the outline is up to date at once

    envel.setRepaintEnabled (true);
    // Turning repainting back on flushes the pending repaint and clears the mark.
    EXPECT_FALSE (envel.isRepaintPending());

    envel.setValue (Envel::decay, 10);
    // With repainting enabled nothing is held back.
    EXPECT_FALSE (envel.isRepaintPending());
}

TEST_F (EnvelTest, ScaleMultipliesHandlesAndDragStepsStayInPixels)
{
    envel.scale = 2.0f;
    envel.setBounds (0, 0, 2 * Envel::unscaledWidth, 2 * Envel::unscaledHeight);

    // At scale 2, handle 0 sits at about (54.7, 32), so the unscaled spot (27, 16) misses, and
    // handle 2 is at about (175.6, 140).
    EXPECT_EQ (envel.findHandle (54, 32), 0);
    EXPECT_EQ (envel.findHandle (27, 16), -1);
    EXPECT_EQ (envel.findHandle (176, 140), 2);

    press (54, 32);
    // 30 pixels still add 20, as unscaled, so the drag step does not grow with scale.
    drag (84, 32);
    EXPECT_EQ (envel.getValue (Envel::attack), 50.0f);

    writeArtifact (snapshot (envel), "envel-scale-2.png");
}

TEST_F (EnvelTest, SnapshotsOfTypicalShapes)
{
    const std::pair<const char*, Values> shapes[] = {
        { "envel-default.png", { 30, 30, 30, 30 } },
        { "envel-zero.png",    { 0, 0, 0, 0 } },
        { "envel-full.png",    { 127, 127, 127, 127 } },
        { "envel-pluck.png",   { 0, 40, 0, 20 } },
    };

    for (const auto& [file, values] : shapes)
    {
        setValues (envel, values);
        const auto image = snapshot (envel);
        writeArtifact (image, file);

        // The editor paints every pixel of its area.
        EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 255);
        EXPECT_EQ (image.getPixelAt (Envel::unscaledWidth - 1, Envel::unscaledHeight - 1).getAlpha(), 255);
    }
}
