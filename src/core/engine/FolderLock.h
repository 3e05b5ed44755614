// A lock on a folder that instances take one at a time while they merge their changes into its
// files.
#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class StartWaits;

/** Holds an advisory lock on a folder while it lives, so that instances of the plug-in (in
    one process or in several) that read a shared file, put their changes into it and write
    it back do so one after the other: a save holds it from its read to its rename.

    The lock is an flock on the folder, asked for without blocking: one that finds it held
    asks again every retryPauseMs until it has it or maxWaitMs have passed. (A blocked flock
    cannot be waited for with a time limit, nor called off, not without a signal handler or
    a thread left behind, neither of which a plug-in may leave in its host.) So only the
    holder stands in anyone's way: a process that dies lets go of the lock with its files,
    and one that is stopped (a debugger, a frozen process, SIGSTOP) while it waits holds
    nothing. Waiters take no turns: one that asks again at once may get the folder before one
    that waited. That costs time, never a change: a save that does not get the folder keeps
    its changes (in memory while the instance runs, in a file of kept changes as it ends,
    PendingChanges) and merges them later against what it changed.

    Older versions stood in a line of tickets in the hidden subfolder ".lockline"; a holder
    clears away what they left there, a bounded number of entries at a time.

    Another holder is waited for at most maxWaitMs; one that does not get the lock within
    it is `busy`. A save that finds the lock busy writes nothing: its changes stay in memory
    for a later try. A folder that does not exist yet is made first (createDirectoryDurably).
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

    /** The last save of an instance that ends. The host may delete the processor while it
        holds the message thread that all its instances share (a VST3 wrapper holds JUCE's
        MessageManagerLock then), so it waits only briefly: what it cannot save goes to a file
        of kept changes (PendingChanges), which the next start merges as a save would.
    */
    static constexpr int endWaitMs = 100;

    /** The longest the start of one owner of files (the controller state, the library) waits
        for the folder, all its locks together (StartWaits): a start holds up the host's
        message thread, which every instance shares. What it cannot do then waits for a later
        try in the session, or for a later start.
    */
    static constexpr int startWaitMs = 75;

    /** A save reads, merges and writes again when the file changed under it all the same (a
        writer that takes no lock); after this many tries it is postponed.
    */
    static constexpr int maxMergeAttempts = 3;

    /** How long a waiter pauses between two tries. */
    static constexpr int retryPauseMs = 2;

    /** The hidden subfolder in which older versions kept their line of waiters. */
    static constexpr const char* oldLineFolderName = ".lockline";

    /** The most entries of that folder a holder looks at to clear it away. */
    static constexpr int maxOldLineEntries = 64;

    enum class State
    {
        locked,         // held by this object
        busy,           // another holder kept it for longer than the wait
        unavailable     // the folder cannot be locked at all (see above)
    };

    explicit ScopedFolderLock (const juce::File& folder, int maxWaitMs = routineWaitMs);

    /** A lock that a start takes: it waits as long as the start's other locks leave it. */
    ScopedFolderLock (const juce::File& folder, StartWaits& waits);

    ~ScopedFolderLock();

    State getState() const noexcept     { return state; }
    bool isLocked() const noexcept      { return state == State::locked; }

    /** Whether a save may go on: the lock is held, or nobody can hold it. */
    bool maySave() const noexcept       { return state != State::busy; }

private:
    bool tryFolderLock();       // true once decided: locked, or unavailable
    void clearOldLine();

    int folderFd = -1;
    State state = State::unavailable;

    JUCE_DECLARE_NON_COPYABLE (ScopedFolderLock)
};

/** The folder waits of one start together: every lock it takes, whether it ends up with the
    folder or finds it busy, waits only what the ones before it left of
    ScopedFolderLock::startWaitMs, and a lock that nothing is left for takes the folder only
    when it is free at once. So a start never waits much longer than startWaitMs in all,
    however many files it must make or merge, and however often a holder lets go of the
    folder and takes it again between them. Not thread-safe: one start is made on one thread.
*/
class StartWaits
{
public:
    /** The clock the waits are measured by, in milliseconds: by default the system's
        monotonic one (tests give their own).
    */
    using Clock = std::function<double()>;

    StartWaits();
    explicit StartWaits (Clock clock);

    /** A lock of the start begins to ask for the folder: how long it may wait. */
    int beginWait();

    /** That lock has the folder, or found it busy: the time since it began is spent. */
    void endWait();

private:
    Clock clock;
    double leftMs = ScopedFolderLock::startWaitMs;
    double begunAt = 0.0;
};
