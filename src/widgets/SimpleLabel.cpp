// The simple label's painting.
#include "widgets/SimpleLabel.h"

#include "widgets/Fonts.h"

// An empty text leaves only the filled background.
void SimpleLabel::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);

    if (text.isEmpty())
        return;

    g.setColour (textColour);
    g.setFont (Fonts::sans (fontHeight, fontStyle));
    // The text takes the top 20 pixels whatever the label's height, and ends in an ellipsis when
    // too long.
    g.drawText (text, 0, 0, getWidth(), 20, juce::Justification (justification), true);
}
