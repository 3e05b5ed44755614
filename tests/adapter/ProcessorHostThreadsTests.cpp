// The processor called on a host's threads while its message thread is a thread of its own (the
// framework's on Linux, until the host lends it a run loop): no call waits long for it.
#include "adapter/ProcessorTestSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace
{
/** The framework's own message thread, as the VST3 wrapper runs it on Linux: a thread of the
    plug-in's that runs the message loop. While it lives, the test's main thread is a thread
    of the host's, and gets its place back afterwards.
*/
class PluginMessageThread : public juce::Thread
{
public:
    PluginMessageThread() : juce::Thread ("plug-in message thread")
    {
        startThread();
        looping.wait (-1.0);
    }

    ~PluginMessageThread() override
    {
        // The loop waits for messages: one more lets it see that it is to end.
        signalThreadShouldExit();
        juce::MessageManager::callAsync ([] {});
        stopThread (-1);

        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        MessagePump::dispatchPending();
    }

private:
    void run() override
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        looping.signal();

        while (! threadShouldExit())
            juce::dispatchNextMessageOnSystemQueue (false);
    }

    juce::WaitableEvent looping;
};

/** Runs the function on the message thread, and waits for it. */
void onMessageThread (std::function<void()> function)
{
    juce::MessageManager::getInstance()->callFunctionOnMessageThread ([] (void* f) -> void*
    {
        (*static_cast<std::function<void()>*> (f))();
        return nullptr;
    }, &function);
}

/** A host whose handler of the plug-in's parameter edits waits for the host's own lock, which
    its user-interface thread holds while that waits for the plug-in's message thread (as a
    host's thread inside the wrapper's message-manager lock does while an editor opens).
*/
class HostWaitingForItself : private juce::AudioProcessorListener
{
public:
    explicit HostWaitingForItself (juce::AudioProcessor& p) : processor (p)
    {
        processor.addListener (this);

        userInterface = std::thread ([this]
        {
            const std::lock_guard<std::mutex> holding (hostLock);
            lockHeld.signal();
            handlerCalled.wait (-1.0);
            if (messageThreadLock.tryEnter())
                messageThreadLock.exit();
        });

        lockHeld.wait (-1.0);
    }

    ~HostWaitingForItself() override
    {
        release();

        // The plug-in's message thread may still be telling this host what changed, after
        // the host's call stopped waiting for it: that message ends before the host takes
        // its listener away (the framework reads the listener count without its lock).
        onMessageThread ([] {});
        processor.removeListener (this);
    }

    /** Lets the user-interface thread give up its wait, and so its lock. */
    void release()
    {
        if (! userInterface.joinable())
            return;

        messageThreadLock.abort();
        handlerCalled.signal();
        userInterface.join();
    }

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
    {
        handlerCalled.signal();
        const std::lock_guard<std::mutex> waiting (hostLock);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    std::mutex hostLock;
    juce::MessageManager::Lock messageThreadLock;
    juce::WaitableEvent lockHeld, handlerCalled { true };
    std::thread userInterface;
};

juce::Array<juce::uint8> imageWith (int seed)
{
    juce::Array<juce::uint8> image;

    for (int i = 0; i < ProgramImage::size; ++i)
        image.add ((juce::uint8) ((i * 5 + seed) & 0x7f));

    return image;
}

class ProcessorHostThreads : public ControllerStateTest {};
} // namespace

TEST_F (ProcessorHostThreads, OnlyAThreadOfTheHostsReportsInsideGestures)
{
    // The VST3 wrapper drops a begin or an end that meets a state restore, which a host may
    // run on its own thread at any moment: beside the host's threads, on the framework's own
    // message thread, the plug-in reports values alone, each of which the host still hears.
    auto processor = std::make_unique<VelkorAudioProcessor> (options());
    auto& bank = processor->getMidiCntrState().bankStore().pluginBank();

    struct Heard { int changes, begins, ends; };

    const auto editAndReplaceTheSound = [&] (int seed)
    {
        HostRecorder host (*processor);
        processor->setParameterFromEditor (20, 60 + seed, false, true);     // a drag, its gesture left open
        bank.setEditBuffer (imageWith (seed));
        processor->updateHostAfterEditBufferChange();
        letGesturesRunOut (*processor);

        int changes = 0;

        for (int i = 0; i < 184; ++i)
            changes += host.count (HostRecorder::Report::change, i);

        return Heard { changes, (int) std::count_if (host.reports.begin(), host.reports.end(), [] (auto& r) { return r.kind == HostRecorder::Report::begin; }),
                       (int) std::count_if (host.reports.begin(), host.reports.end(), [] (auto& r) { return r.kind == HostRecorder::Report::end; }) };
    };

    const auto onHostsThread = editAndReplaceTheSound (1);
    EXPECT_GT (onHostsThread.changes, 100);
    EXPECT_GT (onHostsThread.begins, 100);
    EXPECT_EQ (onHostsThread.ends, onHostsThread.begins);

    Heard onFrameworksThread {};
    {
        PluginMessageThread messageThread;
        onMessageThread ([&] { onFrameworksThread = editAndReplaceTheSound (2); });
        processor.reset();
    }

    EXPECT_GT (onFrameworksThread.changes, 100);
    EXPECT_EQ (onFrameworksThread.begins, 0);
    EXPECT_EQ (onFrameworksThread.ends, 0);
}

TEST_F (ProcessorHostThreads, AProgramChangeReturnsWhileTheHostsHandlerWaitsForItsOwnThreads)
{
    // The host changes the program on one of its threads; the plug-in tells it the recalled
    // sound, and the host's handler waits for a lock that its user-interface thread holds
    // while that waits for the plug-in's message thread. The host's call must come back.
    std::unique_ptr<PluginMessageThread> messageThread (new PluginMessageThread());
    auto processor = std::make_unique<VelkorAudioProcessor> (options());
    processor->getMidiCntrState().bankStore().pluginBank().setProgram (5, imageWith (5));

    std::unique_ptr<HostWaitingForItself> host (new HostWaitingForItself (*processor));

    // The host's threads stay stuck on each other until the call comes back, and the host lets
    // go of them only after it: a call that waited for them would never return, and the test
    // runner would stop the test. The call's own wait for the message thread is given no time
    // at all, so nothing here waits for a clock.
    processor->setHostWaitLimit (std::chrono::milliseconds (0));
    processor->setCurrentProgram (5);
    host->release();

    EXPECT_EQ (processor->getCurrentProgram(), 5);

    host.reset();
    processor.reset();
    messageThread.reset();
}
