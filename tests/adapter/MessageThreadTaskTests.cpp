// The message thread's task: which run answers a request, and a caller's wait ends at its limit.
#include "core/adapter/MessageThreadTask.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
/** What a thread other than the message thread sees when it waits for a request. */
bool answeredElsewhere (MessageThreadTask& task, MessageThreadTask::RequestNumber request, std::chrono::milliseconds limit)
{
    bool answered = false;
    std::thread caller ([&] { answered = task.waitFor (request, limit); });
    caller.join();
    return answered;
}
} // namespace

TEST (MessageThreadTask, ACallerWaitsForTheMessageThreadsRunOnlyAsLongAsItSays)
{
    std::atomic<int> runs { 0 };
    MessageThreadTask task ([&] { ++runs; });

    // Nothing turns the message loop while the caller waits: it gives up at its limit, and the
    // run still comes when the loop turns.
    const auto request = task.request();
    EXPECT_FALSE (answeredElsewhere (task, request, std::chrono::milliseconds (5)));
    EXPECT_EQ (runs, 0);

    MessagePump::dispatchPending();
    EXPECT_EQ (runs, 1);
    EXPECT_TRUE (answeredElsewhere (task, request, std::chrono::milliseconds (0)));

    // A caller waiting while the loop turns is answered.
    std::atomic<bool> answered { false };
    std::thread caller ([&] { answered = task.waitFor (task.request(), std::chrono::seconds (60)); });

    while (runs < 2)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::yield();

    caller.join();
    EXPECT_TRUE (answered);
}

TEST (MessageThreadTask, ARequestMadeDuringARunIsAnsweredByTheNextRun)
{
    // The run that is under way may already have passed what the caller changed before it
    // asked: only a run that begins after the request answers it.
    MessageThreadTask::RequestNumber duringFirstRun = 0;
    int runs = 0;
    MessageThreadTask* self = nullptr;
    MessageThreadTask task ([&]
    {
        if (++runs == 1)
            duringFirstRun = self->request();
    });
    self = &task;

    task.runNow();
    EXPECT_FALSE (answeredElsewhere (task, duringFirstRun, std::chrono::milliseconds (0)));

    MessagePump::dispatchPending();
    EXPECT_EQ (runs, 2);
    EXPECT_TRUE (answeredElsewhere (task, duringFirstRun, std::chrono::milliseconds (0)));
}
