// One program: the default program, names and loading from dumps.
#include "model/DSI_Program.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    using Bytes = std::vector<juce::uint8>;

    // The default program's image, as the synth holds it (name bytes "Initial Program ").
    const juce::uint8 defaultImage[16][16] =
    {
        { 24, 49, 1, 0, 1, 0, 24, 51, 1, 0, 1, 0, 0, 0, 2, 4 },
        { 64, 0, 0, 0, 148, 0, 0, 0, 1, 127, 0, 0, 0, 0, 0, 0 },
        { 0, 127, 0, 0, 0, 0, 64, 64, 0, 120, 80, 0, 0, 0, 0, 80 },
        { 0, 0, 0, 0, 80, 0, 0, 0, 0, 80, 0, 0, 0, 0, 0, 127 },
        { 0, 0, 0, 0, 0, 0, 0, 0, 127, 0, 0, 127, 0, 0, 127, 0 },
        { 0, 127, 0, 127, 0, 127, 0, 127, 0, 127, 0, 127, 0, 0, 0, 0 },
        { 60, 100, 0, 60, 0, 120, 2, 0, 0, 0, 0, 1, 2, 9, 0, 5 },
        { 11, 44, 23, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
        { 0, 0, 0, 0, 0, 0, 0, 0, 73, 110, 105, 116, 105, 97, 108, 32 },
        { 80, 114, 111, 103, 114, 97, 109, 32, 16, 32, 64, 128, 1, 0, 0, 0 },
        { 2, 0, 0, 0, 4, 0, 0, 0, 8, 0, 0, 0, 16, 0, 0, 0 },
        { 32, 0, 0, 0, 64, 0, 0, 0, 128, 0, 0, 0, 0, 1, 0, 0 },
        { 0, 2, 0, 0, 0, 4, 0, 0, 0, 8, 0, 0, 0, 16, 0, 0 },
    };

    // Copies a program's image into a vector so images compare as plain bytes.
    Bytes imageOf (const DSI_Program& p)  { return { p.data.begin(), p.data.end() }; }

    Bytes defaultImageWithName (const char* name16)
    {
        // Starts from the table above and replaces the 16 name bytes, giving the default image as
        // it looks after a given name is set.
        Bytes image (&defaultImage[0][0], &defaultImage[0][0] + 256);
        std::copy (name16, name16 + 16, image.begin() + ProgramImage::nameIndex);
        return image;
    }

    Bytes patternImage (int seed)
    {
        // Byte i is i * 7 + seed cut to eight bits, so many bytes have the top bit set; the name
        // bytes are then overwritten, so every pattern image is named "Pattern Program ".
        Bytes image (ProgramImage::size);

        for (size_t i = 0; i < image.size(); ++i)
            image[i] = (juce::uint8) ((int) i * 7 + seed);

        const char* name = "Pattern Program ";
        std::copy (name, name + 16, image.begin() + ProgramImage::nameIndex);
        return image;
    }

    Bytes dumpBytes (const juce::MemoryBlock& block)
    {
        const auto* p = static_cast<const juce::uint8*> (block.getData());
        return { p, p + block.getSize() };
    }

    // A fresh program's name: "Untitled" padded with spaces to 16 characters.
    const juce::String untitled = "Untitled        ";
}

TEST (DefaultProgramDump, UnpacksToTheDefaultImage)
{
    // The dump begins F0 01 27 03 and ends with F7 at editBufferDumpSize - 1, the same framing
    // makeEditBufferDump produces.
    ASSERT_EQ (defaultProgramDump[0], 0xF0);
    ASSERT_EQ (defaultProgramDump[1], 0x01);
    ASSERT_EQ (defaultProgramDump[2], 0x27);
    ASSERT_EQ (defaultProgramDump[3], 0x03);
    ASSERT_EQ (defaultProgramDump[DsiPacking::editBufferDumpSize - 1], 0xF7);

    // The packed data starts at editBufferDumpDataOffset and runs packedSize (293) bytes.
    const auto image = unpackDsiData (defaultProgramDump + DsiPacking::editBufferDumpDataOffset,
                                      DsiPacking::packedSize);
    ASSERT_EQ (image.size(), ProgramImage::size);

    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 16; ++col)
            EXPECT_EQ (image[row * 16 + col], defaultImage[row][col]) << "byte " << row * 16 + col;

    EXPECT_EQ (ProgramImage::readName (image.begin(), (size_t) image.size()), "Initial Program ");
}

TEST (DSI_Program, StartsAsTheDefaultProgramNamedUntitled)
{
    DSI_Program program;

    // A new program is the table's image with its name bytes replaced by "Untitled        ", and
    // holds no dump data.
    EXPECT_EQ (program.name, untitled);
    EXPECT_EQ (imageOf (program), defaultImageWithName ("Untitled        "));
    EXPECT_EQ (program.getName(), untitled);
    EXPECT_TRUE (program.dumpData.isEmpty());
    EXPECT_EQ (program.dumpCount, 0);
}

TEST (DSI_Program, LoadFromSysexTakesDumpsAndRawImagesBySizeAlone)
{
    const auto image = patternImage (3);
    const auto editBufferDump = dumpBytes (makeEditBufferDump (image.data(), image.size()));
    const auto programDump = dumpBytes (makeProgramDump (1, 64, image.data(), image.size()));

    // The accepted sizes are 300 (program dump), 298 (edit buffer dump) and 256 (raw image); each
    // gives back the same image and takes its name from the image.
    const std::pair<const char*, Bytes> accepted[] =
    {
        { "program dump", programDump },
        { "edit buffer dump", editBufferDump },
        { "raw image", image },
    };

    for (const auto& [what, bytes] : accepted)
    {
        SCOPED_TRACE (what);
        DSI_Program program;
        EXPECT_TRUE (program.loadFromSysex (bytes.data(), (int) bytes.size()));
        EXPECT_EQ (imageOf (program), image);
        EXPECT_EQ (program.name, "Pattern Program ");
    }
}

TEST (DSI_Program, LoadFromSysexRefusesOtherSizesAndKeepsEverything)
{
    const Bytes bytes (400, 0x55);

    // Each listed size is refused, among them 293 (packed data with no framing), the sizes next to
    // each dump size, and -1. A refused load keeps the image and name set before it.
    for (int size : { 0, 1, 255, 257, 292, 293, 297, 299, 301, 400, -1 })
    {
        SCOPED_TRACE (size);
        DSI_Program program;
        program.setName ("Keep Me");

        EXPECT_FALSE (program.loadFromSysex (bytes.data(), size));
        EXPECT_EQ (imageOf (program), defaultImageWithName ("Keep Me         "));
        EXPECT_EQ (program.name, "Keep Me         ");
    }

    DSI_Program program;
    // A null pointer is refused even with a valid dump size.
    EXPECT_FALSE (program.loadFromSysex (nullptr, DsiPacking::programDumpSize));
    EXPECT_EQ (imageOf (program), defaultImageWithName ("Untitled        "));
}

TEST (DSI_Program, LoadFromSysexIgnoresHeaderBankAndProgramBytes)
{
    const auto image = patternImage (90);
    auto dumpA = dumpBytes (makeProgramDump (0, 0, image.data(), image.size()));
    auto dumpB = dumpBytes (makeProgramDump (2, 5, image.data(), image.size()));
    // Overwriting the start byte, byte 3 and the end byte still loads, and the bank and program
    // bytes (0, 0 against 2, 5) give the same image: only the size picks the format.
    dumpB[0] = 0x00;
    dumpB[3] = 0x7E;
    dumpB.back() = 0x00;

    DSI_Program a, b;
    ASSERT_TRUE (a.loadFromSysex (dumpA.data(), (int) dumpA.size()));
    ASSERT_TRUE (b.loadFromSysex (dumpB.data(), (int) dumpB.size()));
    EXPECT_EQ (imageOf (a), image);
    EXPECT_EQ (imageOf (b), image);
}

TEST (DSI_Program, ZeroByteInTheNameGivesAShorterName)
{
    auto image = patternImage (0);
    image[ProgramImage::nameIndex + 7] = 0;     // the space after "Pattern"
    const auto dump = dumpBytes (makeEditBufferDump (image.data(), image.size()));

    DSI_Program program;
    ASSERT_TRUE (program.loadFromSysex (dump.data(), (int) dump.size()));
    // Zero bytes in the name are skipped, so 16 name bytes give a 15-character name.
    EXPECT_EQ (program.name, "PatternProgram ");
    EXPECT_EQ (program.getName().length(), 15);
}

TEST (DSI_Program, UnpackDataTakesExactly293Bytes)
{
    const auto image = patternImage (17);
    const auto packed = packDsiData (image.data(), image.size());

    for (int size : { 292, 294, 0 })
    {
        // The packed data cut to 292 or 0 bytes, or padded to 294, is refused and leaves the
        // default image.
        juce::Array<juce::uint8> wrong (packed);
        wrong.resize (size);

        DSI_Program program;
        program.unpackData (wrong);
        EXPECT_EQ (imageOf (program), defaultImageWithName ("Untitled        ")) << size;
    }

    DSI_Program program;
    program.unpackData (packed);
    EXPECT_EQ (imageOf (program), image);
    // unpackData replaces the image only; name still holds its earlier value although the image's
    // name bytes now read "Pattern Program ".
    EXPECT_EQ (program.name, untitled);     // the name member is not refreshed
}

TEST (DSI_Program, SetDataTakesExactly256Bytes)
{
    const auto image = patternImage (40);

    for (size_t size : { (size_t) 255, (size_t) 257, (size_t) 0 })
    {
        // setSize with zero-fill pads to 257 or cuts to 255 or 0; only 256 bytes are accepted.
        juce::MemoryBlock block (image.data(), juce::jmin (size, image.size()));
        block.setSize (size, true);

        DSI_Program program;
        program.setData (block);
        EXPECT_EQ (imageOf (program), defaultImageWithName ("Untitled        ")) << size;
    }

    DSI_Program program;
    program.setData (juce::MemoryBlock (image.data(), image.size()));
    EXPECT_EQ (imageOf (program), image);
    EXPECT_EQ (program.name, untitled);
}

TEST (DSI_Program, SetRawDataTakesAtMostTheFirst256Bytes)
{
    Bytes longer = patternImage (5);
    longer.resize (300, 0xEE);

    DSI_Program program;
    program.setRawData (juce::Array<juce::uint8> (longer.data(), (int) longer.size()));
    EXPECT_EQ (imageOf (program), patternImage (5));
    EXPECT_EQ (program.name, untitled);

    // A 10-byte source replaces the whole image with those 10 bytes, and getName then gives an
    // empty string.
    program.setRawData (longer.data(), 10);
    EXPECT_EQ (imageOf (program), Bytes (longer.begin(), longer.begin() + 10));
    EXPECT_EQ (program.getName(), juce::String());

    // A null source with length 0 leaves the image empty.
    program.setRawData (nullptr, 0);
    EXPECT_TRUE (program.data.isEmpty());
}

TEST (DSI_Program, SetNameFitsTheTextAndWritesTheNameBytes)
{
    struct Case
    {
        const char* what;
        juce::String text;
        juce::String name;
        const char* stored;
    };

    const juce::juce_wchar accented[] = { 'T', 'u', 'b', 0xE9, ' ', 'B', 'a', 's', 's', 0 };
    const juce::String accentedText { juce::CharPointer_UTF32 (accented) };

    // Text is padded with spaces or cut to 16 characters; name keeps a character such as é, while
    // the image stores it as a space.
    const Case cases[] =
    {
        { "untitled", "Untitled ", "Untitled        ", "Untitled        " },
        { "twenty chars", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP" },
        { "empty", "", "                ", "                " },
        { "accented", accentedText, accentedText + "       ", "Tub  Bass       " },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        DSI_Program program;
        program.setName (c.text);

        EXPECT_EQ (program.name, c.name);
        EXPECT_EQ (imageOf (program), defaultImageWithName (c.stored));
        EXPECT_EQ (program.getName(), juce::String (c.stored));
    }
}

TEST (DSI_Program, SetNameOnAShortImageGrowsItToAWholeImage)
{
    DSI_Program program;
    const Bytes head (10, 0x42);
    program.setRawData (head.data(), head.size());

    // setName on a 10-byte image zero-fills it to 256 bytes before writing the name, keeping the
    // first 10 bytes.
    program.setName ("Short");

    ASSERT_EQ (program.data.size(), ProgramImage::size);
    EXPECT_EQ (Bytes (program.data.begin(), program.data.begin() + 10), head);
    EXPECT_EQ (program.data[100], 0);
    EXPECT_EQ (program.getName(), "Short           ");
}
