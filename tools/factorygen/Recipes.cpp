// The recipes of the factory programs.
#include "Recipes.h"

using namespace Param;

namespace
{
    //==============================================================================
    // Shared gestures

    Range pulseWidths (int narrowest, int widest)
    {
        // Shape::pulse is 4, so pulseWidths (15, 40) is the Range 19..44: a pulse of width 15 to
        // 40, drawn like any other value.
        return { Shape::pulse + narrowest, Shape::pulse + widest };
    }

    /** Mod-wheel vibrato on LFO 1 and aftertouch opening the filter. */
    void leadExpression (Patch& p)
    {
        // Takes over LFO 1, the wheel and the pressure slot. LFO 1 rests at depth 0 and the wheel
        // raises its amount, so a recipe that sets the wheel before calling this loses that
        // setting.
        p.wheelVibrato (1, { 78, 86 }, { 25, 45 });
        p.pressure ({ 20, 40 }, Dest::lowPass);
    }

    /** A vibrato on LFO 1 that envelope 3 fades in after the note has started. */
    void delayedVibrato (Patch& p, Range depth)
    {
        // LFO 1 itself has amount 0. Envelope 3 targets lfo1Amount, waits 25..45 (delay is the
        // last env3 argument), rises over 40..60 and holds at sustain 127, while the wheel adds
        // depth on top. This uses up LFO 1, envelope 3 and the wheel.
        p.lfo (1, { 78, 84 }, Lfo::triangle, 0, Dest::oscAllFreq);
        p.env3 (Dest::lfo1Amount, depth, { 40, 60 }, 0, 127, 30, { 25, 45 });
        p.wheel ({ 15, 30 }, Dest::lfo1Amount);
    }

    /** Fixed pitch whatever key is played, for drums. */
    void untracked (Patch& p)
    {
        // A key amount of 0 replaces the constructor's 1 on both oscillators.
        p.set (osc1Key, 0);
        p.set (osc2Key, 0);
    }

    void noiseOnly (Patch& p, Range level)
    {
        // Both oscillators are switched off but keep frequency 24 and sub level 0, and oscMix
        // keeps its earlier value, so noise is the only source left on.
        p.osc (1, 24, Shape::off);
        p.osc (2, 24, Shape::off);
        p.set (noise, level);
    }

    //==============================================================================
    // Sequencer lines

    const std::vector<std::vector<int>> scales =
    {
        { 0, 3, 5, 7, 10 },             // minor pentatonic
        { 0, 2, 3, 5, 7, 8, 10 },       // natural minor
        { 0, 2, 3, 5, 7, 9, 10 },       // dorian
        { 0, 2, 4, 7, 9 },              // major pentatonic
        { 0, 1, 5, 7, 8 },              // dark pentatonic with a minor second
        { 0, 3, 7, 10 },                // minor seventh chord
        { 0, 4, 7, 11 },                // major seventh chord
    };

    // sequence picks a style as (instance / 3) % 4 cast to Line, so the order of these members
    // decides which instances get which style.
    enum class Line { walk, pedal, octaves, chord };

    constexpr int rest = 127;           // a track 1 step that plays nothing

    /** 16 pitch steps in semitones above the key played. Downbeats always play. */
    std::array<int, 16> makeLine (Patch& p, Line style, const std::vector<int>& scale, int restPercent)
    {
        // degree maps a scale index to semitones and wraps into higher octaves: with the minor
        // pentatonic (n = 5), index 7 is scale[2] + 12 = 5 + 12 = 17.
        const int n = (int) scale.size();
        const auto degree = [&] (int index) { return scale[(size_t) (index % n)] + 12 * (index / n); };
        // Drawn before the loop for every style, not just chord, so every line begins with this
        // one draw whatever its style.
        const int chordLength = p.draw ({ 3, 6 });

        std::array<int, 16> line {};
        int index = 0;

        for (int s = 0; s < 16; ++s)
        {
            switch (style)
            {
                case Line::walk:
                    // Every eighth step returns to the root. In between, the index moves by -2..2
                    // and is clamped to two octaves of the scale, 0..2n - 1; for the minor
                    // pentatonic that tops out at index 9, which is 10 + 12 = 22 semitones.
                    index = s % 8 == 0 ? 0 : juce::jlimit (0, 2 * n - 1, index + p.draw ({ -2, 2 }));
                    line[(size_t) s] = degree (index);
                    break;

                case Line::pedal:
                    // Even steps hold the root, and odd steps jump to any scale degree from 1 to
                    // 2n - 1.
                    line[(size_t) s] = s % 2 == 0 ? 0 : degree (p.draw ({ 1, 2 * n - 1 }));
                    break;

                case Line::octaves:
                    line[(size_t) s] = s % 2 == 0 ? 0 : 12;

                    // The chance is drawn only on steps 3, 7, 11 and 15, because && skips it
                    // elsewhere. When it hits, the octave is swapped for a degree within the first
                    // octave.
                    if (s % 4 == 3 && p.chance (40))
                        line[(size_t) s] = degree (p.draw ({ 1, n - 1 }));
                    break;

                case Line::chord:
                    // Cycles through every other scale degree: with chordLength 3 and the minor
                    // pentatonic the indices run 0, 2, 4, giving 0, 5 and 10 semitones, and then
                    // repeat.
                    line[(size_t) s] = degree ((s % chordLength) * 2);
                    break;
            }

            // Because s % 4 != 0 is tested first, steps 0, 4, 8 and 12 make no rest draw at all.
            if (s % 4 != 0 && p.chance (restPercent))
                line[(size_t) s] = rest;
        }

        return line;
    }

    /** Filter accents for track 2: on the beats, as a rising ramp or scattered. */
    void accentTrack (Patch& p, int track)
    {
        // Style 0 gives 55..80 on steps 0, 4, 8 and 12 and 10..40 elsewhere. Style 1 makes a ramp
        // s * 6 + 0..10, from 0..10 at step 0 to 90..100 at step 15. Style 2 puts 50..80 on the
        // steps where chance (35) hits and 0..20 on the rest.
        const int style = p.draw ({ 0, 2 });

        for (int s = 0; s < 16; ++s)
        {
            // In style 0 the conditional evaluates only one of its two draws, so styles 0 and 1
            // make one draw per step; style 2 draws the chance and then the value.
            if (style == 0)
                p.step (track, s, s % 4 == 0 ? p.draw ({ 55, 80 }) : p.draw ({ 10, 40 }));
            else if (style == 1)
                p.step (track, s, s * 6 + p.draw ({ 0, 10 }));
            else if (p.chance (35))
                p.step (track, s, p.draw ({ 50, 80 }));
            else
                p.step (track, s, p.draw ({ 0, 20 }));
        }
    }

    /** A slow rise and fall over the 16 steps, for track 3. */
    void contourTrack (Patch& p, int track, int depth)
    {
        for (int s = 0; s < 16; ++s)
        {
            // distance rises 0..7 over the first half and then falls from 8 back to 1. With depth
            // 50, step 4 gives 25 + 0..6, step 8 gives 50 + 0..6 and step 15 gives 6 + 0..6.
            const int distance = s < 8 ? s : 16 - s;
            p.step (track, s, distance * depth / 8 + p.draw ({ 0, 6 }));
        }
    }

    //==============================================================================
    // Basses

    void softBass (Patch& p, Words& w, int)
    {
        // The shape is picked first and decides only the descriptor Round (triangle only). Whether
        // osc 2 sits 12 semitones up decides the oscMix range: 20..45 when it is up, 40..70 when
        // both are at 12.
        const int shape = p.pick ({ Shape::tri, Shape::sawTri, Shape::square });
        p.osc (1, 12, shape, { 40, 90 });
        const bool octaveUp = p.chance (50);
        p.osc (2, octaveUp ? 24 : 12, Shape::tri);
        p.detune ({ 2, 6 });
        p.set (oscMix, octaveUp ? Range (20, 45) : Range (40, 70));
        p.filter ({ 40, 60 }, { 0, 25 }, { 24, 64 }, true);
        p.filterEnv ({ 18, 45 }, { 10, 35 }, 0, { 35, 55 }, { 20, 50 }, { 15, 25 });
        p.ampEnv ({ 0, 2 }, { 40, 60 }, { 100, 127 }, { 12, 25 }, { 20, 45 });
        p.wheel ({ 30, 50 }, Dest::lowPass);
        p.set (keyAssign, 5);
        p.set (volume, { 112, 122 });

        if (shape == Shape::tri)
            w.descriptors.push_back ("Round");

        // Only programs that get glide carry Gliding, and Namer tries that descriptor before the
        // archetype's own.
        if (p.chance (30))
        {
            p.glide ({ 18, 32 }, 1);
            w.descriptors.push_back ("Gliding");
        }
    }

    void sawBass (Patch& p, Words& w, int)
    {
        p.osc (1, 12, Shape::saw, { 20, 60 });
        // 0 is listed twice, so two of the four entries keep osc 2 at the same pitch as osc 1; 7
        // puts it seven semitones up and earns the descriptor Fifth.
        const int interval = p.pick ({ 0, 0, 12, 7 });
        p.osc (2, 12 + interval, Shape::saw);
        p.detune ({ 4, 12 });
        p.set (oscMix, { 45, 75 });
        p.filter ({ 50, 75 }, { 10, 40 }, { 32, 64 }, true);
        p.filterEnv ({ 40, 75 }, { 30, 60 }, 0, { 30, 52 }, { 15, 45 }, { 15, 28 });
        p.ampEnv (0, { 45, 65 }, { 90, 127 }, { 12, 24 }, { 25, 50 });
        p.set (keyAssign, 5);
        p.wheel ({ 25, 45 }, Dest::lowPass);
        p.pressure ({ 15, 35 }, Dest::lowPass);
        p.set (volume, { 108, 118 });

        if (interval == 7)
            w.descriptors.push_back ("Fifth");

        // Reads the fine tunes back after detune. The difference equals the drawn spread (4..12)
        // unless it was clamped, so spreads of 10..12 are named Fat.
        if (p.get (osc2Fine) - p.get (osc1Fine) >= 10)
            w.descriptors.push_back ("Fat");
    }

    void acidBass (Patch& p, Words& w, int)
    {
        // Saw fills two of the three entries, and only Square programs add a descriptor.
        const int shape = p.pick ({ Shape::saw, Shape::saw, Shape::square });
        const int octave = p.pick ({ 12, 24 });
        p.osc (1, octave, shape);
        // Osc 2 is switched off, so the tone comes from osc 1 alone, at the octave picked above.
        p.osc (2, octave, Shape::off);
        p.set (oscMix, 0);
        p.filter ({ 30, 50 }, { 85, 112 }, { 20, 50 }, true);
        p.filterEnv ({ 55, 95 }, { 40, 75 }, 0, { 25, 45 }, { 0, 12 }, { 15, 25 });
        p.ampEnv (0, { 40, 60 }, { 80, 110 }, { 10, 20 }, { 30, 60 });
        p.glide ({ 15, 30 }, 1);            // slides only between tied notes
        p.velocityTo ({ 20, 40 }, Dest::filterEnvAmount);
        p.wheel ({ 20, 45 }, Dest::lowPass);
        p.set (volume, { 98, 108 });

        if (shape == Shape::square)
            w.descriptors.push_back ("Square");
    }

    void subBass (Patch& p, Words&, int)
    {
        p.osc (1, 12, Shape::tri, { 80, 127 });
        // The layered flag decides both the shape of osc 2 and the oscMix: 15..30 when the
        // triangle 12 semitones up is on, and a fixed 0 when it is off.
        const bool layered = p.chance (40);
        p.osc (2, 24, layered ? Shape::tri : Shape::off);
        p.set (oscMix, layered ? Range (15, 30) : Range (0));
        p.set (slop, 0);
        p.filter ({ 28, 45 }, { 0, 10 }, { 16, 40 }, true);
        p.filterEnv ({ 5, 18 }, { 0, 20 }, 0, { 30, 50 }, { 40, 80 }, { 15, 25 });
        p.ampEnv ({ 0, 3 }, { 50, 70 }, 127, { 14, 30 }, { 10, 30 });
        p.set (keyAssign, 0);               // low note first keeps the bass at the bottom
        p.wheel ({ 15, 30 }, Dest::lowPass);
        p.set (volume, { 118, 127 });
    }

    void pluckBass (Patch& p, Words&, int)
    {
        // Osc 1 is a pulse of width 15..40 whose width LFO 2 moves through Dest::osc1Pw. The
        // amplifier sustain is only 0..30.
        p.osc (1, 12, pulseWidths (15, 40));
        p.osc (2, 24, Shape::saw);
        p.set (oscMix, { 20, 40 });
        p.detune ({ 2, 6 });
        p.filter ({ 35, 55 }, { 20, 50 }, { 40, 64 }, true);
        p.filterEnv ({ 55, 85 }, { 40, 70 }, 0, { 25, 40 }, 0, { 12, 20 });
        p.ampEnv (0, { 45, 60 }, { 0, 30 }, { 10, 20 }, { 40, 60 });
        p.lfo (2, { 30, 50 }, Lfo::triangle, { 8, 20 }, Dest::osc1Pw);
        p.velocityTo ({ 20, 40 }, Dest::filterEnvAmount);
        p.set (keyAssign, 5);
        p.set (volume, { 110, 120 });
    }

    void syncBass (Patch& p, Words&, int)
    {
        p.osc (1, 12, Shape::saw, { 30, 60 });
        // Osc 2 lands 7..19 semitones above osc 1 and is synced to it, and envelope 3 and the
        // wheel both move its frequency.
        p.osc (2, { 19, 31 }, Shape::saw);
        p.set (oscSync, 1);
        p.set (oscMix, { 85, 120 });
        p.env3 (Dest::osc2Freq, { 30, 60 }, 0, { 30, 50 }, { 0, 20 }, { 15, 25 });
        p.filter ({ 60, 90 }, { 10, 30 }, { 40, 64 }, true);
        p.filterEnv ({ 20, 45 }, { 20, 40 }, 0, { 35, 50 }, { 30, 60 }, { 15, 25 });
        p.ampEnv (0, { 50, 65 }, { 100, 127 }, { 12, 22 }, { 25, 45 });
        p.wheel ({ 30, 60 }, Dest::osc2Freq);
        p.set (keyAssign, 5);
        p.set (volume, { 100, 112 });
    }

    void growlBass (Patch& p, Words& w, int)
    {
        const int shape = p.pick ({ Shape::saw, Shape::square, Shape::sawTri });
        p.osc (1, 12, shape, { 30, 70 });
        p.osc (2, 12, Shape::saw);
        p.detune ({ 6, 16 });
        p.set (oscMix, { 40, 70 });
        p.set (feedbackVolume, { 20, 60 });
        p.set (feedbackGain, { 30, 70 });
        p.set (audioMod, { 10, 40 });
        p.filter ({ 40, 65 }, { 40, 70 }, { 32, 64 }, true);
        p.filterEnv ({ 15, 35 }, { 10, 30 }, 0, { 45, 60 }, { 50, 80 }, { 15, 25 });
        p.ampEnv (0, { 50, 65 }, 127, { 15, 25 }, { 20, 40 });

        // The LFO is key synced and runs at one of the clock rates, which follow the tempo set
        // below. The four choices are 157, 159, 161 and 163, so rate >= Lfo::syncHalfStep (161)
        // holds for the half and quarter step rates, and those programs get Fast.
        const int rate = p.pick ({ Lfo::sync2Steps, Lfo::sync1Step, Lfo::syncHalfStep, Lfo::syncQuarterStep });
        const int lfoShape = p.pick ({ Lfo::triangle, Lfo::saw, Lfo::reverseSaw, Lfo::square });
        p.lfo (1, rate, lfoShape, { 45, 80 }, Dest::lowPass, true);
        p.wheel ({ 30, 60 }, Dest::lfo1Amount);
        p.set (tempo, { 120, 140 });
        p.set (volume, { 95, 108 });

        if (rate >= Lfo::syncHalfStep)
            w.descriptors.push_back ("Fast");
    }

    //==============================================================================
    // Leads

    void softLead (Patch& p, Words&, int)
    {
        // Triangle fills two of the three shape entries, and 12 fills two of the three interval
        // entries for osc 2.
        const int shape = p.pick ({ Shape::tri, Shape::sawTri, Shape::tri });
        p.osc (1, 24, shape);
        const int interval = p.pick ({ 0, 12, 12 });
        p.osc (2, 24 + interval, Shape::tri);
        p.detune ({ 3, 8 });
        p.set (oscMix, { 30, 60 });
        p.filter ({ 70, 95 }, { 10, 30 }, { 64, 96 }, false);
        p.filterEnv ({ 10, 30 }, { 10, 30 }, { 5, 15 }, { 45, 60 }, { 70, 100 }, { 30, 45 });
        p.ampEnv ({ 2, 10 }, { 50, 60 }, { 105, 120 }, { 25, 42 }, { 15, 35 });
        p.glide ({ 20, 40 }, 1);
        // Called after the envelopes and before volume. It claims LFO 1, the wheel and pressure,
        // and none of these is set earlier in this recipe.
        leadExpression (p);
        p.set (volume, { 108, 118 });
    }

    void brightLead (Patch& p, Words&, int)
    {
        p.osc (1, 24, Shape::saw);
        const int second = p.pick ({ Shape::saw, Shape::saw, Shape::square });
        const int interval = p.pick ({ 0, 0, 12 });
        p.osc (2, 24 + interval, second);
        p.detune ({ 6, 16 });
        p.set (oscMix, { 50, 70 });
        p.set (slop, 2);
        p.filter ({ 95, 125 }, { 15, 40 }, { 64, 100 }, true);
        p.filterEnv ({ 20, 40 }, { 20, 45 }, 0, { 40, 55 }, { 60, 90 }, { 25, 35 });
        p.ampEnv (0, { 50, 60 }, 127, { 20, 32 }, { 20, 40 });
        p.glide ({ 8, 20 }, 1);
        leadExpression (p);
        p.set (volume, { 100, 110 });
    }

    void resLead (Patch& p, Words&, int)
    {
        // Shape::pulse + 30 is a fixed pulse of width 30, not a Range.
        const int shape = p.pick ({ Shape::saw, Shape::pulse + 30, Shape::sawTri });
        p.osc (1, 24, shape);
        p.osc (2, 24, Shape::saw);
        p.detune ({ 4, 10 });
        p.set (oscMix, { 20, 50 });
        p.filter ({ 58, 80 }, { 80, 105 }, { 64, 96 }, true);
        p.filterEnv ({ 30, 60 }, { 20, 45 }, { 0, 10 }, { 45, 60 }, { 40, 70 }, { 25, 35 });
        p.ampEnv ({ 0, 5 }, { 50, 60 }, 127, { 22, 35 }, { 20, 35 });
        p.lfo (2, { 20, 40 }, Lfo::triangle, { 6, 16 }, Dest::lowPass);
        leadExpression (p);
        // Glide comes after leadExpression here, unlike in softLead. Either order fills the same
        // parameters, but swapping the two calls changes which drawn values land on which
        // parameters.
        p.glide ({ 10, 25 }, 1);
        p.set (volume, { 96, 106 });
    }

    void fifthLead (Patch& p, Words& w, int)
    {
        // The interval and the second shape are drawn before either oscillator is set; 7 fills two
        // of the four interval entries.
        const int interval = p.pick ({ 7, 7, 5, 19 });
        const int second = p.pick ({ Shape::saw, Shape::square });
        p.osc (1, 24, Shape::saw);
        p.osc (2, 24 + interval, second);
        p.detune ({ 2, 6 });
        p.set (oscMix, { 50, 64 });
        p.filter ({ 85, 110 }, { 10, 30 }, { 64, 96 }, true);
        p.filterEnv ({ 20, 40 }, { 20, 40 }, 0, { 45, 60 }, { 60, 90 }, { 25, 35 });
        p.ampEnv (0, { 50, 60 }, 127, { 22, 35 }, { 20, 35 });
        leadExpression (p);
        p.glide ({ 10, 25 }, 1);
        p.set (volume, { 100, 110 });

        // An interval of 7 keeps the archetype's nouns. Intervals of 5 and 19 replace them, which
        // also gives these programs their own descriptor history in Namer under fifthLead/Fourths
        // and fifthLead/Twelfths.
        if (interval == 5)
            w.nouns = { "Fourths", "Fourth Lead" };
        else if (interval == 19)
            w.nouns = { "Twelfths", "Twelfth Lead" };
    }

    void syncLead (Patch& p, Words& w, int)
    {
        p.osc (1, 24, Shape::saw);
        p.osc (2, { 36, 48 }, Shape::saw);
        p.set (oscSync, 1);
        p.set (oscMix, { 90, 127 });

        // swept decides whether envelope 3 or LFO 2 moves the frequency of osc 2, and the same
        // flag picks the descriptor at the end, so the name matches the modulation.
        const bool swept = p.chance (50);

        if (swept)
            p.env3 (Dest::osc2Freq, { 30, 70 }, 0, { 45, 70 }, { 0, 30 }, { 25, 35 });
        else
            p.lfo (2, { 25, 45 }, Lfo::triangle, { 20, 45 }, Dest::osc2Freq);

        p.filter ({ 100, 130 }, { 5, 25 }, { 64, 96 }, true);
        p.filterEnv ({ 10, 30 }, { 10, 30 }, 0, { 50, 60 }, { 80, 110 }, { 25, 35 });
        p.ampEnv (0, { 50, 60 }, 127, { 22, 35 }, { 20, 35 });
        p.wheelVibrato (1, { 78, 86 }, { 20, 35 });
        p.pressure ({ 30, 60 }, Dest::osc2Freq);
        p.glide ({ 8, 20 }, 1);
        p.set (volume, { 96, 108 });
        w.descriptors.push_back (swept ? "Sweeping" : "Wavering");
    }

    void whistleLead (Patch& p, Words&, int)
    {
        // A lone triangle at 36 with a little noise, filter key amount 127 and the breath
        // controller on vcaLevel; delayedVibrato then takes LFO 1, envelope 3 and the wheel.
        p.osc (1, 36, Shape::tri);
        p.osc (2, 36, Shape::off);
        p.set (oscMix, 0);
        p.set (noise, { 4, 14 });
        p.filter ({ 70, 90 }, { 0, 10 }, 127, false);
        p.filterEnv ({ 5, 15 }, 0, { 8, 15 }, 50, 100, 35);
        p.ampEnv ({ 8, 16 }, 50, { 110, 127 }, { 25, 40 }, { 20, 35 });
        delayedVibrato (p, { 6, 12 });
        p.breath ({ 30, 60 }, Dest::vcaLevel);
        p.glide ({ 15, 30 }, 1);
        p.set (volume, { 110, 120 });
    }

    //==============================================================================
    // Pads and strings

    void warmPad (Patch& p, Words&, int)
    {
        const int shape = p.pick ({ Shape::saw, Shape::square, Shape::sawTri });
        p.osc (1, 24, shape);
        p.osc (2, 24, Shape::saw);
        p.detune ({ 10, 20 });
        p.set (oscMix, { 50, 70 });
        p.set (slop, 3);
        p.filter ({ 60, 85 }, { 5, 25 }, { 40, 64 }, false);
        p.filterEnv ({ 10, 30 }, { 0, 20 }, { 50, 70 }, { 60, 80 }, { 70, 100 }, { 65, 85 });
        p.ampEnv ({ 50, 72 }, { 60, 75 }, 127, { 65, 88 }, { 10, 25 });
        p.lfo (2, { 15, 35 }, Lfo::triangle, { 8, 22 }, Dest::lowPass);

        // Only the square gets LFO 3 on the pulse width of osc 1, since Shape::square is a pulse
        // of width 50 and the other two choices are not pulses.
        if (shape == Shape::square)
            p.lfo (3, { 25, 45 }, Lfo::triangle, { 20, 40 }, Dest::osc1Pw);

        p.wheelVibrato (1, { 76, 84 }, { 15, 30 });
        p.set (volume, { 110, 120 });
    }

    void sweepPad (Patch& p, Words&, int)
    {
        // The second shape and the interval are drawn before the oscillators are set. A filter
        // envelope of 40..70 with attack 70..95 works on a low cutoff of 30..55 with resonance
        // 40..70, and LFO 2 and the wheel move the cutoff too.
        const int second = p.pick ({ Shape::saw, Shape::pulse + 25 });
        const int interval = p.pick ({ 0, 12, 7 });
        p.osc (1, 24, Shape::saw);
        p.osc (2, 24 + interval, second);
        p.detune ({ 8, 16 });
        p.filter ({ 30, 55 }, { 40, 70 }, { 32, 64 }, true);
        p.filterEnv ({ 40, 70 }, { 0, 20 }, { 70, 95 }, { 80, 100 }, { 40, 80 }, { 70, 90 });
        p.ampEnv ({ 35, 55 }, 70, 127, { 70, 90 }, { 10, 20 });
        p.lfo (2, { 8, 20 }, Lfo::triangle, { 10, 25 }, Dest::lowPass);
        p.wheel ({ 30, 50 }, Dest::lowPass);
        p.set (volume, { 102, 114 });
    }

    void evolvingPad (Patch& p, Words&, int)
    {
        // All three picks and the chance are drawn first. After that the recipe uses all four LFOs
        // and envelope 3, so no modulator is left free.
        const int shape1 = p.pick ({ Shape::saw, Shape::sawTri, Shape::square });
        const int shape2 = p.pick ({ Shape::tri, Shape::saw, Shape::pulse + 20 });
        const int interval = p.pick ({ 0, 7, 12, 19 });
        const bool fourPole = p.chance (50);
        p.osc (1, 24, shape1);
        p.osc (2, 24 + interval, shape2);
        p.detune ({ 6, 14 });
        p.set (slop, { 2, 4 });
        p.filter ({ 55, 80 }, { 25, 55 }, { 32, 64 }, fourPole);
        p.filterEnv ({ 10, 25 }, 0, { 60, 80 }, { 80, 100 }, { 60, 90 }, { 80, 100 });
        p.ampEnv ({ 60, 80 }, 80, 127, { 80, 100 }, { 0, 15 });
        p.lfo (1, { 5, 18 }, Lfo::triangle, { 40, 70 }, Dest::oscMix);
        p.lfo (2, { 10, 25 }, Lfo::triangle, { 15, 30 }, Dest::lowPass);
        p.lfo (3, { 3, 12 }, Lfo::random, { 10, 25 }, Dest::resonance);
        p.lfo (4, { 20, 35 }, Lfo::triangle, { 20, 40 }, Dest::oscAllPw);
        // Envelope 3 repeats (last argument true) and drives the frequency of LFO 2 with attack
        // 70..95, decay 100 and sustain 0, so the rate of the filter LFO keeps rising and falling.
        p.env3 (Dest::lfo2Freq, { 20, 50 }, { 70, 95 }, 100, 0, 90, 0, true);
        p.wheel ({ 30, 50 }, Dest::lfoAllFreq);
        p.set (volume, { 104, 116 });
    }

    void voxPad (Patch& p, Words&, int)
    {
        // A narrow pulse of width 10..22 on osc 1, whose width LFO 3 moves, plus a little noise
        // and LFO 1 at a small fixed-range depth of 3..6 on all oscillator pitches.
        p.osc (1, 24, pulseWidths (10, 22));
        p.osc (2, 24, Shape::sawTri);
        p.detune ({ 6, 12 });
        p.set (oscMix, { 30, 50 });
        p.set (noise, { 4, 12 });
        p.filter ({ 58, 75 }, { 45, 65 }, { 48, 72 }, false);
        p.filterEnv ({ 10, 25 }, 0, { 40, 60 }, 70, { 80, 110 }, { 60, 80 });
        p.ampEnv ({ 40, 60 }, 70, 127, { 60, 80 }, { 10, 20 });
        p.lfo (1, { 76, 82 }, Lfo::triangle, { 3, 6 }, Dest::oscAllFreq);
        p.lfo (2, { 10, 25 }, Lfo::triangle, { 10, 20 }, Dest::lowPass);      // slow vowel shift
        p.lfo (3, { 30, 45 }, Lfo::triangle, { 15, 30 }, Dest::osc1Pw);
        p.wheel ({ 20, 40 }, Dest::lowPass);
        p.set (volume, { 110, 120 });
    }

    void strings (Patch& p, Words&, int)
    {
        // delayedVibrato takes LFO 1, so the filter movement goes on LFO 2.
        const int interval = p.pick ({ 0, 0, 12 });
        p.osc (1, 24, Shape::saw);
        p.osc (2, 24 + interval, Shape::saw);
        p.detune ({ 10, 20 });
        p.set (slop, 2);
        p.filter ({ 75, 100 }, { 0, 15 }, { 48, 80 }, false);
        p.filterEnv ({ 10, 25 }, { 10, 30 }, { 30, 50 }, 60, 100, { 50, 65 });
        p.ampEnv ({ 30, 55 }, 60, { 115, 127 }, { 50, 66 }, { 20, 35 });
        delayedVibrato (p, { 5, 10 });
        p.lfo (2, { 30, 50 }, Lfo::triangle, { 5, 12 }, Dest::lowPass);
        p.velocityTo ({ 10, 25 }, Dest::lowPass);
        p.set (volume, { 110, 120 });
    }

    //==============================================================================
    // Keys, organs, brass, bells

    void keys (Patch& p, Words& w, int instance)
    {
        // keys is planned 8 times in bank A and 6 times in bank C, so instances 0..13 cycle
        // through the three variants: tines at 0, 3, 6, 9 and 12, reed piano at 1, 4, 7, 10 and
        // 13, and plucked keys at 2, 5, 8 and 11.
        switch (instance % 3)
        {
            case 0:     // tines: a soft fundamental with a faint bell an octave up
                p.osc (1, 24, Shape::tri);
                p.osc (2, 36, Shape::tri);
                p.set (oscMix, { 20, 40 });
                p.set (audioMod, { 5, 15 });
                p.filter ({ 60, 80 }, { 0, 10 }, 96, true);
                p.filterEnv ({ 25, 45 }, { 40, 70 }, 0, { 55, 70 }, { 20, 40 }, 40);
                p.ampEnv (0, { 70, 85 }, { 20, 50 }, { 40, 50 }, { 45, 70 });
                // Each variant replaces the nouns, so Namer keeps a descriptor history per
                // variant, keyed by its first noun.
                w.nouns = { "E-Piano", "Tines", "Keys" };
                break;

            case 1:     // reed piano with a little tremolo
                p.osc (1, 24, pulseWidths (20, 35));
                p.osc (2, 24, Shape::saw);
                p.detune ({ 3, 6 });
                p.set (oscMix, { 30, 50 });
                p.filter ({ 50, 70 }, { 10, 25 }, 96, true);
                p.filterEnv ({ 35, 60 }, { 40, 70 }, 0, { 50, 62 }, { 10, 30 }, 40);
                p.ampEnv (0, { 70, 80 }, { 30, 60 }, { 40, 50 }, { 50, 70 });
                // LFO 2 at a rate of 74..80 puts an amount of 6..15 on vcaLevel: the tremolo of
                // this variant.
                p.lfo (2, { 74, 80 }, Lfo::triangle, { 6, 15 }, Dest::vcaLevel);
                w.nouns = { "Reed Piano", "Keys", "Piano" };
                break;

            default:    // bright plucked keys
                p.osc (1, 36, Shape::saw);
                p.osc (2, 24, pulseWidths (5, 15));
                p.set (oscMix, { 30, 50 });
                p.filter ({ 80, 100 }, { 15, 30 }, 127, true);
                p.filterEnv ({ 30, 50 }, { 30, 50 }, 0, { 45, 55 }, 0, 35);
                p.ampEnv (0, { 60, 70 }, 0, { 40, 50 }, { 40, 60 });
                w.nouns = { "Pluck Keys", "Harpsichord", "Keys" };
                break;
        }

        // The fixed rate of 80 draws nothing. LFO 1 and the wheel are set the same way for all
        // three variants.
        p.wheelVibrato (1, 80, { 15, 25 });
        p.set (keyAssign, 5);
        p.set (volume, { 110, 120 });
    }

    void organ (Patch& p, Words& w, int instance)
    {
        // organ appears only in bank A, 6 times, so each kind gets two programs: instances 0 and
        // 3, 1 and 4, and 2 and 5.
        const int kind = instance % 3;     // full, with harmonic percussion, reedy
        // Osc 1 is a square at 24, so the upper oscillator sits 12, 19 or 24 semitones above it.
        const int upper = p.pick ({ 36, 43, 48 });
        p.osc (1, 24, Shape::square, { 40, 90 });
        // The reedy kind swaps the upper square for a narrow pulse of width 15.
        p.osc (2, upper, kind == 2 ? Shape::pulse + 15 : Shape::square);
        p.set (oscMix, { 40, 70 });
        p.set (slop, 0);
        p.filter ({ 110, 140 }, { 0, 10 }, 127, false);
        // The filter envelope has amount 0 and the amplifier is a gate with attack 0, decay 0 and
        // sustain 127, so neither changes over the note.
        p.filterEnv (0, 0, 0, 0, 127, 10);
        p.ampEnv (0, 0, 127, { 4, 10 }, 0);
        p.lfo (1, { 88, 96 }, Lfo::triangle, { 2, 4 }, Dest::oscAllFreq);
        p.wheel ({ 20, 40 }, Dest::lfo1Amount);

        if (kind == 1)
        {
            // The upper oscillator speaks first and fades: a percussive second harmonic.
            p.set (oscMix, { 20, 40 });
            // Overwrites the oscMix set above, after that draw has already been made. Envelope 3
            // then adds 30..50 to the mix and decays to sustain 0.
            p.env3 (Dest::oscMix, { 30, 50 }, 0, { 35, 45 }, 0, 10);
            w.descriptors.push_back ("Percussive");
        }
        else if (kind == 2)
        {
            w.descriptors.push_back ("Reed");
        }

        p.set (volume, { 100, 112 });
    }

    void brass (Patch& p, Words& w, int instance)
    {
        // brass is planned 10 times in A and 6 times in C. Instances 2, 5, 8, 11 and 14 swell:
        // they get slower filter (45..60) and amplifier (40..55) attacks and the descriptor
        // Swelling.
        const bool swell = instance % 3 == 2;
        const int second = p.pick ({ Shape::saw, Shape::saw, Shape::pulse + 35 });
        p.osc (1, 24, Shape::saw);
        p.osc (2, 24, second);
        p.detune ({ 6, 12 });
        p.set (oscMix, { 50, 64 });
        p.filter ({ 40, 60 }, { 0, 15 }, { 64, 96 }, true);
        p.filterEnv ({ 55, 80 }, { 30, 55 }, swell ? Range (45, 60) : Range (8, 20), { 45, 60 }, { 60, 90 }, { 25, 40 });
        p.ampEnv (swell ? Range (40, 55) : Range (4, 12), 60, { 115, 127 }, { 25, 40 }, { 20, 40 });
        // The negative amount -6..-3 is stored by setAmount as 121..124.
        p.env3 (Dest::oscAllFreq, { -6, -3 }, 0, { 15, 25 }, 0, 10);     // a slight scoop into the note
        leadExpression (p);
        p.set (volume, { 105, 115 });

        if (swell)
            w.descriptors.push_back ("Swelling");
    }

    void bells (Patch& p, Words&, int)
    {
        // A second oscillator at an inharmonic-sounding interval, and the first one
        // modulating the filter, give the clang.
        const int interval = p.pick ({ 19, 24, 28, 31, 34 });
        p.osc (1, 36, Shape::tri);
        // With osc 1 at 36, the picked intervals put osc 2 at 55, 60, 64, 67 or 70.
        p.osc (2, 36 + interval, Shape::tri);
        // Must come after osc(), which resets fine tune to 50; if it were set first, the 46..54
        // value would be lost.
        p.set (osc2Fine, { 46, 54 });
        p.set (oscMix, { 35, 60 });
        p.set (audioMod, { 10, 40 });
        p.filter ({ 120, 150 }, { 0, 15 }, 127, false);
        p.filterEnv ({ 10, 30 }, { 30, 60 }, 0, { 70, 85 }, 0, { 70, 85 });
        p.ampEnv (0, { 80, 96 }, 0, { 78, 92 }, { 40, 70 });
        p.wheel ({ 20, 50 }, Dest::audioMod);
        p.set (keyAssign, 5);
        p.set (volume, { 110, 124 });
    }

    void harmonics (Patch& p, Words&, int)
    {
        const int second = p.pick ({ Shape::saw, Shape::tri });
        p.osc (1, 24, Shape::saw);
        // Osc 2 at 36..48 is synced to osc 1 at 24, and LFO 2 and the wheel move its frequency.
        // There is no filterEnv call, so the constructor's filter envelope stays.
        p.osc (2, { 36, 48 }, second);
        p.set (oscSync, 1);
        p.set (oscMix, { 70, 110 });
        p.set (feedbackGain, { 0, 30 });
        p.filter ({ 110, 140 }, { 10, 30 }, 96, false);
        p.lfo (2, { 10, 30 }, Lfo::triangle, { 30, 60 }, Dest::osc2Freq);
        p.lfo (3, { 5, 15 }, Lfo::triangle, { 10, 20 }, Dest::lowPass);
        p.ampEnv ({ 10, 40 }, 70, 127, { 50, 70 }, { 10, 20 });
        p.wheel ({ 40, 80 }, Dest::osc2Freq);
        p.set (volume, { 96, 106 });
    }

    void synthStab (Patch& p, Words&, int)
    {
        // The interval and the second shape are drawn before the oscillators are set, and the
        // amplifier sustain is drawn from 0..40.
        const int interval = p.pick ({ 7, 12, 5, 19, 10 });
        const int second = p.pick ({ Shape::saw, Shape::square });
        p.osc (1, 24, Shape::saw);
        p.osc (2, 24 + interval, second);
        p.detune ({ 4, 10 });
        p.set (oscMix, { 50, 64 });
        p.filter ({ 55, 80 }, { 15, 40 }, { 64, 96 }, true);
        p.filterEnv ({ 50, 80 }, { 40, 70 }, 0, { 35, 48 }, { 0, 20 }, { 30, 40 });
        p.ampEnv (0, { 50, 60 }, { 0, 40 }, { 30, 42 }, { 40, 60 });
        p.set (keyAssign, 5);
        p.set (volume, { 110, 120 });
    }

    void instrument (Patch& p, Words& w, int instance)
    {
        // instruments runs 6 times in A and 8 times in C, 14 instances in all, so cases 0 and 1
        // each get two programs and cases 2..11 get one each.
        switch (instance % 12)
        {
            case 0:
                p.osc (1, 36, Shape::tri);
                p.osc (2, 36, Shape::off);
                p.set (oscMix, 0);
                p.set (noise, { 8, 18 });
                p.filter ({ 75, 90 }, 0, 127, false);
                p.filterEnv ({ 10, 20 }, { 20, 40 }, { 5, 12 }, 50, 100, 30);
                p.ampEnv ({ 8, 14 }, 50, 120, { 25, 35 }, { 30, 50 });
                delayedVibrato (p, { 5, 9 });
                p.breath ({ 40, 60 }, Dest::vcaLevel);
                // Every case replaces both nouns and descriptors, so the archetype's noun Solo is
                // never used and Namer tries these descriptors first.
                w.nouns = { "Flute" };
                w.descriptors = { "Breathy", "Silver", "Wooden" };
                break;

            case 1:
                p.osc (1, 24, Shape::square);
                p.osc (2, 24, Shape::off);
                p.set (oscMix, 0);
                p.filter ({ 60, 75 }, { 0, 10 }, 96, false);
                p.filterEnv ({ 15, 25 }, { 20, 40 }, { 5, 10 }, 50, 90, 30);
                p.ampEnv ({ 5, 10 }, 50, 120, 30, { 30, 50 });
                delayedVibrato (p, { 4, 7 });
                w.nouns = { "Clarinet" };
                w.descriptors = { "Woody", "Reedy" };
                break;

            case 2:
                p.osc (1, 36, pulseWidths (8, 14));
                p.osc (2, 36, Shape::saw);
                p.set (oscMix, { 15, 25 });
                p.filter ({ 85, 100 }, { 20, 35 }, 96, true);
                p.filterEnv ({ 15, 25 }, { 20, 40 }, { 4, 8 }, 50, 90, 30);
                p.ampEnv ({ 4, 8 }, 50, 120, 30, { 30, 50 });
                delayedVibrato (p, { 5, 8 });
                w.nouns = { "Oboe" };
                w.descriptors = { "Nasal", "Reedy" };
                break;

            case 3:
                p.osc (1, 12, Shape::saw);
                p.osc (2, 12, Shape::saw);
                // A fixed detune of 4 draws nothing and gives osc1Fine 48 and osc2Fine 52.
                p.detune (4);
                p.filter ({ 65, 80 }, 10, 80, false);
                p.filterEnv ({ 15, 30 }, { 20, 40 }, { 20, 35 }, 60, 90, 40);
                p.ampEnv ({ 15, 30 }, 60, 120, { 35, 45 }, 30);
                delayedVibrato (p, { 6, 10 });
                w.nouns = { "Cello" };
                w.descriptors = { "Bowed", "Deep" };
                break;

            case 4:
                p.osc (1, 36, Shape::tri);
                p.osc (2, 60, Shape::tri);
                p.set (oscMix, { 15, 25 });
                p.filter ({ 80, 100 }, 0, 127, true);
                p.filterEnv ({ 30, 50 }, { 40, 60 }, 0, { 35, 45 }, 0, 35);
                p.ampEnv (0, { 50, 60 }, 0, { 45, 52 }, { 50, 70 });
                p.set (keyAssign, 5);
                w.nouns = { "Marimba", "Mallets" };
                w.descriptors = { "Wooden", "Rosewood" };
                break;

            case 5:
                p.osc (1, 36, pulseWidths (15, 25));
                p.osc (2, 36, Shape::square);
                p.detune (8);
                p.filter ({ 70, 85 }, { 20, 35 }, 80, false);
                p.filterEnv ({ 10, 20 }, { 20, 40 }, { 4, 8 }, 50, 100, 30);
                p.ampEnv ({ 4, 8 }, 50, 120, 25, 30);
                p.pressure ({ 30, 50 }, Dest::lowPass);
                // LFO 2 rests at amount 0 on vcaLevel and the wheel raises it through lfo2Amount:
                // the wheelVibrato gesture, aimed at the amplifier instead of pitch.
                p.lfo (2, { 78, 84 }, Lfo::triangle, 0, Dest::vcaLevel);
                p.wheel ({ 20, 40 }, Dest::lfo2Amount);
                p.set (bendRange, 2);
                w.nouns = { "Harmonica", "Blues Harp" };
                w.descriptors = { "Bluesy", "Bent" };
                break;

            case 6:
                p.osc (1, 24, Shape::saw);
                p.osc (2, 24, Shape::off);
                p.set (oscMix, 0);
                p.filter ({ 45, 60 }, { 30, 45 }, 96, true);
                p.filterEnv ({ 40, 60 }, { 30, 50 }, { 4, 8 }, 50, 70, 30);
                p.ampEnv ({ 3, 8 }, 50, 120, 28, 30);
                p.wheelVibrato (1, 82, { 15, 25 });
                w.nouns = { "Muted Horn", "Mute Trumpet" };
                w.descriptors = { "Jazzy", "Smoky" };
                break;

            case 7:
                p.osc (1, 48, Shape::tri);
                p.osc (2, 67, Shape::tri);
                p.set (oscMix, { 20, 35 });
                p.set (audioMod, 10);
                p.filter (110, 0, 127, false);
                p.filterEnv ({ 20, 40 }, 50, 0, { 40, 50 }, 0, 40);
                p.ampEnv (0, { 55, 62 }, 0, { 50, 55 }, { 60, 80 });
                p.set (keyAssign, 5);
                w.nouns = { "Kalimba", "Thumb Piano" };
                w.descriptors = { "Little", "Bright" };
                break;

            case 8:
                p.osc (1, 12, pulseWidths (12, 20));
                p.osc (2, 12, Shape::saw);
                p.set (oscMix, { 20, 35 });
                p.filter ({ 55, 70 }, { 20, 30 }, 80, true);
                p.filterEnv ({ 15, 25 }, { 20, 30 }, { 6, 10 }, 50, 90, 30);
                p.ampEnv ({ 6, 12 }, 50, 120, 30, 30);
                delayedVibrato (p, { 4, 7 });
                w.nouns = { "Bassoon" };
                w.descriptors = { "Reedy", "Low" };
                break;

            case 9:
                p.osc (1, 36, Shape::tri);
                p.osc (2, 36, Shape::off);
                p.set (oscMix, 0);
                p.set (noise, { 18, 30 });
                p.filter ({ 70, 85 }, { 10, 20 }, 127, false);
                // There is no filterEnv call here, so the constructor's filter envelope is kept
                // and envelope 3 supplies the attack noise.
                p.ampEnv ({ 12, 18 }, 50, 115, { 30, 40 }, 30);
                p.env3 (Dest::noise, { 30, 50 }, 0, 25, 0, 10);      // the chiff of the attack
                p.wheelVibrato (1, 80, { 10, 20 });
                w.nouns = { "Pan Pipe", "Pipes" };
                w.descriptors = { "Breathy", "Mountain" };
                break;

            case 10:
                p.osc (1, 36, Shape::saw);
                p.osc (2, 36, Shape::saw);
                p.detune (6);
                p.filter ({ 85, 100 }, { 10, 20 }, 96, false);
                p.filterEnv ({ 10, 20 }, { 20, 40 }, { 10, 20 }, 60, 100, 40);
                p.ampEnv ({ 12, 20 }, 60, 120, { 35, 45 }, 30);
                delayedVibrato (p, { 8, 12 });
                w.nouns = { "Violin", "Fiddle" };
                w.descriptors = { "Folk", "Solo" };
                break;

            default:
                p.osc (1, 36, pulseWidths (5, 12));
                p.osc (2, 48, Shape::saw);
                p.set (oscMix, 30);
                p.filter ({ 90, 110 }, 10, 127, true);
                p.filterEnv ({ 30, 50 }, 50, 0, { 30, 40 }, 0, 30);
                p.ampEnv (0, { 45, 55 }, 0, { 35, 45 }, 60);
                p.set (keyAssign, 5);
                w.nouns = { "Banjo", "Plucked Wire" };
                w.descriptors = { "Country", "Picked" };
                break;
        }

        p.set (volume, { 108, 120 });
    }

    //==============================================================================
    // Rhythm: LFO motion, sequences and arpeggios

    void motion (Patch& p, Words& w, int instance)
    {
        // motion is planned 14 times in bank B, so kinds 0 and 1 get five programs each and kind 2
        // gets four.
        const int kind = instance % 3;     // square gate, saw pump, repeating envelope
        p.osc (1, 24, Shape::saw);
        p.osc (2, 24, Shape::saw);
        p.detune ({ 8, 16 });
        p.filter ({ 30, 45 }, { 20, 50 }, 64, true);
        p.filterEnv ({ 10, 25 }, 0, { 10, 30 }, 70, 100, 50);
        p.ampEnv ({ 10, 30 }, 70, 127, { 45, 60 }, { 10, 20 });
        p.set (tempo, { 100, 130 });

        // Drawn for every kind, although the repeating-envelope kind does not use it.
        const int rate = p.pick ({ Lfo::syncHalfStep, Lfo::sync1Step, Lfo::syncQuarterStep });

        if (kind == 0)
        {
            p.lfo (1, rate, Lfo::square, { 60, 95 }, Dest::lowPass, true);
            w.descriptors.push_back ("Gated");
        }
        else if (kind == 1)
        {
            p.lfo (1, rate, Lfo::reverseSaw, { 60, 95 }, Dest::lowPass, true);
            w.descriptors.push_back ("Pumping");
        }
        else
        {
            // Kind 2 replaces the cutoff drawn by filter() above and lowers the amplifier sustain
            // to 40..60, while a repeating envelope 3 with decay 20..30 and sustain 0 pulses the
            // level.
            p.set (cutoff, { 55, 75 });
            p.env3 (Dest::vcaLevel, { 50, 80 }, 0, { 20, 30 }, 0, 0, 0, true);
            p.set (vcaSustain, { 40, 60 });
            w.descriptors.push_back ("Stutter");
        }

        p.lfo (2, { 10, 25 }, Lfo::triangle, { 10, 20 }, Dest::resonance);
        p.wheel ({ 30, 50 }, Dest::lowPass);
        p.set (volume, { 106, 116 });
    }

    /** The sound a sequence or an arpeggio plays: bass, lead or pluck, retriggered each step. */
    void rhythmVoice (Patch& p, int voice)
    {
        // voice comes from instance % 3 in both sequence and arpeggio, so both archetypes cycle
        // through the three voices in the same order.
        switch (voice)
        {
            case 0:
                p.osc (1, 12, pulseWidths (30, 50), { 20, 50 });
                p.osc (2, 12, Shape::saw);
                p.detune (6);
                p.filter ({ 35, 55 }, { 30, 70 }, 48, true);
                p.filterEnv ({ 40, 70 }, { 30, 50 }, 0, { 28, 40 }, { 0, 15 }, 20);
                p.ampEnv (0, { 40, 55 }, { 20, 60 }, { 15, 25 }, { 20, 40 });
                break;

            case 1:
                p.osc (1, 24, Shape::saw);
                p.osc (2, 36, Shape::square);
                p.set (oscMix, { 30, 50 });
                p.filter ({ 55, 75 }, { 20, 45 }, 64, true);
                p.filterEnv ({ 40, 60 }, { 20, 40 }, 0, { 30, 45 }, { 10, 30 }, 25);
                p.ampEnv (0, 45, { 40, 80 }, 20, 30);
                break;

            default:
                p.osc (1, 36, pulseWidths (10, 30));
                p.osc (2, 48, Shape::tri);
                p.set (oscMix, { 20, 40 });
                p.filter ({ 60, 80 }, { 20, 40 }, 96, true);
                p.filterEnv ({ 40, 65 }, { 20, 40 }, 0, { 25, 35 }, 0, 25);
                p.ampEnv (0, { 40, 50 }, 0, { 25, 35 }, 30);
                break;
        }

        p.set (keyAssign, 5);
        p.set (pushItMode, 1);      // the Push It switch latches the note, so the pattern runs on
    }

    void sequence (Patch& p, Words& w, int instance)
    {
        const int voice = instance % 3;
        // The style changes every three instances and repeats every twelve: instances 0..2 walk,
        // 3..5 pedal, 6..8 octaves and 9..11 chord, then walk again.
        const auto style = (Line) ((instance / 3) % 4);
        rhythmVoice (p, voice);

        // 6 fills three of the five divide entries. Divide and both destinations are picked before
        // sequencer() draws the tempo.
        const int divide = p.pick ({ 6, 6, 6, 2, 9 });
        // sequence runs 4 times in A and 28 times in B, 32 instances in all, so instances 7, 15,
        // 23 and 31 use trigger 4 and are named Stepping.
        const int trigger = instance % 8 == 7 ? 4 : 0;          // now and then one step per key
        const int thirdDestination = p.pick ({ Dest::resonance, Dest::filterEnvDecay, Dest::oscMix, Dest::off });
        const int fourthDestination = p.pick ({ Dest::off, Dest::off, Dest::sub1, Dest::noise });
        // Track 1 always drives pitch and track 2 the cutoff. Tracks 3 and 4 take the picked
        // destinations, and their steps below are written only when the destination is not off.
        p.sequencer ({ 100, 132 }, divide, trigger,
                     { Dest::oscAllFreq, Dest::lowPass, thirdDestination, fourthDestination });

        // The scale, the rest chance and the line are drawn after the sequencer settings, so
        // reordering these statements changes every later value.
        const int scale = p.draw ({ 0, (int) scales.size() - 1 });
        const int restPercent = p.draw ({ 0, 30 });
        const auto line = makeLine (p, style, scales[(size_t) scale], restPercent);

        // Track index 0 holds the pitch line, including the rest value of 127.
        for (int s = 0; s < 16; ++s)
            p.step (0, s, line[(size_t) s]);

        accentTrack (p, 1);

        if (thirdDestination != Dest::off)
            contourTrack (p, 2, 50);

        // Track 4 gets 20..60 on odd steps and 0 on even steps.
        if (fourthDestination != Dest::off)
            for (int s = 0; s < 16; ++s)
                p.step (3, s, s % 2 == 1 ? p.draw ({ 20, 60 }) : 0);

        p.set (volume, { 106, 116 });

        static const std::vector<std::string> nounsByVoice[] =
        {
            { "Bass Seq", "Bassline", "Groove", "Seq" },
            { "Sequence", "Pattern", "Seq", "Line" },
            { "Pluck Seq", "Pattern", "Loop", "Run" },
        };
        // The nouns depend on the voice, so Namer keeps a separate descriptor history per voice,
        // keyed by its first noun.
        w.nouns = nounsByVoice[voice];

        if (trigger == 4)
            w.descriptors.push_back ("Stepping");
    }

    void arpeggio (Patch& p, Words& w, int instance)
    {
        rhythmVoice (p, instance % 3);
        // mode is drawn from 0..14 and passed straight to the arpeggiator. mode % 5 picks a noun
        // row, and modes 10..14 add Wide; mode 12, for example, uses row 2 and is Wide.
        const int mode = p.draw ({ 0, 14 });
        const int divide = p.pick ({ 6, 6, 2, 9, 5 });
        p.arpeggiator ({ 100, 140 }, divide, mode);
        p.set (volume, { 106, 116 });

        static const std::vector<std::string> nounsByDirection[] =
        {
            { "Arp", "Climb", "Ladder", "Ascent" },
            { "Arp", "Cascade", "Descent", "Fall" },
            { "Arp", "Spiral", "Ripple", "Waves" },
            { "Arp", "Figure", "Pattern", "Motif" },
            { "Arp", "Scatter", "Dice", "Random Arp" },
        };
        w.nouns = nounsByDirection[mode % 5];

        if (mode >= 10)
            w.descriptors.push_back ("Wide");
    }

    //==============================================================================
    // Percussion, noise and effects

    /** A mono drum loop: each step is a kick (low tone), a snare (tone and noise) or a hat
        (bright noise), the tracks setting pitch, noise, filter and decay per step.
    */
    void drumLoop (Patch& p)
    {
        // A single untracked triangle at 14 whose pitch envelope 3 sweeps. The four sequencer
        // tracks then set pitch, noise, cutoff and amplifier decay for each step.
        p.osc (1, 14, Shape::tri);
        p.osc (2, 24, Shape::off);
        p.set (oscMix, 0);
        untracked (p);
        p.env3 (Dest::oscAllFreq, { 60, 80 }, 0, 20, 0, 10);
        p.filter ({ 40, 60 }, 10, 0, true);
        p.ampEnv (0, { 25, 32 }, 0, { 20, 26 }, { 30, 50 });
        // Divide 6 and trigger 0 are fixed, and only the tempo of 92..128 is drawn.
        p.sequencer ({ 92, 128 }, 6, 0, { Dest::oscAllFreq, Dest::noise, Dest::lowPass, Dest::ampEnvDecay });
        p.set (pushItMode, 1);

        enum { kick, snare, hat, none };
        // Each table is indexed by the kind of hit, in the order kick, snare, hat, none; none
        // plays the rest value on track 1 and zeros on the other tracks.
        static constexpr int pitch[] = { 0, 12, 24, rest };
        static constexpr int noiseLevel[] = { 0, 100, 125, 0 };
        static constexpr int brightness[] = { 0, 50, 100, 0 };
        static constexpr int decay[] = { 30, 20, 0, 0 };

        for (int s = 0; s < 16; ++s)
        {
            int hit = none;

            // Steps 0 and 8 always kick and steps 4 and 12 always snare, with no draws. On steps
            // 10 and 14 a failed 35 % kick chance falls through to the 60 % hat chance, so those
            // steps can draw twice.
            if (s == 0 || s == 8)
                hit = kick;
            else if (s == 4 || s == 12)
                hit = snare;
            else if ((s == 10 || s == 14) && p.chance (35))
                hit = kick;
            else if (p.chance (60))
                hit = hat;

            p.step (0, s, pitch[hit]);
            p.step (1, s, noiseLevel[hit]);
            p.step (2, s, brightness[hit]);
            p.step (3, s, decay[hit]);
        }
    }

    // percussion runs 8 times in B and 24 times in C, 32 instances in all, so cases 0..7 each get
    // three programs and cases 8..11 get two.
    void percussion (Patch& p, Words& w, int instance)
    {
        // Key assign and volume are set before the switch, so every case shares them and the
        // volume draw comes first.
        p.set (keyAssign, 5);
        p.set (volume, { 116, 126 });

        switch (instance % 12)
        {
            case 0:
                p.osc (1, { 14, 20 }, Shape::tri);
                p.osc (2, 24, Shape::off);
                p.set (oscMix, 0);
                untracked (p);
                p.env3 (Dest::oscAllFreq, { 60, 90 }, 0, { 18, 28 }, 0, 10);
                p.filter ({ 60, 80 }, { 0, 20 }, 0, true);
                p.filterEnv ({ 20, 40 }, { 20, 40 }, 0, { 20, 30 }, 0, 20);
                p.ampEnv (0, { 42, 55 }, 0, { 40, 50 }, { 50, 70 });
                w.nouns = { "Kick", "Bass Drum", "Thump" };
                break;

            case 1:
                p.osc (1, { 36, 44 }, Shape::tri);
                p.osc (2, 24, Shape::off);
                p.set (oscMix, 0);
                p.set (noise, { 90, 127 });
                untracked (p);
                p.env3 (Dest::oscAllFreq, { 25, 40 }, 0, 15, 0, 10);
                p.filter ({ 100, 125 }, { 5, 20 }, 0, false);
                p.filterEnv ({ 20, 40 }, 0, 0, { 25, 35 }, 0, 25);
                p.ampEnv (0, { 35, 45 }, 0, { 35, 42 }, { 50, 70 });
                w.nouns = { "Snare", "Snare Drum" };
                break;

            case 2:
                // noiseOnly switches both oscillators off. A cutoff of 145..164 is then clamped by
                // set() if the table's maximum is lower.
                noiseOnly (p, 127);
                p.filter ({ 145, 164 }, { 40, 80 }, 64, false);
                p.ampEnv (0, { 18, 26 }, 0, { 18, 24 }, 60);
                w.nouns = { "Hat", "Hi-Hat", "Closed Hat" };
                break;

            case 3:
                p.osc (1, { 26, 34 }, Shape::tri);
                p.osc (2, 24, Shape::off);
                p.set (oscMix, 0);
                p.env3 (Dest::oscAllFreq, { 30, 45 }, 0, { 30, 40 }, 0, 20);
                p.filter ({ 85, 100 }, { 10, 25 }, 64, true);
                p.ampEnv (0, { 48, 58 }, 0, { 45, 52 }, { 50, 70 });
                w.nouns = { "Tom", "Tom Tom", "Floor Tom" };
                break;

            case 4:
                noiseOnly (p, 127);
                p.filter ({ 95, 115 }, { 30, 50 }, 32, false);
                p.env3 (Dest::lowPass, { 40, 60 }, 0, { 8, 12 }, 0, 0, 0, true);     // the flutter of many hands
                p.ampEnv (0, { 35, 42 }, 0, { 35, 40 }, 60);
                w.nouns = { "Clap", "Handclap" };
                break;

            case 5:
                noiseOnly (p, 127);
                p.filter ({ 140, 160 }, { 30, 60 }, 64, false);
                p.ampEnv (0, { 42, 55 }, 0, { 42, 50 }, 50);
                w.nouns = { "Open Hat", "Cymbal" };
                break;

            case 6:
                p.osc (1, 72, Shape::tri);
                p.osc (2, 79, Shape::square);
                p.set (oscMix, 30);
                p.filter ({ 100, 120 }, { 50, 70 }, 64, true);
                p.ampEnv (0, { 15, 22 }, 0, { 15, 20 }, 60);
                w.nouns = { "Rim", "Rimshot", "Woodblock" };
                break;

            case 7:
                p.osc (1, { 56, 60 }, Shape::square);
                // The frequency of osc 2 is copied from the value just drawn for osc 1, plus 7, so
                // the two stay seven semitones apart. Osc 2 is set byte by byte and keeps the
                // constructor's sub level of 0.
                p.set (osc2Freq, p.get (osc1Freq) + 7);
                p.set (osc2Shape, Shape::square);
                p.set (osc2Fine, 54);
                untracked (p);
                p.filter ({ 95, 110 }, { 40, 60 }, 0, false);
                p.ampEnv (0, { 30, 40 }, 0, { 30, 35 }, 60);
                w.nouns = { "Cowbell", "Clank", "Bell Hit" };
                break;

            case 8:
                p.osc (1, 60, Shape::tri);
                p.osc (2, 24, Shape::off);
                p.set (oscMix, 0);
                untracked (p);
                p.env3 (Dest::oscAllFreq, { 80, 110 }, 0, { 12, 18 }, 0, 10);
                p.ampEnv (0, { 25, 32 }, 0, { 25, 30 }, 50);
                w.nouns = { "Zap", "Blip", "Pew" };
                break;

            case 9:
                // drumLoop builds the whole program, including its step data.
                drumLoop (p);
                w.nouns = { "Beat", "Drum Loop", "Groove" };
                break;

            case 10:
                noiseOnly (p, 127);
                p.filter ({ 130, 150 }, { 20, 40 }, 64, false);
                p.ampEnv ({ 8, 14 }, { 20, 28 }, 0, { 20, 26 }, 60);
                w.nouns = { "Shaker", "Maracas" };
                break;

            default:
                p.osc (1, { 36, 44 }, Shape::tri);
                p.osc (2, 24, Shape::off);
                p.set (oscMix, 0);
                p.env3 (Dest::oscAllFreq, { 10, 20 }, 0, 20, 0, 10);
                p.filter ({ 80, 95 }, { 40, 60 }, 64, true);
                p.ampEnv (0, { 40, 48 }, 0, { 40, 45 }, { 50, 70 });
                w.nouns = { "Conga", "Hand Drum", "Bongo" };
                break;
        }
    }

    // noise runs 12 times in bank C, so each of the six cases gets two programs.
    void noiseTexture (Patch& p, Words& w, int instance)
    {
        noiseOnly (p, 127);
        p.set (volume, { 104, 118 });

        switch (instance % 6)
        {
            case 0:
                p.filter ({ 60, 85 }, { 70, 100 }, 0, false);
                p.lfo (1, { 8, 20 }, Lfo::triangle, { 30, 55 }, Dest::lowPass);
                p.lfo (2, { 3, 10 }, Lfo::random, { 10, 25 }, Dest::resonance);
                p.ampEnv ({ 50, 70 }, 70, 127, { 60, 80 }, 0);
                w.nouns = { "Wind", "Gale", "Breeze" };
                break;

            case 1:
                p.filter ({ 70, 90 }, { 10, 30 }, 0, true);
                p.lfo (1, { 3, 8 }, Lfo::triangle, { 40, 60 }, Dest::lowPass);
                p.set (vcaLevel, { 30, 50 });
                // LFO 2 runs at the frequency drawn for LFO 1, read back with get(), so cutoff and
                // level move at the same rate.
                p.lfo (2, p.get (lfo1Freq), Lfo::triangle, { 30, 50 }, Dest::vcaLevel);
                p.ampEnv ({ 50, 70 }, 70, 100, { 70, 85 }, 0);
                w.nouns = { "Surf", "Waves", "Shore" };
                break;

            case 2:
                p.filter ({ 120, 150 }, { 20, 40 }, 0, false);
                p.lfo (1, { 120, 140 }, Lfo::random, { 40, 70 }, Dest::vcaLevel);
                p.lfo (2, { 60, 80 }, Lfo::random, { 20, 40 }, Dest::lowPass);
                p.ampEnv ({ 5, 15 }, 60, 127, { 30, 40 }, 0);
                w.nouns = { "Static", "Radio", "Crackle" };
                break;

            case 3:
                p.filter ({ 110, 140 }, { 10, 30 }, 0, false);
                p.filterEnv ({ 30, 50 }, 0, 30, 60, 60, 40);
                p.ampEnv ({ 10, 20 }, 60, 60, 40, 0);
                w.nouns = { "Steam", "Hiss", "Vent" };
                break;

            case 4:
                p.filter ({ 100, 130 }, { 30, 50 }, 0, false);
                p.lfo (1, { 100, 120 }, Lfo::random, { 50, 80 }, Dest::lowPass);
                p.ampEnv ({ 40, 60 }, 70, 127, { 60, 70 }, 0);
                w.nouns = { "Rain", "Drizzle", "Downpour" };
                break;

            default:
                // Turns osc 1 back on as a triangle at 0 with sub level 60 after noiseOnly
                // switched it off, and sets oscMix to 0.
                p.osc (1, 0, Shape::tri, 60);
                p.set (oscMix, 0);
                p.filter ({ 30, 50 }, { 20, 40 }, 0, true);
                p.filterEnv ({ 40, 60 }, 0, { 0, 5 }, { 70, 85 }, 0, { 70, 80 });
                p.lfo (1, { 15, 30 }, Lfo::random, { 20, 40 }, Dest::lowPass);
                p.ampEnv (0, { 85, 95 }, 0, { 80, 90 }, 40);
                w.nouns = { "Thunder", "Storm", "Rumble" };
                break;
        }
    }

    // soundFx runs 24 times in bank C, so each of the twelve cases gets two programs. Bend range
    // 12 and the volume draw come before the switch.
    void soundEffect (Patch& p, Words& w, int instance)
    {
        p.set (bendRange, 12);
        p.set (volume, { 100, 114 });

        switch (instance % 12)
        {
            case 0:
                p.osc (1, 60, Shape::saw);
                p.osc (2, 67, Shape::square);
                p.set (oscMix, 40);
                // A negative env3 amount of -110..-70 is stored by setAmount as 17..57.
                p.env3 (Dest::oscAllFreq, { -110, -70 }, 0, { 25, 40 }, 0, 20);
                p.filter (130, 20, 64, false);
                p.ampEnv (0, { 40, 50 }, 0, { 30, 40 }, 40);
                w.nouns = { "Laser", "Blaster", "Ray Gun" };
                break;

            case 1:
                p.osc (1, 48, Shape::tri);
                p.osc (2, 48, Shape::off);
                p.set (oscMix, 0);
                p.lfo (1, { 40, 55 }, Lfo::triangle, { 70, 100 }, Dest::oscAllFreq);
                p.filter (120, 0, 64, false);
                p.ampEnv (0, 0, 127, { 20, 30 }, 0);
                w.nouns = { "Siren", "Alert", "Klaxon" };
                break;

            case 2:
                p.osc (1, 60, Shape::square);
                p.osc (2, 72, Shape::square);
                p.set (oscMix, 30);
                p.lfo (1, { 88, 100 }, Lfo::square, { 30, 50 }, Dest::oscAllFreq);
                p.filter (110, 20, 64, false);
                p.ampEnv (0, 0, 127, 10, 0);
                w.nouns = { "Alarm", "Buzzer", "Warning" };
                break;

            case 3:
                // Case 3 sets no oscillators, so the constructor's two saws at 24 remain; a detune
                // of 15 gives fine tunes of 43 and 58.
                p.detune (15);
                p.set (noise, 40);
                p.env3 (Dest::oscAllFreq, { 60, 100 }, { 90, 105 }, 0, 127, 40);
                p.filter (40, { 30, 60 }, 32, true);
                // The filter envelope uses the same attack range of 90..105 as the pitch rise of
                // envelope 3, but as its own draw, so the two attacks can differ.
                p.filterEnv ({ 60, 90 }, 0, { 90, 105 }, 0, 127, 40);
                p.ampEnv ({ 20, 40 }, 100, 127, { 40, 60 }, 0);
                w.nouns = { "Riser", "Uplifter", "Launch" };
                break;

            case 4:
                p.osc (1, 72, Shape::saw);
                p.osc (2, 72, Shape::square);
                p.env3 (Dest::oscAllFreq, { -110, -70 }, 0, { 90, 105 }, 0, 60);
                p.filter ({ 100, 120 }, 30, 64, true);
                p.ampEnv (0, { 90, 100 }, 0, 60, 0);
                w.nouns = { "Dive", "Drop", "Fall" };
                break;

            case 5:
                p.osc (1, 48, Shape::tri);
                p.osc (2, 48, Shape::off);
                p.set (oscMix, 0);
                p.lfo (1, { 95, 115 }, Lfo::random, { 40, 70 }, Dest::oscAllFreq);
                p.lfo (2, { 95, 115 }, Lfo::random, { 30, 50 }, Dest::lowPass);
                p.filter (90, { 60, 90 }, 64, true);
                p.ampEnv (0, 0, 127, 30, 0);
                w.nouns = { "Bubbles", "Drops", "Fizz" };
                break;

            case 6:
                p.osc (1, 60, Shape::tri);
                p.osc (2, 60, Shape::off);
                p.set (oscMix, 0);
                p.lfo (1, { 60, 75 }, Lfo::triangle, { 30, 50 }, Dest::oscAllFreq);
                // LFO 2 targets the frequency of LFO 1, so the rate of the pitch wobble itself
                // rises and falls.
                p.lfo (2, { 10, 20 }, Lfo::triangle, { 50, 80 }, Dest::lfo1Freq);
                p.filter (120, 20, 64, false);
                p.ampEnv ({ 20, 40 }, 0, 127, 60, 0);
                w.nouns = { "UFO", "Saucer", "Hover" };
                break;

            case 7:
                p.osc (1, 36, Shape::square);
                p.osc (2, 43, Shape::saw);
                p.lfo (1, { 110, 140 }, Lfo::square, { 40, 80 }, Dest::oscAllFreq);
                p.set (audioMod, { 30, 60 });
                p.set (feedbackVolume, 40);
                p.filter ({ 70, 90 }, { 60, 80 }, 64, true);
                p.ampEnv (0, 0, 127, 20, 0);
                w.nouns = { "Robot", "Droid", "Android" };
                break;

            case 8:
                p.osc (1, 72, Shape::tri);
                p.osc (2, 72, Shape::off);
                p.set (oscMix, 0);
                p.lfo (1, Lfo::syncQuarterStep, Lfo::random, { 50, 80 }, Dest::oscAllFreq, true);
                // The arpeggiator gets a fixed divide of 10 and mode 14 here, and only its tempo
                // is drawn.
                p.arpeggiator ({ 110, 140 }, 10, 14);
                p.filter (130, 10, 64, false);
                p.ampEnv (0, 20, 0, 15, 0);
                w.nouns = { "Blips", "Telemetry", "Data" };
                break;

            case 9:
                p.osc (1, 72, Shape::tri);
                p.osc (2, 72, Shape::off);
                p.set (oscMix, 0);
                p.filter ({ 90, 100 }, 110, 127, true);
                // An env3 amount of 4 is stored as 131, a small upward push on all pitches.
                p.env3 (Dest::oscAllFreq, 4, 0, 30, 0, 30);
                p.ampEnv (0, { 85, 95 }, 0, { 85, 95 }, 0);
                w.nouns = { "Sonar", "Ping", "Echo" };
                break;

            case 10:
                p.osc (1, 24, Shape::saw);
                p.osc (2, 36, Shape::saw);
                p.set (oscSync, 1);
                p.set (oscMix, 110);
                p.lfo (1, { 40, 60 }, Lfo::saw, { 80, 120 }, Dest::osc2Freq);
                p.set (feedbackVolume, { 20, 40 });
                p.set (feedbackGain, { 40, 70 });
                p.filter (120, 30, 64, false);
                p.ampEnv ({ 10, 30 }, 0, 127, 50, 0);
                w.nouns = { "Warp", "Hyperdrive", "Portal" };
                break;

            default:
                // Two saws one semitone apart at frequencies 0 and 1, untracked, so every key
                // plays the same pitch.
                p.osc (1, 0, Shape::saw);
                p.osc (2, 1, Shape::saw);
                untracked (p);
                p.set (noise, 30);
                p.lfo (1, { 20, 40 }, Lfo::random, { 10, 20 }, Dest::oscAllFreq);
                p.filter ({ 40, 60 }, { 30, 50 }, 0, true);
                p.ampEnv ({ 20, 40 }, 0, 127, 50, 0);
                w.nouns = { "Engine", "Motor", "Reactor" };
                break;
        }
    }
}

//==============================================================================
const std::vector<Archetype>& getArchetypes()
{
    // Built once, on the first call, as a function-local static. findArchetype searches it by id,
    // so each id must match the names in bankPlans. Each entry gives the id, two numbers the
    // builder reads as category and labelled count, the recipe, and then the descriptors and nouns
    // that Namer draws from.
    static const std::vector<Archetype> archetypes =
    {
        { "softBass", 8, 2, softBass,
          { "Warm", "Velvet", "Mellow", "Felt", "Plush", "Smooth", "Woolly", "Dusky", "Muted",
            "Gentle", "Pillow", "Suede", "Honey", "Cocoa", "Padded", "Soft" },
          { "Bass", "Low", "Bottom", "Low End" } },

        { "sawBass", 9, 2, sawBass,
          { "Bright", "Buzzy", "Punchy", "Steel", "Gritty", "Hard", "Wiry", "Snappy", "Raw",
            "Chrome", "Zinc", "Edgy", "Razor", "Bold", "Driving", "Rude", "Tough", "Rusty" },
          { "Bass", "Saw Bass", "Bassline" } },

        { "acidBass", 10, 2, acidBass,
          { "Rubber", "Chirpy", "Liquid", "Sour", "Toxic", "Lemon", "Fizzy", "Bubbly", "Elastic",
            "Squishy", "Wet", "Zesty", "Tart", "Jelly", "Slimy", "Glassy" },
          { "Acid", "Squelch", "Slide Bass", "Acid Line", "Res Bass" } },

        { "subBass", 11, 2, subBass,
          { "Deep", "Floor", "Pure", "Dark", "Heavy", "Abyss", "Cellar", "Basement",
            "Bedrock", "Seismic", "Quake", "Thunder" },
          { "Sub", "Sub Bass", "Low Sine", "Subsonic" } },

        { "pluckBass", 9, 1, pluckBass,
          { "Tight", "Short", "Funky", "Clicky", "Slap", "Bouncy", "Popping",
            "Staccato", "Dry", "Nimble", "Springy" },
          { "Pluck Bass", "Thumb Bass", "Pick Bass", "Pluck" } },

        { "syncBass", 7, 1, syncBass,
          { "Savage", "Torn", "Chewy", "Jagged", "Biting", "Growly", "Hungry", "Gnarly",
            "Snarling", "Metal", "Iron", "Forged" },
          { "Sync Bass", "Tear Bass", "Ripper" } },

        { "growlBass", 10, 1, growlBass,
          { "Angry", "Filthy", "Mutant", "Rabid", "Feral", "Ogre", "Troll", "Wild", "Grimy",
            "Brutal", "Monster", "Cranky", "Sludge" },
          { "Wobble", "Growl", "Grind", "Snarl" } },

        { "softLead", 4, 2, softLead,
          { "Silk", "Gentle", "Hazy", "Mellow", "Tender", "Dreamy", "Breezy", "Sweet", "Calm",
            "Cloud", "Feather", "Soft", "Misty", "Lazy", "Velour" },
          { "Lead", "Solo", "Line", "Melody" } },

        { "brightLead", 5, 2, brightLead,
          { "Bright", "Blazing", "Laser", "Shiny", "Neon", "Solar", "Flash", "Glare", "Sharp",
            "Hot", "Vivid", "Radiant", "Burning", "Sizzling", "Electric", "Piercing" },
          { "Lead", "Solo", "Saw Lead", "Line" } },

        { "resLead", 6, 1, resLead,
          { "Wah", "Howling", "Vowel", "Squealing", "Resonant", "Nasal", "Peaked", "Quacky",
            "Whiny", "Crying", "Talking" },
          { "Lead", "Res Lead", "Solo", "Voice" } },

        { "fifthLead", 5, 1, fifthLead,
          { "Open", "Hollow", "Stacked", "Power", "Twin", "Wide", "Parallel", "Heroic" },
          { "Fifths", "Fifth Lead", "Quint Lead" } },

        { "syncLead", 7, 2, syncLead,
          { "Tearing", "Screaming", "Rising", "Slicing", "Raw", "Sharp", "Blade", "Steel",
            "Burning", "Wailing", "Cutting", "Searing", "Hard" },
          { "Sync Lead", "Sync", "Sync Solo" } },

        { "whistleLead", 4, 1, whistleLead,
          { "Tin", "Pure", "Sine", "Bird", "Glass", "Wind", "Clear", "Little", "Valley" },
          { "Whistle", "Whistler", "Sine Lead", "Piccolo" } },

        { "warmPad", 24, 2, warmPad,
          { "Warm", "Analog", "Amber", "Soft", "Lush", "Cosy", "Sunset", "Evening", "Autumn",
            "Wool", "Golden", "Hearth", "Mellow", "Velvet", "Quiet", "Fireside" },
          { "Pad", "Haze", "Blanket", "Warmth" } },

        { "sweepPad", 24, 1, sweepPad,
          { "Slow", "Rising", "Dawn", "Ocean", "Tidal", "Glacial", "Opening", "Morning",
            "Horizon", "Aurora", "Misty" },
          { "Sweep", "Sweep Pad", "Swell", "Tide" } },

        { "evolvingPad", 14, 2, evolvingPad,
          { "Cosmic", "Shifting", "Astral", "Lunar", "Stellar", "Stardust", "Inner", "Distant",
            "Dream", "Galactic", "Quiet", "Ether" },
          { "Drift", "Nebula", "Orbit", "Bloom", "Morph", "Flux" } },

        { "voxPad", 17, 2, voxPad,
          { "Ghost", "Angel", "Chapel", "Distant", "Hollow", "Airy", "Humming", "Monk",
            "Temple", "Cathedral", "Whisper", "Dream" },
          { "Choir", "Voices", "Aahs", "Oohs", "Chant" } },

        { "strings", 3, 2, strings,
          { "Silk", "Chamber", "Slow", "Analog", "Film", "Velvet", "Lush", "Warm", "Section",
            "Movie", "Bowed", "Soft" },
          { "Strings", "Ensemble", "String Pad", "Orchestra" } },

        { "keys", 1, 2, keys,
          { "Electric", "Bright", "Mellow", "Stage", "Soft", "Dusty", "Lounge", "Velvet",
            "Glassy", "Smoky", "Retro", "Warm" },
          { "Keys" } },

        { "organ", 2, 2, organ,
          { "Church", "Combo", "Jazz", "Gospel", "Cheesy", "Garage", "Surf", "Chapel",
            "Parlour", "Pipe", "Fairground" },
          { "Organ", "Drawbars" } },

        { "brass", 12, 2, brass,
          { "Bold", "Royal", "Big", "Soft", "Mellow", "Stately", "Golden", "Bright", "Regal",
            "Punchy", "Epic", "Marching" },
          { "Brass", "Horns", "Fanfare", "Brass Stab" } },

        { "bells", 18, 2, bells,
          { "Glass", "Temple", "Crystal", "Tiny", "Silver", "Cold", "Winter", "Church", "Wind",
            "Toy", "Frosty", "Ice", "Star" },
          { "Bell", "Bells", "Chimes", "Glock" } },

        { "instruments", 13, 2, instrument,
          { "Analog", "Solo", "Soft", "Warm", "Gentle", "Sweet", "Dark", "Little", "Old" },
          { "Solo" } },

        { "harmonics", 19, 1, harmonics,
          { "Sweeping", "Whistling", "Singing", "Shifting", "Glass", "Prism", "Rainbow",
            "Spectral", "Bright", "Moving" },
          { "Harmonics", "Overtones", "Partials", "Spectrum" } },

        { "synthStab", 16, 1, synthStab,
          { "Club", "Rave", "Disco", "Short", "Power", "Pop", "Funk", "House", "Dance", "Neon",
            "Warehouse", "Stadium" },
          { "Stab", "Hit", "Synth Stab" } },

        { "motion", 15, 1, motion,
          { "Rhythm", "Trance", "Shuffle", "Chopped", "Ripple", "Choppy", "Swing", "Tempo",
            "Clockwork" },
          { "Pulse", "Pad", "Throb", "Ticker", "Motion" } },

        { "sequence", 20, 2, sequence,
          { "Night", "Motor", "City", "Drive", "Tunnel", "Metro", "Chase", "Neon", "Circuit",
            "Factory", "Highway", "Midnight", "Machine", "Turbo", "Grid", "Robot", "Steel",
            "Pixel", "Chrome", "Rain", "Subway", "Orbit", "Dark", "Funky", "Bouncy", "Minimal",
            "Hypno", "Rolling", "Racing", "Engine" },
          { "Sequence" } },

        { "arpeggio", 25, 2, arpeggio,
          { "Crystal", "Rolling", "Glass", "Sparkle", "Dancing", "Running", "Spinning",
            "Bright", "Liquid", "Starry", "Fairy", "Racing", "Bubbly", "Twinkle", "Silver",
            "Rain" },
          { "Arp" } },

        { "percussion", 21, 2, percussion,
          { "Analog", "Tight", "Deep", "Dry", "Boomy", "Punchy", "Short", "Fat", "Crisp",
            "Tiny", "Electro", "Room", "Snappy", "Dusty", "Hard", "Soft", "Lo-Fi", "Clicky" },
          { "Drum" } },

        { "noise", 22, 1, noiseTexture,
          { "Arctic", "Desert", "Night", "Distant", "Cold", "Heavy", "Low", "Summer", "Ocean",
            "Mountain", "Grey", "Soft", "Dark" },
          { "Noise" } },

        { "soundFx", 23, 1, soundEffect,
          { "Space", "Orbital", "Retro", "Alien", "Galaxy", "Photon", "Radar", "Signal",
            "Cosmic", "Atomic", "Rocket", "Star", "Lunar", "Plasma", "Quantum", "Mars" },
          { "Effect" } },
    };

    return archetypes;
}
