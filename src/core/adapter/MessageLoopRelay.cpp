// The processor's message-loop parts: run under one lock while it is attached, freed on the message thread after it.
#include "core/adapter/MessageLoopRelay.h"

#include <thread>

MessageLoopRelay::Ptr MessageLoopRelay::create (Callbacks callbacks)
{
    return Ptr (new MessageLoopRelay (std::move (callbacks)));
}

MessageLoopRelay::MessageLoopRelay (Callbacks c) : callbacks (std::move (c)) {}

std::unique_lock<MessageLoopRelay::Lock> MessageLoopRelay::holdFor (std::chrono::milliseconds limit)
{
    std::unique_lock<Lock> held (lock, std::try_to_lock);

    if (! held.owns_lock())
    {
        if (waitHook != nullptr)
            waitHook();

        const auto deadline = std::chrono::steady_clock::now() + limit;

        while (! held.try_lock() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (retryPause);
    }

    return held;
}

std::unique_lock<MessageLoopRelay::Lock> MessageLoopRelay::hold()
{
    std::unique_lock<Lock> held (lock, std::try_to_lock);

    if (! held.owns_lock())
    {
        if (waitHook != nullptr)
            waitHook();

        held.lock();
    }

    return held;
}

void MessageLoopRelay::detach()
{
    const auto held = hold();
    attached = false;
}

void MessageLoopRelay::run (const std::function<void()>& callback)
{
    const auto held = hold();

    if (attached && callback != nullptr)
        callback();
}

void MessageLoopRelay::changeListenerCallback (juce::ChangeBroadcaster*)
{
    run (callbacks.changes);
}

void MessageLoopRelay::Release::operator() (MessageLoopRelay* relay) const
{
    if (relay == nullptr)
        return;

    relay->detach();
    relay->watchTimer.stopTimer();
    relay->gestureTimer.stopTimer();
    relay->task.cancel();

    // A tick or message on its way may still call into the relay: it goes once the message
    // loop has passed them. Without a loop to post to, nothing is on its way.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        delete relay;
        return;
    }

    std::shared_ptr<MessageLoopRelay> lastOwner (relay);
    juce::MessageManager::callAsync ([lastOwner] {});
}
