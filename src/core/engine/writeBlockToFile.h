// Replacing a file atomically with a block of bytes or a text.
#pragma once

#include <juce_core/juce_core.h>

/** Replaces a file with the bytes of a block, creating any missing parent folders.

    The bytes go to a hidden sibling file first, which is then renamed over the target, so
    the old file stays as it was unless the new one has been written completely. An empty
    block leaves an empty file. A folder standing at the path is never replaced.

    A path that is a symbolic link is written through the link: the file it points to is
    replaced (atomically, beside itself) and the link stays a link. A link that leads
    nowhere within a few steps (a loop) is not written.

    Returns false when nothing was replaced; the callers stay quiet about it.
*/
bool writeBlockToFile (const juce::MemoryBlock& block, const juce::File& file);

/** The same for a text, written as UTF-8 without a byte-order mark; every line feed is
    written as CR LF.
*/
bool writeTextToFile (const juce::String& text, const juce::File& file);

/** The file a path finally names: a symbolic link, or a chain of them, is followed to the
    file it points to (which may not exist yet); any other path comes back as it is. A chain
    that does not end within a few steps gives an empty File.
*/
juce::File followSymbolicLinks (const juce::File& file);
