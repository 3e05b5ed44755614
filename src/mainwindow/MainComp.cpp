// The editor's root component: construction, layout and destruction.
#include "mainwindow/MainComp.h"

#include "core/adapter/VelkorAudioProcessor.h"
#include "core/engine/MidiCntrState.h"
#include "library/BankComp.h"
#include "mainwindow/AppBar.h"
#include "mainwindow/BankCommands.h"
#include "mainwindow/MIDI_Setup.h"
#include "mainwindow/MIDI_scan.h"
#include "panels/EditorPanel.h"
#include "panels/FlashPanel.h"
#include "panels/KeyBrd.h"
#include "panels/SeqPanel.h"
#include "widgets/QevBut.h"
#include "widgets/QevLabel.h"

namespace
{
// The command buttons of the application bar, left to right, in bar coordinates.
struct AppBarButtonSpec
{
    const char* caption;
    int id;
    int x;
};

constexpr AppBarButtonSpec appBarButtonSpecs[] = {
    { "MIDI",  MainComp::midiButtonId,    76 },
    { "BANK",  MainComp::bankButtonId,    130 },
    { "FILE",  MainComp::fileButtonId,    184 },
    { "EDIT",  MainComp::editButtonId,    235 },
    { "Send",  MainComp::sendButtonId,    289 },
    { "Recv",  MainComp::receiveButtonId, 340 },
    { "WRITE", MainComp::writeButtonId,   394 },
};

constexpr int appBarButtonY = 2, appBarButtonWidth = 50, appBarButtonHeight = 18;
const juce::Colour appBarColour (0xffdca202);

// The sequencer editor's own size; the layout gives it the editor's width.
constexpr int seqPanelWidth = 1148, seqPanelHeight = 684;

// While the bank browser shows, the editor panel keeps this much of its top in view.
constexpr float editorStripHeight = 164.0f;

} // namespace

MainComp::MainComp (VelkorAudioProcessor& p)
    : processor (p),
      state (p.getMidiCntrState()),
      fileMan (state.getSettingsFolder())
{
    programCommands.onAbout = [] {};

    buildComponents();
    state.addMidiCntrStateListener (this);
    layoutComponents();

    // A settings file too short to use at this start: check the connection at once.
    if (state.settingsDefaulted && ! state.synthOnline)
        showMidiScan (! state.scanActive);

    state.editorBuilt = true;
}

MainComp::~MainComp()
{
    // Unregister first: from here on nothing reaches this component.
    state.removeMidiCntrStateListener (this);
    state.removeStateListener (this);

    appBar.reset();
    editorPanel.reset();
    seqPanel.reset();
    bankCommands.reset();
    bankBrowser.reset();
    keyboardDrawer.reset();
    midiSetupPanel.reset();
    midiScanPanel.reset();
    writeCommands.close();
    flashPanel.reset();

    // The connection check ends with the editor.
    state.scanActive = false;
}

void MainComp::buildComponents()
{
    state.addStateListener (this);
    state.bankTransfer = BankTransferState();
    state.transferTimerRunning = false;

    bankBrowser = std::make_unique<BankComp> (&processor);
    addChildComponent (*bankBrowser);
    bankBrowser->getOkButton().addChangeListener (this);
    bankBrowser->addChangeListener (this);

    editorPanel = std::make_unique<EditorPanel> (processor);
    addAndMakeVisible (*editorPanel);

    seqPanel = std::make_unique<SeqPanel> (&processor);
    seqPanel->setSize (seqPanelWidth, seqPanelHeight);
    addChildComponent (*seqPanel);
    seqPanel->setMiniatureEditor (editorPanel.get());

    editorPanel->addChangeListener (this);
    seqPanel->addChangeListener (this);

    flashPanel = std::make_unique<FlashPanel> (processor);
    addChildComponent (*flashPanel);
    flashPanel->addChangeListener (this);

    keyboardDrawer = std::make_unique<KeyBrd> (&state);
    addAndMakeVisible (*keyboardDrawer);
    keyboardDrawer->addChangeListener (this);
    keyboardDrawer->setAlwaysOnTop (true);

    buildAppBar();
    showChannel();

    bankCommands = std::make_unique<BankCommands> (processor, fileMan, programCommands, *bankBrowser, *this);
    writeCommands.onClosed = [this] { keyboardDrawer->setScale (state.scaleFactor); };

    state.rxNrpnMsb = 255;
    state.rxNrpnLsb = 255;
    viewCode = editorView;

    editorPanel->getDisplay().addChangeListener (this);
    editorPanel->getSequencerButton().addChangeListener (this);
    seqPanel->getProgramButton().addChangeListener (this);

    refreshAllControls();
    setSize (unscaledWidth, unscaledHeight);

    if (! state.aboutShown.exchange (true))
    {
        // The About panel joins here with the other panels.
    }

    state.requestGlobalParameters();
}

void MainComp::buildAppBar()
{
    appBar = std::make_unique<AppBar>();

    libraryButton = new AppSetBarBut();
    appBar->addAndMakeVisible (libraryButton);
    libraryButton->setBounds (-4, -4, 36, 36);

    for (size_t i = 0; i < appBarButtons.size(); ++i)
    {
        const auto& spec = appBarButtonSpecs[i];
        auto* button = new QevBut (spec.caption, spec.id, QevButStyle::barButton);
        appBar->addAndMakeVisible (button);
        button->setup (spec.x, appBarButtonY, appBarButtonWidth, appBarButtonHeight, true);
        button->addClickListener (this);
        appBarButtons[i] = button;
    }

    channelLabel = new QevLabel();
    channelLabel->fontName = "Arial";
    channelLabel->fontHeight = 12.0f;
    channelLabel->textColour = juce::Colours::white;
    channelLabel->justification = juce::Justification::centred;
    channelLabel->backgroundMode = 2;
    channelLabel->backgroundColour = juce::Colours::black;
    channelLabel->borderColour = juce::Colour (0xff9f9f9f);
    channelLabel->setOpaque (true);
    appBar->addAndMakeVisible (channelLabel);
    channelLabel->setBounds (511, 3, 62, 15);

    statusLabel = new QevLabel();
    statusLabel->fontName = "Arial";
    statusLabel->fontHeight = 13.0f;
    statusLabel->textColour = juce::Colours::white;
    statusLabel->justification = juce::Justification::left;
    statusLabel->backgroundMode = 1;
    statusLabel->backgroundColour = appBarColour;
    statusLabel->setOpaque (true);
    appBar->addAndMakeVisible (statusLabel);
    statusLabel->setBounds (582, 2, 300, 15);

    appBar->setSize (1024, AppBar::height);
    addAndMakeVisible (*appBar);
    appBar->setBounds (0, 0, unscaledWidth, AppBar::height);

    appBar->addChangeListener (this);
    libraryButton->addChangeListener (this);
    channelLabel->addChangeListener (this);
}

QevBut* MainComp::getAppBarButton (int id) const noexcept
{
    for (auto* button : appBarButtons)
        if (button != nullptr && button->getId() == id)
            return button;

    return nullptr;
}

void MainComp::showChannel()
{
    channelLabel->text = "Chan: " + juce::String (state.midiChannel.load());
    channelLabel->repaint();
}

void MainComp::showStatus (const juce::String& text)
{
    statusLabel->text = text;
    statusLabel->repaint();
}

//==============================================================================
void MainComp::layoutComponents()
{
    const int width = getWidth();
    const float s = (float) width / (float) unscaledWidth;
    state.scaleFactor = s;

    appBar->setSize (width, AppBar::height);

    keyboardDrawer->setScale (s);
    const int drawerTop = keyboardDrawer->getY();

    if (writeCommands.isOpen())
        writeCommands.layout (width, drawerTop - AppBar::height);

    if (midiSetupPanel != nullptr)
        midiSetupPanel->setBounds (midiSetupPanel->getX(), midiSetupPanel->getY(), width, getHeight());

    if (bankBrowserShown)
    {
        editorPanel->setBounds (0, AppBar::height, width, (int) (editorStripHeight * s));
        bankBrowser->layout (width, drawerTop, s);
    }
    else if (viewCode == editorView)
    {
        seqPanel->setVisible (false);
        editorPanel->setBounds (0, AppBar::height, width, drawerTop - AppBar::height);
        editorPanel->setScale (s);
        editorPanel->setVisible (true);
    }

    if (viewCode == sequencerView)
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
}

void MainComp::switchView (int newViewCode)
{
    viewCode = newViewCode;

    // The editor panel stays on top of the sequencer editor only as its miniature.
    editorPanel->setAlwaysOnTop (viewCode == sequencerView);
    layoutComponents();
}

void MainComp::resized()
{
    if (! state.editorBuilt)
        return;

    layoutComponents();

    // A window that is hardly there says nothing about the size the user wants.
    if (getWidth() < 100)
        return;

    state.settings.setItem (SettingsList::windowWidthItem, juce::String (getWidth()));
    state.settings.setItem (SettingsList::windowHeightItem, juce::String (getHeight()));
}
