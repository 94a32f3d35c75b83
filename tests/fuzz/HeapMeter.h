#pragma once

#include <cstddef>

// Measures the heap one fuzz input takes, through the sanitizer allocator's
// hooks: the peak of live bytes above what was live when the input began.
// An allocation that takes it past the bound stops the process at once, with
// the stack of that allocation, before a runaway request can exhaust memory.
namespace heapMeter
{
// Installs the hooks; once per process.
void install();

// Starts measuring an input; allocations beyond peakBound live bytes fail it.
void start (size_t peakBound);

// Stops measuring and returns the peak.
size_t stop();
} // namespace heapMeter
