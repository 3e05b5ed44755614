// The library file: its format, what reading and importing take from it, the merge of two
// instances' changes, and two instances sharing one file.
#include "LibraryTestSupport.h"

#include "engine/FileFaultSupport.h"
#include "library/LibraryFile.h"

#include <array>
#include <filesystem>

#include <csignal>
#include <sys/wait.h>

using namespace LibraryTest;

namespace
{
    // Five records that differ by name and by their two numbers. The tests compare them by name
    // through namesOf and byte for byte through sameBytes. Each takes 256 bytes in a library file:
    // one record makes a 282-byte file with two 13-byte markers.
    const Record a = makeRecord ("Alpha", 1, 1);
    const Record b = makeRecord ("Bravo", 2, 2);
    const Record c = makeRecord ("Charlie", 3, 3);
    const Record d = makeRecord ("Delta", 4, 4);
    const Record e = makeRecord ("Echo", 5, 5);

    // Copies the text's bytes without a terminator. "M" gives a one-byte block and "" gives an
    // empty one, so a case can build a file of any length.
    juce::MemoryBlock bytesOf (const std::string& text)     { return juce::MemoryBlock (text.data(), text.size()); }

    // Builds a file that starts like a library file but stops after recordBytes of the records,
    // with no end marker. With the 13-byte marker, 255 record bytes make the 268-byte case and 256
    // make the 269-byte one. recordBytes must not exceed records.getSize(), since append copies
    // that many bytes.
    juce::MemoryBlock withStartMarker (const juce::MemoryBlock& records, size_t recordBytes)
    {
        juce::MemoryBlock bytes (LibraryFile::startMarker, (size_t) LibraryFile::markerSize);
        bytes.append (records.getData(), recordBytes);
        return bytes;
    }

    // Takes the first block by value, so the caller's block is left as it was. Nesting the calls
    // puts a foreign header, the records and the end marker together.
    juce::MemoryBlock plus (juce::MemoryBlock bytes, const juce::MemoryBlock& more)
    {
        bytes.append (more.getData(), more.getSize());
        return bytes;
    }

    // A missing or empty file leaves the block empty, and that gives an empty string without
    // reading the block's data. This lets a missing aside file compare unequal to any non-empty
    // content.
    std::string readBytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes.isEmpty() ? std::string() : std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
    }

    // Gives one string to compare in each case. No problem reads "none", which matches the word
    // the case tables use.
    juce::String problemText (const std::optional<LoadProblem>& problem)
    {
        return problem.has_value() ? describeLoadProblem (*problem) : juce::String ("none");
    }

    /** The contents hold the first `count` of the records, and the problem reads so ("none"
        for none).
    */
    void expectContents (const LibraryFile::Contents& contents, const juce::MemoryBlock& records,
                         int count, const char* problem)
    {
        // Compares the records against the first count × 256 bytes of the given block, so count 0
        // expects an empty result. count × 256 must not exceed the size of records.
        EXPECT_EQ (problemText (contents.problem), problem);
        EXPECT_TRUE (LibraryFile::sameBytes (contents.records, juce::MemoryBlock (records.getData(), (size_t) count * 256)))
            << namesOf (contents.records).joinIntoString (", ");
    }

    // Every test gets its own TempFolder. Each file it makes, and the default library path, lie
    // under temp.root.
    class LibraryFileTest : public testing::Test
    {
    protected:
        // Deleting first makes the append start from zero length. Calling this again with the same
        // name therefore replaces the contents, which is how the later tests stand for another
        // instance storing the file.
        juce::File fileWith (const juce::MemoryBlock& bytes, const juce::String& name = "some.m_l") const
        {
            // replaceWithData deletes the file for an empty block.
            const auto file = temp.root.getChildFile (name);
            file.deleteFile();
            file.create();
            file.appendData (bytes.getData(), bytes.getSize());
            return file;
        }

        // The default library path inside temp.root. The first test checks that it is mdskLib.m_l.
        juce::File libraryPath() const      { return LibraryFile::defaultFile (temp.root); }

        // Leaves the block empty when the file is missing.
        juce::MemoryBlock fileBytes() const
        {
            juce::MemoryBlock bytes;
            libraryPath().loadFileAsData (bytes);
            return bytes;
        }

        // Names of the records that parseDefaultFile finds in the default file's current bytes.
        juce::StringArray namesInFile() const
        {
            return namesOf (LibraryFile::parseDefaultFile (fileBytes()).records);
        }

        TempFolder temp;
    };
}

//==============================================================================
TEST_F (LibraryFileTest, RecordsStandBetweenTheTwoMarkers)
{
    // 282 = 13-byte start marker + 256-byte record + 13-byte end marker. The end marker therefore
    // starts at 13 + 256 = 269, which the next lines check.
    const auto one = LibraryFile::makeFileBytes (blockOf ({ a }));
    ASSERT_EQ (one.getSize(), 282u);
    EXPECT_EQ (juce::String (static_cast<const char*> (one.getData()), 13), "Mopho  Libr >");
    EXPECT_EQ (juce::String (static_cast<const char*> (one.getData()) + 269, 13), "< Mopho  Libr");
    EXPECT_EQ (std::memcmp (static_cast<const char*> (one.getData()) + 13, a.data(), a.size()), 0);

    // An empty library is the two markers alone, and reads back empty.
    const auto none = LibraryFile::makeFileBytes ({});
    // 26 bytes is the two 13-byte markers with nothing between them.
    EXPECT_EQ (none.getSize(), 26u);
    const auto back = LibraryFile::parseDefaultFile (none);
    EXPECT_FALSE (back.problem.has_value());
    EXPECT_TRUE (back.records.isEmpty());

    // Records read back in the order c, a, b that they were written, so the format keeps order and
    // does not sort.
    const auto three = LibraryFile::parseDefaultFile (LibraryFile::makeFileBytes (blockOf ({ c, a, b })));
    EXPECT_FALSE (three.problem.has_value());
    EXPECT_TRUE (LibraryFile::sameBytes (three.records, blockOf ({ c, a, b })));
    EXPECT_EQ (LibraryFile::defaultFile (temp.root), temp.root.getChildFile ("mdskLib.m_l"));
}

TEST_F (LibraryFileTest, TheDefaultFileIsTrustedOnlyWhenItIsWhole)
{
    // Three records, 768 bytes. Each case says how many whole records come before the point where
    // the file goes wrong.
    const auto records = blockOf ({ a, b, c });
    // The 13-byte end marker on its own, used to give a file with a foreign header an otherwise
    // library-like layout.
    const juce::MemoryBlock end (LibraryFile::endMarker, 13);

    struct Case { const char* what; juce::MemoryBlock bytes; int records; const char* problem; };
    // Only a file that is whole reads without a problem, but whole records before a break are
    // still returned. For example, "cut inside the third" holds 700 record bytes, which is 512 for
    // two whole records plus 188, so two are read and the file is damaged. Bytes after the end
    // marker mark the file damaged even though all three records are read. A start marker alone
    // counts as too short, while 268 bytes count as damaged with no record read.
    const Case cases[] = {
        { "three records",              LibraryFile::makeFileBytes (records),                      3, "none" },
        { "empty library",              LibraryFile::makeFileBytes ({}),                           0, "none" },
        { "no bytes",                   {},                                                        0, "The file is too short" },
        { "one byte",                   bytesOf ("M"),                                             0, "The file is too short" },
        { "a few bytes of another kind", bytesOf ("xyz"),                                          0,
          "The file is not of the kind expected here (wrong header)" },
        { "20 bytes of another kind",   bytesOf ("Mopho  Data >1234567"),                          0,
          "The file is not of the kind expected here (wrong header)" },
        { "start marker alone",         withStartMarker (records, 0),                              0, "The file is too short" },
        { "268 bytes",                  withStartMarker (records, 255),                            0, "The file is damaged" },
        { "269 bytes, no end marker",   withStartMarker (records, 256),                            1, "The file is damaged" },
        { "cut inside the third",       withStartMarker (records, 700),                            2, "The file is damaged" },
        { "bytes after the end marker", plus (LibraryFile::makeFileBytes (records), bytesOf ("x")), 3, "The file is damaged" },
        { "another file's header",      plus (plus (bytesOf ("Mopho  Data >"), records), end),     0,
          "The file is not of the kind expected here (wrong header)" },
    };

    // SCOPED_TRACE names the failing case in each message, since all cases share one assertion.
    for (const auto& t : cases)
    {
        SCOPED_TRACE (t.what);
        expectContents (LibraryFile::parseDefaultFile (t.bytes), records, t.records, t.problem);
    }
}

// Imports are looser than the default file. A file with no end marker gives its whole records
// without a problem, a trailing partial record is dropped, and an empty library is itself a
// problem because there is nothing to import.
TEST_F (LibraryFileTest, ImportsTakeWholeRecordsAfterTheStartMarkerOrSayWhyNot)
{
    const auto records = blockOf ({ a, b, a });

    // resize_file sets the length without writing data. The file is one byte over
    // LibraryFile::maxFileSize, the smallest size that should be refused as too large.
    const auto huge = temp.root.getChildFile ("huge.m_l");
    huge.create();
    std::filesystem::resize_file (huge.getFullPathName().toStdString(), (std::uintmax_t) LibraryFile::maxFileSize + 1);

    struct Case { const char* what; juce::File file; int records; const char* problem; };
    // The files are all made before the loop, so each needs its own name; fileWith deletes any
    // file of the same name. "no end marker" holds 256 + 255 record bytes: one whole record, with
    // the partial second one dropped.
    const Case cases[] = {
        { "a library file",         fileWith (LibraryFile::makeFileBytes (records), "1.m_l"),      3, "none" },
        { "no end marker",          fileWith (withStartMarker (records, 256 + 255), "2.m_l"),      1, "none" },
        { "269 bytes",              fileWith (withStartMarker (records, 256), "3.m_l"),            1, "none" },
        { "268 bytes",              fileWith (withStartMarker (records, 255), "4.m_l"),            0, "The file is too short" },
        { "empty file",             fileWith ({}, "5.m_l"),                                        0, "The file is too short" },
        { "the marker's first bytes", fileWith (bytesOf ("Mopho"), "8.m_l"),                      0, "The file is too short" },
        { "a few bytes of another kind", fileWith (bytesOf ("xyz"), "9.m_l"),                      0,
          "The file is not of the kind expected here (wrong header)" },
        { "empty library",          fileWith (LibraryFile::makeFileBytes ({}), "6.m_l"),           0, "The file holds no programs" },
        { "not a library file",     fileWith (plus (bytesOf ("not a library"), records), "7.m_l"), 0,
          "The file is not of the kind expected here (wrong header)" },
        { "17 MiB",                 huge,                                                 0, "The file is too large" },
        { "a folder",               temp.root,                                            0, "This is not a file" },
        { "nothing there",          temp.root.getChildFile ("gone.m_l"),                  0, "The file does not exist" },
    };

    // Each case reads its file through readForImport, the path an import takes, not
    // parseDefaultFile.
    for (const auto& t : cases)
    {
        SCOPED_TRACE (t.what);
        expectContents (LibraryFile::readForImport (t.file), records, t.records, t.problem);
    }
}

//==============================================================================
namespace
{
    /** A merge: this side's changes from base to mine (and its renames) over the file's
        records (theirs), and what the file must hold after it.
    */
    struct MergeCase
    {
        // Labels the case in the trace output.
        const char* what;
        // base is what this side read, mine is what it holds now, and theirs is what the file
        // holds at save time.
        juce::MemoryBlock base, mine, theirs;
        // Renames in the order this side made them. Each maps a record's 256 bytes before the
        // rename to its bytes after.
        std::vector<LibraryFile::Rename> renames;
        // The records the file must hold after the merge, in order.
        juce::MemoryBlock expected;
    };

    // Shared by the direct merge test and the kept-changes test, so a live save and a restore at
    // the next start must agree on every case.
    std::vector<MergeCase> mergeCases()
    {
        // These share b's numbers but not its name, so they differ from b in bytes. Only a noted
        // rename ties them to b.
        const auto b2 = makeRecord ("Bravo Two", 2, 2);
        const auto b3 = makeRecord ("Bravo Three", 2, 2);

        auto rename = [] (const Record& from, const Record& to)
        {
            // Both sides of a Rename are copies of the record's 256 bytes.
            return LibraryFile::Rename (juce::MemoryBlock (from.data(), 256), juce::MemoryBlock (to.data(), 256));
        };

        // Changes are counted per record and applied to theirs. In "deleted there, added here",
        // this side only added d, so the other side's deletion of a stands: {b} + d = {b, d}. In
        // "renamed here", b becomes b2 where it stands, after d. A chain of renames, b→b2→b3,
        // turns the file's b into b3. In "one copy deleted here", only one of the two copies of a
        // goes.
        return {
            { "nothing changed here",      blockOf ({ a, b }), blockOf ({ a, b }),    blockOf ({ a, b, c }),   {}, blockOf ({ a, b, c }) },
            { "both added",                blockOf ({ a }),    blockOf ({ a, d }),    blockOf ({ a, c }),      {}, blockOf ({ a, c, d }) },
            { "deleted here",              blockOf ({ a, b }), blockOf ({ b }),       blockOf ({ a, b, c }),   {}, blockOf ({ b, c }) },
            { "deleted there, added here", blockOf ({ a, b }), blockOf ({ a, b, d }), blockOf ({ b }),         {}, blockOf ({ b, d }) },
            { "deleted on both sides",     blockOf ({ a, b }), blockOf ({ b }),       blockOf ({ b }),         {}, blockOf ({ b }) },
            { "renamed here",              blockOf ({ a, b, c }), blockOf ({ a, b2, c }), blockOf ({ d, a, b, c }),
              { rename (b, b2) }, blockOf ({ d, a, b2, c }) },
            { "renamed twice",             blockOf ({ a, b }), blockOf ({ a, b3 }),   blockOf ({ a, b, e }),
              { rename (b, b2), rename (b2, b3) }, blockOf ({ a, b3, e }) },
            { "renamed here, deleted there", blockOf ({ a, b }), blockOf ({ a, b2 }), blockOf ({ a }),
              { rename (b, b2) }, blockOf ({ a, b2 }) },
            { "library replaced here",     blockOf ({ a, b }), blockOf ({ d, e }),    blockOf ({ a, b, c }),   {}, blockOf ({ c, d, e }) },
            { "cleared here",              blockOf ({ a, b }), {},                    blockOf ({ a, c, b }),   {}, blockOf ({ c }) },
            { "a copy appended here",      blockOf ({ a }),    blockOf ({ a, a }),    blockOf ({ c, a }),      {}, blockOf ({ c, a, a }) },
            { "one copy deleted here",     blockOf ({ a, a }), blockOf ({ a }),       blockOf ({ a, a, c }),   {}, blockOf ({ a, c }) },
        };
    }
}

// Names give a readable diff on failure, and sameBytes checks the records byte for byte, including
// their numbers.
TEST_F (LibraryFileTest, MergeKeepsWhatTheOtherSideStoredAndAppliesThisSidesChanges)
{
    for (const auto& t : mergeCases())
    {
        SCOPED_TRACE (t.what);
        const auto merged = LibraryFile::merge (t.base, t.mine, t.theirs, t.renames);
        EXPECT_EQ (namesOf (merged), namesOf (t.expected));
        EXPECT_TRUE (LibraryFile::sameBytes (merged, t.expected));
    }
}

// The same merge must happen when this side cannot save and keeps its changes for the next start
// instead.
TEST_F (LibraryFileTest, ChangesKeptForTheNextStartMergeAsTheSaveWouldHave)
{
    for (const auto& t : mergeCases())
    {
        SCOPED_TRACE (t.what);

        // This side read base, changed it to mine and ended while the folder was busy.
        ASSERT_TRUE (fileWith (LibraryFile::makeFileBytes (t.base), LibraryFile::defaultFileName).existsAsFile());
        // The instance opens base, then notes renames and keeps mine, as a closing instance would.
        LibraryFile ended (libraryPath());
        juce::MemoryBlock records;
        ASSERT_TRUE (ended.open (records).read);

        // The renames are noted before pendingChanges is taken, so they are part of what is kept.
        for (const auto& [from, to] : t.renames)
            ended.noteRename (from.getData(), to.getData());

        // Round-tripping through toBytes and fromBytes checks that what goes to disk parses back.
        // hasChanges is false only when mine equals base and there are no renames, as in "nothing
        // changed here".
        const auto pending = PendingChanges::fromBytes (ended.pendingChanges (t.mine).toBytes());
        ASSERT_TRUE (pending.has_value());
        EXPECT_EQ (pending->hasChanges(), ! LibraryFile::sameBytes (t.base, t.mine) || ! t.renames.empty());
        ASSERT_TRUE (ended.keepPending (t.mine).kept);

        // Another instance stored theirs meanwhile; the next start merges.
        fileWith (LibraryFile::makeFileBytes (t.theirs), LibraryFile::defaultFileName);
        // A new instance on the same path stands for the next start. restorePending merges the
        // kept changes into theirs.
        LibraryFile next (libraryPath());
        const auto restored = next.restorePending();

        EXPECT_EQ (namesInFile(), namesOf (t.expected));
        EXPECT_TRUE (LibraryFile::sameBytes (LibraryFile::parseDefaultFile (fileBytes()).records, t.expected));
        // Once applied, the kept-changes file is removed, so a third start cannot apply it again.
        EXPECT_TRUE (PendingChangesFiles::find (temp.root, PendingChangesFiles::Owner::library).empty());
    }
}

TEST_F (LibraryFileTest, PendingChangesWaitWhileTheFolderIsBusyOrTheFileCannotBeUsed)
{
    // Base {a}. The kept change adds b.
    fileWith (LibraryFile::makeFileBytes (blockOf ({ a })), LibraryFile::defaultFileName);
    LibraryFile ended (libraryPath());
    juce::MemoryBlock records;
    ASSERT_TRUE (ended.open (records).read);
    ASSERT_TRUE (ended.keepPending (blockOf ({ a, b })).kept);

    {
        const ScopedFolderLock other (temp.root);
        // While another holder has the folder lock, nothing is applied. The result says so through
        // folderBusy, with keptForLater false, and the kept file stays for the next try.
        const auto whileHeld = LibraryFile (libraryPath()).restorePending();
        EXPECT_EQ (whileHeld.numAdded, 0);
        EXPECT_TRUE (whileHeld.folderBusy);
        EXPECT_FALSE (whileHeld.keptForLater);
    }

    // A damaged library file takes nothing: the changes wait for one that is whole, and the
    // user hears that they do.
    const auto damaged = plus (LibraryFile::makeFileBytes (blockOf ({ c })), bytesOf ("junk"));
    // Trailing bytes after the end marker make the file damaged, as in the parse table above.
    fileWith (damaged, LibraryFile::defaultFileName);
    const auto whileDamaged = LibraryFile (libraryPath()).restorePending();
    EXPECT_EQ (whileDamaged.numAdded, 0);
    EXPECT_TRUE (whileDamaged.keptForLater);
    // The damaged file is left byte for byte, and its one kept-changes file waits.
    EXPECT_TRUE (LibraryFile::sameBytes (fileBytes(), damaged));
    EXPECT_EQ (PendingChangesFiles::find (temp.root, PendingChangesFiles::Owner::library).size(), 1u);

    // Once the file is whole again, the kept add of b goes in after Charlie. Alpha is not brought
    // back, because the kept change only adds b.
    fileWith (LibraryFile::makeFileBytes (blockOf ({ c })), LibraryFile::defaultFileName);
    EXPECT_EQ (LibraryFile (libraryPath()).restorePending().numAdded, 1);
    EXPECT_EQ (namesInFile(), juce::StringArray ({ "Charlie", "Bravo" }));
    EXPECT_TRUE (PendingChangesFiles::find (temp.root, PendingChangesFiles::Owner::library).empty());
}

// The kept change is {a, b} → {a, c}: add c and delete one b. Against {a, b, b} the delete no
// longer fits its base and is counted as not applied, while the add is appended.
TEST_F (LibraryFileTest, AKeptChangeGoesInOnlyWhereTheFileStillHoldsItsBase)
{
    // This side read { a, b }, added c, deleted b and ended while the folder was busy.
    fileWith (LibraryFile::makeFileBytes (blockOf ({ a, b })), LibraryFile::defaultFileName);
    LibraryFile ended (libraryPath());
    juce::MemoryBlock records;
    ASSERT_TRUE (ended.open (records).read);
    ASSERT_TRUE (ended.keepPending (blockOf ({ a, c })).kept);

    // Another instance meanwhile added a second copy of b: the kept delete of the one copy it
    // was made against no longer fits, and the newer file keeps both. The add goes in.
    fileWith (LibraryFile::makeFileBytes (blockOf ({ a, b, b })), LibraryFile::defaultFileName);
    const auto restored = LibraryFile (libraryPath()).restorePending();
    EXPECT_EQ (namesInFile(), juce::StringArray ({ "Alpha", "Bravo", "Bravo", "Charlie" }));
    EXPECT_EQ (restored.numAdded, 1);
    EXPECT_EQ (restored.numRemoved, 0);
    EXPECT_EQ (restored.numNotApplied, 1);
    EXPECT_TRUE (PendingChangesFiles::find (temp.root, PendingChangesFiles::Owner::library).empty());
}

// Two kept changes from the same base are applied in the order their instances ended. The result
// equals the last one to end, and the counts are net against the file as found. In the third case
// the file has changed since both ended, so neither fits and both count as not applied.
TEST_F (LibraryFileTest, KeptChangesOfOneRecordGoInInTheOrderTheirInstancesEndedAndTheNewestEndWins)
{
    // Both instances read { a, b }: one deleted b, the other appended a second copy of it, and
    // both ended while the folder was busy. A later save by a third instance overtakes both.
    const auto deleted = blockOf ({ a }), copied = blockOf ({ a, b, b });

    struct Case
    {
        const char* what;
        bool copyEndsLast;
        std::optional<juce::MemoryBlock> savedSince;
        juce::MemoryBlock expected;
        int added, removed, notApplied;
    };

    const Case cases[] = {
        { "the copy ends last",    true,  std::nullopt, copied,  1, 0, 0 },
        { "the delete ends last",  false, std::nullopt, deleted, 0, 1, 0 },
        { "a third copy saved since the ends", true, blockOf ({ a, b, b, b }), blockOf ({ a, b, b, b }), 0, 0, 2 },
    };

    for (const auto& t : cases)
    {
        SCOPED_TRACE (t.what);
        fileWith (LibraryFile::makeFileBytes (blockOf ({ a, b })), LibraryFile::defaultFileName);

        LibraryFile deletes (libraryPath()), copies (libraryPath());
        juce::MemoryBlock records;
        ASSERT_TRUE (deletes.open (records).read);
        ASSERT_TRUE (copies.open (records).read);

        // Each instance keeps its own records, copies as {a, b, b} and deletes as {a}. The one
        // listed second ends last.
        for (auto* ended : t.copyEndsLast ? std::array { &deletes, &copies } : std::array { &copies, &deletes })
            ASSERT_TRUE (ended->keepPending (ended == &copies ? copied : deleted).kept);

        if (t.savedSince.has_value())
            fileWith (LibraryFile::makeFileBytes (*t.savedSince), LibraryFile::defaultFileName);

        const auto restored = LibraryFile (libraryPath()).restorePending();
        EXPECT_EQ (namesInFile(), namesOf (t.expected));
        EXPECT_EQ (restored.numAdded, t.added);
        EXPECT_EQ (restored.numRemoved, t.removed);
        EXPECT_EQ (restored.numNotApplied, t.notApplied);
        EXPECT_TRUE (PendingChangesFiles::find (temp.root, PendingChangesFiles::Owner::library).empty());
    }
}

// A start that dies after renaming the merged file into place, or whose folder sync fails, must
// still leave each kept change applied exactly once.
TEST_F (LibraryFileTest, KeptChangesGoInOnceWhateverMomentAKillOrAFailedFolderSyncHits)
{
    enum class Fault { killedBetweenTheRenameAndTheRemoval, folderSyncFailed };

    for (const auto fault : { Fault::killedBetweenTheRenameAndTheRemoval, Fault::folderSyncFailed })
    {
        SCOPED_TRACE (fault == Fault::folderSyncFailed ? "the folder sync after the rename fails"
                                                       : "kill -9 between the rename and the removal");
        fileWith (LibraryFile::makeFileBytes (blockOf ({ a })), LibraryFile::defaultFileName);
        {
            LibraryFile ended (libraryPath());
            juce::MemoryBlock records;
            ASSERT_TRUE (ended.open (records).read);
            ASSERT_TRUE (ended.keepPending (blockOf ({ a, b })).kept);
        }

        if (fault == Fault::killedBetweenTheRenameAndTheRemoval)
        {
            // A start in a process of its own, killed as it syncs the folder after its rename.
            const auto child = ::fork();
            // fork runs the start in a child process, so SIGKILL ends that process and not the
            // test runner.
            ASSERT_GE (child, 0);

            if (child == 0)
            {
                const FileFaults::KilledAtFolderSync kill (temp.root, libraryPath());
                // KilledAtFolderSync kills the child while it syncs the folder after its rename.
                // _exit is reached only if no kill happens, and the parent's WIFSIGNALED check
                // then fails. _exit also skips the exit handlers and static destructors the forked
                // copy inherited.
                LibraryFile (libraryPath()).restorePending();
                ::_exit (0);
            }

            int status = 0;
            ASSERT_EQ (::waitpid (child, &status, 0), child);
            ASSERT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGKILL) << "status " << status;
            // The child died before removing its kept-changes file, so one remains although the
            // file already holds b.
            EXPECT_EQ (PendingChangesFiles::find (temp.root, PendingChangesFiles::Owner::library).size(), 1u);
        }
        else
        {
            // Renamed into place, its folder not synced: the file holds them, so the kept file
            // goes, and the user hears that the library may not be on the disk.
            const FileFaults::FailingSync folderSync (temp.root, FileFaults::FailingSync::Target::folders);
            // restorePending still counts the add and reports notDurable, since the rename
            // happened but the folder was not synced.
            const auto restored = LibraryFile (libraryPath()).restorePending();
            EXPECT_EQ (restored.numAdded, 1);
            EXPECT_TRUE (restored.notDurable);
            EXPECT_GE (folderSync.failures(), 1);
            EXPECT_TRUE (PendingChangesFiles::find (temp.root, PendingChangesFiles::Owner::library).empty());
        }

        EXPECT_EQ (namesInFile(), juce::StringArray ({ "Alpha", "Bravo" }));

        // The next start gives the same file, and counts nothing again.
        const auto next = LibraryFile (libraryPath()).restorePending();
        // After either fault the second start finds b already in the file, adds nothing, counts
        // nothing as not applied, and removes any leftover kept file.
        EXPECT_EQ (namesInFile(), juce::StringArray ({ "Alpha", "Bravo" }));
        EXPECT_EQ (next.numAdded, 0);
        EXPECT_EQ (next.numNotApplied, 0);
        EXPECT_TRUE (PendingChangesFiles::find (temp.root, PendingChangesFiles::Owner::library).empty());
    }
}

//==============================================================================
TEST_F (LibraryFileTest, AnInstanceWritesOnlyWhatItChanged)
{
    LibraryFile file (libraryPath());
    juce::MemoryBlock records;

    // Nothing there, nothing changed: nothing written.
    EXPECT_FALSE (file.open (records).read);
    // Opening a missing file reads nothing. A save with nothing changed creates no file.
    EXPECT_EQ (file.save (records).outcome, LibraryFile::SaveResult::unchanged);
    EXPECT_FALSE (libraryPath().exists());

    // An add and its delete cancel out.
    records = blockOf ({ a });
    // Changes are judged against what was opened, not each step in between, so an add undone
    // before the save leaves nothing to write.
    records = {};
    EXPECT_EQ (file.save (records).outcome, LibraryFile::SaveResult::unchanged);
    EXPECT_FALSE (libraryPath().exists());

    records = blockOf ({ a, b });
    EXPECT_EQ (file.save (records).outcome, LibraryFile::SaveResult::saved);
    EXPECT_TRUE (LibraryFile::sameBytes (fileBytes(), LibraryFile::makeFileBytes (blockOf ({ a, b }))));
    EXPECT_FALSE (file.hasChangedOnDisk());

    // Written once; an unchanged library does not write again.
    const auto written = libraryPath().getLastModificationTime();
    // Setting the time back an hour makes any rewrite visible, since a write would move it forward
    // again.
    libraryPath().setLastModificationTime (written - juce::RelativeTime::hours (1));
    EXPECT_EQ (file.save (records).outcome, LibraryFile::SaveResult::unchanged);
    EXPECT_EQ (libraryPath().getLastModificationTime(), written - juce::RelativeTime::hours (1));

    // Emptied on purpose: the file says so.
    records = {};
    // Emptying is a change and writes the two markers alone. A later open replaces the block it is
    // given, so laterRecords' c is gone and the block comes back empty.
    EXPECT_EQ (file.save (records).outcome, LibraryFile::SaveResult::saved);
    EXPECT_TRUE (LibraryFile::sameBytes (fileBytes(), LibraryFile::makeFileBytes ({})));

    LibraryFile later (libraryPath());
    juce::MemoryBlock laterRecords = blockOf ({ c });
    EXPECT_TRUE (later.open (laterRecords).read);
    EXPECT_TRUE (laterRecords.isEmpty());
}

TEST_F (LibraryFileTest, TwoInstancesAddDeleteAndCloseInTurnAndLoseNothing)
{
    // Two instances share one file, each holding its own copy of the records.
    LibraryFile first (libraryPath()), second (libraryPath());
    juce::MemoryBlock mine, theirs;

    // 282 bytes is a one-record library file.
    ASSERT_TRUE (libraryPath().replaceWithData (LibraryFile::makeFileBytes (blockOf ({ a })).getData(), 282));
    first.open (mine);
    second.open (theirs);

    // The first adds and closes; the second has not looked since.
    mine.append (b.data(), 256);
    // The second instance now sees the file changed under it.
    EXPECT_EQ (first.save (mine).outcome, LibraryFile::SaveResult::saved);
    EXPECT_EQ (namesInFile(), juce::StringArray ({ "Alpha", "Bravo" }));
    EXPECT_TRUE (second.hasChangedOnDisk());

    // The second adds and closes: the first one's record stays.
    theirs.append (c.data(), 256);
    // The second instance's save merges its add of c into the file's {a, b}. It also updates
    // theirs to what was written.
    EXPECT_EQ (second.save (theirs).outcome, LibraryFile::SaveResult::saved);
    EXPECT_EQ (namesInFile(), juce::StringArray ({ "Alpha", "Bravo", "Charlie" }));
    EXPECT_EQ (namesOf (theirs), juce::StringArray ({ "Alpha", "Bravo", "Charlie" }));

    // The first deletes Alpha; a look at the file first brings in Charlie.
    EXPECT_TRUE (first.reload (mine).changed);
    // reload brings in Charlie, after which deleting Alpha removes the first 256 bytes.
    EXPECT_EQ (namesOf (mine), juce::StringArray ({ "Alpha", "Bravo", "Charlie" }));
    mine.removeSection (0, 256);
    EXPECT_EQ (first.save (mine).outcome, LibraryFile::SaveResult::saved);

    // The second deletes Charlie without having looked: Alpha stays deleted.
    theirs.removeSection (2 * 256, 256);
    // The second instance's base is {a, b, c} from its own save. It removes c from the file's {b,
    // c}, and Alpha's deletion stands.
    EXPECT_EQ (second.save (theirs).outcome, LibraryFile::SaveResult::saved);
    EXPECT_EQ (namesInFile(), juce::StringArray ({ "Bravo" }));

    // Nothing changed on either side since: a look changes nothing, and neither writes.
    EXPECT_FALSE (second.reload (theirs).changed);
    // The second instance wrote last, so its own save does not count as a change on disk for it.
    // The first instance must reload once to catch up.
    EXPECT_TRUE (first.hasChangedOnDisk());
    EXPECT_TRUE (first.reload (mine).changed);
    EXPECT_FALSE (first.hasChangedOnDisk());
    EXPECT_EQ (namesOf (mine), juce::StringArray ({ "Bravo" }));
    EXPECT_EQ (first.save (mine).outcome, LibraryFile::SaveResult::unchanged);
    EXPECT_EQ (second.save (theirs).outcome, LibraryFile::SaveResult::unchanged);
}

TEST_F (LibraryFileTest, ALookAtTheFileKeepsThisSidesUnsavedChanges)
{
    // 538 = 13 + 2 × 256 + 13, a two-record file.
    ASSERT_TRUE (libraryPath().replaceWithData (LibraryFile::makeFileBytes (blockOf ({ a, b })).getData(), 538));
    LibraryFile first (libraryPath()), second (libraryPath());
    juce::MemoryBlock mine, theirs;
    first.open (mine);
    second.open (theirs);

    // Renamed here, not saved yet.
    const auto b2 = makeRecord ("Bravo Two", 2, 2);
    // The rename is made by overwriting the second record's bytes in place. noteRename lets the
    // merge find b in the file and replace it with b2 where it stands.
    std::memcpy (static_cast<char*> (mine.getData()) + 256, b2.data(), 256);
    first.noteRename (b.data(), b2.data());

    // Meanwhile the other side stored a program before it.
    theirs.insert (c.data(), 256, 0);
    // The other instance's insert at offset 0 makes Charlie the first record.
    ASSERT_EQ (second.save (theirs).outcome, LibraryFile::SaveResult::saved);

    EXPECT_TRUE (first.reload (mine).changed);
    EXPECT_EQ (namesOf (mine), juce::StringArray ({ "Charlie", "Alpha", "Bravo Two" }));
    // reload brings the file in but keeps the unsaved rename, so there is still something to save.
    EXPECT_TRUE (first.hasChanges (mine));

    EXPECT_EQ (first.save (mine).outcome, LibraryFile::SaveResult::saved);
    EXPECT_EQ (namesInFile(), juce::StringArray ({ "Charlie", "Alpha", "Bravo Two" }));
}

TEST_F (LibraryFileTest, AFailedWriteLeavesTheFileAndTheLibrary)
{
    // A path below a plain file cannot be written.
    const auto plain = fileWith (bytesOf ("old contents"), "plain");
    // The parent path is a plain file, so the write fails.
    LibraryFile blocked (plain.getChildFile ("mdskLib.m_l"));
    juce::MemoryBlock records = blockOf ({ a, b });

    EXPECT_EQ (blocked.save (records).outcome, LibraryFile::SaveResult::notSaved);
    EXPECT_EQ (namesOf (records), juce::StringArray ({ "Alpha", "Bravo" }));
    // The records stay as they were and still count as changes, so a later save tries again.
    EXPECT_TRUE (blocked.hasChanges (records));
    EXPECT_EQ (plain.loadFileAsString(), "old contents");

    // A good write replaces the old file and leaves nothing else beside it.
    const auto old = fileWith (bytesOf ("old contents"), LibraryFile::defaultFileName);
    // The old file is not a library file. The save moves it aside as mdskLib.m_l.corrupt, then
    // writes.
    LibraryFile file (libraryPath());
    EXPECT_EQ (file.save (records).outcome, LibraryFile::SaveResult::saved);
    EXPECT_EQ (namesInFile(), juce::StringArray ({ "Alpha", "Bravo" }));
    EXPECT_EQ (readBytesOf (temp.root.getChildFile ("mdskLib.m_l.corrupt")), "old contents");
    // Three entries: plain, the new library file and its .corrupt copy. No temporary file is left
    // behind.
    EXPECT_EQ (temp.root.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no).size(), 3);
}

TEST_F (LibraryFileTest, AFileDamagedMeanwhileIsKeptAsideAndCostsNothing)
{
    ASSERT_TRUE (libraryPath().replaceWithData (LibraryFile::makeFileBytes (blockOf ({ a, b })).getData(), 538));
    LibraryFile file (libraryPath());
    juce::MemoryBlock records;
    ASSERT_TRUE (file.open (records).read);
    records.append (d.data(), 256);

    // Another program stored and the file then cut short: it still has Alpha and Charlie.
    const auto damaged = withStartMarker (blockOf ({ a, c, e }), 2 * 256 + 100);
    // 2 × 256 + 100 bytes after the marker: Alpha and Charlie are whole, and 100 bytes of Echo are
    // lost.
    ASSERT_TRUE (libraryPath().replaceWithData (damaged.getData(), damaged.getSize()));

    const auto result = file.save (records);
    EXPECT_EQ (result.outcome, LibraryFile::SaveResult::saved);
    EXPECT_EQ (problemText (result.problem), "The file is damaged");
    EXPECT_EQ (result.movedAside, temp.root.getChildFile ("mdskLib.m_l.corrupt"));
    // The aside copy holds the damaged bytes exactly as they were found.
    EXPECT_EQ (readBytesOf (result.movedAside), std::string (static_cast<const char*> (damaged.getData()), damaged.getSize()));

    // Nothing of this side is dropped for the damage, and what only the file had is kept.
    EXPECT_EQ (namesInFile(), juce::StringArray ({ "Alpha", "Bravo", "Delta", "Charlie" }));
    EXPECT_EQ (namesOf (records), juce::StringArray ({ "Alpha", "Bravo", "Delta", "Charlie" }));
}

TEST_F (LibraryFileTest, ASaveWhileAnotherInstanceHoldsTheFolderWritesNothingAndWaits)
{
    LibraryFile file (libraryPath());
    juce::MemoryBlock records = blockOf ({ a, b });

    {
        const ScopedFolderLock other (temp.root);
        ASSERT_TRUE (other.isLocked());

        // The save gives up at once while the folder lock is held, writes no file and leaves the
        // records untouched.
        EXPECT_EQ (file.save (records, 0).outcome, LibraryFile::SaveResult::postponed);
        EXPECT_FALSE (libraryPath().exists());
        EXPECT_EQ (namesOf (records), juce::StringArray ({ "Alpha", "Bravo" }));
        EXPECT_TRUE (file.hasChanges (records)) << "kept for the next save";
    }

    // Once the lock is released, the same records save normally.
    EXPECT_EQ (file.save (records).outcome, LibraryFile::SaveResult::saved);
    EXPECT_EQ (namesInFile(), juce::StringArray ({ "Alpha", "Bravo" }));
}

TEST_F (LibraryFileTest, OpeningClearsAwayTheTemporaryFilesOfKilledSaves)
{
    ASSERT_TRUE (libraryPath().replaceWithData (LibraryFile::makeFileBytes (blockOf ({ a })).getData(), 282));
    // The two temporary files match the save's temporary naming and differ only in age. The one
    // set an hour back is removed when the file is opened; the fresh one may belong to a save
    // still running and stays.
    const auto killed = fileWith (bytesOf ("half a library"), ".mdskLib_temp5e11.m_l");
    const auto inProgress = fileWith (bytesOf ("a save going on"), ".mdskLib_temp77.m_l");
    ASSERT_TRUE (killed.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));

    LibraryFile file (libraryPath());
    juce::MemoryBlock records;
    ASSERT_TRUE (file.open (records).read);

    EXPECT_FALSE (killed.exists());
    EXPECT_TRUE (inProgress.existsAsFile());
    EXPECT_EQ (namesOf (records), juce::StringArray ({ "Alpha" }));
}
