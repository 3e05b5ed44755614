// The queue between the audio thread and the MIDI output.
#include "core/engine/MidiSendQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
struct HandedBlock
{
    double startTimeMs;
    double samplesPerSecond;
    std::vector<std::pair<int, std::vector<int>>> events;   // sample position, bytes
    MidiSendQueue::BlockKind kind;
};

class Collector
{
public:
    /** While the test holds deviceToWaitFor, the sink waits for it: a device that takes its time. */
    explicit Collector (std::mutex* deviceToWaitFor = nullptr) : holdBack (deviceToWaitFor) {}

    MidiSendQueue::Sink sink()
    {
        return [this] (const juce::MidiBuffer& messages, double startTimeMs, double samplesPerSecond,
                       MidiSendQueue::BlockKind kind)
        {
            ++numEntered;

            if (holdBack)
                holdBack->lock();

            HandedBlock block { startTimeMs, samplesPerSecond, {}, kind };

            for (const auto metadata : messages)
                block.events.push_back ({ metadata.samplePosition,
                                          std::vector<int> (metadata.data, metadata.data + metadata.numBytes) });

            const std::lock_guard<std::mutex> lock (mutex);
            blocks.push_back (std::move (block));

            if (holdBack)
                holdBack->unlock();
        };
    }

    std::vector<HandedBlock> take()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return std::move (blocks);
    }

    /** How many blocks the sink has begun to take, held back or not. */
    std::atomic<int> numEntered { 0 };

private:
    std::mutex* const holdBack;
    std::mutex mutex;
    std::vector<HandedBlock> blocks;
};

/** A queue in front of a device that takes its time: while the test holds `device`, the
    hand-over thread waits in the sink with the block it took.
*/
class MidiSendQueueToASlowDevice : public testing::Test
{
protected:
    std::mutex device;
    Collector collector { &device };
    MidiSendQueue queue { collector.sink() };
};

/** A SysEx message of `size` bytes: F0, then `fill`, then F7. */
std::vector<juce::uint8> sysex (size_t size, juce::uint8 fill)
{
    std::vector<juce::uint8> bytes (size, fill);
    bytes.front() = 0xf0;
    bytes.back() = 0xf7;
    return bytes;
}

// The largest message a block of one can carry: its record takes the whole ring.
constexpr int largestMessage = MidiSendQueue::capacityBytes - MidiSendQueue::recordBytes (0);

/** Waits, within a bound of time that only a hung thread reaches, for the condition. */
template <typename Condition>
bool eventually (Condition&& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        std::this_thread::yield();
    }

    return true;
}

const juce::uint8 clockByte = 0xf8;
const MidiSendQueue::Event clockEvent { &clockByte, 1, 0 };
} // namespace

TEST (MidiSendQueue, BlocksArriveWholeAndInOrderAcrossTheRingsWrap)
{
    Collector collector;
    MidiSendQueue queue (collector.sink());

    // Far more than the ring holds at once, with every size of SysEx up to 1000 bytes, so
    // records wrap at every offset.
    constexpr int numBlocks = 3000;
    std::vector<juce::uint8> dump (1000);

    for (int i = 0; i < numBlocks; ++i)
    {
        const int size = 2 + i % 999;
        dump[0] = 0xf0;

        for (int j = 1; j < size - 1; ++j)
            dump[(size_t) j] = (juce::uint8) ((i + j) & 0x7f);

        dump[(size_t) size - 1] = 0xf7;

        const juce::uint8 note[] = { 0x90, (juce::uint8) (i & 0x7f), 100 };
        const MidiSendQueue::Event events[] = { { note, 3, i % 512 }, { dump.data(), size, 511 } };

        while (! queue.push (events, 2, 1000.0 + i, 44100.0))
            std::this_thread::yield();      // full: the hand-over thread catches up
    }

    ASSERT_TRUE (queue.waitUntilHandedOver (10000));
    const auto blocks = collector.take();
    ASSERT_EQ ((int) blocks.size(), numBlocks);

    for (int i = 0; i < numBlocks; ++i)
    {
        const auto& block = blocks[(size_t) i];
        ASSERT_EQ (block.startTimeMs, 1000.0 + i);
        ASSERT_EQ (block.samplesPerSecond, 44100.0);
        ASSERT_EQ (block.events.size(), 2u);
        ASSERT_EQ (block.events[0], (std::pair<int, std::vector<int>> { i % 512, { 0x90, i & 0x7f, 100 } }));

        const int size = 2 + i % 999;
        const auto& bytes = block.events[1].second;
        ASSERT_EQ ((int) bytes.size(), size);
        ASSERT_EQ (bytes.front(), 0xf0);
        ASSERT_EQ (bytes.back(), 0xf7);

        for (int j = 1; j < size - 1; ++j)
            ASSERT_EQ (bytes[(size_t) j], (i + j) & 0x7f);
    }
}

TEST_F (MidiSendQueueToASlowDevice, AFullRingDropsWholeBlocksAndRefusesWhatCanNeverFit)
{
    const auto big = sysex (10000, 0x10);
    const MidiSendQueue::Event event { big.data(), (int) big.size(), 0 };

    int accepted = 0;
    {
        const std::lock_guard<std::mutex> lock (device);

        for (int i = 0; i < 20; ++i)
            accepted += queue.push (&event, 1, 0.0, 1000.0) ? 1 : 0;
    }

    EXPECT_GE (accepted, 6);        // the ring holds six at once, one more may be in the device
    EXPECT_LE (accepted, 7);
    EXPECT_EQ (queue.getNumDropped(), 20 - accepted);

    ASSERT_TRUE (queue.waitUntilHandedOver (5000));
    EXPECT_EQ ((int) collector.take().size(), accepted);

    // One byte more than the empty ring holds, empty or without bytes: refused, nothing
    // handed over, and not counted as dropped. The largest that fits goes through whole.
    const auto tooBig = sysex ((size_t) largestMessage + 1, 0x11);
    const auto largest = sysex ((size_t) largestMessage, 0x12);
    const MidiSendQueue::Event tooBigEvent { tooBig.data(), (int) tooBig.size(), 0 };
    const MidiSendQueue::Event largestEvent { largest.data(), (int) largest.size(), 0 };
    const MidiSendQueue::Event noBytes { nullptr, 3, 0 };
    const int droppedBefore = queue.getNumDropped();

    EXPECT_FALSE (queue.push (&tooBigEvent, 1, 0.0, 1000.0));
    EXPECT_FALSE (queue.push (&noBytes, 1, 0.0, 1000.0));
    EXPECT_FALSE (queue.push (juce::MidiBuffer(), 0.0, 1000.0));
    ASSERT_TRUE (queue.waitUntilHandedOver (5000));
    EXPECT_TRUE (collector.take().empty());
    EXPECT_EQ (queue.getNumDropped(), droppedBefore);

    ASSERT_TRUE (queue.push (&largestEvent, 1, 0.0, 1000.0));
    ASSERT_TRUE (queue.waitUntilHandedOver (5000));
    const auto blocks = collector.take();
    ASSERT_EQ (blocks.size(), 1u);
    EXPECT_EQ (blocks[0].events.at (0).second, std::vector<int> (largest.begin(), largest.end()));
}

TEST (MidiSendQueue, BlocksFromSeveralThreadsAllArriveEachInItsOwnOrder)
{
    Collector collector;
    MidiSendQueue queue (collector.sink());
    constexpr int perThread = 2000;

    auto producer = [&queue] (int channel)
    {
        for (int i = 0; i < perThread; ++i)
        {
            const juce::uint8 bytes[] = { (juce::uint8) (0xb0 | channel), (juce::uint8) (i >> 7), (juce::uint8) (i & 0x7f) };
            const MidiSendQueue::Event event { bytes, 3, 0 };

            while (! queue.push (&event, 1, 0.0, 1000.0))
                std::this_thread::yield();
        }
    };

    std::thread a (producer, 0), b (producer, 1), c (producer, 2);
    a.join();
    b.join();
    c.join();

    ASSERT_TRUE (queue.waitUntilHandedOver (10000));
    int next[3] = {};

    for (const auto& block : collector.take())
    {
        const auto& bytes = block.events.at (0).second;
        const int channel = bytes[0] & 0x0f;
        ASSERT_EQ (bytes[1] * 128 + bytes[2], next[channel]++);
    }

    EXPECT_EQ (next[0], perThread);
    EXPECT_EQ (next[1], perThread);
    EXPECT_EQ (next[2], perThread);
}

TEST (MidiSendQueue, WhatIsStillQueuedIsHandedOverWhenTheQueueGoes)
{
    std::mutex device;
    Collector collector (&device);

    {
        device.lock();
        MidiSendQueue queue (collector.sink());
        const juce::uint8 clock = 0xf8;
        const MidiSendQueue::Event event { &clock, 1, 0 };

        for (int i = 0; i < 50; ++i)
            ASSERT_TRUE (queue.push (&event, 1, 0.0, 1000.0));

        device.unlock();
    }

    EXPECT_EQ (collector.take().size(), 50u);
}

TEST_F (MidiSendQueueToASlowDevice, AWaitForTheHandOverEndsWhenTheLastBlockIsThrough)
{
    const juce::uint8 clock = 0xf8;
    const MidiSendQueue::Event event { &clock, 1, 0 };

    {
        const std::lock_guard<std::mutex> lock (device);

        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE (queue.push (&event, 1, 0.0, 1000.0));

        EXPECT_FALSE (queue.waitUntilHandedOver (20));     // the device still holds the first
    }

    EXPECT_TRUE (queue.waitUntilHandedOver (10000));
    EXPECT_EQ (collector.take().size(), 3u);
    EXPECT_TRUE (queue.waitUntilHandedOver (0));            // nothing pushed since
}

TEST_F (MidiSendQueueToASlowDevice, AWaitingPushGoesInOnceTheHandOverMakesRoomAndKeepsItsPlace)
{
    // A dump from the message thread while the device takes its time: pushWaitingForRoom
    // waits for the ring to have room instead of dropping the dump.

    // Dumps numbered in their second and third bytes, until the ring is full.
    auto dump = sysex (300, 0x22);
    const MidiSendQueue::Event dumpEvent { dump.data(), (int) dump.size(), 0 };

    std::unique_lock<std::mutex> deviceLock (device);
    int numQueued = 0;

    const auto pushNext = [&]
    {
        dump[1] = (juce::uint8) (numQueued >> 7);
        dump[2] = (juce::uint8) (numQueued & 0x7f);
        return queue.push (&dumpEvent, 1, 0.0, 1000.0);
    };

    // The hand-over thread holds the first at the device before the rest fill the ring, so
    // that nothing makes room until the device lets go.
    ASSERT_TRUE (pushNext());
    ++numQueued;
    ASSERT_TRUE (eventually ([&] { return collector.numEntered.load() == 1; }));

    while (pushNext())
        ++numQueued;

    ASSERT_GE (numQueued, 150);
    const int droppedBefore = queue.getNumDropped();

    // While the device holds on, the waiting push gives up when its time runs out...
    EXPECT_FALSE (queue.pushWaitingForRoom (&dumpEvent, 1, 1.0, 1000.0, 20));
    EXPECT_EQ (queue.getNumDropped(), droppedBefore + 1);

    // ...and goes in as soon as the device takes the blocks ahead of it.
    std::atomic<bool> queued { false };
    std::thread messageThread ([&] { queued = queue.pushWaitingForRoom (&dumpEvent, 1, 2.0, 1000.0, 10000); });

    deviceLock.unlock();
    messageThread.join();
    EXPECT_TRUE (queued.load());

    ASSERT_TRUE (queue.waitUntilHandedOver (10000));
    const auto blocks = collector.take();
    ASSERT_EQ ((int) blocks.size(), numQueued + 1);

    for (int i = 0; i <= numQueued; ++i)
    {
        const auto& bytes = blocks[(size_t) i].events.at (0).second;
        ASSERT_EQ (bytes.size(), dump.size());
        ASSERT_EQ (bytes[1] * 128 + bytes[2], i);
    }

    EXPECT_EQ (blocks.back().startTimeMs, 2.0);

    // What can never fit is refused at once, without waiting and without counting as dropped.
    const auto tooBig = sysex ((size_t) largestMessage + 1, 0x11);
    const MidiSendQueue::Event tooBigEvent { tooBig.data(), (int) tooBig.size(), 0 };
    const int droppedAfterTheWait = queue.getNumDropped();
    const auto refusingStarts = std::chrono::steady_clock::now();

    EXPECT_FALSE (queue.pushWaitingForRoom (&tooBigEvent, 1, 0.0, 1000.0, 60000));
    EXPECT_FALSE (queue.pushWaitingForRoom (juce::MidiBuffer(), 0.0, 1000.0, 60000));
    EXPECT_LT (std::chrono::steady_clock::now() - refusingStarts, std::chrono::seconds (30));
    EXPECT_EQ (queue.getNumDropped(), droppedAfterTheWait);
}

namespace
{
/** A queue whose hand-over thread has gone to sleep, having found nothing to hand over, and
    how often it had been woken by then.
*/
class MidiSendQueueAsleep : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (eventually ([&] { return queue.isHandOverThreadAsleep(); }));
        wakeUpsBefore = queue.getNumWakeUps();
    }

    Collector collector;
    MidiSendQueue queue { collector.sink() };
    juce::uint64 wakeUpsBefore = 0;
};
} // namespace

TEST_F (MidiSendQueueAsleep, OtherThreadsWakeTheThreadAtOnceEvenWhileABlockDefers)
{
    const MidiSendQueue::DeferredWakes block (queue);
    std::thread messageThread ([&] { queue.push (&clockEvent, 1, 0.0, 1000.0); });
    messageThread.join();

    EXPECT_EQ (queue.getNumWakeUps(), wakeUpsBefore + 1);
    EXPECT_TRUE (queue.waitUntilHandedOver (10000));
    EXPECT_EQ (collector.take().size(), 1u);
}

TEST_F (MidiSendQueueToASlowDevice, PushesWhileTheThreadIsAwakeWakeNobody)
{
    ASSERT_TRUE (eventually ([&] { return queue.isHandOverThreadAsleep(); }));
    const auto wakeUpsBefore = queue.getNumWakeUps();

    {
        // The first push wakes the thread, which then waits in the device with the block.
        const std::lock_guard<std::mutex> lock (device);
        ASSERT_TRUE (queue.push (&clockEvent, 1, 0.0, 1000.0));
        ASSERT_TRUE (eventually ([&] { return collector.numEntered.load() == 1; }));

        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE (queue.push (&clockEvent, 1, 0.0, 1000.0));

        EXPECT_EQ (queue.getNumWakeUps(), wakeUpsBefore + 1);
    }

    ASSERT_TRUE (queue.waitUntilHandedOver (10000));
    EXPECT_EQ (collector.take().size(), 21u);
    EXPECT_EQ (queue.getNumWakeUps(), wakeUpsBefore + 1) << "the thread took the rest without sleeping";
}

TEST (MidiSendQueue, EachBlockReachesTheSinkWithItsKind)
{
    Collector collector;
    MidiSendQueue queue (collector.sink());

    ASSERT_TRUE (queue.push (&clockEvent, 1, 0.0, 1000.0));
    ASSERT_TRUE (queue.push (&clockEvent, 1, 0.0, 1000.0, MidiSendQueue::BlockKind::parameterNrpn));
    ASSERT_TRUE (queue.pushWaitingForRoom (&clockEvent, 1, 0.0, 1000.0, 1000));

    ASSERT_TRUE (queue.waitUntilHandedOver (10000));
    const auto blocks = collector.take();
    ASSERT_EQ (blocks.size(), 3u);
    EXPECT_EQ (blocks[0].kind, MidiSendQueue::BlockKind::plain);
    EXPECT_EQ (blocks[1].kind, MidiSendQueue::BlockKind::parameterNrpn);
    EXPECT_EQ (blocks[2].kind, MidiSendQueue::BlockKind::plain);
}

namespace
{
/** A clock that stands still until the test moves it, and counts how often the hand-over
    thread looked at it: once that count has gone up twice after a move, the thread has
    made its choice of rest by the new time.
*/
class ManualClock
{
public:
    MidiSendQueue::Resting resting (int pollIntervalMs)
    {
        return { pollIntervalMs, idleMs, [this] { ++numReads; return nowMs.load(); } };
    }

    void set (double ms)    { nowMs = ms; }

    /** Waits (bounded) until the hand-over thread has rested by the clock's present time. */
    bool threadHasLookedAtIt()
    {
        const auto readsBefore = numReads.load();
        return eventually ([&] { return numReads.load() >= readsBefore + 2; });
    }

    static constexpr double idleMs = 200.0;

private:
    std::atomic<double> nowMs { 0.0 };
    std::atomic<int> numReads { 0 };
};

// A dozing thread that would look at the ring on its own only after an hour.
constexpr int anHour = 3600 * 1000;

/** One audio block that pushes a note on for each of the keys. */
void playBlock (MidiSendQueue& queue, std::initializer_list<int> keys)
{
    const MidiSendQueue::DeferredWakes block (queue);

    for (const auto key : keys)
    {
        const juce::uint8 note[] = { 0x90, (juce::uint8) key, 100 };
        const MidiSendQueue::Event event { note, 3, 0 };
        ASSERT_TRUE (queue.push (&event, 1, 0.0, 44100.0));
    }
}

/** Plays a block (key 1) and waits until it is handed over and the thread dozes after it. */
void playABlockAndLetTheThreadDoze (MidiSendQueue& queue)
{
    playBlock (queue, { 1 });
    ASSERT_TRUE (queue.waitUntilHandedOver (10000));
    ASSERT_TRUE (eventually ([&] { return queue.isHandOverThreadDozing(); }));
}

std::vector<int> keysOf (const std::vector<HandedBlock>& blocks)
{
    std::vector<int> keys;

    for (const auto& block : blocks)
        for (const auto& event : block.events)
            keys.push_back (event.second.at (1));

    return keys;
}
} // namespace

TEST (MidiSendQueue, ABlocksPushesWakeTheSleepingThreadOnceWhenTheBlockEnds)
{
    // The audio thread holds a DeferredWakes for its block: its pushes wake nobody, the end
    // of the block wakes the sleeping hand-over thread once for all of them.
    ManualClock clock;
    Collector collector;
    MidiSendQueue queue (collector.sink(), clock.resting (1));
    ASSERT_TRUE (eventually ([&] { return queue.isHandOverThreadAsleep(); }));
    const auto wakeUpsBefore = queue.getNumWakeUps();

    {
        const MidiSendQueue::DeferredWakes block (queue);

        for (int i = 0; i < 50; ++i)
        {
            const juce::uint8 note[] = { 0x90, (juce::uint8) i, 100 };
            const MidiSendQueue::Event event { note, 3, i };
            ASSERT_TRUE (queue.push (&event, 1, 0.0, 44100.0));
        }

        EXPECT_EQ (queue.getNumWakeUps(), wakeUpsBefore);
        EXPECT_TRUE (queue.isHandOverThreadAsleep());
        EXPECT_TRUE (collector.take().empty()) << "nothing is handed over while the block runs";
    }

    EXPECT_EQ (queue.getNumWakeUps(), wakeUpsBefore + 1);
    ASSERT_TRUE (queue.waitUntilHandedOver (10000));
    const auto blocks = collector.take();
    ASSERT_EQ (blocks.size(), 50u);

    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (blocks[(size_t) i].events.at (0).second[1], i);

    // A block that pushes nothing wakes nobody. (The thread dozes once it has noted the
    // hand-over's time; only then does the clock move on.)
    ASSERT_TRUE (eventually ([&] { return queue.isHandOverThreadDozing(); }));
    clock.set (ManualClock::idleMs);
    ASSERT_TRUE (eventually ([&] { return queue.isHandOverThreadAsleep(); }));

    {
        const MidiSendQueue::DeferredWakes block (queue);
    }

    EXPECT_EQ (queue.getNumWakeUps(), wakeUpsBefore + 1);
}

TEST (MidiSendQueueResting, WhileBlocksComeTheThreadDozesAndOnlyTheFirstBlockWakesIt)
{
    // The clock stands still, so the thread never idles long enough to fall asleep again.
    ManualClock clock;
    Collector collector;
    MidiSendQueue queue (collector.sink(), clock.resting (1));
    ASSERT_TRUE (eventually ([&] { return queue.isHandOverThreadAsleep(); })) << "no block yet: asleep";

    std::vector<int> played;

    for (int key = 0; key < 30; ++key)
    {
        playBlock (queue, { key, key + 50 });
        played.insert (played.end(), { key, key + 50 });
        ASSERT_TRUE (queue.waitUntilHandedOver (10000));
    }

    EXPECT_EQ (queue.getNumWakeUps(), 1u) << "the dozing thread found the later blocks on its own";
    EXPECT_FALSE (queue.isHandOverThreadAsleep());
    EXPECT_EQ (keysOf (collector.take()), played);
}

TEST (MidiSendQueueResting, TheThreadSleepsOnlyAfterAStretchWithNothingToHandOverAndTheNextBlockWakesItOnce)
{
    ManualClock clock;
    Collector collector;
    MidiSendQueue queue (collector.sink(), clock.resting (1));
    ASSERT_TRUE (eventually ([&] { return queue.isHandOverThreadAsleep(); }));

    // The clock moves on only once the thread dozes, having noted the hand-over's time.
    playBlock (queue, { 1 });
    ASSERT_TRUE (queue.waitUntilHandedOver (10000));
    ASSERT_TRUE (eventually ([&] { return queue.isHandOverThreadDozing(); }));
    EXPECT_EQ (queue.getNumWakeUps(), 1u);

    // Just short of the stretch since the last hand-over, twice: the stretch counts from the
    // newest hand-over, not from the first.
    clock.set (ManualClock::idleMs - 1.0);
    ASSERT_TRUE (clock.threadHasLookedAtIt());
    EXPECT_FALSE (queue.isHandOverThreadAsleep());

    playBlock (queue, { 2 });
    ASSERT_TRUE (queue.waitUntilHandedOver (10000));
    ASSERT_TRUE (eventually ([&] { return queue.isHandOverThreadDozing(); }));
    clock.set (2.0 * ManualClock::idleMs - 2.0);
    ASSERT_TRUE (clock.threadHasLookedAtIt());
    EXPECT_FALSE (queue.isHandOverThreadAsleep());
    EXPECT_EQ (queue.getNumWakeUps(), 1u);

    // The whole stretch without a hand-over: it sleeps.
    clock.set (2.0 * ManualClock::idleMs - 1.0);
    ASSERT_TRUE (eventually ([&] { return queue.isHandOverThreadAsleep(); }));

    playBlock (queue, { 3, 4, 5 });
    EXPECT_EQ (queue.getNumWakeUps(), 2u) << "a block wakes the sleeping thread once";
    ASSERT_TRUE (queue.waitUntilHandedOver (10000));
    EXPECT_EQ (keysOf (collector.take()), (std::vector<int> { 1, 2, 3, 4, 5 }));
}

namespace
{
/** A queue whose hand-over thread dozes after a block (key 1), looking at the ring again on
    its own only after an hour, and how often it had been woken by then. stop() ends the
    queue, which hands over what is still queued.
*/
class MidiSendQueueDozing : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE (playABlockAndLetTheThreadDoze (queue));
        wakeUpsBefore = queue.getNumWakeUps();
    }

    void stop()     { owned.reset(); }

    ManualClock clock;
    Collector collector;
    std::unique_ptr<MidiSendQueue> owned = std::make_unique<MidiSendQueue> (collector.sink(), clock.resting (anHour));
    MidiSendQueue& queue = *owned;
    juce::uint64 wakeUpsBefore = 0;
};

/** A note on of the key, pushed outside any block. */
void pushNote (MidiSendQueue& queue, int key)
{
    const juce::uint8 note[] = { 0x90, (juce::uint8) key, 100 };
    const MidiSendQueue::Event event { note, 3, 0 };
    ASSERT_TRUE (queue.push (&event, 1, 0.0, 44100.0));
}
} // namespace

TEST_F (MidiSendQueueDozing, NoPushFromAnyThreadWakesTheDozingThreadAndTheBlocksStayInOrder)
{
    // A host may play its blocks, and hand over parameter changes between them, on any of a
    // pool of threads: none of their pushes is worth a system call while the thread dozes.
    // It finds them at its next look, in the order of their pushes.
    struct Step
    {
        const char* what;
        bool onAnotherThread;
        bool inABlock;
        int key;
    };

    const Step steps[] = {
        { "a block on the thread that played the last one", false, true,  2 },
        { "a push from that thread between its blocks",    false, false, 3 },
        { "a push from another thread",                     true,  false, 4 },
        { "a block on another thread",                      true,  true,  5 },
        { "a push from the first thread after that block",  false, false, 6 },
    };

    for (const auto& step : steps)
    {
        const auto pushes = [&]
        {
            if (step.inABlock)
                playBlock (queue, { step.key });
            else
                pushNote (queue, step.key);
        };

        if (step.onAnotherThread)
            std::thread (pushes).join();
        else
            pushes();

        EXPECT_EQ (queue.getNumWakeUps(), wakeUpsBefore) << step.what;
        EXPECT_TRUE (queue.isHandOverThreadDozing()) << step.what;
    }

    stop();
    EXPECT_EQ (keysOf (collector.take()), (std::vector<int> { 1, 2, 3, 4, 5, 6 }));
}

TEST_F (MidiSendQueueDozing, AnEditThatMayWaitForRoomWakesTheDozingThreadAndGoesOutAtOnce)
{
    // The message thread's sends are not the audio thread's: their system call costs nothing
    // that counts, and an edit does not wait for the next poll (here an hour away).
    const juce::uint8 note[] = { 0x90, 9, 100 };
    const MidiSendQueue::Event event { note, 3, 0 };
    ASSERT_TRUE (queue.pushWaitingForRoom (&event, 1, 0.0, 44100.0, 1000));

    EXPECT_EQ (queue.getNumWakeUps(), wakeUpsBefore + 1);
    ASSERT_TRUE (queue.waitUntilHandedOver (10000));
    EXPECT_EQ (keysOf (collector.take()), (std::vector<int> { 1, 9 }));
}

TEST (MidiSendQueueResting, ASleepingThreadIsWokenOnceByThePushOfAnyThread)
{
    for (const bool onAnotherThread : { false, true })
    {
        ManualClock clock;
        Collector collector;
        MidiSendQueue queue (collector.sink(), clock.resting (anHour));
        ASSERT_TRUE (eventually ([&] { return queue.isHandOverThreadAsleep(); }));

        {
            const MidiSendQueue::DeferredWakes block (queue);     // this thread played the last block
        }

        const auto push = [&] { pushNote (queue, 7); };

        if (onAnotherThread)
            std::thread (push).join();
        else
            push();

        EXPECT_EQ (queue.getNumWakeUps(), 1u) << onAnotherThread;
        ASSERT_TRUE (queue.waitUntilHandedOver (10000));
        EXPECT_EQ (keysOf (collector.take()), std::vector<int> { 7 });
    }
}

TEST (MidiSendQueueResting, AQueueWhoseThreadDozesStopsAtOnceAndHandsOverWhatIsQueued)
{
    ManualClock clock;
    Collector collector;

    {
        MidiSendQueue queue (collector.sink(), clock.resting (anHour));
        ASSERT_NO_FATAL_FAILURE (playABlockAndLetTheThreadDoze (queue));

        playBlock (queue, { 2, 3 });
    }

    EXPECT_EQ (keysOf (collector.take()), (std::vector<int> { 1, 2, 3 }));
}

namespace
{
/** Waits, within a bound of time that only a hung thread reaches, for the promise. */
bool arrives (std::future<void>& future)
{
    return future.wait_for (std::chrono::seconds (10)) == std::future_status::ready;
}

/** The message as one block, pushed from another thread. */
void pushFromAnotherThread (MidiSendQueue& queue, const std::vector<juce::uint8>& message)
{
    std::thread ([&]
    {
        const MidiSendQueue::Event event { message.data(), (int) message.size(), 0 };
        EXPECT_TRUE (queue.push (&event, 1, 0.0, 1000.0));
    }).join();
}
} // namespace

TEST (MidiSendQueueClaim, APushFindsTheRoomThatWasFreedWhileItLooked)
{
    // A push looks at the write position; before it looks at the read position, another
    // thread pushes a larger block and the hand-over thread takes it. The read position
    // has passed what the push saw of the write position: the ring is empty all the same.
    struct Case
    {
        const char* what;
        std::function<bool (MidiSendQueue&)> push;
    };

    const Case cases[] = {
        { "a push that never waits", [] (MidiSendQueue& q) { return q.push (&clockEvent, 1, 0.0, 1000.0); } },
        { "a push that waits for room", [] (MidiSendQueue& q) { return q.pushWaitingForRoom (&clockEvent, 1, 0.0, 1000.0, 10000); } },
    };

    for (const auto& c : cases)
    {
        Collector collector;
        const auto larger = sysex (100, 0x33);
        std::atomic<bool> stepped { false };
        MidiSendQueue queue (collector.sink());

        queue.setTestHook ([&] (MidiSendQueue::Step step)
        {
            if (step != MidiSendQueue::Step::claimLooksAtReadPosition || stepped.exchange (true))
                return;

            pushFromAnotherThread (queue, larger);
            EXPECT_TRUE (queue.waitUntilHandedOver (10000));
        });

        const auto started = std::chrono::steady_clock::now();
        EXPECT_TRUE (c.push (queue)) << c.what;
        EXPECT_LT (std::chrono::steady_clock::now() - started, std::chrono::seconds (5)) << c.what << ": waited for nothing";
        EXPECT_EQ (queue.getNumDropped(), 0) << c.what;

        ASSERT_TRUE (queue.waitUntilHandedOver (10000));
        const auto blocks = collector.take();
        ASSERT_EQ (blocks.size(), 2u) << c.what;
        EXPECT_EQ (blocks[0].events.at (0).second.size(), larger.size()) << c.what;
        EXPECT_EQ (blocks[1].events.at (0).second, std::vector<int> { clockByte }) << c.what;
    }
}

TEST (MidiSendQueueClaim, APusherHeldUpBeforeItsRecordIsReadyHoldsBackWhatFollowsButNoPush)
{
    Collector collector;
    std::promise<void> claimed, goOn;
    auto claimedFuture = claimed.get_future();
    auto goOnFuture = goOn.get_future().share();
    std::atomic<bool> holding { false };
    std::atomic<int> emptyLooks { 0 };
    MidiSendQueue queue (collector.sink());

    queue.setTestHook ([&] (MidiSendQueue::Step step)
    {
        if (step == MidiSendQueue::Step::restingBeforeWait)
            ++emptyLooks;

        if (step == MidiSendQueue::Step::claimedNotReady && ! holding.exchange (true))
        {
            claimed.set_value();
            EXPECT_EQ (goOnFuture.wait_for (std::chrono::seconds (10)), std::future_status::ready);
        }
    });

    // The first rest: the thread has looked at the empty ring and waits to be woken.
    ASSERT_TRUE (eventually ([&] { return queue.isHandOverThreadAsleep() && emptyLooks.load() > 0; }));

    std::thread heldUp ([&] { pushNote (queue, 1); });
    ASSERT_TRUE (arrives (claimedFuture));

    // The next push goes in behind it and wakes the thread, which finds the first place
    // not ready yet and rests again without handing over anything.
    const int looksBefore = emptyLooks.load();
    pushNote (queue, 2);
    ASSERT_TRUE (eventually ([&] { return emptyLooks.load() > looksBefore; }));
    EXPECT_EQ (collector.numEntered.load(), 0);

    goOn.set_value();
    heldUp.join();
    ASSERT_TRUE (queue.waitUntilHandedOver (10000));
    EXPECT_EQ (keysOf (collector.take()), (std::vector<int> { 1, 2 }));
}

TEST (MidiSendQueueResting, APushJustAsTheThreadGoesToSleepIsHandedOver)
{
    // The thread sets its flag, looks at the ring and waits; a push marks its record ready,
    // then looks at the flag. A push that falls just before the thread's flag finds it
    // working and wakes nobody: the thread's own look finds the record. One that falls
    // between the flag and the look, or between the look and the wait, wakes it. Either way
    // the block is handed over without another push. (The clock stands still at 0: the
    // thread's first rest is a sleep, and a doze would look again only after an hour.)
    struct Case
    {
        MidiSendQueue::Step at;
        juce::uint64 wakeUps;
    };

    const Case cases[] = { { MidiSendQueue::Step::restingBeforeFlag, 0 },
                           { MidiSendQueue::Step::restingBeforeLook, 1 },
                           { MidiSendQueue::Step::restingBeforeWait, 1 } };

    for (const auto& c : cases)
    {
        ManualClock clock;
        Collector collector;
        const auto message = sysex (10, 0x44);
        std::atomic<bool> stepped { false }, pushed { false };
        MidiSendQueue queue (collector.sink(), clock.resting (anHour));

        queue.setTestHook ([&] (MidiSendQueue::Step step)
        {
            if (step == c.at && ! stepped.exchange (true))
            {
                pushFromAnotherThread (queue, message);
                pushed = true;
            }
        });

        ASSERT_TRUE (eventually ([&] { return pushed.load(); }));
        EXPECT_TRUE (queue.waitUntilHandedOver (10000)) << (int) c.at;
        EXPECT_EQ (collector.take().size(), 1u) << (int) c.at;
        EXPECT_EQ (queue.getNumWakeUps(), c.wakeUps) << (int) c.at;
    }
}
