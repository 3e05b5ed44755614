// The MIDI delay that the instrument applies to what it sends, by mode and sample rate.
#include "adapter/ProcessorTestSupport.h"

#include "core/engine/MidiDelay.h"

#include <cmath>

namespace
{
struct DelayCase
{
    int mode;
    int rateCode;
    int expectedMs;
};

void PrintTo (const DelayCase& c, std::ostream* os) { *os << "mode " << c.mode << " code " << c.rateCode; }

// With the user's delays set to 10, 11, ... 16 ms.
const DelayCase delayCases[] = {
    { 401, 0, 66 },  { 401, 5, 20 },  { 402, 1, 64 },  { 402, 3, 31 },  { 403, 0, 138 }, { 403, 4, 45 },
    { 401, 6, 0 },   { 403, -1, 0 },                      // codes outside the table
    { 400, 0, 16 },  { 400, 5, 16 },                      // USER: the seventh delay at any rate
    { 404, 0, 0 },   { 100, 2, 0 },   { 399, 2, 0 },      // other modes from 100 up
    { 0, 2, 12 },    { 0, 0, 10 },    { 99, 5, 15 },   { -3, 1, 11 },   // below 100: by rate
    { 0, 6, 16 },    { 0, 7, 0 },     { 0, -1, 0 },       // past the user's list
};
} // namespace

class MidiDelay : public ControllerStateTest {};

TEST_F (MidiDelay, DependsOnModeAndSampleRate)
{
    MidiCntrState state (options());

    for (int i = 0; i < SettingsStore::numUserDelays; ++i)
        state.settingsStore().setUserDelay (i, 10 + i);

    for (const auto& c : delayCases)
    {
        state.settingsStore().setMidiDelayMode (c.mode);
        state.hostTiming().setSampleRate ({ 44100, c.rateCode });
        EXPECT_EQ (currentMidiDelay (state), c.expectedMs) << testing::PrintToString (c);
    }
}

class ProcessorMidiDelay : public ProcessorTest {};

TEST_F (ProcessorMidiDelay, HostAutomationIsDelayedEditorEditsAreNot)
{
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    state.settingsStore().setMidiDelayMode (401);
    state.hostTiming().setSampleRate (HostSampleRate::fromHost (192000.0));

    const auto before = juce::Time::getMillisecondCounterHiRes();
    setHostValue (*p, 20, 1.0f);
    p->setParameterFromEditor (21, 1, true, true);
    const auto after = juce::Time::getMillisecondCounterHiRes();

    // The delayed send passes the audio thread's queue, so it may reach the port second.
    ASSERT_TRUE (state.synthLink().ports().waitForQueuedBlocks());
    auto blocks = backend->getSentBlocks();
    ASSERT_EQ (blocks.size(), 2u);

    if (blocks[0].samplesPerSecond == 1000.0)
        std::swap (blocks[0], blocks[1]);

    // Stamped when it was made, plus the delay: within the calls' own time span, however
    // long the machine took over them.
    EXPECT_GE (blocks[0].startTimeMs, before + 20.0);
    EXPECT_LE (blocks[0].startTimeMs, after + 20.0);
    EXPECT_EQ (blocks[0].samplesPerSecond, 192000.0);
    EXPECT_GE (blocks[1].startTimeMs, std::floor (before));     // some stamps are whole milliseconds
    EXPECT_LE (blocks[1].startTimeMs, after);
    EXPECT_EQ (blocks[1].samplesPerSecond, 1000.0);
}
