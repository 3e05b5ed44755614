// Painters of the piano keys, wheels, octave strip and velocity box.
#include "Drawing.h"
#include "Painters.h"

#include <cmath>

using namespace Drawing;

namespace
{
    // A white key fills its picture but for the dark gap at the right; a pressed key sinks:
    // its front lip gets shorter, the shadow at its back deeper and the ivory a little warmer.
    void paintWhiteKey (juce::Graphics& g, int w, int h, bool down)
    {
        g.fillAll (juce::Colour (0xff151515));

        const float body = (float) w - 1.0f;
        const float lip = down ? 5.0f : 10.0f;
        const float lipTop = (float) h - lip;

        g.setGradientFill (vertical (0.0f, lipTop, { juce::Colour (down ? 0xffe9e1cc : 0xfffbfaf5),
                                                     juce::Colour (down ? 0xffddd4bd : 0xffeeece5) }));
        g.fillRect (0.0f, 0.0f, body, lipTop);

        g.setGradientFill (vertical (lipTop, (float) h, { juce::Colour (down ? 0xffc9c0a9 : 0xffdedcd4),
                                                          juce::Colour (down ? 0xffb3ab96 : 0xffc4c2ba) }));
        g.fillRect (0.0f, lipTop, body, lip);
        g.setColour (juce::Colour (down ? 0xffa39b87 : 0xffb2b0a8));
        g.fillRect (0.0f, lipTop, body, 1.0f);

        // Shadow of the cabinet at the back of the key.
        const float shadow = down ? 12.0f : 5.0f;
        g.setGradientFill (vertical (0.0f, shadow, { juce::Colours::black.withAlpha (down ? 0.45f : 0.3f),
                                                     juce::Colours::black.withAlpha (0.0f) }));
        g.fillRect (0.0f, 0.0f, body, shadow);

        g.setColour (juce::Colours::white.withAlpha (0.7f));
        g.fillRect (0.0f, shadow, 1.0f, lipTop - shadow);
        g.setColour (juce::Colours::black.withAlpha (0.12f));
        g.fillRect (body - 1.0f, 0.0f, 1.0f, (float) h);
    }

    // A black key seen from above: bevelled sides, the top, and its front face, which gets
    // shorter when the key goes down.
    void paintBlackKey (juce::Graphics& g, int w, int h, bool down)
    {
        g.fillAll (juce::Colour (0xff070707));

        const float front = down ? 5.0f : 11.0f;
        const float frontTop = (float) h - front;

        g.setGradientFill (horizontal (0.0f, (float) w, { juce::Colour (0xff1e1e21), juce::Colour (0xff0c0c0d),
                                                          juce::Colour (0xff0c0c0d), juce::Colour (0xff19191b) }));
        g.fillRect (0, 0, w, h);

        const juce::Rectangle<float> top (2.0f, 0.0f, (float) w - 4.0f, frontTop - 1.0f);
        g.setGradientFill (vertical (top.getY(), top.getBottom(), { juce::Colour (down ? 0xff2a2823 : 0xff303034),
                                                                    juce::Colour (down ? 0xff37332b : 0xff1c1c1f) }));
        g.fillRoundedRectangle (top, 1.5f);
        g.setColour (juce::Colours::white.withAlpha (down ? 0.05f : 0.09f));
        g.fillRect (top.getX() + 2.0f, top.getY() + 4.0f, 2.0f, top.getHeight() - 8.0f);

        const juce::Rectangle<float> face (1.0f, frontTop, (float) w - 2.0f, front - 1.0f);
        g.setGradientFill (vertical (face.getY(), face.getBottom(), { juce::Colour (down ? 0xff45423b : 0xff4a4a50),
                                                                      juce::Colour (0xff1c1c1f) }));
        g.fillRoundedRectangle (face, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.18f));
        g.fillRect (face.getX() + 1.0f, face.getY(), face.getWidth() - 2.0f, 1.0f);
    }

    // One wheel frame: a grey cylinder turning about a horizontal axis, drawn inside columns
    // 1..51 of its cell. Ribs sit every 9 degrees; the lighter marker rib is centred at frame 17
    // (the pitch wheel's rest position) and the ribs climb as the frame number grows.
    void paintWheel (juce::Graphics& g, int frame, int h)
    {
        const juce::Rectangle<float> body (1.0f, 1.0f, 51.0f, (float) h - 2.0f);
        const float centreY = body.getCentreY();
        const float radius = body.getHeight() * 0.5f;

        juce::Path outline;
        outline.addRoundedRectangle (body, 5.0f);
        g.reduceClipRegion (outline);

        g.setGradientFill (vertical (body.getY(), body.getBottom(), { juce::Colour (0xff202326), juce::Colour (0xff5e6368),
                                                                      juce::Colour (0xffa3a8ad), juce::Colour (0xff5e6368),
                                                                      juce::Colour (0xff202326) }));
        g.fillRect (body);

        const float turn = (float) (frame - 17) * 3.6f;

        for (int rib = -30; rib <= 30; ++rib)
        {
            const float degrees = (float) rib * 9.0f + turn;

            if (std::abs (degrees) >= 84.0f)
                continue;

            const float theta = juce::degreesToRadians (degrees);
            const float y = centreY - radius * std::sin (theta);
            const float depth = std::cos (theta);
            const bool marker = rib == 0;

            g.setColour ((marker ? juce::Colour (0xff3a2a04) : juce::Colour (0xff17191b)).withAlpha (0.35f + 0.5f * depth));
            g.fillRect (body.getX(), y - 1.3f * depth, body.getWidth(), 1.6f * depth + 0.4f);
            g.setColour ((marker ? Palette::amberLight : juce::Colours::white).withAlpha ((marker ? 0.5f : 0.1f) + 0.35f * depth));
            g.fillRect (body.getX(), y + 0.7f * depth, body.getWidth(), (marker ? 1.6f : 1.0f) * depth + 0.3f);
        }

        g.setGradientFill (horizontal (body.getX(), body.getRight(), { juce::Colours::black.withAlpha (0.45f), juce::Colours::black.withAlpha (0.0f),
                                                                       juce::Colours::black.withAlpha (0.0f), juce::Colours::black.withAlpha (0.0f),
                                                                       juce::Colours::black.withAlpha (0.5f) }));
        g.fillRect (body);
    }
}

namespace Painters
{
    void whiteKeyUp (juce::Graphics& g, int w, int h)    { paintWhiteKey (g, w, h, false); }
    void whiteKeyDown (juce::Graphics& g, int w, int h)  { paintWhiteKey (g, w, h, true); }
    void blackKeyUp (juce::Graphics& g, int w, int h)    { paintBlackKey (g, w, h, false); }
    void blackKeyDown (juce::Graphics& g, int w, int h)  { paintBlackKey (g, w, h, true); }

    void octaveStrip (juce::Graphics& g, int, int h)
    {
        // All 128 notes, C-1 to G9: 75 white keys, each 25/7 pixels wide (an octave is 25).
        g.fillAll (juce::Colour (0xff101214));
        const float whiteWidth = 25.0f / 7.0f;

        for (int k = 0; k < 75; ++k)
        {
            const int x0 = juce::roundToInt ((float) k * whiteWidth);
            const int x1 = juce::roundToInt ((float) (k + 1) * whiteWidth);
            g.setGradientFill (vertical (1.0f, (float) h - 1.0f, { juce::Colour (0xffeeece6), juce::Colour (0xffc6c4bd) }));
            g.fillRect (x0, 1, x1 - x0 - 1, h - 2);
        }

        // Black keys sit on the boundary after the C, D, F, G and A of each octave.
        const int afterWhite[] = { 0, 1, 3, 4, 5 };
        const int semitone[] = { 1, 3, 6, 8, 10 };

        for (int octave = 0; octave < 11; ++octave)
        {
            for (int i = 0; i < 5; ++i)
            {
                if (octave * 12 + semitone[i] > 127)
                    continue;

                const float boundary = (float) (octave * 7 + afterWhite[i] + 1) * whiteWidth - 0.5f;
                g.setColour (juce::Colour (0xff141414));
                g.fillRect (boundary - 1.1f, 1.0f, 2.2f, 10.0f);
            }
        }
    }

    void velocityValueBox (juce::Graphics& g, int w, int h)
    {
        const juce::Rectangle<float> box (0.5f, 0.5f, (float) w - 1.0f, (float) h - 1.0f);
        g.setGradientFill (vertical (box.getY(), box.getBottom(), { juce::Colour (0xff36424d), juce::Colour (0xff202831) }));
        g.fillRoundedRectangle (box, 2.5f);
        g.setColour (juce::Colour (0xff0b0f13));
        g.drawRoundedRectangle (box, 2.5f, 1.0f);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.fillRect (3.0f, 1.5f, (float) w - 6.0f, 1.0f);
    }

    void wheelFilmStrip (juce::Graphics& g, int, int h)
    {
        // Frames are read 55 columns wide at a pitch of 54, and the last one would run three
        // columns past the picture: every wheel keeps within columns 1..51 of its cell, so each
        // frame shows the whole wheel with a clear column on either side.
        paintFrames (g, 35, 54, 53, h, [h] (juce::Graphics& fg, int frame) { paintWheel (fg, frame, h); });
    }

    void wheelWell (juce::Graphics& g, int, int h)
    {
        // The slot the wheel turns in, and a scale beside it on the drawer's wood-brown face.
        const juce::Rectangle<float> slot (0.0f, 0.0f, 63.0f, (float) h);
        g.setColour (juce::Colour (0xff0a0b0c));
        g.fillRoundedRectangle (slot, 8.0f);
        g.setGradientFill (vertical (slot.getY(), slot.getBottom(), { juce::Colour (0xff26292c), juce::Colour (0xff121416),
                                                                      juce::Colour (0xff121416), juce::Colour (0xff2c3034) }));
        g.fillRoundedRectangle (slot.reduced (3.0f), 6.0f);
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.drawRoundedRectangle (slot.reduced (0.5f), 8.0f, 1.0f);

        for (int tick = 0; tick <= 10; ++tick)
        {
            const float y = 12.0f + (float) tick * ((float) h - 24.0f) / 10.0f;
            const float length = tick == 5 ? 13.0f : tick % 5 == 0 ? 10.0f : 6.0f;
            g.setColour (juce::Colour (0xd0201303));
            g.fillRect (67.0f, y - 1.0f, length, 2.0f);
        }
    }

    void keyboardHandleBar (juce::Graphics& g, int w, int h)
    {
        // Stretched across the whole drawer, so everything runs horizontally.
        g.setGradientFill (vertical (0.0f, (float) h, { juce::Colour (0xff474c52), juce::Colour (0xff2e3236), juce::Colour (0xff202326) }));
        g.fillAll();
        g.setColour (juce::Colour (0xff6d7379));
        g.fillRect (0, 0, w, 1);
        g.setColour (Palette::edge);
        g.fillRect (0, h - 1, w, 1);

        for (const int y : { 7, 10, 13 })
        {
            g.setColour (juce::Colour (0xff15171a));
            g.fillRect (0, y, w, 1);
            g.setColour (juce::Colour (0xff565c62));
            g.fillRect (0, y + 1, w, 1);
        }
    }
}
