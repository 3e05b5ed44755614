// The shared looks of the bank browser's and the write dialog's program grid.
#include "library/BankGrid.h"

namespace BankGrid
{
void configure (QevGrid& grid)
{
    grid.setColumnWidths ({ 50, 140, 100, 0 });
    grid.columnCount = 2;
    grid.setRowHeight (26);
    grid.fontHeight = 15;
    grid.scrollBarWidth = 32;

    grid.rowBackground = juce::Colour (0x00000000);
    grid.selectedRowBackground = juce::Colour (0x22038fbe);
    grid.locationColour = juce::Colour (0xff00bbbb);
    grid.nameColour = juce::Colour (0xff80ffff);
    grid.categoryColour = juce::Colour (0xffcccccc);
    grid.selectedLocationColour = juce::Colour (0xff00cccc);
    grid.selectedNameColour = juce::Colour (0xff80ffff);
    grid.selectedCategoryColour = juce::Colour (0xffbbbbbb);
}

void selectRow (QevGrid& grid, int row)
{
    const int rows = grid.getRowCount();

    if (! juce::isPositiveAndBelow (row, rows))
        return;

    grid.setSelectedRow (row);
    grid.setTopRow (juce::jmin (row, rows - 1, rows - grid.getCapacity()));
}
}
