// The write dialog's rename box.
#include "widgets/RenameCnt.h"

#include "model/ProgramImage.h"

RenameCnt::RenameCnt (const juce::String& programName)
{
    cancelButton.setup (0, 26, 50, 18, true);
    addAndMakeVisible (cancelButton);
    okButton.setup (130, 26, 50, 18, true);
    addAndMakeVisible (okButton);

    textField.setMultiLine (false);
    textField.setReturnKeyStartsNewLine (false);
    textField.setReadOnly (false);
    textField.setScrollbarsShown (false);
    textField.setCaretVisible (true);
    textField.setPopupMenuEnabled (true);
    textField.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x40ffffff));
    textField.setFont (juce::Font ("Arial", 14.0f, juce::Font::plain));
    textField.setSelectAllWhenFocused (true);
    textField.setInputRestrictions (ProgramImage::nameLength);
    textField.setText (programName.substring (0, ProgramImage::nameLength).trimCharactersAtEnd (" "), false);
    textField.setBounds (0, 0, 180, 24);
    addAndMakeVisible (textField);

    setSize (180, 43);
}

RenameCnt::~RenameCnt() = default;

void RenameCnt::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff221414));
}
