// Counting one thread's mutex locks through the wrapped pthread_mutex_lock and _trylock.
#include "MutexCounter.h"
#include "ThreadCounting.h"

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
}

namespace
{
thread_local ThreadCounting::State<MutexCounts> threadState {};

void count (std::size_t MutexCounts::* which, const char* what) noexcept
{
    ThreadCounting::count (threadState, which, what);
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
