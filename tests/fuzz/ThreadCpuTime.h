#pragma once

#include <ctime>

// Time bounds are measured in the CPU time of the calling thread: other
// processes on a shared build machine slow the wall clock, not this, while
// a call that loops or grows quadratically still runs it up.
class ThreadCpuTime
{
public:
    ThreadCpuTime() noexcept
        : started (now())
    {
    }

    double elapsedMilliseconds() const noexcept { return (now() - started) * 1.0e3; }

private:
    static double now() noexcept
    {
        timespec time{};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &time);
        return (double) time.tv_sec + (double) time.tv_nsec * 1.0e-9;
    }

    double started;
};
