// Painters of the parameter controls: list box, switch lamp and knob film strip.
#include "Drawing.h"
#include "Painters.h"

using namespace Drawing;

namespace
{
    // The list box, its end cap and the global value box share one vertical profile so that
    // their seams disappear.
    void paintBoxProfile (juce::Graphics& g, float x, float width, int h)
    {
        g.setGradientFill (vertical (1.0f, (float) h - 1.0f, { juce::Colour (0xff2c3034), juce::Colour (0xff202326) }));
        g.fillRect (x, 1.0f, width, (float) h - 2.0f);
        // The dark top row and the light bottom row are painted over the first and last rows of
        // the fill, so they must come after it; for h = 18 they land on rows 1 and 16.
        g.setColour (juce::Colour (0xff161819));
        g.fillRect (x, 1.0f, width, 1.0f);
        g.setColour (juce::Colour (0xff363b40));
        g.fillRect (x, (float) h - 2.0f, width, 1.0f);
    }

    // Paints a round lamp inside bezel in four layers: a dark edge disc, a stroked rim, a lens
    // that glows red or sits grey, and a highlight over the top of the lens.
    void paintLamp (juce::Graphics& g, juce::Rectangle<float> bezel, bool on)
    {
        g.setColour (Palette::edge);
        g.fillEllipse (bezel);
        // The rim runs from dark at the top to light at the bottom; the 0.6 inset keeps the
        // 1-pixel stroke almost wholly inside the edge disc.
        g.setGradientFill (vertical (bezel.getY(), bezel.getBottom(), { juce::Colour (0xff15171a), juce::Colour (0xff4a4f54) }));
        g.drawEllipse (bezel.reduced (0.6f), 1.0f);

        // The lens is inset 3 across and 2.6 down, so the switch strip's 34 by 19 bezel gives a
        // lens of 28 by 13.8.
        const auto lens = bezel.reduced (3.0f, 2.6f);
        // Both radial gradients start 2 pixels up and left of the lens centre, which puts the
        // brightest spot toward the upper left.
        const auto centre = lens.getCentre().translated (-2.0f, -2.0f);

        if (on)
        {
            // The radius of this radial gradient is the distance to the lens's bottom-right
            // corner, so the deep red only reaches the far rim.
            juce::ColourGradient glow (juce::Colour (0xffffb08a), centre, juce::Colour (0xff7a0c05),
                                       lens.getBottomRight(), true);
            // ledRed at 45% of the radius forms the middle band of the glow.
            glow.addColour (0.45, Palette::ledRed);
            g.setGradientFill (glow);
        }
        else
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff70767b), centre, juce::Colour (0xff2a2e31),
                                                     lens.getBottomRight(), true));
        }

        g.fillEllipse (lens);

        // The shine is the top 42% of the lens, narrowed by a fifth of the lens width on each side
        // and by half a pixel top and bottom; its white fades from 0.55 when lit, or 0.3 when
        // unlit, to nothing.
        const auto shine = lens.withHeight (lens.getHeight() * 0.42f).reduced (lens.getWidth() * 0.2f, 0.5f);
        g.setGradientFill (vertical (shine.getY(), shine.getBottom(), { juce::Colours::white.withAlpha (on ? 0.55f : 0.3f),
                                                                        juce::Colours::white.withAlpha (0.0f) }));
        g.fillEllipse (shine);
    }

    // Draws one knob frame around (23.5, 23.5) with fixed sizes that fit the 47-column cell,
    // whatever size the picture has.
    void paintKnob (juce::Graphics& g, int frame)
    {
        const juce::Point<float> c (23.5f, 23.5f);
        const int travelled = juce::jmin (frame, 56);   // frames past 56 rest at full turn
        // Frames 0 to 56 sweep 270 degrees in steps of 270/56 degrees: frame 0 gives -135, frame
        // 28 gives 0 (straight up, since getPointOnCircumference measures clockwise from twelve
        // o'clock) and frame 56 gives +135.
        const float angle = juce::degreesToRadians (-135.0f + 270.0f * (float) travelled / 56.0f);

        // The dark ring with its notches, which turn with the knob.
        g.setColour (juce::Colour (0xff1c1f22));
        g.fillEllipse (c.x - 22.5f, c.y - 22.5f, 45.0f, 45.0f);
        g.setGradientFill (vertical (1.0f, 46.0f, { juce::Colour (0xff575d63), juce::Colour (0xff0b0c0d) }));
        g.drawEllipse (c.x - 22.0f, c.y - 22.0f, 44.0f, 44.0f, 1.0f);

        // 24 notches, 15 degrees apart, each offset by angle so that the ring turns with the
        // pointer.
        for (int i = 0; i < 24; ++i)
        {
            const float a = angle + juce::MathConstants<float>::twoPi * (float) i / 24.0f;
            g.setColour (juce::Colour (0xff060707));
            line (g, c.getPointOnCircumference (17.5f, a), c.getPointOnCircumference (21.0f, a), 1.6f);
            g.setColour (juce::Colour (0xff3a3f44));
            line (g, c.getPointOnCircumference (17.5f, a + 0.07f), c.getPointOnCircumference (21.0f, a + 0.07f), 0.8f);
        }

        // The grey cap, lit from the upper left.
        juce::ColourGradient cap (juce::Colour (0xffb4b9bd), c.translated (-7.0f, -9.0f),
                                  juce::Colour (0xff464b50), c.translated (10.0f, 13.0f), false);
        // The mid grey sits halfway along the linear gradient, which runs from the upper-left
        // point to the lower-right one.
        cap.addColour (0.5, juce::Colour (0xff7f8489));
        g.setGradientFill (cap);
        g.fillEllipse (c.x - 16.0f, c.y - 16.0f, 32.0f, 32.0f);
        g.setColour (juce::Colour (0x99000000));
        g.drawEllipse (c.x - 16.0f, c.y - 16.0f, 32.0f, 32.0f, 1.0f);
        g.setGradientFill (vertical (c.y - 15.0f, c.y, { juce::Colours::white.withAlpha (0.28f), juce::Colours::white.withAlpha (0.0f) }));
        // A 22 by 13 highlight over the top of the cap that fades out by the centre row.
        g.fillEllipse (c.x - 11.0f, c.y - 15.0f, 22.0f, 13.0f);

        // The light pointer mark, on a dark groove.
        g.setColour (juce::Colour (0xcc15171a));
        // The groove is wider and reaches a little further than the light mark drawn over it, so a
        // dark border shows all round the mark.
        line (g, c.getPointOnCircumference (4.5f, angle), c.getPointOnCircumference (15.0f, angle), 4.0f);
        g.setColour (juce::Colour (0xfff6f3e8));
        line (g, c.getPointOnCircumference (5.0f, angle), c.getPointOnCircumference (14.5f, angle), 2.4f);
    }

    // The three looks of the small toggle: off, on, and held while pressed.
    enum class ToggleLook { off, on, held };

    void paintToggle (juce::Graphics& g, ToggleLook look)
    {
        // A pill of 19 by 10 set at half-pixel offsets in the 20 by 11 picture; the corner radius
        // of 5 is half its height.
        const juce::Rectangle<float> track (0.5f, 0.5f, 19.0f, 10.0f);
        const juce::Colour trackTop    = look == ToggleLook::on ? Palette::amberLight : look == ToggleLook::held ? juce::Colour (0xff3a3f44) : juce::Colour (0xff1c1f22);
        const juce::Colour trackBottom = look == ToggleLook::on ? Palette::amberDeep  : look == ToggleLook::held ? juce::Colour (0xff4e545a) : juce::Colour (0xff33383d);
        g.setGradientFill (vertical (track.getY(), track.getBottom(), { trackTop, trackBottom }));
        g.fillRoundedRectangle (track, 5.0f);
        g.setColour (Palette::edge);
        g.drawRoundedRectangle (track, 5.0f, 1.0f);

        // The knob centre moves from 5.5 (off) through 10 (held, halfway) to 14.5 (on); with its
        // 8-pixel width it spans 1.5 to 9.5 when off and 10.5 to 18.5 when on.
        const float knobX = look == ToggleLook::on ? 14.5f : look == ToggleLook::held ? 10.0f : 5.5f;
        const auto knob = juce::Rectangle<float> (8.0f, 8.0f).withCentre ({ knobX, 5.5f });
        // A held knob is drawn darker than an off or an on one.
        const bool held = look == ToggleLook::held;
        g.setGradientFill (vertical (knob.getY(), knob.getBottom(), { juce::Colour (held ? 0xffa4a8ac : 0xffe6e8ea),
                                                                      juce::Colour (held ? 0xff5c6064 : 0xff80858a) }));
        g.fillEllipse (knob);
        g.setColour (juce::Colour (0xcc000000));
        g.drawEllipse (knob, 0.8f);
    }

    // Draws one LED around (6.5, 4.5): an 8.6-pixel dark bezel spanning columns 2.2 to 10.8, a
    // 6.6-pixel lens and a small highlight at its upper left.
    void paintLed (juce::Graphics& g, bool on)
    {
        const juce::Point<float> c (6.5f, 4.5f);
        g.setColour (juce::Colour (0xff141516));
        g.fillEllipse (juce::Rectangle<float> (8.6f, 8.6f).withCentre (c));

        const auto lens = juce::Rectangle<float> (6.6f, 6.6f).withCentre (c);

        if (on)
        {
            // The glow starts 0.8 pixels up and left of the centre, and its radius reaches (3.3,
            // 3.3) past the centre, about 5.8 pixels, so the deep red only shows at the
            // lower-right rim.
            juce::ColourGradient glow (juce::Colour (0xffffd8c0), c.translated (-0.8f, -0.8f),
                                       juce::Colour (0xffa01505), c.translated (3.3f, 3.3f), true);
            glow.addColour (0.5, Palette::ledRed);
            g.setGradientFill (glow);
        }
        else
        {
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a2018), c.translated (-1.0f, -1.0f),
                                                     juce::Colour (0xff240a07), c.translated (3.3f, 3.3f), true));
        }

        g.fillEllipse (lens);
        g.setColour (juce::Colours::white.withAlpha (on ? 0.7f : 0.25f));
        // The spot of light is brighter on a lit LED, with alpha 0.7 against 0.25.
        g.fillEllipse (juce::Rectangle<float> (2.0f, 1.4f).withCentre (c.translated (-1.2f, -1.6f)));
    }

    // The track is fixed at 164 pixels from column 18, while the ends use w, at 0 and w - 18; they
    // meet exactly only when w is 200.
    void paintRateSlider (juce::Graphics& g, int w, int h, bool endsPressed)
    {
        g.fillAll (Palette::edge);

        // The track: the bar that the slider uncovers up to its value.
        g.setGradientFill (vertical (1.0f, (float) h - 1.0f, { Palette::amberLight, Palette::amber, juce::Colour (0xffa86f02) }));
        // Columns 18 to 181 between the ends; rows 0 and h - 1 keep the edge colour.
        g.fillRect (18, 1, 164, h - 2);
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.fillRect (18, 1, 164, 1);

        for (int tick = 1; tick < 10; ++tick)
        {
            g.setColour (juce::Colour (0x40000000));
            // 16.4 is a tenth of the 164-pixel track, so ticks 1 to 9 split it into ten parts;
            // tick 9 falls at 18 + round (147.6) = 166.
            g.fillRect (18 + juce::roundToInt (16.4f * (float) tick), h - 5, 1, 3);
        }

        // The two ends: minus at the left, plus at the right.
        for (const int x : { 0, w - 18 })
        {
            // Each face is 16 wide and inset one pixel, so an edge-coloured border stays around
            // both ends.
            const juce::Rectangle<float> face ((float) x + 1.0f, 1.0f, 16.0f, (float) h - 2.0f);
            // Pressed ends get a gradient that turns from dark to lighter, a dimmer top highlight,
            // and a glyph moved one pixel down and right and drawn in amber.
            const juce::Colour top (endsPressed ? 0xff17191b : 0xff5d6369);
            const juce::Colour bottom (endsPressed ? 0xff33383d : 0xff2b2f33);
            g.setGradientFill (vertical (face.getY(), face.getBottom(), { top, bottom }));
            g.fillRoundedRectangle (face, 2.0f);
            g.setColour (juce::Colours::white.withAlpha (endsPressed ? 0.06f : 0.22f));
            g.fillRect (face.getX() + 2.0f, face.getY(), face.getWidth() - 4.0f, 1.0f);

            const float shift = endsPressed ? 1.0f : 0.0f;
            const auto centre = face.getCentre().translated (shift, shift);
            g.setColour (endsPressed ? Palette::amberLight : Palette::ink);
            line (g, centre.translated (-4.0f, 0.0f), centre.translated (4.0f, 0.0f), 2.0f);

            // Both ends get the horizontal bar; only the right end, where x > 0, adds the vertical
            // bar that makes a plus.
            if (x > 0)
                line (g, centre.translated (0.0f, -4.0f), centre.translated (0.0f, 4.0f), 2.0f);
        }
    }

    // Draws three 12-pixel circles centred at x 8, 26 and 44 on the row y 8.5; with withSymbols
    // set, the first gets a cross, the second a minus and the third a plus.
    void paintWindowButtons (juce::Graphics& g, bool withSymbols)
    {
        struct Light { float x; juce::Colour face, rim, symbol; };
        const Light lights[] = { { 8.0f,  juce::Colour (0xffe5534b), juce::Colour (0xffb2322c), juce::Colour (0xff5a0d09) },
                                 { 26.0f, juce::Colour (0xffe8a33a), juce::Colour (0xffb47818), juce::Colour (0xff663c00) },
                                 { 44.0f, juce::Colour (0xff4cae4f), juce::Colour (0xff2c7d30), juce::Colour (0xff0d4410) } };

        for (int i = 0; i < 3; ++i)
        {
            const auto& light = lights[i];
            const auto circle = juce::Rectangle<float> (12.0f, 12.0f).withCentre ({ light.x, 8.5f });
            g.setGradientFill (vertical (circle.getY(), circle.getBottom(), { light.face.brighter (0.25f), light.face }));
            g.fillEllipse (circle);
            g.setColour (light.rim);
            g.drawEllipse (circle.reduced (0.4f), 0.8f);

            // Without symbols only the circles and their rims are drawn.
            if (! withSymbols)
                continue;

            const juce::Point<float> c (light.x, 8.5f);
            g.setColour (light.symbol);

            if (i == 0)
            {
                line (g, c.translated (-2.6f, -2.6f), c.translated (2.6f, 2.6f), 1.4f);
                line (g, c.translated (-2.6f, 2.6f), c.translated (2.6f, -2.6f), 1.4f);
            }
            else
            {
                // The second and third circles share this bar; only the third adds the vertical
                // one.
                line (g, c.translated (-3.2f, 0.0f), c.translated (3.2f, 0.0f), 1.4f);

                if (i == 2)
                    line (g, c.translated (0.0f, -3.2f), c.translated (0.0f, 3.2f), 1.4f);
            }
        }
    }
}

namespace Painters
{
    // Column 0 and rows 0 and h - 1 keep the edge colour, but the profile runs out to the right
    // edge, where the end cap takes it up.
    void listBoxBackground (juce::Graphics& g, int w, int h)
    {
        g.fillAll (Palette::edge);
        paintBoxProfile (g, 1.0f, (float) w - 1.0f, h);
        g.setColour (juce::Colour (0xff161819));
        // A dark column just inside the left border deepens it.
        g.fillRect (1, 1, 1, h - 2);
    }

    void listBoxEndCap (juce::Graphics& g, int w, int h)
    {
        g.fillAll (Palette::edge);
        // A mirror of the background: the profile starts at column 0 and stops one column short of
        // the right edge, which keeps the edge colour.
        paintBoxProfile (g, 0.0f, (float) w - 1.0f, h);

        // A faint divider, then the arrow that says "this opens a list".
        g.setColour (juce::Colour (0xff15171a));
        // A dark column beside a light one forms a groove, inset 3 rows from the top and the
        // bottom.
        g.fillRect (0, 3, 1, h - 6);
        g.setColour (juce::Colour (0xff3d4247));
        g.fillRect (1, 3, 1, h - 6);

        juce::Path arrow;
        // The half-pixel offset moves the centre toward the lower right; for the 14 by 18 cap the
        // triangle runs from (4, 7.5) and (11, 7.5) down to (7.5, 12).
        const float cx = (float) w * 0.5f + 0.5f, cy = (float) h * 0.5f + 0.5f;
        arrow.addTriangle (cx - 3.5f, cy - 2.0f, cx + 3.5f, cy - 2.0f, cx, cy + 2.5f);
        g.setColour (Palette::amber);
        g.fillPath (arrow);
    }

    void listBoxField (juce::Graphics& g, int w, int h)
    {
        // A faint light-blue glaze, strongest at the top; its alpha never exceeds 25.
        const juce::Colour blue (0xffa8d8ff);
        // The stops are evenly spaced, so alpha 8 falls at y = h / 2.
        g.setGradientFill (vertical (0.0f, (float) h, { blue.withAlpha ((juce::uint8) 25), blue.withAlpha ((juce::uint8) 8),
                                                        blue.withAlpha ((juce::uint8) 4) }));
        g.fillRect (0, 0, w, h);
    }

    void switchStrip (juce::Graphics& g, int, int h)
    {
        // Frames are read 37 columns wide at a pitch of 36: each lamp keeps off its first and
        // its neighbour's column.
        paintFrames (g, 2, 36, 36, h, [h] (juce::Graphics& fg, int frame)
        {
            // The bezel spans columns 1 to 35 of each 36-column cell; only frame 1 is lit.
            paintLamp (fg, { 1.0f, 0.5f, 34.0f, (float) h - 1.0f }, frame == 1);
        });
    }

    void knobFilmStrip (juce::Graphics& g, int, int h)
    {
        // 60 frames at a pitch of 49, each clipped to 47 columns; because paintKnob stops turning
        // at frame 56, frames 57 to 59 repeat the full-turn frame.
        paintFrames (g, 60, 49, 47, h, [] (juce::Graphics& fg, int frame) { paintKnob (fg, frame); });
    }

    void knobShadow (juce::Graphics& g, int w, int h)
    {
        // The centre sits 1.5 pixels below the middle and the gradient fades out at w / 2 from it;
        // in a 48 by 48 picture the top edge is 25.5 away and fully clear, while the bottom edge,
        // 22.5 away, keeps a little shade.
        const juce::Point<float> c ((float) w * 0.5f, (float) h * 0.5f + 1.5f);
        juce::ColourGradient shadow (juce::Colours::black.withAlpha (0.7f), c,
                                     juce::Colours::black.withAlpha (0.0f), c.translated ((float) w * 0.5f, 0.0f), true);
        // Alpha 0.55 at three quarters of the radius keeps the shadow dense most of the way out
        // before it fades.
        shadow.addColour (0.75, juce::Colours::black.withAlpha (0.55f));
        g.setGradientFill (shadow);
        g.fillEllipse (0.0f, 0.0f, (float) w, (float) h);
    }

    // These ignore the size they are given: paintToggle's geometry is fixed to a 20 by 11 picture.
    void checkButOn (juce::Graphics& g, int, int)       { paintToggle (g, ToggleLook::on); }
    void checkButOff (juce::Graphics& g, int, int)      { paintToggle (g, ToggleLook::off); }
    void checkButPressed (juce::Graphics& g, int, int)  { paintToggle (g, ToggleLook::held); }

    void ledStrip (juce::Graphics& g, int, int h)
    {
        // Frame 1 starts at x 15 and would run one column past the picture: both LEDs keep
        // within the first 13 columns of their frame.
        paintFrames (g, 2, 15, 13, h, [] (juce::Graphics& fg, int frame) { paintLed (fg, frame == 1); });
    }

    // Both use one painter; only the look of the two ends differs.
    void rateSliderBackground (juce::Graphics& g, int w, int h)  { paintRateSlider (g, w, h, false); }
    void rateSliderPressed (juce::Graphics& g, int w, int h)     { paintRateSlider (g, w, h, true); }

    // The outer rounded rectangle has a radius of 3, so the corners outside it stay unpainted.
    void globalValueBox (juce::Graphics& g, int w, int h)
    {
        const juce::Rectangle<float> box (0.0f, 0.0f, (float) w, (float) h);
        g.setColour (Palette::edge);
        g.fillRoundedRectangle (box, 3.0f);
        g.setGradientFill (vertical (1.0f, (float) h - 1.0f, { juce::Colour (0xff2a2426), juce::Colour (0xff1b1718) }));
        g.fillRoundedRectangle (box.reduced (1.0f), 2.0f);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        // A faint light row one above the bottom, 3 pixels in from each side.
        g.fillRect (3.0f, (float) h - 2.0f, (float) w - 6.0f, 1.0f);
    }

    void globalSwitchStrip (juce::Graphics& g, int, int h)
    {
        // Two frames at a pitch of 36, each clipped to 35 columns, so frame 1 ends exactly at
        // column 70.
        paintFrames (g, 2, 36, 35, h, [] (juce::Graphics& fg, int frame)
        {
            const bool on = frame == 1;
            // A pill from 1.5 to 33.5 across and 4.5 to 17.5 down; the corner radius of 6.5 is
            // half its height.
            const juce::Rectangle<float> track (1.5f, 4.5f, 32.0f, 13.0f);
            const auto top = on ? Palette::amberLight : juce::Colour (0xff17191b);
            const auto bottom = on ? Palette::amberDeep : juce::Colour (0xff363b40);
            fg.setGradientFill (vertical (track.getY(), track.getBottom(), { top, bottom }));
            fg.fillRoundedRectangle (track, 6.5f);
            fg.setColour (Palette::edge);
            fg.drawRoundedRectangle (track, 6.5f, 1.0f);

            // The 15-pixel knob spans 2 to 17 across when off and 18 to 33 when on, on the centre
            // row y 11 in both cases.
            const auto knob = juce::Rectangle<float> (15.0f, 15.0f).withCentre ({ on ? 25.5f : 9.5f, 11.0f });
            fg.setGradientFill (vertical (knob.getY(), knob.getBottom(), { juce::Colour (0xffeceef0), juce::Colour (0xff7b8085) }));
            fg.fillEllipse (knob);
            fg.setColour (juce::Colour (0xcc000000));
            fg.drawEllipse (knob.reduced (0.3f), 1.0f);
            fg.setColour (on ? Palette::amberDeep : juce::Colour (0xff5c6166));
            // A 4-pixel dot at the knob centre, amber when on.
            fg.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre (knob.getCentre()));
        });
    }

    void closeCross (juce::Graphics& g, int w, int h)
    {
        // The 1.5 inset keeps the 1.6-pixel rim stroke, which is centred on the circle, inside the
        // picture; in a 30 by 30 picture the centre is (15, 15).
        const auto circle = juce::Rectangle<float> ((float) w, (float) h).reduced (1.5f);
        g.setGradientFill (vertical (circle.getY(), circle.getBottom(), { juce::Colour (0xff545a60), juce::Colour (0xff25292d) }));
        g.fillEllipse (circle);
        g.setColour (juce::Colour (0xff8a9096));
        g.drawEllipse (circle, 1.6f);

        const auto c = circle.getCentre();
        g.setColour (Palette::ink);
        // The arms reach 5.5 pixels along each diagonal, and their round ends add another 1.6.
        line (g, c.translated (-5.5f, -5.5f), c.translated (5.5f, 5.5f), 3.2f);
        line (g, c.translated (-5.5f, 5.5f), c.translated (5.5f, -5.5f), 3.2f);
    }

    // The symbols only show in the hover picture.
    void windowButtons (juce::Graphics& g, int, int)       { paintWindowButtons (g, false); }
    void windowButtonsHover (juce::Graphics& g, int, int)  { paintWindowButtons (g, true); }
}
