// The MIDI setup panel on in-process devices: its port menus and what a choice opens and
// closes, the ports and settings files, the switches, OK, GLOBALS and a picture.
#include "mainwindow/SettingsPanelTestSupport.h"

#include "core/adapter/EditorSize.h"
#include "core/adapter/VelkorAudioProcessor.h"
#include "mainwindow/MIDI_Setup.h"
#include "core/adapter/SettingsEntries.h"

#include <numeric>

using namespace SettingsPanelTest;
using WidgetTest::mouseAt;
using WidgetTest::RepaintCounter;

namespace
{
    // Checks the MIDI setup panel against the fixture's in-process device backend, its settings
    // store and its synth link. Each test starts from the state that SetUp builds, opens the panel
    // with openPanel and drives it by mouse presses, by answers given to the fixture's menu
    // presenter or by direct calls. It then reads back the backend's open ports, the messages sent
    // to the synth, the ports and settings files and what the panel shows. Tests that alter the
    // backend's devices or make a port fail call makeState again before openPanel, so the state is
    // rebuilt over the new setup.
    class MidiSetup : public Fixture
    {
    protected:
        void SetUp() override
        {
            Fixture::SetUp();
            // Every test starts with a built state, and the panel is opened by each test only
            // after any extra setup it needs.
            makeState();
        }

        void openPanel()
        {
            // The panel reads the ports, the SysEx choice and the switches from the state when it
            // is built, so state changes made before this are what it first shows.
            panel = std::make_unique<MIDI_Setup> (*midiSetup, *synthGlobals, instrument());
            // Press positions in the tests are given in the panel's own coordinates, the same ones
            // the static portMenuAt takes.
            panel->setBounds (0, 23, EditorSize::unscaledWidth, EditorSize::unscaledHeight);
            // Menus go to the fixture's presenter, so a test finds them in menus.shown and picks
            // an item with menus.answer instead of a real popup.
            panel->menuPresenter = menus.presenter();
            panel->addChangeListener (&changes);
        }

        /** The change messages the panel sent since the last call, delivered now. */
        int deliveredChanges()
        {
            // Change messages arrive asynchronously, so pending ones are delivered before the
            // count is read.
            MessagePump::dispatchPending();
            // Resetting the count to zero makes each call report only the messages since the
            // previous call; a call whose result is ignored just clears the count.
            return std::exchange (changes.count, 0);
        }

        // True for the instrument build; the controller build has no clock, thru or latency
        // controls, and several tests branch on this.
        static bool instrument()     { return VelkorAudioProcessor::isInstrumentBuild(); }

        std::unique_ptr<MIDI_Setup> panel;
        WidgetTest::ChangeCounter changes;
    };
} // namespace

//==============================================================================
TEST_F (MidiSetup, ListsNoneAndTheDevicesAndShowsThePortsInUse)
{
    openPanel();

    // Index 0 of each list is "NONE" and the backend's devices follow in their order.
    EXPECT_EQ (panel->getInputNames(), (juce::StringArray { "NONE", "Synth In", "Other In" }));
    EXPECT_EQ (panel->getOutputNames(), (juce::StringArray { "NONE", "Synth Out", "Other Out" }));
    // Choices are indices into those lists, so 1 is "Synth In", the port the state opened at
    // start.
    EXPECT_EQ (panel->getInputChoice(), 1);
    EXPECT_EQ (panel->getOutputChoice(), 1);
    EXPECT_TRUE (panel->isInputShownOpen());
    EXPECT_TRUE (panel->isOutputShownOpen());

    // Menu item ids are list index plus one, so id 1 is "NONE"; id 0 is left for a dismissed menu.
    EXPECT_EQ (menuItems (panel->buildPortMenu (MidiSetupCommand::inputChosen)),
               (MenuItems { { 1, "NONE" }, { 2, "Synth In" }, { 3, "Other In" } }));
    EXPECT_EQ (menuItems (panel->buildPortMenu (MidiSetupCommand::outputChosen)),
               (MenuItems { { 1, "NONE" }, { 2, "Synth Out" }, { 3, "Other Out" } }));

    // Opening asks the synth for its global settings.
    EXPECT_EQ (takeSent(), std::vector<MessageBytes> { globalRequest });
    // "------" is the status shown before any status has been reported.
    EXPECT_EQ (panel->getStatusLabel().text, "------");
}

TEST_F (MidiSetup, APortThatIsNotOpenShowsNone)
{
    // The state is rebuilt with "out-1" failing to open, so the saved output stays closed and the
    // panel shows choice 0, "NONE", in its place.
    backend->makeOpeningFail ("out-1");
    makeState();
    openPanel();

    EXPECT_EQ (panel->getOutputChoice(), 0);
    EXPECT_FALSE (panel->isOutputShownOpen());
    EXPECT_EQ (panel->getInputChoice(), 1);
}

TEST_F (MidiSetup, OnlyPressesInsideAPortBoxPutUpItsMenu)
{
    // The cases probe each edge of the port boxes: the input box takes x 61 to 349 and y 81 to
    // 103, the output box y 131 to 153. One pixel outside gives none, and 500, 140 lies to the
    // right of both.
    const auto in = MidiSetupCommand::inputChosen, out = MidiSetupCommand::outputChosen, none = MidiSetupCommand::none;
    struct Case { int x; int y; MidiSetupCommand code; };
    const Case cases[] = {
        { 61, 90, in }, { 349, 90, in }, { 60, 90, none }, { 350, 90, none },
        { 100, 81, in }, { 100, 103, in }, { 100, 80, none }, { 100, 104, none },
        { 100, 131, out }, { 100, 153, out }, { 100, 130, none }, { 100, 154, none }, { 500, 140, none },
    };

    openPanel();

    for (const auto& c : cases)
    {
        // The static hit test is checked beside the real press below, so both must agree.
        EXPECT_EQ (MIDI_Setup::portMenuAt ({ c.x, c.y }), c.code) << c.x << ", " << c.y;

        // Cleared each round so that the size check counts only this press.
        menus.shown.clear();
        panel->mouseDown (mouseAt (*panel, (float) c.x, (float) c.y));
        // ASSERT so that menus.shown[0] is never read when no menu went up.
        ASSERT_EQ (menus.shown.size(), c.code != none ? 1u : 0u) << c.x << ", " << c.y;

        if (c.code != none)
        {
            // Three items: "NONE" and the two devices.
            EXPECT_EQ (menuItems (menus.shown[0].menu).size(), 3u);
        }
    }
}

TEST_F (MidiSetup, WithoutDevicesABoxHoldsNoneAndPutsUpNoMenu)
{
    // With no input devices the state is rebuilt and the list holds only "NONE".
    backend->setInputDevices ({});
    makeState();
    openPanel();

    EXPECT_EQ (panel->getInputNames(), juce::StringArray ("NONE"));
    // The menu has no items, so the press below puts up nothing.
    EXPECT_EQ (panel->buildPortMenu (MidiSetupCommand::inputChosen).getNumItems(), 0);

    panel->mouseDown (mouseAt (*panel, 100, 90));
    EXPECT_TRUE (menus.shown.empty());
}

TEST_F (MidiSetup, ChoosingAnInputClosesTheOldOneOpensTheNewAndSavesBothFiles)
{
    openPanel();
    // Drops the global request sent on opening, so the check further down sees only what the
    // choice sends.
    takeSent();

    panel->mouseDown (mouseAt (*panel, 100, 90));
    menus.answer (3);                                   // "Other In"

    // Choosing closes the old input and starts the new one.
    EXPECT_FALSE (backend->isInputOpen ("in-1"));
    EXPECT_TRUE (backend->isInputStarted ("in-2"));
    EXPECT_EQ (panel->getInputChoice(), 2);
    EXPECT_TRUE (panel->isInputShownOpen());
    // The owner learns of the choice from one change message and reads the command and value; the
    // value is the list index, 2, not the menu id, 3.
    EXPECT_EQ (panel->getCommand(), MidiSetupCommand::inputChosen);
    EXPECT_EQ (panel->getValue(), 2);
    EXPECT_EQ (deliveredChanges(), 1);

    // The ports file keeps the input name, the output name and the SysEx size choice as text.
    EXPECT_EQ (readBytes (portsFile()), portsFileText ("Other In", "Synth Out", "0"));
    EXPECT_TRUE (settingsFile().existsAsFile());
    // A new input also makes the panel ask the synth for its globals again.
    EXPECT_EQ (takeSent(), std::vector<MessageBytes> { globalRequest });

    // Id 1 maps to index 0, "NONE", which closes every input and reports value 0.
    panel->applyPortMenuResult (MidiSetupCommand::inputChosen, 1);     // "NONE"

    EXPECT_EQ (backend->getNumOpenInputs(), 0);
    EXPECT_FALSE (panel->isInputShownOpen());
    EXPECT_EQ (panel->getValue(), 0);
    EXPECT_EQ (readBytes (portsFile()), portsFileText ("NONE", "Synth Out", "0"));
}

TEST_F (MidiSetup, ChoosingNoneOrAnotherOutputClosesTheOneInUse)
{
    openPanel();

    // Id 3 is index 2, "Other Out"; the old output is closed, so exactly one stays open.
    panel->applyPortMenuResult (MidiSetupCommand::outputChosen, 3);    // "Other Out"

    EXPECT_FALSE (backend->isOutputOpen ("out-1"));
    EXPECT_TRUE (backend->isOutputOpen ("out-2"));
    EXPECT_EQ (backend->getNumOpenOutputs(), 1);
    EXPECT_EQ (panel->getCommand(), MidiSetupCommand::outputChosen);
    EXPECT_EQ (panel->getValue(), 2);
    EXPECT_EQ (readBytes (portsFile()), portsFileText ("Synth In", "Other Out", "0"));

    // The request for the global settings goes out on the new output (once the send queue's
    // thread has handed it over).
    ASSERT_TRUE (state->synthLink().ports().waitForQueuedBlocks());
    // The last block sent shows that the request went out on the new output.
    auto blocks = backend->getSentBlocks();
    ASSERT_FALSE (blocks.empty());
    EXPECT_EQ (blocks.back().deviceIdentifier, "out-2");
    EXPECT_EQ (messageBytes (blocks.back().messages.back()), globalRequest);
    // Clears what was sent so far, so the check after "NONE" sees only that choice's messages.
    takeSent();

    panel->applyPortMenuResult (MidiSetupCommand::outputChosen, 1);    // "NONE"

    EXPECT_EQ (backend->getNumOpenOutputs(), 0);
    EXPECT_FALSE (state->synthLink().ports().isOutputOpen());
    EXPECT_FALSE (panel->isOutputShownOpen());
    EXPECT_EQ (panel->getOutputChoice(), 0);
    // With no output open, no global request goes out.
    EXPECT_TRUE (takeSent().empty());
    EXPECT_EQ (readBytes (portsFile()), portsFileText ("Synth In", "NONE", "0"));
}

TEST_F (MidiSetup, AChoiceOpensTheDeviceListedEvenWhenTheDevicesHaveMovedSince)
{
    openPanel();

    // A device appears in front, and the chosen one has a twin of the same name.
    backend->setOutputDevices ({ device ("New Out", "out-new"), device ("Synth Out", "out-1"),
                                 device ("Other Out", "out-twin"), device ("Other Out", "out-2") });

    // Id 3 was "Other Out" on "out-2" when the panel listed the ports. In the new list index 2
    // holds the twin "out-twin", and a match by name alone could also find the twin first, so only
    // "out-2" opening shows the device is found by the identifier listed.
    panel->applyPortMenuResult (MidiSetupCommand::outputChosen, 3);    // "Other Out" as listed

    EXPECT_TRUE (backend->isOutputOpen ("out-2"));
    EXPECT_FALSE (backend->isOutputOpen ("out-twin"));
    EXPECT_FALSE (backend->isOutputOpen ("out-new"));
    EXPECT_EQ (backend->getNumOpenOutputs(), 1);

    // One that has gone opens nothing, and the one in use is closed all the same.
    backend->setOutputDevices ({ device ("Synth Out", "out-1") });
    // "out-2" is gone, so nothing opens and the old output is still closed.
    panel->applyPortMenuResult (MidiSetupCommand::outputChosen, 3);

    EXPECT_EQ (backend->getNumOpenOutputs(), 0);
    EXPECT_FALSE (panel->isOutputShownOpen());
    // The choice still shows index 2 while the box shows it closed.
    EXPECT_EQ (panel->getOutputChoice(), 2);
}

TEST_F (MidiSetup, DismissedMenusAndResultsBeyondTheListChangeNothing)
{
    openPanel();
    takeSent();
    const auto portsBefore = readBytes (portsFile());

    // 0 is a dismissed menu, 4 is one past the three items, and -1 is below any item.
    for (const int result : { 0, 4, -1 })
    {
        panel->applyPortMenuResult (MidiSetupCommand::inputChosen, result);
        panel->applyPortMenuResult (MidiSetupCommand::outputChosen, result);
    }

    // The clock command is not a port menu, so this result is ignored too.
    panel->applyPortMenuResult (MidiSetupCommand::clock, 2);

    EXPECT_TRUE (backend->isInputStarted ("in-1"));
    EXPECT_TRUE (backend->isOutputOpen ("out-1"));
    // The command stays none and no change message goes out, so the owner sees nothing.
    EXPECT_EQ (panel->getCommand(), MidiSetupCommand::none);
    EXPECT_EQ (deliveredChanges(), 0);
    EXPECT_TRUE (takeSent().empty());
    EXPECT_EQ (readBytes (portsFile()), portsBefore);
}

//==============================================================================
TEST_F (MidiSetup, TheSysexSizeOptionIsShownAndKeptInThePortsFile)
{
    openPanel();
    // "SySex Size" is the label for choice 0.
    EXPECT_EQ (panel->getSysexLabel().text, "SySex Size");
    // Id 1 is choice 0, the default, and id 2 is "256", choice 1.
    EXPECT_EQ (menuItems (panel->buildSysexMenu()), (MenuItems { { 1, "SySex Size" }, { 2, "256" } }));

    // A press on the label puts the menu up beneath it.
    panel->getSysexLabel().mouseDown (mouseAt (panel->getSysexLabel(), 10, 8));
    // The menu shows up in menus.shown only once the pending messages have run.
    MessagePump::dispatchPending();
    ASSERT_EQ (menus.shown.size(), 1u);
    // The label is the target, so the menu is put up beneath it.
    EXPECT_EQ (menus.shown[0].target, &panel->getSysexLabel());
    menus.answer (2);

    EXPECT_EQ (panel->getSysexLabel().text, "256");
    // Id 2 becomes choice 1, kept as "1" in the ports file's last field.
    EXPECT_EQ (state->synthLink().ports().getSysexSizeChoice(), 1);
    EXPECT_EQ (readBytes (portsFile()), portsFileText ("Synth In", "Synth Out", "1"));

    // A dismissed menu leaves the choice as it is.
    panel->applySysexMenuResult (0);
    EXPECT_EQ (panel->getSysexLabel().text, "256");

    panel->applySysexMenuResult (1);
    EXPECT_EQ (panel->getSysexLabel().text, "SySex Size");
    EXPECT_EQ (readBytes (portsFile()), portsFileText ("Synth In", "Synth Out", "0"));
    // SysEx size changes save the ports file but send the owner nothing.
    EXPECT_EQ (deliveredChanges(), 0);     // nothing for the owner
}

TEST_F (MidiSetup, EachSwitchSetsTheStateAndItsSettingsItemAndWritesTheFile)
{
    openPanel();

    // In the controller build the switch boxes don't exist at all.
    if (! instrument())
    {
        EXPECT_EQ (panel->getClockBox(), nullptr);
        EXPECT_EQ (panel->getThruHostBox(), nullptr);
        EXPECT_EQ (panel->getThruInBox(), nullptr);
        return;
    }

    struct Case
    {
        const char* label;
        Check_But* box;
        // The store's getter for the switch's flag, called through the member pointer in flagOf.
        bool (SettingsStore::* flag)() const noexcept;
        // The index in the settings list that the switch writes, such as 44 for the clock.
        int item;
        MidiSetupCommand code;
    };

    const Case cases[] = {
        { "clock",            panel->getClockBox(),    &SettingsStore::isClockOn,         44, MidiSetupCommand::clock },
        { "thru host to out", panel->getThruHostBox(), &SettingsStore::isThruHostToSynth, 8,  MidiSetupCommand::thruHostToSynth },
        { "thru in to host",  panel->getThruInBox(),   &SettingsStore::isThruSynthToHost, 47, MidiSetupCommand::thruSynthToHost },
    };
    // Reads the flag from the state's current store each time, so it sees every change a press
    // makes.
    const auto flagOf = [this] (const Case& c) { return (state->settingsStore().*c.flag)(); };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        ASSERT_NE (c.box, nullptr);
        // Before any press each box shows the flag already stored.
        EXPECT_EQ (c.box->ticked, flagOf (c));

        // Two presses check each switch turning both ways, whatever its starting value.
        for (int press = 0; press < 2; ++press)
        {
            const bool before = flagOf (c);
            takeSent();

            // A press and a release make one click, which flips the flag.
            c.box->mouseDown (mouseAt (*c.box, 5, 5));
            c.box->mouseUp (mouseAt (*c.box, 5, 5));
            EXPECT_EQ (deliveredChanges(), 1);

            EXPECT_EQ (flagOf (c), ! before);
            // On is kept as "1" and off as "0"; a flag that was on before the click leaves "0".
            EXPECT_EQ (state->settingsStore().settings().getItem (c.item), before ? "0" : "1");
            EXPECT_EQ (settingsFileItems()[c.item], before ? "0" : "1");
            EXPECT_EQ (panel->getCommand(), c.code);
            EXPECT_EQ (panel->getValue(), before ? 0 : 1);
            // Each switch also asks the synth for its globals again.
            EXPECT_EQ (takeSent(), std::vector<MessageBytes> { globalRequest });
        }
    }
}

TEST (SettingsEntries, AListTooShortForTheEntryGetsTheTextAppended)
{
    SettingsList settings;
    settings.setItems ({ "a", "b", "c" });

    // Index 1 exists, so "b" is replaced by "7" as text.
    SettingsEntries::write (settings, 1, 7);
    // Index 44 lies past the three items, so "1" is appended at index 3 rather than padded out to
    // 44.
    SettingsEntries::write (settings, 44, "1");

    EXPECT_EQ (settings.getItems(), (juce::StringArray { "a", "7", "c", "1" }));
}

TEST_F (MidiSetup, ShowsSettingsChangedElsewhereWhileItsMenuStaysOpenAndItsChoiceStillCounts)
{
    openPanel();

    // The musician has the SysEx size menu open.
    panel->getSysexLabel().mouseDown (mouseAt (panel->getSysexLabel(), 10, 8));
    MessagePump::dispatchPending();
    ASSERT_EQ (menus.shown.size(), 1u);
    // Clears the changes counted so far, so the check further down counts only what showSettings
    // sends.
    deliveredChanges();

    // Meanwhile the plug-in takes other settings without the panel: kept changes merged,
    // another output.
    state->synthLink().ports().setSysexSizeChoice (1);
    // The false argument picks the output here, as the getOutputChoice check below shows; output
    // index 2 is "Other Out".
    state->synthLink().choosePort (false, 2);
    auto& store = state->settingsStore();
    store.setClockOn (true);
    store.setThruHostToSynth (false);
    store.setThruSynthToHost (true);
    // Drops what these changes sent, so the later check sees only what showSettings sends.
    takeSent();

    // Reloads every control from the state without acting on it.
    panel->showSettings();

    EXPECT_EQ (panel->getSysexLabel().text, "256");
    EXPECT_EQ (panel->getOutputChoice(), 2);
    EXPECT_TRUE (panel->isOutputShownOpen());
    EXPECT_EQ (panel->getInputChoice(), 1);

    if (instrument())
    {
        EXPECT_TRUE (panel->getClockBox()->ticked);
        EXPECT_FALSE (panel->getThruHostBox()->ticked);
        EXPECT_TRUE (panel->getThruInBox()->ticked);
    }

    EXPECT_EQ (deliveredChanges(), 0) << "showing is no command for the owner";
    EXPECT_TRUE (takeSent().empty()) << "nor does it ask the synth anything";

    // The menu put up before is answered now: its choice counts.
    ASSERT_EQ (menus.shown.size(), 1u);
    // Id 1 is the default; the menu put up before showSettings still applies its answer.
    menus.answer (1);
    EXPECT_EQ (panel->getSysexLabel().text, "SySex Size");
    EXPECT_EQ (state->synthLink().ports().getSysexSizeChoice(), 0);
}

TEST_F (MidiSetup, OkAsksTheSynthWritesBothFilesAndLeavesTheCloseToTheOwner)
{
    openPanel();

    // Changed meanwhile, so there is something to save.
    state->settingsStore().settings().setItem (SettingsList::windowWidthItem, "1300");
    state->synthLink().ports().setSysexSizeChoice (1);
    settingsFile().deleteFile();
    portsFile().deleteFile();
    takeSent();

    // The dialog button reports through the framework's own click.
    auto* child = dynamic_cast<juce::Button*> (panel->getOkButton().getChildComponent (0));
    ASSERT_NE (child, nullptr);
    child->triggerClick();
    // One change message tells the owner about OK; the panel stays open, since closing it is the
    // owner's job.
    EXPECT_EQ (deliveredChanges(), 1);

    EXPECT_EQ (panel->getCommand(), MidiSetupCommand::ok);
    EXPECT_TRUE (settingsFile().existsAsFile());
    EXPECT_EQ (readBytes (portsFile()), portsFileText ("Synth In", "Synth Out", "1"));
    EXPECT_EQ (takeSent(), std::vector<MessageBytes> { globalRequest });
}

TEST_F (MidiSetup, OkWithNothingChangedWritesNothing)
{
    openPanel();
    // Saving here leaves the settings file matching the state, so OK finds nothing new to write.
    state->settingsStore().saveSettingsFile();        // what the first start changed is in the file now
    const auto settingsBefore = readBytes (settingsFile());
    const auto portsBefore = readBytes (portsFile());

    // What another instance stores meanwhile stays.
    writeFile (portsFile(), portsFileText ("Other In", "Other Out", "0"));

    // The call the OK click reaches, made directly.
    panel->qevbutChanged (&panel->getOkButton());

    EXPECT_EQ (panel->getCommand(), MidiSetupCommand::ok);
    EXPECT_EQ (readBytes (settingsFile()), settingsBefore);
    // The ports are unchanged, so the ports file is not rewritten and the other instance's text
    // stays.
    EXPECT_EQ (readBytes (portsFile()), portsFileText ("Other In", "Other Out", "0"));
    // The other instance's text differs from the first file, so the check above tells a kept file
    // from a rewritten one.
    EXPECT_NE (portsBefore, readBytes (portsFile()));
}

TEST_F (MidiSetup, ClosingThePanelAnyWayKeepsThePortsChosen)
{
    openPanel();
    // Port 1 is the output; a name set in the store alone still reaches the file when the panel
    // closes.
    state->settingsStore().setPortName (1, "Chosen Meanwhile");
    portsFile().deleteFile();

    // Destroying the panel writes the ports file from the store's current names.
    panel.reset();

    EXPECT_EQ (readBytes (portsFile()), portsFileText ("Synth In", "Chosen Meanwhile", "0"));
}

TEST_F (MidiSetup, GlobalsOpensTheGlobalSettingsInPlaceOfTheInstructionsAndClosesThem)
{
    openPanel();
    takeSent();

    panel->qevbutChanged (&panel->getGlobalsButton());

    ASSERT_TRUE (panel->isGlobalPanelOpen());
    auto* globals = panel->getGlobalPanel();
    ASSERT_NE (globals, nullptr);
    // The globals panel is placed over the area of the instructions.
    EXPECT_EQ (globals->getBounds(), juce::Rectangle<int> (38, 285, 750, 310));
    EXPECT_TRUE (globals->isVisible());
    EXPECT_TRUE (globals->isAlwaysOnTop());
    // The instructions are hidden while the globals panel is shown.
    EXPECT_FALSE (panel->getInstructions().isVisible());
    // Opening the globals asks the synth for its global settings.
    EXPECT_EQ (takeSent(), std::vector<MessageBytes> { globalRequest });

    // GLOBALS again closes it at once.
    panel->qevbutChanged (&panel->getGlobalsButton());
    EXPECT_FALSE (panel->isGlobalPanelOpen());
    EXPECT_EQ (panel->getGlobalPanel(), nullptr);
    EXPECT_TRUE (panel->getInstructions().isVisible());

    // The close box closes it on the panel's next timer tick, not from inside its press.
    panel->qevbutChanged (&panel->getGlobalsButton());
    globals = panel->getGlobalPanel();
    // A press at 15, 15 lands on the close box.
    globals->mouseDown (mouseAt (*globals, 15, 15));
    EXPECT_TRUE (panel->isGlobalPanelOpen());
    // The close is put off to a 100 ms timer, so the globals panel is not destroyed while its own
    // press is still running.
    EXPECT_TRUE (panel->isTimerRunning());
    EXPECT_EQ (panel->getTimerInterval(), 100);

    // A direct call stands in for the timer tick.
    panel->timerCallback();
    EXPECT_FALSE (panel->isGlobalPanelOpen());
    EXPECT_FALSE (panel->isTimerRunning());
    EXPECT_TRUE (panel->getInstructions().isVisible());

    // A late tick with nothing open does nothing.
    panel->timerCallback();
    EXPECT_FALSE (panel->isGlobalPanelOpen());
}

TEST_F (MidiSetup, TheSynthsStatusAndReportedGlobalsReachThePanel)
{
    openPanel();

    panel->showSynthStatus ("DSI:  MOPHO KBD ON-LINE", true);
    EXPECT_EQ (panel->getStatusLabel().text, "DSI:  MOPHO KBD ON-LINE");
    panel->showSynthStatus ("OFF-LINE", false);
    EXPECT_EQ (panel->getStatusLabel().text, "OFF-LINE");

    // Without the global panel these do nothing; with it they repaint its controls.
    panel->showGlobalValue (3);
    panel->qevbutChanged (&panel->getGlobalsButton());

    std::array<int, numGlobalSettings> repaints {};

    // Each control gets a cached image that counts its repaints into repaints[row].
    for (int row = 0; row < numGlobalSettings; ++row)
        panel->getGlobalPanel()->getControl (row)->setCachedComponentImage (new RepaintCounter (repaints[(size_t) row]));

    // Zeroed after the counters are attached, so only repaints from the calls below count.
    repaints.fill (0);

    panel->showGlobalValue (3);
    // Rows outside the settings, such as 99 and -1, repaint nothing.
    panel->showGlobalValue (99);
    panel->showGlobalValue (-1);
    EXPECT_EQ (repaints[3], 1);
    // In all, only row 3 was repainted, and only once.
    EXPECT_EQ (std::accumulate (repaints.begin(), repaints.end(), 0), 1);

    // Going off-line repaints no control.
    panel->showSynthStatus ("OFF-LINE", false);
    EXPECT_EQ (std::accumulate (repaints.begin(), repaints.end(), 0), 1);

    panel->showSynthStatus ("DSI:  MOPHO KBD ON-LINE", true);
    // Coming on-line repaints every control at least once.
    EXPECT_EQ (std::count (repaints.begin(), repaints.end(), 0), 0);
}

TEST_F (MidiSetup, TheControllerBuildHasNeitherSwitchesNorLatency)
{
    openPanel();
    // Only the instrument build has the latency box and the clock switch.
    EXPECT_EQ (panel->getLatencyBox() != nullptr, instrument());
    EXPECT_EQ (panel->getClockBox() != nullptr, instrument());

    if (instrument())
    {
        EXPECT_EQ (panel->getLatencyBox()->getBounds(), juce::Rectangle<int> (373, 184, 300, 80));
    }
}

TEST_F (MidiSetup, PictureOfThePanel)
{
    // The clock is set before opening so that the picture shows its switch ticked.
    state->settingsStore().setClockOn (true);
    openPanel();
    panel->showSynthStatus ("DSI:  MOPHO KBD ON-LINE", true);

    const auto image = WidgetTest::snapshot (*panel);
    // The picture's file name tells the two builds apart.
    WidgetTest::writeArtifact (image, instrument() ? "MidiSetup.png" : "MidiSetup-controller.png");

    // The input box with its name and its lit indicator.
    EXPECT_EQ (image.getPixelAt (100, 82), juce::Colour (0xff282626));
    EXPECT_EQ (image.getPixelAt (335, 92), juce::Colour (0xffff0000));
    // Finds the white text of the port name inside the input box's area.
    const auto name = WidgetTest::textBounds (image, { 61, 81, 260, 22 }, juce::Colour (0xff282626), juce::Colours::white);
    ASSERT_FALSE (name.isEmpty());
    // The name starts near x 64, within 2 pixels, just inside the box's left edge at 61.
    EXPECT_NEAR (name.getX(), 64, 2);

    panel->qevbutChanged (&panel->getGlobalsButton());
    WidgetTest::writeArtifact (WidgetTest::snapshot (*panel), instrument() ? "MidiSetup-globals.png" : "MidiSetup-globals-controller.png");
}
