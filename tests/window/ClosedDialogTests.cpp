// What a file dialog or a message box leaves when it closes: nothing of its picture over the
// window it lay on, without the pointer moving first, and the keys where they were. And the
// reason that the message box of a failed load gives for a damaged program file.
#include "mainwindow/ScriptedFileDialogs.h"

#include "core/engine/MidiCntrState.h"
#include "library/Lib_Manager_Comp.h"
#include "library/LibraryPageTestSupport.h"
#include "library/Lib_Manager_Win.h"
#include "library/Plugin_Bank.h"
#include "mainwindow/MainComp.h"
#include "mainwindow/ProgramCommands.h"
#include "panels/KeyBrd.h"
#include "panels/KeyPlayClass.h"
#include "widgets/VelkorLookAndFeel.h"

#include "widgets/WidgetTestSupport.h"
#include "window/ScreenGrab.h"
#include "window/WindowTestSupport.h"

namespace
{
    /** File dialogs that the test answers, and the platform's own message boxes, whose
        texts are kept too.
    */
    struct ScriptedFilesRealMessages : public ScriptedFileDialogs
    {
        void showFailure (const juce::String& title, const juce::String& message) override
        {
            ScriptedFileDialogs::showFailure (title, message);
            platform->showFailure (title, message);
        }

        void closeFailure (const juce::String& title) override
        {
            ScriptedFileDialogs::closeFailure (title);
            platform->closeFailure (title);
        }

        const std::shared_ptr<FileDialogs> platform = FileDialogs::makeDefault();
    };

    class ClosedDialog : public WindowTest::EditorWithoutAboutTest
    {
    protected:
        /** Waits until the dialog's window has gone, and not a message longer: the server's
            notices of what that uncovered are not read on purpose, as a plug-in whose pointer
            stays still may not read them for seconds.
        */
        static bool closes (const juce::Component::SafePointer<juce::Component>& dialog)
        {
            return WindowTest::pumpUntil ([&] { return dialog == nullptr || ! dialog->isShowing(); });
        }

        /** The library window with its PRESET BANK page, in front with the keys. */
        std::unique_ptr<Lib_Manager_Win> showLibraryWindow()
        {
            auto window = WindowTest::makeLibraryWindow (*processor, WindowTest::withPresetPage (*processor));
            EXPECT_TRUE (WindowTest::showInFront (*window));
            return window;
        }

        /** Opens a dialog of that type over the window through `open`, checks that the server
            shows it there, presses its button with the mouse and checks that nothing of its
            picture stays once it has gone, before the plug-in has read any later notice of
            the server. Keeps the window with the dialog and after it, one above the other.
        */
        template <typename DialogType>
        void expectNoPictureLeft (juce::Component& window, const std::function<void()>& open, const juce::String& buttonText,
                                  const juce::String& pictureName)
        {
            DialogType* dialog = nullptr;
            WindowTest::PicturesOver pictures;
            ASSERT_NO_FATAL_FAILURE (WindowTest::openOver (window, open, dialog, pictures));

            auto* button = WindowTest::findButton (*dialog, buttonText);
            ASSERT_NE (button, nullptr);
            ASSERT_TRUE (button->isEnabled());
            const juce::Component::SafePointer<juce::Component> safeDialog (dialog);
            WindowTest::clickThroughWindow (*button, button->getLocalBounds().getCentre());
            ASSERT_TRUE (closes (safeDialog));

            ScreenGrab::paintWaiting (window);
            const auto after = ScreenGrab::grabWindow (window);
            EXPECT_EQ (ScreenGrab::countDifferences (pictures.before, after, pictures.area, edgeBlend), 0)
                << "the dialog's picture stays over the window, at "
                << ScreenGrab::differenceBounds (pictures.before, after, pictures.area, edgeBlend).toString();

            WidgetTest::writeArtifact (WindowTest::sheetOf (pictures.with, after), pictureName);
        }

        /** The colour steps by which the edges of shapes that a repaint's border cuts may blend
            differently from a whole window's painting.
        */
        static constexpr int edgeBlend = 4;

        juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
    };
}

TEST_F (ClosedDialog, AFailedLoadsBoxNamesADamagedFileAndLeavesNothingOfItselfWhenAnswered)
{
    auto dialogs = std::make_shared<ScriptedFilesRealMessages>();
    const FileDialogs::ScopedOverride scripted (dialogs);

    // A file whose first message begins as an edit buffer dump, one byte too long.
    juce::MemoryBlock bytes;
    const juce::uint8 start[] = { 0xF0, 0x01, 0x27, 0x03 };
    bytes.append (start, sizeof (start));
    bytes.append (std::vector<juce::uint8> (294, 0x10).data(), 294);
    const juce::uint8 end = 0xF7;
    bytes.append (&end, 1);
    ASSERT_EQ (bytes.getSize(), 299u);
    const auto file = state->settingsStore().getFolder().getChildFile ("Damaged Lead.syx");
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    WindowTest::OpenEditor open { *processor };
    ASSERT_TRUE (open.showFocused());
    auto* editor = open.window.get();

    auto& main = *editor->getMainComp();
    auto& strip = main.getKeyboardDrawer()->getPlayer();
    strip.grabKeyboardFocus();

    // FILE > Load Single Program, the damaged file chosen, and OK with the mouse.
    ASSERT_NO_FATAL_FAILURE (expectNoPictureLeft<juce::AlertWindow> (*editor, [&]
    {
        main.getProgramCommands().applyFileMenu (ProgramCommands::loadProgramItem);
        dialogs->answer (file);
    }, "OK", "load-failure-box-and-after.png"));

    EXPECT_EQ (dialogs->failures, juce::StringArray ("File Not Loaded: The file is damaged:\n" + file.getFullPathName()));
    EXPECT_TRUE (strip.hasKeyboardFocus (false)) << "the keys went back to the player strip";
}

TEST_F (ClosedDialog, AFailedLoadsBoxLeavesNothingOfItselfOverTheLibraryWindow)
{
    auto dialogs = std::make_shared<ScriptedFilesRealMessages>();
    const FileDialogs::ScopedOverride scripted (dialogs);

    // A bank file whose only program dump is cut short.
    juce::MemoryBlock bytes;
    const juce::uint8 start[] = { 0xF0, 0x01, 0x27, 0x02, 0x00, 0x00 };
    bytes.append (start, sizeof (start));
    bytes.append (std::vector<juce::uint8> (200, 0x10).data(), 200);
    const auto file = state->settingsStore().getFolder().getChildFile ("Cut Bank.syx");
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    auto window = showLibraryWindow();
    auto* presets = dynamic_cast<Plugin_Bank*> (window->getContent()->getPresetPage());
    ASSERT_NE (presets, nullptr);

    // PRESET BANK > LOAD > Program Bank, the file chosen, and OK with the mouse.
    ASSERT_NO_FATAL_FAILURE (expectNoPictureLeft<juce::AlertWindow> (*window, [&]
    {
        presets->applyLoadMenu (Plugin_Bank::loadProgramBankItem);
        dialogs->answer (file);
    }, "OK", "load-failure-box-over-library-and-after.png"));

    EXPECT_EQ (dialogs->failures, juce::StringArray ("File Not Loaded: The file is damaged:\n" + file.getFullPathName()));

    window->hideWindow();
    MessagePump::dispatchPending();
}

TEST_F (ClosedDialog, ThePresetBanksSaveDialogLeavesNothingOfItselfWhenSaved)
{
    auto owned = showLibraryWindow();
    auto& window = *owned;

    auto* presets = dynamic_cast<Plugin_Bank*> (window.getContent()->getPresetPage());
    ASSERT_NE (presets, nullptr);

    // SAVE > Save Preset Bank: the plug-in's own file dialog opens over the window (no
    // desktop one is installed here); Save, with the mouse, under the name it proposes.
    ASSERT_NO_FATAL_FAILURE (expectNoPictureLeft<juce::FileChooserDialogBox> (window, [&]
    {
        presets->applySaveMenu (Plugin_Bank::savePresetBankItem);
    }, "Save", "save-dialog-and-after.png"));

    juce::Array<juce::File> saved;
    state->settingsStore().getFolder().findChildFiles (saved, juce::File::findFiles, false, "*.fxb");
    EXPECT_EQ (saved.size(), 1) << "the preset bank was saved";

    window.hideWindow();
    MessagePump::dispatchPending();
}
