// What went wrong with the controller state's own files, kept until the editor tells the user.
#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The controller state's own files. */
enum class StateFile
{
    settings,
    bankData,
    ports
};

/** What happened to one of them. */
enum class FileProblem
{
    unreadable,     // there, but it could not be read: left as it is, never written
    notAFile,       // a folder, a device, a FIFO or a socket stands there: left alone
    readOnly,       // the user made it read-only: left as it is, changes not saved
    movedAside,     // damaged: kept under another name, and a new file takes its place
    damagedKept,    // damaged, and it could not be moved aside: left as it is, never written
    notSaved,       // it could not be written (no folder, a full disk)
    notDurable      // written, but the system could not confirm that it reached the disk
};

/** One thing the user should hear about a file. */
struct FileNotice
{
    StateFile file;
    FileProblem problem;
    juce::File path;        // the file's path (as the plug-in names it, links not followed)
    juce::File movedTo;     // where a file moved aside went

    bool operator== (const FileNotice& other) const
    {
        return file == other.file && problem == other.problem && path == other.path && movedTo == other.movedTo;
    }
};

/** The notice in words for the user: which file, what happened and what it means. */
juce::String describeFileNotice (const FileNotice& notice);

/** The notices waiting for the editor.

    Each file and problem is added once in the list's life, so the user hears of it once
    however often the file is tried. Any thread: a short lock guards the list.
*/
class FileNoticeList
{
public:
    /** Adds the notice unless one for the same file and problem was added before. */
    void add (const FileNotice& notice);

    /** Whether notices wait to be taken. */
    bool hasPending() const noexcept    { return pendingCount.load() > 0; }

    /** Every waiting notice, oldest first, leaving none. */
    std::vector<FileNotice> take();

private:
    juce::CriticalSection lock;
    std::vector<FileNotice> pending;                                // lock
    std::vector<std::pair<StateFile, FileProblem>> told;           // lock
    std::atomic<int> pendingCount { 0 };
};
