// The write dialog's life and the write itself: the exact program dump a WRITE sends, what it
// stores, and CANCEL.
#include "mainwindow/BankTestSupport.h"

#include "mainwindow/WriteCommands.h"

using namespace BankTests;

namespace
{
    // Each test starts with current location A:004, the edit buffer set to testProgram (0, 0, 4),
    // an empty output, and a count of onClosed calls.
    class WriteCommandsTest : public BankTest
    {
    protected:
        void SetUp() override
        {
            BankTest::SetUp();
            // The editor component is passed in as the dialog's parent; the open test checks that
            // it gets exactly one child.
            commands = std::make_unique<WriteCommands> (processor->getEditorController().programs(), processor->getEditorController().transfers(), processor->getEditorController().memory(), editor);
            commands->onClosed = [this] { ++closings; };
            state->bankStore().setCurrentLocation (0, 3);
            setEditBuffer (testProgram (0, 0, 4));
            // Messages from set-up are dropped, so each check sees only what the test itself sent.
            clearOutput();
        }

        void TearDown() override
        {
            commands.reset();
            BankTest::TearDown();
        }

        /** Opens the dialog and picks C:010, the name "Lead" and category 5, as a user would. */
        WriteSnd& openAndChoose()
        {
            // Bank button 2 and row 9 select C:010.
            commands->open (1191, 500);
            auto& dialog = *commands->getDialog();
            click (dialog.getBankButton (2));
            pressRow (dialog.getGrid(), 9);
            dialog.openRenameBox();
            dialog.getRenameBox()->textField.setText ("Lead");
            click (dialog.getRenameBox()->okButton);
            dialog.applyCategoryChoice (5);
            // Renaming and the category choice may send messages; dropping them leaves only what
            // WRITE sends.
            clearOutput();
            return dialog;
        }

        /** The edit buffer's program as the choice above makes it. */
        static Image chosenProgram()
        {
            // The program that WRITE is expected to store in C:010, the edit buffer and the synth.
            auto image = testProgram (0, 0, 5);
            ProgramImage::writeName (image.data(), image.size(), "Lead");
            return image;
        }

        std::unique_ptr<WriteCommands> commands;
        int closings = 0;
    };
}

TEST_F (WriteCommandsTest, OpensOnceOnTopOfTheEditorAtTheCurrentProgram)
{
    commands->open (1191, 500);
    auto* dialog = commands->getDialog();
    ASSERT_NE (dialog, nullptr);

    // A second open keeps the same dialog instead of adding another.
    commands->open (1191, 500);
    EXPECT_EQ (commands->getDialog(), dialog);
    EXPECT_EQ (editor.getNumChildComponents(), 1);

    EXPECT_TRUE (dialog->isVisible());
    EXPECT_TRUE (dialog->isAlwaysOnTop());
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (0, 23, 1191, 500));
    // Row 3 and "A:004" both follow from the current location set in SetUp.
    EXPECT_EQ (dialog->getGrid().getSelectedRow(), 3);
    EXPECT_EQ (dialog->getDisplay().getLocation(), "A:004");
}

TEST_F (WriteCommandsTest, WriteStoresTheProgramAndSendsExactlyItsProgramDump)
{
    auto& dialog = openAndChoose();
    const juce::Component::SafePointer<WriteSnd> shown (&dialog);

    // The dialog must survive its own button click, only hidden; deletion waits until pending
    // messages are dispatched.
    clickWithoutPump (dialog.getWriteButton());
    ASSERT_NE (shown.getComponent(), nullptr) << "not deleted inside its own button's click";
    EXPECT_FALSE (shown->isVisible());
    MessagePump::dispatchPending();

    const auto expected = chosenProgram();
    const auto dump = ProgramFiles::programDump (2, 9, expected);
    // A program dump is 300 bytes: F0 01 27 02, bank, slot, 293 packed bytes and F7.
    ASSERT_EQ (dump.size(), 300u);
    EXPECT_EQ (sentMessages(), std::vector<MessageBytes> { MessageBytes (dump.begin(), dump.end()) });

    EXPECT_EQ (slot (2, 9), expected);
    EXPECT_EQ (editBuffer(), expected);
    // The name comes back padded to 16 characters.
    EXPECT_EQ (state->bankStore().pluginBank().getEditBufferName(), "Lead            ");
    // The current location moves to the slot just written.
    EXPECT_EQ (state->bankStore().getCurrentLocation(), (ProgramLocation { 2, 9 }));

    const auto kinds = eventKinds (*state);
    EXPECT_NE (std::find (kinds.begin(), kinds.end(), StateEventKind::programStored), kinds.end());
    EXPECT_NE (std::find (kinds.begin(), kinds.end(), StateEventKind::editBufferLoaded), kinds.end());

    // The synth stores it where the dump says.
    link.pump();
    EXPECT_EQ (synth.getProgram (2, 9), expected);

    // The dialog closes as with CANCEL: hidden at once, deleted once the click is over.
    EXPECT_FALSE (commands->isOpen());
    EXPECT_EQ (closings, 1);
    EXPECT_EQ (shown.getComponent(), nullptr);
    EXPECT_EQ (editor.getNumChildComponents(), 0);
}

TEST_F (WriteCommandsTest, WriteWithTheOutputClosedStoresButSendsNothing)
{
    // With the output closed, WRITE still stores the program and closes the dialog.
    state->synthLink().choosePort (false, 0);
    ASSERT_FALSE (state->synthLink().ports().isOutputOpen());
    auto& dialog = openAndChoose();

    click (dialog.getWriteButton());

    EXPECT_TRUE (sentMessages().empty());
    EXPECT_EQ (slot (2, 9), chosenProgram());
    EXPECT_FALSE (commands->isOpen());
}

TEST_F (WriteCommandsTest, CancelClosesWithoutWriting)
{
    auto& dialog = openAndChoose();
    const juce::Component::SafePointer<WriteSnd> shown (&dialog);

    click (dialog.getCancelButton());

    EXPECT_FALSE (commands->isOpen());
    EXPECT_EQ (closings, 1);
    EXPECT_EQ (shown.getComponent(), nullptr);
    EXPECT_TRUE (sentMessages().empty());
    EXPECT_TRUE (eventKinds (*state).empty());
    EXPECT_EQ (slot (2, 9), testProgram (2, 9));
    EXPECT_EQ (editBuffer(), testProgram (0, 0, 4));
    EXPECT_EQ (state->bankStore().getCurrentLocation(), (ProgramLocation { 0, 3 }));

    // Closing from outside needs no click and tells no one.
    commands->open (1191, 500);
    // close hides and deletes the dialog without calling onClosed, so the count stays at one.
    commands->close();
    EXPECT_FALSE (commands->isOpen());
    EXPECT_EQ (closings, 1);
}
