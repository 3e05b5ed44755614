// Changes that an instance could not save as it ended, and the small files of its own that keep
// them until the next start merges them into the shared files.
#pragma once

#include "core/engine/FileNotices.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

/** What an instance could not put into the shared files as it ended, because another
    instance held their folder for longer than a host can wait while it destroys a plug-in:
    the settings and ports items it changed, the programs of banks A, B and C it changed, the
    library records it added, removed or renamed, and the notices that no editor showed.

    Every change carries its base: what this instance last read from or wrote to the file
    for that item, slot or record, so that a later merge applies it only where the file still
    holds that base (mergeKeptChange). Changes kept by older versions have no base.

    Its bytes are XML that a person can read (toBytes), whose first line carries a checksum
    of the others. fromBytes() takes such a text (or one of the first version of the text,
    without a checksum), or a block in the binary format older versions wrote
    (PendingChangesOlderFormat), only when the checksum holds, every element is known and
    every field is in its range; anything else is damaged and gives nothing.
*/
struct PendingChanges
{
    struct Item
    {
        int index = 0;
        std::optional<juce::String> base;   // the file's item as this instance last knew it
        juce::String value;

        bool operator== (const Item& other) const
        {
            return index == other.index && base == other.base && value == other.value;
        }
    };

    struct Program
    {
        int bank = 0;                               // 0..2: A, B, C
        int slot = 0;                               // 0..127
        std::optional<juce::MemoryBlock> base;      // the slot's image as this instance last knew it
        juce::MemoryBlock image;                    // ProgramImage::size bytes

        bool operator== (const Program& other) const
        {
            return bank == other.bank && slot == other.slot && base == other.base && image == other.image;
        }
    };

    /** A library record this side added or removed: how many copies of its image the
        library held when this side last read or wrote it (its base), and how many this side
        holds. The library counts at most maxCount copies of one image.
    */
    struct Record
    {
        static constexpr int maxCount = 1 << 16;

        juce::MemoryBlock image;    // ProgramImage::size bytes
        int baseCount = 0;
        int count = 0;

        bool operator== (const Record& other) const
        {
            return image == other.image && baseCount == other.baseCount && count == other.count;
        }
    };

    struct Rename
    {
        juce::MemoryBlock from, to;     // ProgramImage::size bytes each

        bool operator== (const Rename& other) const   { return from == other.from && to == other.to; }
    };

    std::vector<Item> settingsItems;                // index < SettingsList::numSavedItems
    std::vector<Item> portItems;                    // index < SettingsStore::numPortItems
    std::vector<Program> programs;
    std::vector<Record> records;                    // library records, each image once
    std::vector<Rename> recordsRenamed;
    std::vector<FileNotice> notices;

    bool hasChanges() const noexcept;
    bool isEmpty() const noexcept       { return ! hasChanges() && notices.empty(); }

    bool operator== (const PendingChanges& other) const;

    juce::MemoryBlock toBytes() const;
    static std::optional<PendingChanges> fromBytes (const juce::MemoryBlock& bytes);
};

/** What a kept change does to the file it belongs to. */
enum class KeptChange
{
    apply,          // the file still holds the change's base (or the change has none)
    alreadyThere,   // the file holds the change already: nothing to do, nothing to count
    overtaken       // another instance changed it since: the file's newer value stands
};

/** The one rule by which every owner merges a kept change into its file: applied where the
    file still holds what the change was made against, never twice, and never over a newer
    change of another instance.
*/
template <typename Value>
KeptChange mergeKeptChange (const Value& inFile, const std::optional<Value>& base, const Value& kept)
{
    if (inFile == kept)
        return KeptChange::alreadyThere;

    return ! base.has_value() || inFile == *base ? KeptChange::apply : KeptChange::overtaken;
}

/** What merging kept changes into one file did. */
struct KeptMerge
{
    bool done = false;              // the file holds them (false: it could not take them now)
    std::vector<int> applied;       // the items (or bank * 128 + slot) applied, each once
    std::vector<int> overtaken;     // those another instance changed since, each once
    std::vector<int> overtakenInSession;    // those chosen in this session since, each once
};

/** Kept changes that a save merges into its file, and where the save tells what it did
    with them.
*/
template <typename Change>
struct KeptToMerge
{
    std::vector<Change> changes;
    KeptMerge* result = nullptr;
};

/** Merges the kept changes of one file, oldest end first, as if each instance that kept
    them had saved in turn as it ended, so that the newest end wins: each goes in by the one
    rule (mergeKeptChange), measured against the file as the merge found it, or against what
    an older kept change of the same item left there (a change kept over an earlier kept
    one). A save made after those ends changed the file: every kept change of that item is
    overtaken. One that a newer kept change replaces is not told as overtaken.

    This instance's own unsaved changes that somebody chose in this session (the musician,
    the host, the synth) came after every one of those ends: such a change overtakes each
    kept change of its item. What the instance put right itself (a value put in range at its
    start) is no such change: the kept one goes over it.

    Keys are items, or bank * 128 + slot.
*/
template <typename Value>
class KeptChangesInTurn
{
public:
    /** `chosenInSession`: this instance's unsaved changes chosen in this session, by key. */
    explicit KeptChangesInTurn (std::map<int, Value> chosenInSession = {})
        : chosen (std::move (chosenInSession))
    {
    }

    /** What a kept change of `key` does: `found` is the file's value as the merge read it. */
    KeptChange take (int key, const Value& found, const std::optional<Value>& base, const Value& kept)
    {
        if (const auto own = chosen.find (key); own != chosen.end())
            return noteOutcome (key, own->second == kept ? KeptChange::alreadyThere : KeptChange::overtaken);

        const auto merged = current.find (key);
        const Value& now = merged != current.end() ? merged->second : found;

        auto outcome = mergeKeptChange (now, base, kept);

        if (outcome == KeptChange::overtaken && *base == found)
            outcome = KeptChange::apply;

        if (outcome == KeptChange::apply)
            current[key] = kept;

        return noteOutcome (key, outcome);
    }

    /** The items applied and those overtaken (by another instance, or by this session),
        each once, in the order they came.
    */
    KeptMerge result() const
    {
        KeptMerge merge;

        for (size_t i = 0; i < outcomes.size(); ++i)
        {
            const auto [key, outcome] = outcomes[i];
            auto& list = outcome == KeptChange::apply ? merge.applied
                       : chosen.count (key) > 0      ? merge.overtakenInSession
                                                     : merge.overtaken;

            if (outcome == KeptChange::alreadyThere || std::find (list.begin(), list.end(), key) != list.end())
                continue;

            // Told as overtaken only when no newer kept change of it went in (or was there).
            const auto replacedLater = std::any_of (outcomes.begin() + (std::ptrdiff_t) i + 1, outcomes.end(),
                                                    [key = key] (const auto& later)
                                                    {
                                                        return later.first == key && later.second != KeptChange::overtaken;
                                                    });

            if (outcome == KeptChange::apply || ! replacedLater)
                list.push_back (key);
        }

        return merge;
    }

private:
    KeptChange noteOutcome (int key, KeptChange outcome)
    {
        outcomes.push_back ({ key, outcome });
        return outcome;
    }

    const std::map<int, Value> chosen;                  // this session's own changes
    std::map<int, Value> current;                       // what the applied kept changes left
    std::vector<std::pair<int, KeptChange>> outcomes;   // in the order they came
};

/** The files that keep pending changes: one per instance that ended with changes it could
    not save (or notices it could not show), in the hidden subfolder ".pending" of the
    settings folder, named "<owner>-<place>-00000000.pending". The place, in 12 hexadecimal
    digits, is the one after every file of that owner already there, so that names sort in
    the order the ends kept them, whatever the clock says (older versions wrote the time
    there in milliseconds, and a random number after it: their files sort before any new
    one).

    A file is written whole and synced, and takes its place by a rename that never replaces
    anything (writeNewFile): an end that finds its place taken by another end at the same
    moment takes the next one. So it needs no folder lock. (On a file system with neither
    such a rename nor hard links, a look that the place is free and a plain rename: two ends
    at the very same instant could still clash there, see renameWithoutReplacing.) The
    owners that merge them (the controller state for its files, the library for its file) do
    so under the folder lock at their next start and remove them once their files hold the
    changes (renamed into place, synced or not); a file that cannot take them now leaves
    them for a later start. Only regular files of that name pattern are taken, read with a
    size cap; a damaged one is moved aside (".corrupt" added to its name) and never applied
    in part. Message thread.
*/
namespace PendingChangesFiles
{
    enum class Owner
    {
        state,      // the settings, ports and bank data files
        library     // the program library's file
    };

    constexpr const char* folderName = ".pending";

    juce::File folderIn (const juce::File& settingsFolder);

    /** Whether a name is one that write() gives to a file of this owner. */
    bool isFileName (const juce::String& name, Owner owner);

    /** What write() gave: the new file (an empty File when none could be written), and
        whether its folder could not be synced after the rename, so that after a power cut
        it may be gone. A ".pending" that is not a folder (a file, a FIFO, a link) is moved
        aside first, and the changes tell of it.
    */
    struct Written
    {
        juce::File file;
        bool notDurable = false;
    };

    /** Writes the changes to a new file. */
    Written write (const juce::File& settingsFolder, Owner owner, const PendingChanges& changes);

    /** The files of an owner that wait to be merged, oldest first: regular files (not links)
        of its name pattern, in a ".pending" that is a folder (not a link to one). Temporary files that writes which were killed left are cleared
        away.
    */
    std::vector<juce::File> find (const juce::File& settingsFolder, Owner owner);

    /** What reading one gave: its changes, or nothing, with a notice when the user should
        hear why (a damaged file moved aside, one that could not be read). A file that went
        meanwhile gives nothing and no notice.
    */
    struct ReadResult
    {
        std::optional<PendingChanges> changes;
        std::optional<FileNotice> notice;
    };

    ReadResult read (const juce::File& file, Owner owner);

    /** A file's changes as they stand, read without the folder lock and leaving the file
        where it is: nothing when it is damaged, too large, cannot be read or went meanwhile.
        For a look at what waits while another instance holds the folder.
    */
    std::optional<PendingChanges> peek (const juce::File& file, Owner owner);

    /** Replaces a file that was read with what is left of it to merge, or removes it when
        nothing is; it keeps its name, and so its place among the others. For an owner that
        merged part of it under the folder lock. False when it could not.
    */
    bool rewrite (const juce::File& file, const PendingChanges& left);
}
