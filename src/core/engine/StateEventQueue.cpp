// The controller state's event queue: posting into the ring without a lock, and the overflow tables.
#include "core/engine/StateEventQueue.h"

StateEventQueue::StateEventQueue()
{
    for (juce::uint32 i = 0; i < (juce::uint32) capacity; ++i)
        ring[(size_t) i].sequence.store (i, std::memory_order_relaxed);

    for (auto& value : newestParameterValue)
        value = noValue;
}

bool StateEventQueue::tryPush (StateEvent event) noexcept
{
    auto position = postPosition.load (std::memory_order_relaxed);

    for (;;)
    {
        auto& slot = ring[(size_t) (position % (juce::uint32) capacity)];
        const auto sequence = slot.sequence.load (std::memory_order_acquire);
        const auto lead = (juce::int32) (sequence - position);

        if (lead == 0)
        {
            // The slot is free for this position: claim it, or learn who did.
            if (postPosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
            {
                slot.event = event;
                slot.sequence.store (position + 1, std::memory_order_release);
                return true;
            }
        }
        else if (lead < 0)
        {
            return false;   // the slot still holds an event of the previous lap: full
        }
        else
        {
            position = postPosition.load (std::memory_order_relaxed);     // another poster was first
        }
    }
}

void StateEventQueue::post (StateEvent event) noexcept
{
    // The editor has not drained for a while: keep what it will need to show the newest state.
    if (! tryPush (event))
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
    taken.reserve ((size_t) juce::jmin ((juce::uint32) capacity, postPosition.load() - drainPosition));
    drain ([&] (StateEvent event) { taken.push_back (event); });
    return taken;
}
