// Shared set-up for the block processing tests of both builds: a play head the test sets,
// where the messages of a block land, and a processor prepared and run as hosts do.
#pragma once

#include "adapter/ProcessorTestSupport.h"

#include "support/HostAudioThread.h"

#include <memory>
#include <ostream>
#include <vector>

namespace ProcessorBlockTest
{
using Bytes = MessageBytes;

// A play head that reports whatever the test sets.
class TestPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};

        PositionInfo info;
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        return info;
    }

    bool hasPosition = true;
    double bpm = 120.0;
    double ppq = 0.0;
    bool playing = false;
};

// Where one message of the host's buffer lands: its bytes and sample position.
struct Placed
{
    Bytes bytes;
    int position;

    bool operator== (const Placed& o) const     { return bytes == o.bytes && position == o.position; }
};

inline std::ostream& operator<< (std::ostream& os, const Placed& p)
{
    return os << testing::PrintToString (p.bytes) << "@" << p.position;
}

inline std::vector<Placed> placedMessages (const juce::MidiBuffer& buffer)
{
    std::vector<Placed> result;

    for (const auto metadata : buffer)
        result.push_back ({ Bytes (metadata.data, metadata.data + metadata.numBytes), metadata.samplePosition });

    return result;
}

inline std::vector<Placed> placedMessages (const InProcessMidiBackend::SentBlock& block)
{
    std::vector<Placed> result;

    for (const auto& m : block.messages)
        result.push_back ({ messageBytes (m), (int) m.getTimeStamp() });

    return result;
}

/** A change of one parameter in a block's parameter changes. */
struct ParameterChange
{
    int index;
    float value;
};
} // namespace ProcessorBlockTest

class ProcessorBlock : public ProcessorTest
{
protected:
    /** What hosts do before they play: tell the rate and block size, then prepare. */
    static void prepare (VelkorAudioProcessor& p, double rate, int blockSize)
    {
        p.setRateAndBufferSizeDetails (rate, blockSize);
        p.prepareToPlay (rate, blockSize);
    }

    /** A processor whose clock follows the play head (which must outlive it), prepared as
        hosts do, with the clock on or off.
    */
    std::unique_ptr<VelkorAudioProcessor> makeClockedProcessor (ProcessorBlockTest::TestPlayHead& playHead,
                                                                double rate, int blockSize, bool clockOn = true)
    {
        auto p = makeProcessor();
        p->setPlayHead (&playHead);
        prepare (*p, rate, blockSize);
        p->getMidiCntrState().settingsStore().setClockOn (clockOn);
        return p;
    }

    void process (VelkorAudioProcessor& p, juce::MidiBuffer& midi, int numSamples)
    {
        juce::AudioBuffer<float> audio (juce::jmax (2, p.getTotalNumOutputChannels()), numSamples);
        audio.clear();
        p.processBlock (audio, midi);
    }

    void process (VelkorAudioProcessor& p, int numSamples)
    {
        juce::MidiBuffer none;
        process (p, none, numSamples);
    }

    /** One block on a thread of the host's, its parameter changes handed to the parameters on
        that thread first, as the VST3 wrapper hands them. A thread's first block makes it one
        that the processor knows runs its blocks.
    */
    void hostBlock (HostAudioThread& thread, VelkorAudioProcessor& p,
                    std::vector<ProcessorBlockTest::ParameterChange> changes = {}, int numSamples = 256)
    {
        thread.call ([&]
        {
            for (const auto& change : changes)
                p.getParameters()[change.index]->setValue (change.value);

            process (p, numSamples);
        });
    }

    /** One block as above, on the fixture's own audio thread (made for the first). */
    void hostBlock (VelkorAudioProcessor& p, std::vector<ProcessorBlockTest::ParameterChange> changes = {}, int numSamples = 256)
    {
        if (audioThread == nullptr)
            audioThread = std::make_unique<HostAudioThread>();

        hostBlock (*audioThread, p, std::move (changes), numSamples);
    }

    static void addNotesForHost (MidiCntrState& state, const std::vector<int>& stamps)
    {
        int note = 60;

        for (auto stamp : stamps)
            state.eventHub().getHostNotes().add (juce::MidiMessage::noteOn (1, note++, (juce::uint8) 100), stamp);
    }

    /** Every block that reached the port since the last clearing, once the queue is through. */
    std::vector<InProcessMidiBackend::SentBlock> sentBlocks (VelkorAudioProcessor& p)
    {
        EXPECT_TRUE (p.getMidiCntrState().synthLink().ports().waitForQueuedBlocks());
        auto blocks = backend->getSentBlocks();
        backend->clearSentBlocks();
        return blocks;
    }

private:
    std::unique_ptr<HostAudioThread> audioThread;
};
