// The three factory banks compiled into the plug-in (banks A, B and C of the synth).
#pragma once

#include "model/Bank_Program.h"

#include <juce_core/juce_core.h>

/** The three factory banks compiled into the plug-in (banks A, B and C of the synth).

    The block is a 13-byte start marker, the Bank_Program::numSlots program images of each
    bank one after the other, and a 13-byte end marker. It is made by tools/factorygen.
*/
namespace FactoryBanks
{
    constexpr int numBanks = 3;
    constexpr int bankSize = Bank_Program::bankSize;
    constexpr int markerSize = 13;
    constexpr int blockSize = markerSize + numBanks * bankSize + markerSize;   // 98330

    constexpr char startMarker[] = "Mopho  Data >";
    constexpr char endMarker[] = "< Mopho  Data";

    /** Offset of bank n inside the block. */
    constexpr int bankOffset (int n) noexcept   { return markerSize + bankSize * n; }

    /** The 32768 bytes of factory bank n (0..2), or nullptr for any other n. */
    const juce::uint8* getBank (int n) noexcept;
}

/** The whole factory block of FactoryBanks::blockSize bytes. */
const juce::uint8* factoryBankData() noexcept;
