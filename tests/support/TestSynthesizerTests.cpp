// The test synthesizer itself: its answers, dumps and NRPNs.
#include "support/TestSynthesizer.h"
#include "support/TestSynthesizerLink.h"

#include "model/DSI_Program.h"
#include "model/DsiPacking.h"

#include <gtest/gtest.h>

namespace
{
    using Bytes = std::vector<juce::uint8>;

    // Copies the whole raw message, status byte included, so a SysEx comes out with its F0 and F7
    // and can be compared byte for byte with a dump.
    Bytes bytesOf (const juce::MidiMessage& m)
    {
        return { m.getRawData(), m.getRawData() + m.getRawDataSize() };
    }

    // Takes a dump built by makeProgramDump or makeEditBufferDump into the same byte form that the
    // synth's answers are compared in.
    Bytes bytesOf (const juce::MemoryBlock& block)
    {
        const auto* p = static_cast<const juce::uint8*> (block.getData());
        return { p, p + block.getSize() };
    }

    // Joins messages end to end, so an answer the synth split into pieces compares equal to the
    // same answer sent whole.
    Bytes joined (const std::vector<juce::MidiMessage>& messages)
    {
        Bytes all;
        for (const auto& m : messages)
            for (auto b : bytesOf (m))
                all.push_back (b);
        return all;
    }

    // Copies a decoded program into the synth's fixed-size image; the EXPECT flags a size
    // mismatch, and std::min keeps the copy inside both buffers, leaving any bytes past a short
    // program at zero.
    TestSynthesizer::Image imageOf (const DSI_Program& program)
    {
        TestSynthesizer::Image image {};
        EXPECT_EQ (program.data.size(), (int) image.size());
        std::copy_n (program.data.begin(), std::min (program.data.size(), (int) image.size()), image.begin());
        return image;
    }

    /** A synth whose output is collected. */
    struct Wired
    {
        Wired()
        {
            // Every message the synth sends is collected in out, in order; the lambda captures
            // this, so the collected output lives in this object.
            synth.setOutput ([this] (const juce::MidiMessage& m) { out.push_back (m); });
        }

        // Feeds bytes as if they came off the wire, so a call may carry a partial SysEx that a
        // later call completes.
        void send (const Bytes& bytes)      { synth.receiveBytes (bytes.data(), (int) bytes.size()); }

        // Sends an NRPN as four controllers: 99 and 98 carry the number's high and low 7 bits, and
        // 6 and 38 carry the value's. For example, number 384 gives 99:3, 98:0, and value 164
        // gives 6:1, 38:36; channel 5 makes the status 0xB4.
        void sendNrpn (int number, int value, int channel = 1)
        {
            const auto status = (juce::uint8) (0xB0 + channel - 1);
            for (const auto& cc : { Bytes { status, 99, (juce::uint8) (number >> 7) },
                                    Bytes { status, 98, (juce::uint8) (number & 0x7F) },
                                    Bytes { status, 6, (juce::uint8) (value >> 7) },
                                    Bytes { status, 38, (juce::uint8) (value & 0x7F) } })
                send (cc);
        }

        Bytes takeAll()
        {
            // Returns and forgets everything sent so far, so the next check sees only what came
            // after this call.
            auto all = joined (out);
            out.clear();
            return all;
        }

        TestSynthesizer synth;
        std::vector<juce::MidiMessage> out;
    };

    // Byte 1 is the maker and byte 2 the device (see the malformed cases); 0x06 is answered by a
    // 0x03 edit buffer dump and 0x0E by a 0x0F global dump.
    const Bytes editBufferRequest { 0xF0, 0x01, 0x27, 0x06, 0xF7 };
    const Bytes globalRequest { 0xF0, 0x01, 0x27, 0x0E, 0xF7 };

    // Bank and program go in one byte each, unchecked, so programRequest (3, 0) builds a request
    // the synth must ignore.
    Bytes programRequest (int bank, int program)
    {
        return { 0xF0, 0x01, 0x27, 0x05, (juce::uint8) bank, (juce::uint8) program, 0xF7 };
    }
}

//==============================================================================
TEST (TestSynthesizer, AnswersEachRequestWithWhatItHolds)
{
    Wired w;

    // Covers the first program, a middle one, and the last program of bank C (bank 2).
    for (const auto& [bank, program] : { std::pair { 0, 0 }, { 1, 9 }, { 2, 127 } })
    {
        w.send (programRequest (bank, program));
        ASSERT_EQ (w.out.size(), 1u);
        const auto dump = bytesOf (w.out[0]);
        w.out.clear();

        // A program dump is two bytes longer than the 298-byte edit buffer dump, because its
        // header also carries the bank and program (6 bytes against 4).
        ASSERT_EQ (dump.size(), 300u);
        EXPECT_EQ (Bytes (dump.begin(), dump.begin() + 6),
                   (Bytes { 0xF0, 0x01, 0x27, 0x02, (juce::uint8) bank, (juce::uint8) program }));
        EXPECT_EQ (dump.back(), 0xF7);

        DSI_Program decoded;
        // The plug-in's own parser decodes the answer, so this checks the synth against the same
        // reading the plug-in uses.
        ASSERT_TRUE (decoded.loadFromSysex (dump.data(), (int) dump.size()));
        EXPECT_EQ (imageOf (decoded), w.synth.getProgram (bank, program)) << bank << ":" << program;
    }

    auto edited = w.synth.getProgram (1, 3);
    // 254 does not fit in 7 bits, so the dump's packing has to carry its top bit for the image to
    // come back equal.
    edited[25] = 254;       // a top bit to carry
    w.synth.setEditBuffer (edited);
    w.send (editBufferRequest);
    const auto dump = w.takeAll();
    ASSERT_EQ (dump.size(), 298u);
    EXPECT_EQ (Bytes (dump.begin(), dump.begin() + 4), (Bytes { 0xF0, 0x01, 0x27, 0x03 }));
    DSI_Program decoded;
    ASSERT_TRUE (decoded.loadFromSysex (dump.data(), (int) dump.size()));
    EXPECT_EQ (imageOf (decoded), edited);

    w.synth.setGlobal (1, 100);
    w.send (globalRequest);
    const auto globals = w.takeAll();
    // 41 bytes are a 4-byte header, two bytes for each global and the closing F7; with 18 globals
    // that is 4 + 36 + 1.
    ASSERT_EQ (globals.size(), 41u);
    EXPECT_EQ (Bytes (globals.begin(), globals.begin() + 4), (Bytes { 0xF0, 0x01, 0x27, 0x0F }));
    EXPECT_EQ (globals.back(), 0xF7);
    // Each global goes low nibble first from byte 4, so global 1 sits at bytes 6 and 7.
    EXPECT_EQ (globals[6], 4);          // 100 = 4 + 16 * 6
    EXPECT_EQ (globals[7], 6);

    // Rebuilds every global from its nibble pair and compares it with what the synth holds.
    for (int i = 0; i < TestSynthesizer::numGlobals; ++i)
        EXPECT_EQ (globals[(size_t) (4 + 2 * i)] + 16 * globals[(size_t) (5 + 2 * i)], w.synth.getGlobal (i)) << i;
}

TEST (TestSynthesizer, IgnoresMalformedRequests)
{
    // A status byte other than a realtime one ends a SysEx early; compare the clock at the F8 step
    // below, which does not.
    const Bytes cases[] = {
        programRequest (3, 0),                              // no bank D
        { 0xF0, 0x01, 0x27, 0x05, 0x00, 0xF7 },             // program number missing
        { 0xF0, 0x01, 0x25, 0x06, 0xF7 },                   // another device
        { 0xF0, 0x02, 0x27, 0x0E, 0xF7 },                   // another maker
        { 0xF0, 0x01, 0x27, 0x06 },                         // never ends
        { 0xF0, 0x01, 0x27, 0x06, 0x90, 0x3C, 0x40 },       // cut off by a note
    };

    for (const auto& request : cases)
    {
        // A fresh synth for each case, so an unfinished SysEx left by one case cannot swallow the
        // next.
        Wired w;
        w.send (request);
        EXPECT_TRUE (w.out.empty()) << juce::String::toHexString (request.data(), (int) request.size());
    }
}

TEST (TestSynthesizer, TakesDumpsWholeOrInPieces)
{
    Wired w;
    auto image = TestSynthesizer::makeTestProgram (0, 42);
    image[25] = 200;
    const auto programDump = bytesOf (makeProgramDump (2, 5, image.data(), image.size()));

    // 300 bytes in 37-byte pieces make 9 sends: pos 0 to 296, and the last piece is 4 bytes long.
    for (size_t pos = 0; pos < programDump.size(); pos += 37)     // as a driver might cut it
    {
        w.send (Bytes (programDump.begin() + (long) pos,
                       programDump.begin() + (long) std::min (pos + 37, programDump.size())));
        if (pos == 74)
            w.send ({ 0xF8 });                                      // clock inside the SysEx
    }

    // A program dump writes straight into its stored slot, bank 2 program 5.
    EXPECT_EQ (w.synth.getProgram (2, 5), image);

    image[0] = 99;
    auto editDump = bytesOf (makeEditBufferDump (image.data(), image.size()));
    w.send (editDump);
    // An edit buffer dump replaces only the edit buffer.
    EXPECT_EQ (w.synth.getEditBuffer(), image);

    image[0] = 100;
    editDump = bytesOf (makeEditBufferDump (image.data(), image.size()));
    // One byte short of the 298 an edit buffer dump must have.
    editDump.erase (editDump.begin() + 100);                        // 297 bytes: refused
    w.send (editDump);
    w.send (bytesOf (makeProgramDump (3, 5, image.data(), image.size())));     // bank D: refused

    // Neither refused dump left image (with byte 0 at 100) anywhere: not in the edit buffer and
    // not in any stored slot.
    EXPECT_NE (w.synth.getEditBuffer(), image);
    for (int bank = 0; bank < TestSynthesizer::numBanks; ++bank)
        for (int program = 0; program < TestSynthesizer::numPrograms; ++program)
            ASSERT_NE (w.synth.getProgram (bank, program), image) << bank << ":" << program;
    // Dumps are taken silently, with no answer.
    EXPECT_TRUE (w.out.empty());
}

TEST (TestSynthesizer, NrpnEditsLandOnTheirBytes)
{
    // nrpn and value are what is sent; index is the edit buffer byte expected to change, which
    // differs from the NRPN number for most parameters.
    struct Case { int nrpn, value, index; };
    const Case cases[] = {
        { 0, 60, 0 },           // oscillator 1 frequency
        { 15, 164, 20 },        // filter frequency, MSB 1
        { 20, 254, 25 },        // filter envelope amount
        { 114, 77, 5 },         // sub-oscillator 1
        { 92, 7, 102 },         // clock divide
        { 91, 250, 101 },       // tempo
        { 94, 3, 105 },         // shared with byte 99: the sequencer trigger takes it
        { 101, 1, 106 },        // shared with byte 100: sequencer on/off
        { 117, 25, 117 },       // sound category
        { 150, 99, 150 },       // sequencer step
        { 184, 'Z', 184 },      // name
    };

    for (const auto& c : cases)
    {
        // A fresh synth per case, so each edit is checked against the untouched default edit
        // buffer.
        Wired w;
        auto expected = w.synth.getEditBuffer();
        expected[(size_t) c.index] = (juce::uint8) c.value;

        w.sendNrpn (c.nrpn, c.value);
        EXPECT_EQ (w.synth.getEditBuffer(), expected) << "NRPN " << c.nrpn;
        // The lookup table has to agree with where the byte actually landed.
        EXPECT_EQ (TestSynthesizer::parameterForNrpn (c.nrpn), c.index);
    }

    Wired w;
    // 130 arrives as MSB 1 and LSB 2; a lone LSB of 5 then reuses the remembered number and MSB,
    // giving 128 + 5 = 133.
    w.sendNrpn (15, 130);
    w.send ({ 0xB0, 38, 5 });           // data LSB alone: same number, same MSB
    EXPECT_EQ (w.synth.getEditBuffer()[20], 133);

    const auto before = w.synth.getEditBuffer();
    // Each of these is refused: tempo 20 below 30, 255 above 254, NRPN 102 unused, channel 2 not
    // the synth's channel, and NRPN 250 maps to no parameter.
    w.sendNrpn (91, 20);                // tempo below 30
    w.sendNrpn (20, 255);               // above 254
    w.sendNrpn (102, 3);                // a number no parameter uses
    w.sendNrpn (15, 10, 2);             // another channel
    w.sendNrpn (250, 10);
    EXPECT_EQ (w.synth.getEditBuffer(), before);
}

TEST (TestSynthesizer, GlobalNrpnsAndChannel)
{
    Wired w;

    // Global NRPN numbers are not a fixed offset from the global index (406 is index 8, 393 is
    // index 15).
    for (const auto& [nrpn, value, index] : { std::tuple { 384, 3, 0 }, { 385, 100, 1 }, { 406, 1, 8 },
                                            { 393, 1, 15 }, { 398, 2, 17 } })
    {
        w.sendNrpn (nrpn, value);
        EXPECT_EQ (w.synth.getGlobal (index), value) << "NRPN " << nrpn;
    }

    const auto coarse = w.synth.getGlobal (0);
    // 25 is one above the top this global takes, and NRPN 392 names no global; both leave the
    // globals as they were.
    w.sendNrpn (384, 25);               // above 24
    w.sendNrpn (392, 1);                // no such global
    EXPECT_EQ (w.synth.getGlobal (0), coarse);

    // After the channel global is set to 5, parameter NRPNs count only on channel 5.
    w.sendNrpn (386, 5);                // now on channel 5
    EXPECT_EQ (w.synth.getGlobal (TestSynthesizer::channelGlobal), 5);
    const auto before = w.synth.getEditBuffer();
    w.sendNrpn (0, 1);
    EXPECT_EQ (w.synth.getEditBuffer(), before);
    w.sendNrpn (0, 1, 5);
    EXPECT_EQ (w.synth.getEditBuffer()[0], 1);

    w.synth.selectProgram (0, 1);
    // The synth's own program selection also goes out on its channel: 0xB4 is bank select (CC 32)
    // on channel 5 and 0xC4 is a program change.
    EXPECT_EQ (w.takeAll(), (Bytes { 0xB4, 32, 0, 0xC4, 1 }));
}

TEST (TestSynthesizer, BankSelectAndProgramChangeLoadAStoredProgram)
{
    Wired w;
    // Bank select, CC 32, is remembered and applied by the following program change.
    w.send ({ 0xB0, 32, 2 });
    w.send ({ 0xC0, 5 });
    EXPECT_EQ (w.synth.getEditBuffer(), w.synth.getProgram (2, 5));

    // An out-of-range bank is dropped, so the next program change still uses bank 2.
    w.send ({ 0xB0, 32, 3 });           // no bank D: bank C stays
    w.send ({ 0xC0, 6 });
    EXPECT_EQ (w.synth.getCurrentBank(), 2);
    EXPECT_EQ (w.synth.getEditBuffer(), w.synth.getProgram (2, 6));
    EXPECT_TRUE (w.out.empty());
    // All four messages are recorded as received, the refused bank select included.
    EXPECT_EQ (w.synth.getReceived().size(), 4u);
}

TEST (TestSynthesizer, PanelSendsWhatTheSynthSends)
{
    Wired w;

    // Byte 20 goes out as NRPN 15 (see the NRPN cases), and 164 = 128 + 36 gives data MSB 1 and
    // LSB 36.
    w.synth.turnParameter (20, 164);
    EXPECT_EQ (w.synth.getEditBuffer()[20], 164);
    EXPECT_EQ (w.takeAll(), (Bytes { 0xB0, 99, 0, 0xB0, 98, 15, 0xB0, 6, 1, 0xB0, 38, 36 }));

    // Byte 99 shares its NRPN with the sequencer trigger, and 251 lies past the tempo byte's top
    // value (tempo 250 is taken above), so nothing is sent.
    w.synth.turnParameter (99, 5);      // no NRPN of its own
    w.synth.turnParameter (101, 251);   // out of range
    EXPECT_TRUE (w.out.empty());

    w.synth.changeGlobal (8, 1);
    // Global 8 is NRPN 406 = 3 * 128 + 22.
    EXPECT_EQ (w.takeAll(), (Bytes { 0xB0, 99, 3, 0xB0, 98, 22, 0xB0, 6, 0, 0xB0, 38, 1 }));

    w.synth.selectProgram (1, 9);
    EXPECT_EQ (w.synth.getEditBuffer(), w.synth.getProgram (1, 9));
    EXPECT_EQ (w.takeAll(), (Bytes { 0xB0, 32, 1, 0xC0, 9 }));

    // A note off goes out as 0x80 with velocity 0, and the centred pitch wheel value 8192 splits
    // into LSB 0 and MSB 64.
    w.synth.sendNoteOn (60, 100);
    w.synth.sendNoteOff (60);
    w.synth.sendController (1, 64);
    w.synth.sendPitchWheel (8192);
    EXPECT_EQ (w.takeAll(), (Bytes { 0x90, 60, 100, 0x80, 60, 0, 0xB0, 1, 64, 0xE0, 0, 64 }));
}

//==============================================================================
TEST (TestSynthesizer, FaultsChangeOnlyTheNextAnswer)
{
    Wired w;
    w.send (programRequest (1, 2));
    const auto clean = w.takeAll();
    ASSERT_EQ (clean.size(), 300u);

    // Each dropped answer uses up one request.
    w.synth.dropAnswers (2);
    w.send (programRequest (1, 2));
    w.send (programRequest (1, 2));
    EXPECT_TRUE (w.out.empty());

    // 300 bytes in pieces of at most 64 bytes make ceil (300 / 64) = 5 messages.
    w.synth.splitNextAnswer (64);
    w.send (programRequest (1, 2));
    ASSERT_EQ (w.out.size(), 5u);
    for (const auto& m : w.out)
        EXPECT_LE (m.getRawDataSize(), 64);
    EXPECT_EQ (w.takeAll(), clean);

    w.synth.corruptNextAnswer (10, 0x7F);
    w.send (programRequest (1, 2));
    auto expected = clean;
    expected[10] = 0x7F;
    EXPECT_EQ (w.takeAll(), expected);

    // Keeps 299 bytes, so the answer loses its closing F7.
    w.synth.truncateNextAnswer (299);
    w.send (programRequest (1, 2));
    ASSERT_EQ (w.out.size(), 1u);
    EXPECT_EQ (w.takeAll(), Bytes (clean.begin(), clean.end() - 1));

    // The clock goes after the first 100 bytes, leaving 200 bytes in the third message.
    w.synth.interleaveInNextAnswer (100, juce::MidiMessage::midiClock());
    w.send (programRequest (1, 2));
    ASSERT_EQ (w.out.size(), 3u);
    EXPECT_EQ (bytesOf (w.out[0]), Bytes (clean.begin(), clean.begin() + 100));
    EXPECT_EQ (bytesOf (w.out[1]), Bytes { 0xF8 });
    EXPECT_EQ (bytesOf (w.out[2]), Bytes (clean.begin() + 100, clean.end()));
    w.out.clear();

    // The split armed after a drop waits for the first answer that is actually sent: 300 bytes in
    // 100-byte pieces make 3 messages.
    w.synth.dropAnswers (1);            // a dropped answer leaves the armed split for the next
    w.synth.splitNextAnswer (100);
    w.send (programRequest (1, 2));
    w.send (programRequest (1, 2));
    EXPECT_EQ (w.out.size(), 3u);
    EXPECT_EQ (w.takeAll(), clean);

    w.send (programRequest (1, 2));
    EXPECT_EQ (w.out.size(), 1u);
    EXPECT_EQ (w.takeAll(), clean);
    // getSent counts each message that went out and no dropped answer: 1 + 5 + 1 + 1 + 3 + 3 + 1 =
    // 15.
    EXPECT_EQ (w.synth.getSent().size(), 1u + 5 + 1 + 1 + 3 + 3 + 1);
}

TEST (TestSynthesizer, RequestsFromInsideTheOutputAreAnsweredInTurnNotNested)
{
    TestSynthesizer synth;
    int depth = 0, deepest = 0;
    std::vector<int> programsAnswered;

    // The output asks for the next program from inside its own callback, as a bank receive does.
    synth.setOutput ([&] (const juce::MidiMessage& m)
    {
        ++depth;
        deepest = std::max (deepest, depth);
        // Byte 5 of a program dump is its program number (header F0 01 27 02 bank program).
        const int program = m.getRawData()[5];
        programsAnswered.push_back (program);

        if (program < 127)      // the plug-in's bank receive asks for the next one at once
        {
            const auto next = programRequest (0, program + 1);
            synth.receiveBytes (next.data(), (int) next.size());
        }
        --depth;
    });

    const auto first = programRequest (0, 0);
    synth.receiveBytes (first.data(), (int) first.size());

    ASSERT_EQ (programsAnswered.size(), 128u);
    for (int p = 0; p < 128; ++p)
        EXPECT_EQ (programsAnswered[(size_t) p], p);
    // A depth of 1 shows that each request made inside the callback was answered after the
    // callback returned, not nested in it, so 128 answers never stack 128 calls deep.
    EXPECT_EQ (deepest, 1);
}

TEST (TestSynthesizer, LinkCarriesBothWaysThroughTheInProcessBackend)
{
    InProcessMidiBackend backend;
    backend.setInputDevices ({ InProcessMidiBackend::makeDevice ("Mopho Keyboard", "in") });
    backend.setOutputDevices ({ InProcessMidiBackend::makeDevice ("Mopho Keyboard", "out"),
                                InProcessMidiBackend::makeDevice ("Other", "other") });

    /** Asks for the next program of bank B whenever a dump arrives, as a bank receive does. */
    struct BankReceiver : juce::MidiInputCallback
    {
        // Every message arriving at the input is taken to be a program dump; its program number is
        // recorded and the next program is asked for, up to 127.
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m) override
        {
            programs.push_back (m.getRawData()[5]);
            if (programs.back() < 127)
                request (programs.back() + 1);
        }

        void request (int program)
        {
            const auto bytes = programRequest (1, program);
            juce::MidiBuffer buffer;
            buffer.addEvent (bytes.data(), (int) bytes.size(), 0);
            out->sendBlockOfMessages (buffer, 0, 1000);
        }

        MidiOutputPort* out = nullptr;
        std::vector<int> programs;
    } receiver;

    auto input = backend.openInput ("in", &receiver);
    auto output = backend.openOutput ("out");
    auto other = backend.openOutput ("other");
    ASSERT_TRUE (input != nullptr && output != nullptr && other != nullptr);
    input->start();
    receiver.out = output.get();

    TestSynthesizer synth;
    // Bound to the "out" device only, so what goes to "other" never reaches the synth.
    TestSynthesizerLink link (backend, synth, "out");

    juce::MidiBuffer elsewhere;
    elsewhere.addEvent (juce::MidiMessage::programChange (1, 9), 0);
    other->sendBlockOfMessages (elsewhere, 0, 1000);
    receiver.request (0);
    // 128 requests are fed. Each answer comes back through deliver() and makes the receiver send
    // another request, which the pump loop picks up on its next pass; the program change sent to
    // "other" is skipped.
    EXPECT_EQ (link.pump(), 128);       // the program change went to another device

    ASSERT_EQ (receiver.programs.size(), 128u);
    EXPECT_EQ (receiver.programs.back(), 127);
    // The skipped program change never reached the synth, so its current program stays 0.
    EXPECT_EQ (synth.getCurrentProgram(), 0);
    // Nothing new was sent, so a second pump feeds nothing.
    EXPECT_EQ (link.pump(), 0);
}
