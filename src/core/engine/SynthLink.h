// The synth link: the MIDI ports to the synth, everything sent to it, the receiver of what it
// sends, and whether it answers.
#pragma once

#include "core/engine/MIDI_PORTS_Control.h"
#include "core/engine/SynthReceiver.h"

#include <atomic>
#include <memory>

class BankStore;
class EventHub;
class SettingsStore;

/** The controller state's way to the synth and back.

    It owns the MIDI ports (the device lists, the one input and the one output in use, and
    the send queue every byte to the synth passes), the rule that keeps parameter changes
    from repeating NRPN controllers the synth already has, the receiver that reads what
    the synth sends (SynthReceiver) and the connection check's state.

    It is built in two steps, like its owner: the constructor touches nothing outside;
    openPorts() makes the ports, takes the ports file's SysEx size choice and reopens the
    saved ports. Freed, it closes the input first and the output last.

    Who may touch what:
    - The ports object is made by openPorts() before any port opens and freed by the
      destructor after the input is closed; in between the pointer never changes. Port
      changes (opening, closing, choosing) run on the message thread.
    - Sends only copy into the ports' send queue; its thread hands them to the output
      under the ports' lock, which port changes take too, and devices are opened and
      closed outside it (MIDI_PORTS_Control). Short messages neither allocate nor lock nor
      wait for another thread, so the host's audio thread sends them too; SysEx is for the
      others.
    - The receiver is the input's callback: it and its registers belong to the MIDI input
      thread; its registers and SysEx assembly are private to it (SynthReceiver).
    - What the synth's NRPN registers hold is known where the blocks reach the output, in
      their final order: the send queue's thread (NrpnRegisters, in the ports). The
      connection check's state is atomics, each on its own.
*/
class SynthLink
{
public:
    /** The stores give the MIDI channel, the port names and the banks, the hub hears of
        what happens; the receiver also gets the tables. Each outlives the link. Touches nothing outside.
    */
    SynthLink (SettingsStore& settings, BankStore& banks, EventHub& events,
               const ParameterTables& tables,
               std::shared_ptr<MidiPortBackend> portBackend);

    /** Closes the input first, then the output. */
    ~SynthLink();

    //==============================================================================
    // Start-up and shut-down (the controller state's initialise() and destructor).

    /** Makes the ports, takes the SysEx size choice the ports file names (reading the
        file, see SettingsStore::loadPortsFile) and reopens the saved input and output by
        name. Called once.
    */
    void openPorts();

    /** Closes the input: nothing more arrives from the synth. */
    void closeInput();

    //==============================================================================
    // MIDI ports. Message thread.

    /** The ports; made by openPorts(). */
    MIDI_PORTS_Control& ports() noexcept                { jassert (portsPtr != nullptr); return *portsPtr; }
    const MIDI_PORTS_Control& ports() const noexcept    { jassert (portsPtr != nullptr); return *portsPtr; }

    /** Opens entry index of the port list; an input reports to the receiver. An output other
        than the one opened last may be another synth, which knows nothing of the NRPN
        selection our sends left: the next parameter send names its number again.
    */
    bool openDevice (bool isInput, int index);

    /** The user's pick in the MIDI setup: choice 1.. opens device choice - 1 of a fresh
        device list, 0 closes that direction. The name goes into the port names ("NONE" for 0);
        the port that was in use is closed either way.
    */
    void choosePort (bool isInput, int choice);

    /** The user's pick in the MIDI setup, by the device its menu listed: the port in use in
        that direction is closed first, then the device with that identifier is looked up in
        a fresh device list and opened. A device that has gone since opens nothing. An empty
        identifier stands for "NONE". The name (or "NONE") goes into the port names. Returns
        whether a port is open now.
    */
    bool choosePortDevice (bool isInput, const juce::MidiDeviceInfo& device);

    /** Saves the port names and the SysEx size choice (SettingsStore::savePortsFile). */
    void savePortSettings();

    //==============================================================================
    // Sending to the synth. Every message goes to the selected output; with no output open
    // nothing is sent and nothing fails.
    //
    // Every message passes the ports' send queue, in the order of the calls. Short messages
    // (notes, controllers, NRPNs, program changes, wheels) neither allocate nor lock nor wait
    // for another thread, so the host's audio thread sends them too; SysEx is for the other
    // threads.

    /** Marks the synth off-line, posts StateEventKind::synthOffline and asks for the global
        parameters.
    */
    void requestGlobalParameters();

    /** Asks for program `program` of bank `bank`. */
    void requestProgram (int bank, int program);

    /** Asks for the edit buffer. */
    void requestEditBuffer();

    /** One parameter change as an NRPN. The send queue's thread leaves out what the synth
        already has (the number, the value MSB) as it hands the change to the output, and
        every send that may leave the synth's NRPN selection elsewhere (sendNrpn, the NRPN
        controllers, a delayed send, another output) makes the next change go whole. A delay
        (the instrument's MIDI latency) holds it back by that many milliseconds; a delayed
        change goes whole. Any thread, the audio thread too.
    */
    void sendParameterNrpn (int nrpn, int value, int delayMs = 0, double hostSampleRate = 0.0);

    /** Makes the next sendParameterNrpn send all four controllers, as after a send that
        may have left the synth's NRPN selection elsewhere. Any thread.
    */
    void forgetSentNrpn() noexcept;

    /** Makes program `program` of synth bank `bank` the edited program; optionally queues it
        for the host (as BANK and PROGRAM) and sends bank select and program change. Without
        notifyHost any thread, the audio thread too: the program comes from the bank's
        published slots and goes into the edit buffer without a lock.
    */
    void selectProgram (int bank, int program, bool sendMidi, bool notifyHost);

    void sendNoteOn (int channel, int note, int velocity);
    void sendNoteOff (int channel, int note);

    /** All four NRPN controllers on the MIDI channel, always (the synth's global settings). */
    void sendNrpn (int nrpn, int value);

    void sendController (int channel, int controller, int value);
    void sendPitchWheel (int channel, int value);
    void sendChannelPressure (int channel, int value);

    /** Polyphonic aftertouch of one note. */
    void sendAftertouch (int channel, int note, int value);

    /** The bytes as one message, unchanged. Not for the audio thread: when the send queue
        is full it waits for room.
    */
    void sendSysEx (const juce::uint8* bytes, int size);

    //==============================================================================
    /** What the input reports to. Its callbacks are the MIDI input thread's (a test or tool
        that stands in for that thread may call them); any thread may ask it to forget the
        NRPN number it holds (SynthReceiver::requestNrpnReceiveReset).
    */
    SynthReceiver& receiver() noexcept                  { return ownReceiver; }

    //==============================================================================
    // Whether the synth answers, and the connection check. Any thread.

    /** Whether the synth answered the last request for its global parameters: a request
        clears it, the receiver sets it when the answer comes.
    */
    bool isSynthOnline() const noexcept                 { return synthOnline.load(); }
    void setSynthOnline (bool online) noexcept          { synthOnline = online; }

    /** Whether the connection check runs (the editor's MIDI_scan): while it does, the
        receiver keeps the step that reached the synth in the settings.
    */
    bool isScanActive() const noexcept                  { return scanActive.load(); }
    void setScanActive (bool active) noexcept           { scanActive = active; }

    /** The connection check's step, as one word: the round and the attempt within it. */
    struct ScanStep
    {
        int round = 0;
        int attempt = 0;
    };

    ScanStep getScanStep() const noexcept               { return scanStep.load(); }
    void setScanStep (int round, int attempt) noexcept  { scanStep = ScanStep { round, attempt }; }

private:
    void reopenSavedPort (bool isInput);
    void loadPortSettings();

    SettingsStore& settings;
    BankStore& banks;
    EventHub& events;

    const std::shared_ptr<MidiPortBackend> portBackend;

    // Declared after what it reaches and before the ports, so that the input that calls it
    // closes before it goes.
    SynthReceiver ownReceiver;

    std::unique_ptr<MIDI_PORTS_Control> portsPtr;

    std::atomic<bool> synthOnline { false };
    std::atomic<bool> scanActive { false };
    std::atomic<ScanStep> scanStep { ScanStep() };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthLink)
};
