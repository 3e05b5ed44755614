// The DSI packed-MS-bit form of a program image, the SysEx dumps that carry it and the requests for them.
#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>

/** The DSI packed-MS-bit form in which a 256-byte program image travels as 293 bytes, and
    the two SysEx dumps that carry it.

    The image is cut into 36 groups of seven bytes and a last group of four (bytes 252..255).
    Each group travels as a flag byte holding the top bits of its bytes (bit k for byte k of
    the group) followed by the bytes with their top bit cleared.
*/
namespace DsiPacking
{
    constexpr int unpackedSize = 256;
    constexpr int packedSize = 293;

    constexpr int programDumpSize = 300;        // F0 01 27 02 bank program <293> F7
    constexpr int editBufferDumpSize = 298;     // F0 01 27 03 <293> F7
    constexpr int programDumpDataOffset = 6;
    constexpr int editBufferDumpDataOffset = 4;

    constexpr juce::uint8 sysexStart = 0xF0;
    constexpr juce::uint8 sysexEnd = 0xF7;
    constexpr juce::uint8 dsiManufacturerId = 0x01;
    constexpr juce::uint8 mophoKeyboardDeviceId = 0x27;
    constexpr juce::uint8 programDataMessage = 0x02;
    constexpr juce::uint8 editBufferDataMessage = 0x03;
    constexpr juce::uint8 programRequestMessage = 0x05;
    constexpr juce::uint8 editBufferRequestMessage = 0x06;
    constexpr juce::uint8 globalParametersRequestMessage = 0x0E;
    constexpr juce::uint8 globalParametersDataMessage = 0x0F;

    constexpr int programRequestSize = 7;       // F0 01 27 05 bank program F7
    constexpr int shortRequestSize = 5;         // F0 01 27 06 F7, F0 01 27 0E F7
}

/** Packs 256 image bytes into 293. A source shorter than 256 bytes reads as zero beyond
    its end.
*/
juce::Array<juce::uint8> packDsiData (const juce::uint8* image, size_t size);

/** Unpacks 293 packed bytes into 256. Any other length gives an empty array.

    The flag byte is applied by successive comparison from 64 down to 1, each step inverting
    bit 7 of its byte. For flag bytes below 128 (all the synth ever sends) that simply sets
    the top bits; a flag byte of 128 or more inverts the top bit of all seven bytes of its
    group before the lower flag bits are applied. In the last group the values 64, 32 and
    16 have no byte of their own.
*/
juce::Array<juce::uint8> unpackDsiData (const juce::uint8* packed, size_t size);

/** A 298-byte edit buffer dump of the image; image bytes beyond size read as 0. */
juce::MemoryBlock makeEditBufferDump (const juce::uint8* image, size_t size);

/** A 300-byte program dump of the image for bank (0..2) and program (0..127), both kept
    to seven bits; image bytes beyond size read as 0.
*/
juce::MemoryBlock makeProgramDump (int bank, int program, const juce::uint8* image, size_t size);

/** F0 01 27 0E F7: asks the synth for its global parameters. */
std::array<juce::uint8, DsiPacking::shortRequestSize> makeGlobalParametersRequest() noexcept;

/** F0 01 27 05 bank program F7: asks for one stored program; bank (0..2) and program
    (0..127) are kept to seven bits.
*/
std::array<juce::uint8, DsiPacking::programRequestSize> makeProgramRequest (int bank, int program) noexcept;

/** F0 01 27 06 F7: asks for the program in the synth's edit buffer. */
std::array<juce::uint8, DsiPacking::shortRequestSize> makeEditBufferRequest() noexcept;
