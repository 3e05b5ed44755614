// The pitch and modulation wheels: dragging, sending and painting.
#include "widgets/WheelCnt.h"

#include "resources/EmbeddedImages.h"
#include "widgets/Palette.h"

WheelCnt::WheelCnt (Sender senderToUse, int initialValue, bool isPitchWheel)
    : sender (std::move (senderToUse)), isPitch (isPitchWheel), stripImage (EmbeddedImages::get ("WheelFilmStrip"))
{
    jassert (sender != nullptr);

    const int start = juce::jlimit (0, 127, initialValue);
    value = (float) start;
    frame = frameFor (start);

    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

WheelCnt::~WheelCnt() = default;

void WheelCnt::setValue (int newValue, bool notify)
{
    newValue = juce::jlimit ((int) minimum, (int) maximum, newValue);

    if ((float) newValue == value)
        return;

    value = (float) newValue;
    frame = frameFor (newValue);

    if (notify)
        sender (isPitch, newValue);

    repaint();
}

void WheelCnt::mouseDown (const juce::MouseEvent& e)
{
    pressY = e.y;
    pressValue = (int) value;
}

void WheelCnt::mouseDrag (const juce::MouseEvent& e)
{
    // One step per pixel, not scaled: upwards raises.
    const int newValue = pressY - e.y + pressValue;

    if ((float) newValue != value)
        setValue (newValue, true);
}

void WheelCnt::mouseUp (const juce::MouseEvent&)
{
    if (isPitch)
        setValue (centre, true);
}

void WheelCnt::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY > 0.0f)
        setValue ((int) value + 1, true);
    else if (wheel.deltaY < 0.0f)
        setValue ((int) value - 1, true);
}

void WheelCnt::paint (juce::Graphics& g)
{
    g.setColour (Palette::black);
    g.drawImage (stripImage, 0, 0, (int) (31.0f * scale), (int) (112.0f * scale), framePitch * frame, 0, 55, 200);
}
