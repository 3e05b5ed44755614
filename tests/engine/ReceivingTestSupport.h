// A controller state whose MIDI ports are wired to the in-process test synthesizer, for the
// tests of what the plug-in receives.
#pragma once

#include "engine/StateTestSupport.h"

#include "model/DsiPacking.h"
#include "support/TestSynthesizer.h"
#include "support/TestSynthesizerLink.h"

#include <utility>
#include <vector>

using Bytes = std::vector<juce::uint8>;
using HostChangePair = std::pair<int, int>;     // host index, value

class ReceivingTest : public ControllerStateTest
{
protected:
    void SetUp() override
    {
        backend->setInputDevices ({ device ("Mopho In", "in-1") });
        backend->setOutputDevices ({ device ("Mopho Out", "out-1") });
        writeFile (portsFile(), portsFileText ("Mopho In", "Mopho Out"));

        state = startState();
        ASSERT_TRUE (state->synthLink().ports().isInputOpen());
        ASSERT_TRUE (state->synthLink().ports().isOutputOpen());

        link = std::make_unique<TestSynthesizerLink> (*backend, synth);
        link->followPorts (&state->synthLink().ports());
        state->eventHub().takeEvents();
        state->eventHub().takeHostChanges();
    }

    void TearDown() override
    {
        link.reset();
        state.reset();
    }

    /** Hands the bytes to the plug-in's input as one message, as the MIDI thread would. */
    void deliver (const Bytes& bytes)
    {
        ASSERT_FALSE (bytes.empty());
        ASSERT_EQ (backend->deliver (juce::MidiMessage (bytes.data(), (int) bytes.size())), 1);
    }

    void deliverInChunks (const Bytes& bytes, size_t chunkSize)
    {
        for (size_t pos = 0; pos < bytes.size(); pos += chunkSize)
            deliver (Bytes (bytes.begin() + (std::ptrdiff_t) pos,
                            bytes.begin() + (std::ptrdiff_t) std::min (bytes.size(), pos + chunkSize)));
    }

    /** The bytes of an unfinished SysEx message the receiver holds; the test thread stands
        in for the MIDI input thread, so it may ask.
    */
    int sysexBytesWaiting()     { return state->synthLink().receiver().getSysexBytesWaiting(); }

    std::vector<StateEventKind> takeEventKinds()
    {
        std::vector<StateEventKind> kinds;

        for (auto e : state->eventHub().takeEvents())
            kinds.push_back (e.kind());

        return kinds;
    }

    std::vector<HostChangePair> takeHostChanges()
    {
        std::vector<HostChangePair> changes;

        for (auto change : state->eventHub().takeHostChanges())
            changes.emplace_back (change.index, change.value);

        return changes;
    }

    /** Every SysEx message the plug-in has handed to its output, as bytes, once its send
        queue has gone through.
    */
    std::vector<Bytes> sentSysex() const
    {
        EXPECT_TRUE (state->synthLink().ports().waitForQueuedBlocks());
        std::vector<Bytes> sent;

        for (const auto& m : backend->getSentMessages())
            if (m.isSysEx())
                sent.emplace_back (m.getRawData(), m.getRawData() + m.getRawDataSize());

        return sent;
    }

    Bytes editBuffer() const
    {
        const auto image = state->bankStore().pluginBank().getEditBuffer();
        return { image.begin(), image.end() };
    }

    Bytes bankProgram (int bank, int slot) const
    {
        const auto image = state->bankStore().synthBank (bank).getProgram (slot);
        return { image.begin(), image.end() };
    }

    static Bytes bytesOf (const TestSynthesizer::Image& image)     { return { image.begin(), image.end() }; }

    static Bytes bytesOf (const juce::MemoryBlock& block)
    {
        const auto* p = static_cast<const juce::uint8*> (block.getData());
        return { p, p + block.getSize() };
    }

    /** A program image that none of the test synth's programs equals. */
    static TestSynthesizer::Image distinctImage (juce::uint8 seed)
    {
        auto image = TestSynthesizer::makeTestProgram (0, 0);

        for (size_t i = 0; i < image.size(); i += 3)
            image[i] = (juce::uint8) (seed + i);

        return image;
    }

    static Bytes editBufferDump (const TestSynthesizer::Image& image)
    {
        return bytesOf (makeEditBufferDump (image.data(), image.size()));
    }

    static Bytes programDump (int bank, int program, const TestSynthesizer::Image& image)
    {
        return bytesOf (makeProgramDump (bank, program, image.data(), image.size()));
    }

    std::unique_ptr<MidiCntrState> state;
    TestSynthesizer synth;
    std::unique_ptr<TestSynthesizerLink> link;
};
