#pragma once

class MidiCntrState;

/** Told about every event that the controller state queues.

    The call comes on the thread that queued the event (the MIDI input, the audio thread or
    the message thread) while the state's lock is held: an implementation only schedules
    work for the message thread and returns at once, touching no user interface.
*/
class MidiCntrStateListener
{
public:
    virtual ~MidiCntrStateListener() = default;

    virtual void midiCntrStateChanged (MidiCntrState* state) = 0;
};
