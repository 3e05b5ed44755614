// The category menus of the bank browser and the write dialog, opened for real on the X server.
#include "engine/StateTestSupport.h"

#include "core/adapter/VelkorAudioProcessor.h"
#include "library/BankComp.h"
#include "library/WriteSnd.h"
#include "mainwindow/BankCommands.h"
#include "mainwindow/ProgramCommands.h"
#include "model/ProgramImage.h"
#include "widgets/PopupHelpers.h"

#include "support/MessagePump.h"
#include "widgets/WidgetTestSupport.h"
#include "window/WindowTestSupport.h"

namespace
{
    class BankMenu : public WindowTest::SynthOutputTest
    {
    protected:
        void SetUp() override
        {
            WindowTest::SynthOutputTest::SetUp();

            // If the base fixture failed fatally, the window is neither shown nor recorded.
            if (HasFatalFailure())
                return;

            // Away from the pointer, which Xvfb keeps in the middle of the screen.
            window.setBounds (20, 20, 1191, 560);
            // A failed assertion here ends the test before its body runs.
            ASSERT_TRUE (WindowTest::showFocused (window));

            // This is a snapshot of the desktop before any menu opens, so openMenu reports only
            // the windows that appear afterwards.
            desktopBefore = WindowTest::desktopComponents();
        }

        void TearDown() override
        {
            // Menus are dismissed and the queue is drained, so no menu from this test is left on
            // the desktop for the next one.
            juce::PopupMenu::dismissAllActiveMenus();
            MessagePump::dispatchPending();
            window.removeAllChildren();
        }

        // This returns a menu window that has appeared on the desktop since SetUp, or null if
        // there is none.
        juce::Component* openMenu() const     { return WindowTest::openMenuSince (desktopBefore); }

        /** Picks item n (1 = the first) of the open menu with the keyboard. */
        void chooseItem (juce::Component& menu, int n)
        {
            WindowTest::chooseItem (menu, n);
            // The queue is drained so the menu's result callback has run before the caller checks
            // anything.
            MessagePump::dispatchPending();
        }

        std::vector<MessageBytes> sent()
        {
            std::vector<MessageBytes> result;
            // This waits for the link's queued blocks to be sent; on a timeout the expectation
            // fails, but whatever was sent is still returned.
            EXPECT_TRUE (state->synthLink().ports().waitForQueuedBlocks());

            for (const auto& m : backend->getSentMessages())
                result.push_back (messageBytes (m));

            return result;
        }

        juce::Component window;
        juce::Array<juce::Component*> desktopBefore;
    };
}

TEST_F (BankMenu, RightPressOnTheCategoryColumnOpensTheCategoryMenuAndChangesOnlyThatSlot)
{
    BankComp browser (processor->getEditorController().programs(), processor->getEditorController().memory());
    window.addAndMakeVisible (browser);
    // The browser is laid out at a fixed size and scale 1, so the pixel positions used below land
    // in known rows and columns.
    browser.layout (1191, 552, 1.0f);
    browser.getGrid().showPrograms (QevGrid::Mode::bank, 1);

    // The edit buffer and location are recorded and the sent blocks cleared, so the end of the
    // test can show that only the category changed.
    const auto editBefore = state->bankStore().pluginBank().getEditBuffer();
    const auto locationBefore = state->bankStore().getCurrentLocation();
    backend->clearSentBlocks();

    // Row 2 of bank B, in the category column.
    auto& grid = browser.getGrid();
    // With rows 26 pixels high, y = 2 * 26 + 5 = 57 lies 5 pixels into row 2, and x = 250 is in
    // the category column.
    grid.mouseDown (WidgetTest::mouseAt (grid, 250, 2 * 26 + 5, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    MessagePump::dispatchPending();

    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (&menu->getLookAndFeel(), &PopupHelpers::makePopupMenuLookAndFeel());
    EXPECT_EQ (browser.getCommandCode(), BankCommand::none) << "no slot menu is asked for";

    chooseItem (*menu, 3);      // the third category item: category 2

    EXPECT_EQ (openMenu(), nullptr);
    EXPECT_EQ (state->bankStore().synthBank (1).getProgramCategory (2), 2);
    EXPECT_EQ (state->bankStore().pluginBank().getEditBuffer(), editBefore);
    EXPECT_EQ (state->bankStore().getCurrentLocation(), locationBefore);
    // Changing a category sends nothing to the synth.
    EXPECT_TRUE (sent().empty());
}

TEST_F (BankMenu, TheWriteDialogsCategoryMenuChangesOnlyItsChoice)
{
    // Category 4 is put in the edit buffer, so the test can show that the dialog's choice is not
    // written back to it.
    state->bankStore().pluginBank().setEditBufferByte (ProgramImage::categoryIndex, 4);
    WriteSnd dialog (processor->getEditorController().programs());
    window.addAndMakeVisible (dialog);
    dialog.layout (1191, 500, 1.0f);

    auto& display = dialog.getDisplay();
    display.mouseDown (WidgetTest::mouseAt (display, 100, 10));
    MessagePump::dispatchPending();

    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);
    chooseItem (*menu, 26);

    // Item 26 gives category 26 - 1 = 25, because the first item is category 0.
    EXPECT_EQ (dialog.getCategory(), 25);
    EXPECT_EQ (dialog.getDisplay().getCategoryText(), "Arpeggiator");
    // The edit buffer keeps its 4.
    EXPECT_EQ (state->bankStore().pluginBank().getEditBufferByte (ProgramImage::categoryIndex), 4);

    // Dismissed, it changes nothing.
    display.mouseDown (WidgetTest::mouseAt (display, 100, 10));
    MessagePump::dispatchPending();
    ASSERT_NE (openMenu(), nullptr);
    juce::PopupMenu::dismissAllActiveMenus();
    MessagePump::dispatchPending();
    // Dismissing the menu leaves the earlier choice of 25 in place.
    EXPECT_EQ (dialog.getCategory(), 25);
}

namespace
{
    /** What the editor does with the browser's change messages. */
    struct CommandRouter : public juce::ChangeListener
    {
        // The router registers itself on construction and removes itself on destruction; it must
        // be destroyed before the browser, as it is when declared after the page.
        CommandRouter (BankComp& b, BankCommands& c) : browser (b), commands (c)    { browser.addChangeListener (this); }
        ~CommandRouter() override                                                   { browser.removeChangeListener (this); }

        // Each change message passes the browser's current command code to the commands.
        void changeListenerCallback (juce::ChangeBroadcaster*) override             { commands.bankCommand (browser.getCommandCode()); }

        BankComp& browser;
        BankCommands& commands;
    };

    /** The bank browser on the window, with the commands behind its buttons and menus. */
    struct BankPage
    {
        // The members are initialised in the order they are declared, so files exists before
        // programCommands and browser before commands, each of which takes the earlier ones by
        // reference.
        BankPage (VelkorAudioProcessor& processor, juce::Component& window, const juce::File& folder)
            : files (folder),
              programCommands (processor.getEditorController().programs(), processor.getEditorController().presets(),
                               processor.getEditorController().transfers(), files),
              browser (processor.getEditorController().programs(), processor.getEditorController().memory()),
              commands (processor.getEditorController().programs(), processor.getEditorController().transfers(),
                        processor.getEditorController().memory(), files, programCommands, browser, window)
        {
            window.addAndMakeVisible (browser);
            browser.layout (1191, 552, 1.0f);
        }

        FileMan files;
        ProgramCommands programCommands;
        BankComp browser;
        BankCommands commands;
    };
}

TEST_F (BankMenu, SlotMenuFromRightPressesCopiesOneProgramOntoAnother)
{
    BankPage page (*processor, window, folder());
    auto& browser = page.browser;
    auto& commands = page.commands;
    CommandRouter router (browser, commands);

    const auto source = state->bankStore().synthBank (1).getProgram (5);
    // The target must differ from the source beforehand, or the paste would show nothing.
    ASSERT_NE (state->bankStore().synthBank (2).getProgram (9), source);
    auto& grid = browser.getGrid();
    const auto rightPress = [&grid] (int row)
    {
        // A right press at x = 100, unlike one at 250, opens the slot menu.
        grid.mouseDown (WidgetTest::mouseAt (grid, 100, (float) (row * 26 + 5), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
        MessagePump::dispatchPending();
    };

    grid.showPrograms (QevGrid::Mode::bank, 1);
    // Row 5 of bank 1 is the copy source; row 9 of bank 2 below is the target.
    rightPress (5);
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);
    chooseItem (*menu, 1);          // Copy

    grid.showPrograms (QevGrid::Mode::bank, 2);
    rightPress (9);
    menu = openMenu();
    ASSERT_NE (menu, nullptr);
    chooseItem (*menu, 2);          // Paste

    EXPECT_EQ (state->bankStore().synthBank (2).getProgram (9), source);
    // Copying and pasting changes only the plug-in's stored bank and sends the synth nothing.
    EXPECT_TRUE (sent().empty());
}

TEST_F (BankMenu, PresetsMenuOpensBeneathItsButtonOnlyOverABankList)
{
    BankPage page (*processor, window, folder());
    auto& browser = page.browser;
    auto& commands = page.commands;

    browser.getGrid().showPrograms (QevGrid::Mode::category, 0);
    commands.bankCommand (BankCommand::presetsMenu);
    MessagePump::dispatchPending();
    // In category mode the presets command opens no menu.
    EXPECT_EQ (openMenu(), nullptr);

    browser.getGrid().showPrograms (QevGrid::Mode::bank, 0);
    commands.bankCommand (BankCommand::presetsMenu);
    MessagePump::dispatchPending();

    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);
    const auto button = browser.getPresetsButton().getScreenBounds();
    // The menu may start one pixel above the button's bottom edge, and its left edge may be up to
    // 4 pixels from the button's.
    EXPECT_GE (menu->getScreenY(), button.getBottom() - 1);
    EXPECT_LE (std::abs (menu->getScreenX() - button.getX()), 4);
}
