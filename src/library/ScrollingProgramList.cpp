// Rows, scrolling, the scroll bar and the auto-repeat of the shared program list.
#include "library/ScrollingProgramList.h"

#include "model/ProgramImage.h"
#include "resources/EmbeddedImages.h"
#include "widgets/Fonts.h"
#include "widgets/TextFit.h"

#include <cmath>

ScrollingProgramList::ScrollingProgramList()
    : thumbImage (EmbeddedImages::get ("ScrollThumb"))
{
    // paint() fills every pixel with backgroundColour before anything else, which is what allows
    // the component to be marked opaque.
    setOpaque (true);
    setWantsKeyboardFocus (true);
    setVisible (true);
}

ScrollingProgramList::~ScrollingProgramList()
{
    // Ends any running auto-repeat so no timer tick reaches a list that is being destroyed.
    stopTimer();
}

//==============================================================================
int ScrollingProgramList::getRecordOfRow (int row) const noexcept
{
    // isPositiveAndBelow rejects both negative rows and rows at or past the end: with 3 rows, rows
    // -1 and 3 both give -1.
    return juce::isPositiveAndBelow (row, rowRecords.size()) ? rowRecords.getUnchecked (row) : -1;
}

bool ScrollingProgramList::selectRow (int row)
{
    // Reselecting the current row returns false without scrolling or repainting, so callers can
    // use the result to decide whether to notify anyone.
    if (! juce::isPositiveAndBelow (row, getRowCount()) || row == selectedRow)
        return false;

    // The record is cached beside the row so getSelectedRecord() needs no lookup. Both values stay
    // valid until setRows() or clearSelection() replaces them.
    selectedRow = row;
    selectedRecord = rowRecords.getUnchecked (row);
    // setTopRow clamps the row: with 12 rows and 5 visible, selecting row 10 leaves the top row at
    // 7, the highest it can be.
    setTopRow (row);
    repaint();
    return true;
}

void ScrollingProgramList::clearSelection() noexcept
{
    // Nothing is repainted here. setRows() repaints after calling this, and other callers must do
    // so themselves.
    selectedRow = -1;
    selectedRecord = -1;
}

void ScrollingProgramList::setRows (const juce::Array<int>& records)
{
    rowRecords = records;
    clearSelection();
    // Set directly rather than through setTopRow, because 0 is within 0..getMaxTopRow() for any
    // row count.
    topRow = 0;
    repaint();
}

//==============================================================================
int ScrollingProgramList::getVisibleRows() const noexcept
{
    // Integer division drops a partly shown row: a height of 100 with rowHeight 34 gives 2.
    return rowHeight > 0 ? getHeight() / rowHeight : 0;
}

int ScrollingProgramList::getMaxTopRow() const noexcept
{
    // With not even one whole row of room, the last row is still the lowest top row.
    const auto rows = getRowCount();
    // With 10 rows and 4 visible this gives min(6, 9) = 6. With 0 visible it gives min(10, 9) = 9.
    // With no rows it gives 0.
    return juce::jmax (0, juce::jmin (rows - getVisibleRows(), rows - 1));
}

void ScrollingProgramList::setTopRow (int row)
{
    // Every scroll path ends here, so topRow never leaves 0..getMaxTopRow(). Repainting only on a
    // change keeps repeated steps at an end cheap.
    const auto newTopRow = juce::jlimit (0, getMaxTopRow(), row);

    if (newTopRow != topRow)
    {
        topRow = newTopRow;
        repaint();
    }
}

bool ScrollingProgramList::scrollStep (int direction)
{
    const auto before = topRow;
    setTopRow (topRow + direction);
    // At row 0, a step of -1 is clamped back to 0, so this returns false.
    return topRow != before;
}

int ScrollingProgramList::getThumbY() const noexcept
{
    const auto travel = getThumbTravel();
    const auto maxTopRow = getMaxTopRow();

    // Without room to move or rows to scroll, the thumb stays at the top. This also keeps the
    // division below from being by zero.
    if (travel <= 0 || maxTopRow <= 0)
        return 0;

    // The thumb's top scales linearly with topRow. With travel 157, maxTopRow 6 and topRow 3, this
    // gives 3 * 157 / 6 = 78.
    return topRow * travel / maxTopRow;
}

int ScrollingProgramList::topRowForThumbDrag (int y) const noexcept
{
    const auto travel = getThumbTravel();

    if (travel <= 0)
        return topRow;

    // The pointer sits thumbGrabOffset below the thumb's top. With y 101, travel 157 and maxTopRow
    // 6, distance is 78, and 78 * 6 / 157 gives row 2 (rounded down).
    const auto distance = juce::jlimit (0, travel, y - thumbGrabOffset);
    return distance * getMaxTopRow() / travel;
}

//==============================================================================
void ScrollingProgramList::startAutoRepeat (bool up)
{
    scrollingUp = up;
    // The first step happens at once on the press; the timer only adds the later ones.
    scrollStep (up ? -1 : 1);
    startTimer (autoRepeatMs);
}

void ScrollingProgramList::autoRepeatTick()
{
    // A call made after the repeat has ended, for example a direct call, does nothing.
    if (! isTimerRunning())
        return;

    // A release can be missed, for instance when the pointer leaves the window, so the button
    // state is polled on every tick instead of relying only on mouseUp.
    if (! isMouseButtonHeld() || ! isShownWithParents())
    {
        stopTimer();
        return;
    }

    scrollStep (scrollingUp ? -1 : 1);
}

bool ScrollingProgramList::isMouseButtonHeld() const
{
    return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
}

bool ScrollingProgramList::isShownWithParents() const
{
    // Walks up to the top-level component. A hidden ancestor ends the repeat, which
    // visibilityChanged() alone would not catch, since it only reports this list's own visibility.
    for (auto* c = static_cast<const juce::Component*> (this); c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    return true;
}

void ScrollingProgramList::visibilityChanged()
{
    if (! isVisible())
        stopTimer();
}

//==============================================================================
void ScrollingProgramList::setListWidth (int newListWidth)
{
    listWidth = juce::jmax (0, newListWidth);
    repaint();
}

void ScrollingProgramList::setRowHeight (int newRowHeight)
{
    // A row height of at least 1 keeps the divisions by rowHeight in getVisibleRows() and
    // mouseDown() from dividing by zero. The top row is then re-clamped because the visible row
    // count changed.
    rowHeight = juce::jmax (1, newRowHeight);
    setTopRow (topRow);
    repaint();
}

void ScrollingProgramList::resized()
{
    // More room may leave the list ending above the bottom edge: pull it back down.
    setTopRow (topRow);
}

//==============================================================================
void ScrollingProgramList::mouseDown (const juce::MouseEvent& e)
{
    // Focus is taken only when the list is on screen, since grabKeyboardFocus has no effect on a
    // component that is not showing.
    if (isShowing())
        grabKeyboardFocus();

    // Each press decides afresh whether drags move the thumb, scroll from a row, or do nothing.
    rowPressedLast = false;
    thumbDragged = false;

    // With the default listWidth of 242, the scroll zone starts at x 212. Presses exactly at x 0
    // or x 212 do nothing.
    const auto scrollZoneStart = listWidth - scrollZoneWidth;

    if (e.x > 0 && e.x < scrollZoneStart)
    {
        rowPressedLast = true;

        if (getRowCount() > 0)
        {
            // The pointer's row is e.y / rowHeight plus the top row: y 80 with rowHeight 34 and
            // topRow 5 selects row 7. A press below the last row selects the last row.
            selectedRow = juce::jlimit (0, getRowCount() - 1, e.y / rowHeight + topRow);
            selectedRecord = rowRecords.getUnchecked (selectedRow);
            repaint();

            // The report may close the page that owns the list.
            const juce::Component::SafePointer<ScrollingProgramList> alive (this);
            rowPressed (e);

            // The list may have been deleted by rowPressed(), so no member may be touched after
            // this point.
            if (alive == nullptr)
                return;
        }

        repaint();
    }
    else if (e.x > scrollZoneStart)
    {
        // This matches the condition under which paint() draws a thumb, so presses only act on a
        // bar that is visible.
        if (! hasScrollBar() || getThumbTravel() <= 0)
            return;

        const auto thumbY = getThumbY();

        // Bounds are strict: a press exactly on the thumb's top or bottom edge neither drags nor
        // repeats.
        if (e.y > thumbY && e.y < thumbY + thumbHeight)
            thumbDragged = true;
        else if (e.y < thumbY)
            startAutoRepeat (true);
        else if (e.y > thumbY + thumbHeight)
            startAutoRepeat (false);
    }
}

void ScrollingProgramList::mouseDrag (const juce::MouseEvent& e)
{
    if (thumbDragged)
    {
        // The top row follows the pointer, and getThumbY() then redraws the thumb from that row.
        setTopRow (topRowForThumbDrag (e.y));
    }
    else if (rowPressedLast)
    {
        // Dragging a press past the top or bottom edge scrolls a row per event; the selection
        // stays where the press put it.
        if (e.y > getHeight())
            scrollStep (1);
        else if (e.y < 0)
            scrollStep (-1);
    }
}

void ScrollingProgramList::mouseUp (const juce::MouseEvent&)
{
    // Ends every gesture the press started: auto-repeat, thumb drag and row drag.
    stopTimer();
    rowPressedLast = false;
    thumbDragged = false;
}

void ScrollingProgramList::mouseDoubleClick (const juce::MouseEvent&)
{
    // mouseDown has already handled both presses of the double click, so the selection is already
    // current when doubleClicked() runs.
    doubleClicked();
}

void ScrollingProgramList::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // One row per notch, whatever the size of the delta.
    if (! hasScrollBar())
        return;

    // The sign alone chooses the direction: negative deltaY scrolls down a row, positive scrolls
    // up, and zero does nothing.
    if (wheel.deltaY < 0.0f)
        scrollStep (1);
    else if (wheel.deltaY > 0.0f)
        scrollStep (-1);
}

//==============================================================================
void ScrollingProgramList::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    // Only rows that exist are drawn: with 5 visible, 12 rows and topRow 10, just 2 rows are
    // drawn.
    const auto shownRows = juce::jmin (getVisibleRows(), getRowCount() - topRow);

    for (int i = 0; i < shownRows; ++i)
    {
        const auto row = topRow + i;
        // Each row is rendered into its own image by drawRow() and placed rowHeight pixels below
        // the previous one.
        g.drawImageAt (drawRow (row, row == selectedRow), 0, i * rowHeight);
    }

    if (! hasScrollBar())
        return;

    // The track is 24 pixels wide and starts 3 pixels right of the row area, inside the scroll
    // zone that mouseDown checks.
    const juce::Rectangle<float> track ((float) listWidth + 3.0f, 0.0f, 24.0f, (float) getHeight());
    g.setColour (scrollTrackColour);
    g.fillRoundedRectangle (track, 3.0f);
    g.setColour (scrollTrackOutlineColour);
    g.drawRoundedRectangle (track, 3.0f, 2.1f);

    if (getThumbTravel() > 0)
    {
        g.setOpacity (1.0f);
        g.drawImageAt (thumbImage, listWidth + 2, getThumbY());
    }
}

juce::Image ScrollingProgramList::drawRow (int row, bool selected) const
{
    // The width is kept at least 1 because an image needs a positive size. The final true clears
    // the image to transparent.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, listWidth - 4), rowHeight, true);
    juce::Graphics g (image);
    paintRow (g, row, selected);
    return image;
}

void ScrollingProgramList::paintRow (juce::Graphics& g, int row, bool selected) const
{
    // Uses the same width as drawRow's image, so the row box fills it exactly.
    const auto width = juce::jmax (1, listWidth - 4);
    g.setColour (backgroundColour);
    g.fillRect (0, 0, width, rowHeight);

    // The box is inset 4 pixels from the top and bottom, leaving a strip of background between
    // neighbouring rows.
    const juce::Rectangle<float> box (0.0f, 4.0f, (float) width, (float) (rowHeight - 8));
    g.setColour (selected ? selectedBoxColour : boxColour);
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (boxOutlineColour);
    g.drawRoundedRectangle (box, 4.0f, 2.0f);

    const auto record = getRecordOfRow (row);
    const auto style = selected ? juce::Font::bold : juce::Font::plain;
    // A row without a record (-1) shows its number but an empty name and category. Trailing spaces
    // of the fixed-length name are trimmed.
    const auto name = record >= 0 ? getRecordName (record).trimEnd() : juce::String();
    const auto category = record >= 0 ? ProgramImage::getCategoryName (getRecordCategory (record)) : juce::String();

    // The category keeps its size at the right end; the name takes the room left of it and
    // is fitted into that, so the two never meet.
    const auto layout = getRowLayout (category, selected);

    g.setFont (Fonts::sans (numberFontHeight, style));
    g.setColour (selected ? selectedNumberColour : numberColour);
    TextFit::drawLineOnBaseline (g, juce::String (row + 1), layout.number, 18.0f, g.getCurrentFont(), juce::Justification::left);

    g.setColour (selected ? selectedNameColour : nameColour);
    TextFit::drawLineOnBaseline (g, name, layout.name, 22.0f, Fonts::sans (nameFontHeight, style),
                                 juce::Justification::left);

    g.setColour (selected ? selectedCategoryColour : categoryColour);
    TextFit::drawLine (g, category, layout.category, Fonts::sans (categoryFontHeight, style),
                       juce::Justification::bottomRight);
}

ScrollingProgramList::RowLayout ScrollingProgramList::getRowLayout (const juce::String& category, bool selected) const
{
    const auto style = selected ? juce::Font::bold : juce::Font::plain;
    const auto textRight = listWidth - 20;
    // The category gets its measured width rounded up plus one pixel, capped so it never starts
    // left of nameLeft. With listWidth 242 the cap is 222 - 44 = 178.
    const auto categoryWidth = juce::jmin (textRight - nameLeft,
                                           (int) std::ceil (Fonts::sans (categoryFontHeight, style).getStringWidthFloat (category)) + 1);

    RowLayout layout;
    // The number area runs from x 7 to 2 pixels before the name, which is 35 pixels wide.
    layout.number = { 7, 0, nameLeft - 2 - 7, rowHeight };
    layout.category = { textRight - categoryWidth, 6, categoryWidth, 20 };
    // The name stops nameCategoryGap pixels short of the category, but never ends before nameLeft.
    // With the category at x 150, the name spans x 44 to 142.
    layout.name = juce::Rectangle<int>::leftTopRightBottom (nameLeft, 0, juce::jmax (nameLeft, layout.category.getX() - nameCategoryGap),
                                                            rowHeight);
    return layout;
}
