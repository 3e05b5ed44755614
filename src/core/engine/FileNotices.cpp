// The file notices in words, the list that keeps them until the editor takes them, and the
// board that keeps the notices of instances that ended.
#include "core/engine/FileNotices.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace
{
// Gives the subject that begins each sentence describeFileNotice builds. The return after the
// switch is reached only for a value no case names.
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

// What the musician changed in a file: true whether or not it is written yet, and whenever
// the kept change it stands over was made.
juce::String changedInSession (StateFile file)
{
    // Settings and pendingChanges break out to the general wording below. So a
    // notAppliedOverSession notice for either of them reads "a setting was changed".
    switch (file)
    {
        case StateFile::bankData:   return "a program was changed";
        case StateFile::ports:      return "a MIDI port setting was changed";
        case StateFile::settings:
        case StateFile::pendingChanges:
            break;
    }

    return "a setting was changed";
}
} // namespace

// Each message is built in three parts: the subject from fileName, a sentence chosen by problem,
// and the full path on its own line. For movedAside the message ends with movedTo instead. Only
// restored, notApplied and notAppliedOverSession use detail, placed before the colon. For example,
// restored with detail "A:006, B:012" ends in "...as it ended (A:006, B:012):\n" followed by the
// path.
juce::String describeFileNotice (const FileNotice& notice)
{
    const auto what = fileName (notice.file);
    const auto path = notice.path.getFullPathName();
    // An empty detail adds nothing, so the message never shows a bare "()".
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

        // The new file now stands at path, so the damaged copy is named by where it went.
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
            return what + ": " + changedInSession (notice.file) + " in this session, where an instance of the plug-in "
                          "that ended had kept a change. The choice made here stands, and these kept changes were not "
                          "applied" + detail + ":\n" + path;

        case FileProblem::keptForLater:
            return what + " could not take changes that an instance of the plug-in could not save as it ended. "
                          "They are kept, and a later start merges them:\n" + path;

        case FileProblem::keptWaiting:
            return "Changes that an instance of the plug-in could not save as it ended still wait: another instance "
                   "of the plug-in holds their folder. They are merged as soon as it lets go, or by a later start:\n" + path;
    }

    // This is reached only for a problem value that no case above names.
    return what + ":\n" + path;
}

//==============================================================================
FileNoticeList::Key FileNoticeList::keyOf (const FileNotice& notice)
{
    // The key leaves out movedTo and detail, so it matches isSameNews. Two notices that differ
    // only in detail count as one, and the later one is dropped by add.
    return std::make_tuple (notice.file, notice.problem, notice.path.getFullPathName());
}

void FileNoticeList::countLocked() noexcept
{
    // Pending and withdrawn together are the work still waiting for the editor. Storing their sum
    // in the atomic lets hasPending answer without the lock. Taken is left out because nothing is
    // owed on it.
    pendingCount = (int) (pending.size() + withdrawn.size());
}

void FileNoticeList::add (const FileNotice& notice)
{
    const juce::ScopedLock sl (lock);
    const auto key = keyOf (notice);

    // Told only grows; withdraw never removes a key. So a notice that is withdrawn and later added
    // again is not shown a second time.
    if (std::find (told.begin(), told.end(), key) != told.end())
        return;

    told.push_back (key);
    pending.push_back (notice);
    countLocked();
}

void FileNoticeList::withdraw (const FileNotice& notice)
{
    const juce::ScopedLock sl (lock);
    // The match uses isSameNews, so the notice passed in need not carry the same detail or movedTo
    // as the one it takes back.
    const auto sameNotice = [&notice] (const FileNotice& other) { return other.isSameNews (notice); };

    pending.erase (std::remove_if (pending.begin(), pending.end(), sameNotice), pending.end());

    // Shown already: the editor hears that it is no longer so, once.
    for (auto it = taken.begin(); it != taken.end();)
    {
        if (sameNotice (*it))
        {
            // The copy the editor actually took goes to withdrawn, with the detail it showed, so
            // the editor can find and close it.
            withdrawn.push_back (*it);
            it = taken.erase (it);
        }
        else
        {
            ++it;
        }
    }

    // Either vector may have changed, so the count is rebuilt from both.
    countLocked();
}

std::vector<FileNotice> FileNoticeList::take()
{
    const juce::ScopedLock sl (lock);
    std::vector<FileNotice> newlyTaken;
    // The swap hands over every waiting notice in the order it was added and leaves pending empty
    // in one step under the lock.
    newlyTaken.swap (pending);
    // These are kept in taken so that a later withdraw can tell the editor to close them.
    taken.insert (taken.end(), newlyTaken.begin(), newlyTaken.end());
    countLocked();
    return newlyTaken;
}

void FileNoticeList::noteTaken (const FileNotice& notice)
{
    const juce::ScopedLock sl (lock);
    // No recount is needed because taken is not counted. Told and pending are left alone, so the
    // same notice may still arrive through add.
    taken.push_back (notice);
}

std::vector<FileNotice> FileNoticeList::takeWithdrawn()
{
    const juce::ScopedLock sl (lock);
    std::vector<FileNotice> handedBack;
    // The swap empties withdrawn, so each taken-back notice is handed to the editor once.
    handedBack.swap (withdrawn);
    countLocked();
    return handedBack;
}

//==============================================================================
namespace
{
struct FolderBoard
{
    // The instances on the folder: each one's list, and what it does when kept changes are
    // left to it (empty once it stopped taking them over).
    struct Member
    {
        // Not owned. It is set by join and removed by leave, and withdraw calls through it, so the
        // list must outlive its membership.
        FileNoticeList* notices = nullptr;
        std::function<void()> takeOverKeptChanges;
    };

    std::vector<Member> members;
    // These are the notices waiting for any editor on the folder. addToBoard keeps them free of
    // exact duplicates.
    std::vector<FileNotice> notices;
};

std::mutex boardLock;
// Guarded by boardLock. A board can exist with notices and no members after post or a last leave
// that hands back nothing.
std::map<juce::String, FolderBoard> boards;        // by folder path; boardLock
// This mirrors the total of every board's notices, changed only under boardLock. It lets
// hasNotices and take return without locking while all boards are empty.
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
        // The comparison is full equality, so two notices of the same news with different detail
        // are both kept.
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
    // The count drops by the board's size before the swap empties it.
    noticesOnBoards -= (int) board.notices.size();
    std::vector<FileNotice> taken;
    taken.swap (board.notices);
    return taken;
}

// Forgets a board that holds nothing and has no instance; boardLock held.
void dropIfUnused (std::map<juce::String, FolderBoard>::iterator board)
{
    // Erasing invalidates the iterator, so every caller returns right after this call.
    if (board->second.members.empty() && board->second.notices.empty())
        boards.erase (board);
}

// The member of a board with that list; boardLock held.
std::vector<FolderBoard::Member>::iterator memberOf (FolderBoard& board, const FileNoticeList& notices)
{
    // Members are matched by the address of their list, not by folder or callback.
    return std::find_if (board.members.begin(), board.members.end(),
                         [&notices] (const FolderBoard::Member& m) { return m.notices == &notices; });
}
} // namespace

void FileNoticeBoard::join (const juce::File& folder, FileNoticeList& notices, std::function<void()> takeOverKeptChanges)
{
    const std::lock_guard<std::mutex> sl (boardLock);
    // Operator[] creates the folder's board on first join. Joining twice with one list adds two
    // members.
    boards[boardKey (folder)].members.push_back ({ &notices, std::move (takeOverKeptChanges) });
}

void FileNoticeBoard::stopTakingOver (const juce::File& folder, FileNoticeList& notices)
{
    const std::lock_guard<std::mutex> sl (boardLock);
    const auto board = boards.find (boardKey (folder));

    if (board == boards.end())
        return;

    // Only the callback is cleared; the member stays. withdraw still reaches its list, while
    // handOverKeptChanges skips it.
    if (const auto member = memberOf (board->second, notices); member != board->second.members.end())
        member->takeOverKeptChanges = nullptr;
}

std::vector<FileNotice> FileNoticeBoard::leave (const juce::File& folder, FileNoticeList& notices,
                                                const std::vector<FileNotice>& untold)
{
    const std::lock_guard<std::mutex> sl (boardLock);
    const auto board = boards.find (boardKey (folder));

    if (board == boards.end())
        return untold;

    auto& members = board->second.members;

    if (const auto member = memberOf (board->second, notices); member != members.end())
        members.erase (member);

    // The untold notices are added after the leaving member is gone. If no member remains, they
    // are taken back out together with everything else. For example, a board holding 1 notice plus
    // 2 distinct untold ones returns 3 and is then dropped.
    addToBoard (board->second, untold);

    std::vector<FileNotice> left;

    if (members.empty())
        left = takeFromBoard (board->second);

    dropIfUnused (board);
    return left;
}

void FileNoticeBoard::handOverKeptChanges (const juce::File& folder)
{
    const std::lock_guard<std::mutex> sl (boardLock);
    const auto board = boards.find (boardKey (folder));

    if (board == boards.end())
        return;

    // The callbacks run while boardLock is held. Since std::mutex is not recursive, a callback
    // that calls back into FileNoticeBoard on this thread would block forever.
    for (auto& member : board->second.members)
        if (member.takeOverKeptChanges != nullptr)
            member.takeOverKeptChanges();
}

void FileNoticeBoard::withdraw (const juce::File& folder, const FileNotice& notice)
{
    const std::lock_guard<std::mutex> sl (boardLock);
    const auto board = boards.find (boardKey (folder));

    if (board == boards.end())
        return;

    auto& waiting = board->second.notices;
    const auto before = waiting.size();
    waiting.erase (std::remove_if (waiting.begin(), waiting.end(), [&notice] (const FileNotice& n) { return n.isSameNews (notice); }),
                   waiting.end());
    // The drop in size is the number removed, which keeps noticesOnBoards equal to the sum over
    // all boards.
    noticesOnBoards -= (int) (before - waiting.size());

    for (auto& member : board->second.members)
        member.notices->withdraw (notice);

    dropIfUnused (board);
}

void FileNoticeBoard::post (const juce::File& folder, const std::vector<FileNotice>& notices)
{
    // Returning early leaves boards untouched, so operator[] never creates an empty board for
    // nothing.
    if (notices.empty())
        return;

    const std::lock_guard<std::mutex> sl (boardLock);
    addToBoard (boards[boardKey (folder)], notices);
}

bool FileNoticeBoard::hasNotices (const juce::File& folder)
{
    // A zero here means no board holds anything, so the lookup is skipped. Any nonzero count, even
    // on another folder, falls through to the locked lookup.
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
    // A board with no instances left goes with its last notices.
    dropIfUnused (board);
    return taken;
}
