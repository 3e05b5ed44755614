// What the controller state sends to the synth, byte for byte, at the in-process port.
#include "engine/StateTestSupport.h"

#include "core/engine/MIDI_PORTS_Control.h"
#include "core/engine/StateEvent.h"
#include "model/DsiPacking.h"
#include "model/ProgramImage.h"
#include "support/TestSynthesizer.h"

#include <array>
#include <thread>

namespace
{
using Bytes = MessageBytes;

// The fixture has one output device. It starts the state, opens that output and clears what the
// opening sent, so each test starts with nothing recorded.
class Sending : public ControllerStateTest
{
protected:
    void SetUp() override
    {
        backend->setOutputDevices ({ device ("Synth Out", "out-1") });
        state = startState();
        openOutput();
    }

    // The false arguments select the output side, as in every port call in these tests. Clearing
    // afterwards keeps any opening traffic out of the results.
    void openOutput()
    {
        state->synthLink().ports().refreshDeviceList (false);
        ASSERT_TRUE (state->synthLink().openDevice (false, 0));
        backend->clearSentBlocks();
    }

    /** Every message sent since the last call, as bytes. */
    std::vector<Bytes> sent()      { return takeSentBytes (state->synthLink().ports()); }

    // A delay of zero with no sample rate, so the messages go out at once.
    void sendParameter (int nrpn, int value)
    {
        state->synthLink().sendParameterNrpn (nrpn, value, 0, 0.0);
    }

    std::unique_ptr<MidiCntrState> state;
};
} // namespace

TEST_F (Sending, ParameterNrpnSkipsWhatTheSynthAlreadyHas)
{
    struct Step { int nrpn, value; std::vector<Bytes> expected; };

    // Worked numbers: NRPN 20 sends CC 99 = 0, CC 98 = 0x14, data MSB 0 and LSB 0x40 (64). 129 = 1
    // * 128 + 1, so MSB 1 and LSB 1. 130 keeps MSB 1, so only LSB 2 goes out. 200 = 1 * 128 + 72,
    // giving 0x01 and 0x48. NRPN 150 = 1 * 128 + 22, giving 0x01 and 0x16. A new number resends
    // both data bytes, even though the MSB is unchanged.
    const Step steps[] = {
        { 20, 64,  { { 0xb0, 0x63, 0x00 }, { 0xb0, 0x62, 0x14 }, { 0xb0, 0x06, 0x00 }, { 0xb0, 0x26, 0x40 } } },
        { 20, 64,  {} },                                                    // the same again: nothing
        { 20, 129, { { 0xb0, 0x06, 0x01 }, { 0xb0, 0x26, 0x01 } } },        // new MSB
        { 20, 130, { { 0xb0, 0x26, 0x02 } } },                              // same MSB: LSB only
        { 20, 100, { { 0xb0, 0x06, 0x00 }, { 0xb0, 0x26, 0x64 } } },
        { 20, 200, { { 0xb0, 0x06, 0x01 }, { 0xb0, 0x26, 0x48 } } },
        { 150, 200, { { 0xb0, 0x63, 0x01 }, { 0xb0, 0x62, 0x16 }, { 0xb0, 0x06, 0x01 }, { 0xb0, 0x26, 0x48 } } },
    };

    // sent() drains the record, so each step is compared only with its own messages.
    for (const auto& step : steps)
    {
        sendParameter (step.nrpn, step.value);
        EXPECT_EQ (sent(), step.expected) << "NRPN " << step.nrpn << " value " << step.value;
    }
}

TEST_F (Sending, SendsThatMoveTheSynthsNrpnRegistersMakeTheNextParameterSendComplete)
{
    // Each mover either sends something that rewrites the synth's NRPN or data entry registers (a
    // global NRPN, or CC 6, 38, 98 or 99) or drops the remembered state directly.
    const std::function<void (SynthLink&)> movers[] = {
        [] (SynthLink& s) { s.sendNrpn (390, 1); },
        [] (SynthLink& s) { s.sendController (1, 6, 3); },
        [] (SynthLink& s) { s.sendController (1, 38, 3); },
        [] (SynthLink& s) { s.sendController (1, 98, 3); },
        [] (SynthLink& s) { s.sendController (1, 99, 3); },
        [] (SynthLink& s) { s.forgetSentNrpn(); },
    };

    for (const auto& move : movers)
    {
        sendParameter (20, 64);
        move (state->synthLink());
        // Discards the mover's own messages, so the count below covers only the second parameter
        // send.
        sent();

        sendParameter (20, 64);
        // Four messages means the full number and data were sent again, not suppressed as a
        // repeat.
        EXPECT_EQ (sent().size(), 4u);
    }

    // Other controllers leave the registers alone.
    sendParameter (20, 64);
    // CC 7 (volume) touches none of the NRPN registers, so the repeat below is still skipped.
    state->synthLink().sendController (1, 7, 100);
    sent();
    sendParameter (20, 64);
    EXPECT_TRUE (sent().empty());
}

TEST_F (Sending, ADelayedChangeGoesWholeAndUntilItHasGoneOutNoChangeLeavesAnythingOut)
{
    // The instrument holds host automation back by its MIDI delay: a change handed over
    // meanwhile reaches the synth first, and the delayed one may land between it and the next.
    const std::vector<Bytes> whole20 { { 0xb0, 0x63, 0x00 }, { 0xb0, 0x62, 0x14 }, { 0xb0, 0x06, 0x00 }, { 0xb0, 0x26, 0x40 } };

    sendParameter (20, 64);
    sendParameter (20, 64);
    // The identical second send is skipped, which leaves exactly one whole NRPN.
    ASSERT_EQ (sent(), whole20);

    // A delay of 60000 ms at 48000 Hz. The value matches what the synth already has, yet all four
    // messages are queued.
    state->synthLink().sendParameterNrpn (20, 64, 60000, 48000.0);      // a minute from now
    EXPECT_EQ (sent(), whole20) << "a delayed change goes whole";

    for (int i = 0; i < 3; ++i)
    {
        // While the delayed change is still pending, each immediate send goes whole, even repeats
        // of the same value.
        sendParameter (150, 200);
        EXPECT_EQ (sent().size(), 4u) << "send " << i;
    }
}

TEST_F (Sending, WithNoOutputNothingIsSentAndTheRepeatStateStays)
{
    sendParameter (20, 64);
    sent();

    // Closes the output. The sends below go nowhere and must not update the remembered NRPN state.
    state->synthLink().choosePort (false, 0);   // close the output
    sendParameter (20, 65);
    state->synthLink().sendNoteOn (1, 60, 100);
    state->synthLink().requestEditBuffer();
    EXPECT_TRUE (sent().empty());

    openOutput();
    sendParameter (20, 65);
    // The synth last received NRPN 20 with MSB 0, so 65 needs only LSB 0x41. The refused send left
    // the remembered state unchanged.
    EXPECT_EQ (sent(), (std::vector<Bytes> { { 0xb0, 0x26, 0x41 } }));
}

TEST_F (Sending, AnotherOutputHearsTheWholeNrpnFirst)
{
    // The synth on another output has its NRPN registers wherever it left them: a data entry
    // alone would change whatever parameter it last selected.
    backend->setOutputDevices ({ device ("Synth Out", "out-1"), device ("Other Synth", "out-2") });
    const std::vector<Bytes> whole { { 0xb0, 0x63, 0x00 }, { 0xb0, 0x62, 0x14 }, { 0xb0, 0x06, 0x00 }, { 0xb0, 0x26, 0x41 } };

    // Switches to the other device and then back again. Each switch must forget what the previous
    // device was sent.
    for (const auto& next : { device ("Other Synth", "out-2"), device ("Synth Out", "out-1") })
    {
        sendParameter (20, 64);
        sent();

        ASSERT_TRUE (state->synthLink().choosePortDevice (false, next));
        // Clears whatever the switch itself sent, so only the parameter send is compared.
        backend->clearSentBlocks();

        sendParameter (20, 65);
        EXPECT_EQ (sent(), whole) << next.name;
        // Restores value 64 on the current device, so the next round starts from the same point.
        sendParameter (20, 64);     // back where the next round starts
        sent();
    }
}

TEST_F (Sending, ChannelsAreClampedOrRefused)
{
    state->settingsStore().setMidiChannel (0);
    sendParameter (1, 1);
    // front() is the first NRPN message, CC 99. Its status byte shows channel 0 clamped to channel
    // 1.
    EXPECT_EQ (sent().front()[0], 0xb0);

    state->settingsStore().setMidiChannel (17);
    sendParameter (2, 1);
    // Channel 17 is clamped to 16, giving status 0xbf.
    EXPECT_EQ (sent().front()[0], 0xbf);

    struct NoteCase { int channel, note, velocity; std::vector<Bytes> expected; };
    // Velocity 200 is clamped to 127. Note channel 0 goes out on channel 1. Notes outside 0 to 127
    // and channels 17 and -1 send nothing.
    const NoteCase notes[] = {
        { 1, 60, 200, { { 0x90, 0x3c, 0x7f } } },
        { 0, 60, 64,  { { 0x90, 0x3c, 0x40 } } },
        { 16, 0, 1,   { { 0x9f, 0x00, 0x01 } } },
        { 1, 128, 64, {} },
        { 1, -1, 64,  {} },
        { 17, 60, 64, {} },
        { -1, 60, 64, {} },
    };

    for (const auto& n : notes)
    {
        state->synthLink().sendNoteOn (n.channel, n.note, n.velocity);
        EXPECT_EQ (sent(), n.expected) << "channel " << n.channel << " note " << n.note;
    }

    state->synthLink().sendNoteOff (2, 61);
    // Note off on channel 2 goes out as 0x81 with velocity 0; 0x3d is note 61.
    EXPECT_EQ (sent(), (std::vector<Bytes> { { 0x81, 0x3d, 0x00 } }));

    state->synthLink().sendPitchWheel (1, 16383);
    state->synthLink().sendPitchWheel (17, 0);
    state->synthLink().sendController (3, 200, 300);
    // Pitch wheel 16383 splits into LSB 0x7f and MSB 0x7f, and channel 17 sends nothing. The
    // controller bytes keep their low seven bits: 200 gives 0x48 and 300 gives 0x2c, on channel 3
    // (0xb2).
    EXPECT_EQ (sent(), (std::vector<Bytes> { { 0xe0, 0x7f, 0x7f }, { 0xb2, 0x48, 0x2c } }));
}

TEST_F (Sending, HostPressureAndAftertouchGoOutOnTheSynthsChannel)
{
    struct Case { int channel, index, value; std::vector<Bytes> expected; };
    // Worked numbers: pressure 77 is 0x4d, and 200 keeps its low seven bits, 0x48. The aftertouch
    // index minus firstAftertouch is the note: 60 is 0x3c and the value 33 is 0x21. Channel 0
    // sends on channel 1, and channel 17 sends nothing.
    const Case cases[] = {
        { 1,  HostParameterIndex::channelPressure,       77,  { { 0xd0, 0x4d } } },
        { 16, HostParameterIndex::channelPressure,       200, { { 0xdf, 0x48 } } },
        { 1,  HostParameterIndex::firstAftertouch + 60,  33,  { { 0xa0, 0x3c, 0x21 } } },
        { 0,  HostParameterIndex::firstAftertouch + 127, 127, { { 0xa0, 0x7f, 0x7f } } },
        { 17, HostParameterIndex::channelPressure,       5,   {} },
        { 17, HostParameterIndex::firstAftertouch,       5,   {} },
    };

    for (const auto& c : cases)
    {
        state->settingsStore().setMidiChannel (c.channel);
        state->sendHostParameter (c.index, c.value);
        EXPECT_EQ (sent(), c.expected) << "channel " << c.channel << " index " << c.index;
    }
}

TEST_F (Sending, RequestsAreTheSynthsSysEx)
{
    state->synthLink().requestProgram (2, 127);
    state->synthLink().requestEditBuffer();
    // The program request carries bank 2 and program 127 (0x7f) as the two bytes before 0xf7.
    EXPECT_EQ (sent(), (std::vector<Bytes> { { 0xf0, 0x01, 0x27, 0x05, 0x02, 0x7f, 0xf7 },
                                             { 0xf0, 0x01, 0x27, 0x06, 0xf7 } }));

    state->synthLink().setSynthOnline (true);
    // Drains the online event, so the single event checked below comes from the global request.
    state->eventHub().takeEvents();
    state->synthLink().requestGlobalParameters();
    // Asking for the global parameters marks the synth offline and raises exactly one synthOffline
    // event.
    EXPECT_FALSE (state->synthLink().isSynthOnline());
    EXPECT_EQ (sent(), (std::vector<Bytes> { { 0xf0, 0x01, 0x27, 0x0e, 0xf7 } }));

    const auto events = state->eventHub().takeEvents();
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].kind(), StateEventKind::synthOffline);
}

TEST_F (Sending, SelectProgramLoadsTheSlotTellsTheHostAndTheSynth)
{
    auto& bankB = state->bankStore().synthBank (1);
    bankB.setProgramName (5, "Chosen One");
    // Drains what setProgramName raised, so only the selection's events and host changes are
    // counted.
    state->eventHub().takeEvents();
    state->eventHub().takeHostChanges();

    state->synthLink().selectProgram (1, 5, true, true);

    // The name is padded with spaces to 16 characters.
    EXPECT_EQ (state->bankStore().pluginBank().getEditBufferName(), "Chosen One      ");
    EXPECT_EQ (state->bankStore().pluginBank().getEditBuffer(), bankB.getProgram (5));
    EXPECT_EQ (state->bankStore().getCurrentLocation().bank, 1);
    EXPECT_EQ (state->bankStore().getCurrentLocation().program, 5);

    const auto events = state->eventHub().takeEvents();
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].kind(), StateEventKind::editBufferLoaded);

    const auto changes = state->eventHub().takeHostChanges();
    ASSERT_EQ (changes.size(), 2);
    EXPECT_EQ (changes[0], (HostChange { HostParameterIndex::bank, 1 }));
    EXPECT_EQ (changes[1], (HostChange { HostParameterIndex::program, 5 }));

    // Bank select LSB (CC 0x20) precedes the program change, the same order the host was told.
    EXPECT_EQ (sent(), (std::vector<Bytes> { { 0xb0, 0x20, 0x01 }, { 0xc0, 0x05 } }));

    // A program the synth cannot hold sends the bank select alone and keeps the edit buffer.
    state->synthLink().selectProgram (2, 200, true, false);
    EXPECT_EQ (state->bankStore().pluginBank().getEditBufferName(), "Chosen One      ");
    EXPECT_EQ (sent(), (std::vector<Bytes> { { 0xb0, 0x20, 0x02 } }));

    // So does a bank that is not one of the three.
    state->synthLink().selectProgram (9, 3, false, false);
    EXPECT_EQ (state->bankStore().pluginBank().getEditBufferName(), "Chosen One      ");
    EXPECT_TRUE (sent().empty());
}

// The delay is in milliseconds. The block records the host sample rate and carries the whole
// four-message NRPN.
TEST_F (Sending, DelayedParameterGoesOutLaterAtTheHostRate)
{
    // Bounded by the clock read around the call, so that a slow machine cannot fail it.
    const auto before = juce::Time::getMillisecondCounterHiRes();
    state->synthLink().sendParameterNrpn (20, 64, 25, 48000.0);
    const auto after = juce::Time::getMillisecondCounterHiRes();

    ASSERT_TRUE (state->synthLink().ports().waitForQueuedBlocks());
    const auto blocks = backend->getSentBlocks();
    ASSERT_EQ (blocks.size(), 1u);
    EXPECT_GE (blocks[0].startTimeMs, before + 25.0);
    EXPECT_LE (blocks[0].startTimeMs, after + 25.0);
    EXPECT_EQ (blocks[0].samplesPerSecond, 48000.0);
    EXPECT_EQ (blocks[0].messages.size(), 4u);
}

// Without correct sharing of the NRPN state, one thread's data entry could land on the other
// thread's number and leave a wrong byte.
TEST_F (Sending, ParameterSendsFromTwoThreadsLandOnTheRightParameters)
{
    // Each thread moves its own parameter through many values; whatever the interleaving,
    // a synth that follows the messages in order ends with each thread's last value.
    constexpr int steps = 300;

    auto run = [this] (int nrpn)
    {
        for (int v = 0; v < steps; ++v)
            sendParameter (nrpn, v % 128);
    };

    std::thread a (run, 15);    // filter frequency, byte 20
    std::thread b (run, 16);    // resonance, byte 21
    a.join();
    b.join();

    TestSynthesizer synth;
    // Replays every sent message, in order, through a fresh test synthesizer.
    ASSERT_TRUE (state->synthLink().ports().waitForQueuedBlocks());

    for (const auto& m : backend->getSentMessages())
        synth.receive (m);

    const auto image = synth.getEditBuffer();
    // The last value sent is 299 % 128 = 43.
    EXPECT_EQ (image[20], (steps - 1) % 128);
    EXPECT_EQ (image[21], (steps - 1) % 128);
}

TEST_F (Sending, SysExKeepsItsPlaceAmongTheChannelMessages)
{
    // One queue for everything: whatever the size of a message, the synth hears the calls in
    // the order they were made. Their times never go backwards either, so an output that
    // sorts what it holds by time (as the system's does) keeps that order too.
    std::array<juce::uint8, ProgramImage::size> image {};

    // i * 7 is truncated to eight bits, so the image is varied but not random.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = (juce::uint8) (i * 7);

    const auto programDump = makeProgramDump (1, 9, image.data(), image.size());
    const auto editBufferDump = makeEditBufferDump (image.data(), image.size());
    const auto bytesOf = [] (const juce::MemoryBlock& block)
    {
        const auto* data = static_cast<const juce::uint8*> (block.getData());
        return Bytes (data, data + block.getSize());
    };

    for (int round = 0; round < 20; ++round)
    {
        state->synthLink().sendController (1, 7, round);
        state->synthLink().sendSysEx (static_cast<const juce::uint8*> (programDump.getData()), (int) programDump.getSize());
        state->synthLink().sendNoteOn (1, 60, 100);
        state->synthLink().requestProgram (2, round);
        state->synthLink().selectProgram (0, round, true, false);
        state->synthLink().sendSysEx (static_cast<const juce::uint8*> (editBufferDump.getData()), (int) editBufferDump.getSize());
        state->synthLink().sendPitchWheel (1, 8192);

        ASSERT_TRUE (state->synthLink().ports().waitForQueuedBlocks());
        const auto blocks = backend->getSentBlocks();

        // Block start times must never decrease.
        for (size_t i = 1; i < blocks.size(); ++i)
            EXPECT_LE (blocks[i - 1].startTimeMs, blocks[i].startTimeMs) << "round " << round << ", block " << i;

        // The round number is the varying value, and it stays below 128 throughout. The program
        // request carries bank 2 and the round. selectProgram on bank 0 sends CC 0x20 with 0 and
        // then the program change.
        EXPECT_EQ (sent(), (std::vector<Bytes> { { 0xb0, 0x07, round },
                                                 bytesOf (programDump),
                                                 { 0x90, 0x3c, 0x64 },
                                                 { 0xf0, 0x01, 0x27, 0x05, 0x02, round, 0xf7 },
                                                 { 0xb0, 0x20, 0x00 },
                                                 { 0xc0, round },
                                                 bytesOf (editBufferDump),
                                                 { 0xe0, 0x00, 0x40 } }))
            << "round " << round;
    }
}
