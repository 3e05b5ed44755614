#include "core/VelkorAudioProcessor.h"

#include "core/VelkorAudioProcessorEditor.h"

VelkorAudioProcessor::VelkorAudioProcessor() : VelkorAudioProcessor (MidiCntrStateOptions()) {}

VelkorAudioProcessor::VelkorAudioProcessor (MidiCntrStateOptions stateOptions)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      cntrState (std::move (stateOptions))
{
    {
        // Hosts may construct the processor on a thread of their own (on Linux the framework
        // runs a message thread of its own beside the host's).
        const juce::MessageManagerLock mmLock;
        cntrState.addChangeListener (this);
    }

    setLatencySamples (0);

    // The plug-in bank exists before the controller state opens its MIDI input, which
    // reaches the edit buffer from the first message on.
    auto programBank = std::make_unique<Bank_Program> ("Program Bank");
    programBank->initialiseToDefault();
    cntrState.initialise (std::move (programBank));
}

VelkorAudioProcessor::~VelkorAudioProcessor()
{
    stopTimer();

    {
        const juce::MessageManagerLock mmLock;
        cntrState.removeChangeListener (this);
    }

    // The controller state goes with the members: it closes the MIDI input, saves its
    // files and closes the output.
}

void VelkorAudioProcessor::chooseInitialEditorSize()
{
    // Hosts may construct the processor without the message manager's lock, and the display
    // list must not be read then; so the first window chooses its size when it is made (the
    // framework holds the lock while it makes a window).
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    int userAreaWidth = 0;

    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        userAreaWidth = display->userArea.getWidth();

    const bool small = userAreaWidth < 1191;
    editorWidth  = small ? 1012 : 1191;
    editorHeight = small ? 595 : 700;
}

const juce::String VelkorAudioProcessor::getName() const   { return "Mopho VST"; }

void VelkorAudioProcessor::prepareToPlay (double, int) {}
void VelkorAudioProcessor::releaseResources() {}

void VelkorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Audio passes through; any output channel without an input is cleared.
    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, buffer.getNumSamples());
}

double VelkorAudioProcessor::getTailLengthSeconds() const   { return 0.0; }
bool VelkorAudioProcessor::acceptsMidi() const               { return true; }
bool VelkorAudioProcessor::producesMidi() const              { return true; }

juce::AudioProcessorEditor* VelkorAudioProcessor::createEditor()
{
    if (editorWidth <= 0 || editorHeight <= 0)
        chooseInitialEditorSize();

    return new VelkorAudioProcessorEditor (*this);
}

bool VelkorAudioProcessor::hasEditor() const                 { return true; }

int VelkorAudioProcessor::getNumPrograms()                   { return numHostPrograms; }

int VelkorAudioProcessor::getCurrentProgram()
{
    if (cntrState.currentPluginProgram < 0)
        cntrState.currentPluginProgram = 0;

    return cntrState.currentPluginProgram;
}

void VelkorAudioProcessor::setCurrentProgram (int index)
{
    if (juce::isPositiveAndBelow (index, numHostPrograms))
        cntrState.currentPluginProgram = index;
}

const juce::String VelkorAudioProcessor::getProgramName (int index)
{
    return cntrState.pluginBank->getProgramName (index);
}

void VelkorAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    if (juce::isPositiveAndBelow (index, numHostPrograms))
    {
        cntrState.pluginBank->setProgramName (index, newName);
        cntrState.currentPluginProgram = index;
    }
}

void VelkorAudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void VelkorAudioProcessor::setStateInformation (const void*, int) {}

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
const juce::String VelkorAudioProcessor::getInputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

const juce::String VelkorAudioProcessor::getOutputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

bool VelkorAudioProcessor::isInputChannelStereoPair (int) const    { return true; }
bool VelkorAudioProcessor::isOutputChannelStereoPair (int) const   { return true; }
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

bool VelkorAudioProcessor::silenceInProducesSilenceOut() const     { return false; }

void VelkorAudioProcessor::changeListenerCallback (juce::ChangeBroadcaster*) {}
void VelkorAudioProcessor::timerCallback() {}
