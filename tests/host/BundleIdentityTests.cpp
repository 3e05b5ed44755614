// Loads each built bundle through JUCE's own VST3 hosting and checks what a host sees.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "BundleLoader.h"

namespace
{
struct BundleCase
{
    const char* label;
    const char* path;
    const char* name;
    const char* category;
    bool isInstrument;
    const char* componentClassId;   // the 16 bytes of the VST2-compatible class id
};

void PrintTo (const BundleCase& c, std::ostream* os) { *os << c.label; }

// The hash a JUCE host keeps of a VST3 class id (PluginDescription::deprecatedUid).
int hashOfClassId (const char* classId)
{
    juce::uint32 value = 0;

    for (int i = 0; i < 16; ++i)
        value = value * 31 + (juce::uint32) classId[i];

    return (int) value;
}

const BundleCase bundles[] = {
    { "instrument", VELKOR_INSTRUMENT_VST3, "Mopho Kbd Velkor",         "Instrument|Synth", true,  "VSTQMkdmopho kbd" },
    { "controller", VELKOR_CONTROLLER_VST3, "Mopho Kbd Velkor Control", "Fx",               false, "VSTQctlmopho kbd" },
};

class BundleIdentity : public testing::TestWithParam<BundleCase>
{
protected:
    void SetUp() override
    {
        loader.load (GetParam().path);
    }

    std::unique_ptr<juce::AudioPluginInstance> instantiate()    { return loader.instantiate(); }

    BundleLoader loader;
};
} // namespace

TEST_P (BundleIdentity, DescriptionMatchesTheBuild)
{
    const auto& d = *loader.found[0];
    EXPECT_EQ (d.name, GetParam().name);
    EXPECT_EQ (d.manufacturerName, "Velkor Audio");
    EXPECT_EQ (d.version, "3.0.0");
    EXPECT_EQ (d.category, GetParam().category);
    EXPECT_EQ (d.isInstrument, GetParam().isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
    EXPECT_EQ (d.pluginFormatName, "VST3");

    // The class id is built the way the older format's replacement ids are: "VST", the
    // plug-in code and the first nine characters of the name, lower-cased.
    EXPECT_EQ (d.deprecatedUid, hashOfClassId (GetParam().componentClassId));
}

TEST_P (BundleIdentity, InstanceHasStereoBusesMidiAndPrograms)
{
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);

    EXPECT_EQ (plugin->getBusCount (true), 1);
    EXPECT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getChannelLayoutOfBus (true, 0), juce::AudioChannelSet::stereo());
    EXPECT_EQ (plugin->getChannelLayoutOfBus (false, 0), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_TRUE (plugin->producesMidi());
    EXPECT_TRUE (plugin->hasEditor());
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);

    ASSERT_EQ (plugin->getNumPrograms(), 128);
    EXPECT_EQ (plugin->getProgramName (0), "Untitled        ");
    EXPECT_EQ (plugin->getProgramName (127), "Untitled        ");
}

TEST_P (BundleIdentity, ProcessesBlocksAndOpensItsEditor)
{
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);

    plugin->setPlayConfigDetails (2, 2, 48000.0, 256);
    plugin->prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> audio (2, 256);
    audio.clear();
    audio.setSample (0, 10, 0.5f);
    juce::MidiBuffer midi;
    plugin->processBlock (audio, midi);
    EXPECT_EQ (audio.getSample (0, 10), 0.5f);   // audio passes through untouched

    for (int i = 0; i < 3; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_GT (editor->getWidth(), 0);
        plugin->editorBeingDeleted (editor.get());
    }

    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Bundles, BundleIdentity, testing::ValuesIn (bundles),
                          [] (const testing::TestParamInfo<BundleCase>& param) { return std::string (param.param.label); });
