#pragma once

// The run of a benchmark that measures the generated design against the same design generated some times smaller, in
// one process: both designs written into a work directory of the benchmark's own, each opened once, a warm-up round
// on each, the registered benchmarks, then a summary of ratios against their limits and the work directory removed.

#include "bench/support/DesignFixture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace NOLBENCH {

// One line of the summary: the mean of `mine` against the mean of `base`, limited to `limit` times.
struct SRatioLine {
    const char* what;
    const std::vector<double>& mine;
    const std::vector<double>& base;
    double limit;
    const char* unit = "ms";
};

// The file of one of the two designs in the benchmark's work directory (prefix "grid-bench-" and the like).
inline std::string largeSmallFile(const char* prefix, const char* which) {
    return (workDir(prefix) / (std::string(which) + ".qdb")).string();
}

// Writes the designs "<name>-large" and "<name>-small" (the second `smaller` times smaller), opens each as a
// `Design(file, designName)` into `large` and `small`, runs `warm` once on each, then the registered benchmarks; the
// designs close before the summary. Prints the `heading` and each line whose vectors both hold figures. Answers the
// exit status: 1 when the set-up or a benchmark threw, or a ratio is over its limit.
template <class Design>
int runLargeSmall(int argc, char** argv, const char* prefix, const std::string& name, int smaller,
                  std::unique_ptr<Design>& large, std::unique_ptr<Design>& small,
                  const std::function<void(Design&)>& warm, const std::function<std::string()>& heading,
                  const std::vector<SRatioLine>& summary) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int status = 0;
    try {
        const DesignShape shape;
        writeGeneratedDesign(largeSmallFile(prefix, "large"), name + "-large", "[7:0]", shape);
        writeGeneratedDesign(largeSmallFile(prefix, "small"), name + "-small", "[7:0]", shape.scaled(smaller));
        large = std::make_unique<Design>(largeSmallFile(prefix, "large"), name + "-large");
        small = std::make_unique<Design>(largeSmallFile(prefix, "small"), name + "-small");
        // A round on each before the measured ones fills the allocator's pools and the caches.
        warm(*large);
        warm(*small);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        status = 1;
    }
    large.reset();
    small.reset();
    bool printed = false;
    for (const SRatioLine& line : summary) {
        if (line.mine.empty() || line.base.empty())
            continue;
        if (!printed)
            std::printf("\n%s\n", heading().c_str());
        printed = true;
        if (!reportRatio(line.what, mean(line.mine), mean(line.base), line.limit, line.unit))
            status = 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(workDir(prefix), ec);
    return status;
}

} // namespace NOLBENCH
