// The MIDI controller numbers the synth link gives a meaning of its own.
#pragma once

/** Controller numbers of the synth's NRPN registers, bank select and the modulation wheel. */
namespace MidiControllers
{
    constexpr int modWheel = 1;
    constexpr int dataEntryMsb = 6;
    constexpr int bankSelect = 32;          // the synth takes the bank from the LSB
    constexpr int dataEntryLsb = 38;
    constexpr int nrpnLsb = 98;
    constexpr int nrpnMsb = 99;

    /** Whether the controller moves the synth's NRPN number or data entry registers. */
    constexpr bool movesNrpnRegisters (int controller) noexcept
    {
        return controller == dataEntryMsb || controller == dataEntryLsb
            || controller == nrpnLsb || controller == nrpnMsb;
    }
}
