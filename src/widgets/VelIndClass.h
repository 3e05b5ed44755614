// The velocity box of the on-screen keyboard.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The velocity box of the on-screen keyboard: a level bar, the value in a box beside it and
    the caption "Note Velocity" above.

    Dragging on the bar sets the fixed velocity with which the on-screen keys play, which the
    owner keeps: the higher the mouse, the louder. Message thread only.
*/
class VelIndClass : public juce::Component
{
public:
    /** Where the fixed velocity is kept: read, and written with each value the box shows. */
    struct Velocity
    {
        std::function<int()> read;
        std::function<void (int)> write;
    };

    explicit VelIndClass (Velocity velocity);
    ~VelIndClass() override;

    /** Shows the kept velocity, limited to 0..127, and writes the limited value back. The
        owner calls it right after construction.
    */
    void takeValueFromState();

    int getShownValue() const noexcept      { return shownValue; }

    /** The owner's unscaled placement of the box. */
    int layoutX = 0, layoutY = 0, layoutHeight = 0, layoutWidth = 0;

    float scale = 1.0f;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void show (int value);

    const Velocity velocity;
    bool armed = false;
    int shownValue = -1;
    const juce::Image boxImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelIndClass)
};
