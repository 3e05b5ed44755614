// The notes from the synth on their way to the host: a fixed ring from the MIDI input to the audio thread.
#pragma once

#include "core/engine/ClaimedSlotRing.h"
#include "core/engine/OverflowStates.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <bitset>

/** Notes that arrive from the synth wait here, stamped in milliseconds, until the host's next
    block takes them and spreads them over the block by their distances in time.

    Adding never allocates, takes no lock and never waits for another thread: an adder claims
    a slot with one atomic compare-and-swap (which fails only when another adder has just
    claimed one), writes its note and marks the slot filled with one atomic store. Taking
    (one thread: block processing, or whoever prepares it while no block runs) takes no lock
    either; it stops at a slot that is claimed but not yet filled.

    When the ring is full nothing is left hanging: each key keeps its newest state (on with a
    velocity, or off) in a table of its own, and the next block plays those after the ring's
    notes, at its last sample. A key's notes never reach the host out of their order: what
    is older than something the host already got of that key is dropped (OverflowStates),
    so a note on that waited in the table never follows the note off that ended it.

    The host never keeps a stuck note: the taker notes which keys the host heard go on and
    not off yet. A note off of such a key is never dropped, not for its age (after a pause
    of the blocks it goes out at the block's start, before the notes kept), and not by
    clear(): the next block starts with the ends that clear() took.
*/
class HostNoteQueue
{
public:
    static constexpr int capacity = 1024;

    /** Notes older than this, before the newest one waiting, are not handed to the host. */
    static constexpr int lifetimeMs = 500;

    HostNoteQueue();

    /** A note on or note off (other messages are ignored), stamped timeMs. Any thread,
        several at once.
    */
    void add (const juce::MidiMessage& note, juce::int64 timeMs) noexcept;

    /** Adds the waiting notes to `out`: first, at sample 0, the note offs that clear() kept;
        then the ring's notes, spread over samples 0 .. numSamples - 1 by their distances (the
        first at 0, the newest at the block's end, scaled by numSamples over the span plus one
        millisecond). Notes more than lifetimeMs older than the newest are dropped, except the
        note offs of keys the host holds, which go out at 0. Leaves the queue empty. Allocates
        only if `out` has no room. The taking thread only.
    */
    void spreadInto (juce::MidiBuffer& out, int numSamples) noexcept;

    /** Drops everything waiting (no block runs, so the notes are out of date), except the
        note offs of keys the host holds: the next spreadInto() hands those out first. The
        taking thread only.
    */
    void clear() noexcept;

    /** How many notes wait in the ring (not counting the overflow table). */
    int getNumWaiting() const noexcept
    {
        const auto taken = takePosition.load();
        return (int) (ring.getAddPosition() - taken);
    }

    /** The moments between two atomic steps at which a test may step in (setTestHook). */
    enum class Step
    {
        claimedNotFilled,   // an adder has claimed its slot and not yet written its note
        refused             // the ring was full for an adder's note, which has read the add position
                            // that stamps it and is not yet kept in the table
    };

    /** Tests only: calls hook (step) on the adding thread at each step (see TestHook). */
    void setTestHook (std::function<void (Step)> hook);

private:
    struct Note
    {
        juce::int64 timeMs;
        juce::uint8 bytes[3];
    };

    using Ring = ClaimedSlotRing<Note, capacity>;

    static constexpr int numKeys = 16 * 128;
    static constexpr juce::uint8 noteOffState = 0;        // else the note on's velocity

    static int keyOf (const juce::uint8* bytes) noexcept     { return (bytes[0] & 0x0f) * 128 + (bytes[1] & 0x7f); }
    static bool isNoteOff (const juce::uint8* bytes) noexcept   { return (bytes[0] & 0xf0) == 0x80 || bytes[2] == 0; }

    /** The note of a key's state in the overflow table. */
    static std::array<juce::uint8, 3> bytesOf (int key, int state) noexcept;

    /** Adds the note to `out` and notes whether the host holds its key now. */
    void handToHost (juce::MidiBuffer& out, const juce::uint8* bytes, int samplePosition) noexcept;

    /** Whether the note is the note off of a key the host holds. */
    bool endsAHeldNote (const juce::uint8* bytes) const noexcept     { return isNoteOff (bytes) && heldByHost[(size_t) keyOf (bytes)]; }

    template <typename Fn>
    void takeRing (Fn&& fn) noexcept;

    Ring ring;                                              // added to by any thread, taken by one
    std::atomic<Ring::Position> takePosition { 0 };         // the taker's (others only read it)
    OverflowStates<numKeys> overflow;                       // stored by any adder, taken with the ring

    // The taker's: the keys the host heard go on and not off yet, and those whose note off
    // clear() took, owed to the host at the next block (anyEndsOwed: whether there are any).
    std::bitset<numKeys> heldByHost, endsOwed;
    bool anyEndsOwed = false;

    TestHook<Step> testHook;
};
