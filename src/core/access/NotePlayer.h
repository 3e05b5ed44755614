// What the keyboard drawer and the computer keyboard may do: play the synth and choose how.
#pragma once

#include "core/engine/StateEvent.h"

/** Playing the synth from the editor: notes, the pitch and modulation wheels, the on-screen
    keyboard's octave and fixed velocity, and the computer keyboard's command keys.

    Notes go out on the channel they name, so that a note held from before a change of MIDI
    channel goes off where it went on. Message thread only.
*/
class NotePlayer
{
public:
    virtual ~NotePlayer() = default;

    /** The MIDI channel 1..16 a new note goes out on. */
    virtual int getMidiChannel() const = 0;

    virtual void sendNoteOn (int channel, int note, int velocity) = 0;
    virtual void sendNoteOff (int channel, int note) = 0;

    /** The pitch wheel's position 0..127 (its top, 127 * 128, is a little short of the full
        bend): the synth and the host's pitch bend follow.
    */
    virtual void movePitchWheel (int position) = 0;

    /** The modulation wheel's value 0..127: the synth and the host's controller follow. */
    virtual void moveModWheel (int value) = 0;

    /** The hand takes hold of the pitch or the modulation wheel: the host hears the wheel's
        moves as one gesture, however long the hand keeps still, until releaseWheel.
    */
    virtual void holdWheel (bool isPitch) = 0;

    /** The hand lets go of the wheel: its gesture ends, with every move sent before this
        (the pitch wheel's return to its centre) inside it.
    */
    virtual void releaseWheel (bool isPitch) = 0;

    /** The on-screen keyboard's lowest octave. */
    virtual int getBaseOctave() const = 0;
    virtual void setBaseOctave (int octave) = 0;

    /** The on-screen keyboard's fixed velocity (from which the key's height no longer counts). */
    virtual int getFixedVelocity() const = 0;
    virtual void setFixedVelocity (int velocity) = 0;

    /** A command key of the computer keyboard (a digit 0..9 with UiKey::digit); the editor
        hears of it as an event. Another digit, or UiKey::none, does nothing.
    */
    virtual void pressCommandKey (UiKey key, int digit = 0) = 0;
};
