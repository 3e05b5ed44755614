// The category push button of the program library.
#pragma once

#include "widgets/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The category push button of the program library: a grey face picture, a hover and a
    pressed shade, and a caption.

    A release inside the button (its far edges included) after a press on it sends a change
    message; the owner compares the sender with its buttons to learn which one it was.
    Message thread only.
*/
class QvBut : public juce::Component,
              public juce::ChangeBroadcaster
{
public:
    QvBut (const juce::String& name, int index);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override {}

    bool isPressed() const noexcept  { return pressed; }

    juce::String caption;
    int index;
    juce::Colour textColour { Palette::black };
    juce::Colour pressedTextColour { Palette::white };
    int faceHeight = 18;                 // the height for which the face is centred
    float fontHeight = 12.0f;
    juce::Image faceImage;               // the owner loads CategoryButtonFace into it

private:
    bool pressed = false;
    bool hover = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QvBut)
};
