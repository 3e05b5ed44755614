#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/HostParameterIndex.h"
#include "core/MidiClockGenerator.h"
#include "core/MidiCntrState.h"

#include <array>
#include <atomic>

// The processor that the VST3 component creates. It processes no audio: it is the host's view
// of the synthesizer and the owner of everything that talks to it.
//
// The host sees 443 parameters (HostParameterIndex), each an object that forwards to the
// operations below. The value of parameters 0..183 is the edit buffer byte; the others keep
// their value in hostValues. Everything the plug-in reports to the host is stored first, so
// that the framework's call back into setParameter finds it unchanged and sends nothing to
// the synth; reports come inside change gestures that a 200 ms timer closes.
class VelkorAudioProcessor : public juce::AudioProcessor,
                             public juce::ChangeListener,
                             public juce::Timer,
                             public juce::ChangeBroadcaster
{
public:
    /** A processor whose controller state uses the user's settings folder and the
        system's MIDI devices.
    */
    VelkorAudioProcessor();

    /** A processor whose controller state keeps its files and finds its ports as given. */
    explicit VelkorAudioProcessor (MidiCntrStateOptions stateOptions);

    ~VelkorAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    //==============================================================================
    // Programs: the 128 slots of the plug-in bank "Program Bank".

    int getNumPrograms() override;

    /** The current slot; one that was never chosen becomes 0. */
    int getCurrentProgram() override;

    /** Slot 0..127 becomes current and is recalled into the edit buffer; the editor hears
        HostProgramChanged. Any other index is ignored.

        The host is not told: it calls this itself when it changes the program, and the
        wrapper would hand the change straight back to it. A caller in the editor follows
        this, and changeProgramName, with updateHostDisplay (programChanged).
    */
    void setCurrentProgram (int index) override;

    const juce::String getProgramName (int index) override;

    /** Renames slot 0..127, makes it current and recalls it. Any other index is ignored. */
    void changeProgramName (int index, const juce::String& newName) override;

    //==============================================================================
    // State: a PluginBankState for the host's project and a SinglePresetState for one
    // program (PluginState.h). Blocks that do not begin with our header change nothing;
    // short ones are read only as far as they go.

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;

    /** "MophoPluginSettings" followed by "Version100". */
    static juce::String getSinglePresetHeader();

    /** "MophoPluginBank" followed by "Version100". */
    static juce::String getBankHeader();

    /** Appends the text to the block, one byte per character. */
    static void appendStringBytes (const juce::String& text, juce::MemoryBlock& block);

    //==============================================================================
    // Host parameters. These are the operations the parameter objects forward to.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    using juce::AudioProcessor::getParameterName;
    using juce::AudioProcessor::getParameterText;

    int getNumParameters() override;
    const juce::String getParameterName (int index) override;
    float getParameter (int index) override;
    const juce::String getParameterText (int index) override;

    /** A change from the host: stored and, when it differs from the value in store, passed
        on to the synth (an NRPN, program selection, controller, pressure or pitch wheel).
    */
    void setParameter (int index, float normalisedValue) override;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    /** An edit of synth parameter 0..183 made in the editor (sendToSynth) or reported by the
        synth: the edit buffer takes the value, the host is told inside a gesture, the editor
        hears ParameterChanged. The gesture ends now or 200 ms after the last change. Any
        other index is ignored.
    */
    void setParameterFromEditor (int index, int value, bool endGestureNow, bool sendToSynth);

    /** What the normalised value stands for in the parameter's own range. */
    int toStoredValue (int index, float normalisedValue) const noexcept;

    /** The largest value of the parameter: its normalised value is value / scale. */
    int getParameterScale (int index) const noexcept;

    //==============================================================================
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    bool silenceInProducesSilenceOut() const override;

    /** Drains the host changes queued by the controller state (message thread): each index
        reaches the host, inside a gesture, with the newest of its queued values, clamped to
        its range.
    */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Ends the gestures whose changes have stopped (message thread). */
    void timerCallback() override;

    // The size that the next editor window opens with; every resize of a window updates it.
    int editorWidth = 0;
    int editorHeight = 0;

    MidiCntrState& getMidiCntrState() noexcept      { return cntrState; }

private:
    class HostParameter;

    static constexpr int numHostPrograms = 128;
    static constexpr int gestureTimerMs = 200;
    static constexpr int numHostValues = 1000;

    void chooseInitialEditorSize();

    juce::AudioProcessorParameter& hostParameter (int index) const;

    /** The text of the parameter at the value given in its own range. */
    juce::String getParameterTextForValue (int index, int value);

    /** The default value for the host: the default program's byte, or 100 for VOLUME. */
    float getDefaultParameterValue (int index) const;

    /** The normalised value of a text, as far as it names a value; otherwise the current. */
    float getParameterValueForText (int index, const juce::String& text);

    void sendHostParameter (int index, int value);

    // Block processing, on the host's audio thread. None of it allocates or touches a file.
   #if ! VELKOR_CONTROLLER_BUILD
    void updateSampleRate();
    void sendClock (int numSamples);
    void forwardAndReflectHostMidi (const juce::MidiBuffer& midiMessages);
   #endif
    void spreadNotesForHost (juce::MidiBuffer& midiMessages, int numSamples);
    void reportHostChange (int index, int value);
    void beginGestureIfNeeded (int index);
    void endGestureLater (int index);

    // Lives as long as the processor: the hub through which everything reaches the synth.
    MidiCntrState cntrState;

    // Values of parameters 184..442 in their own range; written on the audio and message
    // threads, read on any.
    std::array<std::atomic<int>, numHostValues> hostValues {};

   #if ! VELKOR_CONTROLLER_BUILD
    // The clock: processorLock guards the generator and clockBuffer. Only block processing
    // and the prepare and release calls take it, never for long.
    juce::CriticalSection processorLock;
    MidiClockGenerator clock;
    juce::MidiBuffer clockBuffer;
   #endif

    // Message thread only.
    std::array<bool, numHostValues> gestureOpen {};
    juce::Array<juce::uint16> pendingGestureEnds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelkorAudioProcessor)
};
