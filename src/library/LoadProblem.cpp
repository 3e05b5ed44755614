// The reasons a load fails, their texts, and the checks that several loaders share.
#include "library/LoadProblem.h"

#include <cstring>

// Each reason has one fixed sentence; a value outside the enumerators falls past the switch and
// gets the unreadable text.
juce::String describeLoadProblem (LoadProblem problem)
{
    switch (problem)
    {
        case LoadProblem::missing:      return "The file does not exist";
        case LoadProblem::notAFile:     return "This is not a file";
        case LoadProblem::unreadable:   return "The file could not be read";
        case LoadProblem::tooLarge:     return "The file is too large";
        case LoadProblem::tooShort:     return "The file is too short";
        case LoadProblem::wrongHeader:  return "The file is not of the kind expected here (wrong header)";
        case LoadProblem::damaged:      return "The file is damaged";
        case LoadProblem::noPrograms:   return "The file holds no programs";
    }

    return "The file could not be read";
}

// Only three results get a reason of their own; every other FileReadResult value becomes
// unreadable.
LoadProblem loadProblemOf (FileReadResult result)
{
    // Tested one by one: a kind of refusal that the reader learns later reads as unreadable.
    if (result == FileReadResult::missing)
        return LoadProblem::missing;

    if (result == FileReadResult::notAFile)
        return LoadProblem::notAFile;

    if (result == FileReadResult::tooLarge)
        return LoadProblem::tooLarge;

    return LoadProblem::unreadable;
}

// Meant for a size below the header's length, since memcmp compares size bytes of both. With
// header ABCD, a file AB gives tooShort, AX gives wrongHeader, and an empty file gives tooShort
// before memcmp runs.
LoadProblem problemOfShortFile (const void* bytes, size_t size, const void* header)
{
    return size == 0 || std::memcmp (bytes, header, size) == 0 ? LoadProblem::tooShort : LoadProblem::wrongHeader;
}

std::optional<LoadProblem> checkFixedSizeFile (const juce::MemoryBlock& bytes, const char* header,
                                               int headerSize, int size)
{
    const auto numBytes = bytes.getSize();

    // The header is tested before the length, so a wrong file of the right size is wrongHeader.
    // With a 4 byte header and a size of 100, 50 bytes with the right header give tooShort and 120
    // bytes give tooLarge.
    if (numBytes < (size_t) headerSize)
        return problemOfShortFile (bytes.getData(), numBytes, header);

    if (std::memcmp (bytes.getData(), header, (size_t) headerSize) != 0)
        return LoadProblem::wrongHeader;

    if (numBytes < (size_t) size)
        return LoadProblem::tooShort;

    if (numBytes > (size_t) size)
        return LoadProblem::tooLarge;

    return std::nullopt;
}
