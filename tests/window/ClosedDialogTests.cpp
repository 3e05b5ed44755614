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

        const std::shared_ptr<FileDialogs> platform = FileDialogs::makeDefault();
    };

    /** The desktop window of that type that opened since, or null. */
    template <typename WindowType>
    WindowType* windowSince (const juce::Array<juce::Component*>& before)
    {
        for (auto* c : WindowTest::desktopComponents())
            if (auto* w = dynamic_cast<WindowType*> (c); w != nullptr && ! before.contains (c) && w->isVisible())
                return w;

        return nullptr;
    }

    juce::TextButton* findButton (juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == text)
                return b;

            if (auto* found = findButton (*child, text))
                return found;
        }

        return nullptr;
    }

    /** Two pictures, one above the other. */
    juce::Image sheetOf (const juce::Image& top, const juce::Image& bottom)
    {
        juce::Image sheet (juce::Image::RGB, top.getWidth(), top.getHeight() + bottom.getHeight(), true);
        juce::Graphics g (sheet);
        g.drawImageAt (top, 0, 0);
        g.drawImageAt (bottom, 0, top.getHeight());
        return sheet;
    }

    class ClosedDialog : public WindowTest::SynthOutputTest
    {
    protected:
        void SetUp() override
        {
            WindowTest::SynthOutputTest::SetUp();
            processor->setAboutShown (true);    // no About panel over the editor
        }

        void TearDown() override
        {
            MessagePump::dispatchPending();
        }

        /** Waits until the dialog's window has gone, and not a message longer: the server's
            notices of what that uncovered are not read on purpose, as a plug-in whose pointer
            stays still may not read them for seconds.
        */
        static bool closes (const juce::Component::SafePointer<juce::Component>& dialog)
        {
            return WindowTest::stepUntil ([&] { return dialog == nullptr || ! dialog->isShowing(); });
        }

        /** The library window with its PRESET BANK page, in front with the keys. */
        std::unique_ptr<Lib_Manager_Win> showLibraryWindow()
        {
            LibraryWindowParts parts;
            parts.makePresetPage = [this] (std::function<void()>)
            {
                auto page = std::make_unique<Plugin_Bank> (processor->getEditorController().presets(), processor->getEditorController().programs(), processor->getEditorController().settings().getFilesFolder());
                LibraryWindowPage made;
                made.doneButton = &page->getDoneButton();
                made.component = std::move (page);
                return made;
            };

            auto window = std::make_unique<Lib_Manager_Win> (libraryAccess (processor->getEditorController()), std::move (parts));
            window->showWindow();
            EXPECT_TRUE (WindowTest::focusWindow (*window));
            MessagePump::dispatchPending();
            return window;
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
    auto* editor = open.window.get();
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (10, 10);
    ASSERT_TRUE (WindowTest::showFocused (*editor));
    MessagePump::dispatchPending();

    auto& main = *editor->getMainComp();
    auto& strip = main.getKeyboardDrawer()->getPlayer();
    strip.grabKeyboardFocus();
    ScreenGrab::paintNow (*editor);
    const auto before = ScreenGrab::grabWindow (*editor);
    ASSERT_TRUE (before.isValid());

    // FILE > Load Single Program, and the damaged file chosen.
    const auto desktopBefore = WindowTest::desktopComponents();
    main.getProgramCommands().applyFileMenu (ProgramCommands::loadProgramItem);
    dialogs->answer (file);
    MessagePump::dispatchPending();

    EXPECT_EQ (dialogs->failures, juce::StringArray ("File Not Loaded: The file is damaged:\n" + file.getFullPathName()));
    auto* box = windowSince<juce::AlertWindow> (desktopBefore);
    ASSERT_NE (box, nullptr);
    ScreenGrab::paintNow (*box);

    const auto boxArea = editor->getLocalArea (nullptr, box->getScreenBounds()).getIntersection (editor->getLocalBounds());
    ASSERT_FALSE (boxArea.isEmpty());
    const auto withBox = ScreenGrab::grabWindow (*editor);
    ASSERT_GT (ScreenGrab::countDifferences (before, withBox, boxArea), boxArea.getWidth()) << "the box shows over the editor";

    // OK, with the mouse.
    auto* ok = findButton (*box, "OK");
    ASSERT_NE (ok, nullptr);
    const juce::Component::SafePointer<juce::Component> safeBox (box);
    WindowTest::clickThroughWindow (*ok, ok->getLocalBounds().getCentre());
    ASSERT_TRUE (closes (safeBox));

    ScreenGrab::settle (*editor);
    const auto after = ScreenGrab::grabWindow (*editor);
    EXPECT_EQ (ScreenGrab::countDifferences (before, after, boxArea, edgeBlend), 0)
        << "the box's picture stays over the editor, at " << ScreenGrab::differenceBounds (before, after, boxArea, edgeBlend).toString();
    EXPECT_TRUE (strip.hasKeyboardFocus (false)) << "the keys went back to the player strip";

    WidgetTest::writeArtifact (sheetOf (withBox, after), "load-failure-box-and-after.png");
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
    ScreenGrab::paintNow (*window);
    const auto before = ScreenGrab::grabWindow (*window);
    ASSERT_TRUE (before.isValid());

    // PRESET BANK > LOAD > Program Bank, and the file chosen.
    const auto desktopBefore = WindowTest::desktopComponents();
    presets->applyLoadMenu (Plugin_Bank::loadProgramBankItem);
    dialogs->answer (file);
    MessagePump::dispatchPending();

    EXPECT_EQ (dialogs->failures, juce::StringArray ("File Not Loaded: The file is damaged:\n" + file.getFullPathName()));
    auto* box = windowSince<juce::AlertWindow> (desktopBefore);
    ASSERT_NE (box, nullptr);
    ScreenGrab::paintNow (*box);

    const auto boxArea = window->getLocalArea (nullptr, box->getScreenBounds()).getIntersection (window->getLocalBounds());
    ASSERT_FALSE (boxArea.isEmpty());
    const auto withBox = ScreenGrab::grabWindow (*window);
    ASSERT_GT (ScreenGrab::countDifferences (before, withBox, boxArea), boxArea.getWidth());

    auto* ok = findButton (*box, "OK");
    ASSERT_NE (ok, nullptr);
    const juce::Component::SafePointer<juce::Component> safeBox (box);
    WindowTest::clickThroughWindow (*ok, ok->getLocalBounds().getCentre());
    ASSERT_TRUE (closes (safeBox));

    ScreenGrab::settle (*window);
    const auto after = ScreenGrab::grabWindow (*window);
    EXPECT_EQ (ScreenGrab::countDifferences (before, after, boxArea, edgeBlend), 0)
        << "the box's picture stays over the window, at " << ScreenGrab::differenceBounds (before, after, boxArea, edgeBlend).toString();

    WidgetTest::writeArtifact (sheetOf (withBox, after), "load-failure-box-over-library-and-after.png");

    window->hideWindow();
    MessagePump::dispatchPending();
}

TEST_F (ClosedDialog, ThePresetBanksSaveDialogLeavesNothingOfItselfWhenSaved)
{
    auto owned = showLibraryWindow();
    auto& window = *owned;

    auto* presets = dynamic_cast<Plugin_Bank*> (window.getContent()->getPresetPage());
    ASSERT_NE (presets, nullptr);
    ScreenGrab::paintNow (window);
    const auto before = ScreenGrab::grabWindow (window);
    ASSERT_TRUE (before.isValid());

    // SAVE > Save Preset Bank: the platform's file dialog opens over the window.
    const auto desktopBefore = WindowTest::desktopComponents();
    presets->applySaveMenu (Plugin_Bank::savePresetBankItem);
    MessagePump::dispatchPending();

    auto* dialog = windowSince<juce::FileChooserDialogBox> (desktopBefore);
    ASSERT_NE (dialog, nullptr) << "the plug-in's own file dialog (no desktop one is installed here)";
    ScreenGrab::paintNow (*dialog);

    const auto dialogArea = window.getLocalArea (nullptr, dialog->getScreenBounds()).getIntersection (window.getLocalBounds());
    ASSERT_FALSE (dialogArea.isEmpty());
    const auto withDialog = ScreenGrab::grabWindow (window);
    ASSERT_GT (ScreenGrab::countDifferences (before, withDialog, dialogArea), dialogArea.getWidth());

    // Save, with the mouse, under the name the dialog proposes.
    auto* save = findButton (*dialog, "Save");
    ASSERT_NE (save, nullptr);
    ASSERT_TRUE (save->isEnabled());
    const juce::Component::SafePointer<juce::Component> safeDialog (dialog);
    WindowTest::clickThroughWindow (*save, save->getLocalBounds().getCentre());
    ASSERT_TRUE (closes (safeDialog));

    ScreenGrab::settle (window);
    const auto after = ScreenGrab::grabWindow (window);
    EXPECT_EQ (ScreenGrab::countDifferences (before, after, dialogArea, edgeBlend), 0)
        << "the dialog's picture stays over the window, at " << ScreenGrab::differenceBounds (before, after, dialogArea, edgeBlend).toString();

    juce::Array<juce::File> saved;
    state->settingsStore().getFolder().findChildFiles (saved, juce::File::findFiles, false, "*.fxb");
    EXPECT_EQ (saved.size(), 1) << "the preset bank was saved";

    WidgetTest::writeArtifact (sheetOf (withDialog, after), "save-dialog-and-after.png");

    window.hideWindow();
    MessagePump::dispatchPending();
}
