#pragma once

// Paired timing for benchmarks on a shared, loaded machine: the work and its anchor run in
// turns, each in CPU time, and their medians (and minima) are compared. A release build
// measures; the smoke run of the test build (debug, sanitizers) only shows that every case
// runs, on inputs a hundredth or a thousandth of the size.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace BenchPairs {

#ifdef NDEBUG
inline constexpr bool kFull = true;
inline constexpr int kPairs = 7;
#else
inline constexpr bool kFull = false;
inline constexpr int kPairs = 1;
#endif

// CPU seconds of this thread.
inline double threadCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// CPU seconds, user and system, of the waited-for child processes.
inline double childrenCpu()
{
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec)
           + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) * 1e-6;
}

// CPU seconds of one call in this thread.
inline double cpuOf(const std::function<void()>& work)
{
    const double start = threadCpu();
    work();
    return threadCpu() - start;
}

struct Stats
{
    double min = 0;
    double median = 0;
};

inline Stats statsOf(std::vector<double> v)
{
    Stats s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    s.min = v.front();
    const size_t n = v.size();
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return s;
}

struct Pair
{
    Stats own;
    Stats anchor;
    // Own time against the anchor's, medians.
    double ratio() const { return anchor.median > 0 ? own.median / anchor.median : 0; }
};

// `own` and `anchor` each return the CPU seconds of one run; they take turns `pairs` times.
inline Pair runPairs(const std::function<double()>& own, const std::function<double()>& anchor,
                     int pairs = kPairs)
{
    std::vector<double> a, b;
    for (int i = 0; i < pairs; ++i) {
        a.push_back(own());
        b.push_back(anchor());
    }
    return {statsOf(a), statsOf(b)};
}

// Counters "<name>_ms" (median) and "<name>_min_ms" for both sides of a pair.
inline void report(benchmark::State& st, const Pair& p, const std::string& own,
                   const std::string& anchor)
{
    st.counters[own + "_ms"] = p.own.median * 1e3;
    st.counters[own + "_min_ms"] = p.own.min * 1e3;
    st.counters[anchor + "_ms"] = p.anchor.median * 1e3;
    st.counters[anchor + "_min_ms"] = p.anchor.min * 1e3;
}

}  // namespace BenchPairs
