// MIDI clock, continue, stop and song position from the host's transport.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The host's transport as the MIDI clock reads it. */
struct HostTransport
{
    double bpm = 120.0;
    double ppqPosition = 0.0;       // quarter notes from the song's start
    bool playing = false;           // playing or recording
    bool looping = false;
    double loopStart = 0.0, loopEnd = 0.0;

    /** What the play head reports; without a play head or a position: 120 bpm at 0,
        stopped and not looping. A field the host leaves out keeps its default.
    */
    static HostTransport fromPlayHead (juce::AudioPlayHead* playHead);
};

/** Turns the host's transport into MIDI clock for the synth: timing clocks (F8) at every
    24th of a quarter note, continue (FB), stop (FC) and song position pointer (F2).

    The clock never sends start (FA). Play that begins, and every relocation, sends the song
    position rounded up to the next sixteenth, and a continue once the transport reaches
    that sixteenth; stopping sends a stop and the position. A clock that has not run yet
    counts as stopped, so a transport already playing in the first block (the plug-in
    switched on, or a render started, during playback) gets its position and continue too. A loop end coming within one
    clock sends one stop, so the synth's sequencer waits for the jump back.

    Timing clocks go at the first sample at or past each 24th of a quarter note on the
    host's timeline, so they follow the host's tempo exactly whatever the sample rate, the
    tempo or the block size: nothing is rounded to whole samples per clock. Every sample is
    judged by the same tests, but a block looks only at the samples where a message falls, so
    a block of 8192 samples costs about what one of 64 does.

    Not thread-safe: one caller, the audio thread. It never allocates as long as `out` has
    room for the block's messages.
*/
class MidiClockGenerator
{
public:
    /** Adds the messages for a block of numSamples samples at sampleRate, starting at the
        transport given, at their sample positions. A tempo or sample rate that is not
        positive, or a tempo giving fewer than one sample per clock, sends nothing while the
        transport plays and leaves the clock as it was.
    */
    void process (const HostTransport& transport, double sampleRate, int numSamples, juce::MidiBuffer& out) noexcept;

    /** Whether timing clocks are sent; continue, stop and position go out either way. */
    void setTicking (bool shouldTick) noexcept      { ticking = shouldTick; }

    static constexpr juce::uint8 timingClock = 0xf8, continueMessage = 0xfb, stopMessage = 0xfc,
                                 songPosition = 0xf2;

    /** The F2 message's value for a position in quarter notes: sixteenths rounded up, kept
        within the 14 bits the message carries.
    */
    static int songPositionFor (double ppqPosition) noexcept;

private:
    enum Flags : juce::uint8
    {
        stoppedAtLoopEnd = 1,
        continuePending = 2
    };

    static void addByte (juce::MidiBuffer& out, juce::uint8 status, int samplePosition);
    static void addSongPosition (juce::MidiBuffer& out, int value);

    bool ticking = true;
    bool wasPlaying = false;
    double lastClockPosition = -999.0;      // quarter notes, the last sample handled
    double clockStartPosition = 0.0;        // the sixteenth at which the clock (re)starts
    juce::uint8 flags = continuePending;   // as after a stop: play starts with a continue
    double nextClockTick = 0.0;             // the next 24th of a quarter note to send
};
