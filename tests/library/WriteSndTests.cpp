// The write dialog: what it shows when it opens, its layout, choosing a destination, the
// category and the rename box, and what it looks like.
#include "mainwindow/BankTestSupport.h"

#include "library/WriteSnd.h"

using namespace BankTests;

namespace
{
    // Each test opens on location bank 1, row 20, with an edit buffer whose category is 4 and
    // whose first name character is 'W'.
    class WriteSndTest : public BankTest
    {
    protected:
        void SetUp() override
        {
            BankTest::SetUp();
            // Bank 1, row 20 is displayed as "B:021": the bank as a letter and the row counted
            // from one.
            state->bankStore().setCurrentLocation (1, 20);
            setEditBuffer (testProgram (0, 0, 4));
            // Overwriting the first name character shows the dialog's name comes from the edit
            // buffer as it is now.
            state->bankStore().pluginBank().setEditBufferByte (ProgramImage::nameIndex, 'W');
            open();
        }

        void TearDown() override
        {
            dialog.reset();
            BankTest::TearDown();
        }

        // open can be called again in a test; the old dialog is destroyed before its replacement
        // joins the same editor.
        void open()
        {
            dialog.reset();
            dialog = std::make_unique<WriteSnd> (processor->getEditorController().programs());
            editor.addAndMakeVisible (*dialog);
            // Full width 1191 at scale 1; tests that need other sizes call layout again.
            dialog->layout (1191, 500, 1.0f);
            dialog->showCurrentProgram();
            // Output from opening is cleared, so later checks of sent messages see only what the
            // test itself caused.
            clearOutput();
        }

        /** A press on the display in one of its zones. */
        void pressDisplay (LCD_Comp::Zone zone)
        {
            auto& display = dialog->getDisplay();
            // Each zone has its own spot on the display: the name at (50, 30), the category at
            // (100, 10), anything else the location at (20, 10).
            const juce::Point<float> at = zone == LCD_Comp::Zone::name ? juce::Point<float> (50, 30)
                                        : zone == LCD_Comp::Zone::category ? juce::Point<float> (100, 10)
                                                                         : juce::Point<float> (20, 10);
            display.mouseDown (WidgetTest::mouseAt (display, at.x, at.y));
            // Work the press posts for later, such as opening the rename box, runs before the
            // caller looks.
            MessagePump::dispatchPending();
        }

        // Counts only direct children that are RenameCnt, to catch a second box being added.
        int countRenameBoxes() const
        {
            int n = 0;

            for (auto* child : dialog->getChildren())
                n += dynamic_cast<RenameCnt*> (child) != nullptr ? 1 : 0;

            return n;
        }

        std::unique_ptr<WriteSnd> dialog;
    };
}

TEST_F (WriteSndTest, OpensOnTheCurrentLocationWithTheEditBuffersNameAndCategory)
{
    // 25 is the last category with a name; 26 and 200 are shown with empty text.
    const std::pair<int, const char*> categories[] = { { 4, "Soft Lead" }, { 0, "- Not Assigned -" }, { 25, "Arpeggiator" }, { 26, "" }, { 200, "" } };

    for (const auto& [category, text] : categories)
    {
        state->bankStore().pluginBank().setEditBufferByte (ProgramImage::categoryIndex, (juce::uint8) category);
        open();

        const auto& display = dialog->getDisplay();
        EXPECT_EQ (display.getLocation(), "B:021");
        // The name is the edit buffer's, padded with blanks to 16 characters.
        EXPECT_EQ (display.getName(), "Wrog A:001      ");
        EXPECT_EQ (display.getCategory(), category);
        EXPECT_EQ (display.getCategoryText(), text);
        // The destination starts at the current location.
        EXPECT_EQ (dialog->getDestination(), (ProgramLocation { 1, 20 }));
    }

    // The grid lists bank 1 with row 20 selected and scrolled to the top.
    EXPECT_EQ (dialog->getGrid().getMode(), QevGrid::Mode::bank);
    EXPECT_EQ (dialog->getGrid().getValue(), 1);
    EXPECT_EQ (dialog->getGrid().getSelectedRow(), 20);
    EXPECT_EQ (dialog->getGrid().getTopRow(), 20);
}

TEST_F (WriteSndTest, LayoutAtTwoWidthsAndWithoutRoom)
{
    struct Case
    {
        int width, height;
        float scale;
        juce::Rectangle<int> frame, bankA, bankC, display, grid, cancel, write;
    };

    // Worked out by hand: the block starts at (width - 350) / 2, the list takes whole
    // 26-pixel rows of the height less 109, CANCEL and WRITE sit at the list's foot.
    const Case cases[] = {
        { 1191, 500, 1.0f, { 33, 2, 1125, 492 }, { 320, 93, 70, 18 }, { 320, 165, 70, 18 }, { 420, 12, 180, 43 },
          { 420, 87, 350, 390 }, { 800, 423, 70, 18 }, { 800, 459, 70, 18 } },
        { 800, 300, 800.0f / 1191.0f, { 22, 2, 756, 292 }, { 125, 93, 70, 18 }, { 125, 165, 70, 18 }, { 225, 12, 180, 43 },
          { 225, 87, 350, 182 }, { 605, 215, 70, 18 }, { 605, 251, 70, 18 } },
        { 800, 50, 800.0f / 1191.0f, { 22, 2, 756, 42 }, { 125, 93, 70, 18 }, { 125, 165, 70, 18 }, { 225, 12, 180, 43 },
          { 225, 87, 350, 0 }, { 605, 33, 70, 18 }, { 605, 69, 70, 18 } },
    };

    for (const auto& c : cases)
    {
        // One trace number per case, e.g. 1191500 for 1191 by 500.
        SCOPED_TRACE (c.width * 1000 + c.height);
        // Check of the hand working: 500 - 109 = 391 holds 15 rows of 26, i.e. 390; 300 - 109 =
        // 191 holds 7, i.e. 182; 50 - 109 is negative, so 0. WRITE's bottom meets the list's foot
        // and CANCEL sits 36 above it.
        dialog->layout (c.width, c.height, c.scale);

        // The dialog is placed 23 pixels down and takes the full width and height given.
        EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (0, 23, c.width, c.height));
        // The frame's inset scales with the width: 33 at 1191, 33 * 800 / 1191 = 22.2, giving 22,
        // at 800.
        EXPECT_EQ (dialog->frameRect, c.frame);
        EXPECT_EQ (dialog->getBankButton (0).getBounds(), c.bankA);
        EXPECT_EQ (dialog->getBankButton (2).getBounds(), c.bankC);
        EXPECT_EQ (dialog->getDisplay().getBounds(), c.display);
        EXPECT_EQ (dialog->getGrid().getBounds(), c.grid);
        EXPECT_EQ (dialog->getCancelButton().getBounds(), c.cancel);
        EXPECT_EQ (dialog->getWriteButton().getBounds(), c.write);
        EXPECT_TRUE (dialog->getWriteButton().isVisible());
        EXPECT_TRUE (dialog->getBankButton (1).isVisible());
    }
}

TEST_F (WriteSndTest, AClickedRowBecomesTheDestinationAndNothingElseHappens)
{
    struct Case
    {
        int bank, row;          // the bank listed and the row clicked (scrolled to the top)
        const char* location;
    };

    // Bank 1, row 99 shows "B:100"; rows are counted from one in the text.
    const Case cases[] = { { 1, 99, "B:100" }, { 2, 9, "C:010" }, { 0, 0, "A:001" } };
    const auto editBefore = editBuffer();

    for (const auto& c : cases)
    {
        // Picking a bank only changes what the list shows, as the next check proves.
        click (dialog->getBankButton (c.bank));
        EXPECT_EQ (dialog->getDisplay().getLocation(), "B:021") << "another bank changes only the list";

        dialog->getGrid().setTopRow (c.row);
        // With c.row scrolled to the top, row 0 of the visible list is slot c.row.
        pressRow (dialog->getGrid(), 0);

        EXPECT_EQ (dialog->getDisplay().getLocation(), c.location);
        EXPECT_EQ (dialog->getDestination(), (ProgramLocation { c.bank, c.row }));
        EXPECT_EQ (dialog->getDisplay().getName(), "Wrog A:001      ") << "the name stays";

        // Put the destination back for the next case.
        dialog->getGrid().showPrograms (QevGrid::Mode::bank, 1);
        dialog->getGrid().setTopRow (20);
        pressRow (dialog->getGrid(), 0);
    }

    // A right press chooses as well.
    click (dialog->getBankButton (2));
    // The last argument makes it a right press; it picks row 3 of bank C, shown as "C:004".
    pressRow (dialog->getGrid(), 3, true);
    EXPECT_EQ (dialog->getDisplay().getLocation(), "C:004");

    // Choosing a destination writes nothing: the edit buffer, the current location, outgoing
    // messages and state events are all unchanged.
    EXPECT_EQ (editBuffer(), editBefore);
    EXPECT_EQ (state->bankStore().getCurrentLocation(), (ProgramLocation { 1, 20 }));
    EXPECT_TRUE (sentMessages().empty());
    EXPECT_TRUE (eventKinds (*state).empty());
}

TEST_F (WriteSndTest, CategoryChoice)
{
    for (const auto& [choice, category, text] : { std::tuple<int, int, const char*> { 12, 12, "Brass" },
                                                  { -1, 12, "Brass" }, { 26, 12, "Brass" }, { 0, 0, "- Not Assigned -" } })
    {
        // 12 and 0 are accepted; -1 and 26 lie outside 0 to 25 and leave the previous choice, 12,
        // in place.
        dialog->applyCategoryChoice (choice);
        EXPECT_EQ (dialog->getCategory(), category) << choice;
        EXPECT_EQ (dialog->getDisplay().getCategoryText(), text) << choice;
    }

    // The edit buffer keeps category 4 from SetUp; only the dialog's choice changed.
    EXPECT_EQ (state->bankStore().pluginBank().getEditBufferByte (ProgramImage::categoryIndex), 4) << "only the choice changes";
}

TEST_F (WriteSndTest, RenameBoxOverTheNameRenamesOrLeavesIt)
{
    // A press on the location opens no rename box.
    pressDisplay (LCD_Comp::Zone::location);
    EXPECT_FALSE (dialog->isRenameOpen());

    pressDisplay (LCD_Comp::Zone::name);
    ASSERT_TRUE (dialog->isRenameOpen());
    auto* box = dialog->getRenameBox();
    ASSERT_NE (box, nullptr);
    // The box sits 10 pixels below the display's top-left corner.
    EXPECT_EQ (box->getPosition(), dialog->getDisplay().getPosition().translated (0, 10));
    // The box starts from the name without its trailing blanks.
    EXPECT_EQ (box->textField.getText(), "Wrog A:001");

    // A second press on the name opens no second box.
    pressDisplay (LCD_Comp::Zone::name);
    EXPECT_EQ (countRenameBoxes(), 1);
    EXPECT_EQ (dialog->getRenameBox(), box);

    // No more than 16 characters go in.
    box->textField.setText ({});
    box->textField.insertTextAtCaret ("A name far too long to fit");
    // The field stops at 16 characters, cutting the text to "A name far too l".
    EXPECT_EQ (box->textField.getText(), "A name far too l");

    box->textField.setText ("Lead");
    // A SafePointer shows whether the box has been deleted, without touching freed memory.
    const juce::Component::SafePointer<RenameCnt> shown (box);
    // Without pumping messages the box survives its own button's click: it is hidden now, and
    // deleted only once pending messages are dispatched.
    clickWithoutPump (box->okButton);

    ASSERT_NE (shown.getComponent(), nullptr) << "not deleted inside its own button's click";
    EXPECT_FALSE (shown->isVisible());
    MessagePump::dispatchPending();

    EXPECT_FALSE (dialog->isRenameOpen());
    EXPECT_EQ (dialog->getRenameBox(), nullptr);
    // The new name is padded with blanks to 16 characters.
    EXPECT_EQ (dialog->getProgramName(), "Lead            ");
    EXPECT_EQ (dialog->getDisplay().getName(), "Lead            ");
    EXPECT_EQ (shown.getComponent(), nullptr) << "deleted once its click is over";

    // Opened again it starts from the name without its trailing blanks; Cancel keeps the name.
    pressDisplay (LCD_Comp::Zone::name);
    ASSERT_NE (dialog->getRenameBox(), nullptr);
    EXPECT_EQ (dialog->getRenameBox()->textField.getText(), "Lead");
    dialog->getRenameBox()->textField.setText ("Other");
    click (dialog->getRenameBox()->cancelButton);

    EXPECT_FALSE (dialog->isRenameOpen());
    EXPECT_EQ (dialog->getDisplay().getName(), "Lead            ");
    EXPECT_EQ (countRenameBoxes(), 0);
    // Renaming changes only the dialog's copy, never the edit buffer.
    EXPECT_EQ (state->bankStore().pluginBank().getEditBufferName(), "Wrog A:001      ") << "the edit buffer keeps its name";
}

TEST_F (WriteSndTest, Snapshot)
{
    // Category 7 is chosen so the snapshot shows a category other than the edit buffer's.
    dialog->applyCategoryChoice (7);

    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    WidgetTest::writeArtifact (image, "WriteSnd.png");

    pressDisplay (LCD_Comp::Zone::name);
    WidgetTest::writeArtifact (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f), "WriteSnd-rename.png");

    // Inside the frame, beside the list: the frame's colour.
    EXPECT_LE (WidgetTest::channelDistance (image.getPixelAt (200, 23 + 300), juce::Colour (0xff212326)), 2);

    // "Destination:" in light text at the top left of the frame.
    const auto label = WidgetTest::textBounds (image, { 33 + 105, 23 + 2 + 15, 100, 20 }, juce::Colour (0xff212326),
                                               juce::Colour (0xfff0e8e8));
    EXPECT_FALSE (label.isEmpty());
}
