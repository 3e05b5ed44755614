// The caption-button strip: hover, the close request and painting.
#include "widgets/WinMovCan.h"

#include "resources/EmbeddedImages.h"
#include "widgets/Palette.h"

WinMovCan::WinMovCan()
    : buttons (EmbeddedImages::get ("WindowButtons")),
      buttonsHover (EmbeddedImages::get ("WindowButtonsHover"))
{
    setSize (defaultWidth, defaultHeight);
}

WinMovCan::~WinMovCan() = default;

void WinMovCan::addListener (winToolListener* listener)      { listeners.add (listener); }
void WinMovCan::removeListener (winToolListener* listener)   { listeners.remove (listener); }

void WinMovCan::requestClose()
{
    // A listener may delete the window, and this strip with it: the calls then stop.
    listeners.call (*this, [this] (winToolListener& l) { l.windowCloseRequested (this); });
}

void WinMovCan::mouseMove (const juce::MouseEvent&)
{
    if (hovering)
        return;

    hovering = true;
    repaint();
}

void WinMovCan::mouseExit (const juce::MouseEvent&)
{
    hovering = false;
    repaint();
}

void WinMovCan::mouseUp (const juce::MouseEvent&)
{
    requestClose();
}

void WinMovCan::paint (juce::Graphics& g)
{
    // Opaque black, so that the pictures are drawn with their own alpha only.
    g.setColour (Palette::black);
    g.drawImage (buttons, 0, buttonTop, buttonWidth, buttonHeight, 0, 0, buttonWidth, buttonHeight);

    if (hovering)
        g.drawImage (buttonsHover, 0, buttonTop, buttonWidth, buttonHeight, 0, 0, buttonWidth, buttonHeight);
}
