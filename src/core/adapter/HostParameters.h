// The host's 443 parameters: names, ranges, texts and the bridge between normalised and synth values.
#pragma once

#include "core/engine/MidiCntrState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** What the host sees of each parameter (HostParameterIndex) and how its normalised value
    maps to the value the synth knows.

    Parameters 0..183 are edit buffer bytes, ranged by the parameter tables. The others are
    the program (0..127), the bank (0..2), the controllers, aftertouch and channel pressure
    (0..127) and the pitch wheel (0..16363); their values are kept here. A value's
    normalised form is value / its scale (the largest value), always within 0..1: a byte
    beyond its parameter's range (the synth may send one in a dump) is kept as it is and
    reads as the nearest end of the range.

    It also remembers, for each parameter, the value the host last knew (it set it, or was
    told it), so that after the edit buffer changes as a whole the processor tells the host
    exactly the values that changed.
*/
class HostParameters
{
public:
    explicit HostParameters (MidiCntrState& state);

    static bool isSynthParameter (int index) noexcept;
    static bool isHostParameter (int index) noexcept;

    /** The largest value of the parameter; 0 for an index outside 0..442. */
    int getScale (int index) const noexcept;

    /** What the normalised value stands for in the parameter's own range (a half rounds to
        the even value); NaN and values outside 0..1 count as their nearest end.
    */
    int toStoredValue (int index, float normalisedValue) const noexcept;

    /** The value in store: the edit buffer byte, or the kept host value. */
    int getStoredValue (int index) const noexcept;

    /** The value in store, kept within 0..scale: what the host's normalised value stands for. */
    int getValueInRange (int index) const noexcept;

    /** The normalised form of the value in store, within 0..1. */
    float getNormalisedValue (int index) const noexcept;

    /** A stored value kept within 0..scale, and its normalised form. */
    int toValueInRange (int index, int storedValue) const noexcept;
    float toNormalisedValue (int index, int valueInRange) const noexcept;

    //==============================================================================
    // What the host may hand back. A VST3 host hands every value the plug-in reports back
    // to it in a later block's parameter changes (its echo), and the framework hands the
    // report itself to the parameter at once. A value read from one sound must never land
    // in another: each report of a synth parameter is noted with the edit buffer revision
    // it was read at, and a host value equal to a report of an older revision, within a few
    // blocks of the report, is such an echo, and is dropped. The last few reports of each
    // parameter are kept. Host automation that happens to carry that very value in those
    // blocks loses that one point; any other value, and any value once the blocks have
    // passed, applies.
    //
    // Only two ways bring an echo: a block's parameter changes, which the VST3 wrapper hands
    // to the parameters on the thread that runs the block, right before it; and the report
    // handed straight back, inside the report's own call to the host on the reporting
    // thread. A value the host sets between blocks (from its own control, on its
    // user-interface thread; the wrapper passes those on only while the transport stands)
    // is neither, and applies however long ago the last block ran. So the rule holds only
    // on a thread that has run one of this instance's blocks, and on a thread while it
    // reports that very parameter.
    //
    // A thread is known by its first block, which marks it after that block's own changes
    // have applied: the wrapper calls nothing of ours on the audio thread before them. An
    // echo in that very block needs the sound replaced between a report and the first block
    // of a thread the host has just taken into its pool; then that one value applies, and
    // the host holds it as the plug-in does. A thread is known by what its own storage keeps,
    // which ends with it, whatever id the system gives the next thread; a host may run blocks
    // on as many threads as it likes, and one thread may run the blocks of as many instances
    // as the host likes (noteBlockProcessed).

    /** Notes a report of synth parameter `index`: its value (within 0..scale) read from the
        edit buffer at `revision`. Message thread.
    */
    void noteReported (int index, int value, juce::uint32 revision) noexcept;

    /** Whether a value the host sets now, on the calling thread, for synth parameter `index`
        is the echo of a report read from another sound than the edit buffer's, at
        `currentRevision`: it comes on a thread that runs this instance's blocks, or inside
        this thread's report of that parameter, and equals a report of another sound within
        the window. Any thread, the audio thread too: no lock, no allocation, no system call.
    */
    bool isEchoOfAnotherSound (int index, int value, juce::uint32 currentRevision) const noexcept;

    /** An echo of another sound was dropped: the host holds that value, which it is to be
        told again (takeEchoesDropped). Any thread, the audio thread too.
    */
    void noteEchoDropped (int index, int value) noexcept;

    /** Whether an echo was dropped since the last call. */
    bool takeEchoesDropped() noexcept           { return echoesDropped.exchange (false); }

    /** A restore has replaced the sound, and the host reads every value back after it in
        place of those it held (JUCE's hosting, for one, overwrites the values it had yet to
        hand back): no echo of a report from before the restore comes after it, so from now
        on only the reports made since count. Any thread but the audio thread.
    */
    void forgetReports() noexcept;

    /** The audio thread counts its blocks, by which the reports' echoes come, and marks the
        calling thread as one that runs this instance's blocks. The host runs one block at a
        time, so the count has one writer: a load and a store, without the locked add that a
        count of several writers would cost every block.

        A thread is known in two ways. Each thread gets a serial of its own on its first
        block, which no later thread shares whatever id it gets, and the instance keeps the
        serial of the thread that ran its last block: a host that runs the blocks of every
        instance in the project on one thread (as it does with multi-core processing off) is
        known to each of them however many there are, and a block on the thread that ran the
        last one costs one compare. A thread that takes the instance's blocks over (from
        another thread, or as the first) also marks the instance in its own storage, the one
        it took last first, and keeps the last marksPerThread instances it took (the plug-in
        drives one synth: a project holds one or two of it), so that in a pool of any number
        of threads that share the blocks of a few instances, each thread is known to each
        instance it ran. The serial and the marks live in the thread's thread-local storage:
        no allocation, lock or system call, not even on a thread's first block in a plug-in
        loaded at run time, and they go with the thread when it ends.
    */
    void noteBlockProcessed() noexcept;

    /** Whether the calling thread has run a block of this instance: it ran the last one, or
        it still marks the instance (noteBlockProcessed). Any thread.
    */
    bool isBlockThread() const noexcept;

    /** How many instances a thread marks (noteBlockProcessed): with its own serial they fill
        the 32 bytes of its storage.
    */
    static constexpr int marksPerThread = 7;

    /** While it lives, the calling thread reports synth parameter `index` to the host: what
        comes back to the parameter on this thread meanwhile is the report handed back.
        Message thread.
    */
    class ReportInProgress
    {
    public:
        ReportInProgress (HostParameters& owner, int index) noexcept;
        ~ReportInProgress();

    private:
        HostParameters& parameters;
        const int previousIndex;
        const juce::Thread::ThreadID previousThread;

        JUCE_DECLARE_NON_COPYABLE (ReportInProgress)
    };

    /** How many blocks after a report its echo may still come. */
    static constexpr juce::uint32 echoBlocks = 4;

    /** Keeps the value of a parameter from 184 on; returns whether it differed. */
    bool exchangeHostValue (int index, int value) noexcept;

    /** The value (within 0..scale) that the host last knew for the parameter. Any thread. */
    int getValueKnownToHost (int index) const noexcept;
    void setValueKnownToHost (int index, int value) noexcept;

    /** Every parameter's current value becomes the one the host knows (the host reads them
        all itself, as it does when it makes the plug-in or restores a state).
    */
    void takeCurrentValuesAsKnown() noexcept;

    /** Whether the value in range of some parameter is not the one the host knows. Any thread. */
    bool hasValuesUnknownToHost() const noexcept;

    /** The host's name of the parameter; never empty for 0..442. The program bytes that the
        model leaves unnamed (99, 100, 111..119) get a name that says what they are.
    */
    juce::String getName (int index) const;

    /** The text of the parameter at a value of its own range. */
    juce::String getTextForValue (int index, int value) const;

    /** The normalised value a text names; `fallback` when it names none. */
    float getValueForText (int index, const juce::String& text, float fallback) const;

    /** The default program's byte for a synth parameter, 100 for VOLUME, else 0 (normalised). */
    float getDefaultValue (int index) const;

private:
    MidiCntrState& state;

    // Values of parameters 184..442 in their own range; written on the audio and message
    // threads, read on any.
    std::array<std::atomic<int>, HostParameterIndex::count> hostValues {};

    // What the host last knew of each parameter (within 0..scale); written by host changes
    // on the audio thread and by reports on the message thread.
    std::array<std::atomic<int>, HostParameterIndex::count> knownToHost {};

    // The latest reports of each synth parameter, each packed in one word (Report), and
    // where the next one goes: written on the message thread (and cleared by a restore,
    // which may run on a thread of the host's), read on any.
    struct Report
    {
        static constexpr juce::uint64 present = (juce::uint64) 1 << 63;
        static constexpr juce::uint32 blockMask = 0x7fffff;       // 23 bits
        static constexpr juce::uint32 revisionMask = 0xffffff;    // 24 bits

        static juce::uint64 pack (int value, juce::uint32 revision, juce::uint32 block) noexcept
        {
            return present | (juce::uint64) (block & blockMask) << 40 | (juce::uint64) (revision & revisionMask) << 16
                     | (juce::uint64) (value & 0xffff);
        }

        static int valueOf (juce::uint64 r) noexcept              { return (int) (r & 0xffff); }
        static juce::uint32 revisionOf (juce::uint64 r) noexcept  { return (juce::uint32) (r >> 16) & revisionMask; }
        static juce::uint32 blockOf (juce::uint64 r) noexcept     { return (juce::uint32) (r >> 40) & blockMask; }
    };

    static constexpr int reportsKept = 4;
    std::array<std::array<std::atomic<juce::uint64>, reportsKept>, HostParameterIndex::numSynthParameters> reports {};
    std::array<juce::uint8, HostParameterIndex::numSynthParameters> nextReport {};
    std::atomic<juce::uint32> blocksProcessed { 0 };
    std::atomic<bool> echoesDropped { false };

    // This instance among all the process makes, never given twice (0 is none): what the
    // threads that run its blocks mark themselves with. Set at construction.
    const juce::uint32 serial;

    // The serial of the thread that ran this instance's last block (noteBlockProcessed), or
    // noBlockThread, which no thread gets; written by the block's thread, read on any.
    static constexpr juce::uint32 noBlockThread = 0xffffffff;
    std::atomic<juce::uint32> lastBlockThread { noBlockThread };

    // The calling thread runs this instance's blocks from now on, after another thread or none.
    void takeBlocksOnThisThread() noexcept;

    // The thread that is reporting a synth parameter to the host, and which one; written by
    // the reporting thread (the message thread), and only ever matched by that thread itself.
    std::atomic<juce::Thread::ThreadID> reportingThread { nullptr };
    std::atomic<int> reportingIndex { -1 };

    bool isReportingOnThisThread (int index) const noexcept;

    JUCE_DECLARE_NON_COPYABLE (HostParameters)
};
