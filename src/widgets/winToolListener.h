// The interface through which a caption strip asks for its window to close.
#pragma once

/** Told that the user closed a window through its caption strip (WinMovCan). */
class winToolListener
{
public:
    virtual ~winToolListener() = default;

    /** The window is to close (its owner may keep it for the next opening); sender is the
        strip that asks, so that an owner of several windows can tell them apart. The
        listener may hide or delete the window from here.
    */
    virtual void windowCloseRequested (const void* sender) = 0;
};
