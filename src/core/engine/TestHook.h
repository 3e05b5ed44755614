// Points in the code where a test may step in: between two atomic steps of lock-free code
// (TestHook), or at a moment of the file code (SwappableTestHook).
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <mutex>

/** A point in lock-free code where a test runs code of its own between two atomic steps, to
    force the interleaving that the code's comments are about: another thread acting at that
    very moment. Unset, it costs the thread that passes it one relaxed load.

    Tests only. Set it once, before or while threads pass the point; it is never cleared, so
    what it captures must outlive its owner's threads.
*/
template <typename... Args>
class TestHook
{
public:
    void set (std::function<void (Args...)> hookToUse)
    {
        jassert (! isSet.load());
        function = std::move (hookToUse);
        isSet.store (function != nullptr, std::memory_order_release);
    }

    void operator() (Args... args) const
    {
        // The acquire load only once it is set: the function is in place before the flag.
        if (isSet.load (std::memory_order_relaxed) && isSet.load (std::memory_order_acquire))
            function (args...);
    }

private:
    std::function<void (Args...)> function;
    std::atomic<bool> isSet { false };
};

/** A point in the file code where a test runs code of its own, to stand in for another
    writer held up at that moment. Tests set it and clear it (nullptr) at any time, from any
    thread; a thread that passes the point runs the function that was set as it passed. The
    function runs without the lock, so it may wait for other threads that pass the point.
*/
template <typename... Args>
class SwappableTestHook
{
public:
    void set (std::function<void (Args...)> hookToUse)
    {
        const std::lock_guard<std::mutex> sl (lock);
        function = std::move (hookToUse);
    }

    void operator() (Args... args) const
    {
        std::function<void (Args...)> hook;

        {
            const std::lock_guard<std::mutex> sl (lock);
            hook = function;
        }

        if (hook != nullptr)
            hook (args...);
    }

private:
    mutable std::mutex lock;
    std::function<void (Args...)> function;
};
