// Replacing a file durably and only when it is still the one expected, moving a damaged one
// aside without replacing anything, and clearing away the temporary files of saves that were
// killed. The file system's sync, rename and link calls go through stand-ins that note what
// is synced and fail a call where a test asks (FileFaultSupport.h).
#include "engine/FileFaultSupport.h"
#include "engine/StateTestSupport.h"
#include "seams/FileTestHooks.h"

#include "core/engine/FolderLock.h"
#include "core/engine/writeBlockToFile.h"

#include <sys/time.h>
#include <unistd.h>

namespace
{
std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return { static_cast<const char*> (data.getData()), data.getSize() };
}
} // namespace

//==============================================================================
TEST (DurableWrite, TheNewDataIsSyncedBeforeTheRenameAndTheFolderAfterIt)
{
    TempFolder temp;
    const auto file = temp.root.getChildFile ("settings.dat");
    ASSERT_TRUE (writeBlockToFile (juce::MemoryBlock ("old", 3), file));

    for (const bool replacing : { true, false })
    {
        SCOPED_TRACE (replacing ? "an existing file" : "a new file");

        if (! replacing)
        {
            ASSERT_TRUE (file.deleteFile());
        }

        const FileFaults::SyncWatch watch (file);
        ASSERT_EQ (writeWholeFile (juce::MemoryBlock ("new bytes", 9), file), FileWriteResult::written);
        const auto records = watch.records();

        // The temporary file's data first, while the old file still stands, then the folder
        // once the new file took its place.
        ASSERT_EQ (records.size(), 2u);
        const juce::File synced (records[0].syncedPath);
        EXPECT_EQ (synced.getParentDirectory(), temp.root);
        EXPECT_TRUE (isTemporaryFileFor (synced.getFileName(), file)) << synced.getFileName();
        EXPECT_EQ (records[0].watchedBytes, replacing ? "old" : "");

        EXPECT_EQ (juce::File (records[1].syncedPath), temp.root);
        EXPECT_EQ (records[1].watchedBytes, "new bytes");

        ASSERT_TRUE (writeBlockToFile (juce::MemoryBlock ("old", 3), file));
    }
}

TEST (DurableWrite, ASyncThatFailsBeforeTheRenameReplacesNothingAndOneAfterItReplacedTheFile)
{
    TempFolder temp;
    const auto file = temp.root.getChildFile ("mdskLib.m_l");

    struct Case
    {
        FileFaults::FailingSync::Target failing;
        FileWriteResult result;
        const char* heldAfter;
    };

    const Case cases[] = {
        // The new data could not be synced: the old file stays, and the temporary one goes.
        { FileFaults::FailingSync::Target::files,   FileWriteResult::failed,            "old" },
        // The rename took, but the folder could not be synced: the new file stands.
        { FileFaults::FailingSync::Target::folders, FileWriteResult::writtenNotDurable, "new bytes" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.heldAfter);
        ASSERT_TRUE (writeBlockToFile (juce::MemoryBlock ("old", 3), file));

        {
            const FileFaults::FailingSync failing (temp.root, c.failing);
            EXPECT_EQ (writeWholeFile (juce::MemoryBlock ("new bytes", 9), file), c.result);
            EXPECT_EQ (failing.failures(), 1);
        }

        EXPECT_EQ (bytesOf (file), c.heldAfter);
        EXPECT_EQ (temp.root.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
    }
}

TEST (DurableWrite, EachFolderMadeForAFileOrALockIsSyncedIntoTheFolderThatHoldsIt)
{
    TempFolder temp;
    const auto settings = temp.root.getChildFile ("VelkorSettings");
    const auto kept = settings.getChildFile (".pending").getChildFile ("state-1.pending");

    {
        // A first file two new folders deep: each folder is synced into the one that holds it
        // before the file's own syncs.
        const FileFaults::SyncWatch watch (kept);
        ASSERT_EQ (writeWholeFile (juce::MemoryBlock ("kept", 4), kept), FileWriteResult::written);
        const auto records = watch.records();

        ASSERT_EQ (records.size(), 4u);
        EXPECT_EQ (juce::File (records[0].syncedPath), temp.root);
        EXPECT_EQ (juce::File (records[1].syncedPath), settings);
        EXPECT_TRUE (isTemporaryFileFor (juce::File (records[2].syncedPath).getFileName(), kept)) << records[2].syncedPath;
        EXPECT_EQ (juce::File (records[3].syncedPath), kept.getParentDirectory());
    }

    {
        // The folder lock makes the folder it locks the same way.
        const auto other = temp.root.getChildFile ("OtherSettings");
        const FileFaults::SyncWatch watch (other.getChildFile ("settings.dat"));
        const ScopedFolderLock lock (other);
        EXPECT_TRUE (lock.isLocked());

        const auto records = watch.records();
        ASSERT_EQ (records.size(), 1u);
        EXPECT_EQ (juce::File (records[0].syncedPath), temp.root);
    }

    {
        // The folder that holds a new one cannot be synced: the file written into the new one
        // replaced nothing durably, whatever its own syncs did.
        const auto third = temp.root.getChildFile ("Third").getChildFile ("settings.dat");
        const FileFaults::FailingSync failing (temp.root, FileFaults::FailingSync::Target::folders,
                                               FileFaults::FailingSync::Reach::alone);
        EXPECT_EQ (writeWholeFile (juce::MemoryBlock ("new bytes", 9), third), FileWriteResult::writtenNotDurable);
        EXPECT_EQ (failing.failures(), 1);
        EXPECT_EQ (bytesOf (third), "new bytes");
    }
}

TEST (DurableWrite, AFolderMadeButNotSyncedIntoItsParentIsSyncedAgainBeforeAWriteIntoItCountsAsDurable)
{
    TempFolder temp;
    const auto settings = temp.root.getChildFile ("VelkorSettings");
    const auto file = settings.getChildFile ("settings.dat");

    {
        // The folder lock makes the folder, and the sync of the folder that holds it fails:
        // a write into the folder, there now, is not durable while that sync still fails.
        const FileFaults::FailingSync failing (temp.root, FileFaults::FailingSync::Target::folders,
                                               FileFaults::FailingSync::Reach::alone);
        {
            const ScopedFolderLock lock (settings);
            ASSERT_TRUE (lock.isLocked());
        }

        ASSERT_EQ (failing.failures(), 1);
        EXPECT_EQ (writeWholeFile (juce::MemoryBlock ("first", 5), file), FileWriteResult::writtenNotDurable);
        EXPECT_EQ (failing.failures(), 2);
    }

    {
        // Once the sync holds, the next write makes it before its own, and is durable.
        const FileFaults::SyncWatch watch (file);
        EXPECT_EQ (writeWholeFile (juce::MemoryBlock ("second", 6), file), FileWriteResult::written);
        const auto records = watch.records();
        ASSERT_FALSE (records.empty());
        EXPECT_EQ (juce::File (records[0].syncedPath), temp.root);
    }

    {
        // After that, a write into the folder costs no sync of the one that holds it.
        const FileFaults::SyncWatch watch (file);
        EXPECT_EQ (writeWholeFile (juce::MemoryBlock ("third", 5), file), FileWriteResult::written);

        for (const auto& record : watch.records())
            EXPECT_NE (juce::File (record.syncedPath), temp.root);
    }

    EXPECT_EQ (bytesOf (file), "third");
}

TEST (DurableWrite, AFileThatIsNoLongerTheOneExpectedIsLeftAsItIs)
{
    TempFolder temp;
    const auto file = temp.root.getChildFile ("bank.dat");
    ASSERT_TRUE (writeBlockToFile (juce::MemoryBlock ("first", 5), file));
    const auto expected = getFileIdentity (file);
    ASSERT_TRUE (expected.exists);

    EXPECT_EQ (writeWholeFile (juce::MemoryBlock ("mine", 4), file, expected), FileWriteResult::written);
    EXPECT_EQ (bytesOf (file), "mine");

    struct Case { const char* label; std::function<void()> meanwhile; };
    const Case cases[] = {
        { "replaced by a rename",   [&] { ASSERT_TRUE (writeBlockToFile (juce::MemoryBlock ("theirs", 6), file)); } },
        { "written in place",       [&] { ASSERT_TRUE (file.appendData ("+", 1)); } },
        { "deleted",                [&] { ASSERT_TRUE (file.deleteFile()); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        ASSERT_TRUE (writeBlockToFile (juce::MemoryBlock ("base", 4), file));
        const auto read = getFileIdentity (file);
        c.meanwhile();
        const auto meanwhile = bytesOf (file);

        EXPECT_EQ (writeWholeFile (juce::MemoryBlock ("mine", 4), file, read), FileWriteResult::changedMeanwhile);
        EXPECT_EQ (bytesOf (file), meanwhile);
        EXPECT_EQ (temp.root.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), file.exists() ? 1 : 0)
            << "no temporary file is left behind";
    }

    // Expected missing: a file that appeared meanwhile stays.
    ASSERT_TRUE (writeBlockToFile (juce::MemoryBlock ("appeared", 8), file));
    EXPECT_EQ (writeWholeFile (juce::MemoryBlock ("mine", 4), file, FileIdentity()), FileWriteResult::changedMeanwhile);
    EXPECT_EQ (bytesOf (file), "appeared");

    ASSERT_TRUE (file.deleteFile());
    EXPECT_EQ (writeWholeFile (juce::MemoryBlock ("mine", 4), file, FileIdentity()), FileWriteResult::written);
    EXPECT_EQ (bytesOf (file), "mine");
}

//==============================================================================
TEST (MoveAside, NeverReplacesWhatStandsAtTheNewNameAndTakesTheNextFreeNumber)
{
    TempFolder temp;
    const auto file = temp.root.getChildFile ("dataKbd.mph");
    const auto aside = [&] (const char* suffix) { return temp.root.getChildFile (juce::String ("dataKbd.mph") + suffix); };

    struct Case
    {
        const char* label;
        std::function<void()> makeTaken;        // what stands at the names before the move
        std::function<bool()> stillThere;       // ...and stands there as it was after it
        const char* expectedSuffix;
    };

    const auto holds = [&] (const char* suffix, const char* text) { return bytesOf (aside (suffix)) == text; };

    const Case cases[] = {
        { "nothing there",      [] {}, [] { return true; }, ".corrupt" },
        { "an earlier one",     [&] { aside (".corrupt").replaceWithText ("earlier"); },
                                [&] { return holds (".corrupt", "earlier"); }, " (2).corrupt" },
        { "two earlier ones",   [&] { aside (".corrupt").replaceWithText ("earlier"); aside (" (2).corrupt").replaceWithText ("second"); },
                                [&] { return holds (".corrupt", "earlier") && holds (" (2).corrupt", "second"); }, " (3).corrupt" },
        { "a link to nowhere",  [&] { makeSymbolicLink (aside (".corrupt"), "nowhere"); },
                                [&] { return aside (".corrupt").isSymbolicLink() && aside (".corrupt").getLinkedTarget().getFileName() == "nowhere"; },
                                " (2).corrupt" },
        { "a folder",           [&] { aside (".corrupt").getChildFile ("inside").create(); },
                                [&] { return aside (".corrupt").getChildFile ("inside").existsAsFile(); }, " (2).corrupt" },
    };

    // How the file system lets the move refuse to replace anything.
    enum class Way { renameThatRefuses, linkAndUnlink, lookAndRename };

    for (const auto way : { Way::renameThatRefuses, Way::linkAndUnlink, Way::lookAndRename })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.label) + (way == Way::linkAndUnlink ? ", by a link and an unlink"
                                                    : way == Way::lookAndRename ? ", by a look and a rename" : ""));
            ASSERT_TRUE (temp.root.deleteRecursively());
            ASSERT_TRUE (temp.root.createDirectory().wasOk());
            c.makeTaken();
            ASSERT_TRUE (file.replaceWithText ("damaged"));

            std::unique_ptr<FileFaults::NoRenameWithoutReplace> noSuchRename;
            std::unique_ptr<FileFaults::FailingLink> noLinks;

            if (way != Way::renameThatRefuses)
                noSuchRename = std::make_unique<FileFaults::NoRenameWithoutReplace>();

            if (way == Way::lookAndRename)
                noLinks = std::make_unique<FileFaults::FailingLink>();

            const auto moved = moveFileAside (file, getFileIdentity (file));

            if (noSuchRename != nullptr)
            {
                EXPECT_GT (noSuchRename->refusals(), 0) << "the other way was taken";
                noSuchRename.reset();
            }

            if (noLinks != nullptr)
            {
                EXPECT_GT (noLinks->refusals(), 0) << "the last way was taken";
                noLinks.reset();
            }

            EXPECT_EQ (moved.result, MovedAside::Result::moved);
            EXPECT_EQ (moved.aside, aside (c.expectedSuffix));
            EXPECT_EQ (bytesOf (moved.aside), "damaged");
            EXPECT_FALSE (file.exists() || file.isSymbolicLink());
            EXPECT_TRUE (c.stillThere());
        }
    }
}

TEST (MoveAside, AFileReplacedOrWrittenSinceItWasReadStaysWhereItIs)
{
    TempFolder temp;
    const auto file = temp.root.getChildFile ("mphedqvk.dat");

    struct Case { const char* label; std::function<void()> meanwhile; };
    const Case cases[] = {
        { "replaced by a rename",   [&] { ASSERT_TRUE (writeBlockToFile (juce::MemoryBlock ("whole", 5), file)); } },
        { "written in place",       [&] { ASSERT_TRUE (file.appendData ("+", 1)); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        ASSERT_TRUE (file.replaceWithText ("damaged"));
        const auto read = getFileIdentity (file);
        c.meanwhile();
        const auto meanwhile = bytesOf (file);

        const auto moved = moveFileAside (file, read);
        EXPECT_EQ (moved.result, MovedAside::Result::changedMeanwhile);
        EXPECT_EQ (moved.aside, juce::File());
        EXPECT_EQ (bytesOf (file), meanwhile);
        EXPECT_EQ (temp.root.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    }
}

TEST (RenameWithoutReplacing, WithoutHardLinksEitherItRenamesOnlyWhereNothingStandsAndOnlyWhenLinksAreMissing)
{
    // A file system with neither a rename that refuses to replace nor hard links: the file
    // goes to a free name all the same, never over what stands at a taken one. A link that
    // fails for a reason of its own is a real failure, and nothing is renamed.
    TempFolder temp;
    const auto from = temp.root.getChildFile (".state_temp1a.pending");
    const auto to = temp.root.getChildFile ("state-000000000001-00000000.pending");

    struct Case
    {
        const char* label;
        int linkError;
        std::function<void()> makeTaken;    // what stands at `to` before the rename
        int expected;                       // what the rename gives
    };

    const auto nothing = [] {};

    const Case cases[] = {
        { "no links: EPERM",                    EPERM,      nothing, 0 },
        { "no links: EOPNOTSUPP",               EOPNOTSUPP, nothing, 0 },
        { "no links: ENOSYS",                   ENOSYS,     nothing, 0 },
        { "no links: EXDEV in one folder",      EXDEV,      nothing, 0 },
        { "no links, a file there",             EPERM,      [&] { to.replaceWithText ("theirs"); }, EEXIST },
        { "no links, a folder there",           EPERM,      [&] { to.getChildFile ("inside").create(); }, EEXIST },
        { "no links, a link to nowhere there",  EPERM,      [&] { makeSymbolicLink (to, "nowhere"); }, EEXIST },
        { "a link refused: EACCES",             EACCES,     nothing, EACCES },
        { "a link refused: ENOSPC",             ENOSPC,     nothing, ENOSPC },
        { "a link refused: EIO",                EIO,        nothing, EIO },
        { "a link refused: EROFS",              EROFS,      nothing, EROFS },
    };

    // What stands at `to`, as it stood before, whatever kind of entry it is.
    const auto entryAt = [] (const juce::File& path)
    {
        if (path.isSymbolicLink())
            return "link to " + path.getLinkedTarget().getFullPathName().toStdString();

        if (path.isDirectory())
            return "folder holding " + std::to_string (path.getNumberOfChildFiles (juce::File::findFilesAndDirectories));

        return path.existsAsFile() ? "file holding " + bytesOf (path) : std::string ("nothing");
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        ASSERT_TRUE (temp.root.deleteRecursively());
        ASSERT_TRUE (temp.root.createDirectory().wasOk());
        c.makeTaken();
        ASSERT_TRUE (from.replaceWithText ("kept changes"));
        const auto before = entryAt (to);

        int result = -1;
        {
            const FileFaults::NoRenameWithoutReplace noSuchRename;
            const FileFaults::FailingLink failingLink (c.linkError);
            result = renameWithoutReplacing (from, to);
            EXPECT_GT (failingLink.refusals(), 0) << "the link was tried";
        }

        EXPECT_EQ (result, c.expected);

        if (c.expected == 0)
        {
            EXPECT_FALSE (from.exists());
            EXPECT_EQ (bytesOf (to), "kept changes");
        }
        else
        {
            EXPECT_EQ (bytesOf (from), "kept changes") << "left where it was";
            EXPECT_EQ (entryAt (to), before) << "what stood there stands as it was";
        }

        EXPECT_EQ (temp.root.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1 + (before != "nothing" ? 1 : 0))
            << "no second name is left behind";
    }
}

//==============================================================================
TEST (StaleTemporaryFiles, OnlyOldRegularFilesOfOurPatternGo)
{
    TempFolder temp;
    const auto target = temp.root.getChildFile ("mphedqvk.dat");
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::hours (2);

    const auto make = [&] (const juce::String& name, bool isOld)
    {
        const auto file = temp.root.getChildFile (name);
        EXPECT_TRUE (file.replaceWithText ("partial save"));

        if (isOld)
        {
            EXPECT_TRUE (file.setLastModificationTime (old));
        }

        return file;
    };

    // Left by saves that were killed long ago.
    const juce::File gone[] = { make (".mphedqvk_temp1a2b3c4d.dat", true), make (".mphedqvk_temp0.dat", true) };

    // Everything else stays: a save in progress, other names, and what is no regular file.
    const juce::File kept[] = {
        make (".mphedqvk_temp77.dat", false),       // written just now: another instance's save
        make (".mphedqvk_temp123456789.dat", true), // more digits than ours
        make (".mphedqvk_tempXYZ.dat", true),       // not hex
        make (".mphedqvk_temp1A.dat", true),        // not our lower case
        make ("mphedqvk_temp1a.dat", true),         // not hidden
        make (".mphedqvk_temp1a.txt", true),        // another extension
        make (".other_temp1a.dat", true),           // another file's
        make ("mphedqvk.dat", true),                // the file itself
    };

    const auto folderNamedLikeOne = temp.root.getChildFile (".mphedqvk_temp2b.dat");
    ASSERT_TRUE (folderNamedLikeOne.createDirectory().wasOk());
    const auto linkNamedLikeOne = temp.root.getChildFile (".mphedqvk_temp3c.dat");
    ASSERT_EQ (::symlink (kept[0].getFullPathName().toRawUTF8(), linkNamedLikeOne.getFullPathName().toRawUTF8()), 0);
    const timeval times[2] = { { old.toMilliseconds() / 1000, 0 }, { old.toMilliseconds() / 1000, 0 } };
    ASSERT_EQ (::lutimes (linkNamedLikeOne.getFullPathName().toRawUTF8(), times), 0);

    EXPECT_EQ (removeStaleTemporaryFiles (target), 2);

    for (const auto& file : gone)
        EXPECT_FALSE (file.exists()) << file.getFileName();

    for (const auto& file : kept)
        EXPECT_TRUE (file.existsAsFile()) << file.getFileName();

    EXPECT_TRUE (folderNamedLikeOne.isDirectory());
    EXPECT_TRUE (linkNamedLikeOne.isSymbolicLink());
}

TEST (StaleTemporaryFiles, TheWriterNamesItsTemporaryFilesByThePattern)
{
    // A save held just before its rename leaves its temporary file to look at.
    TempFolder temp;
    const auto target = temp.root.getChildFile ("dataKbd.mph");
    juce::StringArray namesSeen;

    setBeforeReplaceHook ([&] (const juce::File&)
    {
        for (const auto& entry : juce::RangedDirectoryIterator (temp.root, false, "*", juce::File::findFiles))
            namesSeen.add (entry.getFile().getFileName());
    });

    const auto written = writeWholeFile (juce::MemoryBlock ("bytes", 5), target);
    setBeforeReplaceHook (nullptr);

    ASSERT_EQ (written, FileWriteResult::written);
    ASSERT_EQ (namesSeen.size(), 1);
    EXPECT_TRUE (isTemporaryFileFor (namesSeen[0], target)) << namesSeen[0];
    EXPECT_EQ (temp.root.getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
}
