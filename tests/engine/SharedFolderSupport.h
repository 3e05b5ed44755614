// Instances that share one settings folder, in this process and in others: what their files
// hold, and another instance in a process of its own (the state file helper).
#pragma once

#include "engine/StateTestSupport.h"

class SharedFolderTest : public ControllerStateTest
{
protected:
    static constexpr int bankFileHeader = 14;
    static constexpr int bankBytes = 32768;
    static constexpr int programBytes = 256;

    static void fillSlot (MidiCntrState& state, int bank, int slot, juce::uint8 value)
    {
        juce::Array<juce::uint8> image;
        image.insertMultiple (0, value, programBytes);
        state.bankStore().synthBank (bank).setProgram (slot, image);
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

    /** Item 0..3 of the ports file: the text before its separator (0F, 10, 11, 12). */
    std::string portItemInFile (int index) const
    {
        const auto bytes = readBytes (portsFile());
        const auto end = bytes.find ((char) (0x0F + index));
        const auto start = index == 0 ? 0 : bytes.find ((char) (0x0F + index - 1)) + 1;
        return end == std::string::npos || start > end ? std::string ("?") : bytes.substr (start, end - start);
    }

    static int factoryFirstByte (int bank, int slot)
    {
        Bank_Program factory ("factory");
        factory.loadFactoryBank (bank);
        return factory.getProgram (slot)[0];
    }

    /** Runs the helper program: another instance in a process of its own. */
    void runOtherProcess (const juce::StringArray& changes)
    {
        juce::ChildProcess process;
        ASSERT_TRUE (startOtherProcess (process, changes));
        finishOtherProcess (process);
    }

    bool startOtherProcess (juce::ChildProcess& process, const juce::StringArray& changes)
    {
        juce::StringArray args { VELKOR_STATE_FILE_HELPER, folder().getFullPathName() };
        args.addArray (changes);
        return process.start (args);
    }

    static void finishOtherProcess (juce::ChildProcess& process)
    {
        const auto output = process.readAllProcessOutput();
        EXPECT_EQ (process.getExitCode(), 0u) << output;
    }
};

/** Instances that end while another holds the folder, and the files of changes they keep:
    every test starts from the files a first start made.
*/
class KeptChangesTest : public SharedFolderTest
{
protected:
    using Owner = PendingChangesFiles::Owner;

    void SetUp() override
    {
        // A first start makes every file; the instances of each test find them there.
        startState().reset();
        ASSERT_TRUE (bankDataFile().existsAsFile());
    }

    juce::File pendingFolder() const    { return PendingChangesFiles::folderIn (folder()); }

    std::vector<juce::File> pendingFiles() const
    {
        return PendingChangesFiles::find (folder(), Owner::state);
    }

    /** An instance whose last save waits for nobody: a held folder is busy at once. */
    std::unique_ptr<MidiCntrState> startImpatientState()
    {
        auto withoutWait = options();
        withoutWait.lastSaveWaitMs = 0;
        auto state = std::make_unique<MidiCntrState> (withoutWait);
        state->initialise (makePluginBank());
        return state;
    }

    static bool contains (const std::vector<FileNotice>& notices, const FileNotice& notice)
    {
        return std::find (notices.begin(), notices.end(), notice) != notices.end();
    }
};
