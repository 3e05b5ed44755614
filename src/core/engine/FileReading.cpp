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
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return errno;

    if (::link (fromPath, toPath) != 0)
        return errno;

    if (::unlink (fromPath) == 0)
        return 0;

    const int error = errno;
    ::unlink (toPath);
    return error;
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
