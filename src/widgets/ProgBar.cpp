// The transfer overlay: its bars, label, CANCEL button and painting.
#include "widgets/ProgBar.h"

#include "model/ProgramLocation.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

// x0 and y0 centre a 400 by 40 block in the owner: an owner of 800 by 600 gives x0 = 200 and y0 =
// 280.
ProgBar::ProgBar (int ownerWidth, int ownerHeight)
    : x0 ((ownerWidth - 400) / 2),
      y0 ((ownerHeight - 40) / 2)
{
    // The overlay spans the whole owner so that paint() can dim all of it.
    setBounds (0, 0, ownerWidth, ownerHeight);

    bar.setColour (juce::TextButton::buttonColourId, Palette::progressTrack);
    bar.setColour (juce::TextButton::buttonOnColourId, Palette::progressTrackOn);
    bar.setBounds (x0, y0, 384, 24);
    addAndMakeVisible (bar);

    // The fill starts at the track's left edge with no width and grows over the track as steps
    // arrive.
    fill.setConnectedEdges (juce::Button::ConnectedOnRight);
    fill.setColour (juce::TextButton::buttonColourId, Palette::progressFill);
    fill.setColour (juce::TextButton::buttonOnColourId, Palette::progressFillOn);
    fill.setBounds (x0, y0, 0, 24);
    addAndMakeVisible (fill);

    label.setFont (Fonts::sans (18.0f, juce::Font::bold));
    label.setJustificationType (juce::Justification::centred);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::textColourId, Palette::progressText);
    label.setColour (juce::TextEditor::textColourId, Palette::black);
    label.setColour (juce::TextEditor::backgroundColourId, Palette::transparent);
    label.setBounds (x0, y0 + 40, 88, 24);
    addAndMakeVisible (label);

    cancelButton.setup (x0 + 319, y0 + 40, 60, 24, true);
    addAndMakeVisible (cancelButton);
}

ProgBar::~ProgBar() = default;

void ProgBar::showStep (int bank, int program)
{
    // The value is held within minimum..maximum before it sets the fill width of 3 pixels per
    // step: a value of 100 gives a fill 300 pixels wide on the 384-pixel track. The label uses the
    // unclamped program, counted from 1, so program 0 reads as the bank letter followed by ":1".
    value = program > maximum ? maximum : (program < minimum ? minimum : program);
    label.setText (ProgramLocation::bankLetter (bank) + ":" + juce::String (program + 1),
                   juce::dontSendNotification);
    fill.setBounds (x0, y0, 3 * value, 24);
}

void ProgBar::paint (juce::Graphics& g)
{
    // The cover dims the owner, then dark rounded frames are drawn behind the track and the label;
    // the child components paint over them afterwards.
    g.fillAll (Palette::dimCover);

    const auto barFrame = juce::Rectangle<int> (x0, y0, 384, 24).toFloat();
    g.setColour (Palette::progressFrame);
    g.fillRoundedRectangle (barFrame, 10.0f);
    g.fillRoundedRectangle (label.getBounds().toFloat(), 5.0f);
    g.fillRoundedRectangle (barFrame, 10.0f);
}
