// StateFileGuard: what the controller state does with one of its own files that it cannot use,
// and the merging save that each of those files goes through.
#pragma once

#include "core/engine/FileNotices.h"
#include "core/engine/FileReading.h"
#include "core/engine/writeBlockToFile.h"

#include <functional>

/** What a save of one of the shared files did. */
enum class SaveOutcome
{
    nothingToSave,  // this instance changed nothing in it, or the session leaves it alone
    saved,          // the file holds this instance's changes, merged with what it held
    postponed,      // another instance held the folder (or kept changing the file): nothing
                    // was written, and the changes wait in memory for a later save
    failed          // nothing was written, and the user hears of it
};

/** What a save makes of one of the shared files as it has just read it. */
struct MergedFile
{
    enum class Step
    {
        write,                  // the bytes go over the file
        writeAfterMovingAside,  // the file is damaged: it goes aside (moveDamagedAside) and
                                // the bytes take its place
        alreadyThere            // the file holds this instance's changes already: nothing is
                                // written
    };

    Step step = Step::write;
    juce::MemoryBlock bytes;
};

/** One of the controller state's files and whether this session leaves it alone.

    A file is left alone once it could not be read, is not a regular file, is read-only or
    was damaged and could not be moved aside: nothing writes it again in this session. Every
    such event, and every write that failed, goes to the shared notice list once.

    Not thread-safe: its owner keeps it under the lock (or on the thread) that guards the
    file.
*/
class StateFileGuard
{
public:
    StateFileGuard (StateFile which, FileNoticeList& notices) noexcept
        : file (which), fileNotices (notices)
    {
    }

    /** Whether this session leaves the file alone. */
    bool isKept() const noexcept        { return kept; }

    /** The file stays as it is from now on, and the user hears why. */
    void leaveAlone (const juce::File& path, FileProblem problem);

    /** Moves a damaged file aside (moveFileAside: ".corrupt" added to its name) so that a new
        one can take its place, when it is still the file `expected` names; the caller holds
        the folder lock. A read-only file, or one that cannot be moved, is left alone instead;
        one that changed since it was read stays where it is for the caller to read again.
    */
    MovedAside::Result moveDamagedAside (const juce::File& path, const FileIdentity& expected);

    /** A file read at the start that the user made read-only is left alone from then on, and
        the user hears of it at once, not at the first save (which may be the end, when this
        session's changes to it are lost already). Returns whether it is.
    */
    bool leaveAloneIfReadOnly (const juce::File& path);

    /** Whether a new file may be written at path after reading it gave result: yes when
        nothing was there, when bytes were read (whether they are usable is the caller's to
        judge) or when it was too large (the save that replaces it moves it aside first); no
        (and it is left alone from now on) when it could not be read or is not a regular
        file.
    */
    bool mayWriteAfterReading (const juce::File& path, FileReadResult result);

    /** Whether a write took; one refused for good leaves the file alone, one that failed
        (perhaps only for now, a full disk) is told of and tried again by a later save. A
        file that changed meanwhile is neither: the caller merges again. A file replaced
        whose folder could not be synced took the write: the user hears once that it may
        not be on the disk.
    */
    bool tookWrite (const juce::File& path, FileWriteResult result);

    /** The last save of this instance's changes could not be made: the user hears that
        they were not saved.
    */
    void tellNotSaved (const juce::File& path);

    /** Puts this instance's changes into the file at path, with the folder lock held by the
        caller: reads the file whole (at most maxSize bytes) with its identity, hands merge
        what it holds (nullptr when there was nothing to read, or too much: that file goes
        aside first) and writes what merge makes of it whole, unless the file changed
        meanwhile: then it is read and merged again, up to ScopedFolderLock::maxMergeAttempts
        times. Every read and write is judged as mayWriteAfterReading and tookWrite say.

        Returns saved when the file holds the merge, failed when nothing could be written
        (the user has heard why), postponed when the file kept changing under it.
    */
    using Merge = std::function<MergedFile (const juce::MemoryBlock* onDisk)>;
    SaveOutcome saveMerged (const juce::File& path, juce::int64 maxSize, const Merge& merge);

private:
    const StateFile file;
    FileNoticeList& fileNotices;
    bool kept = false;

    JUCE_DECLARE_NON_COPYABLE (StateFileGuard)
};
