// The message boxes of changes kept by an instance that ended, on a real screen: the one that
// says they wait closes once they are merged, and the one that says what the merge did shows.
#include "engine/StateTestSupport.h"
#include "mainwindow/KeptSettingsSupport.h"

#include "core/adapter/VelkorAudioProcessor.h"
#include "core/engine/FolderLock.h"
#include "mainwindow/MainComp.h"
#include "mainwindow/VelkorAudioProcessorEditor.h"
#include "widgets/VelkorLookAndFeel.h"

#include "support/MessagePump.h"
#include "widgets/WidgetTestSupport.h"
#include "window/WindowTestSupport.h"


namespace
{
    class KeptChangesNoticesOnScreen : public ControllerStateTest
    {
    protected:
        void SetUp() override
        {
            // A first start makes every file; the instances of the test find them there.
            startState().reset();
        }

        /** Hands the editor what waits for it, as the state's dispatch timer does. */
        static void deliver (MidiCntrState& state)
        {
            state.eventHub().dispatchPendingEvents();
            MessagePump::dispatchPending();
        }

        juce::SharedResourcePointer<VelkorLookAndFeel> lookAndFeel;
    };
}

TEST_F (KeptChangesNoticesOnScreen, TheBoxThatSaysTheyWaitClosesAndTheOneThatSaysWhatTheMergeDidShows)
{
    // Another instance ends while the folder is held, keeping the musician's choices; this
    // one opens its editor meanwhile and tells that they wait.
    KeptSettings::WaitingProcessor started (options(), makePluginBank());
    ASSERT_TRUE (started.held->isLocked());
    auto& processor = started.processor;
    auto& state = processor->getMidiCntrState();
    ASSERT_TRUE (state.areKeptChangesWaiting());

    const auto beforeEditor = WindowTest::desktopComponents();
    WindowTest::OpenEditor open { *processor };
    ASSERT_TRUE (open.showFocused());
    deliver (state);

    auto* waiting = WindowTest::windowSince<juce::AlertWindow> (beforeEditor);
    ASSERT_NE (waiting, nullptr);
    EXPECT_EQ (waiting->getName(), MainComp::keptChangesWaitingTitle);
    WidgetTest::writeArtifact (waiting->createComponentSnapshot (waiting->getLocalBounds()), "settings-changes-waiting.png");
    const juce::Component::SafePointer<juce::AlertWindow> waitingBox (waiting);

    // The folder is let go while the box still shows, and the changes merge.
    const auto beforeMerge = WindowTest::desktopComponents();
    started.held.reset();
    state.retryKeptChanges();
    deliver (state);

    EXPECT_TRUE (waitingBox == nullptr || ! waitingBox->isVisible()) << "the untrue box is left on screen";
    auto* merged = WindowTest::windowSince<juce::AlertWindow> (beforeMerge);
    ASSERT_NE (merged, nullptr);
    EXPECT_EQ (merged->getName(), MainComp::fileNoticesTitle);
    WidgetTest::writeArtifact (merged->createComponentSnapshot (merged->getLocalBounds()), "settings-changes-merged.png");

    merged->exitModalState (0);
    MessagePump::dispatchPending();
}
