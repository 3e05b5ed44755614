// The newest state of each key that did not fit into a ClaimedSlotRing, and how new the last thing handed out of each key was.
#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

/** Beside a ClaimedSlotRing, the newest state of each key (a note's key, a parameter) whose
    item did not fit into the full ring, and the order between those states and the ring's
    items, for the ring's one taker.

    Any thread may store a state; it stamps it with the ring's add position as it stands
    after the ring refused the item. Whatever an adder added before it lies below that
    position, whatever it adds after it at or above. Stamps count in half steps: the ring's
    item at position p is 2p + 1, a state stored at add position m is 2m, newer than every
    item below m and older than the item at m.

    The taker hands out the ring's items, then the stored states, and keeps for each key the
    stamp of the last thing it handed out of that key: it hands out nothing older. So a
    stored state never comes after a newer item of its key that fit into the ring once the
    taker had made room, and an item held up in the ring (its adder claimed its slot, then
    was pre-empted) never comes after a newer stored state: the older of the two is dropped.
    Two states of one key with one stamp were stored while the ring stood still; the one
    taken later was stored later.

    Storing takes no lock and never waits: the state, then the flag that something is
    stored. The taker exchanges the flag for false, then reads the states. All four are
    sequentially consistent, so they fall into one order: a state whose flag the exchange
    took is read now, and a flag set after the exchange stays up for the next take.

    A state replaces the key's stored one only when it is not older (a compare-and-swap
    loop): an adder pre-empted between its look at the add position and its store may come
    to store after another adder stored a newer state of the key, and then gives way.
*/
template <int numKeys>
class OverflowStates
{
public:
    using Position = juce::uint64;
    using Stamp = juce::uint64;

    static constexpr int maxState = 0xfffe;

    OverflowStates() noexcept
    {
        for (auto& entry : entries)
            entry.store (0, std::memory_order_relaxed);

        newestHandedOut.fill (0);
    }

    /** The key's state (0 to maxState), refused by the ring when its add position stood at
        addPosition; kept unless a newer state of the key is stored. Any thread.
    */
    void store (int key, int state, Position addPosition) noexcept
    {
        jassert (juce::isPositiveAndBelow (key, numKeys) && juce::isPositiveAndNotGreaterThan (state, maxState));
        auto& entry = entries[(size_t) key];
        const auto newEntry = (addPosition << stateBits) | (Position) (state + 1);
        auto stored = entry.load();

        do
        {
            if ((stored >> stateBits) > addPosition)
                return;     // a newer state of the key is stored, its flag with it
        }
        while (! entry.compare_exchange_weak (stored, newEntry));

        anyStored.store (true);
    }

    /** Whether a state waits for the taker. Any thread. */
    bool hasStored() const noexcept     { return anyStored.load(); }

    static constexpr Stamp stampOfRingItem (Position position) noexcept     { return 2 * position + 1; }

    /** Whether something newer of the key was handed out already. The taker only. */
    bool isOlder (int key, Stamp stamp) const noexcept      { return stamp < newestHandedOut[(size_t) key]; }

    /** Unless something newer of the key was handed out already, the stamp counts as handed
        out now, and true. The taker only.
    */
    bool handOut (int key, Stamp stamp) noexcept
    {
        if (isOlder (key, stamp))
            return false;

        newestHandedOut[(size_t) key] = stamp;
        return true;
    }

    /** Calls fn (key, state, stamp) for each stored state, key by key, and empties the table.
        The caller decides with handOut() what it hands out. The taker only.
    */
    template <typename Fn>
    void takeStored (Fn&& fn) noexcept
    {
        if (! anyStored.exchange (false))
            return;

        for (int key = 0; key < numKeys; ++key)
        {
            const auto entry = entries[(size_t) key].exchange (0);

            if (entry != 0)
                fn (key, (int) (entry & stateMask) - 1, (Stamp) 2 * (entry >> stateBits));
        }
    }

private:
    static constexpr int stateBits = 16;
    static constexpr Position stateMask = (1u << stateBits) - 1;

    // The add position, then 1 + the state; 0 when nothing is stored. 48 bits of position
    // take longer to run out than any session lasts.
    std::array<std::atomic<Position>, (size_t) numKeys> entries;
    std::atomic<bool> anyStored { false };

    std::array<Stamp, (size_t) numKeys> newestHandedOut;     // the taker's
};
