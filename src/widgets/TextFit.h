// One line of text made to fit its box: narrowed, then made smaller, never cut.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One line of text drawn whole inside its box.

    A text wider than its box is first set narrower (down to minHorizontalScale of the
    font's width), then, when that is not enough, in a smaller font; it is never cut and
    never ends in an ellipsis. A text that fits keeps the font it was given. The drawing is
    clipped to the box's left and right edges, so nothing reaches a neighbouring column or
    picture (a text may stand taller than its box, as the display's name does).

    Program names hold up to 16 characters of any width ("WWWWWWWWWWWWWWWW"); every box
    that shows one is wide enough for the fitted font to stay readable.
*/
namespace TextFit
{
    /** How far a font is narrowed before it is made smaller. */
    constexpr float minHorizontalScale = 0.85f;

    /** The font in which the text fits `width` pixels: the font itself when it fits. */
    juce::Font fontToFit (const juce::Font& font, const juce::String& text, float width);

    /** Draws the text on one line inside the area, in the font fitted to the area's width,
        placed by the justification, clipped across to the area. The graphics' state (font, clip)
        is as it was afterwards.
    */
    void drawLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                   const juce::Font& font, juce::Justification justification);

    /** The same, centred on centreX as far as the area allows: a text that would reach past
        one of the area's ends there moves inwards, so it keeps its place when it fits.
    */
    void drawLineCentredOn (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                            float centreX, const juce::Font& font);

    /** The same on a given baseline, so that a narrowed or smaller text still stands on the
        line of its neighbours: the justification places it across only.
    */
    void drawLineOnBaseline (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                             float baseline, const juce::Font& font, juce::Justification justification);
}
