// The parameter control, driven the way the editor drives it: mouse events on the control,
// edits through a real processor whose output is an in-process port with the test synth on
// it, and the parameter-changed events answered the way the editor answers them.
#include "LinkedProcessorTestSupport.h"
#include "WidgetTestSupport.h"

#include "core/adapter/VelkorAudioProcessor.h"
#include "resources/EmbeddedImages.h"
#include "widgets/QevCont.h"

#include <functional>
#include <vector>

using namespace WidgetTest;


namespace
{
    using Bytes = std::vector<int>;

    // Parameters of each kind, with their ranges, value-text kinds and NRPN numbers.
    constexpr int filterFrequency = 20;     // knob 0..164, NRPN 15
    // The cases below depend on these ranges: tempo's maximum of 250 is the only one above 127, so
    // only tempo exercises a non-zero data MSB.
    constexpr int tempo = 101;              // knob 30..250, NRPN 91
    constexpr int lfo1Shape = 43;           // list 0..4, kind 38, NRPN 38
    constexpr int filterPoles = 24;         // switch 0..1, NRPN 19
    constexpr int unisonOnOff = 95;         // centred switch 0..1, NRPN 99

    // Status 0xb0 is a MIDI control change on channel 1, followed by the controller number and its
    // value; plain ints let whole messages compare with ==.
    Bytes nrpnController (int controller, int value)
    {
        return { 0xb0, controller, value };
    }

    /** The four controllers of a parameter change on channel 1. */
    std::vector<Bytes> nrpnMessage (int nrpn, int value)
    {
        // NRPN select MSB (0x63) and LSB (0x62), then data entry MSB (0x06) and LSB (0x26), each
        // half seven bits: tempo (NRPN 91) at 200 gives 0x63 0, 0x62 91, 0x06 1, 0x26 72.
        return { nrpnController (0x63, nrpn / 128), nrpnController (0x62, nrpn % 128),
                 nrpnController (0x06, value / 128), nrpnController (0x26, value % 128) };
    }

    // Both ways of asking for the popup: the right button alone, or the left button with control
    // held.
    const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const auto controlClick = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier
                                                  | juce::ModifierKeys::ctrlModifier);

    // Several listeners write into one shared log, so the order in which the control calls them
    // shows up as the order of the entries.
    struct PopupClicks : public QevContListener
    {
        explicit PopupClicks (std::vector<std::string>& logToUse, std::string nameToUse)
            : log (logToUse), name (std::move (nameToUse)) {}

        void popupClicked (int paramIndex, int section) override
        {
            // Each entry reads name, parameter index and section, e.g. "second 24 4" for
            // filterPoles in section 4.
            log.push_back (name + " " + std::to_string (paramIndex) + " " + std::to_string (section));
        }

        std::vector<std::string>& log;
        const std::string name;
    };

    // Builds on the linked-processor fixture, whose processor, host recorder, synth and sent() the
    // helpers read; every case of a looping test shares them, which is why such loops clear
    // host.changes and the link's NRPN memory between cases.
    class QevContTest : public ControlTest::LinkedProcessorTest
    {
    protected:
        /** A control set up the way the editor panel sets up its row for the parameter. */
        std::unique_ptr<QevCont> makeControl (int index, QevContKind kind, int width = 65, int height = 40)
        {
            // Range and value-text kind come from the processor's own tables, so the control
            // limits and labels its value as the editor's row would.
            auto& tables = state().parameterTables();
            auto control = std::make_unique<QevCont> (processor.get());
            // Label at x 100 and row y 50, extra 0; the NRPN number is not among setup's
            // arguments, so it is assigned on its own below.
            control->setup (index, "Label", 100, 50, width, height, tables.paramMin[index],
                            tables.paramMax[index], kind, tables.paramTextKind[index], 0);
            control->nrpnNumber = tables.paramNrpn[index];
            return control;
        }

        /** Gives the control a value the way the editor does when it refreshes. */
        void show (QevCont& control, int value)
        {
            // setValue skips a value equal to the one shown, so the shown value is forgotten
            // first; otherwise a refresh to the current value would leave an older text in place.
            control.forgetShownValue();
            control.setValue (value, ParDes::getValueText (control.getValueTextKind(), value));
        }

        /** What the editor does with the queued events: each parameter-changed event of the
            control's parameter gives it the value and its text. Returns the values applied.
        */
        std::vector<int> redraw (QevCont& control)
        {
            std::vector<int> applied;

            // takeEvents drains the hub, so each call sees only what was queued since the previous
            // one; events of other types or other parameters are consumed and dropped.
            for (const auto event : state().eventHub().takeEvents())
            {
                const auto* changed = event.get<StateEvent::ParameterChanged>();

                if (changed != nullptr && changed->index == control.getParameterIndex())
                {
                    const int value = changed->value;
                    control.setValue (value, ParDes::getValueText (control.getValueTextKind(), value));
                    applied.push_back (value);
                }
            }

            return applied;
        }

        int editBufferByte (int index)
        {
            return state().bankStore().pluginBank().getEditBufferByte (index);
        }

        /** Checks the whole way of one edit: the edit buffer, the host, the port, the synth's
            own edit buffer and the redrawn control.
        */
        void expectEdited (QevCont& control, int value, const std::vector<Bytes>& bytes)
        {
            const int index = control.getParameterIndex();
            // The host receives value / max with no minimum subtracted: filterFrequency at 84
            // reports 84 / 164 ≈ 0.512, tempo at 200 reports 0.8.
            const float max = (float) state().parameterTables().paramMax[index];

            EXPECT_EQ (editBufferByte (index), value);
            // ASSERT rather than EXPECT, so back() is never reached on an empty vector.
            ASSERT_FALSE (host.changes.empty());
            EXPECT_EQ (host.changes.back().index, index);
            EXPECT_FLOAT_EQ (host.changes.back().value, (float) value / max);
            // sent() is compared whole, so it must hold only this edit's bytes; in
            // ShortRangesTakeFifteenPixelsPerStep the second edit expects a single controller, as
            // the NRPN number and data MSB are unchanged.
            EXPECT_EQ (sent(), bytes);
            // The synth's edit buffer is indexed by parameter index, like the plugin's.
            EXPECT_EQ ((int) synth.getEditBuffer()[(size_t) index], value);
            // Exactly one parameter-changed event must be queued for this parameter; a second
            // would appear as a second applied value.
            EXPECT_EQ (redraw (control), std::vector<int> { value });
            EXPECT_EQ (control.getShownValue(), value);
            EXPECT_EQ (control.getValueText(), ParDes::getValueText (control.getValueTextKind(), value));
        }

        /** Nothing reached the processor. */
        void expectUntouched (QevCont& control, int value)
        {
            // The edit buffer must still hold the preset value, and the host, the port and the
            // event queue must have received nothing.
            EXPECT_EQ (editBufferByte (control.getParameterIndex()), value);
            EXPECT_TRUE (host.changes.empty());
            EXPECT_TRUE (sent().empty());
            EXPECT_TRUE (redraw (control).empty());
            EXPECT_EQ (control.getShownValue(), value);
        }

        // Presses default to the left button; popup tests pass rightButton or controlClick
        // instead.
        void press (QevCont& c, int x, int y, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
        {
            c.mouseDown (mouseAt (c, (float) x, (float) y, mods));
        }

        void drag (QevCont& c, int x, int y)
        {
            c.mouseDrag (mouseAt (c, (float) x, (float) y));
        }

        /** A release carries the button that was released, as the framework's do. */
        void release (QevCont& c, int x, int y, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
        {
            // Popup tests release with the same modifiers they pressed with, so the control sees a
            // right-button or control release.
            c.mouseUp (mouseAt (c, (float) x, (float) y, mods));
        }

        /** Sets the parameter in the edit buffer and in the control without sending anything. */
        void preset (QevCont& control, int value)
        {
            // Written to the bank store rather than through the processor, so no host change, NRPN
            // or control event results; show then makes the control match.
            state().bankStore().setEditBufferByte (control.getParameterIndex(), value);
            show (control, value);
        }
    };
}

//==============================================================================
TEST_F (QevContTest, SetupPlacesTheControlSixteenPixelsAboveItsRow)
{
    QevCont control (processor.get());
    // Before setup the shown value is -1; setup sets it to 0.
    EXPECT_EQ (control.getShownValue(), -1);

    // Row y 50 becomes bounds y 34: the control sits 16 pixels above the row it is given.
    control.setup (filterFrequency, "Frequency", 100, 50, 65, 40, 0, 164, QevContKind::knob, 222, 7);

    EXPECT_EQ (control.getBounds(), juce::Rectangle<int> (100, 34, 65, 40));
    EXPECT_EQ (control.getShownValue(), 0);
    EXPECT_EQ (control.getKnobFrame(), 0);
    EXPECT_EQ (control.getExtra(), 7);
    EXPECT_EQ (control.getLabel(), "Frequency");

    // Scaling multiplies every bound and truncates: 100 → 150, 34 → 51, 65 × 1.5 = 97.5 → 97, 40 →
    // 60.
    control.setScale (1.5f);
    EXPECT_EQ (control.getBounds(), juce::Rectangle<int> (150, 51, 97, 60));
}

TEST_F (QevContTest, SetValueClampsAndPicksTheKnobFrame)
{
    struct Case { int min, max, value, shown, frame; };

    // After clamping to min..max, frame = (300 − (max − value) × 300 / (max − min)) / 5.35,
    // rounded to nearest: 0..5 at 3 gives (300 − 2 × 300 / 5) / 5.35 = 33.64 → 34; 0..127 at 127
    // gives 56.07 → 56.
    const Case cases[] = {
        { 0, 127, 0, 0, 0 },
        { 0, 127, 64, 64, 28 },         // (300 - 63 * 300 / 127) / 5.35 = 28.26
        { 0, 127, 127, 127, 56 },
        { 0, 127, 500, 127, 56 },
        { 0, 127, -3, 0, 0 },
        { 0, 5, 3, 3, 34 },             // 33.64
        { 30, 250, 30, 30, 0 },
        { 30, 250, 250, 250, 56 },
        { 30, 250, 140, 140, 28 },      // 28.04
        { 9, 9, 9, 9, 0 },              // nothing to turn: no division by an empty range
        { 9, 9, 0, 9, 0 },
    };

    for (const auto& c : cases)
    {
        QevCont control (processor.get());
        // tempo's index is only an identity here; the range comes from the case, not from the
        // tables.
        control.setup (tempo, "Knob", 0, 16, 65, 40, c.min, c.max, QevContKind::knob, 0, 0);
        // Forgotten so the first setValue is never skipped as equal to what setup left shown.
        control.forgetShownValue();
        control.setValue (c.value, "text");

        EXPECT_EQ (control.getShownValue(), c.shown) << c.min << ".." << c.max << " value " << c.value;
        EXPECT_EQ (control.getKnobFrame(), c.frame) << c.min << ".." << c.max << " value " << c.value;
    }
}

TEST_F (QevContTest, TheSameValueChangesNothingUntilTheOwnerForgetsIt)
{
    auto control = makeControl (lfo1Shape, QevContKind::list);
    control->setValue (2, "Sawtooth");

    // Same value, different text: the old text must stay.
    control->setValue (2, "other");
    EXPECT_EQ (control->getValueText(), "Sawtooth");

    // Once the shown value is forgotten, the same value is applied again, text included.
    control->forgetShownValue();
    control->setValue (2, "other");
    EXPECT_EQ (control->getValueText(), "other");
}

TEST_F (QevContTest, WithRepaintsOffAChangeIsOnlyMarked)
{
    auto control = makeControl (filterFrequency, QevContKind::knob);

    // With repaints off, setValue still updates the shown value but only marks a repaint as
    // pending.
    control->setRepaintEnabled (false);
    control->setValue (10, "10");
    EXPECT_TRUE (control->isRepaintPending());

    // Turning repaints back on clears the mark; the value set meanwhile is kept.
    control->setRepaintEnabled (true);
    EXPECT_FALSE (control->isRepaintPending());
    EXPECT_EQ (control->getShownValue(), 10);
}

//==============================================================================
TEST_F (QevContTest, APopupClickOnAnyKindIsReportedAndChangesNothing)
{
    // Every kind treats a right click, and a control-left click, as a popup request instead of an
    // edit.
    for (const auto kind : { QevContKind::list, QevContKind::toggleSwitch, QevContKind::knob, QevContKind::centredSwitch })
    {
        for (const auto mods : { rightButton, controlClick })
        {
            std::vector<std::string> log;
            // first is added twice, yet the expected log has it once, so adding a listener again
            // has no effect; second, added later, is told first.
            PopupClicks first (log, "first"), second (log, "second");

            auto control = makeControl (filterPoles, kind);
            // The section is carried into the report unchanged.
            control->section = 4;
            control->addListener (&first);
            control->addListener (&second);
            control->addListener (&first);
            preset (*control, 0);

            // The drag after a popup press must neither start a knob drag nor move any value.
            press (*control, 30, 5, mods);
            drag (*control, 80, -40);
            release (*control, 30, 5, mods);

            // Index 24 is filterPoles, section 4.
            EXPECT_EQ (log, (std::vector<std::string> { "second 24 4", "first 24 4" })) << "kind " << static_cast<int> (kind);
            EXPECT_FALSE (control->isDragging());
            // A popup press must not arm a list, which would open its menu on release.
            EXPECT_FALSE (control->isListArmed());
            expectUntouched (*control, 0);
        }
    }
}

// A knob moves one step per pixel of horizontal distance from the press plus one per pixel upward,
// clamped to the parameter's range.
TEST_F (QevContTest, DraggingAKnobEditsOneStepPerPixelRightOrUp)
{
    struct Case { int index; int start; int dx, dy; int value; };

    // Value = start + dx − dy, clamped: 64 + 10 − (−10) = 84; 64 + 10 − 10 = 64 sends nothing;
    // tempo 127 + 73 = 200 goes out with a data MSB of 1 and LSB of 72.
    const Case cases[] = {
        { filterFrequency, 64, 10, -10, 84 },   // right and up add up
        { filterFrequency, 64, 10, 10, 64 },    // right and down cancel out: nothing sent
        { filterFrequency, 64, -5, 0, 59 },
        { filterFrequency, 160, 0, -30, 164 },  // stops at the maximum
        { filterFrequency, 3, -20, 0, 0 },
        { tempo, 40, 0, 30, 30 },               // stops at a minimum above 0
        { tempo, 127, 0, -73, 200 },            // a value above 127 goes out in two bytes
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("index " + std::to_string (c.index) + " from " + std::to_string (c.start));
        auto control = makeControl (c.index, QevContKind::knob);
        preset (*control, c.start);

        press (*control, 30, 20);
        // A left press on a knob starts a drag before any movement.
        EXPECT_TRUE (control->isDragging());
        drag (*control, 30 + c.dx, 20 + c.dy);
        release (*control, 30 + c.dx, 20 + c.dy);
        EXPECT_FALSE (control->isDragging());

        // An unchanged value must reach nobody, not even as a repeat of the start value.
        if (c.value == c.start)
            expectUntouched (*control, c.start);
        else
            expectEdited (*control, c.value, nrpnMessage (control->nrpnNumber, c.value));

        // The host recorder keeps its changes across cases; clearing them makes expectEdited and
        // expectUntouched look at this case alone.
        host.changes.clear();
        state().synthLink().forgetSentNrpn();      // the next case starts afresh on the wire
    }
}

TEST_F (QevContTest, ShortRangesTakeFifteenPixelsPerStep)
{
    // Over this range of 5, each step takes 15 pixels, so 14 pixels to the right still leaves 2.
    auto control = makeControl (94, QevContKind::knob);     // unison assign 0..5
    preset (*control, 2);

    press (*control, 30, 20);
    drag (*control, 44, 20);
    expectUntouched (*control, 2);

    // 15 pixels make one step, 2 → 3, sent as the full four-controller message for NRPN 96.
    drag (*control, 45, 20);
    expectEdited (*control, 3, nrpnMessage (96, 3));

    // From the press, not from the last drag: 30 pixels up is two steps.
    drag (*control, 30, -10);
    // Only the data LSB is expected: the NRPN and the data MSB (0) are those already sent for
    // value 3.
    expectEdited (*control, 4, { nrpnController (0x26, 4) });
}

// Host gestures follow the mouse, not time: a drag opens one gesture and ends it at the release.
TEST_F (QevContTest, ADragKeepsOneHostGestureOpenUntilTheRelease)
{
    auto control = makeControl (filterFrequency, QevContKind::knob);
    preset (*control, 64);

    juce::uint32 now = 1000;
    // The processor reads its time from this clock, so timerCallback sees exactly the time the
    // test sets.
    processor->setGestureClock ([&now] { return now; });

    press (*control, 30, 20);

    // Ten drags, y 19 down to 10, raise 64 to 74 with one host change each; redraw keeps the event
    // queue drained as the editor would.
    for (int y = 19; y >= 10; --y)
    {
        drag (*control, 30, y);
        redraw (*control);
    }

    EXPECT_EQ (control->getShownValue(), 74);
    EXPECT_EQ (host.changes.size(), 10u);
    EXPECT_EQ (host.gestures, std::vector<std::string> { "begin 20" });

    // The hand keeps still for half a second, the button down: the gesture stays open.
    now += 500;
    // Half a second with no change while the button is down: the timer must not end the gesture.
    processor->timerCallback();
    EXPECT_EQ (host.gestures, std::vector<std::string> { "begin 20" });

    // One more pixel up gives 75, the eleventh change; the release then ends the gesture.
    drag (*control, 30, 9);
    release (*control, 30, 9);
    EXPECT_EQ (host.changes.size(), 11u);
    EXPECT_EQ (host.gestures, (std::vector<std::string> { "begin 20", "end 20" }));

    now += 500;
    // After the release the timer has no open gesture to end, so nothing more is reported.
    processor->timerCallback();
    EXPECT_EQ (host.gestures, (std::vector<std::string> { "begin 20", "end 20" }));
}

TEST_F (QevContTest, AKnobThatGoesMidDragLetsGoOfItsGesture)
{
    auto control = makeControl (filterFrequency, QevContKind::knob);
    preset (*control, 64);

    // Five pixels up change the value, which opens the host gesture.
    press (*control, 30, 20);
    drag (*control, 30, 15);
    control.reset();        // the editor closes with the button still down

    // Destroying the control ends the gesture it opened, so the host is not left with one open.
    EXPECT_EQ (host.gestures, (std::vector<std::string> { "begin 20", "end 20" }));
}

// Switches toggle only when the press lands on their lamp, whose area scales with the control.
TEST_F (QevContTest, SwitchesToggleOnlyOnTheirLamp)
{
    struct Case { QevContKind kind; int width; float scale; int x; bool toggles; };

    // A plain toggle switch toggles for x 0..24 at scale 1; at 1.5, x 37 still toggles and 38 does
    // not. The centred band 22 < x < 42 doubles at scale 2, so 44 is outside and 45 inside.
    const Case cases[] = {
        { QevContKind::toggleSwitch, 120, 1.0f, 0, true },
        { QevContKind::toggleSwitch, 120, 1.0f, 24, true },
        { QevContKind::toggleSwitch, 120, 1.0f, 25, false },
        { QevContKind::toggleSwitch, 120, 1.5f, 37, true },
        { QevContKind::toggleSwitch, 120, 1.5f, 38, false },
        { QevContKind::centredSwitch, 65, 1.0f, 22, false },    // lamp band 22 < x < 42
        { QevContKind::centredSwitch, 65, 1.0f, 23, true },
        { QevContKind::centredSwitch, 65, 1.0f, 41, true },
        { QevContKind::centredSwitch, 65, 1.0f, 42, false },
        { QevContKind::centredSwitch, 65, 2.0f, 44, false },
        { QevContKind::centredSwitch, 65, 2.0f, 45, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("kind " + std::to_string (static_cast<int> (c.kind)) + " x " + std::to_string (c.x) + " scale " + std::to_string (c.scale));
        // The centred kind uses unisonOnOff and the plain kind filterPoles, each with its table
        // range and NRPN.
        const int index = c.kind == QevContKind::centredSwitch ? unisonOnOff : filterPoles;
        auto control = makeControl (index, c.kind, c.width);
        control->setScale (c.scale);
        preset (*control, 0);

        press (*control, c.x, 10);
        release (*control, c.x, 10);

        // From the preset 0 a toggle always lands on 1.
        if (c.toggles)
            expectEdited (*control, 1, nrpnMessage (control->nrpnNumber, 1));
        else
            expectUntouched (*control, 0);

        host.changes.clear();
        state().synthLink().forgetSentNrpn();
    }
}

// A switch whose range reaches 2 goes to 0 from 1 and from 2 alike, not to the next value.
TEST_F (QevContTest, ASwitchShowingAnythingButZeroTogglesToZero)
{
    for (const int shown : { 1, 2 })
    {
        QevCont control (processor.get());
        // Made directly, not through makeControl, so nrpnNumber is left unset, yet the expected
        // message carries NRPN 19, filterPoles' number.
        control.setup (filterPoles, "Poles", 0, 16, 120, 40, 0, 2, QevContKind::toggleSwitch, 333, 0);
        preset (control, shown);

        // The press alone makes the edit; expectEdited runs before any release.
        press (control, 5, 5);
        expectEdited (control, 0, nrpnMessage (19, 0));

        host.changes.clear();
        state().synthLink().forgetSentNrpn();
    }
}

// Any non-zero wheel delta steps one value in the direction of its sign, whatever its size; zero
// does nothing and the ends hold.
TEST_F (QevContTest, TheMouseWheelStepsEveryKindAndStopsAtTheEnds)
{
    struct Case { int index; QevContKind kind; int start; float delta; int value; };

    // −0.2 steps a list from 2 to 1 just as −1.0 would; a switch at 1 stays at 1 on a positive
    // delta, and a knob at 164 stays at its maximum.
    const Case cases[] = {
        { lfo1Shape, QevContKind::list, 2, 1.0f, 3 },
        { lfo1Shape, QevContKind::list, 2, -0.2f, 1 },
        { lfo1Shape, QevContKind::list, 4, 1.0f, 4 },
        { lfo1Shape, QevContKind::list, 0, -1.0f, 0 },
        { lfo1Shape, QevContKind::list, 2, 0.0f, 2 },
        { filterPoles, QevContKind::toggleSwitch, 0, 1.0f, 1 },
        { filterPoles, QevContKind::toggleSwitch, 1, 1.0f, 1 },
        { unisonOnOff, QevContKind::centredSwitch, 1, -1.0f, 0 },
        { filterFrequency, QevContKind::knob, 164, 0.5f, 164 },
        { filterFrequency, QevContKind::knob, 100, 0.5f, 101 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("index " + std::to_string (c.index) + " from " + std::to_string (c.start) + " delta " + std::to_string (c.delta));
        auto control = makeControl (c.index, c.kind);
        preset (*control, c.start);

        // The wheel edits at once, with no press before it.
        control->mouseWheelMove (mouseAt (*control, 10.0f, 10.0f), wheelDelta (c.delta));

        if (c.value == c.start)
            expectUntouched (*control, c.start);
        else
            expectEdited (*control, c.value, nrpnMessage (control->nrpnNumber, c.value));

        host.changes.clear();
        state().synthLink().forgetSentNrpn();
    }
}

//==============================================================================
TEST_F (QevContTest, AListIsArmedOnlyByAPressOnItsBox)
{
    // A press arms a list only on its value box: y 0..17 at scale 1, y 0..35 at scale 2.
    struct Case { float scale; int y; bool armed; };
    const Case cases[] = { { 1.0f, 0, true }, { 1.0f, 17, true }, { 1.0f, 18, false }, { 1.0f, 30, false },
                           { 2.0f, 35, true }, { 2.0f, 36, false } };

    for (const auto& c : cases)
    {
        auto control = makeControl (lfo1Shape, QevContKind::list);
        control->setScale (c.scale);

        press (*control, 20, c.y);
        EXPECT_EQ (control->isListArmed(), c.armed) << "y " << c.y << " scale " << c.scale;

        // Released off the box, so no list opens here (there is no display).
        release (*control, 20, 40);
        // A release disarms, whether or not a menu opened.
        EXPECT_FALSE (control->isListArmed());
    }
}

// Item IDs are value + 1, and only values from min to max that have a text of kind 38 are listed.
TEST_F (QevContTest, TheListOffersEveryValueThatHasAText)
{
    struct Case { int min, max; std::vector<int> ids; };

    // Kind 38 texts stop at value 4, so a maximum of 7 still yields IDs 1 to 5; a minimum of 2
    // starts at ID 3.
    const Case cases[] = {
        { 0, 4, { 1, 2, 3, 4, 5 } },
        { 0, 7, { 1, 2, 3, 4, 5 } },    // the shapes end at 4: no "*/*" items
        { 2, 4, { 3, 4, 5 } },          // nothing below the minimum
        { 3, 3, { 4 } },
    };

    for (const auto& c : cases)
    {
        QevCont control (processor.get());
        control.setup (lfo1Shape, "Shape", 0, 16, 65, 40, c.min, c.max, QevContKind::list, 38, 0);

        const auto menu = control.buildValueMenu();
        std::vector<int> ids;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            ids.push_back (item.itemID);
            // Each item's text is the value text of ID − 1; every item is enabled and none is
            // ticked.
            EXPECT_EQ (item.text, ParDes::getValueText (38, item.itemID - 1));
            EXPECT_TRUE (item.isEnabled);
            EXPECT_FALSE (item.isTicked);
        }

        EXPECT_EQ (ids, c.ids) << c.min << ".." << c.max;
    }
}

TEST_F (QevContTest, AChosenListItemIsEditedInAGestureOfItsOwn)
{
    auto control = makeControl (lfo1Shape, QevContKind::list);
    preset (*control, 0);

    // A result of 0 stands for a dismissed menu, which is why IDs start at 1.
    control->applyValueMenuResult (0);      // dismissed
    expectUntouched (*control, 0);

    control->applyValueMenuResult (4);      // "Pulse (square)"
    // ID 4 is value 3, and the edit is bracketed by its own begin and end gesture for parameter
    // 43.
    expectEdited (*control, 3, nrpnMessage (38, 3));
    EXPECT_EQ (control->getValueText(), "Pulse (square)");
    EXPECT_EQ (host.gestures, (std::vector<std::string> { "begin 43", "end 43" }));
}

//==============================================================================
namespace
{
    // Opaque background under every picture compared below.
    const juce::Colour editorBackground (0xff3c4146);

    juce::Colour over (juce::Colour below, juce::Colour above)
    {
        // Composites above over below, as drawing one image onto another does.
        return below.overlaidWith (above);
    }
}

TEST_F (QevContTest, TheKnobShowsItsFrameOverTheShadow)
{
    QevCont control (processor.get());
    // Range 0..127, so value 0 shows frame 0 and 127 shows frame 56, per the formula in
    // SetValueClampsAndPicksTheKnobFrame.
    control.setup (filterFrequency, "", 0, 16, 65, 60, 0, 127, QevContKind::knob, 222, 0);
    // The filled background makes every expected colour computable from opaque pixels.
    control.fillBackground = true;
    control.backgroundColour = editorBackground;

    const auto strip = EmbeddedImages::get ("KnobFilmStrip");
    const auto shadow = EmbeddedImages::get ("KnobShadow");
    // The knob picture starts 65 / 2 − 16 = 16 pixels from the control's left edge.
    const int kx = 65 / 2 - 16;

    for (const auto& [value, frame] : { std::pair<int, int> { 0, 0 }, { 127, 56 } })
    {
        control.forgetShownValue();
        control.setValue (value, "");
        const auto shot = snapshot (control);

        // Every fifth pixel of a 47-by-47 area must match background, then shadow, then the
        // strip's frame within 3 per channel; frames sit 49 pixels apart in the strip.
        for (int y = 0; y < 47; y += 5)
            for (int x = 0; x < 47; x += 5)
                ASSERT_LE (channelDistance (shot.getPixelAt (kx + x, y),
                                            over (over (editorBackground, shadow.getPixelAt (x, y)), strip.getPixelAt (49 * frame + x, y))), 3)
                    << "frame " << frame << " at " << x << ", " << y;
    }
}

TEST_F (QevContTest, SwitchLampsFollowTheShownValue)
{
    const auto strip = EmbeddedImages::get ("SwitchStrip");
    // Translucent tint drawn over a lit lamp.
    const auto glow = juce::Colour (0x33814141);

    for (const auto kind : { QevContKind::toggleSwitch, QevContKind::centredSwitch })
    {
        QevCont control (processor.get());
        control.setup (filterPoles, "", 0, 16, 65, 40, 0, 2, kind, 333, 0);
        control.fillBackground = true;
        control.backgroundColour = editorBackground;
        // A centred switch starts (65 − 37) / 2 = 14 pixels in; a plain one starts at the left
        // edge.
        const int left = kind == QevContKind::centredSwitch ? (65 - 37) / 2 : 0;
        const int x = 18, y = 10;   // the middle of the lamp

        // Value 1 draws the strip from x offset 36 with the glow over it.
        control.setValue (1, "");
        EXPECT_LE (channelDistance (snapshot (control).getPixelAt (left + x, y), over (over (editorBackground, strip.getPixelAt (36 + x, y)), glow)), 3);

        control.setValue (0, "");
        // Value 0 draws the strip's first picture without glow.
        EXPECT_LE (channelDistance (snapshot (control).getPixelAt (left + x, y), over (editorBackground, strip.getPixelAt (x, y))), 3);

        control.setValue (2, "");
        EXPECT_EQ (snapshot (control).getPixelAt (left + x, y), editorBackground) << "no lamp for other values";
    }
}

TEST_F (QevContTest, ASwitchNarrowerThanItsPictureShowsItWhole)
{
    // The switch picture is as round on its right as on its left; a switch narrower than
    // the picture (the arpeggiator's is 28 pixels) shows it smaller, not cut at its edge.
    const auto strip = EmbeddedImages::get ("SwitchStrip");
    // Last column of the strip's first picture.
    const int pictureRight = QevCont::switchWidth - 1;

    // Column 0 and the last column differ in alpha by at most 8 in every row, so a symmetric
    // result is a fair expectation.
    for (int y = 0; y < QevCont::switchHeight; ++y)
        ASSERT_LE (std::abs ((int) strip.getPixelAt (0, y).getAlpha() - (int) strip.getPixelAt (pictureRight, y).getAlpha()), 8)
            << "the picture itself is symmetric, row " << y;

    for (const int value : { 0, 1 })
    {
        QevCont control (processor.get());
        control.setup (filterPoles, "", 0, 16, 28, 16, 0, 1, QevContKind::toggleSwitch, 333, 0);
        control.setValue (value, "");
        const auto shot = snapshot (control);
        const int right = control.getWidth() - 1;
        int opaqueRows = 0;

        for (int y = 0; y < shot.getHeight(); ++y)
        {
            // A picture cut at the right edge would leave the right column far more transparent
            // than the left; 48 is the allowed gap.
            const int leftAlpha = shot.getPixelAt (0, y).getAlpha(), rightAlpha = shot.getPixelAt (right, y).getAlpha();
            EXPECT_LE (std::abs (leftAlpha - rightAlpha), 48) << "value " << value << ", row " << y;
            // Rows with ink in the left column are counted to show the lamp was drawn.
            opaqueRows += leftAlpha > 0 ? 1 : 0;
        }

        EXPECT_GT (opaqueRows, 4) << "the lamp is drawn at all";
    }
}

TEST_F (QevContTest, AListShowsItsValueInTheBoxAndItsLabelBelow)
{
    auto control = makeControl (lfo1Shape, QevContKind::list, 100, 40);
    show (*control, 0);     // "Triangle"
    control->fillBackground = true;
    control->backgroundColour = editorBackground;

    const auto shot = snapshot (*control);
    // The value is searched in the 85-by-18 box at the top, against the box colour sampled at (1,
    // 9), with ink 0xffb6fffd; the label in the 22 rows below, white on the background.
    const auto valueInk = textBounds (shot, { 0, 0, 85, 18 }, shot.getPixelAt (1, 9), juce::Colour (0xffb6fffd));
    const auto labelInk = textBounds (shot, { 0, 18, 100, 22 }, editorBackground, juce::Colours::white);

    EXPECT_FALSE (valueInk.isEmpty());
    EXPECT_NEAR (valueInk.getCentreX(), 54, 3);     // centred in the box moved 4 pixels right
    EXPECT_FALSE (labelInk.isEmpty());
    // The label is centred on the full 100-pixel width and on its band: 18 + 22 / 2 = 29, within 3
    // of 30.
    EXPECT_NEAR (labelInk.getCentreX(), 50, 3);
    EXPECT_NEAR (labelInk.getCentreY(), 30, 3);
}

//==============================================================================
namespace
{
    /** Writes down what a control sends, in order. */
    struct RecordingSink : public ParameterSink
    {
        // Each call becomes one string, so order and gesture bracketing compare as a single
        // vector.
        void beginParameterGesture (int index) override       { calls.push_back ("begin " + std::to_string (index)); }
        void setParameterValue (int index, int value) override { calls.push_back ("set " + std::to_string (index) + " " + std::to_string (value)); }
        void endParameterGesture (int index) override         { calls.push_back ("end " + std::to_string (index)); }
        // 164 matches the range the test below gives to setup.
        int getParameterScale (int) const noexcept override    { return 164; }

        std::vector<std::string> calls;
    };
}

// The control edits through any ParameterSink, not only the processor; this pins down which kinds
// of edit are wrapped in a gesture.
TEST (QevContSink, EachKindOfEditReachesTheSinkInItsGesture)
{
    using Calls = std::vector<std::string>;
    struct Case
    {
        const char* what;
        QevContKind kind;
        std::function<void (QevCont&)> act;
        Calls expected;
    };

    const auto press = [] (QevCont& c, int x, int y) { c.mouseDown (mouseAt (c, (float) x, (float) y)); };
    const auto drag = [] (QevCont& c, int x, int y) { c.mouseDrag (mouseAt (c, (float) x, (float) y)); };
    const auto release = [] (QevCont& c, int x, int y) { c.mouseUp (mouseAt (c, (float) x, (float) y)); };

    // Knobs start at 10: 2 pixels up from the press gives 12 and 3 pixels gives 13; the gesture
    // begins with the first change, so a press with a zero-pixel move sends nothing at all.
    const Case cases[] = {
        { "a drag, one gesture from its first change to the release", QevContKind::knob,
          [&] (QevCont& c) { press (c, 30, 20); drag (c, 30, 20); drag (c, 30, 18); drag (c, 30, 17); release (c, 30, 17); },
          { "begin 20", "set 20 12", "set 20 13", "end 20" } },
        { "a press and release without a change", QevContKind::knob,
          [&] (QevCont& c) { press (c, 30, 20); drag (c, 30, 20); release (c, 30, 20); },
          {} },
        { "a drag released with the control key held", QevContKind::knob,
          [&] (QevCont& c) { press (c, 30, 20); drag (c, 30, 19);
                             // A release carrying only the control modifier still ends the drag's
                             // gesture.
                             c.mouseUp (mouseAt (c, 30.0f, 19.0f, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier))); },
          { "begin 20", "set 20 11", "end 20" } },
        { "a wheel step, a value on its own", QevContKind::knob,
          [] (QevCont& c) { c.mouseWheelMove (mouseAt (c, 30.0f, 20.0f), wheelDelta (-0.2f)); },
          { "set 20 9" } },
        { "a switch toggled on its lamp", QevContKind::toggleSwitch,
          [&] (QevCont& c) { press (c, 5, 5); release (c, 5, 5); },
          { "set 20 1" } },
        { "a chosen list item, a gesture of its own", QevContKind::list,
          [] (QevCont& c) { c.applyValueMenuResult (3); },
          { "begin 20", "set 20 2", "end 20" } },
    };

    // A fresh sink and control per case, so no calls carry over.
    for (const auto& c : cases)
    {
        RecordingSink sink;
        QevCont control (&sink);
        control.setup (20, "Label", 0, 16, 65, 40, 0, 164, c.kind, 0, 0);
        // Knobs start at 10 and the rest at 0, so a −0.2 wheel step gives 9 and the switch toggles
        // to 1; a wheel step and a toggle send a lone value.
        control.setValue (c.kind == QevContKind::knob ? 10 : 0, "");

        c.act (control);
        EXPECT_EQ (sink.calls, c.expected) << c.what;
    }
}
