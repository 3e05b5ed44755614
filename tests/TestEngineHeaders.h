// Precompiled header of the test programs below the user interface: the test framework and
// JUCE's modules without a user interface.
#pragma once

#include <gtest/gtest.h>
#include <juce_audio_devices/juce_audio_devices.h>
