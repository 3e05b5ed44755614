// The binary format in which older versions kept changes for the next start: read only, so
// that the changes users may still have in such files are merged.
#pragma once

#include "core/engine/PendingChanges.h"

/** The older format: a mark, the entries one after the other (each a tag and fields of fixed
    or stated size), and an end entry with their count and an FNV-1a checksum of everything
    before it. Its changes have no base: a settings item, a port item or a program is applied
    unless the file holds it already; a record added (n copies) counts as n copies over a
    base of none, one removed as none over a base of n, so that neither goes in twice.
*/
namespace PendingChangesOlderFormat
{
    /** Whether the bytes begin with the older format's mark. */
    bool hasMark (const juce::MemoryBlock& bytes);

    /** The changes of a whole block whose every field is in its range; nothing otherwise. */
    std::optional<PendingChanges> read (const juce::MemoryBlock& bytes);
}
