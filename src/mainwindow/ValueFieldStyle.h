// The look of the main window's small value fields: white centred text in a bordered box.
#pragma once

#include "widgets/QevLabel.h"

/** Gives a label the look of a value field (the channel on the application bar, the SysEx
    size and the latency settings of the MIDI setup): Arial 12 in white, centred, on an
    opaque box of the background colour with a one-pixel border.
*/
inline void styleValueField (QevLabel& label, juce::Colour background, juce::Colour border)
{
    label.fontName = "Arial";
    label.fontHeight = 12.0f;
    label.textColour = juce::Colour (0xffffffff);
    label.justification = juce::Justification::centred;
    label.backgroundMode = 2;
    label.backgroundColour = background;
    label.borderColour = border;
    label.setOpaque (true);
}
