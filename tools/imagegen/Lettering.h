// Our own monoline capitals for wordmarks and logos.
#pragma once

#include <juce_graphics/juce_graphics.h>

/** Our own monoline capitals for the wordmarks and logos: straight strokes with rounded
    corners, so that no installed font is needed and every run draws the same pixels.
    Only the letters that the pictures spell are defined; other characters advance like a
    space.
*/
namespace Lettering
{
    struct Style
    {
        float capHeight = 20.0f;
        float strokeWidth = 3.0f;
        float tracking = 4.0f;      // extra space between letters, in pixels
    };

    /** The outline of the stroked text, its ink's top-left corner at (0, 0). */
    juce::Path outline (const juce::String& text, const Style& style);

    /** The outline placed with its ink's top-left corner at the given point. */
    juce::Path placed (const juce::String& text, const Style& style, juce::Point<float> topLeft);
}
