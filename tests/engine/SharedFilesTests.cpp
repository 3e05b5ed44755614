// Several instances on one settings folder, in one process and in several: each writes only
// what it changed, over what the others stored meanwhile, and one that changed nothing
// writes nothing.
#include "engine/SpecialFileSupport.h"
#include "engine/StateTestSupport.h"

#include "core/engine/FolderLock.h"

#include <thread>

namespace
{
constexpr int bankFileHeader = 14;
constexpr int bankBytes = 32768;
constexpr int programBytes = 256;

void fillSlot (MidiCntrState& state, int bank, int slot, juce::uint8 value)
{
    juce::Array<juce::uint8> image;
    image.insertMultiple (0, value, programBytes);
    state.bankStore().synthBank (bank).setProgram (slot, image);
}
} // namespace

class SharedFiles : public ControllerStateTest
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

    /** Byte 0 and byte 255 of a program in the bank data file, when both are the same. */
    int slotInFile (int bank, int slot) const
    {
        const auto bytes = readBytes (bankDataFile());
        const auto offset = (size_t) (bankFileHeader + bank * bankBytes + slot * programBytes);

        if (bytes.size() != (size_t) (bankFileHeader + 3 * bankBytes + 13))
            return -1;

        const auto first = (juce::uint8) bytes[offset], last = (juce::uint8) bytes[offset + programBytes - 1];
        return first == last ? first : -2;
    }

    juce::String settingsItemInFile (int index) const
    {
        return SettingsList::split (juce::String::fromUTF8 (readBytes (settingsFile()).c_str()))[index];
    }

    /** Runs the helper program: another instance in a process of its own. */
    void runOtherProcess (const juce::StringArray& changes)
    {
        juce::StringArray args { VELKOR_STATE_FILE_HELPER, folder().getFullPathName() };
        args.addArray (changes);

        juce::ChildProcess process;
        ASSERT_TRUE (process.start (args));
        const auto output = process.readAllProcessOutput();
        EXPECT_EQ (process.getExitCode(), 0u) << output;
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

TEST_F (SharedFiles, InstancesEndingAtTheSameTimeTakeTurns)
{
    const HangWatchdog watchdog ("instances ending at the same time");
    constexpr int numProcesses = 4;
    std::vector<std::thread> runners;

    for (int i = 0; i < numProcesses; ++i)
        runners.emplace_back ([this, i]
        {
            runOtherProcess ({ "slot", juce::String (i % 3), juce::String (10 + i), juce::String (0x70 + i),
                               "item", juce::String (20 + i), "p" + juce::String (i) });
        });

    for (auto& runner : runners)
        runner.join();

    for (int i = 0; i < numProcesses; ++i)
    {
        EXPECT_EQ (slotInFile (i % 3, 10 + i), 0x70 + i) << i;
        EXPECT_EQ (settingsItemInFile (20 + i), "p" + juce::String (i)) << i;
    }
}

TEST (FolderLock, OneHolderAtATimeAndNoWaitWithoutAFolder)
{
    TempFolder temp;

    {
        const ScopedFolderLock first (temp.root);
        ASSERT_TRUE (first.isLocked());

        const ScopedFolderLock second (temp.root, 0);
        EXPECT_FALSE (second.isLocked()) << "taken while the first holds it";
    }

    const ScopedFolderLock afterwards (temp.root, 0);
    EXPECT_TRUE (afterwards.isLocked());

    const ScopedFolderLock nowhere (temp.root.getChildFile ("not there"));
    EXPECT_FALSE (nowhere.isLocked());
}
