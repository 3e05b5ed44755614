// Several instances on one settings folder, in one process and in several: each writes only
// what it changed, over what the others stored meanwhile, one that changed nothing writes
// nothing, and a save never replaces a file it did not merge with.
#include "engine/SharedFolderSupport.h"
#include "engine/SpecialFileSupport.h"
#include "engine/helper/HeldRename.h"
#include "seams/FileTestHooks.h"

#include "core/engine/FolderLock.h"

#include <thread>

class SharedFiles : public SharedFolderTest
{
protected:
    void SetUp() override
    {
        // A first start makes every file; the instances of each test find them there.
        startState().reset();
        ASSERT_TRUE (settingsFile().existsAsFile());
        ASSERT_TRUE (bankDataFile().existsAsFile());
        ASSERT_TRUE (portsFile().existsAsFile());
    }

    static std::string fileSnapshot (const juce::File& file)   { return readBytes (file); }
};

TEST_F (SharedFiles, AnInstanceThatChangedNothingWritesNothing)
{
    auto state = startState();
    state->settingsStore().saveSettingsFile();
    state->synthLink().savePortSettings();

    // Meanwhile another instance stores its own: these must survive this one's end.
    auto settings = SettingsList::getDefaults();
    settings.set (SettingsList::firstStartItem, "333");
    settings.set (SettingsList::midiChannelItem, "9");
    writeFile (settingsFile(), SettingsList::join (settings).toStdString());

    auto bankData = readBytes (bankDataFile());
    bankData[(size_t) bankFileHeader + 5] = 0x7E;
    writeFile (bankDataFile(), bankData);

    writeFile (portsFile(), portsFileText ("Other In", "Other Out", "1"));

    const std::string before[] = { readBytes (settingsFile()), readBytes (bankDataFile()), readBytes (portsFile()) };

    state->settingsStore().saveSettingsFile();
    state->synthLink().savePortSettings();
    state.reset();

    EXPECT_EQ (readBytes (settingsFile()), before[0]);
    EXPECT_EQ (readBytes (bankDataFile()), before[1]);
    EXPECT_EQ (readBytes (portsFile()), before[2]);
}

TEST_F (SharedFiles, EachInstanceWritesOnlyItsOwnChanges)
{
    auto a = startState();
    auto b = startState();

    a->settingsStore().settings().setItem (SettingsList::midiChannelItem, "7");
    fillSlot (*a, 0, 5, 0x11);
    b->settingsStore().settings().setItem (SettingsList::windowWidthItem, "1234");
    fillSlot (*b, 1, 7, 0x22);

    a.reset();
    EXPECT_EQ (settingsItemInFile (SettingsList::midiChannelItem), "7");
    EXPECT_EQ (slotInFile (0, 5), 0x11);

    // A third starts with what the first left, and changes something of its own.
    auto c = startState();
    EXPECT_EQ (c->settingsStore().getMidiChannel(), 7);
    fillSlot (*c, 2, 9, 0x33);

    b.reset();
    EXPECT_EQ (settingsItemInFile (SettingsList::midiChannelItem), "7") << "the first one's channel stays";
    EXPECT_EQ (settingsItemInFile (SettingsList::windowWidthItem), "1234");
    EXPECT_EQ (slotInFile (0, 5), 0x11);
    EXPECT_EQ (slotInFile (1, 7), 0x22);

    c.reset();
    EXPECT_EQ (settingsItemInFile (SettingsList::windowWidthItem), "1234") << "the third changed no setting";
    EXPECT_EQ (slotInFile (0, 5), 0x11);
    EXPECT_EQ (slotInFile (1, 7), 0x22);
    EXPECT_EQ (slotInFile (2, 9), 0x33);

    auto d = startState();
    EXPECT_EQ (d->settingsStore().getMidiChannel(), 7);
    EXPECT_EQ (d->bankStore().synthBank (1).getProgram (7)[0], 0x22);
    EXPECT_EQ (d->bankStore().synthBank (2).getProgram (9)[0], 0x33);
}

TEST_F (SharedFiles, AReceivedBankSurvivesAnInstanceThatEndsLater)
{
    for (const bool receiverEndsFirst : { true, false })
    {
        SCOPED_TRACE (receiverEndsFirst ? "the receiver ends first" : "the receiver ends last");

        auto receiver = startState();
        auto editor = startState();

        // A whole bank B arrives from the synth in one instance; the other edits one program
        // of bank A.
        const juce::uint8 received = receiverEndsFirst ? 0x41 : 0x42;

        for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
            fillSlot (*receiver, 1, slot, received);

        fillSlot (*editor, 0, 3, 0x55);

        if (receiverEndsFirst)
        {
            receiver.reset();
            editor.reset();
        }
        else
        {
            editor.reset();
            receiver.reset();
        }

        for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
            ASSERT_EQ (slotInFile (1, slot), received) << "slot " << slot;

        EXPECT_EQ (slotInFile (0, 3), 0x55);
    }
}

TEST_F (SharedFiles, PortChoicesOfTwoInstancesAreBothKept)
{
    auto a = startState();
    auto b = startState();

    a->settingsStore().setPortName (0, "Keyboard In");
    a->synthLink().savePortSettings();

    b->settingsStore().setPortName (1, "Keyboard Out");
    b->synthLink().ports().setSysexSizeChoice (1);
    b->synthLink().savePortSettings();

    EXPECT_EQ (readBytes (portsFile()), portsFileText ("Keyboard In", "Keyboard Out", "1"));

    // Neither writes again at its end, and a new one finds both choices.
    a.reset();
    b.reset();
    EXPECT_EQ (readBytes (portsFile()), portsFileText ("Keyboard In", "Keyboard Out", "1"));

    auto c = startState();
    EXPECT_EQ (c->settingsStore().getPortName (0), "Keyboard In");
    EXPECT_EQ (c->settingsStore().getPortName (1), "Keyboard Out");
    EXPECT_EQ (c->synthLink().ports().getSysexSizeChoice(), 1);
}

TEST_F (SharedFiles, AFileDamagedByAnotherProgramMeanwhileIsKeptAsideBeforeTheSave)
{
    auto state = startState();
    state->settingsStore().settings().setItem (SettingsList::midiChannelItem, "4");
    fillSlot (*state, 2, 0, 0x66);

    writeFile (settingsFile(), "garbage");
    writeFile (bankDataFile(), "also garbage");

    state.reset();

    EXPECT_EQ (readBytes (settingsFile().getSiblingFile ("mphedqvk.dat.corrupt")), "garbage");
    EXPECT_EQ (readBytes (bankDataFile().getSiblingFile ("dataKbd.mph.corrupt")), "also garbage");
    EXPECT_EQ (settingsItemInFile (SettingsList::midiChannelItem), "4");
    EXPECT_EQ (settingsItemInFile (0), "3.0.0") << "the whole list in memory takes its place";
    EXPECT_EQ (slotInFile (2, 0), 0x66);
}

TEST_F (SharedFiles, AfterASaveAnInstanceHoldsWhatTheFileHoldsAndALaterSaveWritesOnlyItsNewChanges)
{
    // Another instance stores something; this one saves a change of its own (and takes the
    // other's in with the merge), then saves a second change: the other's stays. Set back
    // here to what this one held at first, its value goes in like any change.
    using State = MidiCntrState;

    struct Case
    {
        const char* label;
        std::function<void (State&)> theirChange;
        std::function<void (State&, int round)> ourChange;
        std::function<SaveOutcome (State&)> save;
        std::function<std::string (State&)> held;       // the item the other changed, as this one holds it
        std::function<std::string()> inFile;            // the same in the file
        std::function<void (State&)> setBack;           // to what this one held at first
        std::string theirs, ours;
    };

    const auto saveSettings = [] (State& s) { return s.settingsStore().saveSettingsFile(); };
    const auto saveBanks = [] (State& s) { return s.bankStore().saveBankDataFile(); };
    const auto savePorts = [] (State& s) { return s.settingsStore().savePortsFile (s.synthLink().ports().getSysexSizeChoice()); };
    const auto changeInput = [] (State& s, int round) { s.settingsStore().setPortName (0, "Our In " + juce::String (round)); };

    const Case cases[] = {
        { "settings",
          [] (State& s) { s.settingsStore().settings().setItem (30, "7"); },
          [] (State& s, int round) { s.settingsStore().settings().setItem (22 + round, "5"); },
          saveSettings,
          [] (State& s) { return s.settingsStore().settings().getItem (30).toStdString(); },
          [this] { return settingsItemInFile (30).toStdString(); },
          [] (State& s) { s.settingsStore().settings().setItem (30, "0"); },
          "7", "0" },
        { "bank data",
          [] (State& s) { fillSlot (s, 0, 7, 0x27); },
          [] (State& s, int round) { fillSlot (s, 1, 3 + round, 0x13); },
          saveBanks,
          [] (State& s) { return std::to_string (s.bankStore().synthBank (0).getProgram (7)[0]); },
          [this] { return std::to_string ((juce::uint8) readBytes (bankDataFile()).at (bankFileHeader + 7 * programBytes)); },
          [] (State& s)
          {
              Bank_Program factory ("factory");
              factory.loadFactoryBank (0);
              s.bankStore().synthBank (0).setProgram (7, factory.getProgram (7));
          },
          std::to_string (0x27), std::to_string (factoryFirstByte (0, 7)) },
        { "port names",
          [] (State& s) { s.settingsStore().setPortName (1, "Their Out"); },
          changeInput, savePorts,
          [] (State& s) { return s.settingsStore().getPortName (1).toStdString(); },
          [this] { return portItemInFile (1); },
          [] (State& s) { s.settingsStore().setPortName (1, "NONE"); },
          "Their Out", "NONE" },
        { "SysEx size",
          [] (State& s) { s.synthLink().ports().setSysexSizeChoice (2); },
          changeInput, savePorts,
          [] (State& s) { return s.settingsStore().getPortName (3).toStdString(); },
          [this] { return portItemInFile (3); },
          [] (State& s) { s.synthLink().ports().setSysexSizeChoice (1); },
          "2", "1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        startState().reset();

        auto here = startState();
        auto other = startState();
        c.theirChange (*other);
        ASSERT_EQ (c.save (*other), SaveOutcome::saved);
        ASSERT_EQ (c.inFile(), c.theirs);

        c.ourChange (*here, 0);
        ASSERT_EQ (c.save (*here), SaveOutcome::saved);
        EXPECT_EQ (c.held (*here), c.theirs) << "taken in with the merge";
        EXPECT_EQ (c.inFile(), c.theirs);

        c.ourChange (*here, 1);
        ASSERT_EQ (c.save (*here), SaveOutcome::saved);
        EXPECT_EQ (c.inFile(), c.theirs) << "the second save keeps it";

        c.setBack (*here);
        EXPECT_EQ (c.save (*here), SaveOutcome::saved);
        EXPECT_EQ (c.inFile(), c.ours) << "set back here, it is this instance's change";

        other.reset();
        here.reset();
        EXPECT_EQ (c.inFile(), c.ours) << "and neither end undoes it";

        for (const auto& file : { settingsFile(), bankDataFile(), portsFile() })
            file.deleteFile();
    }
}

TEST_F (SharedFiles, ProgramsTakenInAfterASaveNeverReplaceOnesStoredMeanwhile)
{
    auto here = startState();
    auto other = startState();
    fillSlot (*other, 0, 7, 0x27);
    fillSlot (*other, 0, 8, 0x28);
    ASSERT_EQ (other->bankStore().saveBankDataFile(), SaveOutcome::saved);

    // Just before this instance renames its merged file into place, the synth sends a
    // program into slot 8 (the MIDI input thread does not wait for the save).
    fillSlot (*here, 1, 3, 0x13);
    int renames = 0;
    setBeforeReplaceHook ([&] (const juce::File& target)
    {
        if (target == bankDataFile() && renames++ == 0)
            fillSlot (*here, 0, 8, 0x58);
    });

    here->eventHub().takeEvents();
    const auto outcome = here->bankStore().saveBankDataFile();
    setBeforeReplaceHook (nullptr);
    ASSERT_EQ (outcome, SaveOutcome::saved);

    // The other's program in slot 7 is taken in, and the editor hears of it; the one received
    // meanwhile in slot 8 stays and goes into the file with the next save.
    const auto events = here->eventHub().takeEvents();
    EXPECT_EQ (std::count (events.begin(), events.end(), StateEvent (StateEvent::ProgramStored {})), 1);

    const auto& bankA = here->bankStore().synthBank (0);
    EXPECT_EQ (bankA.getProgram (7)[0], 0x27);
    EXPECT_EQ (bankA.getProgram (8)[0], 0x58);
    EXPECT_EQ (slotInFile (0, 8), 0x28);

    EXPECT_EQ (here->bankStore().saveBankDataFile(), SaveOutcome::saved);
    EXPECT_EQ (slotInFile (0, 7), 0x27);
    EXPECT_EQ (slotInFile (0, 8), 0x58);
    EXPECT_EQ (slotInFile (1, 3), 0x13);
}

//==============================================================================
TEST_F (SharedFiles, InstancesInOtherProcessesKeepEachOthersChanges)
{
    const HangWatchdog watchdog ("instances in other processes");

    // This one stays open while others come and go.
    auto here = startState();
    fillSlot (*here, 1, 3, 0x43);
    here->settingsStore().settings().setItem (SettingsList::windowWidthItem, "999");

    runOtherProcess ({ "slot", "0", "1", "65", "item", "42", "5" });
    runOtherProcess ({ "slot", "2", "127", "66", "port", "1", "Process Out" });
    EXPECT_EQ (slotInFile (0, 1), 65);
    EXPECT_EQ (slotInFile (2, 127), 66);

    here->settingsStore().saveSettingsFile();
    runOtherProcess ({ "slot", "0", "1", "68" });

    here.reset();

    EXPECT_EQ (slotInFile (0, 1), 68) << "the later process's program; this one never changed it";
    EXPECT_EQ (slotInFile (2, 127), 66);
    EXPECT_EQ (slotInFile (1, 3), 0x43);
    EXPECT_EQ (settingsItemInFile (SettingsList::midiChannelItem), "5");
    EXPECT_EQ (settingsItemInFile (SettingsList::windowWidthItem), "999");
    EXPECT_EQ (readBytes (portsFile()), portsFileText ("NONE", "Process Out"));

    // One that changes nothing leaves every byte as it was.
    const std::string before[] = { readBytes (settingsFile()), readBytes (bankDataFile()), readBytes (portsFile()) };
    runOtherProcess ({});
    EXPECT_EQ (readBytes (settingsFile()), before[0]);
    EXPECT_EQ (readBytes (bankDataFile()), before[1]);
    EXPECT_EQ (readBytes (portsFile()), before[2]);
}

TEST_F (SharedFiles, InstancesEndingAtTheSameTimeAllSaveOrKeepTheirChanges)
{
    const HangWatchdog watchdog ("instances ending at the same time", 180);
    constexpr int numProcesses = 10;
    std::vector<std::thread> runners;

    for (int i = 0; i < numProcesses; ++i)
        runners.emplace_back ([this, i]
        {
            runOtherProcess ({ "slot", juce::String (i % 3), juce::String (10 + i), juce::String (0x70 + i),
                               "item", juce::String (20 + i), juce::String (100 + i) });
        });

    for (auto& runner : runners)
        runner.join();

    // One that did not get the folder within its short wait kept its changes: the next start
    // merges them.
    startState().reset();

    for (int i = 0; i < numProcesses; ++i)
    {
        EXPECT_EQ (slotInFile (i % 3, 10 + i), 0x70 + i) << i;
        EXPECT_EQ (settingsItemInFile (20 + i), juce::String (100 + i)) << i;
    }
}

//==============================================================================
TEST_F (SharedFiles, ASaveWaitsForAnotherProcessThatIsBetweenItsReadAndItsRename)
{
    const HangWatchdog watchdog ("a save beside another process's held one");

    struct Case
    {
        const char* label;
        const char* heldFile;
        juce::StringArray theirChange;                          // saved as the other process ends
        std::function<SaveOutcome (MidiCntrState&)> changeAndSave;
        std::function<void()> expectBoth;
    };

    const Case cases[] = {
        { "settings", SettingsStore::settingsFileName, { "item", "30", "7" },
          [] (MidiCntrState& here)
          {
              here.settingsStore().settings().setItem (22, "5");
              return here.settingsStore().saveSettingsFile();
          },
          [this]
          {
              EXPECT_EQ (settingsItemInFile (22), "5");
              EXPECT_EQ (settingsItemInFile (30), "7");
          } },
        { "bank data", SettingsStore::bankDataFileName, { "slot", "1", "4", "68" },
          [] (MidiCntrState& here)
          {
              fillSlot (here, 0, 6, 0x66);
              return here.bankStore().saveBankDataFile();
          },
          [this]
          {
              EXPECT_EQ (slotInFile (0, 6), 0x66);
              EXPECT_EQ (slotInFile (1, 4), 68);
          } },
        { "ports", SettingsStore::portsFileName, { "port", "0", "Their In" },
          [] (MidiCntrState& here)
          {
              here.settingsStore().setPortName (1, "Our Out");
              return here.settingsStore().savePortsFile (here.synthLink().ports().getSysexSizeChoice());
          },
          [this] { EXPECT_EQ (readBytes (portsFile()), portsFileText ("Their In", "Our Out")); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        HeldRename::Signals signals (temp.root.getChildFile (juce::String ("signals ") + c.label));
        ASSERT_TRUE (signals.isOpen());

        auto here = startState();

        // The other process has read the file and merged its change; its rename waits.
        juce::StringArray args { "hold", c.heldFile, signals.getFolder().getFullPathName() };
        args.addArray (c.theirChange);
        juce::ChildProcess other;
        ASSERT_TRUE (startOtherProcess (other, args));
        ASSERT_TRUE (signals.waitUntilHeld());

        // A save meanwhile writes nothing: the other one's rename would replace it unmerged.
        const auto before = readBytes (folder().getChildFile (c.heldFile));
        EXPECT_EQ (c.changeAndSave (*here), SaveOutcome::postponed);
        EXPECT_TRUE (readBytes (folder().getChildFile (c.heldFile)) == before) << "nothing written";

        signals.release();
        finishOtherProcess (other);

        // Kept in memory, the change goes in at the end, over what the other one stored.
        here->settingsStore().takeFileNotices();
        here.reset();
        c.expectBoth();
    }
}

TEST_F (SharedFiles, AStartMovesADamagedBankDataFileAsideOnlyWhileItHoldsTheFolder)
{
    const HangWatchdog watchdog ("a start that moves a damaged file aside");
    HeldRename::Signals signals (temp.root.getChildFile ("signals"));
    ASSERT_TRUE (signals.isOpen());

    // This instance started while the file was whole, and changed a program since.
    auto here = startState();
    fillSlot (*here, 1, 4, 0x44);

    // Then something damages the file, and another process starts: it finds the file
    // damaged and is held just before it moves it aside.
    const std::string damaged (5000, 'd');
    writeFile (bankDataFile(), damaged);

    juce::ChildProcess other;
    ASSERT_TRUE (startOtherProcess (other, { "hold", SettingsStore::bankDataFileName, signals.getFolder().getFullPathName(),
                                             "slot", "2", "9", "41" }));
    ASSERT_TRUE (signals.waitUntilHeld());

    // A save meanwhile comes neither between that read and that move, nor after the move
    // over a file it never merged with: it waits in memory.
    EXPECT_EQ (here->bankStore().saveBankDataFile(), SaveOutcome::postponed);
    EXPECT_EQ (readBytes (bankDataFile()), damaged);

    signals.release();
    finishOtherProcess (other);

    here.reset();
    EXPECT_EQ (slotInFile (1, 4), 0x44) << "this instance's program";
    EXPECT_EQ (slotInFile (2, 9), 41) << "the other's";
    EXPECT_EQ (readBytes (bankDataFile().getSiblingFile ("dataKbd.mph.corrupt")), damaged) << "kept whole";
    EXPECT_EQ (folder().findChildFiles (juce::File::findFiles, false, "*.corrupt").size(), 1);
}

TEST_F (SharedFiles, AStartReadsTheBankDataFileAgainWhenItWasReplacedBeforeItsMoveAside)
{
    // The start found the file damaged; just before it moves it aside, a writer that takes no
    // lock (an older version) puts a whole file in its place, with a program of its own.
    auto whole = readBytes (bankDataFile());
    std::fill_n (whole.begin() + bankFileHeader + 5 * programBytes, programBytes, (char) 0x35);
    writeFile (bankDataFile(), std::string (5000, 'd'));

    int renames = 0;
    setBeforeReplaceHook ([&] (const juce::File& target)
    {
        if (target == bankDataFile() && renames++ == 0)
            writeFile (target, whole);
    });

    auto state = startState();
    setBeforeReplaceHook (nullptr);

    // That file is read, not moved aside.
    EXPECT_EQ (state->bankStore().synthBank (0).getProgram (5)[0], 0x35);
    EXPECT_EQ (readBytes (bankDataFile()), whole);
    EXPECT_TRUE (folder().findChildFiles (juce::File::findFiles, false, "*.corrupt").isEmpty());
    EXPECT_TRUE (state->settingsStore().takeFileNotices().empty());

    state.reset();
    EXPECT_EQ (readBytes (bankDataFile()), whole) << "changed nothing, written nothing";
}

TEST_F (SharedFiles, AFileReplacedByAWriterWithoutTheLockIsMergedAgainBeforeTheRename)
{
    auto here = startState();
    here->settingsStore().settings().setItem (22, "5");
    fillSlot (*here, 0, 6, 0x66);

    // Just before this instance renames over each file, a writer that takes no lock (an
    // older version) replaces it with its own change.
    std::vector<juce::String> replaced;
    setBeforeReplaceHook ([&] (const juce::File& target)
    {
        if (std::find (replaced.begin(), replaced.end(), target.getFileName()) != replaced.end())
            return;

        replaced.push_back (target.getFileName());

        if (target == settingsFile())
        {
            auto items = SettingsList::split (juce::String::fromUTF8 (readBytes (target).c_str()));
            items.set (30, "7");
            writeFile (target, SettingsList::join (items).toStdString());
        }
        else if (target == bankDataFile())
        {
            auto bytes = readBytes (target);
            std::fill_n (bytes.begin() + bankFileHeader + bankBytes + 4 * programBytes, programBytes, (char) 0x44);
            writeFile (target, bytes);
        }
    });

    here.reset();
    setBeforeReplaceHook (nullptr);

    ASSERT_EQ (replaced.size(), 2u);
    EXPECT_EQ (settingsItemInFile (22), "5");
    EXPECT_EQ (settingsItemInFile (30), "7");
    EXPECT_EQ (slotInFile (0, 6), 0x66);
    EXPECT_EQ (slotInFile (1, 4), 0x44);
}

TEST_F (SharedFiles, WhatCannotBeSavedWaitsInMemoryUntilTheFolderIsFree)
{
    auto here = startState();
    here->settingsStore().settings().setItem (22, "5");
    fillSlot (*here, 0, 6, 0x66);
    const std::string before[] = { readBytes (settingsFile()), readBytes (bankDataFile()) };

    {
        // Another instance keeps the folder for as long as this block lasts.
        const ScopedFolderLock other (folder());
        ASSERT_TRUE (other.isLocked());

        EXPECT_EQ (here->settingsStore().saveSettingsFile(), SaveOutcome::postponed);
        EXPECT_TRUE (here->settingsStore().isSaveRequested()) << "the next dispatch tries again";
        EXPECT_EQ (here->bankStore().saveBankDataFile(), SaveOutcome::postponed);

        // A save with the folder busy keeps everything unsaved, and tells nothing yet: the
        // end keeps what it cannot save for the next start.
        const ScopedFolderLock atEnd (folder(), 0);
        ASSERT_EQ (atEnd.getState(), ScopedFolderLock::State::busy);
        EXPECT_FALSE (here->settingsStore().saveAtEnd (atEnd));
        EXPECT_FALSE (here->bankStore().saveAtEnd (atEnd));

        EXPECT_TRUE (here->settingsStore().hasUnsavedFiles());
        EXPECT_TRUE (here->bankStore().hasUnsavedBanks());
        EXPECT_TRUE (here->settingsStore().takeFileNotices().empty());
        EXPECT_EQ (readBytes (settingsFile()), before[0]);
        EXPECT_EQ (readBytes (bankDataFile()), before[1]);
    }

    // The folder is free again: the next dispatch saves the settings, the end the banks.
    here->eventHub().dispatchPendingEvents();
    EXPECT_EQ (settingsItemInFile (22), "5");
    EXPECT_FALSE (here->settingsStore().isSaveRequested());

    here.reset();
    EXPECT_EQ (slotInFile (0, 6), 0x66);
}

TEST_F (SharedFiles, ProcessesEditingAndClosingInALoopLoseNothing)
{
    const HangWatchdog watchdog ("processes editing in a loop", 180);
    constexpr int numProcesses = 3;
    constexpr int numRounds = 3;

    const auto slotValue = [] (int process, int round) { return 0x50 + process * 8 + round; };
    std::vector<std::thread> runners;

    // Each process, round after round, changes a setting, a port name and a program of its
    // own and ends, while the others do the same.
    for (int p = 0; p < numProcesses; ++p)
        runners.emplace_back ([this, p, &slotValue]
        {
            for (int r = 0; r < numRounds; ++r)
                runOtherProcess ({ "item", juce::String (20 + p), juce::String (r + 1),
                                   "port", juce::String (p), "P" + juce::String (p) + "R" + juce::String (r),
                                   "slot", juce::String (p), juce::String (r), juce::String (slotValue (p, r)) });
        });

    for (auto& runner : runners)
        runner.join();

    const auto ports = startState();

    for (int p = 0; p < numProcesses; ++p)
    {
        SCOPED_TRACE (p);
        EXPECT_EQ (settingsItemInFile (20 + p), juce::String (numRounds)) << "the last round's value, none older";
        EXPECT_EQ (ports->settingsStore().getPortName (p), "P" + juce::String (p) + "R" + juce::String (numRounds - 1));

        for (int r = 0; r < numRounds; ++r)
            EXPECT_EQ (slotInFile (p, r), slotValue (p, r)) << "round " << r;
    }
}

TEST (FolderLock, OneHolderAtATimeAndAFolderThatCannotBeLocked)
{
    TempFolder temp;

    {
        const ScopedFolderLock first (temp.root);
        ASSERT_TRUE (first.isLocked());

        const ScopedFolderLock second (temp.root, 0);
        EXPECT_EQ (second.getState(), ScopedFolderLock::State::busy) << "taken while the first holds it";
        EXPECT_FALSE (second.maySave());
    }

    const ScopedFolderLock afterwards (temp.root, 0);
    EXPECT_TRUE (afterwards.isLocked());

    // A folder that is not there yet is made, and locked.
    const ScopedFolderLock made (temp.root.getChildFile ("not there"));
    EXPECT_TRUE (made.isLocked());
    EXPECT_TRUE (temp.root.getChildFile ("not there").isDirectory());

    // One that cannot be made (below a file) can be held by nobody: saves go on.
    ASSERT_TRUE (temp.root.getChildFile ("a file").create().wasOk());
    const ScopedFolderLock nowhere (temp.root.getChildFile ("a file").getChildFile ("below"));
    EXPECT_EQ (nowhere.getState(), ScopedFolderLock::State::unavailable);
    EXPECT_TRUE (nowhere.maySave());
}
