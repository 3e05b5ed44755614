// Opens the library window on the X server and keeps a picture of its LIBRARY page, and of the
// message boxes that tell of a library file it cannot use, of a load that took nothing and of
// library changes that wait for the folder.
#include <gtest/gtest.h>

#include "core/adapter/VelkorAudioProcessor.h"
#include "library/LibraryPageTestSupport.h"
#include "support/InProcessMidiBackend.h"
#include "library/LibClass.h"
#include "library/LibraryFile.h"
#include "library/Lib_Manager_Win.h"
#include "library/Plugin_Bank.h"
#include "widgets/VelkorLookAndFeel.h"

#include "core/engine/FolderLock.h"

#include "support/MessagePump.h"
#include "widgets/WidgetTestSupport.h"
#include "window/WindowTestSupport.h"

TEST (LibraryWindowOnScreen, OpensCentredInFrontAndShowsTheLibrary)
{
    // Keeps the shared look-and-feel alive until every window and box below is gone.
    juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
    WindowTest::TempSettings settings;

    // A default library of a few programs, as a user would have.
    {
        juce::MemoryBlock records;

        for (auto name : { "Warm Pad", "Fat Bass", "Sync Lead", "Glass Bells" })
        {
            // Each record is a 256-byte program image, zeroed except for its name and category.
            juce::uint8 image[256] = {};
            ProgramImage::writeName (image, sizeof (image), name);
            // The category is the name's hash masked to 0..15, so it is the same for a name on
            // every run and always within that range.
            image[ProgramImage::categoryIndex] = (juce::uint8) (juce::String (name).hashCode() & 15);
            records.append (image, sizeof (image));
        }

        const auto bytes = LibraryFile::makeFileBytes (records);
        // The library page reads this file: the four records checked below come from it.
        ASSERT_TRUE (settings.folder.getChildFile ("mdskLib.m_l").replaceWithData (bytes.getData(), bytes.getSize()));
    }

    VelkorAudioProcessor processor (MidiCntrStateOptions { settings.folder, std::make_shared<InProcessMidiBackend>() });

    // Two passes: the second opens a new window after the first was hidden and destroyed, and it
    // must behave the same way; only the first pass takes the picture.
    for (int request = 0; request < 2; ++request)
    {
        auto window = std::make_unique<Lib_Manager_Win> (libraryAccess (processor.getEditorController()), LibraryWindowParts());
        window->showWindow();
        // Lets the window finish showing before its state is checked.
        MessagePump::dispatchPending();

        EXPECT_TRUE (window->isOnDesktop());
        EXPECT_TRUE (window->isShowing());
        EXPECT_TRUE (window->isAlwaysOnTop());
        EXPECT_EQ (window->getWidth(), 1000);
        EXPECT_EQ (window->getHeight(), 620);

        const auto screen = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds());
        ASSERT_NE (screen, nullptr);
        // Centred on the display that holds it, to within 2 pixels on each axis.
        EXPECT_NEAR (window->getScreenBounds().getCentreX(), screen->userArea.getCentreX(), 2);
        EXPECT_NEAR (window->getScreenBounds().getCentreY(), screen->userArea.getCentreY(), 2);

        auto& content = *window->getContent();
        content.showLibrary();
        MessagePump::dispatchPending();
        // ASSERT ends the test here if no page was made, before the dereference below.
        ASSERT_NE (content.getLibraryPage(), nullptr);
        EXPECT_EQ (content.getLibraryPage()->getList().getNumRecords(), 4);

        if (request == 0)
        {
            // Selects every row so that the picture also shows the selection highlight.
            content.getLibraryPage()->listAllSelected();
            WidgetTest::writeArtifact (window->createComponentSnapshot (window->getLocalBounds()), "library-window.png");
        }

        window->hideWindow();
        MessagePump::dispatchPending();
        EXPECT_FALSE (window->isShowing());

        // Destroyed and pumped inside the loop so that the next pass starts with no window left
        // over.
        window.reset();
        MessagePump::dispatchPending();
    }
}

TEST (LibraryWindowOnScreen, ALibraryFileItCannotUseAndAFailedLoadAreToldInAMessageBox)
{
    juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
    WindowTest::TempSettings settings;

    // A default library cut short inside its second record.
    ASSERT_TRUE (WindowTest::writeLibraryCutShort (settings.folder));

    VelkorAudioProcessor processor (MidiCntrStateOptions { settings.folder, std::make_shared<InProcessMidiBackend>() });
    auto window = std::make_unique<Lib_Manager_Win> (libraryAccess (processor.getEditorController()), LibraryWindowParts());
    window->showWindow();
    MessagePump::dispatchPending();

    // The desktop components before the page opens, so that windowSince finds only the box the
    // page causes.
    auto before = WindowTest::desktopComponents();
    window->getContent()->showLibrary();
    MessagePump::dispatchPending();
    // Only the whole record before the cut is listed; the broken second one is left out.
    EXPECT_EQ (window->getContent()->getLibraryPage()->getList().getNumRecords(), 1);

    auto* alert = WindowTest::windowSince<juce::AlertWindow> (before);
    ASSERT_NE (alert, nullptr);
    EXPECT_TRUE (alert->isShowing());
    EXPECT_TRUE (alert->isAlwaysOnTop()) << "in front of the library window, which is always on top";
    EXPECT_EQ (alert->getName(), "Library File Damaged");
    WidgetTest::writeArtifact (alert->createComponentSnapshot (alert->getLocalBounds()), "library-file-message.png");

    // Closes the box with result 0, as a button would; afterwards no alert window newer than the
    // list is left.
    alert->exitModalState (0);
    MessagePump::dispatchPending();
    EXPECT_EQ (WindowTest::windowSince<juce::AlertWindow> (before), nullptr);

    // The same box for a preset that is no preset.
    const auto empty = settings.folder.getChildFile ("empty.fxp");
    // A file of zero bytes, which cannot be a preset.
    ASSERT_TRUE (empty.create().wasOk());
    auto& controller = processor.getEditorController();
    // A bank over the controller's presets and programs and its files folder, so the file can be
    // loaded directly.
    Plugin_Bank presets (controller.presets(), controller.programs(), controller.settings().getFilesFolder());
    // Taken again, because the first box has closed.
    before = WindowTest::desktopComponents();
    // The load fails and reports it in a box of its own.
    EXPECT_FALSE (presets.loadPresetFile (empty));
    MessagePump::dispatchPending();

    alert = WindowTest::windowSince<juce::AlertWindow> (before);
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), "File Not Loaded");
    WidgetTest::writeArtifact (alert->createComponentSnapshot (alert->getLocalBounds()), "load-failure-message.png");

    alert->exitModalState (0);
    MessagePump::dispatchPending();

    window.reset();
    MessagePump::dispatchPending();
}

TEST (LibraryWindowOnScreen, LibraryChangesThatWaitForTheFolderAreToldInAMessageBox)
{
    juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
    WindowTest::TempSettings settings;

    // An instance that read a library of one program added another and ended while the folder
    // was held: its change is kept for later.
    const auto program = [] (const char* name)
    {
        juce::uint8 image[256] = {};
        ProgramImage::writeName (image, sizeof (image), name);
        return juce::MemoryBlock (image, sizeof (image));
    };

    const auto path = settings.folder.getChildFile (LibraryFile::defaultFileName);
    auto records = program ("Warm Pad");
    const auto fileBytes = LibraryFile::makeFileBytes (records);
    ASSERT_TRUE (path.replaceWithData (fileBytes.getData(), fileBytes.getSize()));
    {
        // Plays the instance that ended: it reads the one-record file, adds a second program and
        // keeps that change pending.
        LibraryFile ended (path);
        ASSERT_TRUE (ended.open (records).read);
        records.append (program ("Fat Bass").getData(), 256);
        ASSERT_TRUE (ended.keepPending (records).kept);
    }

    // The library page opens while another instance holds the folder.
    VelkorAudioProcessor processor (MidiCntrStateOptions { settings.folder, std::make_shared<InProcessMidiBackend>() });
    // Holds the folder lock as another instance would, so the page cannot merge the kept change
    // yet.
    auto other = std::make_unique<ScopedFolderLock> (settings.folder);
    ASSERT_TRUE (other->isLocked());

    auto window = std::make_unique<Lib_Manager_Win> (libraryAccess (processor.getEditorController()), LibraryWindowParts());
    window->showWindow();
    MessagePump::dispatchPending();

    const auto before = WindowTest::desktopComponents();
    window->getContent()->showLibrary();
    MessagePump::dispatchPending();
    // Still one record, because the kept change waits while the folder is held.
    EXPECT_EQ (window->getContent()->getLibraryPage()->getList().getNumRecords(), 1);

    auto* alert = WindowTest::windowSince<juce::AlertWindow> (before);
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getName(), LibClass::keptWaitingTitle);
    WidgetTest::writeArtifact (alert->createComponentSnapshot (alert->getLocalBounds()), "library-changes-waiting.png");

    // The folder is let go while the box still shows: the page's next look merges the changes,
    // and the box that says they wait closes before the one that says what the merge did.
    const juce::Component::SafePointer<juce::AlertWindow> waiting (alert);
    const auto beforeMerge = WindowTest::desktopComponents();
    other.reset();
    // Asks the page to look at the file now; with the lock gone it merges the kept record.
    window->getContent()->getLibraryPage()->checkLibraryFile();
    MessagePump::dispatchPending();

    EXPECT_TRUE (waiting == nullptr || ! waiting->isVisible()) << "the untrue box is left on screen";
    auto* restored = WindowTest::windowSince<juce::AlertWindow> (beforeMerge);
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getName(), LibClass::restoredTitle);
    // Two records after the merge: the one that was on file and the one that was kept.
    EXPECT_EQ (window->getContent()->getLibraryPage()->getList().getNumRecords(), 2);

    // Closes the box that reports the merge before the window goes.
    restored->exitModalState (0);
    MessagePump::dispatchPending();
    window.reset();
    MessagePump::dispatchPending();
}
