// Fitting one line of text into its box, and drawing it there.
#include "widgets/TextFit.h"

namespace TextFit
{
namespace
{
    // The glyphs' ink may reach a little past their advance: keep a pixel of room for it.
    constexpr float inkRoom = 1.0f;

    // Finds the left edge for a text of the given width; vertical flags are ignored, because the
    // caller gives the baseline.
    float startX (juce::Rectangle<int> area, float textWidth, juce::Justification justification)
    {
        // Right-justified text ends a pixel short of the right edge, leaving room for its ink.
        if (justification.testFlags (juce::Justification::right))
            return (float) area.getRight() - inkRoom - textWidth;

        if (justification.testFlags (juce::Justification::horizontallyCentred))
            return (float) area.getX() + ((float) area.getWidth() - textWidth) * 0.5f;

        return (float) area.getX();
    }

    // Only across: a text may stand taller than its box, as the display's name does.
    void clipAcross (juce::Graphics& g, juce::Rectangle<int> area)
    {
        // The clip keeps its own top and bottom; only its left and right become the area's.
        const auto clip = g.getClipBounds();
        g.reduceClipRegion (clip.withX (area.getX()).withRight (area.getRight()));
    }
}

juce::Font fontToFit (const juce::Font& font, const juce::String& text, float width)
{
    // A width of 101 leaves a room of 100.
    const auto room = width - inkRoom;
    const auto natural = font.getStringWidthFloat (text);

    // A zero-width text also returns here, so the ratio below never divides by zero.
    if (natural <= room || natural <= 0.0f)
        return font;

    // With a room of 100, a text of natural width 110 gives a ratio of about 0.909, which is only
    // a narrowing. A text of 125 gives 0.8: the scale stops at 0.85 and the height becomes 0.8 /
    // 0.85 (about 0.94) of the font's, so 125 × 0.85 × 0.94 comes back to 100.
    const auto ratio = juce::jmax (0.0f, room) / natural;
    auto fitted = font;
    fitted.setHorizontalScale (font.getHorizontalScale() * juce::jmax (minHorizontalScale, ratio));

    if (ratio < minHorizontalScale)
        fitted.setHeight (font.getHeight() * ratio / minHorizontalScale);

    // Widths grow with the height exactly; this only settles a rounding step.
    while (fitted.getStringWidthFloat (text) > room && fitted.getHeight() > 1.0f)
        fitted.setHeight (fitted.getHeight() * 0.98f);

    return fitted;
}

void drawLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
               const juce::Font& font, juce::Justification justification)
{
    if (text.isEmpty() || area.isEmpty())
        return;

    // The font and the clip set below are undone when this function returns.
    const juce::Graphics::ScopedSaveState saved (g);
    clipAcross (g, area);
    g.setFont (fontToFit (font, text, (float) area.getWidth()));
    // No ellipsis, since the fitted font already makes the whole text fit.
    g.drawText (text, area, justification, false);
}

void drawLineCentredOn (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                        float centreX, const juce::Font& font)
{
    if (text.isEmpty() || area.isEmpty())
        return;

    const auto fitted = fontToFit (font, text, (float) area.getWidth());
    const auto width = fitted.getStringWidthFloat (text);
    // The upper bound is kept at least the area's left, so a text as wide as the area still has a
    // valid range. For example, in an area from 0 to 100, a text 40 wide centred on 90 would start
    // at 70; it is held at 59, ending a pixel short of the right edge.
    const auto left = juce::jlimit ((float) area.getX(), juce::jmax ((float) area.getX(), (float) area.getRight() - inkRoom - width),
                                    centreX - width * 0.5f);

    const juce::Graphics::ScopedSaveState saved (g);
    clipAcross (g, area);
    g.setFont (fitted);
    // The box is just the text's width plus its ink room, so centring inside it lands the text at
    // left.
    g.drawText (text, juce::Rectangle<float> (left, (float) area.getY(), width + inkRoom, (float) area.getHeight()),
                juce::Justification::centred, false);
}

void drawLineOnBaseline (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                         float baseline, const juce::Font& font, juce::Justification justification)
{
    if (text.isEmpty() || area.isEmpty())
        return;

    const auto fitted = fontToFit (font, text, (float) area.getWidth());

    const juce::Graphics::ScopedSaveState saved (g);
    clipAcross (g, area);

    juce::GlyphArrangement glyphs;
    // The glyphs sit on the given baseline, so the area's height never moves the text up or down.
    glyphs.addLineOfText (fitted, text, startX (area, fitted.getStringWidthFloat (text), justification), baseline);
    glyphs.draw (g);
}
} // namespace TextFit
