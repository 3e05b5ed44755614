// The controller state's start-up and shut-down, in their order.
#include "engine/StateTestSupport.h"

#include <thread>

// Tests of the order in which the controller state starts up and shuts down, run against the
// in-process MIDI backend. Each test's backend offers one input and one output, and the fixture
// writes a ports file that names both, so initialise opens them. Callbacks on the backend's open
// and close events check what exists, or has been saved, at that exact moment. Those callbacks
// capture the test's locals by reference, so TearDown clears them.
class StateLifecycle : public ControllerStateTest
{
protected:
    void SetUp() override
    {
        backend->setInputDevices ({ device ("Synth In", "in-1") });
        backend->setOutputDevices ({ device ("Synth Out", "out-1") });
        writeFile (portsFile(), portsFileText ("Synth In", "Synth Out"));
    }

    void TearDown() override
    {
        backend->onInputOpened = nullptr;
        backend->onInputClosed = nullptr;
    }
};

TEST_F (StateLifecycle, EveryBankExistsBeforeTheInputOpens)
{
    MidiCntrState state (options());
    int opened = 0;

    // This runs inside initialise at the moment the input opens. An ASSERT here only leaves the
    // lambda, so the count checked below shows whether the checks ran.
    backend->onInputOpened = [&] (const juce::String&)
    {
        ++opened;
        ASSERT_TRUE (state.bankStore().hasBanks());
        EXPECT_EQ (state.bankStore().pluginBank().getEditBufferSize(), 256);

        for (const auto* bank : state.bankStore().getSynthBanks())
        {
            ASSERT_NE (bank, nullptr);
            EXPECT_EQ (bank->getBankDataSize(), Bank_Program::bankSize);
        }
    };

    state.initialise (makePluginBank());

    EXPECT_EQ (opened, 1);
    EXPECT_TRUE (backend->isInputStarted ("in-1"));
}

TEST_F (StateLifecycle, TheInputIsClosedBeforeAnythingIsSaved)
{
    auto state = startState();
    state->settingsStore().settings().setItem (6, "777");
    state->bankStore().synthBank (0).setProgram (0, juce::Array<juce::uint8> { 1, 2, 3 });
    // startState may already have written the bank data file. Deleting it means that finding it
    // afterwards proves the shut-down wrote it.
    bankDataFile().deleteFile();

    bool checked = false;

    // When the input closes, neither the new setting nor the bank data file may be on disk yet.
    backend->onInputClosed = [&] (const juce::String&)
    {
        checked = true;
        EXPECT_EQ (readBytes (settingsFile()).find ("^|777|^"), std::string::npos);
        EXPECT_FALSE (bankDataFile().exists());
        EXPECT_TRUE (backend->isOutputOpen ("out-1"));     // the output goes last
    };

    state.reset();

    EXPECT_TRUE (checked);
    EXPECT_NE (readBytes (settingsFile()).find ("^|777|^"), std::string::npos);
    EXPECT_TRUE (bankDataFile().existsAsFile());
    EXPECT_EQ (backend->getNumOpenInputs() + backend->getNumOpenOutputs(), 0);
}

TEST_F (StateLifecycle, MessagesArrivingDuringShutDownTouchNothingFreed)
{
    // Twenty rounds repeat the race, which makes it likelier that a delivery lands inside the
    // shut-down window.
    for (int round = 0; round < 20; ++round)
    {
        auto state = startState();
        std::atomic<int> delivered { 0 };
        std::atomic<int> deliveredAfterShutDown { 0 };
        std::atomic<bool> shutDown { false };
        std::atomic<bool> stop { false };

        std::thread synth ([&]
        {
            const auto note = juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100);

            while (! stop)
            {
                // A delivery that began before the shut-down ended may still count; one that
                // began after it must reach nothing.
                const bool afterShutDown = shutDown;
                const int count = backend->deliver (note);
                delivered += count;

                if (afterShutDown)
                    deliveredAfterShutDown += count;
            }
        });

        // The shut-down should begin while messages are flowing, so wait for at least ten
        // deliveries.
        while (delivered < 10)
            std::this_thread::yield();

        state.reset();
        // This is set only after reset returns, so a delivery that read true began after the state
        // was gone.
        shutDown = true;

        // With the state gone, a delivery made directly on this thread reaches no receiver.
        EXPECT_EQ (backend->deliver (juce::MidiMessage::noteOff (1, 60)), 0);

        stop = true;
        synth.join();

        EXPECT_EQ (deliveredAfterShutDown.load(), 0) << "nothing delivered once the state is gone";
    }
}

TEST_F (StateLifecycle, NotesFromTheSynthAreQueuedAsEvents)
{
    auto state = startState();

    // All three messages are delivered, but only the note-ons are queued. The note-on on channel 2
    // has velocity 0, so it becomes a note-off, and the controller event yields no event.
    EXPECT_EQ (backend->deliver (juce::MidiMessage::noteOn (16, 60, (juce::uint8) 100)), 1);
    EXPECT_EQ (backend->deliver (juce::MidiMessage::noteOn (2, 61, (juce::uint8) 0)), 1);
    EXPECT_EQ (backend->deliver (juce::MidiMessage::controllerEvent (1, 7, 5)), 1);

    EXPECT_EQ (state->eventHub().takeEvents(), (std::vector<StateEvent> { StateEvent::noteOn (16, 60, 100),
                                                                StateEvent::noteOff (2, 61) }));
}

TEST_F (StateLifecycle, AStateThatWasNeverInitialisedWritesNothing)
{
    {
        // This state is never initialised, so its destructor must write no files, even though an
        // event was posted.
        MidiCntrState state (options());
        state.eventHub().postEvent (StateEvent::noteOn (1, 60, 1));
    }

    EXPECT_FALSE (settingsFile().exists());
    EXPECT_FALSE (bankDataFile().exists());
}
