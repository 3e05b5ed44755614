// What the host hands back after a program change or a restore, through each built bundle and
// JUCE's own VST3 hosting: a value the host sets between blocks applies, the echo of a report of
// the sound before, in a block's parameter changes, is dropped, and after a restore the host
// sends the restored values, so that its automation of the sound before applies.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "BundleLoader.h"
#include "HostState.h"
#include "HostedSound.h"
#include "support/HostAudioThread.h"
#include "support/MessagePump.h"

#include <thread>

namespace
{
constexpr int cutoff = 20;     // the parameter the host sets
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

class BundleEcho : public HostedBundleTest
{
protected:
    void SetUp() override
    {
        HostedBundleTest::SetUp();
        plugin = loader.instantiate();
        ASSERT_NE (plugin, nullptr);

        // Slots 5 and 6 of the preset bank hold sounds of their own; then the host plays, on
        // an audio thread of its own.
        five = storeSoundInSlot (*plugin, 5);
        six = storeSoundInSlot (*plugin, 6);
        plugin->setPlayConfigDetails (2, 2, rate, blockSize);
        plugin->prepareToPlay (rate, blockSize);
        block();
    }

    void TearDown() override
    {
        if (plugin != nullptr)
            plugin->releaseResources();
    }

    /** One block on the host's audio thread: JUCE's hosting hands the plug-in, in the block's
        parameter changes, every value it set or heard since the block before.
    */
    void block()
    {
        audioThread.call ([this]
        {
            juce::AudioBuffer<float> audio (2, blockSize);
            audio.clear();
            juce::MidiBuffer midi;
            plugin->processBlock (audio, midi);
        });
    }

    juce::AudioProcessorParameter& parameter (int index)        { return *plugin->getParameters()[index]; }

    static float normalised (const ParameterValues& sound, int index)
    {
        const auto& e = sound.values[(size_t) index];
        return (float) e.value / (float) e.scale;
    }

    /** The value the plug-in holds of a sound parameter, as its component saves it. */
    int valueInThePlugin (int index)
    {
        const auto ours = oursFromTheComponent (*plugin);
        return ours.getSize() == bankStateSize ? (int) (juce::uint8) ours[currentProgramOffset + (size_t) index] : -1;
    }

    /** The sound parameter whose value the plug-in holds is not the sound's, or -1. */
    int firstParameterNotOf (const ParameterValues& sound)
    {
        const auto ours = oursFromTheComponent (*plugin);

        if (ours.getSize() != bankStateSize)
            return 0;

        for (const auto& e : sound.values)
            if ((int) (juce::uint8) ours[currentProgramOffset + (size_t) e.index] != e.value)
                return e.index;

        return -1;
    }

    HostAudioThread audioThread;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    ParameterValues five, six;
};
} // namespace

TEST_P (BundleEcho, AValueTheHostSetsBetweenBlocksAppliesAfterAProgramChange)
{
    // Slot 5 is chosen, its values reach the host, which hands them back in its next block;
    // then slot 6 is chosen, and its values reach the host.
    plugin->setCurrentProgram (5);
    ASSERT_TRUE (waitUntilTheHostSeesTheEditedSound (*plugin));
    block();
    plugin->setCurrentProgram (6);
    ASSERT_TRUE (waitUntilTheHostSeesTheEditedSound (*plugin));
    ASSERT_EQ (firstParameterNotOf (six), -1);

    // The transport stands and no block runs. The musician types slot 5's cutoff into the
    // host's own control: JUCE's hosting passes it to the edit controller at once, on its
    // message thread.
    const float typed = normalised (five, cutoff);
    ASSERT_NE (typed, normalised (six, cutoff));
    parameter (cutoff).setValue (typed);

    const auto ours = oursFromTheComponent (*plugin);
    ASSERT_EQ (ours.getSize(), bankStateSize);
    EXPECT_EQ ((int) (juce::uint8) ours[currentProgramOffset + cutoff], five.values[cutoff].value);

    // The host holds what it set: the component's save, which first tells the host whatever
    // it does not know, told it nothing else.
    EXPECT_FLOAT_EQ (parameter (cutoff).getValue(), typed);
}

namespace
{
/** Holds up the plug-in's report of one value to the host, on the thread that reports it,
    until released: the plug-in has replaced its sound, and has not told the host all of it.
*/
class ReportHeldUp : private juce::AudioProcessorParameter::Listener
{
public:
    ReportHeldUp (juce::AudioProcessorParameter& p, float value) : parameter (p), heldValue (value)
    {
        parameter.addListener (this);
    }

    ~ReportHeldUp() override
    {
        release();
        parameter.removeListener (this);
    }

    bool waitUntilHeld()    { return held.wait (60000.0); }
    void release()          { released.signal(); }

private:
    void parameterValueChanged (int, float value) override
    {
        if (value != heldValue || juce::MessageManager::getInstance()->isThisTheMessageThread() || held.wait (0.0))
            return;

        held.signal();
        released.wait (60000.0);
    }

    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessorParameter& parameter;
    const float heldValue;
    juce::WaitableEvent held { true }, released { true };
};
} // namespace

TEST_P (BundleEcho, AnEchoOfTheSoundBeforeInABlockIsDropped)
{
    // Slot 5 is chosen, and its values reach the host; no block hands them back yet.
    plugin->setCurrentProgram (5);
    ASSERT_TRUE (waitUntilTheHostSeesTheEditedSound (*plugin));

    // Slot 6 is chosen, and the plug-in's report of its first value is held up at the host:
    // the host still holds slot 5's values of every later parameter, and its next block
    // hands them back.
    constexpr int first = 0;
    ReportHeldUp reportHeldUp (parameter (first), normalised (six, first));
    plugin->setCurrentProgram (6);
    ASSERT_TRUE (reportHeldUp.waitUntilHeld());
    ASSERT_FLOAT_EQ (parameter (cutoff).getValue(), normalised (five, cutoff));

    block();
    EXPECT_EQ (firstParameterNotOf (six), -1);

    // The report goes on: the host ends with slot 6's values, as does the plug-in.
    reportHeldUp.release();
    ASSERT_TRUE (waitUntilTheHostSeesTheEditedSound (*plugin));
    EXPECT_EQ (six.firstDifferenceIn (*plugin), -1);
    EXPECT_EQ (firstParameterNotOf (six), -1);
}

TEST_P (BundleEcho, AfterARestoreTheHostSendsTheRestoredValuesAndAutomationOfTheSoundBeforeApplies)
{
    // The project holds slot 5's sound with slot 6's cutoff.
    plugin->setCurrentProgram (5);
    ASSERT_TRUE (waitUntilTheHostSeesTheEditedSound (*plugin));
    HostState project (*plugin);
    auto ours = project.ours();
    ASSERT_EQ (ours.getSize(), bankStateSize);
    ours[currentProgramOffset + cutoff] = (char) six.values[cutoff].value;
    project.setOurs (ours);

    // Slot 5's cutoff has reached the host, which holds it for its next block, when the
    // project is restored. JUCE's hosting reads every value back after the restore, in place
    // of the one it held: the block after it hands back the restored cutoff.
    project.restoreInto (*plugin);
    EXPECT_FLOAT_EQ (parameter (cutoff).getValue(), normalised (six, cutoff));
    block();
    EXPECT_EQ (valueInThePlugin (cutoff), six.values[cutoff].value);

    // Again slot 5's cutoff reaches the host, and the project is restored; then the host's
    // automation, on a thread of its own, sets slot 5's cutoff in the first block after the
    // restore: the host's own value, which applies.
    plugin->setCurrentProgram (6);
    ASSERT_TRUE (waitUntilTheHostSeesTheEditedSound (*plugin));
    plugin->setCurrentProgram (5);
    ASSERT_TRUE (waitUntilTheHostSeesTheEditedSound (*plugin));
    project.restoreInto (*plugin);
    ASSERT_FLOAT_EQ (parameter (cutoff).getValue(), normalised (six, cutoff));

    std::thread automation ([this] { parameter (cutoff).setValue (normalised (five, cutoff)); });
    automation.join();
    block();
    EXPECT_EQ (valueInThePlugin (cutoff), five.values[cutoff].value);
}

INSTANTIATE_TEST_SUITE_P (Bundles, BundleEcho, testing::ValuesIn (hostedBundles), hostedBundleName);
