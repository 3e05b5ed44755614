// The controller state's event queue: a fixed ring that any thread posts to and the message thread drains.
#pragma once

#include "core/engine/ClaimedSlotRing.h"
#include "core/engine/OverflowStates.h"
#include "core/engine/StateEvent.h"

#include <atomic>
#include <vector>

/** The events on their way from the MIDI input, audio and message threads to the editor.

    Posting never allocates, never calls anyone, takes no lock and never waits for another
    thread: a poster claims a slot with one atomic compare-and-swap (which fails only when
    another poster has just claimed one), writes its event there and marks the slot filled
    with one atomic store. Only one thread drains (the message thread); it stops at a slot
    that is claimed but not yet filled and takes it at the next drain.

    Something is pending while the adders' claimed positions run ahead of what the drain
    took, or a state waits in the overflow table: no flag that the drain clears and a poster
    sets, so a drain that comes too early for an event leaves the queue pending.

    Nothing is lost when the ring is full, the newest state survives instead: a
    parameterChanged keeps the newest value of its parameter in a table of its own, and any
    other event that does not fit turns into one refreshAll. A drain returns the ring's
    events oldest first, then that refreshAll, then the newest value of each parameter that
    did not fit. Nothing comes after something newer that shows the same (OverflowStates):
    a parameter's value older than one handed out already is dropped, and so is any event
    older than a refreshAll handed out already.
*/
class StateEventQueue
{
public:
    static constexpr int capacity = 4096;

    StateEventQueue() = default;

    /** Any thread. */
    void post (StateEvent event) noexcept;

    /** Whether anything was posted that no drain has taken yet. Any thread. */
    bool hasPending() const noexcept
    {
        return ring.getAddPosition() != drainPosition.load (std::memory_order_relaxed) || overflow.hasStored();
    }

    /** Everything posted so far, as described above; the queue is empty afterwards. The
        draining thread only.
    */
    std::vector<StateEvent> takeAll();

    /** Calls fn (StateEvent) for what takeAll() would return, without allocating. */
    template <typename Fn>
    void drain (Fn&& fn);

    /** The moments between two atomic steps at which a test may step in (setTestHook). */
    enum class Step
    {
        claimedNotFilled,   // a poster has claimed its slot and not yet written its event
        refused             // the ring was full for a poster's event, which has read the add position
                            // that stamps it and is not yet kept in the table
    };

    /** Tests only: calls hook (step) on the posting thread at each step (see TestHook). */
    void setTestHook (std::function<void (Step)> hook);

private:
    static_assert (juce::isPowerOfTwo (capacity));

    using Ring = ClaimedSlotRing<StateEvent, capacity>;
    using Overflow = OverflowStates<1 + 256>;            // refreshAll, then every value of a parameter's number byte

    static constexpr int refreshKey = 0;
    static constexpr int keyOf (int parameterIndex) noexcept    { return 1 + parameterIndex; }

    /** Hands the event to fn unless something newer that shows the same was handed out. */
    template <typename Fn>
    void handOut (const StateEvent& event, Overflow::Stamp stamp, Fn&& fn);

    Ring ring;                                          // posted by any thread, drained by one
    std::atomic<Ring::Position> drainPosition { 0 };    // the draining thread's (others only read it)
    Overflow overflow;                                  // stored by any poster, taken by the drain

    TestHook<Step> testHook;

    JUCE_DECLARE_NON_COPYABLE (StateEventQueue)
};

template <typename Fn>
void StateEventQueue::handOut (const StateEvent& event, Overflow::Stamp stamp, Fn&& fn)
{
    if (overflow.isOlder (refreshKey, stamp))
        return;

    if (const auto* parameter = event.get<StateEvent::ParameterChanged>())
        if (! overflow.handOut (keyOf (parameter->index), stamp))
            return;

    fn (event);
}

template <typename Fn>
void StateEventQueue::drain (Fn&& fn)
{
    // Oldest first; a slot claimed by a poster that has not written yet ends the drain.
    for (auto position = drainPosition.load (std::memory_order_relaxed); ring.isFilled (position); ++position)
    {
        const auto event = ring.itemAt (position);
        ring.release (position);
        drainPosition.store (position + 1, std::memory_order_relaxed);
        handOut (event, Overflow::stampOfRingItem (position), fn);
    }

    overflow.takeStored ([&] (int key, int value, Overflow::Stamp stamp)
    {
        if (key == refreshKey)
        {
            if (overflow.handOut (refreshKey, stamp))
                fn (StateEvent (StateEvent::RefreshAll {}));
        }
        else
        {
            handOut (StateEvent::parameterChanged (key - 1, value), stamp, fn);
        }
    });
}
