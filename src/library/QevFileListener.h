// What the program library list reports to its page.
#pragma once

/** Told by a QevFile when a row was selected or the shown list was rebuilt, and of double
    clicks. Called on the message thread, from the last added listener to the first.
*/
class QevFileListener
{
public:
    virtual ~QevFileListener() = default;

    /** 201 (QevFile::rowSelectedCode): a row became selected; value is its record index.
        202 (QevFile::listRebuiltCode): the shown list was rebuilt; value is 100 when every
        category count may have changed, or the one category (0..25) whose count did.
    */
    virtual void listChanged (int code, int value) = 0;

    /** A double click on the list; the press before it has selected the row already. */
    virtual void listDoubleClicked() = 0;
};
