#include "core/VelkorAudioProcessor.h"

#include "core/VelkorAudioProcessorEditor.h"

VelkorAudioProcessor::VelkorAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    for (int i = 0; i < numHostPrograms; ++i)
        programs.add (new DSI_Program());

    setLatencySamples (0);
}

VelkorAudioProcessor::~VelkorAudioProcessor()
{
    stopTimer();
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
    if (currentProgram < 0)
        currentProgram = 0;

    return currentProgram;
}

void VelkorAudioProcessor::setCurrentProgram (int index)
{
    if (juce::isPositiveAndBelow (index, numHostPrograms))
        currentProgram = index;
}

const juce::String VelkorAudioProcessor::getProgramName (int index)
{
    if (auto* program = programs[index])
        return program->getName();

    return {};
}

void VelkorAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    if (auto* program = programs[index])
    {
        program->setName (newName);
        currentProgram = index;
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
