// The interface through which the computer-keyboard strip reports mouse events to its owner.
#pragma once

/** Told of every mouse press, drag and release on a KeyPlayClass strip, so that its owner can
    use the strip as a handle. Positions are in the coordinates of the strip's parent.
*/
class KeyPlayListener
{
public:
    virtual ~KeyPlayListener() = default;

    virtual void keyPlayMouseDown (int x, int y) = 0;
    virtual void keyPlayMouseDrag (int x, int y) = 0;
    virtual void keyPlayMouseUp (int x, int y) = 0;
};
