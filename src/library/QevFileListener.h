// What the program library list reports to its page.
#pragma once

/** Told by a QevFile when a row was selected or the shown list was rebuilt, and of double
    clicks. Called on the message thread, from the last added listener to the first.
*/
class QevFileListener
{
public:
    virtual ~QevFileListener() = default;

    /** A row became selected; record is the index of the record it shows. */
    virtual void rowSelected (int record) = 0;

    /** The shown list was rebuilt: every category count may have changed. */
    virtual void listRebuilt() = 0;

    /** A double click on the list; the press before it has selected the row already. */
    virtual void listDoubleClicked() = 0;
};
