// Building the three factory banks, and the list of what they hold.
#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

/** One program of the factory banks, as listed for review. */
struct FactoryProgramInfo
{
    int bank, slot;
    std::string archetype, name;
    int category;
};

/** Builds the whole factory block: the start marker, banks A, B and C of 128 program
    images each, and the end marker. The same bytes come out on every run.

    Throws std::runtime_error when the plans and the archetypes do not fit together (a bank
    that is not 128 programs, an unknown archetype, names running out).
*/
std::vector<juce::uint8> buildFactoryBanks (std::vector<FactoryProgramInfo>* listing = nullptr);
