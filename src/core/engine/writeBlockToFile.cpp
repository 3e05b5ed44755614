// Writing a file through a temporary sibling that replaces it only once it is complete.
#include "core/engine/writeBlockToFile.h"

#include "core/engine/FileReading.h"

#include <sys/stat.h>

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

FileWriteResult writeWholeFile (const juce::MemoryBlock& block, const juce::File& file)
{
    // Through a link, the file it points to is the one replaced: renaming over the link
    // itself would put a plain file in its place.
    const auto target = followSymbolicLinks (file);

    if (target == juce::File())
        return FileWriteResult::notAFile;

    struct stat old {};
    bool replacing = false;

    switch (getPathKind (target))
    {
        case PathKind::other:       return FileWriteResult::notAFile;
        case PathKind::unknown:     return FileWriteResult::failed;
        case PathKind::nothing:     break;

        case PathKind::regularFile:
            if (isReadOnlyFile (target))
                return FileWriteResult::readOnly;

            replacing = ::stat (target.getFullPathName().toRawUTF8(), &old) == 0;
            break;
    }

    if (! target.getParentDirectory().createDirectory().wasOk())
        return FileWriteResult::failed;

    const juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream out (temp.getFile());

        if (out.failedToOpen())
            return FileWriteResult::failed;

        if (block.getSize() > 0 && ! out.write (block.getData(), block.getSize()))
            return FileWriteResult::failed;

        out.flush();

        if (! out.getStatus().wasOk())
            return FileWriteResult::failed;
    }

    // The stream does not report a short write (a full disk, a file size limit).
    if (temp.getFile().getSize() != (juce::int64) block.getSize())
        return FileWriteResult::failed;

    if (replacing)
        ::chmod (temp.getFile().getFullPathName().toRawUTF8(), old.st_mode & 07777);

    // The temporary file is deleted with `temp` when the rename fails.
    return temp.getFile().replaceFileIn (target) ? FileWriteResult::written : FileWriteResult::failed;
}

bool writeBlockToFile (const juce::MemoryBlock& block, const juce::File& file)
{
    return writeWholeFile (block, file) == FileWriteResult::written;
}

juce::MemoryBlock textFileBytes (const juce::String& text)
{
    juce::MemoryOutputStream bytes;
    bytes.writeText (text, false, false, "\r\n");
    return bytes.getMemoryBlock();
}

bool writeTextToFile (const juce::String& text, const juce::File& file)
{
    return writeBlockToFile (textFileBytes (text), file);
}
