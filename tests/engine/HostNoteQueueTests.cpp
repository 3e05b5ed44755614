// The notes waiting for the host: spreading over a block, their lifetime and a full ring.
#include <gtest/gtest.h>

#include "core/engine/HostNoteQueue.h"

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
struct Placed
{
    int position;
    std::vector<int> bytes;
    bool operator== (const Placed& o) const { return position == o.position && bytes == o.bytes; }
};

std::vector<Placed> take (HostNoteQueue& queue, int numSamples)
{
    juce::MidiBuffer block;
    queue.spreadInto (block, numSamples);

    std::vector<Placed> placed;

    for (const auto metadata : block)
        placed.push_back ({ metadata.samplePosition, std::vector<int> (metadata.data, metadata.data + metadata.numBytes) });

    return placed;
}

juce::MidiMessage on (int note, int velocity = 100)   { return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity); }
juce::MidiMessage off (int note)                      { return juce::MidiMessage::noteOff (1, note); }
} // namespace

TEST (HostNoteQueue, NotesOlderThanTheLifetimeBeforeTheNewestAreDropped)
{
    HostNoteQueue queue;
    queue.add (on (60), 1000);
    queue.add (on (61), 1000);
    queue.add (on (62), 1000 + HostNoteQueue::lifetimeMs + 100);
    queue.add (off (62), 1000 + HostNoteQueue::lifetimeMs + 150);

    EXPECT_EQ (take (queue, 100), (std::vector<Placed> { { 0, { 0x90, 62, 100 } }, { 98, { 0x80, 62, 0 } } }));
    EXPECT_TRUE (take (queue, 100).empty());
}

TEST (HostNoteQueue, OnlyNotesAreTaken)
{
    HostNoteQueue queue;
    queue.add (juce::MidiMessage::controllerEvent (1, 7, 100), 5);
    queue.add (juce::MidiMessage::pitchWheel (1, 100), 5);
    EXPECT_EQ (queue.getNumWaiting(), 0);
}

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
    ASSERT_EQ (placed.size(), (size_t) HostNoteQueue::capacity + 3);

    // The overflow comes last, at the block's last sample, key by key.
    EXPECT_EQ (placed[(size_t) HostNoteQueue::capacity + 0], (Placed { 255, { 0x80, 70, 0 } }));
    EXPECT_EQ (placed[(size_t) HostNoteQueue::capacity + 1], (Placed { 255, { 0x90, 71, 80 } }));
    EXPECT_EQ (placed[(size_t) HostNoteQueue::capacity + 2], (Placed { 255, { 0x90, 72, 33 } }));

    EXPECT_TRUE (take (queue, 256).empty());
}

TEST (HostNoteQueue, ClearDropsTheRingAndTheOverflow)
{
    HostNoteQueue queue;

    for (int i = 0; i < HostNoteQueue::capacity + 5; ++i)
        queue.add (on (i % 128), i);

    queue.clear();
    EXPECT_EQ (queue.getNumWaiting(), 0);
    EXPECT_TRUE (take (queue, 64).empty());
}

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

    while (! done || queue.getNumWaiting() > 0)
        taken += (int) take (queue, 4096).size();

    producer.join();
    taken += (int) take (queue, 4096).size();
    EXPECT_EQ (taken, total);
}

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
            while (queue.getNumWaiting() >= HostNoteQueue::capacity - numAdders)
                std::this_thread::yield();      // keep within the ring: count every note

            queue.add (juce::MidiMessage::noteOn (channel, i % 128, (juce::uint8) (1 + i / 128)), 0);
        }

        ++finished;
    };

    std::vector<std::thread> adders;

    for (int channel = 1; channel <= numAdders; ++channel)
        adders.emplace_back (adder, channel);

    std::array<int, numAdders + 1> next {};
    bool inOrder = true;

    const auto takeAndCheck = [&]
    {
        for (const auto& note : take (queue, 4096))
        {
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

    for (int channel = 1; channel <= numAdders; ++channel)
        EXPECT_EQ (next[(size_t) channel], perAdder) << "channel " << channel;
}
