// Fixture for the sequencer tests: a processor whose output is an in-process port with the
// test synth on it, a host recorder, and the editor's answer to parameter-changed events.
#pragma once

#include "widgets/LinkedProcessorTestSupport.h"
#include "widgets/WidgetTestSupport.h"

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

    using WidgetTest::wheelDelta;

    class SequencerTest : public ControlTest::LinkedProcessorTest
    {
    protected:
        /** The edits that reached the processor since the last call, as its events tell. */
        std::vector<Edit> edits()
        {
            std::vector<Edit> result;

            for (const auto event : state().eventHub().takeEvents())
                if (const auto* changed = event.get<StateEvent::ParameterChanged>())
                    result.emplace_back (changed->index, changed->value);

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
    };
}
