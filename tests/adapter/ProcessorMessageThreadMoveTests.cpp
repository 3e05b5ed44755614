// The framework moves the message loop to another thread while a report is in the host's
// hands: the two threads that each run the loop for a moment take turns with the processor.
#include "adapter/ProcessorTestSupport.h"

#include <thread>
#include <utility>

namespace
{
using Report = HostRecorder::Report;

/** A host that, the first time it hears a gesture begin, runs `duringBegin` before it lets
    the plug-in go on.
*/
class HostHeldInBegin : public HostRecorder
{
public:
    HostHeldInBegin (juce::AudioProcessor& p, std::function<void()> during)
        : HostRecorder (p), duringBegin (std::move (during)) {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor* p, int index) override
    {
        HostRecorder::audioProcessorParameterChangeGestureBegin (p, index);

        if (std::exchange (first, false))
            duringBegin();
    }

private:
    std::function<void()> duringBegin;
    bool first = true;
};

class ProcessorMessageThreadMove : public ProcessorTest {};
} // namespace

TEST_F (ProcessorMessageThreadMove, AnEditOnTheNewMessageThreadWaitsForTheEditInTheHostsHands)
{
    // Two threads that both run the message loop for a moment must not both work on the
    // gestures: one checks that a parameter's gesture is closed while the other is between
    // closing it and telling the host, and the host hears a begin twice. So the processor's
    // message-thread work is one thread's at a time, and a thread that comes while another's
    // report is in the host's hands waits for that whole call.
    auto p = makeProcessor();

    // The editor edits parameter 20 on this thread. While the host handles its begin, the
    // framework makes another thread the message thread, and an edit of parameter 21 comes
    // there; this thread goes on when that edit has ended or waits for it.
    juce::WaitableEvent otherDoneOrWaiting;
    std::thread newMessageThread;

    p->setMessageThreadWaitHook ([&] { otherDoneOrWaiting.signal(); });

    HostHeldInBegin host (*p, [&]
    {
        newMessageThread = std::thread ([&]
        {
            juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
            p->setParameterFromEditor (21, 90, true, true);
            otherDoneOrWaiting.signal();
        });

        ASSERT_TRUE (otherDoneOrWaiting.wait (60000.0)) << "the other edit neither ended nor waited";
    });

    p->setParameterFromEditor (20, 10, false, true);
    newMessageThread.join();
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    p->setMessageThreadWaitHook (nullptr);

    // The first edit's call reaches the host whole, then the second one.
    std::vector<std::pair<Report::Kind, int>> heard;

    for (const auto& r : host.reports)
        heard.emplace_back (r.kind, r.index);

    EXPECT_EQ (heard, (std::vector<std::pair<Report::Kind, int>> {
        { Report::begin, 20 }, { Report::change, 20 },
        { Report::begin, 21 }, { Report::change, 21 }, { Report::end, 21 } }));
}
