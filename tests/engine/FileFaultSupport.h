// Files the plug-in meets in the wild: ones it may not read, symbolic links, and a file system
// that fails a sync, has no rename that never replaces, or has no hard links.
#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cerrno>
#include <string>
#include <vector>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

/** Makes a file unreadable for as long as it lives: no permissions at all and, when the tests
    run as root (who reads anything), the calling thread's capabilities to override file
    permissions set aside. Check works() before relying on it.
*/
class NoReadAccess
{
public:
    explicit NoReadAccess (const juce::File& f) : file (f)
    {
        struct stat info {};
        hadMode = ::stat (file.getFullPathName().toRawUTF8(), &info) == 0;
        mode = info.st_mode & 07777;
        ::chmod (file.getFullPathName().toRawUTF8(), 0);

        header.version = _LINUX_CAPABILITY_VERSION_3;
        header.pid = 0;

        if (::syscall (SYS_capget, &header, saved) == 0)
        {
            __user_cap_data_struct lowered[2] = { saved[0], saved[1] };
            const auto mask = ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            lowered[0].effective &= mask;
            capsLowered = ::syscall (SYS_capset, &header, lowered) == 0;
        }
    }

    ~NoReadAccess()
    {
        if (capsLowered)
            ::syscall (SYS_capset, &header, saved);

        if (hadMode)
            ::chmod (file.getFullPathName().toRawUTF8(), mode);
    }

    /** Whether the file really cannot be opened for reading now. */
    bool works() const
    {
        juce::FileInputStream in (file);
        return file.existsAsFile() && in.failedToOpen();
    }

private:
    const juce::File file;
    bool hadMode = false;
    mode_t mode = 0644;
    __user_cap_header_struct header {};
    __user_cap_data_struct saved[2] {};
    bool capsLowered = false;
};

/** Makes `link` a symbolic link holding `target` as written (absolute or relative). */
inline bool makeSymbolicLink (const juce::File& link, const juce::String& target)
{
    link.getParentDirectory().createDirectory();
    return ::symlink (target.toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0;
}

//==============================================================================
/** The test program's fsync, renameat2, link and linkat come to a stand-in first
    (FileFaults.cpp, linked into the programs that use what follows), which passes them on
    unless one of these asks otherwise. Each lives on the test's thread, one of a kind at a
    time.
*/
namespace FileFaults
{
/** What one sync call synced, and what the watched file held at that moment. */
struct SyncRecord
{
    std::string syncedPath;
    std::string watchedBytes;
};

/** Notes every sync while it lives. */
class SyncWatch
{
public:
    explicit SyncWatch (const juce::File& watchedFile);
    ~SyncWatch();

    std::vector<SyncRecord> records() const;

    JUCE_DECLARE_NON_COPYABLE (SyncWatch)
};

/** While it lives, every sync of a folder (or of a regular file) at or below `within` (or of
    `within` alone) fails with EIO, as a failing disk's does, and is not made.
*/
class FailingSync
{
public:
    enum class Target { folders, files };
    enum class Reach { andBelow, alone };

    FailingSync (const juce::File& within, Target target, Reach reach = Reach::andBelow);
    ~FailingSync();

    /** How many syncs failed so far. */
    int failures() const;

    JUCE_DECLARE_NON_COPYABLE (FailingSync)
};

/** While it lives, the process is killed (SIGKILL, as kill -9 does) at the first sync of
    `folder` made after `changedFile` no longer holds what it held when this was made: the
    moment between a save's rename and whatever the saver does after it. For a child process
    of a test (fork).
*/
class KilledAtFolderSync
{
public:
    KilledAtFolderSync (const juce::File& folder, const juce::File& changedFile);
    ~KilledAtFolderSync();

    JUCE_DECLARE_NON_COPYABLE (KilledAtFolderSync)
};

/** While it lives, renameat2 fails with EINVAL as on a file system that has no rename
    without replacing (some network file systems).
*/
class NoRenameWithoutReplace
{
public:
    NoRenameWithoutReplace();
    ~NoRenameWithoutReplace();

    /** How many renames were refused so far. */
    int refusals() const;

    JUCE_DECLARE_NON_COPYABLE (NoRenameWithoutReplace)
};

/** While it lives, link and linkat fail with `error` and make nothing: by default as on a
    file system without hard links (EPERM; some FUSE file systems say EOPNOTSUPP, ENOSYS or
    EXDEV), or with any other error a test asks for (EACCES, ENOSPC...).
*/
class FailingLink
{
public:
    explicit FailingLink (int error = EPERM);
    ~FailingLink();

    /** How many links were refused so far. */
    int refusals() const;

    JUCE_DECLARE_NON_COPYABLE (FailingLink)
};
} // namespace FileFaults
