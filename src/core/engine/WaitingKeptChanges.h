// Kept changes that wait for the settings folder, and the one way a save of the state's files takes while they do.
#pragma once

#include "core/engine/FolderLock.h"

#include <atomic>
#include <functional>

/** Whether changes that ended instances kept wait for the folder (another instance held it
    when this one looked), and what merges them.

    While they wait, every save of the settings, ports and bank data files goes through
    mergeFirst() once it holds the folder: the kept changes are merged before anything is
    written, under that same hold and while this session's choices are still known, so that
    no save of this instance's own changes comes between them and the file (after such a
    save, its items would count as another instance's, and the musician's newer choices as
    nothing). So whichever save runs first, the timer's, a dispatch's, a switch's or the end's,
    it is the merge.

    startWaiting() may come from any thread (an instance that ends on another thread hands
    its kept changes over); the rest is for the message thread and the controller state's
    destructor.
*/
class WaitingKeptChanges
{
public:
    using Merge = std::function<void (const ScopedFolderLock&)>;

    /** What merges them (the controller state's), set once before any save. */
    void setMerge (Merge mergeThem)                 { merge = std::move (mergeThem); }

    void startWaiting() noexcept                    { waiting = true; }
    bool isWaiting() const noexcept                 { return waiting.load(); }

    /** A save may write under `lock`: kept changes that wait are merged first, once. True
        when they were (what the save measures its changes against may have changed).
    */
    bool mergeFirst (const ScopedFolderLock& lock)
    {
        if (! lock.maySave() || ! waiting.exchange (false) || merge == nullptr)
            return false;

        merge (lock);
        return true;
    }

private:
    std::atomic<bool> waiting { false };
    Merge merge;
};
