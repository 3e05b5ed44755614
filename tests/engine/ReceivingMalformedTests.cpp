// Input from the synth that fits no rule: it is dropped quietly and changes nothing.
#include "engine/ReceivingTestSupport.h"

namespace
{
/** Everything that received MIDI can change. */
struct Snapshot
{
    Bytes editBuffer;
    std::vector<juce::MemoryBlock> banks;
    Bytes globals;
    int currentBank = 0, currentProgram = 0;
    bool synthOnline = false;

    bool operator== (const Snapshot& other) const
    {
        // Every field is compared; the tests use EXPECT_TRUE on it, since the struct has no
        // printer.
        return editBuffer == other.editBuffer && banks == other.banks && globals == other.globals
            && currentBank == other.currentBank && currentProgram == other.currentProgram
            && synthOnline == other.synthOnline;
    }
};

// The byte vector is taken by value, so each case gets its own changed copy and the source dump
// stays intact.
Bytes withByte (Bytes bytes, size_t index, juce::uint8 value)
{
    bytes[index] = value;
    return bytes;
}

Bytes withInserted (Bytes bytes, size_t index, juce::uint8 value)
{
    // Inserting one byte makes a message one byte longer and shifts everything after the index.
    bytes.insert (bytes.begin() + (std::ptrdiff_t) index, value);
    return bytes;
}
} // namespace

class ReceivingMalformed : public ReceivingTest
{
protected:
    Snapshot snapshot() const
    {
        // Each global row is narrowed to a byte, which matches the 0..255 range that a nibble pair
        // can carry.
        Snapshot s;
        s.editBuffer = editBuffer();

        for (const auto* bank : state->bankStore().getSynthBanks())
            s.banks.push_back (bank->getBankData());

        for (int row = 0; row < SettingsStore::numGlobalParams; ++row)
            s.globals.push_back ((juce::uint8) state->settingsStore().getGlobalParam (row));

        s.currentBank = state->bankStore().getCurrentLocation().bank;
        s.currentProgram = state->bankStore().getCurrentLocation().program;
        s.synthOnline = state->synthLink().isSynthOnline();
        return s;
    }
};

TEST_F (ReceivingMalformed, MessagesThatFitNoRuleChangeNothing)
{
    const auto image = distinctImage (1);
    const auto editDump = editBufferDump (image);
    const auto progDump = programDump (1, 3, image);

    struct Case { const char* label; std::vector<Bytes> messages; };

    // Each case's messages are delivered in order as separate pieces; the state must be unchanged
    // afterwards, with no events, no host changes and nothing waiting.
    const Case cases[] = {
        { "SysEx of three bytes",           { { 0xF0, 0x01, 0xF7 } } },
        { "header only",                    { { 0xF0, 0x01, 0x27, 0xF7 } } },
        { "another device",                 { withByte (editDump, 2, 0x26) } },
        // Another maker's SysEx with the synth's other bytes: none of it is ours.
        { "another maker's edit buffer",    { withByte (editDump, 1, 0x00) } },
        { "another maker's program",        { withByte (progDump, 1, 0x42) } },
        { "another maker's global dump",    { { 0xF0, 0x43, 0x27, 0x0F, 0x01, 0x00, 0x02, 0x00, 0xF7 } } },
        { "a three-byte maker id",          { withByte (withByte (editDump, 1, 0x00), 2, 0x01) } },
        { "program dump size, edit buffer command", { withByte (progDump, 3, 0x03) } },
        { "edit buffer size, program command",      { withByte (editDump, 3, 0x02) } },
        { "an identity reply",              { { 0xF0, 0x7E, 0x27, 0x06, 0x02, 0x01, 0x27, 0x01, 0xF7 } } },
        { "an unknown command",             { withByte (editDump, 3, 0x09) } },
        { "program dump one byte long",     { withInserted (progDump, 10, 0x00) } },
        { "edit buffer dump one byte short", { Bytes (editDump.begin() + 1, editDump.end()) } },
        { "program dump for bank 3",        { withByte (progDump, 4, 3) } },
        { "program dump for bank 127",      { withByte (progDump, 4, 0x7F) } },
        { "a status byte inside a dump",    { withInserted (editDump, 100, 0x90) } },
        { "a dump broken by a controller",   { Bytes (editDump.begin(), editDump.begin() + 150), { 0xB0, 0x07, 0x10 },
                                              Bytes (editDump.begin() + 150, editDump.end()) } },
        { "data bytes with no F0",          { { 0x12, 0x34, 0x56 } } },
        { "F7 alone",                       { { 0xF7 } } },
        { "the end of a dump alone",        { Bytes (editDump.begin() + 5, editDump.end()) } },
        { "a note cut short",               { { 0x90, 60 } } },
        { "a program change cut short",     { { 0xC0 } } },
        { "a status byte as data",          { { 0xB0, 0x20, 0xF8 } } },
        { "system common",                  { { 0xF2, 0x00, 0x10 }, { 0xF1, 0x00 }, { 0xF6 }, { 0xF3, 0x01 } } },
        { "realtime",                       { { 0xF8 }, { 0xFA }, { 0xFC }, { 0xFE }, { 0xFF } } },
    };

    // One snapshot serves all cases, so a case that changed anything would fail itself and every
    // case after it.
    const auto before = snapshot();

    for (const auto& c : cases)
    {
        for (const auto& message : c.messages)
            deliver (message);

        EXPECT_TRUE (snapshot() == before) << c.label;
        EXPECT_TRUE (state->eventHub().takeEvents().empty()) << c.label;
        EXPECT_TRUE (takeHostChanges().empty()) << c.label;
        EXPECT_EQ (sysexBytesWaiting(), 0) << c.label;
    }

    // No malformed input may make the engine send anything.
    EXPECT_TRUE (backend->getSentBlocks().empty());
}

TEST_F (ReceivingMalformed, ALoneF0FollowedByEndlessDataIsCappedAndDropped)
{
    const auto before = snapshot();
    // A started SysEx followed by 100 rounds of 100 data bytes must never grow past maxSysexSize,
    // and it ends up dropped.
    deliver ({ 0xF0, 0x01, 0x27, 0x03 });

    const Bytes garbage (100, 0x55);

    for (int i = 0; i < 100; ++i)
    {
        deliver (garbage);
        ASSERT_LE (sysexBytesWaiting(), SynthReceiver::maxSysexSize);
    }

    EXPECT_EQ (sysexBytesWaiting(), 0) << "dropped once it grew too long";

    // After the drop, a lone F7 completes nothing.
    deliver ({ 0xF7 });
    EXPECT_TRUE (snapshot() == before);
    EXPECT_TRUE (state->eventHub().takeEvents().empty());

    // A message that long in one piece goes the same way.
    Bytes huge (SynthReceiver::maxSysexSize + 1, 0x11);
    // F0 and F7 frame the message correctly, but at maxSysexSize + 1 bytes it is still too long to
    // keep.
    huge.front() = 0xF0;
    huge.back() = 0xF7;
    deliver (huge);
    EXPECT_EQ (sysexBytesWaiting(), 0);

    // The next dump is assembled as usual.
    const auto image = distinctImage (6);
    deliver (editBufferDump (image));
    EXPECT_EQ (editBuffer(), bytesOf (image));
}

TEST_F (ReceivingMalformed, AnF0StartsAfreshWhateverWasWaiting)
{
    const auto image = distinctImage (3);
    const auto dump = editBufferDump (image);

    // The bytes of this unfinished dump are still waiting when the real dump's F0 arrives and
    // discards them.
    deliver ({ 0xF0, 0x01, 0x27, 0x03, 0x01, 0x02 });
    deliver (Bytes (dump.begin(), dump.begin() + 120));
    deliver (Bytes (dump.begin() + 120, dump.end()));

    EXPECT_EQ (editBuffer(), bytesOf (image));
    EXPECT_EQ (takeEventKinds(), (std::vector<StateEventKind> { StateEventKind::editBufferLoaded }));
}

TEST_F (ReceivingMalformed, GlobalDumpsTakeOnlyWholeNibblePairs)
{
    struct Case
    {
        const char* label;
        Bytes dump;
        std::vector<std::pair<int, int>> expected;      // row, value
    };

    // Eighteen pairs carrying the values 1 to 18, low nibble first: e.g. 17 becomes 0x01, 0x01;
    // with the header and F7 this makes 41 bytes.
    Bytes full { 0xF0, 0x01, 0x27, 0x0F };
    for (int i = 0; i < 18; ++i)
        full.insert (full.end(), { (juce::uint8) ((i + 1) & 0x0F), (juce::uint8) ((i + 1) >> 4) });
    full.push_back (0xF7);

    // 250 pairs each carrying 9; the case only checks rows 0 and 99.
    Bytes long250 { 0xF0, 0x01, 0x27, 0x0F };
    for (int i = 0; i < 250; ++i)
        long250.insert (long250.end(), { 0x09, 0x00 });
    long250.push_back (0xF7);

    const Case cases[] = {
        { "41 bytes",              full,                                     { { 0, 1 }, { 17, 18 }, { 18, 0 } } },
        { "no values",             { 0xF0, 0x01, 0x27, 0x0F, 0xF7 },          { { 0, 0 } } },
        { "a lone nibble",         { 0xF0, 0x01, 0x27, 0x0F, 0x05, 0xF7 },    { { 0, 0 } } },
        { "one pair and a nibble", { 0xF0, 0x01, 0x27, 0x0F, 0x04, 0x02, 0x07, 0xF7 }, { { 0, 36 }, { 1, 0 } } },
        { "more than 100 values",  long250,                                  { { 0, 9 }, { 99, 9 } } },
    };

    for (const auto& c : cases)
    {
        // Every row is reset to 0 and the synth set offline before each case, so each case's
        // values and its own online event are measured from scratch.
        for (int row = 0; row < SettingsStore::numGlobalParams; ++row)
            state->settingsStore().setGlobalParam (row, 0);

        state->synthLink().setSynthOnline (false);
        deliver (c.dump);

        // A pair 0x04, 0x02 gives 4 + 2 * 16 = 36; a trailing lone nibble leaves its row at 0, and
        // even a dump with no values brings the synth online.
        for (auto [row, value] : c.expected)
            EXPECT_EQ (state->settingsStore().getGlobalParam (row), value) << c.label << ", row " << row;

        EXPECT_TRUE (state->synthLink().isSynthOnline()) << c.label;
        EXPECT_EQ (takeEventKinds(), (std::vector<StateEventKind> { StateEventKind::synthOnline })) << c.label;
    }
}
