// The synth receiver: everything that arrives from the synth on the open MIDI input.
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

class BankStore;
class EventHub;
class ParameterTables;
class SettingsStore;
class SynthLink;

/** Reads what the synth sends and passes on what it means: to the banks, the settings, the
    host (through the event hub's host changes and notes) and the editor (as events).

    Each channel message is dispatched whole: notes, wheels, pressure, bank and program
    changes go to the host (as host changes, notes as MIDI) and to the editor (as events);
    NRPNs become host changes or global settings. SysEx is assembled byte by byte as on the
    wire: realtime bytes inside it are skipped, any other status byte abandons it, and one
    longer than maxSysexSize is dropped. Of complete SysEx messages only the synth's global
    dump, program dumps and edit buffer dumps are taken, each recognised by the whole header
    the synth sends (F0 01 27 and the command) and a final F7.

    Who may touch what: the input callback and everything behind it run on the MIDI input
    thread alone, and so the receive registers (the NRPN number and data entry bytes as they
    came in) and the SysEx assembly are plain members that nothing else can reach. Another
    thread that wants the NRPN number forgotten asks for it (requestNrpnReceiveReset); the
    input thread carries that out before its next message.
*/
class SynthReceiver : public juce::MidiInputCallback
{
public:
    /** The longest SysEx message the assembly keeps, well above DsiPacking::programDumpSize. */
    static constexpr int maxSysexSize = 4096;

    /** Everything it reaches outlives it. Touches nothing outside. */
    SynthReceiver (SynthLink& link, SettingsStore& settings, BankStore& banks, EventHub& events,
                   const ParameterTables& tables);

    //==============================================================================
    // juce::MidiInputCallback: MIDI input thread.
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override;
    void handlePartialSysexMessage (juce::MidiInput* source, const juce::uint8* data,
                                    int numBytesSoFar, double timestamp) override;

    /** Makes the receiving forget the NRPN number it holds, so that a data entry that comes
        without a new number is applied to none. Any thread: the MIDI input thread carries
        it out before it handles its next message.
    */
    void requestNrpnReceiveReset() noexcept     { nrpnReceiveResetPending = true; }

    /** How many bytes of a SysEx message wait for their F7 (0 when none does). MIDI input
        thread, like the assembly itself: for a test that stands in for that thread.
    */
    int getSysexBytesWaiting() const noexcept   { return sysexBuffer.size(); }

private:
    void takeNrpnReceiveReset() noexcept;
    void handleChannelMessage (const juce::uint8* bytes);
    void applyReceivedNrpn();
    void assembleSysex (const juce::uint8* bytes, int size);
    void handleSysex (const juce::uint8* data, int size);
    void handleGlobalDump (const juce::uint8* data, int size);

    /** A program dump or an edit buffer dump (DsiPacking::programDumpSize,
        editBufferDumpSize), told apart by size; one without its header loads nothing. A program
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

    SynthLink& link;
    SettingsStore& settings;
    BankStore& banks;
    EventHub& events;
    const ParameterTables& tables;

    // The receive registers and the SysEx assembly: MIDI input thread.
    static constexpr juce::uint8 noReceivedNrpn = 255;
    juce::uint8 rxNrpnMsb = 0, rxNrpnLsb = 0, rxDataMsb = 0, rxDataLsb = 0;
    juce::Array<juce::uint8> sysexBuffer;

    // Any thread sets it; the MIDI input thread takes it.
    std::atomic<bool> nrpnReceiveResetPending { false };

    JUCE_DECLARE_NON_COPYABLE (SynthReceiver)
};
