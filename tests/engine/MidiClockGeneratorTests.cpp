// The MIDI clock that follows the host's transport, driven the way hosts drive it.
#include "core/engine/MidiClockGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
// One message the clock produced, at its sample on the host's timeline.
struct ClockMessage
{
    juce::int64 sample;
    std::vector<int> bytes;

    bool operator== (const ClockMessage& other) const   { return sample == other.sample && bytes == other.bytes; }
};

std::ostream& operator<< (std::ostream& os, const ClockMessage& m)
{
    os << "@" << m.sample << ":";

    for (auto b : m.bytes)
        os << " " << std::hex << b << std::dec;

    return os;
}

const std::vector<int> f8 { 0xf8 }, fb { 0xfb }, fc { 0xfc };

std::vector<int> songPosition (int sixteenths)
{
    return { 0xf2, sixteenths & 0x7f, (sixteenths >> 7) & 0x7f };
}

// A host that plays blocks: it keeps its own sample count and tempo, and reports the position
// in quarter notes as hosts do, from the samples played at each tempo.
class SimulatedHost
{
public:
    explicit SimulatedHost (double rate) : sampleRate (rate)
    {
        buffer.ensureSize (1 << 16);
    }

    double sampleRate;
    HostTransport transport;
    MidiClockGenerator clock;
    juce::int64 timelineSample = 0;     // the sample the next block starts at
    std::vector<ClockMessage> received;

    void block (int numSamples)
    {
        buffer.clear();
        clock.process (transport, sampleRate, numSamples, buffer);

        for (const auto metadata : buffer)
            received.push_back ({ timelineSample + metadata.samplePosition,
                                  std::vector<int> (metadata.data, metadata.data + metadata.numBytes) });

        timelineSample += numSamples;

        if (transport.playing)
        {
            samplesAtTempo += numSamples;
            transport.ppqPosition = ppqAtTempoChange + (double) samplesAtTempo * transport.bpm / (60.0 * sampleRate);
        }
    }

    /** Plays blocks whose sizes come from `nextSize` until `total` samples have passed. */
    void play (juce::int64 total, const std::function<int()>& nextSize)
    {
        for (juce::int64 done = 0; done < total;)
        {
            const auto n = (int) juce::jmin ((juce::int64) nextSize(), total - done);
            block (n);
            done += n;
        }
    }

    void setTempo (double bpm)
    {
        ppqAtTempoChange = transport.ppqPosition;
        samplesAtTempo = 0;
        transport.bpm = bpm;
    }

    void locate (double ppq)
    {
        transport.ppqPosition = ppqAtTempoChange = ppq;
        samplesAtTempo = 0;
    }

    std::vector<ClockMessage> take()
    {
        auto result = std::move (received);
        received.clear();
        return result;
    }

    static std::vector<juce::int64> clockSamples (const std::vector<ClockMessage>& messages)
    {
        std::vector<juce::int64> result;

        for (const auto& m : messages)
            if (m.bytes == f8)
                result.push_back (m.sample);

        return result;
    }

private:
    juce::MidiBuffer buffer;
    double ppqAtTempoChange = 0.0;
    juce::int64 samplesAtTempo = 0;
};

// Clock m (the m-th 24th of a quarter note) belongs at the first sample at or past it:
// ceil (m * 60 * rate / (bpm * 24)), in whole numbers.
juce::int64 expectedClockSample (juce::int64 m, juce::int64 rate, juce::int64 bpm, juce::int64 offset = 0)
{
    const auto numerator = m * 60 * rate;
    const auto denominator = bpm * 24;
    return offset + (numerator + denominator - 1) / denominator;
}

std::function<int()> fixedBlocks (int size)
{
    return [size] { return size; };
}

// Hosts that split their blocks around automation hand over ever-changing sizes.
std::function<int()> varyingBlocks()
{
    return [sizes = std::vector<int> { 512, 1, 77, 1024, 333, 4096, 2, 600 }, i = size_t { 0 }]() mutable
    {
        return sizes[i++ % sizes.size()];
    };
}
} // namespace

TEST (MidiClockGenerator, ClocksLandOnEvery24thOfAQuarterNoteAtAnyRateTempoAndBlockSize)
{
    struct Case { int rate; int bpm; };
    const Case cases[] = { { 44100, 120 }, { 48000, 120 }, { 48100, 93 }, { 88200, 174 },
                           { 96000, 61 }, { 176400, 140 }, { 192000, 120 }, { 44100, 300 } };

    const std::function<int()> blockPatterns[] = { fixedBlocks (1), fixedBlocks (37), fixedBlocks (512),
                                                   fixedBlocks (4096), varyingBlocks() };
    const char* patternNames[] = { "1", "37", "512", "4096", "varying" };

    for (const auto& c : cases)
    {
        for (size_t pattern = 0; pattern < std::size (blockPatterns); ++pattern)
        {
            SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.bpm << " bpm, blocks " << patternNames[pattern]);

            SimulatedHost host (c.rate);
            host.transport.bpm = c.bpm;
            host.block (256);       // stopped first, as after loading
            host.take();

            host.transport.playing = true;
            const auto start = host.timelineSample;
            host.play (c.rate * 2, blockPatterns[pattern]);

            const auto clocks = SimulatedHost::clockSamples (host.received);
            const auto expectedCount = (juce::int64) std::ceil (2.0 * c.bpm * 24.0 / 60.0 - 1.0e-9);
            ASSERT_EQ ((juce::int64) clocks.size(), expectedCount);

            for (size_t m = 0; m < clocks.size(); ++m)
                ASSERT_EQ (clocks[m], expectedClockSample ((juce::int64) m, c.rate, c.bpm, start)) << "clock " << m;

            // Play from where the host stopped: a continue at once, then the clocks.
            ASSERT_GE (host.received.size(), 3u);
            EXPECT_EQ (host.received[0], (ClockMessage { start, fb }));
            EXPECT_EQ (host.received[1], (ClockMessage { start, f8 }));
        }
    }
}

TEST (MidiClockGenerator, TenMinutesAt44100AndTempo120EndOnTheHostsBeat)
{
    // 918.75 samples per clock: rounding to 919 would leave the synth 16 ms a minute behind.
    SimulatedHost host (44100);
    host.transport.playing = true;
    host.play (44100LL * 600, fixedBlocks (512));

    const auto clocks = SimulatedHost::clockSamples (host.received);
    ASSERT_EQ (clocks.size(), (size_t) (24 * 1200));
    EXPECT_EQ (clocks.back(), expectedClockSample (24 * 1200 - 1, 44100, 120));
    EXPECT_EQ (clocks[24 * 600], 44100LL * 300);      // beat 600 is at exactly five minutes
}

TEST (MidiClockGenerator, ATempoChangeMovesTheClockFromThatPointOn)
{
    SimulatedHost host (48000);
    host.transport.playing = true;
    host.play (48000, fixedBlocks (480));               // one second at 120 bpm: 2 quarter notes
    host.setTempo (150);                                // 800 samples per clock from here
    host.play (48000, fixedBlocks (480));

    const auto clocks = SimulatedHost::clockSamples (host.received);
    ASSERT_EQ (clocks.size(), (size_t) (48 + 60));

    for (size_t m = 0; m < 48; ++m)
        EXPECT_EQ (clocks[m], (juce::int64) m * 1000);

    for (size_t j = 0; j < 60; ++j)
        EXPECT_EQ (clocks[48 + j], 48000 + (juce::int64) j * 800);

    // The start from the song's beginning sends its position and a continue; the tempo
    // change is no relocation, so everything after them is clocks.
    ASSERT_EQ (host.received.size(), clocks.size() + 2);
    EXPECT_EQ (host.received[0], (ClockMessage { 0, songPosition (0) }));
    EXPECT_EQ (host.received[1], (ClockMessage { 0, fb }));
}

TEST (MidiClockGenerator, PlayFromAStoppedPositionSendsThePositionAndContinuesAtTheNextSixteenth)
{
    SimulatedHost host (48000);
    host.locate (1.0);
    host.block (512);                                   // stopped at 1.0: stop and position 4
    EXPECT_EQ (host.take(), (std::vector<ClockMessage> { { 0, fc }, { 0, songPosition (4) } }));

    host.locate (1.1);                                  // the host reports play from 1.1: a jump
    host.transport.playing = true;
    const auto start = host.timelineSample;
    host.play (48000, fixedBlocks (512));

    const auto messages = host.take();
    ASSERT_FALSE (messages.empty());
    EXPECT_EQ (messages[0], (ClockMessage { start, songPosition (5) }));

    // 1.25 quarter notes is 0.15 past 1.1: 3600 samples at 120 bpm and 48 kHz.
    const auto continueAt = std::find_if (messages.begin(), messages.end(), [] (auto& m) { return m.bytes == fb; });
    ASSERT_NE (continueAt, messages.end());
    EXPECT_EQ (continueAt->sample, start + 3600);
    EXPECT_EQ (std::count_if (messages.begin(), messages.end(), [] (auto& m) { return m.bytes == fb; }), 1);

    // Clocks before the continue go out all the same, on the song's grid (1.125 is clock 27).
    const auto clocks = SimulatedHost::clockSamples (messages);
    ASSERT_FALSE (clocks.empty());
    EXPECT_EQ (clocks[0], start + 600);
    EXPECT_LT (clocks[0], continueAt->sample);
}

TEST (MidiClockGenerator, AClockThatFirstRunsDuringPlayPositionsAndContinuesAsAfterAStart)
{
    // The plug-in switched on, or a render started, while the host plays: the very first
    // block already plays. The synth gets what a start from stop gives it.
    struct Case { const char* label; double ppq; int sixteenths; juce::int64 continueAt; };
    const Case cases[] = {
        { "at the song's start",      0.0,  0,    0 },
        { "on a sixteenth",           2.5,  10,   0 },
        { "between sixteenths",       1.1,  5,    3600 },     // 1.25 is 0.15 quarter notes on
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        SimulatedHost host (48000);
        host.locate (c.ppq);
        host.transport.playing = true;
        host.play (24000, fixedBlocks (480));

        const auto messages = host.take();
        ASSERT_FALSE (messages.empty());
        EXPECT_EQ (messages[0], (ClockMessage { 0, songPosition (c.sixteenths) }));

        const auto isContinue = [] (auto& m) { return m.bytes == fb; };
        EXPECT_EQ (std::count_if (messages.begin(), messages.end(), isContinue), 1);

        const auto continueAt = std::find_if (messages.begin(), messages.end(), isContinue);
        ASSERT_NE (continueAt, messages.end());
        EXPECT_EQ (continueAt->sample, c.continueAt);

        const auto isStop = [] (auto& m) { return m.bytes == fc; };
        EXPECT_EQ (std::count_if (messages.begin(), messages.end(), isStop), 0);
        EXPECT_FALSE (SimulatedHost::clockSamples (messages).empty());
    }
}

TEST (MidiClockGenerator, StoppingSendsOneStopAndPositionAndARelocationWhileStoppedSendsThemAgain)
{
    SimulatedHost host (44100);
    host.transport.playing = true;
    host.play (44100, fixedBlocks (441));               // 2 quarter notes
    host.take();

    host.transport.playing = false;
    host.block (441);
    EXPECT_EQ (host.take(), (std::vector<ClockMessage> { { 44100, fc }, { 44100, songPosition (8) } }));

    for (int i = 0; i < 5; ++i)
        host.block (441);

    EXPECT_TRUE (host.take().empty());

    host.locate (7.3);
    host.block (441);
    const auto at = host.timelineSample - 441;
    EXPECT_EQ (host.take(), (std::vector<ClockMessage> { { at, fc }, { at, songPosition (30) } }));
}

TEST (MidiClockGenerator, AJumpDuringPlayStopsOnceRepositionsAndContinuesAtTheNextSixteenth)
{
    SimulatedHost host (48000);
    host.transport.playing = true;
    host.play (48000, fixedBlocks (500));
    host.take();

    host.locate (10.0);
    const auto at = host.timelineSample;
    host.block (500);

    const auto messages = host.take();
    ASSERT_GE (messages.size(), 4u);
    EXPECT_EQ (messages[0], (ClockMessage { at, fc }));
    EXPECT_EQ (messages[1], (ClockMessage { at, songPosition (40) }));
    EXPECT_EQ (messages[2], (ClockMessage { at, fb }));
    EXPECT_EQ (messages[3], (ClockMessage { at, f8 }));

    // Once the continue is out, a further jump stops again before repositioning.
    host.locate (3.3);
    const auto at2 = host.timelineSample;
    host.block (500);
    const auto second = host.take();
    ASSERT_GE (second.size(), 2u);
    EXPECT_EQ (second[0], (ClockMessage { at2, fc }));
    EXPECT_EQ (second[1], (ClockMessage { at2, songPosition (14) }));
}

TEST (MidiClockGenerator, ALoopEndStopsOnceAndTheJumpBackContinuesAtTheLoopStart)
{
    SimulatedHost host (48000);
    host.transport.playing = true;
    host.transport.looping = true;
    host.transport.loopStart = 4.0;
    host.transport.loopEnd = 8.0;
    host.locate (4.0);

    // Two passes through the loop, 4 quarter notes (96000 samples) each.
    for (int pass = 0; pass < 2; ++pass)
    {
        const auto passStart = host.timelineSample;
        host.play (96000, fixedBlocks (480));
        const auto messages = host.take();

        std::vector<ClockMessage> transportMessages;

        for (const auto& m : messages)
            if (m.bytes != f8)
                transportMessages.push_back (m);

        // Each pass starts at the loop start as a start from stop does (the first block of
        // all already plays), and stops where the loop end is within one clock (1000 samples).
        const std::vector<ClockMessage> expected { { passStart, songPosition (16) }, { passStart, fb },
                                                   { passStart + 96000 - 1000, fc } };
        EXPECT_EQ (transportMessages, expected);

        EXPECT_EQ (SimulatedHost::clockSamples (messages).size(), 96u);
        host.locate (4.0);      // the host wraps
    }
}

TEST (MidiClockGenerator, TimingClocksCanBeSwitchedOffWhileTransportMessagesGoOn)
{
    SimulatedHost host (44100);
    host.block (64);
    host.take();
    host.clock.setTicking (false);
    host.transport.playing = true;
    host.play (44100, fixedBlocks (256));

    EXPECT_EQ (host.take(), (std::vector<ClockMessage> { { 64, fb } }));

    // Switched on again, the clocks resume on the grid without a burst.
    host.clock.setTicking (true);
    const auto from = host.timelineSample;
    host.play (44100, fixedBlocks (256));
    const auto clocks = SimulatedHost::clockSamples (host.take());
    ASSERT_EQ (clocks.size(), 48u);
    EXPECT_EQ (clocks[0], expectedClockSample (48, 44100, 120, 64));
    EXPECT_GE (clocks[0], from);
}

TEST (MidiClockGenerator, UnusableTempoOrRateSendsNoClockAndLeavesTheClockAsItWas)
{
    struct Case { double rate; double bpm; };
    const Case cases[] = { { 44100, 0 }, { 0, 120 }, { 44100, -30 }, { 44100, 1.0e9 },
                           { 44100, std::nan ("") }, { std::numeric_limits<double>::infinity(), 120 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.bpm << " bpm");
        SimulatedHost host (44100);
        host.transport.playing = true;
        host.play (4410, fixedBlocks (441));
        const auto before = host.take().size();
        ASSERT_GT (before, 0u);

        host.sampleRate = c.rate;
        host.transport.bpm = c.bpm;
        host.block (441);
        EXPECT_TRUE (host.take().empty());

        // Usable again where the clock left off: clocks go on, with no relocation.
        host.sampleRate = 44100;
        host.transport.bpm = 120;
        host.locate (4410.0 * 2.0 / 44100.0);
        host.play (4410, fixedBlocks (441));

        const auto resumed = host.take();
        ASSERT_FALSE (resumed.empty());

        for (const auto& m : resumed)
            EXPECT_EQ (m.bytes, f8);
    }
}

TEST (MidiClockGenerator, SongPositionsAreSixteenthsRoundedUpWithinFourteenBits)
{
    struct Case { double ppq; int expected; };
    const Case cases[] = { { 0.0, 0 }, { 1.0, 4 }, { 1.1, 5 }, { 1.25, 5 }, { -4.0, 0 }, { -0.1, 0 },
                           { 4095.75, 16383 }, { 5000.0, 16383 }, { 32.02, 129 } };

    for (const auto& c : cases)
        EXPECT_EQ (MidiClockGenerator::songPositionFor (c.ppq), c.expected) << c.ppq;

    // On the wire the value goes low seven bits first.
    SimulatedHost host (44100);
    host.locate (32.02);
    host.block (64);
    EXPECT_EQ (host.take(), (std::vector<ClockMessage> { { 0, fc }, { 0, { 0xf2, 0x01, 0x01 } } }));
}


namespace
{
// The clock's playing block, looked at sample by sample: every sample's position, its tests
// for the start, the loop end and the next tick, in that order. The generator finds the
// samples that carry a message without looking at the others; it must send exactly this.
class EverySampleClock
{
public:
    std::vector<ClockMessage> playBlock (const HostTransport& transport, double sampleRate, int numSamples,
                                         bool isFirstPlayingBlock)
    {
        constexpr double clocksPerQuarterNote = 24.0, clockEpsilon = 1.0e-9;
        const auto quartersPerSample = transport.bpm / 60.0 / sampleRate;
        const auto samplesPerQuarter = 60.0 / transport.bpm * sampleRate;
        const auto wholeSamplesPerClock = std::nearbyint (60.0 * sampleRate / (transport.bpm * clocksPerQuarterNote));
        const bool watchLoopEnd = transport.looping && transport.loopStart != transport.loopEnd;
        std::vector<ClockMessage> messages;

        if (isFirstPlayingBlock)
        {
            messages.push_back ({ 0, songPosition (MidiClockGenerator::songPositionFor (transport.ppqPosition)) });
            startPosition = std::ceil (4.0 * transport.ppqPosition) / 4.0;
            nextTick = std::ceil (transport.ppqPosition * clocksPerQuarterNote - clockEpsilon);
        }

        for (int i = 0; i < numSamples; ++i)
        {
            const auto p = transport.ppqPosition + i * quartersPerSample;
            const auto clock = p * clocksPerQuarterNote;

            if (clock + clockEpsilon >= startPosition * clocksPerQuarterNote)
            {
                if (continuePending)
                {
                    messages.push_back ({ i, fb });
                    continuePending = false;
                }

                if (watchLoopEnd && ! stoppedAtLoopEnd
                    && wholeSamplesPerClock >= std::floor (std::abs (transport.loopEnd - p) * samplesPerQuarter + 0.5))
                {
                    messages.push_back ({ i, fc });
                    stoppedAtLoopEnd = true;
                }
            }

            if (clock + clockEpsilon >= nextTick)
            {
                messages.push_back ({ i, f8 });
                nextTick = std::floor (clock + clockEpsilon) + 1.0;
            }
        }

        return messages;
    }

private:
    double startPosition = 0.0, nextTick = 0.0;
    bool continuePending = true, stoppedAtLoopEnd = false;
};
} // namespace

TEST (MidiClockGenerator, LargeBlocksSendWhatALookAtEverySampleSends)
{
    // Loop ends inside blocks, on their edges, within a clock of their starts and just behind
    // them; tempos and rates whose clocks fall between samples; block sizes from one sample to
    // the largest.
    struct Case { double rate; double bpm; double start; double loopEnd; int blockSize; };
    const Case cases[] = {
        { 44100, 120, 0.0, 0.0, 4096 },     { 44100, 120, 1.1, 0.0, 8192 },
        { 48000, 93.7, 3.3, 6.0, 4096 },    { 96000, 174, 0.01, 0.3, 512 },
        { 44100, 120, 4.0, 4.4, 480 },      { 192000, 61, 7.9, 8.0, 4096 },
        { 44100, 300, 0.0, 0.002, 1 },        { 48000, 120, 2.0, 2.0 + 1000.0 / 24000.0, 1000 },
        { 88200, 140, 5.99, 6.0, 64 },      { 44100, 120, 0.0, 0.5, 22050 },
        { 44100, 120, 6.01, 6.0, 4096 },    { 48000, 120, 6.0 + 1.0 / 48000.0, 6.0, 512 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.bpm << " bpm from " << c.start
                                         << ", loop end " << c.loopEnd << ", blocks of " << c.blockSize);
        HostTransport transport;
        transport.bpm = c.bpm;
        transport.ppqPosition = c.start;
        transport.playing = true;
        transport.looping = c.loopEnd > 0.0;
        transport.loopEnd = c.loopEnd;

        MidiClockGenerator clock;
        EverySampleClock everySample;
        juce::MidiBuffer buffer;
        buffer.ensureSize (1 << 16);

        for (int block = 0; block < 24; ++block)
        {
            buffer.clear();
            clock.process (transport, c.rate, c.blockSize, buffer);

            std::vector<ClockMessage> sent;

            for (const auto metadata : buffer)
                sent.push_back ({ metadata.samplePosition, std::vector<int> (metadata.data, metadata.data + metadata.numBytes) });

            ASSERT_EQ (sent, everySample.playBlock (transport, c.rate, c.blockSize, block == 0)) << "block " << block;
            transport.ppqPosition += c.blockSize * c.bpm / 60.0 / c.rate;
        }
    }
}
