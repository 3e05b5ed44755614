// The editor's root component: its layout at any width, the views, the event consumer and the dispatch of commands.
#include "adapter/ProcessorTestSupport.h"

#include "core/adapter/EditorSize.h"
#include "library/BankComp.h"
#include "mainwindow/AppBar.h"
#include "mainwindow/BankCommands.h"
#include "mainwindow/BankTransfers.h"
#include "mainwindow/MIDI_Setup.h"
#include "mainwindow/MIDI_scan.h"
#include "mainwindow/MainComp.h"
#include "mainwindow/VelkorAudioProcessorEditor.h"
#include "library/Lib_Manager_Comp.h"
#include "library/Lib_Manager_Win.h"
#include "panels/AboutPanel.h"
#include "panels/EditorControlTable.h"
#include "panels/EditorPanel.h"
#include "panels/FlashPanel.h"
#include "panels/KeyBrd.h"
#include "panels/SeqClass.h"
#include "panels/SeqPanel.h"
#include "widgets/LCD_Comp.h"
#include "widgets/Palette.h"
#include "widgets/QevBut.h"
#include "widgets/QevCont.h"
#include "widgets/QevLabel.h"
#include "widgets/VelkorLookAndFeel.h"
#include "widgets/WidgetTestSupport.h"

#include <thread>

namespace
{
// Each test gets a processor with its About panel already shown and a MainComp at the unscaled
// size. After the first drain, queued port blocks are awaited and the backend's record cleared, so
// sentMessages holds only what the test causes.
class MainCompTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        processor = makeProcessor();
        processor->setAboutShown (true);    // as after the first opening
        main = std::make_unique<MainComp> (processor->getEditorController());
        main->setSize (EditorSize::unscaledWidth, EditorSize::unscaledHeight);
        drain();
        state().synthLink().ports().waitForQueuedBlocks();
        backend->clearSentBlocks();
    }

    // The editor goes first, because it was built on the processor's editor controller.
    void TearDown() override
    {
        main.reset();
        processor.reset();
    }

    MidiCntrState& state()      { return processor->getMidiCntrState(); }

    /** What the message thread does while events wait: it dispatches until the editor is
        handed none.
    */
    void drain()            { dispatchUntilHandled (state(), *main); }

    // The editor's face, as the editor window sets it, before anything is drawn.
    juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
    std::unique_ptr<VelkorAudioProcessor> processor;
    std::unique_ptr<MainComp> main;
};
} // namespace

// The window scale is width / 1191, and the bar is always 23 pixels high. In the 452-wide case the
// scaled sections would need 646 × 452 / 1191 ≈ 245 pixels, but only 259 − 23 = 236 are left above
// the drawer, so the panel scale becomes 236 / 646.
TEST_F (MainCompTest, LaysItselfOutForAnyWidth)
{
    // The editor panel takes the window's scale; only in the smallest windows, where the
    // application bar's fixed 23 pixels leave too little room, its sections (646 pixels
    // high with their outline) shrink to end above the drawer.
    struct Case { int width, height; float scale; int drawerTop; float panelScale; };
    const Case cases[] = {
        { 1012, 595, 1012.0f / 1191.0f,      579, 1012.0f / 1191.0f },
        { 1191, 700, 1.0f,                   680, 1.0f },
        { 452,  150, 452.0f / 1191.0f,       259, (259.0f - 23.0f) / 646.0f },
        { 1429, 1046, 1429.0f / 1191.0f,     817, 1429.0f / 1191.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        main->setSize (c.width, c.height);

        // The scale is stored on the processor, not only on the component, and the drawer's width
        // follows it.
        EXPECT_FLOAT_EQ (processor->getEditorScale(), c.scale);
        EXPECT_EQ (main->getKeyboardDrawer()->getY(), c.drawerTop);
        EXPECT_EQ (main->getKeyboardDrawer()->getWidth(), (int) ((float) EditorSize::unscaledWidth * c.scale));
        EXPECT_EQ (main->getAppBar()->getBounds(), juce::Rectangle<int> (0, 0, c.width, 23));
        EXPECT_EQ (main->getEditorPanel()->getBounds(), juce::Rectangle<int> (0, 23, c.width, c.drawerTop - 23));
        EXPECT_FLOAT_EQ (main->getEditorPanel()->getScale(), c.panelScale);

        // Each resize is remembered for the next window.
        EXPECT_EQ (state().settingsStore().settings().getItem (SettingsList::windowWidthItem), juce::String (c.width));
        EXPECT_EQ (state().settingsStore().settings().getItem (SettingsList::windowHeightItem), juce::String (c.height));
    }

    // A window that is hardly there is laid out, but not remembered.
    main->setSize (10, 10);
    EXPECT_EQ (state().settingsStore().settings().getItem (SettingsList::windowWidthItem), "1429");
}

// The switch goes through qevbutChanged with each panel's own button, the way a click on it
// reaches the root.
TEST_F (MainCompTest, TheViewButtonsSwitchBetweenTheEditorAndTheSequencer)
{
    auto& editor = *main->getEditorPanel();
    auto& sequencer = *main->getSeqPanel();
    EXPECT_EQ (main->getView(), MainComp::View::editor);
    EXPECT_FALSE (sequencer.isVisible());

    main->qevbutChanged (&editor.getSequencerButton());
    EXPECT_EQ (main->getView(), MainComp::View::sequencer);
    EXPECT_TRUE (sequencer.isVisible());
    // In the sequencer view the sequencer takes the full area below the bar, and the editor panel
    // stays visible as a miniature at 456 / 1191 scale.
    EXPECT_EQ (sequencer.getBounds(), juce::Rectangle<int> (0, 23, 1191, 657));
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (700, 223, 456, 264)) << "the miniature editor panel";
    EXPECT_NEAR (editor.getScale(), 456.0f / 1191.0f, 1.0e-5f);
    EXPECT_TRUE (editor.isVisible());

    main->qevbutChanged (&sequencer.getProgramButton());
    EXPECT_EQ (main->getView(), MainComp::View::editor);
    EXPECT_FALSE (sequencer.isVisible());
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 23, 1191, 657));
}

// Sequencer steps are parameters 120 + 16 × track + step: 136 is track 1, step 0, and 183 = 120 +
// 48 + 15 is track 3, step 15. Parameter 101 is shown by both panels, controller 1 moves the
// modulation wheel, and the online event sets the status text.
TEST_F (MainCompTest, EachEventKindReachesThePanelsThatShowIt)
{
    auto& editor = *main->getEditorPanel();
    auto& sequencer = *main->getSeqPanel();
    auto& drawer = *main->getKeyboardDrawer();

    state().eventHub().postEvent (StateEvent::parameterChanged (20, 50));
    state().eventHub().postEvent (StateEvent::parameterChanged (101, 140));         // tempo: the editor and the sequencer
    state().eventHub().postEvent (StateEvent::parameterChanged (120 + 16 + 0, 77));  // track 1, step 0
    state().eventHub().postEvent (StateEvent::parameterChanged (183, 126));          // track 3, step 15: reset
    state().eventHub().postEvent (StateEvent::controller (1, 1, 90));
    state().eventHub().postEvent (StateEvent::controller (1, 7, 10));                   // not the modulation wheel
    state().eventHub().postEvent (StateEvent::pitchWheel (1, 100));
    state().eventHub().postEvent (StateEvent::SynthOnline {});
    drain();

    EXPECT_EQ (editor.getControl (20)->getShownValue(), 50);
    EXPECT_EQ (editor.getControl (101)->getShownValue(), 140);
    ASSERT_NE (sequencer.getControl (101), nullptr);
    EXPECT_EQ (sequencer.getControl (101)->getShownValue(), 140);
    EXPECT_EQ (sequencer.getTrack (1)->getShownValue (0), 77);
    EXPECT_EQ (sequencer.getTrack (3)->getShownValue (15), 126);
    EXPECT_EQ (drawer.getModWheel().getValue(), 90);
    EXPECT_EQ (drawer.getPitchWheel().getValue(), 100);
    EXPECT_EQ (main->getStatusLabel().text, "DSI:  MOPHO KBD ON-LINE");

    state().eventHub().postEvent (StateEvent::SynthOffline {});
    // These parameter numbers reach no control; the test only needs their dispatch to pass without
    // effect.
    state().eventHub().postEvent (StateEvent::parameterChanged (117, 3));            // not a control of any panel
    state().eventHub().postEvent (StateEvent::parameterChanged (190, 3));
    drain();
    EXPECT_EQ (main->getStatusLabel().text, "OFF-LINE");
    EXPECT_TRUE (sentMessages().empty()) << "showing an event sends nothing";
}

// The image is written as the program at location (1, 9), which the display shows as "B:010": the
// bank letter and a three-digit, one-based program number. The name is padded to 16 characters.
TEST_F (MainCompTest, ANewEditBufferRefreshesEveryControlAndTheDisplay)
{
    auto image = state().bankStore().pluginBank().getEditBuffer();
    image.set (20, 33);
    image.set (ProgramImage::categoryIndex, 4);
    image.set (120 + 5, 99);
    image.resize (256);
    ProgramImage::writeName (image.getRawDataPointer(), (size_t) image.size(), "Fresh Bass");
    state().bankStore().setCurrentLocation (1, 9);
    state().bankStore().storeProgramData (false, 0, 0, image.getRawDataPointer(), image.size());
    drain();

    auto& display = main->getEditorPanel()->getDisplay();
    EXPECT_EQ (main->getEditorPanel()->getControl (20)->getShownValue(), 33);
    EXPECT_EQ (main->getSeqPanel()->getTrack (0)->getShownValue (5), 99);
    EXPECT_EQ (display.getLocation(), "B:010");
    EXPECT_EQ (display.getName(), "Fresh Bass      ");
    EXPECT_EQ (display.getCategoryText(), ProgramImage::getCategoryName (4));
}

// More events than the queue holds force an overflow. After it the editor refreshes everything
// from the state, so byte 21, changed with no event of its own, still shows 17, and control 20
// shows the last value posted.
TEST_F (MainCompTest, AnOverflowShowsTheNewestStateOfEverything)
{
    for (int i = 0; i < StateEventQueue::capacity + 500; ++i)
        state().eventHub().postEvent (i % 2 == 0 ? StateEvent::noteOn (1, 20, i & 0x7f) : StateEvent::parameterChanged (20, i & 0x7f));

    state().bankStore().pluginBank().setEditBufferByte (21, 17);    // changed without an event of its own
    state().synthLink().setSynthOnline (true);
    drain();

    EXPECT_EQ (main->getEditorPanel()->getControl (21)->getShownValue(), 17);
    EXPECT_EQ (main->getEditorPanel()->getControl (20)->getShownValue(), (StateEventQueue::capacity + 499) & 0x7f);
    EXPECT_EQ (main->getStatusLabel().text, "DSI:  MOPHO KBD ON-LINE");
}

// Each thread posts capacity / 2 − 100 events, so together they fit in the queue with no overflow.
// This thread dispatches while they post, and every event must be handed on exactly once, with
// none lost or doubled.
TEST_F (MainCompTest, EventsFromTwoThreadsAreEachHandledOnce)
{
    constexpr int perThread = StateEventQueue::capacity / 2 - 100;
    const int before = main->getNumEventsHandled();

    auto poster = [this] (int parameter)
    {
        for (int i = 0; i < perThread; ++i)
            state().eventHub().postEvent (StateEvent::parameterChanged (parameter, i % 120));
    };

    std::atomic<bool> done { false };
    std::thread a ([&] { poster (20); }), b ([&] { poster (21); });
    std::thread joiner ([&] { a.join(); b.join(); done = true; });

    while (! done)
        state().eventHub().dispatchPendingEvents();

    joiner.join();
    drain();

    EXPECT_EQ (main->getNumEventsHandled() - before, 2 * perThread);
    EXPECT_EQ (main->getEditorPanel()->getControl (20)->getShownValue(), (perThread - 1) % 120);
    EXPECT_EQ (main->getEditorPanel()->getControl (21)->getShownValue(), (perThread - 1) % 120);
}

// Each setCurrentProgram call adds two events, so 2000 calls make 4000, fewer than the queue
// holds. The loop dispatches until a round handles nothing. Each round may refresh the controls at
// most once and hand on at most maxEventsPerDispatch events.
TEST_F (MainCompTest, ABurstOfProgramChangesRefreshesTheEditorAtMostOnceADispatch)
{
    // Two presets that differ in name and in one knob.
    struct Preset { int slot; const char* name; int value; };
    const Preset presets[] = { { 3, "Dusty Keys", 33 }, { 4, "Preset Two", 44 } };

    for (const auto& p : presets)
    {
        auto image = state().bankStore().pluginBank().getEditBuffer();
        image.resize (ProgramImage::size);
        image.set (20, (juce::uint8) p.value);
        ProgramImage::writeName (image.getRawDataPointer(), (size_t) image.size(), p.name);
        state().bankStore().pluginBank().setProgram (p.slot, image.getRawDataPointer(), (size_t) image.size());
    }

    // A host switching back and forth from its own thread: each switch brings a new edit
    // buffer and a new host program, together less than the queue holds, so nothing merges.
    constexpr int programChanges = 2000;
    ASSERT_LT (2 * programChanges, StateEventQueue::capacity);

    for (int i = 0; i < programChanges; ++i)
        processor->setCurrentProgram (presets[i % 2].slot);

    const int handledBefore = main->getNumEventsHandled();
    int dispatches = 0;

    for (;;)
    {
        const int handled = main->getNumEventsHandled();
        const int refreshes = main->getNumControlRefreshes();
        state().eventHub().dispatchPendingEvents();

        if (main->getNumEventsHandled() == handled)
            break;

        ++dispatches;
        ASSERT_LE (main->getNumControlRefreshes() - refreshes, 1) << "dispatch " << dispatches;
        ASSERT_LE (main->getNumEventsHandled() - handled, EventHub::maxEventsPerDispatch) << "dispatch " << dispatches;
    }

    EXPECT_EQ (main->getNumEventsHandled() - handledBefore, 2 * programChanges) << "each event handed on once";

    // The last program wins.
    EXPECT_EQ (main->getEditorPanel()->getDisplay().getName().trimEnd(), "Preset Two");
    EXPECT_EQ (main->getEditorPanel()->getControl (20)->getShownValue(), 44);
    EXPECT_EQ (processor->getCurrentProgram(), 4);
}

// Within one dispatch the editor refreshes once from the edit buffer (33) and still applies the
// values that came after the last load or overflow (90). A value that came before a later load is
// superseded by it. forgetShownValue clears the control first, so a shown value left from the
// previous case cannot pass.
TEST_F (MainCompTest, AValueThatComesAfterARefreshInTheSameDispatchStillShows)
{
    // The edit buffer holds 33; the events alone carry 90.
    state().bankStore().pluginBank().setEditBufferByte (20, 33);
    const StateEvent loaded { StateEvent::EditBufferLoaded {} }, overflowed { StateEvent::RefreshAll {} };
    const auto value = StateEvent::parameterChanged (20, 90);

    struct Case { const char* what; std::vector<StateEvent> events; int shown; };
    const Case cases[] =
    {
        { "a value after a new program",          { loaded, value },                  90 },
        { "a new program after a value",          { value, loaded },                  33 },
        { "a value between two new programs",     { loaded, value, loaded },          33 },
        { "two new programs, then a value",       { loaded, loaded, value },          90 },
        { "a value after an overflow",            { overflowed, value },              90 },
        { "a new program after an overflow",      { overflowed, value, loaded },      33 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        main->getEditorPanel()->getControl (20)->forgetShownValue();
        const int refreshes = main->getNumControlRefreshes();

        for (const auto& event : c.events)
            state().eventHub().postEvent (event);

        state().eventHub().dispatchPendingEvents();

        EXPECT_EQ (main->getEditorPanel()->getControl (20)->getShownValue(), c.shown);
        EXPECT_EQ (main->getNumControlRefreshes() - refreshes, 1);
    }
}

// The menu lists 16 channels with ids 1 to 16 and no tick. The id is taken as the channel number,
// 0 means dismissed, and the choice is both stored and written as the setting's text.
TEST_F (MainCompTest, TheChannelMenuSetsTheChannelItsSettingAndTheLabel)
{
    const auto menu = main->buildChannelMenu();
    juce::PopupMenu::MenuItemIterator items (menu);
    int count = 0;

    while (items.next())
    {
        ++count;
        EXPECT_EQ (items.getItem().itemID, count);
        EXPECT_EQ (items.getItem().text, "Channel " + juce::String (count));
        EXPECT_FALSE (items.getItem().isTicked);
    }

    EXPECT_EQ (count, 16);
    EXPECT_EQ (main->getChannelLabel().text, "Chan: 1");

    main->applyChannelMenu (0);     // dismissed
    EXPECT_EQ (state().settingsStore().getMidiChannel(), 1);

    main->applyChannelMenu (10);
    EXPECT_EQ (state().settingsStore().getMidiChannel(), 10);
    EXPECT_EQ (state().settingsStore().settings().getItem (SettingsList::midiChannelItem), "10");
    EXPECT_EQ (main->getChannelLabel().text, "Chan: 10");

    // The next edit goes out on the new channel.
    processor->setParameterFromEditor (20, 5, true, true);
    const auto sent = sentMessages();
    ASSERT_FALSE (sent.empty());
    // The status byte of a control change is 0xb0 + channel − 1, so 0xb9 is channel 10.
    EXPECT_EQ (sent.front()[0], 0xb9);
}

// The menu holds 3 bank entries whose ids start at 100000, then 128 program entries with ids 1000
// to 1127. Only the current bank is ticked. Choosing 100001 keeps program 5 and sends a bank
// select (CC 32 = 1) followed by a program change; 1127 selects program 127, shown as "B:128".
TEST_F (MainCompTest, TheDisplaysProgramMenuSelectsBankAndProgramOnTheSynth)
{
    state().bankStore().setCurrentLocation (0, 5);
    const auto menu = main->buildProgramMenu();
    juce::PopupMenu::MenuItemIterator items (menu);
    std::vector<int> ticked, ids;

    while (items.next())
    {
        if (items.getItem().isSeparator)
            continue;

        ids.push_back (items.getItem().itemID);

        if (items.getItem().isTicked)
            ticked.push_back (items.getItem().itemID);
    }

    ASSERT_EQ (ids.size(), 3u + 128u);
    EXPECT_EQ (ids[0], 100000);
    EXPECT_EQ (ids[3], 1000);
    EXPECT_EQ (ticked, std::vector<int> { 100000 });

    main->applyProgramMenu (0);
    EXPECT_TRUE (sentMessages().empty()) << "a dismissed menu changes nothing";

    main->applyProgramMenu (100001);     // bank B, the same program
    drain();
    EXPECT_EQ (state().bankStore().getCurrentLocation(), (ProgramLocation { 1, 5 }));
    EXPECT_EQ (sentMessages(), (std::vector<MessageBytes> { { 0xb0, 32, 1 }, { 0xc0, 5 } }));
    EXPECT_EQ (main->getEditorPanel()->getDisplay().getLocation(), "B:006");

    main->applyProgramMenu (1000 + 127);
    drain();
    EXPECT_EQ (state().bankStore().getCurrentLocation(), (ProgramLocation { 1, 127 }));
    EXPECT_EQ (main->getEditorPanel()->getDisplay().getLocation(), "B:128");
}

// A negative choice is ignored. Any other choice goes out as the NRPN of parameter 117 and is
// shown on the display at once.
TEST_F (MainCompTest, ACategoryChosenOnTheDisplayIsSentAndShown)
{
    main->applyCategoryChoice (-1);
    EXPECT_TRUE (sentMessages().empty());

    main->applyCategoryChoice (25);
    EXPECT_EQ (flatten (sentMessages()), nrpnBytes (nrpnOf (117), 25));
    EXPECT_EQ (main->getEditorPanel()->getDisplay().getCategoryText(), ProgramImage::getCategoryName (25));
}

// Recv sends nothing but the five-byte SysEx request.
TEST_F (MainCompTest, RecvAsksTheSynthForItsEditBuffer)
{
    main->qevbutClicked (MainComp::receiveButtonId);
    EXPECT_EQ (sentMessages(), (std::vector<MessageBytes> { { 0xf0, 0x01, 0x27, 0x06, 0xf7 } }));
}

// The fixture's editor is dropped first, so the count starts at 0. Each editor made by the
// processor must register exactly one listener, get events while it lives, and unregister when it
// is deleted.
TEST_F (MainCompTest, OpeningAndClosingTheEditorLeavesOneRegistrationAtATime)
{
    main.reset();
    EXPECT_EQ (state().eventHub().countListeners(), 0);

    for (int opening = 0; opening < 3; ++opening)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (state().eventHub().countListeners(), 1) << "one MainComp";

        state().eventHub().postEvent (StateEvent::parameterChanged (20, opening + 1));
        state().eventHub().dispatchPendingEvents();
        auto* root = dynamic_cast<VelkorAudioProcessorEditor*> (editor.get())->getMainComp();
        EXPECT_EQ (root->getEditorPanel()->getControl (20)->getShownValue(), opening + 1);

        // The processor is told before the unique_ptr deletes the editor at the end of this loop
        // pass.
        processor->editorBeingDeleted (editor.get());
    }

    EXPECT_EQ (state().eventHub().countListeners(), 0);
    state().eventHub().postEvent (StateEvent::parameterChanged (20, 9));
    // With no listener left, this post and dispatch must simply do nothing.
    state().eventHub().dispatchPendingEvents();     // nobody is left to tell
}

TEST_F (MainCompTest, SnapshotOfTheWholeEditor)
{
    state().eventHub().postEvent (StateEvent::SynthOnline {});
    drain();

    const auto image = WidgetTest::snapshot (*main);
    WidgetTest::writeArtifact (image, "main-editor.png");

    // The application bar's orange, the editor panel below it and the drawer's handle.
    EXPECT_LE (WidgetTest::channelDistance (image.getPixelAt (600, 20), Palette::panelAmber), 10);
    // Some ink must be drawn below the bar, measured against the colour at (2, 40).
    EXPECT_FALSE (WidgetTest::inkBounds (image, { 0, 30, 1191, 100 }, image.getPixelAt (2, 40)).isEmpty());
}

// While the write dialog is open, the bank and MIDI buttons do nothing. A browser that was already
// open before the dialog stays open, and a second write click closes the dialog.
TEST_F (MainCompTest, WhileTheWriteDialogIsOpenNoOtherPanelOpensOrCloses)
{
    main->qevbutClicked (MainComp::writeButtonId);
    ASSERT_TRUE (main->isWriteDialogShown());

    main->qevbutClicked (MainComp::bankButtonId);
    main->qevbutClicked (MainComp::midiButtonId);
    EXPECT_FALSE (main->isBankBrowserShown());
    EXPECT_EQ (main->getMidiSetupPanel(), nullptr);

    main->qevbutClicked (MainComp::writeButtonId);
    EXPECT_FALSE (main->isWriteDialogShown());

    main->qevbutClicked (MainComp::bankButtonId);
    EXPECT_TRUE (main->isBankBrowserShown());
    main->qevbutClicked (MainComp::writeButtonId);
    EXPECT_TRUE (main->isWriteDialogShown());
    main->qevbutClicked (MainComp::bankButtonId);
    EXPECT_TRUE (main->isBankBrowserShown()) << "the browser stays while the dialog is open";
    main->qevbutClicked (MainComp::writeButtonId);
}

// Opening the bank browser from the sequencer view returns to the editor view and collapses the
// expanded sequencer. The grid shows the current bank and program (2, 40), and the editor panel
// shrinks to 164 pixels high until OK gives it back its full 657.
TEST_F (MainCompTest, TheBankBrowserOpensFromTheSequencerInTheEditorViewAndItsOkClosesIt)
{
    state().bankStore().setCurrentLocation (2, 40);
    main->qevbutChanged (&main->getEditorPanel()->getSequencerButton());
    main->getSeqPanel()->showExpandedView (2);

    main->qevbutClicked (MainComp::bankButtonId);
    EXPECT_EQ (main->getView(), MainComp::View::editor);
    EXPECT_FALSE (main->getSeqPanel()->isExpanded());
    EXPECT_TRUE (main->getBankBrowser()->isVisible());
    EXPECT_EQ (main->getBankBrowser()->getGrid().getValue(), 2) << "the grid lists the current bank";
    EXPECT_EQ (main->getBankBrowser()->getGrid().getSelectedRow(), 40);
    EXPECT_EQ (main->getEditorPanel()->getBounds(), juce::Rectangle<int> (0, 23, 1191, 164));

    main->qevbutChanged (&main->getBankBrowser()->getOkButton());
    EXPECT_FALSE (main->isBankBrowserShown());
    EXPECT_FALSE (main->getBankBrowser()->isVisible());
    EXPECT_EQ (main->getEditorPanel()->getBounds(), juce::Rectangle<int> (0, 23, 1191, 657));
}

// Progress (1, 127) shows as "B:128", as the display names locations. The ended event removes the
// overlay and marks the transfer as stopped.
TEST_F (MainCompTest, TransferEventsDriveTheProgressOverlay)
{
    auto& transfers = main->getBankCommands()->getTransfers();
    ASSERT_TRUE (transfers.startTransfer (BankTransferKind::receiveOneBank, 1));
    ASSERT_NE (transfers.getOverlay(), nullptr);

    state().eventHub().postEvent (StateEvent::bankTransferProgress (1, 127));
    drain();
    EXPECT_EQ (transfers.getOverlay()->label.getText(), "B:128");

    state().eventHub().postEvent (StateEvent::BankTransferEnded {});
    drain();
    EXPECT_EQ (transfers.getOverlay(), nullptr);
    EXPECT_FALSE (state().bankStore().getTransfer().running);
}

TEST_F (MainCompTest, TheMidiSetupOpensAndItsOkClosesItAfterTheCallback)
{
    main->qevbutClicked (MainComp::midiButtonId);
    auto* setup = main->getMidiSetupPanel();
    ASSERT_NE (setup, nullptr);
    EXPECT_TRUE (setup->isVisible());

    state().eventHub().postEvent (StateEvent::SynthOnline {});
    drain();

    // OK is pressed through its child juce::Button if it has one, or otherwise through a press on
    // the button itself.
    setup->getOkButton().getChildComponent (0) != nullptr
        ? dynamic_cast<juce::Button*> (setup->getOkButton().getChildComponent (0))->triggerClick()
        : setup->getOkButton().mouseDown (WidgetTest::mouseAt (setup->getOkButton(), 5, 5));
    // The panel is removed only after pending messages run, that is, after its callback; by then
    // the settings file has been written.
    MessagePump::dispatchPending();

    EXPECT_EQ (main->getMidiSetupPanel(), nullptr);
    EXPECT_TRUE (state().settingsStore().settingsFilePath().existsAsFile());
}

TEST_F (MainCompTest, APanelClosedJustBeforeTheEditorAndProcessorGoIsDeletedWithTheEditor)
{
    // A host may close the editor and delete the plug-in before the message loop comes round
    // again: a closed panel waiting for deletion goes with the editor, while the controller
    // state that its destructor writes the ports file through is still there.
    const auto portsFile = state().settingsStore().portSettingsFilePath();
    main->qevbutClicked (MainComp::midiButtonId);
    ASSERT_NE (main->getMidiSetupPanel(), nullptr);

    // Hiding the panel takes it out of the getter at once, while its deletion waits. The ports
    // file is deleted and a port name changed just after, so a file found later can only have come
    // from the panel's destructor.
    main->showPanel (MainComp::Panel::midiSetup, false);
    EXPECT_EQ (main->getMidiSetupPanel(), nullptr);
    portsFile.deleteFile();
    state().settingsStore().setPortName (1, "Chosen Meanwhile");

    main.reset();
    EXPECT_TRUE (portsFile.existsAsFile()) << "the panel wrote its file as the editor closed";

    // Anything still pending runs after both are gone and must find nothing left to use.
    processor.reset();
    MessagePump::dispatchPending();
}

TEST_F (MainCompTest, TheSectionPageSuspendsTheEditorPanelUntilItCloses)
{
    auto& editor = *main->getEditorPanel();
    auto& page = *main->getFlashPanel();

    state().eventHub().postEvent (StateEvent::parameterChanged (20, 1));
    drain();

    // A right click on the filter section asks for its page.
    editor.getControl (20)->mouseDown (WidgetTest::mouseAt (*editor.getControl (20), 5, 20,
                                                            juce::ModifierKeys::rightButtonModifier));
    MessagePump::dispatchPending();
    ASSERT_TRUE (page.isOpen());
    // While the page is open the editor panel does not repaint, yet its controls keep taking
    // values, so it shows 2 after the page closes.
    EXPECT_FALSE (editor.isRepaintEnabled());
    EXPECT_EQ (page.getControl (20)->getShownValue(), 1) << "the page shows the editor's values";

    state().eventHub().postEvent (StateEvent::parameterChanged (20, 2));
    drain();
    EXPECT_EQ (page.getControl (20)->getShownValue(), 2) << "and follows them while open";

    page.close();
    MessagePump::dispatchPending();
    EXPECT_TRUE (editor.isRepaintEnabled());
    EXPECT_EQ (editor.getControl (20)->getShownValue(), 2);
}

// A connection check that is open must be stopped when the editor is destroyed, not left scanning.
TEST_F (MainCompTest, TheConnectionCheckClosesWithTheEditor)
{
    main->showMidiScan (true);
    ASSERT_NE (main->getMidiScanPanel(), nullptr);
    EXPECT_TRUE (state().synthLink().isScanActive());

    main.reset();
    EXPECT_FALSE (state().synthLink().isScanActive());
}

TEST_F (MainCompTest, TheFirstOpeningShowsTheAboutPanelWhichItsTimeOrAClickCloses)
{
    main.reset();
    processor->setAboutShown (false);

    struct Case { bool byClick; bool scanClosed; };

    // Two ways to close: the time-out closes only the About panel, while a click also closes the
    // connection check opened beside it. The panel's being shown is kept by the processor, so an
    // editor built afterwards does not show it.
    for (const auto c : { Case { false, false }, Case { true, true } })
    {
        processor->setAboutShown (false);
        main = std::make_unique<MainComp> (processor->getEditorController());
        main->showMidiScan (true);
        auto* about = main->getAboutPanel();
        ASSERT_NE (about, nullptr) << "the first opening shows it";

        if (c.byClick)
            about->mouseDown (WidgetTest::mouseAt (*about, 400.0f, 300.0f));
        else
            about->autoCloseTimeReached();

        MessagePump::dispatchPending();
        EXPECT_EQ (main->getAboutPanel(), nullptr);
        EXPECT_EQ (main->getMidiScanPanel() == nullptr, c.scanClosed) << "only a click closes the connection check";

        main.reset();
        main = std::make_unique<MainComp> (processor->getEditorController());
        EXPECT_EQ (main->getAboutPanel(), nullptr) << "a later opening does not show it";
        main.reset();
    }

    // FILE -> About opens it without a time-out; the same again closes it.
    main = std::make_unique<MainComp> (processor->getEditorController());
    main->getProgramCommands().applyFileMenu (ProgramCommands::aboutItem);
    ASSERT_NE (main->getAboutPanel(), nullptr);
    EXPECT_FALSE (main->getAboutPanel()->isTimerRunning());
    main->getProgramCommands().applyFileMenu (ProgramCommands::aboutItem);
    MessagePump::dispatchPending();
    EXPECT_EQ (main->getAboutPanel(), nullptr);
}

// The library button acts on the release. Closing through the window's caption strip only hides
// the window, so the getter keeps returning the same window, and the next click shows it again. A
// close request from any other component is ignored.
TEST_F (MainCompTest, TheLibraryButtonOpensTheLibraryWindowWhichItsCloseStripHides)
{
    main->getAppBar()->getLibraryButton().mouseUp (WidgetTest::mouseAt (main->getAppBar()->getLibraryButton(), 5, 5));
    MessagePump::dispatchPending();

    auto* window = main->getLibraryWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isVisible());

    auto* strip = window->getContent()->getCaptionStrip();
    ASSERT_NE (strip, nullptr);
    main->windowCloseRequested (strip);
    EXPECT_FALSE (window->isVisible());
    EXPECT_EQ (main->getLibraryWindow(), window) << "kept for the next opening";

    main->windowCloseRequested (main.get());     // not the window's strip: ignored
    main->getAppBar()->getLibraryButton().mouseUp (WidgetTest::mouseAt (main->getAppBar()->getLibraryButton(), 5, 5));
    MessagePump::dispatchPending();
    EXPECT_TRUE (window->isVisible());
}
