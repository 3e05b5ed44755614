// Replacing a file atomically with a block of bytes or a text.
#pragma once

#include <juce_core/juce_core.h>

/** Replaces a file with the bytes of a block, creating any missing parent folders.

    The bytes go to a hidden sibling file first, which is then renamed over the target, so
    the old file stays as it was unless the new one has been written completely. An empty
    block leaves an empty file. A folder standing at the path is never replaced.

    Returns false when nothing was replaced; the callers stay quiet about it.
*/
bool writeBlockToFile (const juce::MemoryBlock& block, const juce::File& file);

/** The same for a text, written as UTF-8 without a byte-order mark; every line feed is
    written as CR LF.
*/
bool writeTextToFile (const juce::String& text, const juce::File& file);
