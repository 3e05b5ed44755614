// A lock on a folder that instances take in turn while they merge their changes into its files.
#pragma once

#include <juce_core/juce_core.h>

/** Holds an advisory lock on a folder while it lives, so that instances of the plug-in (in
    one process or in several) that read a shared file, put their changes into it and write
    it back do so one after the other: a save holds it from its read to its rename.

    Another holder is waited for at most maxWaitMs. A save that finds the lock busy after
    that writes nothing: its changes stay in memory for a later try. A folder that does not
    exist yet is made first. When the folder cannot be opened or its file system keeps no
    locks, no instance can hold the lock and the lock is `unavailable`: a save then goes on
    and relies on the check of the file just before the rename (writeWholeFile with an
    expected identity). Message thread (it may wait).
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

    /** The last save of an instance that ends: what it cannot save then is lost. */
    static constexpr int finalWaitMs = 1000;

    /** A save reads, merges and writes again when the file changed under it all the same (a
        writer that takes no lock); after this many tries it is postponed.
    */
    static constexpr int maxMergeAttempts = 3;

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
    int fd = -1;
    State state = State::unavailable;

    JUCE_DECLARE_NON_COPYABLE (ScopedFolderLock)
};
