// The synth's parameter vocabulary: value texts, names, note and modulation destination names.
#pragma once

#include <juce_core/juce_core.h>

/** The synth's parameter vocabulary: value texts, note names, modulation destination names
    and the names under which the host lists the synth parameters.

    Everything is static and keeps no state, so any thread may call it at any time.
*/
class ParDes
{
public:
    /** The text of a value under a value-text kind. List kinds give noTextMarker for a
        value they have no entry for (a drop-down list leaves such values out); the
        destination kinds give an empty text instead; an unknown kind shows the plain number.
    */
    static juce::String getValueText (int kind, int value);

    /** Note name with sharps followed by the octave counted from 0: 0 "C0", 60 "C5",
        127 "G10". A negative number gives the number itself.
    */
    static juce::String noteName (int note);

    /** Name of modulation destination 0..47, empty for any other number. */
    static juce::String getModDestinationName (int destination);

    /** Host name of synth parameter index 0..98, 101..110 and the sequencer steps 120..183;
        empty for every other index.
    */
    static juce::String getParameterName (int index);

    /** The text shown for a value that a list kind has no entry for. */
    static const char* const noTextMarker;
};
