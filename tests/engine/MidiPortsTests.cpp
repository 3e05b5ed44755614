// The MIDI port layer: device lists, opening and closing ports, and sending.
#include "engine/StateTestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
juce::MidiBuffer oneController (int value)
{
    juce::MidiBuffer buffer;
    buffer.addEvent (juce::MidiMessage::controllerEvent (1, 7, value), 0);
    return buffer;
}
} // namespace

// Each test starts with two inputs and two outputs. Port menus put NONE at entry 0, so entry n
// picks device n-1. For example, choosePort (true, 2) selects input index 1, "Other In".
class MidiPorts : public ControllerStateTest
{
protected:
    void SetUp() override
    {
        // Names are what the ports file stores and matches. Identifiers are what the backend opens
        // and reports.
        backend->setInputDevices ({ device ("Synth In", "in-1"), device ("Other In", "in-2") });
        backend->setOutputDevices ({ device ("Synth Out", "out-1"), device ("Other Out", "out-2") });
    }
};

TEST_F (MidiPorts, SavedPortsAreReopenedByName)
{
    writeFile (portsFile(), portsFileText ("Other In", "Synth Out", "1"));

    auto state = startState();

    // Inputs are checked as started, not merely open. "Other In" matched by name, so its
    // identifier in-2 is the one running.
    EXPECT_TRUE (backend->isInputStarted ("in-2"));
    EXPECT_FALSE (backend->isInputOpen ("in-1"));
    EXPECT_TRUE (backend->isOutputOpen ("out-1"));
    // Selections are positions in the device list: "Other In" is second (1) and "Synth Out" is
    // first (0).
    EXPECT_EQ (state->ports->getSelectedInput(), 1);
    EXPECT_EQ (state->ports->getSelectedOutput(), 0);
    EXPECT_TRUE (state->ports->isInputOpen());
    EXPECT_TRUE (state->ports->isOutputOpen());
    EXPECT_EQ (state->ports->getSysexSizeChoice(), 1);
    // The store keeps four fields: input name, output name, a third field and the SysEx size text.
    // The third field reads back as NONE here.
    EXPECT_EQ (state->settingsStore().getPortNames(), (juce::StringArray { "Other In", "Synth Out", "NONE", "1" }));
}

// Matching is exact and case-sensitive. A name shorter than three characters never opens a port,
// even when a device has that name. An empty name matches nothing.
TEST_F (MidiPorts, OnlyAnExactNameOfThreeCharactersOrMoreIsOpened)
{
    struct Case { const char* label; const char* input; const char* output; bool inputOpen; bool outputOpen; };
    const Case cases[] = {
        { "letter case differs",    "synth in", "SYNTH OUT", false, false },
        { "two characters",         "ab",       "Synth Out", false, true },
        { "unknown device",         "Gone In",  "",          false, false },
        { "exact",                  "Synth In", "Other Out", true,  true },
    };

    // A device really called "ab" exists, so the "two characters" case fails because of the length
    // rule, not because the device is absent.
    backend->setInputDevices ({ device ("ab", "in-ab"), device ("Synth In", "in-1") });

    for (auto& c : cases)
    {
        writeFile (portsFile(), portsFileText (c.input, c.output, "0"));

        // Each case starts a new state from the rewritten file. The previous one is destroyed when
        // `state` leaves scope at the end of the loop body.
        auto state = startState();

        EXPECT_EQ (state->ports->isInputOpen(), c.inputOpen) << c.label;
        EXPECT_EQ (state->ports->isOutputOpen(), c.outputOpen) << c.label;
        // Counts backend ports as well, so a failed match must not leave a port open underneath.
        EXPECT_EQ (backend->getNumOpenInputs(), c.inputOpen ? 1 : 0) << c.label;
    }
}

TEST_F (MidiPorts, OfTwoDevicesWithTheSameNameTheFirstIsOpened)
{
    // With duplicate names, the first in list order wins. Its index is 1 because "Other Out" sits
    // at 0.
    backend->setOutputDevices ({ device ("Other Out", "out-0"), device ("Twin", "out-a"), device ("Twin", "out-b") });
    writeFile (portsFile(), portsFileText ("NONE", "Twin", "0"));

    auto state = startState();

    EXPECT_TRUE (backend->isOutputOpen ("out-a"));
    EXPECT_FALSE (backend->isOutputOpen ("out-b"));
    EXPECT_EQ (state->ports->getSelectedOutput(), 1);
}

TEST_F (MidiPorts, AMissingOrTooShortFileIsWrittenAnewAndOpensNothing)
{
    // A fresh file has four fields, each followed by its own separator: 4+1 + 4+1 + 4+1 + 1+1 = 17
    // bytes.
    const std::string fresh = portsFileText ("NONE", "NONE", "0");
    ASSERT_EQ (fresh.size(), 17u);

    // Covers a file that does not exist (nullptr) and one of only two bytes. Both end up rewritten
    // with the fresh defaults.
    for (const auto* existing : { (const char*) nullptr, "ab" })
    {
        portsFile().deleteFile();

        if (existing != nullptr)
            writeFile (portsFile(), existing);

        auto state = startState();

        EXPECT_EQ (readBytes (portsFile()), fresh);
        EXPECT_EQ (state->settingsStore().getPortNames(), (juce::StringArray { "NONE", "NONE", "NONE", "0" }));
        EXPECT_EQ (backend->getNumOpenInputs() + backend->getNumOpenOutputs(), 0);
    }
}

// The separators 0x0f, 0x10, 0x11 and 0x12 close the input, output, third and size fields. A field
// whose closing separator is not found keeps its default. For example, "7" without 0x12 leaves the
// size "0". The size is parsed past blanks and a sign, up to the first non-digit ("  -3xyz" gives
// -3), and stored trimmed.
TEST_F (MidiPorts, FieldsWithoutTheirSeparatorsKeepTheirValues)
{
    struct Case { const char* label; std::string bytes; juce::StringArray names; int sysexChoice; };
    const Case cases[] = {
        { "no separators at all",     "Synth In",                                      { "NONE", "NONE", "NONE", "0" }, 0 },
        { "input only",               "Synth In\x0f",                                  { "Synth In", "NONE", "NONE", "0" }, 0 },
        { "no size separator",        "Synth In\x0fSynth Out\x10x\x11" "7",            { "Synth In", "Synth Out", "x", "0" }, 0 },
        { "separators out of order",  "A\x10" "B\x0f" "C\x11" "5\x12",                 { "A\x10" "B", "NONE", "NONE", "5" }, 5 },
        { "blanks and sign in size",  "\x0f\x10\x11  -3xyz\x12",                       { "NONE", "", "", "-3" }, -3 },
        { "a zero byte ends a field", std::string ("Syn\0th\x0f", 7),                  { "Syn", "NONE", "NONE", "0" }, 0 },
    };

    for (auto& c : cases)
    {
        writeFile (portsFile(), c.bytes);

        auto state = startState();

        EXPECT_EQ (state->settingsStore().getPortNames(), c.names) << c.label;
        EXPECT_EQ (state->ports->getSysexSizeChoice(), c.sysexChoice) << c.label;
    }
}

TEST_F (MidiPorts, SavingWritesTheNamesAndTheSysexChoice)
{
    auto state = startState();
    state->settingsStore().setPortName (0, "Synth In");
    state->settingsStore().setPortName (1, "Synth Out");
    // The choice is saved as decimal text in the size field, so 256 becomes "256".
    state->ports->setSysexSizeChoice (256);

    state->savePortSettings();

    EXPECT_EQ (readBytes (portsFile()), portsFileText ("Synth In", "Synth Out", "256"));
}

//==============================================================================
TEST_F (MidiPorts, PickingNoInputClosesItAndPickingAgainOpensTheNewOne)
{
    writeFile (portsFile(), portsFileText ("Synth In", "NONE", "0"));
    auto state = startState();
    ASSERT_TRUE (backend->isInputStarted ("in-1"));

    // Entry 0 is NONE: the open input is closed and NONE is stored as its name.
    state->choosePort (true, 0);

    EXPECT_FALSE (backend->isInputOpen ("in-1"));
    EXPECT_FALSE (state->ports->isInputOpen());
    EXPECT_EQ (state->settingsStore().getPortName (0), "NONE");

    // Entry 2 is device index 1. Picking it opens and starts only in-2, and stores its name.
    state->choosePort (true, 2);

    EXPECT_TRUE (backend->isInputStarted ("in-2"));
    EXPECT_EQ (backend->getNumOpenInputs(), 1);
    EXPECT_EQ (state->ports->getSelectedInput(), 1);
    EXPECT_EQ (state->settingsStore().getPortName (0), "Other In");
}

TEST_F (MidiPorts, PickingAnotherOutputOrNoneClosesThePreviousOne)
{
    writeFile (portsFile(), portsFileText ("NONE", "Synth Out", "0"));
    auto state = startState();
    ASSERT_TRUE (backend->isOutputOpen ("out-1"));

    state->choosePort (false, 2);

    EXPECT_FALSE (backend->isOutputOpen ("out-1"));
    EXPECT_TRUE (backend->isOutputOpen ("out-2"));
    EXPECT_EQ (state->settingsStore().getPortName (1), "Other Out");

    // sendNow hands the block to a queue. waitForQueuedBlocks is needed before reading
    // getSentBlocks, or the block may not have reached the backend yet.
    EXPECT_TRUE (state->ports->sendNow (oneController (1)));
    ASSERT_TRUE (state->ports->waitForQueuedBlocks());
    auto blocks = backend->getSentBlocks();
    ASSERT_EQ (blocks.size(), 1u);
    EXPECT_EQ (blocks[0].deviceIdentifier, "out-2");

    state->choosePort (false, 0);

    EXPECT_EQ (backend->getNumOpenOutputs(), 0);
    EXPECT_FALSE (state->ports->isOutputOpen());
    EXPECT_EQ (state->settingsStore().getPortName (1), "NONE");
    // With no output, sendNow refuses, and the backend still holds only the one earlier block.
    EXPECT_FALSE (state->ports->sendNow (oneController (2)));
    EXPECT_EQ (backend->getSentBlocks().size(), 1u);
}

TEST_F (MidiPorts, APickByDeviceOpensThatDeviceWhereverTheListHasMovedIt)
{
    // Two devices share a name, and a device appears in front of the chosen one after the
    // menu was built: only the identifier tells which one the user meant.
    struct Case { bool isInput; const char* chosenId; const char* otherId; };
    // Run once for inputs and once for outputs, with the same shape of device list.
    const Case cases[] = { { true, "in-twin-b", "in-twin-a" }, { false, "out-twin-b", "out-twin-a" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.isInput ? "input" : "output");
        writeFile (portsFile(), portsFileText ("Synth In", "Synth Out", "0"));
        auto state = startState();

        const auto twinA = device ("Twin", c.otherId);
        const auto twinB = device ("Twin", c.chosenId);
        const auto usual = c.isInput ? device ("Synth In", "in-1") : device ("Synth Out", "out-1");
        const auto listed = juce::Array<juce::MidiDeviceInfo> { usual, twinA, twinB };
        // "New" now sits in front, so the twin picked from the old list (listed[2]) is at index 3.
        // Only its identifier leads to it: the name alone would find out-twin-a/in-twin-a first.
        const auto now = juce::Array<juce::MidiDeviceInfo> { device ("New", "new-1"), usual, twinA, twinB };

        if (c.isInput) backend->setInputDevices (now); else backend->setOutputDevices (now);

        EXPECT_TRUE (state->choosePortDevice (c.isInput, listed[2]));

        const auto isOpen = [&] (const char* id) { return c.isInput ? backend->isInputStarted (id) : backend->isOutputOpen (id); };
        EXPECT_TRUE (isOpen (c.chosenId));
        EXPECT_FALSE (isOpen (c.otherId));
        EXPECT_FALSE (isOpen (c.isInput ? "in-1" : "out-1"));
        EXPECT_EQ (c.isInput ? backend->getNumOpenInputs() : backend->getNumOpenOutputs(), 1);
        EXPECT_EQ (c.isInput ? state->ports->getSelectedInput() : state->ports->getSelectedOutput(), 3);
        EXPECT_EQ (state->settingsStore().getPortName (c.isInput ? 0 : 1), "Twin");

        // The state is released before the lists are restored, so the next case starts from the
        // fixture's lists with no leftover open ports.
        state.reset();
        backend->setInputDevices ({ device ("Synth In", "in-1"), device ("Other In", "in-2") });
        backend->setOutputDevices ({ device ("Synth Out", "out-1"), device ("Other Out", "out-2") });
    }
}

TEST_F (MidiPorts, APickOfNoneOrOfAVanishedDeviceClosesThePortInUse)
{
    struct Case { const char* label; juce::MidiDeviceInfo pick; const char* name; };
    // A default MidiDeviceInfo is the NONE pick. The vanished device has a name but is absent from
    // the lists. Its name is still stored, while NONE stores "NONE".
    const Case cases[] = {
        { "NONE",           {},                                 "NONE" },
        { "vanished",       device ("Gone Out", "out-gone"),    "Gone Out" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        writeFile (portsFile(), portsFileText ("Synth In", "Synth Out", "0"));
        auto state = startState();
        ASSERT_TRUE (backend->isOutputOpen ("out-1"));
        ASSERT_TRUE (backend->isInputStarted ("in-1"));

        // Both picks report failure yet still close whatever port was in use, in each direction.
        EXPECT_FALSE (state->choosePortDevice (false, c.pick));
        EXPECT_FALSE (state->choosePortDevice (true, c.pick));

        EXPECT_EQ (backend->getNumOpenOutputs(), 0);
        EXPECT_EQ (backend->getNumOpenInputs(), 0);
        EXPECT_FALSE (state->ports->isOutputOpen());
        EXPECT_FALSE (state->ports->isInputOpen());
        EXPECT_FALSE (state->ports->sendNow (oneController (1)));
        EXPECT_EQ (state->settingsStore().getPortName (0), c.name);
        EXPECT_EQ (state->settingsStore().getPortName (1), c.name);
    }
}

TEST_F (MidiPorts, APortThatFailsToOpenStaysClosedAndUnselected)
{
    // The backend refuses out-1, so the name match at start-up leaves the output closed and the
    // selection at -1 rather than 0.
    backend->makeOpeningFail ("out-1");
    writeFile (portsFile(), portsFileText ("NONE", "Synth Out", "0"));

    auto state = startState();

    EXPECT_FALSE (state->ports->isOutputOpen());
    EXPECT_EQ (state->ports->getSelectedOutput(), -1);
    EXPECT_FALSE (state->ports->sendNow (oneController (1)));

    // An index beyond the list opens nothing either.
    EXPECT_FALSE (state->openDevice (false, 7));
    EXPECT_EQ (state->ports->getSelectedOutput(), -1);
}

TEST_F (MidiPorts, SendsCarryTheirTimingToTheSelectedOutput)
{
    writeFile (portsFile(), portsFileText ("NONE", "Synth Out", "0"));
    auto state = startState();

    // The counter readings bracket sendNow, which stamps its block with the current millisecond
    // counter.
    const auto before = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (state->ports->sendNow (oneController (5)));
    ASSERT_TRUE (state->ports->sendBlock (oneController (6), 123456.0, 48000.0));
    const auto after = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (state->ports->waitForQueuedBlocks());

    const auto blocks = backend->getSentBlocks();
    ASSERT_EQ (blocks.size(), 2u);

    EXPECT_GE (blocks[0].startTimeMs, before);
    EXPECT_LE (blocks[0].startTimeMs, after);
    // sendNow uses 1000 samples per second, so sample positions count milliseconds. sendBlock
    // passes its own time and rate through unchanged.
    EXPECT_EQ (blocks[0].samplesPerSecond, 1000.0);
    ASSERT_EQ (blocks[0].messages.size(), 1u);
    EXPECT_EQ (blocks[0].messages[0].getControllerValue(), 5);

    EXPECT_EQ (blocks[1].startTimeMs, 123456.0);
    EXPECT_EQ (blocks[1].samplesPerSecond, 48000.0);
}

//==============================================================================
TEST_F (MidiPorts, AnUnchangedDeviceListKeepsItsEntriesAndPorts)
{
    writeFile (portsFile(), portsFileText ("Synth In", "Synth Out", "0"));
    auto state = startState();

    // Refreshing an unchanged list must not close or reopen the ports, nor move the selection.
    state->ports->refreshDeviceList (true);
    state->ports->refreshDeviceList (false);

    EXPECT_TRUE (backend->isInputStarted ("in-1"));
    EXPECT_TRUE (backend->isOutputOpen ("out-1"));
    EXPECT_EQ (state->ports->getSelectedInput(), 0);
    EXPECT_TRUE (state->ports->sendNow (oneController (1)));
}

TEST_F (MidiPorts, TheSelectionFollowsItsDeviceWhenTheListChanges)
{
    writeFile (portsFile(), portsFileText ("Synth In", "Synth Out", "0"));
    auto state = startState();

    // A new output appears in front: the selected one moves to position 1 and keeps sending.
    backend->setOutputDevices ({ device ("New Out", "out-0"), device ("Synth Out", "out-1") });
    // The selection follows the identifier out-1 from index 0 to index 1, and sends still reach
    // it.
    state->ports->refreshDeviceList (false);

    EXPECT_EQ (state->ports->getSelectedOutput(), 1);
    EXPECT_TRUE (state->ports->sendNow (oneController (1)));
    ASSERT_TRUE (state->ports->waitForQueuedBlocks());
    EXPECT_EQ (backend->getSentBlocks().back().deviceIdentifier, "out-1");

    // The selected input disappears: its port goes with it.
    backend->setInputDevices ({ device ("Other In", "in-2") });
    state->ports->refreshDeviceList (true);

    // An input that vanishes from the list is closed and unselected, with no backend port left.
    EXPECT_EQ (state->ports->getSelectedInput(), -1);
    EXPECT_FALSE (state->ports->isInputOpen());
    EXPECT_EQ (backend->getNumOpenInputs(), 0);
}

TEST_F (MidiPorts, SendsFromAnotherThreadWhileTheOutputIsSwitched)
{
    writeFile (portsFile(), portsFileText ("NONE", "Synth Out", "0"));
    auto state = startState();

    std::atomic<bool> stop { false };
    std::atomic<int> sent { 0 };

    // The sender keeps calling sendNow. `sent` counts only accepted sends, so a sender that gets
    // refused stops it growing.
    std::thread sender ([&]
    {
        while (! stop)
            if (state->ports->sendNow (oneController (sent % 128)))
                ++sent;
    });

    // Waits for the sender to get one more message out, however busy the machine is; only a
    // sender that no longer gets through runs into the deadline.
    const auto anotherMessageGoesOut = [&]
    {
        const int before = sent;
        // A generous 30 s deadline, so only a sender that is truly stuck fails, not a slow
        // machine.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);

        while (sent == before)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;

            std::this_thread::yield();
        }

        return true;
    };

    // The output switched back and forth, and the device list reordered under it, with
    // messages going out all along.
    bool keptSending = anotherMessageGoesOut();

    for (int i = 0; i < 100 && keptSending; ++i)
    {
        // 1 + i % 2 alternates menu entries 1 and 2, switching between the first and second
        // outputs each round.
        state->choosePort (false, 1 + i % 2);

        // Every tenth round the list is reversed and restored, with a refresh after each, so
        // indexes move under the sender.
        if (i % 10 == 0)
        {
            backend->setOutputDevices ({ device ("Other Out", "out-2"), device ("Synth Out", "out-1") });
            state->ports->refreshDeviceList (false);
            backend->setOutputDevices ({ device ("Synth Out", "out-1"), device ("Other Out", "out-2") });
            state->ports->refreshDeviceList (false);
        }

        keptSending = anotherMessageGoesOut();
    }

    stop = true;
    sender.join();

    EXPECT_TRUE (keptSending);
    // Despite the switching, exactly one output is left open.
    EXPECT_EQ (backend->getNumOpenOutputs(), 1);

    // Every block went to one of the two real outputs, never to a closed or unknown port.
    for (auto& block : backend->getSentBlocks())
        EXPECT_TRUE (block.deviceIdentifier == "out-1" || block.deviceIdentifier == "out-2");
}

// Uses this machine's own devices rather than the fixture's backend. The send check applies only
// when no output is listed, where sending must be refused.
TEST (JuceMidiBackendOnThisMachine, StartsAndStopsWithoutDevices)
{
    TempFolder temp;
    MidiCntrState state ({ temp.root.getChildFile ("VelkorSettings"), nullptr });
    auto bank = std::make_unique<Bank_Program> ("Program Bank");
    // The bank is set to its defaults before the state takes ownership of it through the move.
    bank->initialiseToDefault();
    state.initialise (std::move (bank));

    if (state.ports->getAvailableDevices (false).isEmpty())
    {
        EXPECT_FALSE (state.ports->sendNow (oneController (1)));
    }
}
