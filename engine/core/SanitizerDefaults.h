#pragma once
// The defaults a sanitized program starts with, defined once here and included
// by exactly one source of each program (the game's entry point, the tests' start
// file). Nothing is defined in a build without the address sanitizer.
//
// The leak checker looks at the whole process:
// - the desktop bus library the window system loads keeps a buffer it never
//   frees, which is not the game's to free;
// - the leak checker does not follow the thread-local blocks of libraries loaded
//   at run time (the OpenGL driver's): its runtime guesses a block's bounds from
//   the bytes before it, and where an allocation happens to sit 16 bytes into a
//   page it reads the allocator's own header as bounds and crashes scanning them
//   ("Tracer caught signal 11" at exit, one run in a few hundred). Not following
//   them can only report more, never hide a leak: those blocks are roots, not
//   leaks.

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QR_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QR_LEAK_CHECKED 1
#endif

#ifdef QR_LEAK_CHECKED
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
#endif
