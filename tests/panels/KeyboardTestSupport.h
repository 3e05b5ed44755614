// Shared set-up for the keyboard drawer and computer-keyboard tests: a controller state whose
// output is an in-process port, the bytes it sent, and a scripted key state.
#pragma once

#include "engine/StateTestSupport.h"
#include "widgets/WidgetTestSupport.h"

#include "panels/KeyPlayClass.h"

#include <set>
#include <vector>

namespace KeyboardTest
{
    using Bytes = MessageBytes;

    inline Bytes noteOn (int note, int velocity, int channel = 1)   { return { 0x90 + channel - 1, note, velocity }; }
    inline Bytes noteOff (int note, int channel = 1)                { return { 0x80 + channel - 1, note, 0 }; }

    /** The keys a test holds down; the strip asks it instead of the system. */
    struct ScriptedKeys
    {
        std::set<int> down;

        KeyPlayClass::KeyDownFunction function()
        {
            return [this] (int keyCode) { return down.count (keyCode) > 0; };
        }
    };

    class KeyboardFixture : public ControllerStateTest
    {
    protected:
        void SetUp() override
        {
            backend->setOutputDevices ({ device ("Synth Out", "out-1") });
            state = startState();
            state->choosePort (false, 1);
            ASSERT_TRUE (state->ports->isOutputOpen());
            sent();
            state->takeEvents();
        }

        /** Every message sent since the last call, as bytes. */
        std::vector<Bytes> sent()      { return takeSentBytes (*state->ports); }

        juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
        std::unique_ptr<MidiCntrState> state;
    };
}
