// A control of the global settings panel: editing by mouse, wheel and list, and its painting.
#include "mainwindow/GlbCont.h"

#include "core/access/SynthGlobals.h"
#include "resources/EmbeddedImages.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <cmath>

namespace
{
// These are measurements of the value box and switch pictures in source pixels. The box's last
// valueBoxEnd columns are its right edge.
constexpr int valueBoxWidth = 200;
constexpr int valueBoxHeight = 18;
constexpr int valueBoxEnd = 4;              // the box's closing right edge, in source columns
constexpr int switchFrameWidth = 35;
constexpr int switchFrameHeight = 22;
constexpr int switchOnFrameX = 36;
constexpr int lastKnobFrame = 60;
} // namespace

GlbCont::GlbCont (SynthGlobals& g)
    : globals (g)
{
}

GlbCont::~GlbCont() = default;

// A row outside the table leaves the control exactly as it was.
void GlbCont::setSettingIndex (int newRow)
{
    const auto* setting = globalSettingRow (newRow);

    if (setting == nullptr)
        return;

    row = newRow;
    maxValue = setting->maxValue;
    controlKind = setting->control;
    textKind = setting->textKind;
    nrpn = setting->nrpn;

    // The images are cleared first, so a control that changes kind keeps no pictures of the old
    // kind.
    knobStrip = {};
    knobShadow = {};
    switchStrip = {};
    valueBox = {};

    switch (controlKind)
    {
        case GlobalControlKind::knob:
            knobStrip = EmbeddedImages::get ("KnobFilmStrip");
            knobShadow = EmbeddedImages::get ("KnobShadow");
            break;

        case GlobalControlKind::toggle:
            switchStrip = EmbeddedImages::get ("GlobalSwitchStrip");
            break;

        case GlobalControlKind::list:
            valueBox = EmbeddedImages::get ("GlobalValueBox");
            break;
    }

    setBounds (setting->x, setting->y, setting->width, setting->height);
}

int GlbCont::getValue() const noexcept
{
    return globals.getGlobalParameter (row);
}

// With no row nothing happens. For example, a knob with max 24 that holds 24 and is wheeled up
// asks for 25. That value is limited to 24, matches the value held, and so nothing is sent or
// repainted.
void GlbCont::changeValue (int newValue)
{
    if (row < 0)
        return;

    const int value = juce::jlimit (0, maxValue, newValue);

    if (value == getValue())
        return;

    globals.setGlobalParameter (row, nrpn, value);
    repaint();
}

void GlbCont::toggleSwitch()
{
    // With a maximum of 0, both branches give 0.
    changeValue (getValue() != 0 ? 0 : juce::jmin (1, maxValue));
}

//==============================================================================
juce::PopupMenu GlbCont::buildValueMenu() const
{
    juce::PopupMenu menu;

    // Ids are v + 1 because a result of 0 means the list was dismissed.
    for (int v = 0; v <= maxValue; ++v)
    {
        const auto text = globalValueText (textKind, v);

        // The channel kind has no text above 16, so such values get no item.
        if (text.isNotEmpty())
            menu.addItem (v + 1, text);
    }

    return menu;
}

void GlbCont::applyValueMenuResult (int result)
{
    // Results above the range are held to the maximum.
    if (result > 0)
        changeValue (juce::jmin (result - 1, maxValue));
}

int GlbCont::knobFrameFor (int value, int max) noexcept
{
    if (max <= 0)
        return 0;

    // The formula reduces to 300 * value / max / 5.35. With max 24, value 12 gives 150 / 5.35 =
    // 28.04, so frame 28. Value 24 gives 56.07, so frame 56. The limit to 0..60 only catches
    // values outside 0..max.
    const double position = (300.0 - (double) (max - value) * 300.0 / (double) max) / 5.35;

    // Round half to even, as the frames were laid out.
    return (int) std::nearbyint (juce::jlimit (0.0, (double) lastKnobFrame, position));
}

//==============================================================================
void GlbCont::mouseDown (const juce::MouseEvent& e)
{
    // The press position is the origin of every later drag offset.
    downPosition = e.getPosition();

    switch (controlKind)
    {
        case GlobalControlKind::list:
            // A list opens on release, not on the press.
            listArmed = true;
            break;

        case GlobalControlKind::toggle:
            toggleSwitch();
            break;

        case GlobalControlKind::knob:
            dragging = true;
            // The drag value is always computed from the value at the press and the total offset
            // since the press, so it does not accumulate step by step.
            dragStartValue = getValue();
            break;
    }
}

void GlbCont::mouseDrag (const juce::MouseEvent& e)
{
    if (controlKind != GlobalControlKind::knob || ! dragging)
        return;

    // Small ranges need 15 pixels a step, large ones 2; right and up both raise the value.
    const int pixelsPerStep = maxValue < 30 ? 15 : 2;
    const auto offset = e.getPosition() - downPosition;

    // Integer division truncates toward zero. With max 24 (15 pixels a step), a drag 45 right and
    // 15 up gives 3 + 1 = 4 steps, and 14 pixels give none.
    changeValue (dragStartValue + offset.x / pixelsPerStep - offset.y / pixelsPerStep);
}

void GlbCont::mouseUp (const juce::MouseEvent&)
{
    const bool showList = controlKind == GlobalControlKind::list && listArmed;

    listArmed = false;
    dragging = false;

    if (showList && menuPresenter != nullptr)
    {
        // The menu answers asynchronously. If this control is deleted before the answer arrives,
        // the result is dropped.
        const juce::Component::SafePointer<GlbCont> safeThis (this);

        menuPresenter (buildValueMenu(), *this, nullptr, [safeThis] (int result)
                       {
                           if (safeThis != nullptr)
                               safeThis->applyValueMenuResult (result);
                       });
    }
}

void GlbCont::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Each wheel event moves one step, whatever the size of its delta.
    if (wheel.deltaY > 0.0f)
        changeValue (getValue() + 1);
    else if (wheel.deltaY < 0.0f)
        changeValue (getValue() - 1);
}

//==============================================================================
void GlbCont::paint (juce::Graphics& g)
{
    if (row < 0)
        return;

    const int value = getValue();

    switch (controlKind)
    {
        case GlobalControlKind::list:   paintValueBox (g, value); break;
        case GlobalControlKind::toggle: paintSwitch (g, value); break;
        case GlobalControlKind::knob:   paintKnob (g, value); break;
    }
}

void GlbCont::paintValueBox (juce::Graphics& g, int value) const
{
    const int w = getWidth();

    // The box is cut to the control's width and closed again by its own right edge.
    const int body = juce::jmax (0, juce::jmin (w, valueBoxWidth) - valueBoxEnd);
    // For a width of 100, the body is 96 columns from the left of the picture. The last 4 source
    // columns, 196..199, are then drawn at x 96 to close the box.
    g.drawImage (valueBox, 0, 0, body, valueBoxHeight, 0, 0, body, valueBoxHeight);
    g.drawImage (valueBox, w - valueBoxEnd, 0, valueBoxEnd, valueBoxHeight,
                 valueBoxWidth - valueBoxEnd, 0, valueBoxEnd, valueBoxHeight);

    g.setColour (Palette::globalValueText);
    g.setFont (Fonts::sans (12.0f));
    g.drawText (globalValueText (textKind, value), 0, 0, w, valueBoxHeight, juce::Justification::centred, true);
}

void GlbCont::paintSwitch (juce::Graphics& g, int value) const
{
    // A value the switch does not know draws nothing.
    if (value != 0 && value != 1)
        return;

    // The off frame starts at source x 0 and the on frame at x switchOnFrameX.
    g.drawImage (switchStrip, 0, 0, switchFrameWidth, switchFrameHeight,
                 value == 1 ? switchOnFrameX : 0, 0, switchFrameWidth, switchFrameHeight);
}

void GlbCont::paintKnob (juce::Graphics& g, int value) const
{
    const int w = getWidth(), h = getHeight();
    const int x = w / 2 - 16;
    const int frame = knobFrameFor (value, maxValue);

    // The shadow is drawn first, under the knob frame taken at knobFrameStep times the frame
    // number.
    g.drawImage (knobShadow, x, 0, knobFrameSize, knobFrameSize, 0, 0, knobFrameSize, knobFrameSize);
    g.drawImage (knobStrip, x, 0, knobFrameSize, knobFrameSize, knobFrameStep * frame, 0, knobFrameSize, knobFrameSize);

    g.setColour (Palette::white);
    g.setFont (Fonts::sans (11.0f));
    // The value text sits 9 pixels down and the caption 26 pixels down, both centred across the
    // control's width.
    g.drawText (globalValueText (textKind, value), 0, 9, w, h, juce::Justification::centred, true);

    g.setFont (Fonts::sans (12.0f));
    g.drawText (kGlobalSettingsTable[row].caption, 0, 26, w, h, juce::Justification::centred, true);
}

void GlbCont::drawCaption (juce::Graphics& g, int offset) const
{
    if (row < 0)
        return;

    g.setColour (Palette::white);
    g.setFont (Fonts::sans (12.0f));
    // getX() and getY() are the control's position in the panel, so the caption lands in the
    // panel's picture.
    g.drawText (kGlobalSettingsTable[row].caption, getX() - offset, getY() + 1, 200, 18,
                juce::Justification::left, true);
}
