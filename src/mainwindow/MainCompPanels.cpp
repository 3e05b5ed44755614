// The editor's overlay panels: opening and closing the write dialog, the bank browser, the MIDI setup and the connection check.
#include "mainwindow/MainComp.h"

#include "core/adapter/VelkorAudioProcessor.h"
#include "core/engine/MidiCntrState.h"
#include "library/BankComp.h"
#include "mainwindow/AppBar.h"
#include "mainwindow/MIDI_Setup.h"
#include "mainwindow/MIDI_scan.h"
#include "panels/EditorPanel.h"
#include "panels/KeyBrd.h"
#include "panels/SeqPanel.h"

template <typename PanelType>
void MainComp::deleteLater (std::unique_ptr<PanelType>& panel)
{
    if (panel == nullptr)
        return;

    panel->setVisible (false);
    removeChildComponent (panel.get());

    std::shared_ptr<PanelType> doomed (panel.release());
    juce::MessageManager::callAsync ([doomed] {});
}

void MainComp::showPanel (int panelCode, bool show, int /*autoCloseMs*/)
{
    if (panelCode == writeDialogPanel)
    {
        // The dialog sits above the closed keyboard drawer.
        keyboardDrawer->setScale (state.scaleFactor);

        if (show)
            writeCommands.open (getWidth(), keyboardDrawer->getY() - AppBar::height);
        else
            writeCommands.close();

        return;
    }

    // While the write dialog is open, nothing else opens or closes.
    if (writeCommands.isOpen())
        return;

    switch (panelCode)
    {
        case bankBrowserPanel:
            keyboardDrawer->setScale (state.scaleFactor);

            if (viewCode != editorView)
            {
                if (seqPanel->isExpanded())
                {
                    seqPanel->showNormalView();
                    layoutComponents();
                    editorPanel->setVisible (true);
                }

                switchView (editorView);
            }

            bankBrowserShown = show;

            if (show)
                bankBrowser->showCurrentBank();
            else
                bankBrowser->setBounds (0, AppBar::height, 10, 10);

            bankBrowser->setVisible (show);
            layoutComponents();
            break;

        case midiSetupPanelCode:
            showMidiSetup (show);
            break;

        default:
            break;
    }
}

void MainComp::showMidiSetup (bool show)
{
    if (! show)
    {
        deleteLater (midiSetupPanel);
        return;
    }

    if (midiSetupPanel != nullptr)
        return;

    // The panel asks the synth for its global parameters itself.
    midiSetupPanel = std::make_unique<MIDI_Setup> (state);
    addAndMakeVisible (*midiSetupPanel);
    midiSetupPanel->setBounds (0, AppBar::height, getWidth(), getHeight());
    midiSetupPanel->setAlwaysOnTop (true);
    midiSetupPanel->addChangeListener (this);
}

void MainComp::showMidiScan (bool show)
{
    if (! show)
    {
        state.scanActive = false;
        deleteLater (midiScanPanel);
        return;
    }

    if (midiScanPanel != nullptr)
        return;

    midiScanPanel = std::make_unique<MIDI_scan> (state);
    addAndMakeVisible (*midiScanPanel);
    midiScanPanel->setAlwaysOnTop (true);
    midiScanPanel->addChangeListener (this);
    midiScanPanel->start();
}
