// The notes waiting for the host: spreading over a block, their lifetime and a full ring.
#include <gtest/gtest.h>

#include "core/engine/HostNoteQueue.h"

#include <array>
#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// One event as the host receives it, its sample position in the block and its raw bytes;
// operator== lets whole blocks be compared with EXPECT_EQ.
struct Placed
{
    int position;
    std::vector<int> bytes;
    bool operator== (const Placed& o) const { return position == o.position && bytes == o.bytes; }
};

// Each call is one host block: the waiting notes are spread into a fresh MidiBuffer of numSamples
// and returned in buffer order.
std::vector<Placed> take (HostNoteQueue& queue, int numSamples)
{
    juce::MidiBuffer block;
    queue.spreadInto (block, numSamples);

    std::vector<Placed> placed;

    for (const auto metadata : block)
        placed.push_back ({ metadata.samplePosition, std::vector<int> (metadata.data, metadata.data + metadata.numBytes) });

    return placed;
}

// Channel 1, so a note on is 0x90, note, velocity; a note off carries velocity 0 and reads 0x80,
// note, 0.
juce::MidiMessage on (int note, int velocity = 100)   { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
juce::MidiMessage off (int note)                      { return juce::MidiMessage::noteOff (1, note); }
} // namespace

// The newest note is at 1000 + lifetime + 150, so notes 60 and 61 are lifetime + 150 older and are
// dropped; the on and off of 62 stay, in their order.
TEST (HostNoteQueue, NotesOlderThanTheLifetimeBeforeTheNewestAreDropped)
{
    HostNoteQueue queue;
    queue.add (on (60), 1000);
    queue.add (on (61), 1000);
    queue.add (on (62), 1000 + HostNoteQueue::lifetimeMs + 100);
    queue.add (off (62), 1000 + HostNoteQueue::lifetimeMs + 150);

    EXPECT_EQ (take (queue, 100), (std::vector<Placed> { { 0, { 0x90, 62, 100 } }, { 98, { 0x80, 62, 0 } } }));
    // Notes handed to a block are gone from the queue.
    EXPECT_TRUE (take (queue, 100).empty());
}

// In the first case later - 1000 is lifetime + 300, far past the lifetime, yet the off of 60 still
// comes first at position 0.
TEST (HostNoteQueue, TheEndOfANoteTheHostHeardIsNeverDropped)
{
    // The host heard key 60 go on; then no block ran for longer than the lifetime, or the
    // host prepared again. Its note off still reaches the host, first; what the host never
    // heard go on stays dropped.
    constexpr juce::int64 later = 1300 + HostNoteQueue::lifetimeMs;

    struct Case
    {
        const char* what;
        std::function<void (HostNoteQueue&)> whileNoBlockRuns;
        std::vector<Placed> nextBlock;
    };

    // In the second case key 61 went on and off inside the pause, both older than the lifetime
    // before the note at later, so neither reaches the host.
    const Case cases[] = {
        { "the release, then the next note after the lifetime",
          [] (HostNoteQueue& q) { q.add (off (60), 1100); q.add (on (62), later); },
          { { 0, { 0x80, 60, 0 } }, { 0, { 0x90, 62, 100 } } } },
        { "a key played and released within the pause, the release, the next note",
          [] (HostNoteQueue& q) { q.add (on (61), 1100); q.add (off (61), 1150); q.add (off (60), 1200); q.add (on (62), later); },
          { { 0, { 0x80, 60, 0 } }, { 0, { 0x90, 62, 100 } } } },
        { "the release, cleared, the next note",
          [] (HostNoteQueue& q) { q.add (off (60), 1100); q.clear(); q.add (on (62), 1200); },
          { { 0, { 0x80, 60, 0 } }, { 0, { 0x90, 62, 100 } } } },
        { "the release and the key struck again, cleared",
          [] (HostNoteQueue& q) { q.add (off (60), 1100); q.add (on (60), 1150); q.clear(); },
          { { 0, { 0x80, 60, 0 } } } },
    };

    // A fresh queue per case; the first block hands on(60) over so the host has heard key 60 go
    // on.
    for (const auto& c : cases)
    {
        HostNoteQueue queue;
        queue.add (on (60), 1000);
        ASSERT_EQ (take (queue, 100).size(), 1u);

        c.whileNoBlockRuns (queue);
        EXPECT_EQ (take (queue, 100), c.nextBlock) << c.what;
        EXPECT_TRUE (take (queue, 100).empty()) << c.what;
    }
}

// Controller and pitch wheel messages are not kept, so nothing waits.
TEST (HostNoteQueue, OnlyNotesAreTaken)
{
    HostNoteQueue queue;
    queue.add (juce::MidiMessage::controllerEvent (1, 7, 100), 5);
    queue.add (juce::MidiMessage::pitchWheel (1, 100), 5);
    EXPECT_EQ (queue.getNumWaiting(), 0);
}

// The ring is filled with capacity alternating notes of key 10; the six that follow overflow, and
// per key only the newest state stays: 70 off, 71 on at 80, 72 on at 33 after its off at 3.
TEST (HostNoteQueue, AFullRingKeepsEachKeysNewestStateForTheNextBlock)
{
    HostNoteQueue queue;

    for (int i = 0; i < HostNoteQueue::capacity; ++i)
        queue.add (i % 2 == 0 ? on (10) : off (10), 0);

    // The host took nothing for a while: these do not fit.
    queue.add (on (70, 90), 1);
    queue.add (on (71, 80), 1);
    queue.add (off (70), 2);
    queue.add (on (72, 1), 2);
    queue.add (off (72), 3);
    queue.add (on (72, 33), 4);

    const auto placed = take (queue, 256);
    // The full ring plus one event for each of the three keys.
    ASSERT_EQ (placed.size(), (size_t) HostNoteQueue::capacity + 3);

    // The overflow comes last, at the block's last sample, key by key.
    EXPECT_EQ (placed[(size_t) HostNoteQueue::capacity + 0], (Placed { 255, { 0x80, 70, 0 } }));
    EXPECT_EQ (placed[(size_t) HostNoteQueue::capacity + 1], (Placed { 255, { 0x90, 71, 80 } }));
    EXPECT_EQ (placed[(size_t) HostNoteQueue::capacity + 2], (Placed { 255, { 0x90, 72, 33 } }));

    // The overflow is emptied once it has been placed.
    EXPECT_TRUE (take (queue, 256).empty());
}

// capacity + 5 notes fill the ring and reach the overflow, so clear has to empty both.
TEST (HostNoteQueue, ClearDropsTheRingAndTheOverflow)
{
    HostNoteQueue queue;

    for (int i = 0; i < HostNoteQueue::capacity + 5; ++i)
        queue.add (on (i % 128), i);

    queue.clear();
    EXPECT_EQ (queue.getNumWaiting(), 0);
    EXPECT_TRUE (take (queue, 64).empty());
}

// One adder thread against the test thread taking blocks; the adder stays below capacity so no
// note folds into the overflow, where notes of the same key (i % 128) would merge and spoil the
// count.
TEST (HostNoteQueue, ANoteAddedWhileABlockTakesThemIsNeverLost)
{
    HostNoteQueue queue;
    constexpr int total = 20000;
    std::atomic<bool> done { false };
    int taken = 0;

    std::thread producer ([&]
    {
        for (int i = 0; i < total; ++i)
        {
            while (queue.getNumWaiting() >= HostNoteQueue::capacity)
                std::this_thread::yield();      // keep within the ring: count every note

            queue.add (on (i % 128), 0);
        }

        done = true;
    });

    // The loop ends only when the adder is done and nothing waits; the take after join catches
    // anything still left.
    while (! done || queue.getNumWaiting() > 0)
        taken += (int) take (queue, 4096).size();

    producer.join();
    taken += (int) take (queue, 4096).size();
    EXPECT_EQ (taken, total);
}

// The note and velocity encode each adder's sequence number as i = note + 128 * (velocity - 1);
// for example i = 300 gives note 44 and velocity 3, and 44 + 256 = 300.
TEST (HostNoteQueue, NotesFromSeveralThreadsWhileABlockTakesThemAllArriveEachInItsOrder)
{
    // Adders claim their slots without a lock: none may lose or reorder another's notes.
    HostNoteQueue queue;
    constexpr int numAdders = 3;
    constexpr int perAdder = 5000;
    std::atomic<int> finished { 0 };

    const auto adder = [&queue, &finished] (int channel)
    {
        for (int i = 0; i < perAdder; ++i)
        {
            // Three adders may pass this check at once, so stopping numAdders short of capacity
            // leaves room for all three notes.
            while (queue.getNumWaiting() >= HostNoteQueue::capacity - numAdders)
                std::this_thread::yield();      // keep within the ring: count every note

            queue.add (juce::MidiMessage::noteOn (channel, i % 128, (juce::uint8) (1 + i / 128)), 0);
        }

        ++finished;
    };

    std::vector<std::thread> adders;

    for (int channel = 1; channel <= numAdders; ++channel)
        adders.emplace_back (adder, channel);

    // Next expected sequence number per channel; index 0 is unused because channels run from 1 to
    // 3.
    std::array<int, numAdders + 1> next {};
    bool inOrder = true;

    const auto takeAndCheck = [&]
    {
        for (const auto& note : take (queue, 4096))
        {
            // The status byte's low nibble is the channel minus one.
            const int channel = (note.bytes[0] & 0x0f) + 1;
            const int sequence = note.bytes[1] + 128 * (note.bytes[2] - 1);
            inOrder = inOrder && sequence == next[(size_t) channel];
            ++next[(size_t) channel];
        }
    };

    while (finished.load() < numAdders || queue.getNumWaiting() > 0)
        takeAndCheck();

    for (auto& thread : adders)
        thread.join();

    takeAndCheck();
    EXPECT_TRUE (inOrder);

    // Each channel reaching perAdder shows that every one of its notes arrived.
    for (int channel = 1; channel <= numAdders; ++channel)
        EXPECT_EQ (next[(size_t) channel], perAdder) << "channel " << channel;
}

TEST (HostNoteQueue, AKeysNotesNeverReachTheHostOutOfTheirOrderWhenTheRingIsFull)
{
    // A note on of key 70 added while the ring is full, a block taken at an unlucky moment of
    // its add, and its note off: the host never gets the note on last.
    using Step = HostNoteQueue::Step;
    // Alternating on and off of key 10 at time 0, used to fill the ring.
    const auto fillTheRing = [] (HostNoteQueue& queue, int numNotes)
    {
        for (int i = 0; i < numNotes; ++i)
            queue.add (i % 2 == 0 ? on (10) : off (10), 0);
    };

    struct Case
    {
        const char* what;
        std::function<void (HostNoteQueue&)> before;
        Step step;
        // First case: the ring refuses on(70), a block empties the ring at that step, then off(70)
        // fits. Second case: on(70) holds a claimed slot while the ring fills and off(70)
        // overflows.
        std::function<void (HostNoteQueue&, std::vector<Placed>&)> during;     // at that step of the note on's add
        std::function<void (HostNoteQueue&)> after;
    };

    const Case cases[] = {
        { "the ring refused the note on, a block made room before the table took it, and the note off fit",
          [&] (HostNoteQueue& q) { fillTheRing (q, HostNoteQueue::capacity); },
          Step::refused,
          [] (HostNoteQueue& q, std::vector<Placed>& host) { host = take (q, 64); },
          [] (HostNoteQueue& q) { q.add (off (70), 2); } },

        { "the note on's adder was held up in its slot while the ring filled, the note off overflowed and a block was taken",
          [] (HostNoteQueue&) {},
          Step::claimedNotFilled,
          [&] (HostNoteQueue& q, std::vector<Placed>& host)
          {
              fillTheRing (q, HostNoteQueue::capacity - 1);
              q.add (off (70), 2);
              host = take (q, 64);
          },
          [] (HostNoteQueue&) {} },
    };

    for (const auto& c : cases)
    {
        HostNoteQueue queue;
        std::vector<Placed> host;
        // std::exchange clears armed at the first match, so adds made inside during do not fire
        // the hook again.
        bool armed = false;

        queue.setTestHook ([&] (Step step)
        {
            if (step == c.step && std::exchange (armed, false))
                c.during (queue, host);
        });

        c.before (queue);
        armed = true;
        queue.add (on (70), 1);
        // armed being false shows the step was reached.
        EXPECT_FALSE (armed) << c.what;
        c.after (queue);

        // Two more blocks drain the ring and then the overflow.
        for (int i = 0; i < 2; ++i)
        {
            const auto more = take (queue, 64);
            host.insert (host.end(), more.begin(), more.end());
        }

        std::vector<int> key70;

        for (const auto& note : host)
            if (note.bytes[1] == 70)
                key70.push_back (note.bytes[0]);

        // Of key 70, the host must get the note off alone and never the note on after it.
        EXPECT_EQ (key70, std::vector<int> { 0x80 }) << c.what;
    }
}

// The hook fires while on(61) holds its claimed slot unfilled: on(62) is added behind it and a
// block is taken, which stops at that slot.
TEST (HostNoteQueue, ANoteHeldUpInItsSlotHoldsBackTheNotesAddedAfterIt)
{
    // The block takes the notes up to the slot claimed but not filled; the next block takes
    // that note and the ones behind it, in their order.
    HostNoteQueue queue;
    std::vector<Placed> firstBlock;
    bool armed = false;

    queue.setTestHook ([&] (HostNoteQueue::Step step)
    {
        if (step == HostNoteQueue::Step::claimedNotFilled && std::exchange (armed, false))
        {
            queue.add (on (62), 3);
            firstBlock = take (queue, 100);
        }
    });

    queue.add (on (60), 0);
    armed = true;
    queue.add (on (61), 1);

    const auto notesOf = [] (const std::vector<Placed>& placed)
    {
        std::vector<int> notes;

        for (const auto& note : placed)
            notes.push_back (note.bytes.at (1));

        return notes;
    };

    EXPECT_EQ (notesOf (firstBlock), std::vector<int> { 60 });
    EXPECT_EQ (notesOf (take (queue, 100)), (std::vector<int> { 61, 62 }));
}
