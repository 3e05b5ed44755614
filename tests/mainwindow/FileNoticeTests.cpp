// The editor tells the user of a problem with the plug-in's own files once, in a message box.
#include "adapter/ProcessorTestSupport.h"

#include "core/adapter/EditorSize.h"
#include "mainwindow/MainComp.h"
#include "mainwindow/ScriptedFileDialogs.h"

#include <sys/stat.h>

namespace
{
// Each test writes or damages files before it calls makeProcessor, so the processor reads them at
// start-up, and then it opens editors on that processor; every message box goes to the scripted
// dialogs, where the test counts it.
class EditorFileNotices : public ProcessorTest
{
protected:
    // The drain runs before the editor is returned, so a notice that the editor queues while it is
    // built has already reached the dialogs when the test looks.
    std::unique_ptr<MainComp> openEditor()
    {
        auto main = std::make_unique<MainComp> (processor->getEditorController());
        main->setSize (EditorSize::unscaledWidth, EditorSize::unscaledHeight);
        drain();
        return main;
    }

    // Notices can come by two routes, the state's event hub and the message thread's pending
    // callbacks, so both are dispatched.
    void drain()
    {
        processor->getMidiCntrState().eventHub().dispatchPendingEvents();
        MessagePump::dispatchPending();
    }

    // Declared before scope, so the object already exists when scope is built from it: members are
    // built in the order they are declared.
    std::shared_ptr<ScriptedFileDialogs> dialogs = std::make_shared<ScriptedFileDialogs>();
    FileDialogs::ScopedOverride scope { dialogs };
    // Left empty by the fixture, so that a test can prepare the files first.
    std::unique_ptr<VelkorAudioProcessor> processor;
};
} // namespace

TEST_F (EditorFileNotices, AProblemAtStartIsShownOnceWhenTheEditorOpens)
{
    // The damaged file must be on disk before the processor exists, because the problem under test
    // is the one found at start-up.
    writeFile (settingsFile(), "damaged");
    processor = makeProcessor();
    // Marking the About panel as already shown keeps the first-opening panel out of the way, so
    // the only box counted is the notice.
    processor->setAboutShown (true);

    auto main = openEditor();

    ASSERT_EQ (dialogs->failures.size(), 1);
    EXPECT_TRUE (dialogs->failures[0].contains ("The settings file was damaged"));
    // The message has to name the settings file's full path with ".corrupt" appended, not only say
    // that something failed.
    EXPECT_TRUE (dialogs->failures[0].contains (settingsFile().getFullPathName() + ".corrupt"));

    // Not again: neither later nor in the next editor of this instance.
    drain();
    // Resetting the editor and building a new one on the same processor checks that the notice is
    // remembered per instance, not per editor.
    main.reset();
    main = openEditor();
    EXPECT_EQ (dialogs->failures.size(), 1);
}

TEST_F (EditorFileNotices, AProblemWhileTheEditorIsOpenIsShownAtOnceAndOnce)
{
    processor = makeProcessor();
    processor->setAboutShown (true);
    auto main = openEditor();
    EXPECT_TRUE (dialogs->failures.isEmpty());

    // Making the ports file read-only (0444) makes the next save fail; ASSERT stops the test if
    // chmod itself fails, since the rest would then prove nothing.
    ASSERT_EQ (::chmod (portsFile().getFullPathName().toRawUTF8(), 0444), 0);
    auto& state = processor->getMidiCntrState();

    // Two saves in a row both fail, yet one box in total is expected: the same problem is not told
    // twice.
    for (const auto* name : { "First In", "Second In" })
    {
        state.settingsStore().setPortName (0, name);
        state.synthLink().savePortSettings();
        drain();
    }

    ASSERT_EQ (dialogs->failures.size(), 1);
    EXPECT_TRUE (dialogs->failures[0].contains ("The MIDI ports file is read-only"));
    EXPECT_EQ (processor->getMidiCntrState().settingsStore().getPortName (0), "Second In") << "the choice stays in memory";
}

TEST_F (EditorFileNotices, TheBoxThatSaysKeptChangesWaitClosesOnceTheyAreMergedBeforeTheMergeIsTold)
{
    // A first start makes the files; then an instance keeps the MIDI channel as it ends.
    makeProcessor().reset();
    PendingChanges kept;
    kept.settingsItems = { { SettingsList::midiChannelItem, juce::String ("1"), "5" } };
    std::unique_ptr<MainComp> main;

    {
        // While this scope holds the folder lock, the new processor cannot merge the kept changes,
        // so its editor opens with the kept-changes-waiting box.
        const ScopedFolderLock held (folder());
        // An empty juce::File here would mean that no file of pending changes was written, and
        // then there would be nothing to wait for.
        ASSERT_NE (PendingChangesFiles::write (folder(), PendingChangesFiles::Owner::state, kept).file, juce::File());

        processor = makeProcessor();
        processor->setAboutShown (true);
        main = openEditor();
        EXPECT_EQ (dialogs->shownFailures, juce::StringArray { MainComp::keptChangesWaitingTitle });
        EXPECT_TRUE (dialogs->failures[0].contains ("still wait")) << dialogs->failures[0];
    }

    // The lock was released as the scope ended, so this retry can merge the kept changes.
    processor->getMidiCntrState().retryKeptChanges();
    drain();

    // The order is the point: the waiting box is opened, then closed, and only after that is the
    // notices box opened to tell of the merge.
    EXPECT_EQ (dialogs->boxes, juce::StringArray::fromLines (juce::String ("open ") + MainComp::keptChangesWaitingTitle + "\nclose " + MainComp::keptChangesWaitingTitle + "\nopen " + MainComp::fileNoticesTitle));
    EXPECT_TRUE (dialogs->failures[1].contains ("takes changes")) << dialogs->failures[1];

    // Nothing more to close, or to tell.
    drain();
    EXPECT_EQ (dialogs->boxes.size(), 3);
}
