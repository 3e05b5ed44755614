// Block processing in the controller build, which passes no host MIDI on.
#include "adapter/ProcessorBlockTestSupport.h"

using namespace ProcessorBlockTest;

// In the controller build the host's MIDI is consumed and nothing else happens: nothing reaches
// the synth, nothing reaches the editor, and the bank and program messages select nothing.
TEST_F (ProcessorBlock, TheControllerBuildNeitherForwardsNorReflectsHostMidi)
{
    auto p = makeProcessor();
    auto& state = p->getMidiCntrState();
    prepare (*p, 44100.0, 512);
    // Drains the events left from construction and preparing, so the check after the block sees
    // only what this block caused.
    state.eventHub().takeEvents();

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 32, 2), 1);
    midi.addEvent (juce::MidiMessage::programChange (1, 9), 2);
    process (*p, midi, 512);

    // The processor empties the host's buffer even here; the bank controller 32 with value 2 and
    // the program change to 9 leave the location at bank 0, program 0.
    EXPECT_TRUE (midi.isEmpty());
    EXPECT_TRUE (sentBlocks (*p).empty());
    EXPECT_TRUE (state.eventHub().takeEvents().empty());
    EXPECT_EQ (state.bankStore().getCurrentLocation().bank, 0);
    EXPECT_EQ (state.bankStore().getCurrentLocation().program, 0);
}
