// Test main for tests that open real windows on an X server (Xvfb in CI).
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <X11/Xlib.h>

#include <cstdlib>

namespace
{
// Xvfb runs without a window manager, so some of the atoms that JUCE sets on its windows do
// not exist there. Xlib's default handler would end the process on the first such error.
int ignoreXError (Display*, XErrorEvent*) { return 0; }

/** With VELKOR_TEST_NO_REPAINT_TIMER=1 the windows' repaint timers never run, as on a machine
    so busy that they do not get a turn between two steps of a test: a window then paints,
    and reads what the server tells it, only where a test makes it. No test may depend on
    those timers. A window starts its timer at the frequency of the display it shows on, and
    stops it for a frequency below one.
*/
void stopRepaintTimersWhenAsked()
{
    const auto* asked = std::getenv ("VELKOR_TEST_NO_REPAINT_TIMER");

    if (asked == nullptr || juce::String (asked) != "1")
        return;

    auto& displays = const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays());

    for (auto& display : displays.displays)
        display.verticalFrequencyHz = -1.0;
}
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    XSetErrorHandler (ignoreXError);
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    stopRepaintTimersWhenAsked();
    return RUN_ALL_TESTS();
}
