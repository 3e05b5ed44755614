// The LED switch: toggling and painting.
#include "widgets/SwitchLED.h"

#include "resources/EmbeddedImages.h"
#include "widgets/Fonts.h"

SwitchLED::SwitchLED()
    : ledImage (EmbeddedImages::get ("LedStrip"))
{
}

SwitchLED::~SwitchLED() = default;

void SwitchLED::mouseDown (const juce::MouseEvent&)
{
    on = ! on;
    sendChangeMessage();
    repaint();
}

void SwitchLED::paint (juce::Graphics& g)
{
    // The strip is 28 pixels wide, so the on frame (from x 15) has 13 columns; the 14th
    // column of the LED stays empty.
    g.drawImage (ledImage, 0, 5, 14, 9, on ? 15 : 0, 0, 14, 9);

    g.setColour (textColour);
    g.setFont (Fonts::sans (fontHeight));
    g.drawText (caption, 20, 0, 140, 18, juce::Justification::centredLeft, true);
}
