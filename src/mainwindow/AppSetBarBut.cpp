// The application bar's library button: its release and its three bars.
#include "mainwindow/AppSetBarBut.h"

#include "widgets/Palette.h"

AppSetBarBut::AppSetBarBut()
{
    setSize (size, size);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void AppSetBarBut::mouseUp (const juce::MouseEvent&)
{
    released = true;
    sendChangeMessage();
}

void AppSetBarBut::paint (juce::Graphics& g)
{
    g.setColour (Palette::black);

    for (const int y : { 8, 14, 20 })
        g.fillRect (8, y, 20, 3);
}
