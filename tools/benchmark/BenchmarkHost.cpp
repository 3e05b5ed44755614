// The benchmark's host: a processor driven block by block with an in-process output.
#include "BenchmarkHost.h"

#include <algorithm>
#include <chrono>
#include <numeric>

/** A transport at 120 bpm that moves on by every block while it plays. */
class BenchmarkHost::PlayHead : public juce::AudioPlayHead
{
public:
    // Whether the transport plays is fixed for the host's life; only the position changes.
    explicit PlayHead (bool isPlaying) : playing (isPlaying) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setPpqPosition (position);
        info.setIsPlaying (playing);
        return info;
    }

    // Quarter notes per block: 512 samples at 44100 Hz and 120 bpm move the position by 512 × 2 /
    // 44100 ≈ 0.0232; a stopped transport never moves.
    void advance (int numSamples, double sampleRate) noexcept
    {
        if (playing)
            position += numSamples * bpm / 60.0 / sampleRate;
    }

private:
    const bool playing;
    const double bpm = 120.0;
    double position = 0.0;
};

//==============================================================================
BenchmarkHost::BenchmarkHost (const BenchmarkScenario& s, double rate, int size)
    : scenario (s),
      sampleRate (rate),
      blockSize (size),
      root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                .getChildFile ("velkor-block-benchmark-" + juce::Uuid().toString())),
      playHead (std::make_unique<PlayHead> (s.playing))
{
    const auto settingsFolder = root.getChildFile ("VelkorSettings");
    settingsFolder.createDirectory();

    // No input; the output "Synth Out".
    const char ports[] = "NONE\x0fSynth Out\x10NONE\x11" "0\x12";
    settingsFolder.getChildFile (SettingsStore::portsFileName).replaceWithData (ports, sizeof (ports) - 1);
    // The backend offers the output device before the processor is built, so it is there when the
    // processor opens its ports.
    backend->setOutputDevices ({ InProcessMidiBackend::makeDevice ("Synth Out", "out-1") });

    processor = std::make_unique<VelkorAudioProcessor> (MidiCntrStateOptions { settingsFolder, backend });

    auto& state = processor->getMidiCntrState();
    // The MIDI clock runs only in playing scenarios; thru is on so that the host's messages are
    // forwarded to the synth output.
    state.settingsStore().setClockOn (scenario.playing);
    state.settingsStore().setThruHostToSynth (true);

    processor->setPlayHead (playHead.get());
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);

    audio.setSize (2, blockSize);
    // The buffers get their room here, outside any timed call, so filling them in playBlock need
    // not grow them.
    hostBuffer.ensureSize (2048);
}

BenchmarkHost::~BenchmarkHost()
{
    processor->releaseResources();
    // The processor goes before the folder is deleted, since its destruction may save into that
    // folder.
    processor.reset();
    root.deleteRecursively();
}

bool BenchmarkHost::isOutputOpen() const
{
    return processor->getMidiCntrState().synthLink().ports().isOutputOpen();
}

BlockTimings BenchmarkHost::run (int numWarmUpBlocks, int numTimedBlocks)
{
    auto& ports = processor->getMidiCntrState().synthLink().ports();

    for (int i = 0; i < numWarmUpBlocks; ++i)
        playBlock();

    // Lets the send thread drain what the warm-up queued, so that backlog does not slow the timed
    // blocks.
    ports.waitForQueuedBlocks();
    std::vector<double> times ((size_t) numTimedBlocks);

    for (size_t i = 0; i < times.size(); ++i)
    {
        times[i] = playBlock();

        // A host plays its blocks in real time, this one back to back: now and then, untimed,
        // it lets the MIDI send thread catch up, so that the send queue never overflows (a
        // dropped block would cost less than one that is queued).
        if (i % blocksBetweenCatchUps == blocksBetweenCatchUps - 1)
            ports.waitForQueuedBlocks();
    }

    ports.waitForQueuedBlocks();

    BlockTimings timings;
    timings.numBlocks = numTimedBlocks;
    timings.blockSize = blockSize;

    // With no timed blocks the mean and percentiles stay zero.
    if (times.empty())
        return timings;

    timings.meanNs = std::accumulate (times.begin(), times.end(), 0.0) / (double) times.size();

    std::sort (times.begin(), times.end());
    // Upper middle for an even count: of 5000 sorted times, index 2500; the 99th percentile is
    // index 5000 × 99 / 100 = 4950, and index 0 for a single block.
    timings.medianNs = times[times.size() / 2];
    timings.p99Ns = times[times.size() * 99 / 100];
    return timings;
}

double BenchmarkHost::playBlock()
{
    hostBuffer.clear();

    // messageNumber carries over between blocks, so the note-on, two controllers and note-off
    // cycle continues where the last block stopped.
    for (int i = 0; i < scenario.hostMessagesPerBlock; ++i, ++messageNumber)
    {
        // Each group of four messages shares one note: numbers 0–3 use 48, 4–7 use 49, and after
        // 24 groups the notes wrap back to 48, so every note-on gets its note-off.
        const int note = 48 + (messageNumber / 4) % 24;
        // Messages spread evenly over the block: four in 512 samples land at 0, 128, 256 and 384.
        const int position = i * blockSize / scenario.hostMessagesPerBlock;

        switch (messageNumber % 4)
        {
            case 0:  hostBuffer.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), position); break;
            case 1:  hostBuffer.addEvent (juce::MidiMessage::controllerEvent (1, 1, note), position); break;
            case 2:  hostBuffer.addEvent (juce::MidiMessage::controllerEvent (1, 74, note), position); break;
            default: hostBuffer.addEvent (juce::MidiMessage::noteOff (1, note), position); break;
        }
    }

    auto& state = processor->getMidiCntrState();

    for (int i = 0; i < scenario.synthNotesPerBlock; ++i)
    {
        // Pairs of on and off share a note: i = 0 and 1 play 60, 2 and 3 play 61; they go into the
        // receiver before processBlock, outside the timing.
        const int note = 60 + i / 2;
        state.synthLink().receiver().handleIncomingMidiMessage (nullptr, i % 2 == 0 ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 90)
                                                             : juce::MidiMessage::noteOff (1, note));
    }

    const auto start = std::chrono::steady_clock::now();
    processor->processBlock (audio, hostBuffer);
    const auto end = std::chrono::steady_clock::now();

    // Moved after the timed call, so the next block reports the following position.
    playHead->advance (blockSize, sampleRate);
    return (double) std::chrono::duration_cast<std::chrono::nanoseconds> (end - start).count();
}

std::pair<double, double> BenchmarkHost::timeEditor (int count)
{
    double openingMs = 0.0, closingMs = 0.0;

    for (int i = 0; i < count; ++i)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        // Dispatched synchronously here, so the events the new editor posted are drained before
        // the opening time is read.
        processor->getMidiCntrState().eventHub().dispatchPendingEvents();
        const auto opened = juce::Time::getMillisecondCounterHiRes();

        // The processor is told before the editor is deleted, so it lets go of the editor first.
        processor->editorBeingDeleted (editor.get());
        editor.reset();
        const auto closed = juce::Time::getMillisecondCounterHiRes();

        openingMs += opened - start;
        closingMs += closed - opened;
    }

    // jmax keeps a count of 0 from dividing by zero; both means are then 0.
    return { openingMs / juce::jmax (1, count), closingMs / juce::jmax (1, count) };
}
