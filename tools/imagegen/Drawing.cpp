// Shared drawing helpers of the painters.
#include "Drawing.h"

namespace Drawing
{
    // Shared by vertical and horizontal: the first colour sits at from, the last at to, and each
    // colour between them at i / (n - 1), so three colours put the middle one at 0.5; it needs at
    // least two colours.
    static juce::ColourGradient spread (juce::Point<float> from, juce::Point<float> to,
                                        std::initializer_list<juce::Colour> colours)
    {
        jassert (colours.size() >= 2);
        const auto* c = colours.begin();
        juce::ColourGradient gradient (c[0], from, c[colours.size() - 1], to, false);

        for (size_t i = 1; i + 1 < colours.size(); ++i)
            gradient.addColour ((double) i / (double) (colours.size() - 1), c[i]);

        return gradient;
    }

    // Both points have x 0, so the colour depends only on y.
    juce::ColourGradient vertical (float y0, float y1, std::initializer_list<juce::Colour> colours)
    {
        return spread ({ 0.0f, y0 }, { 0.0f, y1 }, colours);
    }

    juce::ColourGradient horizontal (float x0, float x1, std::initializer_list<juce::Colour> colours)
    {
        return spread ({ x0, 0.0f }, { x1, 0.0f }, colours);
    }

    void paintFrames (juce::Graphics& g, int frameCount, int pitch, int cellWidth, int height,
                      const std::function<void (juce::Graphics&, int)>& paintFrame)
    {
        for (int frame = 0; frame < frameCount; ++frame)
        {
            // Restoring the state after each frame undoes its clip and origin; without that the
            // clips would intersect and the origins would add up, putting frame 2 at 3 * pitch.
            juce::Graphics::ScopedSaveState state (g);
            // The clip is set in strip coordinates before the origin moves; the painter then sees
            // its frame's left column as x 0.
            g.reduceClipRegion (frame * pitch, 0, cellWidth, height);
            g.setOrigin (frame * pitch, 0);
            paintFrame (g, frame);
        }
    }

    float hashNoise (int x, int y, int seed)
    {
        auto h = (juce::uint32) x * 0x8da6b343u ^ (juce::uint32) y * 0xd8163841u ^ (juce::uint32) seed * 0xcb1ab31fu;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        // The low 16 bits over 65536 give values from 0 up to 65535/65536, and equal inputs always
        // give the same value.
        return (float) (h & 0xffffu) / 65536.0f;
    }

    void line (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float thickness)
    {
        juce::Path path;
        path.startNewSubPath (from);
        path.lineTo (to);
        // The round caps carry the stroke half its thickness past each end point.
        g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
    }
}
