// A host that calls each built bundle from several threads at once, as a busy DAW does: program
// changes and saves, state restores straight into the component, instances made and freed, and
// the editor opened and closed meanwhile. Every change gesture the host hears ends once.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "BundleLoader.h"
#include "HostState.h"
#include "support/MessagePump.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
constexpr int programIndex = 184;       // a program of the synth's current bank
constexpr int numSoundParameters = 184;

/** The change gestures the host hears of each parameter of one instance, on whichever thread
    they come: how many begins and ends, each begin that comes while the parameter's gesture
    is open and each end that comes while it is not.
*/
class GestureLedger : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureLedger (juce::AudioPluginInstance& p) : plugin (p), tallies ((size_t) p.getParameters().size())
    {
        for (auto* parameter : plugin.getParameters())
            parameter->addListener (this);
    }

    ~GestureLedger() override
    {
        for (auto* parameter : plugin.getParameters())
            parameter->removeListener (this);
    }

    struct Tally
    {
        int begins = 0, ends = 0, beginsWhileOpen = 0, endsWithoutBegin = 0;
        bool open = false;
    };

    Tally tallyOf (int index) const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return tallies[(size_t) index];
    }

    bool anyOpen() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return std::any_of (tallies.begin(), tallies.end(), [] (const Tally& t) { return t.open; });
    }

    int size() const    { return (int) tallies.size(); }

    // Signalled whenever a gesture begins on a thread that is not the host's message thread.
    juce::WaitableEvent gestureFromAnotherThread;

private:
    void parameterValueChanged (int, float) override {}

    void parameterGestureChanged (int index, bool starting) override
    {
        if (starting && ! juce::MessageManager::existsAndIsCurrentThread())
            gestureFromAnotherThread.signal();

        const std::lock_guard<std::mutex> lock (mutex);
        auto& t = tallies[(size_t) index];

        if (starting)
        {
            ++t.begins;
            t.beginsWhileOpen += t.open ? 1 : 0;
        }
        else
        {
            ++t.ends;
            t.endsWithoutBegin += t.open ? 0 : 1;
        }

        t.open = starting;
    }

    juce::AudioPluginInstance& plugin;
    mutable std::mutex mutex;
    std::vector<Tally> tallies;
};

/** The component's state in a sound of its own (`seed` picks each sound parameter's value),
    as JUCE's hosting saves it.
*/
juce::MemoryBlock componentStateWithSound (juce::AudioPluginInstance& plugin, int seed)
{
    for (int i = 0; i < numSoundParameters; ++i)
    {
        auto* p = plugin.getParameters()[i];
        const int scale = juce::jmax (1, p->getNumSteps() - 1);
        p->setValueNotifyingHost ((float) ((i * 7 + seed * 31) % (scale + 1)) / (float) scale);
    }

    juce::MemoryBlock project, state;
    plugin.getStateInformation (project);

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (project.getData(), (int) project.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            state.fromBase64Encoding (component->getAllSubText().trim());

    return state;
}

class BundleHostThreads : public HostedBundleTest {};
} // namespace

TEST_P (BundleHostThreads, EveryGestureTheHostHearsEndsOnceWhateverItsThreadsDo)
{
    auto plugin = loader.instantiate();
    ASSERT_NE (plugin, nullptr);
    auto* component = componentOf (*plugin);
    ASSERT_NE (component, nullptr);

    std::vector<juce::MemoryBlock> states;

    for (int seed = 0; seed < 3; ++seed)
        states.push_back (componentStateWithSound (*plugin, seed));

    const GestureLedger ledger (*plugin);

    // Each thread does a fixed amount of work. JUCE's hosting queues the changes a thread
    // makes off its message thread and applies them inside its next state call, on that
    // thread; PROGRAM brings in a program of the synth's bank, which the plug-in then tells
    // the host of from its own message loop.
    constexpr int numCallers = 3, roundsPerCaller = 20, instancesMade = 2, roundsPerEditor = 10;
    std::atomic<int> callersRunning { numCallers }, othersDone { 0 }, roundsDone { 0 };
    std::atomic<bool> othersRunning { true };
    std::vector<std::thread> threads;

    for (int caller = 0; caller < numCallers; ++caller)
    {
        threads.emplace_back ([&, caller]
        {
            for (int round = 0; round < roundsPerCaller; ++round)
            {
                juce::MemoryBlock saved;
                plugin->getParameters()[programIndex]->setValueNotifyingHost ((float) ((caller * 40 + round) % 128) / 127.0f);
                plugin->getStateInformation (saved);

                if (round % 4 == caller)
                {
                    plugin->setCurrentProgram ((caller + round * 3) % 128);
                    saved.reset();
                    plugin->getStateInformation (saved);
                }

                ++roundsDone;
            }

            --callersRunning;
        });
    }

    // Another thread restores a state straight into the component over and over, and three
    // times in a row whenever a gesture has reached the host from beside its message thread.
    threads.emplace_back ([&]
    {
        for (int k = 0; othersRunning; ++k)
        {
            const int times = ledger.gestureFromAnotherThread.wait (0.0) ? 3 : 1;

            for (int i = 0; i < times; ++i)
            {
                auto& state = states[(size_t) ((k + i) % (int) states.size())];
                Steinberg::MemoryStream stream (state.getData(), (Steinberg::TSize) state.getSize());
                component->setState (&stream);
            }

            std::this_thread::yield();
        }

        ++othersDone;
    });

    // And another makes and frees instances of the same bundle.
    threads.emplace_back ([&]
    {
        for (int i = 0; i < instancesMade; ++i)
            loader.instantiate().reset();

        ++othersDone;
    });

    // The host's message thread serves the locks that the other threads take for their
    // calls, and opens and closes the editor every few rounds.
    for (int editorsShown = 0; callersRunning > 0;)
    {
        MessagePump::dispatchPending();
        std::this_thread::yield();

        if (roundsDone >= (editorsShown + 1) * roundsPerEditor)
        {
            ++editorsShown;
            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
            MessagePump::dispatchPending();

            if (editor != nullptr)
                plugin->editorBeingDeleted (editor.get());
        }
    }

    othersRunning = false;

    while (othersDone < 2)
    {
        MessagePump::dispatchPending();     // instances are made through it
        std::this_thread::yield();
    }

    for (auto& t : threads)
        t.join();

    // Whatever the plug-in still has to tell. A gesture stays open across calls only while the
    // editor is dragged, which this host never does; every other one begins and ends within
    // one call on the host's thread. So once the threads are done and the queue has run, none
    // is open: nothing here waits for the bundle's timers.
    MessagePump::dispatchPending();
    EXPECT_FALSE (ledger.anyOpen());

    for (int i = 0; i < ledger.size(); ++i)
    {
        const auto t = ledger.tallyOf (i);
        ASSERT_EQ (t.beginsWhileOpen, 0) << "parameter " << i << ": a begin while its gesture was open";
        ASSERT_EQ (t.endsWithoutBegin, 0) << "parameter " << i << ": an end without a begin";
        ASSERT_EQ (t.begins, t.ends) << "parameter " << i;
    }
}

namespace
{
/** The program a slot holds in our bytes of a state. */
juce::MemoryBlock slotIn (const juce::MemoryBlock& ours, int slot)
{
    return { static_cast<const char*> (ours.getData()) + slotsOffset + (size_t) slot * 256, 256 };
}

/** Each slot's own program: the one the state held, named after its slot. */
juce::MemoryBlock ownSound (const juce::MemoryBlock& ours, int slot)
{
    auto program = slotIn (ours, slot);
    const auto name = ("Sound " + juce::String (slot).paddedLeft ('0', 3)).paddedRight (' ', 16);
    program.copyFrom (name.toRawUTF8(), (int) nameOffset, 16);
    return program;
}
} // namespace

TEST_P (BundleHostThreads, AProgramChangeAndASaveOnTwoThreadsLeaveEverySlotItsOwnSound)
{
    auto plugin = loader.instantiate();
    ASSERT_NE (plugin, nullptr);

    // Every slot holds a sound of its own; slot 0 is being edited.
    {
        HostState start (*plugin);
        auto ours = start.ours();
        ASSERT_EQ (ours.getSize(), bankStateSize);

        for (int slot = 0; slot < 128; ++slot)
            ours.copyFrom (ownSound (ours, slot).getData(), (int) (slotsOffset + (size_t) slot * 256), 256);

        ours.copyFrom (ownSound (ours, 0).getData(), (int) currentProgramOffset, 256);
        ours[currentSlotOffset] = 0;
        start.setOurs (ours);
        start.restoreInto (*plugin);
    }

    const auto expected = HostState (*plugin).ours();
    ASSERT_EQ (expected.getSize(), bankStateSize);

    for (int slot = 0; slot < 128; ++slot)
        ASSERT_EQ (slotIn (expected, slot), ownSound (expected, slot)) << "slot " << slot;

    // The host's message thread changes programs (through the wrapper's program parameter,
    // which JUCE's hosting sets at once there) while another of its threads saves the
    // component's state, as a host that saves its project in the background does.
    auto* component = componentOf (*plugin);
    ASSERT_NE (component, nullptr);
    std::atomic<bool> changing { true };

    std::thread saver ([&]
    {
        while (changing)
        {
            Steinberg::MemoryStream stream;
            component->getState (&stream);
        }
    });

    for (int round = 0; round < 3000; ++round)
    {
        plugin->setCurrentProgram ((round * 37 + 1) % 128);
        MessagePump::dispatchPending();
    }

    changing = false;
    saver.join();
    MessagePump::dispatchPending();

    const auto ours = HostState (*plugin).ours();
    ASSERT_EQ (ours.getSize(), bankStateSize);
    std::vector<int> lost;

    for (int slot = 0; slot < 128; ++slot)
        if (slotIn (ours, slot) != slotIn (expected, slot))
            lost.push_back (slot);

    EXPECT_TRUE (lost.empty()) << lost.size() << " slots hold another sound, the first slot " << lost.front();
}

INSTANTIATE_TEST_SUITE_P (Bundles, BundleHostThreads, testing::ValuesIn (hostedBundles),
                          hostedBundleName);
