// Fixture for the sequencer tests: a processor whose output is an in-process port with the
// test synth on it, a host recorder, and the editor's answer to parameter-changed events.
#pragma once

#include "adapter/ProcessorTestSupport.h"
#include "widgets/QevContTestSupport.h"
#include "widgets/WidgetTestSupport.h"
#include "support/TestSynthesizerLink.h"

#include "core/adapter/VelkorAudioProcessor.h"
#include "panels/SeqPanel.h"

#include <utility>
#include <vector>

namespace SeqTest
{
    using Bytes = std::vector<int>;

    /** One parameter edit as the processor received it. */
    using Edit = std::pair<int, int>;

    /** The controllers of an NRPN on channel 1 that the port sends when the synth's NRPN
        registers hold another number.
    */
    inline std::vector<Bytes> fullNrpn (int nrpn, int value)    { return nrpnMessages (nrpn, value); }

    /** Only the value's low byte: the number and the high byte are already in place. */
    inline std::vector<Bytes> lowByteOnly (int value)
    {
        return { { 0xb0, 0x26, value % 128 } };
    }

    inline juce::MouseWheelDetails wheelDelta (float deltaY)
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = deltaY;
        return wheel;
    }

    class SequencerTest : public ProcessorWithOutputTest
    {
    protected:
        void SetUp() override
        {
            ProcessorWithOutputTest::SetUp();

            if (HasFatalFailure())
                return;

            link = std::make_unique<TestSynthesizerLink> (*backend, synth);
            link->followPorts (state().ports.get());
            processor->addListener (&host);
            state().takeEvents();
            messagesSeen = backend->getSentMessages().size();
        }

        void TearDown() override
        {
            processor->removeListener (&host);
        }

        /** Every message sent since the last call; the test synth has heard them. */
        std::vector<Bytes> sent()
        {
            link->pump();
            const auto messages = backend->getSentMessages();
            std::vector<Bytes> result;

            for (auto i = messagesSeen; i < messages.size(); ++i)
                result.emplace_back (messages[i].getRawData(), messages[i].getRawData() + messages[i].getRawDataSize());

            messagesSeen = messages.size();
            return result;
        }

        /** The edits that reached the processor since the last call, as its events tell. */
        std::vector<Edit> edits()
        {
            std::vector<Edit> result;

            for (const auto event : state().takeEvents())
                if (stateEventKind (event) == ParameterChanged)
                    result.emplace_back (stateEventC (event), stateEventD (event));

            return result;
        }

        /** What the editor's event handling does with the queued step edits: each comes back
            to the track that sent it. Returns the edits.
        */
        std::vector<Edit> echo (SeqClass& track)
        {
            const auto applied = edits();

            for (const auto& [index, value] : applied)
            {
                const int offset = index - SeqClass::firstStepParameter;

                if (offset / SeqClass::numSteps == track.getTrack())
                    track.setStepValue (offset % SeqClass::numSteps, value);
            }

            return applied;
        }

        static void press (juce::Component& c, float x, float y)
        {
            c.mouseDown (WidgetTest::mouseAt (c, x, y));
        }

        static void drag (juce::Component& c, float x, float y)
        {
            c.mouseDrag (WidgetTest::mouseAt (c, x, y));
        }

        static void wheel (juce::Component& c, float x, float y, float deltaY)
        {
            c.mouseWheelMove (WidgetTest::mouseAt (c, x, y), wheelDelta (deltaY));
        }

        juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
        TestSynthesizer synth;
        std::unique_ptr<TestSynthesizerLink> link;
        ControlTest::HostRecorder host;
        size_t messagesSeen = 0;
    };
}
