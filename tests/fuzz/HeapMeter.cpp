#include "HeapMeter.h"

#include <sanitizer/allocator_interface.h>
#include <sanitizer/common_interface_defs.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace heapMeter
{
namespace
{
// Framework threads (its timer thread) allocate too, rarely; counting them
// as well keeps the figures an upper bound.
std::atomic<bool> measuring{false};
std::atomic<long long> live{0};
std::atomic<long long> startLive{0};
std::atomic<long long> peak{0};
std::atomic<long long> bound{0};

// Inside the allocator's hook: no allocation, so the message goes out with write().
[[noreturn]] void failFromHook (long long reached)
{
    measuring = false;
    char message[200];
    const auto length = std::snprintf (message, sizeof (message),
                                       "\n==== Broken invariant: one input holds %lld live heap bytes, "
                                       "over the bound of %lld; allocated here:\n",
                                       reached, bound.load());
    if (length > 0)
        (void) ! write (STDERR_FILENO, message, (size_t) length);
    __sanitizer_print_stack_trace();
    std::abort();
}

void onMalloc (const volatile void*, size_t size)
{
    const auto nowLive = live.fetch_add ((long long) size, std::memory_order_relaxed) + (long long) size;

    if (! measuring.load (std::memory_order_relaxed))
        return;

    const auto above = nowLive - startLive.load (std::memory_order_relaxed);
    auto previous = peak.load (std::memory_order_relaxed);

    while (above > previous && ! peak.compare_exchange_weak (previous, above, std::memory_order_relaxed))
    {
    }

    if (above > bound.load (std::memory_order_relaxed))
        failFromHook (above);
}

void onFree (const volatile void* pointer)
{
    // The hook runs before the block is released, so its size is still known.
    if (pointer != nullptr && __sanitizer_get_ownership (const_cast<const void*> (pointer)))
        live.fetch_sub ((long long) __sanitizer_get_allocated_size (const_cast<const void*> (pointer)),
                        std::memory_order_relaxed);
}
} // namespace

void install() { __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree); }

void start (size_t peakBound)
{
    bound = (long long) peakBound;
    startLive = live.load();
    peak = 0;
    measuring = true;
}

size_t stop()
{
    measuring = false;
    return (size_t) peak.load();
}
} // namespace heapMeter
