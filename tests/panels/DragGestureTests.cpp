// Every control that the hand drags holds one host gesture per parameter it sets, from the
// first value to the release, however long the hand keeps still: knobs, envelope handles,
// sequencer steps and both wheels, each on a real processor with an injected gesture clock.
#include "widgets/LinkedProcessorTestSupport.h"
#include "widgets/WidgetTestSupport.h"

#include "core/adapter/EditorSize.h"
#include "core/adapter/VelkorAudioProcessor.h"
#include "panels/EditorPanel.h"
#include "panels/FlashPanel.h"
#include "panels/KeyboardLinks.h"
#include "panels/SeqClass.h"
#include "widgets/QevCont.h"
#include "widgets/WheelCnt.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using WidgetTest::mouseAt;

namespace
{
    using Gestures = std::vector<std::string>;

    Gestures gestures (const char* what, const std::vector<int>& indices)
    {
        Gestures result;

        for (const int index : indices)
            result.push_back (what + std::string (" ") + std::to_string (index));

        return result;
    }

    Gestures operator+ (Gestures a, const Gestures& b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    }

    /** A control under test: what owns it (deleting it takes the control away) and the
        component the mouse acts on.
    */
    struct Dragged
    {
        std::unique_ptr<juce::Component> owner;
        juce::Component* target = nullptr;
    };

    /** The editor panel and, over it, a section page, as the main window holds them. */
    struct PageOverEditor : public juce::Component
    {
        explicit PageOverEditor (VelkorAudioProcessor& processor)
            : editor (processor), page (processor)
        {
            setSize (EditorSize::unscaledWidth, EditorSize::unscaledHeight);
            addAndMakeVisible (editor);
            addChildComponent (page);
        }

        EditorPanel editor;
        FlashPanel page;
    };

    /** Attack 10, decay 20, sustain 64, release 30 for the envelope whose attack is the
        parameter given, through the edit buffer, as a new program.
    */
    void showEnvelope (MidiCntrState& state, EditorPanel& editor, int attackParameter)
    {
        const int values[] = { 10, 20, 64, 30 };

        for (int stage = 0; stage < 4; ++stage)
            state.bankStore().setEditBufferByte (attackParameter + stage, values[stage]);

        editor.refreshAllControls (state.bankStore().pluginBank().getEditBuffer());
    }

    class DragGestures : public ControlTest::LinkedProcessorTest
    {
    protected:
        void SetUp() override
        {
            LinkedProcessorTest::SetUp();
            processor->setGestureClock ([this] { return now; });
        }

    public:
        // The controls the cases drag, each on the fixture's processor.

        /** A filter frequency knob at 64, set up as the editor panel sets up its row. */
        Dragged knob()
        {
            auto& tables = state().parameterTables();
            auto control = std::make_unique<QevCont> (processor.get());
            control->setup (20, "Frequency", 100, 50, 65, 40, tables.paramMin[20], tables.paramMax[20],
                            QevContKind::knob, tables.paramTextKind[20], 0);
            control->setValue (64, "64");
            auto* target = control.get();
            return { std::move (control), target };
        }

        /** The editor panel with its amplifier envelope at attack 10, decay 20, sustain 64,
            release 30: the sustain handle's segment runs from x 27.3 to 65.1 at y 45.8.
        */
        Dragged amplifierEnvelope()
        {
            auto panel = std::make_unique<EditorPanel> (*processor);
            showEnvelope (state(), *panel, 36);
            auto* target = panel->getEnvelope (1);
            return { std::move (panel), target };
        }

        /** Envelope 3 at the same values on its section page, 1.5 times the editor's size:
            the release handle is at (114.7, 105).
        */
        Dragged envelope3OnItsPage()
        {
            auto owner = std::make_unique<PageOverEditor> (*processor);
            showEnvelope (state(), owner->editor, 66);
            EXPECT_TRUE (owner->page.openSection (EditorSection::envelope3, owner->editor));
            auto* target = owner->page.getEnvelope (2);
            return { std::move (owner), target };
        }

        /** The first sequencer track at its design size (a step is 32 pixels wide, a drag
            at y sets the level 148 - y), drawing with the pen.
        */
        Dragged sequencerTrack()
        {
            auto track = std::make_unique<SeqClass> (processor.get(), 0);
            track->setUnscaledBounds ({ 0.0f, 0.0f, 522.0f, 155.0f });
            track->setDrawMode (SeqClass::DrawMode::pen);
            auto* target = track.get();
            return { std::move (track), target };
        }

        Dragged wheel (bool pitch)
        {
            auto control = std::make_unique<WheelCnt> (KeyboardLinks::wheelSender (processor->getEditorController().notePlayer()),
                                                       pitch ? WheelCnt::centre : 0, pitch);
            control->setSize (31, 112);
            auto* target = control.get();
            return { std::move (control), target };
        }

    protected:
        /** What the message loop does between two moves of the hand: the envelope's change
            message, the wheels' host changes.
        */
        void settle()
        {
            MessagePump::dispatchPending();
        }

        void moveTo (juce::Component& c, juce::Point<float> p)
        {
            c.mouseDrag (mouseAt (c, p.x, p.y));
            settle();
        }

        void moveThrough (juce::Component& c, const std::vector<juce::Point<float>>& points)
        {
            for (const auto& p : points)
                moveTo (c, p);
        }

        void pressAndMove (juce::Component& c, juce::Point<float> press, const std::vector<juce::Point<float>>& points)
        {
            c.mouseDown (mouseAt (c, press.x, press.y));
            moveThrough (c, points);
        }

        /** The hand keeps still, the button down, while the gesture timer runs. */
        void keepStill (juce::uint32 milliseconds)
        {
            now += milliseconds;
            processor->timerCallback();
        }

        juce::uint32 now = 1000;
    };

    /** A drag of one control: where it is pressed, where the hand moves before it keeps
        still and after, and the parameters it holds, in the order their gestures begin.
    */
    struct DragCase
    {
        const char* what;
        std::function<Dragged (DragGestures&)> make;
        juce::Point<float> press;
        std::vector<juce::Point<float>> before, after;
        std::vector<int> held;
    };

    const DragCase dragCases[] = {
        { "knob", [] (DragGestures& t) { return t.knob(); },
          { 30, 20 }, { { 30, 15 } }, { { 30, 10 } }, { 20 } },
        // The sustain handle moves decay and sustain at once.
        { "envelope handle", [] (DragGestures& t) { return t.amplifierEnvelope(); },
          { 45, 46 }, { { 60, 30 } }, { { 75, 20 } }, { 37, 38 } },
        { "envelope handle on a section page", [] (DragGestures& t) { return t.envelope3OnItsPage(); },
          { 114, 105 }, { { 129, 105 } }, { { 144, 105 } }, { 69 } },
        // Across the fourth and the fifth step, and back over both after the pause.
        { "sequencer steps", [] (DragGestures& t) { return t.sequencerTrack(); },
          { 112, 80 }, { { 112, 58 }, { 144, 68 } }, { { 112, 78 }, { 144, 40 } }, { 123, 124 } },
        { "modulation wheel", [] (DragGestures& t) { return t.wheel (false); },
          { 15, 100 }, { { 15, 90 } }, { { 15, 80 } }, { 186 } },
        { "pitch wheel", [] (DragGestures& t) { return t.wheel (true); },
          { 15, 60 }, { { 15, 50 } }, { { 15, 40 } }, { 441 } },
    };
}

TEST_F (DragGestures, EachDragHoldsOneGesturePerParameterUntilTheRelease)
{
    for (const auto& c : dragCases)
    {
        SCOPED_TRACE (c.what);
        host.gestures.clear();
        host.changes.clear();

        auto control = c.make (*this);
        auto& target = *control.target;

        pressAndMove (target, c.press, c.before);

        const auto changesBefore = host.changes.size();
        EXPECT_EQ (host.gestures, gestures ("begin", c.held));

        keepStill (1500);
        EXPECT_EQ (host.gestures, gestures ("begin", c.held));

        moveThrough (target, c.after);

        EXPECT_GT (host.changes.size(), changesBefore) << "the second move reached the host";
        EXPECT_EQ (host.gestures, gestures ("begin", c.held));

        const auto& last = c.after.back();
        target.mouseUp (mouseAt (target, last.x, last.y));
        EXPECT_EQ (host.gestures, gestures ("begin", c.held) + gestures ("end", c.held));

        // Nothing of the drag is left for the message loop or the timer.
        settle();
        keepStill (500);
        EXPECT_EQ (host.gestures, gestures ("begin", c.held) + gestures ("end", c.held));
    }
}

TEST_F (DragGestures, AControlThatGoesMidDragLetsGoOfItsGestures)
{
    for (const auto& c : dragCases)
    {
        SCOPED_TRACE (c.what);
        host.gestures.clear();

        auto control = c.make (*this);
        auto& target = *control.target;

        pressAndMove (target, c.press, c.before);
        moveThrough (target, c.after);

        control.owner.reset();      // the editor closes with the button still down
        EXPECT_EQ (host.gestures, gestures ("begin", c.held) + gestures ("end", c.held));

        settle();
        keepStill (500);
        EXPECT_EQ (host.gestures, gestures ("begin", c.held) + gestures ("end", c.held));
    }
}

TEST_F (DragGestures, ThePitchWheelsReturnToTheCentreEndsItsGesture)
{
    // What the host hears of the pitch bend, in order: the return to the centre is the last
    // value of the drag's gesture, whether the hand lets go or the wheel goes with the editor.
    struct Sequence : public juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            if (index == HostParameterIndex::pitchBend)
                heard.push_back (juce::String (value * 16363.0f, 0).toStdString());
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override   { heard.push_back ("begin"); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override     { heard.push_back ("end"); }

        std::vector<std::string> heard;
    };

    for (const bool releasedByTheHand : { true, false })
    {
        SCOPED_TRACE (releasedByTheHand ? "released" : "gone mid-drag");
        Sequence sequence;
        processor->addListener (&sequence);

        auto control = wheel (true);
        auto& pitch = *control.target;

        pitch.mouseDown (mouseAt (pitch, 15.0f, 60.0f));
        moveTo (pitch, { 15.0f, 50.0f });       // 74: 9472
        keepStill (1500);

        if (releasedByTheHand)
            pitch.mouseUp (mouseAt (pitch, 15.0f, 50.0f));
        else
            control.owner.reset();

        settle();
        keepStill (500);
        processor->removeListener (&sequence);

        EXPECT_EQ (sequence.heard, (std::vector<std::string> { "begin", "9472", "8192", "end" }));
        EXPECT_EQ (processor->getHostParameters().getStoredValue (HostParameterIndex::pitchBend), 8192);
    }
}
