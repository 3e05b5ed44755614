// A task that any thread may ask the message thread to run, and then wait for a short while at most.
#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

/** Runs one task on the message thread whenever a thread asks for it, and lets the asking
    thread wait for the run, never longer than it says.

    A request is answered by the first run that begins after it, on the message thread's
    next turn of its loop (or at once, from runNow there). A caller that stops waiting takes
    nothing back: the run happens as it would have, and no thread ever stands in for the
    message thread. So a caller that the host itself holds up (its handler, called from the
    task, waits for a thread that waits for the caller) is free again after its limit.

    Threads: request and waitFor on any thread but the message thread (which would wait for
    itself) and the audio thread (which must not wait); runNow on the message thread; cancel
    on any thread (a run already under way goes on). The owner deletes it on the message
    thread or with the message manager locked, when no thread waits any more.
*/
class MessageThreadTask : private juce::AsyncUpdater
{
public:
    explicit MessageThreadTask (std::function<void()> taskToRun);
    ~MessageThreadTask() override = default;

    using RequestNumber = std::uint64_t;

    /** Asks the message thread for a run that begins after this call. Any thread. */
    RequestNumber request();

    /** Waits until a run that began after the request has ended, or until the limit has
        passed; returns whether the run ended. Not on the message thread.
    */
    bool waitFor (RequestNumber requestNumber, std::chrono::milliseconds limit);

    /** Runs the task now, which answers every request made so far. Message thread. */
    void runNow();

    /** Drops a run that was asked for and has not begun. Any thread. */
    void cancel();

private:
    void handleAsyncUpdate() override;

    const std::function<void()> task;

    std::atomic<RequestNumber> requested { 0 };

    // The newest request that an ended run answered; written on the message thread.
    std::mutex answeredLock;
    std::condition_variable runEnded;
    RequestNumber answered = 0;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadTask)
};
