// An in-process stand-in for the synth as the plug-in meets it on the wire.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

/** An in-process stand-in for the Mopho Keyboard as the plug-in meets it on the wire.

    It holds three banks of 128 programs, an edit buffer and the 18 global parameters, and
    reacts to what the plug-in sends the way the synth does:

    - F0 01 27 05 bank program F7 is answered with the 300-byte program dump of that slot,
      F0 01 27 06 F7 with the 298-byte edit buffer dump, F0 01 27 0E F7 with the global
      dump (F0 01 27 0F, each value as low nibble then high nibble, F7: 41 bytes);
    - a program dump (F0 01 27 02 bank program <293> F7) is stored into its slot, an edit
      buffer dump (F0 01 27 03 <293> F7) replaces the edit buffer;
    - NRPN edits (controllers 99, 98, 6, 38 on its channel; the value is applied on 38, with
      the last 6 as MSB) change the edit buffer, global NRPNs 384..406 change the globals;
    - bank select (controller 32) and program change load a stored program into the edit
      buffer.

    Anything malformed or out of range (wrong header, wrong size, bank above 2, a value
    outside the parameter's range, another channel) is ignored. Its channel is global 2;
    0 means it listens on every channel and sends on channel 1.

    Input is a byte stream: receive() takes whole messages or arbitrary raw chunks of one,
    realtime bytes may sit inside a SysEx, and any other status byte abandons an unfinished
    SysEx. Output goes through the callback given to setOutput(). Answers produced while the
    callback runs (the plug-in asking for the next program from inside it) are queued and
    sent by the outer call once the callback returns, so a whole bank transfer runs as a
    loop rather than a recursion.

    Faults can be armed for the answers to requests (not for the panel's own traffic, which
    the methods under "Panel" send): drop, truncate, corrupt, split into chunks, and a
    message slipped into the middle of a SysEx. Each is used up by the next answer it
    applies to.

    Every method may be called from any thread; the output callback is never called with
    the internal lock held.
*/
class TestSynthesizer
{
public:
    using Image = std::array<juce::uint8, 256>;
    using Output = std::function<void (const juce::MidiMessage&)>;

    static constexpr int numBanks = 3;
    static constexpr int numPrograms = 128;
    static constexpr int numGlobals = 18;
    static constexpr int channelGlobal = 2;

    /** Banks filled with distinct test programs, the edit buffer holding A:001, channel 1. */
    TestSynthesizer();

    /** Where everything the synth sends goes. Without one, output is only logged. */
    void setOutput (Output newOutput);

    //==============================================================================
    /** One message (or one raw chunk of a message) as the plug-in sent it. */
    void receive (const juce::MidiMessage& message);
    void receiveBytes (const juce::uint8* bytes, int size);

    //==============================================================================
    // Panel: what the synth sends when it is played or edited on its own front panel.

    /** Sets edit buffer byte index (0..199) and sends its NRPN. A parameter that has no
        NRPN of its own, or a value outside its range, does nothing.
    */
    void turnParameter (int index, int value);

    /** Sets global index (0..17) and sends its NRPN (384..406). Values outside the global's
        range do nothing.
    */
    void changeGlobal (int index, int value);

    /** Loads bank (0..2), program (0..127) into the edit buffer and sends bank select
        (controller 32) and program change.
    */
    void selectProgram (int bank, int program);

    void sendNoteOn (int note, int velocity);
    void sendNoteOff (int note);
    void sendController (int controller, int value);
    void sendPitchWheel (int value);        // 0..16383

    /** Any NRPN, all four controllers, without touching the synth's own state. */
    void sendNrpn (int number, int value);

    //==============================================================================
    // Faults for the next answers to requests.

    /** The next count answers are never sent. */
    void dropAnswers (int count);

    /** The next answer is sent as separate raw messages of at most chunkSize bytes. */
    void splitNextAnswer (int chunkSize);

    /** Byte byteIndex of the next answer is replaced by value. */
    void corruptNextAnswer (int byteIndex, juce::uint8 value);

    /** Only the first length bytes of the next answer are sent. */
    void truncateNextAnswer (int length);

    /** The next answer is sent as its first position bytes, then intruder, then the rest. */
    void interleaveInNextAnswer (int position, const juce::MidiMessage& intruder);

    //==============================================================================
    // State.

    Image getProgram (int bank, int program) const;
    void setProgram (int bank, int program, const Image& image);
    Image getEditBuffer() const;
    void setEditBuffer (const Image& image);
    int getGlobal (int index) const;
    void setGlobal (int index, int value);
    int getCurrentBank() const;
    int getCurrentProgram() const;

    /** Every message or chunk given to receive(), in order. */
    std::vector<juce::MidiMessage> getReceived() const;

    /** Every message the synth put on the wire (faults applied), in order. */
    std::vector<juce::MidiMessage> getSent() const;

    void clearLogs();

    //==============================================================================
    /** The parameter index that a received NRPN number 0..199 addresses on the synth, or -1.
        Where two parameters share a number (94 and 101), the sequencer's wins.
    */
    static int parameterForNrpn (int nrpn);

    /** The global index that NRPN 384..406 addresses, or -1. */
    static int globalForNrpn (int nrpn);

    /** The program that bank, program holds when the synth is created. */
    static Image makeTestProgram (int bank, int program);

private:
    struct Faults
    {
        int drop = 0;
        int chunkSize = 0;
        int corruptIndex = -1;
        juce::uint8 corruptValue = 0;
        int truncateLength = -1;
        int interleavePosition = -1;
        juce::MidiMessage intruder;
    };

    void handleByte (juce::uint8 byte);
    void handleChannelMessage (juce::uint8 status, juce::uint8 d1, juce::uint8 d2);
    void handleController (int controller, int value);
    void applyNrpn (int number, int value);
    void handleSysex();
    void answer (const juce::MemoryBlock& bytes);
    void queue (const juce::uint8* bytes, int size);
    void queue (const juce::MidiMessage& message);
    void queueNrpn (int number, int value);
    int outputChannel() const noexcept;
    bool listensOn (int channel) const noexcept;
    void flush();

    mutable std::recursive_mutex lock;
    Output output;

    std::array<std::array<Image, numPrograms>, numBanks> banks;
    Image editBuffer;
    std::array<int, numGlobals> globals;
    int currentBank = 0, currentProgram = 0;

    // Input parser: SysEx under assembly, running status and the data bytes collected.
    std::vector<juce::uint8> sysex;
    bool inSysex = false;
    juce::uint8 runningStatus = 0;
    juce::uint8 data[2] = {};
    int dataCount = 0;
    int nrpnMsb = 0, nrpnLsb = 0, dataMsb = 0;

    Faults faults;
    std::deque<juce::MidiMessage> outbox;
    bool delivering = false;

    std::vector<juce::MidiMessage> received, sent;
};
