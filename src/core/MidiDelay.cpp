/*
 * Gives the number of milliseconds that outgoing MIDI is shifted by, chosen from the state's delay
 * mode and sample-rate code.
 */
#include "core/MidiDelay.h"

#if ! VELKOR_CONTROLLER_BUILD

// Rows are picked by mode - smallMidiDelay and columns by sample-rate code.
const int kMidiDelayTables[3][numSampleRateCodes] =
{
    {  66,  62, 34, 32, 22, 20 },   // SMALL
    {  67,  64, 34, 31, 23, 20 },   // MEDIUM
    { 138, 128, 70, 64, 45, 40 }    // LARGE
};

int currentMidiDelay (const MidiCntrState& state) noexcept
{
    const int mode = state.midiDelayMode.load();
    const int rateCode = state.sampleRateCode.load();
    const auto numUserDelays = (int) state.userDelays.size();

    // A rate code outside the user table gives 0.
    if (mode < 100)
        return juce::isPositiveAndBelow (rateCode, numUserDelays) ? state.userDelays[(size_t) rateCode].load() : 0;

    if (mode == userMidiDelay)
        return numUserDelays > 6 ? state.userDelays[6].load() : 0;

    if (mode >= smallMidiDelay && mode <= largeMidiDelay && juce::isPositiveAndBelow (rateCode, numSampleRateCodes))
        return kMidiDelayTables[mode - smallMidiDelay][rateCode];

    return 0;
}

#endif
