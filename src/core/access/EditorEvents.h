// Where the editor hears what happened in the plug-in: the events for it and the listener it registers.
#pragma once

#include "core/engine/MidiCntrStateListener.h"

/** The events the plug-in posts for the editor (the synth's, the host's and the editor's
    own): every registered listener is handed each of them on the message thread. Message
    thread only.
*/
class EditorEvents
{
public:
    virtual ~EditorEvents() = default;

    virtual void addListener (MidiCntrStateListener* listener) = 0;
    virtual void removeListener (MidiCntrStateListener* listener) = 0;
};
