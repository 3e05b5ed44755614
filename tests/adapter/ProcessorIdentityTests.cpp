// What the processor says of itself: name, buses, MIDI, programs and channel names.
#include "engine/StateTestSupport.h"

#include "core/adapter/VelkorAudioProcessor.h"

class ProcessorIdentity : public ControllerStateTest {};

TEST_F (ProcessorIdentity, FixedAnswers)
{
    VelkorAudioProcessor p (options());

    EXPECT_EQ (p.getName(), "Mopho VST");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getNumPrograms(), 128);

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    EXPECT_EQ (p.getInputChannelName (0), "1");
    EXPECT_EQ (p.getOutputChannelName (1), "2");
    EXPECT_TRUE (p.isInputChannelStereoPair (0));
    EXPECT_TRUE (p.isOutputChannelStereoPair (0));
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    EXPECT_FALSE (p.silenceInProducesSilenceOut());
}

TEST_F (ProcessorIdentity, FirstProgramQueryAnswersZero)
{
    VelkorAudioProcessor p (options());
    EXPECT_EQ (p.getMidiCntrState().bankStore().getCurrentPluginProgram(), -1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getMidiCntrState().bankStore().getCurrentPluginProgram(), 0);
    p.setCurrentProgram (5);
    EXPECT_EQ (p.getCurrentProgram(), 5);
    p.setCurrentProgram (128);   // out of range: ignored
    p.setCurrentProgram (-1);
    EXPECT_EQ (p.getCurrentProgram(), 5);
}

TEST_F (ProcessorIdentity, ProgramNamesComeFromTheProgramBank)
{
    VelkorAudioProcessor p (options());
    auto& state = p.getMidiCntrState();

    ASSERT_TRUE (state.bankStore().hasBanks());
    EXPECT_EQ (state.bankStore().pluginBank().getName(), "Program Bank");
    EXPECT_EQ (p.getProgramName (0), "Untitled        ");
    EXPECT_EQ (p.getProgramName (127), "Untitled        ");
    EXPECT_EQ (p.getProgramName (128), "");

    p.changeProgramName (5, "Bass");
    EXPECT_EQ (p.getProgramName (5), "Bass            ");
    EXPECT_EQ (state.bankStore().pluginBank().getProgramName (5), "Bass            ");
    EXPECT_EQ (p.getCurrentProgram(), 5);
}

TEST_F (ProcessorIdentity, TheControllerStateKeepsItsFilesInTheGivenFolder)
{
    {
        VelkorAudioProcessor p (options());
        EXPECT_TRUE (settingsFile().existsAsFile());
        EXPECT_TRUE (portsFile().existsAsFile());
        EXPECT_FALSE (bankDataFile().exists());
    }

    EXPECT_TRUE (bankDataFile().existsAsFile());
    EXPECT_EQ (SettingsList::split (juce::String (readBytes (settingsFile()))).size(), 82);
}
