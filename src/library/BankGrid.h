// The program grid of the bank browser and the write dialog: its looks, how a program is brought into view, and the panels' frame.
#pragma once

#include "model/ProgramLocation.h"
#include "widgets/QevGrid.h"

/** What the bank browser and the write dialog share about their program grid: the same
    columns, rows and colours, the same way of showing the current program, and the dark
    frame that both panels draw around their content.
*/
namespace BankGrid
{
    /** Columns location 50, name 140, category 100 (the first two take part in the right-press
        test, so a right press on the category asks for the category menu), rows of 26 pixels,
        text 15 high, a 32-pixel scroll bar, no background behind unselected rows.
    */
    void configure (QevGrid& grid);

    /** Lists the location's bank, selects the program's row and scrolls it to the top, or as
        near the top as the end of the list allows, so that the rows below it fill the grid.
        A program outside the bank selects nothing and leaves the list at its top.
    */
    void showProgram (QevGrid& grid, ProgramLocation location);

    /** The grid's selection is one of its rows. A press on an empty list still reports, with
        the location of some earlier row.
    */
    bool hasSelectedRow (const QevGrid& grid) noexcept;

    /** The dark rounded frame, outlined in black, of the bank browser and the write dialog. */
    void paintFrame (juce::Graphics& g, juce::Rectangle<int> frame);
}
