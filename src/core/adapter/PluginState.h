// The byte layouts of the plug-in state the host stores: one preset and the whole preset bank.
#pragma once

#include "core/engine/HostParameterIndex.h"
#include "model/Bank_Program.h"

#include <cstring>

/** The byte layouts that the host stores with its project, and that the preset bank page
    writes as its files. Texts are stored one byte per character, without terminator.
*/

/** One program: the 29-byte header, then the 256-byte program image. */
struct SinglePresetState
{
    static constexpr const char* header = "MophoPluginSettings" "Version100";
    static constexpr int headerSize = 29;
    static constexpr int imageOffset = headerSize;
    static constexpr int size = imageOffset + ProgramImage::size;              // 285

    /** Whether the bytes begin with the header and hold a whole program. */
    static bool isValid (const void* data, int numBytes) noexcept
    {
        return data != nullptr && numBytes >= size && std::memcmp (data, header, headerSize) == 0;
    }
};

/** The plug-in bank: the 25-byte header, the 128 slots, the current program and its slot. */
struct PluginBankState
{
    static constexpr const char* header = "MophoPluginBank" "Version100";
    static constexpr int headerSize = 25;
    static constexpr int slotsOffset = headerSize;
    static constexpr int currentProgramOffset = slotsOffset + Bank_Program::bankSize;    // 32793
    static constexpr int currentSlotOffset = currentProgramOffset + ProgramImage::size;  // 33049
    static constexpr int size = currentSlotOffset + 1;                                   // 33050

    static constexpr int slotOffset (int slot) noexcept   { return slotsOffset + ProgramImage::size * slot; }

    /** Whether the bytes begin with the header; the slots that follow may be fewer than 128. */
    static bool hasHeader (const void* data, int numBytes) noexcept
    {
        return data != nullptr && numBytes >= headerSize && std::memcmp (data, header, headerSize) == 0;
    }
};

/** What the plug-in appends to a PluginBankState for the host's project: the values of the
    host parameters that are no part of a program (PROGRAM, the controllers, BANK, aftertouch,
    pitch bend and channel pressure), so that a saved project brings them back.

    The 16-byte tag, the number of values (16 bits, little-endian), then one 16-bit
    little-endian value per parameter from HostParameterIndex::program on. Everything before
    it keeps the PluginBankState layout byte for byte: a block without it (33050 bytes, as
    preset bank files and older projects hold) loads as before, and a reader that knows only
    the documented layout ignores it.
*/
struct HostValuesState
{
    static constexpr const char* tag = "VelkorHostValues";
    static constexpr int tagSize = 16;
    static constexpr int offset = PluginBankState::size;                                 // 33050
    static constexpr int countOffset = offset + tagSize;
    static constexpr int valuesOffset = countOffset + 2;
    static constexpr int firstIndex = HostParameterIndex::program;                       // 184
    static constexpr int numValues = HostParameterIndex::count - firstIndex;             // 259
    static constexpr int size = tagSize + 2 + 2 * numValues;

    /** Whether the block carries the tag after the bank block's documented bytes. */
    static bool isPresent (const void* data, int numBytes) noexcept
    {
        return data != nullptr && numBytes >= valuesOffset
            && std::memcmp (static_cast<const char*> (data) + offset, tag, tagSize) == 0;
    }
};
