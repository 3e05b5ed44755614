// Counting one thread's locks and waits through the wrapped pthread, spin lock, semaphore and sleep calls.
#include "MutexCounter.h"
#include "ThreadCounting.h"

#include <pthread.h>
#include <semaphore.h>
#include <time.h>
#include <unistd.h>

// The real calls, reached through the linker's --wrap of each: __real_x is the C library's
// (or the framework's) x, and every call to x elsewhere in the program lands in __wrap_x.
// _ZNK4juce8SpinLock5enterEv is juce::SpinLock::enter() const, which takes `this`.
extern "C"
{
int __real_pthread_mutex_lock (pthread_mutex_t* mutex);
int __real_pthread_mutex_trylock (pthread_mutex_t* mutex);
void __real__ZNK4juce8SpinLock5enterEv (const void* spinLock);
int __real_sem_wait (sem_t* semaphore);
int __real_sem_timedwait (sem_t* semaphore, const struct timespec* deadline);
int __real_sem_post (sem_t* semaphore);
int __real_nanosleep (const struct timespec* duration, struct timespec* remaining);
int __real_clock_nanosleep (clockid_t clock, int flags, const struct timespec* duration, struct timespec* remaining);
int __real_usleep (useconds_t microseconds);
int __real_sched_yield();

// Declared with C linkage so the definitions below carry the unmangled names that the linker's
// wrapping routes calls to.
int __wrap_pthread_mutex_lock (pthread_mutex_t* mutex);
int __wrap_pthread_mutex_trylock (pthread_mutex_t* mutex);
void __wrap__ZNK4juce8SpinLock5enterEv (const void* spinLock);
int __wrap_sem_wait (sem_t* semaphore);
int __wrap_sem_timedwait (sem_t* semaphore, const struct timespec* deadline);
int __wrap_sem_post (sem_t* semaphore);
int __wrap_nanosleep (const struct timespec* duration, struct timespec* remaining);
int __wrap_clock_nanosleep (clockid_t clock, int flags, const struct timespec* duration, struct timespec* remaining);
int __wrap_usleep (useconds_t microseconds);
int __wrap_sched_yield();
}

namespace
{
// Each thread gets its own zero-initialised state, so a thread that never opens a counter is never
// counted.
thread_local ThreadCounting::State<MutexCounts> threadState {};

// Binds ThreadCounting::count to this file's thread state.
void count (std::size_t MutexCounts::* which, const char* what) noexcept
{
    ThreadCounting::count (threadState, which, what);
}
} // namespace

//==============================================================================
ScopedMutexCounter::ScopedMutexCounter (Report report) noexcept
{
    auto& state = threadState;
    // The counts are reset and the report mode chosen before counting is switched on, so nothing
    // from an earlier counter carries over.
    state.counts = {};
    state.reportFirst = report == Report::stackOfFirst;
    state.counting = true;
}

ScopedMutexCounter::~ScopedMutexCounter()
{
    // This only stops counting; the counts stay in the thread state until the next counter resets
    // them.
    threadState.counting = false;
}

MutexCounts ScopedMutexCounter::getCounts() const noexcept
{
    return threadState.counts;
}

// Remembering the previous flag lets a pause outside any counter, or inside another pause, restore
// exactly what it found.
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
    // The call is counted before the real lock is taken, so a lock that blocks, or that fails, is
    // counted all the same.
    count (&MutexCounts::locks, "pthread_mutex_lock");
    return __real_pthread_mutex_lock (mutex);
}

int __wrap_pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    count (&MutexCounts::tryLocks, "pthread_mutex_trylock");
    return __real_pthread_mutex_trylock (mutex);
}

void __wrap__ZNK4juce8SpinLock5enterEv (const void* spinLock)
{
    count (&MutexCounts::spinLocks, "juce::SpinLock::enter");
    // Every enter is counted once here, whether or not it ends up spinning.
    __real__ZNK4juce8SpinLock5enterEv (spinLock);
}

int __wrap_sem_wait (sem_t* semaphore)
{
    count (&MutexCounts::waits, "sem_wait");
    return __real_sem_wait (semaphore);
}

int __wrap_sem_timedwait (sem_t* semaphore, const struct timespec* deadline)
{
    count (&MutexCounts::waits, "sem_timedwait");
    return __real_sem_timedwait (semaphore, deadline);
}

int __wrap_sem_post (sem_t* semaphore)
{
    // A wake-up is no wait: counted without a stack report.
    if (threadState.counting)
        ++threadState.counts.posts;

    return __real_sem_post (semaphore);
}

int __wrap_nanosleep (const struct timespec* duration, struct timespec* remaining)
{
    count (&MutexCounts::sleeps, "nanosleep");
    return __real_nanosleep (duration, remaining);
}

int __wrap_clock_nanosleep (clockid_t clock, int flags, const struct timespec* duration, struct timespec* remaining)
{
    count (&MutexCounts::sleeps, "clock_nanosleep");
    return __real_clock_nanosleep (clock, flags, duration, remaining);
}

int __wrap_usleep (useconds_t microseconds)
{
    count (&MutexCounts::sleeps, "usleep");
    return __real_usleep (microseconds);
}

int __wrap_sched_yield()
{
    // A yield gives up the processor like a sleep does, so it is counted with the sleeps.
    count (&MutexCounts::sleeps, "sched_yield");
    return __real_sched_yield();
}
