// An image check box whose caption its owner draws beside it.
#pragma once

#include "widgets/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** An image check box whose caption its owner draws (drawLabel), beside the box.

    A press toggles `ticked` and sends a change message; the box shows its pressed picture
    until the release. The owner reads and writes `ticked` directly; after writing it, it
    repaints the box (no change message follows). Message thread only.
*/
class Check_But : public juce::Component,
                  public juce::ChangeBroadcaster
{
public:
    /** 30x30 at the current position, not ticked, an empty black 14-pixel caption. */
    Check_But();
    ~Check_But() override;

    /** Draws the caption into the graphics of the box's parent, right of the box: the owner
        calls it from its own paint.
    */
    void drawLabel (juce::Graphics& g);

    bool isPressed() const noexcept   { return pressed; }

    bool ticked = false;
    juce::Colour labelColour { Palette::black };
    float labelFontHeight = 14.0f;
    juce::String label;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    bool pressed = false;
    const juce::Image onImage, offImage, pressedImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Check_But)
};
