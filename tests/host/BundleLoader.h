// Loading a built bundle and making instances of it, as a host does.
#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "support/MessagePump.h"

#include <functional>
#include <ostream>
#include <string>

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

    /** Waits until the condition holds, for what a built bundle does on threads of its own.

        The bundle runs its own copy of the framework. While no editor is attached, its
        message thread is a thread of the bundle's own, and its timers (painting, the reports
        to the host after a program change) run on the bundle's timer thread. A test cannot
        call into that copy to drive them, as it drives the timers of the code it links, so
        this hands over to the bundle: it delivers the test's own messages, in which the
        bundle's reports arrive, and lets the bundle's threads run until the condition
        holds. The limit is far beyond any machine's pace; the condition, not the time,
        decides. Returns whether the condition held.
    */
    static bool waitForTheBundle (const std::function<bool()>& condition, int limitMs = 60000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;

        for (;;)
        {
            MessagePump::dispatchPending();

            if (condition())
                return true;

            if (juce::Time::getMillisecondCounter() > end)
                return false;

            juce::Thread::sleep (1);     // the bundle's threads need the processor
        }
    }

    juce::AudioPluginFormatManager formats;
    juce::OwnedArray<juce::PluginDescription> found;
};

/** One of the two built bundles, as the tests of both name it. */
struct HostedBundle
{
    const char* label;
    const char* path;
    bool midiControllersAsParameters;
};

inline void PrintTo (const HostedBundle& b, std::ostream* os)     { *os << b.label; }

inline const HostedBundle hostedBundles[] = {
    { "instrument", VELKOR_INSTRUMENT_VST3, true },
    { "controller", VELKOR_CONTROLLER_VST3, false },
};

inline std::string hostedBundleName (const testing::TestParamInfo<HostedBundle>& param)   { return param.param.label; }

/** A test run once with each bundle, loaded before it starts. */
class HostedBundleTest : public testing::TestWithParam<HostedBundle>
{
protected:
    void SetUp() override   { loader.load (GetParam().path); }

    BundleLoader loader;
};
