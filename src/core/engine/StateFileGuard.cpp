// StateFileGuard: leaving one of the controller state's files alone, moving it aside,
// telling the user of it, and the save that merges this instance's changes into it.
#include "core/engine/StateFileGuard.h"

#include "core/engine/FolderLock.h"

void StateFileGuard::leaveAlone (const juce::File& path, FileProblem problem)
{
    kept = true;
    fileNotices.add ({ file, problem, path, {} });
}

MovedAside::Result StateFileGuard::moveDamagedAside (const juce::File& path, const FileIdentity& expected)
{
    // The user's own wish comes first: a read-only file stays, damaged or not.
    if (isReadOnlyFile (path))
    {
        leaveAlone (path, FileProblem::readOnly);
        return MovedAside::Result::notMoved;
    }

    const auto moved = moveFileAside (path, expected);

    switch (moved.result)
    {
        case MovedAside::Result::moved:
            fileNotices.add ({ file, FileProblem::movedAside, path, moved.aside });
            break;

        case MovedAside::Result::notMoved:
            leaveAlone (path, FileProblem::damagedKept);
            break;

        case MovedAside::Result::changedMeanwhile:
            break;
    }

    return moved.result;
}

bool StateFileGuard::leaveAloneIfReadOnly (const juce::File& path)
{
    if (! isReadOnlyFile (path))
        return false;

    leaveAlone (path, FileProblem::readOnly);
    return true;
}

bool StateFileGuard::mayWriteAfterReading (const juce::File& path, FileReadResult result)
{
    switch (result)
    {
        case FileReadResult::read:
        case FileReadResult::missing:
        case FileReadResult::tooLarge:
            return true;

        case FileReadResult::unreadable:
            leaveAlone (path, FileProblem::unreadable);
            return false;

        case FileReadResult::notAFile:
            leaveAlone (path, FileProblem::notAFile);
            return false;
    }

    return false;
}

bool StateFileGuard::tookWrite (const juce::File& path, FileWriteResult result)
{
    switch (result)
    {
        case FileWriteResult::written:
            return true;

        case FileWriteResult::writtenNotDurable:
            fileNotices.add ({ file, FileProblem::notDurable, path, {} });
            return true;

        case FileWriteResult::notAFile:
            leaveAlone (path, FileProblem::notAFile);
            return false;

        case FileWriteResult::readOnly:
            leaveAlone (path, FileProblem::readOnly);
            return false;

        case FileWriteResult::changedMeanwhile:
            return false;

        case FileWriteResult::failed:
            // Perhaps only for now (a full disk): a later save tries again.
            tellNotSaved (path);
            return false;
    }

    return false;
}

void StateFileGuard::tellNotSaved (const juce::File& path)
{
    fileNotices.add ({ file, FileProblem::notSaved, path, {} });
}

SaveOutcome StateFileGuard::saveMerged (const juce::File& path, juce::int64 maxSize, const Merge& merge)
{
    for (int attempt = 0; attempt < ScopedFolderLock::maxMergeAttempts; ++attempt)
    {
        juce::MemoryBlock bytes;
        FileIdentity identity;
        const auto result = readWholeFile (path, maxSize, bytes, identity);

        if (! mayWriteAfterReading (path, result))
            return SaveOutcome::failed;

        const auto merged = merge (result == FileReadResult::read ? &bytes : nullptr);

        if (merged.step == MergedFile::Step::alreadyThere)
            return SaveOutcome::saved;

        // One too large to be ours is kept aside, as a damaged one is.
        if (result == FileReadResult::tooLarge || merged.step == MergedFile::Step::writeAfterMovingAside)
        {
            switch (moveDamagedAside (path, identity))
            {
                case MovedAside::Result::moved:             break;
                case MovedAside::Result::changedMeanwhile:  continue;
                case MovedAside::Result::notMoved:          return SaveOutcome::failed;
            }

            identity = {};
        }

        const auto written = writeWholeFile (merged.bytes, path, identity);

        // Another instance wrote it between the read and the rename: merge with what it wrote.
        if (written == FileWriteResult::changedMeanwhile)
            continue;

        return tookWrite (path, written) ? SaveOutcome::saved : SaveOutcome::failed;
    }

    return SaveOutcome::postponed;
}
