// Counting the mutex locks that one thread takes.
//
// The linker routes the program's calls to pthread_mutex_lock and pthread_mutex_trylock through
// counting wrappers: std::mutex, juce::CriticalSection and juce::WaitableEvent all lock that
// way (a juce::SpinLock does not: it is an atomic flag). Only the thread that opened a
// ScopedMutexCounter is counted, and only while the counter is open and not paused; every
// other thread locks freely.
#pragma once

#include <cstddef>

/** What the counting thread locked while a counter was open. */
struct MutexCounts
{
    std::size_t locks = 0;          // pthread_mutex_lock
    std::size_t tryLocks = 0;       // pthread_mutex_trylock, whether it got the mutex or not

    std::size_t total() const noexcept      { return locks + tryLocks; }

    MutexCounts& operator+= (const MutexCounts& other) noexcept
    {
        locks += other.locks;
        tryLocks += other.tryLocks;
        return *this;
    }
};

/** Counts the calling thread's mutex locks from construction to destruction. Counters do
    not nest.
*/
class ScopedMutexCounter
{
public:
    enum class Report
    {
        quiet,
        stackOfFirst    // prints the call stack of the first lock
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
