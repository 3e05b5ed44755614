// Times the instrument's block processing in a few host situations and prints a table, then
// how long the editor takes to open and close and the processor to be built and destroyed,
// how long a message waits in the send queue, then the receive of one whole bank from the
// stand-in synth over MIDI-speed cables.
//
//     velkor_block_benchmark [--blocks N] [--rounds R] [--bank-only]
//
// N is the number of timed blocks per row (default 5000), each row after 200 warm-up blocks.
// The table, the editor and the processor are timed R times (default 5), each round through
// every row in turn, and each figure is the lowest a round gave: what other programs on the
// machine do meanwhile only ever adds, so the lowest is the figure of the code itself.
// --bank-only leaves out the block table.
#include "BankReceiveBenchmark.h"
#include "BenchmarkHost.h"
#include "LifecycleBenchmark.h"
#include "MidiWire.h"

#include "core/engine/MidiSendQueue.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int defaultNumBlocks = 5000;
constexpr int defaultNumRounds = 5;
constexpr long maxNumRounds = 1000;
constexpr int numWarmUpBlocks = 200;
constexpr long maxNumBlocks = 10000000;
constexpr double bankReceiveTimeoutSeconds = 120.0;

const BenchmarkScenario scenarios[] = {
    { "idle (stopped, no MIDI)",                  false, 0, 0 },
    { "playing, clock on",                        true,  0, 0 },
    { "playing + host MIDI forwarded",            true,  4, 0 },
    { "playing + host MIDI + synth notes to host", true,  4, 4 },
};

constexpr int blockSizes[] = { 64, 512, 4096 };

constexpr int numEditorOpenings = 20;
constexpr int numProcessorLifetimes = 20;
constexpr int numQueueLatencySends = 2000;

/** Reads a whole number from 1 to maxValue; false when the text is not one. */
bool readCount (const char* text, long maxValue, int& count)
{
    char* end = nullptr;
    const auto value = std::strtol (text, &end, 10);

    if (end == text || *end != 0 || value < 1 || value > maxValue)
        return false;

    count = (int) value;
    return true;
}

/** Reads the options; false when they make no sense. */
bool readOptions (int argc, char** argv, int& numBlocks, int& numRounds, bool& bankOnly)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--bank-only") == 0)
        {
            bankOnly = true;
            continue;
        }

        if (i + 1 >= argc)
            return false;

        const auto* option = argv[i++];

        const bool read = std::strcmp (option, "--blocks") == 0   ? readCount (argv[i], maxNumBlocks, numBlocks)
                        : std::strcmp (option, "--rounds") == 0 ? readCount (argv[i], maxNumRounds, numRounds)
                        : false;

        if (! read)
            return false;
    }

    return true;
}

/** Keeps the lower of each figure. */
void keepLowest (double& lowest, double figure) noexcept
{
    lowest = std::min (lowest, figure);
}

/** The block table; false when the in-process output did not open. */
bool runBlockTable (int numBlocks, int numRounds)
{
    std::printf ("processBlock at %.1f kHz, %d timed blocks per row after %d warm-up blocks, %d rounds;\n"
                 "nanoseconds per block (mean, median, 99th percentile) and per sample (mean), each the lowest of the rounds\n\n",
                 sampleRate / 1000.0, numBlocks, numWarmUpBlocks, numRounds);
    std::printf ("%-42s %6s %12s %12s %12s %10s\n", "scenario", "block", "mean", "median", "p99", "ns/sample");

    constexpr auto numBlockSizes = std::size (blockSizes);
    std::vector<BlockTimings> lowest;

    for (int round = 0; round < numRounds; ++round)
    {
        size_t row = 0;

        for (const auto& scenario : scenarios)
        {
            for (const auto blockSize : blockSizes)
            {
                BenchmarkHost host (scenario, sampleRate, blockSize);

                if (! host.isOutputOpen())
                {
                    std::fprintf (stderr, "The in-process MIDI output did not open.\n");
                    return false;
                }

                const auto timings = host.run (numWarmUpBlocks, numBlocks);

                if (round == 0)
                {
                    lowest.push_back (timings);
                }
                else
                {
                    keepLowest (lowest[row].meanNs, timings.meanNs);
                    keepLowest (lowest[row].medianNs, timings.medianNs);
                    keepLowest (lowest[row].p99Ns, timings.p99Ns);
                }

                ++row;
            }
        }
    }

    for (size_t row = 0; row < lowest.size(); ++row)
    {
        const auto& timings = lowest[row];
        std::printf ("%-42s %6d %12.0f %12.0f %12.0f %10.2f\n", scenarios[row / numBlockSizes].name, timings.blockSize,
                     timings.meanNs, timings.medianNs, timings.p99Ns, timings.nsPerSample());
    }

    std::fflush (stdout);
    return true;
}

void printEditorFigure (int numRounds)
{
    BenchmarkHost host (scenarios[0], sampleRate, 512);
    auto editor = host.timeEditor (numEditorOpenings);

    for (int round = 1; round < numRounds; ++round)
    {
        const auto again = host.timeEditor (numEditorOpenings);
        keepLowest (editor.first, again.first);
        keepLowest (editor.second, again.second);
    }

    std::printf ("\neditor with every panel, %d times, lowest mean of %d rounds: %.2f ms to open (build, lay out, "
                 "first events), %.2f ms to close\n", numEditorOpenings, numRounds, editor.first, editor.second);
    std::fflush (stdout);
}

void printLifecycleFigure (int numRounds)
{
    auto figures = timeProcessorLifecycle (numProcessorLifetimes);

    for (int round = 1; round < numRounds; ++round)
    {
        const auto again = timeProcessorLifecycle (numProcessorLifetimes);
        keepLowest (figures.constructMs, again.constructMs);
        keepLowest (figures.destroyMs, again.destroyMs);
        keepLowest (figures.destroyAfterChangeMs, again.destroyAfterChangeMs);
    }

    std::printf ("processor with its files in place, %d times, lowest mean of %d rounds: %.2f ms to construct, "
                 "%.2f ms to destroy with nothing changed, %.2f ms to destroy after one changed setting\n",
                 figures.count, numRounds, figures.constructMs, figures.destroyMs, figures.destroyAfterChangeMs);
    std::fflush (stdout);
}

/** How long a message waits in the send queue before its thread hands it to the output,
    pushed as the editor's edits are (they may wait for room, and wake the thread however it
    rests).
*/
void printQueueLatencyFigure()
{
    std::atomic<double> handedOverAt { 0.0 };
    MidiSendQueue queue ([&handedOverAt] (const juce::MidiBuffer&, double, double, MidiSendQueue::BlockKind)
                         {
                             handedOverAt = juce::Time::getMillisecondCounterHiRes();
                         });

    const juce::uint8 controller[] = { 0xb0, 0x07, 0x64 };
    const MidiSendQueue::Event event { controller, 3, 0 };
    std::vector<double> latenciesUs;
    latenciesUs.reserve ((size_t) numQueueLatencySends);

    for (int i = 0; i < numQueueLatencySends; ++i)
    {
        const auto pushedAt = juce::Time::getMillisecondCounterHiRes();

        if (! queue.pushWaitingForRoom (&event, 1, pushedAt, 1000.0, 1000) || ! queue.waitUntilHandedOver (5000))
            return;

        latenciesUs.push_back ((handedOverAt.load() - pushedAt) * 1000.0);
    }

    std::sort (latenciesUs.begin(), latenciesUs.end());
    const auto at = [&latenciesUs] (double fraction) { return latenciesUs[(size_t) (fraction * (double) (latenciesUs.size() - 1))]; };
    std::printf ("send queue, push to output, %d sends: median %.0f us, 99th percentile %.0f us, longest %.0f us\n",
                 numQueueLatencySends, at (0.5), at (0.99), latenciesUs.back());
    std::fflush (stdout);
}

/** One bank from the stand-in synth; false when it did not arrive whole. */
bool runBankFigure()
{
    std::printf ("\nReceiving bank B from the stand-in synth over cables at %.0f bytes per second\n"
                 "(128 requests of 7 bytes and 128 dumps of 300 bytes)\n", MidiCable::bytesPerSecond);
    std::fflush (stdout);

    const auto figures = runBankReceive (1, bankReceiveTimeoutSeconds);

    if (! figures.completed)
    {
        std::fprintf (stderr, "The bank receive did not end within %.0f s.\n", bankReceiveTimeoutSeconds);
        return false;
    }

    std::printf ("%-42s %10.3f s\n", "bank receive", figures.seconds);
    std::printf ("%-42s %10.3f s\n", "wire limit", figures.wireLimitSeconds);
    std::printf ("%-42s %10.4f\n", "ratio to the wire limit", figures.ratio());
    std::printf ("%-42s %lld / %lld bytes, %d of 128 programs as sent\n", "to synth / to plug-in",
                 figures.bytesToSynth, figures.bytesToPlugin, figures.programsMatching);
    std::fflush (stdout);

    return figures.programsMatching == 128;
}
} // namespace

int main (int argc, char** argv)
{
    int numBlocks = defaultNumBlocks;
    int numRounds = defaultNumRounds;
    bool bankOnly = false;

    if (! readOptions (argc, argv, numBlocks, numRounds, bankOnly))
    {
        std::fprintf (stderr, "usage: %s [--blocks N] [--rounds R] [--bank-only]\n"
                              "    N = timed blocks per row, 1..%ld, default %d\n"
                              "    R = rounds, of which each figure is the lowest, 1..%ld, default %d\n",
                      argv[0], maxNumBlocks, defaultNumBlocks, maxNumRounds, defaultNumRounds);
        return 2;
    }

    // The processor registers with the message manager: this thread becomes the message thread.
    juce::ScopedJuceInitialiser_GUI juceRuntime;

   #if JUCE_DEBUG
    std::printf ("A debug build: these figures say little about a release build.\n\n");
   #endif

    if (! bankOnly)
    {
        if (! runBlockTable (numBlocks, numRounds))
            return 1;

        printEditorFigure (numRounds);
        printLifecycleFigure (numRounds);
        printQueueLatencyFigure();
    }

    return runBankFigure() ? 0 : 1;
}
