// The host parameters: names, ranges, texts, host changes, editor edits and their gestures.
#include "adapter/ProcessorTestSupport.h"

#include "model/DSI_Program.h"

#include <set>

using Report = HostRecorder::Report;

namespace
{
struct NameCase
{
    int index;
    const char* name;
};

// The names show how the host indices are laid out: 184 is the program; 185 to 312 are controllers
// 0 to 127, so the mod wheel (controller 1) is 186, volume (7) is 192 and bank (32) is 217; 313 to
// 440 are the aftertouch of notes 0 to 127; 441 is the pitch bend and 442 the channel pressure.
// Below 184 are the synth's program bytes.
const NameCase nameCases[] = {
    { 184, "PROGRAM" },   { 185, "CC# 0" },      { 186, "MOD WHEEL" }, { 187, "CC# 2" },
    { 192, "VOLUME" },    { 217, "BANK" },       { 312, "CC# 127" },   { 313, "AT# 0" },
    { 440, "AT# 127" },   { 441, "PITCHBEND" },  { 442, "CHANNELPRESS" },
    // The program bytes without a name in the synth's parameter list.
    { 99, "Program Byte 99" },   { 100, "Program Byte 100" }, { 111, "Program Byte 111" },
    { 116, "Program Byte 116" }, { 117, "Sound Category" },   { 118, "Program Byte 118" },
    { 119, "Program Byte 119" }, { 98, "PushIt Sw Mode" },    { 101, "BPM Tempo" },
};

// What a host change of a non-synth parameter sends, on MIDI channel 1.
struct SendCase
{
    // The label names the case in SCOPED_TRACE. The value is in stored units and is divided by the
    // parameter's scale to give the host value. The bytes are the MIDI that is expected out,
    // flattened, and eventKinds are the state events the change should raise.
    const char* label;
    int index;
    int value;
    std::vector<int> bytes;
    std::vector<StateEventKind> eventKinds;
};

// Worked numbers: the pitch bend 8200 = 64 × 128 + 8, so the LSB is 8 and the MSB 64; aftertouch
// index 373 = 313 + 60 targets note 60. A bank change alone sends nothing, and only the mod wheel
// and the pitch bend raise a state event.
const SendCase sendCases[] = {
    { "mod wheel",        186,   64, { 0xb0, 1, 64 },       { StateEventKind::controller } },
    { "volume",           192,   90, { 0xb0, 7, 90 },       {} },
    { "controller 127",   312,    5, { 0xb0, 127, 5 },      {} },
    { "pitch bend",       441, 8200, { 0xe0, 8, 64 },       { StateEventKind::pitchWheel } },
    { "channel pressure", 442,   77, { 0xd0, 77 },          {} },
    { "aftertouch C5",    373,   33, { 0xa0, 60, 33 },      {} },
    { "bank",             217,    1, {},                     {} },
};
} // namespace

// Adds nothing to ProcessorTest; each test builds its processor with makeProcessor().
class ProcessorParameters : public ProcessorTest {};

TEST_F (ProcessorParameters, TheHostSees443ParametersInIndexOrder)
{
    auto p = makeProcessor();
    const auto& params = p->getParameters();

    // 443 = 184 synth parameters + 1 program + 128 controllers + 128 aftertouch + pitch bend +
    // channel pressure.
    ASSERT_EQ (params.size(), 443);

    for (int i = 0; i < params.size(); ++i)
    {
        EXPECT_EQ (params[i]->getParameterIndex(), i);
        EXPECT_EQ (params[i]->getName (100), p->getHostParameters().getName (i));
        // Asked for at most 8 characters, a parameter gives the first 8 characters of its full
        // name.
        EXPECT_EQ (params[i]->getName (8), p->getHostParameters().getName (i).substring (0, 8)) << "the short name";
        EXPECT_TRUE (params[i]->isAutomatable());
    }

    // Every parameter has a name (hosts list them by it, and a validator refuses an empty
    // one); the synth's own names are kept, and the names are told apart.
    juce::StringArray names;

    for (int i = 0; i < 443; ++i)
    {
        EXPECT_TRUE (hostName (*p, i).isNotEmpty()) << i;
        names.addIfNotAlreadyThere (hostName (*p, i));

        // Only indices below 184 can take their name from the synth's parameter list, and only
        // where that list has one; the other names are checked through nameCases.
        if (i < 184 && ParDes::getParameterName (i).isNotEmpty())
        {
            EXPECT_EQ (hostName (*p, i), ParDes::getParameterName (i)) << i;
        }
    }

    // addIfNotAlreadyThere skips duplicates, so 443 entries means that no two parameters share a
    // name.
    EXPECT_EQ (names.size(), 443);

    for (const auto& c : nameCases)
        EXPECT_EQ (hostName (*p, c.index), c.name) << c.index;
}

TEST_F (ProcessorParameters, StartValuesAndDefaults)
{
    auto p = makeProcessor();
    const DSI_Program defaultProgram;
    auto& tables = p->getMidiCntrState().parameterTables();

    // Volume starts at 100 of 127. Every other non-synth parameter, the pitch bend included,
    // starts at 0.
    EXPECT_FLOAT_EQ (hostValue (*p, 192), 100.0f / 127.0f);
    EXPECT_EQ (hostValue (*p, 441), 0.0f);

    for (int i = 184; i < 443; ++i)
    {
        if (i != 192)
        {
            EXPECT_EQ (hostValue (*p, i), 0.0f) << i;
        }
    }

    for (int i = 0; i < 184; ++i)
    {
        // A synth parameter's start value is its byte in a default-built DSI_Program divided by
        // its paramMax, and its default value is the same number.
        const float expected = (float) defaultProgram.data[i] / (float) tables.paramMax[i];
        EXPECT_FLOAT_EQ (hostValue (*p, i), expected) << i;
        EXPECT_FLOAT_EQ (p->getParameters()[i]->getDefaultValue(), expected) << i;
    }

    EXPECT_FLOAT_EQ (p->getParameters()[192]->getDefaultValue(), 100.0f / 127.0f);
    EXPECT_EQ (p->getParameters()[441]->getDefaultValue(), 0.0f);
}

TEST_F (ProcessorParameters, NormalisedValuesRoundHalfToEven)
{
    auto p = makeProcessor();

    struct Case { int index; float x; int stored; };
    // Stored value = normalised value × scale, rounded half to even and clamped. For bank (scale
    // 2): 0.25 → 0.5 → 0, 0.5 → 1, 0.75 → 1.5 → 2, 1.0 → 2. For the switch: 0.5 → 0, 0.51 → 1. Out
    // of range, 1.5 clamps to 2, and -1 and NaN give 0.
    const Case cases[] = {
        { 217, 0.25f, 0 }, { 217, 0.5f, 1 }, { 217, 0.75f, 2 }, { 217, 1.0f, 2 },
        { 184, 5.0f / 127.0f, 5 }, { 441, 1.0f, 16363 }, { 441, 8200.0f / 16363.0f, 8200 },
        { 4, 0.5f, 0 }, { 4, 0.51f, 1 },                     // an on/off switch
        { 217, 1.5f, 2 }, { 217, -1.0f, 0 }, { 217, std::nanf (""), 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (p->toStoredValue (c.index, c.x), c.stored) << c.index << " " << c.x;

    // The scale is the largest stored value: 2 for the bank (letters A to C), 16363 for the pitch
    // bend, 127 for a controller, and paramMax for a synth parameter.
    EXPECT_EQ (p->getParameterScale (217), 2);
    EXPECT_EQ (p->getParameterScale (441), 16363);
    EXPECT_EQ (p->getParameterScale (300), 127);
    EXPECT_EQ (p->getParameterScale (0), p->getMidiCntrState().parameterTables().paramMax[0]);

    // Every stored value comes back unchanged from its normalised value: the echo rule rests
    // on it.
    for (int index : { 0, 101, 120, 184, 217, 300, 441 })
        for (int v = 0; v <= p->getParameterScale (index); ++v)
            ASSERT_EQ (p->toStoredValue (index, (float) v / (float) p->getParameterScale (index)), v) << index;
}

TEST_F (ProcessorParameters, ValueTexts)
{
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();

    // 0.5 on the bank stores 1, shown "B"; 9/127 on the program stores 9. The program text is the
    // bank letter, the program number counted from 1 and padded to three digits (010), then the
    // name from synth bank 1.
    setHostValue (*p, 217, 0.5f);
    setHostValue (*p, 184, 9.0f / 127.0f);
    EXPECT_EQ (hostText (*p, 217), "B");
    EXPECT_EQ (hostText (*p, 184), "B:010 " + state.bankStore().synthBank (1).getProgramName (9));
    EXPECT_EQ (hostText (*p, 192), "100");

    for (int i : { 0, 2, 13, 101, 120 })
        EXPECT_EQ (hostText (*p, i),
                   ParDes::getValueText (state.parameterTables().paramTextKind[i], state.bankStore().pluginBank().getEditBufferByte (i))) << i;

    // The host may ask for the text of any value, not only the current one.
    auto* bank = p->getParameters()[217];
    auto* program = p->getParameters()[184];
    auto* shape = p->getParameters()[2];
    // getText converts the value it is given: 1.0 on the bank is stored 2, "C"; 127/127 on the
    // program is program 127, "B:128", because the bank parameter is still 1.
    EXPECT_EQ (bank->getText (1.0f, 100), "C");
    EXPECT_EQ (program->getText (127.0f / 127.0f, 100), "B:128 " + state.bankStore().synthBank (1).getProgramName (127));
    // 3.0f / 103.0f converts back to stored value 3, whose text comes from the parameter's text
    // kind.
    EXPECT_EQ (shape->getText (3.0f / 103.0f, 100), ParDes::getValueText (state.parameterTables().paramTextKind[2], 3));
    EXPECT_EQ (p->getParameters()[441]->getText (1.0f, 100), "16363");

    // ...and it gets the value back from a text that names one.
    EXPECT_FLOAT_EQ (bank->getValueForText ("C"), 1.0f);
    // "A:006" counts from 1, so it names program 5 and gives 5/127.
    EXPECT_FLOAT_EQ (program->getValueForText ("A:006"), 5.0f / 127.0f);
    EXPECT_FLOAT_EQ (shape->getValueForText (shape->getText (7.0f / 103.0f, 100)), 7.0f / 103.0f);
    EXPECT_FLOAT_EQ (p->getParameters()[192]->getValueForText ("64"), 64.0f / 127.0f);
    // Text that names no value leaves the current value, 100/127.
    EXPECT_FLOAT_EQ (p->getParameters()[192]->getValueForText ("loud"), 100.0f / 127.0f);

    // Numbers of any size are read without overflowing and kept within the range.
    struct TextCase { int index; const char* text; float value; };
    // Numbers past the int range are clamped, not wrapped. "A:0" and "A:-1" go below program 1 and
    // give 0, while "C:128" and the huge numbers give 1.0.
    const TextCase extremes[] = {
        { 184, "A:2147483648", 1.0f },  { 184, "A:-2147483648", 0.0f }, { 184, "B:99999999999999999999", 1.0f },
        { 184, "A:0", 0.0f },           { 184, "A:-1", 0.0f },          { 184, "C:128", 1.0f },
        { 192, "2147483648", 1.0f },    { 192, "-2147483649", 0.0f },   { 441, "99999999999", 1.0f },
    };

    for (const auto& t : extremes)
        EXPECT_FLOAT_EQ (p->getParameters()[t.index]->getValueForText (t.text), t.value) << t.index << " " << t.text;

    // Steps = scale + 1 with the scale taken as at least 1: 3 for the bank, 16364 for the pitch
    // bend, and 2 for a switch.
    for (int i = 0; i < 443; ++i)
        EXPECT_EQ (p->getParameters()[i]->getNumSteps(), juce::jmax (1, p->getParameterScale (i)) + 1);
}

TEST_F (ProcessorParameters, HostAutomationOfASynthParameterReachesTheSynthOnce)
{
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    const int index = 20;
    const int max = state.parameterTables().paramMax[index];
    // The start byte must differ from 64, or the change below could not be seen.
    ASSERT_NE (state.bankStore().pluginBank().getEditBufferByte (index), 64);

    // The wrapper hands automation to the parameter object, and may hand the same value
    // again through the other path (edit controller and processing both deliver it).
    p->getParameters()[index]->setValue (64.0f / (float) max);
    p->getParameters()[index]->setValue (64.0f / (float) max);
    // 64.4 rounds to the stored 64 already held, so this third delivery changes nothing.
    setHostValue (*p, index, 64.4f / (float) max);       // rounds to the same value

    // One NRPN goes out for three deliveries of the same value, and the state raises one event.
    EXPECT_EQ (flatten (sentMessages()), nrpnBytes (nrpnOf (index), 64));
    EXPECT_EQ (state.bankStore().pluginBank().getEditBufferByte (index), 64);
    EXPECT_EQ (eventKinds (state), std::vector<StateEventKind> { StateEventKind::parameterChanged });

    // The sent MIDI reaches the fake synth only when the link is pumped.
    link.pump();
    EXPECT_EQ (synth.getEditBuffer()[(size_t) index], 64);
}

TEST_F (ProcessorParameters, HostChangesOfTheOtherParameters)
{
    for (const auto& c : sendCases)
    {
        SCOPED_TRACE (c.label);
        auto p = makeProcessor();
        auto& state = p->getMidiCntrState();
        // This first call collects the events raised so far, so the later comparison sees only
        // those from the host changes.
        eventKinds (state);

        // Example: for the pitch bend, x = 8200 / 16363, which converts back to exactly 8200.
        const float x = (float) c.value / (float) p->getParameterScale (c.index);
        setHostValue (*p, c.index, x);
        setHostValue (*p, c.index, x);                   // the same value again sends nothing

        std::vector<int> expected = c.bytes;
        EXPECT_EQ (flatten (sentMessages()), expected);
        EXPECT_EQ (eventKinds (state), c.eventKinds);
        EXPECT_FLOAT_EQ (hostValue (*p, c.index), x);
    }
}

TEST_F (ProcessorParameters, BankThenProgramSelectsAProgramOfThatBank)
{
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();

    // 1.0 stores bank 2 (C). The location changes, but no MIDI goes out until a program is chosen.
    setHostValue (*p, 217, 1.0f);
    EXPECT_EQ (state.bankStore().getCurrentLocation().bank, 2);
    EXPECT_TRUE (sentMessages().empty());

    setHostValue (*p, 184, 5.0f / 127.0f);
    EXPECT_EQ (state.bankStore().getCurrentLocation().program, 5);
    // The bank select and the program change are sent in queued blocks; the wait lets them reach
    // sentMessages before the comparison.
    ASSERT_TRUE (state.synthLink().ports().waitForQueuedBlocks());
    EXPECT_EQ (sentMessages(), (std::vector<std::vector<int>> { { 0xb0, 32, 2 }, { 0xc0, 5 } }));
    // Selecting the program loads synth bank 2's program 5 into the plug-in's edit buffer.
    EXPECT_EQ (state.bankStore().pluginBank().getEditBuffer(), state.bankStore().synthBank (2).getProgram (5));

    link.pump();
    EXPECT_EQ (synth.getCurrentBank(), 2);
    EXPECT_EQ (synth.getCurrentProgram(), 5);
}

TEST_F (ProcessorParameters, PressureWhileTheOutputIsClosedIsStoredAndNotRepeated)
{
    auto p = makeProcessor();
    auto& ports = p->getMidiCntrState().synthLink().ports();
    ports.closeDevice (false, ports.getSelectedOutput());

    // While the output is closed, the values are still stored and shown.
    setHostValue (*p, 442, 50.0f / 127.0f);
    setHostValue (*p, 313, 60.0f / 127.0f);
    EXPECT_EQ (hostText (*p, 442), "50");
    EXPECT_EQ (hostText (*p, 313), "60");

    ASSERT_TRUE (p->getMidiCntrState().synthLink().openDevice (false, 0));
    setHostValue (*p, 442, 50.0f / 127.0f);
    setHostValue (*p, 313, 60.0f / 127.0f);
    // After reopening, resending the stored values sends nothing; only the new value 51 below goes
    // out.
    EXPECT_TRUE (sentMessages().empty());

    setHostValue (*p, 442, 51.0f / 127.0f);
    EXPECT_EQ (sentMessages(), (std::vector<std::vector<int>> { { 0xd0, 51 } }));
}

TEST_F (ProcessorParameters, PressureGoesOutOnTheMidiChannel)
{
    auto p = makeProcessor();
    p->getMidiCntrState().settingsStore().setMidiChannel (16);

    // Channel 16 puts 0xf in each status byte: 0xdf for pressure, 0xaf for aftertouch (440 is note
    // 127), and 0xbf for controller 1.
    setHostValue (*p, 442, 1.0f);
    setHostValue (*p, 440, 1.0f);
    setHostValue (*p, 186, 1.0f);
    EXPECT_EQ (sentMessages(), (std::vector<std::vector<int>> { { 0xdf, 127 }, { 0xaf, 127, 127 }, { 0xbf, 1, 127 } }));
}

TEST_F (ProcessorParameters, AnEditorEditIsSentOnceAndReportedInsideAGesture)
{
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    const int max = state.parameterTables().paramMax[20];
    HostRecorder host (*p, true);

    p->setParameterFromEditor (20, 64, false, true);

    EXPECT_EQ (flatten (sentMessages()), nrpnBytes (nrpnOf (20), 64));
    EXPECT_EQ (eventKinds (state), std::vector<StateEventKind> { StateEventKind::parameterChanged });
    // The edit leaves its gesture open, so the host has heard a begin and the change so far but no
    // end.
    ASSERT_EQ (host.reports.size(), 2u);
    EXPECT_EQ (host.reports[0].kind, Report::begin);
    EXPECT_EQ (host.reports[1].kind, Report::change);
    EXPECT_EQ (host.reports[1].index, 20);
    EXPECT_FLOAT_EQ (host.reports[1].value, 64.0f / (float) max);

    letGesturesRunOut (*p);
    EXPECT_EQ (host.count (Report::end, 20), 1);
    EXPECT_EQ (sentMessages().size(), 4u);
}

TEST_F (ProcessorParameters, AnEditThatEndsItsGestureNowEndsIt)
{
    auto p = makeProcessor();
    HostRecorder host (*p);

    p->setParameterFromEditor (5, 10, true, true);
    EXPECT_EQ (host.count (Report::begin, 5), 1);
    EXPECT_EQ (host.count (Report::end, 5), 1);
    // An edit that ends its gesture leaves no gesture timer running.
    EXPECT_FALSE (p->isTimerRunning());

    // The other indices are not synth parameters: nothing happens.
    const auto before = p->getMidiCntrState().bankStore().pluginBank().getEditBuffer();
    // -1 is not a host index, and 184 (program) and 300 (a controller) are not synth parameters;
    // the reports stay at the begin, change and end of parameter 5.
    p->setParameterFromEditor (-1, 10, true, true);
    p->setParameterFromEditor (184, 10, true, true);
    p->setParameterFromEditor (300, 10, true, true);
    EXPECT_EQ (host.reports.size(), 3u);
    EXPECT_EQ (p->getMidiCntrState().bankStore().pluginBank().getEditBuffer(), before);
}

TEST_F (ProcessorParameters, ADragKeepsOneGestureOpenUntilItStops)
{
    auto p = makeProcessor();
    HostRecorder host (*p);

    // Each change restarts the gesture timer: until it runs out, one gesture stays open.
    for (int i = 0; i < 30; ++i)
    {
        // Each change restarts the timer, so a drag of 30 values gives one begin and 30 changes.
        p->setParameterFromEditor (3, i, false, true);
        EXPECT_TRUE (p->isTimerRunning());
    }

    EXPECT_EQ (host.count (Report::begin, 3), 1);
    EXPECT_EQ (host.count (Report::change, 3), 30);
    EXPECT_EQ (host.count (Report::end, 3), 0);

    letGesturesRunOut (*p);
    EXPECT_EQ (host.count (Report::end, 3), 1);
    EXPECT_EQ (host.reports.back().kind, Report::end);
    EXPECT_FALSE (p->isTimerRunning());

    letGesturesRunOut (*p);
    // The second run-out finds no open gesture and adds no end.
    EXPECT_EQ (host.count (Report::end, 3), 1) << "a gesture ends once";
}

TEST_F (ProcessorParameters, EachGestureEndsTwoHundredMillisecondsAfterItsOwnParametersLastChange)
{
    // The synth streams parameter 20 (a knob turned on it) every 50 ms; parameters 3 and 441
    // it changed once, at 0 and 120 ms. Each of those ends 200 ms after its own change,
    // whatever parameter 20 does meanwhile; 20 ends 200 ms after it stops.
    auto p = makeProcessor();
    auto& hub = p->getMidiCntrState().eventHub();
    HostRecorder host (*p, true);

    // The clock is driven by hand from 1000, so each step's time is 1000 plus its offset.
    juce::uint32 now = 1000;
    p->setGestureClock ([&] { return now; });

    struct Step { int atMs; std::vector<HostChange> changes; std::vector<int> open; };
    // Worked: parameter 3 changes at 0 and is still open at 199 but ended at 200. 441 changes at
    // 120 and ends at 320. 20 changes last at 250 and ends at 450. So a gesture ends once 200 ms
    // have passed since its own last change.
    const Step steps[] = {
        {   0, { { 20, 1 }, { 3, 7 } }, { 20, 3 } },
        {  50, { { 20, 2 } },           { 20, 3 } },
        { 100, { { 20, 3 } },           { 20, 3 } },
        { 120, { { 441, 500 } },        { 20, 3, 441 } },
        { 150, { { 20, 4 } },           { 20, 3, 441 } },
        { 199, {},                      { 20, 3, 441 } },
        { 200, { { 20, 5 } },           { 20, 441 } },
        { 250, { { 20, 6 } },           { 20, 441 } },
        { 319, {},                      { 20, 441 } },
        { 320, {},                      { 20 } },
        { 449, {},                      { 20 } },
        { 450, {},                      {} },
    };

    std::set<int> changed;

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.atMs);
        now = 1000 + (juce::uint32) step.atMs;

        for (const auto& change : step.changes)
        {
            hub.queueHostChange (change.index, change.value);
            changed.insert (change.index);
        }

        // Queued host changes reach the host only when the message loop turns; the timer callback
        // then ends the gestures whose time is up.
        MessagePump::dispatchPending();
        p->timerCallback();

        for (int index : changed)
        {
            const bool open = std::find (step.open.begin(), step.open.end(), index) != step.open.end();
            EXPECT_EQ (host.count (Report::begin, index), 1) << index;
            EXPECT_EQ (host.count (Report::end, index), open ? 0 : 1) << index;
        }

        // The timer runs exactly while some gesture is open.
        EXPECT_EQ (p->isTimerRunning(), ! step.open.empty());
    }
}

TEST_F (ProcessorParameters, AGestureTheHandHoldsOutlastsTheTimerUntilItLetsGo)
{
    // The hand takes hold before the first value, or after it (the synth moved the parameter
    // a moment before the user grabbed it, and that value's gesture is still open): either
    // way, however long the hand keeps still, the one gesture ends only when it lets go. The
    // pitch bend and the modulation wheel's controller are held as the synth's parameters.
    struct Case { const char* what; int index; bool valueFirst; };
    const Case cases[] = {
        { "a synth parameter, the hold first", 20, false },
        { "a synth parameter, a value first", 20, true },
        { "the pitch bend, the hold first", 441, false },
        { "the pitch bend, a value first", 441, true },
        { "the modulation wheel, a value first", 186, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto p = makeProcessor();
        auto& hub = p->getMidiCntrState().eventHub();
        HostRecorder host (*p);

        juce::uint32 now = 1000;
        p->setGestureClock ([&now] { return now; });

        const auto change = [&] (int value)
        {
            hub.queueHostChange (c.index, value);
            MessagePump::dispatchPending();
        };

        if (c.valueFirst)
            change (50);

        p->beginParameterGesture (c.index);
        change (51);

        // 1500 ms is far past the 200 ms that ends an unheld gesture, yet the held one stays open.
        now += 1500;
        p->timerCallback();
        change (52);
        now += 1500;
        p->timerCallback();

        EXPECT_EQ (host.count (Report::begin, c.index), 1);
        // The value first adds 50 to the changes 51 and 52.
        EXPECT_EQ (host.count (Report::change, c.index), c.valueFirst ? 3 : 2);
        EXPECT_EQ (host.count (Report::end, c.index), 0);

        p->endParameterGesture (c.index);
        EXPECT_EQ (host.count (Report::end, c.index), 1);
        EXPECT_EQ (host.reports.back().kind, Report::end);

        // After the release, the timer finds nothing to end and stops.
        now += 500;
        p->timerCallback();
        EXPECT_EQ (host.count (Report::end, c.index), 1) << "a gesture ends once";
        EXPECT_FALSE (p->isTimerRunning());
    }
}

TEST_F (ProcessorParameters, LettingGoOfAWheelReportsItsQueuedValuesInsideTheGesture)
{
    // A wheel's values reach the host through the host changes, a turn of the message loop
    // after they were sent; the release comes before that turn.
    auto p = makeProcessor();
    auto& hub = p->getMidiCntrState().eventHub();
    HostRecorder host (*p);

    p->beginParameterGesture (441);
    hub.queueHostChange (441, 9000);
    MessagePump::dispatchPending();
    // This value is still queued when the hand lets go; endParameterGesture reports it before the
    // end, as the reports below show.
    hub.queueHostChange (441, 8192);        // the return to the centre, as the hand lets go
    p->endParameterGesture (441);

    ASSERT_EQ (host.reports.size(), 4u);
    EXPECT_EQ (host.reports[0].kind, Report::begin);
    EXPECT_FLOAT_EQ (host.reports[1].value, 9000.0f / 16363.0f);
    EXPECT_EQ (host.reports[2].kind, Report::change);
    EXPECT_FLOAT_EQ (host.reports[2].value, 8192.0f / 16363.0f);
    EXPECT_EQ (host.reports[3].kind, Report::end);
    EXPECT_EQ (host.reports[3].index, 441);

    // Nothing is left for the message loop or the timer, and no index beyond the host's
    // parameters opens anything.
    MessagePump::dispatchPending();
    letGesturesRunOut (*p);
    // -1 and 443 lie outside 0 to 442, so they open and close nothing.
    p->beginParameterGesture (-1);
    p->beginParameterGesture (443);
    p->endParameterGesture (443);
    EXPECT_EQ (host.reports.size(), 4u);
}

TEST_F (ProcessorParameters, AChangeOnTheSynthReachesTheHostInsideAGestureAndGoesNoFurther)
{
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    HostRecorder host (*p, true);

    // The knob turned on the synth comes in as MIDI and updates the edit buffer. The host hears it
    // inside a gesture, and nothing is sent back to the synth.
    synth.turnParameter (20, 50);
    MessagePump::dispatchPending();

    EXPECT_EQ (state.bankStore().pluginBank().getEditBufferByte (20), 50);
    ASSERT_GE (host.reports.size(), 2u);
    EXPECT_EQ (host.reports[0].kind, Report::begin);
    EXPECT_FLOAT_EQ (host.reports[1].value, 50.0f / (float) state.parameterTables().paramMax[20]);
    EXPECT_TRUE (sentMessages().empty());
    EXPECT_EQ (eventKinds (state), std::vector<StateEventKind> { StateEventKind::parameterChanged });

    letGesturesRunOut (*p);
    EXPECT_EQ (host.count (Report::end, 20), 1);
    EXPECT_TRUE (sentMessages().empty());
}

TEST_F (ProcessorParameters, ValuesBeyondTheRangeFromTheSynthAreClampedAndNotSentBack)
{
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    HostRecorder host (*p, true);

    // 16383 is past the scale of 16363 and is clamped to 16363, host value 1.0. The switch's 5 is
    // clamped to 1, and the tempo's 10 is raised to its lowest value, 30.
    synth.sendPitchWheel (16383);
    synth.sendNrpn (nrpnOf (4), 5);                     // an on/off switch set to 5
    synth.sendNrpn (nrpnOf (101), 10);                  // tempo runs from 30
    MessagePump::dispatchPending();

    EXPECT_EQ (hostText (*p, 441), "16363");
    EXPECT_EQ (hostValue (*p, 441), 1.0f);
    EXPECT_EQ (state.bankStore().pluginBank().getEditBufferByte (4), 1);
    EXPECT_EQ (hostValue (*p, 4), 1.0f);
    EXPECT_EQ (state.bankStore().pluginBank().getEditBufferByte (101), 30);

    for (const auto& r : host.reports)
        EXPECT_TRUE (r.value >= 0.0f && r.value <= 1.0f) << r.index;

    // Neither the echo nor the host's own full-scale value goes back to the synth.
    setHostValue (*p, 441, 1.0f);
    EXPECT_TRUE (sentMessages().empty());
}

TEST_F (ProcessorParameters, ProgramSelectionsAreReportedAsBankAndProgram)
{
    auto p = makeProcessor();
    HostRecorder host (*p, true);

    // Selecting bank 1 (B) and program 5 makes the host hear both the bank and the program
    // parameter, each inside its own gesture; the program text reads "B:006".
    p->getMidiCntrState().synthLink().selectProgram (1, 5, false, true);
    MessagePump::dispatchPending();

    EXPECT_EQ (host.count (Report::begin, 217), 1);
    EXPECT_EQ (host.count (Report::begin, 184), 1);
    EXPECT_EQ (hostText (*p, 184).substring (0, 5), "B:006");
    EXPECT_TRUE (sentMessages().empty());

    letGesturesRunOut (*p);
    EXPECT_EQ (host.count (Report::end, 217), 1);
    EXPECT_EQ (host.count (Report::end, 184), 1);
}

TEST_F (ProcessorParameters, ABurstOfChangesReachesTheHostWithTheNewestValues)
{
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    const int max = state.parameterTables().paramMax[20];
    HostRecorder host (*p);
    eventKinds (state);

    // A thousand values are queued for each of two parameters. Only the newest of each reaches the
    // host: 999 for the pitch bend, and 77 for parameter 20, which overrides its last i % 100
    // value of 99.
    for (int i = 0; i < 1000; ++i)
    {
        state.eventHub().queueHostChange (20, i % 100);
        state.eventHub().queueHostChange (441, i);
    }

    state.eventHub().queueHostChange (20, 77);
    MessagePump::dispatchPending();

    ASSERT_GE (host.reports.size(), 4u);
    EXPECT_EQ (host.reports[1].index, 441);
    EXPECT_FLOAT_EQ (host.reports[1].value, 999.0f / 16363.0f);
    EXPECT_EQ (host.reports[3].index, 20);
    EXPECT_FLOAT_EQ (host.reports[3].value, 77.0f / (float) max);
    EXPECT_EQ (state.bankStore().pluginBank().getEditBufferByte (20), 77);
    // The whole burst raises a single parameterChanged event and sends no MIDI.
    EXPECT_EQ (eventKinds (state), std::vector<StateEventKind> { StateEventKind::parameterChanged });
    EXPECT_TRUE (sentMessages().empty());
}

TEST_F (ProcessorParameters, HostChangesForUnknownIndicesAreIgnored)
{
    auto p = makeProcessor();
    HostRecorder host (*p);

    // 443, 999 and 5000 are all past the last index, 442, and are dropped without a report or
    // MIDI.
    p->getMidiCntrState().eventHub().queueHostChange (443, 1);
    p->getMidiCntrState().eventHub().queueHostChange (999, 1);
    p->getMidiCntrState().eventHub().queueHostChange (5000, 1);
    MessagePump::dispatchPending();

    EXPECT_TRUE (host.reports.empty());
    EXPECT_TRUE (sentMessages().empty());
}
