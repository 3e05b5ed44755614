// Precompiled header of the engine library: JUCE's modules below any user interface.
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
