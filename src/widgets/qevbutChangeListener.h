// The interface through which a QevBut reports which button was clicked.
#pragma once

class QevBut;

/** Told which QevBut was clicked; owners with several buttons compare the pointer. */
class qevbutChangeListener
{
public:
    virtual ~qevbutChangeListener() = default;

    /** The button was clicked; the listener may delete the button from here. */
    virtual void qevbutChanged (QevBut* button) = 0;
};
