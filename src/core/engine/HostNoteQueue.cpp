// The notes from the synth for the host: adding, spreading over a block and the overflow table.
#include "core/engine/HostNoteQueue.h"

#include <cmath>

HostNoteQueue::HostNoteQueue()
{
    for (auto& key : newestKeyState)
        key = noState;
}

void HostNoteQueue::add (const juce::MidiMessage& note, juce::int64 timeMs) noexcept
{
    if (! note.isNoteOnOrOff() || note.getRawDataSize() < 3)
        return;

    const auto* raw = note.getRawData();

    if (ring.tryAdd ({ timeMs, { raw[0], raw[1], raw[2] } }))
        return;

    const auto key = (size_t) ((raw[0] & 0x0f) * 128 + (raw[1] & 0x7f));
    newestKeyState[key] = (juce::uint8) (note.isNoteOn() ? 1 + note.getVelocity() : 1);
    overflowed = true;
}

template <typename Fn>
void HostNoteQueue::takeRing (Fn&& fn) noexcept
{
    const auto first = takePosition.load (std::memory_order_relaxed);
    const auto noteAt = [&] (int i) -> const Note& { return ring.itemAt (first + (juce::uint32) i); };

    // The filled slots in a row from the oldest; one claimed but not filled yet ends them.
    int count = 0;

    while (count < capacity && ring.isFilled (first + (juce::uint32) count))
        ++count;

    if (count > 0)
    {
        auto newest = std::numeric_limits<juce::int64>::min();

        for (int i = 0; i < count; ++i)
            newest = juce::jmax (newest, noteAt (i).timeMs);

        fn (noteAt, count, newest - lifetimeMs);
    }

    for (int i = 0; i < count; ++i)
        ring.release (first + (juce::uint32) i);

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
