// The program list grid of the bank browser and the write dialog.
#pragma once

#include "model/Bank_Program.h"
#include "widgets/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

/** The program list grid: the programs of one of the synth's banks A, B and C, or those of
    all three banks that carry one sound category, one row each with the program's location
    (A:001), name and category.

    A left press selects a row; a right press or control-press selects it and asks the owner
    for a menu, split by the column it hit. The owner learns about both from a change message
    and reads getChangeCode(), getSelectedBank() and getSelectedProgram(). The list scrolls by
    the wheel, by its scroll bar's thumb and by dragging a press past the top or bottom edge.

    Names and categories are read from the banks at every paint, so a repaint shows what the
    banks hold now. Each text is drawn whole inside its column, narrowed or made smaller when
    it is too wide (a name of 16 wide letters, the bold "- Not Assigned -" of a selected
    row). All geometry is in plain pixels.

    Message thread only.
*/
class QevGrid : public juce::Component,
                public juce::ChangeBroadcaster
{
public:
    /** The synth's banks A, B and C (BankStore::getSynthBanks). */
    using SynthBanks = std::array<const ProgramBank*, 3>;

    /** What the grid lists. */
    enum class Mode
    {
        bank,               // the 128 programs of one bank
        category            // every program of the three banks with one sound category
    };

    /** What the last change message told the owner. */
    enum class ChangeCode
    {
        none,
        rowSelected,            // left press on a row
        programMenuRequest,     // right press in the list outside the category column
        categoryMenuRequest     // right press in the category column
    };

    /** The banks are read, never written; they must outlive the grid. */
    explicit QevGrid (const SynthBanks& synthBanks);
    ~QevGrid() override;

    //==============================================================================
    /** Replaces the column widths; every width takes part in the right-press test until the
        owner changes columnCount. Clears the selection and scrolls to the top.
    */
    void setColumnWidths (const juce::Array<int>& widths);

    /** Lists the programs of bank `value` (0..2), or of sound category `value` (bank A
        first, then B, then C). A bank outside 0..2 is ignored and the list stays as it was.
        Clears the selection, scrolls to the top and repaints.
    */
    void showPrograms (Mode mode, int value);

    /** The location text of a row ("A:001"); a row outside the list reads as A:001. */
    juce::String locationText (int row) const;


    Mode getMode() const noexcept               { return mode; }
    int getValue() const noexcept               { return value; }
    int getRowCount() const noexcept            { return rowPrograms.size(); }

    /** The number of whole rows that fit. */
    int getCapacity() const noexcept;

    /** Where a row's text of column 0 (location), 1 (name) or 2 (category) is drawn, for the
        row whose top is at rowY: from the text's start to its column's right edge. The text
        is fitted into it and clipped to it.
    */
    juce::Rectangle<int> getTextArea (int column, int rowY) const;

    //==============================================================================
    int getSelectedRow() const noexcept         { return selectedRow; }
    void setSelectedRow (int row);

    /** Scrolls so that `row` is the first visible row, as far as the list allows; the thumb
        follows.
    */
    void setTopRow (int row);
    int getTopRow() const noexcept              { return topRow; }

    void setRowHeight (int newRowHeight);
    int getRowHeight() const noexcept           { return rowHeight; }

    int getScrollPosition() const noexcept      { return scrollPosition; }

    ChangeCode getChangeCode() const noexcept   { return changeCode; }
    int getSelectedProgram() const noexcept     { return selectedProgram; }
    int getSelectedBank() const noexcept        { return selectedBank; }

    //==============================================================================
    // Appearance, written by the owner before the grid is shown.

    /** How many of the columns the right-press test considers. */
    int columnCount = 0;

    int fontHeight = 15;
    int scrollBarWidth = 18;
    int thumbLength = 31;

    /** Row backgrounds; a colour whose ARGB value is 0 means no fill. */
    juce::Colour rowBackground { Palette::transparent };
    juce::Colour selectedRowBackground { Palette::gridSelectedRow };

    juce::Colour locationColour { Palette::gridLocation };
    juce::Colour nameColour { Palette::gridName };
    juce::Colour categoryColour { Palette::gridCategory };
    juce::Colour selectedLocationColour { Palette::gridSelectedLocation };
    juce::Colour selectedNameColour { Palette::gridName };
    juce::Colour selectedCategoryColour { Palette::gridSelectedCategory };

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    bool isRow (int row) const noexcept         { return juce::isPositiveAndBelow (row, rowPrograms.size()); }

    /** The highest first visible row that still fills the grid; 0 when all rows fit. */
    int getMaxTopRow() const noexcept;

    /** The column of a right press: the first column that holds x strictly inside it, or
        columnCount when none does.
    */
    int columnAt (int x) const noexcept;

    /** Keeps the top row and the thumb within the list after the rows that fit changed. */
    void limitScrolling();

    void applyScrollPosition (int position);
    void dragThumb (int y);
    void dragRows (int y);

    void paintRow (juce::Graphics&, int row, int y, int rowWidth);
    void paintScrollBar (juce::Graphics&);
    void paintBackground (juce::Graphics&);

    const SynthBanks banks;

    Mode mode = Mode::bank;
    int value = 0;
    juce::Array<int> rowPrograms;
    juce::Array<int> rowBanks;
    juce::Array<int> columnWidths;

    int rowHeight = 26;
    int selectedRow = -1;
    int selectedProgram = 0;
    int selectedBank = 0;
    ChangeCode changeCode = ChangeCode::none;

    int topRow = 0;
    int scrollPosition = 0;
    int lastScrollPosition = 0;     // the last position applied, before limiting

    bool rowDragging = false;
    bool thumbDragging = false;

    juce::Image backgroundImage;
    juce::Image thumbImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QevGrid)
};
