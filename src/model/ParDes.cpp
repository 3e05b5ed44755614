// The texts of parameter values, names, notes and modulation destinations.
#include "model/ParDes.h"
#include "model/ProgramImage.h"

#include <iterator>

// listText hands this back for a value that falls outside its list, so callers can tell a missing
// entry from a real text.
const char* const ParDes::noTextMarker = "*/*";

namespace
{
    // N is deduced from the array itself, so adding entries to a list widens its accepted range
    // without further edits. A negative value, or a value of N or more, gives nullptr.
    template <size_t N>
    const char* lookUp (const char* const (&list)[N], int value) noexcept
    {
        return (value >= 0 && (size_t) value < N) ? list[value] : nullptr;
    }

    // A value out of range gives noTextMarker and never an empty string.
    template <size_t N>
    juce::String listText (const char* const (&list)[N], int value)
    {
        const auto* text = lookUp (list, value);
        return text != nullptr ? juce::String (text) : juce::String (ParDes::noTextMarker);
    }

    const char* const glideModes[] =
    {
        "Fixed Rate", "Fixed Rate Auto", "Fixed Time", "Fixed Time Auto"
    };

    // LFO frequencies 151..166 are synced to the sequencer clock.
    constexpr int firstSyncedLfoFrequency = 151;
    // Value 151 maps to entry 0, "32 st", and 166 maps to the last entry, "1/16 st".
    const char* const syncedLfoFrequencies[] =
    {
        "32 st", "16 st", "8 st", "6 st", "4 st", "3 st", "2 st", "1.5 st", "1 st", "2/3 st",
        "1/2 st", "1/3 st", "1/4 st", "1/6 st", "1/8 st", "1/16 st"
    };

    const char* const lfoShapes[] =
    {
        "Triangle", "Reverse Sawtooth", "Sawtooth", "Pulse (square)", "Random"
    };

    const char* const modulationSources[] =
    {
        "OFF", "Sequence Track 1", "Sequence Track 2", "Sequence Track 3", "Sequence Track 4",
        "LFO 1", "LFO 2", "LFO 3", "LFO 4", "Filter Envelope", "Amp Envelope", "Envelope 3",
        "Pitch Bend", "Mod Wheel", "Pressure", "MIDI Breath", "MIDI Foot", "MIDI Expression",
        "Velocity", "Note Number", "Noise", "Env Follow", "Peak Hold"
    };

    const char* const clockDivides[] =
    {
        "Half Note", "Quarter Note", "8th Note", "8th N 1/2S", "8th N FS", "8th N T", "16th N",
        "16th N 1/2S", "16th N S", "16th N T", "32nd N", "32nd N T", "64th N T"
    };

    const char* const sequencerTriggers[] =
    {
        "Normal", "No Reset", "No Gate", "No G/R", "Key Step", "Audio In"
    };

    const char* const unisonModes[] =
    {
        "1 voice", "All voice", "All detune 1", "All detune 2", "All detune 3"
    };

    // Some entries end in a space; they are shown exactly as written.
    const char* const unisonAssigns[] =
    {
        "Low Note ", "Low Note RT", "High Note ", "High Note RT", "Last Note Hit",
        "Last Note Hit RT"
    };

    const char* const arpeggiatorModes[] =
    {
        "Up", "Down", "Up/Down", "Assign", "Random", "2 Oct Up", "2 Oct Down", "2 Oct Up/Down",
        "2 Oct Assign", "2 Oct Random", "3 Oct Up", "3 Oct Down", "3 Oct Up/Down",
        "3 Oct Assign", "3 Oct Random"
    };

    const char* const pushItModes[] = { "NORMAL", "TOGGLE" };

    const char* const oscillatorShapes[] = { "OFF", "SAW", "TRI", "SAW/TRI" };

    // Indexed by note % 12; octaves come from note / 12.
    const char* const noteNames[] =
    {
        "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"
    };

    // There are 48 entries, 0..47, matching the 0..47 range of the destination parameters.
    const char* const modDestinations[] =
    {
        "OFF", "Osc 1 Freq", "Osc 2 Freq", "Osc All Freq", "Osc Mix", "Noise Level",
        "Osc 1 Pulse Width", "Osc 2 Pulse Width", "Osc All PW", "Low Pass", "Resonance",
        "Audio Mod", "VCA Level", "Output Pan", "LFO 1 Freq", "LFO 2 Freq", "LFO 3 Freq",
        "LFO 4 Freq", "LFO All Freq", "LFO 1 Amt", "LFO 2 Amt", "LFO 3 Amt", "LFO 4 Amt",
        "LFO All Amt", "Env 1 Amt", "Env 2 Amt", "Env 3 Amt", "Env All Amounts", "Env 1 Attack",
        "Env 2 Attack", "Env 3 Attack", "Env All Attacks", "Env 1 Decay", "Env 2 Decay",
        "Env 3 Decay", "Env All Decays", "Env 1 Release", "Env 2 Release", "Env 3 Release",
        "Env All Releases", "Mod 1 Amt", "Mod 2 Amt", "Mod 3 Amt", "Mod 4 Amt", "Feedback Vol",
        "Sub Osc 1", "Sub Osc 2", "Feedback Gain"
    };

    // Destination 48 exists only for sequencer tracks 2 and 4, each with its own text.
    constexpr int slewDestination = 48;

    // Host names of parameters 0..98 and 101..110; 99 and 100 have none.
    const char* const parameterNames[] =
    {
        "OSC1 FREQ", "OSC1 Fine Tune", "OSC1 Shape", "OSC1 Glide", "OSC1 Kbd On/Off", "Sub OSC 1",
        "OSC2 FREQ", "OSC2 Fine Tune", "OSC2 Shape", "OSC2 Glide", "OSC2 Kbd On/Off", "Sub OSC 2",
        "Sync Osc 2->1", "Glide Mode", "OSC Slop", "P-Bend Range", "OSC 1->2 Mix", "Noise Level",
        "FeedBk Vol", "FeedBk Gain",
        "Flt Freq", "Resonance", "Flt Kbd Amt", "Flt Audio Mod", "Flter Poles", "Flt Env Amount",
        "Flt Vel Amount", "Flt Env Delay", "Flt Env Attack", "Flt Env Decay", "Flt Env Sustain",
        "Flt Env Release",
        "VCA Level", "VCA Env Amount", "VCA Vel Amount", "VCA Env Delay", "VCA Env Attack",
        "VCA Env Decay", "VCA Env Sustain", "VCA Env Release", "Pan Spread", "Program Volume",
        "LFO 1 Freq", "LFO 1 Shape", "LFO 1 Amount", "LFO 1 Mod Dest", "LFO 1 Key Sync",
        "LFO 2 Freq", "LFO 2 Shape", "LFO 2 Amount", "LFO 2 Mod Dest", "LFO 2 Key Sync",
        "LFO 3 Freq", "LFO 3 Shape", "LFO 3 Amount", "LFO 3 Mod Dest", "LFO 3 Key Sync",
        "LFO 4 Freq", "LFO 4 Shape", "LFO 4 Amount", "LFO 4 Mod Dst", "LFO 4 Key Sync",
        "Env 3 Mod Dst", "Env 3 Amount", "Env 3 Vel Amount", "Env 3 Delay", "Env 3 Attack",
        "Env 3 Decay", "Env 3 Sustain", "Env 3 Release",
        "Repeat Mode", "Mod 1 Source", "Mod 1 Amount", "Mod 1 Dest", "Mod 2 Source",
        "Mod 2 Amount", "Mod 2 Dest", "Mod 3 Source", "Mod 3 Amount", "Mod 3 Dest",
        "Mod 4 Source", "Mod 4 Amount", "Mod 4 Dest",
        "Mod Wheel Amt", "Mod Wheel Dest", "Pressure Amt", "Pressure Dest", "Breath Amnt",
        "Breath Dest", "Velocity Amnt", "Velocity Dest", "Foot Cntr Amt", "Foot Cntr Dest",
        "Unison Mode", "Unison Assign", "Unison ON/OFF", "PushIt Sw Note", "PushIt Sw Velocity",
        "PushIt Sw Mode",
        nullptr, nullptr,
        "BPM Tempo", "Clock Divide", "Arp Mode", "Arp On/Off", "Seq Trigger", "Seq On/Off",
        "Seq 1 Dest", "Seq 2 Dest", "Seq 3 Dest", "Seq 4 Dest"
    };

    // This ties the list to ProgramImage, so adding a synth parameter without a name fails to
    // compile.
    static_assert (std::size (parameterNames) == ProgramImage::numSynthParameters,
                   "one entry per synth parameter 0..110");

    // The first and last step indices bound the block of sequencer steps that getParameterName
    // names by track and step.
    constexpr int firstSequencerStep = ProgramImage::sequencerIndex;
    constexpr int lastSequencerStep = ProgramImage::sequencerStepIndex (ProgramImage::numSequencerTracks - 1,
                                                                        ProgramImage::numSequencerSteps - 1);
    constexpr int stepsPerTrack = ProgramImage::numSequencerSteps;

    juce::String oscillatorShapeText (int value)
    {
        // Negative values are shown as plain numbers, since they have no shape text.
        if (value < 0)
            return juce::String (value);

        // Values 0..3 name the shapes. From 4 on, a value is a pulse width shown as value - 4, so
        // 4 shows "PW 00" and 103 shows "PW 99".
        if (const auto* text = lookUp (oscillatorShapes, value))
            return text;

        // Pulse width 0..99 and beyond, at least two digits.
        return "PW " + juce::String (value - 4).paddedLeft ('0', 2);
    }

    juce::String lfoFrequencyText (int value)
    {
        // Values from 151 to 166 give a synced text. 167 and above fall out of the list and, like
        // everything below 151, show the plain number.
        if (value >= firstSyncedLfoFrequency)
            if (const auto* text = lookUp (syncedLfoFrequencies, value - firstSyncedLfoFrequency))
                return text;

        return juce::String (value);
    }

    juce::String slewOrDestination (int value, const char* slewText)
    {
        // Value 48 gives the slew text. Any other value goes through getModDestinationName, so
        // values beyond 48 show an empty text.
        return value == slewDestination ? juce::String (slewText)
                                         : ParDes::getModDestinationName (value);
    }
}

juce::String ParDes::getValueText (int kind, int value)
{
    // The kind numbers come from the kind column of kParameterRows. Kinds with no case here, such
    // as 222 and 567, show the plain value.
    switch (kind)
    {
        case 2:     return oscillatorShapeText (value);
        case 11:    return listText (glideModes, value);
        case 37:    return lfoFrequencyText (value);
        case 38:    return listText (lfoShapes, value);
        case 65:    return listText (modulationSources, value);
        case 92:    return listText (clockDivides, value);
        // The spaces after "Range" are part of the shown text; 12 reads "Range   12".
        case 93:    return "Range   " + juce::String (value);
        case 94:    return listText (sequencerTriggers, value);
        case 95:    return listText (unisonModes, value);
        case 96:    return listText (unisonAssigns, value);
        case 97:    return listText (arpeggiatorModes, value);
        case 111:
        case 778:   return noteName (value);
        case 113:   return listText (pushItModes, value);
        // Any non-zero value reads "ON", not just 1.
        case 333:   return value == 0 ? "OFF" : "ON";
        case 400:   return getModDestinationName (value);
        case 444:   return juce::String (value) + " bpm";
        // This centres the 0..254 range on zero: 0 shows -127, 127 shows 0 and 254 shows 127.
        case 555:   return juce::String (value - 127);
        // This centres fine tune: 0 shows -50, 50 shows 0 and 100 shows 50.
        case 888:   return juce::String (value - 50);
        // Kinds 4008 and 4010 belong to sequencer tracks 2 and 4, the only destinations whose
        // range reaches 48.
        case 4008:  return slewOrDestination (value, "Sequencer 1 Slew");
        case 4010:  return slewOrDestination (value, "Sequencer 2 Slew");
        default:    return juce::String (value);
    }
}

juce::String ParDes::noteName (int note)
{
    if (note < 0)
        return juce::String (note);

    // For example, 61 gives "C#" + "5" = "C#5". Any non-negative note works, since % 12 always
    // lands inside the 12 names.
    return juce::String (noteNames[note % 12]) + juce::String (note / 12);
}

juce::String ParDes::getModDestinationName (int destination)
{
    const auto* text = lookUp (modDestinations, destination);
    // An unknown destination gives an empty string here, unlike the noTextMarker that listText
    // gives for an unknown value.
    return text != nullptr ? juce::String (text) : juce::String();
}

juce::String ParDes::getParameterName (int index)
{
    // The sequencer steps are tested first because their indices lie beyond the parameterNames
    // list.
    if (index >= firstSequencerStep && index <= lastSequencerStep)
    {
        // Steps run track after track. The step stepsPerTrack + 1 past the first reads "Seq 2 Step
        // 2", and both numbers count from 1.
        const int step = index - firstSequencerStep;
        return "Seq " + juce::String (step / stepsPerTrack + 1)
             + " Step " + juce::String (step % stepsPerTrack + 1);
    }

    // Indices 99 and 100 hold nullptr, and any index past the list returns nullptr from lookUp;
    // both give an empty name.
    const auto* text = lookUp (parameterNames, index);
    return text != nullptr ? juce::String (text) : juce::String();
}
