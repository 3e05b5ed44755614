// StateFileGuard: leaving one of the controller state's files alone, moving it aside,
// telling the user of it, and the save that merges this instance's changes into it.
#include "core/engine/StateFileGuard.h"

#include "core/engine/FolderLock.h"

void StateFileGuard::leaveAlone (const juce::File& path, FileProblem problem)
{
    kept = true;
    fileNotices.add ({ file, problem, path, {} });
}

bool StateFileGuard::moveDamagedAside (const juce::File& path)
{
    // The user's own wish comes first: a read-only file stays, damaged or not.
    if (isReadOnlyFile (path))
    {
        leaveAlone (path, FileProblem::readOnly);
        return false;
    }

    const auto aside = moveFileAside (path);

    if (aside == juce::File())
    {
        leaveAlone (path, FileProblem::damagedKept);
        return false;
    }

    fileNotices.add ({ file, FileProblem::movedAside, path, aside });
    return true;
}

bool StateFileGuard::mayWriteAfterReading (const juce::File& path, FileReadResult result)
{
    switch (result)
    {
        case FileReadResult::read:
        case FileReadResult::missing:
            return true;

        case FileReadResult::tooLarge:
            return moveDamagedAside (path);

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

        // One too large to be ours is kept aside by now; nothing is there.
        if (! mayWriteAfterReading (path, result))
            return SaveOutcome::failed;

        const auto merged = merge (result == FileReadResult::read ? &bytes : nullptr);

        if (merged.step == MergedFile::Step::alreadyThere)
            return SaveOutcome::saved;

        if (merged.step == MergedFile::Step::writeAfterMovingAside)
        {
            if (! moveDamagedAside (path))
                return SaveOutcome::failed;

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
