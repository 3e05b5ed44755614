// Counting one thread's mutex locks through the wrapped pthread_mutex_lock and _trylock.
#include "MutexCounter.h"

#include <cstdio>

#include <execinfo.h>
#include <pthread.h>

// The real calls, reached through the linker's --wrap of pthread_mutex_lock and
// pthread_mutex_trylock: __real_x is the C library's x, and every call to x elsewhere in the
// program lands in __wrap_x.
extern "C"
{
int __real_pthread_mutex_lock (pthread_mutex_t* mutex);
int __real_pthread_mutex_trylock (pthread_mutex_t* mutex);

int __wrap_pthread_mutex_lock (pthread_mutex_t* mutex);
int __wrap_pthread_mutex_trylock (pthread_mutex_t* mutex);

// Present when the program runs with a sanitizer: prints the caller's stack, symbolised.
void __sanitizer_print_stack_trace() __attribute__ ((weak));
}

namespace
{
struct ThreadState
{
    bool counting;
    bool reportFirst;
    MutexCounts counts;
};

// Constant-initialised, so reading it never allocates or locks.
thread_local ThreadState threadState {};

void printStack (const char* what) noexcept
{
    std::fprintf (stderr, "\n%s on the counting thread, from:\n", what);

    if (__sanitizer_print_stack_trace != nullptr)
    {
        __sanitizer_print_stack_trace();
        return;
    }

    // Without symbols for the plug-in's code: addr2line -Cfe <program> <offsets> names them.
    void* frames[64];
    backtrace_symbols_fd (frames, backtrace (frames, 64), 2);
}

void count (std::size_t MutexCounts::* which, const char* what) noexcept
{
    auto& state = threadState;

    if (! state.counting)
        return;

    if (state.reportFirst && state.counts.total() == 0)
    {
        // What the report itself locks is not counted.
        state.counting = false;
        printStack (what);
        state.counting = true;
    }

    ++(state.counts.*which);
}
} // namespace

//==============================================================================
ScopedMutexCounter::ScopedMutexCounter (Report report) noexcept
{
    auto& state = threadState;
    state.counts = {};
    state.reportFirst = report == Report::stackOfFirst;
    state.counting = true;
}

ScopedMutexCounter::~ScopedMutexCounter()
{
    threadState.counting = false;
}

MutexCounts ScopedMutexCounter::getCounts() const noexcept
{
    return threadState.counts;
}

ScopedMutexCounter::Pause::Pause() noexcept : wasCounting (threadState.counting)
{
    threadState.counting = false;
}

ScopedMutexCounter::Pause::~Pause()
{
    threadState.counting = wasCounting;
}

//==============================================================================
int __wrap_pthread_mutex_lock (pthread_mutex_t* mutex)
{
    count (&MutexCounts::locks, "pthread_mutex_lock");
    return __real_pthread_mutex_lock (mutex);
}

int __wrap_pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    count (&MutexCounts::tryLocks, "pthread_mutex_trylock");
    return __real_pthread_mutex_trylock (mutex);
}
