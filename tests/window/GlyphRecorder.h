// Paints a component through a renderer that notes every glyph it draws: where its ink lies and what clip cut it.
#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** A software renderer that also notes each glyph it draws: the glyph, the font, the bounds
    of its ink and the clip it was drawn under, both in the coordinates of the component that
    painted (origins and translations of the painting are followed).

    With it a test measures a text against its box the way the screen shows it: the glyphs
    that were drawn (a cut text or an ellipsis draws other glyphs than the text's own) and
    where their ink went (past a column, into an arrow, outside the clip).
*/
class GlyphRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    struct Glyph
    {
        int number;
        juce::Font font;
        juce::Rectangle<float> ink;
        juce::Rectangle<int> clip;
    };

    explicit GlyphRecorder (const juce::Image& target)
        : juce::LowLevelGraphicsSoftwareRenderer (target)
    {
    }

    /** Paints the component, and its children, into a new picture of its size and returns
        the glyphs it drew.
    */
    static std::vector<Glyph> paint (juce::Component& component, juce::Image* picture = nullptr)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
        GlyphRecorder recorder (image);

        {
            juce::Graphics g (recorder);
            component.paintEntireComponent (g, false);
        }

        if (picture != nullptr)
            *picture = image;

        return recorder.glyphs;
    }

    void setOrigin (juce::Point<int> o) override
    {
        offset += o.toFloat();
        juce::LowLevelGraphicsSoftwareRenderer::setOrigin (o);
    }

    void addTransform (const juce::AffineTransform& t) override
    {
        // Painting here only ever translates.
        EXPECT_TRUE (t.isOnlyTranslation());
        offset += { t.getTranslationX(), t.getTranslationY() };
        juce::LowLevelGraphicsSoftwareRenderer::addTransform (t);
    }

    void saveState() override
    {
        savedOffsets.push_back (offset);
        juce::LowLevelGraphicsSoftwareRenderer::saveState();
    }

    void restoreState() override
    {
        if (! savedOffsets.empty())
        {
            offset = savedOffsets.back();
            savedOffsets.pop_back();
        }

        juce::LowLevelGraphicsSoftwareRenderer::restoreState();
    }

    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
    {
        const auto& font = getFont();
        juce::Path outline;

        if (auto typeface = font.getTypefacePtr())
            typeface->getOutlineForGlyph (glyphNumber, outline);

        const auto ink = outline.getBoundsTransformed (juce::AffineTransform::scale (font.getHeight() * font.getHorizontalScale(),
                                                                                     font.getHeight())
                                                           .followedBy (t))
                             .translated (offset.x, offset.y);

        glyphs.push_back ({ glyphNumber, font, ink, getClipBounds().translated ((int) offset.x, (int) offset.y) });
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
    }

    std::vector<Glyph> glyphs;

private:
    juce::Point<float> offset;
    std::vector<juce::Point<float>> savedOffsets;
};

namespace GlyphCheck
{
    /** The glyphs that a text draws in this font: one per character that is not a space. */
    inline juce::Array<int> glyphsOf (const juce::Font& font, const juce::String& text)
    {
        juce::Array<int> numbers;
        juce::Array<float> offsets;
        font.getGlyphPositions (text, numbers, offsets);

        juce::Array<int> drawn;
        auto c = text.getCharPointer();

        for (int i = 0; i < numbers.size() && ! c.isEmpty(); ++i)
        {
            if (! c.isWhitespace())
                drawn.add (numbers[i]);

            ++c;
        }

        return drawn;
    }

    /** Takes the next text from the recorded glyphs, from `next` on: checks that the glyphs
        drawn are exactly the text's own (nothing cut, no ellipsis), that their ink lies
        inside `box`, and that no clip cut any of them. Returns the ink bounds of the text.
    */
    inline juce::Rectangle<float> expectWhole (const std::vector<GlyphRecorder::Glyph>& glyphs, size_t& next,
                                               const juce::String& text, juce::Rectangle<float> box)
    {
        SCOPED_TRACE ("\"" + text.toStdString() + "\"");
        juce::Rectangle<float> inkBounds;

        if (text.trim().isEmpty())
            return inkBounds;       // nothing to see

        if (next >= glyphs.size())
        {
            ADD_FAILURE() << "the text was not drawn";
            return inkBounds;
        }

        const auto expected = glyphsOf (glyphs[next].font, text);

        for (int i = 0; i < expected.size(); ++i, ++next)
        {
            if (next >= glyphs.size())
            {
                ADD_FAILURE() << "only " << i << " of " << expected.size() << " glyphs drawn";
                return inkBounds;
            }

            const auto& glyph = glyphs[next];
            EXPECT_EQ (glyph.number, expected[i]) << "glyph " << i << " is not the text's own";

            // Ink at the very edge of a box rounds onto its last pixel: half a pixel is allowed.
            EXPECT_TRUE (box.expanded (0.5f, 0.0f).contains (glyph.ink.withY (box.getY()).withHeight (0.0f)))
                << "glyph " << i << " ink " << glyph.ink.toString() << " outside " << box.toString();
            EXPECT_TRUE (glyph.clip.toFloat().expanded (0.5f).contains (glyph.ink))
                << "glyph " << i << " ink " << glyph.ink.toString() << " cut by the clip " << glyph.clip.toString();

            inkBounds = inkBounds.isEmpty() ? glyph.ink : inkBounds.getUnion (glyph.ink);
        }

        return inkBounds;
    }
}
