// The controller state's event queue: posting into the ring, and the overflow tables.
#include "core/engine/StateEventQueue.h"

StateEventQueue::StateEventQueue()
{
    for (auto& value : newestParameterValue)
        value = noValue;
}

void StateEventQueue::post (StateEvent event) noexcept
{
    {
        const juce::SpinLock::ScopedLockType sl (postLock);

        if (fifo.getFreeSpace() > 0)
        {
            const auto writing = fifo.write (1);
            writing.forEach ([&] (int index) { ring[(size_t) index] = event; });
            pending.store (true, std::memory_order_release);
            return;
        }
    }

    // The editor has not drained for a while: keep what it will need to show the newest state.
    if (const auto* parameter = event.get<StateEvent::ParameterChanged>())
    {
        newestParameterValue[parameter->index] = parameter->value;
        parametersOverflowed = true;
    }
    else
    {
        overflowed = true;
    }

    pending.store (true, std::memory_order_release);
}

std::vector<StateEvent> StateEventQueue::takeAll()
{
    std::vector<StateEvent> taken;
    taken.reserve ((size_t) fifo.getNumReady());
    drain ([&] (StateEvent event) { taken.push_back (event); });
    return taken;
}
