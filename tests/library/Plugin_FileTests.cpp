// The preset list: what its rows show, what a press reports, selecting a slot from outside
// and copying programs into the plug-in bank.
#include "PresetBankTestSupport.h"

#include "library/Plugin_File.h"

using namespace PresetBankTest;
using WidgetTest::mouseAt;

namespace
{
    /** The list with what its rows show made reachable. */
    struct ShownList : public Plugin_File
    {
        using Plugin_File::Plugin_File;
        using Plugin_File::getRecordName;
        using Plugin_File::getRecordCategory;
    };

    class PresetListTest : public PresetBankFixture
    {
    protected:
        void SetUp() override
        {
            PresetBankFixture::SetUp();
            list = std::make_unique<ShownList> (processor->getEditorController().presets());
            list->addListener (&recorder);

            // As the preset bank page sets it up: 302 pixels of rows, 15 rows of 34 pixels.
            list->setListWidth (302);
            list->setBounds (20, 10, 334, 15 * 34);
        }

        void TearDown() override
        {
            list.reset();
            PresetBankFixture::TearDown();
        }

        void press (int x, int y, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
        {
            list->mouseDown (mouseAt (*list, (float) x, (float) y, mods));
            list->mouseUp (mouseAt (*list, (float) x, (float) y, {}));
        }

        ListRecorder recorder;
        std::unique_ptr<ShownList> list;
    };

    const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const auto ctrlLeft = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
}

TEST_F (PresetListTest, RowsAreTheSlotsOfThePluginBank)
{
    EXPECT_EQ (list->getRowCount(), 128);
    EXPECT_EQ (list->getSelectedRow(), -1);
    EXPECT_EQ (list->getSelectedRecord(), -1);

    for (int row : { 0, 1, 77, 127 })
    {
        EXPECT_EQ (list->getRecordOfRow (row), row);
        EXPECT_EQ (list->getRecordName (row), name16 ("Preset " + juce::String (row + 1)));
        EXPECT_EQ (list->getRecordCategory (row), row % 26);
    }

    // The rows read the bank as it is now, so a rename shows at the next paint.
    state->bankStore().pluginBank().setProgramName (3, "Renamed");
    state->bankStore().pluginBank().setProgramCategory (3, 200);
    EXPECT_EQ (list->getRecordName (3), name16 ("Renamed"));
    EXPECT_EQ (ProgramImage::getCategoryName (list->getRecordCategory (3)), juce::String());
}

TEST_F (PresetListTest, PressesReportTheRowAndWhichColumnARightClickHit)
{
    struct Case { const char* what; int topRow; int x, y; juce::ModifierKeys mods; int row; juce::StringArray reports; };
    const Case cases[] = {
        { "left press",                     0, 100, 5,   juce::ModifierKeys::leftButtonModifier, 0,  { "row" } },
        { "left press, scrolled",           40, 100, 70, juce::ModifierKeys::leftButtonModifier, 42, { "row" } },
        { "right press in the name",        0, 100, 40,  rightButton, 1,  { "row", "columnMenu" } },
        { "right press in the number",      0, 10, 40,   rightButton, 1,  { "row", "columnMenu" } },
        { "right press over the category",  0, 240, 40,  rightButton, 1,  { "row", "categoryMenu" } },
        { "right press on a column border", 0, 50, 40,   rightButton, 1,  { "row", "categoryMenu" } },
        { "right press at the name's end",  0, 230, 40,  rightButton, 1,  { "row", "categoryMenu" } },
        { "ctrl press in the name",         0, 100, 80,  ctrlLeft, 2,     { "row", "columnMenu" } },
        { "ctrl press over the category",   0, 260, 80,  ctrlLeft, 2,     { "row", "categoryMenu" } },
        { "below the last row",             113, 100, 600, juce::ModifierKeys::leftButtonModifier, 127, { "row" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        list->setTopRow (c.topRow);
        press (c.x, c.y, c.mods);

        EXPECT_EQ (list->getSelectedRow(), c.row);
        EXPECT_EQ (list->getSelectedRecord(), c.row);
        EXPECT_EQ (recorder.take(), c.reports);
    }
}

TEST_F (PresetListTest, PressesOutsideTheRowsSelectNothing)
{
    for (int x : { 0, -3, 272 /* the scroll zone's edge */ })
    {
        press (x, 40);
        EXPECT_EQ (list->getSelectedRow(), -1) << x;
    }

    press (290, 200);     // on the scroll bar: scrolls, selects nothing
    EXPECT_EQ (list->getSelectedRow(), -1);
    EXPECT_TRUE (recorder.take().isEmpty());
}

TEST_F (PresetListTest, DoubleClickIsPassedOnWithZeros)
{
    list->mouseDoubleClick (mouseAt (*list, 100, 40));
    EXPECT_EQ (recorder.take(), juce::StringArray ({ "double" }));
}

TEST_F (PresetListTest, ListenersAreToldLastAddedFirstAndOnlyOnce)
{
    juce::StringArray order;

    struct Ordered : public PlugFileListener
    {
        Ordered (juce::StringArray& o, const char* n) : out (o), name (n) {}
        void listChanged (PresetListPress press) override   { out.add (name + " " + pressText (press)); }
        void listDoubleClicked() override                   {}
        juce::StringArray& out;
        juce::String name;
    };

    Ordered a (order, "a"), b (order, "b");
    list->addListener (&a);
    list->addListener (&b);
    list->addListener (&a);

    press (100, 5, rightButton);
    EXPECT_EQ (order, juce::StringArray ({ "b row", "a row", "b columnMenu", "a columnMenu" }));

    list->removeListener (&a);
    list->removeListener (&b);
}

TEST_F (PresetListTest, SelectRowFollowsTheHostWithoutTellingAnyone)
{
    struct Case { int slot; int selected; int topRow; };
    const Case cases[] = {
        { 120, 120, 113 },      // the last 15 rows fill the list
        { 120, 120, 113 },      // the selected slot again: nothing moves
        { 5,   5,   5 },
        { 128, 5,   5 },        // beyond the bank
        { -1,  5,   5 },
        { 0,   0,   0 },
        { 127, 127, 113 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.slot);
        list->selectRow (c.slot);
        EXPECT_EQ (list->getSelectedRow(), c.selected);
        EXPECT_EQ (list->getSelectedRecord(), c.selected);
        EXPECT_EQ (list->getTopRow(), c.topRow);
    }

    // The thumb follows the top row: at the bottom of its track for the last page.
    EXPECT_EQ (list->getThumbY(), list->getThumbTravel());
    EXPECT_TRUE (recorder.take().isEmpty());

    // A scroll away from the selection and a selection of the same slot leave the scrolling.
    list->setTopRow (50);
    list->selectRow (127);
    EXPECT_EQ (list->getTopRow(), 50);
}

TEST_F (PresetListTest, CopyingProgramsReplacesOnlyTheFirstSlots)
{
    Bank_Program source ("Source");

    for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
    {
        const auto image = program (1000 + slot, "Copy " + juce::String (slot));
        source.setProgram (slot, image.data(), image.size());
    }

    const auto before = allSlots();

    struct Case { int n; int replaced; };
    const Case cases[] = { { 0, 0 }, { -4, 0 }, { 10, 10 }, { 130, 128 }, { 128, 128 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.n);
        fillPluginBank();
        list->copyProgramsFrom (source, c.n);

        for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
            ASSERT_EQ (slotImage (slot), slot < c.replaced ? ProgramFiles::toImage (source.getProgram (slot)) : before[(size_t) slot]) << slot;
    }

    // A source shorter than the slots copied gives zeros. The edit buffer stays as it is
    // unless the current slot was copied over: then it holds the new sound, taken in the same
    // step, so that no store of the old edit buffer puts the replaced sound back.
    Bank_Program empty ("Empty");

    for (const int current : { 5, 1 })
    {
        SCOPED_TRACE (current);
        fillPluginBank();
        state->bankStore().setCurrentPluginProgram (current);
        const auto buffer = editBuffer();
        list->copyProgramsFrom (empty, 3);
        EXPECT_EQ (slotImage (2), Image {});
        EXPECT_EQ (slotImage (3), before[3]);
        EXPECT_EQ (editBuffer(), current < 3 ? slotImage (current) : buffer);
    }
}

TEST_F (PresetListTest, RowsShowNumberNameAndCategory)
{
    setSlot (0, program (1, "Warm Pad", 3));
    setSlot (1, program (2, "No Category", 26));
    list->selectRow (1);
    list->setTopRow (0);

    const auto image = WidgetTest::snapshot (*list);
    WidgetTest::writeArtifact (image, "PresetList.png");

    const juce::Colour box (0xff3b3b43);
    const juce::Colour selectedBox (0xff7b7f95);

    // Row 1: a box with the number at the left, the name after it and the category at the right.
    EXPECT_FALSE (WidgetTest::textBounds (image, { 4, 8, 30, 20 }, box, juce::Colour (0xffaaaaaa)).isEmpty());
    EXPECT_FALSE (WidgetTest::textBounds (image, { 44, 8, 150, 20 }, box, juce::Colour (0xffcccccc)).isEmpty());
    EXPECT_FALSE (WidgetTest::textBounds (image, { 200, 8, 80, 20 }, box, juce::Colour (0xffbbbbbb)).isEmpty());

    // Row 2 is selected, and its category byte of 26 shows no category.
    EXPECT_EQ (image.getPixelAt (250, 34 + 17), selectedBox);
    EXPECT_TRUE (WidgetTest::textBounds (image, { 200, 34 + 8, 80, 20 }, selectedBox, juce::Colour (0xffffffff)).isEmpty());
}
