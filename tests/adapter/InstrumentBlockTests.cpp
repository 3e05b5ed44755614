// Block processing in the instrument build: clock at the port, host MIDI forwarded to the synth
// and reflected into the editor.
#include "adapter/ProcessorBlockTestSupport.h"

#include "core/engine/MidiDelay.h"

using namespace ProcessorBlockTest;

TEST_F (ProcessorBlock, EachBlockTakesTheHostsRateAndSize)
{
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    prepare (*p, 44100.0, 512);

    // The processor is told 96 kHz and blocks of 512, but the block processed holds only 100
    // samples; the state must take its rate from the processor and its block size from the block
    // actually processed.
    p->setRateAndBufferSizeDetails (96000.0, 512);
    process (*p, 100);
    EXPECT_EQ ((double) state.hostTiming().getSampleRate().hertz, 96000.0);
    // Code 3 is the state's code for 96 kHz; the instrument's MIDI delay is looked up by this
    // code.
    EXPECT_EQ (state.hostTiming().getSampleRate().code, 3);
    EXPECT_EQ (state.hostTiming().getBlockSize(), 100);
}

TEST_F (ProcessorBlock, ClockGoesOutDelayedAtTheHostRateWithEachMessageAtItsSample)
{
    TestPlayHead playHead;
    auto p = makeClockedProcessor (playHead, 192000.0, 4096);
    auto& state = p->getMidiCntrState();
    // Set after the processor is built, so the delay is looked up from the settings at each block,
    // not fixed when the processor was prepared.
    state.settingsStore().setMidiDelayMode (smallMidiDelay);       // 20 ms at 192 kHz

    process (*p, 4096);                         // stopped at 0: stop and position
    playHead.playing = true;

    const auto before = juce::Time::getMillisecondCounterHiRes();
    // At 120 bpm with 24 clocks per quarter note one clock spans 192000 × 60 / (120 × 24) = 4000
    // samples, so a 4096-sample block starting at ppq 0 holds clocks at samples 0 and 4000.
    process (*p, 4096);                         // 4000 samples per clock at 120 bpm
    const auto after = juce::Time::getMillisecondCounterHiRes();

    const auto blocks = sentBlocks (*p);
    ASSERT_EQ (blocks.size(), 2u);

    EXPECT_EQ (placedMessages (blocks[0]), (std::vector<Placed> { { { 0xfc }, 0 }, { { 0xf2, 0, 0 }, 0 } }));
    // Playing after a stop brings a continue before the first clock, both at sample 0; each
    // message keeps its sample offset within the host's block.
    EXPECT_EQ (placedMessages (blocks[1]), (std::vector<Placed> { { { 0xfb }, 0 }, { { 0xf8 }, 0 }, { { 0xf8 }, 4000 } }));
    EXPECT_EQ (blocks[1].samplesPerSecond, 192000.0);
    // The block is stamped at the time it was made plus the 20 ms delay, so its start lies within
    // the span of the process call shifted by 20 ms.
    EXPECT_GE (blocks[1].startTimeMs, before + 20.0);
    EXPECT_LE (blocks[1].startTimeMs, after + 20.0);
    EXPECT_TRUE (state.hostTiming().hasClockRun());
}

TEST_F (ProcessorBlock, ClocksReachThePortOnTheHostsGridAtEveryRateAndBlockSize)
{
    struct Case { int rate; int blockSize; int bpm; };
    // Rates, block sizes and tempos chosen so that clock spacing is not a whole number of samples
    // and blocks do not divide one second evenly, e.g. 96000 Hz in blocks of 333.
    const Case cases[] = { { 44100, 64, 120 }, { 44100, 441, 93 }, { 48000, 4096, 120 },
                           { 96000, 333, 174 }, { 176400, 1000, 120 }, { 192000, 4096, 93 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, blocks of " << c.blockSize << ", " << c.bpm << " bpm");

        TestPlayHead playHead;
        playHead.bpm = c.bpm;
        auto p = makeClockedProcessor (playHead, c.rate, c.blockSize);

        process (*p, c.blockSize);      // stopped at 0
        // Drains the stop and song position of the stopped block, so only clocks from play are
        // collected.
        sentBlocks (*p);
        playHead.playing = true;

        // One second of play; each block's messages are placed on the host's timeline.
        std::vector<juce::int64> clocks;

        for (juce::int64 played = 0; played < c.rate; played += c.blockSize)
        {
            // The play head's position in quarter notes at the block's first sample; e.g. at 44100
            // Hz, 93 bpm and blocks of 441, the second block starts at 441 × 93 / (60 × 44100) =
            // 0.0155.
            playHead.ppq = (double) played * c.bpm / (60.0 * c.rate);
            process (*p, c.blockSize);

            for (const auto& block : sentBlocks (*p))
            {
                ASSERT_EQ (block.samplesPerSecond, (double) c.rate);

                // A clock's place on the host's timeline is the block's first sample plus its
                // offset within the block.
                for (const auto& m : block.messages)
                    if (m.getRawData()[0] == 0xf8)
                        clocks.push_back (played + (juce::int64) m.getTimeStamp());
            }
        }

        // Play covers whole blocks, so one second is rounded up to a block multiple: 96000 Hz in
        // blocks of 333 needs 289 blocks, 96237 samples.
        const juce::int64 samplesPlayed = (c.rate + c.blockSize - 1) / c.blockSize * c.blockSize;
        std::vector<juce::int64> expected;

        for (juce::int64 m = 0;; ++m)
        {
            // Clock m is due at m × 60 × rate / (bpm × 24) samples and is expected at the first
            // whole sample not before that, the division rounded up; at 44100 Hz and 93 bpm clock
            // 1 is due at 1185.48 and lands on 1186.
            const auto sample = (m * 60 * c.rate + c.bpm * 24 - 1) / (c.bpm * 24);

            if (sample >= samplesPlayed)
                break;

            expected.push_back (sample);
        }

        // Every due clock within the samples played, and no other, reaches the port at exactly its
        // sample.
        EXPECT_EQ (clocks, expected);
    }
}

TEST_F (ProcessorBlock, AClockWhoseFirstBlockAlreadyPlaysPositionsAndContinuesTheSynth)
{
    // The plug-in switched on, or a render started, while the host plays at 3.1 quarter
    // notes: the synth gets the song position and, at the next sixteenth, a continue.
    TestPlayHead playHead;
    playHead.playing = true;
    playHead.ppq = 3.1;
    auto p = makeClockedProcessor (playHead, 48000.0, 480);

    std::vector<std::pair<juce::int64, Bytes>> received;

    for (juce::int64 played = 0; played < 4800; played += 480)
    {
        // At 120 bpm and 48 kHz each 480-sample block advances the play head by 480 × 120 / (60 ×
        // 48000) = 0.02 quarter notes.
        playHead.ppq = 3.1 + (double) played * 120.0 / (60.0 * 48000.0);
        process (*p, 480);

        for (const auto& block : sentBlocks (*p))
            for (const auto& m : block.messages)
                received.emplace_back (played + (juce::int64) m.getTimeStamp(), messageBytes (m));
    }

    ASSERT_FALSE (received.empty());
    // The first message, at sample 0, is a song position of 13 sixteenths: 3.1 quarter notes is
    // 12.4 sixteenths, rounded up to the next one at 3.25.
    EXPECT_EQ (received[0], (std::pair<juce::int64, Bytes> { 0, { 0xf2, 13, 0 } }));

    std::vector<juce::int64> continues;

    for (const auto& r : received)
    {
        EXPECT_NE (r.second, Bytes { 0xfc }) << "no stop: nothing was playing on the synth";

        if (r.second == Bytes { 0xfb })
            continues.push_back (r.first);
    }

    // One quarter note is 24000 samples at 120 bpm and 48 kHz, so the 0.15 quarter notes from 3.1
    // to 3.25 take 3600 samples.
    EXPECT_EQ (continues, std::vector<juce::int64> { 3600 });    // 3.25 is 0.15 quarter notes on
}

TEST_F (ProcessorBlock, ClockSwitchedOffSendsNothingAndAClosedOutputHoldsTheClock)
{
    // Off: the clock still runs (the activity lamp lights) but nothing reaches the synth.
    TestPlayHead playHead;
    // The last argument builds the processor with the clock switched off in the settings.
    auto p = makeClockedProcessor (playHead, 48000.0, 480, false);
    auto& state = p->getMidiCntrState();
    process (*p, 480);
    EXPECT_TRUE (sentBlocks (*p).empty());
    EXPECT_TRUE (state.hostTiming().hasClockRun());

    // On, with the output closed: nothing moves, so nothing is missed once it is back.
    state.settingsStore().setClockOn (true);
    // Prepared again after the clock is switched on, before the block with the output closed.
    prepare (*p, 48000.0, 480);
    auto& ports = state.synthLink().ports();
    const auto output = ports.getSelectedOutput();
    ports.closeDevice (false, output);
    playHead.playing = true;
    // The output is closed while play starts, so this block sends nothing.
    process (*p, 480);
    EXPECT_TRUE (sentBlocks (*p).empty());

    ASSERT_TRUE (ports.openDevice (false, output, nullptr));
    playHead.ppq = 0.0;
    process (*p, 480);

    const auto blocks = sentBlocks (*p);
    ASSERT_EQ (blocks.size(), 1u);
    // Back on the port, with the play head still at 0, the held start comes out as a continue and
    // the first clock at sample 0, as if play had only now begun.
    EXPECT_EQ (placedMessages (blocks[0]), (std::vector<Placed> { { { 0xfb }, 0 }, { { 0xf8 }, 0 } }));
}

TEST_F (ProcessorBlock, HostMidiIsForwardedAtItsSamplesExceptTheSynthsBankProgramAndNrpnControllers)
{
    struct Case { Bytes message; bool forwarded; };
    // Controller 0 is forwarded while 32 is not, so only controller 32 counts as the synth's bank
    // select; 6 and 38 (data entry), 98 and 99 (NRPN numbers) and program changes are withheld as
    // well.
    const Case cases[] = {
        { { 0x90, 60, 100 }, true },  { { 0x80, 60, 0 }, true },   { { 0xb0, 7, 90 }, true },
        { { 0xb0, 1, 64 }, true },    { { 0xb0, 0, 1 }, true },    { { 0xe0, 0, 64 }, true },
        { { 0xa0, 60, 30 }, true },   { { 0xd0, 30 }, true },      { { 0xf0, 0x7e, 0x7f, 0xf7 }, true },
        { { 0xb0, 6, 1 }, false },    { { 0xb0, 32, 0 }, false },  { { 0xb0, 38, 1 }, false },
        { { 0xb0, 98, 1 }, false },   { { 0xb0, 99, 1 }, false },  { { 0xc0, 0 }, false },
    };

    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    prepare (*p, 48000.0, 512);
    // Set after preparing, so the block below uses the large delay.
    state.settingsStore().setMidiDelayMode (largeMidiDelay);       // 128 ms at 48 kHz (code 1)

    juce::MidiBuffer midi;
    std::vector<Placed> expected;
    // Messages go at samples 3, 23, 43 and on, 20 apart; the fifteenth is at 283, all within the
    // 512-sample block.
    int position = 3;

    for (const auto& c : cases)
    {
        std::vector<juce::uint8> raw (c.message.begin(), c.message.end());
        midi.addEvent (raw.data(), (int) raw.size(), position);

        if (c.forwarded)
            expected.push_back ({ c.message, position });

        position += 20;
    }

    const auto before = juce::Time::getMillisecondCounterHiRes();
    process (*p, midi, 512);
    const auto after = juce::Time::getMillisecondCounterHiRes();
    // The host's buffer is emptied after forwarding, so the host does not pass the messages on as
    // the plug-in's output.
    EXPECT_TRUE (midi.isEmpty());

    // One block for the host's block: each message keeps its sample position.
    std::vector<Placed> forwarded;
    const auto blocks = sentBlocks (*p);
    EXPECT_EQ (blocks.size(), 1u);

    for (const auto& block : blocks)
    {
        EXPECT_EQ (block.samplesPerSecond, 48000.0);
        EXPECT_GE (block.startTimeMs, before + 128.0);
        // The large delay at 48 kHz is 128 ms, so the block's stamp lies 128 ms after the span of
        // the process call.
        EXPECT_LE (block.startTimeMs, after + 128.0);

        const auto placed = placedMessages (block);
        forwarded.insert (forwarded.end(), placed.begin(), placed.end());
    }

    EXPECT_EQ (forwarded, expected);

    // With the thru switch off nothing goes to the synth.
    state.settingsStore().setThruHostToSynth (false);
    juce::MidiBuffer more;
    more.addEvent (juce::MidiMessage::noteOn (1, 61, (juce::uint8) 100), 0);
    process (*p, more, 512);
    // Switching the thru setting off stops forwarding from the next block on; no restart or
    // preparing is needed.
    EXPECT_TRUE (sentBlocks (*p).empty());
}

TEST_F (ProcessorBlock, HostMidiIsReflectedIntoTheEditor)
{
    struct Case { Bytes message; std::vector<StateEvent> events; };
    // Channels count from 1, from the status byte's low four bits plus one, so 0x93 is channel 4
    // and 0xbf channel 16; a note-on with velocity 0 is reported as a note-off, a note-off's
    // velocity is dropped, the pitch wheel keeps only its second data byte, and bank controller 0,
    // channel pressure and system exclusive give no event.
    const Case cases[] = {
        { { 0x93, 60, 100 }, { StateEvent::noteOn (4, 60, 100) } },
        { { 0x93, 60, 0 }, { StateEvent::noteOff (4, 60) } },
        { { 0x80, 61, 40 }, { StateEvent::noteOff (1, 61) } },
        { { 0xb0, 7, 90 }, { StateEvent::controller (1, 7, 90) } },
        { { 0xbf, 74, 3 }, { StateEvent::controller (16, 74, 3) } },
        { { 0xb0, 0, 1 }, {} },
        { { 0xe1, 0x11, 0x45 }, { StateEvent::pitchWheel (2, 0x45) } },
        { { 0xd0, 30 }, {} },
        { { 0xf0, 0x7e, 0x7f, 0xf7 }, {} },
    };

    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    prepare (*p, 44100.0, 512);

    for (const auto& c : cases)
    {
        // Drained before each case, so the comparison holds only that case's events.
        state.eventHub().takeEvents();
        std::vector<juce::uint8> raw (c.message.begin(), c.message.end());
        juce::MidiBuffer midi;
        midi.addEvent (raw.data(), (int) raw.size(), 10);
        process (*p, midi, 512);
        EXPECT_EQ (state.eventHub().takeEvents(), c.events) << testing::PrintToString (c.message);
    }
}

TEST_F (ProcessorBlock, HostBankAndProgramChangesSelectTheProgramOnTheSynth)
{
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    prepare (*p, 44100.0, 512);
    // Names set in the synth's bank 1, so the edit buffer's name shows which program the host's
    // messages loaded.
    state.bankStore().synthBank (1).setProgramName (0, "Bank B Zero");
    state.bankStore().synthBank (1).setProgramName (7, "Bank B Seven");
    state.eventHub().takeEvents();

    const auto blockWith = [&] (std::initializer_list<juce::MidiMessage> messages)
    {
        juce::MidiBuffer midi;

        for (const auto& m : messages)
            midi.addEvent (m, 0);

        process (*p, midi, 512);
    };

    const auto sentMessages = [&]     { return takeSentBytes (state.synthLink().ports()); };

    blockWith ({ juce::MidiMessage::controllerEvent (1, 32, 1) });
    EXPECT_EQ (state.bankStore().getCurrentLocation().bank, 1);
    // Program names are padded with spaces to 16 characters.
    EXPECT_EQ (state.bankStore().pluginBank().getEditBufferName(), "Bank B Zero     ");
    // A bank select alone loads program 0 of that bank and sends the synth the bank controller
    // followed by a program change to 0.
    EXPECT_EQ (sentMessages(), (std::vector<Bytes> { { 0xb0, 32, 1 }, { 0xc0, 0 } }));
    EXPECT_EQ (state.eventHub().takeEvents(), (std::vector<StateEvent> { StateEvent (StateEvent::EditBufferLoaded {}) }));

    // The same bank again changes nothing.
    blockWith ({ juce::MidiMessage::controllerEvent (1, 32, 1) });
    EXPECT_TRUE (sentMessages().empty());
    EXPECT_TRUE (state.eventHub().takeEvents().empty());

    // A program change alone keeps the bank chosen before and loads program 7 from it.
    blockWith ({ juce::MidiMessage::programChange (1, 7) });
    EXPECT_EQ (state.bankStore().getCurrentLocation().program, 7);
    EXPECT_EQ (state.bankStore().pluginBank().getEditBufferName(), "Bank B Seven    ");

    // Waits for the queued blocks to reach the port and pumps the link, so the synth emulation has
    // handled them before it is asked.
    ASSERT_TRUE (state.synthLink().ports().waitForQueuedBlocks());
    link.pump();
    EXPECT_EQ (synth.getCurrentBank(), 1);
    EXPECT_EQ (synth.getCurrentProgram(), 7);
    // The bank controller is sent again with the program change, so the synth lands on bank 1 even
    // if it had left it.
    EXPECT_EQ (sentMessages(), (std::vector<Bytes> { { 0xb0, 32, 1 }, { 0xc0, 7 } }));
    // Changes made by the host's own MIDI queue no change to report back to the host.
    EXPECT_EQ (state.eventHub().takeHostChanges().size(), 0);
}
