// The plug-in's MIDI input and output to the synth, and the device lists they come from.
#pragma once

#include "core/engine/MidiPortBackend.h"
#include "core/engine/MidiSendQueue.h"
#include "core/engine/NrpnRegisters.h"

/** One MIDI device in the port lists, with the port opened on it (if any). */
class MidiDeviceListEntry : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<MidiDeviceListEntry>;

    explicit MidiDeviceListEntry (const juce::MidiDeviceInfo& deviceInfo) : info (deviceInfo) {}

    ~MidiDeviceListEntry() override
    {
        output.reset();
        input.reset();
    }

    const juce::MidiDeviceInfo info;

    // Swapped only under the owning MIDI_PORTS_Control's lock.
    std::unique_ptr<MidiInputPort> input;
    std::unique_ptr<MidiOutputPort> output;

    JUCE_DECLARE_NON_COPYABLE (MidiDeviceListEntry)
};

/** The plug-in's own MIDI input and output to the synth: the device lists, the one input
    and the one output in use, and the only way out for MIDI bytes to the synth.

    Port changes (refreshing the lists, opening, closing) run on the message thread. Sends
    come from any thread and only copy into the send queue, in order; the queue's own thread
    hands each block to the selected output under the same lock that port changes take, and
    checks the selected index against the list, so a block never reaches an output that is
    being replaced or deleted. No sender takes that lock. It is never held while a device is
    opened, stopped or deleted: those happen outside it, so closing an input cannot
    dead-lock with its own callback sending. The queue's thread also keeps, under that lock,
    what the synth's NRPN registers hold as the blocks reach it (NrpnRegisters), and leaves
    out of a parameter change what the synth already has.

    At most one input and one output are open: opening a port closes the one that was in
    use in that direction.
*/
class MIDI_PORTS_Control
{
public:
    explicit MIDI_PORTS_Control (MidiPortBackend& backend);

    /** Closes the input first, then the output. */
    ~MIDI_PORTS_Control();

    //==============================================================================
    /** The devices the backend offers now, in its order. */
    juce::Array<juce::MidiDeviceInfo> getAvailableDevices (bool isInput) const;

    /** Brings the input (or output) list up to date with the devices now available. When
        the list is unchanged, position by position, nothing happens; otherwise entries of
        devices still present are kept with their open ports and the rest are dropped,
        closing their ports. The selection follows its entry to its new position, or is
        cleared when its device has gone.
    */
    void refreshDeviceList (bool isInput);

    /** Closes the port in use in that direction, then opens the port of entry index and
        starts it (an input reports to the callback). On success it becomes the selected
        port; otherwise that direction stays closed and unselected.
    */
    bool openDevice (bool isInput, int index, juce::MidiInputCallback* callback);

    /** Closes the port of entry index (stopping an input first). A negative index, or one
        beyond the list, does nothing. The selection keeps its value.
    */
    void closeDevice (bool isInput, int index);

    //==============================================================================
    int getNumEntries (bool isInput) const;
    juce::MidiDeviceInfo getEntryInfo (bool isInput, int index) const;

    /** Position in the list of the entry with that device identifier, or -1 (also for an
        empty identifier).
    */
    int findEntry (bool isInput, const juce::String& identifier) const;

    /** Index into the list of the input (output) last opened, or -1. */
    int getSelectedInput() const;
    int getSelectedOutput() const;

    /** Whether the selected input is open and started, and whether the selected output is
        open; every send checks the latter.
    */
    bool isInputOpen() const noexcept;
    bool isOutputOpen() const noexcept;

    /** The MIDI setup panel's SysEx size choice, kept in the ports file. */
    int getSysexSizeChoice() const noexcept          { return sysexSizeChoice.load(); }
    void setSysexSizeChoice (int choice) noexcept    { sysexSizeChoice.store (choice); }

    //==============================================================================
    // Sending. Every byte the plug-in sends to the synth passes one queue, in the order the
    // calls were made, whatever the message: a thread of the queue's own hands each block to
    // the selected output. The senders only copy into the queue; none waits for the device.

    /** "Now" on the output's clock: whole milliseconds, so that a message sent now goes out
        at once, and messages sent one after another at the same time keep their order.
    */
    static double now() noexcept        { return (double) juce::Time::getMillisecondCounter(); }

    /** Queues the messages for the selected output, the message at sample position p going
        out at startTimeMs + 1000 * p / samplesPerSecond, after everything queued before.
        While the queue is too full for them, it waits for room (up to a few seconds; only a
        hanging device gets that far). False, queueing nothing, when no output is open or
        the messages never fit. Not for the audio thread: that uses queueBlock.
    */
    bool sendBlock (const juce::MidiBuffer& messages, double startTimeMs, double samplesPerSecond);
    bool sendBlock (const MidiSendQueue::Event* events, int numEvents, double startTimeMs, double samplesPerSecond);

    /** Queues the messages to go out at once, in order. */
    bool sendNow (const juce::MidiBuffer& messages);

    /** Like sendBlock, from any thread, the audio thread included: it neither allocates nor
        locks nor waits for another thread. False, queueing nothing, when no output is open
        or the queue is full. A parameterNrpn block (one parameter change as its four NRPN
        controllers) reaches the output shortened to what the synth does not hold yet
        (NrpnRegisters).
    */
    bool queueBlock (const juce::MidiBuffer& messages, double startTimeMs, double samplesPerSecond) noexcept;
    bool queueBlock (const MidiSendQueue::Event* events, int numEvents, double startTimeMs, double samplesPerSecond,
                     MidiSendQueue::BlockKind kind = MidiSendQueue::BlockKind::plain) noexcept;

    /** While the result lives, the calling thread's sends wake the queue's thread not at
        each send but once, when it goes (block processing holds one for its block).
    */
    [[nodiscard]] MidiSendQueue::DeferredWakes deferWakes() noexcept;

    /** The next parameter change queued after this call goes out whole, as after a send
        that may have left the synth's NRPN registers elsewhere. Any thread, the audio thread
        too, with or without an output open.
    */
    void forgetSentNrpn() noexcept;

    /** Waits until everything queued so far has reached the output; false on time-out. It
        wakes when the queue's thread says so. For tests and tools: the plug-in never waits
        for its messages to reach the output.
    */
    bool waitForQueuedBlocks (int timeoutMs = 5000) const;

private:
    using EntryList = juce::ReferenceCountedArray<MidiDeviceListEntry>;

    EntryList& listFor (bool isInput)                   { return isInput ? inputs : outputs; }
    const EntryList& listFor (bool isInput) const       { return isInput ? inputs : outputs; }

    /** A port taken out of its entry under the lock, to be closed after the lock has been
        released: destroying it stops an input and deletes the port.
    */
    struct DetachedPort
    {
        std::unique_ptr<MidiInputPort> input;
        std::unique_ptr<MidiOutputPort> output;
    };

    /** The hand-over itself, on the queue's thread. */
    bool deliverBlock (const juce::MidiBuffer& messages, double startTimeMs, double samplesPerSecond,
                       MidiSendQueue::BlockKind kind);

    // How long a send waits for room in the queue; the queue's thread only hands blocks
    // over, so this is only reached when a device hangs.
    static constexpr int roomTimeoutMs = 2000;

    // The caller holds the lock. An index outside the list gives an empty port.
    DetachedPort detachPortLocked (bool isInput, int index);

    MidiPortBackend& backend;

    mutable juce::CriticalSection lock;
    EntryList inputs, outputs;
    int selectedInput = -1, selectedOutput = -1;

    // Written under the lock; read without it, so that the audio thread's sends never wait
    // for a port change or a hand-over.
    std::atomic<bool> inputOpen { false }, outputOpen { false };

    std::atomic<int> sysexSizeChoice { 0 };

    // The synth's NRPN registers as the blocks handed over left them, and a parameter change
    // shortened to what it lacks: the queue's thread's, under the lock (forget() is any
    // thread's).
    NrpnRegisters nrpnRegisters;
    juce::MidiBuffer shortenedBlock;

    // Made last and destroyed first: it hands what is still queued to the output. Its ring
    // holds a whole bank of program dumps, the most the plug-in sends in one go.
    std::unique_ptr<MidiSendQueue> sendQueue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_PORTS_Control)
};
