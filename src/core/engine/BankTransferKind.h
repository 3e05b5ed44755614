// The kinds of bank transfer between the plug-in and the synth, and where one stands.
#pragma once

#include <juce_core/juce_core.h>

/** What a bank transfer moves: one bank or all three, from the synth or to it. */
enum class BankTransferKind
{
    none,
    receiveOneBank,
    receiveAllBanks,
    transmitOneBank,
    transmitAllBanks
};

constexpr bool isReceive (BankTransferKind kind) noexcept
{
    return kind == BankTransferKind::receiveOneBank || kind == BankTransferKind::receiveAllBanks;
}

constexpr bool isTransmit (BankTransferKind kind) noexcept
{
    return kind == BankTransferKind::transmitOneBank || kind == BankTransferKind::transmitAllBanks;
}

constexpr bool isAllBanks (BankTransferKind kind) noexcept
{
    return kind == BankTransferKind::receiveAllBanks || kind == BankTransferKind::transmitAllBanks;
}

/** Where a bank transfer stands; small enough for one atomic word, so that no thread sees
    half a change.
*/
struct BankTransferState
{
    bool running = false;           // a receive or transmit is under way
    bool receiveMode = false;       // program dumps go into their bank, not the edit buffer
    BankTransferKind kind = BankTransferKind::none;
};
