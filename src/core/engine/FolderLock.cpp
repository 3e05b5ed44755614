// A lock on a folder that instances take one at a time: the folder's flock, asked for again
// after short pauses, and the clearing away of the line older versions left.
#include "core/engine/FolderLock.h"

#include "core/engine/FileTestSeams.h"
#include "core/engine/writeBlockToFile.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

// The tickets of older versions' line: "t", the monotonic clock (20 digits), the process id
// (10), a random number (8 hex digits); and before it took its place, "n", the process id and
// a random number.
constexpr size_t oldTicketNameLength = 1 + 20 + 1 + 10 + 1 + 8;
constexpr size_t oldNewTicketNameLength = 1 + 10 + 1 + 8;

bool isOldTicketName (const char* name)
{
    const auto length = std::strlen (name);
    return (name[0] == 't' && length == oldTicketNameLength) || (name[0] == 'n' && length == oldNewTicketNameLength);
}
} // namespace

//==============================================================================
ScopedFolderLock::ScopedFolderLock (const juce::File& folder, int maxWaitMs)
{
    const auto giveUpAt = Clock::now() + std::chrono::milliseconds (juce::jmax (0, maxWaitMs));

    createDirectoryDurably (folder);
    folderFd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (folderFd < 0)
        return;

    for (bool toldWaiting = false; ! tryFolderLock();)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (giveUpAt - Clock::now()).count();

        if (left <= 0)
        {
            state = State::busy;
            return;
        }

        if (! toldWaiting)
        {
            toldWaiting = true;
            FileTestSeams::folderLockWaits (folder, maxWaitMs);
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (juce::jmin<decltype (left)> (left, retryPauseMs)));
    }

    if (state == State::locked)
        clearOldLine();
}

ScopedFolderLock::ScopedFolderLock (const juce::File& folder, StartWaits& waits)
    : ScopedFolderLock (folder, waits.beginWait())
{
    waits.endWait();
}

ScopedFolderLock::~ScopedFolderLock()
{
    if (folderFd < 0)
        return;

    if (state == State::locked)
        ::flock (folderFd, LOCK_UN);

    ::close (folderFd);
}

bool ScopedFolderLock::tryFolderLock()
{
    if (::flock (folderFd, LOCK_EX | LOCK_NB) == 0)
    {
        state = State::locked;
        return true;
    }

    if (errno == EWOULDBLOCK || errno == EINTR)
        return false;

    // Any other error says that this file system keeps no such locks.
    state = State::unavailable;
    return true;
}

void ScopedFolderLock::clearOldLine()
{
    // Most folders have none: one open that fails.
    const int lineFd = ::openat (folderFd, oldLineFolderName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);

    if (lineFd < 0)
        return;

    auto* listing = ::fdopendir (lineFd);

    if (listing == nullptr)
    {
        ::close (lineFd);
        return;
    }

    // While this holds the folder, no older version holds it either; one still waiting in the
    // line is left with the flock alone, which is all the exclusion there is. Only tickets go:
    // anything else of that folder (a folder, a link, another's file) is left alone.
    int looked = 0;

    while (const auto* entry = ::readdir (listing))
    {
        if (++looked > maxOldLineEntries)
            break;

        struct stat info {};

        if (isOldTicketName (entry->d_name) && ::fstatat (lineFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG (info.st_mode))
            ::unlinkat (lineFd, entry->d_name, 0);
    }

    ::closedir (listing);     // closes lineFd too

    // Gone once it is empty; otherwise a later holder goes on.
    ::unlinkat (folderFd, oldLineFolderName, AT_REMOVEDIR);
}

//==============================================================================
StartWaits::StartWaits() : StartWaits ([] { return juce::Time::getMillisecondCounterHiRes(); })
{
}

StartWaits::StartWaits (Clock clockToUse) : clock (std::move (clockToUse))
{
}

int StartWaits::beginWait()
{
    begunAt = clock();
    return leftMs >= 1.0 ? (int) leftMs : ScopedFolderLock::retryWaitMs;
}

void StartWaits::endWait()
{
    leftMs = juce::jmax (0.0, leftMs - (clock() - begunAt));
}
