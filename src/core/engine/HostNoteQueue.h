// The notes from the synth on their way to the host: a fixed ring from the MIDI input to the audio thread.
#pragma once

#include "core/engine/ClaimedSlotRing.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

/** Notes that arrive from the synth wait here, stamped in milliseconds, until the host's next
    block takes them and spreads them over the block by their distances in time.

    Adding never allocates, takes no lock and never waits for another thread: an adder claims
    a slot with one atomic compare-and-swap (which fails only when another adder has just
    claimed one), writes its note and marks the slot filled with one atomic store. Taking
    (one thread: block processing, or whoever prepares it while no block runs) takes no lock
    either; it stops at a slot that is claimed but not yet filled.

    When the ring is full nothing is left hanging: each key keeps its newest state (on with a
    velocity, or off) in a table of its own, and the next block plays those after the ring's
    notes, at its last sample.
*/
class HostNoteQueue
{
public:
    static constexpr int capacity = 1024;

    /** Notes older than this, before the newest one waiting, are not handed to the host. */
    static constexpr int lifetimeMs = 500;

    HostNoteQueue();

    /** A note on or note off (other messages are ignored), stamped timeMs. Any thread. */
    void add (const juce::MidiMessage& note, juce::int64 timeMs) noexcept;

    /** Adds the waiting notes to `out`, spread over samples 0 .. numSamples - 1 by their
        distances (the first at 0, the newest at the block's end, scaled by numSamples over the
        span plus one millisecond); notes more than lifetimeMs older than the newest are
        dropped. Leaves the queue empty. Allocates only if `out` has no room.
    */
    void spreadInto (juce::MidiBuffer& out, int numSamples) noexcept;

    /** Drops everything waiting. The taking thread only. */
    void clear() noexcept;

    /** How many notes wait in the ring (not counting the overflow table). */
    int getNumWaiting() const noexcept
    {
        const auto taken = takePosition.load();
        return (int) (ring.getAddPosition() - taken);
    }

private:
    struct Note
    {
        juce::int64 timeMs;
        juce::uint8 bytes[3];
    };

    static constexpr int numKeys = 16 * 128;
    static constexpr juce::uint8 noState = 0;       // else 1 + velocity, 1 being a note off

    template <typename Fn>
    void takeRing (Fn&& fn) noexcept;

    ClaimedSlotRing<Note, capacity> ring;               // added to by any thread, taken by one
    std::atomic<juce::uint32> takePosition { 0 };       // the taker's (others only read it)

    std::atomic<bool> overflowed { false };
    std::array<std::atomic<juce::uint8>, numKeys> newestKeyState;
};
