// Every control that the hand drags holds one host gesture per parameter it sets, from the
// first value to the release, however long the hand keeps still: the knobs, on a real
// processor with an injected gesture clock.
#include "widgets/LinkedProcessorTestSupport.h"
#include "widgets/WidgetTestSupport.h"

#include "core/adapter/VelkorAudioProcessor.h"
#include "widgets/QevCont.h"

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

    protected:
        /** What the message loop does between two moves of the hand. */
        void settle()
        {
            MessagePump::dispatchPending();
        }

        void moveTo (juce::Component& c, juce::Point<float> p)
        {
            c.mouseDrag (mouseAt (c, p.x, p.y));
            settle();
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

        target.mouseDown (mouseAt (target, c.press.x, c.press.y));

        for (const auto& p : c.before)
            moveTo (target, p);

        const auto changesBefore = host.changes.size();
        EXPECT_EQ (host.gestures, gestures ("begin", c.held));

        keepStill (1500);
        EXPECT_EQ (host.gestures, gestures ("begin", c.held));

        for (const auto& p : c.after)
            moveTo (target, p);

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

        target.mouseDown (mouseAt (target, c.press.x, c.press.y));

        for (const auto& p : c.before)
            moveTo (target, p);

        for (const auto& p : c.after)
            moveTo (target, p);

        control.owner.reset();      // the editor closes with the button still down
        EXPECT_EQ (host.gestures, gestures ("begin", c.held) + gestures ("end", c.held));

        settle();
        keepStill (500);
        EXPECT_EQ (host.gestures, gestures ("begin", c.held) + gestures ("end", c.held));
    }
}
