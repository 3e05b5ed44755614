// The library file: its format, the merge of two instances' changes, and reading and writing it.
#include "library/LibraryFile.h"

#include "core/engine/writeBlockToFile.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace
{
    constexpr size_t recordSize = (size_t) LibraryFile::recordSize;
    constexpr size_t markerSize = (size_t) LibraryFile::markerSize;

    size_t numRecordsIn (const juce::MemoryBlock& block)
    {
        return block.getSize() / recordSize;
    }

    /** A copy of a block's bytes (MemoryBlock's own assignment copies from the null data
        of an empty block).
    */
    void copyInto (juce::MemoryBlock& dest, const juce::MemoryBlock& source)
    {
        dest.replaceAll (source.getData(), source.getSize());
    }

    std::string recordKey (const juce::MemoryBlock& block, size_t index)
    {
        return std::string (static_cast<const char*> (block.getData()) + index * recordSize, recordSize);
    }

    /** How many copies of each image a block of records holds. */
    std::unordered_map<std::string, int> copiesIn (const juce::MemoryBlock& records)
    {
        std::unordered_map<std::string, int> copies;

        for (size_t i = 0; i < numRecordsIn (records); ++i)
            ++copies[recordKey (records, i)];

        return copies;
    }

    bool startsWithMarker (const juce::MemoryBlock& bytes)
    {
        return bytes.getSize() >= markerSize && std::memcmp (bytes.getData(), LibraryFile::startMarker, markerSize) == 0;
    }

    bool endsWithMarker (const juce::MemoryBlock& bytes)
    {
        return bytes.getSize() >= 2 * markerSize
                && std::memcmp (static_cast<const char*> (bytes.getData()) + bytes.getSize() - markerSize,
                                LibraryFile::endMarker, markerSize) == 0;
    }

    /** The whole records after the start marker. */
    juce::MemoryBlock recordsAfterStartMarker (const juce::MemoryBlock& bytes)
    {
        if (bytes.getSize() < markerSize)
            return {};

        const auto count = (bytes.getSize() - markerSize) / recordSize;
        return juce::MemoryBlock (static_cast<const char*> (bytes.getData()) + markerSize, count * recordSize);
    }

    /** This side's library, and after it whatever a damaged file still held that this side
        never had: a damage is no delete, so nothing this side holds is dropped for it.
    */
    juce::MemoryBlock withSalvagedRecords (const juce::MemoryBlock& mine, const juce::MemoryBlock& base,
                                           const juce::MemoryBlock& salvaged)
    {
        std::unordered_set<std::string> known;

        for (const auto* block : { &mine, &base })
            for (size_t i = 0; i < numRecordsIn (*block); ++i)
                known.insert (recordKey (*block, i));

        juce::MemoryBlock result;
        copyInto (result, mine);

        for (size_t i = 0; i < numRecordsIn (salvaged); ++i)
            if (known.insert (recordKey (salvaged, i)).second)
                result.append (static_cast<const char*> (salvaged.getData()) + i * recordSize, recordSize);

        return result;
    }
}

//==============================================================================
juce::MemoryBlock LibraryFile::makeFileBytes (const juce::MemoryBlock& records)
{
    juce::MemoryBlock bytes;
    bytes.append (startMarker, markerSize);
    bytes.append (records.getData(), numRecordsIn (records) * recordSize);
    bytes.append (endMarker, markerSize);
    return bytes;
}

LibraryFile::Contents LibraryFile::parseDefaultFile (const juce::MemoryBlock& bytes)
{
    if (bytes.getSize() < markerSize)
        return { {}, problemOfShortFile (bytes.getData(), bytes.getSize(), startMarker) };

    if (bytes.getSize() < 2 * markerSize && startsWithMarker (bytes))
        return { {}, LoadProblem::tooShort };

    if (! startsWithMarker (bytes))
        return { {}, LoadProblem::wrongHeader };

    Contents contents { recordsAfterStartMarker (bytes), std::nullopt };

    if (! endsWithMarker (bytes) || (bytes.getSize() - 2 * markerSize) % recordSize != 0)
        contents.problem = LoadProblem::damaged;

    return contents;
}

LibraryFile::Contents LibraryFile::readForImport (const juce::File& fileToRead)
{
    juce::MemoryBlock bytes;
    const auto result = readWholeFile (fileToRead, maxFileSize, bytes);

    if (result != FileReadResult::read)
        return { {}, loadProblemOf (result) };

    if (bytes.getSize() < markerSize)
        return { {}, problemOfShortFile (bytes.getData(), bytes.getSize(), startMarker) };

    if (! startsWithMarker (bytes))
        return { {}, LoadProblem::wrongHeader };

    Contents contents { recordsAfterStartMarker (bytes), std::nullopt };

    if (contents.records.isEmpty())
        contents.problem = bytes.getSize() == 2 * markerSize && endsWithMarker (bytes) ? LoadProblem::noPrograms
                                                                                       : LoadProblem::tooShort;

    return contents;
}

bool LibraryFile::isMovedAside (LoadProblem problem) noexcept
{
    return problem == LoadProblem::tooLarge || problem == LoadProblem::tooShort
            || problem == LoadProblem::wrongHeader || problem == LoadProblem::damaged;
}

bool LibraryFile::sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b) noexcept
{
    // MemoryBlock's own comparison hands the null data of an empty block to memcmp.
    return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

juce::MemoryBlock LibraryFile::merge (const juce::MemoryBlock& base, const juce::MemoryBlock& mine,
                                      const juce::MemoryBlock& theirs, const std::vector<Rename>& renames)
{
    // This side's changes as counts per image: more than in the base are adds, fewer are deletes.
    std::unordered_map<std::string, int> change;

    for (size_t i = 0; i < numRecordsIn (mine); ++i)
        ++change[recordKey (mine, i)];

    for (size_t i = 0; i < numRecordsIn (base); ++i)
        --change[recordKey (base, i)];

    // A renamed record goes where its old image stood; a renamed one renamed again where the
    // first old image stood.
    std::unordered_map<std::string, std::string> renamedTo;

    for (const auto& [oldImage, newImage] : renames)
        if (oldImage.getSize() == recordSize && newImage.getSize() == recordSize)
            renamedTo[recordKey (oldImage, 0)] = recordKey (newImage, 0);

    auto replacementOf = [&] (const std::string& deleted) -> const std::string*
    {
        auto next = renamedTo.find (deleted);

        for (size_t step = 0; next != renamedTo.end() && step <= renamedTo.size(); ++step)
        {
            const auto added = change.find (next->second);

            if (added != change.end() && added->second > 0)
                return &added->first;

            next = renamedTo.find (next->second);
        }

        return nullptr;
    };

    juce::MemoryBlock merged;

    for (size_t i = 0; i < numRecordsIn (theirs); ++i)
    {
        const auto key = recordKey (theirs, i);
        const auto found = change.find (key);

        if (found == change.end() || found->second >= 0)
        {
            merged.append (key.data(), recordSize);
            continue;
        }

        // Deleted or renamed here.
        ++found->second;

        if (const auto* replacement = replacementOf (key))
        {
            merged.append (replacement->data(), recordSize);
            --change[*replacement];
        }
    }

    // This side's adds, in this side's order.
    for (size_t i = 0; i < numRecordsIn (mine); ++i)
    {
        const auto key = recordKey (mine, i);
        auto& count = change[key];

        if (count > 0)
        {
            merged.append (key.data(), recordSize);
            --count;
        }
    }

    return merged;
}

//==============================================================================
LibraryFile::LibraryFile (juce::File fileToUse)
    : file (std::move (fileToUse))
{
}

bool LibraryFile::hasChangedOnDisk() const
{
    return getFileIdentity (file) != stamp;
}

std::optional<LibraryFile::Contents> LibraryFile::readContents (FileIdentity& identity) const
{
    juce::MemoryBlock bytes;
    const auto result = readWholeFile (file, maxFileSize, bytes, identity);

    if (result == FileReadResult::missing)
        return std::nullopt;

    if (result != FileReadResult::read)
    {
        // Nothing was read: the file is known by what stands at the path, so that it shows
        // as changed only when that changes.
        identity = getFileIdentity (file);
        return Contents { {}, loadProblemOf (result) };
    }

    return parseDefaultFile (bytes);
}

LibraryFile::ReadResult LibraryFile::open (juce::MemoryBlock& records)
{
    removeStaleTemporaryFiles (file);

    base.reset();
    renames.clear();

    const auto contents = readContents (stamp);

    if (! contents.has_value())
        return {};

    // Only a damaged file gives what it still has: one that cannot be read gives nothing, and
    // one without the start marker may be anything.
    if (contents->problem.has_value() && *contents->problem != LoadProblem::damaged)
        return { false, contents->problem };

    copyInto (base, contents->records);
    copyInto (records, contents->records);
    return { true, contents->problem };
}

LibraryFile::ReloadResult LibraryFile::reload (juce::MemoryBlock& records)
{
    if (! hasChangedOnDisk())
        return {};

    // The identity of what is read: a file replaced meanwhile shows as changed at the next look.
    const auto contents = readContents (stamp);

    if (! contents.has_value())
        return {};

    if (contents->problem.has_value())
        return { false, contents->problem };

    if (sameBytes (contents->records, base))
        return {};

    auto merged = merge (base, records, contents->records, renames);
    copyInto (base, contents->records);

    if (sameBytes (merged, records))
        return {};

    records = std::move (merged);
    return { true, std::nullopt };
}

LibraryFile::SaveResult LibraryFile::save (juce::MemoryBlock& records, int lockWaitMs)
{
    if (sameBytes (records, base))
        return {};

    SaveResult saveResult;

    // Held from the read to the rename: no other instance writes in between.
    const ScopedFolderLock lock (file.getParentDirectory(), lockWaitMs);

    if (! lock.maySave())
    {
        saveResult.outcome = SaveResult::postponed;
        return saveResult;
    }

    for (int attempt = 0; attempt < ScopedFolderLock::maxMergeAttempts; ++attempt)
    {
        // What the file holds now, which another instance may have written since.
        FileIdentity identity;
        const auto onDisk = readContents (identity);
        std::optional<LoadProblem> problem;

        if (onDisk.has_value())
            problem = onDisk->problem;

        if (problem.has_value())
            saveResult.problem = problem;

        // What cannot be read is never written over: what it holds cannot be known.
        if (problem.has_value() && ! isMovedAside (*problem))
        {
            saveResult.outcome = SaveResult::notSaved;
            return saveResult;
        }

        const bool moveAside = problem.has_value();
        juce::MemoryBlock merged;

        if (moveAside)
            merged = withSalvagedRecords (records, base, onDisk->records);
        else if (! onDisk.has_value() || sameBytes (onDisk->records, base))
            copyInto (merged, records);
        else
            merged = merge (base, records, onDisk->records, renames);

        // The file may say it all already (the other side made the same changes).
        const bool fileHoldsThem = ! moveAside && onDisk.has_value() && sameBytes (merged, onDisk->records);

        if (! fileHoldsThem)
        {
            if (moveAside)
            {
                const auto moved = moveFileAside (file, identity);

                // Replaced since it was read: read and merge again.
                if (moved.result == MovedAside::Result::changedMeanwhile)
                    continue;

                if (moved.result != MovedAside::Result::moved)
                {
                    saveResult.outcome = SaveResult::notSaved;
                    return saveResult;
                }

                saveResult.movedAside = moved.aside;
                identity = {};
            }

            const auto written = writeWholeFile (makeFileBytes (merged), file, identity);

            if (written == FileWriteResult::changedMeanwhile)
                continue;

            // Renamed into place, its folder not synced: the file is this side's all the same,
            // and must never come back as another instance's records.
            saveResult.notDurable = written == FileWriteResult::writtenNotDurable;

            if (written != FileWriteResult::written && ! saveResult.notDurable)
            {
                saveResult.outcome = SaveResult::notSaved;
                return saveResult;
            }
        }

        copyInto (base, merged);
        records = std::move (merged);
        renames.clear();
        stamp = getFileIdentity (file);
        saveResult.outcome = SaveResult::saved;
        return saveResult;
    }

    saveResult.outcome = SaveResult::postponed;
    return saveResult;
}

PendingChanges LibraryFile::pendingChanges (const juce::MemoryBlock& records) const
{
    // As merge() counts them: each image whose copies here differ from those in the base,
    // with both counts, in the order this side holds them (then the base's).
    std::unordered_map<std::string, std::pair<int, int>> counts;    // base, here
    std::vector<std::string> order;

    for (const auto* block : { &records, &base })
    {
        for (size_t i = 0; i < numRecordsIn (*block); ++i)
        {
            const auto key = recordKey (*block, i);
            const auto [at, isNew] = counts.try_emplace (key, 0, 0);

            if (isNew)
                order.push_back (key);

            ++(block == &base ? at->second.first : at->second.second);
        }
    }

    PendingChanges pending;

    for (const auto& key : order)
        if (const auto [baseCount, count] = counts[key]; baseCount != count)
            pending.records.push_back ({ juce::MemoryBlock (key.data(), recordSize), baseCount, count });

    for (const auto& [oldImage, newImage] : renames)
        pending.recordsRenamed.push_back ({ oldImage, newImage });

    return pending;
}

LibraryFile::KeepResult LibraryFile::keepPending (const juce::MemoryBlock& records) const
{
    const auto pending = pendingChanges (records);

    if (! pending.hasChanges())
        return {};

    const auto written = PendingChangesFiles::write (file.getParentDirectory(), PendingChangesFiles::Owner::library, pending);
    return { written.file != juce::File(), written.notDurable };
}

LibraryFile::RestoreResult LibraryFile::restorePending (int lockWaitMs)
{
    using Owner = PendingChangesFiles::Owner;
    const auto folder = file.getParentDirectory();
    RestoreResult result;

    // Most starts find none, and take no lock for them.
    if (PendingChangesFiles::find (folder, Owner::library).empty())
        return result;

    // Held from the first read to the rename, so that no two starts merge the same file at once.
    const ScopedFolderLock lock (folder, lockWaitMs);

    if (! lock.maySave())
    {
        result.folderBusy = true;
        return result;
    }

    for (int attempt = 0; attempt < ScopedFolderLock::maxMergeAttempts; ++attempt)
    {
        FileIdentity identity;
        const auto onDisk = readContents (identity);

        // A file that cannot be used as it is (the user hears of it when it is opened) takes
        // nothing: the changes wait for a start that finds it whole.
        if (onDisk.has_value() && onDisk->problem.has_value())
        {
            result.keptForLater = true;
            return result;
        }

        juce::MemoryBlock records;

        if (onDisk.has_value())
            copyInto (records, onDisk->records);

        const auto before = records;
        std::vector<juce::File> merged;
        int numNotApplied = 0;

        for (const auto& pendingFile : PendingChangesFiles::find (folder, Owner::library))
        {
            const auto read = PendingChangesFiles::read (pendingFile, Owner::library);

            if (read.notice.has_value())
                result.notices.push_back (*read.notice);

            if (! read.changes.has_value())
                continue;

            records = mergeKept (records, before, *read.changes, numNotApplied);
            merged.push_back (pendingFile);
        }

        if (merged.empty())
            return result;

        // The file may hold them all already (a start that merged them was killed before it
        // removed their files): nothing to write, and nothing added twice.
        if (! sameBytes (records, before) || ! onDisk.has_value())
        {
            const auto written = writeWholeFile (makeFileBytes (records), file, identity);

            // Another writer (one that takes no lock) replaced it meanwhile: merge with what it wrote.
            if (written == FileWriteResult::changedMeanwhile)
                continue;

            // Renamed into place, its folder not synced: the file holds them all the same.
            if (written != FileWriteResult::written && written != FileWriteResult::writtenNotDurable)
            {
                result.keptForLater = true;
                return result;
            }

            result.notDurable = written == FileWriteResult::writtenNotDurable;
        }

        for (const auto& pendingFile : merged)
            pendingFile.deleteFile();

        // Told as what the file gained and lost, so that a kept change that a newer end's
        // replaced counts once.
        auto change = copiesIn (records);

        for (const auto& [key, copies] : copiesIn (before))
            change[key] -= copies;

        for (const auto& [key, copies] : change)
            (copies > 0 ? result.numAdded : result.numRemoved) += std::abs (copies);

        result.numNotApplied = numNotApplied;
        return result;
    }

    return result;
}

juce::MemoryBlock LibraryFile::mergeKept (const juce::MemoryBlock& records, const juce::MemoryBlock& found,
                                          const PendingChanges& changes, int& numNotApplied)
{
    auto inFile = copiesIn (records);
    auto asFound = copiesIn (found);

    // The kept records that apply, as a base and this side for merge(): each image only where
    // the file holds as many copies as the kept change's base had, or where it held them when
    // the merge found it and only an older end's kept change has changed them since.
    juce::MemoryBlock keptBase, keptMine;

    for (const auto& record : changes.records)
    {
        if (record.image.getSize() != recordSize)
            continue;

        const auto key = recordKey (record.image, 0);
        const auto now = inFile[key];
        auto outcome = mergeKeptChange (now, std::optional<int> (record.baseCount), record.count);

        if (outcome == KeptChange::overtaken && asFound[key] == record.baseCount)
            outcome = KeptChange::apply;

        switch (outcome)
        {
            case KeptChange::apply:
                // From the copies there now to the kept count.
                for (int i = 0; i < now; ++i)
                    keptBase.append (record.image.getData(), recordSize);

                for (int i = 0; i < record.count; ++i)
                    keptMine.append (record.image.getData(), recordSize);

                break;

            case KeptChange::alreadyThere:
                break;

            case KeptChange::overtaken:
                numNotApplied += std::abs (record.count - record.baseCount);
                break;
        }
    }

    std::vector<Rename> renamed;

    for (const auto& rename : changes.recordsRenamed)
        renamed.emplace_back (rename.from, rename.to);

    return merge (keptBase, keptMine, records, renamed);
}

void LibraryFile::noteRename (const void* oldImage, const void* newImage)
{
    if (oldImage == nullptr || newImage == nullptr || std::memcmp (oldImage, newImage, recordSize) == 0)
        return;

    renames.emplace_back (juce::MemoryBlock (oldImage, recordSize), juce::MemoryBlock (newImage, recordSize));
}
