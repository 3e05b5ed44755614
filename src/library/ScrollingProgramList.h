// The scrolling list of programs that the library page and the preset bank page share.
#pragma once

#include "widgets/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A scrolling list of programs, one row each: the row's number in the list, the program's
    name and its sound category, drawn as a rounded box over a dark background, with a scroll
    bar to the right of the rows when they do not all fit.

    Rows map to records (rowRecords): a record is whatever the derived list keeps programs
    in, a library record or a preset bank slot. The derived list says what a record's name
    and category are, and what a press on a row and a double click report.

    Scrolling: topRow, the first shown row, is also the scroll position. It stays within
    0..getMaxTopRow() whatever moves it (wheel, scroll-bar presses and their auto-repeat,
    thumb drags, row drags past an edge, selectRow, resizing), and the thumb is worked out
    from it, so the two never disagree.

    A press above or below the thumb steps one row at once and then one more every 200 ms
    (autoRepeatTick) while the button is held; the repeat ends on release, when the button
    turns out to be up, or when the list or a parent hides.

    Message thread only.
*/
class ScrollingProgramList : public juce::Component,
                             private juce::Timer
{
public:
    static constexpr int autoRepeatMs = 200;

    /** A press in the row area (0 < x < listWidth - scrollZoneWidth) picks a row; one to the
        right of it works the scroll bar, which overlaps the right end of the row boxes.
    */
    static constexpr int scrollZoneWidth = 30;

    /** The thumb's height, and where the pointer holds it during a drag. */
    static constexpr int thumbHeight = 43;
    static constexpr int thumbGrabOffset = 23;

    ScrollingProgramList();
    ~ScrollingProgramList() override;

    //==============================================================================
    // Rows and selection

    int getRowCount() const noexcept                { return rowRecords.size(); }

    /** The record shown in a row, or -1 for a row outside the list. */
    int getRecordOfRow (int row) const noexcept;

    /** The first row that shows the record, or -1 when none does. */
    int getRowOfRecord (int record) const noexcept  { return rowRecords.indexOf (record); }

    const juce::Array<int>& getRowRecords() const noexcept  { return rowRecords; }

    int getSelectedRow() const noexcept             { return selectedRow; }

    /** The record of the selected row, -1 without a selection. */
    int getSelectedRecord() const noexcept          { return selectedRecord; }

    /** Selects a row of the list and scrolls it to the top as far as the list allows; tells
        no one. Does nothing for a row outside the list or for the row already selected.
        Returns true when the selection changed.
    */
    bool selectRow (int row);

    //==============================================================================
    // Scrolling

    int getTopRow() const noexcept                  { return topRow; }

    /** Scrolls so that the row is the first shown, as far as the list allows. */
    void setTopRow (int row);

    /** Whole rows that fit the list's height. */
    int getVisibleRows() const noexcept;

    /** The highest top row: 0 while every row fits. */
    int getMaxTopRow() const noexcept;

    /** One row up (-1) or down (+1) within the list; returns true when the list moved. */
    bool scrollStep (int direction);

    /** There are more rows than fit, so the scroll bar shows. */
    bool hasScrollBar() const noexcept              { return getRowCount() > getVisibleRows(); }

    /** Pixels the thumb's top can travel: the list's height less the thumb's. No thumb is
        drawn, and the scroll bar takes no presses, when this is 0 or less.
    */
    int getThumbTravel() const noexcept             { return getHeight() - thumbHeight; }

    /** The top of the thumb for the current top row. */
    int getThumbY() const noexcept;

    /** The top row that a thumb drag with the pointer at y gives. */
    int topRowForThumbDrag (int y) const noexcept;

    /** The timer's step: one row up or down in the direction of the press that started the
        repeat. It ends the repeat instead when no mouse button is held or the list does not
        show, and does nothing once the repeat has ended.
    */
    void autoRepeatTick();

    bool isAutoRepeating() const noexcept           { return isTimerRunning(); }
    bool isScrollingUp() const noexcept             { return scrollingUp; }

    //==============================================================================
    // Geometry and look

    /** The width of the row area; row boxes are 4 pixels narrower, and the scroll bar stands
        to the right of it.
    */
    void setListWidth (int newListWidth);
    int getListWidth() const noexcept               { return listWidth; }

    void setRowHeight (int newRowHeight);
    int getRowHeight() const noexcept               { return rowHeight; }

    /** The picture of one row: its number (row + 1), the record's name and category, bold
        on a lighter box when selected. listWidth - 4 by rowHeight pixels.
    */
    juce::Image drawRow (int row, bool selected) const;

    /** Paints what drawRow() pictures, at the graphics' origin. */
    void paintRow (juce::Graphics&, int row, bool selected) const;

    /** Where a row's texts go, in row coordinates: the number, the name, and the category
        at the right end in its own width. The name ends nameCategoryGap pixels before the
        category and is fitted into its room; no text reaches another's area.
    */
    struct RowLayout
    {
        juce::Rectangle<int> number, name, category;
    };

    RowLayout getRowLayout (const juce::String& categoryText, bool selected) const;

    /** Where the name starts in a row, and the least gap between it and the category. */
    static constexpr int nameLeft = 44;
    static constexpr int nameCategoryGap = 8;

    juce::Colour backgroundColour { Palette::libraryBackground };
    juce::Colour boxColour { Palette::listBox };
    juce::Colour selectedBoxColour { Palette::listSelectedBox };
    juce::Colour boxOutlineColour { Palette::black };

    float numberFontHeight = 14.0f;
    float nameFontHeight = 15.0f;
    float categoryFontHeight = 12.0f;

    juce::Colour numberColour { Palette::listNumber };
    juce::Colour nameColour { Palette::listName };
    juce::Colour categoryColour { Palette::listCategory };
    juce::Colour selectedNumberColour { Palette::listSelectedNumber };
    juce::Colour selectedNameColour { Palette::white };
    juce::Colour selectedCategoryColour { Palette::white };

    juce::Colour scrollTrackColour { Palette::listScrollTrack };
    juce::Colour scrollTrackOutlineColour { Palette::listScrollTrackOutline };

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override        { return false; }
    void resized() override;
    void visibilityChanged() override;

protected:
    /** Replaces the rows, clears the selection, scrolls to the top and repaints. */
    void setRows (const juce::Array<int>& records);

    /** Drops the selection without telling anyone. */
    void clearSelection() noexcept;

    /** The 16-character name that a row shows for a record. */
    virtual juce::String getRecordName (int record) const = 0;

    /** The category byte of a record (0..255); a value outside 0..25 shows no category. */
    virtual int getRecordCategory (int record) const = 0;

    /** A press has just selected a row (getSelectedRow(), getSelectedRecord()); the event
        tells the button, the modifiers and where in the row it was.
    */
    virtual void rowPressed (const juce::MouseEvent&) {}

    /** A double click on the list; the press before it has selected the row already. */
    virtual void doubleClicked() {}

    /** Whether a mouse button is down now; the auto-repeat ends when none is. */
    virtual bool isMouseButtonHeld() const;

private:
    void timerCallback() override                   { autoRepeatTick(); }

    void startAutoRepeat (bool up);
    bool isShownWithParents() const;

    juce::Array<int> rowRecords;
    int selectedRow = -1;
    int selectedRecord = -1;

    int rowHeight = 34;
    int listWidth = 242;
    int topRow = 0;

    // What the last press hit, and which way its auto-repeat goes.
    bool rowPressedLast = false;
    bool thumbDragged = false;
    bool scrollingUp = false;

    juce::Image thumbImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrollingProgramList)
};
