// The category button: its face, hover and release.
#include "widgets/QvBut.h"

#include "widgets/Fonts.h"
#include "widgets/Palette.h"

QvBut::QvBut (const juce::String& name, int buttonIndex)
    : caption (name), index (buttonIndex)
{
}

void QvBut::mouseEnter (const juce::MouseEvent&)
{
    hover = true;
    repaint();
}

void QvBut::mouseExit (const juce::MouseEvent&)
{
    hover = false;
    repaint();
}

void QvBut::mouseDown (const juce::MouseEvent&)
{
    pressed = true;
    repaint();
}

void QvBut::mouseUp (const juce::MouseEvent& e)
{
    // A release whose press did not land on this button is ignored.
    if (! pressed)
        return;

    pressed = false;

    // Unlike the label, the far edges count here: e.x equal to getWidth() still sends.
    if (e.x >= 0 && e.x <= getWidth() && e.y >= 0 && e.y <= getHeight())
    {
        repaint();
        sendChangeMessage();
    }
}

void QvBut::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();

    // The face is the picture's upper half, stretched to the button's height: a middle strip
    // stretched across the width, and two-pixel ends.
    g.setColour (Palette::black);
    // The face comes from the picture's upper half only; a missing picture skips the face and
    // leaves the shades and caption.
    const int sourceHeight = faceImage.isValid() ? faceImage.getHeight() / 2 : 0;
    // The face is centred for faceHeight: a 22-pixel button with faceHeight 18 puts its top at 2.
    const int yf = (int) ((float) (h - faceHeight) * 0.5f);

    if (sourceHeight > 0)
    {
        if (w > 99)
        {
            // Wide buttons stretch the picture's source columns 2..11 across the full width, then
            // cover the left two pixels with source columns 0..1.
            g.drawImage (faceImage, 0, yf, w, h, 2, 0, 10, sourceHeight);
            g.drawImage (faceImage, 0, yf, 2, h, 0, 0, 2, sourceHeight);
        }
        else
        {
            // A button 99 pixels wide or less takes the picture's first w columns, without
            // horizontal scaling.
            g.drawImage (faceImage, 0, yf, w, h, 0, 0, w, sourceHeight);
        }

        // The right two pixels always come from source columns 98..99.
        g.drawImage (faceImage, w - 2, yf, 2, h, 98, 0, 2, sourceHeight);
    }

    if (hover)
    {
        g.setColour (Palette::hoverShade);
        g.fillRect (getLocalBounds());
    }

    if (pressed)
    {
        g.setColour (Palette::pressedShade);
        g.fillRect (getLocalBounds());
    }

    g.setFont (Fonts::sans (fontHeight));
    g.setColour (pressed ? pressedTextColour : textColour);
    g.drawText (caption, getLocalBounds(), juce::Justification::centred, false);
}
