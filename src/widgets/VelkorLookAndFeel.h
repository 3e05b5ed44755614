// The plug-in's look-and-feel, with the plug-in's face served from the embedded font.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The plug-in's look-and-feel: JUCE's own look, with every text in Fonts::faceName (and the default
    sans-serif face, which JUCE's widgets use) drawn in the embedded Liberation Sans, a face
    with Arial's metrics, so the editor looks the same whatever fonts the machine has.

    While it exists it is the default look-and-feel, because JUCE resolves typefaces through
    the default one; when it goes, the default that it replaced comes back. Hold it through
    juce::SharedResourcePointer so that all editors of a plug-in share one.
*/
class VelkorLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VelkorLookAndFeel();
    ~VelkorLookAndFeel() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

private:
    juce::Typeface::Ptr regular, bold;
    juce::WeakReference<juce::LookAndFeel> previousDefault;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelkorLookAndFeel)
};
