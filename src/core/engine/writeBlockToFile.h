// Replacing a file atomically with a block of bytes or a text.
#pragma once

#include <juce_core/juce_core.h>

/** What replacing a file gave. */
enum class FileWriteResult
{
    written,        // the file holds the new bytes
    notAFile,       // something other than a regular file stands at the path: left alone
    readOnly,       // the user made the file read-only: left as it is
    failed          // nothing was replaced (no folder, a full disk, no permission)
};

/** Replaces a regular file with the bytes of a block, or creates it together with any
    missing parent folders.

    The bytes go to a hidden sibling file first, which is then renamed over the target, so
    the old file stays as it was unless the new one has been written completely; the new
    file keeps the old one's permissions. An empty block leaves an empty file.

    Only a regular file or a missing path is written. A folder, a device (also through a
    link, as to /dev/null), a FIFO or a socket at the path is never replaced, and neither is
    a file the user made read-only (see isReadOnlyFile).

    A path that is a symbolic link is written through the link: the file it points to is
    replaced (atomically, beside itself) and the link stays a link. A link that leads
    nowhere within a few steps (a loop) is not written.
*/
FileWriteResult writeWholeFile (const juce::MemoryBlock& block, const juce::File& file);

/** writeWholeFile, true when the file was written; the callers stay quiet about a failure. */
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
