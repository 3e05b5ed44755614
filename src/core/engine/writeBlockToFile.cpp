// Writing a file through a temporary sibling that is synced and replaces it only once it is
// complete, and clearing away the temporary files of saves that were killed.
#include "core/engine/writeBlockToFile.h"

#include "core/engine/FileTestSeams.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// Links that point to links: more steps than this count as a loop.
constexpr int maxLinkSteps = 16;

// Names tried for a temporary file before giving up (each is new with near certainty).
constexpr int maxTemporaryNameAttempts = 16;

// A new file's permissions before the umask, as the file streams make them.
constexpr mode_t newFileMode = 0644;

// A new folder's permissions before the umask, as JUCE makes them.
constexpr mode_t newFolderMode = 0777;

constexpr const char* temporaryMark = "_temp";
constexpr int maxTemporaryHexDigits = 8;

juce::String temporaryNameFor (const juce::File& target)
{
    // Each thread draws from its own generator: the shared one is not safe between threads.
    thread_local juce::Random random (juce::Time::getHighResolutionTicks() ^ ((juce::int64) ::getpid() << 32)
                                      ^ (juce::int64) std::hash<std::thread::id>() (std::this_thread::get_id()));

    return "." + target.getFileNameWithoutExtension() + temporaryMark
           + juce::String::toHexString ((juce::uint32) random.nextInt()) + target.getFileExtension();
}

/** The temporary sibling of a target: made new (never an existing file or link), removed
    again when it goes unless it was renamed into place.
*/
class TemporarySibling
{
public:
    explicit TemporarySibling (const juce::File& target)
    {
        for (int attempt = 0; attempt < maxTemporaryNameAttempts; ++attempt)
        {
            file = target.getSiblingFile (temporaryNameFor (target));
            fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, newFileMode);

            if (fd >= 0 || errno != EEXIST)
                return;
        }
    }

    ~TemporarySibling()
    {
        closeFile();

        if (made() && ! renamed)
            ::unlink (file.getFullPathName().toRawUTF8());
    }

    bool made() const noexcept      { return fd >= 0 || closed; }

    /** Writes every byte, then syncs them to the disk; false on any error (a full disk, a
        file size limit, an I/O error).
    */
    bool writeAndSync (const void* data, size_t size, const PathLook* keepModeOf)
    {
        const auto* bytes = static_cast<const char*> (data);

        for (size_t done = 0; done < size;)
        {
            const auto n = ::write (fd, bytes + done, size - done);

            if (n < 0 && errno == EINTR)
                continue;

            if (n <= 0)
                return false;

            done += (size_t) n;
        }

        if (keepModeOf != nullptr && ::fchmod (fd, (mode_t) keepModeOf->permissions) != 0)
            return false;

        if (::fsync (fd) != 0)
            return false;

        return closeFile();
    }

    bool renameOver (const juce::File& target)
    {
        renamed = ::rename (file.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
        return renamed;
    }

    /** Takes the target's name only while nothing stands there: 0, or the error (EEXIST). */
    int renameToNewName (const juce::File& target)
    {
        const int error = renameWithoutReplacing (file, target);
        renamed = error == 0;
        return error;
    }

private:
    bool closeFile()
    {
        if (fd < 0)
            return closed;

        const bool ok = ::close (fd) == 0;
        fd = -1;
        closed = true;
        return ok;
    }

    juce::File file;
    int fd = -1;
    bool closed = false;
    bool renamed = false;
};

/** Syncs a folder's entries (a rename in it) to the disk. A file system that cannot sync a
    folder says so with EINVAL; that counts as done, since there is nothing more to do.
*/
bool syncFolder (const juce::File& folder)
{
    const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (fd < 0)
        return false;

    const bool synced = ::fsync (fd) == 0 || errno == EINVAL;
    ::close (fd);
    return synced;
}

/** The folders this process made whose entry it could not sync into the folder that holds
    them. A later look at such a folder, or one inside it, tries that sync again: until it
    holds, what is written there may be gone after a power cut, however its own syncs went.
    Any thread but the audio thread.
*/
class UnsyncedFolders
{
public:
    static UnsyncedFolders& instance()
    {
        static UnsyncedFolders folders;
        return folders;
    }

    void add (const juce::File& folder)
    {
        const std::lock_guard<std::mutex> sl (lock);
        folders.push_back (folder);
        any = true;
    }

    /** Syncs again each noted folder that is `folder` or holds it; false while one of them
        still cannot be synced. Costs one load when none is noted.
    */
    bool syncThoseHolding (const juce::File& folder)
    {
        if (! any)
            return true;

        const std::lock_guard<std::mutex> sl (lock);
        bool allSynced = true;

        folders.erase (std::remove_if (folders.begin(), folders.end(), [&] (const juce::File& noted)
        {
            if (! noted.isDirectory())
                return true;        // gone: nothing of it to keep

            if (noted != folder && ! folder.isAChildOf (noted))
                return false;

            const bool synced = syncFolder (noted.getParentDirectory());
            allSynced = allSynced && synced;
            return synced;
        }), folders.end());

        any = ! folders.empty();
        return allSynced;
    }

private:
    std::mutex lock;
    std::vector<juce::File> folders;
    std::atomic<bool> any { false };
};

/** What a write may put its file in place of. */
enum class WriteOver
{
    aFile,          // a regular file or nothing (writeWholeFile)
    nothing         // nothing at all, whoever writes there at the same moment (writeNewFile)
};

FileWriteResult replaceFile (const juce::MemoryBlock& block, const juce::File& file, const FileIdentity* expected,
                             WriteOver over = WriteOver::aFile)
{
    // Through a link, the file it points to is the one replaced: renaming over the link
    // itself would put a plain file in its place. A new file's name is taken by a link too.
    const auto target = over == WriteOver::nothing ? file : followSymbolicLinks (file);

    if (target == juce::File())
        return FileWriteResult::notAFile;

    const auto old = lookAtPath (target);

    if (over == WriteOver::nothing && old.kind != PathKind::nothing)
        return old.kind == PathKind::unknown ? FileWriteResult::failed : FileWriteResult::changedMeanwhile;

    switch (old.kind)
    {
        case PathKind::other:       return FileWriteResult::notAFile;
        case PathKind::unknown:     return FileWriteResult::failed;
        case PathKind::nothing:     break;

        case PathKind::regularFile:
            if (old.readOnly)
                return FileWriteResult::readOnly;

            break;
    }

    const bool replacing = old.kind == PathKind::regularFile;

    const auto folder = target.getParentDirectory();
    const auto folderMade = createDirectoryDurably (folder);

    if (folderMade == FolderMade::failed)
        return FileWriteResult::failed;

    // The temporary file is deleted when it goes, unless it took the target's place.
    TemporarySibling temp (target);

    if (! temp.made() || ! temp.writeAndSync (block.getData(), block.getSize(), replacing ? &old : nullptr))
        return FileWriteResult::failed;

    FileTestSeams::beforeReplace (target);

    if (expected != nullptr && getFileIdentity (target) != *expected)
        return FileWriteResult::changedMeanwhile;

    if (over == WriteOver::nothing)
    {
        if (const int error = temp.renameToNewName (target); error != 0)
            return error == EEXIST ? FileWriteResult::changedMeanwhile : FileWriteResult::failed;
    }
    else if (! temp.renameOver (target))
    {
        return FileWriteResult::failed;
    }

    // Renamed: the file is replaced, but only a synced folder keeps the new name after a
    // power cut (and only a synced parent a new folder).
    return syncFolder (folder) && folderMade == FolderMade::ready ? FileWriteResult::written
                                                                  : FileWriteResult::writtenNotDurable;
}
} // namespace

FolderMade createDirectoryDurably (const juce::File& folder)
{
    if (folder.isDirectory())
        return UnsyncedFolders::instance().syncThoseHolding (folder) ? FolderMade::ready : FolderMade::readyNotDurable;

    const auto parent = folder.getParentDirectory();

    if (parent == folder)
        return FolderMade::failed;

    const auto above = createDirectoryDurably (parent);

    if (above == FolderMade::failed)
        return FolderMade::failed;

    // One that another instance made just now is synced as well: its maker may not have got
    // that far yet.
    if (::mkdir (folder.getFullPathName().toRawUTF8(), newFolderMode) != 0 && ! (errno == EEXIST && folder.isDirectory()))
        return FolderMade::failed;

    if (syncFolder (parent))
        return above;

    UnsyncedFolders::instance().add (folder);
    return FolderMade::readyNotDurable;
}

juce::File followSymbolicLinks (const juce::File& file)
{
    auto target = file;

    for (int step = 0; step < maxLinkSteps; ++step)
    {
        if (! target.isSymbolicLink())
            return target;

        target = target.getLinkedTarget();
    }

    return target.isSymbolicLink() ? juce::File() : target;
}

FileWriteResult writeWholeFile (const juce::MemoryBlock& block, const juce::File& file)
{
    return replaceFile (block, file, nullptr);
}

FileWriteResult writeWholeFile (const juce::MemoryBlock& block, const juce::File& file, const FileIdentity& expected)
{
    return replaceFile (block, file, &expected);
}

FileWriteResult writeNewFile (const juce::MemoryBlock& block, const juce::File& file)
{
    return replaceFile (block, file, nullptr, WriteOver::nothing);
}

bool writeBlockToFile (const juce::MemoryBlock& block, const juce::File& file)
{
    const auto result = writeWholeFile (block, file);
    return result == FileWriteResult::written || result == FileWriteResult::writtenNotDurable;
}

juce::MemoryBlock textFileBytes (const juce::String& text)
{
    juce::MemoryOutputStream bytes;
    bytes.writeText (text, false, false, "\r\n");
    return bytes.getMemoryBlock();
}

bool writeTextToFile (const juce::String& text, const juce::File& file)
{
    return writeBlockToFile (textFileBytes (text), file);
}

//==============================================================================
bool isTemporaryFileFor (const juce::String& name, const juce::File& target)
{
    const auto prefix = "." + target.getFileNameWithoutExtension() + temporaryMark;
    const auto suffix = target.getFileExtension();

    if (! name.startsWith (prefix) || ! name.endsWith (suffix) || name.length() <= prefix.length() + suffix.length())
        return false;

    const auto digits = name.substring (prefix.length(), name.length() - suffix.length());

    return digits.length() <= maxTemporaryHexDigits && digits.containsOnly ("0123456789abcdef");
}

int removeStaleTemporaryFiles (const juce::File& target, juce::RelativeTime minAge)
{
    const auto folder = target.getParentDirectory();
    const int folderFd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (folderFd < 0)
        return 0;

    auto* listing = ::fdopendir (folderFd);

    if (listing == nullptr)
    {
        ::close (folderFd);
        return 0;
    }

    const auto now = juce::Time::getCurrentTime().toMilliseconds();
    int removed = 0;

    while (const auto* entry = ::readdir (listing))
    {
        const auto name = juce::String (juce::CharPointer_UTF8 (entry->d_name));

        if (! isTemporaryFileFor (name, target))
            continue;

        // The entry itself, not what a link of that name points to.
        struct stat info {};

        if (::fstatat (folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || ! S_ISREG (info.st_mode))
            continue;

        const auto writtenAt = (juce::int64) info.st_mtim.tv_sec * 1000 + (juce::int64) info.st_mtim.tv_nsec / 1000000;

        // A file from the future (a clock set back) is no proof of anything: it stays.
        if (writtenAt > now || now - writtenAt < minAge.inMilliseconds())
            continue;

        if (::unlinkat (folderFd, entry->d_name, 0) == 0)
            ++removed;
    }

    ::closedir (listing);     // closes folderFd too
    return removed;
}
