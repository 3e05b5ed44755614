// The bank of 128 programs: slots, the edit buffer, names, categories and bank files.
#include "model/Bank_Program.h"
#include "model/DSI_Program.h"
#include "model/FactoryBanks.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
    using Bytes = juce::Array<juce::uint8>;

    /** A 256-byte image with top bits set here and there, and a name. */
    Bytes makeImage (int seed, const juce::String& name = {})
    {
        Bytes image;

        // Byte i is i * 37 + seed * 11 + 3 cut to eight bits, so with seed 0 byte 1 is 40 and byte
        // 4 is 151; the mix of values above and below 128 exercises the packed form's top-bit
        // flags when an image travels in a dump.
        for (int i = 0; i < ProgramImage::size; ++i)
            image.add ((juce::uint8) (i * 37 + seed * 11 + 3));

        // The name is written into the image's name field only when one is given; otherwise the
        // name bytes keep the pattern.
        if (name.isNotEmpty())
            ProgramImage::writeName (image.getRawDataPointer(), (size_t) image.size(), name);

        return image;
    }

    Bytes zeros (int size)
    {
        Bytes bytes;
        // Inserting size zero bytes at index 0 gives what a never-written slot or edit buffer
        // reads back as.
        bytes.insertMultiple (0, 0, size);
        return bytes;
    }

    Bytes defaultImage()
    {
        // A freshly built DSI_Program holds the default image named "Untitled        ", the same
        // image initialiseToDefault puts in every slot, so tests compare untouched slots against
        // it.
        return DSI_Program().data;
    }

    Bytes slice (const juce::MemoryBlock& block, size_t start, size_t length)
    {
        // Callers pass ranges inside the block; slot n, for example, starts at 256 * n.
        return Bytes (static_cast<const juce::uint8*> (block.getData()) + start, (int) length);
    }

    Bytes slice (const juce::uint8* data, size_t start, size_t length)
    {
        return Bytes (data + start, (int) length);
    }

    /** numDumps program dumps of distinct images, all claiming bank C, program 5. */
    Bytes makeSysexFile (int numDumps, int trailingBytes = 0)
    {
        Bytes file;

        // Each dump is 300 bytes, so 128 dumps make 38400 bytes. Every header names bank 2,
        // program 5, yet the tests expect dump k in slot k, so placement follows file order and
        // not the header.
        for (int k = 0; k < numDumps; ++k)
        {
            const auto image = makeImage (k, "Dump " + juce::String (k));
            const auto dump = makeProgramDump (2, 5, image.begin(), (size_t) image.size());
            file.addArray (static_cast<const juce::uint8*> (dump.getData()), (int) dump.getSize());
        }

        // The 0x42 tail makes a file whose last piece is shorter than a whole dump, so tests can
        // check that such a piece is dropped.
        for (int i = 0; i < trailingBytes; ++i)
            file.add (0x42);

        return file;
    }

    /** What a bank data file holds: a marker and then bytes no factory bank has. */
    juce::MemoryBlock makeBankData (size_t size)
    {
        juce::MemoryBlock data (size);

        // Byte i is i * 13 + 5 cut to eight bits; tests find a bank's bytes in it by offset.
        for (size_t i = 0; i < size; ++i)
            static_cast<juce::uint8*> (data.getData())[i] = (juce::uint8) (i * 13 + 5);

        return data;
    }

    struct DefaultBank : public ::testing::Test
    {
        // Every fixture test starts from a full bank: 128 default slots and the default edit
        // buffer.
        DefaultBank() { bank.initialiseToDefault(); }

        Bank_Program bank { "Test Bank" };
    };
}

//==============================================================================
TEST (BankProgram, AFreshBankIsEmptyAndReadsAsZeros)
{
    // A bank that was never initialised holds no bytes, yet its readers give zeros or empty names,
    // and the edit buffer still reads as 256 zero bytes.
    const Bank_Program bank ("Program Bank");

    EXPECT_EQ (bank.getName(), "Program Bank");
    EXPECT_EQ (bank.getBankDataSize(), 0);
    EXPECT_EQ (bank.getEditBufferSize(), 0);
    EXPECT_EQ (bank.getBankData().getSize(), 0u);
    EXPECT_EQ (bank.getProgramName (0), "");
    EXPECT_EQ (bank.getEditBufferName(), "");
    EXPECT_EQ (bank.getProgramCategory (3), 0);
    EXPECT_EQ (bank.getEditBufferByte (10), 0);
    EXPECT_EQ (bank.getProgram (5), zeros (256));
    EXPECT_EQ (bank.getEditBuffer().size(), 256);
}

TEST_F (DefaultBank, InitialiseToDefaultFillsEverySlotAndTheEditBuffer)
{
    const auto image = defaultImage();

    // bankSize is numSlots * 256, that is 128 * 256 = 32768 bytes.
    EXPECT_EQ (bank.getBankDataSize(), Bank_Program::bankSize);
    EXPECT_EQ (bank.getEditBuffer(), image);
    EXPECT_EQ (bank.getEditBufferName(), "Untitled        ");

    for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
    {
        EXPECT_EQ (bank.getProgram (slot), image) << "slot " << slot;
        EXPECT_EQ (bank.getProgramName (slot), "Untitled        ") << "slot " << slot;
    }
}

//==============================================================================
TEST_F (DefaultBank, EachSlotLiesAt256TimesItsNumber)
{
    const auto untouched = defaultImage();

    // The first, last and a middle slot, with neighbours on each side where they exist, so an
    // off-by-one in the 256 * slot offset shows up as a changed neighbour.
    for (int slot : { 0, 1, 64, 127 })
    {
        SCOPED_TRACE (slot);
        // A fresh bank for each slot, so the neighbours checked are default images.
        Bank_Program b ("");
        b.initialiseToDefault();
        const auto image = makeImage (slot);
        b.setProgram (slot, image);

        const auto data = b.getBankData();
        ASSERT_EQ (data.getSize(), (size_t) Bank_Program::bankSize);
        EXPECT_EQ (slice (data, 256 * (size_t) slot, 256), image);

        if (slot > 0)
        {
            EXPECT_EQ (slice (data, 256 * (size_t) (slot - 1), 256), untouched);
        }

        if (slot < 127)
        {
            EXPECT_EQ (slice (data, 256 * (size_t) (slot + 1), 256), untouched);
        }
    }
}

TEST_F (DefaultBank, AShortImageWritesOnlyItsBytesAndALongOneOnlyTheSlot)
{
    const auto untouched = defaultImage();

    // A 10-byte image overwrites bytes 0 to 9 of slot 3; bytes 10 to 255 keep the default image
    // rather than being zeroed.
    const Bytes shortImage (std::vector<juce::uint8> (10, 0xAA).data(), 10);
    bank.setProgram (3, shortImage);

    auto expected = untouched;
    for (int i = 0; i < 10; ++i)
        expected.set (i, 0xAA);

    EXPECT_EQ (bank.getProgram (3), expected);

    auto longImage = makeImage (7);
    longImage.addArray (makeImage (8));
    // The 300 bytes span makeImage (7) and 44 bytes of makeImage (8); only the first 256 land in
    // slot 4, while slot 5 and the bank size stay as they were.
    bank.setProgramFromBlock (4, juce::MemoryBlock (longImage.begin(), 300));

    EXPECT_EQ (bank.getProgram (4), makeImage (7));
    EXPECT_EQ (bank.getProgram (5), untouched);
    EXPECT_EQ (bank.getBankDataSize(), Bank_Program::bankSize);

    // A null pointer with length zero writes nothing, so slot 6 stays default.
    bank.setProgram (6, nullptr, 0);
    EXPECT_EQ (bank.getProgram (6), untouched);
}

TEST (BankProgram, SlotWritesIgnoreSlotsOutsideTheBankAndGrowAShortBank)
{
    // Each case runs twice: on an empty bank, where in-range writes grow the data to cover the
    // slot written, and on a full bank, where the size stays bankSize.
    struct Case
    {
        const char* what;
        std::function<void (Bank_Program&)> write;
        int expectedSize;           // on an empty bank
    };

    const auto image = makeImage (1);

    // Slots below 0 or from 128 up leave the size at 0. An in-range write grows the data to (slot
    // + 1) * 256, so slot 5 gives 1536 and slot 127 the full 32768, even when only 10 bytes, a
    // name or a category byte is written.
    const Case cases[] =
    {
        { "program at slot -1",    [&] (Bank_Program& b) { b.setProgram (-1, image); },               0 },
        { "program at slot 128",   [&] (Bank_Program& b) { b.setProgram (128, image); },              0 },
        { "block at slot 200",     [&] (Bank_Program& b) { b.setProgramFromBlock (200, juce::MemoryBlock (image.begin(), 256)); }, 0 },
        { "name at slot -1",       [&] (Bank_Program& b) { b.setProgramName (-1, "Lost"); },          0 },
        { "category at slot 128",  [&] (Bank_Program& b) { b.setProgramCategory (128, 4); },          0 },
        { "store at slot -5",      [&] (Bank_Program& b) { b.storeEditBuffer (-5); },                 0 },
        { "program at slot 5",     [&] (Bank_Program& b) { b.setProgram (5, image); },                6 * 256 },
        { "short program slot 2",  [&] (Bank_Program& b) { b.setProgram (2, image.begin(), 10); },    3 * 256 },
        { "name at slot 2",        [&] (Bank_Program& b) { b.setProgramName (2, "Grown"); },          3 * 256 },
        { "category at slot 127",  [&] (Bank_Program& b) { b.setProgramCategory (127, 4); },          Bank_Program::bankSize },
        { "store at slot 0",       [&] (Bank_Program& b) { b.storeEditBuffer (0); },                  256 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        Bank_Program empty ("");
        c.write (empty);
        EXPECT_EQ (empty.getBankDataSize(), c.expectedSize);

        // Whatever lies before the written bytes reads as zeros.
        const auto data = empty.getBankData();
        // The first 256 bytes, or fewer if the bank stayed empty, must read as zeros; for the
        // store at slot 0 that is the slot written from a never-set edit buffer.
        for (size_t i = 0; i < 256 && i < data.getSize(); ++i)
            EXPECT_EQ (static_cast<const juce::uint8*> (data.getData())[i], 0) << "byte " << i;

        Bank_Program filled ("");
        filled.initialiseToDefault();
        const auto before = filled.getBankData();
        c.write (filled);
        EXPECT_EQ (filled.getBankDataSize(), Bank_Program::bankSize);

        // Out-of-range writes must leave a full bank byte for byte as it was.
        if (c.expectedSize == 0)
        {
            EXPECT_EQ (filled.getBankData(), before);
        }
    }
}

TEST (BankProgram, AShortBankGrownBySlotWritesKeepsWhatItHeld)
{
    Bank_Program bank ("");
    // Writing slot 0 and then slot 3 grows the bank to 4 * 256; slots 1 and 2 appear as zeros, so
    // slot 1's name is empty rather than 16 spaces.
    bank.setProgram (0, makeImage (0, "First"));
    bank.setProgramName (3, "Fourth");
    bank.setProgramCategory (3, 12);

    EXPECT_EQ (bank.getBankDataSize(), 4 * 256);
    EXPECT_EQ (bank.getProgram (0), makeImage (0, "First"));
    EXPECT_EQ (bank.getProgramName (3), "Fourth          ");
    EXPECT_EQ (bank.getProgramCategory (3), 12);
    EXPECT_EQ (bank.getProgramName (1), "");
    // Slot 100 lies beyond the grown data but inside the bank's numbering, and still reads as
    // category 0.
    EXPECT_EQ (bank.getProgramCategory (100), 0);
}

TEST_F (DefaultBank, ReadsOfSlotsOutsideTheBankGiveNothing)
{
    for (int slot : { -1, -128, 128, 1000 })
    {
        SCOPED_TRACE (slot);
        EXPECT_EQ (bank.getProgramName (slot), "");
        EXPECT_EQ (bank.getProgramCategory (slot), 0);
        EXPECT_TRUE (bank.getProgram (slot).isEmpty());

        // The buffer is pre-filled with 0x77 so that reading zeros afterwards shows copyProgram
        // wrote zeros for an out-of-range slot rather than leaving the buffer alone.
        juce::uint8 copy[256];
        std::fill (std::begin (copy), std::end (copy), (juce::uint8) 0x77);
        bank.copyProgram (slot, copy, sizeof (copy));
        EXPECT_EQ (Bytes (copy, 256), zeros (256));
    }
}

//==============================================================================
TEST_F (DefaultBank, NamesGoIntoBytes184To199OfTheSlot)
{
    // Names are cut to 16 characters: "A very long program name" keeps "A very long prog".
    bank.setProgramName (9, "A very long program name");
    EXPECT_EQ (bank.getProgramName (9), "A very long prog");

    // The UTF-8 é becomes one space byte, so "Café Bass" (9 characters) is stored as "Caf  Bass"
    // padded with spaces to 16.
    bank.setProgramName (10, juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 Bass")));
    EXPECT_EQ (bank.getProgramName (10), "Caf  Bass       ");

    const auto data = bank.getBankData();
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    EXPECT_EQ (slice (bytes, 9 * 256 + 184, 16), Bytes (reinterpret_cast<const juce::uint8*> ("A very long prog"), 16));
    // Bytes 183 and 200 sit just outside the name field and must keep the default program's
    // values.
    EXPECT_EQ (bytes[9 * 256 + 183], defaultImage()[183]);
    EXPECT_EQ (bytes[9 * 256 + 200], defaultImage()[200]);

    // The rest of the slot keeps its program.
    auto expected = defaultImage();
    ProgramImage::writeName (expected.getRawDataPointer(), 256, "A very long prog");
    EXPECT_EQ (bank.getProgram (9), expected);
}

TEST_F (DefaultBank, AZeroNameByteShortensTheName)
{
    auto image = makeImage (2, "Zero Inside Name");
    // Name byte 4 is the space; setting it to zero drops it, because zero bytes are skipped rather
    // than ending the name, giving 15 characters.
    image.set (ProgramImage::nameIndex + 4, 0);
    bank.setProgram (20, image);
    bank.setEditBuffer (image);

    EXPECT_EQ (bank.getProgramName (20), "ZeroInside Name");
    EXPECT_EQ (bank.getEditBufferName(), "ZeroInside Name");
}

TEST_F (DefaultBank, TheCategoryIsByte117OfTheSlot)
{
    const auto before = bank.getBankData();

    bank.setProgramCategory (3, 30);
    // Slot 3 starts at 3 * 256 = 768, and 768 + 117 = 885.
    EXPECT_EQ (static_cast<const juce::uint8*> (bank.getBankData().getData())[885], 30);
    EXPECT_EQ (bank.getProgramCategory (3), 30);
    // Category 30 has no entry in ProgramImage's names, so getCategoryName gives an empty string.
    EXPECT_EQ (ProgramImage::getCategoryName (bank.getProgramCategory (3)), "");

    bank.setProgramCategory (3, 300);       // low eight bits
    // 300 is 0x12C; its low eight bits are 0x2C, which is 44.
    EXPECT_EQ (bank.getProgramCategory (3), 44);

    // Nothing but that one byte changed.
    bank.setProgramCategory (3, defaultImage()[ProgramImage::categoryIndex]);
    EXPECT_EQ (bank.getBankData(), before);
}

//==============================================================================
TEST_F (DefaultBank, TheEditBufferTakesTheFirst256BytesAndZeroFillsTheRest)
{
    struct Case
    {
        const char* what;
        Bytes given;
        Bytes expected;
    };

    auto longer = makeImage (4);
    longer.addArray (makeImage (5));

    auto shortExpected = zeros (256);
    for (int i = 0; i < 100; ++i)
        shortExpected.set (i, 0x55);

    // Each case starts from a freshly initialised bank; the edit buffer must end up exactly 256
    // bytes and the slots must stay untouched.
    const Case cases[] =
    {
        { "exactly 256", makeImage (3), makeImage (3) },
        { "100 bytes", Bytes (std::vector<juce::uint8> (100, 0x55).data(), 100), shortExpected },
        { "512 bytes", longer, makeImage (4) },
        { "empty", Bytes(), zeros (256) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        bank.initialiseToDefault();
        const auto slots = bank.getBankData();

        bank.setEditBuffer (c.given);

        EXPECT_EQ (bank.getEditBufferSize(), 256);
        EXPECT_EQ (bank.getEditBuffer(), c.expected);
        EXPECT_EQ (bank.getBankData(), slots);
    }
}

TEST (BankProgram, EditBufferBytesAreReadAndWrittenOneAtATime)
{
    Bank_Program bank ("");
    bank.setEditBufferByte (10, 7);         // an edit buffer never set grows to 256 zeros first

    EXPECT_EQ (bank.getEditBufferSize(), 256);
    EXPECT_EQ (bank.getEditBufferByte (10), 7);
    EXPECT_EQ (bank.getEditBufferByte (11), 0);

    bank.setEditBuffer (makeImage (6));
    bank.setEditBufferByte (0, 200);
    bank.setEditBufferByte (255, 1);

    auto expected = makeImage (6);
    expected.set (0, 200);
    expected.set (255, 1);

    // Indices outside 0 to 255 are ignored on write and read as 0.
    for (int outside : { -1, 256, 1000 })
    {
        bank.setEditBufferByte (outside, 99);
        EXPECT_EQ (bank.getEditBufferByte (outside), 0);
    }

    EXPECT_EQ (bank.getEditBuffer(), expected);
    // Edit buffer writes never create bank data.
    EXPECT_EQ (bank.getBankDataSize(), 0);
}

TEST (BankProgram, OnlyReplacingTheWholeEditBufferCountsAsANewRevision)
{
    Bank_Program bank ("");
    const auto start = bank.getEditBufferRevision();

    // Byte writes, slot writes and storing leave the revision count unchanged.
    bank.setEditBufferByte (3, 9);
    bank.setProgram (0, makeImage (1));
    bank.storeEditBuffer (0);
    EXPECT_EQ (bank.getEditBufferRevision(), start);

    EXPECT_EQ (bank.setEditBuffer (makeImage (2)), start + 1);
    EXPECT_EQ (bank.setEditBuffer (makeImage (2)), start + 2);      // the same bytes again count too
    EXPECT_EQ (bank.getEditBufferRevision(), start + 2);
}

TEST_F (DefaultBank, StoreEditBufferCopiesItIntoTheSlotAndReturnsIt)
{
    const auto image = makeImage (9, "Stored");
    bank.setEditBuffer (image);

    // storeEditBuffer returns the edit buffer's bytes as a block; for an out-of-range slot, as the
    // -1 call below shows, it still returns them but changes no slot.
    const auto block = bank.storeEditBuffer (9);

    EXPECT_EQ (slice (block, 0, block.getSize()), image);
    EXPECT_EQ (bank.getProgram (9), image);
    EXPECT_EQ (bank.getProgram (8), defaultImage());
    EXPECT_EQ (bank.getProgram (10), defaultImage());

    const auto before = bank.getBankData();
    EXPECT_EQ (slice (bank.storeEditBuffer (-1), 0, 256), image);
    EXPECT_EQ (bank.getBankData(), before);
}

//==============================================================================
TEST (BankProgram, SysexBankFilesFillSlotsInFileOrder)
{
    struct Case
    {
        int dumps, trailingBytes;
        int replaced;
    };

    // File sizes are dumps * 300 + trailing bytes. Each whole dump fills the next slot from 0; a
    // tail under 300 bytes and any dump past the 128th are dropped, and slots not reached keep
    // their default images.
    const Case cases[] =
    {
        { 128, 0, 128 },        // 38400 bytes
        { 128, 299, 128 },      // 38699
        { 129, 0, 128 },        // 38700: the dump beyond the bank is ignored
        { 2, 0, 2 },            // 600
        { 127, 299, 127 },      // 38399
        { 0, 299, 0 },          // 299: nothing
        { 1, 299, 1 },          // 599
    };

    for (const auto& c : cases)
    {
        const auto file = makeSysexFile (c.dumps, c.trailingBytes);
        SCOPED_TRACE (file.size());

        Bank_Program bank ("");
        bank.initialiseToDefault();
        // Loading slots must not touch the edit buffer.
        bank.setEditBuffer (makeImage (99));

        bank.loadSysexBank (file);

        EXPECT_EQ (bank.getBankDataSize(), Bank_Program::bankSize);
        EXPECT_EQ (bank.getEditBuffer(), makeImage (99));

        for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
        {
            const auto expected = slot < c.replaced ? makeImage (slot, "Dump " + juce::String (slot))
                                                    : defaultImage();
            EXPECT_EQ (bank.getProgram (slot), expected) << "slot " << slot;
        }
    }
}

TEST (BankProgram, ASysexFileIntoAnEmptyBankHoldsJustItsDumps)
{
    Bank_Program bank ("");
    // On an empty bank the data grows only to the dumps loaded, 2 * 256, not to a whole bank.
    bank.loadSysexBank (makeSysexFile (2));

    EXPECT_EQ (bank.getBankDataSize(), 2 * 256);
    EXPECT_EQ (bank.getProgramName (1), "Dump 1          ");
    EXPECT_EQ (bank.getProgramName (2), "");

    // A null source changes nothing, even with a whole bank's length.
    bank.loadSysexBank (nullptr, 38400);
    EXPECT_EQ (bank.getBankDataSize(), 2 * 256);
}

TEST (BankProgram, ABankWrittenAsDumpsReadsBackByteForByte)
{
    Bank_Program source ("");
    // Slot 0 gets an image with many top bits set, slot 127 a new name and slot 64 a new category,
    // so the round trip covers packing, names and categories across the bank.
    source.loadFactoryBank (1);
    source.setProgram (0, makeImage (0, "All Top Bits"));
    source.setProgramName (127, "Last One");
    source.setProgramCategory (64, 25);

    juce::MemoryBlock file;

    for (int slot = 0; slot < Bank_Program::numSlots; ++slot)
    {
        const auto image = source.getProgram (slot);
        // Each dump is appended as its 300 bytes; 128 of them make sysexBankSize, 38400.
        file.append (makeProgramDump (1, slot, image.begin(), (size_t) image.size()).getData(), 300);
    }

    ASSERT_EQ (file.getSize(), (size_t) Bank_Program::sysexBankSize);

    Bank_Program copy ("");
    // The headers name bank 1 and the slot, but loading places dumps by file order, which here
    // gives the same slots.
    copy.loadSysexBank (file.getData(), file.getSize());

    EXPECT_EQ (copy.getBankData(), source.getBankData());
}

//==============================================================================
TEST (BankProgram, FactoryBanksComeFromTheEmbeddedBlock)
{
    Bank_Program bank ("");
    bank.setEditBuffer (makeImage (1));

    for (int n = 0; n < 3; ++n)
    {
        SCOPED_TRACE (n);
        bank.loadFactoryBank (n);
        // Bank n is taken from factoryBankData at 13 + 32768 * n, so bank 2 starts at 65549.
        EXPECT_EQ (slice (bank.getBankData(), 0, Bank_Program::bankSize),
                   slice (factoryBankData(), 13 + 32768 * (size_t) n, 32768));
    }

    EXPECT_EQ (bank.getEditBuffer(), makeImage (1));

    const auto before = bank.getBankData();
    // Bank numbers outside 0 to 2 leave the data as it was.
    bank.loadFactoryBank (-1);
    bank.loadFactoryBank (3);
    EXPECT_EQ (bank.getBankData(), before);
}

TEST (BankProgram, BankDataGivesEachBankItsBytesOrItsFactoryBankWhenShort)
{
    struct Case
    {
        size_t dataSize;
        bool fromData[3];
    };

    // Bank n is read from offset 14 + 32768 * n and needs 14 + 32768 * (n + 1) bytes, 98318 for
    // bank 2. One byte less, 98317, sends bank 2 to its factory bank; 65550 is enough for banks 0
    // and 1, 32782 for bank 0 alone and 1001 for none.
    const Case cases[] =
    {
        { 98331, { true, true, true } },        // a whole file, markers not compared
        { 98318, { true, true, true } },        // exactly long enough
        { 98317, { true, true, false } },       // bank C one byte short
        { 65550, { true, true, false } },
        { 32782, { true, false, false } },
        { 1001, { false, false, false } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dataSize);
        const auto data = makeBankData (c.dataSize);

        for (int n = 0; n < 3; ++n)
        {
            SCOPED_TRACE (n);
            Bank_Program bank ("");
            bank.setEditBuffer (makeImage (2));
            bank.loadBankFromData (n, data);

            const auto expected = c.fromData[n] ? slice (data, 14 + 32768 * (size_t) n, 32768)
                                                : slice (FactoryBanks::getBank (n), 0, 32768);
            // Only getBankDataSize bytes are compared.
            EXPECT_EQ (slice (bank.getBankData(), 0, (size_t) bank.getBankDataSize()), expected);
            EXPECT_EQ (bank.getEditBuffer(), makeImage (2));
        }
    }
}

TEST_F (DefaultBank, BankDataForABankOutsideTheThreeChangesNothing)
{
    const auto before = bank.getBankData();
    const auto data = makeBankData (98331);

    // Bank numbers -1 and 3 change nothing, even with a whole file's data.
    bank.loadBankFromData (-1, data);
    bank.loadBankFromData (3, data);

    EXPECT_EQ (bank.getBankData(), before);
}
