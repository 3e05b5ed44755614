// A writer held up just before its rename, as a preempted process is: the file writer's hook
// in a helper process waits there until the test lets it go. The two meet through two named
// pipes in a signal folder, so neither side waits for a clock.
#pragma once

#include "seams/FileTestHooks.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace HeldRename
{
/** The writer puts a byte into "held" once it waits before its rename; the test puts one into
    "released" to let it go on.
*/
inline juce::File heldPipe (const juce::File& signals)       { return signals.getChildFile ("held"); }
inline juce::File releasePipe (const juce::File& signals)    { return signals.getChildFile ("released"); }

/** Waits, without a time limit, until the pipe has a byte to read or its writer has gone;
    true when a byte was read.
*/
inline bool readOneByte (int fd)
{
    pollfd ready { fd, POLLIN, 0 };

    while (poll (&ready, 1, -1) < 0 && errno == EINTR)
        ;

    char byte = 0;
    return (ready.revents & POLLIN) != 0 && read (fd, &byte, 1) == 1;
}

/** Test side: made before the writer is told to hold. Makes the two pipes and opens its ends
    of them, so that the writer's opens wait for nothing.
*/
class Signals
{
public:
    explicit Signals (const juce::File& folderToUse) : folder (folderToUse)
    {
        if (! folder.createDirectory().wasOk()
            || mkfifo (heldPipe (folder).getFullPathName().toRawUTF8(), 0600) != 0
            || mkfifo (releasePipe (folder).getFullPathName().toRawUTF8(), 0600) != 0)
            return;

        heldReader = open (heldPipe (folder).getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);

        // Open for both reading and writing, a pipe's end is there at once, reader or none.
        releaseWriter = open (releasePipe (folder).getFullPathName().toRawUTF8(), O_RDWR);
    }

    ~Signals()
    {
        release();

        for (const int fd : { heldReader, releaseWriter })
            if (fd >= 0)
                close (fd);
    }

    bool isOpen() const noexcept                    { return heldReader >= 0 && releaseWriter >= 0; }
    const juce::File& getFolder() const noexcept    { return folder; }

    /** Waits until the writer is held: true; false when the writer ended (its process closes
        its end of the pipe) without being held.
    */
    bool waitUntilHeld()                            { return isOpen() && readOneByte (heldReader); }

    /** Lets the writer go on (once). */
    void release()
    {
        const char byte = 1;

        if (! released && releaseWriter >= 0)
            released = write (releaseWriter, &byte, 1) == 1;
    }

private:
    const juce::File folder;
    int heldReader = -1, releaseWriter = -1;
    bool released = false;

    JUCE_DECLARE_NON_COPYABLE (Signals)
};

/** Writer side, in the helper process: the first rename over a file named fileName (anywhere)
    tells the test that it is held and waits to be released. False when the test's Signals
    are not there.
*/
inline bool install (const juce::String& fileName, const juce::File& signals)
{
    // Opened now, while the test's ends are open, so neither waits. The held pipe's end stays
    // open while this process lives: when it ends, the test's wait ends with it.
    const int heldWriter = open (heldPipe (signals).getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
    const int releaseReader = open (releasePipe (signals).getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
    auto held = std::make_shared<bool> (false);

    if (heldWriter < 0 || releaseReader < 0)
        return false;

    setBeforeReplaceHook ([fileName, heldWriter, releaseReader, held] (const juce::File& target)
    {
        if (target.getFileName() != fileName || *held)
            return;

        *held = true;
        const char byte = 1;

        if (write (heldWriter, &byte, 1) == 1)
            readOneByte (releaseReader);
    });

    return true;
}
} // namespace HeldRename
