// The editor's root component: owns every panel, lays them out and brings the controller state's events to them.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/adapter/EditorSize.h"
#include "core/engine/MidiCntrStateListener.h"
#include "core/engine/stateListener.h"

class VelkorAudioProcessor;
class MidiCntrState;

/** The editor's root component. It holds every panel of the editor, follows the controller
    state's events on the message thread and lays its children out for its width.
*/
class MainComp : public juce::Component,
                 public MidiCntrStateListener,
                 public stateListener
{
public:
    static constexpr int unscaledWidth = EditorSize::unscaledWidth;
    static constexpr int unscaledHeight = EditorSize::unscaledHeight;

    explicit MainComp (VelkorAudioProcessor& processor);
    ~MainComp() override;

    /** Creates and wires the panels, registers for the state's user-interface events, takes
        its unscaled size, shows the about panel once per instance and asks the synth for its
        global parameters.
    */
    void buildComponents();

    /** Lays the children out for the current width and records the scale it gives. */
    void layoutComponents();

    /** Starts or ends the connection check. */
    void showMidiScan (bool show);

    void resized() override;

    /** The controller state has events waiting (message thread): takes them. */
    void midiCntrStateChanged (MidiCntrState* state) override;
    void stateChanged() override;

private:
    VelkorAudioProcessor& processor;
    MidiCntrState& state;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComp)
};
