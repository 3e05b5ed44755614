// A program being built by a recipe: parameter values, clamped to the synth's ranges.
#include "Patch.h"

#include "model/DSI_Program.h"

// Every value set in this constructor is a fixed number, so set() never draws and building a Patch
// leaves the generator untouched. The first draw a recipe makes is the first draw of the program's
// sequence.
Patch::Patch (const ParameterTables& parameterTables, Rng& generator)
    : tables (parameterTables), rng (generator)
{
    // The bytes without a name of their own (99, 100 and 111..114) keep the values of
    // the synth's initial program; everything else starts from zero.
    const DSI_Program initial;

    for (int index : { 99, 100, 111, 112, 113, 114 })
        image[(size_t) index] = initial.data[index];

    using namespace Param;

    osc (1, 24, Shape::saw);
    osc (2, 24, Shape::saw);
    set (osc1Key, 1);
    set (osc2Key, 1);
    set (slop, 1);
    set (bendRange, 2);
    set (oscMix, 64);

    filter (100, 0, 64, true);
    filterEnv (0, 0, 0, 40, 64, 30);
    ampEnv (0, 40, 127, 20, 30);
    set (vcaEnvAmount, 127);
    set (volume, 110);

    for (int n = 1; n <= 4; ++n)
        lfo (n, 80, Lfo::triangle, 0, Dest::off);

    env3 (Dest::off, 0, 0, 0, 0, 0);

    for (int n = 1; n <= 4; ++n)
        mod (n, Source::off, 0, Dest::off);

    wheel (0, Dest::off);
    pressure (0, Dest::off);
    breath (0, Dest::off);
    velocityTo (0, Dest::off);
    setAmount (footAmount, 0);

    set (keyAssign, 4);         // last note played
    set (pushItNote, 60);
    set (pushItVelocity, 100);
    set (tempo, 120);
    set (clockDivide, 6);       // sixteenth notes
}

void Patch::set (int index, Range value)
{
    jassert (index >= 0 && index < ParameterTables::numParameters);
    // A Range with equal ends is used as it stands without touching the generator, so fixed
    // arguments never shift later draws; only real ranges call draw().
    const int v = value.lo == value.hi ? value.lo : draw (value);
    // A value out of range is clamped to the table's limits, not rejected: a draw of 150 for a
    // parameter whose maximum is 127 is stored as 127.
    image[(size_t) index] = (juce::uint8) juce::jlimit ((int) tables.paramMin[index],
                                                         (int) tables.paramMax[index], v);
}

void Patch::setAmount (int index, Range amount)
{
    // Shifts both ends by 127 before set() draws and clamps: an amount of -6..-3 is stored as
    // 121..124, and 0 as 127.
    set (index, Range (127 + amount.lo, 127 + amount.hi));
}

//==============================================================================
void Patch::osc (int n, Range frequency, Range shape, Range subLevel)
{
    // The offsets follow the Param enum: base + 1 is fine tune, reset to its centre 50, base + 2
    // is shape and base + 5 is sub level, so an osc() call undoes any earlier detune of that
    // oscillator.
    const int base = n == 1 ? Param::osc1Freq : Param::osc2Freq;
    set (base, frequency);
    set (base + 1, 50);
    set (base + 2, shape);
    set (base + 5, subLevel);
}

void Patch::detune (Range cents)
{
    // One draw serves both oscillators. With a spread of 7, osc1Fine becomes 50 - 3 = 47 and
    // osc2Fine becomes 50 + 7 - 3 = 54, a difference of exactly 7 before clamping.
    const int spread = cents.lo == cents.hi ? cents.lo : draw (cents);
    set (Param::osc1Fine, 50 - spread / 2);
    set (Param::osc2Fine, 50 + spread - spread / 2);
}

void Patch::filter (Range frequency, Range resonance, Range keyAmount, bool fourPole)
{
    set (Param::cutoff, frequency);
    set (Param::resonance, resonance);
    set (Param::filterKey, keyAmount);
    set (Param::fourPole, fourPole ? 1 : 0);
}

void Patch::filterEnv (Range amount, Range velocity, Range attack, Range decay, Range sustain,
                       Range release, Range delay)
{
    setAmount (Param::filterEnvAmount, amount);
    set (Param::filterVelocity, velocity);
    set (Param::filterDelay, delay);
    set (Param::filterAttack, attack);
    set (Param::filterDecay, decay);
    set (Param::filterSustain, sustain);
    set (Param::filterRelease, release);
}

void Patch::ampEnv (Range attack, Range decay, Range sustain, Range release, Range velocity)
{
    set (Param::vcaAttack, attack);
    set (Param::vcaDecay, decay);
    set (Param::vcaSustain, sustain);
    set (Param::vcaRelease, release);
    set (Param::vcaVelocity, velocity);
}

void Patch::lfo (int n, Range frequency, int shape, Range amount, int destination, bool keySync)
{
    // Five bytes per LFO from lfo1Freq (42): LFO 3 starts at 52 and its destination sits at 55.
    const int base = Param::lfo1Freq + 5 * (n - 1);
    set (base, frequency);
    set (base + 1, shape);
    set (base + 2, amount);
    set (base + 3, destination);
    set (base + 4, keySync ? 1 : 0);
}

void Patch::env3 (int destination, Range amount, Range attack, Range decay, Range sustain,
                  Range release, Range delay, bool repeat)
{
    set (Param::env3Destination, destination);
    setAmount (Param::env3Amount, amount);
    set (Param::env3Delay, delay);
    set (Param::env3Attack, attack);
    set (Param::env3Decay, decay);
    set (Param::env3Sustain, sustain);
    set (Param::env3Release, release);
    set (Param::env3Repeat, repeat ? 1 : 0);
}

void Patch::mod (int n, int source, Range amount, int destination)
{
    // Three bytes per slot from mod1Source (71): slot 4 uses 80, 81 and 82, just before
    // wheelAmount at 83.
    const int base = Param::mod1Source + 3 * (n - 1);
    set (base, source);
    setAmount (base + 1, amount);
    set (base + 2, destination);
}

void Patch::wheel (Range amount, int destination)
{
    setAmount (Param::wheelAmount, amount);
    set (Param::wheelDestination, destination);
}

void Patch::pressure (Range amount, int destination)
{
    setAmount (Param::pressureAmount, amount);
    set (Param::pressureDestination, destination);
}

void Patch::velocityTo (Range amount, int destination)
{
    setAmount (Param::velocityAmount, amount);
    set (Param::velocityDestination, destination);
}

void Patch::breath (Range amount, int destination)
{
    setAmount (Param::breathAmount, amount);
    set (Param::breathDestination, destination);
}

void Patch::glide (Range rate, int mode)
{
    // Drawn once so that both oscillators glide at the same rate; two set() calls with the Range
    // would draw two different rates.
    const int r = rate.lo == rate.hi ? rate.lo : draw (rate);
    set (Param::osc1Glide, r);
    set (Param::osc2Glide, r);
    set (Param::glideMode, mode);
}

void Patch::wheelVibrato (int n, Range rate, Range wheelDepth, Range depth)
{
    lfo (n, rate, Lfo::triangle, depth, Dest::oscAllFreq);
    // Dest::lfo1Amount + n - 1 points the wheel at the amount of the same LFO n; for example n = 2
    // gives lfo2Amount.
    wheel (wheelDepth, Dest::lfo1Amount + n - 1);
}

//==============================================================================
void Patch::sequencer (Range bpm, int divide, int trigger, std::array<int, 4> destinations)
{
    // Tempo and clock divide replace the constructor's defaults of 120 and 6.
    set (Param::tempo, bpm);
    set (Param::clockDivide, divide);
    set (Param::seqTrigger, trigger);
    set (Param::seqOn, 1);

    // The four track destinations sit in consecutive bytes from seqDestination1.
    for (int track = 0; track < 4; ++track)
        set (Param::seqDestination1 + track, destinations[(size_t) track]);
}

void Patch::step (int track, int stepIndex, int value)
{
    // The byte index of the step comes from ProgramImage, and set() clamps the value with the
    // limits of that byte, so step values obey the same tables as every other parameter.
    set (ProgramImage::sequencerStepIndex (track, stepIndex), value);
}

void Patch::arpeggiator (Range bpm, int divide, int mode)
{
    set (Param::tempo, bpm);
    set (Param::clockDivide, divide);
    set (Param::arpMode, mode);
    set (Param::arpOn, 1);
}
