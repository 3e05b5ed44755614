// The editor window that the host opens: a thin shell around MainComp.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "widgets/VelkorLookAndFeel.h"

class EditorController;
class MainComp;

// The window that the host opens. A thin shell around MainComp: it remembers its size in the
// editor's memory, so the next window of the same instance opens where the user left it.
//
// The window keeps the layout's proportions (EditorSize::aspectRatio) within its size limits,
// whether the user drags its corner or the host asks for a size. A host that sets another
// size all the same gets MainComp at the largest size of those proportions that fits, at the
// top left, with black around it: every section and the keyboard drawer's handle stay inside.
class VelkorAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    /** The window of the processor, which sees the plug-in through the controller. */
    VelkorAudioProcessorEditor (juce::AudioProcessor& processor, EditorController& controller);
    ~VelkorAudioProcessorEditor() override;

    /** Where MainComp goes in a window of this size: the largest area of the layout's
        proportions that fits, at the top left.
    */
    static juce::Rectangle<int> contentBoundsFor (int windowWidth, int windowHeight);

    void paint (juce::Graphics&) override;
    void resized() override;

    MainComp* getMainComp() const noexcept      { return mainComp.get(); }

private:
    EditorController& controller;
    // Declared before every child, so that the plug-in's face resolves to the embedded font for all of them.
    juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
    juce::TooltipWindow tooltipWindow { nullptr, 700 };
    juce::ComponentBoundsConstrainer constrainer;
    // Children go in reverse order of declaration: the resize corner first, then MainComp.
    std::unique_ptr<MainComp> mainComp;
    std::unique_ptr<juce::ResizableCornerComponent> resizeCorner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelkorAudioProcessorEditor)
};
