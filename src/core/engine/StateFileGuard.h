// StateFileGuard: what the controller state does with one of its own files that it cannot use.
#pragma once

#include "core/engine/FileNotices.h"
#include "core/engine/FileReading.h"
#include "core/engine/writeBlockToFile.h"

/** What a save of one of the shared files did. */
enum class SaveOutcome
{
    nothingToSave,  // this instance changed nothing in it, or the session leaves it alone
    saved,          // the file holds this instance's changes, merged with what it held
    postponed,      // another instance held the folder (or kept changing the file): nothing
                    // was written, and the changes wait in memory for a later save
    failed          // nothing was written, and the user hears of it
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

    /** Moves a damaged file aside (".corrupt" added to its name) so that a new one can take
        its place; true when it went. A read-only file, or one that cannot be moved, is left
        alone instead.
    */
    bool moveDamagedAside (const juce::File& path);

    /** Whether a new file may be written at path after reading it gave result: yes when
        nothing was there, or when it was too large and went aside; no (and it is left alone
        from now on) when it could not be read, is not a regular file or could not be moved.
        A read that gave bytes says yes: whether they are usable is the caller's to judge.
    */
    bool mayWriteAfterReading (const juce::File& path, FileReadResult result);

    /** Whether a write took; one refused for good leaves the file alone, one that failed
        (perhaps only for now, a full disk) is told of and tried again by a later save. A
        file that changed meanwhile is neither: the caller merges again.
    */
    bool tookWrite (const juce::File& path, FileWriteResult result);

    /** The last save of this instance's changes could not be made: the user hears that
        they were not saved.
    */
    void tellNotSaved (const juce::File& path);

private:
    const StateFile file;
    FileNoticeList& fileNotices;
    bool kept = false;

    JUCE_DECLARE_NON_COPYABLE (StateFileGuard)
};
