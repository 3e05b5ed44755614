// The millisecond slider: its track, repeating ends and painting.
#include "widgets/RateSlider.h"

#include "resources/EmbeddedImages.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

#include <cmath>

RateSlider::RateSlider()
    : backgroundImage (EmbeddedImages::get ("RateSliderBackground")),
      pressedImage (EmbeddedImages::get ("RateSliderPressed"))
{
    setSize (200, 18);
}

RateSlider::~RateSlider() = default;

float RateSlider::limited (float v) const noexcept
{
    // Truncated in float, never through an int, so a pointer far off the slider cannot
    // overflow anything.
    v = std::trunc (v);
    return v < 0.0f ? 0.0f : juce::jmin (v, maximum);
}

void RateSlider::mouseDown (const juce::MouseEvent& e)
{
    minusHeld = plusHeld = dragging = false;

    if (e.x >= trackStart && e.x <= trackStart + trackLength)
    {
        dragging = true;
        return;
    }

    if (e.x > trackStart + trackLength)
    {
        plusHeld = true;
        step = 1;
    }
    else
    {
        minusHeld = true;
        step = -1;
    }

    startTimer (100);
}

void RateSlider::timerCallback()
{
    value = limited (value + (float) step);
    repaint();
    sendChangeMessage();
}

void RateSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    value = limited ((float) (e.x - trackStart) / pixelsPerMillisecond);
    repaint();
    sendChangeMessage();
}

void RateSlider::mouseUp (const juce::MouseEvent&)
{
    minusHeld = plusHeld = false;
    stopTimer();
    repaint();
}

void RateSlider::paint (juce::Graphics& g)
{
    g.fillAll (Palette::white);
    g.drawImage (backgroundImage, 0, 0, 200, 18, 0, 0, 200, 18);

    if (minusHeld)
        g.drawImage (pressedImage, 0, 0, 18, 18, 0, 0, 18, 18);

    if (plusHeld)
        g.drawImage (pressedImage, 182, 0, 18, 18, 182, 0, 18, 18);

    // The bar shows up to the value; the rest of the track is covered in black.
    const int px = (int) (value * pixelsPerMillisecond);
    g.setColour (Palette::black);
    g.fillRect (trackStart + px, 1, trackLength - px, 16);

    g.setColour (Palette::rateText);
    g.setFont (Fonts::sans (13.0f));
    g.drawText (juce::String ((int) value) + " ms", 28, 0, 140, 18, juce::Justification::centred, true);
}
