// The transfer overlay: its bars, label, CANCEL button and painting.
#include "widgets/ProgBar.h"

#include "model/ProgramLocation.h"

ProgBar::ProgBar (int ownerWidth, int ownerHeight)
    : x0 ((ownerWidth - 400) / 2),
      y0 ((ownerHeight - 40) / 2)
{
    setBounds (0, 0, ownerWidth, ownerHeight);

    bar.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff767681));
    bar.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff9b9ba6));
    bar.setBounds (x0, y0, 384, 24);
    addAndMakeVisible (bar);

    fill.setConnectedEdges (juce::Button::ConnectedOnRight);
    fill.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff37a6c8));
    fill.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff113f48));
    fill.setBounds (x0, y0, 0, 24);
    addAndMakeVisible (fill);

    label.setFont (juce::Font ("Arial", 18.0f, juce::Font::bold));
    label.setJustificationType (juce::Justification::centred);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::textColourId, juce::Colour (0xfffcf5f5));
    label.setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    label.setBounds (x0, y0 + 40, 88, 24);
    addAndMakeVisible (label);

    cancelButton.setup (x0 + 319, y0 + 40, 60, 24, true);
    addAndMakeVisible (cancelButton);
}

ProgBar::~ProgBar() = default;

void ProgBar::showStep (int bank, int program)
{
    value = program > maximum ? maximum : (program < minimum ? minimum : program);
    label.setText (ProgramLocation::bankLetter (bank) + ":" + juce::String (program + 1),
                   juce::dontSendNotification);
    fill.setBounds (x0, y0, 3 * value, 24);
}

void ProgBar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x55000000));

    const auto barFrame = juce::Rectangle<int> (x0, y0, 384, 24).toFloat();
    g.setColour (juce::Colour (0xff050606));
    g.fillRoundedRectangle (barFrame, 10.0f);
    g.fillRoundedRectangle (label.getBounds().toFloat(), 5.0f);
    g.fillRoundedRectangle (barFrame, 10.0f);
}
