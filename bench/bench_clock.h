#ifndef MOSSFERN_BENCH_BENCH_CLOCK_H
#define MOSSFERN_BENCH_BENCH_CLOCK_H

// The benchmarks' clock, the performance counter, and the best of runs.

#include <windows.h>

inline double NowSeconds()
{
    static LARGE_INTEGER frequency = {};
    if (frequency.QuadPart == 0)
        QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline double NowMilliseconds()
{
    return 1000.0 * NowSeconds();
}

// `time` becomes the best when it is run 0's or lower than the best so far.
inline void KeepBest(double& best, double time, int run)
{
    if (run == 0 || time < best)
        best = time;
}

#endif
