// A filled rectangle with one line of text.
#pragma once

#include "widgets/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A filled rectangle with one line of text in its top 20 pixels. The creator sets every
    field and the size; whoever changes the text repaints the label.
*/
class SimpleLabel : public juce::Component
{
public:
    SimpleLabel() = default;

    void paint (juce::Graphics&) override;
    void resized() override {}

    juce::Colour backgroundColour { Palette::libraryBackground };
    juce::Colour textColour { Palette::white };
    float fontHeight = 12.0f;
    int fontStyle = juce::Font::plain;
    int justification = juce::Justification::centred;
    juce::String text;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleLabel)
};
