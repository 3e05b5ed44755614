// Where a program lives in the synth: a bank and a slot, and the location text "A:001".
#pragma once

#include <juce_core/juce_core.h>

/** A synth bank (0..2 for A, B and C) and a program slot (0..127). Small and trivially
    copyable, so that one atomic holds both halves and no reader ever sees half of a change.
*/
struct ProgramLocation
{
    /** The synth's program banks, A, B and C. */
    static constexpr int numSynthBanks = 3;

    int bank = 0;
    int program = 0;

    bool operator== (const ProgramLocation& other) const noexcept   { return bank == other.bank && program == other.program; }
    bool operator!= (const ProgramLocation& other) const noexcept   { return ! operator== (other); }

    /** "A" for bank 0, "B" for 1, "C" for 2, and on through the alphabet. */
    static juce::String bankLetter (int bank)
    {
        return juce::String::charToString ((juce::juce_wchar) ('A' + bank));
    }

    /** The bank letter, a colon and the program number 1..128 in three digits: "A:001", "C:128". */
    static juce::String text (int bank, int program)
    {
        return bankLetter (bank) + ":" + juce::String (program + 1).paddedLeft ('0', 3);
    }
};
