#pragma once

// What the benchmarks share: the generated design they measure on (platform/standin/GeneratedDesign.h, which the
// stand-in host's sample generator writes too) and the small helpers around it.

#include "platform/standin/GeneratedDesign.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace NOLBENCH {

inline double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double mean(const std::vector<double>& v) {
    return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

// The processor seconds this process has used, all threads: beside the wall time, the figure a loaded machine
// skews least.
inline double processorSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Freed memory stays with the process between rounds, as it does in a long-running host. Otherwise the C library
// hands the megabytes of a large shape back to the system after every round and each round pays a page fault per
// 4 KB again, which on a virtual machine costs more than the work itself, and a small shape, which stays below the
// return threshold, does not: a ratio of the two would measure the machine, not the code.
inline void keepFreedMemory() {
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

// A directory of this process under the temporary directory, made on first use.
inline std::filesystem::path workDir(const char* prefix) {
    static const std::filesystem::path dir = [prefix] {
        auto d = std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// A value of /proc/self/status in kB ("VmHWM:" ...), -1 when absent.
inline long statusKB(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::string(key).size());
    return -1;
}

// One line of a summary: a measured mean against its baseline's (both in seconds, shown in `unit`, "ms" or "us"),
// their ratio and the limit, "ok" or "OVER". True when the ratio keeps the limit.
inline bool reportRatio(const char* what, double mine, double base, double limit, const char* unit = "ms") {
    const double scale = std::strcmp(unit, "us") == 0 ? 1e6 : 1e3;
    const double ratio = base > 0 ? mine / base : 0;
    std::printf("  %-46s %10.2f %s vs %10.2f %s  ratio %.2f  (limit %g) %s\n", what, mine * scale, unit, base * scale,
                unit, ratio, limit, ratio <= limit ? "ok" : "OVER");
    return ratio <= limit;
}

// The same for a ratio that is shown beside the limited ones, with a note in place of the limit.
inline void reportShown(const char* what, double mine, double base, const char* note, const char* unit = "ms") {
    const double scale = std::strcmp(unit, "us") == 0 ? 1e6 : 1e3;
    std::printf("  %-46s %10.2f %s vs %10.2f %s  ratio %.2f  (%s)\n", what, mine * scale, unit, base * scale, unit,
                base > 0 ? mine / base : 0, note);
}

} // namespace NOLBENCH
