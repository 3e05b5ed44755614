// The MIDI setup panel: building it, its menus, carrying out the user's choices and painting.
#include "mainwindow/MIDI_Setup.h"

#include "core/adapter/EditorSize.h"
#include "core/access/MidiSettings.h"
#include "mainwindow/ValueFieldStyle.h"
#include "widgets/Fonts.h"
#include "widgets/Palette.h"

namespace
{
// These four values place both port boxes; paintPortBox draws from them and portMenuAt hit-tests
// against them, so moving a box here moves its drawing and its click area together.
constexpr int inputBoxY = 80;
constexpr int outputBoxY = 130;
constexpr int portBoxX = 60;
constexpr int portBoxWidth = 290;
constexpr int portBoxHeight = 24;

// The text of the instructions label; the global settings panel hides it while that panel is open.
const char* const instructionsText =
    "  Mopho global settings should be set manually as follows:\n\n"
    "  MIDI Channel = All channels\n"
    "  MIDI sysex send/receive = ON\n"
    "  MIDI Controller Send = ON\n"
    "  MIDI Controller Receive = ON\n"
    "  Parameter send = NRPN\n"
    "  Parameter Receive = ALL\n"
    "  MIDI Out select = OUT\n";

// Builds a Check_But with its caption, caption height and white caption colour; the caller places
// it, adds it and listens to it.
std::unique_ptr<Check_But> makeSwitch (const char* text, float textHeight)
{
    auto box = std::make_unique<Check_But>();
    box->label = text;
    box->labelFontHeight = textHeight;
    box->labelColour = Palette::white;
    return box;
}

// A null box is skipped, which covers the builds without switches. The box is repainted only when
// its tick actually changes, so showSettings can run often without repainting anything.
void showTicked (Check_But* box, bool on)
{
    if (box == nullptr || box->ticked == on)
        return;

    box->ticked = on;
    box->repaint();
}

// "NONE" is always entry 0, so entry i of the names is device i - 1. For example, two devices give
// {"NONE", a, b}, and choice 2 means devices[1]. choosePort and choiceOfOpenPort both rely on this
// pairing.
juce::StringArray namesWithNone (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::StringArray names ("NONE");

    for (const auto& device : devices)
        names.add (device.name);

    return names;
}

/** Position + 1 in the list of the device open in that direction, 0 ("NONE") when none is. */
int choiceOfOpenPort (const MidiSettings& setup, bool isInput, const juce::Array<juce::MidiDeviceInfo>& devices)
{
    // A closed port shows "NONE", whatever device identifier the settings still hold.
    if (! setup.isPortOpen (isInput))
        return 0;

    const auto openIdentifier = setup.getOpenDeviceIdentifier (isInput);

    // The match is by identifier, not by name, and an empty identifier never matches. A device
    // that is open but absent from the list captured at opening therefore also yields 0.
    for (int i = 0; i < devices.size(); ++i)
        if (openIdentifier.isNotEmpty() && devices.getReference (i).identifier == openIdentifier)
            return i + 1;

    return 0;
}
} // namespace

// Any nonzero choice reads "256", so choices 0 and 1 from the menu are the only two texts.
juce::String MIDI_Setup::sysexLabelText (int choice)
{
    return choice != 0 ? "256" : "SySex Size";
}

MIDI_Setup::MIDI_Setup (MidiSettings& s, SynthGlobals& g, bool instrument)
    : setup (s), globals (g)
{

    // This label works as a button: its change message opens the SysEx size menu through
    // changeListenerCallback.
    sysexLabel = std::make_unique<QevLabel>();
    styleValueField (*sysexLabel, Palette::black, Palette::valueFieldBorder);
    sysexLabel->setBounds (190, 172, 100, 16);
    sysexLabel->addChangeListener (this);
    addAndMakeVisible (*sysexLabel);

    // OK and GLOBALS both report through qevbutChanged, which tells them apart by pointer rather
    // than by their ids.
    okButton = std::make_unique<QevBut> ("OK", okButtonId, QevButStyle::dialogButton);
    addAndMakeVisible (*okButton);
    okButton->setup (690, 240, 74, 18, true);
    okButton->addChangeListener (this);

    globalsButton = std::make_unique<QevBut> ("GLOBALS", globalsButtonId, QevButStyle::dialogButton);
    addAndMakeVisible (*globalsButton);
    globalsButton->setup (690, 200, 74, 18, true);
    globalsButton->addChangeListener (this);

    statusLabel = std::make_unique<QevLabel>();
    statusLabel->text = "------";
    statusLabel->fontHeight = 13.0f;
    statusLabel->textColour = Palette::white;
    statusLabel->justification = juce::Justification::centred;
    statusLabel->setBounds (40, 30, 400, 14);
    addAndMakeVisible (*statusLabel);

    // Only the instrument build creates the switches. Elsewhere the pointers stay null, and
    // showTicked, switchClicked and paint all check for that.
    if (instrument)
    {
        clockBox = makeSwitch ("Clock ON/OFF", 14.0f);
        thruHostBox = makeSwitch ("THRU: Host -> MIDI Out Port", 13.0f);
        thruInBox = makeSwitch ("THRU: MIDI In Port -> Host", 13.0f);

        clockBox->setBounds (60, 220, 300, 18);
        thruHostBox->setBounds (390, 108, 300, 18);
        thruInBox->setBounds (390, 84, 300, 18);

        for (auto* box : { clockBox.get(), thruHostBox.get(), thruInBox.get() })
        {
            addAndMakeVisible (*box);
            box->addChangeListener (this);
        }
    }

    // The label cannot be edited. While it is visible, its bounds also set the rounded frame that
    // paint draws behind it.
    instructions = std::make_unique<juce::Label> (juce::String(), instructionsText);
    instructions->setFont (Fonts::sans (14.0f));
    instructions->setJustificationType (juce::Justification::centredLeft);
    instructions->setEditable (false, false, false);
    instructions->setColour (juce::Label::textColourId, Palette::setupInstructions);
    instructions->setBounds (40, 310, 750, 160);
    addAndMakeVisible (*instructions);

    if (instrument)
    {
        // The latency box shares this panel's MidiSettings and reads its own values in its
        // constructor.
        latencyBox = std::make_unique<MIDI_Sync> (setup);
        latencyBox->setBounds (373, 184, 300, 80);
        addAndMakeVisible (*latencyBox);
    }

    // The devices as they are now; the lists stay as they are while the panel is open, and a
    // choice opens the device listed, by its identifier.
    inputDevices = setup.getAvailableDevices (true);
    outputDevices = setup.getAvailableDevices (false);
    inputNames = namesWithNone (inputDevices);
    outputNames = namesWithNone (outputDevices);

    // This runs before setSize, so repaintPortBoxes still sees a zero size and skips its repaint.
    // The first paint after sizing draws everything anyway.
    showSettings();
    setSize (EditorSize::unscaledWidth, EditorSize::unscaledHeight);

    // Asks the synth for its globals at once; the replies come back later through showSynthStatus
    // and showGlobalValue.
    setup.requestGlobalParameters();
}

MIDI_Setup::~MIDI_Setup()
{
    // The timer is stopped first so a pending close-box delay cannot fire during destruction.
    // closeGlobalSettings still uses the instructions label, which is alive in this body.
    stopTimer();
    closeGlobalSettings();

    // However the panel closes, the ports chosen meanwhile are kept for the next start.
    setup.savePortSettings();
}

//==============================================================================
void MIDI_Setup::showSynthStatus (const juce::String& statusText, bool online)
{
    statusLabel->text = statusText;
    statusLabel->repaint();

    // Rows are repainted only on an on-line status, because the values arrive with a global dump.
    if (online && globalPanel != nullptr)
        globalPanel->showAllValues();
}

void MIDI_Setup::showGlobalValue (int row)
{
    if (globalPanel != nullptr)
        globalPanel->showValue (row);
}

void MIDI_Setup::showSettings()
{
    // Each part below is compared with what is shown before anything repaints, so a repeated call
    // with no change draws nothing.
    const auto sysexText = sysexLabelText (setup.getSysexSizeChoice());

    if (sysexLabel->text != sysexText)
    {
        sysexLabel->text = sysexText;
        sysexLabel->repaint();
    }

    showTicked (clockBox.get(), setup.isClockOn());
    showTicked (thruHostBox.get(), setup.isThruHostToSynth());
    showTicked (thruInBox.get(), setup.isThruSynthToHost());

    // The chosen position and the open flag are both compared. A port can be open on a device that
    // is not listed, which gives choice 0 with a lit lamp.
    const int input = choiceOfOpenPort (setup, true, inputDevices);
    const int output = choiceOfOpenPort (setup, false, outputDevices);
    const bool inputIsOpen = setup.isPortOpen (true);
    const bool outputIsOpen = setup.isPortOpen (false);

    if (input != inputChoice || output != outputChoice || inputIsOpen != inputOpen || outputIsOpen != outputOpen)
    {
        inputChoice = input;
        outputChoice = output;
        inputOpen = inputIsOpen;
        outputOpen = outputIsOpen;
        repaintPortBoxes();
    }

    if (latencyBox != nullptr)
        latencyBox->showSettings();
}

//==============================================================================
MidiSetupCommand MIDI_Setup::portMenuAt (juce::Point<int> p) noexcept
{
    // Only the inside of a box counts, without its outline pixel. Both boxes accept x from 61 to
    // 349; the input box accepts y from 81 to 103 and the output box y from 131 to 153.
    if (p.x < portBoxX + 1 || p.x > portBoxX + portBoxWidth - 1)
        return MidiSetupCommand::none;

    if (p.y >= inputBoxY + 1 && p.y <= inputBoxY + portBoxHeight - 1)
        return MidiSetupCommand::inputChosen;

    if (p.y >= outputBoxY + 1 && p.y <= outputBoxY + portBoxHeight - 1)
        return MidiSetupCommand::outputChosen;

    return MidiSetupCommand::none;
}

juce::PopupMenu MIDI_Setup::buildPortMenu (MidiSetupCommand port) const
{
    juce::PopupMenu menu;
    // Any command other than inputChosen selects the outputs, but portMenuAt only ever yields
    // inputChosen or outputChosen here.
    const auto& names = port == MidiSetupCommand::inputChosen ? inputNames : outputNames;

    // A list holding "NONE" alone gives an empty menu, which showPortMenu then does not show. Ids
    // are position + 1 because a result of 0 means the menu was dismissed.
    if (names.size() >= 2)
        for (int i = 0; i < names.size(); ++i)
            menu.addItem (i + 1, names[i]);

    return menu;
}

void MIDI_Setup::applyPortMenuResult (MidiSetupCommand port, int result)
{
    if (port != MidiSetupCommand::inputChosen && port != MidiSetupCommand::outputChosen)
        return;

    const bool isInput = port == MidiSetupCommand::inputChosen;

    // Only ids 1 to the size of the list count. For example, with {"NONE", a}, results 1 and 2
    // become choices 0 and 1.
    if (result < 1 || result > (isInput ? inputNames : outputNames).size())
        return;

    choosePort (isInput, result - 1);
}

void MIDI_Setup::choosePort (bool isInput, int choice)
{
    const auto& devices = isInput ? inputDevices : outputDevices;
    // Choice 0 ("NONE") hands over an empty MidiDeviceInfo; any other choice hands over entry
    // choice - 1 of the list captured when the panel opened.
    const auto device = choice > 0 ? devices[choice - 1] : juce::MidiDeviceInfo();

    // The open flag just below is read back from setup rather than assumed. A device that fails to
    // open therefore shows its name with the closed lamp.
    setup.choosePort (isInput, device);

    (isInput ? inputChoice : outputChoice) = choice;
    (isInput ? inputOpen : outputOpen) = setup.isPortOpen (isInput);

    // Both files are written and the synth asked before report, so the owner finds everything
    // settled when the change message reaches it.
    setup.savePortSettings();
    askSynthAndSaveSettings();
    repaintPortBoxes();

    report (isInput ? MidiSetupCommand::inputChosen : MidiSetupCommand::outputChosen, choice);
}

void MIDI_Setup::repaintPortBoxes()
{
    // Covers the port box area from (20, 20), clipped to at most 790 by 270. For example, a width
    // of 830 gives w = 750 and a height of 600 gives h = 250. An unsized panel repaints nothing.
    const int w = juce::jmin (getWidth(), 790) - 40;
    const int h = juce::jmin (getHeight(), 270) - 20;

    if (w > 0 && h > 0)
        repaint (20, 20, w, h);
}

void MIDI_Setup::showPortMenu (MidiSetupCommand port)
{
    auto menu = buildPortMenu (port);

    if (menu.getNumItems() == 0 || menuPresenter == nullptr)
        return;

    // The menu is asynchronous and may finish after the panel is deleted; the SafePointer then
    // turns the result into a no-op.
    const juce::Component::SafePointer<MIDI_Setup> safeThis (this);

    menuPresenter (std::move (menu), *this, nullptr, [safeThis, port] (int result)
                   {
                       if (safeThis != nullptr)
                           safeThis->applyPortMenuResult (port, result);
                   });
}

//==============================================================================
juce::PopupMenu MIDI_Setup::buildSysexMenu() const
{
    juce::PopupMenu menu;
    // Item 1 stands for choice 0 and item 2 for choice 1, matching the result - 1 used in
    // applySysexMenuResult.
    menu.addItem (sysexDefaultItem, sysexLabelText (0));
    menu.addItem (sysex256Item, sysexLabelText (1));
    return menu;
}

void MIDI_Setup::applySysexMenuResult (int result)
{
    if (result == sysexDefaultItem || result == sysex256Item)
    {
        setup.setSysexSizeChoice (result - 1);
        setup.savePortSettings();
    }

    // The label is refreshed from setup even when the menu was dismissed with 0, so it always
    // shows the stored choice.
    sysexLabel->text = sysexLabelText (setup.getSysexSizeChoice());
    sysexLabel->repaint();
}

void MIDI_Setup::showSysexMenu()
{
    if (menuPresenter == nullptr)
        return;

    const juce::Component::SafePointer<MIDI_Setup> safeThis (this);

    menuPresenter (buildSysexMenu(), *this, sysexLabel.get(), [safeThis] (int result)
                   {
                       if (safeThis != nullptr)
                           safeThis->applySysexMenuResult (result);
                   });
}

//==============================================================================
void MIDI_Setup::toggleGlobalSettings()
{
    if (globalPanelOpen)
    {
        closeGlobalSettings();
        return;
    }

    // The synth is asked again each time the panel opens. Its answers fill the rows through
    // showGlobalValue and showSynthStatus.
    setup.requestGlobalParameters();
    globalPanelOpen = true;
    // The global panel takes the instructions' place, and paint skips the instructions frame while
    // the label is hidden.
    instructions->setVisible (false);

    globalPanel = std::make_unique<Global_Container> (globals);
    globalPanel->setBounds (38, 285, 750, 310);
    addAndMakeVisible (*globalPanel);
    // The panel is not deleted from inside its own mouse handling: the timer closes it.
    globalPanel->onClose = [this] { startTimer (globalsCloseDelayMs); };
    // Keeps the panel above the panel's other children, which would otherwise overlap it.
    globalPanel->setAlwaysOnTop (true);
}

void MIDI_Setup::closeGlobalSettings()
{
    // Calling this with no panel open is harmless; the destructor and timerCallback both rely on
    // that.
    globalPanelOpen = false;

    if (globalPanel != nullptr)
    {
        globalPanel.reset();
    }

    instructions->setVisible (true);
}

void MIDI_Setup::timerCallback()
{
    // Stopping first makes the timer fire only once.
    stopTimer();

    // If GLOBALS already closed the panel during the delay, nothing more happens.
    if (globalPanelOpen)
        closeGlobalSettings();
}

//==============================================================================
void MIDI_Setup::switchClicked (Check_But& box)
{
    // The tick is read as the box reports it when its change message arrives.
    const bool on = box.ticked;
    auto code = MidiSetupCommand::none;

    if (&box == clockBox.get())
    {
        setup.setClockOn (on);
        code = MidiSetupCommand::clock;
    }
    else if (&box == thruHostBox.get())
    {
        setup.setThruHostToSynth (on);
        code = MidiSetupCommand::thruHostToSynth;
    }
    else if (&box == thruInBox.get())
    {
        setup.setThruSynthToHost (on);
        code = MidiSetupCommand::thruSynthToHost;
    }
    else
    {
        // A Check_But that is not one of the three switches is ignored and reports nothing.
        return;
    }

    askSynthAndSaveSettings();
    report (code, on ? 1 : 0);
}

void MIDI_Setup::askSynthAndSaveSettings()
{
    setup.requestGlobalParameters();
    setup.saveSettings();
}

void MIDI_Setup::report (MidiSetupCommand code, int newValue)
{
    // The command and value are stored before sending. JUCE delivers change messages
    // asynchronously and merges them, so an owner sees only the last command if several come
    // before delivery.
    command = code;
    value = newValue;
    sendChangeMessage();
}

//==============================================================================
void MIDI_Setup::mouseDown (const juce::MouseEvent& e)
{
    // Presses outside the two port boxes do nothing here.
    if (const auto port = portMenuAt (e.getPosition()); port != MidiSetupCommand::none)
        showPortMenu (port);
}

void MIDI_Setup::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == sysexLabel.get())
        showSysexMenu();
    else if (auto* box = dynamic_cast<Check_But*> (source))
        switchClicked (*box);
}

void MIDI_Setup::qevbutChanged (QevBut* button)
{
    if (button == okButton.get())
    {
        // OK writes both files and reports ok together with whatever value the previous report
        // left.
        askSynthAndSaveSettings();
        setup.savePortSettings();
        report (MidiSetupCommand::ok, value);
    }
    else if (button == globalsButton.get())
    {
        toggleGlobalSettings();
    }
}

//==============================================================================
void MIDI_Setup::paint (juce::Graphics& g)
{
    // The cover is filled first, then the frames, then captions and boxes on top.
    g.fillAll (Palette::setupCover);

    if (instructions->isVisible())
    {
        // Trimming one pixel makes the frame span x from 40 to 789, matching the main frame below.
        const auto r = instructions->getBounds().toFloat().withTrimmedRight (1.0f);
        g.setColour (Palette::setupFrameFill);
        g.fillRoundedRectangle (r, 10.0f);
        g.setColour (Palette::setupFrameOutline);
        g.drawRoundedRectangle (r, 10.0f, 3.0f);
    }

    const juce::Rectangle<float> mainFrame (40.0f, 20.0f, 749.0f, 250.0f);
    g.setColour (Palette::setupFrameFill);
    g.fillRoundedRectangle (mainFrame, 10.0f);
    g.setColour (Palette::setupFrameOutline);
    g.drawRoundedRectangle (mainFrame, 10.0f, 3.0f);

    g.setColour (Palette::setupCaption);
    g.setFont (Fonts::sans (14.0f));
    g.drawSingleLineText ("MIDI In Port", 60, 74);
    g.drawSingleLineText ("MIDI Out Port", 60, 124);
    g.drawSingleLineText ("SysEx Buffer Size:", 60, 184);

    g.setColour (Palette::setupHint);
    g.setFont (Fonts::sans (12.0f));
    g.drawSingleLineText ("Change only if receiving causes an error (Receiving SysEx).", 60, 204);

    // The switch captions are drawn by the panel itself through drawLabel, and only for switches
    // that exist and are visible.
    for (auto* box : { clockBox.get(), thruHostBox.get(), thruInBox.get() })
        if (box != nullptr && box->isVisible())
            box->drawLabel (g);

    // The port boxes are drawn last so they sit above the main frame.
    paintPortBox (g, inputBoxY, inputNames, inputChoice, inputOpen);
    paintPortBox (g, outputBoxY, outputNames, outputChoice, outputOpen);
}

void MIDI_Setup::paintPortBox (juce::Graphics& g, int y, const juce::StringArray& names, int choice, bool open) const
{
    const juce::Rectangle<int> box (portBoxX, y, portBoxWidth, portBoxHeight);
    g.setColour (Palette::setupPortBox);
    g.fillRect (box);
    g.setColour (Palette::setupPortBoxOutline);
    g.drawRect (box, 1);

    g.setColour (Palette::white);
    g.setFont (Fonts::sans (14.0f));
    // A choice outside the names, for example a negative one, draws no text.
    g.drawSingleLineText (juce::isPositiveAndBelow (choice, names.size()) ? names[choice] : juce::String(),
                          portBoxX + 4, y + 16);

    // The lamp spans x from 330 to 340, inside the right end of the box (60 to 350). An open port
    // gets the open fill with a closed-colour outline; a closed port gets the closed fill with a
    // black outline.
    const juce::Rectangle<float> indicator (330.0f, (float) y + 8.0f, 10.0f, 8.0f);
    g.setColour (open ? Palette::portOpenLamp : Palette::portClosedLamp);
    g.fillRect (indicator);
    g.setColour (open ? Palette::portClosedLamp : Palette::black);
    g.drawRoundedRectangle (indicator, 2.0f, 1.0f);
}
