// The send queue: claiming room in the ring, copying blocks in, and handing them to the output on its own thread.
#include "core/engine/MidiSendQueue.h"

#include <cerrno>
#include <chrono>

namespace
{
// The events of a block, however the caller holds them, one after the other.
auto eventsOf (const MidiSendQueue::Event* events, int numEvents) noexcept
{
    return [events, numEvents] (auto&& add)
    {
        if (events != nullptr)
            for (int i = 0; i < numEvents; ++i)
                add (events[i].data, events[i].size, events[i].samplePosition);
    };
}

auto eventsOf (const juce::MidiBuffer& messages) noexcept
{
    return [&messages] (auto&& add)
    {
        for (const auto metadata : messages)
            add (metadata.data, metadata.numBytes, metadata.samplePosition);
    };
}
} // namespace

//==============================================================================
MidiSendQueue::Wakeup::Wakeup()
{
    [[maybe_unused]] const int result = sem_init (&semaphore, 0, 0);
    jassert (result == 0);
}

MidiSendQueue::Wakeup::~Wakeup()
{
    sem_destroy (&semaphore);
}

void MidiSendQueue::Wakeup::post() noexcept
{
    sem_post (&semaphore);
}

void MidiSendQueue::Wakeup::wait() noexcept
{
    while (sem_wait (&semaphore) != 0 && errno == EINTR)
        ;
}

void MidiSendQueue::Wakeup::waitFor (int milliseconds) noexcept
{
    timespec deadline {};
    clock_gettime (CLOCK_MONOTONIC, &deadline);

    const auto nanoseconds = (long long) deadline.tv_nsec + (long long) juce::jmax (0, milliseconds) * 1000000;
    deadline.tv_sec += (time_t) (nanoseconds / 1000000000);
    deadline.tv_nsec = (long) (nanoseconds % 1000000000);

    while (sem_clockwait (&semaphore, CLOCK_MONOTONIC, &deadline) != 0 && errno == EINTR)
        ;
}

//==============================================================================
MidiSendQueue::DeferredWakes::DeferredWakes (MidiSendQueue& queueToUse) noexcept : queue (queueToUse)
{
    jassert (queue.deferringThread.load() == nullptr);
    queue.deferringThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
}

MidiSendQueue::DeferredWakes::~DeferredWakes()
{
    queue.deferringThread.store (nullptr, std::memory_order_relaxed);

    if (queue.deferredWakeOwed.exchange (false, std::memory_order_relaxed))
        queue.wake (WakeIf::asleep);
}

//==============================================================================
MidiSendQueue::MidiSendQueue (Sink sinkToUse) : MidiSendQueue (std::move (sinkToUse), Resting())
{
}

MidiSendQueue::MidiSendQueue (Sink sinkToUse, Resting restingToUse)
    : juce::Thread ("MIDI send"),
      sink (std::move (sinkToUse)),
      ring (capacityBytes, true),
      readySizes (new std::atomic<juce::uint32>[capacityBytes / unitBytes]),
      resting (std::move (restingToUse)),
      eventBytes (capacityBytes)
{
    for (int i = 0; i < capacityBytes / unitBytes; ++i)
        readySizes[(size_t) i].store (0, std::memory_order_relaxed);

    block.ensureSize (4096);
    startThread (juce::Thread::Priority::high);
}

MidiSendQueue::~MidiSendQueue()
{
    signalThreadShouldExit();
    wakeUp.post();
    stopThread (-1);

    while (handOverNext())
        ;
}

bool MidiSendQueue::push (const Event* events, int numEvents, double startTimeMs, double samplesPerSecond,
                          BlockKind kind) noexcept
{
    return pushOrDrop (eventsOf (events, numEvents), startTimeMs, samplesPerSecond, kind);
}

bool MidiSendQueue::push (const juce::MidiBuffer& messages, double startTimeMs, double samplesPerSecond) noexcept
{
    return pushOrDrop (eventsOf (messages), startTimeMs, samplesPerSecond, BlockKind::plain);
}

bool MidiSendQueue::pushWaitingForRoom (const Event* events, int numEvents, double startTimeMs,
                                        double samplesPerSecond, int timeoutMs)
{
    return pushOrWait (eventsOf (events, numEvents), startTimeMs, samplesPerSecond, timeoutMs);
}

bool MidiSendQueue::pushWaitingForRoom (const juce::MidiBuffer& messages, double startTimeMs,
                                        double samplesPerSecond, int timeoutMs)
{
    return pushOrWait (eventsOf (messages), startTimeMs, samplesPerSecond, timeoutMs);
}

template <typename ForEachEvent>
bool MidiSendQueue::pushOrDrop (const ForEachEvent& forEachEvent, double startTimeMs, double samplesPerSecond,
                                BlockKind kind) noexcept
{
    const auto result = tryPush (forEachEvent, startTimeMs, samplesPerSecond, kind, WakeIf::asleep);

    if (result == PushResult::ringFull)
        ++numDropped;

    return result == PushResult::queued;
}

template <typename ForEachEvent>
bool MidiSendQueue::pushOrWait (const ForEachEvent& forEachEvent, double startTimeMs, double samplesPerSecond,
                                int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (juce::jmax (0, timeoutMs));

    for (;;)
    {
        // Counted as waiting and read before trying: a hand-over between the try and the
        // wait still wakes us.
        const Waiting waiting (*this);
        const auto handedOverBefore = numHandedOver.load();
        const auto result = tryPush (forEachEvent, startTimeMs, samplesPerSecond, BlockKind::plain, WakeIf::resting);

        if (result != PushResult::ringFull)
            return result == PushResult::queued;

        std::unique_lock<std::mutex> lock (handOverMutex);

        if (! handedOver.wait_until (lock, deadline, [&] { return numHandedOver.load() != handedOverBefore; }))
        {
            ++numDropped;
            return false;
        }
    }
}

template <typename ForEachEvent>
MidiSendQueue::PushResult MidiSendQueue::tryPush (const ForEachEvent& forEachEvent, double startTimeMs,
                                                  double samplesPerSecond, BlockKind kind, WakeIf wakeIf) noexcept
{
    int numEvents = 0;
    bool valid = true;
    juce::int64 bytes = (juce::int64) sizeof (BlockHeader);

    forEachEvent ([&] (const juce::uint8* data, int size, int)
                  {
                      ++numEvents;
                      valid = valid && data != nullptr && size > 0;
                      bytes += (juce::int64) sizeof (EventHeader) + juce::jmax (0, size);
                  });

    // Only a marker goes without messages.
    if (! valid || (numEvents == 0) != (kind == BlockKind::nrpnRegistersUnknown) || bytes > capacityBytes)
        return PushResult::neverFits;

    const auto recordSize = roundUpToUnit (bytes);

    if (recordSize > capacityBytes)
        return PushResult::neverFits;

    // Claim the place: the room between the write position and the oldest record not yet
    // taken. The read position never passes the write position, but it may pass what we
    // read of the write position a moment ago: others push and the hand-over thread takes
    // their records in between. Then the bytes in use come out below zero, the compare-and-
    // swap fails (the write position has moved) and we look again. Otherwise the bytes in
    // use are at most what the ring held when we looked at the read position (the write
    // position only grows): when the block does not fit, the ring was full at that moment.
    // The hand-over thread's release of the read position makes its reads of that room
    // happen before our writes.
    auto start = writePosition.load (std::memory_order_relaxed);

    for (;;)
    {
        testHook (Step::claimLooksAtReadPosition);
        const auto used = (juce::int64) (start - readPosition.load (std::memory_order_acquire));

        if (used + recordSize > capacityBytes)
            return PushResult::ringFull;

        if (writePosition.compare_exchange_weak (start, start + (juce::uint64) recordSize, std::memory_order_relaxed))
            break;
    }

    testHook (Step::claimedNotReady);

    auto position = start;
    const auto add = [this, &position] (const void* source, int size)
    {
        copyIn (position, source, size);
        position += (juce::uint64) size;
    };

    const BlockHeader header { startTimeMs, samplesPerSecond, numEvents, kind };
    add (&header, (int) sizeof (header));

    forEachEvent ([&add] (const juce::uint8* data, int size, int samplePosition)
                  {
                      const EventHeader eventHeader { samplePosition, size };
                      add (&eventHeader, (int) sizeof (eventHeader));
                      add (data, size);
                  });

    // The bytes are in place: the record is ready. Sequentially consistent, like the look
    // at the rest flag after it (wake).
    readySizes[unitOf (start)].store ((juce::uint32) recordSize, std::memory_order_seq_cst);
    numPushed.fetch_add (1, std::memory_order_release);

    wakeAfterPush (wakeIf);
    return PushResult::queued;
}

void MidiSendQueue::wakeAfterPush (WakeIf wakeIf) noexcept
{
    if (deferringThread.load (std::memory_order_relaxed) == juce::Thread::getCurrentThreadId())
        deferredWakeOwed.store (true, std::memory_order_relaxed);
    else
        wake (wakeIf);
}

void MidiSendQueue::wake (WakeIf wakeIf) noexcept
{
    // The pusher marks its record ready, then looks at the rest flag; the hand-over thread
    // sets the flag, then looks at the ring. All four are sequentially consistent, so they
    // fall into one order: whichever of the two stores comes first, the other thread's look
    // comes after it. Either the hand-over thread sees the record, or this sees it resting.
    auto state = rest.load (std::memory_order_seq_cst);

    // Whoever takes the flag back posts, once: one wake-up however many push at once. A
    // dozing thread looks at the ring again within a poll: the audio thread makes no system
    // call for it. A post that ends a doze just after it timed out ends the next rest at once.
    while (state == Rest::asleep || (state == Rest::dozing && wakeIf == WakeIf::resting))
    {
        if (rest.compare_exchange_weak (state, Rest::working))
        {
            ++numWakeUps;
            wakeUp.post();
            return;
        }
    }
}

bool MidiSendQueue::waitUntilHandedOver (int timeoutMs) const
{
    const Waiting waiting (*this);
    const auto target = numPushed.load();
    std::unique_lock<std::mutex> lock (handOverMutex);

    return handedOver.wait_for (lock, std::chrono::milliseconds (juce::jmax (0, timeoutMs)),
                                [&] { return numHandedOver.load() >= target; });
}

double MidiSendQueue::nowMs() const
{
    if (resting.clockMs != nullptr)
        return resting.clockMs();

    return juce::Time::getMillisecondCounterHiRes();
}

void MidiSendQueue::run()
{
    // Nothing has come yet: the first rest is a sleep.
    auto lastHandOverMs = nowMs() - resting.sleepAfterIdleMs;

    for (;;)
    {
        bool handedOverAny = false;

        while (handOverNext())
            handedOverAny = true;

        if (threadShouldExit())
            return;

        const auto now = nowMs();

        if (handedOverAny)
            lastHandOverMs = now;

        // The flag first, then the look at the ring, both sequentially consistent: a pusher
        // that marked its record ready after our look sees the flag (wake).
        const auto state = now - lastHandOverMs >= resting.sleepAfterIdleMs ? Rest::asleep : Rest::dozing;
        testHook (Step::restingBeforeFlag);
        rest.store (state, std::memory_order_seq_cst);
        testHook (Step::restingBeforeLook);

        // A record made ready before the pusher looked at the flag: carry on, unless the
        // pusher already took the flag, whose post then ends the wait at once.
        if ((isNextReady() || threadShouldExit()) && rest.exchange (Rest::working) == state)
            continue;

        testHook (Step::restingBeforeWait);

        if (state == Rest::asleep)
            wakeUp.wait();
        else
            wakeUp.waitFor (resting.pollIntervalMs);

        // Back after a time-out, or after a post that took the flag already. A pusher that
        // took it just as the wait timed out still posts; that post ends the next rest at
        // once, which then simply looks at the ring again. In the one order with the
        // pushers' looks, like the flag before the rest.
        rest.store (Rest::working, std::memory_order_seq_cst);
    }
}

bool MidiSendQueue::isNextReady() const noexcept
{
    return readySizes[unitOf (readPosition.load (std::memory_order_relaxed))].load (std::memory_order_seq_cst) != 0;
}

bool MidiSendQueue::handOverNext()
{
    const auto start = readPosition.load (std::memory_order_relaxed);
    auto& readySize = readySizes[unitOf (start)];
    const auto recordSize = readySize.load (std::memory_order_acquire);

    if (recordSize == 0)
        return false;

    auto position = start;
    const auto take = [this, &position] (void* dest, int size)
    {
        copyOut (position, dest, size);
        position += (juce::uint64) size;
    };

    BlockHeader header;
    take (&header, (int) sizeof (header));

    block.clear();

    for (int i = 0; i < header.numEvents; ++i)
    {
        EventHeader eventHeader;
        take (&eventHeader, (int) sizeof (eventHeader));
        take (eventBytes.get(), eventHeader.size);
        block.addEvent (eventBytes.get(), eventHeader.size, eventHeader.samplePosition);
    }

    // The record is taken: its room goes back to the pushers.
    readySize.store (0, std::memory_order_relaxed);
    readPosition.store (start + recordSize, std::memory_order_release);

    if (sink != nullptr)
        sink (block, header.startTimeMs, header.samplesPerSecond, header.kind);

    ++numHandedOver;

    if (numWaiting.load() > 0)
    {
        // Taking the mutex orders this against a waiter between its check and its wait.
        {
            const std::lock_guard<std::mutex> lock (handOverMutex);
        }

        handedOver.notify_all();
    }

    return true;
}

void MidiSendQueue::copyIn (juce::uint64 ringPosition, const void* source, int size) noexcept
{
    const auto offset = (int) (ringPosition % (juce::uint64) capacityBytes);
    const auto first = juce::jmin (size, capacityBytes - offset);
    std::memcpy (ring + offset, source, (size_t) first);
    std::memcpy (ring.get(), static_cast<const juce::uint8*> (source) + first, (size_t) (size - first));
}

void MidiSendQueue::copyOut (juce::uint64 ringPosition, void* dest, int size) const noexcept
{
    const auto offset = (int) (ringPosition % (juce::uint64) capacityBytes);
    const auto first = juce::jmin (size, capacityBytes - offset);
    std::memcpy (dest, ring + offset, (size_t) first);
    std::memcpy (static_cast<juce::uint8*> (dest) + first, ring.get(), (size_t) (size - first));
}
