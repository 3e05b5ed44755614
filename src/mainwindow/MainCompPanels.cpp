// The editor's overlay panels and windows: the write dialog, the About panel, the bank browser, the MIDI setup, the connection check and the library window.
#include "mainwindow/MainComp.h"

#include "library/BankComp.h"
#include "library/Lib_Manager_Comp.h"
#include "library/Lib_Manager_Win.h"
#include "library/Plugin_Bank.h"
#include "mainwindow/MIDI_Setup.h"
#include "mainwindow/MIDI_scan.h"
#include "panels/AboutPanel.h"
#include "panels/EditorPanel.h"
#include "panels/KeyBrd.h"
#include "panels/SeqPanel.h"
#include "widgets/WinMovCan.h"

// Opens or closes one overlay panel. The write dialog is handled first and on its own, and while
// it is open every other request returns at once, so no other panel can open over it or close
// under it. autoCloseMs reaches only a newly made About panel.
void MainComp::showPanel (Panel panel, bool show, int autoCloseMs)
{
    if (panel == Panel::writeDialog)
    {
        // The dialog sits above the closed keyboard drawer.
        keyboardDrawer->setScale (controller.memory().getEditorScale());

        // The dialog's height runs from the application bar down to the keyboard drawer's top, so
        // it is read after the drawer has been rescaled to the editor scale.
        if (show)
            writeCommands.open (getWidth(), keyboardDrawer->getY() - AppBar::height);
        else
            writeCommands.close();

        return;
    }

    // While the write dialog is open, nothing else opens or closes.
    if (writeCommands.isOpen())
        return;

    switch (panel)
    {
        case Panel::about:
            // A show while a panel is already up, or a hide when there is none, does nothing, so
            // at most one About panel exists at a time.
            if (show && aboutPanel == nullptr)
            {
                aboutPanel = std::make_unique<AboutPanel> (autoCloseMs);
                aboutPanel->addChangeListener (this);
                aboutPanel->openOver (*this);
            }
            else if (! show && aboutPanel != nullptr)
            {
                // A click on the panel closes the connection check too; its time running out
                // does not.
                if (aboutPanel->closesConnectionCheck() && controller.connectionCheck().isCheckRunning())
                    showMidiScan (false);

                // Listening stops before the panel is dismissed, so no later change message from
                // it reaches changeListenerCallback, which would ask to close it again.
                aboutPanel->removeChangeListener (this);
                aboutPanel->dismiss();
                // The panel goes to closedPanels to be deleted later rather than here. This path
                // is reached from the panel's own change message, while the panel is still
                // running.
                closedPanels.removeAndDeleteLater (*this, aboutPanel);
            }
            break;

        case Panel::bankBrowser:
            keyboardDrawer->setScale (controller.memory().getEditorScale());

            // The browser sits over the editor view. From the sequencer, an expanded track is
            // first put back to normal view, the layout redone and the editor panel shown, and
            // only then is the view switched.
            if (view != View::editor)
            {
                if (seqPanel->isExpanded())
                {
                    seqPanel->showNormalView();
                    layoutComponents();
                    editorPanel->setVisible (true);
                }

                switchView (View::editor);
            }

            // qevbutClicked toggles the browser with this flag, and the routing ignores the
            // browser's OK button and messages while it is false.
            bankBrowserShown = show;

            if (show)
                bankBrowser->showCurrentBank();
            else
                bankBrowser->setBounds (0, AppBar::height, 10, 10);

            bankBrowser->setVisible (show);
            layoutComponents();
            break;

        case Panel::midiSetup:
            showMidiSetup (show);
            break;

        // Handled before the switch; it is listed only so that every Panel value has a case.
        case Panel::writeDialog:
            break;
    }
}

// A hide hands the panel to closedPanels for later deletion. A show when a panel already exists
// keeps that panel.
void MainComp::showMidiSetup (bool show)
{
    if (! show)
    {
        closedPanels.removeAndDeleteLater (*this, midiSetupPanel);
        return;
    }

    if (midiSetupPanel != nullptr)
        return;

    // The panel asks the synth for its global parameters itself.
    midiSetupPanel = std::make_unique<MIDI_Setup> (controller.midiSettings(), controller.globals(), controller.isInstrument());
    addAndMakeVisible (*midiSetupPanel);
    midiSetupPanel->setBounds (0, AppBar::height, getWidth(), getHeight());
    midiSetupPanel->setAlwaysOnTop (true);
    // The panel's OK reaches changeListenerCallback through this listener, which then closes it.
    midiSetupPanel->addChangeListener (this);
}

// The connection check's running flag is cleared together with its panel's removal.
void MainComp::showMidiScan (bool show)
{
    if (! show)
    {
        // The flag is cleared before the panel goes, so a later isCheckRunning, as asked when the
        // About panel closes, reads false.
        controller.connectionCheck().setCheckRunning (false);
        closedPanels.removeAndDeleteLater (*this, midiScanPanel);
        return;
    }

    if (midiScanPanel != nullptr)
        return;

    midiScanPanel = std::make_unique<MIDI_scan> (controller.connectionCheck(), controller.globals());
    addAndMakeVisible (*midiScanPanel);
    midiScanPanel->setAlwaysOnTop (true);
    midiScanPanel->addChangeListener (this);
    // start comes last, once the panel is added and this component listens, so a result it
    // broadcasts is heard.
    midiScanPanel->start();
}

//==============================================================================
void MainComp::showLibraryWindow()
{
    // The window is built once, on first use, and afterwards only shown or hidden. Its caption
    // strip and preset page are passed in as factories for the window to call.
    if (libraryWindow == nullptr)
    {
        LibraryWindowParts parts;

        parts.makeCaptionStrip = [this]
        {
            auto strip = std::make_unique<WinMovCan>();
            // This component listens to the strip, so a close click on it reaches
            // windowCloseRequested.
            strip->addListener (this);
            return std::unique_ptr<juce::Component> (std::move (strip));
        };

        parts.makePresetPage = [this] (std::function<void()>)
        {
            auto page = std::make_unique<Plugin_Bank> (controller.presets(), controller.programs(),
                                                       controller.settings().getFilesFolder());
            // The raw pointer is taken before the page is moved into made.component; the done
            // button and onShow use it afterwards.
            auto* presets = page.get();

            LibraryWindowPage made;
            made.doneButton = &presets->getDoneButton();
            // On each show the preset page follows the program that is current at that moment.
            made.onShow = [presets] { presets->followCurrentProgram(); };
            made.component = std::move (page);
            return made;
        };

        // Without any display (a headless run) the window is made but never put on one.
        const bool hasDisplay = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
        LibraryAccess access { controller.programs(), controller.presets(), controller.notePlayer(),
                               controller.settings().getFilesFolder() };
        libraryWindow = std::make_unique<Lib_Manager_Win> (access, std::move (parts), hasDisplay);
    }

    libraryWindow->showWindow();
}

void MainComp::windowCloseRequested (const void* sender)
{
    // Only this window's own caption strip closes it, and it is hidden, not destroyed, so the next
    // showLibraryWindow shows the same window again.
    if (libraryWindow != nullptr && sender == libraryWindow->getContent()->getCaptionStrip())
        libraryWindow->hideWindow();
}

void MainComp::visibilityChanged()
{
    // The library window is told whether the editor is now showing, each time that may have
    // changed.
    if (libraryWindow != nullptr)
        libraryWindow->followEditor (isShowing());
}

void MainComp::parentHierarchyChanged()
{
    // A new parent can change isShowing without any visibility change of this component, so the
    // same update runs.
    visibilityChanged();
}
