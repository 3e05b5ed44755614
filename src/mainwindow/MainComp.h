// The editor's root component: owns every panel, lays them out and brings the plug-in's events to them.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "core/access/EditorController.h"
#include "core/adapter/EditorSize.h"
#include "library/FileMan.h"
#include "mainwindow/ProgramCommands.h"
#include "mainwindow/AppBar.h"
#include "mainwindow/DeferredDelete.h"
#include "mainwindow/WriteCommands.h"
#include "widgets/qevbutChangeListener.h"
#include "widgets/qevbutListener.h"
#include "widgets/winToolListener.h"

class AboutPanel;
class BankCommands;
class BankComp;
class EditorPanel;
class FlashPanel;
class KeyBrd;
class Lib_Manager_Win;
class MIDI_scan;
class MIDI_Setup;
class QevBut;
class QevLabel;
class SeqPanel;

/** The editor's root component.

    It owns every panel of the editor window: the application bar, the parameter editor
    panel, the section page, the sequencer editor, the bank browser and the keyboard drawer,
    and the panels that exist only while open (write dialog, MIDI setup, connection check).
    It lays them out for its width (everything scales by width / EditorSize::unscaledWidth), and it is the one
    place where the user's commands and the children's reports arrive and are dispatched:

    - qevbutClicked: the application bar's commands (and the view buttons passed on);
    - qevbutChanged: buttons of child panels;
    - changeListenerCallback: the children's change messages (MainCompRouting.cpp);
    - showPanel: opening and closing the overlay panels (MainCompPanels.cpp);
    - midiCntrStateChanged: the plug-in's events, shown
      on every panel (MainCompEvents.cpp).

    The commands themselves live in classes of their own: ProgramCommands (single programs),
    BankCommands (banks and transfers) and WriteCommands (the write dialog).

    It sees the plug-in through its EditorController and hands each child the interfaces that
    child needs. Message thread only; the plug-in tells it of events on the message thread.
*/
class MainComp : public juce::Component,
                 public qevbutListener,
                 public qevbutChangeListener,
                 public juce::ChangeListener,
                 public MidiCntrStateListener,
                 public winToolListener
{
public:
    /** The views of the editor, chosen by the PROGRAM and SEQUENCER buttons. */
    enum class View
    {
        editor,
        sequencer
    };

    /** The application bar's command buttons. */
    enum AppBarButtonId
    {
        midiButtonId = AppBar::midiButtonId,
        bankButtonId = AppBar::bankButtonId,
        fileButtonId = ProgramCommands::fileButtonId,
        editButtonId = ProgramCommands::editButtonId,
        sendButtonId = ProgramCommands::sendButtonId,
        receiveButtonId = ProgramCommands::receiveButtonId,
        writeButtonId = AppBar::writeButtonId
    };

    static constexpr const char* onlineText = "DSI:  MOPHO KBD ON-LINE";
    static constexpr const char* offlineText = "OFF-LINE";

    /** The titles of the message boxes that tell of the plug-in's own files: what happened to
        them, and that changes kept by instances that ended wait for their folder.
    */
    static constexpr const char* fileNoticesTitle = "Settings Files";
    static constexpr const char* keptChangesWaitingTitle = "Settings Changes Waiting";

    /** Builds every panel, registers for the plug-in's events, lays itself out and, when the
        settings file was unusable at start, starts the connection check.
    */
    explicit MainComp (EditorController& controller);
    ~MainComp() override;

    /** Lays the children out for the current width and records the scale it gives. */
    void layoutComponents();

    /** The overlay panels. */
    enum class Panel
    {
        writeDialog,
        about,
        bankBrowser,
        midiSetup
    };

    /** Opens or closes an overlay panel; autoCloseMs is the About panel's time on screen (0:
        until a click). While the write dialog is open, only closing it acts.
    */
    void showPanel (Panel panel, bool show, int autoCloseMs = 0);

    /** Opens or closes the MIDI setup panel. */
    void showMidiSetup (bool show);

    /** Starts or ends the connection check. */
    void showMidiScan (bool show);

    /** Builds the library window at the first call, then brings it to the front. */
    void showLibraryWindow();

    /** The library window's caption strip asks to close: the window hides and is kept. */
    void windowCloseRequested (const void* sender) override;

    /** The editor window came or went: the library window follows it. */
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    void resized() override;

    //==============================================================================
    // The plug-in's events (MainCompEvents.cpp).

    /** Events or file notices wait (message thread): shows each event it is handed, oldest
        first, with each kind of refresh done once, then the file notices.
    */
    void midiCntrStateChanged (const std::vector<StateEvent>& events) override;

    /** The plug-in's file notices that wait, in one message box. */
    void showFileNotices();

    /** Fills every control, the display and the sequencer from the edit buffer. */
    void refreshAllControls();

    /** How many events this editor has taken from the plug-in. */
    int getNumEventsHandled() const noexcept            { return numEventsHandled; }

    /** How many times refreshAllControls() ran. */
    int getNumControlRefreshes() const noexcept         { return numControlRefreshes; }

    /** The plug-in's settings as they stand now on every panel that shows one: the MIDI
        channel on the application bar, and an open MIDI setup's switches, ports, SysEx size
        and latency.
    */
    void showSettings();

    //==============================================================================
    // Commands and routing (MainCompRouting.cpp).

    void qevbutClicked (int id) override;
    void qevbutChanged (QevBut* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** The MIDI channel menu: items 1..16 "Channel n". */
    juce::PopupMenu buildChannelMenu() const;
    void applyChannelMenu (int result);

    /** The display's bank and program menu: the banks (100000 + b, the current one ticked),
        then the programs of the current bank (1000 + p).
    */
    juce::PopupMenu buildProgramMenu() const;
    void applyProgramMenu (int result);

    /** A sound category chosen on the display (-1: none chosen). */
    void applyCategoryChoice (int category);

    //==============================================================================
    View getView() const noexcept                       { return view; }
    bool isBankBrowserShown() const noexcept            { return bankBrowserShown; }
    bool isWriteDialogShown() const noexcept            { return writeCommands.isOpen(); }
    EditorPanel* getEditorPanel() const noexcept        { return editorPanel.get(); }
    FlashPanel* getFlashPanel() const noexcept          { return flashPanel.get(); }
    BankComp* getBankBrowser() const noexcept           { return bankBrowser.get(); }
    BankCommands* getBankCommands() const noexcept      { return bankCommands.get(); }
    WriteCommands& getWriteCommands() noexcept          { return writeCommands; }
    MIDI_Setup* getMidiSetupPanel() const noexcept      { return midiSetupPanel.get(); }
    MIDI_scan* getMidiScanPanel() const noexcept        { return midiScanPanel.get(); }
    SeqPanel* getSeqPanel() const noexcept              { return seqPanel.get(); }
    KeyBrd* getKeyboardDrawer() const noexcept          { return keyboardDrawer.get(); }
    AppBar* getAppBar() const noexcept                  { return appBar.get(); }
    QevLabel& getChannelLabel() noexcept                { return appBar->getChannelLabel(); }
    QevLabel& getStatusLabel() noexcept                 { return appBar->getStatusLabel(); }
    AboutPanel* getAboutPanel() const noexcept          { return aboutPanel.get(); }
    Lib_Manager_Win* getLibraryWindow() const noexcept  { return libraryWindow.get(); }
    ProgramCommands& getProgramCommands() noexcept      { return programCommands; }

private:
    /** What an event may show anew from the state as it stands, rather than from what it
        carries: every control from the edit buffer, the preset page's current program, the
        bank browser's list, the plug-in's settings.
    */
    struct Refreshes
    {
        bool controls = false;
        bool hostProgram = false;
        bool bankList = false;
        bool settings = false;
    };

    /** The refreshes that an event of this kind asks for. */
    static Refreshes refreshesAskedBy (const StateEvent& event) noexcept;

    /** Shows what one event carries wherever it is shown, and does those of its refreshes
        that it is given.
    */
    void handleStateEvent (const StateEvent& event, Refreshes refreshes);

    void buildComponents();

    /** The synth's status on the application bar and on an open MIDI setup panel. */
    void showSynthStatus (bool online);
    void showParameterValue (int index, int value);
    void switchView (View newView);
    void openSectionPage (int section);
    void showTransferProgress (int bank, int program);
    void followHostProgram();

    EditorController& controller;

    FileMan fileMan;
    ProgramCommands programCommands { controller.programs(), controller.presets(), controller.transfers(), fileMan };

    // Children, in the order they are built; the application bar owns its own children.
    std::unique_ptr<BankComp> bankBrowser;
    std::unique_ptr<EditorPanel> editorPanel;
    std::unique_ptr<SeqPanel> seqPanel;
    std::unique_ptr<FlashPanel> flashPanel;
    std::unique_ptr<KeyBrd> keyboardDrawer;
    std::unique_ptr<AppBar> appBar;

    // Panels that exist only while they are open.
    std::unique_ptr<MIDI_Setup> midiSetupPanel;
    std::unique_ptr<MIDI_scan> midiScanPanel;
    std::unique_ptr<AboutPanel> aboutPanel;

    // Those closed by their own buttons, until the message loop (or the destructor) deletes them.
    DeferredDelete closedPanels;

    // Made at the first LIBRARY click and kept until the editor closes.
    std::unique_ptr<Lib_Manager_Win> libraryWindow;

    std::unique_ptr<BankCommands> bankCommands;
    WriteCommands writeCommands { controller.programs(), controller.transfers(), controller.memory(), *this };

    View view = View::editor;
    bool bankBrowserShown = false;
    int numEventsHandled = 0;
    int numControlRefreshes = 0;

    // Set when the constructor is done: until then a resize lays nothing out and stores no
    // window size.
    bool built = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MainComp)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComp)
};
