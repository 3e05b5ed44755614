// The shared looks of the bank browser's and the write dialog's program grid, and their frame.
#include "library/BankGrid.h"

#include "widgets/Palette.h"

namespace BankGrid
{
void configure (QevGrid& grid)
{
    grid.setColumnWidths ({ 50, 140, 100, 0 });
    grid.columnCount = 2;
    grid.setRowHeight (26);
    grid.fontHeight = 15;
    grid.scrollBarWidth = 32;
}

void showProgram (QevGrid& grid, ProgramLocation location)
{
    grid.showPrograms (QevGrid::Mode::bank, location.bank);

    const int row = location.program;
    const int rows = grid.getRowCount();

    // A row outside the bank leaves the selection and the scroll position as showPrograms left
    // them.
    if (! juce::isPositiveAndBelow (row, rows))
        return;

    grid.setSelectedRow (row);
    // The top row is the smallest of the row itself, the last row and the row that leaves the grid
    // full. For example, with 128 rows, a capacity of 10 and row 125, jmin (125, 127, 118) gives
    // 118, so rows 118 to 127 fill the grid with 125 among them.
    grid.setTopRow (juce::jmin (row, rows - 1, rows - grid.getCapacity()));
}

bool hasSelectedRow (const QevGrid& grid) noexcept
{
    return juce::isPositiveAndBelow (grid.getSelectedRow(), grid.getRowCount());
}

void paintFrame (juce::Graphics& g, juce::Rectangle<int> frame)
{
    const auto area = frame.toFloat();
    g.setColour (Palette::gridFrame);
    g.fillRoundedRectangle (area, 10.0f);
    g.setColour (Palette::black);
    g.drawRoundedRectangle (area, 10.0f, 2.0f);
}
}
