// The interface through which a LibBut reports a press and the mouse entering and leaving.
#pragma once

class LibBut;

/** What a LibBut reports: the press, and the mouse entering and leaving it. */
class LibButListener
{
public:
    virtual ~LibButListener() = default;

    /** The mouse was pressed on the button (the press is the click). */
    virtual void buttonClicked (LibBut* button, int id) = 0;

    /** The mouse entered the button. */
    virtual void buttonEnter (LibBut* button, int id) = 0;

    /** The mouse left the button. */
    virtual void buttonExit (LibBut* button, int id) = 0;
};
