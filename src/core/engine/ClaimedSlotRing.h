// A fixed ring that any thread adds to without a lock and one thread takes from, slot by slot.
#pragma once

#include "core/engine/TestHook.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

/** A fixed ring of items that any number of threads add to and one thread takes from.

    Adding never allocates, takes no lock and never waits for another thread: an adder claims
    a slot with one atomic compare-and-swap (which fails only when another adder has just
    claimed one), writes its item and marks the slot filled with one atomic store. The taker
    reads positions in order from its own count; a slot claimed but not filled yet ends what
    it may take, and it takes that slot at its next turn.

    Each slot's sequence says whose turn it is: equal to an adder's claimed position, the slot
    is free for it; one more, it holds that adder's item for the taker; the taker then moves it
    on by a whole lap. Positions count from the start and never wrap (64 bits), so that they
    also give the order of the items for good.
*/
template <typename Item, int capacity>
class ClaimedSlotRing
{
public:
    using Position = juce::uint64;

    ClaimedSlotRing() noexcept
    {
        for (Position i = 0; i < (Position) capacity; ++i)
            slots[(size_t) i].sequence.store (i, std::memory_order_relaxed);
    }

    /** False when the ring is full. Any thread. */
    bool tryAdd (const Item& item) noexcept
    {
        auto position = addPosition.load (std::memory_order_relaxed);

        for (;;)
        {
            auto& slot = slotAt (position);
            const auto lead = (juce::int64) (slot.sequence.load (std::memory_order_acquire) - position);

            if (lead == 0)
            {
                // The slot is free for this position: claim it, or learn who did.
                if (addPosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
                {
                    testHook();
                    slot.item = item;
                    slot.sequence.store (position + 1, std::memory_order_release);
                    return true;
                }
            }
            else if (lead < 0)
            {
                return false;   // the slot still holds an item of the previous lap: full
            }
            else
            {
                position = addPosition.load (std::memory_order_relaxed);      // another adder was first
            }
        }
    }

    /** How many positions the adders have claimed so far. Any thread. */
    Position getAddPosition() const noexcept            { return addPosition.load(); }

    /** Whether the item at this position is written and may be taken. The taker only. */
    bool isFilled (Position position) const noexcept
    {
        return slotAt (position).sequence.load (std::memory_order_acquire) == position + 1;
    }

    /** The item at a filled position. The taker only. */
    const Item& itemAt (Position position) const noexcept         { return slotAt (position).item; }

    /** Gives a taken position back to the adders of the next lap. The taker only. */
    void release (Position position) noexcept
    {
        slotAt (position).sequence.store (position + (Position) capacity, std::memory_order_release);
    }

    /** Tests only: called by an adder that has claimed its slot and not yet filled it (see
        TestHook).
    */
    void setTestHook (std::function<void()> hook)      { testHook.set (std::move (hook)); }

private:
    static_assert (juce::isPowerOfTwo (capacity));

    struct Slot
    {
        std::atomic<Position> sequence { 0 };
        Item item {};
    };

    Slot& slotAt (Position position) noexcept                 { return slots[(size_t) (position % (Position) capacity)]; }
    const Slot& slotAt (Position position) const noexcept     { return slots[(size_t) (position % (Position) capacity)]; }

    std::array<Slot, (size_t) capacity> slots;
    std::atomic<Position> addPosition { 0 };            // the adders'
    TestHook<> testHook;

    JUCE_DECLARE_NON_COPYABLE (ClaimedSlotRing)
};
