// What the processor says of itself: name, buses, MIDI and programs.
#include "engine/StateTestSupport.h"

#include "core/adapter/VelkorAudioProcessor.h"

// Adds nothing to ControllerStateTest; the tests below take their options() and the settings,
// ports and bank data files from it.
class ProcessorIdentity : public ControllerStateTest {};

TEST_F (ProcessorIdentity, FixedAnswers)
{
    VelkorAudioProcessor p (options());

    EXPECT_EQ (p.getName(), "Mopho VST");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getNumPrograms(), 128);


    // One stereo input and one stereo output, which audio passes through.
    for (const bool isInput : { true, false })
    {
        ASSERT_EQ (p.getBusCount (isInput), 1);
        EXPECT_EQ (p.getBus (isInput, 0)->getName(), isInput ? "Input" : "Output");
        EXPECT_EQ (p.getBus (isInput, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
        EXPECT_TRUE (p.getBus (isInput, 0)->isEnabled());
    }

    EXPECT_FALSE (p.silenceInProducesSilenceOut());
}

TEST_F (ProcessorIdentity, FirstProgramQueryAnswersZero)
{
    VelkorAudioProcessor p (options());
    // Until something asks, no plug-in program is chosen and the bank store reports -1; the first
    // getCurrentProgram answers 0 and also makes 0 the bank store's current plug-in program.
    EXPECT_EQ (p.getMidiCntrState().bankStore().getCurrentPluginProgram(), -1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getMidiCntrState().bankStore().getCurrentPluginProgram(), 0);
    p.setCurrentProgram (5);
    EXPECT_EQ (p.getCurrentProgram(), 5);
    p.setCurrentProgram (128);   // out of range: ignored
    // Below the range as well, so it is also ignored and program 5 stays current.
    p.setCurrentProgram (-1);
    EXPECT_EQ (p.getCurrentProgram(), 5);
}

TEST_F (ProcessorIdentity, ProgramNamesComeFromTheProgramBank)
{
    VelkorAudioProcessor p (options());
    auto& state = p.getMidiCntrState();

    ASSERT_TRUE (state.bankStore().hasBanks());
    EXPECT_EQ (state.bankStore().pluginBank().getName(), "Program Bank");
    // Names come back padded with spaces to sixteen characters: "Untitled" plus eight spaces,
    // "Bass" plus twelve.
    EXPECT_EQ (p.getProgramName (0), "Untitled        ");
    EXPECT_EQ (p.getProgramName (127), "Untitled        ");
    // 128 is one past the last of the 128 programs, so the name is empty.
    EXPECT_EQ (p.getProgramName (128), "");

    p.changeProgramName (5, "Bass");
    EXPECT_EQ (p.getProgramName (5), "Bass            ");
    EXPECT_EQ (state.bankStore().pluginBank().getProgramName (5), "Bass            ");
    // Renaming program 5 also makes it the current program.
    EXPECT_EQ (p.getCurrentProgram(), 5);
}

TEST_F (ProcessorIdentity, TheControllerStateKeepsItsFilesInTheGivenFolder)
{
    {
        VelkorAudioProcessor p (options());
        EXPECT_TRUE (settingsFile().existsAsFile());
        EXPECT_TRUE (portsFile().existsAsFile());
        // The settings and ports files exist as soon as the processor is built, but the bank data
        // file appears only once the processor is destroyed at the end of this scope.
        EXPECT_FALSE (bankDataFile().exists());
    }

    EXPECT_TRUE (bankDataFile().existsAsFile());
    EXPECT_EQ (SettingsList::split (juce::String (readBytes (settingsFile()))).size(), 82);
}
