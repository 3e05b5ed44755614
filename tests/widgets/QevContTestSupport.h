// What the host hears of a processor, for the tests of the controls that edit through it.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <vector>

namespace ControlTest
{
/** Records the parameter changes and gestures that a processor reports to the host. */
struct HostRecorder : public juce::AudioProcessorListener
{
    struct Change { int index; float value; };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        gestures.push_back ("begin " + std::to_string (index));
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        gestures.push_back ("end " + std::to_string (index));
    }

    std::vector<Change> changes;
    std::vector<std::string> gestures;
};
} // namespace ControlTest
