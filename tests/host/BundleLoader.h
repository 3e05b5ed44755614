// Loading a built bundle and making instances of it, as a host does.
#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

/** Finds the one plug-in of a built bundle and makes instances of it, as a host does. */
class BundleLoader
{
public:
    void load (const char* bundlePath)
    {
        formats.addFormat (new juce::VST3PluginFormat());
        formats.getFormat (0)->findAllTypesForFile (found, bundlePath);
        ASSERT_EQ (found.size(), 1) << "bundle: " << bundlePath;
    }

    std::unique_ptr<juce::AudioPluginInstance> instantiate()
    {
        juce::String error;
        auto instance = formats.createPluginInstance (*found[0], 48000.0, 256, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        return instance;
    }

    juce::AudioPluginFormatManager formats;
    juce::OwnedArray<juce::PluginDescription> found;
};
