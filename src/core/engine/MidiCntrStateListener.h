// The interface through which the editor hears that controller-state events wait.
#pragma once

class MidiCntrState;

/** Told that the controller state's queue holds events.

    The call comes on the message thread, when the state dispatches (a few dozen times a
    second while a listener is registered); the listener takes the events with
    MidiCntrState::takeEvents().
*/
class MidiCntrStateListener
{
public:
    virtual ~MidiCntrStateListener() = default;

    virtual void midiCntrStateChanged (MidiCntrState* state) = 0;
};
