// Sample-rate codes and the MIDI delay in milliseconds.
#include "core/engine/MidiDelay.h"

#include <cmath>

int truncateSampleRate (double sampleRate) noexcept
{
    // NaN, infinity and rates below 1 Hz give 0.
    if (! std::isfinite (sampleRate) || sampleRate < 1.0)
        return 0;

    // The rate is clamped to the int range, then truncated; for example, 44100.9 gives 44100.
    return (int) juce::jmin (sampleRate, (double) std::numeric_limits<int>::max());
}

int sampleRateCodeFor (int sampleRate) noexcept
{
    switch (sampleRate)
    {
        case 48000:  return 1;
        case 88200:  return 2;
        case 96000:  return 3;
        case 176400: return 4;
        case 192000: return 5;
        default:     return 0;
    }
}

const int kMidiDelayTables[3][numSampleRateCodes] =
{
    {  66,  62, 34, 32, 22, 20 },   // SMALL
    {  67,  64, 34, 31, 23, 20 },   // MEDIUM
    { 138, 128, 70, 64, 45, 40 }    // LARGE
};

int currentMidiDelay (const MidiCntrState& state) noexcept
{
    const auto& settings = state.settingsStore();
    const int mode = settings.getMidiDelayMode();
    const int rateCode = state.hostTiming().getSampleRate().code;

    // getUserDelay reads 0 for an index beyond the user delays.
    if (mode < 100)
        return clampUserMidiDelay (settings.getUserDelay (rateCode));

    if (mode == userMidiDelay)
        return clampUserMidiDelay (settings.getUserDelay (userDelayIndex));

    // For example, mode 402 at code 3 reads row 1, column 3, which is 31 ms.
    if (mode >= smallMidiDelay && mode <= largeMidiDelay && juce::isPositiveAndBelow (rateCode, numSampleRateCodes))
        return kMidiDelayTables[mode - smallMidiDelay][rateCode];

    // Modes 100 to 399 and above 403, or a code outside 0..5 for the fixed modes, give 0.
    return 0;
}

