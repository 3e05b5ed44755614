// A horizontal millisecond slider with repeating minus and plus ends.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A horizontal millisecond slider, 200x18: a minus end (x 0..17), a 164-pixel track
    (x 18..182) and a plus end (x 183..199).

    Dragging along the track sets the value from the pointer; holding an end steps the value
    by one every 100 ms, the first step 100 ms after the press. Every such change sends a
    change message, also at a bound where the value stays put. The value is always a whole
    number from 0 to maximum. The owner reads `value` after a change message, and may write
    a whole number clamped to 0..maximum followed by a repaint (no message follows).
    Message thread only.
*/
class RateSlider : public juce::Component,
                   public juce::ChangeBroadcaster,
                   public juce::Timer
{
public:
    static constexpr int trackStart = 18;
    static constexpr int trackLength = 164;

    RateSlider();
    ~RateSlider() override;

    float value = 0.0f;
    float maximum = 1000.0f;
    float pixelsPerMillisecond = (float) trackLength / 1000.0f;

    bool isMinusHeld() const noexcept   { return minusHeld; }
    bool isPlusHeld() const noexcept    { return plusHeld; }
    bool isDragging() const noexcept    { return dragging; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override {}

    /** One step of a held end (run by the slider's 100 ms timer). */
    void timerCallback() override;

private:
    /** Truncates toward zero and clamps to 0..maximum. */
    float limited (float v) const noexcept;

    bool minusHeld = false;
    bool plusHeld = false;
    bool dragging = false;
    int step = 0;

    const juce::Image backgroundImage, pressedImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RateSlider)
};
