// The program library's file: its format, and one instance's reading, merging and writing of it.
#pragma once

#include "core/engine/FileReading.h"
#include "core/engine/FolderLock.h"
#include "core/engine/PendingChanges.h"
#include "library/LoadProblem.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

/** The library file and what one instance of the plug-in knows about it.

    The format: "Mopho  Libr >", the records (256-byte program images) in library order,
    "< Mopho  Libr". An empty library is the two markers alone (26 bytes).

    Several instances (the instrument and the controller build, or two in one project)
    share the default library file. Each remembers the records it last read from or wrote
    to the file (its base), and the file's identity on disk at that moment, so that it
    - writes only when its library differs from its base: an instance that changed nothing
      never writes;
    - merges before it writes: the file's records are read again and this instance's own
      changes since its base (adds, deletes, renames; a rename is a delete of the old image
      and an add of the new one) are applied to them, so that whatever another instance
      stored meanwhile stays. Records both sides have keep the file's order; this side's
      adds follow them, and a renamed record keeps the place of the one it replaced;
    - notices, cheaply, when the file changed on disk, and then merges the other side's
      records into its library (reload).

    The records are counted as a multiset: the library may hold the same image twice.

    A file that cannot be read is never written over. One that is damaged or too large is
    moved aside (".corrupt" added to its name, never over an earlier one) just before a new
    one is written, and only while it is still the file that was read, so that nothing of it
    is lost. A save holds the lock on the file's folder (ScopedFolderLock)
    from its read to its rename, so that no other instance writes between them; when
    another instance keeps the folder, nothing is written and the save is postponed (a later
    save tries again). Stale temporary files of saves that were killed are cleared away when
    the file is opened.

    What the last save cannot write while another instance keeps the folder is kept in a
    file of pending changes of this instance's own (keepPending: the records it added and
    removed since its base, and its renames); the next start merges such files into the
    library file under the folder lock (restorePending) before it opens it.

    No user interface: the caller tells the user. Message thread only.
*/
class LibraryFile
{
public:
    static constexpr const char* defaultFileName = "mdskLib.m_l";
    static constexpr const char* startMarker = "Mopho  Libr >";
    static constexpr const char* endMarker = "< Mopho  Libr";
    static constexpr int markerSize = 13;
    static constexpr int recordSize = 256;

    /** Library files are read whole; bigger ones are refused. */
    static constexpr juce::int64 maxFileSize = 16 * 1024 * 1024;

    /** The old and the new image of a record this side renamed. */
    using Rename = std::pair<juce::MemoryBlock, juce::MemoryBlock>;

    //==============================================================================
    // The format

    /** The default library file in the settings folder. */
    static juce::File defaultFile (const juce::File& settingsFolder)
    {
        return settingsFolder.getChildFile (defaultFileName);
    }

    /** The bytes of a library file holding the whole records of a block. */
    static juce::MemoryBlock makeFileBytes (const juce::MemoryBlock& records);

    /** What a library file gave: its records, and what is wrong with it. */
    struct Contents
    {
        juce::MemoryBlock records;
        std::optional<LoadProblem> problem;
    };

    /** The default file's bytes. Right: the start marker, whole records and the end marker,
        nothing else. A file shorter than the two markers is tooShort; one without the start
        marker wrongHeader (no records are taken from it); one that starts right but is cut
        short or has anything else after its records is damaged, and gives the whole
        records it still has.
    */
    static Contents parseDefaultFile (const juce::MemoryBlock& bytes);

    /** A library file the user chose to import (LOAD): the whole records after the start
        marker; the end is not looked at. Refused with a reason: a file that cannot be read
        or is above the cap, one without the start marker (wrongHeader), a well-formed
        empty library (noPrograms) or one without a whole record (tooShort).
    */
    static Contents readForImport (const juce::File& file);

    /** Whether a default file with this problem is moved aside before a new one is
        written (damaged or too large), rather than left alone (it cannot be read, or is
        not a file).
    */
    static bool isMovedAside (LoadProblem problem) noexcept;

    /** True when two blocks hold the same bytes (empty ones included). */
    static bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b) noexcept;

    /** Applies this side's changes (from `base` to `mine`) to the records of the file
        (`theirs`), as described above.
    */
    static juce::MemoryBlock merge (const juce::MemoryBlock& base, const juce::MemoryBlock& mine,
                                    const juce::MemoryBlock& theirs, const std::vector<Rename>& renames);

    //==============================================================================
    // One instance's default file

    explicit LibraryFile (juce::File file);

    const juce::File& getFile() const noexcept          { return file; }

    /** What reading the file gave. */
    struct ReadResult
    {
        /** Records were taken from the file (a right file, or what a damaged one still had). */
        bool read = false;

        /** What is wrong with the file; nothing when it is right or missing. */
        std::optional<LoadProblem> problem;
    };

    /** Reads the file into `records` (replacing them) when it could be read, and makes that
        the base. A missing file, or one that cannot be used, leaves `records` as they are
        and an empty base, so that anything this side holds counts as its own. The
        temporary files that killed saves left beside it go first.
    */
    ReadResult open (juce::MemoryBlock& records);

    /** True when the file is not the one last read or written here (its identity, size or
        modification time differ, or it appeared or went). Asks the file system only.
    */
    bool hasChangedOnDisk() const;

    /** What a reload did. */
    struct ReloadResult
    {
        bool changed = false;                   // `records` took what the other side stored
        std::optional<LoadProblem> problem;     // the file changed into one that cannot be used
    };

    /** When the file changed on disk, merges the records it now holds with this side's own
        changes into `records`; the file's records become the base. A file that went, or can
        no longer be used, changes nothing here.
    */
    ReloadResult reload (juce::MemoryBlock& records);

    /** What a save did. */
    struct SaveResult
    {
        enum Outcome
        {
            unchanged,      // nothing of this side to write
            saved,          // the file holds `records` now
            postponed,      // another instance kept the folder (or the file kept changing):
                            // nothing was written, and the changes stay for a later save
            notSaved        // the file was left as it is
        };

        Outcome outcome = unchanged;

        /** The file could not be used: why (with notSaved, why it was left alone; with
            saved, why it was moved aside first).
        */
        std::optional<LoadProblem> problem;

        /** Where a damaged or oversized file went before the new one was written. */
        juce::File movedAside;

        /** With saved: the file was replaced, but its folder could not be synced after the
            rename, so after a power cut the old file may stand again.
        */
        bool notDurable = false;
    };

    /** Writes the library when it differs from the base, merged with what the file holds
        now; `records` and the base become what was written (also when the file was replaced
        but its folder could not be synced: see SaveResult::notDurable). A file that cannot
        be read (or is not a file) is left alone. A damaged or oversized one is moved aside
        first, and the programs it still held that this side never had are written too (a
        damage deletes nothing of this side's). On postponed and notSaved `records` and the
        base are as they were. Another instance holding the folder is waited for at most
        lockWaitMs.
    */
    SaveResult save (juce::MemoryBlock& records, int lockWaitMs = ScopedFolderLock::routineWaitMs);

    /** This side's changes since its base, as pending changes: each image whose copies here
        differ from those in the base, with both counts (in this side's order), and its
        renames.
    */
    PendingChanges pendingChanges (const juce::MemoryBlock& records) const;

    /** What keepPending did: kept (or nothing to keep), and whether the kept file's folder
        could not be synced after its rename.
    */
    struct KeepResult
    {
        bool kept = true;
        bool notDurable = false;
    };

    /** Keeps this side's changes in a file of pending changes of its own, for the next start.
        Needs no folder lock.
    */
    KeepResult keepPending (const juce::MemoryBlock& records) const;

    /** What merging pending changes did. */
    struct RestoreResult
    {
        int numAdded = 0;           // records the merged files added
        int numRemoved = 0;         // records they removed
        int numNotApplied = 0;      // records another instance changed since: its library stands
        bool notDurable = false;    // the library file was renamed into place, its folder not synced
        bool keptForLater = false;  // the library file could not take them now: they wait
        bool folderBusy = false;    // another instance held the folder: nothing was looked at
        std::vector<FileNotice> notices;    // damaged files of pending changes moved aside
    };

    /** Merges the files of pending changes that ended instances left for this folder into
        the library file, with the folder lock held (waiting at most lockWaitMs), and removes
        them once the file holds them (renamed into place, synced or not). Each kept record
        goes in by mergeKeptChange: only where the file holds as many copies of its image as
        its base had, so never twice and never over another instance's newer change. The files
        go in the order their instances ended, and the newest end wins: a kept record also goes
        over what an older end's kept change made of it, where the file held its base. A busy
        folder (folderBusy), or a library file that cannot be used as it is or written, leaves
        them for a later try. Call before open() at a start; later, a reload takes what it
        merged.
    */
    RestoreResult restorePending (int lockWaitMs = ScopedFolderLock::startWaitMs);

    /** Tells that this side renamed a record, so that a merge keeps its place. */
    void noteRename (const void* oldImage, const void* newImage);

    /** True when the library differs from what was last read from or written to the file. */
    bool hasChanges (const juce::MemoryBlock& records) const   { return ! sameBytes (records, base); }

    const juce::MemoryBlock& getBase() const noexcept   { return base; }

private:
    /** The file's records and what is wrong with it; nothing when no file is there. The
        identity of what was read goes to `identity`.
    */
    std::optional<Contents> readContents (FileIdentity& identity) const;

    /** The records with one file's kept changes merged in, `found` being the file as the
        merge read it; counts the kept records another instance changed since.
    */
    static juce::MemoryBlock mergeKept (const juce::MemoryBlock& records, const juce::MemoryBlock& found,
                                        const PendingChanges& changes, int& numNotApplied);

    const juce::File file;
    juce::MemoryBlock base;
    FileIdentity stamp;         // the file as it was last read or written here
    std::vector<Rename> renames;

    JUCE_DECLARE_NON_COPYABLE (LibraryFile)
};
