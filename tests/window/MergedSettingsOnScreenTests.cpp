// Settings that another instance kept as it ended, merged while the editor is open with the MIDI
// setup: the screen shows them on the application bar and the panel at once, and the menu that
// the musician has open stays open.
#include "engine/StateTestSupport.h"
#include "mainwindow/KeptSettingsSupport.h"
#include "mainwindow/ScriptedFileDialogs.h"

#include "core/adapter/VelkorAudioProcessor.h"
#include "core/engine/FolderLock.h"
#include "mainwindow/AppBar.h"
#include "mainwindow/MIDI_Setup.h"
#include "mainwindow/MainComp.h"
#include "mainwindow/VelkorAudioProcessorEditor.h"
#include "widgets/Check_But.h"
#include "widgets/QevLabel.h"
#include "widgets/VelkorLookAndFeel.h"

#include "support/MessagePump.h"
#include "widgets/WidgetTestSupport.h"
#include "window/ScreenGrab.h"
#include "window/WindowTestSupport.h"

namespace
{
    class MergedSettingsOnScreen : public ControllerStateTest
    {
    protected:
        void SetUp() override
        {
            backend->setInputDevices ({ device ("Synth In", "in-1") });
            backend->setOutputDevices ({ device ("Synth Out", "out-1") });
            writeFile (portsFile(), portsFileText ("Synth In", "Synth Out"));

            // A first start makes every file; the instances of the test find them there.
            startState().reset();
        }

        /** No menu stays open for the next test. */
        void TearDown() override
        {
            juce::PopupMenu::dismissAllActiveMenus();
            MessagePump::dispatchPending();
        }

        /** Where a part of the editor lies in its window. */
        static juce::Rectangle<int> inWindow (juce::Component& window, juce::Component& part)
        {
            return window.getLocalArea (&part, part.getLocalBounds());
        }

        /** Hands the editor what waits for it, as the state's dispatch timer does, and shows it. */
        static void deliver (MidiCntrState& state, juce::Component& window)
        {
            state.eventHub().dispatchPendingEvents();
            MessagePump::dispatchPending();
            ScreenGrab::paintNow (window);
        }

        juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;

        // Notices of the kept changes go to these, not into message boxes over the pictures.
        std::shared_ptr<ScriptedFileDialogs> dialogs = std::make_shared<ScriptedFileDialogs>();
        FileDialogs::ScopedOverride scripted { dialogs };
    };
}

TEST_F (MergedSettingsOnScreen, TheBarAndTheMidiSetupShowKeptSettingsMergedWhileTheyAreOpen)
{
    // Another instance ends while the folder is held, keeping channel 9, the clock, the thru
    // from the synth, a 120 ms delay and the 256-byte SysEx size; this one starts meanwhile.
    // The folder stays held until the merge: no tick of the state's retry timer merges them
    // before, however long the window takes to show.
    KeptSettings::WaitingProcessor waiting (options(), makePluginBank());
    ASSERT_TRUE (waiting.held->isLocked());
    auto& processor = waiting.processor;

    auto& state = processor->getMidiCntrState();
    ASSERT_TRUE (state.areKeptChangesWaiting());

    WindowTest::OpenEditor open { *processor };
    ASSERT_TRUE (open.showFocused());
    auto& window = *open.window;
    auto& main = *window.getMainComp();

    main.qevbutClicked (MainComp::midiButtonId);
    auto* setup = main.getMidiSetupPanel();
    ASSERT_NE (setup, nullptr);
    ASSERT_NE (setup->getClockBox(), nullptr);
    deliver (state, window);

    const auto before = ScreenGrab::grabWindow (window);
    ASSERT_TRUE (before.isValid());
    EXPECT_EQ (main.getChannelLabel().text, "Chan: 1");

    // The musician opens the channel menu.
    auto& channel = main.getChannelLabel();
    const auto desktopBefore = WindowTest::desktopComponents();
    WindowTest::clickThroughWindow (channel, channel.getLocalBounds().getCentre());
    MessagePump::dispatchPending();
    auto* menu = WindowTest::openMenuSince (desktopBefore);
    ASSERT_NE (menu, nullptr);

    // The folder is free: the state's retry timer merges them on its next tick.
    waiting.held.reset();
    state.retryKeptChanges();
    ASSERT_FALSE (state.areKeptChangesWaiting());
    deliver (state, window);
    ScreenGrab::paintNow (*menu);

    EXPECT_EQ (WindowTest::openMenuSince (desktopBefore), menu) << "the menu stays open";
    const auto withMenu = ScreenGrab::grabWindow (window);

    // Dismissed, it leaves everything in view.
    menu->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    MessagePump::dispatchPending();
    ASSERT_EQ (WindowTest::openMenuSince (desktopBefore), nullptr);
    ScreenGrab::wake (window);
    MessagePump::dispatchPending();
    ScreenGrab::paintNow (window);
    const auto after = ScreenGrab::grabWindow (window);

    WidgetTest::writeArtifact (WindowTest::sheetOf (WindowTest::sheetOf (before, withMenu), after), "merged-settings.png");

    // Each view shows the merged value, and shows it on the screen.
    EXPECT_EQ (main.getChannelLabel().text, "Chan: 9");
    EXPECT_TRUE (setup->getClockBox()->ticked);
    EXPECT_TRUE (setup->getThruInBox()->ticked);
    EXPECT_EQ (setup->getSysexLabel().text, "256");
    EXPECT_EQ (setup->getLatencyBox()->getSlider().value, 120.0f);

    const struct
    {
        const char* what;
        juce::Component& part;
    } parts[] = {
        { "the channel", channel },
        { "the clock switch", *setup->getClockBox() },
        { "the thru switch from the synth", *setup->getThruInBox() },
        { "the SysEx size", setup->getSysexLabel() },
        { "the delay", setup->getLatencyBox()->getSlider() },
    };

    for (const auto& p : parts)
        EXPECT_GT (ScreenGrab::countDifferences (before, after, inWindow (window, p.part)), 0) << p.what;

    // Nothing else changed: the thru switch to the synth was on already, and the closed menu
    // left nothing of itself over it (its border cut into the panel's translucent cover, which
    // the repaint blends a step differently).
    EXPECT_EQ (ScreenGrab::countDifferences (before, after, inWindow (window, *setup->getThruHostBox()), 4), 0);
}
