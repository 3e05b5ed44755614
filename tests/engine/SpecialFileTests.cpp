// Whatever stands where a file is expected: the whole-file reader, the atomic writer and the
// move aside take regular files only, never block and never replace anything else; the
// controller state leaves such things alone and tells the user once.
#include "engine/SpecialFileSupport.h"
#include "engine/StateTestSupport.h"

#include "core/engine/FileReading.h"
#include "core/engine/writeBlockToFile.h"

namespace
{
// The cap is kept small so that a one-byte step past it is cheap to build.
constexpr juce::int64 readCap = 64;
const std::string smallContents = "hello";
// This is 65 bytes, one more than the cap, so the regular-file row holding it must read as
// tooLarge while still being written and moved aside.
const std::string oversizedContents (readCap + 1, 'x');

std::string asString (const juce::MemoryBlock& block)
{
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

struct FileSystemCase
{
    SpecialFile kind;
    std::string contents;
    FileReadResult read;
    FileWriteResult write;
    bool movedAside;
};

// One row per kind. Each row gives the contents to create, the read result, the write result, and
// whether the move aside takes it. A read-only file still reads but refuses writes. A dangling
// link reads as missing yet can be written.
const FileSystemCase fileSystemCases[] = {
    { SpecialFile::missing,       {},                 FileReadResult::missing,    FileWriteResult::written,  false },
    { SpecialFile::regularFile,   smallContents,      FileReadResult::read,       FileWriteResult::written,  true },
    { SpecialFile::regularFile,   oversizedContents,  FileReadResult::tooLarge,   FileWriteResult::written,  true },
    { SpecialFile::folder,        {},                 FileReadResult::notAFile,   FileWriteResult::notAFile, false },
    { SpecialFile::fifo,          {},                 FileReadResult::notAFile,   FileWriteResult::notAFile, false },
    { SpecialFile::linkToDevNull, {},                 FileReadResult::notAFile,   FileWriteResult::notAFile, false },
    { SpecialFile::linkToDevZero, {},                 FileReadResult::notAFile,   FileWriteResult::notAFile, false },
    { SpecialFile::socket,        {},                 FileReadResult::notAFile,   FileWriteResult::notAFile, false },
    { SpecialFile::noPermissions, smallContents,      FileReadResult::unreadable, FileWriteResult::readOnly, false },
    { SpecialFile::readOnly,      smallContents,      FileReadResult::read,       FileWriteResult::readOnly, false },
    { SpecialFile::danglingLink,  {},                 FileReadResult::missing,    FileWriteResult::written,  false },
    { SpecialFile::linkLoop,      {},                 FileReadResult::notAFile,   FileWriteResult::notAFile, false },
};

std::string label (const FileSystemCase& c)
{
    // The two regular-file rows differ only in size. Appending ", oversized" when the contents
    // exceed the cap (65 > 64) tells them apart in the trace.
    return std::string (describe (c.kind)) + (c.contents.size() > (size_t) readCap ? ", oversized" : "");
}
} // namespace

//==============================================================================
TEST (SpecialFiles, ReadWriteAndMoveAsideTakeRegularFilesOnlyAndNeverBlock)
{
    // The watchdog stays alive for the whole loop, so it covers every case. Opening a fifo with no
    // writer can block under POSIX, and so can reading a device or socket.
    const HangWatchdog watchdog ("reading, writing or moving a special file");
    TempFolder temp;
    int round = 0;

    for (const auto& c : fileSystemCases)
    {
        SCOPED_TRACE (label (c));
        // Each case gets its own fresh folder (case1, case2, …). Leftovers from one case cannot
        // meet the next, and the count at the end of the case sees only this case's files.
        const auto folder = temp.root.getChildFile ("case" + juce::String (++round));
        const auto path = folder.getChildFile ("file.dat");
        // The socket must outlive every step of the case. makeSpecialFile fills it only for the
        // socket kind, and it is destroyed when the round ends.
        std::unique_ptr<BoundSocket> socket;

        // A kind this system cannot make is reported as a failure and skipped, and the remaining
        // kinds still run.
        if (! makeSpecialFile (c.kind, path, c.contents, socket))
        {
            ADD_FAILURE() << "this system could not make it";
            continue;
        }

        // Every step below is compared against this snapshot to show that whatever it refused to
        // touch is left exactly as it was.
        const auto before = PathSnapshot::of (path);

        // Read.
        {
            // The block starts with nine bytes of leftover data. The check after the read then
            // shows that readWholeFile empties it on every result but read, and replaces rather
            // than appends on read.
            juce::MemoryBlock bytes ("left over", 9);
            auto expected = c.read;
            FileReadResult result;

            {
                // The lock lives only around the read. The file's access is given back before the
                // snapshot comparison, which would otherwise see the changed permissions.
                std::unique_ptr<NoReadAccess> locked;

                if (c.kind == SpecialFile::noPermissions)
                {
                    locked = std::make_unique<NoReadAccess> (path);

                    // Where a lock does not take, as for a user who may read anything, the
                    // unreadable row is expected to read like a plain small file.
                    if (! locked->works())
                        expected = FileReadResult::read;    // this system lets the tests read any file
                }

                // The cap is 64 bytes. The 5-byte file reads, while the 65-byte one comes back
                // tooLarge.
                result = readWholeFile (path, readCap, bytes);
            }

            EXPECT_EQ (result, expected);
            // Only a successful read leaves bytes behind; every other result leaves the block
            // empty.
            EXPECT_EQ (asString (bytes), expected == FileReadResult::read ? c.contents : std::string());
            EXPECT_TRUE (PathSnapshot::of (path) == before) << "reading changes nothing";
        }

        // Move aside.
        {
            // The identity is taken just before the move, so the move acts on the very file read
            // above. Per the table, only the two regular-file rows are moved aside; the read-only
            // and no-permission files are not.
            const auto aside = moveFileAside (path, getFileIdentity (path)).aside;
            EXPECT_EQ (aside != juce::File(), c.movedAside);

            if (c.movedAside)
            {
                // The aside name is the original name with ".corrupt" appended: file.dat becomes
                // file.dat.corrupt, in the same folder.
                EXPECT_EQ (aside, path.getSiblingFile ("file.dat.corrupt"));
                EXPECT_EQ (readBytesOf (aside), c.contents);
                EXPECT_FALSE (path.exists());
                // This is an assertion rather than an expectation: the write step needs the
                // regular file back in place. If it is not, the test stops instead of checking
                // writes against the wrong thing.
                ASSERT_TRUE (aside.moveFileTo (path));     // back, for the write below
            }
            else
            {
                EXPECT_TRUE (PathSnapshot::of (path) == before) << "left where it was";
                EXPECT_FALSE (path.getSiblingFile ("file.dat.corrupt").exists());
            }
        }

        // Write.
        {
            const juce::MemoryBlock newBytes ("new contents", 12);
            // Two writers are checked against the same row. writeBlockToFile gives only a bool,
            // true just where writeWholeFile reports written.
            EXPECT_EQ (writeWholeFile (newBytes, path), c.write);
            EXPECT_EQ (writeBlockToFile (newBytes, path), c.write == FileWriteResult::written);

            if (c.write == FileWriteResult::written)
            {
                // Reading goes through any symbolic link, so a write that landed on a link's
                // target is checked at that target.
                EXPECT_EQ (readBytesOf (followSymbolicLinks (path)), "new contents");
            }
            else
            {
                EXPECT_TRUE (PathSnapshot::of (path) == before) << "left as it was";
            }

            // The wildcard ".*" matches names beginning with a dot only, so file.dat itself is not
            // counted; any hidden file left by a write would be.
            EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, ".*").size(), 0)
                << "no temporary file is left behind";
        }

        // Checked after every case, so the scoped trace names the kind that touched a device.
        EXPECT_TRUE (devicesUntouched());
    }
}

TEST (SpecialFiles, AReplacedFileKeepsItsPermissions)
{
    TempFolder temp;
    const auto path = temp.root.getChildFile ("private.dat");
    ASSERT_TRUE (path.replaceWithText ("old"));
    // The file is given owner-only read and write before the write, to see that the replacement
    // carries the same mode.
    ASSERT_EQ (::chmod (path.getFullPathName().toRawUTF8(), 0600), 0);

    ASSERT_TRUE (writeTextToFile ("new", path));

    struct stat info {};
    ASSERT_EQ (::stat (path.getFullPathName().toRawUTF8(), &info), 0);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits that stat also puts in st_mode.
    EXPECT_EQ (info.st_mode & 07777, 0600u);
    EXPECT_EQ (path.loadFileAsString(), "new");
}

TEST (SpecialFiles, AFileThatGrowsPastTheCapWhileReadIsRefused)
{
    // Only the bytes actually read count: a /proc file says it is empty and still has bytes.
    juce::MemoryBlock bytes;
    const juce::File status ("/proc/self/status");

    // The test needs a file that stat reports as empty but that still yields bytes; without one it
    // is skipped.
    if (! status.existsAsFile() || status.getSize() != 0)
        GTEST_SKIP() << "no such file here";

    // Sixteen bytes of cap are exceeded by the bytes actually read despite the reported size of 0.
    // The refused read leaves the block empty.
    EXPECT_EQ (readWholeFile (status, 16, bytes), FileReadResult::tooLarge);
    EXPECT_TRUE (bytes.isEmpty());
    // A cap of 1 << 20 bytes (1048576) is ample, so the same file then reads whole.
    EXPECT_EQ (readWholeFile (status, 1 << 20, bytes), FileReadResult::read);
    EXPECT_GT (bytes.getSize(), 16u);
}

//==============================================================================
class StateSpecialFiles : public ControllerStateTest
{
protected:
    struct Target
    {
        StateFile file;
        juce::File path;
    };

    // The order is settings, bank data, ports. The tests pair targets()[i] with before[i], so the
    // order must stay as built.
    std::vector<Target> targets() const
    {
        return { { StateFile::settings, settingsFile() },
                 { StateFile::bankData, bankDataFile() },
                 { StateFile::ports, portsFile() } };
    }

    /** A change in every file, each saved where it can be. */
    static void changeEverything (MidiCntrState& state)
    {
        // Each of the three files gets a change. Settings and ports are saved at once here, while
        // the bank program is left to be saved at the end of the session.
        state.settingsStore().settings().setItem (SettingsList::midiChannelItem, "7");
        state.settingsStore().saveSettingsFile();

        juce::Array<juce::uint8> image;
        // These are 256 bytes, all 0x5A, stored as program 3 of synth bank 1.
        image.insertMultiple (0, 0x5A, 256);
        state.bankStore().synthBank (1).setProgram (3, image);

        state.settingsStore().setPortName (0, "Another In");
        state.synthLink().savePortSettings();
    }

    static int countNotices (const std::vector<FileNotice>& notices, StateFile file, FileProblem problem)
    {
        return (int) std::count_if (notices.begin(), notices.end(), [&] (const FileNotice& n)
                                    { return n.file == file && n.problem == problem; });
    }
};

TEST_F (StateSpecialFiles, ThingsThatAreNotFilesAreLeftAloneAndToldOnce)
{
    const HangWatchdog watchdog ("a controller state meeting special files");
    const SpecialFile kinds[] = { SpecialFile::fifo, SpecialFile::linkToDevNull, SpecialFile::linkToDevZero,
                                  SpecialFile::socket, SpecialFile::folder, SpecialFile::linkLoop };

    for (const auto kind : kinds)
    {
        SCOPED_TRACE (describe (kind));
        // The folder is wiped before each kind, so the previous kind's fifo, socket or links are
        // gone before new ones take the three paths.
        folder().deleteRecursively();
        std::vector<std::unique_ptr<BoundSocket>> sockets;

        for (const auto& target : targets())
        {
            // There is one socket holder per target, pushed before makeSpecialFile fills it. All
            // three stay bound until the round ends.
            sockets.emplace_back();
            ASSERT_TRUE (makeSpecialFile (kind, target.path, {}, sockets.back()));
        }

        std::vector<PathSnapshot> before;

        for (const auto& target : targets())
            before.push_back (PathSnapshot::of (target.path));

        {
            // The state is scoped, so it is destroyed, with whatever it tries at the end of its
            // session, before the snapshots are compared below.
            auto state = startState();
            // None of the three things can be read, so the settings fall back to defaults and the
            // first port has no name.
            EXPECT_TRUE (state->settingsStore().wereSettingsDefaulted());
            EXPECT_EQ (state->settingsStore().settings().getItem (0), "3.0.0");
            EXPECT_EQ (state->settingsStore().getPortName (0), "NONE");

            // Changing and saving twice shows that a second failed save raises no second notice.
            changeEverything (*state);
            changeEverything (*state);

            const auto notices = state->settingsStore().takeFileNotices();
            // Exactly three notices are expected: one per file, and nothing else.
            EXPECT_EQ (notices.size(), 3u);

            for (const auto& target : targets())
            {
                EXPECT_EQ (countNotices (notices, target.file, FileProblem::notAFile), 1);

                const auto it = std::find_if (notices.begin(), notices.end(),
                                              [&] (const FileNotice& n) { return n.file == target.file; });

                if (it != notices.end())
                {
                    EXPECT_EQ (it->path, target.path);
                }
            }

            EXPECT_TRUE (state->settingsStore().takeFileNotices().empty()) << "each is told once";
        }

        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_TRUE (PathSnapshot::of (targets()[i].path) == before[i]) << targets()[i].path.getFileName();

        EXPECT_TRUE (devicesUntouched());
        // No copy named with ".corrupt" appears, so nothing that is not a regular file was moved
        // aside.
        EXPECT_TRUE (folder().findChildFiles (juce::File::findFiles, false, "*.corrupt*").isEmpty());
    }
}

TEST_F (StateSpecialFiles, ReadOnlyFilesAreReadButNeverReplacedAndThatIsToldAtTheStartOnce)
{
    // Files of a first start, then made read-only by their user.
    startState().reset();
    std::vector<std::string> before;

    for (const auto& target : targets())
    {
        before.push_back (readBytes (target.path));
        // The mode 0444 gives read for everyone and write for no one.
        ASSERT_EQ (::chmod (target.path.getFullPathName().toRawUTF8(), 0444), 0);
    }

    {
        // Told by the start that finds them, while the session's changes can still be kept
        // some other way: the bank data file too, which is saved at the end only.
        auto state = startState();
        // A read-only file still reads, so the settings are the saved ones, not defaults.
        EXPECT_FALSE (state->settingsStore().wereSettingsDefaulted());

        const auto notices = state->settingsStore().takeFileNotices();

        for (const auto& target : targets())
        {
            EXPECT_EQ (countNotices (notices, target.file, FileProblem::readOnly), 1) << target.path.getFileName();

            const auto it = std::find_if (notices.begin(), notices.end(), [&] (const FileNotice& n) { return n.file == target.file; });

            if (it != notices.end())
            {
                EXPECT_TRUE (describeFileNotice (*it).contains ("changes are not saved to it")) << describeFileNotice (*it);
            }
        }

        // The three read-only notices are all there is.
        EXPECT_EQ (notices.size(), 3u);

        changeEverything (*state);
        changeEverything (*state);
        // Saves that fail against the same read-only files raise nothing new.
        EXPECT_TRUE (state->settingsStore().takeFileNotices().empty()) << "each is told once";
    }

    // Nor does the next start hear of them as news of the last session's end.
    {
        // A new start finds the files still read-only and tells of them again, once each. The bank
        // data notice shows up once, not twice, even though that file's save was tried at the last
        // session's end.
        const auto notices = startState()->settingsStore().takeFileNotices();
        EXPECT_EQ (notices.size(), 3u);
        EXPECT_EQ (countNotices (notices, StateFile::bankData, FileProblem::readOnly), 1);
    }

    for (size_t i = 0; i < before.size(); ++i)
    {
        // The contents are unchanged and the files are still read-only after two sessions.
        EXPECT_EQ (readBytes (targets()[i].path), before[i]) << targets()[i].path.getFileName();
        EXPECT_TRUE (isReadOnlyFile (targets()[i].path));
    }
}

TEST_F (StateSpecialFiles, FilesThatCannotBeReadAreToldOnce)
{
    // The first start creates the three files and is destroyed, so there is something to lock.
    startState().reset();
    std::unique_ptr<MidiCntrState> state;

    {
        std::vector<std::unique_ptr<NoReadAccess>> locks;

        for (const auto& target : targets())
            locks.push_back (std::make_unique<NoReadAccess> (target.path));

        // Only the first lock is probed; one lock taking is taken to mean the system honours them.
        const bool locked = locks.front()->works();

        if (locked)
            state = startState();

        // Each lock gives back what it found: the last taken goes first.
        while (! locks.empty())
            locks.pop_back();

        // The skip comes only after every lock is gone, so a skipped run leaves the files
        // readable. When locked is false, the state was never started, and the skip keeps the code
        // below from using it.
        if (! locked)
            GTEST_SKIP() << "this system lets the tests read any file";
    }

    // The state was started while the files were locked and now runs with them readable again. Its
    // notices are about what that start met.
    changeEverything (*state);
    const auto notices = state->settingsStore().takeFileNotices();

    for (const auto& target : targets())
        EXPECT_EQ (countNotices (notices, target.file, FileProblem::unreadable), 1);

    EXPECT_EQ (notices.size(), 3u);
}

TEST_F (StateSpecialFiles, ANoticeNamesTheFileAndWhatBecameOfIt)
{
    const auto path = juce::File ("/home/user/VelkorSettings/mphedqvk.dat");

    const auto movedText = describeFileNotice ({ StateFile::settings, FileProblem::movedAside, path,
                                                 path.getSiblingFile ("mphedqvk.dat.corrupt") });
    // A moved-aside notice names the file's kind first and includes the full aside path.
    EXPECT_TRUE (movedText.startsWith ("The settings file was damaged"));
    EXPECT_TRUE (movedText.contains ("/home/user/VelkorSettings/mphedqvk.dat.corrupt"));

    const auto readOnlyText = describeFileNotice ({ StateFile::bankData, FileProblem::readOnly, path, {} });
    EXPECT_TRUE (readOnlyText.contains ("bank data file"));
    EXPECT_TRUE (readOnlyText.contains ("read-only"));
    // A read-only notice names the kind and ends with the full path of the file.
    EXPECT_TRUE (readOnlyText.endsWith (path.getFullPathName()));
}
