// Shared set-up for the controller state tests: a settings folder of its own in the temp
// directory and scripted MIDI devices inside the process.
#pragma once

#include <gtest/gtest.h>

#include "support/InProcessMidiBackend.h"
#include "core/engine/MidiCntrState.h"

namespace juce
{
inline void PrintTo (const StringArray& items, std::ostream* os)
{
    *os << "{ \"" << items.joinIntoString ("\", \"") << "\" }";
}
} // namespace juce

/** A MIDI message's bytes as ints, which read well in a failure. */
using MessageBytes = std::vector<int>;

inline MessageBytes messageBytes (const juce::MidiMessage& m)
{
    return MessageBytes (m.getRawData(), m.getRawData() + m.getRawDataSize());
}

class TempFolder
{
public:
    TempFolder()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("velkor-state-test-" + juce::Uuid().toString()))
    {
        root.createDirectory();
    }

    ~TempFolder()   { root.deleteRecursively(); }

    const juce::File root;
};

class ControllerStateTest : public testing::Test
{
protected:
    /** The settings folder, which does not exist until a state makes it. */
    juce::File folder() const               { return temp.root.getChildFile ("VelkorSettings"); }
    juce::File settingsFile() const         { return folder().getChildFile ("mphedqvk.dat"); }
    juce::File bankDataFile() const         { return folder().getChildFile ("dataKbd.mph"); }
    juce::File portsFile() const            { return folder().getChildFile ("mhkvkports.dat"); }

    MidiCntrStateOptions options() const    { return { folder(), backend }; }

    static std::unique_ptr<Bank_Program> makePluginBank()
    {
        auto bank = std::make_unique<Bank_Program> ("Program Bank");
        bank->initialiseToDefault();
        return bank;
    }

    std::unique_ptr<MidiCntrState> startState()
    {
        auto state = std::make_unique<MidiCntrState> (options());
        state->initialise (makePluginBank());
        return state;
    }

    void writeFile (const juce::File& file, const void* data, size_t size)
    {
        file.deleteFile();
        ASSERT_TRUE (file.create().wasOk());

        if (size > 0)
        {
            ASSERT_TRUE (file.appendData (data, size));
        }
    }

    void writeFile (const juce::File& file, const std::string& bytes)
    {
        writeFile (file, bytes.data(), bytes.size());
    }

    /** A file's bytes, or an empty string for none. */
    static std::string readBytes (const juce::File& file)
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        return { static_cast<const char*> (data.getData()), data.getSize() };
    }

    /** The bytes of a ports file: the input name, the output name, "NONE" and the SysEx size
        choice, each closed by its separator (0F, 10, 11, 12).
    */
    static std::string portsFileText (const std::string& input, const std::string& output,
                                      const std::string& sysexSize = "0")
    {
        return input + '\x0f' + output + '\x10' + "NONE" + '\x11' + sysexSize + '\x12';
    }

    /** Every message handed to the output since its log was last cleared, once the ports'
        send queue has gone through.
    */
    std::vector<MessageBytes> sentBytes (const MIDI_PORTS_Control& ports) const
    {
        EXPECT_TRUE (ports.waitForQueuedBlocks());
        std::vector<MessageBytes> result;

        for (const auto& m : backend->getSentMessages())
            result.push_back (messageBytes (m));

        return result;
    }

    /** The same, and the log is cleared. */
    std::vector<MessageBytes> takeSentBytes (const MIDI_PORTS_Control& ports)
    {
        auto result = sentBytes (ports);
        backend->clearSentBlocks();
        return result;
    }

    static juce::MidiDeviceInfo device (const char* name, const char* identifier)
    {
        return InProcessMidiBackend::makeDevice (name, identifier);
    }

    TempFolder temp;
    std::shared_ptr<InProcessMidiBackend> backend = std::make_shared<InProcessMidiBackend>();
};
