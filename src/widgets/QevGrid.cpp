// The program list grid: rows, selection, scrolling and painting.
#include "widgets/QevGrid.h"

#include "model/ProgramLocation.h"
#include "resources/EmbeddedImages.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"
#include "widgets/TextFit.h"

// The banks array holds pointers, so the grid reads each bank as it is at the moment of reading.
// The two pictures are fetched once, here.
QevGrid::QevGrid (const SynthBanks& synthBanks)
    : banks (synthBanks),
      backgroundImage (EmbeddedImages::get ("ListBackground")),
      thumbImage (EmbeddedImages::get ("ScrollThumb"))
{
    // This lets the grab in mouseDown take the keyboard focus.
    setWantsKeyboardFocus (true);
}

QevGrid::~QevGrid() = default;

//==============================================================================
void QevGrid::setColumnWidths (const juce::Array<int>& widths)
{
    selectedRow = -1;
    topRow = 0;
    scrollPosition = 0;
    // columnCount follows the new array's size, so columnAt tests every width until the owner
    // writes a smaller count.
    columnCount = widths.size();
    columnWidths = widths;
}

void QevGrid::showPrograms (Mode newMode, int newValue)
{
    // Only a bank index is checked. A category that no program carries gives an empty list, with
    // selection and scroll reset.
    if (newMode == Mode::bank && ! juce::isPositiveAndBelow (newValue, (int) banks.size()))
        return;

    mode = newMode;
    value = newValue;
    selectedRow = -1;
    topRow = 0;
    scrollPosition = 0;

    // The two arrays stay parallel: row i is slot rowPrograms[i] of bank rowBanks[i].
    rowPrograms.clearQuick();
    rowBanks.clearQuick();

    if (mode == Mode::bank)
    {
        for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
        {
            rowPrograms.add (slot);
            rowBanks.add (value);
        }
    }
    else
    {
        // Banks are scanned 0, 1, 2, each in slot order, so category rows come sorted by location.
        for (int bank = 0; bank < (int) banks.size(); ++bank)
        {
            for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
            {
                if (banks[(size_t) bank]->getProgramCategory (slot) == value)
                {
                    rowPrograms.add (slot);
                    rowBanks.add (bank);
                }
            }
        }
    }

    repaint();
}

juce::String QevGrid::locationText (int row) const
{
    return ProgramLocation::text (rowBanks[row], rowPrograms[row]);
}

int QevGrid::getCapacity() const noexcept
{
    // Integer division drops a partial row, so a 300-pixel grid with 26-pixel rows holds 11. A
    // zero row height gives 0 rather than a division by zero.
    return rowHeight > 0 ? getHeight() / rowHeight : 0;
}

int QevGrid::getMaxTopRow() const noexcept
{
    // With 128 rows and 11 that fit, this is 117, so rows 117..127 fill the grid.
    return juce::jmax (0, getRowCount() - getCapacity());
}

//==============================================================================
void QevGrid::setSelectedRow (int row)
{
    selectedRow = row;
    repaint();
}

void QevGrid::setTopRow (int row)
{
    topRow = juce::jlimit (0, getMaxTopRow(), row);
    scrollPosition = topRow;
    // Setting the remembered position as well means the next wheel step is compared against this
    // row, not an older position.
    lastScrollPosition = topRow;
    repaint();
}

void QevGrid::setRowHeight (int newRowHeight)
{
    rowHeight = newRowHeight;
    limitScrolling();
    repaint();
}

void QevGrid::resized()
{
    limitScrolling();
}

void QevGrid::limitScrolling()
{
    // When more rows fit than before, the list may now end above the bottom edge.
    const auto maxTopRow = getMaxTopRow();
    // The top row is only lowered, while the scroll position is clamped at both ends.
    topRow = juce::jmin (topRow, maxTopRow);
    scrollPosition = juce::jlimit (0, maxTopRow, scrollPosition);
}

//==============================================================================
int QevGrid::columnAt (int x) const noexcept
{
    // Both bounds are strict, so a boundary pixel matches no column. With widths 60, 150, 90, x =
    // 60 returns columnCount (3), and a right press there asks for the program menu.
    int start = 0;

    for (int i = 0; i < columnCount; ++i)
    {
        const auto width = columnWidths[i];

        if (start < x && x < start + width)
            return i;

        start += width;
    }

    return columnCount;
}

void QevGrid::mouseDown (const juce::MouseEvent& e)
{
    // Both flags are cleared at every press, so a drag follows only the area where its press
    // began.
    rowDragging = false;
    thumbDragging = false;

    if (isShowing())
        grabKeyboardFocus();

    // A press exactly on x = 0 or on listRight starts no drag and selects nothing.
    const auto listRight = getWidth() - scrollBarWidth;

    if (0 < e.x && e.x < listRight)
    {
        rowDragging = true;

        // For example, y = 60 with 26-pixel rows gives row 2, and topRow 5 makes it row 7. A press
        // below the last row selects the last row.
        const auto row = juce::jmax (0, (rowHeight > 0 ? e.y / rowHeight : 0) + topRow);
        // When the list is empty this leaves selectedRow at -1, and no message is sent.
        selectedRow = juce::jmin (row, getRowCount() - 1);

        if (getRowCount() > 0)
        {
            selectedProgram = rowPrograms[selectedRow];
            selectedBank = rowBanks[selectedRow];
            changeCode = ChangeCode::rowSelected;
            sendChangeMessage();
        }

        repaint();

        // Change messages arrive asynchronously and are coalesced. The owner's callback therefore
        // normally sees only the menu code, with the selected bank and program already updated.
        if (e.mods.isRightButtonDown() || e.mods.isCtrlDown())
        {
            changeCode = columnAt (e.x) == 2 ? ChangeCode::categoryMenuRequest : ChangeCode::programMenuRequest;
            sendChangeMessage();
        }
    }
    else if (e.x > listRight)
    {
        // A press on the bar moves nothing by itself; only a drag that follows moves the thumb.
        thumbDragging = true;
    }
}

void QevGrid::mouseDrag (const juce::MouseEvent& e)
{
    if (thumbDragging)
        dragThumb (e.y);
    else if (rowDragging)
        dragRows (e.y);
}

void QevGrid::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.y < 0)
        return;

    // Each wheel event moves exactly one row, whatever its size. A negative deltaY moves toward
    // the end of the list.
    if (wheel.deltaY < 0.0f)
        ++scrollPosition;
    else if (wheel.deltaY > 0.0f)
        --scrollPosition;

    applyScrollPosition (scrollPosition);
}

void QevGrid::applyScrollPosition (int position)
{
    // The unlimited position is remembered, so that further steps past an end do nothing.
    if (position == lastScrollPosition)
        return;

    // With a maximum of 117: a step to 118 is applied and limited to 117. The next step computes
    // 118 again, equals the remembered 118, and returns at once.
    lastScrollPosition = position;
    scrollPosition = juce::jlimit (0, getMaxTopRow(), position);
    topRow = scrollPosition;
    repaint();
}

void QevGrid::dragThumb (int y)
{
    // The thumb travels over the list's height less its own length; the pointer holds it
    // near its lower end.
    const auto track = (float) (getCapacity() * rowHeight - thumbLength);

    if (track <= 0.0f)
        return;

    // For 128 rows that is 117 / 255, about 0.459 rows per pixel.
    const auto rowsPerPixel = (float) (getRowCount() - getCapacity()) / track;
    // A pointer at y = 131 gives a distance of 100 and scroll position 45 (45.9 truncated).
    auto distance = (float) juce::jmax (0, y - thumbLength);

    // Past the track's end the distance becomes 256, which gives 117, the last top row.
    if (distance > track)
        distance = (float) ((int) track + 1);

    scrollPosition = (int) (distance * rowsPerPixel);
    applyScrollPosition (scrollPosition);
}

void QevGrid::dragRows (int y)
{
    // Each drag event past an edge moves one row. setTopRow clamps the downward move to the
    // maximum top row.
    if (y > getHeight())
        setTopRow (juce::jmin (topRow + 1, getRowCount() - 1));
    else if (y < 0 && topRow > 0)
        setTopRow (topRow - 1);
}

//==============================================================================
void QevGrid::paint (juce::Graphics& g)
{
    paintBackground (g);

    g.setFont (Fonts::sans ((float) fontHeight));

    // The row line and fill span the first three columns plus 4 pixels. A width that is missing
    // reads as 0.
    const auto rowWidth = columnWidths[0] + columnWidths[1] + columnWidths[2] + 4;
    // Only rows that exist are painted. With 20 rows, top row 15 and room for 11, five rows are
    // drawn.
    const auto visibleRows = juce::jmin (getCapacity(), getRowCount() - topRow);

    for (int i = 0; i < visibleRows; ++i)
        paintRow (g, topRow + i, rowHeight * i, rowWidth);

    paintScrollBar (g);
    paintBackground (g);
}

void QevGrid::paintBackground (juce::Graphics& g)
{
    // The background is drawn at about a quarter opacity (64/255).
    g.setOpacity (0x40 / 255.0f);
    g.drawImage (backgroundImage, 0, 0, getWidth() - scrollBarWidth - 15, getHeight(),
                 0, 0, backgroundImage.getWidth(), backgroundImage.getHeight());
}

void QevGrid::paintRow (juce::Graphics& g, int row, int y, int rowWidth)
{
    const auto bank = rowBanks[row];
    const auto slot = rowPrograms[row];
    const auto& programs = *banks[(size_t) bank];

    const auto location = locationText (row);
    const auto name = programs.getProgramName (slot);
    const auto category = ProgramImage::getCategoryName (programs.getProgramCategory (slot));

    g.setColour (Palette::gridRowLine);
    g.drawRect (0, y, rowWidth, 1, 1);

    const auto selected = row == selectedRow;

    if (selected)
    {
        g.setFont (Fonts::sans ((float) fontHeight, juce::Font::bold));

        if (selectedRowBackground.getARGB() != 0)
        {
            g.setColour (selectedRowBackground);
            // The selected fill reaches three pixels past the row's height. The plain fill below
            // stops one pixel short of it.
            g.fillRect (0, y, rowWidth, rowHeight + 3);
        }
    }
    else if (rowBackground.getARGB() != 0)
    {
        g.setColour (rowBackground);
        g.fillRect (0, y, rowWidth, rowHeight - 1);
    }

    // Each text stays in its column, whole: a long one is set narrower or smaller.
    const auto baseline = (float) (y + fontHeight + 4);
    // The font is read after the bold font is chosen, so a selected row's texts are all fitted in
    // bold.
    const auto font = g.getCurrentFont();

    g.setColour (selected ? selectedLocationColour : locationColour);
    TextFit::drawLineOnBaseline (g, location, getTextArea (0, y), baseline, font, juce::Justification::left);
    g.setColour (selected ? selectedNameColour : nameColour);
    // Trailing spaces are dropped so they take no width when the name is fitted.
    TextFit::drawLineOnBaseline (g, name.trimEnd(), getTextArea (1, y), baseline, font, juce::Justification::left);
    g.setColour (selected ? selectedCategoryColour : categoryColour);
    TextFit::drawLineOnBaseline (g, category, getTextArea (2, y), baseline, font, juce::Justification::left);

    // paint sets the plain font only once, before its loop, so the rows after a selected one need
    // it restored here.
    if (selected)
        g.setFont (Fonts::sans ((float) fontHeight));
}

juce::Rectangle<int> QevGrid::getTextArea (int column, int rowY) const
{
    // The location starts 7 pixels in, the others 6 pixels after their column's left edge;
    // each ends where its column does.
    int left = 0;

    // With widths 60, 150, 90, column 2 starts at left 210, so its text starts at 216 and is 210 +
    // 90 - 216 = 84 pixels wide.
    for (int i = 0; i < column; ++i)
        left += columnWidths[i];

    const auto start = left + (column == 0 ? 7 : 6);
    // The width is held at zero or more, so a very narrow column gives an empty area rather than a
    // negative one.
    return { start, rowY, juce::jmax (0, left + columnWidths[column] - start), rowHeight };
}

void QevGrid::paintScrollBar (juce::Graphics& g)
{
    const auto x0 = getWidth() - scrollBarWidth;
    const auto capacity = getCapacity();
    // The bar's height covers only the whole rows that fit, not the leftover pixels below them.
    const juce::Rectangle<float> bar ((float) x0, 0.0f, (float) (scrollBarWidth - 2), (float) (capacity * rowHeight));

    g.setColour (rowBackground);
    g.fillRect (bar);

    // When every row fits, only the plain bar is drawn, with no thumb.
    if (getRowCount() <= capacity)
        return;

    g.setColour (Palette::gridScrollThumb);
    g.fillRoundedRectangle (bar, 2.0f);
    g.setColour (Palette::gridScrollThumbOutline);
    g.drawRoundedRectangle (bar, 2.0f, 1.0f);

    // The thumb's scale differs slightly from the one a thumb drag uses: it spans the whole
    // height rather than the rows that fit.
    const auto track = getHeight() - thumbLength;
    // With a height of 300 the track is 269; scroll position 45 of 117 puts the thumb at y 103.
    const auto thumbY = track > 0 ? (int) ((float) scrollPosition * (float) track / (float) (getRowCount() - capacity))
                                  : 0;

    // The thumb picture is drawn at 230/255 opacity, about 90%.
    g.setOpacity (0xe6 / 255.0f);
    g.drawImage (thumbImage, x0 + scrollBarWidth / 9, thumbY, scrollBarWidth - 2, thumbLength + 2,
                 0, 0, thumbImage.getWidth(), thumbImage.getHeight());
}
