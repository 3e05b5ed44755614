// The processor goes on a host's thread while the message loop is held up: it waits for no
// turn of the loop, and what the loop still had on its way for it finds nothing. Another
// instance that holds the settings folder holds its end up only briefly.
#include "adapter/ProcessorTestSupport.h"
#include "seams/FileTestHooks.h"

#include "core/engine/FolderLock.h"

#include <thread>

namespace
{
/** The gestures a host hears end; it outlives the processor, which it never leaves. */
struct GestureEnds : public juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override   { ended.push_back (index); }

    std::vector<int> ended;
};

class ProcessorTeardown : public ControllerStateTest {};
} // namespace

TEST_F (ProcessorTeardown, AProcessorGoesWhileTheMessageLoopIsHeldUpAndNothingReachesItAfter)
{
    // Made on a thread of the host's, the processor asks the message thread (this one) to look
    // in: that run is on its way, and so are the watch's ticks.
    std::unique_ptr<VelkorAudioProcessor> processor;
    std::thread ([&] { processor = std::make_unique<VelkorAudioProcessor> (options()); }).join();

    // A gesture left open, which the processor ends as it goes; the host hears it there.
    processor->setParameterFromEditor (20, 60, false, true);
    GestureEnds host;
    processor->addListener (&host);

    // This thread, the message thread, turns no loop until the processor is gone. The limit
    // only guards against a destructor that waits for the loop: then the loop turns, to let
    // it finish and fail.
    juce::WaitableEvent gone { true };
    std::thread destroyer ([&]
    {
        processor.reset();
        gone.signal();
    });

    const bool wentWithoutTheLoop = gone.wait (60000.0);

    while (! gone.wait (0.0))
        MessagePump::dispatchPending();

    destroyer.join();
    EXPECT_TRUE (wentWithoutTheLoop);
    EXPECT_EQ (host.ended, std::vector<int> { 20 });

    // What was on its way for the processor arrives now, and touches nothing of it (the
    // address sanitizer stops the test on any read of the freed processor).
    MessagePump::dispatchPending();
}

TEST_F (ProcessorTeardown, AProcessorEndingWhileAnotherInstanceHoldsTheFolderWaitsBrieflyAndKeepsItsChange)
{
    auto processor = std::make_unique<VelkorAudioProcessor> (options());
    processor->getMidiCntrState().settingsStore().settings().setItem (SettingsList::midiChannelItem, "5");

    // The host may delete the processor with the message thread held, which every instance
    // in it shares: the end's wait for the folder is a short one.
    std::vector<int> waits;
    setFolderLockWaitHook ([&waits] (const juce::File&, int maxWaitMs) { waits.push_back (maxWaitMs); });

    {
        const ScopedFolderLock other (folder());
        ASSERT_TRUE (other.isLocked());

        processor.reset();
    }

    // One wait for the folder, the short one of an end, whatever the machine's speed.
    setFolderLockWaitHook (nullptr);
    EXPECT_EQ (waits, std::vector<int> { ScopedFolderLock::endWaitMs });
    EXPECT_LE (ScopedFolderLock::endWaitMs, 100);

    // Kept, not lost: the next start merges it.
    EXPECT_EQ (startState()->settingsStore().settings().getItem (SettingsList::midiChannelItem), "5");
}
