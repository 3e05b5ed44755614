// The interface through which a TextInputCont reports the answer chosen.
#pragma once

/** Told which answer of a TextInputCont was pressed, with the dialog id and mode that the
    owner gave when it asked. Buttons stand left to right: first, middle, last.
*/
class textmsgListener
{
public:
    virtual ~textmsgListener() {}

    /** The first (left) button, id 1201, was pressed. */
    virtual void firstAnswer (int dialogId, int mode) = 0;

    /** The middle button, id 1200, was pressed. */
    virtual void middleAnswer (int dialogId, int mode) = 0;

    /** The last (right) button, id 1202, was pressed. */
    virtual void lastAnswer (int dialogId, int mode) = 0;
};
