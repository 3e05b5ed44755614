// The AddressSanitizer settings every test program that loads a built bundle starts with.
//
// The bundles' thread_local variables live in blocks of dynamic TLS, which glibc allocates
// with malloc when a thread first touches them. GCC 12's sanitizer runtime notes each such
// block to scan it for pointers at the leak check, and guesses the block's size from a
// header it expects 16 bytes before the block whenever the block starts 16 bytes into a
// page. A malloc'd block can start there too; the "header" is then heap bytes, and the leak
// check at exit scans from an address like 0x611 and dies with "Tracer caught signal 11".
// Whether it happens depends only on where the heap puts that block, so it comes and goes
// with a path's length or the environment. Not intercepting __tls_get_addr leaves those
// blocks unnoted: they are malloc'd by the loader, which the leak check counts as
// reachable, and anything they alone point to would show up as a leak, not be hidden.
// ASAN_OPTIONS set by whoever runs the program still come after these.

extern "C" const char* __asan_default_options();

extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
