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
/** The parameters a host automates (as a validator picks them): every automatable one but
    the bypass, the wrapper's program parameter among them.
*/
std::vector<juce::AudioProcessorParameter*> automatedParameters (juce::AudioPluginInstance& plugin)
{
    std::vector<juce::AudioProcessorParameter*> automated;

    for (auto* parameter : plugin.getParameters())
        if (parameter->isAutomatable() && parameter != plugin.getBypassParameter())
            automated.push_back (parameter);

    return automated;
}

/** The automated parameters set at random from a thread of the host's other than its
    message thread: the host only queues them.
*/
void setEveryParameterFromABackgroundThread (juce::AudioPluginInstance& plugin, int seed)
{
    std::thread automation ([&plugin, seed]
    {
        juce::Random random (seed);

        for (auto* parameter : automatedParameters (plugin))
            parameter->setValue (random.nextFloat());
    });

    automation.join();
}

/** Every parameter's value as the host holds it, in whole steps of the parameter (the host
    keeps a value it set as it set it, until the plug-in tells it the step it stands for).
*/
std::vector<int> stepsOf (juce::AudioPluginInstance& plugin)
{
    std::vector<int> steps;

    for (auto* parameter : automatedParameters (plugin))
        steps.push_back (juce::roundToInt (parameter->getValue() * (float) juce::jmax (1, parameter->getNumSteps() - 1)));

    return steps;
}

class BundleRestore : public HostedBundleTest {};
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
    const auto expected = stepsOf (*plugin);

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

    const auto restored = stepsOf (*plugin);

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (restored[i], expected[i])
            << automatedParameters (*plugin)[i]->getName (100) << " not restored";

    if (editor != nullptr)
        plugin->editorBeingDeleted (editor.get());
}

INSTANTIATE_TEST_SUITE_P (Bundles, BundleRestore, testing::ValuesIn (hostedBundles),
                          hostedBundleName);
