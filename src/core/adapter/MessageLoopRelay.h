// What reaches the processor from the message loop, in an object of its own that outlives it.
#pragma once

#include "core/adapter/MessageThreadTask.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

/** The processor's timers (the watch of the edit buffer and the gesture timer), the task that
    a host's call asks the message thread for, and the controller state's change message, in
    an object that the processor makes and lets go of when it goes (Ptr).

    Each of them runs the processor's part under the relay's lock, and only while the
    processor is attached. detach() takes the lock, so it waits for a part that runs at that
    moment (a callback the message loop is in the middle of), never for the message loop to
    come round; from then on nothing reaches the processor. The relay itself stops its timers
    and task, and is freed on the message thread once the processor's members are gone (Ptr
    lets go of it last): a timer tick or message that was already on its way finds it there,
    and is dropped.

    The lock is recursive, and the processor runs all of its message-thread work under it
    (hold), so that the message thread's state is one thread's at a time even while the
    framework moves the message loop from one thread to another.

    Threads: hold, detach and the timers' starts and stops on any thread but the audio
    thread; the callbacks on the message thread.
*/
class MessageLoopRelay final : private juce::ChangeListener
{
public:
    /** What each part runs on the message thread while the processor is attached. */
    struct Callbacks
    {
        std::function<void()> watch;            // watchHz times a second once started
        std::function<void()> gestureTimer;     // the gesture timer ran out
        std::function<void()> task;             // a run the task was asked for
        std::function<void()> changes;          // the change message of a broadcaster it listens to
    };

    /** Detaches the processor, stops every part, and frees the relay on the message thread
        (at once when called there, or where no message loop is left to run it).
    */
    struct Release
    {
        void operator() (MessageLoopRelay* relay) const;
    };

    using Ptr = std::unique_ptr<MessageLoopRelay, Release>;

    static Ptr create (Callbacks callbacks);

    ~MessageLoopRelay() override = default;

    using Lock = std::recursive_mutex;

    /** Holds the relay's lock: the processor's message-thread work runs under it. */
    std::unique_lock<Lock> hold();

    /** Holds the relay's lock if it comes within the limit (owns_lock() says whether it
        did): for a host's call that should wait for the message thread's work in progress,
        but not longer than a host may be kept waiting. It tries again every retryPause
        rather than waiting in a timed lock, which the thread sanitizer of Debian's compiler
        cannot follow (it sees the unlock of a lock it never saw taken).
    */
    std::unique_lock<Lock> holdFor (std::chrono::milliseconds limit);
    static constexpr std::chrono::microseconds retryPause { 200 };

    /** A test's hook, called on a thread that is about to wait for the lock while another
        thread holds it; none by default. Set it while no other thread uses the relay.
    */
    void setWaitHook (std::function<void()> hook)       { waitHook = std::move (hook); }

    /** From its return on, no part reaches the processor; waits for one that runs now. */
    void detach();

    void startWatch (int hz)                            { watchTimer.startTimerHz (hz); }

    void startGestureTimer (int milliseconds)           { gestureTimer.startTimer (milliseconds); }
    void stopGestureTimer()                             { gestureTimer.stopTimer(); }
    bool isGestureTimerRunning() const                  { return gestureTimer.isTimerRunning(); }

    /** The task: request and waitFor on the host's threads, runNow on the message thread
        (under hold).
    */
    MessageThreadTask& getTask() noexcept               { return task; }

    /** What to register with a broadcaster whose change message the processor wants. */
    juce::ChangeListener& getChangeListener() noexcept  { return *this; }

private:
    explicit MessageLoopRelay (Callbacks callbacks);

    /** Runs the callback under the lock if the processor is attached. */
    void run (const std::function<void()>& callback);

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** A timer that runs one of the callbacks. */
    struct PartTimer : public juce::Timer
    {
        PartTimer (MessageLoopRelay& r, const std::function<void()>& c) : relay (r), callback (c) {}
        void timerCallback() override       { relay.run (callback); }

        MessageLoopRelay& relay;
        const std::function<void()>& callback;
    };

    const Callbacks callbacks;

    // Held across the processor's calls into the host (its reports and gestures). Those calls
    // cannot be made after letting go of it: the lock is what keeps the reports and gestures
    // of one parameter in the order of the state they tell, when the framework moves the
    // message loop and two threads take turns at the processor's work, and what detach()
    // waits for so that the processor outlives a call into the host on its behalf. So a
    // host's handler of such a call must not wait for another thread that waits for this
    // lock: the threads that wait for it are the message thread, the host's restore
    // (holdFor, bounded by the host's wait limit) and the processor's destruction.
    Lock lock;
    bool attached = true;           // under lock
    std::function<void()> waitHook;

    PartTimer watchTimer { *this, callbacks.watch };
    PartTimer gestureTimer { *this, callbacks.gestureTimer };
    MessageThreadTask task { [this] { run (callbacks.task); } };

    JUCE_DECLARE_NON_COPYABLE (MessageLoopRelay)
};
