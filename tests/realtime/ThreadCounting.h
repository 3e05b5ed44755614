// What the allocation and mutex counters share: one thread's counting state, and the stack of
// the first call they count.
#pragma once

#include <cstddef>

namespace ThreadCounting
{
    /** Prints the calling thread's stack to stderr under a line naming what was called:
        symbolised when the program runs with a sanitizer. Never allocates.
    */
    void printStack (const char* what) noexcept;

    /** One thread's counting. Constant-initialised as a thread_local, so reading it never
        allocates or locks, even inside the wrapped calls.
    */
    template <typename Counts>
    struct State
    {
        bool counting;
        bool reportFirst;
        Counts counts;
    };

    /** Counts one call into `which` while the thread counts; the first one is reported with
        its stack when the counter asked for it (what the report itself does is not counted).
    */
    template <typename Counts>
    void count (State<Counts>& state, std::size_t Counts::* which, const char* what) noexcept
    {
        if (! state.counting)
            return;

        if (state.reportFirst && state.counts.total() == 0)
        {
            state.counting = false;
            printStack (what);
            state.counting = true;
        }

        ++(state.counts.*which);
    }
}
