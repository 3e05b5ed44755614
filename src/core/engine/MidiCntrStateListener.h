// The interface through which the editor hears that controller-state events wait.
#pragma once

/** Told that the event hub's queue holds events (the synth's and the host's, and the
    computer keyboard's keys) or that the controller state has file notices.

    The call comes on the message thread, when the hub dispatches (a few dozen times a
    second while a listener is registered); the listener takes the events with
    EventHub::takeEvents().
*/
class MidiCntrStateListener
{
public:
    virtual ~MidiCntrStateListener() = default;

    virtual void midiCntrStateChanged() = 0;
};
