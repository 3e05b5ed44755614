// The write dialog's rename box.
#include "widgets/RenameCnt.h"

#include "model/ProgramImage.h"
#include "widgets/Palette.h"
#include "widgets/TextFit.h"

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
    textField.setColour (juce::TextEditor::highlightColourId, Palette::renameSelection);
    textField.setFont (fieldFont);
    // Selecting everything on focus means typing replaces the whole name.
    textField.setSelectAllWhenFocused (true);
    // The restriction caps typed input at the program name's length.
    textField.setInputRestrictions (ProgramImage::nameLength);
    // The initial text is cut to that same length and loses trailing spaces, so the field starts
    // with the name's visible part.
    textField.setText (programName.substring (0, ProgramImage::nameLength).trimCharactersAtEnd (" "), false);
    textField.setBounds (0, 0, 180, 24);
    // Every edit refits the font, so the whole name stays visible as it grows or shrinks.
    textField.onTextChange = [this] { fitTextToField(); };
    // The first fit runs after setBounds, because the room it computes comes from the field's
    // width.
    fitTextToField();
    addAndMakeVisible (textField);

    setSize (180, 43);
}

RenameCnt::~RenameCnt() = default;

void RenameCnt::fitTextToField()
{
    // Room for the text between the field's indent, its border and the caret.
    const auto room = (float) (textField.getWidth() - textField.getLeftIndent() - 8);
    // Passing true also changes the current font, so newly typed characters use the fitted size.
    textField.applyFontToAllText (TextFit::fontToFit (fieldFont, textField.getText(), room), true);
}

void RenameCnt::paint (juce::Graphics& g)
{
    g.fillAll (Palette::renameBackground);
}
