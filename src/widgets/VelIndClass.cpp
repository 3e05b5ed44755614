// The velocity box: its bar, value and dragging.
#include "widgets/VelIndClass.h"

#include "resources/EmbeddedImages.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

VelIndClass::VelIndClass (Velocity kept)
    : velocity (std::move (kept)), boxImage (EmbeddedImages::get ("VelocityValueBox"))
{
    // Both functions are needed: read is used by takeValueFromState and write by show.
    jassert (velocity.read != nullptr && velocity.write != nullptr);
    setSize (70, 118);
}

VelIndClass::~VelIndClass() = default;

void VelIndClass::takeValueFromState()
{
    // Because shownValue starts at -1, the first call always writes the value back and repaints.
    show (juce::jlimit (0, 127, velocity.read()));
}

void VelIndClass::show (int value)
{
    // Showing the same value again neither writes nor repaints.
    if (value == shownValue)
        return;

    shownValue = value;
    velocity.write (value);

    // Only the bar strip, 16 scaled pixels down, is repainted, clipped to the box.
    const auto bar = juce::Rectangle<int> (0, (int) (16.0f * scale), (int) (60.0f * scale), (int) (102.0f * scale));
    repaint (bar.getIntersection (getLocalBounds()));
}

void VelIndClass::mouseDown (const juce::MouseEvent& e)
{
    // Only a press left of 40 scaled pixels, on the bar side, arms dragging; a press elsewhere
    // leaves later drags inert.
    armed = (float) e.x < 40.0f * scale;
}

// A mouse at y 0 gives 127 and one at y 127 gives 0; any point further up or down is held at the
// limit.
void VelIndClass::mouseDrag (const juce::MouseEvent& e)
{
    // Pixels, not scaled units: a larger box is a finer bar.
    if (armed)
        show (juce::jlimit (0, 127, 127 - e.y));
}

void VelIndClass::paint (juce::Graphics& g)
{
    const float s = scale;

    g.setColour (Palette::black);
    g.drawImage (boxImage, (int) (26.0f * s), (int) (16.0f * s), (int) (27.0f * s), (int) (13.0f * s), 0, 0, 27, 13);

    g.setColour (Palette::velocityTrack);
    g.fillRoundedRectangle (0.0f, 16.0f * s, 15.0f * s, 103.0f * s, 3.0f * s);

    g.setColour (Palette::velocityUnlit);
    // The unlit part is drawn from the top over (127 - value) / 127 of the bar. At scale 1, a
    // value of 64 leaves 63 / 127 × 103, about 51 pixels, unlit; 127 lights the whole bar.
    g.fillRoundedRectangle (0.0f, 16.0f * s, 15.0f * s, (float) (127 - shownValue) * 103.0f * s / 127.0f, 3.0f * s);

    g.setColour (Palette::velocityOutline);
    g.drawRoundedRectangle (0.0f, 16.0f * s, 15.0f * s, 103.0f * s, 3.0f * s, 1.6f * s);

    g.setFont (Fonts::sans (11.0f * s));
    g.setColour (Palette::velocityText);
    // The value is drawn on top of the box image placed at the same spot.
    g.drawText (juce::String (shownValue), (int) (26.0f * s), (int) (16.0f * s), (int) (25.0f * s), (int) (13.0f * s),
                juce::Justification::centred, true);

    g.setFont (Fonts::sans (10.0f * s));
    g.setColour (Palette::white);
    g.drawText ("Note Velocity", 0, 0, (int) (80.0f * s), (int) (13.0f * s), juce::Justification::centredLeft, true);
}
