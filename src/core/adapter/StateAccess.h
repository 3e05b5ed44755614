// The user interface's interfaces implemented over the controller state's services.
#pragma once

#include "core/access/EditorController.h"

#include <juce_audio_processors/juce_audio_processors.h>

class MidiCntrState;

/** Each of these implements one of the editor's interfaces (src/core/access/) over the
    controller state's services, which it reaches and the editor does not. Each lives no
    longer than the state; tests build those they need over a state of their own. Message
    thread only, like the interfaces.
*/

/** The edit buffer and banks A, B and C, over the bank store and the synth link. */
class StateProgramsAndBanks final : public ProgramsAndBanks
{
public:
    explicit StateProgramsAndBanks (MidiCntrState& s) : state (s) {}

    ProgramImage::Bytes getEditBuffer() const override;
    juce::String getEditBufferName() const override;
    int getEditBufferCategory() const override;
    void loadIntoEditBuffer (const ProgramImage::Bytes& program) override;

    bool isSynthBank (int bank) const override;
    const ProgramBank& getSynthBank (int bank) const override;
    Banks getSynthBanks() const override;
    void storeProgram (int bank, int slot, const ProgramImage::Bytes& program) override;
    void setProgramCategory (int bank, int slot, int category) override;
    void initialiseBank (int bank) override;
    void loadFactoryBank (int bank, int factoryBank) override;
    void loadBankFromDumps (int bank, const juce::Array<juce::uint8>& dumps) override;

    ProgramLocation getCurrentLocation() const override;
    void selectProgram (ProgramLocation location) override;

private:
    MidiCntrState& state;
};

/** The plug-in bank, over the bank store, and its states and programs as the host sees them,
    over the processor.
*/
class StatePresetBank final : public PresetBank
{
public:
    StatePresetBank (MidiCntrState& s, juce::AudioProcessor& p) : state (s), processor (p) {}

    const ProgramBank& getPresets() const override;
    int getCurrentSlot() override;
    void selectSlot (int slot) override;
    void recallCurrentSlot() override;
    void renameSlot (int slot, const juce::String& name, int category) override;
    void storeAndSelect (int slot, const ProgramImage::Bytes& program) override;
    void copyIntoSlots (const ProgramBank& source, int count) override;
    void tellHostProgramChanged() override;

    juce::MemoryBlock getPresetState() override;
    juce::MemoryBlock getPresetBankState() override;
    void loadPresetState (const juce::MemoryBlock& presetState) override;
    void loadPresetBankState (const juce::MemoryBlock& bankState) override;

private:
    MidiCntrState& state;
    juce::AudioProcessor& processor;
};

/** Requests, dumps and bank transfers, over the synth link, the bank store and the event hub. */
class StateSynthTransfers final : public SynthTransfers
{
public:
    explicit StateSynthTransfers (MidiCntrState& s) : state (s) {}

    void requestEditBuffer() override;
    void sendEditBufferDump (const ProgramImage::Bytes& program) override;
    bool writeProgram (ProgramLocation destination, const ProgramImage::Bytes& program) override;

    BankTransferState getTransfer() const override;
    void setTransfer (BankTransferState transfer) override;
    ProgramLocation getLastTransferred() const override;
    void requestProgram (ProgramLocation location) override;
    void transmitProgram (ProgramLocation location) override;
    void reportTransmitted (ProgramLocation location, bool last) override;

    void forgetReceivedNrpn() override;

private:
    MidiCntrState& state;
};

/** The ports, over the synth link; the switches and the latency, over the settings store. */
class StateMidiSettings final : public MidiSettings
{
public:
    explicit StateMidiSettings (MidiCntrState& s) : state (s) {}

    juce::Array<juce::MidiDeviceInfo> getAvailableDevices (bool isInput) const override;
    bool isPortOpen (bool isInput) const override;
    juce::String getOpenDeviceIdentifier (bool isInput) const override;
    bool choosePort (bool isInput, const juce::MidiDeviceInfo& device) override;
    int getSysexSizeChoice() const override;
    void setSysexSizeChoice (int choice) override;
    void savePortSettings() override;

    bool isClockOn() const override;
    void setClockOn (bool on) override;
    bool isThruHostToSynth() const override;
    void setThruHostToSynth (bool on) override;
    bool isThruSynthToHost() const override;
    void setThruSynthToHost (bool on) override;

    bool isHostLogic() const override;
    int getSampleRateCode() const override;
    int getMidiDelayMode() const override;
    juce::Array<int> getUserDelays() const override;
    void setLatency (int mode, const juce::Array<int>& userDelays) override;

    void requestGlobalParameters() override;
    void saveSettings() override;

private:
    MidiCntrState& state;
};

/** The connection check's state and whether the synth answers, over the synth link. */
class StateConnectionCheck final : public ConnectionCheck
{
public:
    explicit StateConnectionCheck (MidiCntrState& s) : state (s) {}

    bool isSynthOnline() const override;
    bool isCheckRunning() const override;
    void setCheckRunning (bool running) override;
    void setCheckStep (int round, int attempt) override;
    void requestGlobalParameters() override;

private:
    MidiCntrState& state;
};

/** The synth's global parameters, over the settings store and the synth link. */
class StateSynthGlobals final : public SynthGlobals
{
public:
    explicit StateSynthGlobals (MidiCntrState& s) : state (s) {}

    int getGlobalParameter (int row) const override;
    void setGlobalParameter (int row, int nrpn, int value) override;

private:
    MidiCntrState& state;
};

/** The channel, the window size, the folder and the file notices, over the settings store. */
class StatePluginSettings final : public PluginSettings
{
public:
    explicit StatePluginSettings (MidiCntrState& s) : state (s) {}

    int getMidiChannel() const override;
    void setMidiChannel (int channel) override;
    void rememberWindowSize (int width, int height) override;
    bool wereSettingsDefaulted() const override;
    juce::File getFilesFolder() const override;
    FileNews takeFileNews() override;

private:
    MidiCntrState& state;
};

/** Notes, wheels and keys, over the synth link, the settings store and the event hub. */
class StateNotePlayer final : public NotePlayer
{
public:
    /** A player over the state alone: the wheels' moves reach the host (through the host
        changes), each in a gesture that ends after a pause, and nothing holds them.
    */
    explicit StateNotePlayer (MidiCntrState& s) : state (s) {}

    /** A player whose wheels hold their gestures at the sink (the processor), by the host
        index of the pitch bend or the modulation wheel's controller.
    */
    StateNotePlayer (MidiCntrState& s, ParameterSink& gestures) : state (s), gestureSink (&gestures) {}

    int getMidiChannel() const override;
    void sendNoteOn (int channel, int note, int velocity) override;
    void sendNoteOff (int channel, int note) override;
    void movePitchWheel (int position) override;
    void moveModWheel (int value) override;
    void holdWheel (bool isPitch) override;
    void releaseWheel (bool isPitch) override;
    int getBaseOctave() const override;
    void setBaseOctave (int octave) override;
    int getFixedVelocity() const override;
    void setFixedVelocity (int velocity) override;
    void pressCommandKey (UiKey key, int digit) override;

private:
    MidiCntrState& state;
    ParameterSink* const gestureSink = nullptr;
};

/** The editor's events, over the event hub. */
class StateEditorEvents final : public EditorEvents
{
public:
    explicit StateEditorEvents (MidiCntrState& s) : state (s) {}

    void addListener (MidiCntrStateListener* listener) override;
    void removeListener (MidiCntrStateListener* listener) override;

private:
    MidiCntrState& state;
};

//==============================================================================
/** The editor's whole view of one plug-in instance: one of each of the above over its
    controller state, with the parameter sink and the editor's memory the processor keeps.
    The processor owns it and hands it to each editor window it makes.
*/
class StateAccess final : public EditorController
{
public:
    StateAccess (MidiCntrState& state, juce::AudioProcessor& processor, ParameterSink& sink,
                 EditorMemory& memory, bool instrument);

    ParameterSink& parameters() noexcept override           { return sink; }
    ProgramsAndBanks& programs() noexcept override          { return ownPrograms; }
    PresetBank& presets() noexcept override                 { return ownPresets; }
    SynthTransfers& transfers() noexcept override           { return ownTransfers; }
    MidiSettings& midiSettings() noexcept override                { return ownMidiSetup; }
    ConnectionCheck& connectionCheck() noexcept override    { return ownCheck; }
    SynthGlobals& globals() noexcept override               { return ownGlobals; }
    PluginSettings& settings() noexcept override            { return ownSettings; }
    NotePlayer& notePlayer() noexcept override              { return ownNotePlayer; }
    EditorEvents& events() noexcept override                { return ownEvents; }
    EditorMemory& memory() noexcept override                { return editorMemory; }
    bool isInstrument() const noexcept override             { return instrument; }

private:
    ParameterSink& sink;
    EditorMemory& editorMemory;
    const bool instrument;

    StateProgramsAndBanks ownPrograms;
    StatePresetBank ownPresets;
    StateSynthTransfers ownTransfers;
    StateMidiSettings ownMidiSetup;
    StateConnectionCheck ownCheck;
    StateSynthGlobals ownGlobals;
    StatePluginSettings ownSettings;
    StateNotePlayer ownNotePlayer;
    StateEditorEvents ownEvents;

    JUCE_DECLARE_NON_COPYABLE (StateAccess)
};
