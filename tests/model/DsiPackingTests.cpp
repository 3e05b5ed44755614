// The DSI packed form and the program and edit buffer dumps.
#include "model/DsiPacking.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    using Bytes = std::vector<juce::uint8>;

    Bytes toVector (const juce::Array<juce::uint8>& a)  { return { a.begin(), a.end() }; }

    Bytes toVector (const juce::MemoryBlock& block)
    {
        const auto* p = static_cast<const juce::uint8*> (block.getData());
        return { p, p + block.getSize() };
    }

    Bytes pack (const Bytes& image)    { return toVector (packDsiData (image.data(), image.size())); }
    Bytes unpack (const Bytes& packed) { return toVector (unpackDsiData (packed.data(), packed.size())); }

    // Every eighth packed byte, from offset 0, is a flag byte for the data bytes after it.
    bool isFlagOffset (size_t offset)  { return offset % 8 == 0; }
}

TEST (DsiPacking, RoundTripGivesEveryImageBack)
{
    // A fixed seed makes each run pack the same 200 images, so a failing round can be repeated.
    juce::Random random (0x4d6f70);

    for (int round = 0; round < 200; ++round)
    {
        Bytes image (DsiPacking::unpackedSize);

        for (auto& b : image)
            b = (juce::uint8) random.nextInt (256);

        const auto packed = pack (image);
        ASSERT_EQ (packed.size(), (size_t) DsiPacking::packedSize);

        // Every packed byte must be below 0x80, so that it can be carried as a sysex data byte.
        for (auto b : packed)
            ASSERT_LT (b, 0x80);

        ASSERT_EQ (unpack (packed), image) << "round " << round;
    }
}

TEST (DsiPacking, AllOnesImage)
{
    const auto packed = pack (Bytes (DsiPacking::unpackedSize, 255));

    for (size_t i = 0; i < packed.size(); ++i)
    {
        // 256 bytes make 36 groups of seven (252 bytes) plus a last group of four; that group's
        // flag at 36 * 8 = 288 has only bits 0 to 3 set, giving 15, while every other byte is 127.
        if (i == 288)
            EXPECT_EQ (packed[i], 15);
        else
            EXPECT_EQ (packed[i], 127) << i;
    }
}

TEST (DsiPacking, SevenBitImageTravelsWithZeroFlags)
{
    Bytes image (DsiPacking::unpackedSize);

    for (size_t i = 0; i < image.size(); ++i)
        image[i] = (juce::uint8) ((i * 37 + 11) % 128);

    const auto packed = pack (image);

    // Packed offset i holds image byte i - i / 8 - 1: offset 9 holds byte 7, the first of group 1,
    // and offset 289 holds byte 252.
    for (size_t i = 0; i < packed.size(); ++i)
    {
        if (isFlagOffset (i))
            EXPECT_EQ (packed[i], 0) << i;
        else
            EXPECT_EQ (packed[i], image[i - i / 8 - 1]) << i;
    }
}

TEST (DsiPacking, FlagBitKCarriesTheTopBitOfByteKOfItsGroup)
{
    Bytes image (DsiPacking::unpackedSize, 0);
    // 0x85 is byte 2 of group 3, so flag byte 24 gets bit 2 and the data byte at 24 + 1 + 2 keeps
    // the low seven bits, 0x05.
    image[7 * 3 + 2] = 0x85;     // group 3, byte 2
    image[255] = 0xC0;           // last group, byte 3

    const auto packed = pack (image);

    EXPECT_EQ (packed[8 * 3], 1 << 2);
    EXPECT_EQ (packed[8 * 3 + 1 + 2], 0x05);
    // Image byte 255 is byte 3 of the last group, so flag 288 gets bit 3 and offset 288 + 1 + 3 =
    // 292 holds 0x40.
    EXPECT_EQ (packed[288], 1 << 3);
    EXPECT_EQ (packed[292], 0x40);
}

TEST (DsiPacking, ShortSourceReadsAsZeroBeyondItsEnd)
{
    const Bytes source (100, 0xFF);
    Bytes expected (DsiPacking::unpackedSize, 0);
    std::fill (expected.begin(), expected.begin() + 100, 0xFF);

    // A source shorter than 256 bytes, or a null one, packs as if zero-filled to 256.
    EXPECT_EQ (pack (source), pack (expected));
    EXPECT_EQ (toVector (packDsiData (nullptr, 0)), pack (Bytes (DsiPacking::unpackedSize, 0)));
}

TEST (DsiPacking, UnpackAppliesTheFlagByteBySuccessiveComparison)
{
    struct Case
    {
        const char* what;
        int flagOffset;
        juce::uint8 flag;
        juce::uint8 data;
        int firstByte;
        int numBytes;
        Bytes expected;
    };

    // Each case writes one flag byte and numBytes equal data bytes after it, then checks that
    // group's unpacked bytes against the table; in the last group, flag bits 4 to 6 have no byte
    // to act on.
    const Case cases[] =
    {
        { "flag 1 sets bit 7 of byte 0", 0, 0x01, 0x00, 0, 7, { 0x80, 0, 0, 0, 0, 0, 0 } },
        { "flag 64 sets bit 7 of byte 6", 0, 0x40, 0x00, 0, 7, { 0, 0, 0, 0, 0, 0, 0x80 } },
        { "flag 128 inverts all seven", 8, 0x80, 0x7F, 7, 7, Bytes (7, 0xFF) },
        { "flag 255 inverts all seven too", 8, 0xFF, 0x01, 7, 7, Bytes (7, 0x81) },
        { "a data byte with bit 7 set is inverted back", 16, 0x08, 0x80, 14, 7, { 0x80, 0x80, 0x80, 0x00, 0x80, 0x80, 0x80 } },
        { "last group: 8, 4, 2, 1 for bytes 255..252", 288, 0x0F, 0x00, 252, 4, Bytes (4, 0x80) },
        { "last group: 64, 32, 16 touch no byte", 288, 0x70, 0x00, 252, 4, Bytes (4, 0x00) },
        { "last group: 8 is byte 255", 288, 0x78, 0x00, 252, 4, { 0, 0, 0, 0x80 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Bytes packed (DsiPacking::packedSize, 0);
        packed[(size_t) c.flagOffset] = c.flag;

        for (int k = 1; k <= c.numBytes; ++k)
            packed[(size_t) (c.flagOffset + k)] = c.data;

        const auto image = unpack (packed);
        ASSERT_EQ (image.size(), (size_t) DsiPacking::unpackedSize);
        EXPECT_EQ (Bytes (image.begin() + c.firstByte, image.begin() + c.firstByte + c.numBytes), c.expected);
    }
}

TEST (DsiPacking, UnpackRefusesAnyLengthBut293)
{
    const Bytes packed (400, 0x11);

    // Only 293 bytes unpack; every other length tried here, including the whole-dump sizes 298 and
    // 300, gives an empty result.
    for (size_t size : { (size_t) 0, (size_t) 1, (size_t) 292, (size_t) 294, (size_t) 298, (size_t) 300 })
        EXPECT_TRUE (toVector (unpackDsiData (packed.data(), size)).empty()) << size;

    EXPECT_TRUE (toVector (unpackDsiData (nullptr, 0)).empty());
}

TEST (DsiDumps, EditBufferDumpFraming)
{
    Bytes image (DsiPacking::unpackedSize);

    for (size_t i = 0; i < image.size(); ++i)
        image[i] = (juce::uint8) (255 - i);

    const auto dump = toVector (makeEditBufferDump (image.data(), image.size()));
    const auto packed = pack (image);

    // 4 header bytes, 293 packed bytes and the final F7 make 298.
    ASSERT_EQ (dump.size(), (size_t) DsiPacking::editBufferDumpSize);
    EXPECT_EQ (Bytes (dump.begin(), dump.begin() + 4), (Bytes { 0xF0, 0x01, 0x27, 0x03 }));
    EXPECT_EQ (Bytes (dump.begin() + 4, dump.end() - 1), packed);
    EXPECT_EQ (dump.back(), 0xF7);
}

TEST (DsiDumps, ProgramDumpFraming)
{
    const Bytes image (DsiPacking::unpackedSize, 0x9C);
    const auto dump = toVector (makeProgramDump (2, 127, image.data(), image.size()));

    // 6 header bytes, the last two being bank and program, then 293 packed bytes and F7, make 300.
    ASSERT_EQ (dump.size(), (size_t) DsiPacking::programDumpSize);
    EXPECT_EQ (Bytes (dump.begin(), dump.begin() + 6), (Bytes { 0xF0, 0x01, 0x27, 0x02, 2, 127 }));
    EXPECT_EQ (Bytes (dump.begin() + 6, dump.end() - 1), pack (image));
    EXPECT_EQ (dump.back(), 0xF7);
}

TEST (DsiDumps, ShortImagePadsWithZeros)
{
    const Bytes shortImage (10, 0xFF);
    Bytes padded (DsiPacking::unpackedSize, 0);
    std::fill (padded.begin(), padded.begin() + 10, 0xFF);

    EXPECT_EQ (toVector (makeEditBufferDump (shortImage.data(), shortImage.size())),
               toVector (makeEditBufferDump (padded.data(), padded.size())));
    // A null image still gives a whole dump, packed from 256 zeros.
    EXPECT_EQ (toVector (makeProgramDump (0, 3, nullptr, 0)).size(), (size_t) DsiPacking::programDumpSize);
}

TEST (DsiRequests, AreTheSynthsRequestBytes)
{
    const auto bytes = [] (const auto& request) { return Bytes (request.begin(), request.end()); };

    EXPECT_EQ (bytes (makeGlobalParametersRequest()), (Bytes { 0xF0, 0x01, 0x27, 0x0E, 0xF7 }));
    EXPECT_EQ (bytes (makeEditBufferRequest()), (Bytes { 0xF0, 0x01, 0x27, 0x06, 0xF7 }));

    struct Case { int bank, program; Bytes expected; };
    // Bank and program bytes keep only their low seven bits: 130 gives 0x02, 200 gives 0x48 (200 -
    // 128 = 72), -1 gives 0x7F and -128 gives 0x00.
    const Case cases[] = {
        { 0, 0,     { 0xF0, 0x01, 0x27, 0x05, 0x00, 0x00, 0xF7 } },
        { 2, 127,   { 0xF0, 0x01, 0x27, 0x05, 0x02, 0x7F, 0xF7 } },
        { 130, 200, { 0xF0, 0x01, 0x27, 0x05, 0x02, 0x48, 0xF7 } },    // data bytes keep seven bits
        { -1, -128, { 0xF0, 0x01, 0x27, 0x05, 0x7F, 0x00, 0xF7 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (bytes (makeProgramRequest (c.bank, c.program)), c.expected) << c.bank << " " << c.program;
}
