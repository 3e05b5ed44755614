// The editor window: builds MainComp, keeps its size within limits and remembers it; and the
// adapter's maker of it.
#include "mainwindow/VelkorAudioProcessorEditor.h"

#include "core/adapter/EditorFactory.h"
#include "core/access/EditorController.h"
#include "core/adapter/EditorSize.h"
#include "mainwindow/MainComp.h"

juce::AudioProcessorEditor* createVelkorEditor (juce::AudioProcessor& processor, EditorController& controller)
{
    return new VelkorAudioProcessorEditor (processor, controller);
}

VelkorAudioProcessorEditor::VelkorAudioProcessorEditor (juce::AudioProcessor& p, EditorController& c)
    : juce::AudioProcessorEditor (p), controller (c)
{
    mainComp = std::make_unique<MainComp> (controller);

    addAndMakeVisible (*mainComp);
    // MainComp gets a placeholder size here; the setSize call at the end runs resized(), which
    // gives it its real bounds.
    mainComp->setBounds (0, 0, 10, 10);

    // The corner shares the window's constrainer, so a drag keeps the size limits and the aspect
    // ratio set just below.
    resizeCorner = std::make_unique<juce::ResizableCornerComponent> (this, &constrainer);
    addAndMakeVisible (*resizeCorner);

    constrainer.setSizeLimits (EditorSize::minWidth, EditorSize::minHeight, EditorSize::maxWidth, EditorSize::maxHeight);
    constrainer.setFixedAspectRatio (EditorSize::aspectRatio);
    setResizable (true, false);     // the host may resize too, within the same limits
    setConstrainer (&constrainer);

    // Opens at the size last remembered for this instance. resized() then writes that size
    // straight back to the memory.
    setSize (controller.memory().getEditorWidth(), controller.memory().getEditorHeight());
}

VelkorAudioProcessorEditor::~VelkorAudioProcessorEditor() = default;

void VelkorAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

juce::Rectangle<int> VelkorAudioProcessorEditor::contentBoundsFor (int windowWidth, int windowHeight)
{
    // With a ratio of 2, a 1000x600 window gives a height of 500, which fits, so the result is
    // 1000x500. A 1000x400 window gives 500, which does not fit, so the next line is used.
    const auto heightForWidth = juce::roundToInt (windowWidth / EditorSize::aspectRatio);

    if (heightForWidth <= windowHeight)
        return { 0, 0, windowWidth, heightForWidth };

    // Here the height is full and the width is the height times the ratio: 400 * 2 = 800. The jmin
    // keeps rounding from pushing the width past the window.
    return { 0, 0, juce::jmin (windowWidth, juce::roundToInt (windowHeight * EditorSize::aspectRatio)), windowHeight };
}

void VelkorAudioProcessorEditor::resized()
{
    // The null checks keep resized() harmless if it runs before either child has been made.
    if (mainComp != nullptr)
        mainComp->setBounds (contentBoundsFor (getWidth(), getHeight()));

    if (resizeCorner != nullptr)
        resizeCorner->setBounds (getWidth() - 16, getHeight() - 16, 16, 16);

    // Every size change is remembered, whether the user dragged the corner or the host asked for
    // it.
    controller.memory().setEditorSize (getWidth(), getHeight());
}
