// The interface through which a QevBut reports the id of a click.
#pragma once

/** Told the id of a QevBut that was clicked. */
class qevbutListener
{
public:
    virtual ~qevbutListener() = default;

    /** A watched button was clicked; the listener may delete the button from here. */
    virtual void qevbutClicked (int id) = 0;
};
