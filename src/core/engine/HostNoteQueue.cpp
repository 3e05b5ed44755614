// The notes from the synth for the host: adding, spreading over a block and the overflow table.
#include "core/engine/HostNoteQueue.h"

#include <cmath>

HostNoteQueue::HostNoteQueue() = default;

void HostNoteQueue::setTestHook (std::function<void (Step)> hook)
{
    ring.setTestHook ([hook] { hook (Step::claimedNotFilled); });
    testHook.set (std::move (hook));
}

void HostNoteQueue::add (const juce::MidiMessage& note, juce::int64 timeMs) noexcept
{
    if (! note.isNoteOnOrOff() || note.getRawDataSize() < 3)
        return;

    const auto* raw = note.getRawData();

    if (ring.tryAdd ({ timeMs, { raw[0], raw[1], raw[2] } }))
        return;

    testHook (Step::refused);
    overflow.store (keyOf (raw), note.isNoteOn() ? note.getVelocity() : noteOffState, ring.getAddPosition());
}

template <typename Fn>
void HostNoteQueue::takeRing (Fn&& fn) noexcept
{
    const auto first = takePosition.load (std::memory_order_relaxed);
    const auto noteAt = [&] (int i) -> const Note& { return ring.itemAt (first + (Ring::Position) i); };

    // The filled slots in a row from the oldest; one claimed but not filled yet ends them.
    int count = 0;

    while (count < capacity && ring.isFilled (first + (Ring::Position) count))
        ++count;

    if (count > 0)
    {
        auto newest = std::numeric_limits<juce::int64>::min();

        for (int i = 0; i < count; ++i)
            newest = juce::jmax (newest, noteAt (i).timeMs);

        // Each note as it is handed out, or dropped when something newer of its key was.
        const auto handOut = [&] (int i)
        {
            return overflow.handOut (keyOf (noteAt (i).bytes), OverflowStates<numKeys>::stampOfRingItem (first + (Ring::Position) i));
        };

        fn (noteAt, count, newest - lifetimeMs, handOut);
    }

    for (int i = 0; i < count; ++i)
        ring.release (first + (Ring::Position) i);

    takePosition.store (first + (Ring::Position) count, std::memory_order_relaxed);
}

void HostNoteQueue::spreadInto (juce::MidiBuffer& out, int numSamples) noexcept
{
    const int lastSample = juce::jmax (0, numSamples - 1);

    takeRing ([&] (const auto& noteAt, int count, juce::int64 oldestKept, const auto& handOut)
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

            if (! handOut (i) || note.timeMs < oldestKept)
                continue;

            const auto position = (int) std::nearbyint ((double) (note.timeMs - first) * scale);
            out.addEvent (note.bytes, 3, juce::jlimit (0, lastSample, position));
        }
    });

    overflow.takeStored ([&] (int key, int state, OverflowStates<numKeys>::Stamp stamp)
    {
        if (! overflow.handOut (key, stamp))
            return;

        const auto channelNibble = (juce::uint8) (key / 128);
        const auto noteNumber = (juce::uint8) (key % 128);
        const juce::uint8 bytes[] = { (juce::uint8) ((state == noteOffState ? 0x80 : 0x90) | channelNibble), noteNumber,
                                      (juce::uint8) state };
        out.addEvent (bytes, 3, lastSample);
    });
}

void HostNoteQueue::clear() noexcept
{
    // Taken into nowhere: what is older than what is dropped here stays dropped.
    takeRing ([] (const auto&, int count, juce::int64, const auto& handOut)
    {
        for (int i = 0; i < count; ++i)
            handOut (i);
    });

    overflow.takeStored ([this] (int key, int, OverflowStates<numKeys>::Stamp stamp) { overflow.handOut (key, stamp); });
}
