// Timed blocks of MIDI on their way from any thread (the audio thread too) to an output.
#pragma once

#include "core/engine/TestHook.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include <semaphore.h>

/** Timed blocks of MIDI on their way from any thread to an output, in one order.

    The audio thread must not allocate, lock or wait, but handing a block to a MIDI output
    does all three. So push() copies the block into a ring of fixed size, and a thread of the
    queue's own rebuilds the block and hands it to the sink with its start time and sample
    rate unchanged: the messages still go out at the times they were given. Blocks reach the
    sink in the order in which their pushes took their place in the ring, whatever their kind
    or size: a SysEx dump never overtakes a controller pushed before it, nor the other way
    round.

    Who may touch what:
    - push() may be called from any thread, several at once. It takes no lock and never
      waits for another thread: a pusher claims its place in the ring with one atomic
      compare-and-swap on the write position (which fails only when another pusher has just
      claimed a place), copies its block there and marks the place ready with one atomic
      store. A pusher that is pre-empted between the two holds back the hand-over of what
      follows it, never another push. A block that does not fit into the ring is dropped:
      the ring was too full for it at the moment the pusher looked at the read position.
    - The hand-over thread alone reads the ring and frees its room (the read position). When
      nothing is ready it rests in one of two ways. While blocks keep coming it dozes: it
      looks at the ring again every pollIntervalMs on its own, so that pushes find it awake
      and need to wake nobody (a wake-up is a system call, and the woken thread tends to
      pre-empt the pushing thread). Once it has handed over nothing for sleepAfterIdleMs it
      goes to sleep and waits, without a time-out, to be woken: an idle instance makes no
      timer wake-ups.
    - push() wakes the hand-over thread only when it sleeps, whichever thread pushes (a host
      may play its blocks and hand over parameter changes on any of a pool of threads): a
      dozing thread finds the block within a poll. A thread that holds a DeferredWakes (the
      audio thread for one block) pushes without waking anyone, and the scope's end wakes a
      sleeping thread once for all of the block's pushes.
    - Threads other than the audio thread may use pushWaitingForRoom(), which waits for the
      hand-over thread to make room rather than drop the block. It wakes a dozing thread
      too: an edit goes out at once, and its system call is not the audio thread's.
*/
class MidiSendQueue : private juce::Thread
{
public:
    /** What a block is to the sink. */
    enum class BlockKind : juce::int32
    {
        plain,
        parameterNrpn,          // one parameter change as its four NRPN controllers, which the
                                // sink may shorten to those the synth does not have yet
        nrpnRegistersUnknown    // no messages: a mark in the order, from which the sink takes
                                // the synth's NRPN registers as unknown
    };

    using Sink = std::function<void (const juce::MidiBuffer& messages, double startTimeMs,
                                     double samplesPerSecond, BlockKind kind)>;

    /** One message of a block: its bytes and its sample position in the block. */
    struct Event
    {
        const juce::uint8* data = nullptr;
        int size = 0;
        int samplePosition = 0;
    };

    /** The ring's size: a block takes its messages' bytes and a few bytes more for each of
        them (recordBytes), rounded up to whole 8-byte units.
    */
    static constexpr int capacityBytes = 1 << 16;

    /** How many bytes of the ring a block of one message of that many bytes takes. */
    static constexpr int recordBytes (int messageBytes) noexcept;

    /** How the hand-over thread rests when nothing is ready. */
    struct Resting
    {
        /** How often a dozing thread looks at the ring. A block pushed while it dozes waits
            at most this long before it is handed over; the audio thread stamps its messages
            with a time that lies the MIDI delay ahead, and the output sends them at that time.
        */
        int pollIntervalMs = 1;

        /** How long the thread dozes after its last hand-over before it sleeps: longer than
            the time between two blocks at the largest block sizes hosts use (8192 samples at
            44.1 kHz take 186 ms), so that a playing host never lets it fall asleep.
        */
        double sleepAfterIdleMs = 200.0;

        /** The time in milliseconds that the idle stretch is measured by; the system's
            steady clock when empty (tests give their own).
        */
        std::function<double()> clockMs;
    };

    /** Starts the hand-over thread, asleep until the first push. */
    explicit MidiSendQueue (Sink sinkToUse);
    MidiSendQueue (Sink sinkToUse, Resting restingToUse);

    /** Hands over what is still queued, then stops the thread. */
    ~MidiSendQueue() override;

    /** Queues the events as one block; false (nothing queued) when it does not fit. Never
        waits for another thread. Only a nrpnRegistersUnknown block has no events (and must
        have none).
    */
    bool push (const Event* events, int numEvents, double startTimeMs, double samplesPerSecond,
               BlockKind kind = BlockKind::plain) noexcept;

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

    /** While one lives, the pushes of the thread that made it wake nobody; when it goes, the
        hand-over thread is woken once if it sleeps and this thread pushed anything. One
        thread at a time holds one (the audio thread, for the length of a block); pushes from
        other threads meanwhile wake a sleeping hand-over thread as always.
    */
    class DeferredWakes
    {
    public:
        explicit DeferredWakes (MidiSendQueue& queueToUse) noexcept;
        ~DeferredWakes();

    private:
        MidiSendQueue& queue;

        JUCE_DECLARE_NON_COPYABLE (DeferredWakes)
    };

    /** Waits until every block pushed so far has reached the sink; false on time-out. The
        hand-over thread wakes the waiter after each block. For tests and tools: the plug-in
        itself never waits for the hand-over.
    */
    bool waitUntilHandedOver (int timeoutMs) const;

    /** How many blocks found the ring full. */
    int getNumDropped() const noexcept      { return numDropped.load(); }

    /** How often a pusher woke the resting hand-over thread, and whether it sleeps or
        dozes now (for tests and tools).
    */
    juce::uint64 getNumWakeUps() const noexcept     { return numWakeUps.load(); }
    bool isHandOverThreadAsleep() const noexcept    { return rest.load() == Rest::asleep; }
    bool isHandOverThreadDozing() const noexcept    { return rest.load() == Rest::dozing; }

    /** The moments between two atomic steps at which a test may step in (setTestHook). */
    enum class Step
    {
        claimLooksAtReadPosition,   // a pusher has looked at the write position, not yet at the read position
        claimedNotReady,            // a pusher has claimed its place and not yet marked it ready
        restingBeforeFlag,          // the hand-over thread has found nothing ready, not yet set how it rests
        restingBeforeLook,          // ... and has set how it rests, not yet looked at the ring again
        restingBeforeWait           // ... and has looked and found nothing, not yet begun to wait
    };

    /** Tests only: calls hook (step) on the thread that reaches each step (see TestHook). */
    void setTestHook (std::function<void (Step)> hook)      { testHook.set (std::move (hook)); }

private:
    // A record in the ring: the block's header, then each event's header and bytes, then
    // padding to a whole unit. Records start on unit boundaries.
    static constexpr int unitBytes = 8;

    struct BlockHeader
    {
        double startTimeMs;
        double samplesPerSecond;
        juce::int32 numEvents;
        BlockKind kind;
    };

    struct EventHeader
    {
        juce::int32 samplePosition;
        juce::int32 size;
    };

    static constexpr int roundUpToUnit (juce::int64 bytes) noexcept
    {
        return (int) ((bytes + unitBytes - 1) / unitBytes * unitBytes);
    }

    /** A POSIX semaphore: post() takes no lock, so the audio thread may wake the hand-over
        thread with it.
    */
    class Wakeup
    {
    public:
        Wakeup();
        ~Wakeup();

        void post() noexcept;
        void wait() noexcept;

        /** Waits until posted or the time is up, measured by the monotonic clock (a change of
            the wall clock neither stretches nor cuts the wait).
        */
        void waitFor (int milliseconds) noexcept;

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

    // Which rest of the hand-over thread a push ends: the audio thread's pushes end only a
    // sleep (a dozing thread finds them within a poll), other threads' any rest.
    enum class WakeIf
    {
        asleep,
        resting
    };

    // forEachEvent (add) calls add (data, size, samplePosition) for each message of the block.
    template <typename ForEachEvent>
    PushResult tryPush (const ForEachEvent& forEachEvent, double startTimeMs, double samplesPerSecond,
                        BlockKind kind, WakeIf wakeIf) noexcept;

    template <typename ForEachEvent>
    bool pushOrDrop (const ForEachEvent& forEachEvent, double startTimeMs, double samplesPerSecond,
                     BlockKind kind) noexcept;

    template <typename ForEachEvent>
    bool pushOrWait (const ForEachEvent& forEachEvent, double startTimeMs, double samplesPerSecond, int timeoutMs);

    // How the hand-over thread is: working, or resting in the semaphore in one of two ways.
    enum class Rest : int
    {
        working,
        dozing,     // a timed wait: it looks at the ring again on its own
        asleep      // an untimed wait: only a post brings it back
    };

    /** After a push: wakes the hand-over thread as wakeIf says, or leaves that to the
        pushing thread's DeferredWakes.
    */
    void wakeAfterPush (WakeIf wakeIf) noexcept;

    /** Wakes the hand-over thread if it sleeps, or (WakeIf::resting) if it dozes too. */
    void wake (WakeIf wakeIf) noexcept;

    /** The time the idle stretch is measured by. Hand-over thread. */
    double nowMs() const;

    void run() override;

    /** Whether the record at the read position is ready. Hand-over thread. */
    bool isNextReady() const noexcept;

    /** Hands the oldest queued block to the sink; false when none is ready. Hand-over thread. */
    bool handOverNext();

    void copyIn (juce::uint64 ringPosition, const void* source, int size) noexcept;
    void copyOut (juce::uint64 ringPosition, void* dest, int size) const noexcept;

    static size_t unitOf (juce::uint64 ringPosition) noexcept
    {
        return (size_t) (ringPosition % (juce::uint64) capacityBytes) / unitBytes;
    }

    const Sink sink;

    // The ring's bytes: a pusher writes only the place it claimed, the hand-over thread reads
    // only places marked ready.
    juce::HeapBlock<juce::uint8> ring;

    // For the unit where a record starts: the record's size once its bytes are in place, 0
    // otherwise. The pusher stores it last; the hand-over thread clears it when it takes the
    // record, before it frees the room. The pusher's store and the hand-over thread's look
    // before it rests are sequentially consistent (see wake).
    std::unique_ptr<std::atomic<juce::uint32>[]> readySizes;

    // Positions count bytes from the start, never wrapping; the ring position is their
    // remainder. The pushers move writePosition, the hand-over thread readPosition.
    std::atomic<juce::uint64> writePosition { 0 }, readPosition { 0 };

    const Resting resting;

    Wakeup wakeUp;
    std::atomic<Rest> rest { Rest::working };           // set by the hand-over thread before it
                                                        // rests, taken back by whoever wakes it
    std::atomic<juce::Thread::ThreadID> deferringThread { nullptr };
    std::atomic<bool> deferredWakeOwed { false };       // the deferring thread's own

    std::atomic<juce::uint64> numPushed { 0 }, numHandedOver { 0 }, numWakeUps { 0 };
    std::atomic<int> numDropped { 0 };

    // Wakes whoever waits for blocks to be handed over (waitUntilHandedOver, or a push that
    // waits for room); the hand-over thread notifies after a block while anyone waits.
    struct Waiting
    {
        explicit Waiting (const MidiSendQueue& q) noexcept : queue (q)   { ++queue.numWaiting; }
        ~Waiting()                                                        { --queue.numWaiting; }

        const MidiSendQueue& queue;
    };

    mutable std::atomic<int> numWaiting { 0 };
    mutable std::mutex handOverMutex;
    mutable std::condition_variable handedOver;

    // The hand-over thread's own.
    juce::MidiBuffer block;
    juce::HeapBlock<juce::uint8> eventBytes;

    TestHook<Step> testHook;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiSendQueue)
};

constexpr int MidiSendQueue::recordBytes (int messageBytes) noexcept
{
    return roundUpToUnit ((juce::int64) (sizeof (BlockHeader) + sizeof (EventHeader)) + messageBytes);
}
