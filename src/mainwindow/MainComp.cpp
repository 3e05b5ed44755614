#include "mainwindow/MainComp.h"

#include "core/MidiCntrState.h"
#include "core/VelkorAudioProcessor.h"

MainComp::MainComp (VelkorAudioProcessor& p)
    : processor (p), state (p.getMidiCntrState())
{
    startTimerHz (eventPollHz);
}

MainComp::~MainComp()
{
    // Unregister first: from here on no thread may schedule work for this component.
    state.removeMidiCntrStateListener (this);
    state.removeStateListener (this);
    stopTimer();
}

void MainComp::buildComponents()
{
    state.addStateListener (this);
    setSize (unscaledWidth, unscaledHeight);

    if (! state.aboutShown.exchange (true))
    {
        // The about panel joins here with the other panels.
    }

    state.requestGlobalParameters();
}

void MainComp::layoutComponents()
{
    state.scaleFactor = (float) getWidth() / (float) unscaledWidth;
}

void MainComp::showMidiScan (bool show)
{
    state.scanActive = show;
}

void MainComp::resized()
{
    if (! state.editorBuilt)
        return;

    layoutComponents();
    state.settings.setItem (6, juce::String (getWidth()));
    state.settings.setItem (7, juce::String (getHeight()));
}

void MainComp::midiCntrStateChanged (MidiCntrState*)
{
    // Called on the posting thread under the state's lock, maybe the audio thread: only
    // raise the flag.
    eventsPosted = true;
}

void MainComp::stateChanged()
{
    eventsPosted = true;
}

void MainComp::changeListenerCallback (juce::ChangeBroadcaster*) {}

void MainComp::timerCallback()
{
    if (! eventsPosted.exchange (false))
        return;

    // The panels that react to these events join with them; until then the queue is drained
    // so it never grows while an editor is open.
    state.takeEvents();
}
