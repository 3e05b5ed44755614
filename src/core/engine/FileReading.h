// Reading the plug-in's own files whole, with a size cap, and moving a damaged one aside.
#pragma once

#include <juce_core/juce_core.h>

/** What reading one of the plug-in's files gave. */
enum class FileReadResult
{
    read,           // the bytes are in the block
    missing,        // nothing at the path (a link that leads nowhere included)
    notAFile,       // a folder stands at the path
    unreadable,     // the file is there but could not be read (permissions, an I/O error)
    tooLarge        // the file holds more than the caller accepts
};

/** Reads a whole file into dest, unless it holds more than maxSize bytes. dest is emptied
    whenever the result is not `read`. Nothing is ever written.
*/
FileReadResult readWholeFile (const juce::File& file, juce::int64 maxSize, juce::MemoryBlock& dest);

/** Renames a file that the plug-in cannot use to its name with ".corrupt" added (a number
    is added when such a file is there already), so that a new file can take its place and
    nothing the user had is lost. A symbolic link stays where it is and the file it points to
    is renamed. Returns where the file went, or an empty File when it could not be moved.
*/
juce::File moveFileAside (const juce::File& file);
