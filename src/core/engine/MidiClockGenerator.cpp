// The MIDI clock generator: clocks on the host's timeline, continue, stop and song position.
#include "core/engine/MidiClockGenerator.h"

#include <cmath>

namespace
{
constexpr double clocksPerQuarterNote = 24.0;

// Positions are compared in clock units; a position within this of a clock counts as on it,
// so that rounding in the host's position or in ours never moves a clock by a sample.
constexpr double clockEpsilon = 1.0e-9;

bool isUsable (double value) noexcept
{
    return std::isfinite (value) && value > 0.0;
}
} // namespace

HostTransport HostTransport::fromPlayHead (juce::AudioPlayHead* playHead)
{
    HostTransport transport;

    if (playHead == nullptr)
        return transport;

    const auto position = playHead->getPosition();

    if (! position.hasValue())
        return transport;

    transport.bpm = position->getBpm().orFallback (120.0);
    transport.ppqPosition = position->getPpqPosition().orFallback (0.0);
    transport.playing = position->getIsPlaying() || position->getIsRecording();
    transport.looping = position->getIsLooping();

    if (const auto loop = position->getLoopPoints())
    {
        transport.loopStart = loop->ppqStart;
        transport.loopEnd = loop->ppqEnd;
    }

    return transport;
}

int MidiClockGenerator::songPositionFor (double ppqPosition) noexcept
{
    const auto sixteenths = std::ceil (4.0 * ppqPosition);
    return std::isfinite (sixteenths) ? (int) juce::jlimit (0.0, 16383.0, sixteenths) : 0;
}

void MidiClockGenerator::process (const HostTransport& transport, double sampleRate, int numSamples,
                                  juce::MidiBuffer& out) noexcept
{
    const auto bpm = transport.bpm;
    const auto position = transport.ppqPosition;

    if (! std::isfinite (position) || ! std::isfinite (bpm))
        return;

    // A relocation: the transport moved further than it covers in a millisecond.
    const auto tolerance = 0.001 * bpm / 60.0;
    const bool jump = std::abs (position - lastClockPosition) > tolerance;
    const auto sixteenths = std::ceil (4.0 * position);

    if (! transport.playing)
    {
        if (wasPlaying || jump)
        {
            addByte (out, stopMessage, 0);
            addSongPosition (out, songPositionFor (position));
        }

        lastClockPosition = position;
        flags = continuePending;
        wasPlaying = false;
        return;
    }

    const auto samplesPerClock = 60.0 * sampleRate / (bpm * clocksPerQuarterNote);

    if (! isUsable (sampleRate) || ! isUsable (bpm) || ! (samplesPerClock >= 1.0) || numSamples <= 0)
        return;

    const auto quartersPerSample = bpm / 60.0 / sampleRate;

    if (jump || ! wasPlaying)
    {
        clockStartPosition = sixteenths / 4.0;
        nextClockTick = std::ceil (position * clocksPerQuarterNote - clockEpsilon);
    }

    if (! wasPlaying)
    {
        if (jump)
            addSongPosition (out, songPositionFor (position));
    }
    else if (jump)
    {
        if (flags == 0)
            addByte (out, stopMessage, 0);

        addSongPosition (out, songPositionFor (position));
        flags = continuePending;
    }

    const bool watchLoopEnd = transport.looping && transport.loopStart != transport.loopEnd;
    const auto wholeSamplesPerClock = std::nearbyint (samplesPerClock);
    const auto samplesPerQuarter = 60.0 / bpm * sampleRate;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto p = position + i * quartersPerSample;
        lastClockPosition = p;

        const auto clock = p * clocksPerQuarterNote;

        if (clock + clockEpsilon >= clockStartPosition * clocksPerQuarterNote)
        {
            if ((flags & continuePending) != 0)
            {
                addByte (out, continueMessage, i);
                flags = (juce::uint8) (flags & ~continuePending);
            }

            if (watchLoopEnd && (flags & stoppedAtLoopEnd) == 0)
            {
                const auto samplesToLoopEnd = std::floor (std::abs (transport.loopEnd - p) * samplesPerQuarter + 0.5);

                if (wholeSamplesPerClock >= samplesToLoopEnd)
                {
                    addByte (out, stopMessage, i);
                    flags |= stoppedAtLoopEnd;
                }
            }
        }

        if (clock + clockEpsilon >= nextClockTick)
        {
            if (ticking)
                addByte (out, timingClock, i);

            nextClockTick = std::floor (clock + clockEpsilon) + 1.0;
        }
    }

    wasPlaying = true;
}

void MidiClockGenerator::addByte (juce::MidiBuffer& out, juce::uint8 status, int samplePosition)
{
    out.addEvent (&status, 1, samplePosition);
}

void MidiClockGenerator::addSongPosition (juce::MidiBuffer& out, int value)
{
    const juce::uint8 bytes[] = { songPosition, (juce::uint8) (value & 0x7f), (juce::uint8) ((value >> 7) & 0x7f) };
    out.addEvent (bytes, 3, 0);
}
