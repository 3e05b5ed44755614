// The pitch and modulation wheels: dragging, sending and painting.
#include "widgets/WheelCnt.h"

#include "resources/EmbeddedImages.h"
#include "widgets/Palette.h"

WheelCnt::WheelCnt (Sender senderToUse, int initialValue, bool isPitchWheel)
    : sender (std::move (senderToUse)), isPitch (isPitchWheel), stripImage (EmbeddedImages::get ("WheelFilmStrip"))
{
    jassert (sender.move != nullptr);

    const int start = juce::jlimit (0, 127, initialValue);
    value = (float) start;
    frame = frameFor (start);

    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

WheelCnt::~WheelCnt()
{
    // A drag cut off by the editor closing: the pitch wheel springs back, inside the drag's
    // gesture, and the hand lets go. Straight to the sender: nothing is to be drawn.
    if (! held)
        return;

    if (isPitch && (int) value != centre)
        sender.move (isPitch, centre);

    letGo();
}

void WheelCnt::setValue (int newValue, bool notify)
{
    newValue = juce::jlimit ((int) minimum, (int) maximum, newValue);

    if ((float) newValue == value)
        return;

    value = (float) newValue;
    frame = frameFor (newValue);

    if (notify)
        sender.move (isPitch, newValue);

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

    if (juce::jlimit ((int) minimum, (int) maximum, newValue) == (int) value)
        return;

    if (! held)
    {
        held = true;

        if (sender.hold != nullptr)
            sender.hold (isPitch);
    }

    setValue (newValue, true);
}

void WheelCnt::mouseUp (const juce::MouseEvent&)
{
    // The return to the centre belongs to the drag: it goes before the hand lets go.
    if (isPitch)
        setValue (centre, true);

    if (held)
        letGo();
}

void WheelCnt::letGo()
{
    held = false;

    if (sender.letGo != nullptr)
        sender.letGo (isPitch);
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
