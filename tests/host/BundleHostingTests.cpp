// Uses each built bundle the way a DAW does, through JUCE's own VST3 hosting: the parameters
// it lists, values set and read back, the project state saved, restored and refused, and
// the programs.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "BundleLoader.h"
#include "support/MessagePump.h"

namespace
{
struct HostedBundle
{
    const char* label;
    const char* path;
    bool midiControllersAsParameters;
};

void PrintTo (const HostedBundle& b, std::ostream* os) { *os << b.label; }

const HostedBundle hostedBundles[] = {
    { "instrument", VELKOR_INSTRUMENT_VST3, true },
    { "controller", VELKOR_CONTROLLER_VST3, false },
};

constexpr int numOurParameters = 443;
constexpr int bypassIndex = 443;
constexpr int programIndex = 444;

// Where our own bytes sit in the component state: the wrapper writes the 16-byte "VstW"
// header and the 160-byte "CcnK" bank header of the older format before them, and its own
// private data after them.
constexpr size_t ourStateOffset = 16 + 160;
constexpr size_t bankStateSize = 33050;
constexpr size_t slotsOffset = 25;
constexpr size_t currentProgramOffset = 32793;
constexpr size_t currentSlotOffset = 33049;
constexpr size_t nameOffset = 184;

juce::uint32 bigEndianAt (const juce::MemoryBlock& block, size_t offset)
{
    return juce::ByteOrder::bigEndianInt (static_cast<const char*> (block.getData()) + offset);
}

std::string textAt (const juce::MemoryBlock& block, size_t offset, size_t length)
{
    return std::string (static_cast<const char*> (block.getData()) + offset, length);
}

/** The component's state as the host keeps it in its project. */
struct HostState
{
    explicit HostState (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock saved;
        plugin.getStateInformation (saved);
        xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());

        if (xml != nullptr)
            if (auto* component = xml->getChildByName ("IComponent"))
                componentState.fromBase64Encoding (component->getAllSubText().trim());
    }

    /** Our 33050 bytes inside the component state. */
    juce::MemoryBlock ours() const
    {
        if (componentState.getSize() < ourStateOffset + bankStateSize)
            return {};

        return { static_cast<const char*> (componentState.getData()) + ourStateOffset, bankStateSize };
    }

    void setOurs (const juce::MemoryBlock& bytes)
    {
        componentState.copyFrom (bytes.getData(), ourStateOffset, bytes.getSize());
    }

    void restoreInto (juce::AudioPluginInstance& plugin) const
    {
        auto copy = std::make_unique<juce::XmlElement> (*xml);
        auto* component = copy->getChildByName ("IComponent");
        component->deleteAllTextElements();
        component->addTextElement (componentState.toBase64Encoding());

        juce::MemoryBlock binary;
        juce::AudioProcessor::copyXmlToBinary (*copy, binary);
        plugin.setStateInformation (binary.getData(), (int) binary.getSize());
    }

    std::unique_ptr<juce::XmlElement> xml;
    juce::MemoryBlock componentState;
};

class BundleHosting : public testing::TestWithParam<HostedBundle>
{
protected:
    void SetUp() override
    {
        loader.load (GetParam().path);
    }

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

    BundleLoader loader;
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
    EXPECT_TRUE (MessagePump::runUntil ([&] { return param (*plugin, 184).getText (9.0f / 127.0f, 100).startsWith ("C:010 "); }));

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
        EXPECT_EQ (textAt (restored, 0, currentProgramOffset), textAt (edited, 0, currentProgramOffset));

        // The saved current program is not taken back: the fresh instance keeps its own.
        EXPECT_EQ (restored[currentSlotOffset], 0);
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
    EXPECT_TRUE (MessagePump::runUntil ([&] { return plugin->getCurrentProgram() == 5; }));

    const auto ours = HostState (*plugin).ours();
    EXPECT_EQ (ours[currentSlotOffset], 5);
    EXPECT_EQ (textAt (ours, currentProgramOffset + nameOffset, 16), "Slot Five       ");

    plugin->setCurrentProgram (127);
    EXPECT_TRUE (MessagePump::runUntil ([&] { return HostState (*plugin).ours()[currentSlotOffset] == 127; }));
}

TEST_P (BundleHosting, AStateThatIsNotOursChangesNothing)
{
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);

    HostState state (*plugin);
    auto edited = state.ours();
    edited.copyFrom ("Kept            ", slotsOffset + nameOffset, 16);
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
    EXPECT_EQ (textAt (after, 0, currentProgramOffset), textAt (before, 0, currentProgramOffset));
    EXPECT_EQ (textAt (after, slotsOffset + nameOffset, 16), "Kept            ");
}

INSTANTIATE_TEST_SUITE_P (Bundles, BundleHosting, testing::ValuesIn (hostedBundles),
                          [] (const testing::TestParamInfo<HostedBundle>& param) { return std::string (param.param.label); });
