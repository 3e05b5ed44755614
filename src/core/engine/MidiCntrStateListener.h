// The interface through which the editor hears of the controller state's events.
#pragma once

#include "core/engine/StateEvent.h"

#include <vector>

/** Told of the events the event hub's queue held (the synth's and the host's, and the
    computer keyboard's keys), or that the controller state has file notices.

    The call comes on the message thread, when the hub dispatches (a few dozen times a
    second while a listener is registered): the hub drains its queue once and hands every
    registered listener the same events, oldest first (none when only file notices wait).
*/
class MidiCntrStateListener
{
public:
    virtual ~MidiCntrStateListener() = default;

    virtual void midiCntrStateChanged (const std::vector<StateEvent>& events) = 0;
};
