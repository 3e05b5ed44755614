// Reading the plug-in's own files whole, and moving one that cannot be used out of the way.
#include "core/engine/FileReading.h"

#include "core/engine/writeBlockToFile.h"

FileReadResult readWholeFile (const juce::File& file, juce::int64 maxSize, juce::MemoryBlock& dest)
{
    dest.reset();

    if (file.isDirectory())
        return FileReadResult::notAFile;

    if (! file.existsAsFile())
        return FileReadResult::missing;

    if (file.getSize() > maxSize)
        return FileReadResult::tooLarge;

    juce::FileInputStream in (file);

    if (in.failedToOpen())
        return FileReadResult::unreadable;

    // One byte more than allowed, so that a file that grew meanwhile is refused as well.
    in.readIntoMemoryBlock (dest, (ssize_t) juce::jmin (maxSize + 1, (juce::int64) std::numeric_limits<ssize_t>::max()));

    if (! in.getStatus().wasOk())
    {
        dest.reset();
        return FileReadResult::unreadable;
    }

    if ((juce::int64) dest.getSize() > maxSize)
    {
        dest.reset();
        return FileReadResult::tooLarge;
    }

    return FileReadResult::read;
}

juce::File moveFileAside (const juce::File& file)
{
    const auto target = followSymbolicLinks (file);

    if (target == juce::File() || ! target.existsAsFile())
        return {};

    auto aside = target.getSiblingFile (target.getFileName() + ".corrupt");

    if (aside.exists() || aside.isSymbolicLink())
        aside = aside.getNonexistentSibling();

    return target.moveFileTo (aside) ? aside : juce::File();
}
