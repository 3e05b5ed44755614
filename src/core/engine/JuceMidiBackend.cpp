// The system's MIDI devices through JUCE's MIDI classes.
#include "core/engine/JuceMidiBackend.h"

namespace
{
// Without the ALSA sequencer's device node (no sound system at all) every question would
// only make the ALSA library complain on stderr: there is simply nothing to list or open.
bool systemHasMidi()
{
   #if JUCE_LINUX
    // Checked on every call rather than once, so a sequencer that appears later is seen at the
    // next listing or opening.
    return juce::File ("/dev/snd/seq").exists();
   #else
    // Other platforms always pass and leave every answer to JUCE's device calls.
    return true;
   #endif
}

class JuceInputPort : public MidiInputPort
{
public:
    explicit JuceInputPort (std::unique_ptr<juce::MidiInput> in) : input (std::move (in)) {}
    // Stops the input before the member's destructor deletes the device, so the port is never
    // deleted while still started.
    ~JuceInputPort() override   { input->stop(); }

    void start() override       { input->start(); }
    void stop() override        { input->stop(); }

private:
    std::unique_ptr<juce::MidiInput> input;
};

class JuceOutputPort : public MidiOutputPort
{
public:
    explicit JuceOutputPort (std::unique_ptr<juce::MidiOutput> out) : output (std::move (out))
    {
        // Started once here, because JUCE's sendBlockOfMessages only queues messages for this
        // background thread to send at their times.
        output->startBackgroundThread();
    }

    void sendBlockOfMessages (const juce::MidiBuffer& messages, double startTimeMs,
                              double samplesPerSecond) override
    {
        output->sendBlockOfMessages (messages, startTimeMs, samplesPerSecond);
    }

private:
    std::unique_ptr<juce::MidiOutput> output;
};
} // namespace

juce::Array<juce::MidiDeviceInfo> JuceMidiBackend::getInputDevices()
{
    if (! systemHasMidi())
        return {};

    return juce::MidiInput::getAvailableDevices();
}

juce::Array<juce::MidiDeviceInfo> JuceMidiBackend::getOutputDevices()
{
    if (! systemHasMidi())
        return {};

    return juce::MidiOutput::getAvailableDevices();
}

std::unique_ptr<MidiInputPort> JuceMidiBackend::openInput (const juce::String& identifier,
                                                           juce::MidiInputCallback* callback)
{
    if (! systemHasMidi())
        return nullptr;

    // A device that has gone or cannot be opened gives null here, and the caller gets null too,
    // with no port object made.
    if (auto input = juce::MidiInput::openDevice (identifier, callback))
        return std::make_unique<JuceInputPort> (std::move (input));

    return nullptr;
}

std::unique_ptr<MidiOutputPort> JuceMidiBackend::openOutput (const juce::String& identifier)
{
    if (! systemHasMidi())
        return nullptr;

    if (auto output = juce::MidiOutput::openDevice (identifier))
        return std::make_unique<JuceOutputPort> (std::move (output));

    return nullptr;
}
