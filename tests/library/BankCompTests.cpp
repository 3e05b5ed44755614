// The bank browser: its layout, what its bank and category buttons list and send, what a click
// or right press on a program does, and what it looks like.
#include "mainwindow/BankTestSupport.h"

#include "library/BankComp.h"

using namespace BankTests;

namespace
{
    // Fixture that builds a BankComp on the editor controller's programs and memory, inside the
    // test editor, laid out at width 1191, drawer top 552 and scale 1. Every test starts from that
    // geometry; the 11-row list capacity checked later follows from it.
    class BankCompTest : public BankTest
    {
    protected:
        void SetUp() override
        {
            // The browser is built from the processor's editor controller, so the base setup runs
            // before it.
            BankTest::SetUp();
            browser = std::make_unique<BankComp> (processor->getEditorController().programs(), processor->getEditorController().memory());
            editor.addAndMakeVisible (*browser);
            browser->layout (1191, 552, 1.0f);
            // Each command the browser leaves arrives as a change message and adds one to
            // commands.count; tests reset the count themselves between cases.
            browser->addChangeListener (&commands);
        }

        void TearDown() override
        {
            // The browser is destroyed before the base teardown, the reverse of the order SetUp
            // built them in.
            browser.reset();
            BankTest::TearDown();
        }

        std::unique_ptr<BankComp> browser;
        WidgetTest::ChangeCounter commands;
    };

    // Status bytes for channel 1 (control change 0xb0, program change 0xc0); tests on other
    // channels write their bytes out in full.
    MessageBytes controller (int number, int value)     { return { 0xb0, number, value }; }
    MessageBytes programChange (int program)            { return { 0xc0, program }; }
}

TEST_F (BankCompTest, LayoutFollowsTheWidthTheDrawerAndTheScale)
{
    // One layout input (width, drawer top, scale) with the bounds it must give the frame, the
    // browser, the list and a sample of buttons.
    struct Case
    {
        int width, drawerTop;
        float scale;
        juce::Rectangle<int> frame, browserBounds, grid, ok, bankC, file, presets, category5;
        juce::Point<int> loadedDataSwitch;
    };

    // Worked out by hand from the margins 33 and 165 (scaled), the block (width - 550) / 2 and
    // whole 26-pixel rows of list.
    const Case cases[] = {
        { 1191, 552, 1.0f,
          { 33, 165, 1125, 357 }, { 0, 23, 1191, 528 }, { 320, 205, 350, 286 }, { 934, 473, 70, 18 },
          { 220, 277, 70, 18 }, { 320, 169, 70, 18 }, { 476, 169, 70, 18 }, { 778, 241, 70, 18 }, { 564, 175 } },
        { 1600, 760, 1600.0f / 1191.0f,
          { 44, 221, 1512, 509 }, { 0, 23, 1600, 736 }, { 525, 261, 350, 442 }, { 1139, 685, 70, 18 },
          { 425, 333, 70, 18 }, { 525, 225, 70, 18 }, { 681, 225, 70, 18 }, { 983, 297, 70, 18 }, { 769, 231 } },
        // Too little room for a single row: the list gets no height rather than a negative one.
        { 600, 100, 0.5f,
          { 16, 82, 568, 0 }, { 0, 23, 600, 76 }, { 25, 122, 350, 0 }, { 639, 104, 70, 18 },
          { -75, 194, 70, 18 }, { 25, 86, 70, 18 }, { 181, 86, 70, 18 }, { 483, 158, 70, 18 }, { 269, 92 } },
    };

    // The same browser is laid out again for each case, so each case also checks that a layout
    // leaves nothing behind from the one before.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        browser->layout (c.width, c.drawerTop, c.scale);

        // Scaled margins are truncated: at scale 1600/1191, 33 becomes 44.3 and gives x 44, and
        // 165 becomes 221.7 and gives y 221; at scale 0.5, 16.5 and 82.5 give 16 and 82.
        EXPECT_EQ (browser->frameRect, c.frame);
        // The browser sits at y 23 and is 24 pixels shorter than the drawer top: 552 gives 528,
        // 760 gives 736, 100 gives 76.
        EXPECT_EQ (browser->getBounds(), c.browserBounds);
        // The list's x is (width - 550) / 2: 1191 gives 320, 1600 gives 525, 600 gives 25. Its
        // height is whole 26-pixel rows: 286 is 11 rows and 442 is 17.
        EXPECT_EQ (browser->getGrid().getBounds(), c.grid);
        EXPECT_EQ (browser->getOkButton().getBounds(), c.ok);
        EXPECT_EQ (browser->getBankButton (2).getBounds(), c.bankC);
        EXPECT_EQ (browser->getFileButton().getBounds(), c.file);
        // The MIDI button always sits 78 pixels to the right of the file button, at every width
        // and scale.
        EXPECT_EQ (browser->getMidiButton().getBounds(), c.file.translated (78, 0));
        EXPECT_EQ (browser->getPresetsButton().getBounds(), c.presets);
        EXPECT_EQ (browser->getCategoryButton (5)->getBounds(), c.category5);
        EXPECT_EQ (browser->getLoadedDataSwitch().getPosition(), c.loadedDataSwitch);
        EXPECT_TRUE (browser->getOkButton().isVisible());
        // Category buttons 0 to 25 are shown; buttons 26 and 27 exist but stay hidden.
        EXPECT_TRUE (browser->getCategoryButton (25)->isVisible());
        EXPECT_FALSE (browser->getCategoryButton (26)->isVisible());
        EXPECT_FALSE (browser->getCategoryButton (27)->isVisible());
        EXPECT_TRUE (browser->isAlwaysOnTop());
    }
}

TEST_F (BankCompTest, BankButtonLoadsTheCurrentProgramNumberFromThatBankAndSendsItAtOnce)
{
    // Current program 5 of bank A on MIDI channel 3, so the expected bytes carry channel nibble 2:
    // 0xb2 and 0xc2.
    state->bankStore().setCurrentLocation (0, 5);
    state->settingsStore().setMidiChannel (3);
    HostRecorder host (*processor);

    // Pressing bank B keeps program number 5 and moves to B:5, sending bank select (controller 32,
    // value 1) and then the program change.
    click (browser->getBankButton (1));

    EXPECT_EQ (sentMessages(), (std::vector<MessageBytes> { { 0xb2, 32, 1 }, { 0xc2, 5 } }));
    EXPECT_EQ (editBuffer(), testProgram (1, 5));
    EXPECT_EQ (state->bankStore().getCurrentLocation(), (ProgramLocation { 1, 5 }));
    // The list shows bank B with no row selected, and no command is left for the owner.
    EXPECT_EQ (browser->getGrid().getMode(), QevGrid::Mode::bank);
    EXPECT_EQ (browser->getGrid().getValue(), 1);
    EXPECT_EQ (browser->getGrid().getSelectedRow(), -1);
    EXPECT_EQ (commands.count, 0);

    // The host hears exactly one change each of the bank and program parameters.
    EXPECT_EQ (host.count (HostRecorder::Report::change, HostParameterIndex::bank), 1);
    EXPECT_EQ (host.count (HostRecorder::Report::change, HostParameterIndex::program), 1);
}

TEST_F (BankCompTest, ClickOnAProgramSelectsItOnTheSynthOrOnlyLoadsItsBytesWithUseLoadedData)
{
    struct Case
    {
        bool useLoadedData;
        std::vector<MessageBytes> sent;
        ProgramLocation locationAfter;
    };

    // With use-loaded-data off, the click selects B... here bank C, program 4 on the synth and
    // moves the current location; with it on, nothing is sent and the location stays at A:1.
    const Case cases[] = {
        { false, { controller (32, 2), programChange (4) }, { 2, 4 } },
        { true,  {},                                        { 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.useLoadedData);
        state->bankStore().setCurrentLocation (0, 0);
        // Each case starts from A:1 in the edit buffer, so the edit-buffer check can only pass if
        // the press loaded the clicked program.
        setEditBuffer (testProgram (0, 0));
        processor->setUsingLoadedData (c.useLoadedData);
        browser->getGrid().showPrograms (QevGrid::Mode::bank, 2);
        // Earlier output is cleared so that only the press's own messages are compared.
        clearOutput();

        pressRow (browser->getGrid(), 4);

        EXPECT_EQ (sentMessages(), c.sent);
        EXPECT_EQ (editBuffer(), testProgram (2, 4));
        EXPECT_EQ (state->bankStore().getCurrentLocation(), c.locationAfter);
        // Either way the bytes reach the edit buffer, and exactly one editBufferLoaded event is
        // raised.
        EXPECT_EQ (eventKinds (*state), std::vector<StateEventKind> { StateEventKind::editBufferLoaded });
        EXPECT_EQ (commands.count, 0);
    }
}

TEST_F (BankCompTest, RightPressOnAProgramAsksForTheSlotMenuWithoutLoadingIt)
{
    // Programs 7 of bank A and 3 of bank B share category 12, so the second row of that
    // category's list lies in bank B.
    setSlot (0, 7, testProgram (0, 7, 12));
    setSlot (1, 3, testProgram (1, 3, 12));
    click (*browser->getCategoryButton (12));
    ASSERT_EQ (listedLocations (browser->getGrid()), juce::StringArray ("A:008", "B:004"));

    setEditBuffer (testProgram (2, 2));
    clearOutput();

    // A right press on row 1 leaves a single programMenu command that names B:004, stored as
    // location {1, 3} since listed numbers count from 1, and it loads and sends nothing.
    pressRow (browser->getGrid(), 1, true);

    EXPECT_EQ (commands.count, 1);
    EXPECT_EQ (browser->getCommandCode(), BankCommand::programMenu);
    EXPECT_EQ (browser->getCommandLocation(), (ProgramLocation { 1, 3 }));
    EXPECT_EQ (editBuffer(), testProgram (2, 2));
    EXPECT_TRUE (sentMessages().empty());
    EXPECT_TRUE (eventKinds (*state).empty());
}

TEST_F (BankCompTest, CategoryButtonsListTheirCategoryAcrossAllThreeBanksAndLoadNothing)
{
    setSlot (2, 127, testProgram (2, 127, 9));
    setSlot (0, 3, testProgram (0, 3, 9));
    setSlot (1, 0, testProgram (1, 0, 9));
    // Category 30 is matched by no button, so this program appears in none of the lists below.
    setSlot (0, 10, testProgram (0, 10, 30));      // no such category: listed under no button
    state->bankStore().setCurrentLocation (0, 0);
    setEditBuffer (testProgram (0, 0));
    clearOutput();

    struct Case
    {
        int button;
        juce::StringArray rows;
    };

    juce::StringArray notAssigned;

    // Button 0's expected list is read from the bank store itself: every slot whose category byte
    // is 0, in bank then slot order.
    for (int bank = 0; bank < 3; ++bank)
        for (int s = 0; s < Bank_Program::numSlots; ++s)
            if (slot (bank, s)[(size_t) ProgramImage::categoryIndex] == 0)
                notAssigned.add (ProgramLocation::text (bank, s));

    const Case cases[] = {
        { 9, { "A:004", "B:001", "C:128" } },
        { 0, notAssigned },
        { 25, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button);
        click (*browser->getCategoryButton (c.button));

        EXPECT_EQ (browser->getGrid().getMode(), QevGrid::Mode::category);
        EXPECT_EQ (listedLocations (browser->getGrid()), c.rows);
    }

    // Listing a category sends nothing, leaves the edit buffer and raises no command.
    EXPECT_TRUE (sentMessages().empty());
    EXPECT_EQ (editBuffer(), testProgram (0, 0));
    EXPECT_EQ (commands.count, 0);
}

TEST_F (BankCompTest, PressesOnAnEmptyListDoNothing)
{
    // Something was selected before, so a stale row is on record.
    pressRow (browser->getGrid(), 2, true);
    ASSERT_EQ (commands.count, 1);

    click (*browser->getCategoryButton (25));
    ASSERT_EQ (browser->getGrid().getRowCount(), 0);
    setEditBuffer (testProgram (1, 1));
    clearOutput();
    commands.count = 0;

    // Each kind of press on row 0 of the empty list must leave the count, the edit buffer and the
    // output untouched, stale row notwithstanding.
    pressRow (browser->getGrid(), 0);
    pressRow (browser->getGrid(), 0, true);
    pressRow (browser->getGrid(), 0, true, true);

    EXPECT_EQ (commands.count, 0);
    EXPECT_EQ (editBuffer(), testProgram (1, 1));
    EXPECT_TRUE (sentMessages().empty());
}

TEST_F (BankCompTest, CategoryChoiceChangesOnlyTheMirroredSlot)
{
    setEditBuffer (testProgram (1, 4));
    clearOutput();

    struct Case
    {
        int bank, program, category;
        int expected;       // category byte of B:005 afterwards
    };

    // Cases run in order on slot B:005: 12 is stored, then a dismissed menu (-1), category 26 and
    // bank 3 each leave 12, and 0 clears it.
    const Case cases[] = {
        { 1, 4, 12, 12 },
        { 1, 4, -1, 12 },   // menu dismissed
        { 1, 4, 26, 12 },   // no such category
        { 3, 4, 20, 12 },   // no such bank
        { 1, 4, 0, 0 },
    };

    for (const auto& c : cases)
    {
        browser->applyCategoryChoice (c.bank, c.program, c.category);
        EXPECT_EQ (slot (1, 4)[(size_t) ProgramImage::categoryIndex], c.expected) << c.category;
    }

    // After the last case sets category 0, the whole slot equals testProgram (1, 4) again, which
    // shows no other byte of it was written.
    auto expectedSlot = testProgram (1, 4);
    EXPECT_EQ (slot (1, 4), expectedSlot) << "nothing but the category byte changed";
    EXPECT_EQ (editBuffer(), testProgram (1, 4));
    EXPECT_TRUE (sentMessages().empty());
}

TEST_F (BankCompTest, SwitchAndButtonsForTheOwnerLeaveTheirCommand)
{
    struct Case
    {
        std::function<void()> press;
        BankCommand code;
    };

    const Case cases[] = {
        { [this] { click (browser->getFileButton()); },    BankCommand::fileMenu },
        { [this] { click (browser->getMidiButton()); },    BankCommand::midiMenu },
        { [this] { click (browser->getPresetsButton()); }, BankCommand::presetsMenu },
        { [this] { auto& s = browser->getLoadedDataSwitch();
                   // The switch is pressed through mouseDown at (5, 5), and the pending messages
                   // are dispatched so the change message reaches commands.
                   s.mouseDown (WidgetTest::mouseAt (s, 5, 5));
                   MessagePump::dispatchPending(); },     BankCommand::useLoadedData },
    };

    for (const auto& c : cases)
    {
        commands.count = 0;
        c.press();
        EXPECT_EQ (commands.count, 1) << (int) c.code;
        EXPECT_EQ (browser->getCommandCode(), c.code);
    }

    // Pressing the switch only leaves its command; the use-loaded-data flag stays off until the
    // owner sets it.
    EXPECT_FALSE (processor->isUsingLoadedData()) << "the owner sets the flag";
    EXPECT_TRUE (sentMessages().empty());
}

TEST_F (BankCompTest, ShowingIsTheCurrentBankWithTheCurrentProgramAtTheTop)
{
    struct Case
    {
        ProgramLocation current;
        bool useLoadedData;
        int topRow;
    };

    // The list holds 11 whole rows, so 117 is the last top row that fills it.
    const Case cases[] = {
        { { 1, 3 },   false, 3 },
        { { 2, 120 }, true,  117 },
        { { 0, 127 }, false, 117 },
    };

    ASSERT_EQ (browser->getGrid().getCapacity(), 11);

    for (const auto& c : cases)
    {
        state->bankStore().setCurrentLocation (c.current.bank, c.current.program);
        processor->setUsingLoadedData (c.useLoadedData);
        // The list starts in category mode, so each case also checks that showCurrentBank switches
        // it back to the bank.
        browser->getGrid().showPrograms (QevGrid::Mode::category, 0);

        browser->showCurrentBank();

        // The switch mirrors the processor's use-loaded-data flag each time the bank is shown.
        EXPECT_EQ (browser->getLoadedDataSwitch().on, c.useLoadedData);
        EXPECT_EQ (browser->getGrid().getMode(), QevGrid::Mode::bank);
        EXPECT_EQ (browser->getGrid().getValue(), c.current.bank);
        EXPECT_EQ (browser->getGrid().getSelectedRow(), c.current.program);
        EXPECT_EQ (browser->getGrid().getTopRow(), c.topRow);
    }
}

TEST_F (BankCompTest, RefreshListsTheSameBankOrCategoryAnew)
{
    // Category 7 starts empty; the program stored afterwards at B:051 only shows once the list is
    // refreshed.
    click (*browser->getCategoryButton (7));
    ASSERT_EQ (browser->getGrid().getRowCount(), 0);

    setSlot (1, 50, testProgram (1, 50, 7));
    browser->refreshList();

    EXPECT_EQ (browser->getGrid().getMode(), QevGrid::Mode::category);
    EXPECT_EQ (listedLocations (browser->getGrid()), juce::StringArray ("B:051"));
}

TEST_F (BankCompTest, Snapshot)
{
    state->bankStore().setCurrentLocation (1, 0);
    processor->setUsingLoadedData (true);
    browser->showCurrentBank();

    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    // The snapshot is also saved to a file for inspection by eye.
    WidgetTest::writeArtifact (image, "BankComp.png");

    // Inside the frame, away from every child: the frame's colour.
    EXPECT_LE (WidgetTest::channelDistance (image.getPixelAt (300, 23 + 500), juce::Colour (0xff212326)), 2);

    // The selected first row shows its location in the selected row's colour.
    const auto& grid = browser->getGrid();
    // The first row's location column: 50 pixels wide and one 26-pixel row high, shifted by the
    // browser's 23-pixel top.
    const auto firstRow = juce::Rectangle<int> (grid.getX(), 23 + grid.getY(), 50, 26);
    // The smallest channel distance found in the row; 255 is the starting value, above any
    // distance the limit of 40 accepts.
    int closest = 255;

    // A single pixel close enough to the selected-row colour passes, so the test does not depend
    // on where in the row the text falls.
    for (int y = firstRow.getY(); y < firstRow.getBottom(); ++y)
        for (int x = firstRow.getX(); x < firstRow.getRight(); ++x)
            closest = juce::jmin (closest, WidgetTest::channelDistance (image.getPixelAt (x, y), juce::Colour (0xff00cccc)));

    EXPECT_LE (closest, 40);
}
