// Counting the locks and waits that one thread takes, and the wake-ups it sends.
//
// The linker routes the program's calls to pthread_mutex_lock and pthread_mutex_trylock, to
// juce::SpinLock::enter, to sem_wait and sem_timedwait, to the sleeps and sched_yield, and to
// sem_post through counting wrappers: std::mutex, juce::CriticalSection and
// juce::WaitableEvent all lock a pthread mutex, a juce::SpinLock enters through its enter()
// (taken outside the framework's core, where it is defined), and a semaphore waits or posts
// through the C library. Only the thread that opened a ScopedMutexCounter is counted, and
// only while the counter is open and not paused; every other thread locks freely.
#pragma once

#include <cstddef>

/** What the counting thread locked, waited for and woke while a counter was open. */
struct MutexCounts
{
    std::size_t locks = 0;          // pthread_mutex_lock
    std::size_t tryLocks = 0;       // pthread_mutex_trylock, whether it got the mutex or not
    std::size_t spinLocks = 0;      // juce::SpinLock::enter, whether it had to spin or not
    std::size_t waits = 0;          // sem_wait, sem_timedwait
    std::size_t sleeps = 0;         // nanosleep, clock_nanosleep, usleep, sched_yield

    std::size_t posts = 0;          // sem_post: a wake-up, not a wait (not in total())

    /** Every lock and wait: the counts that must stay 0 on the audio thread. */
    std::size_t total() const noexcept      { return locks + tryLocks + spinLocks + waits + sleeps; }

    MutexCounts& operator+= (const MutexCounts& other) noexcept
    {
        locks += other.locks;
        tryLocks += other.tryLocks;
        spinLocks += other.spinLocks;
        waits += other.waits;
        sleeps += other.sleeps;
        posts += other.posts;
        return *this;
    }
};

/** Counts the calling thread's locks, waits and wake-ups from construction to destruction.
    Counters do not nest.
*/
class ScopedMutexCounter
{
public:
    enum class Report
    {
        quiet,
        stackOfFirst    // prints the call stack of the first lock or wait
    };

    explicit ScopedMutexCounter (Report report = Report::stackOfFirst) noexcept;
    ~ScopedMutexCounter();

    /** What has been counted so far; reading it locks nothing. */
    MutexCounts getCounts() const noexcept;

    /** Leaves the calling thread's locks uncounted while it lives: for what the framework
        does on the audio thread around the plug-in's own code.
    */
    class Pause
    {
    public:
        Pause() noexcept;
        ~Pause();

        Pause (const Pause&) = delete;
        Pause& operator= (const Pause&) = delete;

    private:
        const bool wasCounting;
    };

    ScopedMutexCounter (const ScopedMutexCounter&) = delete;
    ScopedMutexCounter& operator= (const ScopedMutexCounter&) = delete;
};
