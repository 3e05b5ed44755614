// The notes from the synth for the host: adding, spreading over a block and the overflow table.
#include "core/engine/HostNoteQueue.h"

#include <cmath>

HostNoteQueue::HostNoteQueue()
{
    for (juce::uint32 i = 0; i < (juce::uint32) capacity; ++i)
        ring[(size_t) i].sequence.store (i, std::memory_order_relaxed);

    for (auto& key : newestKeyState)
        key = noState;
}

bool HostNoteQueue::tryAdd (const Note& note) noexcept
{
    auto position = addPosition.load (std::memory_order_relaxed);

    for (;;)
    {
        auto& slot = ring[(size_t) (position % (juce::uint32) capacity)];
        const auto lead = (juce::int32) (slot.sequence.load (std::memory_order_acquire) - position);

        if (lead == 0)
        {
            // The slot is free for this position: claim it, or learn who did.
            if (addPosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
            {
                slot.note = note;
                slot.sequence.store (position + 1, std::memory_order_release);
                return true;
            }
        }
        else if (lead < 0)
        {
            return false;   // the slot still holds a note of the previous lap: full
        }
        else
        {
            position = addPosition.load (std::memory_order_relaxed);      // another adder was first
        }
    }
}

void HostNoteQueue::add (const juce::MidiMessage& note, juce::int64 timeMs) noexcept
{
    if (! note.isNoteOnOrOff() || note.getRawDataSize() < 3)
        return;

    const auto* raw = note.getRawData();

    if (tryAdd ({ timeMs, { raw[0], raw[1], raw[2] } }))
        return;

    const auto key = (size_t) ((raw[0] & 0x0f) * 128 + (raw[1] & 0x7f));
    newestKeyState[key] = (juce::uint8) (note.isNoteOn() ? 1 + note.getVelocity() : 1);
    overflowed = true;
}

template <typename Fn>
void HostNoteQueue::takeRing (Fn&& fn) noexcept
{
    const auto first = takePosition.load (std::memory_order_relaxed);
    const auto slotAt = [&] (int i) -> Slot& { return ring[(size_t) ((first + (juce::uint32) i) % (juce::uint32) capacity)]; };
    const auto noteAt = [&] (int i) -> const Note& { return slotAt (i).note; };

    // The filled slots in a row from the oldest; one claimed but not filled yet ends them.
    int count = 0;

    while (count < capacity && slotAt (count).sequence.load (std::memory_order_acquire) == first + (juce::uint32) count + 1)
        ++count;

    if (count > 0)
    {
        auto newest = std::numeric_limits<juce::int64>::min();

        for (int i = 0; i < count; ++i)
            newest = juce::jmax (newest, noteAt (i).timeMs);

        fn (noteAt, count, newest - lifetimeMs);
    }

    for (int i = 0; i < count; ++i)
        slotAt (i).sequence.store (first + (juce::uint32) (i + capacity), std::memory_order_release);

    takePosition.store (first + (juce::uint32) count, std::memory_order_relaxed);
}

void HostNoteQueue::spreadInto (juce::MidiBuffer& out, int numSamples) noexcept
{
    const int lastSample = juce::jmax (0, numSamples - 1);

    takeRing ([&] (const auto& noteAt, int count, juce::int64 oldestKept)
    {
        juce::int64 first = std::numeric_limits<juce::int64>::max(), last = first;

        for (int i = 0; i < count; ++i)
        {
            if (noteAt (i).timeMs >= oldestKept)
            {
                first = juce::jmin (first, noteAt (i).timeMs);
                last = noteAt (i).timeMs;
            }
        }

        // The notes keep their distances in time, squeezed or stretched onto the block.
        const auto scale = (double) numSamples / (double) (last - first + 1);

        for (int i = 0; i < count; ++i)
        {
            const auto& note = noteAt (i);

            if (note.timeMs < oldestKept)
                continue;

            const auto position = (int) std::nearbyint ((double) (note.timeMs - first) * scale);
            out.addEvent (note.bytes, 3, juce::jlimit (0, lastSample, position));
        }
    });

    if (! overflowed.exchange (false))
        return;

    for (int key = 0; key < numKeys; ++key)
    {
        const auto state = newestKeyState[(size_t) key].exchange (noState);

        if (state == noState)
            continue;

        const auto channelNibble = (juce::uint8) (key / 128);
        const auto noteNumber = (juce::uint8) (key % 128);
        const juce::uint8 bytes[] = { (juce::uint8) ((state == 1 ? 0x80 : 0x90) | channelNibble), noteNumber,
                                      (juce::uint8) (state == 1 ? 0 : state - 1) };
        out.addEvent (bytes, 3, lastSample);
    }
}

void HostNoteQueue::clear() noexcept
{
    takeRing ([] (const auto&, int, juce::int64) {});

    if (overflowed.exchange (false))
        for (auto& key : newestKeyState)
            key = noState;
}
