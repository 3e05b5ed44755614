// Plugging the test synthesizer into the in-process MIDI backend.
#pragma once

#include "support/InProcessMidiBackend.h"
#include "core/engine/MIDI_PORTS_Control.h"
#include "support/TestSynthesizer.h"

/** Plugs a TestSynthesizer into an InProcessMidiBackend: what the synth sends reaches every
    started input of the backend (on the sending thread, as deliver() does), and pump() feeds
    the synth what the plug-in has handed to the backend's outputs since the last pump.

    Header-only, so that it builds against whichever application library (instrument or
    controller build) the test program links.

    The plug-in's hand-over times are not simulated: pump() feeds the blocks in the order they
    were handed over. Call pump() before clearing the backend's sent blocks, or what was sent
    between the last pump and the clearing is lost to the synth.
*/
class TestSynthesizerLink
{
public:
    /** With an empty outputIdentifier the synth hears every output of the backend. */
    TestSynthesizerLink (InProcessMidiBackend& midi, TestSynthesizer& testSynth,
                         juce::String outputIdentifier = {})
        : backend (midi), synth (testSynth), identifier (std::move (outputIdentifier))
    {
        synth.setOutput ([&midi] (const juce::MidiMessage& m) { midi.deliver (m); });
    }

    ~TestSynthesizerLink()
    {
        synth.setOutput ({});
    }

    /** Feeds the synth every block handed over since the last pump, and keeps going while
        its answers make the plug-in send more (a bank receive runs to its end). Returns the
        number of messages fed.
    */
    int pump()
    {
        int fed = 0;

        for (;;)
        {
            if (ports != nullptr)
                ports->waitForQueuedBlocks();

            const auto blocks = backend.getSentBlocks();

            if (blocks.size() < consumed)       // cleared since the last pump
                consumed = 0;

            if (blocks.size() == consumed)
                return fed;

            for (auto i = consumed; i < blocks.size(); ++i)
            {
                if (identifier.isNotEmpty() && blocks[i].deviceIdentifier != identifier)
                    continue;

                for (const auto& message : blocks[i].messages)
                {
                    synth.receive (message);
                    ++fed;
                }
            }

            consumed = blocks.size();
        }
    }

    /** From now on each pump first lets these ports' send queue go through; they must live
        until the last pump.
    */
    void followPorts (MIDI_PORTS_Control* portsToFollow)     { ports = portsToFollow; }

private:
    InProcessMidiBackend& backend;
    MIDI_PORTS_Control* ports = nullptr;
    TestSynthesizer& synth;
    const juce::String identifier;
    size_t consumed = 0;

    JUCE_DECLARE_NON_COPYABLE (TestSynthesizerLink)
};
