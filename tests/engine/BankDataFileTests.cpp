// The bank data file: loading banks A, B and C and writing them at shut-down.
#include "engine/StateTestSupport.h"

#include "model/FactoryBanks.h"

namespace
{
constexpr int bankBytes = 32768;
constexpr int fullFileSize = 14 + 3 * bankBytes + 13;    // 98331

// Bank n of the made-up data holds bytes (n + 1) * 10 + (i mod 7).
juce::MemoryBlock makeBankFile (int size, const char* startMarker = "*Mopho  Data >")
{
    juce::MemoryBlock data ((size_t) size, true);

    for (int i = 0; i < size; ++i)
        data[i] = (char) (i < 14 ? startMarker[i]
                                 : ((i - 14) / bankBytes + 1) * 10 + (i - 14) % bankBytes % 7);

    return data;
}

juce::Array<juce::uint8> factoryProgram (int bank, int slot)
{
    Bank_Program b ("factory");
    b.loadFactoryBank (bank);
    return b.getProgram (slot);
}

juce::uint8 madeUpByte (int bank, int offsetInBank)
{
    return (juce::uint8) ((bank + 1) * 10 + offsetInBank % 7);
}
} // namespace

using BankDataFile = ControllerStateTest;

TEST_F (BankDataFile, MissingOrTooSmallGivesTheFactoryBanks)
{
    struct Case { const char* label; int size; };
    const Case cases[] = { { "missing", -1 }, { "empty", 0 }, { "1000 bytes", 1000 } };

    for (auto& c : cases)
    {
        bankDataFile().deleteFile();

        if (c.size >= 0)
        {
            const auto data = makeBankFile (c.size);
            writeFile (bankDataFile(), data.getData(), data.getSize());
        }

        auto state = startState();

        for (int n = 0; n < 3; ++n)
        {
            EXPECT_EQ (state->synthBanks[(size_t) n]->getProgram (0), factoryProgram (n, 0)) << c.label << " bank " << n;
            EXPECT_EQ (state->synthBanks[(size_t) n]->getProgram (127), factoryProgram (n, 127)) << c.label << " bank " << n;
        }

        EXPECT_EQ (state->synthBanks[0]->getName(), "Program Bank A");
        EXPECT_EQ (state->synthBanks[2]->getName(), "Program Bank C");
    }
}

TEST_F (BankDataFile, AFullFileIsTakenWhateverItsMarkers)
{
    const auto data = makeBankFile (fullFileSize, "wrong marker!!");
    writeFile (bankDataFile(), data.getData(), data.getSize());

    auto state = startState();

    for (int n = 0; n < 3; ++n)
    {
        const auto slot5 = state->synthBanks[(size_t) n]->getProgram (5);
        ASSERT_EQ (slot5.size(), 256);
        EXPECT_EQ (slot5[0], madeUpByte (n, 5 * 256)) << n;
        EXPECT_EQ (slot5[255], madeUpByte (n, 5 * 256 + 255)) << n;
    }
}

TEST_F (BankDataFile, AShortFileFillsOnlyTheBanksItHolds)
{
    // Bank A complete, bank B cut short, bank C missing.
    const auto data = makeBankFile (14 + bankBytes + 1000);
    writeFile (bankDataFile(), data.getData(), data.getSize());

    auto state = startState();

    EXPECT_EQ (state->synthBanks[0]->getProgram (127)[255], madeUpByte (0, 127 * 256 + 255));
    EXPECT_EQ (state->synthBanks[1]->getProgram (0), factoryProgram (1, 0));
    EXPECT_EQ (state->synthBanks[2]->getProgram (0), factoryProgram (2, 0));
}

TEST_F (BankDataFile, ShutDownWritesAllThreeBanksBetweenTheMarkers)
{
    {
        auto state = startState();
        juce::Array<juce::uint8> image;
        image.insertMultiple (0, 0x5A, 256);
        state->synthBanks[1]->setProgram (3, image);
    }

    juce::MemoryBlock written;
    ASSERT_TRUE (bankDataFile().loadFileAsData (written));
    ASSERT_EQ ((int) written.getSize(), fullFileSize);

    const auto* bytes = static_cast<const char*> (written.getData());
    EXPECT_EQ (std::string (bytes, 14), "*Mopho  Data >");
    EXPECT_EQ (std::string (bytes + 14 + 3 * bankBytes, 13), "< Mopho  Data");

    EXPECT_EQ (0, std::memcmp (bytes + 14, FactoryBanks::getBank (0), bankBytes));
    EXPECT_EQ ((juce::uint8) bytes[14 + bankBytes + 3 * 256], 0x5A);
    EXPECT_EQ (0, std::memcmp (bytes + 14 + 2 * bankBytes, FactoryBanks::getBank (2), bankBytes));

    // ...and the next start reads them back.
    auto state = startState();
    EXPECT_EQ (state->synthBanks[1]->getProgram (3)[100], 0x5A);
}
