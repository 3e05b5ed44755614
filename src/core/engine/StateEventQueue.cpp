// The controller state's event queue: posting into the ring without a lock, and the overflow tables.
#include "core/engine/StateEventQueue.h"

StateEventQueue::StateEventQueue()
{
    for (auto& value : newestParameterValue)
        value = noValue;
}

void StateEventQueue::post (StateEvent event) noexcept
{
    // The editor has not drained for a while: keep what it will need to show the newest state.
    if (! ring.tryAdd (event))
    {
        if (const auto* parameter = event.get<StateEvent::ParameterChanged>())
        {
            newestParameterValue[parameter->index] = parameter->value;
            parametersOverflowed = true;
        }
        else
        {
            overflowed = true;
        }
    }

    pending.store (true, std::memory_order_release);
}

std::vector<StateEvent> StateEventQueue::takeAll()
{
    std::vector<StateEvent> taken;
    taken.reserve ((size_t) juce::jmin ((juce::uint32) capacity, ring.getAddPosition() - drainPosition));
    drain ([&] (StateEvent event) { taken.push_back (event); });
    return taken;
}
