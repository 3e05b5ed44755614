// The controller state's event queue: a fixed ring that any thread posts to and the message thread drains.
#pragma once

#include "core/engine/ClaimedSlotRing.h"
#include "core/engine/StateEvent.h"

#include <array>
#include <atomic>
#include <vector>

/** The events on their way from the MIDI input, audio and message threads to the editor.

    Posting never allocates, never calls anyone, takes no lock and never waits for another
    thread: a poster claims a slot with one atomic compare-and-swap (which fails only when
    another poster has just claimed one), writes its event there and marks the slot filled
    with one atomic store. Only one thread drains (the message thread); it stops at a slot
    that is claimed but not yet filled and takes it at the next drain.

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
    static_assert (juce::isPowerOfTwo (capacity));

    static constexpr int numParameterSlots = 256;      // every value of an event's number byte
    static constexpr int noValue = -1;

    ClaimedSlotRing<StateEvent, capacity> ring;         // posted by any thread, drained by one
    juce::uint32 drainPosition = 0;                     // the draining thread's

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

    // Oldest first; a slot claimed by a poster that has not written yet ends the drain.
    while (ring.isFilled (drainPosition))
    {
        const auto event = ring.itemAt (drainPosition);
        ring.release (drainPosition++);
        fn (event);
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
