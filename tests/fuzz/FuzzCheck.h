#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// A broken invariant is a crash: libFuzzer then keeps the input that broke it
// as a reproducer and prints this message above its own report.
[[noreturn]] inline void failFuzzCheck (const char* format, ...) __attribute__ ((format (printf, 1, 2)));

inline void failFuzzCheck (const char* format, ...)
{
    std::va_list arguments;
    va_start (arguments, format);
    std::fputs ("\n==== Broken invariant: ", stderr);
    std::vfprintf (stderr, format, arguments);
    std::fputs ("\n", stderr);
    va_end (arguments);
    std::abort();
}
