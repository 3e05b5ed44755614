// The MIDI delay of the instrument build, and the host sample rate as the latency settings see it.
#pragma once

#include "core/engine/MidiCntrState.h"
#include "core/engine/MidiDelayMode.h"

/** A host sample rate truncated to whole hertz; 0 for a rate that is not a positive number. */
int truncateSampleRate (double sampleRate) noexcept;

/** 0..5 for 44.1, 48, 88.2, 96, 176.4 and 192 kHz (whole hertz); any other rate gives 0. */
int sampleRateCodeFor (int sampleRate) noexcept;

/** Milliseconds of the SMALL, MEDIUM and LARGE delays, by sample-rate code 0..5. */
extern const int kMidiDelayTables[3][numSampleRateCodes];

/** How long, in milliseconds, what the plug-in sends to the synth is held back: from the
    settings' MIDI delay mode and user delays and the host's sample-rate code (each kept within 0..1000). A mode
    or code that names no delay gives 0. Safe from any thread.
*/
int currentMidiDelay (const MidiCntrState& state) noexcept;

