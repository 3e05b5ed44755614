// Precompiled header of the test programs of the plug-in and its user interface: the test
// framework and the JUCE modules the plug-in uses.
#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>
