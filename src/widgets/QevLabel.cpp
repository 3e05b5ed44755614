// The text label: its press and its painting.
#include "widgets/QevLabel.h"

#include "widgets/Fonts.h"

void QevLabel::mouseDown (const juce::MouseEvent& e)
{
    // Both tests are strict, so a press on the label's first pixel column or first pixel row sends
    // nothing.
    if (e.x > 0 && e.x < getWidth() && e.y > 0 && e.y < getHeight())
        sendChangeMessage();
}

void QevLabel::paint (juce::Graphics& g)
{
    // Both filled kinds share this fill; the border is then drawn over its outer pixels.
    if (background != Background::none)
    {
        g.setColour (backgroundColour);
        g.fillRect (getLocalBounds());
    }

    if (background == Background::filledAndBordered)
    {
        g.setColour (borderColour);
        g.drawRect (getLocalBounds(), 1);
    }

    g.setFont (Fonts::sans (fontHeight, fontStyle));
    g.setColour (textColour);
    g.drawText (text, getLocalBounds(), juce::Justification (justification), false);
}
