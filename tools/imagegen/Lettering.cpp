// Our own monoline capitals for wordmarks and logos.
#include "Lettering.h"

#include <vector>

namespace Lettering
{
    namespace
    {
        using Polyline = std::vector<juce::Point<float>>;

        // A letter as straight-line strokes in cap-height units, so one table serves every size;
        // centreLines multiplies each coordinate by capHeight.
        struct Glyph
        {
            // The advance before stroke width and tracking are added. 'I' uses 0 here, so it
            // advances only strokeWidth + tracking.
            float width;                       // in cap heights
            std::vector<Polyline> strokes;     // y runs from 0 (top) to 1 (baseline)
            // Indexed like strokes. A stroke past the end of this vector is drawn open, which lets
            // most letters leave it empty. D and O close their single stroke.
            std::vector<bool> closed;          // per stroke; empty means all open
        };

        // Builds the glyph fresh on each call. Any character not listed here, lower case and space
        // among them, gets width 0.4 and no strokes, so it only moves the pen. At the default
        // style a space advances 0.4 * 20 + 3 + 4 = 15 px.
        Glyph glyphFor (juce::juce_wchar c)
        {
            switch (c)
            {
                case 'A': return { 0.62f, { { { 0, 1 }, { 0, 0 }, { 0.62f, 0 }, { 0.62f, 1 } },
                                            { { 0, 0.55f }, { 0.62f, 0.55f } } }, {} };
                // One stroke for both bowls: it starts and ends at the waist's inner point (0.4,
                // 0.47), so the top bowl runs back into the lower one with no extra subpath.
                case 'B': return { 0.62f, { { { 0.4f, 0.47f }, { 0.54f, 0.47f }, { 0.54f, 0 }, { 0, 0 }, { 0, 1 },
                                              { 0.62f, 1 }, { 0.62f, 0.47f }, { 0.4f, 0.47f } } }, {} };
                case 'D': return { 0.62f, { { { 0, 0 }, { 0.44f, 0 }, { 0.62f, 0.2f }, { 0.62f, 0.8f },
                                              { 0.44f, 1 }, { 0, 1 } } }, { true } };
                case 'E': return { 0.56f, { { { 0.56f, 0 }, { 0, 0 }, { 0, 1 }, { 0.56f, 1 } },
                                            { { 0, 0.48f }, { 0.44f, 0.48f } } }, {} };
                case 'H': return { 0.62f, { { { 0, 0 }, { 0, 1 } }, { { 0.62f, 0 }, { 0.62f, 1 } },
                                            { { 0, 0.5f }, { 0.62f, 0.5f } } }, {} };
                case 'I': return { 0.0f, { { { 0, 0 }, { 0, 1 } } }, {} };
                case 'K': return { 0.6f, { { { 0, 0 }, { 0, 1 } }, { { 0.6f, 0 }, { 0.02f, 0.56f } },
                                           { { 0.24f, 0.38f }, { 0.6f, 1 } } }, {} };
                case 'L': return { 0.52f, { { { 0, 0 }, { 0, 1 }, { 0.52f, 1 } } }, {} };
                case 'M': return { 0.78f, { { { 0, 1 }, { 0, 0 }, { 0.39f, 0.55f }, { 0.78f, 0 }, { 0.78f, 1 } } }, {} };
                case 'O': return { 0.64f, { { { 0, 0 }, { 0.64f, 0 }, { 0.64f, 1 }, { 0, 1 } } }, { true } };
                case 'P': return { 0.6f, { { { 0, 1 }, { 0, 0 }, { 0.6f, 0 }, { 0.6f, 0.52f }, { 0, 0.52f } } }, {} };
                case 'R': return { 0.6f, { { { 0, 1 }, { 0, 0 }, { 0.6f, 0 }, { 0.6f, 0.52f }, { 0, 0.52f } },
                                           { { 0.3f, 0.52f }, { 0.6f, 1 } } }, {} };
                case 'S': return { 0.58f, { { { 0.58f, 0 }, { 0, 0 }, { 0, 0.5f }, { 0.58f, 0.5f },
                                              { 0.58f, 1 }, { 0, 1 } } }, {} };
                case 'U': return { 0.62f, { { { 0, 0 }, { 0, 1 }, { 0.62f, 1 }, { 0.62f, 0 } } }, {} };
                case 'V': return { 0.64f, { { { 0, 0 }, { 0.32f, 1 }, { 0.64f, 0 } } }, {} };
                case 'Y': return { 0.64f, { { { 0, 0 }, { 0.32f, 0.5f }, { 0.64f, 0 } },
                                            { { 0.32f, 0.5f }, { 0.32f, 1 } } }, {} };
                default:  return { 0.4f, {}, {} };
            }
        }

        // Lays out the stroke centre lines with the pen starting at x = 0, the cap top at y = 0
        // and the baseline at y = capHeight. Each stroke becomes its own subpath, so strokes that
        // meet are joined only by the stroke width drawn over them.
        juce::Path centreLines (const juce::String& text, const Style& style)
        {
            juce::Path path;
            float x = 0.0f;

            for (auto c : text)
            {
                const auto glyph = glyphFor (c);

                for (size_t s = 0; s < glyph.strokes.size(); ++s)
                {
                    const auto& stroke = glyph.strokes[s];
                    // Every stroke in the table has at least two points, which reading stroke[0]
                    // here relies on.
                    path.startNewSubPath (x + stroke[0].x * style.capHeight, stroke[0].y * style.capHeight);

                    for (size_t i = 1; i < stroke.size(); ++i)
                        path.lineTo (x + stroke[i].x * style.capHeight, stroke[i].y * style.capHeight);

                    // The size test is what lets an empty closed vector mean that every stroke is
                    // open.
                    if (s < glyph.closed.size() && glyph.closed[s])
                        path.closeSubPath();
                }

                // The advance adds the stroke width because the ink reaches half a stroke beyond
                // the centre line on each side. At the default style, 'A' advances 0.62 * 20 + 3 +
                // 4 = 19.4 px.
                x += glyph.width * style.capHeight + style.strokeWidth + style.tracking;
            }

            return path;
        }
    }

    juce::Path outline (const juce::String& text, const Style& style)
    {
        // The corners are rounded on the thin centre lines before stroking, so the stroked ink
        // inherits the curves. The radius scales with size: 0.14 * 20 = 2.8 px at the default cap
        // height.
        const auto rounded = centreLines (text, style).createPathWithRoundedCorners (style.capHeight * 0.14f);
        juce::Path ink;
        juce::PathStrokeType (style.strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (ink, rounded);

        // The ink starts half a stroke left of and above the centre lines. Moving the bounds'
        // corner to (0, 0) makes the result independent of that overhang. Empty text gives an
        // empty path with empty bounds.
        const auto bounds = ink.getBounds();
        ink.applyTransform (juce::AffineTransform::translation (-bounds.getX(), -bounds.getY()));
        return ink;
    }

    juce::Path placed (const juce::String& text, const Style& style, juce::Point<float> topLeft)
    {
        // Built in two steps, so the ink's corner lands exactly on topLeft whatever the stroke
        // width is.
        auto ink = outline (text, style);
        ink.applyTransform (juce::AffineTransform::translation (topLeft.x, topLeft.y));
        return ink;
    }
}
