#pragma once

// Google Benchmark rounds timed in processor time, kept for a summary of ratios, and their median.

#include "bench/support/BenchSupport.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstddef>
#include <functional>
#include <vector>

namespace NOLBENCH {

// Processor time: the machine this runs on is often busy with builds, which skew wall time most. `before` runs
// untimed ahead of each round.
inline void timeRounds(benchmark::State& state, std::vector<double>& times, const std::function<void()>& work,
                       const std::function<void()>& before = nullptr) {
    for (auto _ : state) {
        if (before)
            before();
        const double start = processorSeconds();
        work();
        const double t = processorSeconds() - start;
        times.push_back(t);
        state.SetIterationTime(t);
    }
}

// The middle of the rounds: a round that a busy machine slowed does not move it.
inline double middleRound(std::vector<double> times) {
    std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
    return times[times.size() / 2];
}

} // namespace NOLBENCH
