// Reading the plug-in's own files whole, and moving one that cannot be used out of the way.
#include "core/engine/FileReading.h"

#include "core/engine/FileTestSeams.h"
#include "core/engine/writeBlockToFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Reads grow the block in steps of at least this many bytes.
constexpr size_t minReadStep = 4096;

// A file moved aside gets this after its name, and a number before it when the name is
// taken; after this many numbers it stays where it is.
constexpr const char* asideExtension = ".corrupt";
constexpr int maxAsideNumber = 1000;

PathKind kindOf (int statResult, const struct stat& info, int error) noexcept
{
    if (statResult == 0)
        return S_ISREG (info.st_mode) ? PathKind::regularFile : PathKind::other;

    if (error == ENOENT || error == ENOTDIR)
        return PathKind::nothing;

    return error == ELOOP ? PathKind::other : PathKind::unknown;
}

FileIdentity identityOf (const struct stat& info) noexcept
{
    FileIdentity identity;
    identity.exists = true;
    identity.device = (juce::uint64) info.st_dev;
    identity.inode = (juce::uint64) info.st_ino;
    identity.size = (juce::int64) info.st_size;
    identity.modifiedNs = (juce::int64) info.st_mtim.tv_sec * 1000000000 + (juce::int64) info.st_mtim.tv_nsec;
    identity.changedNs = (juce::int64) info.st_ctim.tv_sec * 1000000000 + (juce::int64) info.st_ctim.tv_nsec;
    return identity;
}

/** Closes a descriptor when it goes. */
struct ScopedDescriptor
{
    explicit ScopedDescriptor (int descriptor) noexcept : fd (descriptor) {}
    ~ScopedDescriptor()     { if (fd >= 0) ::close (fd); }

    const int fd;
};

/** Reads until the end of the file or until more than limit - 1 bytes are in; false on an
    error. dest holds exactly the bytes read afterwards.
*/
bool readAtMost (int fd, size_t limit, size_t expectedSize, juce::MemoryBlock& dest)
{
    size_t total = 0;
    dest.setSize (juce::jmin (limit, juce::jmax (expectedSize + 1, minReadStep)));

    for (;;)
    {
        if (total == dest.getSize())
        {
            if (total >= limit)
                break;

            dest.setSize (juce::jmin (limit, total * 2));
        }

        const auto n = ::read (fd, static_cast<char*> (dest.getData()) + total, dest.getSize() - total);

        if (n < 0 && errno == EINTR)
            continue;

        if (n < 0)
            return false;

        if (n == 0)
            break;

        total += (size_t) n;
    }

    dest.setSize (total);
    return true;
}

/** Whether renameat2 failed because the file system (or the kernel) has no rename that
    refuses to replace, rather than for the rename's own sake.
*/
bool meansNoRenameWithoutReplacing (int error) noexcept
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

/** Whether link failed because the file system makes no hard links at all: EPERM (as
    link(2) says of such a file system; some FUSE ones), EOPNOTSUPP (ENOTSUP, the same
    number here), ENOSYS (a FUSE file system without the call), or EXDEV between two names
    of one folder. EPERM also comes from a file that may not be linked (protected hard
    links, an immutable file), and EXDEV from a real crossing of file systems: the rename
    then does the same job, or fails as well. Anything else (EEXIST, ENOENT, EACCES,
    ENOSPC, EROFS, EIO...) is a real failure, and no rename is tried.
*/
bool meansNoHardLinks (int error) noexcept
{
    static_assert (ENOTSUP == EOPNOTSUPP, "one number for both on this platform");
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EXDEV;
}

/** Renames a file or another entry aside as ".corrupt", never over anything. */
MovedAside renameAside (const juce::File& target)
{
    for (int number = 1; number <= maxAsideNumber; ++number)
    {
        const auto aside = target.getSiblingFile (target.getFileName()
                                                  + (number == 1 ? juce::String() : " (" + juce::String (number) + ")")
                                                  + asideExtension);

        const int error = renameWithoutReplacing (target, aside);

        if (error == 0)
            return { MovedAside::Result::moved, aside };

        if (error != EEXIST)
            return {};
    }

    return {};
}

} // namespace

int renameWithoutReplacing (const juce::File& from, const juce::File& to)
{
    const auto* fromPath = from.getFullPathName().toRawUTF8();
    const auto* toPath = to.getFullPathName().toRawUTF8();

    if (::renameat2 (AT_FDCWD, fromPath, AT_FDCWD, toPath, RENAME_NOREPLACE) == 0)
        return 0;

    // A file system without such a rename: a second name for the file, which is never made
    // over an existing one, and then the first name goes.
    if (! meansNoRenameWithoutReplacing (errno))
        return errno;

    if (::link (fromPath, toPath) == 0)
    {
        if (::unlink (fromPath) == 0)
            return 0;

        const int error = errno;
        ::unlink (toPath);
        return error;
    }

    if (! meansNoHardLinks (errno))
        return errno;

    // Neither (some FUSE file systems): a plain rename once nothing stands at the new name.
    // Two writers at the very same moment could both find the name free between the look
    // and the rename, and the later one would replace the earlier one's file. Refusing
    // instead would lose the file for sure: an ending instance could keep nothing of the
    // musician's unsaved changes. And the clash needs two writers of one name at one
    // instant: a kept file takes the place after every file already there, so only two
    // ends at the same moment on such a file system come that close, and a damaged file
    // goes aside as ".corrupt" under the folder lock.
    struct stat info {};

    if (::lstat (toPath, &info) == 0)
        return EEXIST;

    if (errno != ENOENT)
        return errno;

    return ::rename (fromPath, toPath) == 0 ? 0 : errno;
}

PathKind getPathKind (const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return PathKind::nothing;

    struct stat info {};
    const int result = ::stat (path.toRawUTF8(), &info);
    return kindOf (result, info, errno);
}

PathLook lookAtPath (const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return {};

    struct stat info {};
    const int result = ::stat (path.toRawUTF8(), &info);

    PathLook look;
    look.kind = kindOf (result, info, errno);

    if (look.kind == PathKind::regularFile)
    {
        // Root may write anything: the permission bits still say what the owner wants.
        look.readOnly = (info.st_mode & S_IWUSR) == 0 || ::access (path.toRawUTF8(), W_OK) != 0;
        look.permissions = (unsigned int) (info.st_mode & 07777);
    }

    return look;
}

FileIdentity getFileIdentity (const juce::File& file)
{
    const auto path = file.getFullPathName();
    struct stat info {};

    if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0)
        return {};

    return identityOf (info);
}

FileReadResult readWholeFile (const juce::File& file, juce::int64 maxSize, juce::MemoryBlock& dest)
{
    FileIdentity ignored;
    return readWholeFile (file, maxSize, dest, ignored);
}

FileReadResult readWholeFile (const juce::File& file, juce::int64 maxSize, juce::MemoryBlock& dest,
                              FileIdentity& identity)
{
    dest.reset();
    identity = {};

    switch (getPathKind (file))
    {
        case PathKind::nothing:     return FileReadResult::missing;
        case PathKind::other:       return FileReadResult::notAFile;
        case PathKind::unknown:     return FileReadResult::unreadable;
        case PathKind::regularFile: break;
    }

    // Without waiting: should a FIFO or a device have taken the file's place since the look
    // above, the open returns at once and the check below refuses it.
    const ScopedDescriptor in (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));

    if (in.fd < 0)
        return errno == ENOENT ? FileReadResult::missing
                               : (errno == ELOOP ? FileReadResult::notAFile : FileReadResult::unreadable);

    struct stat info {};

    if (::fstat (in.fd, &info) != 0)
        return FileReadResult::unreadable;

    if (! S_ISREG (info.st_mode))
        return FileReadResult::notAFile;

    identity = identityOf (info);

    const auto cap = (juce::uint64) juce::jlimit ((juce::int64) 0, (juce::int64) std::numeric_limits<ssize_t>::max() - 1, maxSize);

    if ((juce::uint64) info.st_size > cap)
        return FileReadResult::tooLarge;

    // One byte more than allowed, so that a file that grew meanwhile is refused as well.
    if (! readAtMost (in.fd, (size_t) cap + 1, (size_t) info.st_size, dest))
    {
        dest.reset();
        return FileReadResult::unreadable;
    }

    if ((juce::uint64) dest.getSize() > cap)
    {
        dest.reset();
        return FileReadResult::tooLarge;
    }

    return FileReadResult::read;
}

bool isReadOnlyFile (const juce::File& file)
{
    return lookAtPath (file).readOnly;
}

MovedAside moveFileAside (const juce::File& file, const FileIdentity& expected)
{
    const auto target = followSymbolicLinks (file);

    if (target == juce::File() || getPathKind (target) != PathKind::regularFile || isReadOnlyFile (target))
        return {};

    FileTestSeams::beforeReplace (target);

    if (getFileIdentity (target) != expected)
        return { MovedAside::Result::changedMeanwhile, {} };

    return renameAside (target);
}

MovedAside moveEntryAside (const juce::File& path)
{
    struct stat info {};

    if (::lstat (path.getFullPathName().toRawUTF8(), &info) != 0 || S_ISDIR (info.st_mode))
        return {};

    return renameAside (path);
}
