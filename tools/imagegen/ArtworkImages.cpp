// Painters of the logos, wordmarks and the about panel's pictures.
#include "Drawing.h"
#include "Lettering.h"
#include "Painters.h"

using namespace Drawing;

namespace
{
    // Lettering with a dark rim, so that it reads on light and dark backgrounds alike.
    void fillWithRim (juce::Graphics& g, const juce::Path& ink, const juce::FillType& fill, float rim)
    {
        // The rim is stroked first and the fill is drawn over it; a stroke straddles the outline,
        // so only its outer half stays visible, e.g. a rim of 4 leaves a 2 px dark band.
        g.setColour (juce::Colour (0xd0101112));
        g.strokePath (ink, juce::PathStrokeType (rim, juce::PathStrokeType::curved));
        g.setFillType (fill);
        g.fillPath (ink);
    }

    void paintMiniKnob (juce::Graphics& g, juce::Point<float> c)
    {
        // A 6.4 px dark disc under a 5.0 px metal cap leaves a 0.7 px dark ring; the pointer runs
        // from 2.4 to 0.8 above the centre.
        g.setColour (juce::Colour (0xff0c0d0e));
        g.fillEllipse (juce::Rectangle<float> (6.4f, 6.4f).withCentre (c));
        g.setGradientFill (vertical (c.y - 2.6f, c.y + 2.6f, { juce::Colour (0xffb0b5ba), juce::Colour (0xff54595e) }));
        g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (c));
        g.setColour (Palette::ink);
        g.fillRect (c.x - 0.5f, c.y - 2.4f, 1.0f, 1.6f);
    }
}

namespace Painters
{
    void synthLogo (juce::Graphics& g, int, int)
    {
        // Sits on the editor's amber panel: dark lettering with a soft shadow.
        const Lettering::Style big { 64.0f, 11.0f, 6.0f };
        const Lettering::Style small { 26.0f, 5.0f, 8.0f };
        const auto mopho = Lettering::placed ("MOPHO", big, { 18.0f, 22.0f });
        const auto mophoBounds = mopho.getBounds();
        // KEYBOARD is measured unplaced so that it can be placed with its right edge flush with
        // MOPHO's right edge.
        const auto keyboardWidth = Lettering::outline ("KEYBOARD", small).getBounds().getWidth();
        const auto keyboard = Lettering::placed ("KEYBOARD", small, { mophoBounds.getRight() - keyboardWidth, 118.0f });
        const auto keyboardBounds = keyboard.getBounds();

        juce::Path rule;
        // The rule starts at MOPHO's left edge, stops 12 px short of KEYBOARD and is centred on
        // KEYBOARD's middle; a radius of half its 5 px height rounds the ends fully.
        rule.addRoundedRectangle (mophoBounds.getX(), keyboardBounds.getCentreY() - 2.5f,
                                  keyboardBounds.getX() - 12.0f - mophoBounds.getX(), 5.0f, 2.5f);

        juce::Path all (mopho);
        all.addPath (keyboard);
        all.addPath (rule);

        // All three shapes share one shadow, offset by 2 and 3 px and drawn first so that the
        // lettering covers it.
        g.setColour (juce::Colours::black.withAlpha (0.22f));
        g.fillPath (all, juce::AffineTransform::translation (2.0f, 3.0f));

        g.setGradientFill (vertical (mophoBounds.getY(), mophoBounds.getBottom(), { juce::Colour (0xff25282b), juce::Colour (0xff0b0c0d) }));
        g.fillPath (mopho);
        g.setColour (Palette::panel);
        g.fillPath (keyboard);
        g.fillPath (rule);
    }

    void synthMakerWordmark (juce::Graphics& g, int w, int h)
    {
        // Sits on a dark section of the panel: our own name in light letters between two
        // amber rules.
        const Lettering::Style style { 17.0f, 4.0f, 5.0f };
        const auto letters = Lettering::outline ("VELKOR", style);
        const auto size = letters.getBounds();
        // The word is centred in the image, e.g. w 200 and a width of 80 give x 60.
        const float x = ((float) w - size.getWidth()) * 0.5f;
        const float y = ((float) h - size.getHeight()) * 0.5f;

        g.setColour (Palette::ink);
        g.fillPath (letters, juce::AffineTransform::translation (x, y));

        // Each rule keeps 14 px from the letters and starts 8 px from the edge, so its length is x
        // - 22; with x 60 it runs from 8 to 46. It shrinks to nothing when the margin is under 22
        // px.
        const float rule = juce::jmax (0.0f, x - 22.0f);
        g.setColour (Palette::amber);
        g.fillRoundedRectangle (8.0f, (float) h * 0.5f - 1.5f, rule, 3.0f, 1.5f);
        g.fillRoundedRectangle (x + size.getWidth() + 14.0f, (float) h * 0.5f - 1.5f, rule, 3.0f, 1.5f);
    }

    void makerLogo (juce::Graphics& g, int w, int)
    {
        // Our own mark, shown over the darkened editor below the about box.
        const Lettering::Style big { 66.0f, 12.0f, 7.0f };
        const Lettering::Style small { 22.0f, 4.0f, 14.0f };

        auto name = Lettering::outline ("VELKOR", big);
        const auto nameSize = name.getBounds();
        // The bounds are read again after the move because AUDIO and the rules are placed against
        // the name's final position.
        name.applyTransform (juce::AffineTransform::translation (((float) w - nameSize.getWidth()) * 0.5f, 16.0f));
        const auto nameBounds = name.getBounds();

        auto audio = Lettering::outline ("AUDIO", small);
        const auto audioSize = audio.getBounds();
        audio.applyTransform (juce::AffineTransform::translation (((float) w - audioSize.getWidth()) * 0.5f, nameBounds.getBottom() + 22.0f));
        const auto audioBounds = audio.getBounds();

        fillWithRim (g, name, juce::FillType (vertical (nameBounds.getY(), nameBounds.getBottom(), { Palette::amberLight, Palette::amber, Palette::amberDeep })), 4.0f);
        fillWithRim (g, audio, juce::FillType (Palette::ink), 3.0f);

        juce::Path rules;
        const float ruleY = audioBounds.getCentreY() - 1.5f;
        // The two rules fill the space between the name's edges and AUDIO with an 18 px gap on
        // each side, centred on AUDIO's middle; with both words centred they come out the same
        // length.
        rules.addRoundedRectangle (nameBounds.getX(), ruleY, audioBounds.getX() - 18.0f - nameBounds.getX(), 3.0f, 1.5f);
        rules.addRoundedRectangle (audioBounds.getRight() + 18.0f, ruleY, nameBounds.getRight() - audioBounds.getRight() - 18.0f, 3.0f, 1.5f);
        fillWithRim (g, rules, juce::FillType (Palette::amber), 2.0f);
    }

    void aboutBackground (juce::Graphics& g, int w, int h)
    {
        // Light card with the plug-in's name at the top left (the version and the dedication
        // are written below it by the panel), and a dark band for the notice line.
        const juce::Rectangle<float> card (0.5f, 0.5f, (float) w - 1.0f, (float) h - 1.0f);
        juce::Path shape;
        shape.addRoundedRectangle (card, 12.0f);

        {
            // The clip lasts only for this block; if it stayed, it would also cut away the outer
            // half of the border stroked below.
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (shape);
            // The light area covers rows 0 to 214, the amber stripe overlaps its last 2 rows up to
            // 216, and the dark band fills the rest.
            g.setGradientFill (vertical (0.0f, 214.0f, { juce::Colour (0xfff4f1ea), juce::Colour (0xffd9d4c6) }));
            g.fillRect (0, 0, w, 214);
            g.setColour (Palette::amber);
            g.fillRect (0, 212, w, 4);
            g.setGradientFill (vertical (216.0f, (float) h, { juce::Colour (0xff2e3337), juce::Colour (0xff1c1f22) }));
            g.fillRect (0, 216, w, h - 216);
        }

        g.setColour (juce::Colour (0xff6d6a60));
        g.strokePath (shape, juce::PathStrokeType (1.0f));

        g.setColour (juce::Colour (0xff2a2f33));
        g.fillPath (Lettering::placed ("MOPHO KBD", { 26.0f, 5.0f, 4.0f }, { 36.0f, 30.0f }));
        g.setColour (Palette::amberDeep);
        g.fillPath (Lettering::placed ("VELKOR", { 13.0f, 3.0f, 7.0f }, { 37.0f, 72.0f }));
    }

    void synthPhoto (juce::Graphics& g, int, int)
    {
        // A small keyboard synth seen from above: walnut cheeks, a dark panel with a display
        // and two rows of knobs, the two wheels and 32 keys from F to C.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.35f), 80.0f, 86.0f,
                                                 juce::Colours::black.withAlpha (0.0f), 150.0f, 86.0f, true));
        // The shadow is a radial gradient from 80, 86 that fades out by 150, so it vanishes just
        // before the ellipse's ends.
        g.fillEllipse (6.0f, 80.0f, 148.0f, 12.0f);

        // The cheeks are 10 px wide at both sides, and the panel from 13 to 147 fits exactly
        // between them.
        for (const float x : { 3.0f, 147.0f })
        {
            g.setGradientFill (horizontal (x, x + 10.0f, { juce::Colour (0xff7a4a26), juce::Colour (0xff4e2c14) }));
            g.fillRoundedRectangle (x, 12.0f, 10.0f, 76.0f, 2.5f);
        }

        g.setGradientFill (vertical (14.0f, 48.0f, { juce::Colour (0xff363b40), juce::Colour (0xff24282c) }));
        g.fillRect (13.0f, 14.0f, 134.0f, 34.0f);
        g.setColour (Palette::amber);
        g.fillRect (13.0f, 14.0f, 134.0f, 2.0f);

        g.setColour (juce::Colour (0xffc99c1c));
        // The 26 by 10 frame leaves a 1 px border around the 24 by 8 screen.
        g.fillRect (18.0f, 21.0f, 26.0f, 10.0f);
        g.setColour (juce::Colour (0xffa2d6ec));
        g.fillRect (19.0f, 22.0f, 24.0f, 8.0f);

        for (int i = 0; i < 3; ++i)
        {
            // Of the three buttons, only the first is lit.
            g.setColour (i == 0 ? Palette::amber : juce::Colour (0xff6b7075));
            g.fillRect (18.0f + (float) i * 9.0f, 37.0f, 7.0f, 4.0f);
        }

        // Eleven knobs per row, 8.6 px apart, from 53 to 139, with the rows 13 px apart.
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 11; ++i)
                paintMiniKnob (g, { 53.0f + (float) i * 8.6f, 25.0f + (float) row * 13.0f });

        g.setColour (juce::Colour (0xff1a1d20));
        g.fillRect (13.0f, 48.0f, 134.0f, 40.0f);

        for (const float x : { 17.0f, 25.0f })
        {
            g.setColour (juce::Colour (0xff08090a));
            g.fillRoundedRectangle (x, 55.0f, 7.0f, 26.0f, 1.5f);
            g.setGradientFill (vertical (56.0f, 80.0f, { juce::Colour (0xff3a3e42), juce::Colour (0xffa3a8ad), juce::Colour (0xff3a3e42) }));
            g.fillRect (x + 1.5f, 56.5f, 4.0f, 23.0f);
        }

        const float keysLeft = 35.0f, keysRight = 145.0f;
        // Nineteen white keys share the 110 px, about 5.79 px each, with a 0.8 px gap cut from
        // each.
        const float whiteWidth = (keysRight - keysLeft) / 19.0f;

        for (int k = 0; k < 19; ++k)
        {
            const float x = keysLeft + (float) k * whiteWidth;
            g.setGradientFill (vertical (51.0f, 86.0f, { juce::Colour (0xffdedcd4), juce::Colour (0xfffbfaf5) }));
            g.fillRect (x, 51.0f, whiteWidth - 0.8f, 35.0f);
        }

        // Counting from F, black keys follow the 1st, 2nd, 3rd, 5th and 6th white key.
        for (int k = 0; k < 18; ++k)
        {
            // k is the boundary after white key k. Of the 18 boundaries, k 3, 6, 10, 13 and 17 are
            // skipped, which leaves 13 black keys; with the 19 white keys that makes 32.
            const int inOctave = k % 7;

            if (inOctave == 3 || inOctave == 6)
                continue;

            // The 3.4 px key is centred on the gap: the gap's middle is 0.4 px before the
            // boundary, and 0.4 + 1.7 gives 2.1.
            const float x = keysLeft + (float) (k + 1) * whiteWidth - 2.1f;
            g.setColour (juce::Colour (0xff141416));
            g.fillRect (x, 51.0f, 3.4f, 21.0f);
        }

        g.setColour (juce::Colour (0xff0e1012));
        // A 4 px strip below the keys, from 86 to 90, closes the case at the front.
        g.fillRect (13.0f, 86.0f, 134.0f, 4.0f);
    }
}
