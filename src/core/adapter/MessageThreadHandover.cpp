// The handover of the message thread's place to a thread of the host's, and its return.
#include "core/adapter/MessageThreadHandover.h"

#include <atomic>
#include <memory>

namespace
{
/** What the caller and the message thread share for one handover. Either may be the last to
    let go of it: a caller that stopped waiting leaves the message to find it abandoned.
*/
struct Handover
{
    enum class Stage { posted, parked, declined, abandoned };

    explicit Handover (juce::Thread::ThreadID thread) : messageThread (thread) {}

    /** The message thread, inside the handover message: it parks until the caller's task is
        done, then becomes the message thread again.
    */
    void park()
    {
        auto expected = Stage::posted;
        const auto answer = juce::Thread::getCurrentThreadId() == messageThread ? Stage::parked : Stage::declined;

        if (! stage.compare_exchange_strong (expected, answer))
            return;     // the caller stopped waiting

        answered.signal();

        if (answer != Stage::parked)
            return;

        taskDone.wait (-1.0);
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        placeTakenBack.signal();
    }

    const juce::Thread::ThreadID messageThread;
    std::atomic<Stage> stage { Stage::posted };
    juce::WaitableEvent answered, taskDone, placeTakenBack;
};

/** Gives the message thread its place back when the task ends, however it ends. */
struct PlaceGivenBack
{
    ~PlaceGivenBack()
    {
        handover.taskDone.signal();
        handover.placeTakenBack.wait (-1.0);
    }

    Handover& handover;
};
} // namespace

bool MessageThreadHandover::run (juce::Thread::ThreadID messageThread, const std::function<void()>& task, int limitMs)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr)
        return false;

    if (messageManager->isThisTheMessageThread())
    {
        task();
        return true;
    }

    if (messageThread == nullptr)
        return false;

    const auto handover = std::make_shared<Handover> (messageThread);

    if (! juce::MessageManager::callAsync ([handover] { handover->park(); }))
        return false;

    if (! handover->answered.wait ((double) limitMs))
    {
        auto expected = Handover::Stage::posted;

        if (handover->stage.compare_exchange_strong (expected, Handover::Stage::abandoned))
            return false;

        handover->answered.wait (-1.0);     // it answered as the limit passed
    }

    if (handover->stage.load() != Handover::Stage::parked)
        return false;

    messageManager->setCurrentThreadAsMessageThread();
    const PlaceGivenBack placeGivenBack { *handover };
    task();
    return true;
}
