// The byte layouts of the plug-in state the host stores: one preset and the whole preset bank.
#pragma once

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
