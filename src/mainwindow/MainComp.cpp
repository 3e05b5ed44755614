// The editor's root component: construction, layout and destruction.
#include "mainwindow/MainComp.h"

#include "library/BankComp.h"
#include "library/Lib_Manager_Win.h"
#include "mainwindow/BankCommands.h"
#include "mainwindow/MIDI_Setup.h"
#include "mainwindow/MIDI_scan.h"
#include "panels/AboutPanel.h"
#include "panels/EditorPanel.h"
#include "panels/FlashPanel.h"
#include "panels/KeyBrd.h"
#include "panels/SeqPanel.h"
#include "widgets/QevBut.h"
#include "widgets/QevLabel.h"

namespace
{
// The sequencer editor's own size; the layout gives it the editor's width.
constexpr int seqPanelWidth = 1148, seqPanelHeight = 684;

// While the bank browser shows, the editor panel keeps this much of its top in view.
constexpr float editorStripHeight = 164.0f;
} // namespace

MainComp::MainComp (EditorController& c)
    : controller (c),
      fileMan (controller.settings().getFilesFolder())
{
    programCommands.onAbout = [this] { showPanel (Panel::about, aboutPanel == nullptr); };

    buildComponents();
    controller.events().addListener (this);
    layoutComponents();

    // A settings file too short to use at this start: check the connection at once.
    const auto& check = controller.connectionCheck();

    if (controller.settings().wereSettingsDefaulted() && ! check.isSynthOnline())
        showMidiScan (! check.isCheckRunning());

    built = true;
}

MainComp::~MainComp()
{
    // Unregister first: from here on nothing reaches this component.
    controller.events().removeListener (this);

    // The library window saves the library and silences its keys while the processor lives.
    libraryWindow.reset();

    appBar.reset();
    editorPanel.reset();
    seqPanel.reset();
    bankCommands.reset();
    bankBrowser.reset();
    keyboardDrawer.reset();
    midiSetupPanel.reset();
    midiScanPanel.reset();

    if (aboutPanel != nullptr)
        aboutPanel->dismiss();

    aboutPanel.reset();
    closedPanels.deleteWaiting();
    writeCommands.close();
    flashPanel.reset();

    // The connection check ends with the editor.
    controller.connectionCheck().setCheckRunning (false);
}

void MainComp::buildComponents()
{
    controller.transfers().setTransfer (BankTransferState());

    bankBrowser = std::make_unique<BankComp> (controller.programs(), controller.memory());
    addChildComponent (*bankBrowser);
    bankBrowser->getOkButton().addChangeListener (this);
    bankBrowser->addChangeListener (this);

    editorPanel = std::make_unique<EditorPanel> (controller.parameters());
    addAndMakeVisible (*editorPanel);

    seqPanel = std::make_unique<SeqPanel> (&controller.parameters());
    seqPanel->setSize (seqPanelWidth, seqPanelHeight);
    addChildComponent (*seqPanel);
    seqPanel->setMiniatureEditor (editorPanel.get());

    editorPanel->addChangeListener (this);
    seqPanel->addChangeListener (this);

    flashPanel = std::make_unique<FlashPanel> (controller.parameters());
    addChildComponent (*flashPanel);
    flashPanel->addChangeListener (this);

    keyboardDrawer = std::make_unique<KeyBrd> (controller.notePlayer());
    addAndMakeVisible (*keyboardDrawer);
    keyboardDrawer->addChangeListener (this);
    keyboardDrawer->setAlwaysOnTop (true);

    appBar = std::make_unique<AppBar> (controller.settings().getMidiChannel());
    addAndMakeVisible (*appBar);
    appBar->setBounds (0, 0, EditorSize::unscaledWidth, AppBar::height);
    appBar->addCommandListener (this);
    appBar->addPartsListener (this);

    bankCommands = std::make_unique<BankCommands> (controller.programs(), controller.transfers(), controller.memory(),
                                                   fileMan, programCommands, *bankBrowser, *this);
    writeCommands.onClosed = [this] { keyboardDrawer->setScale (controller.memory().getEditorScale()); };

    controller.transfers().forgetReceivedNrpn();
    view = View::editor;

    editorPanel->getDisplay().addChangeListener (this);
    editorPanel->getSequencerButton().addChangeListener (this);
    seqPanel->getProgramButton().addChangeListener (this);

    refreshAllControls();
    setSize (EditorSize::unscaledWidth, EditorSize::unscaledHeight);

    // The first opening of the editor for this instance shows the About panel for a moment.
    const bool aboutShownBefore = controller.memory().isAboutShown();
    controller.memory().setAboutShown (true);

    if (! aboutShownBefore)
        showPanel (Panel::about, aboutPanel == nullptr, AboutPanel::firstOpeningAutoCloseMs);

    controller.connectionCheck().requestGlobalParameters();
}

//==============================================================================
void MainComp::layoutComponents()
{
    const int width = getWidth();
    const float s = (float) width / (float) EditorSize::unscaledWidth;
    controller.memory().setEditorScale (s);

    appBar->setBarWidth (width);

    keyboardDrawer->setScale (s);
    const int drawerTop = keyboardDrawer->getY();

    if (writeCommands.isOpen())
        writeCommands.layout (width, drawerTop - AppBar::height);

    if (midiSetupPanel != nullptr)
        midiSetupPanel->setBounds (midiSetupPanel->getX(), midiSetupPanel->getY(), width, getHeight());

    if (bankBrowserShown)
    {
        editorPanel->setBounds (0, AppBar::height, width, (int) (editorStripHeight * s));
        editorPanel->setScale (editorPanel->getScale(), s);
        bankBrowser->layout (width, drawerTop, s);
    }
    else if (view == View::editor)
    {
        seqPanel->setVisible (false);
        editorPanel->setBounds (0, AppBar::height, width, drawerTop - AppBar::height);

        // The application bar keeps its height at every size: in a small window the sections
        // are drawn a little smaller than the window's scale, so that they still end above
        // the drawer's handle. The wooden sides follow the window's scale all the same.
        editorPanel->setScale (juce::jmin (s, (float) (drawerTop - AppBar::height) / (float) editorSectionsBottom()), s);
        editorPanel->setVisible (true);
    }

    if (view == View::sequencer)
    {
        // The sequencer editor places the miniature editor panel itself, in its normal view.
        seqPanel->setBounds (0, AppBar::height, width, drawerTop - AppBar::height);
        seqPanel->layout (s);
        seqPanel->setVisible (true);

        if (! seqPanel->isExpanded())
        {
            editorPanel->setScale (seqPanel->getMiniatureEditorScale());
            editorPanel->setAlwaysOnTop (true);
            editorPanel->setVisible (true);
            editorPanel->toFront (false);
        }
    }

    keyboardDrawer->toFront (false);

    // The About panel covers everything, the drawer included.
    if (aboutPanel != nullptr)
        aboutPanel->toFront (false);
}

void MainComp::switchView (View newView)
{
    view = newView;

    // The editor panel stays on top of the sequencer editor only as its miniature.
    editorPanel->setAlwaysOnTop (view == View::sequencer);
    layoutComponents();
}

void MainComp::resized()
{
    if (! built)
        return;

    layoutComponents();

    // A window that is hardly there says nothing about the size the user wants.
    if (getWidth() < 100)
        return;

    controller.settings().rememberWindowSize (getWidth(), getHeight());
}
