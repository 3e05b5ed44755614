// The tests' one way to run the message loop: deliver what has been posted, never wait for time to pass.
#pragma once

#include <juce_events/juce_events.h>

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
}
