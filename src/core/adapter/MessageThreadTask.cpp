// Runs of the message thread's task and the bounded waits for them.
#include "core/adapter/MessageThreadTask.h"

MessageThreadTask::MessageThreadTask (std::function<void()> taskToRun) : task (std::move (taskToRun)) {}

MessageThreadTask::RequestNumber MessageThreadTask::request()
{
    const auto number = ++requested;
    triggerAsyncUpdate();
    return number;
}

bool MessageThreadTask::waitFor (RequestNumber requestNumber, std::chrono::milliseconds limit)
{
    jassert (! juce::MessageManager::existsAndIsCurrentThread());

    std::unique_lock<std::mutex> lock (answeredLock);
    return runEnded.wait_for (lock, limit, [&] { return answered >= requestNumber; });
}

void MessageThreadTask::runNow()
{
    // Whatever its callers did before they asked is seen by the task: the request comes after it.
    const auto answering = requested.load();
    task();

    {
        const std::lock_guard<std::mutex> lock (answeredLock);
        answered = juce::jmax (answered, answering);
    }

    runEnded.notify_all();
}

void MessageThreadTask::cancel()
{
    cancelPendingUpdate();
}

void MessageThreadTask::handleAsyncUpdate()
{
    runNow();
}
