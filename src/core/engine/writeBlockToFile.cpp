// Writing a file through a temporary sibling that replaces it only once it is complete.
#include "core/engine/writeBlockToFile.h"

namespace
{
// Links that point to links: more steps than this count as a loop.
constexpr int maxLinkSteps = 16;
} // namespace

juce::File followSymbolicLinks (const juce::File& file)
{
    auto target = file;

    for (int step = 0; step < maxLinkSteps; ++step)
    {
        if (! target.isSymbolicLink())
            return target;

        target = target.getLinkedTarget();
    }

    return target.isSymbolicLink() ? juce::File() : target;
}

bool writeBlockToFile (const juce::MemoryBlock& block, const juce::File& file)
{
    // Through a link, the file it points to is the one replaced: renaming over the link
    // itself would put a plain file in its place.
    const auto target = followSymbolicLinks (file);

    if (target == juce::File() || target.isDirectory() || ! target.getParentDirectory().createDirectory().wasOk())
        return false;

    const juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temp.getFile());

        if (out.failedToOpen())
            return false;

        if (block.getSize() > 0 && ! out.write (block.getData(), block.getSize()))
            return false;

        out.flush();

        if (! out.getStatus().wasOk())
            return false;
    }

    // The stream does not report a short write (a full disk, a file size limit).
    if (temp.getFile().getSize() != (juce::int64) block.getSize())
        return false;

    // The temporary file is deleted with `temp` when the rename fails.
    return temp.getFile().replaceFileIn (target);
}

bool writeTextToFile (const juce::String& text, const juce::File& file)
{
    juce::MemoryOutputStream bytes;
    bytes.writeText (text, false, false, "\r\n");
    return writeBlockToFile (bytes.getMemoryBlock(), file);
}
