// The controller state's event queue: posting into the ring without a lock, and the overflow table.
#include "core/engine/StateEventQueue.h"

void StateEventQueue::setTestHook (std::function<void (Step)> hook)
{
    ring.setTestHook ([hook] { hook (Step::claimedNotFilled); });
    testHook.set (std::move (hook));
}

void StateEventQueue::post (StateEvent event) noexcept
{
    if (ring.tryAdd (event))
        return;

    // The editor has not drained for a while: keep what it will need to show the newest state.
    const auto addPosition = ring.getAddPosition();
    testHook (Step::refused);
    const auto* parameter = event.get<StateEvent::ParameterChanged>();
    overflow.store (parameter != nullptr ? keyOf (parameter->index) : refreshKey,
                    parameter != nullptr ? parameter->value : 0,
                    addPosition);
}

std::vector<StateEvent> StateEventQueue::takeAll()
{
    std::vector<StateEvent> taken;
    taken.reserve ((size_t) juce::jmin ((Ring::Position) capacity, ring.getAddPosition() - drainPosition.load()));
    drain ([&] (StateEvent event) { taken.push_back (event); });
    return taken;
}
