// The four piano-key pictures, shared by every editor window of one plug-in instance.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

/** The four piano-key pictures, held once per plug-in instance by the controller state so
    that the keys of every editor window share them. Never shown.
*/
class QevResor : public juce::Component
{
public:
    QevResor();

    /** The pictures of this controller state, made on the first call. Message thread. */
    static const QevResor& forState (MidiCntrState& state);

    const juce::Image whiteKeyUp;     // 25x152
    const juce::Image whiteKeyDown;   // 25x152
    const juce::Image blackKeyUp;     // 16x100
    const juce::Image blackKeyDown;   // 16x100

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QevResor)
};
