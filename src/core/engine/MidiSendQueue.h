// Timed blocks of MIDI on their way from any thread (the audio thread too) to an output.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include <semaphore.h>

/** Timed blocks of MIDI on their way from any thread to an output, in one order.

    The audio thread must not allocate, lock a mutex or wait, but handing a block to a MIDI
    output does all three. So push() copies the block into a ring of fixed size and wakes a
    thread of its own, which rebuilds the block and hands it to the sink with its start time
    and sample rate unchanged: the messages still go out at the times they were given. Blocks
    reach the sink in the order they were pushed, whatever their kind or size: a SysEx dump
    never overtakes a controller pushed before it, nor the other way round.

    push() may be called from any thread; it never allocates, takes no mutex and waits only
    for another push to finish copying. The wake-up is a POSIX semaphore post, which takes
    no lock either. A block that does not fit into the ring is dropped. Threads other than
    the audio thread may use pushWaitingForRoom() instead, which waits for the hand-over
    thread to make room rather than drop the block.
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

    /** The ring's size. A block takes its messages' bytes and a few bytes more for each of
        them (recordBytes); the ring holds one byte less than its size.
    */
    static constexpr int capacityBytes = 1 << 16;

    /** How many bytes of the ring a block of one message of that many bytes takes. */
    static constexpr int recordBytes (int messageBytes) noexcept;

    /** Starts the hand-over thread. */
    explicit MidiSendQueue (Sink sinkToUse);

    /** Hands over what is still queued, then stops the thread. */
    ~MidiSendQueue() override;

    /** Queues the events as one block; false (nothing queued) when it does not fit. Never
        waits for the hand-over thread.
    */
    bool push (const Event* events, int numEvents, double startTimeMs, double samplesPerSecond) noexcept;

    /** Queues the buffer's messages as one block; false when it does not fit. */
    bool push (const juce::MidiBuffer& messages, double startTimeMs, double samplesPerSecond) noexcept;

    /** Like push(), but while the ring is too full for the block it waits, up to timeoutMs,
        for the hand-over thread to make room. False when the block can never fit, is empty,
        or the time ran out. Not for the audio thread.
    */
    bool pushWaitingForRoom (const Event* events, int numEvents, double startTimeMs,
                             double samplesPerSecond, int timeoutMs);
    bool pushWaitingForRoom (const juce::MidiBuffer& messages, double startTimeMs,
                             double samplesPerSecond, int timeoutMs);

    /** Waits until every block pushed so far has reached the sink; false on time-out. The
        hand-over thread wakes the waiter after each block. For tests and tools: the plug-in
        itself never waits for the hand-over.
    */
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

    /** A POSIX semaphore: post() is lock-free and async-signal-safe, so the audio thread may
        wake the hand-over thread with it.
    */
    class Wakeup
    {
    public:
        Wakeup();
        ~Wakeup();

        void post() noexcept;
        void wait() noexcept;

    private:
        sem_t semaphore;

        JUCE_DECLARE_NON_COPYABLE (Wakeup)
    };

    enum class PushResult
    {
        queued,
        ringFull,
        neverFits       // empty, a message without bytes, or larger than the ring
    };

    // forEachEvent (add) calls add (data, size, samplePosition) for each message of the block.
    template <typename ForEachEvent>
    PushResult tryPush (const ForEachEvent& forEachEvent, double startTimeMs, double samplesPerSecond) noexcept;

    template <typename ForEachEvent>
    bool pushOrDrop (const ForEachEvent& forEachEvent, double startTimeMs, double samplesPerSecond) noexcept;

    template <typename ForEachEvent>
    bool pushOrWait (const ForEachEvent& forEachEvent, double startTimeMs, double samplesPerSecond, int timeoutMs);

    void run() override;

    /** Hands the oldest queued block to the sink; false when none is queued. */
    bool handOverNext();

    void copyIn (int ringPosition, const void* source, int size) noexcept;
    void copyOut (int ringPosition, void* dest, int size) const noexcept;

    const Sink sink;

    juce::HeapBlock<juce::uint8> ring;
    juce::AbstractFifo fifo { capacityBytes };
    juce::SpinLock pushLock;            // one writer at a time
    Wakeup wakeUp;

    std::atomic<juce::uint64> numPushed { 0 }, numHandedOver { 0 };
    std::atomic<int> numDropped { 0 };

    // Wakes whoever waits for blocks to be handed over (waitUntilHandedOver, or a push that
    // waits for room); the hand-over thread notifies after each block.
    mutable std::mutex handOverMutex;
    mutable std::condition_variable handedOver;

    // The hand-over thread's own.
    juce::MidiBuffer block;
    juce::HeapBlock<juce::uint8> eventBytes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiSendQueue)
};

constexpr int MidiSendQueue::recordBytes (int messageBytes) noexcept
{
    return (int) (sizeof (BlockHeader) + sizeof (EventHeader)) + messageBytes;
}
