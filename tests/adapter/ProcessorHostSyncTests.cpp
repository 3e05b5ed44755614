// The host follows the edited sound: after the edit buffer is replaced as a whole, every
// parameter whose value changed reaches the host, and nothing goes back to the synth.
#include "adapter/ProcessorTestSupport.h"

#include "core/adapter/PluginState.h"

#include <functional>
#include <thread>

using Report = HostRecorder::Report;

namespace
{
juce::Array<juce::uint8> imageWith (int seed)
{
    juce::Array<juce::uint8> image;

    for (int i = 0; i < ProgramImage::size; ++i)
        image.add ((juce::uint8) ((i * 5 + seed) & 0x7f));

    return image;
}
} // namespace

class ProcessorHostSync : public ProcessorTest
{
protected:
    /** The value in range of every parameter, as the host should know it. */
    static std::vector<int> valuesInRange (VelkorAudioProcessor& p)
    {
        std::vector<int> values;

        for (int i = 0; i < 443; ++i)
            values.push_back (p.getHostParameters().getValueInRange (i));

        return values;
    }

    /** Each parameter whose value differs is reported once, inside a gesture of its own and
        with its new value; no other parameter is reported.
    */
    static void expectReportsOfChanges (VelkorAudioProcessor& p, const HostRecorder& host,
                                        const std::vector<int>& before, int firstIndex, int endIndex)
    {
        const auto after = valuesInRange (p);
        int changed = 0;

        for (int i = firstIndex; i < endIndex; ++i)
        {
            const int expected = after[(size_t) i] != before[(size_t) i] ? 1 : 0;
            changed += expected;

            ASSERT_EQ (host.count (Report::begin, i), expected) << i;
            ASSERT_EQ (host.count (Report::change, i), expected) << i;
            ASSERT_EQ (host.count (Report::end, i), expected) << i;
        }

        EXPECT_GT (changed, 0);

        for (size_t r = 0; r < host.reports.size(); ++r)
        {
            const auto& report = host.reports[r];

            if (report.kind != Report::change || report.index < firstIndex || report.index >= endIndex)
                continue;

            EXPECT_FLOAT_EQ (report.value, hostValue (p, report.index)) << report.index;
            ASSERT_GT (r, 0u);
            EXPECT_EQ (host.reports[r - 1].kind, Report::begin) << report.index;
            ASSERT_LT (r + 1, host.reports.size());
            EXPECT_EQ (host.reports[r + 1].kind, Report::end) << report.index;
        }
    }
};

TEST_F (ProcessorHostSync, EveryWayTheEditBufferIsReplacedReachesTheHost)
{
    struct Case
    {
        const char* label;
        bool instrumentOnly;
        std::function<void (VelkorAudioProcessor&)> replace;
    };

    const Case cases[] = {
        { "a preset slot chosen", false, [] (VelkorAudioProcessor& p)
            {
                p.getMidiCntrState().bankStore().pluginBank().setProgram (5, imageWith (5));
                p.setCurrentProgram (5);
            } },
        { "a preset applied", false, [] (VelkorAudioProcessor& p)
            {
                juce::MemoryBlock preset;
                VelkorAudioProcessor::appendStringBytes (VelkorAudioProcessor::getSinglePresetHeader(), preset);
                preset.append (imageWith (9).begin(), 256);
                p.setCurrentProgramStateInformation (preset.getData(), (int) preset.getSize());
            } },
        { "the synth's edit buffer received", false, [this] (VelkorAudioProcessor& p)
            {
                const auto source = imageWith (3);
                TestSynthesizer::Image image {};
                std::copy (source.begin(), source.end(), image.begin());
                synth.setEditBuffer (image);
                p.getMidiCntrState().synthLink().requestEditBuffer();
                link.pump();
            } },
        { "a program chosen on the synth", false, [this] (VelkorAudioProcessor&)
            {
                synth.selectProgram (1, 9);
                MessagePump::dispatchPending();
            } },
        { "the host's PROGRAM parameter", false, [] (VelkorAudioProcessor& p)
            {
                setHostValue (p, 184, 40.0f / 127.0f);
            } },
        { "a program change in the host's MIDI", true, [] (VelkorAudioProcessor& p)
            {
                juce::MidiBuffer midi;
                midi.addEvent (juce::MidiMessage::programChange (1, 60), 0);
                juce::AudioBuffer<float> audio (2, 64);
                audio.clear();
                p.prepareToPlay (48000.0, 64);
                p.processBlock (audio, midi);       // on the audio thread, which cannot post
            } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);

        if (c.instrumentOnly && ! VelkorAudioProcessor::isInstrumentBuild())
            continue;

        auto p = makeProcessor();
        HostRecorder host (*p, true);       // the host plays back what it is told
        const auto before = valuesInRange (*p);
        const auto revision = p->getMidiCntrState().bankStore().pluginBank().getEditBufferRevision();

        c.replace (*p);
        ASSERT_NE (p->getMidiCntrState().bankStore().pluginBank().getEditBufferRevision(), revision);

        link.pump();
        backend->clearSentBlocks();
        p->updateHostAfterEditBufferChange();

        expectReportsOfChanges (*p, host, before, 0, 184);
        EXPECT_TRUE (sentMessages().empty()) << "the synth hears nothing of it";

        // Told once: looking again finds nothing new.
        letGesturesRunOut (*p);
        host.reports.clear();
        p->updateHostAfterEditBufferChange();
        EXPECT_TRUE (host.reports.empty());
    }
}

TEST_F (ProcessorHostSync, AnUnchangedSoundTellsTheHostNothing)
{
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    p->setCurrentProgram (2);
    p->updateHostAfterEditBufferChange();
    HostRecorder host (*p);

    p->setCurrentProgram (2);                              // the same slot again
    state.bankStore().pluginBank().setEditBuffer (state.bankStore().pluginBank().getEditBuffer());
    p->updateHostAfterEditBufferChange();

    EXPECT_TRUE (host.reports.empty());
}

TEST_F (ProcessorHostSync, ValuesTheHostSetItselfAreNotToldBack)
{
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    state.bankStore().pluginBank().setProgram (5, imageWith (5));

    // The host automates parameter 20 to the value slot 5 holds before the slot is chosen,
    // and VOLUME, which no program holds: the host knows both already.
    const int value = imageWith (5)[20];
    setHostValue (*p, 20, (float) value / (float) p->getParameterScale (20));
    setHostValue (*p, 192, 1.0f);
    HostRecorder host (*p);

    p->setCurrentProgram (5);
    p->updateHostAfterEditBufferChange();

    EXPECT_EQ (p->getHostParameters().getValueInRange (20), value);
    EXPECT_EQ (host.count (Report::change, 20), 0);
    EXPECT_EQ (host.count (Report::change, 192), 0);
    EXPECT_GT (std::count_if (host.reports.begin(), host.reports.end(),
                              [] (const Report& r) { return r.kind == Report::change && r.index != 20; }), 0);
}

TEST_F (ProcessorHostSync, AnEditInProgressKeepsItsOneGesture)
{
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    HostRecorder host (*p);

    p->setParameterFromEditor (20, 10, false, true);      // a drag, its gesture still open
    auto image = state.bankStore().pluginBank().getEditBuffer();
    image.set (20, 90);
    image.set (21, (juce::uint8) (image[21] == 5 ? 6 : 5));
    state.bankStore().pluginBank().setEditBuffer (image);
    p->updateHostAfterEditBufferChange();

    EXPECT_EQ (host.count (Report::begin, 20), 1);
    EXPECT_EQ (host.count (Report::change, 20), 2);
    EXPECT_EQ (host.count (Report::end, 20), 0);
    EXPECT_EQ (host.count (Report::begin, 21), 1);
    EXPECT_EQ (host.count (Report::end, 21), 1);

    letGesturesRunOut (*p);
    EXPECT_EQ (host.count (Report::end, 20), 1);
}

TEST_F (ProcessorHostSync, BytesBeyondTheirRangeReadAsTheRangesEndAndAreKept)
{
    // A dump may hold any byte: the host only ever sees values within 0..1, and handing the
    // range's end back changes neither the byte nor the synth.
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    HostRecorder host (*p, true);

    juce::Array<juce::uint8> image;
    image.insertMultiple (0, 0xff, 256);
    state.bankStore().storeProgramData (false, 0, 0, image.begin(), image.size());
    p->updateHostAfterEditBufferChange();

    for (int i = 0; i < 443; ++i)
    {
        ASSERT_GE (hostValue (*p, i), 0.0f) << i;
        ASSERT_LE (hostValue (*p, i), 1.0f) << i;
    }

    for (const auto& r : host.reports)
        ASSERT_TRUE (r.value >= 0.0f && r.value <= 1.0f) << r.index;

    EXPECT_EQ (hostValue (*p, 4), 1.0f);                 // an on/off switch holding 255

    setHostValue (*p, 4, 1.0f);
    p->getParameters()[0]->setValue (1.0f);
    EXPECT_EQ (state.bankStore().pluginBank().getEditBufferByte (4), 0xff);
    EXPECT_EQ (state.bankStore().pluginBank().getEditBufferByte (0), 0xff);
    EXPECT_TRUE (sentMessages().empty());

    // A real change from the host still goes through.
    setHostValue (*p, 4, 0.0f);
    EXPECT_EQ (state.bankStore().pluginBank().getEditBufferByte (4), 0);
    EXPECT_EQ (flatten (sentMessages()), nrpnBytes (nrpnOf (4), 0));
}

TEST_F (ProcessorHostSync, AProgramTheHostChoosesReachesItWithinItsCall)
{
    // The host may save right after it changes the program: its values must be the recalled
    // sound's by the time the change returns, not a watch period later.
    auto p = makeProcessor();
    p->getMidiCntrState().bankStore().pluginBank().setProgram (5, imageWith (5));
    HostRecorder host (*p, true);
    const auto before = valuesInRange (*p);

    p->setCurrentProgram (5);

    expectReportsOfChanges (*p, host, before, 0, 184);
    host.reports.clear();
    p->updateHostAfterEditBufferChange();
    EXPECT_TRUE (host.reports.empty());
}

TEST_F (ProcessorHostSync, ASaveFirstTellsTheHostWhatItDoesNotKnowYet)
{
    // PROGRAM chooses a program of the synth's bank from inside the host's own change, where
    // a report would be dropped: the host hears the sound before the state it saves beside
    // its values is made.
    auto p = makeProcessor();
    setHostValue (*p, 184, 40.0f / 127.0f);
    HostRecorder host (*p, true);
    const auto before = valuesInRange (*p);
    std::vector<int> known;

    for (int i = 0; i < 443; ++i)
        known.push_back (p->getHostParameters().getValueKnownToHost (i));

    juce::MemoryBlock saved;
    p->getStateInformation (saved);

    expectReportsOfChanges (*p, host, known, 0, 184);
    EXPECT_EQ (valuesInRange (*p), before);

    for (int i = 0; i < 184; ++i)
        ASSERT_EQ (p->getHostParameters().getValueInRange (i),
                   juce::jlimit (0, p->getParameterScale (i), (int) (juce::uint8) saved[(size_t) PluginBankState::currentProgramOffset + (size_t) i])) << i;

    // Once told, a save tells nothing.
    host.reports.clear();
    p->getStateInformation (saved);
    EXPECT_TRUE (host.reports.empty());
}

TEST_F (ProcessorHostSync, ASoundTheHostChoosesInABlockReachesItAtTheWatchsNextLook)
{
    // The audio thread tells the host nothing (that would take the framework's listener
    // lock); the watch on the message thread tells it each changed value once.
    struct Case { const char* label; bool instrumentOnly; int parameterIndex; juce::MidiMessage midi; };
    const Case cases[] = {
        { "PROGRAM automated right before the block", false, 184, {} },
        { "a program change in the host's MIDI", true, -1, juce::MidiMessage::programChange (1, 60) },
        { "a bank select in the host's MIDI", true, -1, juce::MidiMessage::controllerEvent (1, 32, 2) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);

        if (c.instrumentOnly && ! VelkorAudioProcessor::isInstrumentBuild())
            continue;

        auto p = makeProcessor();
        p->prepareToPlay (48000.0, 64);
        HostRecorder host (*p, true);
        const auto before = valuesInRange (*p);

        std::thread audioThread ([&]
        {
            juce::MidiBuffer midi;
            juce::AudioBuffer<float> audio (2, 64);
            audio.clear();

            if (c.parameterIndex >= 0)
                p->getParameters()[c.parameterIndex]->setValue (40.0f / 127.0f);
            else
                midi.addEvent (c.midi, 0);

            p->processBlock (audio, midi);
        });
        audioThread.join();

        const auto after = valuesInRange (*p);
        ASSERT_NE (after, before);
        EXPECT_TRUE (host.reports.empty()) << "the audio thread told the host";

        p->updateHostAfterEditBufferChange();

        for (int i = 0; i < 184; ++i)
            ASSERT_EQ (host.count (Report::change, i), after[(size_t) i] != before[(size_t) i] ? 1 : 0) << i;

        for (const auto& r : host.reports)
        {
            if (r.kind != Report::change)
                continue;

            EXPECT_FLOAT_EQ (r.value, hostValue (*p, r.index)) << r.index;
        }

        // A second look finds nothing left to tell.
        host.reports.clear();
        p->updateHostAfterEditBufferChange();
        EXPECT_TRUE (host.reports.empty());
    }
}
