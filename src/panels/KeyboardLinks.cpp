// The keyboard drawer's callbacks into the controller state.
#include "panels/KeyboardLinks.h"

#include "core/engine/MidiCntrState.h"
#include "core/engine/MidiControllers.h"

namespace KeyboardLinks
{
    WheelCnt::Sender wheelSender (MidiCntrState& state)
    {
        return [&state] (bool isPitch, int value)
        {
            const int channel = state.settingsStore().getMidiChannel();

            if (isPitch)
            {
                // The top of the wheel is 127 * 128 = 16256, a little short of the full bend.
                const int bend = value * 128;
                state.eventHub().queueHostChange (HostParameterIndex::pitchBend, bend);
                state.synthLink().sendPitchWheel (channel, bend);
            }
            else
            {
                state.eventHub().queueHostChange (HostParameterIndex::modWheel, value);
                state.synthLink().sendController (channel, MidiControllers::modWheel, value);
            }
        };
    }

    OctaveKeyClass::OctaveChosen baseOctave (MidiCntrState& state)
    {
        return [&state] (int octave) { state.settingsStore().setBaseOctave (octave); };
    }

    VelIndClass::Velocity fixedVelocity (MidiCntrState& state)
    {
        return { [&state] { return state.settingsStore().getFixedVelocity(); },
                 [&state] (int value) { state.settingsStore().setFixedVelocity (value); } };
    }
}
