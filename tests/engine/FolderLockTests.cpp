// The folder lock across processes: every waiter gets the folder once its holder lets go, a
// process that was stopped or killed while it did not hold the folder stands in no one's way,
// and what the line of older versions left in the folder is cleared away.
#include "engine/SpecialFileSupport.h"
#include "engine/StateTestSupport.h"
#include "engine/helper/HeldRename.h"
#include "seams/FileTestHooks.h"

#include "core/engine/FolderLock.h"

#include <csignal>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
/** Every entry of a folder by name, or none when it is not there. */
juce::StringArray entriesOf (const juce::File& folder)
{
    juce::StringArray names;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());

    names.sort (false);
    return names;
}

/** Counts the waits of this process's folder locks while it lives. */
class WaitCounter
{
public:
    WaitCounter()   { setFolderLockWaitHook ([this] (const juce::File&, int) { ++count; }); }
    ~WaitCounter()  { setFolderLockWaitHook (nullptr); }

    std::atomic<int> count { 0 };
};
} // namespace

class FolderLockTurns : public testing::Test
{
protected:
    /** Another instance's turn at the lock, in a process of its own (the state file helper's
        "lock" mode), and the pipes through which it tells that it holds the lock or waits.
    */
    struct Turn
    {
        ~Turn()
        {
            if (pid > 0)
            {
                ::kill (pid, SIGKILL);
                ::waitpid (pid, nullptr, 0);
            }
        }

        pid_t pid = -1;
        std::unique_ptr<HeldRename::Signals> signals;
    };

    juce::File folder() const       { return temp.root.getChildFile ("shared"); }
    juce::File turnLog() const      { return temp.root.getChildFile ("turns.log"); }

    /** hold: it tells once it holds the lock, keeps it until released, then asks again at
        once. wait: it tells once it finds the folder held and waits.
    */
    bool start (Turn& turn, const juce::String& name, const char* mode)
    {
        turn.signals = std::make_unique<HeldRename::Signals> (temp.root.getChildFile ("signals " + juce::String (++numTurns)));

        if (! turn.signals->isOpen())
            return false;

        const std::string args[] = { VELKOR_STATE_FILE_HELPER, folder().getFullPathName().toStdString(), "lock",
                                     turnLog().getFullPathName().toStdString(), name.toStdString(),
                                     turn.signals->getFolder().getFullPathName().toStdString(), mode };
        std::vector<char*> argv;

        for (const auto& arg : args)
            argv.push_back (const_cast<char*> (arg.c_str()));

        argv.push_back (nullptr);
        return ::posix_spawn (&turn.pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0;
    }

    /** Waits for the process to end: true when it got every turn it asked for. */
    static bool finish (Turn& turn)
    {
        int status = 0;
        const bool ended = ::waitpid (turn.pid, &status, 0) == turn.pid;
        turn.pid = -1;
        return ended && WIFEXITED (status) && WEXITSTATUS (status) == 0;
    }

    /** Stops the process (SIGSTOP) and waits until it is stopped. */
    static bool stop (Turn& turn)
    {
        int status = 0;
        return ::kill (turn.pid, SIGSTOP) == 0 && ::waitpid (turn.pid, &status, WUNTRACED) == turn.pid && WIFSTOPPED (status);
    }

    /** Kills the process (SIGKILL) and waits until it is gone. */
    static bool killNow (Turn& turn)
    {
        const bool killed = ::kill (turn.pid, SIGKILL) == 0 && ::waitpid (turn.pid, nullptr, 0) == turn.pid;
        turn.pid = -1;
        return killed;
    }

    /** The names of the turns, in the order they held the lock. */
    juce::StringArray turns() const
    {
        juce::StringArray lines;
        lines.addLines (turnLog().loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    TempFolder temp;
    int numTurns = 0;
};

TEST_F (FolderLockTurns, EveryWaiterGetsTheFolderOnceTheHolderLetsGoAndNothingIsLeftInIt)
{
    const HangWatchdog watchdog ("turns at the folder lock");

    Turn holder, first, second;
    ASSERT_TRUE (start (holder, "holder", "hold"));
    ASSERT_TRUE (holder.signals->waitUntilHeld());
    ASSERT_TRUE (start (first, "first", "wait"));
    ASSERT_TRUE (first.signals->waitUntilHeld()) << "first waits";
    ASSERT_TRUE (start (second, "second", "wait"));
    ASSERT_TRUE (second.signals->waitUntilHeld()) << "second waits";

    // The holder lets go and at once asks again: every one gets a turn, in no promised order.
    holder.signals->release();
    EXPECT_TRUE (finish (holder));
    EXPECT_TRUE (finish (first));
    EXPECT_TRUE (finish (second));

    auto after = turns();
    ASSERT_EQ (after.size(), 4) << after.joinIntoString (", ");
    EXPECT_EQ (after[0], "holder");
    after.remove (0);
    after.sort (false);
    EXPECT_EQ (after, (juce::StringArray { "first", "holder again", "second" }));

    EXPECT_TRUE (entriesOf (folder()).isEmpty()) << "the lock keeps nothing in the folder";
}

TEST_F (FolderLockTurns, AProcessStoppedOrKilledWhileItDoesNotHoldTheFolderDelaysNoOne)
{
    const HangWatchdog watchdog ("a stopped or killed process at the folder lock");

    enum class Other { waiterStopped, waiterKilled, holderKilled };

    for (const auto other : { Other::waiterStopped, Other::waiterKilled, Other::holderKilled })
    {
        SCOPED_TRACE (other == Other::waiterStopped ? "a waiter stopped (SIGSTOP)"
                                                    : (other == Other::waiterKilled ? "a waiter killed" : "the holder killed"));
        turnLog().deleteFile();
        Turn turn;

        if (other == Other::holderKilled)
        {
            ASSERT_TRUE (start (turn, "holder", "hold"));
            ASSERT_TRUE (turn.signals->waitUntilHeld());
            ASSERT_TRUE (killNow (turn));
        }
        else
        {
            // The other one comes while this process holds the folder, and is stopped or killed
            // while it waits; only then does this one let go.
            auto held = std::make_unique<ScopedFolderLock> (folder());
            ASSERT_TRUE (held->isLocked());
            ASSERT_TRUE (start (turn, "waiter", "wait"));
            ASSERT_TRUE (turn.signals->waitUntilHeld());
            ASSERT_TRUE (other == Other::waiterStopped ? stop (turn) : killNow (turn));
        }

        {
            // Taken at the first try: nobody holds the folder.
            const WaitCounter waits;
            const ScopedFolderLock next (folder(), ScopedFolderLock::routineWaitMs);
            EXPECT_TRUE (next.isLocked());
            EXPECT_EQ (waits.count.load(), 0);
        }

        // Resumed, the stopped one gets its turn.
        if (other == Other::waiterStopped)
        {
            ASSERT_EQ (::kill (turn.pid, SIGCONT), 0);
            EXPECT_TRUE (finish (turn));
            EXPECT_EQ (turns(), juce::StringArray { "waiter" });
        }
    }
}

TEST (FolderLock, TheLineOfOlderVersionsIsClearedAwayAndDelaysNoOne)
{
    TempFolder temp;
    const auto line = temp.root.getChildFile (ScopedFolderLock::oldLineFolderName);
    ASSERT_TRUE (line.createDirectory().wasOk());

    // Tickets of waiters that were killed, of one that still waits (it keeps its ticket
    // locked), one that cannot be opened (as another user's); a folder and a link named like
    // tickets; a stranger's file.
    const juce::String deadTicket = "t00000000000000000001-0000000001-00000001";
    const juce::String deadNewTicket = "n0000000001-00000002";
    const juce::String livingTicket = "t00000000000000000002-0000000001-00000005";
    const juce::String closedTicket = "t00000000000000000003-0000000001-00000006";
    const juce::String ticketFolder = "t00000000000000000004-0000000001-00000003";
    const juce::String ticketLink = "t00000000000000000005-0000000001-00000004";

    for (const auto& name : { deadTicket, deadNewTicket, livingTicket, closedTicket })
        ASSERT_TRUE (line.getChildFile (name).create().wasOk());

    ASSERT_TRUE (line.getChildFile (ticketFolder).createDirectory().wasOk());
    ASSERT_TRUE (makeSymbolicLink (line.getChildFile (ticketLink), "notes.txt"));
    ASSERT_TRUE (line.getChildFile ("notes.txt").replaceWithText ("mine"));

    const int living = ::open (line.getChildFile (livingTicket).getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE (living, 0);
    ASSERT_EQ (::flock (living, LOCK_EX), 0);
    ASSERT_EQ (::chmod (line.getChildFile (closedTicket).getFullPathName().toRawUTF8(), 0), 0);

    {
        const WaitCounter waits;
        const ScopedFolderLock lock (temp.root, ScopedFolderLock::routineWaitMs);
        EXPECT_TRUE (lock.isLocked());
        EXPECT_EQ (waits.count.load(), 0) << "at the first try, whoever stands in the line";
    }

    ::close (living);
    EXPECT_EQ (entriesOf (line), (juce::StringArray { "notes.txt", ticketFolder, ticketLink }))
        << "every ticket is cleared away, the rest is left alone";
    EXPECT_EQ (line.getChildFile ("notes.txt").loadFileAsString(), "mine");

    // A line of tickets alone goes with them.
    ASSERT_TRUE (line.deleteRecursively());
    ASSERT_TRUE (line.createDirectory().wasOk());
    ASSERT_TRUE (line.getChildFile (deadTicket).create().wasOk());

    const ScopedFolderLock again (temp.root, 0);
    EXPECT_TRUE (again.isLocked());
    EXPECT_FALSE (line.exists());
}

TEST (FolderLock, EveryWaitOfAStartCountsAgainstOneBudget)
{
    // A holder takes the folder before each of a start's locks and lets go of it 40 ms after
    // the lock began to wait (by the start's clock): the waits that end with the folder count
    // as much as one that ends busy.
    TempFolder temp;
    double now = 0.0;
    StartWaits waits ([&now] { return now; });
    std::unique_ptr<ScopedFolderLock> holder;
    std::vector<int> asked;
    std::vector<ScopedFolderLock::State> found;

    setFolderLockWaitHook ([&] (const juce::File&, int maxWaitMs)
    {
        asked.push_back (maxWaitMs);
        now += 40.0;
        holder.reset();
    });

    for (int i = 0; i < 3; ++i)
    {
        holder = std::make_unique<ScopedFolderLock> (temp.root);
        ASSERT_TRUE (holder->isLocked());

        const ScopedFolderLock lock (temp.root, waits);
        found.push_back (lock.getState());
    }

    setFolderLockWaitHook (nullptr);

    EXPECT_EQ (asked, (std::vector<int> { ScopedFolderLock::startWaitMs, ScopedFolderLock::startWaitMs - 40 }));
    EXPECT_EQ (found, (std::vector<ScopedFolderLock::State> { ScopedFolderLock::State::locked, ScopedFolderLock::State::locked,
                                                              ScopedFolderLock::State::busy }))
        << "nothing is left for the third: it takes the folder only when free at once";
}
