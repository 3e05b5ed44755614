// A fixed ring that any thread adds to without a lock and one thread takes from, slot by slot.
#pragma once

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
    on by a whole lap.
*/
template <typename Item, int capacity>
class ClaimedSlotRing
{
public:
    ClaimedSlotRing() noexcept
    {
        for (juce::uint32 i = 0; i < (juce::uint32) capacity; ++i)
            slots[(size_t) i].sequence.store (i, std::memory_order_relaxed);
    }

    /** False when the ring is full. Any thread. */
    bool tryAdd (const Item& item) noexcept
    {
        auto position = addPosition.load (std::memory_order_relaxed);

        for (;;)
        {
            auto& slot = slotAt (position);
            const auto lead = (juce::int32) (slot.sequence.load (std::memory_order_acquire) - position);

            if (lead == 0)
            {
                // The slot is free for this position: claim it, or learn who did.
                if (addPosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
                {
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

    /** How many positions the adders have claimed so far (wrapping). Any thread. */
    juce::uint32 getAddPosition() const noexcept        { return addPosition.load(); }

    /** Whether the item at this position is written and may be taken. The taker only. */
    bool isFilled (juce::uint32 position) const noexcept
    {
        return slotAt (position).sequence.load (std::memory_order_acquire) == position + 1;
    }

    /** The item at a filled position. The taker only. */
    const Item& itemAt (juce::uint32 position) const noexcept     { return slotAt (position).item; }

    /** Gives a taken position back to the adders of the next lap. The taker only. */
    void release (juce::uint32 position) noexcept
    {
        slotAt (position).sequence.store (position + (juce::uint32) capacity, std::memory_order_release);
    }

private:
    static_assert (juce::isPowerOfTwo (capacity));

    struct Slot
    {
        std::atomic<juce::uint32> sequence { 0 };
        Item item {};
    };

    Slot& slotAt (juce::uint32 position) noexcept                 { return slots[(size_t) (position % (juce::uint32) capacity)]; }
    const Slot& slotAt (juce::uint32 position) const noexcept     { return slots[(size_t) (position % (juce::uint32) capacity)]; }

    std::array<Slot, (size_t) capacity> slots;
    std::atomic<juce::uint32> addPosition { 0 };        // the adders'

    JUCE_DECLARE_NON_COPYABLE (ClaimedSlotRing)
};
