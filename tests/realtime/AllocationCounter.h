// Counting the heap allocations that one thread makes.
//
// This test program replaces the global operator new and delete (every form), and the linker
// routes the program's calls to malloc, calloc, realloc and free through counting wrappers as
// well: JUCE's containers (MidiBuffer, Array, HeapBlock) take their storage from malloc, not
// from operator new. Only the thread that opened a ScopedAllocationCounter is counted, and only
// while the counter is open; every other thread (the MIDI send thread, JUCE's threads)
// allocates freely.
#pragma once

#include <cstddef>

/** What the counting thread asked of the heap while a counter was open. */
struct AllocationCounts
{
    std::size_t operatorNews = 0;       // every form of operator new and new[]
    std::size_t operatorDeletes = 0;    // every form of operator delete and delete[]
    std::size_t mallocs = 0;            // malloc, calloc and realloc
    std::size_t frees = 0;              // free of a pointer other than null

    std::size_t allocations() const noexcept    { return operatorNews + mallocs; }
    std::size_t deallocations() const noexcept  { return operatorDeletes + frees; }
    std::size_t total() const noexcept          { return allocations() + deallocations(); }

    AllocationCounts& operator+= (const AllocationCounts& other) noexcept
    {
        operatorNews += other.operatorNews;
        operatorDeletes += other.operatorDeletes;
        mallocs += other.mallocs;
        frees += other.frees;
        return *this;
    }
};

/** Counts the calling thread's allocations and deallocations from construction to
    destruction. Counters do not nest.
*/
class ScopedAllocationCounter
{
public:
    enum class Report
    {
        quiet,
        stackOfFirst    // prints the call stack of the first allocation or deallocation
    };

    explicit ScopedAllocationCounter (Report report = Report::stackOfFirst) noexcept;
    ~ScopedAllocationCounter();

    /** What has been counted so far; reading it allocates nothing. */
    AllocationCounts getCounts() const noexcept;

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;
};
