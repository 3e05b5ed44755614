// The interface through which the global settings panel reports to its owner.
#pragma once

/** Told what happens on the global settings panel: 2222 when its close box was pressed. */
class Global_Listener
{
public:
    virtual ~Global_Listener() = default;

    virtual void globalEvent (int code) = 0;
};
