// A host around one instrument processor that times its blocks.
#pragma once

#include <utility>

#include "support/InProcessMidiBackend.h"
#include "core/adapter/VelkorAudioProcessor.h"

#include <memory>
#include <vector>

/** What the host does while the blocks are timed. */
struct BenchmarkScenario
{
    const char* name;
    bool playing = false;           // the transport plays, the MIDI clock is on
    int hostMessagesPerBlock = 0;   // notes and controllers the host forwards to the synth
    int synthNotesPerBlock = 0;     // notes from the synth, spread into the host's buffer
};

/** The time processBlock took, after the warm-up. */
struct BlockTimings
{
    int numBlocks = 0;
    int blockSize = 0;
    double meanNs = 0.0;            // per block
    double medianNs = 0.0;          // per block
    double p99Ns = 0.0;             // per block: 99 in 100 blocks took no longer

    double nsPerSample() const noexcept     { return blockSize > 0 ? meanNs / blockSize : 0.0; }
};

/** An instrument processor in a temporary settings folder whose output "Synth Out" is open
    on an in-process backend, prepared for one sample rate and block size, with a play head
    that moves on block by block and a MIDI buffer given room as the VST3 wrapper gives it.
    Only the processBlock calls are timed; the host's and the synth's MIDI are put in place
    between them.
*/
class BenchmarkHost
{
public:
    BenchmarkHost (const BenchmarkScenario& scenario, double sampleRate, int blockSize);
    ~BenchmarkHost();

    /** Whether the processor found its output; without it nothing is sent and the figures
        mean little.
    */
    bool isOutputOpen() const;

    BlockTimings run (int numWarmUpBlocks, int numTimedBlocks);

    /** Opens and closes the processor's editor `count` times (message thread): milliseconds
        per opening (the whole construction, the first layout and the drain of the events it
        posts) and per closing, as means.
    */
    std::pair<double, double> timeEditor (int count);

private:
    class PlayHead;

    /** Plays one block; returns how long processBlock took, in nanoseconds. */
    double playBlock();

    static constexpr size_t blocksBetweenCatchUps = 16;

    const BenchmarkScenario scenario;
    const double sampleRate;
    const int blockSize;

    const juce::File root;
    const std::shared_ptr<InProcessMidiBackend> backend = std::make_shared<InProcessMidiBackend>();
    std::unique_ptr<PlayHead> playHead;
    std::unique_ptr<VelkorAudioProcessor> processor;

    juce::AudioBuffer<float> audio;
    juce::MidiBuffer hostBuffer;
    int messageNumber = 0;

    JUCE_DECLARE_NON_COPYABLE (BenchmarkHost)
};
