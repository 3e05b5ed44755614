// What the instrument and the controller builds do differently: block processing and the entry point.
// Compiled once per build, with VELKOR_CONTROLLER_BUILD telling which.
#include "core/adapter/VelkorAudioProcessor.h"

#include "core/engine/MidiDelay.h"

namespace
{
// A clock message takes this many bytes in a MidiBuffer (position, size, status).
constexpr int clockEventBytes = 7;
constexpr int minClockBufferBytes = 2048;
} // namespace

bool VelkorAudioProcessor::isInstrumentBuild() noexcept
{
    return ! VELKOR_CONTROLLER_BUILD;
}

void VelkorAudioProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    cntrState.hostTiming().setSampleRate (HostSampleRate::fromHost (newSampleRate));
    cntrState.hostTiming().setBlockSize (maximumExpectedSamplesPerBlock);
    setLatencySamples (0);

   #if ! VELKOR_CONTROLLER_BUILD
    // No block runs while the host prepares: the clock and its buffer are this call's.
    clock.setTicking (cntrState.settingsStore().isClockOn());

    // Room for a block of nothing but clock messages, so that the clock never allocates.
    clockBuffer.ensureSize ((size_t) juce::jmax (minClockBufferBytes,
                                                 clockEventBytes * (maximumExpectedSamplesPerBlock + 4)));
   #endif

    // No block runs now: the notes that waited for one are out of date.
    cntrState.eventHub().getHostNotes().clear();
}

void VelkorAudioProcessor::releaseResources()
{
   #if ! VELKOR_CONTROLLER_BUILD
    clock.setTicking (cntrState.settingsStore().isClockOn());
   #endif

    cntrState.eventHub().getHostNotes().clear();
}

void VelkorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    const int numSamples = buffer.getNumSamples();

    // The host's parameter changes of this block came before it: the echoes of the reports
    // made before this block are in.
    parameters.noteBlockProcessed();

    // What the block queues for the synth wakes the MIDI send thread once, as the block ends.
    const auto sends = cntrState.synthLink().ports().deferWakes();

   #if ! VELKOR_CONTROLLER_BUILD
    updateSampleRate();
    cntrState.hostTiming().setBlockSize (numSamples);

    // What the block sends to the synth starts together, the MIDI delay from now.
    const auto blockStartMs = juce::Time::getMillisecondCounterHiRes() + currentMidiDelay (cntrState);
    sendClock (numSamples, blockStartMs);
    cntrState.handleHostMidi (midiMessages, blockStartMs);
   #endif

    // The host's own MIDI never comes back out; the synth's notes do.
    midiMessages.clear();
    cntrState.eventHub().getHostNotes().spreadInto (midiMessages, numSamples);

    // Audio passes through; any output channel without an input is cleared.
    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        buffer.clear (channel, 0, numSamples);
}

#if ! VELKOR_CONTROLLER_BUILD
void VelkorAudioProcessor::updateSampleRate()
{
    const auto rate = HostSampleRate::fromHost (getSampleRate());

    if (rate.hertz != cntrState.hostTiming().getSampleRate().hertz)
        cntrState.hostTiming().setSampleRate (rate);
}

void VelkorAudioProcessor::sendClock (int numSamples, double blockStartMs)
{
    // Without an output the clock stands still: it picks up where it was once one opens.
    if (! cntrState.synthLink().ports().isOutputOpen())
        return;

    // The transport of this very block, so that blocks of any size line up.
    const auto rate = (double) cntrState.hostTiming().getSampleRate().hertz;
    clock.process (HostTransport::fromPlayHead (getPlayHead()), rate, numSamples, clockBuffer);

    if (clockBuffer.isEmpty())
        return;

    const bool clockOn = cntrState.settingsStore().isClockOn();
    cntrState.hostTiming().noteClockRan();
    clock.setTicking (clockOn);

    if (clockOn)
        cntrState.synthLink().ports().queueBlock (clockBuffer, blockStartMs, rate);

    clockBuffer.clear();
}
#endif

//==============================================================================
// The plug-in's entry point: the framework's VST3 wrapper creates the processor here.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VelkorAudioProcessor();
}
