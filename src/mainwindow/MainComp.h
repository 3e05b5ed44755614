#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

#include "core/MidiCntrStateListener.h"
#include "core/stateListener.h"

class VelkorAudioProcessor;
class MidiCntrState;

/** The editor's root component. It holds every panel of the editor, follows the controller
    state's events on the message thread and lays its children out for its width.
*/
class MainComp : public juce::Component,
                 public MidiCntrStateListener,
                 public stateListener,
                 public juce::ChangeListener,
                 private juce::Timer
{
public:
    static constexpr int unscaledWidth = 1191;
    static constexpr int unscaledHeight = 700;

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

    void midiCntrStateChanged (MidiCntrState* state) override;
    void stateChanged() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    /** Takes the state's events once any have been posted. */
    void timerCallback() override;

    // How often the message thread looks for new events.
    static constexpr int eventPollHz = 30;

    VelkorAudioProcessor& processor;
    MidiCntrState& state;

    // Set by whichever thread posts an event. Posting a message to the message thread from
    // the audio thread would allocate, so the editor looks for this flag on its timer instead.
    std::atomic<bool> eventsPosted { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComp)
};
