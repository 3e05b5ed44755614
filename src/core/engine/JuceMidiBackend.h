// The system's MIDI devices through JUCE's MIDI classes (the ALSA sequencer on Linux).
#pragma once

#include "core/engine/MidiPortBackend.h"

/** The system's MIDI devices through the framework's MIDI classes (the ALSA sequencer on
    Linux). Without a sound system it simply lists no devices.
*/
class JuceMidiBackend : public MidiPortBackend
{
public:
    juce::Array<juce::MidiDeviceInfo> getInputDevices() override;
    juce::Array<juce::MidiDeviceInfo> getOutputDevices() override;

    std::unique_ptr<MidiInputPort> openInput (const juce::String& identifier,
                                              juce::MidiInputCallback* callback) override;
    std::unique_ptr<MidiOutputPort> openOutput (const juce::String& identifier) override;
};
