#ifndef MOSSFERN_BENCH_IMAGING_TIMING_H
#define MOSSFERN_BENCH_IMAGING_TIMING_H

// Side-by-side timing for the imaging benchmarks: every operation is timed
// against one single-threaded memcpy of a 1920 x 1080 picture's 32-bit
// pixels, the two alternating in one loop so both see the same machine
// state, and reported as the ratio of their medians.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

constexpr int kBenchWidth = 1920;
constexpr int kBenchHeight = 1080;
constexpr int kBenchRuns = 41;

class MemcpyReference {
public:
    MemcpyReference()
        : source_(static_cast<std::size_t>(kBenchWidth) * kBenchHeight, 0xFF336699u), target_(source_.size(), 0u)
    {
    }
    void Run() { std::memcpy(target_.data(), source_.data(), source_.size() * 4); }

private:
    std::vector<std::uint32_t> source_;
    std::vector<std::uint32_t> target_;
};

template <typename Work>
double SecondsOf(Work& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Prints one line: the operation, its median time, the reference's, their
// ratio and the goal (none when goal is 0).
template <typename Work>
void ReportRatio(const char* name, double goal, Work work)
{
    MemcpyReference reference;
    auto copy = [&] { reference.Run(); };
    work();  // first touch of every block outside the timing
    copy();
    std::vector<double> work_times;
    std::vector<double> copy_times;
    for (int i = 0; i < kBenchRuns; ++i) {
        copy_times.push_back(SecondsOf(copy));
        work_times.push_back(SecondsOf(work));
    }
    const double work_median = Median(work_times);
    const double copy_median = Median(copy_times);
    std::printf("%-48s %8.3f ms  memcpy %7.3f ms  ratio %5.2f", name, work_median * 1e3, copy_median * 1e3,
                work_median / copy_median);
    if (goal > 0) {
        std::printf("  (goal <= %.1f)", goal);
    }
    std::printf("\n");
    std::fflush(stdout);
}

#endif
