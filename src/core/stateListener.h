#pragma once

/** Told about the controller state's user-interface events (the computer keyboard's
    navigation keys). Calls come on the posting thread while the state's lock is held.
*/
class stateListener
{
public:
    virtual ~stateListener() = default;

    /** Called after every user-interface event. */
    virtual void stateChanged() = 0;

    /** Nothing calls this. */
    virtual void stateNotice() {}
};
