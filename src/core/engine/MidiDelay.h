// The MIDI delay of the instrument build, and the host sample rate as the latency settings see it.
#pragma once

#include "core/engine/MidiCntrState.h"

/** A host sample rate truncated to whole hertz; 0 for a rate that is not a positive number. */
int truncateSampleRate (double sampleRate) noexcept;

/** 0..5 for 44.1, 48, 88.2, 96, 176.4 and 192 kHz (whole hertz); any other rate gives 0. */
int sampleRateCodeFor (int sampleRate) noexcept;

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

/** Milliseconds of the SMALL, MEDIUM and LARGE delays, by sample-rate code 0..5. */
constexpr int numSampleRateCodes = 6;

/** The user delays hold one delay per sample-rate code, then the USER mode's delay. */
constexpr int userDelayIndex = numSampleRateCodes;
extern const int kMidiDelayTables[3][numSampleRateCodes];

/** The longest user delay the latency settings offer, in milliseconds. */
constexpr int maxUserMidiDelayMs = 1000;

/** A user delay kept within 0..maxUserMidiDelayMs: a settings file can hold any number. */
constexpr int clampUserMidiDelay (int ms) noexcept
{
    return ms < 0 ? 0 : (ms > maxUserMidiDelayMs ? maxUserMidiDelayMs : ms);
}

/** How long, in milliseconds, what the plug-in sends to the synth is held back: from the
    settings' MIDI delay mode and user delays and the host's sample-rate code (each kept within 0..1000). A mode
    or code that names no delay gives 0. Safe from any thread.
*/
int currentMidiDelay (const MidiCntrState& state) noexcept;

