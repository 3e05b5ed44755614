// The tests' one way to run the message loop: deliver what has been posted, never wait for time to pass.
#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace MessagePump
{
    /** Delivers every message posted so far, and whatever those post in turn, then returns.
        A timer fires only if it happens to be due already: tests that need a timer's work
        call its callback themselves.
    */
    inline int dispatchPending()
    {
        constexpr int limit = 1000000;      // a message that keeps posting itself would loop forever
        int count = 0;

        while (count < limit && juce::dispatchNextMessageOnSystemQueue (true))
            ++count;

        return count;
    }

    /** For what happens outside the process (the X server of the window tests): delivers
        messages until the condition holds, within a limit far beyond any machine's pace.
        Returns whether it held.
    */
    inline bool runUntil (const std::function<bool()>& condition, int limitMs = 30000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }

        return true;
    }
}
