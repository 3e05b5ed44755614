// The editor's root component: construction, layout and the event consumer.
#include "mainwindow/MainComp.h"

#include "core/adapter/VelkorAudioProcessor.h"
#include "core/engine/MidiCntrState.h"

MainComp::MainComp (VelkorAudioProcessor& p)
    : processor (p), state (p.getMidiCntrState())
{
}

MainComp::~MainComp()
{
    // Unregister first: from here on nothing reaches this component.
    state.removeMidiCntrStateListener (this);
    state.removeStateListener (this);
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
    state.settings.setItem (SettingsList::windowWidthItem, juce::String (getWidth()));
    state.settings.setItem (SettingsList::windowHeightItem, juce::String (getHeight()));
}

void MainComp::midiCntrStateChanged (MidiCntrState*)
{
    // The panels that react to these events join with them; until then the queue is drained
    // so it never fills while an editor is open.
    state.takeEvents();
}

void MainComp::stateChanged()
{
    state.takeEvents();
}
