// The send queue: copying blocks into the ring and handing them to the output on its own thread.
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

//==============================================================================
MidiSendQueue::MidiSendQueue (Sink sinkToUse)
    : juce::Thread ("MIDI send"),
      sink (std::move (sinkToUse)),
      ring (capacityBytes, true),
      eventBytes (capacityBytes)
{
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

bool MidiSendQueue::push (const Event* events, int numEvents, double startTimeMs, double samplesPerSecond) noexcept
{
    return pushOrDrop (eventsOf (events, numEvents), startTimeMs, samplesPerSecond);
}

bool MidiSendQueue::push (const juce::MidiBuffer& messages, double startTimeMs, double samplesPerSecond) noexcept
{
    return pushOrDrop (eventsOf (messages), startTimeMs, samplesPerSecond);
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
bool MidiSendQueue::pushOrDrop (const ForEachEvent& forEachEvent, double startTimeMs, double samplesPerSecond) noexcept
{
    const auto result = tryPush (forEachEvent, startTimeMs, samplesPerSecond);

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
        // Read before trying: a hand-over between the try and the wait still wakes us.
        const auto handedOverBefore = numHandedOver.load();
        const auto result = tryPush (forEachEvent, startTimeMs, samplesPerSecond);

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
                                                  double samplesPerSecond) noexcept
{
    int numEvents = 0;
    bool valid = true;
    juce::int64 recordSize = (juce::int64) sizeof (BlockHeader);

    forEachEvent ([&] (const juce::uint8* data, int size, int)
                  {
                      ++numEvents;
                      valid = valid && data != nullptr && size > 0;
                      recordSize += (juce::int64) sizeof (EventHeader) + juce::jmax (0, size);
                  });

    // The ring holds one byte less than its size.
    if (! valid || numEvents == 0 || recordSize >= capacityBytes)
        return PushResult::neverFits;

    {
        const juce::SpinLock::ScopedLockType sl (pushLock);

        if (recordSize > fifo.getFreeSpace())
            return PushResult::ringFull;

        const auto numBytes = (int) recordSize;
        int start1, size1, start2, size2;
        fifo.prepareToWrite (numBytes, start1, size1, start2, size2);

        int position = start1;
        const auto add = [this, &position] (const void* source, int size)
        {
            copyIn (position, source, size);
            position = (position + size) % capacityBytes;
        };

        const BlockHeader header { startTimeMs, samplesPerSecond, numEvents, numBytes };
        add (&header, (int) sizeof (header));

        forEachEvent ([&add] (const juce::uint8* data, int size, int samplePosition)
                      {
                          const EventHeader eventHeader { samplePosition, size };
                          add (&eventHeader, (int) sizeof (eventHeader));
                          add (data, size);
                      });

        fifo.finishedWrite (numBytes);
        ++numPushed;
    }

    wakeUp.post();
    return PushResult::queued;
}

bool MidiSendQueue::waitUntilHandedOver (int timeoutMs) const
{
    const auto target = numPushed.load();
    std::unique_lock<std::mutex> lock (handOverMutex);

    return handedOver.wait_for (lock, std::chrono::milliseconds (juce::jmax (0, timeoutMs)),
                                [&] { return numHandedOver.load() >= target; });
}

void MidiSendQueue::run()
{
    // Every push and the destructor post: no need to look in between.
    for (;;)
    {
        wakeUp.wait();

        while (handOverNext())
            ;

        if (threadShouldExit())
            return;
    }
}

bool MidiSendQueue::handOverNext()
{
    const auto numReady = fifo.getNumReady();

    if (numReady < (int) sizeof (BlockHeader))
        return false;

    int position, size1, start2, size2;
    fifo.prepareToRead (numReady, position, size1, start2, size2);

    const auto take = [this, &position] (void* dest, int size)
    {
        copyOut (position, dest, size);
        position = (position + size) % capacityBytes;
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

    fifo.finishedRead (header.numBytes);

    if (sink != nullptr)
        sink (block, header.startTimeMs, header.samplesPerSecond);

    ++numHandedOver;

    // Taking the mutex orders this against a waiter between its check and its wait.
    {
        const std::lock_guard<std::mutex> lock (handOverMutex);
    }

    handedOver.notify_all();
    return true;
}

void MidiSendQueue::copyIn (int ringPosition, const void* source, int size) noexcept
{
    const auto first = juce::jmin (size, capacityBytes - ringPosition);
    std::memcpy (ring + ringPosition, source, (size_t) first);
    std::memcpy (ring.get(), static_cast<const juce::uint8*> (source) + first, (size_t) (size - first));
}

void MidiSendQueue::copyOut (int ringPosition, void* dest, int size) const noexcept
{
    const auto first = juce::jmin (size, capacityBytes - ringPosition);
    std::memcpy (dest, ring + ringPosition, (size_t) first);
    std::memcpy (static_cast<juce::uint8*> (dest) + first, ring.get(), (size_t) (size - first));
}
