// The global settings panel: its controls, its drawn background and its close box.
#include "mainwindow/Global_Container.h"

#include "resources/EmbeddedImages.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

namespace
{
// The title is placed 8 pixels past the right edge of the close box.
constexpr int titleX = Global_Container::closeBoxEnd + 8;
} // namespace

Global_Container::Global_Container (SynthGlobals& g)
    : globals (g),
      closeImage (EmbeddedImages::get ("CloseCross"))
{
    for (int row = 0; row < numGlobalSettings; ++row)
    {
        // Each control is made visible before setSettingIndex() gives it its bounds from the
        // table.
        auto* control = controls.add (new GlbCont (globals));
        addAndMakeVisible (*control);
        control->setSettingIndex (row);
    }

    // Setting the size triggers resized(), which draws the panel's picture.
    setSize (600, 400);
}

Global_Container::~Global_Container()
{
    // The controls go last first, before anything else the panel holds.
    controls.clear (true);
    // Deleting the controls first takes them off the panel, so deleteAllChildren() only deletes
    // any children that remain.
    deleteAllChildren();
}

GlbCont* Global_Container::getControl (int row) const noexcept
{
    return controls[row];
}

void Global_Container::showValue (int row)
{
    // A row with no control does nothing.
    if (auto* control = getControl (row))
        control->repaint();
}

void Global_Container::showAllValues()
{
    for (auto* control : controls)
        control->repaint();
}

void Global_Container::mouseDown (const juce::MouseEvent& e)
{
    const auto inCloseBox = [] (int v) { return v >= closeBoxStart && v <= closeBoxEnd; };

    // The close box is the square from closeBoxStart to closeBoxEnd, inclusive, on both axes.
    if (! inCloseBox (e.x) || ! inCloseBox (e.y))
        return;

    if (onClose != nullptr)
        onClose();
}

void Global_Container::paint (juce::Graphics& g)
{
    // Everything except the controls is already in panelImage, so painting only draws that
    // picture.
    g.drawImageAt (panelImage, 0, 0);
}

void Global_Container::resized()
{
    const int w = getWidth(), h = getHeight();

    // An empty size drops the picture instead of making an image with no pixels.
    if (w <= 0 || h <= 0)
    {
        panelImage = {};
        return;
    }

    panelImage = juce::Image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (panelImage);

    const auto frame = getLocalBounds().toFloat();
    g.setColour (Palette::globalFrameFill);
    g.fillRoundedRectangle (frame, 10.0f);
    g.setColour (Palette::setupFrameOutline);
    g.drawRoundedRectangle (frame, 10.0f, 3.0f);

    g.setColour (Palette::white);
    g.setFont (Fonts::sans (16.0f, juce::Font::bold));
    // The title starts right of the close box.
    g.drawText ("Global Settings:", titleX, 4, 200, 30, juce::Justification::left, true);

    // The knobs (rows 0 and 1) carry their own captions.
    for (int row = 2; row < controls.size(); ++row)
    {
        const auto kind = controls[row]->getControlKind();
        // Captions sit left of their controls: 150 pixels for switches and 120 for others. For
        // example, MIDI CHANNEL at x 340 gets its caption at x 220.
        controls[row]->drawCaption (g, kind == GlobalControlKind::toggle ? 150 : 120);
    }

    // The 30 by 30 source picture is drawn at half size, 15 by 15, at (10, 10).
    g.drawImage (closeImage, 10, 10, 15, 15, 0, 0, 30, 30);
}
