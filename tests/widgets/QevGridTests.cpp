// The program list grid: rows, selection, right clicks and scrolling.
#include "widgets/QevGrid.h"

#include "WidgetTestSupport.h"

#include <utility>

using namespace WidgetTest;

namespace
{

    /** The grid fills nothing itself; its owners show it over a dark page, and so does this. */
    void writeOnPage (const juce::Image& image, const juce::String& fileName)
    {
        // Transparent ARGB image, filled opaque first, then the grid drawn on top.
        juce::Image onPage (juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
        {
            juce::Graphics g (onPage);
            g.fillAll (juce::Colour (0xff202428));
            g.drawImageAt (image, 0, 0);
        }

        writeArtifact (onPage, fileName);
    }

    // Left selects a row; right and control-left also ask for a menu.
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const auto controlLeft = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

    // Category number assigned to a few programs; the category lists select by it.
    constexpr int categoryPads = 24;

    /** Banks A and B are filled; bank C was never filled, only its last slot written, so its
        data is zeros: empty names, category 0.
    */
    using OwnedBanks = std::array<std::unique_ptr<Bank_Program>, 3>;

    // Four programs get categoryPads: A slot 3, A slot 10, B slot 0 and C slot 127, listed as
    // A:004, A:011, B:001 and C:128.
    OwnedBanks makeBanks()
    {
        OwnedBanks banks { std::make_unique<Bank_Program> ("Program Bank A"),
                                    std::make_unique<Bank_Program> ("Program Bank B"),
                                    std::make_unique<Bank_Program> ("Program Bank C") };
        banks[0]->initialiseToDefault();
        banks[1]->initialiseToDefault();

        for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
        {
            // Names count from 1 like the location texts: slot 0 is "Alpha 1".
            banks[0]->setProgramName (slot, "Alpha " + juce::String (slot + 1));
            banks[1]->setProgramName (slot, "Bravo " + juce::String (slot + 1));
        }

        banks[0]->setProgramCategory (3, categoryPads);
        banks[0]->setProgramCategory (10, categoryPads);
        banks[1]->setProgramCategory (0, categoryPads);
        banks[2]->setProgramCategory (127, categoryPads);
        banks[0]->setProgramCategory (20, 30);      // no such category: listed by number, shown without text
        banks[1]->setProgramName (5, "A name longer than its column");
        return banks;
    }

    class QevGridTest : public WidgetFixture
    {
    protected:
        // 360 pixels at 26 per row fit 13 whole rows; the 32-pixel scroll bar leaves the list area
        // x 0..213, and the third column starts at 50 + 140 = 190.
        QevGridTest()
        {
            // Set up the way the bank browser and the write dialog set up theirs.
            grid.setBounds (0, 0, 246, 360);
            grid.addChangeListener (&changes);
            grid.setColumnWidths ({ 50, 140, 100, 0 });
            grid.columnCount = 2;
            grid.setRowHeight (26);
            grid.fontHeight = 15;
            grid.scrollBarWidth = 32;
            // Tests that never call showPrograms start on bank A.
            grid.showPrograms (QevGrid::Mode::bank, 0);
        }

        ~QevGridTest() override     { grid.removeChangeListener (&changes); }

        int deliveredChanges()
        {
            // Change messages arrive asynchronously; dispatching them lets them be counted, and
            // exchange resets the count so each check sees only changes since the previous one.
            grid.dispatchPendingMessages();
            return std::exchange (changes.count, 0);
        }

        void press (int x, int y, juce::ModifierKeys mods = left)   { grid.mouseDown (mouseAt (grid, (float) x, (float) y, mods)); }
        void drag (int x, int y)                                    { grid.mouseDrag (mouseAt (grid, (float) x, (float) y)); }

        // Wheel events carry no buttons and land at x 100, inside the list; y −1 puts the pointer
        // above the grid.
        void wheel (float deltaY, int steps = 1, int y = 100)
        {
            for (int i = 0; i < steps; ++i)
                grid.mouseWheelMove (mouseAt (grid, 100.0f, (float) y, {}), wheelDelta (deltaY));
        }

        // A negative delta scrolls down, one row per event whatever its size.
        void wheelDown (int steps = 1)  { wheel (-0.1f, steps); }
        void wheelUp (int steps = 1)    { wheel (0.1f, steps); }

        juce::StringArray locations() const
        {
            juce::StringArray result;

            for (int row = 0; row < grid.getRowCount(); ++row)
                result.add (grid.locationText (row));

            return result;
        }

        // Declared before grid, so the banks exist when grid is built from their pointers.
        OwnedBanks banks = makeBanks();
        QevGrid grid { { banks[0].get(), banks[1].get(), banks[2].get() } };
        ChangeCounter changes;
    };
}

TEST_F (QevGridTest, ListsABankOrASoundCategory)
{
    // Each showPrograms also clears the selection and returns to the top row.
    struct Case { QevGrid::Mode mode; int value, rows; const char* first; const char* last; };
    // Category 0 has 3 × 128 − 5 = 379 rows: the four pads programs and A:021 (category 30) are
    // left out, and bank C's zeroed slots all count as category 0.
    const Case cases[] = {
        { QevGrid::Mode::bank, 0, 128, "A:001", "A:128" },
        { QevGrid::Mode::bank, 2, 128, "C:001", "C:128" },
        { QevGrid::Mode::category, categoryPads, 4, "A:004", "C:128" },
        { QevGrid::Mode::category, 0, 379, "A:001", "C:127" },
        { QevGrid::Mode::category, 30, 1, "A:021", "A:021" },
        { QevGrid::Mode::category, 3, 0, "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.mode == QevGrid::Mode::bank ? "bank " : "category ") + juce::String (c.value));
        grid.showPrograms (c.mode, c.value);

        EXPECT_EQ (grid.getMode(), c.mode);
        EXPECT_EQ (grid.getValue(), c.value);
        EXPECT_EQ (grid.getRowCount(), c.rows);
        EXPECT_EQ (grid.getSelectedRow(), -1);
        EXPECT_EQ (grid.getTopRow(), 0);

        const auto rows = locations();
        EXPECT_EQ (rows[0], juce::String (c.first));
        EXPECT_EQ (rows[rows.size() - 1], juce::String (c.last));
    }

    grid.showPrograms (QevGrid::Mode::category, categoryPads);
    EXPECT_EQ (locations(), juce::StringArray ({ "A:004", "A:011", "B:001", "C:128" }));

    // Category 0 lists bank A first, then B, then C, each in slot order, skipping the others.
    grid.showPrograms (QevGrid::Mode::category, 0);
    const auto all = locations();
    EXPECT_EQ (all.indexOf ("A:004"), -1);
    EXPECT_EQ (all.indexOf ("A:021"), -1);
    // A keeps 125 rows (0..124); B:001 is pads, so B starts at 125 with B:002 and fills 127 rows
    // up to 251; C starts at 252.
    EXPECT_EQ (all[124], "A:128");
    EXPECT_EQ (all[125], "B:002");
    EXPECT_EQ (all[252], "C:001");
}

TEST_F (QevGridTest, LocationTexts)
{
    grid.showPrograms (QevGrid::Mode::bank, 1);

    struct Case { int row; const char* text; };
    // Rows read bank letter, colon, slot + 1 in three digits; rows outside the list give A:001.
    const Case cases[] = {
        { 0, "B:001" }, { 9, "B:010" }, { 99, "B:100" }, { 127, "B:128" },
        { 128, "A:001" }, { -1, "A:001" },   // outside the list
    };

    for (const auto& c : cases)
        EXPECT_EQ (grid.locationText (c.row), juce::String (c.text)) << c.row;
}

TEST_F (QevGridTest, LeftPressSelectsTheRowUnderIt)
{
    grid.showPrograms (QevGrid::Mode::bank, 1);

    // Row = y / 26 + top row: 3 × 26 + 5 = 83 gives row 3, program 3 of bank B.
    press (20, 3 * 26 + 5);
    EXPECT_EQ (grid.getSelectedRow(), 3);
    EXPECT_EQ (grid.getSelectedProgram(), 3);
    EXPECT_EQ (grid.getSelectedBank(), 1);
    EXPECT_EQ (grid.getChangeCode(), QevGrid::ChangeCode::rowSelected);
    EXPECT_EQ (deliveredChanges(), 1);

    // The row counts from the first visible one.
    grid.setTopRow (10);
    // With the top row at 10, y 25 is the first visible row, row 10; x 213 is the list area's last
    // column.
    press (213, 25);
    EXPECT_EQ (grid.getSelectedRow(), 10);
    EXPECT_EQ (grid.getSelectedProgram(), 10);
    EXPECT_EQ (deliveredChanges(), 1);

    // Below the last row of a short list the last row is taken.
    grid.showPrograms (QevGrid::Mode::category, categoryPads);
    // y 156 is visible row 6, past the 4 rows, so the last row is taken: C:128, program 127 of
    // bank 2.
    press (100, 6 * 26);
    EXPECT_EQ (grid.getSelectedRow(), 3);
    EXPECT_EQ (grid.getSelectedProgram(), 127);
    EXPECT_EQ (grid.getSelectedBank(), 2);
    EXPECT_EQ (deliveredChanges(), 1);
}

TEST_F (QevGridTest, PressesOutsideTheListAreaSelectNothing)
{
    // Selects row 1, then clears the change count.
    press (20, 30);
    deliveredChanges();

    // x 0 selects nothing either, like x 214 and beyond.
    for (int x : { 0, 214, 215, 245 })     // 214 is the list area's right edge; beyond it the scroll bar
    {
        press (x, 100);
        EXPECT_EQ (grid.getSelectedRow(), 1) << x;
        EXPECT_EQ (deliveredChanges(), 0) << x;
    }
}

TEST_F (QevGridTest, RightPressSelectsAndAsksForTheMenuOfItsColumn)
{
    struct Case { int x; juce::ModifierKeys mods; QevGrid::ChangeCode code; };
    // x 20 and 120..189 ask for the program menu; x 200 in the third column and the borders at 50
    // and 190 ask for the category menu; control-left acts as right.
    const Case cases[] = {
        { 20, right, QevGrid::ChangeCode::programMenuRequest },
        { 120, right, QevGrid::ChangeCode::programMenuRequest },
        { 189, right, QevGrid::ChangeCode::programMenuRequest },
        { 200, right, QevGrid::ChangeCode::categoryMenuRequest },      // the category column
        { 50, right, QevGrid::ChangeCode::categoryMenuRequest },       // on a column border: no column
        { 190, right, QevGrid::ChangeCode::categoryMenuRequest },
        { 120, controlLeft, QevGrid::ChangeCode::programMenuRequest },
        { 200, controlLeft, QevGrid::ChangeCode::categoryMenuRequest },
    };

    // Each case presses a new row, so the selection changes every time.
    int row = 0;

    for (const auto& c : cases)
    {
        press (c.x, row * 26 + 2, c.mods);
        EXPECT_EQ (grid.getChangeCode(), c.code) << c.x;
        EXPECT_EQ (grid.getSelectedRow(), row);
        EXPECT_EQ (grid.getSelectedProgram(), row);
        EXPECT_EQ (deliveredChanges(), 1) << "the selection and the menu request arrive as one";
        ++row;
    }
}

TEST_F (QevGridTest, EmptyListSelectsNothingButStillPassesOnRightPresses)
{
    // Selects bank C's row 5, the selection the right presses below must report.
    grid.showPrograms (QevGrid::Mode::bank, 2);
    press (20, 5 * 26 + 1);
    ASSERT_EQ (deliveredChanges(), 1);

    grid.showPrograms (QevGrid::Mode::category, 3);
    ASSERT_EQ (grid.getRowCount(), 0);

    press (20, 10);
    EXPECT_EQ (grid.getSelectedRow(), -1);
    EXPECT_EQ (deliveredChanges(), 0);

    // A right press still asks for a menu, with the earlier program and bank, though no row is
    // selected.
    press (200, 10, right);
    EXPECT_EQ (grid.getSelectedRow(), -1);
    EXPECT_EQ (grid.getChangeCode(), QevGrid::ChangeCode::categoryMenuRequest);
    EXPECT_EQ (grid.getSelectedProgram(), 5);   // the previous selection
    EXPECT_EQ (grid.getSelectedBank(), 2);
    EXPECT_EQ (deliveredChanges(), 1);

    press (20, 10, right);
    EXPECT_EQ (grid.getChangeCode(), QevGrid::ChangeCode::programMenuRequest);
    EXPECT_EQ (deliveredChanges(), 1);
}

TEST_F (QevGridTest, WheelScrollsOneRowPerStepWithinTheList)
{
    // 13 of 128 rows visible, so the top row runs 0..115.
    EXPECT_EQ (grid.getCapacity(), 13);

    wheelDown (3);
    EXPECT_EQ (grid.getTopRow(), 3);
    wheelUp();
    EXPECT_EQ (grid.getTopRow(), 2);

    // 200 steps down stop at 128 − 13 = 115; 200 steps up stop at 0.
    wheelDown (200);
    EXPECT_EQ (grid.getTopRow(), 115);

    wheelUp (200);
    EXPECT_EQ (grid.getTopRow(), 0);

    // A zero delta or a pointer above the grid does nothing.
    wheel (0.0f);
    wheel (-0.1f, 1, -1);
    EXPECT_EQ (grid.getTopRow(), 0);
}

TEST_F (QevGridTest, WheelPastTheEndMovesNothingAndTheFirstStepBackMovesAtOnce)
{
    wheelDown (115);
    ASSERT_EQ (grid.getTopRow(), 115);

    // A step past the end leaves the scroll position at 115 as well, so the next step up moves
    // straight to 114.
    wheelDown();
    EXPECT_EQ (grid.getTopRow(), 115);
    EXPECT_EQ (grid.getScrollPosition(), 115);

    wheelUp();
    EXPECT_EQ (grid.getTopRow(), 114);
}

TEST_F (QevGridTest, ShowProgramsKeepsTheLastAppliedScrollPosition)
{
    // Scroll position 1 survives showPrograms, which only puts the top row back to 0.
    wheelDown();
    grid.showPrograms (QevGrid::Mode::bank, 1);
    ASSERT_EQ (grid.getTopRow(), 0);

    // The position the wheel reaches first (1) counts as applied already.
    wheelDown();
    EXPECT_EQ (grid.getTopRow(), 0);
    wheelDown();
    EXPECT_EQ (grid.getTopRow(), 2);
}

TEST_F (QevGridTest, ThumbDragScrollsTheList)
{
    press (20, 30);
    // x 230 is on the scroll bar: a press there neither selects nor scrolls.
    press (230, 10);    // on the scroll bar: the selection stays, nothing moves yet
    EXPECT_EQ (grid.getSelectedRow(), 1);
    EXPECT_EQ (grid.getTopRow(), 0);

    // The track is 13 * 26 - 31 = 307 pixels for 115 rows; the pointer holds the thumb's
    // lower end.
    struct Case { int y, topRow; };
    // Top row = (y − 31) × 115 / 307, truncated, clamped to 0..115: y 331 gives 112.4 → 112, y 185
    // gives 57.7 → 57, y 131 gives 37.5 → 37, y 400 exceeds 115.
    const Case cases[] = { { 400, 115 }, { 31 + 300, 112 }, { 31 + 154, 57 }, { 31, 0 }, { 5, 0 }, { -50, 0 }, { 31 + 100, 37 } };

    for (const auto& c : cases)
    {
        drag (235, c.y);
        EXPECT_EQ (grid.getTopRow(), c.topRow) << c.y;
    }

    EXPECT_EQ (grid.getSelectedRow(), 1);
    EXPECT_EQ (deliveredChanges(), 1);    // only the first press
}

TEST_F (QevGridTest, ShortListsStayAtTheTop)
{
    // Four rows fit well within 13, so wheel, thumb drag, edge drag and setTopRow all leave the
    // top row at 0.
    grid.showPrograms (QevGrid::Mode::category, categoryPads);

    wheelDown (5);
    EXPECT_EQ (grid.getTopRow(), 0);

    press (230, 10);
    drag (230, 300);
    EXPECT_EQ (grid.getTopRow(), 0);

    press (20, 10);
    drag (20, 400);
    EXPECT_EQ (grid.getTopRow(), 0);

    grid.setTopRow (3);
    EXPECT_EQ (grid.getTopRow(), 0);
}

TEST_F (QevGridTest, DraggingAPressPastAnEdgeScrollsOneRowPerEvent)
{
    // After a press in the list, drags outside the grid scroll one row per event, however far out
    // the pointer is.
    press (20, 30);

    // y 361 and 500 are both below the 360-pixel grid: one row each, top row 2; y 200 is inside
    // and scrolls nothing.
    drag (20, 361);
    drag (20, 500);
    EXPECT_EQ (grid.getTopRow(), 2);
    drag (20, 200);
    EXPECT_EQ (grid.getTopRow(), 2);
    // y −1 is above the grid: one row back.
    drag (20, -1);
    EXPECT_EQ (grid.getTopRow(), 1);
    EXPECT_EQ (grid.getSelectedRow(), 1);   // the selection does not follow

    // The thumb follows too, so the wheel goes on from here.
    EXPECT_EQ (grid.getScrollPosition(), 1);
    wheelDown();
    EXPECT_EQ (grid.getTopRow(), 2);

    // Three steps up from 2 stop at 0.
    drag (20, -1);
    drag (20, -1);
    drag (20, -1);
    EXPECT_EQ (grid.getTopRow(), 0);

    // At the last top row, dragging below the grid moves nothing further.
    grid.setTopRow (115);
    press (20, 30);
    drag (20, 400);
    EXPECT_EQ (grid.getTopRow(), 115);
}

TEST_F (QevGridTest, TopRowIsLimitedToTheList)
{
    struct Case { int rows; int requested; int topRow; };
    // Requests clamp to 0..rows − 13; lists of 4 and 0 rows stay at 0.
    const Case cases[] = { { 128, 500, 115 }, { 128, 115, 115 }, { 128, -3, 0 }, { 4, 3, 0 }, { 0, 2, 0 } };

    for (const auto& c : cases)
    {
        if (c.rows == 128)
            grid.showPrograms (QevGrid::Mode::bank, 0);
        else
            grid.showPrograms (QevGrid::Mode::category, c.rows == 4 ? categoryPads : 3);

        grid.setTopRow (c.requested);
        EXPECT_EQ (grid.getTopRow(), c.topRow) << c.rows << " rows, " << c.requested;
    }
}

TEST_F (QevGridTest, GrowingTheGridPullsTheTopRowBack)
{
    wheelDown (115);
    ASSERT_EQ (grid.getTopRow(), 115);

    // 2600 pixels fit 100 rows, pulling the top row back to 128 − 100 = 28, scroll position with
    // it.
    grid.setSize (246, 100 * 26);
    EXPECT_EQ (grid.getTopRow(), 28);
    EXPECT_EQ (grid.getScrollPosition(), 28);

    // 5200 pixels fit all 128 rows: top row 0.
    grid.setSize (246, 200 * 26);
    EXPECT_EQ (grid.getTopRow(), 0);

    // Larger rows fit fewer at once, so the top row may go further again.
    grid.setSize (246, 360);
    wheelDown (200);
    EXPECT_EQ (grid.getTopRow(), 115);
    // 13-pixel rows: 360 / 13 = 27 fit, so the last top row becomes 128 − 27 = 101.
    grid.setRowHeight (13);
    EXPECT_EQ (grid.getTopRow(), 101);
    EXPECT_EQ (grid.getScrollPosition(), 101);
    wheelUp();
    EXPECT_EQ (grid.getTopRow(), 100);

    // The rows drawn end with the list.
    writeOnPage (snapshot (grid), "qevgrid-bank-a-at-end.png");
}

TEST_F (QevGridTest, ZeroRowHeightOrThumbTrackDividesNothing)
{
    // A row height of 0 or below gives a capacity of 0; drawing, presses, drags and the wheel must
    // all run without dividing by it.
    for (int rowHeight : { 0, -4 })
    {
        grid.setRowHeight (rowHeight);
        grid.setTopRow (0);
        EXPECT_EQ (grid.getCapacity(), 0);

        snapshot (grid);
        press (20, 30);
        // With no usable row height, a press in the list selects row 0.
        EXPECT_EQ (grid.getSelectedRow(), 0);
        drag (20, 400);
        wheelDown();
        press (230, 30);
        drag (230, 200);
        snapshot (grid);
    }

    // Thumbs as long as the rows that fit, or as the whole grid, leave no track.
    grid.setRowHeight (26);
    grid.setTopRow (0);

    // 13 × 26 = 338 is the height the rows fill and 360 the whole grid; either leaves no track, so
    // a thumb drag must not move the top row.
    for (int thumbLength : { 13 * 26, 360 })
    {
        grid.thumbLength = thumbLength;
        press (230, 30);
        drag (230, 200);
        EXPECT_EQ (grid.getTopRow(), 0);
        snapshot (grid);
    }
}

TEST_F (QevGridTest, BankOutsideTheThreeIsIgnored)
{
    // Bank B with row 1 selected, the state that must survive below.
    grid.showPrograms (QevGrid::Mode::bank, 1);
    press (20, 30);

    for (int bank : { 3, -1, 100 })
    {
        // Banks 3, −1 and 100 are ignored: value, rows, first location and selection all stay.
        grid.showPrograms (QevGrid::Mode::bank, bank);
        EXPECT_EQ (grid.getValue(), 1);
        EXPECT_EQ (grid.getRowCount(), 128);
        EXPECT_EQ (grid.locationText (0), "B:001");
        EXPECT_EQ (grid.getSelectedRow(), 1);
    }
}

TEST_F (QevGridTest, Snapshots)
{
    // Each snapshot is written over the dark page as an image artifact.
    grid.showPrograms (QevGrid::Mode::bank, 1);
    press (20, 2 * 26 + 3);
    writeOnPage (snapshot (grid), "qevgrid-bank-b-selected.png");

    wheelDown (40);
    writeOnPage (snapshot (grid), "qevgrid-bank-b-scrolled.png");

    grid.showPrograms (QevGrid::Mode::category, categoryPads);
    writeOnPage (snapshot (grid), "qevgrid-category-short.png");

    grid.showPrograms (QevGrid::Mode::category, 30);
    writeOnPage (snapshot (grid), "qevgrid-unknown-category.png");

    grid.showPrograms (QevGrid::Mode::category, 3);
    const auto empty = snapshot (grid);
    writeOnPage (empty, "qevgrid-empty.png");

    // The scroll bar's track and thumb show only while rows are hidden.
    const juce::Rectangle<int> scrollBar (214, 0, 32, 360);
    // Empty list: no pixel in the scroll bar area differs from transparent beyond a tolerance of
    // 10.
    EXPECT_TRUE (inkBounds (empty, scrollBar, juce::Colours::transparentBlack, 10).isEmpty());

    grid.showPrograms (QevGrid::Mode::bank, 0);
    // Bank A hides 115 rows, so the scroll bar is drawn.
    EXPECT_FALSE (inkBounds (snapshot (grid), scrollBar, juce::Colours::transparentBlack, 10).isEmpty());
}
