// The MIDI setup panel: ports, SysEx size, thru and clock switches, latency and the way to the synth's global settings.
#pragma once

#include "mainwindow/Global_Container.h"
#include "mainwindow/MIDI_Sync.h"
#include "mainwindow/MenuPresenter.h"
#include "widgets/Check_But.h"
#include "widgets/QevBut.h"
#include "widgets/QevLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MidiSettings;
class SynthGlobals;

/** What the MIDI setup panel last did, left in MIDI_Setup::getCommand() for its owner. */
enum class MidiSetupCommand
{
    none,
    thruHostToSynth,        // "THRU: Host -> MIDI Out Port" switched; value 1 on, 0 off
    ok,                     // OK: the owner closes the panel now
    clock,                  // "Clock ON/OFF" switched; value 1 on, 0 off
    thruSynthToHost,        // "THRU: MIDI In Port -> Host" switched; value 1 on, 0 off
    inputChosen,            // value: position in the input list, 0 "NONE"
    outputChosen            // value: position in the output list, 0 "NONE"
};

/** The MIDI setup panel. It covers the editor below the application bar and holds the
    MIDI input and output boxes with their menus ("NONE" and the devices available when the
    panel opened), the SysEx buffer-size option, the synth's status, the instructions for
    the synth's own global settings, OK and GLOBALS; in the instrument build also the clock
    and the two thru switches and the latency box (MIDI_Sync).

    The panel carries out each choice itself, at once: a switch goes to the plug-in
    and its settings item, a port is opened by the identifier of the device the menu listed
    (closing the one in use first, also for "NONE"), and every such change asks the synth for
    its global parameters and writes the settings file (a port choice or the SysEx size also
    the ports file). Then it leaves the MidiSetupCommand and its value for its owner and
    sends its change message. OK does the same and leaves ok: the owner then closes the
    panel (hide it at once, delete it later), whatever else is open. Deleting the panel
    writes the ports file once more, so no way of closing loses a choice.

    GLOBALS opens the global settings panel (Global_Container) in place of the instructions
    and closes it again; its close box closes it 100 ms later, through the panel's timer.

    Message thread only. The panel has no scale: its geometry is that of an editor of
    EditorSize's unscaled size and fits the smallest editor too.
*/
class MIDI_Setup : public juce::Component,
                   public juce::Timer,
                   public juce::ChangeListener,
                   public juce::ChangeBroadcaster,
                   public qevbutChangeListener
{
public:
    static constexpr int okButtonId = 1111;
    static constexpr int globalsButtonId = 999;
    static constexpr int globalsCloseDelayMs = 100;

    /** Items of the SysEx size menu. */
    static constexpr int sysexDefaultItem = 1;
    static constexpr int sysex256Item = 2;

    /** The text of the SysEx size label for a choice (0 default, other 256). */
    static juce::String sysexLabelText (int choice);

    /** Builds the panel for the plug-in's setup: device lists, switches and latency as they stand.
        Asks the synth for its global parameters. The owner places it (0, 23, W, H). The
        instrument build shows its thru and latency settings as well.
    */
    MIDI_Setup (MidiSettings& setup, SynthGlobals& globals, bool instrument);
    ~MIDI_Setup() override;

    /** The last command and its value (MidiSetupCommand), read on the change message. */
    MidiSetupCommand getCommand() const noexcept        { return command; }
    int getValue() const noexcept                       { return value; }

    //==============================================================================
    // What the owner's event handling shows here.

    /** The status label reads the text the application bar shows for the synth; when the
        synth is on-line (a global dump has arrived) an open global settings panel is
        repainted too.
    */
    void showSynthStatus (const juce::String& statusText, bool online);

    /** The synth reported global setting `row`: repaints its control when the global
        settings panel is open.
    */
    void showGlobalValue (int row);

    /** The switches, the SysEx size, the ports in use and the latency box show what the
        plug-in holds now (after a change made without the panel, say kept changes of
        another instance merged). What the user is doing here goes on: a menu that is open
        stays open and its choice still counts, and a slider held or dragged goes on from
        where the pointer is. The device lists stay as they were when the panel opened.
    */
    void showSettings();

    //==============================================================================
    // The port boxes and their menus, built and applied apart.

    /** The port box's menu under a position: inputChosen over the input box, outputChosen
        over the output box, none elsewhere.
    */
    static MidiSetupCommand portMenuAt (juce::Point<int> position) noexcept;

    /** Every entry of the list (inputChosen: the inputs, otherwise the outputs) under id
        position + 1; an empty menu when the list holds "NONE" alone.
    */
    juce::PopupMenu buildPortMenu (MidiSetupCommand port) const;

    /** Id r > 0 chooses entry r - 1 of the list: the port is chosen and the command left
        for the owner. 0 (dismissed) or an id beyond the list changes nothing.
    */
    void applyPortMenuResult (MidiSetupCommand port, int result);

    const juce::StringArray& getInputNames() const noexcept     { return inputNames; }
    const juce::StringArray& getOutputNames() const noexcept    { return outputNames; }
    int getInputChoice() const noexcept                 { return inputChoice; }
    int getOutputChoice() const noexcept                { return outputChoice; }
    bool isInputShownOpen() const noexcept              { return inputOpen; }
    bool isOutputShownOpen() const noexcept             { return outputOpen; }

    //==============================================================================
    // The SysEx size menu.

    juce::PopupMenu buildSysexMenu() const;

    /** 1 default, 2 "256": stored in the ports and written to the ports file; 0 nothing. */
    void applySysexMenuResult (int result);

    //==============================================================================
    // The global settings panel.

    void toggleGlobalSettings();
    void closeGlobalSettings();

    bool isGlobalPanelOpen() const noexcept             { return globalPanelOpen; }
    Global_Container* getGlobalPanel() const noexcept   { return globalPanel.get(); }

    /** The close box's delayed closing (run by the panel's timer). */
    void timerCallback() override;

    //==============================================================================
    // Parts, for the owner and for tests. The switches and the latency box exist in the
    // instrument build only (nullptr otherwise).

    QevBut& getOkButton() noexcept                      { return *okButton; }
    QevBut& getGlobalsButton() noexcept                 { return *globalsButton; }
    QevLabel& getSysexLabel() noexcept                  { return *sysexLabel; }
    QevLabel& getStatusLabel() noexcept                 { return *statusLabel; }
    juce::Label& getInstructions() noexcept             { return *instructions; }
    Check_But* getClockBox() const noexcept             { return clockBox.get(); }
    Check_But* getThruHostBox() const noexcept          { return thruHostBox.get(); }
    Check_But* getThruInBox() const noexcept            { return thruInBox.get(); }
    MIDI_Sync* getLatencyBox() const noexcept           { return latencyBox.get(); }

    /** How the menus are put up; tests replace it (the latency box has its own). */
    MenuPresenter menuPresenter = makeAsyncMenuPresenter();

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void qevbutChanged (QevBut*) override;

private:
    void showPortMenu (MidiSetupCommand port);
    void showSysexMenu();
    void switchClicked (Check_But& box);
    void choosePort (bool isInput, int choice);
    void repaintPortBoxes();
    void askSynthAndSaveSettings();
    void report (MidiSetupCommand code, int newValue);
    void paintPortBox (juce::Graphics&, int y, const juce::StringArray& names, int choice, bool open) const;

    MidiSettings& setup;
    SynthGlobals& globals;

    MidiSetupCommand command = MidiSetupCommand::none;
    int value = 0;

    // "NONE" and the names of the devices listed when the panel opened, and the devices.
    juce::StringArray inputNames, outputNames;
    juce::Array<juce::MidiDeviceInfo> inputDevices, outputDevices;
    int inputChoice = 0, outputChoice = 0;
    bool inputOpen = false, outputOpen = false;

    bool globalPanelOpen = false;

    std::unique_ptr<QevLabel> sysexLabel;
    std::unique_ptr<QevBut> okButton, globalsButton;
    std::unique_ptr<QevLabel> statusLabel;
    std::unique_ptr<Check_But> clockBox, thruHostBox, thruInBox;
    std::unique_ptr<juce::Label> instructions;
    std::unique_ptr<MIDI_Sync> latencyBox;
    std::unique_ptr<Global_Container> globalPanel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDI_Setup)
};
