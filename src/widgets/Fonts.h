// The plug-in's one text face, asked for by height and style.
#pragma once

#include <juce_graphics/juce_graphics.h>

/** Every text the plug-in draws is in one face. VelkorLookAndFeel serves this name (and JUCE's
    default sans-serif name, which JUCE's own widgets ask for) from the embedded Liberation Sans,
    which has Arial's metrics.
*/
namespace Fonts
{
    inline constexpr const char* faceName = "Arial";

    /** The plug-in's face at a height in pixels, with juce::Font style flags. */
    inline juce::Font sans (float height, int styleFlags = juce::Font::plain)
    {
        return juce::Font (faceName, height, styleFlags);
    }
}
