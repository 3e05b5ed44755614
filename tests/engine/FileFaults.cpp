// The stand-ins for fsync, renameat2, link and linkat that the test programs call first: they
// note what is synced and fail a sync, a rename or a link where a test asks
// (FileFaultSupport.h).
#include "engine/FileFaultSupport.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
// Guards every fault setting below; each wrapper and each scope object takes it, so a test's
// thread and the code under test never see a half-changed setting.
std::mutex faultLock;

// All under faultLock.
juce::File watchedFile;                             // nothing watched when it is empty
// One entry per fsync while a file is watched, with the synced path and the watched file's bytes
// at that moment; cleared only when a new SyncWatch starts.
std::vector<FileFaults::SyncRecord> syncRecords;
juce::File failingWithin;                           // no sync fails when it is empty
// With folders, only syncs of directories fail; with any other target, only syncs of
// non-directories fail (see failsLocked).
FileFaults::FailingSync::Target failingTarget = FileFaults::FailingSync::Target::folders;
// When true, syncs of any path under failingWithin fail as well as failingWithin itself; set from
// Reach::andBelow.
bool failingBelow = true;
// Counts the syncs refused since the last FailingSync was made.
int syncFailures = 0;
// While true, every renameat2 fails with EINVAL, whatever its flags.
bool renameWithoutReplaceMissing = false;
juce::File killingFolder;                           // nothing kills when it is empty
// At a sync of killingFolder, this file's bytes are compared with killingBytesBefore, taken when
// KilledAtFolderSync was made.
juce::File killingChangedFile;
std::string killingBytesBefore;
int renameRefusals = 0;
int linkError = 0;                                  // no link fails while it is 0
int linkRefusals = 0;

// Reads the whole file into a std::string, so contents holding zero bytes still compare exactly.
std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return { static_cast<const char*> (data.getData()), data.getSize() };
}

// Resolves the descriptor through its /proc/self/fd symlink; readlink writes no terminator, so its
// length bounds the string, and a failed read (-1) or an empty one gives an empty path.
std::string pathOf (int fd)
{
    char path[PATH_MAX] = {};
    const auto link = "/proc/self/fd/" + std::to_string (fd);
    const auto length = ::readlink (link.c_str(), path, sizeof (path) - 1);
    return std::string (path, length > 0 ? (size_t) length : 0);
}

/** Whether the sync of fd is one that a FailingSync fails; faultLock held. */
bool failsLocked (int fd, const std::string& path)
{
    // An empty failingWithin means no FailingSync is active.
    if (failingWithin == juce::File())
        return false;

    const juce::File synced (juce::String::fromUTF8 (path.c_str()));

    // With failingWithin /a, a sync of /a/b/c fails only under andBelow; a sync of /a fails either
    // way.
    if (synced != failingWithin && ! (failingBelow && synced.isAChildOf (failingWithin)))
        return false;

    struct stat info {};

    // If fstat fails, the sync is not refused and the real call reports for itself.
    if (::fstat (fd, &info) != 0)
        return false;

    // Example: Target::folders and a directory give true == true, so the sync fails; a regular
    // file gives false == true and passes.
    return S_ISDIR (info.st_mode) == (failingTarget == FileFaults::FailingSync::Target::folders);
}

/** Whether a link is refused now; errno is set when it is. */
bool refusesLink()
{
    // errno is set before returning true so that link and linkat can return -1 with the error the
    // test chose.
    const std::lock_guard<std::mutex> sl (faultLock);

    if (linkError == 0)
        return false;

    ++linkRefusals;
    errno = linkError;
    return true;
}
} // namespace

// Defined under the C library's name so this program's fsync calls land here; the real sync goes
// through syscall so it never comes back into this function.
extern "C" int fsync (int fd)
{
    {
        const std::lock_guard<std::mutex> sl (faultLock);

        // Kills the process at once, before any recording or failure, when the watched folder is
        // synced after the changed file no longer holds its bytes from setup.
        if (killingFolder != juce::File() && juce::File (juce::String::fromUTF8 (pathOf (fd).c_str())) == killingFolder
            && bytesOf (killingChangedFile) != killingBytesBefore)
            ::kill (::getpid(), SIGKILL);

        // pathOf costs a readlink, so it runs only while a watch or a failure is set.
        if (watchedFile != juce::File() || failingWithin != juce::File())
        {
            const auto path = pathOf (fd);

            // The record comes before the failure check, so refused syncs are recorded too.
            if (watchedFile != juce::File())
                syncRecords.push_back ({ path, bytesOf (watchedFile) });

            if (failsLocked (fd, path))
            {
                ++syncFailures;
                errno = EIO;
                return -1;
            }
        }
    }

    // The lock is released by now, so the real sync runs without holding it.
    return (int) ::syscall (SYS_fsync, fd);
}

// Refuses with EINVAL, the error a file system gives for rename flags it does not support,
// whatever flags are passed.
extern "C" int renameat2 (int oldFolder, const char* oldPath, int newFolder, const char* newPath, unsigned int flags)
{
    {
        const std::lock_guard<std::mutex> sl (faultLock);

        if (renameWithoutReplaceMissing)
        {
            ++renameRefusals;
            errno = EINVAL;
            return -1;
        }
    }

    // Every argument is passed through unchanged.
    return (int) ::syscall (SYS_renameat2, oldFolder, oldPath, newFolder, newPath, flags);
}

// Same refusal check as linkat; the real link runs only when no FailingLink is set.
extern "C" int link (const char* oldPath, const char* newPath)
{
    if (refusesLink())
        return -1;

    return (int) ::syscall (SYS_link, oldPath, newPath);
}

extern "C" int linkat (int oldFolder, const char* oldPath, int newFolder, const char* newPath, int flags)
{
    if (refusesLink())
        return -1;

    return (int) ::syscall (SYS_linkat, oldFolder, oldPath, newFolder, newPath, flags);
}

namespace FileFaults
{
// The settings hold one watched file, so a later SyncWatch replaces an earlier one's and either
// destructor ends watching for both.
SyncWatch::SyncWatch (const juce::File& file)
{
    const std::lock_guard<std::mutex> sl (faultLock);
    watchedFile = file;
    syncRecords.clear();
}

SyncWatch::~SyncWatch()
{
    const std::lock_guard<std::mutex> sl (faultLock);
    watchedFile = juce::File();
}

// Returns a copy made under the lock, so a test can read while syncs go on.
std::vector<SyncRecord> SyncWatch::records() const
{
    const std::lock_guard<std::mutex> sl (faultLock);
    return syncRecords;
}

// Resets the failure count, so failures() counts only this scope's refusals.
FailingSync::FailingSync (const juce::File& within, Target target, Reach reach)
{
    const std::lock_guard<std::mutex> sl (faultLock);
    failingWithin = within;
    failingTarget = target;
    failingBelow = reach == Reach::andBelow;
    syncFailures = 0;
}

FailingSync::~FailingSync()
{
    const std::lock_guard<std::mutex> sl (faultLock);
    failingWithin = juce::File();
}

int FailingSync::failures() const
{
    const std::lock_guard<std::mutex> sl (faultLock);
    return syncFailures;
}

// The bytes are taken now; the kill happens only at a folder sync after changedFile differs from
// them.
KilledAtFolderSync::KilledAtFolderSync (const juce::File& folder, const juce::File& changedFile)
{
    const std::lock_guard<std::mutex> sl (faultLock);
    killingFolder = folder;
    killingChangedFile = changedFile;
    killingBytesBefore = bytesOf (changedFile);
}

KilledAtFolderSync::~KilledAtFolderSync()
{
    const std::lock_guard<std::mutex> sl (faultLock);
    killingFolder = juce::File();
}

NoRenameWithoutReplace::NoRenameWithoutReplace()
{
    const std::lock_guard<std::mutex> sl (faultLock);
    renameWithoutReplaceMissing = true;
    renameRefusals = 0;
}

NoRenameWithoutReplace::~NoRenameWithoutReplace()
{
    const std::lock_guard<std::mutex> sl (faultLock);
    renameWithoutReplaceMissing = false;
}

int NoRenameWithoutReplace::refusals() const
{
    const std::lock_guard<std::mutex> sl (faultLock);
    return renameRefusals;
}

// The error must be non-zero to refuse anything, since 0 means no link fails.
FailingLink::FailingLink (int error)
{
    const std::lock_guard<std::mutex> sl (faultLock);
    linkError = error;
    linkRefusals = 0;
}

FailingLink::~FailingLink()
{
    const std::lock_guard<std::mutex> sl (faultLock);
    linkError = 0;
}

int FailingLink::refusals() const
{
    const std::lock_guard<std::mutex> sl (faultLock);
    return linkRefusals;
}
} // namespace FileFaults
