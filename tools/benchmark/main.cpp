// Times the instrument's block processing in a few host situations and prints a table, then
// how long the editor takes to open and close.
//
//     velkor_block_benchmark [--blocks N]
//
// N is the number of timed blocks per row (default 5000), each row after 200 warm-up blocks.
#include "BenchmarkHost.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int defaultNumBlocks = 5000;
constexpr int numWarmUpBlocks = 200;
constexpr long maxNumBlocks = 10000000;

const BenchmarkScenario scenarios[] = {
    { "idle (stopped, no MIDI)",                  false, 0, 0 },
    { "playing, clock on",                        true,  0, 0 },
    { "playing + host MIDI forwarded",            true,  4, 0 },
    { "playing + host MIDI + synth notes to host", true,  4, 4 },
};

constexpr int blockSizes[] = { 64, 512, 4096 };

constexpr int numEditorOpenings = 20;

/** Reads the options; false when they make no sense. */
bool readOptions (int argc, char** argv, int& numBlocks)
{
    for (int i = 1; i < argc; ++i)
    {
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
} // namespace

int main (int argc, char** argv)
{
    int numBlocks = defaultNumBlocks;

    if (! readOptions (argc, argv, numBlocks))
    {
        std::fprintf (stderr, "usage: %s [--blocks N]   (N = timed blocks per row, 1..%ld, default %d)\n",
                      argv[0], maxNumBlocks, defaultNumBlocks);
        return 2;
    }

    // The processor registers with the message manager: this thread becomes the message thread.
    juce::ScopedJuceInitialiser_GUI juceRuntime;

   #if JUCE_DEBUG
    std::printf ("A debug build: these figures say little about a release build.\n\n");
   #endif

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
                return 1;
            }

            const auto timings = host.run (numWarmUpBlocks, numBlocks);
            std::printf ("%-42s %6d %12.0f %12.0f %12.0f %10.2f\n", scenario.name, blockSize,
                         timings.meanNs, timings.medianNs, timings.p99Ns, timings.nsPerSample());
            std::fflush (stdout);
        }
    }

    BenchmarkHost host (scenarios[0], sampleRate, 512);
    const auto editor = host.timeEditor (numEditorOpenings);
    std::printf ("\neditor with every panel, %d times: %.2f ms to open (build, lay out, first events), "
                 "%.2f ms to close\n", numEditorOpenings, editor.first, editor.second);

    return 0;
}
