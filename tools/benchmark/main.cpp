// Times the instrument's block processing in a few host situations and prints a table, then
// how long the editor takes to open and close and the processor to be built and destroyed,
// how long a message waits in the send queue, then the receive of one whole bank from the
// stand-in synth over MIDI-speed cables.
//
//     velkor_block_benchmark [--blocks N] [--bank-only]
//
// N is the number of timed blocks per row (default 5000), each row after 200 warm-up blocks.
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
#include <vector>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int defaultNumBlocks = 5000;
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

/** Reads the options; false when they make no sense. */
bool readOptions (int argc, char** argv, int& numBlocks, bool& bankOnly)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--bank-only") == 0)
        {
            bankOnly = true;
            continue;
        }

        if (std::strcmp (argv[i], "--blocks") != 0 || i + 1 >= argc)
            return false;

        char* end = nullptr;
        const auto value = std::strtol (argv[++i], &end, 10);

        if (end == argv[i] || *end != 0 || value < 1 || value > maxNumBlocks)
            return false;

        numBlocks = (int) value;
    }

    return true;
}

/** The block table; false when the in-process output did not open. */
bool runBlockTable (int numBlocks)
{
    std::printf ("processBlock at %.1f kHz, %d timed blocks per row after %d warm-up blocks;\n"
                 "nanoseconds per block (mean, median, 99th percentile) and per sample (mean)\n\n",
                 sampleRate / 1000.0, numBlocks, numWarmUpBlocks);
    std::printf ("%-42s %6s %12s %12s %12s %10s\n", "scenario", "block", "mean", "median", "p99", "ns/sample");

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
            std::printf ("%-42s %6d %12.0f %12.0f %12.0f %10.2f\n", scenario.name, blockSize,
                         timings.meanNs, timings.medianNs, timings.p99Ns, timings.nsPerSample());
            std::fflush (stdout);
        }
    }

    return true;
}

void printEditorFigure()
{
    BenchmarkHost host (scenarios[0], sampleRate, 512);
    const auto editor = host.timeEditor (numEditorOpenings);
    std::printf ("\neditor with every panel, %d times: %.2f ms to open (build, lay out, first events), "
                 "%.2f ms to close\n", numEditorOpenings, editor.first, editor.second);
    std::fflush (stdout);
}

void printLifecycleFigure()
{
    const auto figures = timeProcessorLifecycle (numProcessorLifetimes);
    std::printf ("processor with its files in place, %d times: %.2f ms to construct, %.2f ms to destroy "
                 "with nothing changed, %.2f ms to destroy after one changed setting\n",
                 figures.count, figures.constructMs, figures.destroyMs, figures.destroyAfterChangeMs);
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
    bool bankOnly = false;

    if (! readOptions (argc, argv, numBlocks, bankOnly))
    {
        std::fprintf (stderr, "usage: %s [--blocks N] [--bank-only]   (N = timed blocks per row, 1..%ld, default %d)\n",
                      argv[0], maxNumBlocks, defaultNumBlocks);
        return 2;
    }

    // The processor registers with the message manager: this thread becomes the message thread.
    juce::ScopedJuceInitialiser_GUI juceRuntime;

   #if JUCE_DEBUG
    std::printf ("A debug build: these figures say little about a release build.\n\n");
   #endif

    if (! bankOnly)
    {
        if (! runBlockTable (numBlocks))
            return 1;

        printEditorFigure();
        printLifecycleFigure();
        printQueueLatencyFigure();
    }

    return runBankFigure() ? 0 : 1;
}
