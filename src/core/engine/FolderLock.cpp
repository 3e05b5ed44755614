// A lock on a folder that instances take in turn, first come first served: the line of
// tickets, the wait for a change in it and the folder's flock.
#include "core/engine/FolderLock.h"

#include "core/engine/TestHook.h"

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

// Names tried for a new ticket before the line is given up (each is new with near certainty).
constexpr int maxJoinAttempts = 16;

// "t", the monotonic clock in nanoseconds (20 digits), the process id (10), a random number
// (8 hex digits): names of one length that sort in the order their owners joined.
constexpr char ticketMark = 't';
constexpr size_t ticketNameLength = 1 + 20 + 1 + 10 + 1 + 8;

// A ticket before it is locked and renamed into the line: "n", the process id, a random number.
constexpr char newTicketMark = 'n';
constexpr size_t newTicketNameLength = 1 + 10 + 1 + 8;

constexpr mode_t ticketMode = 0644;     // any waiter must be able to open it to see if it lives

// A ticket removed, or its owner's file closed (an owner that dies closes it), or the line
// folder itself gone.
constexpr uint32_t lineEvents = IN_DELETE | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;

SwappableTestHook<const juce::File&> waitHook;

juce::uint32 randomNumber()
{
    // Each thread draws from its own generator: the shared one is not safe between threads.
    thread_local juce::Random random (juce::Time::getHighResolutionTicks() ^ ((juce::int64) ::getpid() << 32)
                                      ^ (juce::int64) std::hash<std::thread::id>() (std::this_thread::get_id()));
    return (juce::uint32) random.nextInt();
}

std::string lineEntry (const juce::File& lineFolder, const char* name)
{
    return lineFolder.getChildFile (name).getFullPathName().toStdString();
}

bool isTicketName (const char* name)
{
    return name[0] == ticketMark && std::strlen (name) == ticketNameLength;
}

bool isNewTicketName (const char* name)
{
    return name[0] == newTicketMark && std::strlen (name) == newTicketNameLength;
}

/** Whether the owner of a ticket (or of a new one) in the line still lives: it keeps its
    ticket locked. One that nobody holds any more is removed. Anything but a regular file
    counts as no one.
*/
bool ownerLives (int lineFd, const char* name)
{
    const int fd = ::openat (lineFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
        return errno != ENOENT && errno != ELOOP;    // one that cannot be looked at is not passed over

    struct stat info {};
    bool lives = false;

    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode))
    {
        lives = ::flock (fd, LOCK_SH | LOCK_NB) != 0;

        if (! lives)
            ::unlinkat (lineFd, name, 0);
    }

    ::close (fd);
    return lives;
}

int millisecondsUntil (Clock::time_point end)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (end - Clock::now()).count();
    return (int) juce::jlimit<decltype (left)> (0, std::numeric_limits<int>::max(), left);
}
} // namespace

//==============================================================================
ScopedFolderLock::ScopedFolderLock (const juce::File& folder, int maxWaitMs)
{
    const auto giveUpAt = Clock::now() + std::chrono::milliseconds (juce::jmax (0, maxWaitMs));

    if (! folder.isDirectory())
        folder.createDirectory();

    folderFd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (folderFd < 0)
        return;

    const auto lineFolder = folder.getChildFile (lineFolderName);
    joinLine (lineFolder);

    // Watched before the first look, so that no change after it goes unseen.
    int inotifyFd = -1;

    if (ticketFd >= 0 && maxWaitMs > 0)
    {
        inotifyFd = ::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);

        if (inotifyFd >= 0 && ::inotify_add_watch (inotifyFd, lineFolder.getFullPathName().toRawUTF8(), lineEvents) < 0)
        {
            ::close (inotifyFd);
            inotifyFd = -1;
        }
    }

    for (bool toldWaiting = false;;)
    {
        // Without a ticket there is no line to stand in: only the flock decides.
        if ((ticketFd < 0 || isFirstInLine (lineFolder)) && tryFolderLock())
            break;

        const int left = millisecondsUntil (giveUpAt);

        if (left <= 0)
        {
            state = State::busy;
            break;
        }

        if (! toldWaiting)
        {
            toldWaiting = true;
            waitHook (folder);
        }

        pollfd changes { inotifyFd, POLLIN, 0 };
        const int look = inotifyFd >= 0 ? fallbackLookMs : plainLookMs;
        ::poll (&changes, inotifyFd >= 0 ? 1 : 0, juce::jmin (left, look));

        if (inotifyFd >= 0)
        {
            alignas (inotify_event) char events[4096];

            while (::read (inotifyFd, events, sizeof (events)) > 0)
                ;
        }
    }

    if (inotifyFd >= 0)
        ::close (inotifyFd);

    if (state != State::locked)
        leaveLine();
}

ScopedFolderLock::~ScopedFolderLock()
{
    // The folder first: the next in line finds it free as soon as the ticket goes.
    if (folderFd >= 0)
    {
        if (state == State::locked)
            ::flock (folderFd, LOCK_UN);

        ::close (folderFd);
    }

    leaveLine();
}

bool ScopedFolderLock::joinLine (const juce::File& lineFolder)
{
    const auto path = lineFolder.getFullPathName().toStdString();

    if (::mkdir (path.c_str(), 0755) != 0 && errno != EEXIST)
        return false;

    for (int attempt = 0; attempt < maxJoinAttempts; ++attempt)
    {
        char newName[newTicketNameLength + 1];
        std::snprintf (newName, sizeof (newName), "%c%010d-%08x", newTicketMark, (int) ::getpid(), (unsigned) randomNumber());
        const auto newPath = lineEntry (lineFolder, newName);

        const int fd = ::open (newPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, ticketMode);

        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;

            return false;
        }

        // Locked before it takes its name in the line: a ticket there that nobody holds is one
        // whose owner died. Another waiter that looked at the new file just now may have taken
        // it for such a one; then the lock or the rename fails, and a new one is made.
        if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
        {
            timespec now {};
            ::clock_gettime (CLOCK_MONOTONIC, &now);

            char ticketName[ticketNameLength + 1];
            std::snprintf (ticketName, sizeof (ticketName), "%c%020" PRIu64 "-%010d-%08x", ticketMark,
                           (uint64_t) now.tv_sec * 1000000000u + (uint64_t) now.tv_nsec, (int) ::getpid(), (unsigned) randomNumber());
            const auto ticketPath = lineEntry (lineFolder, ticketName);

            if (::rename (newPath.c_str(), ticketPath.c_str()) == 0)
            {
                ticketFd = fd;
                ticket = lineFolder.getChildFile (ticketName);
                return true;
            }
        }

        ::unlink (newPath.c_str());
        ::close (fd);
    }

    return false;
}

void ScopedFolderLock::leaveLine()
{
    if (ticketFd < 0)
        return;

    ::unlink (ticket.getFullPathName().toRawUTF8());
    ::close (ticketFd);
    ticketFd = -1;
}

bool ScopedFolderLock::isFirstInLine (const juce::File& lineFolder) const
{
    auto* listing = ::opendir (lineFolder.getFullPathName().toRawUTF8());

    // The line went (someone removed it): the flock alone decides.
    if (listing == nullptr)
        return true;

    const auto ownName = ticket.getFileName().toStdString();
    bool first = true;

    while (const auto* entry = ::readdir (listing))
    {
        const bool isTicket = isTicketName (entry->d_name);

        // Tickets after this one's wait behind it; a new ticket of a live waiter is locked
        // by it and looked at only to clear away those of waiters that died.
        if ((isTicket && std::strcmp (entry->d_name, ownName.c_str()) >= 0)
            || (! isTicket && ! isNewTicketName (entry->d_name)))
            continue;

        if (ownerLives (::dirfd (listing), entry->d_name) && isTicket)
            first = false;
    }

    ::closedir (listing);
    return first;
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

//==============================================================================
void setFolderLockWaitHook (FolderLockWaitHook hook)
{
    waitHook.set (std::move (hook));
}
