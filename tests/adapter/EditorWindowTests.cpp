// The editor window as a host opens, resizes and closes it, headless.
#include "engine/StateTestSupport.h"

#include "core/adapter/EditorSize.h"
#include "core/adapter/VelkorAudioProcessor.h"
#include "core/engine/StateEvent.h"
#include "mainwindow/MainComp.h"
#include "mainwindow/VelkorAudioProcessorEditor.h"
#include "widgets/WidgetTestSupport.h"

#include <thread>

namespace
{
class EditorWindow : public ControllerStateTest
{
protected:
    std::unique_ptr<VelkorAudioProcessor> makeProcessor()
    {
        return std::make_unique<VelkorAudioProcessor> (options());
    }

    struct Window
    {
        VelkorAudioProcessor& processor;
        std::unique_ptr<VelkorAudioProcessorEditor> editor;

        explicit Window (VelkorAudioProcessor& p)
            : processor (p),
              editor (dynamic_cast<VelkorAudioProcessorEditor*> (p.createEditorIfNeeded()))
        {
        }

        ~Window()
        {
            processor.editorBeingDeleted (editor.get());
        }
    };
};
} // namespace

TEST_F (EditorWindow, OpensWithItsRootComponentAndAsksForTheGlobals)
{
    auto processor = makeProcessor();
    auto& state = processor->getMidiCntrState();
    state.synthLink().setSynthOnline (true);
    state.eventHub().takeEvents();

    Window window (*processor);
    ASSERT_NE (window.editor, nullptr);

    auto* main = window.editor->getMainComp();
    ASSERT_NE (main, nullptr);
    EXPECT_EQ (main->getParentComponent(), window.editor.get());
    EXPECT_EQ (main->getBounds(), window.editor->getLocalBounds());
    EXPECT_EQ (state.settingsStore().settings().getIntItem (SettingsList::windowWidthItem), main->getWidth())
        << "the built editor stores its size";
    EXPECT_TRUE (processor->isAboutShown());
    EXPECT_FALSE (state.synthLink().isSynthOnline());
    EXPECT_FLOAT_EQ (processor->getEditorScale(), (float) window.editor->getWidth() / (float) EditorSize::unscaledWidth);
}

TEST_F (EditorWindow, SizeStaysWithinItsLimitsAndCarriesToTheNextWindow)
{
    auto processor = makeProcessor();

    {
        Window window (*processor);
        auto* constrainer = window.editor->getConstrainer();
        ASSERT_NE (constrainer, nullptr);

        // The window keeps the proportions 1191:700 within its limits: the smallest is
        // 452 x 266, the largest 1429 x 840; a drag that widens it more than it heightens it
        // takes the height along.
        struct Case { int w, h, expectedW, expectedH; };
        const Case cases[] = { { 300, 100, 452, 266 }, { 2000, 1200, 1429, 840 }, { 900, 500, 900, 529 } };

        for (const auto& c : cases)
        {
            constrainer->setBoundsForComponent (window.editor.get(), { 0, 0, c.w, c.h }, false, false, true, true);
            EXPECT_EQ (window.editor->getWidth(), c.expectedW);
            EXPECT_EQ (window.editor->getHeight(), c.expectedH);
        }

        // The window's size is recorded in the settings once the editor is built.
        EXPECT_EQ (processor->getMidiCntrState().settingsStore().settings().getItem (6), "900");
        EXPECT_EQ (processor->getMidiCntrState().settingsStore().settings().getItem (7), "529");
    }

    Window next (*processor);
    EXPECT_EQ (next.editor->getWidth(), 900);
    EXPECT_EQ (next.editor->getHeight(), 529);
}

TEST_F (EditorWindow, ConnectionCheckOpensOnlyAfterUnusableSettings)
{
    for (const bool defaulted : { false, true })
    {
        auto processor = makeProcessor();
        auto& state = processor->getMidiCntrState();
        state.settingsStore().setSettingsDefaulted (defaulted);

        Window window (*processor);
        EXPECT_EQ (state.synthLink().isScanActive(), defaulted);
    }
}

TEST_F (EditorWindow, OpensAndClosesRepeatedlyWhileEventsArrive)
{
    auto processor = makeProcessor();
    auto& state = processor->getMidiCntrState();

    std::atomic<bool> running { true };
    std::thread poster ([&]
    {
        for (int i = 0; running; ++i)
        {
            state.eventHub().postEvent (StateEvent::parameterChanged (i % 184, i % 128));
            state.eventHub().queueHostChange (20, i % 128);
        }
    });

    for (int i = 0; i < 5; ++i)
    {
        Window window (*processor);
        ASSERT_NE (window.editor, nullptr);
        MessagePump::dispatchPending();
    }

    running = false;
    poster.join();
    SUCCEED();
}

TEST_F (EditorWindow, AHostThatMakesTheEditorUnderTheMessageManagersLockTripsNoAssertion)
{
    // A VST3 host on Linux asks for the editor's view on a thread of its own, and the wrapper
    // makes the editor there, holding the message manager's lock: what the editor builds
    // (the piano keys' pictures among it) asks for that lock, not for the message thread.
   #if ! JUCE_DEBUG
    GTEST_SKIP() << "assertions are compiled into debug builds only";
   #endif

    auto processor = makeProcessor();
    std::atomic<bool> done { false };
    bool made = false;

    testing::internal::CaptureStderr();

    std::thread host ([&]
    {
        {
            const juce::MessageManagerLock lock;
            Window window (*processor);
            made = window.editor != nullptr;
        }

        done = true;
    });

    // The lock is granted through the message loop.
    while (! done)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::yield();

    host.join();
    const auto log = testing::internal::GetCapturedStderr();

    EXPECT_TRUE (made);
    EXPECT_EQ (log.find ("JUCE Assertion failure"), std::string::npos) << log;
}
