// The library pages' push button: its face, caption and listeners.
#include "widgets/LibBut.h"

#include "resources/EmbeddedImages.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

LibBut::LibBut (const juce::String& captionText, int buttonId)
    : caption (captionText),
      id (buttonId),
      bodyImage (EmbeddedImages::get ("LibButBody")),
      endImage (EmbeddedImages::get ("LibButEnd"))
{
    setSize (60, 40);
}

LibBut::~LibBut() = default;

void LibBut::addListener (LibButListener* listener)
{
    listeners.add (listener);
}

void LibBut::callListeners (void (LibButListener::*callback) (LibBut*, int))
{
    // A listener may delete the button (a page that closes on a click does): the calls then stop.
    listeners.call (*this, [this, callback] (LibButListener& l) { (l.*callback) (this, id); });
}

void LibBut::click()                               { callListeners (&LibButListener::buttonClicked); }

void LibBut::mouseEnter (const juce::MouseEvent&)  { callListeners (&LibButListener::buttonEnter); }
void LibBut::mouseExit (const juce::MouseEvent&)   { callListeners (&LibButListener::buttonExit); }
void LibBut::mouseDown (const juce::MouseEvent&)   { click(); }

void LibBut::paint (juce::Graphics& g)
{
    // The face is drawn at half the pictures' resolution, 24 pixels high, centred vertically;
    // the body is 100 pixels wide whatever the button's width, and the bounds clip it.
    const int y0 = (getHeight() - 24) / 2;
    g.drawImage (bodyImage, 0, y0, 100, 24, 0, 0, 200, 48);
    g.drawImage (endImage, getWidth() - 5, y0, 5, 24, 0, 0, 10, 48);

    if (caption.isNotEmpty())
    {
        g.setColour (Palette::libraryButtonText);
        g.setFont (Fonts::sans (fontHeight));
        g.drawText (caption, getLocalBounds(), juce::Justification::centred, true);
    }
}
