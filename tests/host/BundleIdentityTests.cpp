// Loads each built bundle through JUCE's own VST3 hosting and checks what a host sees.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "BundleLoader.h"

namespace
{
// One bundle under test: where the build puts it, what its description must report, and the class
// id that its legacy uid is hashed from.
struct BundleCase
{
    const char* label;
    const char* path;
    const char* name;
    const char* category;
    bool isInstrument;
    const char* componentClassId;   // the 16 bytes of the VST2-compatible class id
};

// googletest calls PrintTo to print a parameter, so a failing case is named by its label rather
// than by a dump of the struct's bytes.
void PrintTo (const BundleCase& c, std::ostream* os) { *os << c.label; }

// The hash a JUCE host keeps of a VST3 class id (PluginDescription::deprecatedUid).
int hashOfClassId (const char* classId)
{
    // A 32-bit rolling hash over exactly 16 characters: value = value * 31 + character, wrapping
    // modulo 2^32. For example, the characters 'A' and 'B' alone would give 65 * 31 + 66 = 2081.
    // The cast to int can come out negative. Each classId must hold at least 16 characters.
    juce::uint32 value = 0;

    for (int i = 0; i < 16; ++i)
        value = value * 31 + (juce::uint32) classId[i];

    return (int) value;
}

// Each entry runs every BundleIdentity test once; the paths come from build-time macros.
const BundleCase bundles[] = {
    { "instrument", VELKOR_INSTRUMENT_VST3, "Mopho Kbd Velkor",         "Instrument|Synth", true,  "VSTQMkdmopho kbd" },
    { "controller", VELKOR_CONTROLLER_VST3, "Mopho Kbd Velkor Control", "Fx",               false, "VSTQctlmopho kbd" },
};

class BundleIdentity : public testing::TestWithParam<BundleCase>
{
protected:
    // Loads the bundle before each test, so every test can read the loader's descriptions or
    // instantiate from it.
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
    // Assumes loading found at least one description; an empty result is dereferenced here without
    // a check.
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

    // The channel counts and rate are set before prepareToPlay, with 256 as the largest block the
    // test will pass.
    plugin->setPlayConfigDetails (2, 2, 48000.0, 256);
    plugin->prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> audio (2, 256);
    audio.clear();
    // A single non-zero sample makes it possible to see whether the audio came back unchanged.
    audio.setSample (0, 10, 0.5f);
    juce::MidiBuffer midi;
    plugin->processBlock (audio, midi);
    EXPECT_EQ (audio.getSample (0, 10), 0.5f);   // audio passes through untouched

    // Opens and closes the editor three times. editorBeingDeleted tells the processor that the
    // editor is going before the unique_ptr deletes it.
    for (int i = 0; i < 3; ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_GT (editor->getWidth(), 0);
        plugin->editorBeingDeleted (editor.get());
    }

    plugin->releaseResources();
}

namespace
{
// The transport a host hands the plug-in with each block.
class HostTransportPlayHead : public juce::AudioPlayHead
{
public:
    // Builds a fresh PositionInfo from the public fields on each call. The loop points are fixed
    // at 4 to 8.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setTimeInSamples (timeInSamples);
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        info.setIsLooping (looping);
        info.setLoopPoints (LoopPoints { 4.0, 8.0 });
        return info;
    }

    // Only the test writes these, between blocks.
    juce::int64 timeInSamples = 0;
    double bpm = 120.0, ppq = 0.0;
    bool playing = false, looping = false;
};
} // namespace

TEST_P (BundleIdentity, PlaysAsAHostDoesAtEveryRateAndBlockSize)
{
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);

    HostTransportPlayHead playHead;
    plugin->setPlayHead (&playHead);

    // Preparing with 4096 covers the largest entry in blockSizes.
    const double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    const int blockSizes[] = { 1, 64, 441, 512, 4096 };

    for (auto rate : rates)
    {
        plugin->setPlayConfigDetails (2, 2, rate, 4096);
        plugin->prepareToPlay (rate, 4096);

        for (auto size : blockSizes)
        {
            juce::AudioBuffer<float> audio (2, size);

            // Play, a tempo change, a jump, a loop, a stop: with MIDI in every block.
            for (int block = 0; block < 40; ++block)
            {
                // Stopped for blocks 0–4, playing for 5–34, looping from 25 onward, 171.5 bpm from
                // block 15, and the position jumps to 64.3 at block 20.
                playHead.playing = block >= 5 && block < 35;
                playHead.looping = block >= 25;
                playHead.bpm = block < 15 ? 120.0 : 171.5;

                if (block == 20)
                    playHead.ppq = 64.3;

                juce::MidiBuffer midi;
                // Events land at the first, last and middle samples. With a block size of 1, size
                // - 1 and size / 2 are both 0, so all three share sample 0.
                midi.addEvent (juce::MidiMessage::noteOn (1, 60 + block % 12, (juce::uint8) 90), 0);
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, block), size - 1);
                midi.addEvent (juce::MidiMessage::noteOff (1, 60 + block % 12), size / 2);

                audio.clear();
                audio.setSample (1, size - 1, 0.25f);
                plugin->processBlock (audio, midi);

                ASSERT_EQ (audio.getSample (1, size - 1), 0.25f);
                ASSERT_TRUE (midi.isEmpty());       // the host's MIDI never comes back

                if (playHead.playing)
                {
                    // The transport advances only while playing, by size * bpm / (60 * rate)
                    // quarter notes: 512 samples at 120 bpm and 48000 Hz add 0.0213.
                    playHead.timeInSamples += size;
                    playHead.ppq += size * playHead.bpm / (60.0 * rate);
                }
            }
        }

        // Each rate is released before the plug-in is prepared at the next one.
        plugin->releaseResources();
    }

    // Detaches the play head before the local object goes out of scope.
    plugin->setPlayHead (nullptr);
}

// Each instantiation is named by its label, for example "instrument" or "controller".
INSTANTIATE_TEST_SUITE_P (Bundles, BundleIdentity, testing::ValuesIn (bundles),
                          [] (const testing::TestParamInfo<BundleCase>& param) { return std::string (param.param.label); });
