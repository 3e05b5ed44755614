// The look-and-feel that serves the plug-in's face from the embedded Liberation Sans.
#include "widgets/VelkorLookAndFeel.h"

#include "widgets/Fonts.h"

#include <VelkorFonts.h>

// Each instance builds its own regular and bold typefaces from the embedded font data.
VelkorLookAndFeel::VelkorLookAndFeel()
    : regular (juce::Typeface::createSystemTypefaceFor (VelkorFonts::LiberationSansRegular_ttf,
                                                        (size_t) VelkorFonts::LiberationSansRegular_ttfSize)),
      bold (juce::Typeface::createSystemTypefaceFor (VelkorFonts::LiberationSansBold_ttf,
                                                     (size_t) VelkorFonts::LiberationSansBold_ttfSize)),
      previousDefault (&juce::LookAndFeel::getDefaultLookAndFeel())
{
    // Fonts that ask for the default sans-serif face also resolve to this face through
    // getTypefaceForFont.
    setDefaultSansSerifTypefaceName (Fonts::faceName);
    juce::LookAndFeel::setDefaultLookAndFeel (this);
    juce::Typeface::clearTypefaceCache();   // forget faces resolved before we took over
}

VelkorLookAndFeel::~VelkorLookAndFeel()
{
    // The previous default comes back only if this one is still the default; a look-and-feel set
    // later stays.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
        juce::LookAndFeel::setDefaultLookAndFeel (previousDefault.get());

    // Cleared so that no typeface this instance served stays cached after it is gone.
    juce::Typeface::clearTypefaceCache();
}

juce::Typeface::Ptr VelkorLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    const auto name = font.getTypefaceName();

    // Only boldness picks the face: italic requests get the regular face.
    if (name == Fonts::faceName || name == juce::Font::getDefaultSansSerifFontName())
        return font.isBold() ? bold : regular;

    // Any other face name is resolved as LookAndFeel_V4 does it.
    return LookAndFeel_V4::getTypefaceForFont (font);
}
