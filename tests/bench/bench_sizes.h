#pragma once

// The inputs of a benchmark by size argument: each made on first use and kept for the run. The
// smoke run of the test build takes a tenth of each size.

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

#include "bench/pair_timing.h"

namespace BenchSizes {

inline int scaled(const benchmark::State& st) { return int(st.range(0)) / (BenchPairs::kFull ? 1 : 10); }

template <class Fixture>
Fixture& fixture(int size)
{
    static std::map<int, std::unique_ptr<Fixture>> made;
    std::unique_ptr<Fixture>& f = made[size];
    if (!f)
        f = std::make_unique<Fixture>(size);
    return *f;
}

}  // namespace BenchSizes
