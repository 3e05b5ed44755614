// The folder lock's line of waiters: first come, first served across processes, a waiter that
// died is passed over, and what killed processes left in the line stands in no one's way.
#include "engine/SpecialFileSupport.h"
#include "engine/StateTestSupport.h"
#include "engine/helper/HeldRename.h"

#include "core/engine/FolderLock.h"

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
} // namespace

class FolderLockLine : public testing::Test
{
protected:
    /** Another instance's turn at the lock, in a process of its own (the state file helper's
        "lock" mode), and the pipes through which it tells that it holds the lock or waits.
    */
    struct Turn
    {
        juce::ChildProcess process;
        std::unique_ptr<HeldRename::Signals> signals;
    };

    juce::File folder() const       { return temp.root.getChildFile ("shared"); }
    juce::File turnLog() const      { return temp.root.getChildFile ("turns.log"); }
    juce::File line() const         { return folder().getChildFile (ScopedFolderLock::lineFolderName); }

    /** hold: it tells once it holds the lock, keeps it until released, then asks again at
        once. wait: it tells once it waits in the line.
    */
    bool start (Turn& turn, const juce::String& name, const char* mode)
    {
        turn.signals = std::make_unique<HeldRename::Signals> (temp.root.getChildFile ("signals " + juce::String (++numTurns)));

        return turn.signals->isOpen()
            && turn.process.start (juce::StringArray { VELKOR_STATE_FILE_HELPER, folder().getFullPathName(), "lock",
                                                       turnLog().getFullPathName(), name,
                                                       turn.signals->getFolder().getFullPathName(), mode });
    }

    static void finish (Turn& turn)
    {
        const auto output = turn.process.readAllProcessOutput();
        EXPECT_EQ (turn.process.getExitCode(), 0u) << "it did not get every turn it asked for: " << output;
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

TEST_F (FolderLockLine, AHolderThatAsksAgainAtOnceWaitsBehindThoseAlreadyWaiting)
{
    const HangWatchdog watchdog ("turns at the folder lock");

    const std::vector<juce::StringArray> cases {
        { "first" },
        { "first", "second" },
    };

    for (const auto& waiters : cases)
    {
        SCOPED_TRACE (waiters.joinIntoString (", "));
        turnLog().deleteFile();

        Turn holder;
        ASSERT_TRUE (start (holder, "holder", "hold"));
        ASSERT_TRUE (holder.signals->waitUntilHeld());

        // Each waiter stands in the line before the next one comes.
        std::vector<std::unique_ptr<Turn>> waiting;

        for (const auto& name : waiters)
        {
            waiting.push_back (std::make_unique<Turn>());
            ASSERT_TRUE (start (*waiting.back(), name, "wait"));
            ASSERT_TRUE (waiting.back()->signals->waitUntilHeld()) << name << " waits";
        }

        // The holder lets go and at once asks again: it comes after every one that waited.
        holder.signals->release();
        finish (holder);

        for (auto& turn : waiting)
            finish (*turn);

        juce::StringArray expected { "holder" };
        expected.addArray (waiters);
        expected.add ("holder again");
        EXPECT_EQ (turns(), expected);
        EXPECT_TRUE (entriesOf (line()).isEmpty()) << "every ticket went with its turn";
    }
}

TEST_F (FolderLockLine, AWaiterThatDiedIsPassedOver)
{
    const HangWatchdog watchdog ("a dead waiter in the line");

    Turn holder, dying, next;
    ASSERT_TRUE (start (holder, "holder", "hold"));
    ASSERT_TRUE (holder.signals->waitUntilHeld());
    ASSERT_TRUE (start (dying, "dying", "wait"));
    ASSERT_TRUE (dying.signals->waitUntilHeld());
    ASSERT_TRUE (start (next, "next", "wait"));
    ASSERT_TRUE (next.signals->waitUntilHeld());

    // Killed while it waits: its ticket stays in the line, but nobody holds it any more.
    ASSERT_TRUE (dying.process.kill());
    dying.process.waitForProcessToFinish (-1);

    holder.signals->release();
    finish (holder);
    finish (next);

    EXPECT_EQ (turns(), (juce::StringArray { "holder", "next", "holder again" }));
    EXPECT_TRUE (entriesOf (line()).isEmpty());
}

TEST (FolderLock, WhatKilledProcessesAndStrangersLeftInTheLineStandsInNoOnesWay)
{
    TempFolder temp;
    const auto line = temp.root.getChildFile (ScopedFolderLock::lineFolderName);
    ASSERT_TRUE (line.createDirectory().wasOk());

    // A ticket and a new ticket of processes that were killed, named older than any living
    // one; a folder and a link named like tickets; a stranger's file.
    const juce::String deadTicket = "t00000000000000000001-0000000001-00000001";
    const juce::String deadNewTicket = "n0000000001-00000002";
    const juce::String ticketFolder = "t00000000000000000002-0000000001-00000003";
    const juce::String ticketLink = "t00000000000000000003-0000000001-00000004";

    ASSERT_TRUE (line.getChildFile (deadTicket).create().wasOk());
    ASSERT_TRUE (line.getChildFile (deadNewTicket).create().wasOk());
    ASSERT_TRUE (line.getChildFile (ticketFolder).createDirectory().wasOk());
    ASSERT_TRUE (makeSymbolicLink (line.getChildFile (ticketLink), "notes.txt"));
    ASSERT_TRUE (line.getChildFile ("notes.txt").replaceWithText ("mine"));

    {
        const ScopedFolderLock lock (temp.root, 0);
        EXPECT_TRUE (lock.isLocked()) << "at once, with no wait";

        // One that cannot wait is busy, and leaves the line: only the holder's ticket stays.
        const ScopedFolderLock second (temp.root, 0);
        EXPECT_EQ (second.getState(), ScopedFolderLock::State::busy);
        EXPECT_EQ (entriesOf (line).size(), 4);
    }

    EXPECT_EQ (entriesOf (line), (juce::StringArray { "notes.txt", ticketFolder, ticketLink }))
        << "the dead tickets are cleared away, the rest is left alone";
    EXPECT_EQ (line.getChildFile ("notes.txt").loadFileAsString(), "mine");
}
