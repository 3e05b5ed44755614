// Why a file the user chose could not be loaded: one reason each, with the text the user reads.
#pragma once

#include "core/engine/FileReading.h"

#include <optional>

/** Why a load took nothing from a file. Every loader of the editor (single programs, program
    banks, preset and preset bank files, library files, the default library) names its
    failure with one of these, and the user reads describeLoadProblem()'s text.
*/
enum class LoadProblem
{
    missing,        // nothing at the path
    notAFile,       // a folder (or anything else that is not a plain file)
    unreadable,     // there, but it could not be read
    tooLarge,       // more than a file of its kind holds
    tooShort,       // less than a file of its kind holds
    wrongHeader,    // it does not begin as a file of its kind does
    damaged,        // it begins right, but its length or its end is wrong
    noPrograms      // a file of its kind with no program in it
};

/** The sentence the user reads for a reason, without a full stop ("The file is too short"). */
juce::String describeLoadProblem (LoadProblem problem);

/** The reason for a read of the whole file that did not give its bytes. Anything the reader
    refused that has no reason of its own here counts as unreadable.
*/
LoadProblem loadProblemOf (FileReadResult result);

/** The reason for a file shorter than the header it must begin with: too short when the
    bytes it holds begin that header (none at all included), wrong header otherwise.
*/
LoadProblem problemOfShortFile (const void* bytes, size_t size, const void* header);

/** What is wrong with the bytes of a file that must begin with `header` and be exactly
    `size` bytes long; nothing when they are right.
*/
std::optional<LoadProblem> checkFixedSizeFile (const juce::MemoryBlock& bytes, const char* header,
                                               int headerSize, int size);

/** The message box a failed load shows: its title and its text, which names the file. */
struct LoadFailureMessage
{
    static constexpr const char* title = "File Not Loaded";

    static juce::String text (const juce::File& file, LoadProblem problem)
    {
        return describeLoadProblem (problem) + ":\n" + file.getFullPathName();
    }
};
