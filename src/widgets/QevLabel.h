// A one-line text label with an optional filled background and border.
#pragma once

#include "widgets/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A one-line text label with an optional filled background and border.

    Its settings are public: the creator writes them after construction, and an owner that
    changes one later (the status text, say) repaints the label. A press strictly inside the
    label sends a change message, so that an owner can use it as a clickable field.
*/
class QevLabel : public juce::Component,
                 public juce::ChangeBroadcaster
{
public:
    /** What the label draws behind its text. */
    enum class Background
    {
        none,
        filled,
        filledAndBordered       // filled, with a 1-pixel border
    };

    QevLabel() = default;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    Background background = Background::none;
    float fontHeight = 12.0f;
    juce::Colour textColour { Palette::black };
    juce::String text;
    int justification = juce::Justification::left;
    int fontStyle = juce::Font::plain;
    juce::Colour backgroundColour { Palette::black };
    juce::Colour borderColour { Palette::black };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QevLabel)
};
