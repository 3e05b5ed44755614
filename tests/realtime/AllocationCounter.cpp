// Counting one thread's heap use: operator new and delete, and the wrapped C allocator.
#include "AllocationCounter.h"
#include "ThreadCounting.h"

#include <algorithm>
#include <cstdlib>
#include <new>

// The real allocator, reached through the linker's --wrap of malloc, calloc, realloc and free:
// __real_x is the C library's x (or the sanitizer's), and every call to x elsewhere in the
// program lands in __wrap_x.
extern "C"
{
// The real functions, which reach the C library without being counted. Every counting path below
// frees and allocates through these.
void* __real_malloc (std::size_t size);
void* __real_calloc (std::size_t count, std::size_t size);
void* __real_realloc (void* pointer, std::size_t size);
void __real_free (void* pointer);

// These carry C linkage so their names match what the linker's wrapping expects.
void* __wrap_malloc (std::size_t size);
void* __wrap_calloc (std::size_t count, std::size_t size);
void* __wrap_realloc (void* pointer, std::size_t size);
void __wrap_free (void* pointer);
}

namespace
{
// The state is per thread, so allocations made on other threads never touch a counter's tallies.
thread_local ThreadCounting::State<AllocationCounts> threadState {};

// Selects which tally to increment by pointer to member. The name is passed on for
// ThreadCounting's report.
void count (std::size_t AllocationCounts::* which, const char* what) noexcept
{
    ThreadCounting::count (threadState, which, what);
}

[[noreturn]] void outOfMemory()
{
    throw std::bad_alloc();
}

// Follows the operator new protocol: a zero size is raised to 1 so the result is non-null, and
// each failure calls the new handler before retrying. The call goes to the real malloc, so one new
// counts as operatorNews and not also as malloc.
void* allocate (std::size_t size)
{
    count (&AllocationCounts::operatorNews, "operator new");

    for (;;)
    {
        if (auto* pointer = __real_malloc (std::max<std::size_t> (size, 1)))
            return pointer;

        if (const auto handler = std::get_new_handler())
            handler();
        else
            outOfMemory();
    }
}

void* allocate (std::size_t size, std::align_val_t alignment)
{
    count (&AllocationCounts::operatorNews, "operator new");

    // posix_memalign accepts only power-of-two alignments that are multiples of sizeof (void*).
    // Smaller requests, such as 4, are raised to that size.
    const auto align = std::max (static_cast<std::size_t> (alignment), sizeof (void*));

    for (;;)
    {
        void* pointer = nullptr;

        // posix_memalign is not one of the wrapped functions, so this adds no malloc count.
        if (posix_memalign (&pointer, align, std::max<std::size_t> (size, 1)) == 0)
            return pointer;

        if (const auto handler = std::get_new_handler())
            handler();
        else
            outOfMemory();
    }
}

void* allocateOrNull (std::size_t size) noexcept
{
    // The nothrow forms turn bad_alloc into a null result. That includes a bad_alloc thrown by a
    // new handler.
    try
    {
        return allocate (size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void* allocateOrNull (std::size_t size, std::align_val_t alignment) noexcept
{
    try
    {
        return allocate (size, alignment);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

void release (void* pointer) noexcept
{
    // Deleting null does nothing and is not counted.
    if (pointer == nullptr)
        return;

    count (&AllocationCounts::operatorDeletes, "operator delete");
    // The real free is used, so one delete counts only as operatorDeletes.
    __real_free (pointer);
}
} // namespace

//==============================================================================
ScopedAllocationCounter::ScopedAllocationCounter (Report report) noexcept
{
    auto& state = threadState;
    // The counts are zeroed before counting is switched on. A counter made inside another one's
    // scope therefore restarts the outer tallies, and its destruction stops counting for both.
    state.counts = {};
    state.reportFirst = report == Report::stackOfFirst;
    state.counting = true;
}

ScopedAllocationCounter::~ScopedAllocationCounter()
{
    // Counting stops, but the tallies stay in the thread's state until the next counter is
    // constructed.
    threadState.counting = false;
}

AllocationCounts ScopedAllocationCounter::getCounts() const noexcept
{
    // This reads the calling thread's state, so it reflects this counter only when called on the
    // thread that constructed it.
    return threadState.counts;
}

//==============================================================================
void* operator new (std::size_t size)                                          { return allocate (size); }
// Each array and nothrow form uses the same helper as its single-object form, so all of them add
// to operatorNews.
void* operator new[] (std::size_t size)                                        { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept          { return allocateOrNull (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept        { return allocateOrNull (size); }
void* operator new (std::size_t size, std::align_val_t alignment)              { return allocate (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment)            { return allocate (size, alignment); }

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateOrNull (size, alignment);
}

void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return allocateOrNull (size, alignment);
}

// Every delete form, whatever size or alignment it is given, goes to release. That counts once and
// frees through the real free.
void operator delete (void* pointer) noexcept                                              { release (pointer); }
void operator delete[] (void* pointer) noexcept                                            { release (pointer); }
void operator delete (void* pointer, const std::nothrow_t&) noexcept                       { release (pointer); }
void operator delete[] (void* pointer, const std::nothrow_t&) noexcept                     { release (pointer); }
void operator delete (void* pointer, std::size_t) noexcept                                 { release (pointer); }
void operator delete[] (void* pointer, std::size_t) noexcept                               { release (pointer); }
void operator delete (void* pointer, std::align_val_t) noexcept                            { release (pointer); }
void operator delete[] (void* pointer, std::align_val_t) noexcept                          { release (pointer); }
void operator delete (void* pointer, std::size_t, std::align_val_t) noexcept               { release (pointer); }
void operator delete[] (void* pointer, std::size_t, std::align_val_t) noexcept             { release (pointer); }
void operator delete (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept     { release (pointer); }
void operator delete[] (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept   { release (pointer); }

//==============================================================================
void* __wrap_malloc (std::size_t size)
{
    // Counted only while a counter is active on this thread, then passed on unchanged.
    count (&AllocationCounts::mallocs, "malloc");
    return __real_malloc (size);
}

void* __wrap_calloc (std::size_t numElements, std::size_t size)
{
    count (&AllocationCounts::mallocs, "calloc");
    return __real_calloc (numElements, size);
}

void* __wrap_realloc (void* pointer, std::size_t size)
{
    // A realloc counts as one malloc, whatever the pointer and size.
    count (&AllocationCounts::mallocs, "realloc");
    return __real_realloc (pointer, size);
}

void __wrap_free (void* pointer)
{
    // free(nullptr) is still passed to the real free but is not counted, matching release.
    if (pointer != nullptr)
        count (&AllocationCounts::frees, "free");

    __real_free (pointer);
}
