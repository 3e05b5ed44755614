// The parameter tables against the one table they are built from.
#include "model/ParameterTables.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace
{
    // Returns a freshly built copy, so no test sees changes made by another.
    ParameterTables builtTables()
    {
        ParameterTables tables;
        tables.build();
        return tables;
    }
}

// A default-constructed table holds zero maxima and a zero NRPN map; readers must call build()
// first.
TEST (ParameterTables, EmptyUntilBuilt)
{
    const ParameterTables tables;

    for (int i = 0; i < ParameterTables::numParameters; ++i)
        EXPECT_EQ (tables.paramMax[i], 0) << i;

    for (int n = 0; n < ParameterTables::numNrpns; ++n)
        EXPECT_EQ (tables.nrpnToParam[n], 0) << n;
}

// Synth parameters are copied row for row from kParameterRows, with nothing derived.
TEST (ParameterTables, SynthParametersComeFromTheRowTable)
{
    const auto tables = builtTables();

    for (int i = 0; i < ProgramImage::numSynthParameters; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (tables.paramMin[i], kParameterRows[i].min);
        EXPECT_EQ (tables.paramMax[i], kParameterRows[i].max);
        EXPECT_EQ (tables.paramTextKind[i], kParameterRows[i].kind);
        EXPECT_EQ (tables.paramNrpn[i], kParameterRows[i].nrpn);
    }
}

TEST (ParameterTables, RowTableSpotChecks)
{
    struct Row { int index, min, max, kind, nrpn; };

    // Notable rows: 101 is the only one with a non-zero minimum (30). Rows 99 and 100 use kind 0
    // and the NRPN numbers 94 and 101, which rows 105 and 106 also use.
    const Row rows[] =
    {
        { 0, 0, 120, 778, 0 },      { 1, 0, 100, 888, 1 },      { 2, 0, 103, 2, 2 },
        { 5, 0, 127, 222, 114 },    { 11, 0, 127, 222, 115 },   { 15, 0, 12, 93, 93 },
        { 18, 0, 127, 222, 116 },   { 19, 0, 127, 222, 110 },   { 20, 0, 164, 222, 15 },
        { 25, 0, 254, 555, 20 },    { 33, 0, 127, 222, 30 },    { 40, 0, 127, 222, 28 },
        { 42, 0, 166, 37, 37 },     { 43, 0, 4, 38, 38 },       { 45, 0, 47, 400, 40 },
        { 70, 0, 1, 333, 98 },      { 71, 0, 22, 65, 65 },      { 83, 0, 254, 555, 81 },
        { 96, 0, 127, 111, 111 },   { 98, 0, 2, 113, 113 },     { 99, 0, 127, 0, 94 },
        { 100, 0, 127, 0, 101 },    { 101, 30, 250, 444, 91 },  { 102, 0, 12, 92, 92 },
        { 103, 0, 14, 97, 97 },     { 105, 0, 5, 94, 94 },      { 106, 0, 1, 333, 101 },
        { 107, 0, 47, 400, 77 },    { 108, 0, 48, 4008, 78 },   { 110, 0, 48, 4010, 80 },
    };

    const auto tables = builtTables();

    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.index);
        EXPECT_EQ (tables.paramMin[r.index], r.min);
        EXPECT_EQ (tables.paramMax[r.index], r.max);
        EXPECT_EQ (tables.paramTextKind[r.index], r.kind);
        EXPECT_EQ (tables.paramNrpn[r.index], r.nrpn);
    }
}

TEST (ParameterTables, RowTableUsesTheKnownKindsAndNrpnNumbers)
{
    // These are the same kinds that the value-text tests cover.
    const std::set<int> knownKinds { 0, 2, 11, 37, 38, 65, 92, 93, 94, 95, 96, 97, 111, 113,
                                     222, 333, 400, 444, 555, 778, 888, 4008, 4010 };

    // NRPN numbers 0..101 and 110..116 are used; 94 and 101 by two parameters each.
    std::multiset<int> nrpns;
    // Exactly one row, the tempo at index 101, may start above zero.
    int nonZeroMinimums = 0;

    for (const auto& row : kParameterRows)
    {
        EXPECT_TRUE (knownKinds.count (row.kind) == 1) << row.kind;
        nrpns.insert (row.nrpn);
        nonZeroMinimums += row.min != 0 ? 1 : 0;
    }

    // The expected multiset holds 102 + 7 + 2 = 111 numbers, so the equality also fixes
    // kParameterRows at 111 rows.
    std::multiset<int> expected;

    for (int n = 0; n <= 101; ++n)
        expected.insert (n);

    for (int n = 110; n <= 116; ++n)
        expected.insert (n);

    expected.insert (94);
    expected.insert (101);

    EXPECT_EQ (nrpns, expected);
    EXPECT_EQ (nonZeroMinimums, 1);
}

// Indices past the synth parameters are built by rule, not from rows: min 0, the NRPN equal to the
// index, and a text kind of 567 (plain number) for 120..184.
TEST (ParameterTables, IndicesAbove110FollowTheRules)
{
    const auto tables = builtTables();

    for (int i = ProgramImage::numSynthParameters; i < ParameterTables::numParameters; ++i)
    {
        SCOPED_TRACE (i);
        const bool sequencerTrack1 = i >= 120 && i <= 135;
        const bool laterTracks = i >= 136 && i <= 184;   // the range reaches name byte 184

        EXPECT_EQ (tables.paramMin[i], 0);
        // For example, 135, the last step of track 1, gets 127, and 136, the first step of track
        // 2, gets 126.
        EXPECT_EQ (tables.paramMax[i], laterTracks ? 126 : 127);
        EXPECT_EQ (tables.paramTextKind[i], (sequencerTrack1 || laterTracks) ? 567 : 0);
        EXPECT_EQ (tables.paramNrpn[i], i);
    }
}

// The map starts as the identity and each synth row then overwrites its NRPN entry in index order,
// so the later of two rows wins. NRPN 94 is used by 99 and then 105, so 105 wins.
TEST (ParameterTables, NrpnMapIsIdentityExceptForTheSynthParameters)
{
    const auto tables = builtTables();

    for (int n = 0; n < ParameterTables::numNrpns; ++n)
    {
        int expected = n;

        // The highest index that uses an NRPN number claims it.
        for (int i = 0; i < ProgramImage::numSynthParameters; ++i)
            if (kParameterRows[i].nrpn == n)
                expected = i;

        EXPECT_EQ (tables.nrpnToParam[n], expected) << n;
    }

    EXPECT_EQ (tables.nrpnToParam[94], 105);
    EXPECT_EQ (tables.nrpnToParam[101], 106);
    // An NRPN that no synth row uses maps to itself, so the map reaches at least 255.
    EXPECT_EQ (tables.nrpnToParam[255], 255);
}

TEST (ParameterTables, ReceivedNrpnLookup)
{
    const auto tables = builtTables();

    // 0..379 come back mapped and anything else gives -1, including negatives and both int limits.
    // For example, 114 gives 5 because row 5 carries NRPN 114.
    const std::pair<int, int> cases[] =
    {
        { 0, 0 }, { 5, 6 }, { 94, 105 }, { 101, 106 }, { 102, 102 }, { 114, 5 }, { 150, 150 },
        { 199, 199 }, { 200, 200 }, { 205, 206 }, { 314, 205 }, { 379, 379 },
        { 380, -1 }, { 384, -1 }, { 455, -1 }, { 16383, -1 }, { -1, -1 }, { -200, -1 },
        { std::numeric_limits<int>::min(), -1 }, { std::numeric_limits<int>::max(), -1 },
    };

    for (const auto& [nrpn, index] : cases)
        EXPECT_EQ (tables.parameterForReceivedNrpn (nrpn), index) << nrpn;

    // Everything that comes back from the map is either -1 or a value the caller must range
    // check: nothing below 200 maps outside the tables, but 200..379 map past them.
    for (int n = 0; n < 200; ++n)
        EXPECT_LT (tables.parameterForReceivedNrpn (n), ParameterTables::numParameters) << n;

    // Together with the loop above, this puts numParameters above every result for 0..199 and at
    // or below every result for 200..379.
    for (int n = 200; n < 380; ++n)
        EXPECT_GE (tables.parameterForReceivedNrpn (n), ParameterTables::numParameters) << n;
}
