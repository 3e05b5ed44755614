#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/MidiCntrState.h"

// The processor that the VST3 component creates. It processes no audio: it is the host's view
// of the synthesizer and the owner of everything that talks to it.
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

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    bool silenceInProducesSilenceOut() const override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    // The size that the next editor window opens with; every resize of a window updates it.
    int editorWidth = 0;
    int editorHeight = 0;

    MidiCntrState& getMidiCntrState() noexcept      { return cntrState; }

private:
    static constexpr int numHostPrograms = 128;

    void chooseInitialEditorSize();

    // Lives as long as the processor: the hub through which everything reaches the synth.
    MidiCntrState cntrState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelkorAudioProcessor)
};
