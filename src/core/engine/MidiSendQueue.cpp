// The send queue: copying blocks into the ring and handing them to the output on its own thread.
#include "core/engine/MidiSendQueue.h"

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
    wakeUp.signal();
    stopThread (-1);

    while (handOverNext())
        ;
}

bool MidiSendQueue::push (const Event* events, int numEvents, double startTimeMs, double samplesPerSecond) noexcept
{
    if (events == nullptr || numEvents <= 0)
        return false;

    juce::int64 numBytes = (juce::int64) sizeof (BlockHeader);

    for (int i = 0; i < numEvents; ++i)
    {
        if (events[i].data == nullptr || events[i].size <= 0)
            return false;

        numBytes += (juce::int64) sizeof (EventHeader) + events[i].size;
    }

    return pushRecord (numEvents, numBytes, startTimeMs, samplesPerSecond,
                       [events, numEvents] (auto&& add)
                       {
                           for (int i = 0; i < numEvents; ++i)
                               add (events[i].data, events[i].size, events[i].samplePosition);
                       });
}

bool MidiSendQueue::push (const juce::MidiBuffer& messages, double startTimeMs, double samplesPerSecond) noexcept
{
    int numEvents = 0;
    juce::int64 numBytes = (juce::int64) sizeof (BlockHeader);

    for (const auto metadata : messages)
    {
        ++numEvents;
        numBytes += (juce::int64) sizeof (EventHeader) + metadata.numBytes;
    }

    if (numEvents == 0)
        return false;

    return pushRecord (numEvents, numBytes, startTimeMs, samplesPerSecond,
                       [&messages] (auto&& add)
                       {
                           for (const auto metadata : messages)
                               add (metadata.data, metadata.numBytes, metadata.samplePosition);
                       });
}

template <typename ForEachEvent>
bool MidiSendQueue::pushRecord (int numEvents, juce::int64 recordSize, double startTimeMs, double samplesPerSecond,
                                ForEachEvent&& forEachEvent) noexcept
{
    {
        const juce::SpinLock::ScopedLockType sl (pushLock);

        if (recordSize > fifo.getFreeSpace())
        {
            ++numDropped;
            return false;
        }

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

    wakeUp.signal();
    return true;
}

bool MidiSendQueue::waitUntilHandedOver (int timeoutMs) const
{
    const auto target = numPushed.load();
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);

    while (numHandedOver.load() < target)
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;

        juce::Thread::sleep (1);
    }

    return true;
}

void MidiSendQueue::run()
{
    // Every push and the destructor wake it: no need to look in between.
    while (! threadShouldExit())
    {
        wakeUp.wait (-1);

        while (handOverNext())
            ;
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
