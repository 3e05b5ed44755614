// What the destination-slot chooser reports to its owner.
#pragma once

/** Told which answer a TextSetCurCont got: OK with the chosen slot, or CANCEL. Called on
    the message thread, from the last added listener to the first.
*/
class textSetCurListener
{
public:
    virtual ~textSetCurListener() = default;

    /** OK: the program is to go into the slot (0..127). */
    virtual void slotChosen (int slot) = 0;

    /** CANCEL. */
    virtual void slotCancelled() = 0;
};
