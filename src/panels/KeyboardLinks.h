// What ties the on-screen keyboard's wheels, octave strip and velocity box to the note player.
#pragma once

#include "widgets/OctaveKeyClass.h"
#include "widgets/VelIndClass.h"
#include "widgets/WheelCnt.h"

class NotePlayer;

/** The callbacks with which the keyboard drawer's small controls reach the plug-in. Each
    keeps a reference to the note player, which outlives every editor.
*/
namespace KeyboardLinks
{
    /** Moves the pitch or modulation wheel: the synth and the host follow, a drag inside one
        gesture that the hand holds.
    */
    WheelCnt::Sender wheelSender (NotePlayer& player);

    /** The chosen octave becomes the on-screen keyboard's lowest octave. */
    OctaveKeyClass::OctaveChosen baseOctave (NotePlayer& player);

    /** The on-screen keyboard's fixed velocity. */
    VelIndClass::Velocity fixedVelocity (NotePlayer& player);
}
