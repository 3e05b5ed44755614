// The stack report the allocation and mutex counters print for the first call they count.
#include "ThreadCounting.h"

#include <cstdio>

#include <execinfo.h>

// Present when the program runs with a sanitizer: prints the caller's stack, symbolised.
extern "C" void __sanitizer_print_stack_trace() __attribute__ ((weak));

void ThreadCounting::printStack (const char* what) noexcept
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
