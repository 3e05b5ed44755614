// Uses each built bundle the way a DAW does, through JUCE's own VST3 hosting: the parameters
// it lists, values set and read back, the project state saved, restored and refused, and
// the programs.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "BundleLoader.h"
#include "HostState.h"
#include "HostedSound.h"
#include "support/MessagePump.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

namespace
{
constexpr int numOurParameters = 443;
constexpr int bypassIndex = 443;
constexpr int programIndex = 444;

class BundleHosting : public HostedBundleTest
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> instantiate()    { return loader.instantiate(); }

    static juce::AudioProcessorParameter& param (juce::AudioPluginInstance& plugin, int index)
    {
        return *plugin.getParameters()[index];
    }

    static juce::String idOf (juce::AudioProcessorParameter& p)
    {
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (&p))
            return hosted->getParameterID();

        return {};
    }
};
} // namespace

TEST_P (BundleHosting, TheHostSeesOurParametersThenTheWrappersOwn)
{
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();

    const int midiControllerParameters = GetParam().midiControllersAsParameters ? 16 * 130 : 0;
    ASSERT_EQ (params.size(), numOurParameters + 2 + midiControllerParameters);

    // Ours first, in index order, and the parameter id is the index.
    for (int i = 0; i < numOurParameters; ++i)
    {
        EXPECT_EQ (idOf (*params[i]), juce::String (i));
        EXPECT_TRUE (params[i]->isAutomatable()) << i;
        EXPECT_TRUE (params[i]->isDiscrete()) << i;
    }

    struct NameCase { int index; const char* name; int numSteps; };
    const NameCase names[] = {
        { 0, "OSC1 FREQ", 121 }, { 4, "OSC1 Kbd On/Off", 2 }, { 120, "Seq 1 Step 1", 128 },
        { 184, "PROGRAM", 128 }, { 185, "CC# 0", 128 }, { 186, "MOD WHEEL", 128 }, { 192, "VOLUME", 128 },
        { 217, "BANK", 3 }, { 312, "CC# 127", 128 }, { 313, "AT# 0", 128 }, { 440, "AT# 127", 128 },
        { 441, "PITCHBEND", 16364 }, { 442, "CHANNELPRESS", 128 },
    };

    for (const auto& n : names)
    {
        EXPECT_EQ (params[n.index]->getName (100), n.name) << n.index;
        EXPECT_EQ (params[n.index]->getNumSteps(), n.numSteps) << n.index;
    }

    // Then the wrapper's bypass and program parameters.
    EXPECT_EQ (params[bypassIndex], plugin->getBypassParameter());
    EXPECT_EQ (params[bypassIndex]->getName (100), "Bypass");
    EXPECT_EQ (idOf (*params[bypassIndex]), juce::String (bypassIndex));
    EXPECT_EQ (params[programIndex]->getName (100), "Program");
    EXPECT_EQ (idOf (*params[programIndex]), juce::String (programIndex));
    EXPECT_EQ (params[programIndex]->getNumSteps(), 128);

    // The instrument takes the host's controllers as the wrapper's controller parameters,
    // which are not for automation.
    for (int i = programIndex + 1; i < params.size(); ++i)
        ASSERT_FALSE (params[i]->isAutomatable()) << i;

    if (midiControllerParameters > 0)
    {
        EXPECT_EQ (params[programIndex + 1]->getName (100), "MIDI CC 0|0");
        EXPECT_EQ (params.getLast()->getName (100), "MIDI CC 15|129");
    }
}

TEST_P (BundleHosting, ValuesAndTextsAsTheHostSeesThem)
{
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);

    EXPECT_FLOAT_EQ (param (*plugin, 192).getValue(), 100.0f / 127.0f);
    EXPECT_FLOAT_EQ (param (*plugin, 192).getDefaultValue(), 100.0f / 127.0f);
    EXPECT_EQ (param (*plugin, 192).getCurrentValueAsText(), "100");
    EXPECT_EQ (param (*plugin, 441).getValue(), 0.0f);

    EXPECT_EQ (param (*plugin, 4).getText (0.0f, 100), "OFF");
    EXPECT_EQ (param (*plugin, 4).getText (1.0f, 100), "ON");
    EXPECT_EQ (param (*plugin, 217).getText (0.5f, 100), "B");
    EXPECT_EQ (param (*plugin, 441).getText (1.0f, 100), "16363");
    EXPECT_EQ (param (*plugin, 313).getText (60.0f / 127.0f, 100), "60");
    EXPECT_FLOAT_EQ (param (*plugin, 217).getValueForText ("C"), 1.0f);
    EXPECT_FLOAT_EQ (param (*plugin, 4).getValueForText ("ON"), 1.0f);

    const auto programText = param (*plugin, 184).getText (9.0f / 127.0f, 100);
    EXPECT_TRUE (programText.startsWith ("A:010 ")) << programText;
    EXPECT_EQ (programText.length(), 6 + 16);
}

TEST_P (BundleHosting, ValuesSetByTheHostReachThePlugin)
{
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);

    param (*plugin, 217).setValueNotifyingHost (1.0f);
    param (*plugin, 192).setValueNotifyingHost (64.0f / 127.0f);
    param (*plugin, 4).setValueNotifyingHost (1.0f);
    param (*plugin, 441).setValueNotifyingHost (0.5f);

    // The program's text takes the bank from the plug-in's own value.
    EXPECT_TRUE (param (*plugin, 184).getText (9.0f / 127.0f, 100).startsWith ("C:010 "));

    // Restoring a state makes the host read every value back from the plug-in, which holds
    // whole values of each parameter's range (8181.5 of 16363 rounds to 8182).
    HostState (*plugin).restoreInto (*plugin);

    EXPECT_FLOAT_EQ (param (*plugin, 217).getValue(), 1.0f);
    EXPECT_FLOAT_EQ (param (*plugin, 192).getValue(), 64.0f / 127.0f);
    EXPECT_FLOAT_EQ (param (*plugin, 4).getValue(), 1.0f);
    EXPECT_FLOAT_EQ (param (*plugin, 441).getValue(), 8182.0f / 16363.0f);
    EXPECT_EQ (param (*plugin, 441).getCurrentValueAsText(), "8182");
}

TEST_P (BundleHosting, TheProjectStateIsOurBankInsideTheWrappersHeader)
{
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);

    const HostState state (*plugin);
    const auto& c = state.componentState;
    ASSERT_GE (c.getSize(), ourStateOffset + bankStateSize);

    EXPECT_EQ (textAt (c, 0, 4), "VstW");
    EXPECT_EQ (textAt (c, 16, 4), "CcnK");
    EXPECT_EQ (textAt (c, 24, 4), "FBCh");
    EXPECT_EQ (bigEndianAt (c, 16 + 156), c.getSize() - ourStateOffset);    // our bytes and the wrapper's
    EXPECT_EQ (textAt (c, c.getSize() - 15, 15), "JUCEPrivateData");

    const auto ours = state.ours();
    EXPECT_EQ (textAt (ours, 0, 25), "MophoPluginBankVersion100");

    for (size_t slot = 0; slot < 128; ++slot)
        ASSERT_EQ (textAt (ours, slotsOffset + 256 * slot + nameOffset, 16), "Untitled        ") << slot;

    // The host asked for the current program when it made the instance, so slot 0 is current.
    EXPECT_EQ (textAt (ours, currentProgramOffset, 256), textAt (ours, slotsOffset, 256));
    EXPECT_EQ (ours[currentSlotOffset], 0);
}

TEST_P (BundleHosting, AStateRestoresIntoAFreshInstanceWithItsPrograms)
{
    juce::MemoryBlock edited;

    {
        auto first = instantiate();
        ASSERT_NE (first, nullptr);
        HostState state (*first);

        // As if the preset bank page had renamed slot 5 and edited slot 9.
        edited = state.ours();
        edited.copyFrom ("Renamed Five    ", slotsOffset + 256 * 5 + nameOffset, 16);
        edited[slotsOffset + 256 * 9 + 20] = 33;
        state.setOurs (edited);

        auto second = instantiate();
        ASSERT_NE (second, nullptr);
        state.restoreInto (*second);
        const auto restored = HostState (*second).ours();
        ASSERT_EQ (restored.getSize(), bankStateSize);
        EXPECT_EQ (textAt (restored, 0, bankStateSize), textAt (edited, 0, bankStateSize));
    }

    // The bank travels on from the restored instance to the next.
    auto third = instantiate();
    ASSERT_NE (third, nullptr);
    HostState carrier (*third);
    carrier.setOurs (edited);
    carrier.restoreInto (*third);

    EXPECT_EQ (param (*third, programIndex).getText (5.0f / 127.0f, 100), "Renamed Five    ");
    EXPECT_EQ (param (*third, programIndex).getText (6.0f / 127.0f, 100), "Untitled        ");
}

TEST_P (BundleHosting, ProgramsAreSelectedThroughTheHost)
{
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getNumPrograms(), 128);

    HostState state (*plugin);
    auto edited = state.ours();
    edited.copyFrom ("Slot Five       ", slotsOffset + 256 * 5 + nameOffset, 16);
    state.setOurs (edited);
    state.restoreInto (*plugin);

    plugin->setCurrentProgram (5);
    EXPECT_EQ (plugin->getCurrentProgram(), 5);

    const auto ours = HostState (*plugin).ours();
    EXPECT_EQ (ours[currentSlotOffset], 5);
    EXPECT_EQ (textAt (ours, currentProgramOffset + nameOffset, 16), "Slot Five       ");

    plugin->setCurrentProgram (127);
    EXPECT_EQ (HostState (*plugin).ours()[currentSlotOffset], (char) 127);
}

TEST_P (BundleHosting, AStateThatIsNotOursChangesNothing)
{
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);

    // Slot 1 renamed (slot 0 is current: a restored block's current program is the sound
    // being edited, which the next save stores into slot 0).
    HostState state (*plugin);
    auto edited = state.ours();
    edited.copyFrom ("Kept            ", slotsOffset + 256 + nameOffset, 16);
    state.setOurs (edited);
    state.restoreInto (*plugin);
    const auto before = HostState (*plugin).ours();

    // Another plug-in's bytes inside the same headers, and a bank cut short before its
    // first program.
    auto foreign = edited;
    foreign.copyFrom ("SomeOtherPlugin", 0, 15);
    state.setOurs (foreign);
    state.restoreInto (*plugin);

    HostState cut (*plugin);
    cut.componentState.setSize (ourStateOffset + 100);
    cut.restoreInto (*plugin);

    const auto after = HostState (*plugin).ours();
    EXPECT_EQ (textAt (after, 0, bankStateSize), textAt (before, 0, bankStateSize));
    EXPECT_EQ (textAt (after, slotsOffset + 256 + nameOffset, 16), "Kept            ");
}

TEST_P (BundleHosting, EveryParameterHasANameAndAValueWithinRange)
{
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);

    for (int i = 0; i < numOurParameters; ++i)
    {
        EXPECT_TRUE (param (*plugin, i).getName (128).isNotEmpty()) << i;
        EXPECT_GE (param (*plugin, i).getValue(), 0.0f) << i;
        EXPECT_LE (param (*plugin, i).getValue(), 1.0f) << i;
    }

    EXPECT_EQ (param (*plugin, 99).getName (128), "Program Byte 99");
    EXPECT_EQ (param (*plugin, 117).getName (128), "Sound Category");
}

namespace
{
/** The values a hosted parameter takes while this lives, and whether each came while the
    host was inside a call of its own (`during` says when it is).
*/
class HeardValues : private juce::AudioProcessorParameter::Listener
{
public:
    HeardValues (juce::AudioProcessorParameter& p, const std::atomic<bool>& hostInsideItsCall)
        : parameter (p), during (hostInsideItsCall)
    {
        parameter.addListener (this);
    }

    ~HeardValues() override     { parameter.removeListener (this); }

    bool heardWithinTheCall (float value) const
    {
        const std::lock_guard<std::mutex> lock (mutex);

        return std::any_of (heard.begin(), heard.end(), [value] (const Heard& h)
        {
            return h.withinTheCall && std::abs (h.value - value) <= 1.0e-6f;
        });
    }

private:
    struct Heard { float value; bool withinTheCall; };

    void parameterValueChanged (int, float value) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        heard.push_back ({ value, during.load() });
    }

    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessorParameter& parameter;
    const std::atomic<bool>& during;
    mutable std::mutex mutex;       // the plug-in reports from a thread of its own
    std::vector<Heard> heard;
};
} // namespace

TEST_P (BundleHosting, ASavedProjectReopensWithTheSameSoundProgramAndValues)
{
    // What a plug-in validator and a DAW do: save, change every parameter and the program,
    // restore, compare.
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);

    plugin->setCurrentProgram (5);
    ASSERT_EQ (plugin->getCurrentProgram(), 5);

    // PROGRAM loads a synth program, which the host then hears of: the sound is set after it.
    const auto rest = ParameterValues::forTheRest (*plugin, 1);
    const auto sound = ParameterValues::forSound (*plugin, 11);
    rest.setIn (*plugin);
    ASSERT_TRUE (waitUntilTheHostSeesTheEditedSound (*plugin));
    sound.setIn (*plugin);
    ASSERT_EQ (sound.firstDifferenceIn (*plugin), -1);
    const HostState saved (*plugin);

    plugin->setCurrentProgram (9);
    ASSERT_EQ (plugin->getCurrentProgram(), 9);
    ASSERT_TRUE (waitUntilTheHostSeesTheEditedSound (*plugin));
    ParameterValues::forTheRest (*plugin, 2).setIn (*plugin);
    ASSERT_TRUE (waitUntilTheHostSeesTheEditedSound (*plugin));
    ParameterValues::forSound (*plugin, 12).setIn (*plugin);
    ASSERT_NE (sound.firstDifferenceIn (*plugin), -1);

    saved.restoreInto (*plugin);

    EXPECT_EQ (sound.firstDifferenceIn (*plugin), -1);
    EXPECT_EQ (rest.firstDifferenceIn (*plugin), -1);
    EXPECT_EQ (plugin->getCurrentProgram(), 5);

    // ...and the restored instance saves the very same project again.
    EXPECT_EQ (HostState (*plugin).componentState, saved.componentState);
}

TEST_P (BundleHosting, AFreshInstanceRestoredFromASavedProjectHasItsSoundProgramAndValues)
{
    std::unique_ptr<HostState> saved;
    ParameterValues sound, rest;

    {
        auto first = instantiate();
        ASSERT_NE (first, nullptr);
        first->setCurrentProgram (77);
        ASSERT_EQ (first->getCurrentProgram(), 77);

        rest = ParameterValues::forTheRest (*first, 3);
        sound = ParameterValues::forSound (*first, 29);
        rest.setIn (*first);
        ASSERT_TRUE (waitUntilTheHostSeesTheEditedSound (*first));
        sound.setIn (*first);
        saved = std::make_unique<HostState> (*first);
    }

    auto second = instantiate();
    ASSERT_NE (second, nullptr);
    ASSERT_NE (sound.firstDifferenceIn (*second), -1);

    saved->restoreInto (*second);

    EXPECT_EQ (sound.firstDifferenceIn (*second), -1);
    EXPECT_EQ (rest.firstDifferenceIn (*second), -1);
    EXPECT_EQ (second->getCurrentProgram(), 77);
}

TEST_P (BundleHosting, TheHostsValuesFollowAProgramChange)
{
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);

    // Slot 5 of the preset bank holds a sound of its own.
    const auto sound = storeSoundInSlot (*plugin, 5);
    ASSERT_NE (sound.firstDifferenceIn (*plugin), -1);

    plugin->setCurrentProgram (5);

    // The plug-in tells the host from its own message loop.
    EXPECT_TRUE (BundleLoader::waitForTheBundle ([&] { return sound.firstDifferenceIn (*plugin) == -1; }))
        << "first stale parameter: " << sound.firstDifferenceIn (*plugin);
    EXPECT_TRUE (hostSeesTheEditedSound (*plugin));
}

TEST_P (BundleHosting, AProgramChangeTheHostQueuedReachesItWithinTheSaveThatAppliesIt)
{
    // A host queues the changes it makes off its message thread and applies them inside its
    // next state call. A program change among them recalls a whole sound while the host still
    // holds the values it set before: unless it hears the recalled sound within that same
    // call, the values it saves disagree with the sound the plug-in saves.
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);

    // Slot 5 holds a sound of its own; slot 0 is current.
    const auto sound = storeSoundInSlot (*plugin, 5);
    ASSERT_TRUE (hostSeesTheEditedSound (*plugin));

    // OSC1 FREQ, then the wrapper's program parameter, set from a worker thread: the host
    // only queues both.
    std::thread worker ([&plugin]
    {
        param (*plugin, 0).setValueNotifyingHost (0.75f);
        param (*plugin, programIndex).setValueNotifyingHost (5.0f / 127.0f);
    });
    worker.join();

    // At once, without a turn of the test's message loop: the save applies both, and holds
    // slot 5's sound. The host's values must say the same, and the host must have heard them
    // before the save returned: the plug-in's message thread tells it while the save waits.
    std::atomic<bool> saving { true };
    const HeardValues heardFrequency (param (*plugin, 0), saving);
    const HostState saved (*plugin);
    saving = false;
    const auto ours = saved.ours();
    ASSERT_EQ (ours.getSize(), bankStateSize);
    EXPECT_EQ (ours[currentSlotOffset], 5);

    const int savedFrequency = (juce::uint8) ours[currentProgramOffset];
    EXPECT_EQ (savedFrequency, sound.values[0].value);
    EXPECT_TRUE (heardFrequency.heardWithinTheCall ((float) savedFrequency / 120.0f));
    EXPECT_FLOAT_EQ (param (*plugin, 0).getValue(), (float) savedFrequency / 120.0f);
    EXPECT_EQ (firstSoundParameterTheHostMisreads (*plugin, ours), -1);

    // Restoring the save brings back what the host read when it saved.
    param (*plugin, 0).setValueNotifyingHost (0.5f);
    saved.restoreInto (*plugin);

    EXPECT_FLOAT_EQ (param (*plugin, 0).getValue(), (float) savedFrequency / 120.0f);
    EXPECT_EQ (firstSoundParameterTheHostMisreads (*plugin, ours), -1);
    EXPECT_EQ (plugin->getCurrentProgram(), 5);
}

INSTANTIATE_TEST_SUITE_P (Bundles, BundleHosting, testing::ValuesIn (hostedBundles),
                          hostedBundleName);
