// An LED toggle with a caption beside it.
#pragma once

#include "widgets/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** An LED toggle with a caption beside it.

    A press toggles `on`, sends a change message and repaints; the owner reads `on` in its
    change callback, and sets the caption, its colour and height directly. Message thread
    only.
*/
class SwitchLED : public juce::Component,
                  public juce::ChangeBroadcaster
{
public:
    /** Off, with an empty caption. */
    SwitchLED();
    ~SwitchLED() override;

    juce::String caption;
    bool on = false;
    juce::Colour textColour { Palette::white };
    float fontHeight = 12.0f;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    // Two 14x9 frames, off at x 0 and on at x 15.
    const juce::Image ledImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwitchLED)
};
