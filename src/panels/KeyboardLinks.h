// What ties the on-screen keyboard's wheels, octave strip and velocity box to the controller state.
#pragma once

#include "widgets/OctaveKeyClass.h"
#include "widgets/VelIndClass.h"
#include "widgets/WheelCnt.h"

class MidiCntrState;

/** The callbacks with which the keyboard drawer's small controls reach the controller state.
    Each keeps a reference to the state, which outlives every editor.
*/
namespace KeyboardLinks
{
    /** Sends a wheel's value to the synth on the MIDI channel (pitch bend value * 128, or
        controller 1) and queues it for the host (PITCHBEND, MOD WHEEL).
    */
    WheelCnt::Sender wheelSender (MidiCntrState& state);

    /** Writes the chosen octave to the settings' base octave. */
    OctaveKeyClass::OctaveChosen baseOctave (MidiCntrState& state);

    /** The settings' fixed velocity. */
    VelIndClass::Velocity fixedVelocity (MidiCntrState& state);
}
