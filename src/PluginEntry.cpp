// Compiled once per plug-in: the only file that sees the framework's per-plug-in macros.
#include "core/VelkorAudioProcessor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VelkorAudioProcessor();
}
