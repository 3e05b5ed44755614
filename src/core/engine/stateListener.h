// The interface through which the editor hears of user-interface events (computer-keyboard keys).
#pragma once

/** Told about the controller state's user-interface events (the computer keyboard's
    navigation keys), on the message thread, when the state dispatches its events.
*/
class stateListener
{
public:
    virtual ~stateListener() = default;

    /** Called after every user-interface event. */
    virtual void stateChanged() = 0;
};
