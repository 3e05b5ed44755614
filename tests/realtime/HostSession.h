// A host that drives one processor block by block, the way the VST3 wrapper does, and
// counts what each block allocates and locks on the calling thread.
#pragma once

#include "AllocationCounter.h"
#include "MutexCounter.h"

#include "support/InProcessMidiBackend.h"
#include "core/adapter/VelkorAudioProcessor.h"

#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

/** The host's transport as the play head reports it. A field left empty is one the host
    does not report.
*/
struct Transport
{
    juce::Optional<double> bpm = 120.0;
    juce::Optional<double> ppqPosition = 0.0;
    bool playing = false;
    bool recording = false;
    bool looping = false;
    double loopStart = 0.0, loopEnd = 0.0;
};

/** A play head whose answer is whatever the session's script set. */
class ScriptedPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override;

    Transport transport;
    bool reportsPosition = true;
    bool locksAMutex = false;       // a play head that does what no audio thread should

private:
    mutable std::mutex mutex;
};

/** A processor in a settings folder of its own whose output "Synth Out" is open on an
    in-process backend, with the host around it: a play head, an audio buffer and a MIDI
    buffer that is given room once when the processor is prepared, as the VST3 wrapper does.

    Every block gets the host's MIDI messages spread over it and, before it, the synth's
    notes arriving on the controller state's input callback. The session's first block is the
    warm-up; every later one is processed inside a ScopedAllocationCounter and a
    ScopedMutexCounter.
*/
class HostSession
{
public:
    HostSession();
    ~HostSession();

    VelkorAudioProcessor& processor() noexcept      { return *plugin; }
    MidiCntrState& state() noexcept                 { return plugin->getMidiCntrState(); }

    /** setRateAndBufferSizeDetails and prepareToPlay, as the wrapper calls them. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** A new rate reported to the processor without preparing it again. */
    void changeSampleRateWithoutPreparing (double sampleRate);

    void closeOutput();

    /** Opens the plug-in's editor; from then on the message loop runs between blocks, as
        the host's message thread would.
    */
    void openEditor();

    /** Processes one block of numSamples samples (the prepared size when 0 or less), then
        moves the transport on by as much if it plays.
    */
    void block (int numSamples = 0);
    void blocks (int count, int numSamples = 0);

    /** Waits until the queued MIDI has reached the backend; the status bytes and the number
        of messages that reached the synth after the warm-up.
    */
    std::set<int> statusesSentToSynth();
    size_t numMessagesSentToSynth();

    //==============================================================================
    ScriptedPlayHead playHead;
    std::vector<juce::MidiMessage> hostMidi;    // in the host's buffer in every block

    /** Parameter changes the host makes on its audio thread right before the block, as the
        VST3 wrapper does in its process call: index and normalised value. They are counted
        with the block, but for the framework's own listener lock (see automate()).
    */
    std::vector<std::pair<int, float>> automation;
    int synthNotesPerBlock = 0;                 // note ons and offs, alternately
    size_t hostBufferRoom = 2048;               // given to the host's buffer by prepare()
    ScopedAllocationCounter::Report report = ScopedAllocationCounter::Report::stackOfFirst;

    // What the counted blocks did.
    AllocationCounts counted;
    MutexCounts countedLocks;
    int numCountedBlocks = 0;
    int firstAllocatingBlock = -1;              // its number, the warm-up being block 0
    int firstLockingBlock = -1;
    int synthNotesPlayed = 0;
    int notesForHost = 0;

private:
    void automate();
    void fillHostBuffer (int numSamples);
    void playSynthNotes();
    void advanceTransport (int numSamples);
    void runMessageLoop();

    static constexpr int blocksBetweenCatchUps = 16;

    const juce::File root;
    const std::shared_ptr<InProcessMidiBackend> backend = std::make_shared<InProcessMidiBackend>();
    std::unique_ptr<VelkorAudioProcessor> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    double sampleRate = 0.0;
    int maximumBlockSize = 0;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer hostBuffer;
    int blockNumber = 0;
    int synthNoteNumber = 0;

    JUCE_DECLARE_NON_COPYABLE (HostSession)
};
