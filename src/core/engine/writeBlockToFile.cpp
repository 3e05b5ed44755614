// Writing a file through a temporary sibling that replaces it only once it is complete.
#include "core/engine/writeBlockToFile.h"

bool writeBlockToFile (const juce::MemoryBlock& block, const juce::File& file)
{
    if (file.isDirectory() || ! file.getParentDirectory().createDirectory().wasOk())
        return false;

    const juce::TemporaryFile temp (file, juce::TemporaryFile::useHiddenFile);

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
    return temp.getFile().replaceFileIn (file);
}

bool writeTextToFile (const juce::String& text, const juce::File& file)
{
    juce::MemoryOutputStream bytes;
    bytes.writeText (text, false, false, "\r\n");
    return writeBlockToFile (bytes.getMemoryBlock(), file);
}
