// The editor window that the host opens: a thin shell around MainComp.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "widgets/VelkorLookAndFeel.h"

class VelkorAudioProcessor;
class MainComp;

// The window that the host opens. A thin shell around MainComp: it remembers its size in the
// processor so the next window of the same instance opens where the user left it.
class VelkorAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit VelkorAudioProcessorEditor (VelkorAudioProcessor&);
    ~VelkorAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    MainComp* getMainComp() const noexcept      { return mainComp.get(); }

private:
    VelkorAudioProcessor& processor;
    // Declared before every child, so that "Arial" resolves to the embedded face for all of them.
    juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
    juce::TooltipWindow tooltipWindow { nullptr, 700 };
    juce::ComponentBoundsConstrainer constrainer;
    // Children go in reverse order of declaration: the resize corner first, then MainComp.
    std::unique_ptr<MainComp> mainComp;
    std::unique_ptr<juce::ResizableCornerComponent> resizeCorner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelkorAudioProcessorEditor)
};
