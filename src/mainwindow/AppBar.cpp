// The application bar and its library button.
#include "mainwindow/AppBar.h"

AppBar::AppBar()
{
    setOpaque (true);
}

AppBar::~AppBar()
{
    deleteAllChildren();
}

void AppBar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffdca202));
}

void AppSetBarBut::mouseUp (const juce::MouseEvent&)
{
    code = releasedCode;
    sendChangeMessage();
}

void AppSetBarBut::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);

    for (const int y : { 8, 14, 20 })
        g.fillRect (8, y, 20, 3);
}
