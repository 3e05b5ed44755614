// What went wrong with the controller state's own files (and what was restored to them), kept
// until an editor tells the user.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <tuple>
#include <vector>

/** The controller state's own files. */
enum class StateFile
{
    settings,
    bankData,
    ports,
    pendingChanges      // a file of changes that an instance could not save as it ended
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
    notDurable,     // written, but the system could not confirm that it reached the disk
    restored,       // it takes changes that an instance could not save as it ended
    notApplied,     // of those changes, some were changed by another instance since: its stand
    notAppliedOverSession,  // of those changes, some were changed in this session since: this
                            // session's stand
    keptForLater,   // it could not take those changes now: they wait for a later start
    keptWaiting     // changes kept by instances that ended wait for the folder, which another
                    // instance holds: merged as soon as it lets go, or by a later start
};

/** Whether a notice of this problem still means something at a later start, and so goes
    with the changes an instance keeps as it ends. Kept changes that wait for the folder do
    not: the next start finds out for itself.
*/
constexpr bool outlivesTheSession (FileProblem problem) noexcept
{
    return problem != FileProblem::keptWaiting;
}

/** One thing the user should hear about a file. */
struct FileNotice
{
    FileNotice() = default;

    FileNotice (StateFile whichFile, FileProblem what, juce::File filePath, juce::File movedAsideTo = {},
                juce::String whatWasRestored = {})
        : file (whichFile), problem (what), path (std::move (filePath)), movedTo (std::move (movedAsideTo)),
          detail (std::move (whatWasRestored))
    {
    }

    StateFile file = StateFile::settings;
    FileProblem problem = FileProblem::unreadable;
    juce::File path;        // the file's path (as the plug-in names it, links not followed)
    juce::File movedTo;     // where a file moved aside went
    juce::String detail;    // what was restored or not applied ("A:006, B:012", "2 settings")

    /** The same file, problem and path: the same news, whatever detail it carries. */
    bool isSameNews (const FileNotice& other) const
    {
        return file == other.file && problem == other.problem && path == other.path;
    }

    bool operator== (const FileNotice& other) const
    {
        return isSameNews (other) && movedTo == other.movedTo && detail == other.detail;
    }
};

/** The notice in words for the user: which file, what happened and what it means. */
juce::String describeFileNotice (const FileNotice& notice);

/** The notices waiting for the editor.

    Each file and problem is added once in the list's life, so the user hears of it once
    however often the file is tried. A notice that is no longer true is taken back: one that
    waits is dropped, and one the editor took already is handed to it again as taken back
    (takeWithdrawn), so that the editor closes what still shows it. Any thread: a short lock
    guards the list.
*/
class FileNoticeList
{
public:
    /** Adds the notice unless one for the same file (kind and path) and problem was added
        before.
    */
    void add (const FileNotice& notice);

    /** Takes back a notice (the same file, problem and path): what it told is no longer so.
        One that waits to be taken goes; one taken already (take, or noteTaken) is handed to
        the editor as taken back, once.
    */
    void withdraw (const FileNotice& notice);

    /** Whether notices wait to be taken, or to be taken back. */
    bool hasPending() const noexcept    { return pendingCount.load() > 0; }

    /** Every waiting notice, oldest first, leaving none. */
    std::vector<FileNotice> take();

    /** The editor took a notice that came another way (the folder's board). */
    void noteTaken (const FileNotice& notice);

    /** The notices the editor took that were withdrawn since, oldest first, leaving none. */
    std::vector<FileNotice> takeWithdrawn();

private:
    using Key = std::tuple<StateFile, FileProblem, juce::String>;
    static Key keyOf (const FileNotice& notice);
    void countLocked() noexcept;

    juce::CriticalSection lock;
    std::vector<FileNotice> pending;            // lock
    std::vector<Key> told;                      // lock: every notice ever added
    std::vector<FileNotice> taken;              // lock: taken by the editor, and still true
    std::vector<FileNotice> withdrawn;          // lock: taken, then withdrawn, not yet handed back
    std::atomic<int> pendingCount { 0 };        // pending and withdrawn together
};

/** The notices that no editor of their own instance showed, kept in the process for any
    editor of an instance on the same settings folder, so that an instance that ends (or never
    had an editor) drops none; and the instances on each folder, so that a notice that is no
    longer true is taken back from every one of them, and kept changes that one leaves behind
    as it ends are merged by those still running.

    Each controller state joins the board of its folder as it starts and leaves it as it
    ends, leaving its untold notices there. The last one to leave a folder takes whatever is
    left on it, to keep in its file of pending changes for the next start. Any thread: a
    short lock guards the board, and hasNotices() reads one atomic while the board is empty.
*/
namespace FileNoticeBoard
{
    /** An instance joins the board of its folder with the list its editor takes notices
        from, and what it does when another instance leaves kept changes to those still on the
        folder (called under the board's lock, on the thread of that instance's end: it may
        only mark them waiting and start a timer).
    */
    void join (const juce::File& folder, FileNoticeList& notices, std::function<void()> takeOverKeptChanges = {});

    /** The instance takes over no more kept changes: the first step of its end, so that none
        reaches it while it goes.
    */
    void stopTakingOver (const juce::File& folder, FileNoticeList& notices);

    /** Leaves the board of a folder with the notices no editor took; returns everything left
        on it when no other instance is on the folder any more, and nothing otherwise.
    */
    std::vector<FileNotice> leave (const juce::File& folder, FileNoticeList& notices,
                                   const std::vector<FileNotice>& untold);

    /** An instance that left kept changes in the folder's files of pending changes (its own,
        or those it found waiting): every instance still on the folder takes them over, to
        merge them as soon as the folder is free.
    */
    void handOverKeptChanges (const juce::File& folder);

    /** A notice about the folder is no longer true: it goes from the board, and from the
        list of every instance on the folder (FileNoticeList::withdraw), whose editor closes
        it where it shows.
    */
    void withdraw (const juce::File& folder, const FileNotice& notice);

    /** Puts notices on the board of a folder (those the last one could not keep in a file). */
    void post (const juce::File& folder, const std::vector<FileNotice>& notices);

    bool hasNotices (const juce::File& folder);

    /** The notices left on the board of a folder, oldest first, leaving none. */
    std::vector<FileNotice> take (const juce::File& folder);
}
