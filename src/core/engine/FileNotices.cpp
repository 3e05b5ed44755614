// The file notices in words, the list that keeps them until the editor takes them, and the
// board that keeps the notices of instances that ended.
#include "core/engine/FileNotices.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace
{
juce::String fileName (StateFile file)
{
    switch (file)
    {
        case StateFile::settings:   return "The settings file";
        case StateFile::bankData:   return "The bank data file (banks A, B and C)";
        case StateFile::ports:      return "The MIDI ports file";
        case StateFile::pendingChanges: return "A file of changes that an instance of the plug-in could not save as it ended";
    }

    return "A file";
}
} // namespace

juce::String describeFileNotice (const FileNotice& notice)
{
    const auto what = fileName (notice.file);
    const auto path = notice.path.getFullPathName();
    const auto detail = notice.detail.isNotEmpty() ? " (" + notice.detail + ")" : juce::String();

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

        case FileProblem::restored:
            return what + " takes changes that an instance of the plug-in could not save as it ended"
                   + detail + ":\n" + path;

        case FileProblem::notApplied:
            return what + " was changed by another instance of the plug-in after one that ended kept changes to it. "
                          "The newer file stands, and these kept changes were not applied" + detail + ":\n" + path;

        case FileProblem::notAppliedOverSession:
            return what + " was changed in this session after an instance of the plug-in that ended kept changes to it. "
                          "The changes made here stand, and these kept changes were not applied" + detail + ":\n" + path;

        case FileProblem::keptForLater:
            return what + " could not take changes that an instance of the plug-in could not save as it ended. "
                          "They are kept, and a later start merges them:\n" + path;

        case FileProblem::keptWaiting:
            return "Changes that an instance of the plug-in could not save as it ended still wait: another instance "
                   "of the plug-in holds their folder. They are merged as soon as it lets go, or by a later start:\n" + path;
    }

    return what + ":\n" + path;
}

//==============================================================================
void FileNoticeList::add (const FileNotice& notice)
{
    const juce::ScopedLock sl (lock);
    const auto key = std::make_tuple (notice.file, notice.problem, notice.path.getFullPathName());

    if (std::find (told.begin(), told.end(), key) != told.end())
        return;

    told.push_back (key);
    pending.push_back (notice);
    pendingCount = (int) pending.size();
}

void FileNoticeList::withdraw (const FileNotice& notice)
{
    const juce::ScopedLock sl (lock);

    pending.erase (std::remove_if (pending.begin(), pending.end(), [&notice] (const FileNotice& waiting)
                   {
                       return waiting.file == notice.file && waiting.problem == notice.problem && waiting.path == notice.path;
                   }),
                   pending.end());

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

//==============================================================================
namespace
{
struct FolderBoard
{
    int instances = 0;
    std::vector<FileNotice> notices;
};

std::mutex boardLock;
std::map<juce::String, FolderBoard> boards;        // by folder path; boardLock
std::atomic<int> noticesOnBoards { 0 };

juce::String boardKey (const juce::File& folder)
{
    return folder.getFullPathName();
}

// Adds what the board does not hold yet; boardLock held.
void addToBoard (FolderBoard& board, const std::vector<FileNotice>& notices)
{
    for (const auto& notice : notices)
    {
        if (std::find (board.notices.begin(), board.notices.end(), notice) == board.notices.end())
        {
            board.notices.push_back (notice);
            ++noticesOnBoards;
        }
    }
}

// Takes every notice of a board; boardLock held.
std::vector<FileNotice> takeFromBoard (FolderBoard& board)
{
    noticesOnBoards -= (int) board.notices.size();
    std::vector<FileNotice> taken;
    taken.swap (board.notices);
    return taken;
}

// Forgets a board that holds nothing and has no instance; boardLock held.
void dropIfUnused (std::map<juce::String, FolderBoard>::iterator board)
{
    if (board->second.instances == 0 && board->second.notices.empty())
        boards.erase (board);
}
} // namespace

void FileNoticeBoard::join (const juce::File& folder)
{
    const std::lock_guard<std::mutex> sl (boardLock);
    ++boards[boardKey (folder)].instances;
}

std::vector<FileNotice> FileNoticeBoard::leave (const juce::File& folder, const std::vector<FileNotice>& untold)
{
    const std::lock_guard<std::mutex> sl (boardLock);
    const auto board = boards.find (boardKey (folder));

    if (board == boards.end())
        return untold;

    addToBoard (board->second, untold);
    --board->second.instances;

    std::vector<FileNotice> left;

    if (board->second.instances <= 0)
        left = takeFromBoard (board->second);

    dropIfUnused (board);
    return left;
}

void FileNoticeBoard::post (const juce::File& folder, const std::vector<FileNotice>& notices)
{
    if (notices.empty())
        return;

    const std::lock_guard<std::mutex> sl (boardLock);
    addToBoard (boards[boardKey (folder)], notices);
}

bool FileNoticeBoard::hasNotices (const juce::File& folder)
{
    if (noticesOnBoards.load() == 0)
        return false;

    const std::lock_guard<std::mutex> sl (boardLock);
    const auto board = boards.find (boardKey (folder));
    return board != boards.end() && ! board->second.notices.empty();
}

std::vector<FileNotice> FileNoticeBoard::take (const juce::File& folder)
{
    if (noticesOnBoards.load() == 0)
        return {};

    const std::lock_guard<std::mutex> sl (boardLock);
    const auto board = boards.find (boardKey (folder));

    if (board == boards.end())
        return {};

    auto taken = takeFromBoard (board->second);
    dropIfUnused (board);
    return taken;
}
