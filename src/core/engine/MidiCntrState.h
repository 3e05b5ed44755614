// The controller state: the hub between the host, the editor and the synth.
#pragma once

#include "core/engine/BankStore.h"
#include "core/engine/BankTransferKind.h"
#include "core/engine/EventHub.h"
#include "core/engine/FileNotices.h"
#include "core/engine/HostParameterIndex.h"
#include "core/engine/HostTiming.h"
#include "core/engine/MIDI_PORTS_Control.h"
#include "core/engine/SettingsList.h"
#include "core/engine/SettingsStore.h"
#include "core/engine/writeBlockToFile.h"
#include "model/Bank_Program.h"
#include "model/ParDes.h"
#include "model/ParameterTables.h"
#include "model/ProgramLocation.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** Where a controller state keeps its files and finds its MIDI devices. */
struct MidiCntrStateOptions
{
    /** The folder of the settings, ports and bank data files. */
    juce::File settingsFolder = SettingsStore::getDefaultFolder();

    /** Where the MIDI ports come from; null means the system's MIDI devices. */
    std::shared_ptr<MidiPortBackend> portBackend;

    /** Whether the host is Logic, which chooses the MIDI delay (the plug-in adapter asks
        the framework's host detection).
    */
    bool hostIsLogic = false;
};

/** The controller state: the hub between the host, the editor and the synth.

    It owns the MIDI ports, the parameter tables, the bank store (the plug-in bank, the
    synth's three banks and the bank data file), the settings store (the settings, the
    ports file and the options) and the event hub (the host changes waiting for the
    processor, the notes waiting for the host, and the event queue through which the MIDI
    input, audio and message threads reach the editor, whose listeners hear of events on
    the message thread).

    It is built in two steps: the constructor sets every member to its initial value and
    touches nothing outside; initialise() then reads the files and opens the saved ports.
    The destructor closes the MIDI input, saves the settings and the bank data file when
    this instance changed them, and closes the output last.

    Several instances (of either build, in one host or in several) share the files. Each
    writes a file only when it changed something in it, and then only its own changes over
    what the file holds by then, so no instance drops what another stored. Files that are
    not regular files, cannot be read, are read-only or are damaged are left alone or kept
    aside, and the user hears of each once through the file notices.
*/
class MidiCntrState : public juce::MidiInputCallback
{
public:
    explicit MidiCntrState (MidiCntrStateOptions options = {});
    ~MidiCntrState() override;

    /** The services this state is made of, built in this order; each lives as long as the
        state.
    */
    SettingsStore& settingsStore() noexcept                 { return ownSettings; }
    const SettingsStore& settingsStore() const noexcept     { return ownSettings; }
    EventHub& eventHub() noexcept                           { return hub; }
    const EventHub& eventHub() const noexcept               { return hub; }
    BankStore& bankStore() noexcept                         { return ownBanks; }
    const BankStore& bankStore() const noexcept             { return ownBanks; }

    /** The host's sample rate and block size as block processing last saw them (HostTiming
        says who writes and who reads).
    */
    HostTiming& hostTiming() noexcept                       { return timing; }
    const HostTiming& hostTiming() const noexcept           { return timing; }

    /** The parameter tables: all zero until initialise() builds them, and never changed
        after. Any thread, once built.
    */
    const ParameterTables& parameterTables() const noexcept { return tables; }

    /** Reads the settings (creating the file on a first start), sets the MIDI channel,
        builds the parameter tables, loads banks A, B and C from the bank data file or the
        factory banks, takes over the plug-in bank, reads the ports file and reopens the
        saved ports by name, then derives the flags from the settings. Called once.

        The plug-in bank comes in filled, so that everything the MIDI input can reach
        exists before the input opens.

        The bank data file is taken only whole: its exact size (98331 bytes) and both its
        markers. Any other file that holds bytes is moved aside (".corrupt" added to its
        name) and the factory banks are used; one that cannot be read is left as it is and
        never written over. A missing or moved file is made at shut-down. User delays from
        the settings are kept within 0..1000 ms; the channel and delays put right here count
        as changes of the settings.
    */
    void initialise (std::unique_ptr<Bank_Program> pluginBankToUse);

    //==============================================================================
    // The ports file, which keeps the port names (the settings store's) and the ports'
    // SysEx size choice. Message thread, and the constructor and destructor.

    /** Saves the port names and the SysEx size choice (SettingsStore::savePortsFile). */
    void savePortSettings();

    //==============================================================================
    // MIDI ports

    /** Opens entry index of the port list with this state as the input's callback. */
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

    //==============================================================================
    // Sending to the synth (MidiCntrStateSending.cpp). Every message goes to the selected
    // output; with no output open nothing is sent and nothing fails.
    //
    // Every message passes the ports' send queue, in the order of the calls. Short messages
    // (notes, controllers, NRPNs, program changes, wheels) neither allocate nor lock a mutex
    // nor wait, so the host's audio thread sends them too; SysEx is for the other threads.

    /** Marks the synth off-line, posts StateEventKind::synthOffline and asks for the global
        parameters.
    */
    void requestGlobalParameters();

    /** Asks the synth for program `program` of bank `bank`. */
    void requestProgram (int bank, int program);

    /** Asks the synth for its edit buffer. */
    void requestEditBuffer();

    /** One parameter change as an NRPN, skipping what the synth already has (the number, the
        value MSB). The repeat decision and the hand-over to the output happen under one lock,
        and every send that may leave the synth's NRPN selection elsewhere (sendNrpn, the
        NRPN controllers, a delayed send) makes the next call send all four controllers.
        A delay (the instrument's MIDI latency) holds it back by that many milliseconds.
    */
    void sendParameterNrpn (int nrpn, int value, int delayMs = 0, double hostSampleRate = 0.0);

    /** Makes program `program` of synth bank `bank` the edited program; optionally queues it
        for the host (as BANK and PROGRAM) and sends bank select and program change.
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
    // The host's side (MidiCntrStateHostMidi.cpp): what host parameters and host MIDI
    // mean for the synth. Audio thread (and the message thread for parameters); nothing
    // here allocates.

    /** A host parameter from 184 on took a new value (in its own range): selects the
        program or the bank, or sends the controller, aftertouch, pitch wheel or channel
        pressure it stands for.
    */
    void sendHostParameter (int index, int value);

    /** The instrument's handling of the host's MIDI for one block: with the thru switch on,
        each event goes to the synth at its sample position (held back by the MIDI delay),
        except the synth's bank, program and NRPN controllers, which are the plug-in's to
        set; bank select and program change select the program; notes, wheels and
        controllers are shown in the editor.
    */
    void handleHostMidi (const juce::MidiBuffer& midiMessages);

    //==============================================================================
    // juce::MidiInputCallback
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void handlePartialSysexMessage (juce::MidiInput* source, const juce::uint8* data,
                                    int numBytesSoFar, double timestamp) override;

    //==============================================================================
    // Receiving from the synth (MidiCntrStateReceiving.cpp). handleIncomingMidiMessage and
    // everything it calls run on the MIDI input thread.
    //
    // Each channel message is dispatched whole: notes, wheels, pressure, bank and program
    // changes go to the host (as host changes, notes as MIDI) and to the editor (as events);
    // NRPNs become host changes or global settings. SysEx is assembled byte by byte as on
    // the wire: realtime bytes inside it are skipped, any other status byte abandons it, and
    // one longer than maxSysexSize is dropped.

    /** The longest SysEx message the assembly keeps; a program dump has 300 bytes. */
    static constexpr int maxSysexSize = 4096;


    /** One complete SysEx message: the global dump, a program dump or an edit buffer dump
        of this synth, each recognised by the whole header the synth sends (F0 01 27 and the
        command) and a final F7; anything else, another device's SysEx on the same input
        included, is ignored.
    */
    void handleSysex (const juce::uint8* data, int size);

    /** A 300-byte program dump (F0 01 27 02 ... F7) or a 298-byte edit buffer dump
        (F0 01 27 03 ... F7), told apart by size; one without its header loads nothing. A program
        dump is stored into its bank and slot: during a bank receive it asks for the next
        program (or ends the transfer); otherwise it also becomes the edit buffer. A dump for
        a bank or slot the synth does not have is ignored.
    */
    void handleProgramDump (const juce::uint8* data, int size);

    /** Passes one received message on to the host: notes into the event hub's host notes,
        controllers, aftertouch, channel pressure, pitch wheel and program change as host
        changes.
    */
    void mirrorIncomingMidi (const juce::MidiMessage& message);

    /** Makes the receiving forget the NRPN number it holds, so that a data entry that comes
        without a new number is applied to none (an editor opening does this). Any thread:
        the MIDI input thread carries it out before it handles its next message.
    */
    void requestNrpnReceiveReset() noexcept     { nrpnReceiveResetPending = true; }

private:
    void takeNrpnReceiveReset() noexcept;
    void handleChannelMessage (const juce::uint8* bytes);
    void applyReceivedNrpn();
    void handleGlobalDump (const juce::uint8* data, int size);
    void assembleSysex (const juce::uint8* bytes, int size);

public:

    //==============================================================================
    // Who may touch what.
    //
    // The state is used by three threads at once: the MIDI input thread (the input callback),
    // the host's audio thread (block processing and host parameter changes) and the message
    // thread (editor, timers, files and port changes).
    //
    // - The object behind ports is made by initialise() before any port opens and freed by
    //   the destructor after the input is closed; in between the pointer never changes. The
    //   bank store's banks live alike (BankStore), and guard themselves.
    // - The events, the notes for the host, the host changes and the listeners are the
    //   event hub's (EventHub), which says who touches which.
    // - The settings, their files and the options taken from them are the settings store's
    //   (SettingsStore), which says who may touch them. The current bank and program are
    //   one atomic word in the bank store, and the state of a bank transfer is one too.
    // - Sends only copy into the ports' send queue; its thread hands them to the output
    //   under the ports' lock, which port changes take too, and devices are opened and
    //   closed outside it (MIDI_PORTS_Control).
    // - Scalars that several threads read or write are atomics, each on its own.
    // - Members that one thread alone uses are plain: the receive registers and sysexBuffer
    //   (MIDI input thread). Another thread that wants the receive registers reset asks for
    //   it (requestNrpnReceiveReset).
    // - The audio thread takes no mutex: what it shares is guarded by spin locks held for a
    //   copy at most, and it never takes a lock that file or device work holds.

    std::unique_ptr<MIDI_PORTS_Control> ports;

    // What the synth's NRPN registers hold after our last parameter send; nrpnLock guards
    // them together with the queueing of every message that may change those registers. A
    // spin lock: host automation takes it on the audio thread.
    juce::SpinLock nrpnLock;
    int lastSentNrpn = -1;
    int lastSentMsb = 0;
    int lastSentLsb = 0;

    juce::Array<juce::uint8> sysexBuffer;

    std::atomic<bool> scanActive { false };
    std::atomic<bool> synthOnline { false };
    std::atomic<int> scanRound { 0 };
    std::atomic<int> scanAttempt { 0 };

private:
    /** Reads the ports file (SettingsStore::loadPortsFile) and takes the SysEx size choice
        it names.
    */
    void loadPortSettings();
    void reopenSavedPort (bool isInput);

    // The services, built in this order (the bank store uses the settings store's folder and
    // file notices, and posts to the event hub) and freed in the reverse one; the destructor
    // stops the hub's dispatch first.
    SettingsStore ownSettings;
    EventHub hub;
    BankStore ownBanks;

    // Built by initialise() before any port opens; only read after.
    ParameterTables tables;

    HostTiming timing;

    const std::shared_ptr<MidiPortBackend> portBackend;
    bool initialised = false;

    // The receive registers (MIDI input thread) and the request to reset the NRPN number.
    static constexpr juce::uint8 noReceivedNrpn = 255;
    juce::uint8 rxNrpnMsb = 0, rxNrpnLsb = 0, rxDataMsb = 0, rxDataLsb = 0;
    std::atomic<bool> nrpnReceiveResetPending { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiCntrState)
};
