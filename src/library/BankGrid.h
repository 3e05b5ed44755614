// The program grid of the bank browser and the write dialog: its looks and how a program is brought into view.
#pragma once

#include "widgets/QevGrid.h"

/** What the bank browser and the write dialog share about their program grid: the same
    columns, rows and colours, and the same way of selecting the current program.
*/
namespace BankGrid
{
    /** Columns location 50, name 140, category 100 (the first two take part in the right-press
        test, so a right press on the category asks for the category menu), rows of 26 pixels,
        text 15 high, a 32-pixel scroll bar, no background behind unselected rows.
    */
    void configure (QevGrid& grid);

    /** Selects row `row` and scrolls it to the top, or as near the top as the end of the
        list allows, so that the rows below it fill the grid. A row outside the list selects
        nothing and leaves the scroll position.
    */
    void selectRow (QevGrid& grid, int row);
}
