// The interface through which a TextInputCont reports the answer chosen.
#pragma once

/** Told which answer of a TextInputCont was pressed. Buttons stand left to right: first,
    middle, last. The overlay's owner knows which question it asked.
*/
class textmsgListener
{
public:
    virtual ~textmsgListener() {}

    /** The first (left) button, id 1201, was pressed. */
    virtual void firstAnswer() = 0;

    /** The middle button, id 1200, was pressed. */
    virtual void middleAnswer() = 0;

    /** The last (right) button, id 1202, was pressed. */
    virtual void lastAnswer() = 0;
};
