// Library pages of two plug-in instances on one settings folder, in one process and in two:
// adds, deletes, LOAD with append and closes in turn lose nothing, a showing page takes in
// what the other stored, a library emptied on purpose stays empty, and a save never replaces
// a file it did not merge with, however the processes' saves fall.
#include "LibraryPageTestSupport.h"
#include "engine/helper/HeldRename.h"
#include "seams/FileTestHooks.h"

#include <cerrno>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace LibraryPageTest;
using LibraryTest::makeRecord;
using LibraryTest::namesOf;

namespace
{
    const Record alpha = makeRecord ("Alpha", 1, 1);
    const Record bravo = makeRecord ("Bravo", 2, 2);
    const Record charlie = makeRecord ("Charlie", 3, 3);
    const Record delta = makeRecord ("Delta", 4, 4);
    const Record echo = makeRecord ("Echo", 5, 5);

    /** An instance of the plug-in: its processor on the shared settings folder, and its
        library page while it is open.
    */
    struct Instance
    {
        Instance (MidiCntrStateOptions options, std::shared_ptr<ScriptedFileDialogs> d)
            : dialogs (std::move (d)),
              processor (std::make_unique<VelkorAudioProcessor> (std::move (options)))
        {
        }

        ~Instance()
        {
            page.reset();
            processor.reset();
        }

        /** Opens the LIBRARY page, which reads the default library file. */
        LibClass& open()
        {
            page = std::make_unique<LibClass> (processor->getEditorController().programs(), processor->getEditorController().presets(), processor->getEditorController().settings().getFilesFolder(), dialogs);
            page->setSize (1000, 528);
            page->readDefaultLibrary();
            return *page;
        }

        /** The editor closes: the page goes and saves the library. */
        void close()    { page.reset(); }

        /** ADD CURRENT of a program, named as it is. */
        void add (const Record& r)
        {
            processor->getMidiCntrState().bankStore().pluginBank().setEditBuffer (r.data(), r.size());
            page->buttonClicked (page->getButton (LibClass::addCurrentId), LibClass::addCurrentId);
            ASSERT_TRUE (page->isDialogShown());
            page->getDialog()->buttonClicked (nullptr, TextInputCont::firstButtonId);
        }

        /** Selects a program as a click on its row does, without applying it. */
        void select (const Record& r)
        {
            auto& list = page->getList();
            list.selectRow (list.getRowOfRecord (list.findRecord (r.data(), r.size())));
        }

        /** DELETE of a program, answered OK. */
        void remove (const Record& r)
        {
            page->listAllSelected();
            select (r);
            page->buttonClicked (page->getButton (LibClass::deleteId), LibClass::deleteId);
            ASSERT_TRUE (page->isDialogShown());
            page->getDialog()->buttonClicked (nullptr, TextInputCont::firstButtonId);
        }

        /** LOAD, "From Library File", the file confirmed and the question answered YES. */
        void appendLibraryFile (const juce::File& file)
        {
            page->applyLoadMenuResult (LibClass::libraryFileItem);
            dialogs->answer (file);
            ASSERT_TRUE (page->isDialogShown());
            page->getDialog()->buttonClicked (nullptr, TextInputCont::firstButtonId);
        }

        juce::StringArray names() const     { return namesOf (page->getList().getRecords()); }

        std::shared_ptr<ScriptedFileDialogs> dialogs;
        std::unique_ptr<VelkorAudioProcessor> processor;
        std::unique_ptr<LibClass> page;
    };

    /** The peer program: another instance in a process of its own, driven line by line. */
    class PeerProcess
    {
    public:
        PeerProcess()
        {
            int toPeer[2] = { -1, -1 }, fromPeer[2] = { -1, -1 };

            if (::pipe (toPeer) != 0 || ::pipe (fromPeer) != 0)
                return;

            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init (&actions);
            posix_spawn_file_actions_adddup2 (&actions, toPeer[0], 0);
            posix_spawn_file_actions_adddup2 (&actions, fromPeer[1], 1);
            posix_spawn_file_actions_addclose (&actions, toPeer[1]);
            posix_spawn_file_actions_addclose (&actions, fromPeer[0]);

            char path[] = VELKOR_LIBRARY_PEER;
            char* argv[] = { path, nullptr };
            started = ::posix_spawn (&pid, path, &actions, nullptr, argv, environ) == 0;
            posix_spawn_file_actions_destroy (&actions);

            ::close (toPeer[0]);
            ::close (fromPeer[1]);
            input = toPeer[1];
            output = fromPeer[0];
        }

        ~PeerProcess()
        {
            send ("quit");

            if (input >= 0)
                ::close (input);

            if (output >= 0)
                ::close (output);

            if (started)
            {
                int status = 0;
                ::waitpid (pid, &status, 0);
            }
        }

        bool isRunning() const noexcept     { return started; }

        /** Sends a command and returns the peer's answer line, or "no answer" when none comes
            within a minute (a peer that hangs fails the test instead of holding it up).
        */
        std::string ask (const std::string& command)
        {
            return send (command) ? answer() : "no answer";
        }

        /** Sends a command without waiting for its answer. */
        bool send (const std::string& command)
        {
            const auto text = command + "\n";
            return input >= 0 && ::write (input, text.data(), text.size()) == (ssize_t) text.size();
        }

        /** The answer to the command sent last. */
        std::string answer()
        {
            std::string line;

            while (true)
            {
                pollfd waiting { output, POLLIN, 0 };

                if (::poll (&waiting, 1, 60000) <= 0)
                    return "no answer";

                char c = 0;

                if (::read (output, &c, 1) != 1)
                    return "no answer";

                if (c == '\n')
                    return line;

                line += c;
            }
        }

    private:
        pid_t pid = 0;
        bool started = false;
        int input = -1, output = -1;
    };

    class LibraryInstances : public LibraryPageFixture
    {
    protected:
        void SetUp() override
        {
            LibraryPageFixture::SetUp();
            first = std::make_unique<Instance> (options(), dialogs);
            second = std::make_unique<Instance> (options(), dialogs);
        }

        void TearDown() override
        {
            first.reset();
            second.reset();
            LibraryPageFixture::TearDown();
        }

        juce::File libraryFile() const      { return folder().getChildFile ("mdskLib.m_l"); }

        juce::StringArray namesInFile() const
        {
            juce::MemoryBlock bytes;
            libraryFile().loadFileAsData (bytes);
            return namesOf (LibraryFile::parseDefaultFile (bytes).records);
        }

        /** The kept changes went in: the file and the second page hold `names`, no kept file
            is left, and the page's notices, `numNotices` by now, end with the one that says so.
        */
        void expectKeptChangesTaken (const juce::StringArray& names, int numNotices)
        {
            EXPECT_EQ (namesInFile(), names);
            EXPECT_EQ (second->names(), names);
            EXPECT_TRUE (PendingChangesFiles::find (folder(), PendingChangesFiles::Owner::library).empty());
            ASSERT_EQ (dialogs->failures.size(), numNotices);
            EXPECT_TRUE (dialogs->failures[numNotices - 1].startsWith (juce::String (LibClass::restoredTitle) + ": The library takes changes"))
                << dialogs->failures[numNotices - 1];
        }

        void writeLibrary (std::initializer_list<Record> records)
        {
            const auto bytes = LibraryFile::makeFileBytes (LibraryTest::blockOf (records));
            writeFile (libraryFile(), bytes.getData(), bytes.getSize());
        }

        /** The peer opens the library (answering `opened`), makes one change and closes: its
            save has read and merged, and holds the folder while its rename waits for signals.
        */
        void closePeerHeldBeforeItsRename (PeerProcess& peer, HeldRename::Signals& signals,
                                           const std::string& opened, const std::string& change)
        {
            ASSERT_TRUE (peer.isRunning());
            ASSERT_TRUE (signals.isOpen());
            EXPECT_EQ (peer.ask ("open " + folder().getFullPathName().toStdString()), opened);
            EXPECT_EQ (peer.ask (change), "ok");
            EXPECT_EQ (peer.ask ("hold " + signals.getFolder().getFullPathName().toStdString()), "ok");
            ASSERT_TRUE (peer.send ("close"));
            ASSERT_TRUE (signals.waitUntilHeld());
        }

        std::unique_ptr<Instance> first, second;
    };

}

//==============================================================================
TEST_F (LibraryInstances, TwoPagesAddAndCloseInTurnAndKeepBothPrograms)
{
    writeLibrary ({ alpha });

    // The second opens its page first; the first adds and closes, then the second.
    second->open();
    first->open();
    first->add (bravo);
    first->close();
    EXPECT_EQ (namesInFile(), juce::StringArray ({ "Alpha", "Bravo" }));

    second->add (charlie);
    second->close();
    EXPECT_EQ (namesInFile(), juce::StringArray ({ "Alpha", "Bravo", "Charlie" }));

    // Deletes in turn, each without having seen the other's.
    first->open();
    second->open();
    first->remove (alpha);
    second->remove (charlie);
    first->close();
    second->close();
    EXPECT_EQ (namesInFile(), juce::StringArray ({ "Bravo" }));

    // LOAD with append on one side while the other adds.
    const auto other = temp.root.getChildFile ("other.m_l");
    const auto bytes = LibraryFile::makeFileBytes (LibraryTest::blockOf ({ delta, echo }));
    ASSERT_TRUE (other.replaceWithData (bytes.getData(), bytes.getSize()));

    first->open();
    second->open();
    first->appendLibraryFile (other);
    EXPECT_EQ (first->names(), juce::StringArray ({ "Bravo", "Delta", "Echo" }));
    second->add (alpha);
    second->close();
    first->close();
    EXPECT_EQ (namesInFile(), juce::StringArray ({ "Bravo", "Alpha", "Delta", "Echo" }));

    EXPECT_TRUE (dialogs->failures.isEmpty()) << dialogs->failures.joinIntoString ("\n");
}

TEST_F (LibraryInstances, AnInstanceThatChangedNothingWritesNothing)
{
    writeLibrary ({ alpha, bravo });
    const auto before = readBytes (libraryFile());
    libraryFile().setLastModificationTime (juce::Time (2001, 0, 1, 0, 0));

    first->open();
    second->open();
    second->add (charlie);
    second->close();

    // The first only looked: closing it leaves the second's file as it is.
    const auto stored = readBytes (libraryFile());
    first->close();
    EXPECT_EQ (readBytes (libraryFile()), stored);
    EXPECT_EQ (namesInFile(), juce::StringArray ({ "Alpha", "Bravo", "Charlie" }));

    // And a page that only looked writes nothing at all.
    writeLibrary ({ alpha, bravo });
    libraryFile().setLastModificationTime (juce::Time (2001, 0, 1, 0, 0));
    first->open();
    first->close();
    EXPECT_EQ (readBytes (libraryFile()), before);
    EXPECT_EQ (libraryFile().getLastModificationTime(), juce::Time (2001, 0, 1, 0, 0));
}

TEST_F (LibraryInstances, AShowingPageTakesInWhatTheOtherStoredAndKeepsItsSelection)
{
    writeLibrary ({ alpha, bravo, charlie });
    auto& shown = first->open();
    second->open();

    // The first works with Bravo: clicked (applied), then edited in the editor.
    first->select (bravo);
    shown.applySelectedProgram();
    auto edited = bravo;
    edited[10] ^= 0x11;
    first->processor->getMidiCntrState().bankStore().pluginBank().setEditBuffer (edited.data(), edited.size());

    EXPECT_FALSE (shown.checkLibraryFile());

    second->add (delta);
    second->remove (alpha);
    second->close();

    EXPECT_TRUE (shown.checkLibraryFile());
    EXPECT_EQ (first->names(), juce::StringArray ({ "Bravo", "Charlie", "Delta" }));
    EXPECT_EQ (shown.getList().getRecordDisplayName (shown.getList().getSelectedRecord()).trimEnd(), "Bravo");
    EXPECT_EQ (shown.getCategories().getLabel (CatContainer::listAllIndex)->text, "Size: 3");
    EXPECT_TRUE (shown.getButton (LibClass::deleteId)->isVisible());

    // Taking it in applies nothing: the edit stays.
    Record now {};
    first->processor->getMidiCntrState().bankStore().pluginBank().copyEditBuffer (now.data(), now.size());
    EXPECT_EQ (now, edited);

    // A second look finds nothing new, and the first, which changed nothing, writes nothing.
    EXPECT_FALSE (shown.checkLibraryFile());
    const auto stored = readBytes (libraryFile());
    first->close();
    EXPECT_EQ (readBytes (libraryFile()), stored);
}

TEST_F (LibraryInstances, ALibraryEmptiedOnPurposeStaysEmpty)
{
    writeLibrary ({ alpha, bravo });
    auto& shown = first->open();
    ASSERT_EQ (shown.getList().getNumRecords(), 2);

    shown.buttonClicked (shown.getButton (LibClass::clearAllId), LibClass::clearAllId);
    shown.getDialog()->buttonClicked (nullptr, TextInputCont::middleButtonId);      // NO: no save first
    ASSERT_EQ (shown.getList().getNumRecords(), 0);
    first->close();

    // Both markers and no record, which reads back as an empty library.
    EXPECT_EQ (readBytes (libraryFile()), std::string ("Mopho  Libr >< Mopho  Libr"));
    auto& reopened = second->open();
    EXPECT_EQ (reopened.getList().getNumRecords(), 0);
    EXPECT_TRUE (dialogs->failures.isEmpty());

    // Emptied meanwhile by the other side: what this side added still goes in.
    writeLibrary ({ alpha, bravo });
    first->open();
    second->open();
    second->add (charlie);
    first->page->buttonClicked (first->page->getButton (LibClass::clearAllId), LibClass::clearAllId);
    first->page->getDialog()->buttonClicked (nullptr, TextInputCont::middleButtonId);
    first->close();
    second->close();
    EXPECT_EQ (namesInFile(), juce::StringArray ({ "Charlie" }));
}

TEST_F (LibraryInstances, TwoProcessesAddDeleteAndCloseInTurnAndLoseNothing)
{
    writeLibrary ({ alpha });
    PeerProcess peer;
    ASSERT_TRUE (peer.isRunning());

    const auto path = folder().getFullPathName().toStdString();
    ASSERT_EQ (path.find (' '), std::string::npos);

    // The peer opens first; this process adds and closes, then the peer.
    EXPECT_EQ (peer.ask ("open " + path), "ok 1");
    first->open();
    first->add (bravo);
    first->close();
    EXPECT_EQ (peer.ask ("add Charlie 3 3"), "ok");
    EXPECT_EQ (peer.ask ("close"), "ok");
    EXPECT_EQ (namesInFile(), juce::StringArray ({ "Alpha", "Bravo", "Charlie" }));

    // Deletes on both sides; the peer looks at the file while it still has a change of its own.
    EXPECT_EQ (peer.ask ("open " + path), "ok 3");
    first->open();
    first->remove (alpha);
    EXPECT_EQ (peer.ask ("delete Charlie"), "ok");
    first->close();
    EXPECT_EQ (peer.ask ("check"), "ok changed");
    EXPECT_EQ (peer.ask ("names"), "ok Bravo");
    EXPECT_EQ (peer.ask ("close"), "ok");
    EXPECT_EQ (namesInFile(), juce::StringArray ({ "Bravo" }));

    // LOAD with append here, an add there; this side closes last.
    const auto other = temp.root.getChildFile ("other.m_l");
    const auto bytes = LibraryFile::makeFileBytes (LibraryTest::blockOf ({ delta, echo }));
    ASSERT_TRUE (other.replaceWithData (bytes.getData(), bytes.getSize()));

    EXPECT_EQ (peer.ask ("open " + path), "ok 1");
    first->open();
    first->appendLibraryFile (other);
    EXPECT_EQ (peer.ask ("add Alpha 1 1"), "ok");
    EXPECT_EQ (peer.ask ("close"), "ok");
    first->close();
    EXPECT_EQ (namesInFile(), juce::StringArray ({ "Bravo", "Alpha", "Delta", "Echo" }));

    // The records are the very bytes both sides added.
    juce::MemoryBlock fileBytes;
    libraryFile().loadFileAsData (fileBytes);
    EXPECT_TRUE (LibraryFile::sameBytes (LibraryFile::parseDefaultFile (fileBytes).records,
                                         LibraryTest::blockOf ({ bravo, alpha, delta, echo })));
}

TEST_F (LibraryInstances, ASaveWaitsForAProcessThatIsBetweenItsReadAndItsRename)
{
    writeLibrary ({ alpha });
    PeerProcess peer;
    HeldRename::Signals signals (temp.root.getChildFile ("signals"));

    // The peer adds a program and closes: its save has read and merged, and its rename waits.
    closePeerHeldBeforeItsRename (peer, signals, "ok 1", "add Bravo 2 2");

    // This side's save meanwhile writes nothing, and says so.
    first->open();
    first->add (charlie);
    EXPECT_FALSE (first->page->saveDefaultLibrary());
    EXPECT_EQ (namesInFile(), juce::StringArray ({ "Alpha" }));

    signals.release();
    EXPECT_EQ (peer.answer(), "ok");
    EXPECT_EQ (namesInFile(), juce::StringArray ({ "Alpha", "Bravo" }));

    // Its next save merges with what the peer stored.
    first->close();
    EXPECT_EQ (namesInFile(), juce::StringArray ({ "Alpha", "Bravo", "Charlie" }));
    EXPECT_TRUE (dialogs->failures.isEmpty()) << dialogs->failures.joinIntoString ("\n");
}

TEST_F (LibraryInstances, APageClosingWhileAProcessHoldsTheFolderKeepsItsChangesForTheNextStart)
{
    writeLibrary ({ alpha, bravo });
    PeerProcess peer;
    HeldRename::Signals signals (temp.root.getChildFile ("signals"));

    // The peer adds a program and closes: it holds the folder while its rename waits.
    closePeerHeldBeforeItsRename (peer, signals, "ok 2", "add Charlie 3 3");

    // This page closes meanwhile: its last save cannot be made, and nothing is lost or told.
    first->open();
    first->add (delta);
    first->remove (alpha);
    first->close();
    EXPECT_EQ (namesInFile(), juce::StringArray ({ "Alpha", "Bravo" }));
    EXPECT_EQ (PendingChangesFiles::find (folder(), PendingChangesFiles::Owner::library).size(), 1u);
    EXPECT_TRUE (dialogs->failures.isEmpty()) << dialogs->failures.joinIntoString ("\n");

    signals.release();
    EXPECT_EQ (peer.answer(), "ok");
    EXPECT_EQ (namesInFile(), juce::StringArray ({ "Alpha", "Bravo", "Charlie" }));

    // The next page to open merges them over what the peer stored, and says so.
    second->open();
    expectKeptChangesTaken ({ "Bravo", "Charlie", "Delta" }, 1);
    EXPECT_TRUE (dialogs->failures[0].contains ("(1 program added, 1 removed)")) << dialogs->failures[0];
}

TEST_F (LibraryInstances, APageOpenedWhileTheFolderIsHeldWaitsBrieflySaysSoAndMergesOnceItIsFree)
{
    writeLibrary ({ alpha, bravo });

    // An instance adds a program and closes while another holds the folder: kept for later.
    auto other = std::make_unique<ScopedFolderLock> (folder());
    ASSERT_TRUE (other->isLocked());
    first->open();
    first->add (delta);
    first->close();
    ASSERT_EQ (PendingChangesFiles::find (folder(), PendingChangesFiles::Owner::library).size(), 1u);

    // The next page waits for the folder once, briefly, and tells that the changes wait.
    std::vector<int> waits;
    setFolderLockWaitHook ([&waits] (const juce::File&, int maxWaitMs) { waits.push_back (maxWaitMs); });
    auto& opened = second->open();
    EXPECT_EQ (waits, std::vector<int> { ScopedFolderLock::startWaitMs });
    EXPECT_EQ (second->names(), juce::StringArray ({ "Alpha", "Bravo" }));
    ASSERT_EQ (dialogs->failures.size(), 1);
    EXPECT_TRUE (dialogs->failures[0].startsWith (juce::String (LibClass::keptWaitingTitle) + ": Changes to the library"))
        << dialogs->failures[0];

    // Its looks at the file while the folder is still held wait for nobody and tell nothing new.
    opened.checkLibraryFile();
    EXPECT_EQ (waits.size(), 1u);
    EXPECT_EQ (dialogs->failures.size(), 1);
    setFolderLockWaitHook (nullptr);

    // Once the folder is free, its next look merges them, shows them and says so, after the
    // box that said they wait has closed.
    other.reset();
    opened.checkLibraryFile();
    expectKeptChangesTaken ({ "Alpha", "Bravo", "Delta" }, 2);
    EXPECT_EQ (dialogs->boxes, juce::StringArray::fromLines (juce::String ("open ") + LibClass::keptWaitingTitle + "\nclose " + LibClass::keptWaitingTitle + "\nopen " + LibClass::restoredTitle));

    opened.checkLibraryFile();
    EXPECT_EQ (dialogs->failures.size(), 2);
    EXPECT_EQ (dialogs->closedFailures.size(), 1);
}

TEST_F (LibraryInstances, TwoProcessesAddingDeletingAndClosingInALoopLoseNothing)
{
    constexpr int numPeers = 2;
    constexpr int numRounds = 3;

    writeLibrary ({ alpha });
    const auto path = folder().getFullPathName().toStdString();
    const auto nameOf = [] (int peer, int round) { return "P" + std::to_string (peer) + "R" + std::to_string (round); };

    std::vector<std::unique_ptr<PeerProcess>> peers;

    for (int p = 0; p < numPeers; ++p)
    {
        peers.push_back (std::make_unique<PeerProcess>());
        ASSERT_TRUE (peers.back()->isRunning());
    }

    // Each round every peer opens its page, adds a program of its own and deletes the one it
    // added the round before; then all close at once, and their saves meet.
    for (int r = 0; r < numRounds; ++r)
    {
        for (int p = 0; p < numPeers; ++p)
        {
            auto& peer = *peers[(size_t) p];
            EXPECT_EQ (peer.ask ("open " + path).substr (0, 2), "ok");
            EXPECT_EQ (peer.ask ("add " + nameOf (p, r) + " 1 " + std::to_string (100 + p * numRounds + r)), "ok");

            if (r > 0)
            {
                EXPECT_EQ (peer.ask ("delete " + nameOf (p, r - 1)), "ok") << nameOf (p, r - 1);
            }
        }

        for (auto& peer : peers)
            EXPECT_TRUE (peer->send ("close"));

        for (auto& peer : peers)
            EXPECT_EQ (peer->answer(), "ok") << "round " << r;
    }

    // Nothing lost and nothing deleted come back: Alpha and each peer's last program.
    auto names = namesInFile();
    names.sort (false);
    juce::StringArray expected { "Alpha" };

    for (int p = 0; p < numPeers; ++p)
        expected.add (nameOf (p, numRounds - 1));

    EXPECT_EQ (names, expected);
}
