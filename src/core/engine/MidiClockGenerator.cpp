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

/** The first sample in [begin, end) that passes a test which, once passed, stays passed for
    every later sample; `end` when none does.
*/
template <typename Test>
int firstSampleWhere (int begin, int end, const Test& test) noexcept
{
    while (begin < end)
    {
        const auto middle = begin + (end - begin) / 2;

        if (test (middle))
            end = middle;
        else
            begin = middle + 1;
    }

    return begin;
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
    const auto startClock = clockStartPosition * clocksPerQuarterNote;

    // Each sample's position and tests, the same wherever a sample is looked at.
    const auto positionAt = [&] (int i) { return position + i * quartersPerSample; };
    const auto clockAt = [&] (int i) { return positionAt (i) * clocksPerQuarterNote + clockEpsilon; };
    const auto hasStarted = [&] (int i) { return clockAt (i) >= startClock; };
    const auto isTickDue = [&] (int i) { return clockAt (i) >= nextClockTick; };
    const auto isLoopEndNear = [&] (int i)
    {
        const auto samplesToLoopEnd = std::floor (std::abs (transport.loopEnd - positionAt (i)) * samplesPerQuarter + 0.5);
        return wholeSamplesPerClock >= samplesToLoopEnd;
    };
    const auto hasReachedLoopEnd = [&] (int i) { return positionAt (i) >= transport.loopEnd; };

    // The first sample from `from` on at which a message may be due. The position rises
    // with the sample, so each test below turns true at one sample and stays true, except
    // the loop end's, which is true only around the loop end: in a block of thousands of
    // samples the few that carry a message are found without looking at every other one.
    const auto nextSampleToVisit = [&] (int from)
    {
        auto next = firstSampleWhere (from, numSamples, isTickDue);
        const bool continuePendingNow = (flags & continuePending) != 0;
        const bool loopEndWatched = watchLoopEnd && (flags & stoppedAtLoopEnd) == 0;

        if (continuePendingNow || loopEndWatched)
        {
            const auto started = firstSampleWhere (from, next, hasStarted);

            if (continuePendingNow || started == next)
                return started;

            // Before the loop end the distance to it shrinks, after it it grows.
            const auto loopEndReached = firstSampleWhere (started, next, hasReachedLoopEnd);
            const auto near = firstSampleWhere (started, loopEndReached, isLoopEndNear);

            if (near < loopEndReached)
                return near;

            if (loopEndReached < next && isLoopEndNear (loopEndReached))
                return loopEndReached;
        }

        return next;
    };

    for (int i = nextSampleToVisit (0); i < numSamples; i = nextSampleToVisit (i + 1))
    {
        if (hasStarted (i))
        {
            if ((flags & continuePending) != 0)
            {
                addByte (out, continueMessage, i);
                flags = (juce::uint8) (flags & ~continuePending);
            }

            if (watchLoopEnd && (flags & stoppedAtLoopEnd) == 0 && isLoopEndNear (i))
            {
                addByte (out, stopMessage, i);
                flags |= stoppedAtLoopEnd;
            }
        }

        if (isTickDue (i))
        {
            if (ticking)
                addByte (out, timingClock, i);

            nextClockTick = std::floor (clockAt (i)) + 1.0;
        }
    }

    lastClockPosition = positionAt (numSamples - 1);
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
