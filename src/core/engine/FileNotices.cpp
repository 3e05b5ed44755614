// The file notices in words, and the list that keeps them until the editor takes them.
#include "core/engine/FileNotices.h"

namespace
{
juce::String fileName (StateFile file)
{
    switch (file)
    {
        case StateFile::settings:   return "The settings file";
        case StateFile::bankData:   return "The bank data file (banks A, B and C)";
        case StateFile::ports:      return "The MIDI ports file";
    }

    return "A file";
}
} // namespace

juce::String describeFileNotice (const FileNotice& notice)
{
    const auto what = fileName (notice.file);
    const auto path = notice.path.getFullPathName();

    switch (notice.problem)
    {
        case FileProblem::unreadable:
            return what + " could not be read. It is left as it is, and nothing is saved to it:\n" + path;

        case FileProblem::notAFile:
            return what + " is not a regular file (a folder, a device or a link to one). It is left alone, "
                          "and nothing is read from it or saved to it:\n" + path;

        case FileProblem::readOnly:
            return what + " is read-only. It is left as it is, and changes are not saved to it:\n" + path;

        case FileProblem::movedAside:
            return what + " was damaged. It is kept as\n" + notice.movedTo.getFullPathName()
                   + "\nand a new one takes its place.";

        case FileProblem::damagedKept:
            return what + " is damaged and could not be moved aside. It is left as it is, "
                          "and nothing is saved to it:\n" + path;

        case FileProblem::notSaved:
            return what + " could not be saved:\n" + path;

        case FileProblem::notDurable:
            return what + " was saved, but the system could not confirm that it reached the disk. "
                          "After a power cut it may hold what it held before:\n" + path;
    }

    return what + ":\n" + path;
}

//==============================================================================
void FileNoticeList::add (const FileNotice& notice)
{
    const juce::ScopedLock sl (lock);
    const std::pair<StateFile, FileProblem> key { notice.file, notice.problem };

    if (std::find (told.begin(), told.end(), key) != told.end())
        return;

    told.push_back (key);
    pending.push_back (notice);
    pendingCount = (int) pending.size();
}

std::vector<FileNotice> FileNoticeList::take()
{
    const juce::ScopedLock sl (lock);
    std::vector<FileNotice> taken;
    taken.swap (pending);
    pendingCount = 0;
    return taken;
}
