// Replacing a file atomically and durably with a block of bytes or a text.
#pragma once

#include "core/engine/FileReading.h"

#include <juce_core/juce_core.h>

/** What replacing a file gave. */
enum class FileWriteResult
{
    written,            // the file holds the new bytes, on the disk
    writtenNotDurable,  // the new bytes replaced the file, but the folder could not be synced
                        // after the rename: after a power cut the old file may stand again
    notAFile,           // something other than a regular file stands at the path: left alone
    readOnly,           // the user made the file read-only: left as it is
    changedMeanwhile,   // the file is no longer the one the caller expected: left as it is
    failed              // nothing was replaced (no folder, a full disk, no permission)
};

/** Replaces a regular file with the bytes of a block, or creates it together with any
    missing parent folders (createDirectoryDurably).

    The bytes go to a hidden sibling file first (see isTemporaryFileFor), whose data is
    synced to the disk before it is renamed over the target; the folder is synced after the
    rename. So the old file stays as it was unless the new one has been written completely,
    and a power cut after `written` cannot leave an empty or an old file. A rename that took
    but whose folder sync failed (or the sync of a folder made for it) is writtenNotDurable: the file was replaced all the same,
    and the caller takes it as written (what it wrote is what the file holds now). The new
    file keeps the old one's permissions. An empty block leaves an empty file.

    Only a regular file or a missing path is written. A folder, a device (also through a
    link, as to /dev/null), a FIFO or a socket at the path is never replaced, and neither is
    a file the user made read-only (see isReadOnlyFile).

    A path that is a symbolic link is written through the link: the file it points to is
    replaced (atomically, beside itself) and the link stays a link. A link that leads
    nowhere within a few steps (a loop) is not written.

    With `expected`, the file at the path is compared with it just before the rename: a
    file that another writer replaced or changed since the caller read it (or one that
    appeared where none was) is not replaced, and changedMeanwhile tells the caller to merge
    again.
*/
FileWriteResult writeWholeFile (const juce::MemoryBlock& block, const juce::File& file);
FileWriteResult writeWholeFile (const juce::MemoryBlock& block, const juce::File& file, const FileIdentity& expected);

/** Writes a file where nothing stands yet, as writeWholeFile writes one (synced, then renamed
    into place, its folder synced), but never over anything: when the name is taken (a file,
    a folder, a link, even one another process put there while this one wrote), nothing is
    written and the result is changedMeanwhile. On a file system with neither a rename that
    refuses to replace nor hard links, the last look and the rename are two steps (see
    renameWithoutReplacing).
*/
FileWriteResult writeNewFile (const juce::MemoryBlock& block, const juce::File& file);

/** What making a folder gave. */
enum class FolderMade
{
    ready,              // the folder is there, and each folder made for it is on the disk
    readyNotDurable,    // the folder is there, but one made for it could not be synced into
                        // the folder that holds it: after a power cut it may be gone
    failed              // the folder is not there (a file in the way, no permission)
};

/** Makes a folder together with any missing parent folders, and syncs the folder that holds
    each one it makes (or finds just made by another instance), so that the first file
    written into a new folder is on the disk when its write says so. A folder that is there
    already costs one look, unless this process made it (or one that holds it) and could not
    sync it then: that sync is tried again, and the folder is not ready until it holds.
*/
FolderMade createDirectoryDurably (const juce::File& folder);

/** writeWholeFile, true when the file was replaced (written, durably or not); the callers stay
    quiet about a failure.
*/
bool writeBlockToFile (const juce::MemoryBlock& block, const juce::File& file);

/** The same for a text, written as UTF-8 without a byte-order mark; every line feed is
    written as CR LF.
*/
bool writeTextToFile (const juce::String& text, const juce::File& file);

/** A text's bytes as writeTextToFile writes them. */
juce::MemoryBlock textFileBytes (const juce::String& text);

/** The file a path finally names: a symbolic link, or a chain of them, is followed to the
    file it points to (which may not exist yet); any other path comes back as it is. A chain
    that does not end within a few steps gives an empty File.
*/
juce::File followSymbolicLinks (const juce::File& file);

//==============================================================================
/** Whether `name` is one that writeWholeFile gives to the temporary sibling of `target`
    while it writes it: "." + the target's name without its extension + "_temp" + up to 8
    lower-case hex digits + the target's extension (the way older versions named them too).
*/
bool isTemporaryFileFor (const juce::String& name, const juce::File& target);

/** A temporary file is renamed within moments of its making; one this much older was left
    by a save that was killed.
*/
constexpr double staleTemporaryFileMinutes = 10.0;

/** Deletes the temporary files that saves of `target` left in its folder when they were
    killed before their rename: regular files only (a link or anything else of that name
    stays), named as isTemporaryFileFor says, and last written at least minAge ago, so that
    another instance's save in progress keeps its file. Returns how many went.
*/
int removeStaleTemporaryFiles (const juce::File& target,
                               juce::RelativeTime minAge = juce::RelativeTime::minutes (staleTemporaryFileMinutes));
