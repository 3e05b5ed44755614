// The latency choices of the instrument build and the user delays they draw on.
#pragma once

/** The latency choices: below 100 the user's delay for the current sample rate (what every
    host but Logic gets), from 400 on the latency dialog's fixed choices.
*/
enum MidiDelayMode : int
{
    userMidiDelay   = 400,
    smallMidiDelay  = 401,
    mediumMidiDelay = 402,
    largeMidiDelay  = 403
};

/** The host sample rates the latency settings know: 44.1, 48, 88.2, 96, 176.4 and 192 kHz. */
constexpr int numSampleRateCodes = 6;

/** The user delays hold one delay per sample-rate code, then the USER mode's delay. */
constexpr int userDelayIndex = numSampleRateCodes;

/** The longest user delay the latency settings offer, in milliseconds. */
constexpr int maxUserMidiDelayMs = 1000;

/** A user delay kept within 0..maxUserMidiDelayMs: a settings file can hold any number. */
constexpr int clampUserMidiDelay (int ms) noexcept
{
    return ms < 0 ? 0 : (ms > maxUserMidiDelayMs ? maxUserMidiDelayMs : ms);
}
