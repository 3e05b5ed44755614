// What the preset list reports to the preset bank page.
#pragma once

/** Told by a Plugin_File when a press selected a row (and what kind of press it was) and of
    double clicks. Called on the message thread, from the last added listener to the first.
*/
class PlugFileListener
{
public:
    virtual ~PlugFileListener() = default;

    /** 65 (Plugin_File::rowSelectedCode): a press selected a row.
        After it, for a press with the right button or with ctrl held:
        90 (Plugin_File::columnMenuCode) when the pointer lies in the number or name column,
        88 (Plugin_File::categoryMenuCode) when it lies in neither (on a column border or
        over the category at the right).
        The value is always 0.
    */
    virtual void listChanged (int code, int value) = 0;

    /** A double click on the list; the press before it has selected the row already. Both
        arguments are 0.
    */
    virtual void listDoubleClicked (int code, int value) = 0;
};
