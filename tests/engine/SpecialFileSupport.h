// What a hostile file system puts where the plug-in expects its files, and a watchdog that
// turns a hang into a failure.
#pragma once

#include "engine/FileFaultSupport.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>

/** Ends the whole test program with a message when it lives longer than its limit: code that
    blocks on a FIFO or reads a device without end would otherwise hang the test run. Not a
    wait for time to pass: the test goes on at once, and the watchdog only looks on.
*/
class HangWatchdog
{
public:
    explicit HangWatchdog (const char* what, int limitSeconds = 60)
        : thread ([this, what, limitSeconds]
          {
              std::unique_lock<std::mutex> lock (mutex);

              if (! finished.wait_for (lock, std::chrono::seconds (limitSeconds), [this] { return done; }))
              {
                  std::fprintf (stderr, "\n[  HANG  ] %s did not end within %d s: it blocks or reads "
                                        "without end.\n", what, limitSeconds);
                  std::fflush (stderr);
                  std::_Exit (3);
              }
          })
    {
    }

    ~HangWatchdog()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }

        finished.notify_all();
        thread.join();
    }

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread thread;
};

/** What the test puts at a path. */
enum class SpecialFile
{
    missing,
    regularFile,
    folder,
    fifo,
    linkToDevNull,
    linkToDevZero,
    socket,
    noPermissions,      // mode 000
    readOnly,           // mode 0444
    danglingLink,
    linkLoop
};

inline const char* describe (SpecialFile kind)
{
    switch (kind)
    {
        case SpecialFile::missing:          return "missing";
        case SpecialFile::regularFile:      return "regular file";
        case SpecialFile::folder:           return "folder";
        case SpecialFile::fifo:             return "FIFO";
        case SpecialFile::linkToDevNull:    return "link to /dev/null";
        case SpecialFile::linkToDevZero:    return "link to /dev/zero";
        case SpecialFile::socket:           return "socket";
        case SpecialFile::noPermissions:    return "mode 000";
        case SpecialFile::readOnly:         return "mode 0444";
        case SpecialFile::danglingLink:     return "dangling link";
        case SpecialFile::linkLoop:         return "link loop";
    }

    return "?";
}

/** A Unix socket bound to a path for as long as it lives (juce::File does not delete one). */
class BoundSocket
{
public:
    explicit BoundSocket (const juce::File& path) : socketPath (path)
    {
        fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const auto name = path.getFullPathName().toStdString();

        if (fd >= 0 && name.size() < sizeof (address.sun_path))
        {
            std::memcpy (address.sun_path, name.c_str(), name.size() + 1);
            bound = ::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;
        }
    }

    ~BoundSocket()
    {
        if (bound)
            ::unlink (socketPath.getFullPathName().toRawUTF8());

        if (fd >= 0)
            ::close (fd);
    }

    bool isBound() const noexcept   { return bound; }

private:
    const juce::File socketPath;
    int fd = -1;
    bool bound = false;
};

/** Puts the thing at the path; `contents` goes into the regular and permission cases. False
    when this system cannot make it. A socket is kept open in `socketHolder`.
*/
inline bool makeSpecialFile (SpecialFile kind, const juce::File& path, const std::string& contents,
                             std::unique_ptr<BoundSocket>& socketHolder)
{
    const auto name = path.getFullPathName().toRawUTF8();
    path.getParentDirectory().createDirectory();

    const auto writeContents = [&]
    {
        return path.replaceWithData (contents.data(), contents.size()) && path.getSize() == (juce::int64) contents.size();
    };

    switch (kind)
    {
        case SpecialFile::missing:          return true;
        case SpecialFile::regularFile:      return writeContents();
        case SpecialFile::folder:           return path.createDirectory().wasOk()
                                                && path.getChildFile ("inside.txt").replaceWithText ("keep");
        case SpecialFile::fifo:             return ::mkfifo (name, 0644) == 0;
        case SpecialFile::linkToDevNull:    return makeSymbolicLink (path, "/dev/null");
        case SpecialFile::linkToDevZero:    return makeSymbolicLink (path, "/dev/zero");
        case SpecialFile::noPermissions:    return writeContents() && ::chmod (name, 0) == 0;
        case SpecialFile::readOnly:         return writeContents() && ::chmod (name, 0444) == 0;
        case SpecialFile::danglingLink:     return makeSymbolicLink (path, path.getSiblingFile ("nowhere").getChildFile (path.getFileName())
                                                                                   .getFullPathName());
        case SpecialFile::linkLoop:         return makeSymbolicLink (path, path.getFullPathName() + ".loop")
                                                && makeSymbolicLink (juce::File (path.getFullPathName() + ".loop"), path.getFullPathName());

        case SpecialFile::socket:
            socketHolder = std::make_unique<BoundSocket> (path);
            return socketHolder->isBound();
    }

    return false;
}

/** The file type bits and size of what stands at the path (links not followed), and for a
    link also of what it leads to.
*/
struct PathSnapshot
{
    bool exists = false;
    mode_t mode = 0;
    juce::int64 size = 0;
    std::string bytes;
    juce::String linkTarget;

    static PathSnapshot of (const juce::File& path)
    {
        PathSnapshot s;
        struct stat info {};

        if (::lstat (path.getFullPathName().toRawUTF8(), &info) != 0)
            return s;

        s.exists = true;
        s.mode = info.st_mode;
        s.size = info.st_size;

        if (S_ISLNK (info.st_mode))
            s.linkTarget = path.getNativeLinkedTarget();

        if (S_ISREG (info.st_mode))
        {
            const auto mode = info.st_mode & 07777;
            ::chmod (path.getFullPathName().toRawUTF8(), 0644);
            juce::MemoryBlock data;
            path.loadFileAsData (data);
            ::chmod (path.getFullPathName().toRawUTF8(), mode);
            s.bytes.assign (static_cast<const char*> (data.getData()), data.getSize());
        }

        return s;
    }

    bool operator== (const PathSnapshot& other) const
    {
        return exists == other.exists && mode == other.mode && size == other.size
            && bytes == other.bytes && linkTarget == other.linkTarget;
    }
};

/** A regular file's bytes, or an empty string for none. */
inline std::string readBytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return { static_cast<const char*> (data.getData()), data.getSize() };
}

/** Whether /dev/null and /dev/zero are still the devices they should be. */
inline bool devicesUntouched()
{
    struct stat devNull {}, devZero {};
    return ::stat ("/dev/null", &devNull) == 0 && S_ISCHR (devNull.st_mode)
        && ::stat ("/dev/zero", &devZero) == 0 && S_ISCHR (devZero.st_mode);
}
