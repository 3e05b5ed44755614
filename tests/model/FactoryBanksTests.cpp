// The factory banks: their size, names, categories and values within range.
#include "model/Bank_Program.h"
#include "model/DSI_Program.h"
#include "model/FactoryBanks.h"
#include "model/ParameterTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace
{
    // Counts the factory programs over all banks. locationOf and the loops below assume 128 slots
    // per bank and 256 bytes per program.
    constexpr int numPrograms = FactoryBanks::numBanks * Bank_Program::numSlots;

    // Banks follow one another directly after the leading marker, so a program number counts
    // straight across bank borders. For example, program 130 starts 130 × 256 = 33280 bytes after
    // the marker, which is the third slot of the second bank.
    const juce::uint8* factoryImage (int program)
    {
        return factoryBankData() + FactoryBanks::markerSize + 256 * program;
    }

    // Gives the bank letter and the one-based slot in three digits. For example, 130 / 128 = 1
    // gives 'B' and 130 % 128 + 1 = 3 gives "003", so the result is "B:003".
    juce::String locationOf (int program)
    {
        return juce::String::charToString ((juce::juce_wchar) ('A' + program / 128)) + ":"
             + juce::String (program % 128 + 1).paddedLeft ('0', 3);
    }
}

TEST (FactoryBanks, ThreeBanksLieBetweenTheMarkers)
{
    const auto* block = factoryBankData();

    // The 13-byte opening marker; the closing marker sits right after three banks of 32768 bytes,
    // at 13 + 3 × 32768 = 98317.
    EXPECT_EQ (std::memcmp (block, "Mopho  Data >", 13), 0);
    EXPECT_EQ (std::memcmp (block + 98317, "< Mopho  Data", 13), 0);

    // Each bank is 32768 bytes (128 programs of 256 bytes) after the marker; indices outside 0..2
    // must give nullptr, not a pointer past the data.
    EXPECT_EQ (FactoryBanks::getBank (0), block + 13);
    EXPECT_EQ (FactoryBanks::getBank (1), block + 32781);
    EXPECT_EQ (FactoryBanks::getBank (2), block + 65549);
    EXPECT_EQ (FactoryBanks::getBank (-1), nullptr);
    EXPECT_EQ (FactoryBanks::getBank (3), nullptr);
}

TEST (FactoryBanks, EveryProgramDecodesToValuesWithinTheirRanges)
{
    // The tables hold only zeros until build() runs, so the range checks below need it first.
    ParameterTables tables;
    tables.build();

    for (int program = 0; program < numPrograms; ++program)
    {
        SCOPED_TRACE (locationOf (program));
        const auto* image = factoryImage (program);

        // Through the synth's own dump format and back.
        const auto dump = makeProgramDump (program / 128, program % 128, image, 256);
        DSI_Program decoded;
        ASSERT_TRUE (decoded.loadFromSysex (dump.getData(), (int) dump.getSize()));
        ASSERT_EQ (decoded.data.size(), 256);
        ASSERT_EQ (std::memcmp (decoded.data.begin(), image, 256), 0);

        // Covers every parameter with a table range up to the last sequencer step, 183; the name
        // bytes that follow are checked separately.
        for (int index = 0; index <= 183; ++index)
        {
            EXPECT_GE (decoded.data[index], tables.paramMin[index]) << "parameter " << index;
            EXPECT_LE (decoded.data[index], tables.paramMax[index]) << "parameter " << index;
        }

        // 25 is the highest sound category index; getCategoryName gives text only for 0..25.
        EXPECT_LE (decoded.data[ProgramImage::categoryIndex], 25);

        // These four bytes sit around the category byte, 117, and must stay zero.
        for (int index : { 115, 116, 118, 119 })
            EXPECT_EQ (decoded.data[index], 0) << "byte " << index;

        // The name ends at byte 200, and everything after it must be zero.
        for (int index = 200; index < 256; ++index)
            EXPECT_EQ (decoded.data[index], 0) << "byte " << index;
    }
}

TEST (FactoryBanks, NamesArePrintableAndUnique)
{
    std::set<juce::String> names;

    for (int program = 0; program < numPrograms; ++program)
    {
        SCOPED_TRACE (locationOf (program));
        // Checks the raw bytes first, because readName drops zero bytes and maps high bytes to
        // Latin-1, which would hide bytes that cannot be printed.
        const auto* name = factoryImage (program) + ProgramImage::nameIndex;

        for (int i = 0; i < ProgramImage::nameLength; ++i)
        {
            EXPECT_GE (name[i], 32);
            EXPECT_LE (name[i], 126);
        }

        // Trailing padding is trimmed, so two names that differ only in trailing spaces count as
        // duplicates.
        const auto text = ProgramImage::readName (factoryImage (program), 256).trimEnd();
        EXPECT_TRUE (text.isNotEmpty());
        EXPECT_NE (text[0], ' ');
        // insert() reports false for a name already seen, and the streamed text names the
        // duplicate.
        EXPECT_TRUE (names.insert (text).second) << text;
    }
}

TEST (FactoryBanks, FiftyProgramsCarryASoundCategorySpreadOverTheTable)
{
    int labelled = 0;
    std::set<int> categories;

    for (int program = 0; program < numPrograms; ++program)
    {
        // Category 0 means no category is set ("- Not Assigned -").
        const int category = ProgramImage::readCategory (factoryImage (program), 256);

        if (category != 0)
        {
            ++labelled;
            categories.insert (category);
        }
    }

    EXPECT_EQ (labelled, 50);
    // Together with the limit of 25 checked per program, 25 distinct non-zero categories means
    // each of 1..25 appears at least once among the 50.
    EXPECT_EQ (categories.size(), 25u);      // every category but "- Not Assigned -"
}

TEST (FactoryBanks, EveryProgramIsHeardAndTheRhythmicOnesAreSetUp)
{
    enum
    {
        // Byte offsets within the 256-byte program image.
        osc1Shape = 2, sub1 = 5, osc2Shape = 8, sub2 = 11, oscMix = 16, noise = 17,
        vcaLevel = 32, vcaEnvAmount = 33, volume = 41, arpOn = 104, seqOn = 106, seqDestination1 = 107
    };

    int sequences = 0, arpeggios = 0;

    for (int program = 0; program < numPrograms; ++program)
    {
        SCOPED_TRACE (locationOf (program));
        const auto* p = factoryImage (program);

        // A shape of 0 turns the oscillator off, and the mix at 127 leaves only oscillator 2 (at
        // 0, only oscillator 1). The sub level counts whatever the mix is. For example, shape 1
        // with mix 127 and sub 0 leaves oscillator 1 silent.
        const bool osc1Heard = (p[osc1Shape] != 0 && p[oscMix] < 127) || p[sub1] != 0;
        const bool osc2Heard = (p[osc2Shape] != 0 && p[oscMix] > 0) || p[sub2] != 0;
        EXPECT_TRUE (osc1Heard || osc2Heard || p[noise] != 0);
        // A program with both VCA level and VCA envelope amount at zero would make no sound.
        EXPECT_TRUE (p[vcaLevel] != 0 || p[vcaEnvAmount] != 0);
        EXPECT_GE (p[volume], 90);

        if (p[seqOn] != 0)
        {
            ++sequences;
            // A running sequence must drive something through its first destination.
            EXPECT_NE (p[seqDestination1], 0);
        }

        if (p[arpOn] != 0)
            ++arpeggios;
    }

    // These are minimum counts, so further factory programs may use the sequencer or the
    // arpeggiator.
    EXPECT_GE (sequences, 32);
    EXPECT_GE (arpeggios, 24);
}
