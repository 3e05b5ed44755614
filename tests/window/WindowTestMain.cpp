// Test main for tests that open real windows on an X server (Xvfb in CI).
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <X11/Xlib.h>

namespace
{
// Xvfb runs without a window manager, so some of the atoms that JUCE sets on its windows do
// not exist there. Xlib's default handler would end the process on the first such error.
int ignoreXError (Display*, XErrorEvent*) { return 0; }
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    XSetErrorHandler (ignoreXError);
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    return RUN_ALL_TESTS();
}
