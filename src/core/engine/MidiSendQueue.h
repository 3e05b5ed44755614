// Timed blocks of MIDI on their way from any thread (the audio thread too) to an output.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <functional>

/** Timed blocks of MIDI on their way from the audio thread to an output.

    The audio thread must not allocate or wait, but handing a block to a MIDI output does
    both. So push() copies the block into a ring of fixed size and wakes a thread of its
    own, which rebuilds the block and hands it to the sink with its start time and sample
    rate unchanged: the messages still go out at the times they were given. Blocks reach
    the sink in the order they were pushed.

    push() may be called from any thread; it never allocates and waits only for another
    push to finish copying. A block that does not fit into the ring is dropped.
*/
class MidiSendQueue : private juce::Thread
{
public:
    using Sink = std::function<void (const juce::MidiBuffer& messages, double startTimeMs,
                                     double samplesPerSecond)>;

    /** One message of a block: its bytes and its sample position in the block. */
    struct Event
    {
        const juce::uint8* data = nullptr;
        int size = 0;
        int samplePosition = 0;
    };

    static constexpr int capacityBytes = 1 << 16;

    /** Starts the hand-over thread. */
    explicit MidiSendQueue (Sink sinkToUse);

    /** Hands over what is still queued, then stops the thread. */
    ~MidiSendQueue() override;

    /** Queues the events as one block; false (nothing queued) when it does not fit. */
    bool push (const Event* events, int numEvents, double startTimeMs, double samplesPerSecond) noexcept;

    /** Queues the buffer's messages as one block; false when it does not fit. */
    bool push (const juce::MidiBuffer& messages, double startTimeMs, double samplesPerSecond) noexcept;

    /** Waits until every block pushed so far has reached the sink; false on time-out. */
    bool waitUntilHandedOver (int timeoutMs) const;

    /** How many blocks found the ring full. */
    int getNumDropped() const noexcept     { return numDropped.load(); }

private:
    struct BlockHeader
    {
        double startTimeMs;
        double samplesPerSecond;
        juce::int32 numEvents;
        juce::int32 numBytes;       // the whole record, this header included
    };

    struct EventHeader
    {
        juce::int32 samplePosition;
        juce::int32 size;
    };

    template <typename ForEachEvent>
    bool pushRecord (int numEvents, juce::int64 recordSize, double startTimeMs, double samplesPerSecond,
                     ForEachEvent&& forEachEvent) noexcept;

    void run() override;

    /** Hands the oldest queued block to the sink; false when none is queued. */
    bool handOverNext();

    void copyIn (int ringPosition, const void* source, int size) noexcept;
    void copyOut (int ringPosition, void* dest, int size) const noexcept;

    const Sink sink;

    juce::HeapBlock<juce::uint8> ring;
    juce::AbstractFifo fifo { capacityBytes };
    juce::SpinLock pushLock;            // one writer at a time
    juce::WaitableEvent wakeUp;

    std::atomic<juce::uint64> numPushed { 0 }, numHandedOver { 0 };
    std::atomic<int> numDropped { 0 };

    // The hand-over thread's own.
    juce::MidiBuffer block;
    juce::HeapBlock<juce::uint8> eventBytes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiSendQueue)
};
