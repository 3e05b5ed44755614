/*
 * Checks the fixed answers the processor gives a host about itself, and that the current program
 * only moves within the 128 programs it reports.
 */
#include <gtest/gtest.h>

#include "core/VelkorAudioProcessor.h"

TEST (ProcessorIdentity, FixedAnswers)
{
    VelkorAudioProcessor p;

    EXPECT_EQ (p.getName(), "Mopho VST");
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getNumPrograms(), 128);

    // The channel-name and stereo-pair queries are deprecated in JUCE, so their warnings are
    // silenced only around these four calls.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    EXPECT_EQ (p.getInputChannelName (0), "1");
    EXPECT_EQ (p.getOutputChannelName (1), "2");
    EXPECT_TRUE (p.isInputChannelStereoPair (0));
    EXPECT_TRUE (p.isOutputChannelStereoPair (0));
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    EXPECT_FALSE (p.silenceInProducesSilenceOut());
}

TEST (ProcessorIdentity, FirstProgramQueryAnswersZero)
{
    VelkorAudioProcessor p;
    EXPECT_EQ (p.getCurrentProgram(), 0);
    p.setCurrentProgram (5);
    EXPECT_EQ (p.getCurrentProgram(), 5);
    p.setCurrentProgram (128);   // out of range: ignored
    // 128 and -1 lie just outside 0 to 127, so after both the program set before, 5, stays.
    p.setCurrentProgram (-1);
    EXPECT_EQ (p.getCurrentProgram(), 5);
}
