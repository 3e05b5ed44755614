// A point in lock-free code where a test may step in between two atomic steps.
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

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
