// The one table of the synth's sound parameters and the tables built from it.
#include "model/ParameterTables.h"

//  min, max, kind, nrpn      index and parameter
const ParameterRow kParameterRows[ProgramImage::numSynthParameters] =
{
    {   0, 120,  778,   0 },   // 0 oscillator 1 frequency
    {   0, 100,  888,   1 },   // 1 oscillator 1 fine tune
    {   0, 103,    2,   2 },   // 2 oscillator 1 shape
    {   0, 127,  222,   3 },   // 3 oscillator 1 glide
    {   0,   1,  333,   4 },   // 4 oscillator 1 keyboard tracking on/off
    {   0, 127,  222, 114 },   // 5 sub-oscillator 1
    {   0, 120,  778,   5 },   // 6 oscillator 2 frequency
    {   0, 100,  888,   6 },   // 7 oscillator 2 fine tune
    {   0, 103,    2,   7 },   // 8 oscillator 2 shape
    {   0, 127,  222,   8 },   // 9 oscillator 2 glide
    {   0,   1,  333,   9 },   // 10 oscillator 2 keyboard tracking on/off
    {   0, 127,  222, 115 },   // 11 sub-oscillator 2
    {   0,   1,  333,  10 },   // 12 sync oscillator 2 to 1
    {   0,   3,   11,  11 },   // 13 glide mode
    {   0,   5,  222,  12 },   // 14 oscillator slop
    {   0,  12,   93,  93 },   // 15 pitch-bend range
    {   0, 127,  222,  13 },   // 16 oscillator 1-to-2 mix
    {   0, 127,  222,  14 },   // 17 noise level
    {   0, 127,  222, 116 },   // 18 feedback volume
    {   0, 127,  222, 110 },   // 19 feedback gain
    {   0, 164,  222,  15 },   // 20 filter frequency
    {   0, 127,  222,  16 },   // 21 resonance
    {   0, 127,  222,  17 },   // 22 filter keyboard amount
    {   0, 127,  222,  18 },   // 23 filter audio modulation
    {   0,   1,  333,  19 },   // 24 filter poles
    {   0, 254,  555,  20 },   // 25 filter envelope amount
    {   0, 127,  222,  21 },   // 26 filter envelope velocity amount
    {   0, 127,  222,  22 },   // 27 filter envelope delay
    {   0, 127,  222,  23 },   // 28 filter envelope attack
    {   0, 127,  222,  24 },   // 29 filter envelope decay
    {   0, 127,  222,  25 },   // 30 filter envelope sustain
    {   0, 127,  222,  26 },   // 31 filter envelope release
    {   0, 127,  222,  27 },   // 32 VCA level
    {   0, 127,  222,  30 },   // 33 VCA envelope amount
    {   0, 127,  222,  31 },   // 34 VCA velocity amount
    {   0, 127,  222,  32 },   // 35 VCA envelope delay
    {   0, 127,  222,  33 },   // 36 VCA envelope attack
    {   0, 127,  222,  34 },   // 37 VCA envelope decay
    {   0, 127,  222,  35 },   // 38 VCA envelope sustain
    {   0, 127,  222,  36 },   // 39 VCA envelope release
    {   0, 127,  222,  28 },   // 40 pan spread
    {   0, 127,  222,  29 },   // 41 program volume
    {   0, 166,   37,  37 },   // 42 LFO 1 frequency
    {   0,   4,   38,  38 },   // 43 LFO 1 shape
    {   0, 127,  222,  39 },   // 44 LFO 1 amount
    {   0,  47,  400,  40 },   // 45 LFO 1 destination
    {   0,   1,  333,  41 },   // 46 LFO 1 key sync
    {   0, 166,   37,  42 },   // 47 LFO 2 frequency
    {   0,   4,   38,  43 },   // 48 LFO 2 shape
    {   0, 127,  222,  44 },   // 49 LFO 2 amount
    {   0,  47,  400,  45 },   // 50 LFO 2 destination
    {   0,   1,  333,  46 },   // 51 LFO 2 key sync
    {   0, 166,   37,  47 },   // 52 LFO 3 frequency
    {   0,   4,   38,  48 },   // 53 LFO 3 shape
    {   0, 127,  222,  49 },   // 54 LFO 3 amount
    {   0,  47,  400,  50 },   // 55 LFO 3 destination
    {   0,   1,  333,  51 },   // 56 LFO 3 key sync
    {   0, 166,   37,  52 },   // 57 LFO 4 frequency
    {   0,   4,   38,  53 },   // 58 LFO 4 shape
    {   0, 127,  222,  54 },   // 59 LFO 4 amount
    {   0,  47,  400,  55 },   // 60 LFO 4 destination
    {   0,   1,  333,  56 },   // 61 LFO 4 key sync
    {   0,  47,  400,  57 },   // 62 envelope 3 destination
    {   0, 254,  555,  58 },   // 63 envelope 3 amount
    {   0, 127,  222,  59 },   // 64 envelope 3 velocity amount
    {   0, 127,  222,  60 },   // 65 envelope 3 delay
    {   0, 127,  222,  61 },   // 66 envelope 3 attack
    {   0, 127,  222,  62 },   // 67 envelope 3 decay
    {   0, 127,  222,  63 },   // 68 envelope 3 sustain
    {   0, 127,  222,  64 },   // 69 envelope 3 release
    {   0,   1,  333,  98 },   // 70 repeat mode
    {   0,  22,   65,  65 },   // 71 modulation 1 source
    {   0, 254,  555,  66 },   // 72 modulation 1 amount
    {   0,  47,  400,  67 },   // 73 modulation 1 destination
    {   0,  22,   65,  68 },   // 74 modulation 2 source
    {   0, 254,  555,  69 },   // 75 modulation 2 amount
    {   0,  47,  400,  70 },   // 76 modulation 2 destination
    {   0,  22,   65,  71 },   // 77 modulation 3 source
    {   0, 254,  555,  72 },   // 78 modulation 3 amount
    {   0,  47,  400,  73 },   // 79 modulation 3 destination
    {   0,  22,   65,  74 },   // 80 modulation 4 source
    {   0, 254,  555,  75 },   // 81 modulation 4 amount
    {   0,  47,  400,  76 },   // 82 modulation 4 destination
    {   0, 254,  555,  81 },   // 83 mod wheel amount
    {   0,  47,  400,  82 },   // 84 mod wheel destination
    {   0, 254,  555,  83 },   // 85 pressure amount
    {   0,  47,  400,  84 },   // 86 pressure destination
    {   0, 254,  555,  85 },   // 87 breath amount
    {   0,  47,  400,  86 },   // 88 breath destination
    {   0, 254,  555,  87 },   // 89 velocity amount
    {   0,  47,  400,  88 },   // 90 velocity destination
    {   0, 254,  555,  89 },   // 91 foot controller amount
    {   0,  47,  400,  90 },   // 92 foot controller destination
    {   0,   4,   95,  95 },   // 93 unison mode
    {   0,   5,   96,  96 },   // 94 unison assign
    {   0,   1,  333,  99 },   // 95 unison on/off
    {   0, 127,  111, 111 },   // 96 push-it switch note
    {   0, 127,  222, 112 },   // 97 push-it switch velocity
    {   0,   2,  113, 113 },   // 98 push-it switch mode
    {   0, 127,    0,  94 },   // 99 unnamed, shares NRPN 94 with 105
    {   0, 127,    0, 101 },   // 100 unnamed, shares NRPN 101 with 106
    {  30, 250,  444,  91 },   // 101 tempo (BPM)
    {   0,  12,   92,  92 },   // 102 clock divide
    {   0,  14,   97,  97 },   // 103 arpeggiator mode
    {   0,   1,  333, 100 },   // 104 arpeggiator on/off
    {   0,   5,   94,  94 },   // 105 sequencer trigger
    {   0,   1,  333, 101 },   // 106 sequencer on/off
    {   0,  47,  400,  77 },   // 107 sequencer track 1 destination
    {   0,  48, 4008,  78 },   // 108 sequencer track 2 destination
    {   0,  47,  400,  79 },   // 109 sequencer track 3 destination
    {   0,  48, 4010,  80 },   // 110 sequencer track 4 destination
};

void ParameterTables::build()
{
    for (int i = 0; i < numParameters; ++i)
    {
        paramMin[i] = 0;
        paramMax[i] = 127;
        paramTextKind[i] = 0;
        paramNrpn[i] = (juce::int16) i;
    }

    buildValueTextKindTable();

    // Sequencer steps: track 1 runs 0..127, tracks 2 to 4 run 0..126. The second range
    // reaches one byte further, into the first name byte 184.
    for (int i = 120; i <= 135; ++i)
    {
        paramMax[i] = 127;
        paramTextKind[i] = 567;
    }

    for (int i = 136; i <= 184; ++i)
    {
        paramMax[i] = 126;
        paramTextKind[i] = 567;
    }

    buildRangeAndNrpnTables();
    buildNrpnToParameterTable();
}

void ParameterTables::buildValueTextKindTable()
{
    for (int i = 0; i < ProgramImage::numSynthParameters; ++i)
        paramTextKind[i] = kParameterRows[i].kind;

    for (int i = ProgramImage::numSynthParameters; i <= 114; ++i)
        paramTextKind[i] = 0;
}

void ParameterTables::buildRangeAndNrpnTables()
{
    for (int i = 0; i < ProgramImage::numSynthParameters; ++i)
    {
        paramMin[i] = kParameterRows[i].min;
        paramMax[i] = kParameterRows[i].max;
        paramNrpn[i] = kParameterRows[i].nrpn;
    }
}

void ParameterTables::buildNrpnToParameterTable()
{
    for (int n = 0; n < numNrpns; ++n)
        nrpnToParam[n] = (juce::uint8) n;

    for (int i = 0; i < ProgramImage::numSynthParameters; ++i)
    {
        const int nrpn = paramNrpn[i];

        if (nrpn >= 0 && nrpn < numNrpns)
            nrpnToParam[nrpn] = (juce::uint8) i;
    }
}

int ParameterTables::parameterForReceivedNrpn (int n) const noexcept
{
    if (n >= 0 && n < 200)
        return nrpnToParam[n];

    if (n >= 200 && n < 380)
        return 200 + nrpnToParam[n - 200];

    return -1;
}
