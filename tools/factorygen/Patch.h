// A program being built by a recipe, with the synth's parameters by name.
#pragma once

#include "Rng.h"

#include "model/ParameterTables.h"

#include <array>

/** Parameter indices of the synth's sound parameters, by name. */
namespace Param
{
    enum : int
    {
        osc1Freq = 0, osc1Fine, osc1Shape, osc1Glide, osc1Key, sub1,
        osc2Freq, osc2Fine, osc2Shape, osc2Glide, osc2Key, sub2,
        oscSync, glideMode, slop, bendRange, oscMix, noise, feedbackVolume, feedbackGain,
        cutoff, resonance, filterKey, audioMod, fourPole,
        filterEnvAmount, filterVelocity, filterDelay, filterAttack, filterDecay, filterSustain, filterRelease,
        vcaLevel, vcaEnvAmount, vcaVelocity, vcaDelay, vcaAttack, vcaDecay, vcaSustain, vcaRelease,
        panSpread, volume,
        lfo1Freq = 42,                  // five bytes per LFO: frequency, shape, amount, destination, key sync
        env3Destination = 62, env3Amount, env3Velocity, env3Delay, env3Attack, env3Decay, env3Sustain,
        env3Release, env3Repeat,
        mod1Source = 71,                // three bytes per slot: source, amount, destination
        wheelAmount = 83, wheelDestination, pressureAmount, pressureDestination,
        breathAmount, breathDestination, velocityAmount, velocityDestination,
        footAmount, footDestination,
        unisonMode = 93, keyAssign, unison, pushItNote, pushItVelocity, pushItMode,
        tempo = 101, clockDivide, arpMode, arpOn, seqTrigger, seqOn, seqDestination1
    };
}

/** Modulation destinations. */
namespace Dest
{
    enum : int
    {
        off = 0, osc1Freq, osc2Freq, oscAllFreq, oscMix, noise, osc1Pw, osc2Pw, oscAllPw,
        lowPass, resonance, audioMod, vcaLevel, pan,
        lfo1Freq, lfo2Freq, lfo3Freq, lfo4Freq, lfoAllFreq,
        lfo1Amount, lfo2Amount, lfo3Amount, lfo4Amount, lfoAllAmount,
        filterEnvAmount, ampEnvAmount, env3Amount, allEnvAmounts,
        filterEnvAttack, ampEnvAttack, env3Attack, allEnvAttacks,
        filterEnvDecay, ampEnvDecay, env3Decay, allEnvDecays,
        filterEnvRelease, ampEnvRelease, env3Release, allEnvReleases,
        mod1Amount, mod2Amount, mod3Amount, mod4Amount,
        feedbackVolume, sub1, sub2, feedbackGain
    };
}

/** Modulation sources. */
namespace Source
{
    enum : int
    {
        off = 0, seq1, seq2, seq3, seq4, lfo1, lfo2, lfo3, lfo4, filterEnv, ampEnv, env3,
        pitchBend, modWheel, pressure, breath, foot, expression, velocity, noteNumber, noise
    };
}

/** Oscillator shapes; a pulse of width w (0..99) is pulse + w. */
namespace Shape
{
    enum : int { off = 0, saw, tri, sawTri, pulse };
    constexpr int square = pulse + 50;
}

/** LFO shapes, and the frequencies that follow the sequencer clock. */
namespace Lfo
{
    enum : int { triangle = 0, reverseSaw, saw, square, random };
    enum : int { sync2Steps = 157, sync1Step = 159, syncHalfStep = 161, syncQuarterStep = 163,
                 sync4Steps = 155, sync8Steps = 153, sync16Steps = 152, sync32Steps = 151 };
}

/** A value to draw: lo to hi, both included, or one fixed value. */
struct Range
{
    Range (int value) noexcept : lo (value), hi (value) {}
    Range (int low, int high) noexcept : lo (low), hi (high) {}

    int lo, hi;
};

/** One program image under construction.

    Every value goes through set(), which keeps it inside its parameter's range as the
    model's parameter tables give it, so no recipe can produce a value the synth does not
    accept. Bipolar amounts (envelope, modulation and controller amounts) are given as
    -127..127 and stored around the centre 127.

    The building blocks take Ranges and draw them from the program's generator one after
    the other in the order of their parameters. (Two draws inside one argument list would
    happen in an order the compiler chooses, so a recipe makes at most one draw of its own
    per statement.)
*/
class Patch
{
public:
    /** A neutral starting point: both oscillators sawtooth at C2, an open filter, a gated
        amplifier and every modulation off.
    */
    Patch (const ParameterTables& tables, Rng& rng);

    void set (int index, Range value);
    int get (int index) const     { return image[(size_t) index]; }

    /** Stores a bipolar amount (-127..127) around the centre 127. */
    void setAmount (int index, Range amount);

    int draw (Range range)                      { return rng.between (range.lo, range.hi); }
    bool chance (int percent)                   { return rng.chance (percent); }

    int pick (std::initializer_list<int> choices)   { return rng.pick (choices); }

    //==============================================================================
    /** Oscillator n (1 or 2): frequency in semitones from C0, shape, sub-oscillator level. */
    void osc (int n, Range frequency, Range shape, Range subLevel = 0);

    /** Spreads the two oscillators' fine tune apart by about that many cents. */
    void detune (Range cents);

    void filter (Range frequency, Range resonance, Range keyAmount, bool fourPole);
    void filterEnv (Range amount, Range velocity, Range attack, Range decay, Range sustain, Range release,
                    Range delay = 0);
    void ampEnv (Range attack, Range decay, Range sustain, Range release, Range velocity);

    /** LFO n (1..4). */
    void lfo (int n, Range frequency, int shape, Range amount, int destination, bool keySync = false);

    void env3 (int destination, Range amount, Range attack, Range decay, Range sustain, Range release,
               Range delay = 0, bool repeat = false);

    /** Modulation slot n (1..4). */
    void mod (int n, int source, Range amount, int destination);

    void wheel (Range amount, int destination);
    void pressure (Range amount, int destination);
    void velocityTo (Range amount, int destination);
    void breath (Range amount, int destination);

    /** Glide on both oscillators. */
    void glide (Range rate, int mode);

    /** Vibrato on LFO n that the mod wheel brings in; the LFO itself rests at depth. */
    void wheelVibrato (int n, Range rate, Range wheelDepth, Range depth = 0);

    //==============================================================================
    /** Turns the sequencer on with a destination per track (0 for none). */
    void sequencer (Range bpm, int divide, int trigger, std::array<int, 4> destinations);

    void step (int track, int step, int value);

    void arpeggiator (Range bpm, int divide, int mode);

    std::array<juce::uint8, ProgramImage::size> image {};

private:
    const ParameterTables& tables;
    Rng& rng;
};
