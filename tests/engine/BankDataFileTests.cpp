// The bank data file: loading banks A, B and C, refusing a file that is not whole, and
// writing them at shut-down without losing what the user had.
#include "engine/FileFaultSupport.h"
#include "engine/StateTestSupport.h"

#include "model/FactoryBanks.h"

namespace
{
// One bank is 128 programs of 256 bytes; the slot offsets below use that.
constexpr int bankBytes = 32768;
// 14 bytes of start marker, three banks, then 13 bytes of end marker.
constexpr int fullFileSize = 14 + 3 * bankBytes + 13;    // 98331

// Bank n of the made-up data holds bytes (n + 1) * 10 + (i mod 7); the markers stand at
// both ends when the file is long enough to hold them.
juce::MemoryBlock makeBankFile (int size, const char* startMarker = "*Mopho  Data >",
                                const char* endMarker = "< Mopho  Data")
{
    juce::MemoryBlock data ((size_t) size, true);

    // The first 14 bytes come from the start marker, which must have at least 14 characters; after
    // them, offset 14 + 32768 + 5, for example, lies in bank 1 at 5 and gets 2 * 10 + 5 = 25.
    for (int i = 0; i < size; ++i)
        data[i] = (char) (i < 14 ? startMarker[i]
                                 : ((i - 14) / bankBytes + 1) * 10 + (i - 14) % bankBytes % 7);

    // A file shorter than the whole never gets the end marker, and a longer one gets it at its
    // last 13 bytes rather than right after bank C.
    if (size >= fullFileSize)
        data.copyFrom (endMarker, size - 13, 13);

    return data;
}

std::string asString (const juce::MemoryBlock& block)
{
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

juce::Array<juce::uint8> factoryProgram (int bank, int slot)
{
    Bank_Program b ("factory");
    b.loadFactoryBank (bank);
    return b.getProgram (slot);
}

// The same formula as makeBankFile, by offset within a bank: slot 5 starts at 5 * 256 = 1280, and
// 1280 mod 7 is 6, so bank 0 gives 16.
juce::uint8 madeUpByte (int bank, int offsetInBank)
{
    return (juce::uint8) ((bank + 1) * 10 + offsetInBank % 7);
}
} // namespace

class BankDataFile : public ControllerStateTest
{
protected:
    juce::File movedAside() const   { return folder().getChildFile ("dataKbd.mph.corrupt"); }

    // Compares the first and last program of each bank with a freshly loaded factory bank.
    void expectFactoryBanks (MidiCntrState& state, const char* label)
    {
        for (int n = 0; n < 3; ++n)
        {
            EXPECT_EQ (state.bankStore().synthBank (n).getProgram (0), factoryProgram (n, 0)) << label << " bank " << n;
            EXPECT_EQ (state.bankStore().synthBank (n).getProgram (127), factoryProgram (n, 127)) << label << " bank " << n;
        }
    }

    /** Whether the file is a whole bank data file holding the factory banks. */
    static bool holdsFactoryBanks (const juce::File& file)
    {
        // Bank B is left out of the comparison, so the check also passes after a test has edited
        // it.
        const auto bytes = readBytes (file);

        return bytes.size() == (size_t) fullFileSize
            && bytes.compare (0, 14, "*Mopho  Data >") == 0
            && bytes.compare ((size_t) fullFileSize - 13, 13, "< Mopho  Data") == 0
            && std::memcmp (bytes.data() + 14, FactoryBanks::getBank (0), bankBytes) == 0
            && std::memcmp (bytes.data() + 14 + 2 * bankBytes, FactoryBanks::getBank (2), bankBytes) == 0;
    }
};

TEST_F (BankDataFile, MissingOrEmptyGivesTheFactoryBanks)
{
    struct Case { const char* label; int size; };
    const Case cases[] = { { "missing", -1 }, { "empty", 0 } };

    for (auto& c : cases)
    {
        // A size of -1 leaves the file deleted; 0 writes an empty one.
        bankDataFile().deleteFile();

        if (c.size >= 0)
        {
            const auto data = makeBankFile (c.size);
            writeFile (bankDataFile(), data.getData(), data.getSize());
        }

        {
            auto state = startState();
            expectFactoryBanks (*state, c.label);

            EXPECT_EQ (state->bankStore().synthBank (0).getName(), "Program Bank A");
            EXPECT_EQ (state->bankStore().synthBank (2).getName(), "Program Bank C");
        }

        // Nothing worth keeping was there: the banks simply take its place.
        EXPECT_FALSE (movedAside().exists()) << c.label;
        EXPECT_TRUE (holdsFactoryBanks (bankDataFile())) << c.label;
    }
}

TEST_F (BankDataFile, AWholeFileIsTaken)
{
    const auto data = makeBankFile (fullFileSize);
    writeFile (bankDataFile(), data.getData(), data.getSize());

    auto state = startState();

    for (int n = 0; n < 3; ++n)
    {
        const auto slot5 = state->bankStore().synthBank (n).getProgram (5);
        // Bytes 0 and 255 of slot 5 pin both ends of its 256 bytes in each bank.
        ASSERT_EQ (slot5.size(), 256);
        EXPECT_EQ (slot5[0], madeUpByte (n, 5 * 256)) << n;
        EXPECT_EQ (slot5[255], madeUpByte (n, 5 * 256 + 255)) << n;
    }

    // The very last byte of bank C, offset 32767, is a multiple of 7, so it holds 30.
    EXPECT_EQ (state->bankStore().synthBank (2).getProgram (127)[255], madeUpByte (2, 127 * 256 + 255));
    EXPECT_FALSE (movedAside().exists());
}

TEST_F (BankDataFile, AFileThatIsNotWholeIsMovedAsideAndNeverLoaded)
{
    // What a crash, a disk error or another program can leave at the path. None of it may be
    // read at the wrong offsets or as banks, and none of it may be lost.
    const auto whole = makeBankFile (fullFileSize);

    juce::MemoryBlock shifted ("x", 1);                 // one byte in front: every bank one off
    // The last byte is dropped, so the size matches the whole file and only the contents show the
    // shift.
    shifted.append (whole.getData(), whole.getSize() - 1);

    juce::MemoryBlock longer (whole);
    // One byte past the end marker, so the size alone must turn this file away.
    longer.append ("\n", 1);

    const struct Case { const char* label; juce::MemoryBlock bytes; } cases[] = {
        { "wrong start marker",  makeBankFile (fullFileSize, "wrong marker!!") },
        { "wrong end marker",    makeBankFile (fullFileSize, "*Mopho  Data >", "not the end!!") },
        { "shifted by a byte",   shifted },
        { "a byte too long",     longer },
        { "cut inside bank B",   makeBankFile (14 + bankBytes + 1000) },
        { "1000 bytes",          makeBankFile (1000) },
        { "a few bytes",         juce::MemoryBlock ("abc", 3) },
        { "huge",                juce::MemoryBlock (3 << 20, true) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        // Cleared each round so the checks below read this case's bytes, not those of the one
        // before.
        movedAside().deleteFile();
        writeFile (bankDataFile(), c.bytes.getData(), c.bytes.getSize());

        {
            auto state = startState();
            expectFactoryBanks (*state, c.label);

            // Out of the way at once, byte for byte.
            EXPECT_EQ (readBytes (movedAside()), asString (c.bytes));
        }

        // After shut-down the moved file is unchanged and the path holds the factory banks again.
        EXPECT_EQ (readBytes (movedAside()), asString (c.bytes));
        EXPECT_TRUE (holdsFactoryBanks (bankDataFile()));
    }
}

TEST_F (BankDataFile, AFileMovedAsideBeforeKeepsItsPlaceAndTheNextGetsANumber)
{
    const auto first = makeBankFile (500);
    writeFile (bankDataFile(), first.getData(), first.getSize());
    // Starting and shutting down at once moves the 500-byte file aside under the plain name.
    startState().reset();

    const auto second = makeBankFile (600);
    writeFile (bankDataFile(), second.getData(), second.getSize());
    startState().reset();

    // The first file keeps the plain name, so the second must not have written over it.
    EXPECT_EQ (readBytes (movedAside()), asString (first));

    // The pattern matches both the plain name and a numbered one; exactly two means no extra
    // copies were made.
    const auto others = folder().findChildFiles (juce::File::findFiles, false, "dataKbd.mph*.corrupt");
    ASSERT_EQ (others.size(), 2);
    // Which of the two is the plain one depends on the order of the listing.
    const auto numbered = others[0] == movedAside() ? others[1] : others[0];
    EXPECT_EQ (readBytes (numbered), asString (second));
    EXPECT_TRUE (holdsFactoryBanks (bankDataFile()));
}

TEST_F (BankDataFile, AFileThatCannotBeReadIsLeftAsItIs)
{
    const auto data = makeBankFile (fullFileSize);
    writeFile (bankDataFile(), data.getData(), data.getSize());
    std::unique_ptr<MidiCntrState> state;

    {
        const NoReadAccess locked (bankDataFile());

        // Some systems read a file whatever its rights, and there this case cannot be set up.
        if (! locked.works())
            GTEST_SKIP() << "this system lets the tests read any file";

        // The state starts while the file cannot be read, and the lock ends before shut-down.
        state = startState();
    }

    expectFactoryBanks (*state, "unreadable");

    // Readable again by shut-down, it is still not written over, nor moved.
    state.reset();
    // Though the factory banks were in use, shut-down leaves the unread file's bytes as they were.
    EXPECT_EQ (readBytes (bankDataFile()), asString (data));
    EXPECT_FALSE (movedAside().exists());
}

TEST_F (BankDataFile, AFolderInItsPlaceStaysAFolder)
{
    // Creating a file inside makes the bank data path a folder that is not empty.
    ASSERT_TRUE (bankDataFile().getChildFile ("inside.txt").create().wasOk());

    {
        auto state = startState();
        expectFactoryBanks (*state, "folder");
    }

    EXPECT_TRUE (bankDataFile().isDirectory());
    EXPECT_TRUE (bankDataFile().getChildFile ("inside.txt").existsAsFile());
}

TEST_F (BankDataFile, ASymbolicLinkIsReadAndWrittenThroughAndStaysALink)
{
    // The user keeps the banks elsewhere (a synced folder) and links them in.
    const auto elsewhere = temp.root.getChildFile ("synced").getChildFile ("banks.mph");
    const auto data = makeBankFile (fullFileSize);
    ASSERT_TRUE (elsewhere.getParentDirectory().createDirectory().wasOk());
    writeFile (elsewhere, data.getData(), data.getSize());
    // The link target is relative to the link's own folder.
    ASSERT_TRUE (makeSymbolicLink (bankDataFile(), "../synced/banks.mph"));

    {
        auto state = startState();
        // Read through the link, slot 5 of bank 1 starts at offset 1280 of the bank, so its first
        // byte is 2 * 10 + 6 = 26.
        EXPECT_EQ (state->bankStore().synthBank (1).getProgram (5)[0], madeUpByte (1, 5 * 256));

        juce::Array<juce::uint8> image;
        image.insertMultiple (0, 0x5A, 256);
        state->bankStore().synthBank (1).setProgram (3, image);
    }

    EXPECT_TRUE (bankDataFile().isSymbolicLink());
    EXPECT_EQ (bankDataFile().getLinkedTarget(), elsewhere);

    // The write went to the target itself, and no temporary or backup file was left in its folder.
    const auto written = readBytes (elsewhere);
    ASSERT_EQ (written.size(), (size_t) fullFileSize);
    // Program 3 of bank 1 lies at 14 + 32768 + 3 * 256 in the file.
    EXPECT_EQ ((juce::uint8) written[14 + bankBytes + 3 * 256], 0x5A);
    EXPECT_EQ (elsewhere.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
        << "nothing else is left beside the target";
}

TEST_F (BankDataFile, ALinkToADamagedFileKeepsTheLinkAndMovesTheTargetAside)
{
    const auto elsewhere = temp.root.getChildFile ("synced").getChildFile ("banks.mph");
    const auto damaged = makeBankFile (5000);
    ASSERT_TRUE (elsewhere.getParentDirectory().createDirectory().wasOk());
    writeFile (elsewhere, damaged.getData(), damaged.getSize());
    // Unlike the test before, the link holds the full path.
    ASSERT_TRUE (makeSymbolicLink (bankDataFile(), elsewhere.getFullPathName()));

    {
        auto state = startState();
        expectFactoryBanks (*state, "linked damaged file");
    }

    EXPECT_TRUE (bankDataFile().isSymbolicLink());
    // The damaged target is moved aside next to itself, not next to the link, and the factory
    // banks are written in its place.
    EXPECT_EQ (readBytes (elsewhere.getSiblingFile ("banks.mph.corrupt")), asString (damaged));
    EXPECT_TRUE (holdsFactoryBanks (elsewhere));
}

TEST_F (BankDataFile, ShutDownWritesAllThreeBanksBetweenTheMarkers)
{
    {
        auto state = startState();
        juce::Array<juce::uint8> image;
        image.insertMultiple (0, 0x5A, 256);
        state->bankStore().synthBank (1).setProgram (3, image);
    }

    juce::MemoryBlock written;
    ASSERT_TRUE (bankDataFile().loadFileAsData (written));
    // Shut-down wrote a whole file of 98331 bytes.
    ASSERT_EQ ((int) written.getSize(), fullFileSize);

    const auto* bytes = static_cast<const char*> (written.getData());
    EXPECT_EQ (std::string (bytes, 14), "*Mopho  Data >");
    // The end marker follows bank C at offset 14 + 3 * 32768 = 98318.
    EXPECT_EQ (std::string (bytes + 14 + 3 * bankBytes, 13), "< Mopho  Data");

    EXPECT_EQ (0, std::memcmp (bytes + 14, FactoryBanks::getBank (0), bankBytes));
    EXPECT_EQ ((juce::uint8) bytes[14 + bankBytes + 3 * 256], 0x5A);
    EXPECT_EQ (0, std::memcmp (bytes + 14 + 2 * bankBytes, FactoryBanks::getBank (2), bankBytes));

    // ...and the next start reads them back.
    auto state = startState();
    // The next start reads the edited program back from the file.
    EXPECT_EQ (state->bankStore().synthBank (1).getProgram (3)[100], 0x5A);
}
