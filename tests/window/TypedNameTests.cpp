// A name field that opens for typing takes the keys, whatever message box the library window
// showed before it and however often the pages were switched while it was open: on the
// LIBRARY page and on the PRESET BANK page, with the keys coming through the X server as a
// musician types them.
#include <gtest/gtest.h>

#include "core/adapter/VelkorAudioProcessor.h"
#include "support/InProcessMidiBackend.h"
#include "library/LibClass.h"
#include "library/Lib_Manager_Comp.h"
#include "library/LibraryPageTestSupport.h"
#include "library/Lib_Manager_Win.h"
#include "library/LibraryFile.h"
#include "library/Plugin_Bank.h"
#include "library/TextSetCurCont.h"
#include "panels/KeyPlayClass.h"
#include "widgets/LibBut.h"
#include "widgets/TextInputCont.h"
#include "widgets/VelkorLookAndFeel.h"

#include "support/MessagePump.h"
#include "widgets/WidgetTestSupport.h"
#include "window/ScreenGrab.h"
#include "window/WindowTestSupport.h"

namespace
{
    /** The library window of a plug-in whose settings folder holds a library file cut short
        inside its second record, with its preset page, shown with the keys in its strip.
    */
    class TypedName : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (WindowTest::writeLibraryCutShort (settings.folder));
            processor = std::make_unique<VelkorAudioProcessor> (MidiCntrStateOptions { settings.folder, std::make_shared<InProcessMidiBackend>() });

            window = WindowTest::makeLibraryWindow (*processor, WindowTest::withPresetPage (*processor));
            ASSERT_TRUE (WindowTest::showInFront (*window));

            strip = window->getContent()->getKeyPlayer();
            strip->grabKeyboardFocus();
            ASSERT_TRUE (strip->hasKeyboardFocus (false));
        }

        void TearDown() override
        {
            if (window != nullptr)
                window->hideWindow();

            MessagePump::dispatchPending();
            window.reset();
            processor.reset();
        }

        /** The message box that opened since: it comes up in front and takes the system's
            focus; OK on it, with the mouse.
        */
        void answerTheBoxWithTheMouse (const juce::Array<juce::Component*>& before, const juce::String& title)
        {
            auto* alert = WindowTest::windowSince<juce::AlertWindow> (before);
            ASSERT_NE (alert, nullptr);
            ASSERT_EQ (alert->getName(), title);

            ScreenGrab::wake (*window);
            ASSERT_TRUE (WindowTest::pumpUntil ([this] { return ! strip->hasKeyboardFocus (false); }));

            auto* ok = WindowTest::findButton (*alert, "OK");
            ASSERT_NE (ok, nullptr);
            WindowTest::clickThroughWindow (*ok, ok->getLocalBounds().getCentre());
            ASSERT_TRUE (WindowTest::pumpUntil ([&] { return WindowTest::windowSince<juce::AlertWindow> (before) == nullptr; }));
        }

        /** A click on a tab of the window: 0 PRESET BANK, 1 LIBRARY. */
        void clickTab (int index)
        {
            auto& tab = *window->getContent()->getTab (index);
            WindowTest::clickThroughWindow (tab, tab.getLocalBounds().getCentre());
            MessagePump::dispatchPending();
        }

        /** On the LIBRARY page, with the mouse: ADD CURRENT, whose name field opens. */
        TextInputCont* openAddCurrent (LibClass& library)
        {
            auto* add = library.getButton (LibClass::addCurrentId);
            EXPECT_NE (add, nullptr);

            if (add == nullptr)
                return nullptr;

            WindowTest::clickThroughWindow (*add, add->getLocalBounds().getCentre());
            MessagePump::dispatchPending();
            return library.isDialogShown() ? library.getDialog() : nullptr;
        }

        /** On the PRESET BANK page, with the mouse: the second row (slot 1), then RENAME. */
        TextInputCont* openRenameOfSlotOne (Plugin_Bank& presets)
        {
            auto& list = presets.getList();
            WindowTest::clickThroughWindow (list, { 100, list.getRowHeight() + list.getRowHeight() / 2 });
            MessagePump::dispatchPending();
            EXPECT_EQ (list.getSelectedRecord(), 1);

            auto& rename = presets.getButton (Plugin_Bank::renameIndex);
            EXPECT_TRUE (rename.isShowing());
            WindowTest::clickThroughWindow (rename, rename.getLocalBounds().getCentre());
            MessagePump::dispatchPending();

            auto* dialog = presets.getRenameDialog();
            return dialog != nullptr && dialog->isShowing() ? dialog : nullptr;
        }

        /** Types a name through the server, after the window's own notices of the focus, and
            returns what the field should hold: the typed name in place of the proposed text
            that the field selected, or after the proposed text that it did not. The wait ends
            when the keys arrived, in the field or in the strip.
        */
        juce::String expectTheNameTypedInto (juce::TextEditor& field, const juce::String& pictureName)
        {
            const auto selected = field.getHighlightedRegion();
            const auto expected = field.getText().replaceSection (selected.getStart(), selected.getLength(), "warm");

            ScreenGrab::typeText (*window, "warm");
            EXPECT_TRUE (WindowTest::pumpUntil ([&] { return field.getText() == expected || strip->getText().isNotEmpty(); }));

            EXPECT_EQ (field.getText(), expected) << "the keys reached the name field";
            EXPECT_TRUE (field.hasKeyboardFocus (false));
            EXPECT_TRUE (strip->getText().isEmpty()) << "no key went to the player strip";

            ScreenGrab::paintNow (*window);
            WidgetTest::writeArtifact (ScreenGrab::grabWindow (*window), pictureName);
            return expected;
        }

        juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
        WindowTest::TempSettings settings;
        std::unique_ptr<VelkorAudioProcessor> processor;
        std::unique_ptr<Lib_Manager_Win> window;
        KeyPlayClass* strip = nullptr;
    };
}

TEST_F (TypedName, ANewLibraryProgramsNameTakesTheKeysAfterTheDamagedLibraryMessage)
{
    auto& content = *window->getContent();

    // LIBRARY tells of the damaged file; OK.
    const auto before = WindowTest::desktopComponents();
    content.showLibrary();
    MessagePump::dispatchPending();
    answerTheBoxWithTheMouse (before, "Library File Damaged");

    // ADD CURRENT, with the mouse: the name field opens, and the name is typed.
    auto& page = *content.getLibraryPage();
    auto* dialogShown = openAddCurrent (page);
    ASSERT_NE (dialogShown, nullptr);
    auto& dialog = *dialogShown;

    const auto name = expectTheNameTypedInto (dialog.textEditor, "typed-name-after-message-box.png");
    EXPECT_EQ (name, "warm") << "the proposed name was selected, to be typed over";

    // OK stores the program under the typed name.
    auto* store = WindowTest::findChild<LibBut> (dialog, [] (LibBut& b) { return b.getId() == TextInputCont::firstButtonId; });
    ASSERT_NE (store, nullptr);
    WindowTest::clickThroughWindow (*store, store->getLocalBounds().getCentre());
    MessagePump::dispatchPending();

    EXPECT_FALSE (page.isDialogShown());
    const auto& list = page.getList();
    bool stored = false;

    for (int i = 0; i < list.getNumRecords(); ++i)
        stored = stored || list.getRecordDisplayName (i).trimEnd() == name;

    EXPECT_TRUE (stored) << "the program is stored under the typed name";
}

TEST_F (TypedName, APresetsNameTakesTheKeysAfterAFailedLoadsMessage)
{
    auto* presets = dynamic_cast<Plugin_Bank*> (window->getContent()->getPresetPage());
    ASSERT_NE (presets, nullptr);

    // A preset file that is none: the box tells of it; OK.
    const auto empty = settings.folder.getChildFile ("empty.fxp");
    ASSERT_TRUE (empty.create().wasOk());
    const auto before = WindowTest::desktopComponents();
    EXPECT_FALSE (presets->loadPresetFile (empty));
    MessagePump::dispatchPending();
    answerTheBoxWithTheMouse (before, "File Not Loaded");

    // SET CURRENT, with the mouse: the name field opens, and the name is typed.
    auto& setCurrent = presets->getButton (Plugin_Bank::setCurrentIndex);
    WindowTest::clickThroughWindow (setCurrent, setCurrent.getLocalBounds().getCentre());
    MessagePump::dispatchPending();
    auto* chooser = presets->getDestinationChooser();
    ASSERT_NE (chooser, nullptr);
    ASSERT_TRUE (chooser->isShowing());

    const auto name = expectTheNameTypedInto (chooser->textEditor, "typed-preset-name-after-message-box.png");
    EXPECT_EQ (name, "warm") << "the proposed name was selected, to be typed over";

    // OK stores the edit buffer under the typed name.
    const int slot = chooser->getChosenSlot();
    WindowTest::clickThroughWindow (chooser->getOkButton(), chooser->getOkButton().getLocalBounds().getCentre());
    MessagePump::dispatchPending();
    EXPECT_EQ (processor->getProgramName (slot).trimEnd(), name);
}

TEST_F (TypedName, APresetsNewNameTypedAtRenameReplacesTheOldOne)
{
    auto* presets = dynamic_cast<Plugin_Bank*> (window->getContent()->getPresetPage());
    ASSERT_NE (presets, nullptr);
    const auto oldName = processor->getProgramName (1).trimEnd();
    ASSERT_TRUE (oldName.isNotEmpty());

    auto* dialog = openRenameOfSlotOne (*presets);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->textEditor.getText(), oldName) << "it offers the slot's name";

    const auto name = expectTheNameTypedInto (dialog->textEditor, "typed-preset-rename.png");
    EXPECT_EQ (name, "warm") << "the old name was selected, to be typed over";

    auto* ok = WindowTest::findChild<LibBut> (*dialog, [] (LibBut& b) { return b.getId() == TextInputCont::firstButtonId; });
    ASSERT_NE (ok, nullptr);
    WindowTest::clickThroughWindow (*ok, ok->getLocalBounds().getCentre());
    MessagePump::dispatchPending();
    EXPECT_EQ (processor->getProgramName (1).trimEnd(), "warm");
}

TEST_F (TypedName, AnOpenNameFieldHasTheKeysAgainWhenItsPageComesBack)
{
    // No damaged library: a message box's focus, coming back late, would hide where the keys went.
    ASSERT_TRUE (settings.folder.getChildFile (LibraryFile::defaultFileName).deleteFile());
    auto& content = *window->getContent();
    clickTab (1);
    ASSERT_EQ (content.getPageName(), "LIBRARY");

    // ADD CURRENT opens the library's name field; PRESET BANK and back, with the mouse.
    auto* libraryDialog = openAddCurrent (*content.getLibraryPage());
    ASSERT_NE (libraryDialog, nullptr);
    auto& libraryField = libraryDialog->textEditor;

    clickTab (0);
    EXPECT_FALSE (libraryField.hasKeyboardFocus (false)) << "hidden, the field has no keys";
    clickTab (1);
    EXPECT_TRUE (libraryField.hasKeyboardFocus (false));
    const auto libraryName = expectTheNameTypedInto (libraryField, "typed-name-after-page-switch.png");

    // With that field still open, RENAME on the preset page; LIBRARY, whose field has the
    // keys again, and back.
    clickTab (0);
    auto* presets = dynamic_cast<Plugin_Bank*> (content.getPresetPage());
    ASSERT_NE (presets, nullptr);
    auto* rename = openRenameOfSlotOne (*presets);
    ASSERT_NE (rename, nullptr);

    clickTab (1);
    EXPECT_TRUE (libraryField.hasKeyboardFocus (false));
    clickTab (0);
    EXPECT_TRUE (rename->textEditor.hasKeyboardFocus (false));
    expectTheNameTypedInto (rename->textEditor, "typed-preset-name-after-page-switch.png");
    EXPECT_EQ (libraryField.getText(), libraryName) << "the other page's field took no key";
}
