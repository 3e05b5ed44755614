// The envelope editor: its curve, handles, dragging and painting.
#include "widgets/Envel.h"

#include "resources/EmbeddedImages.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <cmath>

Envel::Envel()
    : backgroundImage (EmbeddedImages::get ("EnvelopeBackground")),
      sheenImage (EmbeddedImages::get ("GlassOverlay"))
{
    setOpaque (true);
    // Builds the corners from the starting values of 30 so that findHandle and paint have a valid
    // outline before the owner writes any value.
    updatePath();
}

Envel::~Envel() = default;

//==============================================================================
void Envel::setValue (Stage stage, float value)
{
    // No limit and no change message here: only a drag clamps values and tells the owner.
    values[(size_t) stage] = value;
    updatePath();

    if (repaintEnabled)
        repaint();
    else
        repaintPending = true;
}

void Envel::setRepaintEnabled (bool enabled)
{
    repaintEnabled = enabled;

    // A marked editor is repainted once at this call, whatever the new setting, and the mark is
    // cleared.
    if (repaintPending)
    {
        repaint();
        repaintPending = false;
    }
}

void Envel::updatePath()
{
    const auto k = pixelsPerUnit;
    const auto base = graphTop + graphHeight;
    // The graph's bottom (base) is y 70, and 127 units span 48 pixels, so sustain 127 lies at y
    // 22, below the top at 16 that the attack peak always reaches.
    const auto sustainY = base - values[sustain] * k;

    // With every value at 30 (about 11.3 pixels), the corners are (16,70), (27.3,16), (38.7,58.7),
    // (76.5,58.7) and (87.8,70): the sustain segment is always 100 units, or 37.8 pixels, long.
    corners[0] = { graphLeft, base };
    corners[1] = { graphLeft + values[attack] * k, graphTop };
    corners[2] = { corners[1].x + values[decay] * k, sustainY };
    corners[3] = { corners[2].x + sustainSpan * k, sustainY };
    corners[4] = { corners[3].x + values[release] * k, base };

    outline.clear();
    // The corners stay unscaled for findHandle and getCorner, and only the path is scaled, so a
    // new scale needs this rebuild, which resized provides.
    outline.startNewSubPath (corners[0] * scale);

    for (size_t i = 1; i < corners.size(); ++i)
        outline.lineTo (corners[i] * scale);

    outline.closeSubPath();
}

int Envel::findHandle (int x, int y) const noexcept
{
    const auto s = scale;
    const auto t = handleTolerance;
    const auto fx = (float) x;
    const auto fy = (float) y;

    // A handle's hit area reaches 7 unscaled pixels beyond its horizontal span and its height, and
    // the edges themselves do not count.
    const auto within = [s, fx, fy, t] (float left, float right, float centreY)
    {
        return (left - t) * s < fx && fx < (right + t) * s
            && (centreY - t) * s < fy && fy < (centreY + t) * s;
    };

    // The tests run in this order to give the overlap precedence: attack, then release, then the
    // sustain segment.
    if (within (corners[1].x, corners[1].x, corners[1].y))
        return 0;

    if (within (corners[4].x, corners[4].x, corners[4].y))
        return 2;

    if (within (corners[2].x, corners[3].x, corners[2].y))
        return 1;

    return -1;
}

Envel::Stage Envel::timeStageOfHandle (int handle) noexcept
{
    switch (handle)
    {
        case 0:  return attack;
        case 1:  return decay;
        default: return release;
    }
}

//==============================================================================
void Envel::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (findHandle (e.x, e.y) >= 0 ? juce::MouseCursor::CrosshairCursor
                                               : juce::MouseCursor::NormalCursor);
}

void Envel::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;

    // Such a press clears dragging and grabs no handle, so a later drag does nothing.
    if (e.mods.isRightButtonDown() || e.mods.isCtrlDown())
    {
        changeCode = ChangeCode::popupRequested;
        sendChangeMessage();
        return;
    }

    grabbedHandle = findHandle (e.x, e.y);

    if (grabbedHandle >= 0)
    {
        dragStart = e.getPosition();
        dragging = true;
        held = true;
        // Later drag steps are counted from these press-time values and the press point, so each
        // drag event sets the value anew rather than adding to it.
        dragStartValues = values;
    }
}

void Envel::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() || e.mods.isCtrlDown() || ! dragging)
        return;

    // Reset at every event: the horizontal step writes the time, and the vertical step appends the
    // sustain, so a purely vertical change shows only " , 40".
    valueText = " ";

    const auto timeChanged = applyHorizontalDrag (e.x);
    // Only handle 1 moves the sustain; the short-circuit skips the vertical step and leaves
    // lastDrag.y untouched for the other handles.
    const auto sustainChanged = grabbedHandle == 1 && applyVerticalDrag (e.y);

    if (! timeChanged && ! sustainChanged)
        return;

    // Values always stay whole numbers after a drag, including any fractions the owner had
    // written.
    for (auto& v : values)
        v = std::trunc (v);

    updatePath();
    repaint();
    changeCode = ChangeCode::valuesChanged;
    sendChangeMessage();
}

void Envel::mouseUp (const juce::MouseEvent&)
{
    // A release that follows no press on a handle sends nothing.
    if (! held)
        return;

    // At once, in place of a change message still on its way: the owner sends what that
    // one would have and then ends the drag, before anything else reaches it.
    held = false;
    changeCode = ChangeCode::released;
    sendSynchronousChangeMessage();
}

bool Envel::applyHorizontalDrag (int x)
{
    if (x == lastDrag.x)
        return false;

    lastDrag.x = x;

    // One step for every 1.5 component pixels, unscaled, so 10 pixels to the right gives
    // lround(6.67) = 7 units.
    const auto steps = (int) std::lround ((x - dragStart.x) / 1.5);
    const auto stage = timeStageOfHandle (grabbedHandle);
    const auto newValue = juce::jlimit (0.0f, (float) timeMaximum, dragStartValues[stage] + (float) steps);

    // A move that clamping keeps at the same value counts as no change, so no message is sent for
    // it.
    if (newValue == values[stage])
        return false;

    values[stage] = newValue;
    valueText = juce::String ((int) newValue);
    return true;
}

bool Envel::applyVerticalDrag (int y)
{
    if (y == lastDrag.y)
        return false;

    lastDrag.y = y;

    // Screen y grows downward, so moving up raises the sustain.
    const auto steps = (int) std::lround ((dragStart.y - y) / 1.5);
    const auto newValue = juce::jlimit (0.0f, (float) sustainMaximum, dragStartValues[sustain] + (float) steps);

    if (newValue == values[sustain])
        return false;

    values[sustain] = newValue;
    valueText << " , " << (int) newValue;
    return true;
}

//==============================================================================
void Envel::paint (juce::Graphics& g)
{
    const auto s = scale;
    const auto scaled = [s] (float v) { return (int) (v * s); };

    g.fillAll (Palette::controlSection);

    // The 218 by 73 picture is stretched over its scaled area at (4, 5).
    g.drawImage (backgroundImage, scaled (4), scaled (5), scaled (218), scaled (73), 0, 0, 218, 73);

    g.setColour (Palette::envelopeFill);
    g.fillPath (outline);
    g.setColour (Palette::envelopeLine);
    g.strokePath (outline, juce::PathStrokeType (1.1f, juce::PathStrokeType::mitered,
                                                 juce::PathStrokeType::butt));

    if (dragging)
    {
        g.setFont (Fonts::sans (11.0f));
        g.setColour (Palette::white);
        // lastDrag holds raw pointer pixels, so the text follows the pointer and stays at least 15
        // pixels from the top.
        g.drawText (valueText, lastDrag.x + 5, juce::jmax (lastDrag.y, 15), scaled (200), scaled (20),
                    juce::Justification::centredLeft, false);
    }

    // The sheen is smaller than the area it is mapped from, so it keeps its own size times
    // the scale.
    g.setOpacity (0x4c / 255.0f);
    g.drawImage (sheenImage, scaled (4), scaled (5), scaled (218), scaled (73), 0, 0, 218, 73);
}

void Envel::resized()
{
    // The owner sets scale before the bounds, so the path is rebuilt here at the new scale.
    updatePath();
}
