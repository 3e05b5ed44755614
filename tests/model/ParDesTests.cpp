// The texts of parameter values, notes and modulation destinations.
#include "model/ParDes.h"
#include "model/ParameterTables.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
    // kind is a text-kind code as stored in paramTextKind, and value is a raw parameter value,
    // which may be negative or out of range.
    struct TextCase
    {
        int kind;
        int value;
        const char* expected;
    };

    const TextCase valueTextCases[] =
    {
        // Plain numbers: 0, 222, 567 and every unknown code.
        { 0, 0, "0" }, { 0, 255, "255" }, { 222, 126, "126" }, { 567, 126, "126" },
        { 567, 255, "255" }, { 1, 0, "0" }, { 9999, 255, "255" }, { -5, 7, "7" },

        // Oscillator shape and pulse width.
        { 2, 0, "OFF" }, { 2, 1, "SAW" }, { 2, 2, "TRI" }, { 2, 3, "SAW/TRI" }, { 2, 4, "PW 00" },
        { 2, 13, "PW 09" }, { 2, 14, "PW 10" }, { 2, 103, "PW 99" }, { 2, 104, "PW 100" },
        { 2, -1, "-1" },

        { 11, 0, "Fixed Rate" }, { 11, 3, "Fixed Time Auto" }, { 11, 4, "*/*" }, { 11, -1, "*/*" },

        // LFO frequency: free running up to 150, clock synced 151..166.
        { 37, 0, "0" }, { 37, 150, "150" }, { 37, 151, "32 st" }, { 37, 158, "1.5 st" },
        { 37, 160, "2/3 st" }, { 37, 166, "1/16 st" }, { 37, 167, "167" }, { 37, 255, "255" },
        { 37, -3, "-3" },

        { 38, 0, "Triangle" }, { 38, 3, "Pulse (square)" }, { 38, 4, "Random" }, { 38, 5, "*/*" },

        { 65, 0, "OFF" }, { 65, 1, "Sequence Track 1" }, { 65, 17, "MIDI Expression" },
        { 65, 21, "Env Follow" }, { 65, 22, "Peak Hold" }, { 65, 23, "*/*" }, { 65, -1, "*/*" },

        { 92, 0, "Half Note" }, { 92, 3, "8th N 1/2S" }, { 92, 12, "64th N T" }, { 92, 13, "*/*" },

        { 93, 0, "Range   0" }, { 93, 12, "Range   12" },

        { 94, 0, "Normal" }, { 94, 3, "No G/R" }, { 94, 5, "Audio In" }, { 94, 6, "*/*" },

        { 95, 0, "1 voice" }, { 95, 4, "All detune 3" }, { 95, 5, "*/*" },

        { 96, 0, "Low Note " }, { 96, 1, "Low Note RT" }, { 96, 2, "High Note " },
        { 96, 5, "Last Note Hit RT" }, { 96, 6, "*/*" },

        { 97, 0, "Up" }, { 97, 7, "2 Oct Up/Down" }, { 97, 14, "3 Oct Random" }, { 97, 15, "*/*" },

        // Notes.
        { 111, 0, "C0" }, { 111, 61, "C#5" }, { 111, 127, "G10" }, { 778, 0, "C0" },
        { 778, 61, "C#5" }, { 778, 120, "C10" }, { 778, 127, "G10" }, { 111, -1, "-1" },
        { 778, -13, "-13" },

        { 113, 0, "NORMAL" }, { 113, 1, "TOGGLE" }, { 113, 2, "*/*" },

        { 333, 0, "OFF" }, { 333, 1, "ON" }, { 333, 2, "ON" }, { 333, 255, "ON" },

        // Modulation destinations: no marker, an empty text instead.
        { 400, 0, "OFF" }, { 400, 1, "Osc 1 Freq" }, { 400, 47, "Feedback Gain" }, { 400, 48, "" },
        { 400, 255, "" }, { 400, -1, "" },
        { 4008, 47, "Feedback Gain" }, { 4008, 48, "Sequencer 1 Slew" }, { 4008, 49, "" },
        { 4010, 3, "Osc All Freq" }, { 4010, 48, "Sequencer 2 Slew" }, { 4010, 49, "" },

        { 444, 30, "30 bpm" }, { 444, 250, "250 bpm" },

        { 555, 0, "-127" }, { 555, 127, "0" }, { 555, 254, "127" },
        { 888, 0, "-50" }, { 888, 50, "0" }, { 888, 100, "50" },
    };
}

// Each failure streams its kind and value, so a broken table row is easy to find.
TEST (ParDes, ValueTexts)
{
    for (const auto& c : valueTextCases)
        EXPECT_EQ (ParDes::getValueText (c.kind, c.value), juce::String (c.expected))
            << "kind " << c.kind << ", value " << c.value;
}

// Walks each built parameter across its inclusive min..max range and asks for its text, so a range
// wider than its text list shows up as a failure.
TEST (ParDes, EveryParameterHasATextForItsWholeRange)
{
    ParameterTables tables;
    tables.build();

    for (int i = 0; i < ParameterTables::numParameters; ++i)
    {
        // paramMin and paramMax are both inclusive, so v takes the value paramMax too.
        for (int v = tables.paramMin[i]; v <= tables.paramMax[i]; ++v)
        {
            const auto text = ParDes::getValueText (tables.paramTextKind[i], v);
            EXPECT_FALSE (text.isEmpty()) << i << " " << v;

            // The Push It mode's range reaches 2, which has no text.
            if (! (i == 98 && v == 2))
            {
                EXPECT_NE (text, ParDes::noTextMarker) << i << " " << v;
            }
        }
    }
}

// The octave is note / 12 and the name is note % 12, with no upper clamp. For example, 255 gives
// octave 21 and remainder 3, so "D#21". Negative notes print as the bare number, and the int
// minimum must not overflow.
TEST (ParDes, NoteNames)
{
    const std::pair<int, const char*> cases[] =
    {
        { 0, "C0" }, { 1, "C#0" }, { 11, "B0" }, { 12, "C1" }, { 60, "C5" }, { 70, "A#5" },
        { 120, "C10" }, { 127, "G10" }, { 255, "D#21" }, { -1, "-1" }, { -12, "-12" },
        { std::numeric_limits<int>::min(), "-2147483648" },
    };

    for (const auto& [note, name] : cases)
        EXPECT_EQ (ParDes::noteName (note), juce::String (name)) << note;
}

// Only destinations 0..47 are named; anything outside, negative or large, gives an empty text.
TEST (ParDes, ModDestinationNames)
{
    const std::pair<int, const char*> cases[] =
    {
        { 0, "OFF" }, { 6, "Osc 1 Pulse Width" }, { 9, "Low Pass" }, { 27, "Env All Amounts" },
        { 39, "Env All Releases" }, { 44, "Feedback Vol" }, { 47, "Feedback Gain" }, { 48, "" },
        { -1, "" }, { 1000, "" },
    };

    for (const auto& [destination, name] : cases)
        EXPECT_EQ (ParDes::getModDestinationName (destination), juce::String (name)) << destination;
}

// The cases cover named synth parameters, empty gaps and sequencer steps. Steps are numbered 120 +
// 16 × track + step, so 151 = 136 + 15 is "Seq 2 Step 16". Indices 99, 100, 111..119 and from 184
// on have no name.
TEST (ParDes, ParameterNames)
{
    const std::pair<int, const char*> cases[] =
    {
        { 0, "OSC1 FREQ" }, { 5, "Sub OSC 1" }, { 12, "Sync Osc 2->1" }, { 19, "FeedBk Gain" },
        { 24, "Flter Poles" }, { 41, "Program Volume" }, { 60, "LFO 4 Mod Dst" },
        { 62, "Env 3 Mod Dst" }, { 82, "Mod 4 Dest" }, { 87, "Breath Amnt" },
        { 97, "PushIt Sw Velocity" }, { 98, "PushIt Sw Mode" }, { 101, "BPM Tempo" },
        { 104, "Arp On/Off" }, { 110, "Seq 4 Dest" },

        { 99, "" }, { 100, "" }, { 111, "" }, { 119, "" }, { 184, "" }, { 200, "" }, { 442, "" },
        { -1, "" },

        { 120, "Seq 1 Step 1" }, { 135, "Seq 1 Step 16" }, { 136, "Seq 2 Step 1" },
        { 151, "Seq 2 Step 16" }, { 152, "Seq 3 Step 1" }, { 167, "Seq 3 Step 16" },
        { 168, "Seq 4 Step 1" }, { 183, "Seq 4 Step 16" },
    };

    for (const auto& [index, name] : cases)
        EXPECT_EQ (ParDes::getParameterName (index), juce::String (name)) << index;
}

// Indices 99 and 100 share their NRPN numbers with 105 and 106 (see the parameter table tests) and
// are the only synth parameters without a name.
TEST (ParDes, EverySynthParameterButTheTwoUnnamedOnesHasAName)
{
    for (int i = 0; i < ProgramImage::numSynthParameters; ++i)
        EXPECT_EQ (ParDes::getParameterName (i).isEmpty(), i == 99 || i == 100) << i;
}
