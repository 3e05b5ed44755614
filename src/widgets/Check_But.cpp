// The image check box: its pictures, toggling and its caption.
#include "widgets/Check_But.h"

#include "resources/EmbeddedImages.h"
#include "widgets/Fonts.h"

Check_But::Check_But()
    : onImage (EmbeddedImages::get ("CheckButOn")),
      offImage (EmbeddedImages::get ("CheckButOff")),
      pressedImage (EmbeddedImages::get ("CheckButPressed"))
{
    setSize (30, 30);
}

Check_But::~Check_But() = default;

void Check_But::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    // The box toggles at the press, not at the release, so when the owner's change message
    // arrives, ticked already holds the new state.
    ticked = ! ticked;
    repaint();
    sendChangeMessage();
}

void Check_But::mouseUp (const juce::MouseEvent&)
{
    pressed = false;
    repaint();
}

void Check_But::paint (juce::Graphics& g)
{
    const auto& image = pressed ? pressedImage : (ticked ? onImage : offImage);
    g.drawImageAt (image, 2, 2);
}

void Check_But::drawLabel (juce::Graphics& g)
{
    g.setColour (labelColour);
    g.setFont (Fonts::sans (labelFontHeight));
    // These are the parent's graphics, so the caption goes in parent coordinates: getX() + 30
    // starts it just past the 30-pixel box, in a 300 by 15 strip level with the box's top, and
    // text too long for it ends in an ellipsis.
    g.drawText (label, getX() + 30, getY(), 300, 15, juce::Justification::centredLeft, true);
}
