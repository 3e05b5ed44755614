// The test programs' main: JUCE's runtime first, with this thread as the message thread.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceRuntime;   // this thread becomes the message thread
    return RUN_ALL_TESTS();
}
