// A value told to the host belongs to the sound it was read from: neither the report nor the
// host's echo of it lands in the program or restored state that replaced it, nor goes to the
// synth, and the host ends a restore holding the restored values.
#include "adapter/ProcessorBlockTestSupport.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
constexpr int reportedIndex = 20;       // filter cutoff
constexpr int oldValue = 90;            // the edited sound's, told to the host
constexpr int newValue = 33;            // slot 1's

/** A program whose reported parameter holds the value, and every other byte its seed. */
std::array<juce::uint8, ProgramImage::size> programWith (int value)
{
    std::array<juce::uint8, ProgramImage::size> image {};
    image.fill (7);
    image[(size_t) reportedIndex] = (juce::uint8) value;
    return image;
}
} // namespace

class ProcessorReportProgram : public ProcessorBlock
{
protected:
    /** A processor whose slot 1 holds newValue, with the setup's messages and events taken away. */
    std::unique_ptr<VelkorAudioProcessor> makeWithSlotOne()
    {
        auto p = makeProcessor();
        auto& bank = p->getMidiCntrState().bankStore().pluginBank();
        const auto slotOne = programWith (newValue);
        bank.setProgram (1, slotOne.data(), slotOne.size());
        prepare (*p, 48000.0, 256);
        backend->clearSentBlocks();
        return p;
    }

    static std::array<juce::uint8, ProgramImage::size> editBuffer (VelkorAudioProcessor& p)
    {
        std::array<juce::uint8, ProgramImage::size> image {};
        p.getMidiCntrState().bankStore().pluginBank().copyEditBuffer (image.data(), image.size());
        return image;
    }

    /** The value the host last heard for the reported parameter. */
    static float lastHeard (const HostRecorder& host)
    {
        for (auto r = host.reports.rbegin(); r != host.reports.rend(); ++r)
            if (r->kind == HostRecorder::Report::change && r->index == reportedIndex)
                return r->value;

        return -1.0f;
    }

    static float normalised (VelkorAudioProcessor& p, int value)
    {
        return (float) value / (float) p.getParameterScale (reportedIndex);
    }

    /** Nothing of the old value reached the new program, the synth or the editor. */
    void expectSlotOneUntouched (VelkorAudioProcessor& p)
    {
        EXPECT_EQ (editBuffer (p), programWith (newValue));
        EXPECT_TRUE (sentBytes (p.getMidiCntrState().synthLink().ports()).empty());

        for (auto e : p.getMidiCntrState().eventHub().takeEvents())
            EXPECT_NE (e.kind(), StateEventKind::parameterChanged);
    }
};

TEST_F (ProcessorReportProgram, AProgramChangeBetweenAReportsReadAndItsHostCallKeepsTheNewProgram)
{
    auto p = makeWithSlotOne();
    auto& store = p->getMidiCntrState().bankStore();

    // The framework hands each report straight back to the parameter, which takes it when
    // it differs from the parameter's value. No block has run: only the report's own
    // moment tells this hand-back from a value the host sets between blocks.
    HostRecorder host (*p, true);

    // The edited sound is replaced as a whole (a dump from the synth): the host hears its values.
    const auto edited = programWith (oldValue);
    store.pluginBank().setEditBuffer (edited.data(), edited.size());

    // Just as the report has read the value, the host changes the program on another thread.
    bool changed = false;
    p->setReportHook ([&] (int index)
    {
        if (index != reportedIndex || changed)
            return;

        changed = true;
        std::thread ([&store] { store.changePresets ([] (BankStore::PresetChange& presets) { presets.select (1); }); }).join();
    });

    p->updateHostAfterEditBufferChange();
    ASSERT_TRUE (changed);
    EXPECT_EQ (host.count (HostRecorder::Report::change, reportedIndex), 1) << "the host heard the old value";

    p->getMidiCntrState().eventHub().takeEvents();
    expectSlotOneUntouched (*p);

    // The watch then tells the host the new program's value, which goes nowhere else either.
    p->updateHostAfterEditBufferChange();
    ASSERT_EQ (host.count (HostRecorder::Report::change, reportedIndex), 2);
    EXPECT_FLOAT_EQ (lastHeard (host), normalised (*p, newValue));
    expectSlotOneUntouched (*p);
}

TEST_F (ProcessorReportProgram, AnEchoFromBeforeAProgramChangeIsDroppedAndAutomationAfterItApplies)
{
    auto p = makeWithSlotOne();
    auto& state = p->getMidiCntrState();
    HostRecorder host (*p);
    hostBlock (*p);                             // the host plays: its audio thread has run blocks

    // An edit reaches the host; before the host's next block hands it back, the host chooses
    // slot 1 (whose value it hears at once).
    p->setParameterFromEditor (reportedIndex, oldValue, true, false);
    p->setCurrentProgram (1);
    EXPECT_FLOAT_EQ (lastHeard (host), normalised (*p, newValue));
    state.eventHub().takeEvents();

    // The block's parameter changes carry the old value, as the VST3 wrapper hands it on.
    hostBlock (*p, { { reportedIndex, normalised (*p, oldValue) } });
    expectSlotOneUntouched (*p);

    // The host's own automation applies: another value at once, and the old value itself
    // once its echo is long past.
    hostBlock (*p, { { reportedIndex, normalised (*p, 50) } });
    EXPECT_EQ (state.bankStore().pluginBank().getEditBufferByte (reportedIndex), 50);
    EXPECT_EQ (flatten (sentMessages()), nrpnBytes (nrpnOf (reportedIndex), 50));

    for (juce::uint32 block = 0; block < HostParameters::echoBlocks; ++block)
        hostBlock (*p);

    hostBlock (*p, { { reportedIndex, normalised (*p, oldValue) } });
    EXPECT_EQ (state.bankStore().pluginBank().getEditBufferByte (reportedIndex), oldValue);
}

TEST_F (ProcessorReportProgram, AValueTheHostSetsBetweenBlocksAppliesHoweverLongAfterAProgramChange)
{
    // The host played, and stopped: it runs no block now. The musician edits the sound in our
    // editor, chooses slot 1 in the host, and then types the edited value into the host's own
    // control of that parameter.
    auto p = makeWithSlotOne();
    auto& state = p->getMidiCntrState();
    HostRecorder host (*p);
    hostBlock (*p);

    p->setParameterFromEditor (reportedIndex, oldValue, true, false);
    p->setCurrentProgram (1);
    state.eventHub().takeEvents();
    const auto heard = host.reports.size();

    // The host's user-interface thread sets it between blocks, as the VST3 wrapper passes a
    // value from the edit controller on while the transport stands.
    setHostValue (*p, reportedIndex, normalised (*p, oldValue));

    EXPECT_EQ (state.bankStore().pluginBank().getEditBufferByte (reportedIndex), oldValue);
    EXPECT_EQ (flatten (sentMessages()), nrpnBytes (nrpnOf (reportedIndex), oldValue));
    EXPECT_EQ (eventKinds (state), std::vector<StateEventKind> { StateEventKind::parameterChanged });

    link.pump();
    EXPECT_EQ (synth.getEditBuffer()[(size_t) reportedIndex], oldValue);

    // The host holds what it set: the watch tells it nothing else.
    p->updateHostAfterEditBufferChange();
    EXPECT_EQ (host.reports.size(), heard);
    EXPECT_FLOAT_EQ (hostValue (*p, reportedIndex), normalised (*p, oldValue));
}

TEST_F (ProcessorReportProgram, AnEchoIsDroppedOnWhicheverOfTheHostsThreadsRunsTheBlock)
{
    // A host that sizes its pool of audio threads by a workstation's many cores: every one of
    // them has run blocks, of this instance and of another one in the project, and the block
    // after a program change may come on any of them.
    constexpr int poolSize = 80;
    auto p = makeWithSlotOne();
    auto other = makeProcessor();
    prepare (*other, 48000.0, 256);
    std::vector<std::unique_ptr<HostAudioThread>> pool;

    for (int i = 0; i < poolSize; ++i)
    {
        pool.push_back (std::make_unique<HostAudioThread>());
        hostBlock (*pool.back(), *p);
        hostBlock (*pool.back(), *other);
    }

    for (int i = 0; i < poolSize; ++i)
    {
        SCOPED_TRACE (i);
        p->setParameterFromEditor (reportedIndex, oldValue, true, false);
        p->setCurrentProgram (1);
        p->getMidiCntrState().eventHub().takeEvents();
        backend->clearSentBlocks();

        hostBlock (*pool[(size_t) i], *p, { { reportedIndex, normalised (*p, oldValue) } });
        expectSlotOneUntouched (*p);
    }
}

TEST_F (ProcessorReportProgram, AnEchoIsDroppedInEveryInstanceWhoseBlocksOneThreadRuns)
{
    // With multi-core processing off, a host runs the blocks of every instance in the project
    // on its one audio thread, in turn: between two blocks of one instance the thread runs a
    // block of each other one. Each instance's sound is edited and then replaced by slot 1
    // before its next block, which carries the edit's echo. Both projects hold more
    // instances than a thread marks.
    static_assert (HostParameters::marksPerThread < 9);

    for (const int numInstances : { 9, 16 })
    {
        SCOPED_TRACE (numInstances);
        std::vector<std::unique_ptr<VelkorAudioProcessor>> project;
        HostAudioThread audio;

        for (int i = 0; i < numInstances; ++i)
            project.push_back (makeWithSlotOne());

        for (auto& p : project)
            hostBlock (audio, *p);

        for (auto& p : project)
        {
            p->setParameterFromEditor (reportedIndex, oldValue, true, false);
            p->setCurrentProgram (1);
            p->getMidiCntrState().eventHub().takeEvents();
        }

        backend->clearSentBlocks();

        for (auto& p : project)
            hostBlock (audio, *p, { { reportedIndex, normalised (*p, oldValue) } });

        for (auto& p : project)
            expectSlotOneUntouched (*p);
    }
}

TEST_F (ProcessorReportProgram, AThreadThatRanBlocksAndEndedLeavesNoMarkForTheNextWithItsId)
{
    // The host's audio thread runs the last blocks before the host stops processing, as the
    // musician edits the sound and then chooses slot 1; the thread ends.
    auto p = makeWithSlotOne();
    auto& state = p->getMidiCntrState();
    juce::Thread::ThreadID endedId = nullptr;

    {
        HostAudioThread audio;
        audio.call ([&] { endedId = juce::Thread::getCurrentThreadId(); });
        hostBlock (audio, *p);
        p->setParameterFromEditor (reportedIndex, oldValue, true, false);
        p->setCurrentProgram (1);
        hostBlock (audio, *p);
    }

    state.eventHub().takeEvents();
    backend->clearSentBlocks();

    // The musician types the edited value into the host's own control: the host sets it from
    // a new thread of its own, to which the system gives the ended thread's id (as it does at
    // once for a thread of the same stack size). It is no echo: it applies.
    bool sameId = false;

    for (int attempt = 0; attempt < 100 && ! sameId; ++attempt)
    {
        std::thread ([&]
        {
            sameId = juce::Thread::getCurrentThreadId() == endedId;

            if (sameId)
                setHostValue (*p, reportedIndex, normalised (*p, oldValue));
        }).join();
    }

    ASSERT_TRUE (sameId) << "the system gave no new thread the ended one's id";
    EXPECT_EQ (state.bankStore().pluginBank().getEditBufferByte (reportedIndex), oldValue);
    EXPECT_EQ (flatten (sentMessages()), nrpnBytes (nrpnOf (reportedIndex), oldValue));
}

TEST_F (ProcessorReportProgram, AutomationInTheFirstBlockAfterARestoreAppliesWhateverWasReportedBefore)
{
    // The project the host restores holds newValue. The musician edits oldValue in the
    // editor, which the host hears; then the host restores its project on a thread of its
    // own, reads every value back, and automates oldValue in its first block after.
    auto p = makeWithSlotOne();
    auto& bank = p->getMidiCntrState().bankStore().pluginBank();
    hostBlock (*p);                             // the host plays: its audio thread has run blocks

    const auto restoredSound = programWith (newValue);
    bank.setEditBuffer (restoredSound.data(), restoredSound.size());
    p->updateHostAfterEditBufferChange();
    juce::MemoryBlock project;
    p->getStateInformation (project);

    p->setParameterFromEditor (reportedIndex, oldValue, true, false);
    std::thread ([&] { p->setStateInformation (project.getData(), (int) project.getSize()); }).join();
    ASSERT_EQ (editBuffer (*p), restoredSound);

    hostBlock (*p, { { reportedIndex, normalised (*p, oldValue) } });
    EXPECT_EQ (bank.getEditBufferByte (reportedIndex), oldValue);
    EXPECT_EQ (flatten (takeSentBytes (p->getMidiCntrState().synthLink().ports())), nrpnBytes (nrpnOf (reportedIndex), oldValue));

    // What is reported after the restore still counts: an edit, then slot 1, and the edit's
    // echo in the next block goes nowhere.
    p->setParameterFromEditor (reportedIndex, 50, true, false);
    p->setCurrentProgram (1);
    p->getMidiCntrState().eventHub().takeEvents();
    hostBlock (*p, { { reportedIndex, normalised (*p, 50) } });
    expectSlotOneUntouched (*p);
}

namespace
{
/** The host's own view of every parameter: what it read back after its restore, and each
    report since. Reports come on the message thread, the read on the host's restoring thread.
*/
struct HostView : public juce::AudioProcessorListener
{
    explicit HostView (juce::AudioProcessor& p) : processor (p), values ((size_t) p.getParameters().size())
    {
        processor.addListener (this);
    }

    ~HostView() override    { processor.removeListener (this); }

    void readAll()
    {
        const std::lock_guard<std::mutex> lock (mutex);

        for (size_t i = 0; i < values.size(); ++i)
            values[i] = processor.getParameters()[(int) i]->getValue();
    }

    float valueOf (int index)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return values[(size_t) index];
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        values[(size_t) index] = value;
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    std::mutex mutex;
    std::vector<float> values;
};
} // namespace

TEST_F (ProcessorReportProgram, ARestoreOnAHostThreadOutlastsAReportOfTheSoundBeforeIt)
{
    auto p = makeWithSlotOne();
    auto& bank = p->getMidiCntrState().bankStore().pluginBank();
    p->setHostWaitLimit (std::chrono::milliseconds (60000));      // the interleaving, not the clock, decides

    // The project the host restores holds newValue; then the sound is replaced (a dump from
    // the synth) and the message thread's watch reports it.
    const auto restoredSound = programWith (newValue);
    bank.setEditBuffer (restoredSound.data(), restoredSound.size());
    p->updateHostAfterEditBufferChange();
    juce::MemoryBlock project;
    p->getStateInformation (project);

    const auto replacedSound = programWith (oldValue);
    bank.setEditBuffer (replacedSound.data(), replacedSound.size());

    // Just as the report has read the replaced sound's value, the host restores its project
    // on a thread of its own and reads every value back, as it does after a restore. The
    // report either goes on after the restore has finished, or while it waits.
    HostView host (*p);
    std::mutex mutex;
    std::condition_variable stepped;
    bool restored = false, restoreWaits = false, restoreStarted = false;
    std::thread restorer;

    const auto note = [&] (bool& flag)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        flag = true;
        stepped.notify_all();
    };

    p->setMessageThreadWaitHook ([&] { note (restoreWaits); });
    p->setReportHook ([&] (int index)
    {
        if (index != reportedIndex || restoreStarted)
            return;

        restoreStarted = true;
        restorer = std::thread ([&]
        {
            p->setStateInformation (project.getData(), (int) project.getSize());
            host.readAll();
            note (restored);
        });

        std::unique_lock<std::mutex> lock (mutex);
        ASSERT_TRUE (stepped.wait_for (lock, std::chrono::seconds (60), [&] { return restored || restoreWaits; }));
    });

    p->updateHostAfterEditBufferChange();
    ASSERT_TRUE (restorer.joinable());
    restorer.join();

    // Before the message loop turns again, the host holds the restored sound, as does the plug-in.
    EXPECT_FLOAT_EQ (host.valueOf (reportedIndex), normalised (*p, newValue));
    EXPECT_EQ (editBuffer (*p), restoredSound);

    MessagePump::dispatchPending();
    p->updateHostAfterEditBufferChange();
    EXPECT_FLOAT_EQ (host.valueOf (reportedIndex), normalised (*p, newValue));
    EXPECT_EQ (editBuffer (*p), restoredSound);
}
