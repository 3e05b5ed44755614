// A lock on a folder that instances take in turn, first come first served, while they merge
// their changes into its files.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Holds an advisory lock on a folder while it lives, so that instances of the plug-in (in
    one process or in several) that read a shared file, put their changes into it and write
    it back do so one after the other: a save holds it from its read to its rename.

    The exclusion itself is an flock on the folder. An flock cannot be waited for with a
    time limit, and a blocked one cannot be called off (not without a signal handler or a
    thread left behind, neither of which a plug-in may leave in its host), and polling it
    lets a holder that asks again at once overtake one that waited. So the waiters stand in
    a line, and only the first of it tries the flock:
    - each waiter puts a ticket into the hidden subfolder ".lockline": an empty file named
      after the monotonic clock when it joined ("t", 20 digits of nanoseconds, its process
      id and a random number), so that names sort in the order of arrival. A waiter that
      joins after another's ticket is there reads a later clock, so no one that asks again
      gets ahead of one already waiting;
    - the ticket is made under another name, locked (flock) by its maker and only then
      renamed to its ticket name, so every ticket in the line is locked while its owner
      lives. A ticket that can be locked by anyone else belongs to a process that died: it
      is removed by whoever finds it;
    - a waiter whose ticket is the oldest living one takes the folder's flock without
      waiting; it keeps its ticket while it holds the lock. Releasing unlocks the folder
      first and then removes the ticket;
    - a waiter sleeps in poll() on an inotify descriptor that watches the line folder for a
      ticket removed or its owner's file closed (a process that dies closes it), with the
      time it has left as the timeout. Every such change wakes it to look again. It also
      looks every fallbackLookMs for what inotify cannot see (a peer on another machine that
      shares the folder, or a holder outside the line). Where inotify is unavailable it
      looks every plainLookMs instead;
    - where no ticket can be made (the folder cannot be written), it tries the flock every
      plainLookMs, as a last resort without the line's fairness.

    Another holder is waited for at most maxWaitMs; one that does not get the lock within
    it leaves the line and is `busy`. A save that finds the lock busy writes nothing: its
    changes stay in memory for a later try. A folder that does not exist yet is made first.
    When the folder cannot be opened or its file system keeps no locks, no instance can hold
    the lock and the lock is `unavailable`: a save then goes on and relies on the check of
    the file just before the rename (writeWholeFile with an expected identity). Message
    thread (it may wait), any thread in tests.
*/
class ScopedFolderLock
{
public:
    /** A save while the plug-in runs: a later try follows when it finds the lock busy. */
    static constexpr int routineWaitMs = 250;

    /** A save that is tried again at every dispatch of the controller state's events: it takes
        the folder only when it is free at once, so that the message thread never stalls behind
        another instance that holds it.
    */
    static constexpr int retryWaitMs = 0;

    /** The longest a host call waits for the folder: the last save of an instance that ends
        (what it cannot save then goes to a file of its own, PendingChanges) and the merge of
        such files at a start.
    */
    static constexpr int finalWaitMs = 1000;

    /** A save reads, merges and writes again when the file changed under it all the same (a
        writer that takes no lock); after this many tries it is postponed.
    */
    static constexpr int maxMergeAttempts = 3;

    /** The hidden subfolder that holds the line's tickets. */
    static constexpr const char* lineFolderName = ".lockline";

    /** How often a waiter looks at the line without being woken (see above). */
    static constexpr int fallbackLookMs = 100;
    static constexpr int plainLookMs = 5;

    enum class State
    {
        locked,         // held by this object
        busy,           // another holder kept it for longer than the wait
        unavailable     // the folder cannot be locked at all (see above)
    };

    explicit ScopedFolderLock (const juce::File& folder, int maxWaitMs = routineWaitMs);
    ~ScopedFolderLock();

    State getState() const noexcept     { return state; }
    bool isLocked() const noexcept      { return state == State::locked; }

    /** Whether a save may go on: the lock is held, or nobody can hold it. */
    bool maySave() const noexcept       { return state != State::busy; }

private:
    bool joinLine (const juce::File& lineFolder);
    void leaveLine();
    bool isFirstInLine (const juce::File& lineFolder) const;
    bool tryFolderLock();       // true once decided: locked, or unavailable

    int folderFd = -1;
    int ticketFd = -1;          // locked while this object waits in the line or holds the lock
    juce::File ticket;
    State state = State::unavailable;

    JUCE_DECLARE_NON_COPYABLE (ScopedFolderLock)
};

/** Called once by a waiter that has its place in the line and finds that it must wait (one
    ahead of it, or the folder held): tests use it to know that a waiter waits. Set it while
    no lock is being taken, and clear it with nullptr.
*/
using FolderLockWaitHook = std::function<void (const juce::File& folder)>;
void setFolderLockWaitHook (FolderLockWaitHook hook);
