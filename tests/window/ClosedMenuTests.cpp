// What a menu leaves when it closes: nothing of its picture in the window it lay over (also
// behind the file dialog that its item opens), and the keyboard focus where it was.
#include "engine/StateTestSupport.h"
#include "mainwindow/ScriptedFileDialogs.h"

#include "core/adapter/VelkorAudioProcessor.h"
#include "library/LibraryPageTestSupport.h"
#include "library/Lib_Manager_Win.h"
#include "library/LibClass.h"
#include "library/Plugin_Bank.h"
#include "mainwindow/MainComp.h"
#include "mainwindow/VelkorAudioProcessorEditor.h"
#include "panels/EditorPanel.h"
#include "panels/KeyBrd.h"
#include "widgets/QevCont.h"
#include "widgets/VelkorLookAndFeel.h"

#include "support/MessagePump.h"
#include "widgets/WidgetTestSupport.h"
#include "window/GlyphRecorder.h"
#include "window/WindowTestSupport.h"
#include "window/ScreenGrab.h"

namespace
{
    /** File dialogs that take a picture of the library window at the moment one opens:
        what the user sees around (and through, on a compositing desktop) the dialog.
    */
    struct PicturingDialogs : public ScriptedFileDialogs
    {
        void chooseFile (const Request& request, FileCallback onChosen) override
        {
            if (window != nullptr)
            {
                ScreenGrab::paintWaiting (*window);
                pictureBehindDialog = ScreenGrab::grabWindow (*window);
            }

            ScriptedFileDialogs::chooseFile (request, std::move (onChosen));
        }

        juce::Component* window = nullptr;
        juce::Image pictureBehindDialog;
    };

    class ClosedMenu : public WindowTest::SynthOutputTest
    {
    protected:
        /** Opens a LOAD menu through `open`, checks that the server shows it over the
            window, picks its first item (a file dialog opens) and checks that nothing of
            the menu stays: neither behind the file dialog nor once it is cancelled.
        */
        void expectNoPictureLeft (Lib_Manager_Win& window, PicturingDialogs& dialogs, const std::function<void()>& open,
                                  const juce::String& pictureName)
        {
            juce::Component* menu = nullptr;
            WindowTest::PicturesOver pictures;
            ASSERT_NO_FATAL_FAILURE (WindowTest::openOver (window, open, menu, pictures));

            WindowTest::chooseItem (*menu, 1);
            ASSERT_TRUE (WindowTest::pumpUntil ([&] { return dialogs.hasOpenDialog(); }));

            EXPECT_EQ (ScreenGrab::countDifferences (pictures.before, dialogs.pictureBehindDialog, pictures.area), 0)
                << "the menu's picture stays behind the file dialog";

            dialogs.cancel();
            MessagePump::dispatchPending();
            ScreenGrab::paintWaiting (window);
            const auto after = ScreenGrab::grabWindow (window);
            EXPECT_EQ (ScreenGrab::countDifferences (pictures.before, after, pictures.area), 0) << "the menu's picture stays";

            WidgetTest::writeArtifact (WindowTest::sheetOf (pictures.with, dialogs.pictureBehindDialog), pictureName);
        }

        juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
    };
}

TEST_F (ClosedMenu, TheLibraryWindowsLoadMenusLeaveNothingBehindOnEitherPage)
{
    auto dialogs = std::make_shared<PicturingDialogs>();
    const FileDialogs::ScopedOverride scripted (dialogs);

    LibraryWindowParts parts;
    parts.fileDialogs = dialogs;
    auto owned = WindowTest::makeLibraryWindow (*processor, WindowTest::withPresetPage (*processor, std::move (parts)));
    auto& window = *owned;
    dialogs->window = &window;
    ASSERT_TRUE (WindowTest::showInFront (window));

    auto& content = *window.getContent();
    auto* presets = dynamic_cast<Plugin_Bank*> (content.getPresetPage());
    ASSERT_NE (presets, nullptr);

    auto& load = presets->getButton (Plugin_Bank::loadIndex);
    expectNoPictureLeft (window, *dialogs, [presets, &load] { presets->buttonClicked (&load, load.getId()); },
                         "closed-menu-preset-page.png");

    content.showLibrary();
    MessagePump::dispatchPending();
    auto* library = content.getLibraryPage();
    ASSERT_NE (library, nullptr);

    expectNoPictureLeft (window, *dialogs, [library] { library->buttonClicked (library->getButton (LibClass::loadId), LibClass::loadId); },
                         "closed-menu-library-page.png");
}

TEST_F (ClosedMenu, KeysTypedAfterAMenuReachThePlayerStripAgain)
{
    WindowTest::OpenEditor open { *processor };
    ASSERT_TRUE (open.showFocused());
    auto* editor = open.window.get();

    // The window has the system's focus, and knows it.
    ScreenGrab::wake (*editor);
    MessagePump::dispatchPending();

    auto& main = *editor->getMainComp();
    auto& strip = main.getKeyboardDrawer()->getPlayer();
    strip.grabKeyboardFocus();
    ASSERT_TRUE (strip.hasKeyboardFocus (false));

    // Glide Mode's value list, opened by a click on its box.
    auto& control = *main.getEditorPanel()->getControl (13);
    const auto desktopBefore = WindowTest::desktopComponents();
    control.mouseDown (WidgetTest::mouseAt (control, 30, 5));
    control.mouseUp (WidgetTest::mouseAt (control, 30, 5));
    MessagePump::dispatchPending();

    auto* menu = WindowTest::openMenuSince (desktopBefore);
    ASSERT_NE (menu, nullptr);

    // While the menu is open the editor's window loses the system's focus, as it does when a
    // window manager hands the focus to the menu.
    ScreenGrab::focusElsewhere();
    ScreenGrab::wake (*editor);
    ASSERT_TRUE (WindowTest::pumpUntil ([] { return juce::Component::getCurrentlyFocusedComponent() == nullptr; }));

    WindowTest::chooseItem (*menu, 2);
    MessagePump::dispatchPending();
    EXPECT_EQ (WindowTest::openMenuSince (desktopBefore), nullptr);

    EXPECT_TRUE (strip.hasKeyboardFocus (false));
    EXPECT_TRUE (editor->getPeer()->isFocused()) << "the editor's window has the keys again";

    // A key typed now plays its note.
    backend->clearSentBlocks();
    ASSERT_NE (editor->getPeer(), nullptr);
    EXPECT_TRUE (editor->getPeer()->handleKeyPress (juce::KeyPress ('z', juce::ModifierKeys(), 'z')));
    ASSERT_TRUE (state->synthLink().ports().waitForQueuedBlocks());

    bool noteOn = false;

    for (const auto& m : backend->getSentMessages())
        noteOn = noteOn || m.isNoteOn();

    EXPECT_TRUE (noteOn) << "the typed key reached the player strip";

    strip.releaseHeldNotes();
}

TEST_F (ClosedMenu, AnsweredLibraryQuestionsGiveTheKeysBackToTheLibraryStrip)
{
    auto dialogs = std::make_shared<PicturingDialogs>();
    LibraryWindowParts parts;
    parts.fileDialogs = dialogs;

    auto owned = WindowTest::makeLibraryWindow (*processor, std::move (parts));
    auto& window = *owned;
    ASSERT_TRUE (WindowTest::showInFront (window));

    auto& content = *window.getContent();
    content.showLibrary();
    MessagePump::dispatchPending();
    auto& page = *content.getLibraryPage();

    auto& strip = *content.getKeyPlayer();
    strip.grabKeyboardFocus();
    ASSERT_TRUE (strip.hasKeyboardFocus (false));

    // ADD CURRENT asks for a name in the overlay, whose text field takes the keys.
    page.buttonClicked (page.getButton (LibClass::addCurrentId), LibClass::addCurrentId);
    ASSERT_TRUE (page.isDialogShown());
    EXPECT_TRUE (page.getDialog()->textEditor.hasKeyboardFocus (false));

    page.lastAnswer();     // CANCEL
    EXPECT_FALSE (page.isDialogShown());
    EXPECT_TRUE (strip.hasKeyboardFocus (false)) << "the keys went back to the strip";

    // The same after an answer that adds the program.
    page.buttonClicked (page.getButton (LibClass::addCurrentId), LibClass::addCurrentId);
    page.getDialog()->textEditor.setText ("Kept");
    page.firstAnswer();
    EXPECT_EQ (page.getList().getNumRecords(), 1);
    EXPECT_TRUE (strip.hasKeyboardFocus (false));
}
