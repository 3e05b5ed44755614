// A restored state outlasts what the host did before it: each built bundle, hosted through
// JUCE's VST3 hosting with its editor open, keeps every restored value however many changes
// (the program among them) a background thread of the host queued just before the restore.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "BundleLoader.h"
#include "support/MessagePump.h"

#include <thread>
#include <vector>

namespace
{
struct HostedBundle
{
    const char* label;
    const char* path;
};

void PrintTo (const HostedBundle& b, std::ostream* os) { *os << b.label; }

const HostedBundle hostedBundles[] = {
    { "instrument", VELKOR_INSTRUMENT_VST3 },
    { "controller", VELKOR_CONTROLLER_VST3 },
};

/** Every parameter the host sees but the bypass, the wrapper's program parameter among them, set at random
    from a thread of the host's other than its message thread: the host only queues them.
*/
void setEveryParameterFromABackgroundThread (juce::AudioPluginInstance& plugin, int seed)
{
    std::thread automation ([&plugin, seed]
    {
        juce::Random random (seed);

        for (auto* parameter : plugin.getParameters())
            if (parameter != plugin.getBypassParameter())
                parameter->setValue (random.nextFloat());
    });

    automation.join();
}

std::vector<float> valuesOf (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;

    for (auto* parameter : plugin.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

class BundleRestore : public testing::TestWithParam<HostedBundle>
{
protected:
    void SetUp() override   { loader.load (GetParam().path); }

    BundleLoader loader;
};
} // namespace

TEST_P (BundleRestore, ARestoreOutlastsTheChangesQueuedBeforeIt)
{
    auto plugin = loader.instantiate();
    ASSERT_NE (plugin, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    MessagePump::dispatchPending();

    // The editor's automation: rounds of random values, each applied by a turn of the host's
    // message loop, leave the plug-in with a sound and a program of their own.
    for (int round = 0; round < 5; ++round)
    {
        setEveryParameterFromABackgroundThread (*plugin, round);
        MessagePump::dispatchPending();
    }

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    MessagePump::dispatchPending();
    const auto expected = valuesOf (*plugin);

    // Another round is queued, and the state restored before the host's loop turns: the
    // restore applies the queued changes first, the program among them.
    setEveryParameterFromABackgroundThread (*plugin, 99);
    plugin->setStateInformation (saved.getData(), (int) saved.getSize());

    // Whatever the plug-in and the host still had on their way lands now: the host's loop
    // turns, and a state call hands the host's queue to the plug-in, whose message thread
    // tells the host what it does not know yet before the call returns.
    MessagePump::dispatchPending();
    {
        juce::MemoryBlock drained;
        plugin->getStateInformation (drained);
    }
    MessagePump::dispatchPending();

    const auto restored = valuesOf (*plugin);

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (restored[i], expected[i], 1.0e-6f)
            << plugin->getParameters()[(int) i]->getName (100) << " not restored (parameter " << i << ")";

    if (editor != nullptr)
        plugin->editorBeingDeleted (editor.get());
}

INSTANTIATE_TEST_SUITE_P (Bundles, BundleRestore, testing::ValuesIn (hostedBundles),
                          [] (const testing::TestParamInfo<HostedBundle>& param) { return std::string (param.param.label); });
