// Packing and unpacking the DSI packed-MS-bit form, framing program and edit buffer dumps, and the
// requests for them.
#include "model/DsiPacking.h"

#include <algorithm>

namespace
{
    // Each group holds seven data bytes because one flag byte can carry only seven top bits.
    constexpr int groupSize = 7;
    constexpr int numGroups = 37;   // 36 full groups and one of four bytes

    int bytesInGroup (int group) noexcept
    {
        // Gives the number of bytes in group g: 7 for groups 0..35, and for group 36 the remaining
        // 256 - 7 × 36 = 4. The loops only pass 0..36, so the result stays positive.
        return juce::jmin (groupSize, DsiPacking::unpackedSize - groupSize * group);
    }

    // Lays the header, the 293 packed bytes and a closing F7 end to end. A 4-byte header gives 4 +
    // 293 + 1 = 298 bytes and a 6-byte header gives 300, which match editBufferDumpSize and
    // programDumpSize.
    juce::MemoryBlock makeDump (std::initializer_list<juce::uint8> header,
                                const juce::uint8* image, size_t size)
    {
        const auto packed = packDsiData (image, size);

        juce::MemoryBlock dump (header.size() + (size_t) packed.size() + 1);
        auto* out = static_cast<juce::uint8*> (dump.getData());

        out = std::copy (header.begin(), header.end(), out);
        out = std::copy (packed.begin(), packed.end(), out);
        *out = DsiPacking::sysexEnd;
        return dump;
    }
}

// The result is 36 × 8 + (1 + 4) = 293 bytes whatever size is. For example, a group whose byte 1
// is 0x9A sends flag 0x02 and sends 0x1A in that byte's place.
juce::Array<juce::uint8> packDsiData (const juce::uint8* image, size_t size)
{
    juce::Array<juce::uint8> packed;
    packed.ensureStorageAllocated (DsiPacking::packedSize);

    for (int g = 0; g < numGroups; ++g)
    {
        const int count = bytesInGroup (g);
        // This is zero-initialised so that positions past size read as 0 and set no flag bit.
        juce::uint8 source[groupSize] = {};

        for (int k = 0; k < count; ++k)
        {
            const auto pos = (size_t) (groupSize * g + k);
            source[k] = pos < size ? image[pos] : (juce::uint8) 0;
        }

        juce::uint8 flag = 0;

        for (int k = 0; k < count; ++k)
            if ((source[k] & 0x80) != 0)
                flag = (juce::uint8) (flag | (1 << k));

        // The flag byte goes first and its bytes follow with bit 7 cleared, so every packed byte
        // stays below 0x80, as SysEx data must.
        packed.add (flag);

        for (int k = 0; k < count; ++k)
            packed.add ((juce::uint8) (source[k] & 0x7F));
    }

    return packed;
}

// Each group's seven-bit bytes are copied first and then bit 7 is put back from the flag. Group g
// starts at 8 × g in the packed data and at 7 × g in the image, so the last group starts at 288
// and 252.
juce::Array<juce::uint8> unpackDsiData (const juce::uint8* packed, size_t size)
{
    juce::Array<juce::uint8> image;

    // The length is checked first because the group loop then reads all 293 bytes with no further
    // bounds checks.
    if (size != (size_t) DsiPacking::packedSize)
        return image;

    image.resize (DsiPacking::unpackedSize);

    for (int g = 0; g < numGroups; ++g)
    {
        const int count = bytesInGroup (g);
        const auto* group = packed + (groupSize + 1) * g;
        auto* dest = image.getRawDataPointer() + groupSize * g;

        for (int k = 0; k < count; ++k)
            dest[k] = group[1 + k];

        // Successive comparison of the flag value against 64, 32, ... 1. The bits that lie
        // beyond a short last group are subtracted without touching a byte.
        int flag = group[0];

        for (int k = groupSize - 1; k >= 0; --k)
        {
            const int weight = 1 << k;

            if (flag >= weight)
            {
                flag -= weight;

                // In group 36 count is 4, so weights 16, 32 and 64 only lower the flag and change
                // no byte.
                if (k < count)
                    dest[k] = (juce::uint8) (dest[k] ^ 0x80);
            }
        }
    }

    return image;
}

juce::MemoryBlock makeEditBufferDump (const juce::uint8* image, size_t size)
{
    using namespace DsiPacking;
    // The header is F0 01 27 03, so the packed data starts at editBufferDumpDataOffset 4.
    return makeDump ({ sysexStart, dsiManufacturerId, mophoKeyboardDeviceId, editBufferDataMessage },
                     image, size);
}

juce::MemoryBlock makeProgramDump (int bank, int program, const juce::uint8* image, size_t size)
{
    using namespace DsiPacking;
    // Bank and program are masked to seven bits so they stay valid SysEx data bytes; bank 130
    // would go out as 2. The packed data then starts at offset 6.
    return makeDump ({ sysexStart, dsiManufacturerId, mophoKeyboardDeviceId, programDataMessage,
                       (juce::uint8) (bank & 0x7F), (juce::uint8) (program & 0x7F) },
                     image, size);
}

std::array<juce::uint8, DsiPacking::shortRequestSize> makeGlobalParametersRequest() noexcept
{
    using namespace DsiPacking;
    // Each brace list has exactly as many bytes as the array, so every returned request ends in
    // F7.
    return { sysexStart, dsiManufacturerId, mophoKeyboardDeviceId, globalParametersRequestMessage, sysexEnd };
}

std::array<juce::uint8, DsiPacking::programRequestSize> makeProgramRequest (int bank, int program) noexcept
{
    using namespace DsiPacking;
    return { sysexStart, dsiManufacturerId, mophoKeyboardDeviceId, programRequestMessage,
             (juce::uint8) (bank & 0x7F), (juce::uint8) (program & 0x7F), sysexEnd };
}

std::array<juce::uint8, DsiPacking::shortRequestSize> makeEditBufferRequest() noexcept
{
    using namespace DsiPacking;
    return { sysexStart, dsiManufacturerId, mophoKeyboardDeviceId, editBufferRequestMessage, sysexEnd };
}
