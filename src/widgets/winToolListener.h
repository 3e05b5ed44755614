// The interface through which a caption strip reports its window commands.
#pragma once

/** The commands a caption strip passes to its listeners. */
namespace WinToolCommand
{
    enum
    {
        close = 122     // hide the window (its owner keeps it for the next opening)
    };
}

/** Told the commands of a window's caption strip (WinMovCan). */
class winToolListener
{
public:
    virtual ~winToolListener() = default;

    /** A command of the strip; sender is the strip that sends it, so that an owner of several
        windows can tell them apart. The listener may hide or delete the window from here.
    */
    virtual void winToolCommand (const void* sender, int command) = 0;
};
