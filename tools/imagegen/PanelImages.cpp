// Painters of panel pictures: buttons, faces, backgrounds and frames.
#include "Drawing.h"
#include "Painters.h"

#include <cmath>

using namespace Drawing;

namespace
{
    // The library button's face: the body and the end cap are cut from one rounded shape
    // (drawn at twice the size they are shown at), so they meet without a seam.
    void paintLibButFace (juce::Graphics& g, juce::Rectangle<float> shape, int h)
    {
        // The gradient runs from y = 2 to h - 2 whatever the shape's x position, so the body and
        // the end cap shade alike and meet without a seam. The dark fill is the rim, left 2 px
        // wide by the reduced face.
        g.setColour (juce::Colour (0xff111315));
        g.fillRoundedRectangle (shape, 10.0f);
        g.setGradientFill (vertical (2.0f, (float) h - 2.0f, { juce::Colour (0xff646a71), juce::Colour (0xff41464c),
                                                               juce::Colour (0xff2f3337), juce::Colour (0xff25292c) }));
        g.fillRoundedRectangle (shape.reduced (2.0f), 8.0f);
        g.setColour (juce::Colours::white.withAlpha (0.22f));
        // The highlight starts and stops 9 px inside the shape's ends, so it stays clear of the
        // rounded corners.
        g.fillRect (shape.getX() + 9.0f, 3.0f, shape.getWidth() - 18.0f, 2.0f);
    }

    // Draws one nine-row band starting at row y. pressed swaps the light and dark bevel rows and
    // weakens the left highlight, so the face reads as pushed in.
    void paintCategoryFaceHalf (juce::Graphics& g, int w, int y, bool pressed)
    {
        // Nine rows, stretched to the button's height by the button.
        const juce::Colour top (pressed ? 0xff8c8c8c : 0xffe4e4e4);
        const juce::Colour bottom (pressed ? 0xffb9b9b9 : 0xffb1b1b1);
        g.setGradientFill (vertical ((float) y, (float) y + 9.0f, { top, bottom }));
        g.fillRect (0, y, w, 9);
        g.setColour (juce::Colour (pressed ? 0xff5a5a5a : 0xfff7f7f7));
        g.fillRect (1, y, w - 2, 1);
        g.setColour (juce::Colour (pressed ? 0xffcfcfcf : 0xff6e6e6e));
        g.fillRect (1, y + 8, w - 2, 1);
        g.setColour (juce::Colour (0xff767676));
        // The side borders cover all nine rows and are drawn after the top and bottom bevels, so
        // they overwrite the bevels' ends.
        g.fillRect (0, y, 1, 9);
        g.fillRect (w - 1, y, 1, 9);
        g.setColour (juce::Colours::white.withAlpha (pressed ? 0.1f : 0.45f));
        g.fillRect (1, y + 1, 1, 7);
        g.setColour (juce::Colours::black.withAlpha (0.12f));
        g.fillRect (w - 2, y + 1, 1, 7);
    }

    // Walnut cheeks: vertical grain from layered sine waves that wander along the height,
    // with per-pixel noise for the fibres. innerEdgeRight says which side faces the panel.
    void paintWood (juce::Graphics& g, int w, int h, bool innerEdgeRight, int seed)
    {
        // Built pixel by pixel in its own image and drawn in one call. The result depends only on
        // w, h and seed, so the same arguments give the same pixels on every run.
        juce::Image wood (juce::Image::RGB, w, h, false, juce::SoftwareImageType());
        const juce::Colour dark (0xff3b2110), light (0xff7d4c27);

        for (int y = 0; y < h; ++y)
        {
            // The per-row offset shifts each row's grain sideways by up to 3.8 px, so the grain
            // lines bend slowly down the height instead of running straight.
            const float wander = 2.6f * std::sin ((float) y * 0.0105f + (float) seed)
                               + 1.2f * std::sin ((float) y * 0.031f + 2.0f * (float) seed);

            for (int x = 0; x < w; ++x)
            {
                const float u = (float) x + wander;
                float grain = 0.5f + 0.28f * std::sin (u * 0.85f + (float) seed)
                                   + 0.16f * std::sin (u * 2.3f + 1.7f * (float) seed);
                // The integer division y / 7 repeats this noise term over each run of seven rows,
                // which gives short vertical streaks. The next term varies from pixel to pixel.
                grain += 0.22f * (hashNoise (x, y / 7, seed) - 0.5f);
                grain += 0.08f * (hashNoise (x, y, seed + 1) - 0.5f);

                // Darkens the outer columns and the end rows. At the outer column edgeShade is
                // 0.55 and reaches 1 from 4.5 px in. endShade is 0.6 on the first and last rows,
                // 0.6 + 4 / 12 ≈ 0.93 at row 4, and 1 from row 5.
                const float fromOuter = innerEdgeRight ? (float) x : (float) (w - 1 - x);
                const float edgeShade = juce::jlimit (0.0f, 1.0f, 0.55f + fromOuter / 10.0f);
                const float endShade = juce::jlimit (0.0f, 1.0f, 0.6f + (float) juce::jmin (y, h - 1 - y) / 12.0f);
                // Grain is clamped because its terms can exceed the 0 to 1 range: at most 0.5 +
                // 0.28 + 0.16 + 0.11 + 0.04 = 1.09.
                const auto colour = dark.interpolatedWith (light, juce::jlimit (0.0f, 1.0f, grain))
                                        .withMultipliedBrightness (edgeShade * endShade);
                wood.setPixelAt (x, y, colour);
            }
        }

        g.drawImageAt (wood, 0, 0);

        // A bevel where the cheek meets the panel.
        const int inner = innerEdgeRight ? w - 1 : 0;
        const int beside = innerEdgeRight ? w - 2 : 1;
        g.setColour (juce::Colour (0xff1a0e06));
        g.fillRect (inner, 0, 1, h);
        g.setColour (juce::Colours::white.withAlpha (0.18f));
        g.fillRect (beside, 0, 1, h);
    }
}

namespace Painters
{
    void envelopeBackground (juce::Graphics& g, int w, int h)
    {
        // Fills everything with the edge colour, then fills inside it, which leaves a one-pixel
        // frame.
        g.fillAll (Palette::edge);
        g.setGradientFill (vertical (1.0f, (float) h - 1.0f, { juce::Colour (0xff242a2e), juce::Colour (0xff181c1f) }));
        g.fillRect (1, 1, w - 2, h - 2);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRect (1, 1, w - 2, 1);

        // The dotted grid, a brighter dot where the major lines cross.
        for (int y = 4; y < h - 2; y += 6)
        {
            for (int x = 4; x < w - 2; x += 6)
            {
                const bool major = ((x - 4) / 6) % 4 == 0 && ((y - 4) / 6) % 4 == 0;
                g.setColour (juce::Colour (major ? 0xff5a666d : 0xff39434a));
                g.fillRect (x, y, 1, 1);
            }
        }
    }

    void glassOverlay (juce::Graphics& g, int w, int h)
    {
        // A curved reflection over the upper part, and a faint glow along the bottom edge.
        const float fw = (float) w, fh = (float) h;
        juce::Path sheen;
        sheen.startNewSubPath (2.0f, 1.0f);
        sheen.lineTo (fw - 2.0f, 1.0f);
        sheen.lineTo (fw - 2.0f, fh * 0.3f);
        // The curve runs from 0.3 h on the right to 0.48 h on the left, pulled down towards 0.62
        // h, so the sheen's lower edge sags.
        sheen.quadraticTo (fw * 0.45f, fh * 0.62f, 2.0f, fh * 0.48f);
        sheen.closeSubPath();

        g.setGradientFill (vertical (1.0f, fh * 0.6f, { juce::Colours::white.withAlpha (0.5f), juce::Colours::white.withAlpha (0.1f) }));
        g.fillPath (sheen);
        g.setGradientFill (vertical (fh - 8.0f, fh, { juce::Colours::white.withAlpha (0.0f), juce::Colours::white.withAlpha (0.14f) }));
        g.fillRect (2.0f, fh - 8.0f, fw - 4.0f, 7.0f);
    }

    void lcdBackground (juce::Graphics& g, int w, int h)
    {
        // The yellow rim, then the light-blue face with its dot matrix.
        g.setGradientFill (vertical (0.0f, (float) h, { juce::Colour (0xfff0d35a), juce::Colour (0xffc99c1c), juce::Colour (0xffa57a0e) }));
        g.fillAll();

        // The face sits 3 px inside the rim. It is drawn over a dark rounded rectangle 1 px
        // larger, which becomes its outline.
        const juce::Rectangle<float> face (3.0f, 3.0f, (float) w - 6.0f, (float) h - 6.0f);
        g.setColour (juce::Colour (0xff5e4a0a));
        g.fillRoundedRectangle (face.expanded (1.0f), 2.5f);
        g.setGradientFill (vertical (face.getY(), face.getBottom(), { juce::Colour (0xffc4e8f6), juce::Colour (0xffa2d6ec), juce::Colour (0xff86c4e0) }));
        g.fillRoundedRectangle (face, 2.0f);

        g.setColour (juce::Colour (0xff2c6d8c).withAlpha (0.1f));

        // 2 × 2 dots every 3 px, leaving one-pixel gaps, kept 5 px inside the picture's edges.
        for (int y = 5; y < h - 5; y += 3)
            for (int x = 5; x < w - 5; x += 3)
                g.fillRect (x, y, 2, 2);

        // Drawn last, so this 4 px shadow lies over the top dots as well.
        g.setGradientFill (vertical (face.getY(), face.getY() + 4.0f, { juce::Colours::black.withAlpha (0.25f), juce::Colours::black.withAlpha (0.0f) }));
        g.fillRect (face.withHeight (4.0f));
    }

    void listBackground (juce::Graphics& g, int w, int h)
    {
        g.setGradientFill (vertical (0.0f, (float) h, { juce::Colour (0xff44525f), juce::Colour (0xff2b353f), juce::Colour (0xff161c22) }));
        g.fillAll();
        // A diagonal sheen that fades from the top-left corner towards (w, h / 2).
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.08f), 0.0f, 0.0f,
                                                 juce::Colours::white.withAlpha (0.0f), (float) w, (float) h * 0.5f, false));
        g.fillAll();
    }

    void scrollThumb (juce::Graphics& g, int w, int h)
    {
        const juce::Rectangle<float> thumb (1.0f, 0.5f, (float) w - 2.0f, (float) h - 1.0f);
        g.setGradientFill (horizontal (thumb.getX(), thumb.getRight(), { juce::Colour (0xff575c61), juce::Colour (0xffb2b7bc),
                                                                         juce::Colour (0xff7a7f84), juce::Colour (0xff41454a) }));
        g.fillRoundedRectangle (thumb, 4.0f);
        g.setColour (juce::Colour (0xff17191b));
        g.drawRoundedRectangle (thumb, 4.0f, 1.0f);

        const float centre = (float) h * 0.5f;

        // Seven ribs 4 px apart, centred on the thumb. Each is a dark row above a light row. With
        // h = 40 the dark rows fall at 7, 11 and so on up to 31.
        for (int rib = -3; rib <= 3; ++rib)
        {
            const float y = centre + (float) rib * 4.0f - 1.0f;
            g.setColour (juce::Colour (0xff2f3336));
            g.fillRect (6.0f, y, (float) w - 12.0f, 1.0f);
            g.setColour (juce::Colour (0xffd3d7da));
            g.fillRect (6.0f, y + 1.0f, (float) w - 12.0f, 1.0f);
        }
    }

    void libButBody (juce::Graphics& g, int w, int h)
    {
        // Only the left end is rounded: the button draws its end cap over the right end.
        paintLibButFace (g, { 0.0f, 0.0f, (float) w + 40.0f, (float) h }, h);
    }

    void libButEnd (juce::Graphics& g, int w, int h)
    {
        // The shape's right edge is the picture's right edge and it starts 50 px back. When w is
        // less than 50, the left rounding falls outside the picture.
        paintLibButFace (g, { (float) w - 50.0f, 0.0f, 50.0f, (float) h }, h);
    }

    void categoryButtonFace (juce::Graphics& g, int w, int h)
    {
        // The upper nine rows are the face that the category buttons show; the lower nine the
        // same face pushed in.
        paintCategoryFaceHalf (g, w, 0, false);
        paintCategoryFaceHalf (g, w, h / 2, true);
    }

    void sequencerBackground (juce::Graphics& g, int w, int h)
    {
        g.fillAll (Palette::edge);
        g.setGradientFill (vertical (1.0f, (float) h - 1.0f, { juce::Colour (0xff2a2f33), juce::Colour (0xff1d2023) }));
        g.fillRect (1, 1, w - 2, h - 2);

        // Every other step a shade lighter; a brighter line between groups of four steps.
        const float step = (float) (w - 2) / 16.0f;

        // Each of the 16 steps is (w - 2) / 16 px wide, for example 20 px when w is 322. Step 0
        // gets no divider because the frame already marks that edge. Dividers start at row 17,
        // below the button strip.
        for (int i = 0; i < 16; ++i)
        {
            const float x = 1.0f + (float) i * step;

            if (i % 2 == 1)
            {
                g.setColour (juce::Colours::white.withAlpha (0.03f));
                g.fillRect (x, 1.0f, step, (float) h - 2.0f);
            }

            if (i > 0)
            {
                g.setColour (juce::Colours::white.withAlpha (i % 4 == 0 ? 0.12f : 0.04f));
                g.fillRect (x, 17.0f, 1.0f, (float) h - 18.0f);
            }
        }

        // The strip of step buttons along the top.
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        // Drawn after the step shading, so it darkens the shading's top 16 rows as well.
        g.fillRect (1, 1, w - 2, 16);
        g.setColour (juce::Colour (0xff3e444a));
        g.fillRect (1, 17, w - 2, 1);
    }

    void woodSideLeft (juce::Graphics& g, int w, int h)   { paintWood (g, w, h, true, 3); }
    void woodSideRight (juce::Graphics& g, int w, int h)  { paintWood (g, w, h, false, 7); }
}
