// Range, value-text kind and NRPN number of each of the synth's sound parameters.
#pragma once

#include "model/ProgramImage.h"

/** Range, value-text kind and NRPN number of one of the synth's sound parameters 0..110. */
struct ParameterRow
{
    juce::int16 min;
    juce::int16 max;
    juce::int16 kind;
    juce::int16 nrpn;
};

/** The synth's own parameters, indexed by parameter index 0..110. */
extern const ParameterRow kParameterRows[ProgramImage::numSynthParameters];

/** Per-parameter tables for the 200 parameter indices, and the map from a received NRPN
    number back to a parameter index.

    The tables are all zero until build() has run; after that they never change.
*/
class ParameterTables
{
public:
    static constexpr int numParameters = 200;
    static constexpr int numNrpns = 256;

    juce::int16 paramMin[numParameters] = {};
    juce::int16 paramMax[numParameters] = {};
    juce::int16 paramTextKind[numParameters] = {};
    juce::int16 paramNrpn[numParameters] = {};
    juce::uint8 nrpnToParam[numNrpns] = {};

    /** Fills every table: defaults (0..127, kind 0, NRPN = index), the kinds, the sequencer
        steps, the ranges and NRPN numbers, then the reverse NRPN map.
    */
    void build();

    /** Kinds of indices 0..114 (111..114 get kind 0). */
    void buildValueTextKindTable();

    /** Minimum, maximum and NRPN number of indices 0..110. */
    void buildRangeAndNrpnTables();

    /** The reverse map: identity for every NRPN number, then each of the parameters 0..110
        in turn claims its own number, so where two share one the higher index wins.
    */
    void buildNrpnToParameterTable();

    /** The parameter index that a received NRPN number n (MSB * 128 + LSB) addresses:
        n 0..199 gives nrpnToParam[n], n 200..379 gives 200 + nrpnToParam[n - 200], and any
        other n gives -1.

        The result can reach 379, past the end of the 200-entry tables and of the 256-byte
        program image, so check it before using it as an index.
    */
    int parameterForReceivedNrpn (int n) const noexcept;
};
