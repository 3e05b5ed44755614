// A lock on a folder that instances take in turn while they merge their changes into its files.
#include "core/engine/FolderLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
constexpr int retryIntervalMs = 2;
} // namespace

ScopedFolderLock::ScopedFolderLock (const juce::File& folder, int maxWaitMs)
{
    if (! folder.isDirectory())
        folder.createDirectory();

    fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (fd < 0)
        return;

    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, maxWaitMs);

    for (;;)
    {
        if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
        {
            state = State::locked;
            return;
        }

        // Any other error says that this file system keeps no such locks.
        if (errno != EWOULDBLOCK && errno != EINTR)
            return;

        if (juce::Time::getMillisecondCounter() >= giveUpAt)
        {
            state = State::busy;
            return;
        }

        juce::Thread::sleep (retryIntervalMs);
    }
}

ScopedFolderLock::~ScopedFolderLock()
{
    if (fd < 0)
        return;

    if (state == State::locked)
        ::flock (fd, LOCK_UN);

    ::close (fd);
}
