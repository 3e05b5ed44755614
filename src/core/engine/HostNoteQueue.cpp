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

    const auto addPosition = ring.getAddPosition();
    testHook (Step::refused);
    overflow.store (keyOf (raw), note.isNoteOn() ? note.getVelocity() : noteOffState, addPosition);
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

    // The ends that clear() kept are older than anything waiting now. A flag, not a look
    // through the whole set: most blocks owe nothing.
    if (anyEndsOwed)
    {
        for (int key = 0; key < numKeys; ++key)
            if (endsOwed[(size_t) key])
                out.addEvent (bytesOf (key, noteOffState).data(), 3, 0);

        endsOwed.reset();
        anyEndsOwed = false;
    }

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

            if (! handOut (i))
                continue;

            if (note.timeMs >= oldestKept)
            {
                const auto position = (int) std::nearbyint ((double) (note.timeMs - first) * scale);
                handToHost (out, note.bytes, juce::jlimit (0, lastSample, position));
            }
            else if (endsAHeldNote (note.bytes))
            {
                handToHost (out, note.bytes, 0);    // too old to place, but the host holds its key
            }
        }
    });

    overflow.takeStored ([&] (int key, int state, OverflowStates<numKeys>::Stamp stamp)
    {
        if (overflow.handOut (key, stamp))
            handToHost (out, bytesOf (key, state).data(), lastSample);
    });
}

void HostNoteQueue::clear() noexcept
{
    // Taken into nowhere, but for the ends of the notes the host holds: what is older than
    // what is taken here stays dropped.
    const auto keepIfItEndsAHeldNote = [this] (const juce::uint8* bytes)
    {
        if (endsAHeldNote (bytes))
        {
            heldByHost[(size_t) keyOf (bytes)] = false;
            endsOwed[(size_t) keyOf (bytes)] = true;
            anyEndsOwed = true;
        }
    };

    takeRing ([&] (const auto& noteAt, int count, juce::int64, const auto& handOut)
    {
        for (int i = 0; i < count; ++i)
            if (handOut (i))
                keepIfItEndsAHeldNote (noteAt (i).bytes);
    });

    overflow.takeStored ([&] (int key, int state, OverflowStates<numKeys>::Stamp stamp)
    {
        if (overflow.handOut (key, stamp))
            keepIfItEndsAHeldNote (bytesOf (key, state).data());
    });
}

void HostNoteQueue::handToHost (juce::MidiBuffer& out, const juce::uint8* bytes, int samplePosition) noexcept
{
    out.addEvent (bytes, 3, samplePosition);
    heldByHost[(size_t) keyOf (bytes)] = ! isNoteOff (bytes);
}

std::array<juce::uint8, 3> HostNoteQueue::bytesOf (int key, int state) noexcept
{
    const auto channelNibble = (juce::uint8) (key / 128);
    return { (juce::uint8) ((state == noteOffState ? 0x80 : 0x90) | channelNibble), (juce::uint8) (key % 128),
             (juce::uint8) state };
}
