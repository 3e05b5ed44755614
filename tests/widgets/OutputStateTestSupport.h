// Fixture for the widgets and panels that play the synth straight from a controller state:
// the state's output is the in-process port "Synth Out", open from the start.
#pragma once

#include "engine/StateTestSupport.h"

#include "core/adapter/StateAccess.h"
#include "widgets/VelkorLookAndFeel.h"

#include <memory>
#include <vector>

namespace WidgetTest
{
    class OutputStateTest : public ControllerStateTest
    {
    protected:
        void SetUp() override
        {
            backend->setOutputDevices ({ device ("Synth Out", "out-1") });
            state = startState();
            state->synthLink().choosePort (false, 1);
            ASSERT_TRUE (state->synthLink().ports().isOutputOpen());
            notePlayer = std::make_unique<StateNotePlayer> (*state);
        }

        /** Every message sent since the last call, as bytes. */
        std::vector<MessageBytes> sent()      { return takeSentBytes (state->synthLink().ports()); }

        juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
        std::unique_ptr<MidiCntrState> state;

        // How the keyboard's controls play the state, made with it.
        std::unique_ptr<StateNotePlayer> notePlayer;
    };
}
