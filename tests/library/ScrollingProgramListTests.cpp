// The scrolling list of the library page: presses, scrolling, the scroll bar and its thumb,
// auto-repeat, and how it looks.
#include "LibraryTestSupport.h"

using namespace LibraryTest;
using WidgetTest::mouseAt;

namespace
{
    /** The list as the library page sets it up: 302 pixels of rows, 15 rows of 34 pixels. */
    class LibraryListTest : public WidgetTest::WidgetFixture
    {
    protected:
        LibraryListTest()
        {
            list.addListener (&recorder);
            list.setListWidth (302);
            list.setBounds (20, 10, 334, 15 * 34);
        }

        /** A library of n programs; program k has category k % 2. */
        void fill (int n)
        {
            juce::MemoryBlock block;

            for (int k = 0; k < n; ++k)
            {
                const auto r = makeRecord ("Program " + juce::String (k + 1), k % 2, k);
                block.append (r.data(), r.size());
            }

            list.clearLibrary();

            if (list.importRecords (block, 0))
                list.mergePending (false);

            recorder.take();
        }

        void press (int x, int y, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
        {
            list.mouseDown (mouseAt (list, (float) x, (float) y, mods));
        }

        void release()             { list.mouseUp (mouseAt (list, 0, 0)); }
        void drag (int x, int y)   { list.mouseDrag (mouseAt (list, (float) x, (float) y)); }

        void wheel (float deltaY, int notches = 1)
        {
            juce::MouseWheelDetails details {};
            details.deltaY = deltaY;

            for (int i = 0; i < notches; ++i)
                list.mouseWheelMove (mouseAt (list, 100, 100, {}), details);
        }

        QevFile list;
        ListRecorder recorder;
    };

    constexpr int scrollBarX = 310;
}

TEST_F (LibraryListTest, PressPicksTheRowUnderItAndReportsItsRecord)
{
    // Every other program: row r shows record 2r + 1.
    fill (60);
    list.setFilterCategory (1);

    struct Case { const char* what; int topRow; int x, y; int row; };
    const Case cases[] = {
        { "first row",                      0, 20, 5,   0 },
        { "the top pixel of a row",         0, 20, 34,  1 },
        { "the last pixel of a row",        0, 20, 67,  1 },
        { "top row of a scrolled list",     3, 20, 0,   3 },
        { "row area's last pixel",          3, 271, 100, 5 },
        { "below the list",                 6, 20, 600, 23 },
        { "below the last row",             20, 20, 600, 29 },
        { "above the list",                 2, 20, -5,  2 },
    };

    for (const auto& t : cases)
    {
        SCOPED_TRACE (t.what);
        list.setFilter (QevFile::FilterMode::oneCategory);
        ASSERT_EQ (list.getRowCount(), 30);
        list.setSize (334, 10 * 34);
        list.setTopRow (t.topRow);
        recorder.take();

        press (t.x, t.y);
        EXPECT_EQ (list.getSelectedRow(), t.row);
        EXPECT_EQ (list.getSelectedRecord(), 2 * t.row + 1);
        EXPECT_EQ (recorder.take(), juce::StringArray ({ "selected " + juce::String (2 * t.row + 1) }));
        EXPECT_EQ (list.getTopRow(), t.topRow);
        release();
    }
}

TEST_F (LibraryListTest, PressesOutsideTheRowsSelectNothing)
{
    fill (10);
    press (20, 40);
    recorder.take();

    // x 0 and the row area's edge select nothing; without a scroll bar its zone does nothing.
    for (int x : { 0, -3, 272, 273, 300, 320 })
    {
        press (x, 100);
        release();
        EXPECT_EQ (list.getSelectedRow(), 1) << x;
        EXPECT_EQ (list.getTopRow(), 0) << x;
        EXPECT_FALSE (list.isAutoRepeating()) << x;
    }

    EXPECT_TRUE (recorder.take().isEmpty());

    // An empty list takes presses without selecting or reporting anything.
    list.clearLibrary();
    recorder.take();
    press (20, 5);
    EXPECT_EQ (list.getSelectedRow(), -1);
    EXPECT_TRUE (recorder.take().isEmpty());
}

TEST_F (LibraryListTest, WheelMovesOneRowPerNotchWithinTheList)
{
    fill (40);
    ASSERT_EQ (list.getVisibleRows(), 15);
    ASSERT_EQ (list.getMaxTopRow(), 25);

    struct Step { float delta; int notches; int topRow; };
    const Step steps[] = {
        { -0.1f, 3, 3 },
        { 0.1f, 1, 2 },
        { -8.0f, 1, 3 },       // a big delta is still one notch
        { 0.0f, 1, 3 },
        { -0.1f, 100, 25 },
        { 0.1f, 1, 24 },       // the first notch back moves at once
        { 0.1f, 100, 0 },
        { -0.1f, 1, 1 },
    };

    for (const auto& s : steps)
    {
        wheel (s.delta, s.notches);
        EXPECT_EQ (list.getTopRow(), s.topRow) << s.delta << " x " << s.notches;
    }

    // Rows that all fit do not scroll.
    fill (15);
    wheel (-0.1f, 3);
    EXPECT_EQ (list.getTopRow(), 0);
    EXPECT_FALSE (list.hasScrollBar());
}

TEST_F (LibraryListTest, ThumbFollowsTheTopRow)
{
    // 40 rows, 15 shown: 25 rows of scrolling over 510 - 43 = 467 pixels of thumb travel.
    fill (40);
    ASSERT_EQ (list.getThumbTravel(), 467);

    struct Case { int topRow, thumbY; };
    const Case cases[] = { { 0, 0 }, { 1, 18 }, { 12, 224 }, { 24, 448 }, { 25, 467 } };

    for (const auto& t : cases)
    {
        list.setTopRow (t.topRow);
        EXPECT_EQ (list.getThumbY(), t.thumbY) << t.topRow;
    }

    // Without a thumb's travel there is no thumb to place.
    list.setSize (334, 40);
    EXPECT_TRUE (list.hasScrollBar());
    EXPECT_EQ (list.getThumbY(), 0);
}

TEST_F (LibraryListTest, ThumbDragScrollsByThePointer)
{
    fill (40);
    press (20, 40);
    release();
    recorder.take();

    press (scrollBarX, 20);     // on the thumb: nothing moves yet
    EXPECT_EQ (list.getTopRow(), 0);
    EXPECT_FALSE (list.isAutoRepeating());

    // The pointer holds the thumb 23 pixels below its top.
    struct Case { int y, topRow; };
    const Case cases[] = { { 23 + 467, 25 }, { 900, 25 }, { 23 + 233, 12 }, { 23 + 19, 1 }, { 23 + 18, 0 },
                           { 23, 0 }, { -40, 0 }, { 23 + 449, 24 }, { 23 + 448, 23 } };

    for (const auto& t : cases)
    {
        drag (scrollBarX, t.y);
        EXPECT_EQ (list.getTopRow(), t.topRow) << t.y;
        EXPECT_EQ (list.topRowForThumbDrag (t.y), t.topRow) << t.y;
    }

    release();
    drag (scrollBarX, 400);
    EXPECT_EQ (list.getTopRow(), 23) << "a drag after the release moves nothing";
    EXPECT_EQ (list.getSelectedRow(), 1);
    EXPECT_TRUE (recorder.take().isEmpty());
}

TEST_F (LibraryListTest, ScrollBarPressesAboveAndBelowTheThumbStepAndRepeat)
{
    fill (40);

    // With the top row at 10 the thumb spans y 186 to 229; its edges belong to neither side.
    struct Case { int y; int topRow; bool repeats; bool up; };
    const Case cases[] = {
        { 100, 9, true, true },
        { 185, 9, true, true },
        { 186, 10, false, false },
        { 187, 10, false, false },     // grabs the thumb
        { 228, 10, false, false },
        { 229, 10, false, false },
        { 230, 11, true, false },
        { 509, 11, true, false },
    };

    for (const auto& t : cases)
    {
        list.setTopRow (10);
        ASSERT_EQ (list.getThumbY(), 186);

        press (scrollBarX, t.y);
        EXPECT_EQ (list.getTopRow(), t.topRow) << t.y;
        EXPECT_EQ (list.isAutoRepeating(), t.repeats) << t.y;

        if (t.repeats)
        {
            EXPECT_EQ (list.isScrollingUp(), t.up) << t.y;
        }

        release();
        EXPECT_FALSE (list.isAutoRepeating());
    }
}

TEST_F (LibraryListTest, AutoRepeatStepsWhileTheButtonIsHeldUntilTheEnd)
{
    fill (40);
    const HeldMouseButton held;

    press (scrollBarX, 300);
    EXPECT_EQ (list.getTopRow(), 1);

    for (int tick = 0; tick < 3; ++tick)
        list.autoRepeatTick();

    EXPECT_EQ (list.getTopRow(), 4);

    for (int tick = 0; tick < 40; ++tick)
        list.autoRepeatTick();

    EXPECT_EQ (list.getTopRow(), 25);
    EXPECT_TRUE (list.isAutoRepeating());

    release();
    EXPECT_FALSE (list.isAutoRepeating());

    // Upwards as well.
    press (scrollBarX, 10);
    list.autoRepeatTick();
    EXPECT_EQ (list.getTopRow(), 23);
    release();
}

TEST_F (LibraryListTest, AutoRepeatEndsWithoutAButtonOrWhenTheListHides)
{
    fill (40);
    juce::Component page;
    page.setVisible (true);
    page.addAndMakeVisible (list);

    struct Case { const char* what; bool held; std::function<void()> hide; std::function<void()> show; };
    const Case cases[] = {
        { "released where the list never heard of it", false, [] {}, [] {} },
        { "the list hid", true, [this] { list.setVisible (false); }, [this] { list.setVisible (true); } },
        { "its page hid", true, [&page] { page.setVisible (false); }, [&page] { page.setVisible (true); } },
    };

    for (const auto& t : cases)
    {
        SCOPED_TRACE (t.what);
        list.setTopRow (0);
        std::unique_ptr<HeldMouseButton> held;

        if (t.held)
            held = std::make_unique<HeldMouseButton>();

        press (scrollBarX, 300);
        ASSERT_EQ (list.getTopRow(), 1);
        ASSERT_TRUE (list.isAutoRepeating());

        t.hide();
        list.autoRepeatTick();
        EXPECT_FALSE (list.isAutoRepeating());
        EXPECT_EQ (list.getTopRow(), 1);

        t.show();
        list.autoRepeatTick();
        EXPECT_EQ (list.getTopRow(), 1);
        release();
    }
}

TEST_F (LibraryListTest, DraggingARowPressPastAnEdgeScrollsOneRowPerEvent)
{
    fill (40);
    press (20, 40);

    struct Step { int y, topRow; };
    const Step steps[] = { { 511, 1 }, { 700, 2 }, { 510, 2 }, { 200, 2 }, { -1, 1 }, { -1, 0 }, { -1, 0 } };

    for (const auto& s : steps)
    {
        drag (20, s.y);
        EXPECT_EQ (list.getTopRow(), s.topRow) << s.y;
        EXPECT_EQ (list.getThumbY(), s.topRow * 467 / 25) << "the thumb follows";
    }

    EXPECT_EQ (list.getSelectedRow(), 1) << "the selection stays";

    list.setTopRow (25);
    press (20, 40);
    drag (20, 600);
    EXPECT_EQ (list.getTopRow(), 25);

    // A short list never moves.
    fill (5);
    press (20, 40);
    drag (20, 600);
    drag (20, 600);
    EXPECT_EQ (list.getTopRow(), 0);
    drag (20, -10);
    EXPECT_EQ (list.getTopRow(), 0);
}

TEST_F (LibraryListTest, TopRowStaysWithinTheList)
{
    struct Case { int rows; int height; int requested; int topRow; };
    const Case cases[] = {
        { 40, 510, 100, 25 },
        { 40, 510, -4, 0 },
        { 10, 510, 5, 0 },        // every row fits
        { 0, 510, 3, 0 },
        { 40, 20, 100, 39 },      // not one whole row of room: the last row can still be at the top
        { 40, 0, 7, 7 },
    };

    for (const auto& t : cases)
    {
        fill (t.rows);
        list.setSize (334, t.height);
        list.setTopRow (t.requested);
        EXPECT_EQ (list.getTopRow(), t.topRow) << t.rows << " rows in " << t.height << " pixels";
        EXPECT_GE (list.getThumbY(), 0);
    }

    // Growing the list pulls a scrolled list back down.
    fill (40);
    list.setSize (334, 510);
    list.setTopRow (25);
    list.setSize (334, 30 * 34);
    EXPECT_EQ (list.getTopRow(), 10);
}

TEST_F (LibraryListTest, RefreshStartsScrollingAfresh)
{
    fill (40);
    wheel (-0.1f, 100);
    ASSERT_EQ (list.getTopRow(), 25);

    list.setFilter (QevFile::FilterMode::all);
    EXPECT_EQ (list.getTopRow(), 0);
    EXPECT_EQ (list.getThumbY(), 0);

    // The first notch after the refresh moves, wherever the list had been.
    wheel (-0.1f);
    EXPECT_EQ (list.getTopRow(), 1);
}

TEST_F (LibraryListTest, SelectRowScrollsTheRowToTheTopAndTellsNoOne)
{
    fill (128);

    struct Case { int row; bool selects; int selectedRow; int topRow; };
    const Case cases[] = { { 120, true, 120, 113 }, { 120, false, 120, 113 }, { 128, false, 120, 113 },
                           { -1, false, 120, 113 }, { 7, true, 7, 7 } };

    for (const auto& t : cases)
    {
        EXPECT_EQ (list.selectRow (t.row), t.selects) << t.row;
        EXPECT_EQ (list.getSelectedRow(), t.selectedRow) << t.row;
        EXPECT_EQ (list.getSelectedRecord(), t.selectedRow) << t.row;
        EXPECT_EQ (list.getTopRow(), t.topRow) << t.row;
    }

    EXPECT_TRUE (recorder.take().isEmpty());
}

TEST_F (LibraryListTest, DoubleClickIsReportedAfterThePressSelected)
{
    fill (5);
    ListRecorder second;
    list.addListener (&second);
    list.addListener (&recorder);

    press (20, 3 * 34 + 2, juce::ModifierKeys::leftButtonModifier);
    list.mouseDoubleClick (mouseAt (list, 20, 3 * 34 + 2));

    EXPECT_EQ (recorder.take(), juce::StringArray ({ "selected 3", "double" }));
    EXPECT_EQ (second.take(), juce::StringArray ({ "selected 3", "double" }));

    list.removeListener (&second);
    list.mouseDoubleClick (mouseAt (list, 20, 5));
    EXPECT_TRUE (second.take().isEmpty());
    EXPECT_EQ (recorder.take(), juce::StringArray ({ "double" }));
}

TEST_F (LibraryListTest, ListenersHearTheLastAddedFirstAndMayCloseThePage)
{
    fill (5);

    // The page closes on the first report it hears; nobody else hears one after that.
    struct ClosingPage : public QevFileListener
    {
        void rowSelected (int) override         { ++calls; owned.reset(); }
        void listRebuilt() override             { ++calls; owned.reset(); }
        void listDoubleClicked() override       {}
        std::unique_ptr<QevFile> owned;
        int calls = 0;
    };

    ClosingPage page;
    ListRecorder earlier;
    page.owned = std::make_unique<QevFile>();
    auto* owned = page.owned.get();
    owned->setBounds (0, 0, 334, 510);
    owned->addListener (&earlier);
    owned->addListener (&page);
    owned->importRecords (list.getRecords(), 0);
    owned->mergePending (false);

    EXPECT_EQ (page.calls, 1);
    EXPECT_EQ (page.owned, nullptr);
    EXPECT_TRUE (earlier.log.isEmpty());
}

TEST_F (LibraryListTest, LooksLikeAListOfProgramBoxes)
{
    // Twenty programs with a long name, a category past the table and a name byte outside
    // the printable range among them; the third shown row is selected.
    juce::MemoryBlock block;

    for (int k = 0; k < 20; ++k)
    {
        auto r = makeRecord (k == 4 ? "Sixteen chars ok" : "Program " + juce::String (k + 1), k == 5 ? 200 : k + 1, k);

        if (k == 6)
            r[186] = 0x01;

        block.append (r.data(), r.size());
    }

    list.importRecords (block, 0);
    list.mergePending (false);
    list.setTopRow (1);
    press (20, 2 * 34 + 10);
    release();
    ASSERT_EQ (list.getSelectedRow(), 3);

    const auto image = WidgetTest::snapshot (list);
    WidgetTest::writeArtifact (image, "LibraryList.png");

    const juce::Colour background (0xff373535);
    EXPECT_EQ (image.getPixelAt (2, 1), background);                 // between row boxes
    EXPECT_EQ (image.getPixelAt (30, 34 + 8), juce::Colour (0xff3b3b43));
    EXPECT_EQ (image.getPixelAt (30, 2 * 34 + 8), juce::Colour (0xff7b7f95));
    EXPECT_EQ (image.getPixelAt (300, 200), background);             // right of the boxes

    // The number, name and category texts sit where they belong in a row.
    const auto numberInk = WidgetTest::textBounds (image, { 5, 34 + 9, 33, 17 }, juce::Colour (0xff3b3b43), juce::Colour (0xffaaaaaa));
    EXPECT_GE (numberInk.getX(), 7);
    EXPECT_LE (numberInk.getBottom(), 34 + 19);
    const auto nameInk = WidgetTest::textBounds (image, { 40, 34 + 6, 150, 22 }, juce::Colour (0xff3b3b43), juce::Colour (0xffcccccc));
    EXPECT_GE (nameInk.getX(), 44);
    EXPECT_FALSE (nameInk.isEmpty());
    const auto categoryInk = WidgetTest::textBounds (image, { 150, 34 + 6, 140, 22 }, juce::Colour (0xff3b3b43), juce::Colour (0xffbbbbbb));
    EXPECT_FALSE (categoryInk.isEmpty());
    EXPECT_LE (categoryInk.getRight(), 282);

    // The row of category 200 shows no category text.
    EXPECT_TRUE (WidgetTest::textBounds (image, { 180, 4 * 34 + 6, 100, 22 }, juce::Colour (0xff3b3b43), juce::Colour (0xffbbbbbb)).isEmpty());

    // The scroll bar's track and thumb stand right of the rows, the thumb at the top row 1.
    const auto thumbInk = WidgetTest::inkBounds (image, { 303, 0, 31, 510 }, background, 60);
    EXPECT_GE (thumbInk.getX(), 304);
    EXPECT_NEAR (thumbInk.getY(), list.getThumbY(), 2);
    EXPECT_EQ (list.getThumbY(), 467 / 5);
}
