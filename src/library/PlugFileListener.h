// What the preset list reports to the preset bank page.
#pragma once

/** What a press on the preset list did. */
enum class PresetListPress
{
    rowSelected,        // a press selected a row
    columnMenu,         // after rowSelected, for a right-button or ctrl press in the number or name column
    categoryMenu        // the same in neither column (on a column border or over the category at the right)
};

/** Told by a Plugin_File when a press selected a row (and what kind of press it was) and of
    double clicks. Called on the message thread, from the last added listener to the first.
*/
class PlugFileListener
{
public:
    virtual ~PlugFileListener() = default;

    /** A press on the list: rowSelected first, then for a right-button or ctrl press where
        it lay (columnMenu or categoryMenu).
    */
    virtual void listChanged (PresetListPress press) = 0;

    /** A double click on the list; the press before it has selected the row already. */
    virtual void listDoubleClicked() = 0;
};
