// Changes that an instance could not save as it ended, and the small files of its own that keep
// them until the next start merges them into the shared files.
#pragma once

#include "core/engine/FileNotices.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** What an instance could not put into the shared files as it ended, because another
    instance held their folder for longer than a host can wait while it destroys a plug-in:
    the settings and ports items it changed, the programs of banks A, B and C it changed, the
    library records it added, removed or renamed, and the notices that no editor showed.

    Its bytes are our own format: a mark, the entries one after the other (each a tag and
    fields of fixed or stated size), and an end entry with their count and a checksum of
    everything before it. fromBytes() takes only such a whole block whose every field is
    in its range; anything else is damaged and gives nothing.
*/
struct PendingChanges
{
    struct Item
    {
        int index = 0;
        juce::String value;

        bool operator== (const Item& other) const   { return index == other.index && value == other.value; }
    };

    struct Program
    {
        int bank = 0;                   // 0..2: A, B, C
        int slot = 0;                   // 0..127
        juce::MemoryBlock image;        // ProgramImage::size bytes

        bool operator== (const Program& other) const
        {
            return bank == other.bank && slot == other.slot && image == other.image;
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
    std::vector<juce::MemoryBlock> recordsAdded;    // library records, ProgramImage::size bytes each
    std::vector<juce::MemoryBlock> recordsRemoved;
    std::vector<Rename> recordsRenamed;
    std::vector<FileNotice> notices;

    bool hasChanges() const noexcept;
    bool isEmpty() const noexcept       { return ! hasChanges() && notices.empty(); }

    bool operator== (const PendingChanges& other) const;

    juce::MemoryBlock toBytes() const;
    static std::optional<PendingChanges> fromBytes (const juce::MemoryBlock& bytes);
};

/** The files that keep pending changes: one per instance that ended with changes it could
    not save (or notices it could not show), in the hidden subfolder ".pending" of the
    settings folder, named "<owner>-<time>-<random>.pending" (the time in 12 hexadecimal
    digits of milliseconds, so that names sort oldest first).

    A file is written whole and synced (writeWholeFile) under a name nobody else uses, so
    it needs no folder lock. The owners that merge them (the controller state for its files,
    the library for its file) do so under the folder lock at their next start and remove
    them once the changes are saved. Only regular files of that name pattern are taken,
    read with a size cap; a damaged one is moved aside (".corrupt" added to its name) and
    never applied in part. Message thread.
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

    /** Writes the changes to a new file; the file, or an empty File when it could not be
        written.
    */
    juce::File write (const juce::File& settingsFolder, Owner owner, const PendingChanges& changes);

    /** The files of an owner that wait to be merged, oldest first: regular files (not links)
        of its name pattern. Temporary files that writes which were killed left are cleared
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
}
