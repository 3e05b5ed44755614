// The controller state's event queue: a fixed ring that any thread posts to and the message thread drains.
#pragma once

#include "core/engine/StateEvent.h"

#include <array>
#include <atomic>
#include <vector>

/** The events on their way from the MIDI input, audio and message threads to the editor.

    Posting never allocates, never calls anyone, and waits at most for another post to copy
    its few bytes into the ring. Only one thread drains (the message thread), without a lock.

    Nothing is lost when the ring is full, the newest state survives instead: a
    parameterChanged keeps the newest value of its parameter in a table of its own, and any
    other event that does not fit turns into one refreshAll. A drain returns the ring's
    events oldest first, then that refreshAll, then the newest value of each parameter that
    did not fit.
*/
class StateEventQueue
{
public:
    static constexpr int capacity = 4096;

    StateEventQueue();

    /** Any thread. */
    void post (StateEvent event) noexcept;

    /** Whether anything was posted since the last drain began. Any thread. */
    bool hasPending() const noexcept        { return pending.load (std::memory_order_acquire); }

    /** Everything posted so far, as described above; the queue is empty afterwards. The
        draining thread only.
    */
    std::vector<StateEvent> takeAll();

    /** Calls fn (StateEvent) for what takeAll() would return, without allocating. */
    template <typename Fn>
    void drain (Fn&& fn);

private:
    static constexpr int numParameterSlots = 256;      // every value of an event's number byte
    static constexpr int noValue = -1;

    // One slot more than the capacity: a fifo keeps one slot free.
    juce::AbstractFifo fifo { capacity + 1 };
    std::array<StateEvent, capacity + 1> ring {};
    juce::SpinLock postLock;                            // one writer at a time

    std::atomic<bool> pending { false };
    std::atomic<bool> overflowed { false };             // something other than a parameter was dropped
    std::atomic<bool> parametersOverflowed { false };
    std::array<std::atomic<int>, numParameterSlots> newestParameterValue;

    JUCE_DECLARE_NON_COPYABLE (StateEventQueue)
};

template <typename Fn>
void StateEventQueue::drain (Fn&& fn)
{
    pending.store (false, std::memory_order_release);

    {
        const auto reading = fifo.read (fifo.getNumReady());
        reading.forEach ([&] (int index) { fn (ring[(size_t) index]); });
    }

    if (overflowed.exchange (false))
        fn (StateEvent (StateEvent::RefreshAll {}));

    if (parametersOverflowed.exchange (false))
    {
        for (int index = 0; index < numParameterSlots; ++index)
        {
            const int value = newestParameterValue[(size_t) index].exchange (noValue);

            if (value != noValue)
                fn (StateEvent::parameterChanged (index, value));
        }
    }
}
