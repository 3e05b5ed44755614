/*
 * The editor window: a black component with a 16-pixel resize corner in its bottom-right, which
 * opens at the size the processor keeps and writes each new size back there, so the next window
 * opens the same.
 */
#include "core/VelkorAudioProcessorEditor.h"

#include "core/VelkorAudioProcessor.h"

VelkorAudioProcessorEditor::VelkorAudioProcessorEditor (VelkorAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p)
{
    resizeCorner = std::make_unique<juce::ResizableCornerComponent> (this, &constrainer);
    addAndMakeVisible (*resizeCorner);

    // These limits apply to drags of the corner only; the setSize below takes the stored size as
    // it is.
    constrainer.setSizeLimits (452, 150, 1429, 1046);
    setSize (processor.editorWidth, processor.editorHeight);
}

VelkorAudioProcessorEditor::~VelkorAudioProcessorEditor() = default;

void VelkorAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void VelkorAudioProcessorEditor::resized()
{
    if (resizeCorner != nullptr)
        resizeCorner->setBounds (getWidth() - 16, getHeight() - 16, 16, 16);

    processor.editorWidth = getWidth();
    processor.editorHeight = getHeight();
}

void VelkorAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*) {}
