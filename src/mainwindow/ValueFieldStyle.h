// The look of the main window's small value fields: white centred text in a bordered box.
#pragma once

#include "widgets/Palette.h"
#include "widgets/QevLabel.h"

/** Gives a label the look of a value field (the channel on the application bar, the SysEx
    size and the latency settings of the MIDI setup): 12-pixel text in white, centred, on an
    opaque box of the background colour with a one-pixel border.
*/
inline void styleValueField (QevLabel& label, juce::Colour background, juce::Colour border)
{
    label.fontHeight = 12.0f;
    label.textColour = Palette::white;
    label.justification = juce::Justification::centred;
    label.background = QevLabel::Background::filledAndBordered;
    label.backgroundColour = background;
    label.borderColour = border;
    label.setOpaque (true);
}
