// Reading and writing connectivity files, each against its baseline in the same run, on a generated table of 25
// components (three header keys each) and 2,000 pins per component: 10,000 nets on 5 components each, one net in
// twenty twice on one of them; about 0.6 MB of text.
//   ReadFile / ReadLines         limit 3 x: the file reader into an empty table against std::getline over the same
//                                file, each line split at its TABs into strings
//   WriteFile / WriteLines       limit 3 x: the file writer against writing the same fields, prepared as lines, to
//                                a binary file stream with a TAB between fields and CR LF after each line
//   per byte, 50,000 / 5,000 pins  limit 1.5 x for both: the cost per byte of the text against the same shape 10
//                                times smaller, so that no cost grows faster than the text
// Run it from a Release build without sanitizers: bench_exchange.

#include "bench/support/RoundTimes.h"
#include "gridcmd/NOLConnectivityStream.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using NOL::CNOLConnectivityFileReader;
using NOL::CNOLConnectivityFileWriter;
using NOL::CNOLConnectivityTable;

namespace {

using namespace NOLBENCH;

constexpr int kRecords = 25;
constexpr int kNetsPerRecord = 5;

// One size of the measured shape: its table, its text on disk, the lines of that text, and the times.
struct SSize {
    CNOLConnectivityTable table;
    std::filesystem::path file;
    std::uintmax_t bytes = 0;
    std::vector<std::vector<std::string>> lines;
    std::vector<double> read, readLines, write, writeLines;
};

SSize big, small;

CNOLConnectivityTable generatedTable(int nets) {
    CNOLConnectivityTable table;
    for (int r = 1; r <= kRecords; ++r) {
        table.addRecord();
        table.setHeader(r, "Part Number", "PN-" + std::to_string(r % 7));
        table.setHeader(r, "Partition", r % 2 ? "CORE" : "");
        table.setHeader(r, "Symbol Name", "U" + std::to_string(r));
    }
    for (int n = 0; n < nets; ++n) {
        const std::string name = "NET_" + std::to_string(n);
        for (int i = 0; i < kNetsPerRecord; ++i) {
            // One net in twenty has its last pin on its first component again.
            const int slot = (n % 20 == 0 && i == kNetsPerRecord - 1) ? 0 : i;
            const int record = 1 + (n * kNetsPerRecord + slot) % kRecords;
            table.addEntry(record, {name, std::to_string(1 + (n * 7 + i) % 400), 1 + n});
        }
    }
    return table;
}

void prepare(SSize& size, int nets, const char* name) {
    size.table = generatedTable(nets);
    size.file = workDir("exchange-bench-") / name;
    CNOLConnectivityFileWriter writer(size.file.string());
    if (!writer.write(size.table))
        throw std::runtime_error(writer.getError().message);
    size.bytes = std::filesystem::file_size(size.file);
    std::ifstream in(size.file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        line.pop_back(); // CR
        std::vector<std::string>& fields = size.lines.emplace_back();
        std::size_t from = 0;
        for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            fields.push_back(line.substr(from, tab - from));
        fields.push_back(line.substr(from));
    }
}

void readFile(benchmark::State& state, SSize& size) {
    timeRounds(state, size.read, [&size] {
        CNOLConnectivityTable table;
        CNOLConnectivityFileReader reader(size.file.string());
        if (!reader.read(table) || table.getRecordCount() != kRecords)
            throw std::runtime_error("the file does not read back");
        benchmark::DoNotOptimize(table);
    });
}

void readLines(benchmark::State& state, SSize& size) {
    timeRounds(state, size.readLines, [&size] {
        std::ifstream in(size.file, std::ios::binary);
        std::vector<std::vector<std::string>> lines;
        std::string line;
        while (std::getline(in, line)) {
            std::vector<std::string>& fields = lines.emplace_back();
            std::size_t from = 0;
            for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
                fields.push_back(line.substr(from, tab - from));
            fields.push_back(line.substr(from));
        }
        benchmark::DoNotOptimize(lines);
    });
}

void writeFile(benchmark::State& state, SSize& size) {
    const std::string out = (workDir("exchange-bench-") / "written.nfs").string();
    timeRounds(state, size.write, [&size, &out] {
        CNOLConnectivityFileWriter writer(out);
        if (!writer.write(size.table))
            throw std::runtime_error(writer.getError().message);
    });
}

void writeLines(benchmark::State& state, SSize& size) {
    const std::filesystem::path out = workDir("exchange-bench-") / "lines.nfs";
    timeRounds(state, size.writeLines, [&size, &out] {
        std::ofstream stream(out, std::ios::binary | std::ios::trunc);
        for (const std::vector<std::string>& fields : size.lines) {
            for (std::size_t i = 0; i < fields.size(); ++i) {
                if (i > 0)
                    stream << '\t';
                stream << fields[i];
            }
            stream << "\r\n";
        }
    });
}

void ReadFile(benchmark::State& state) {
    readFile(state, big);
}
void ReadLines(benchmark::State& state) {
    readLines(state, big);
}
void WriteFile(benchmark::State& state) {
    writeFile(state, big);
}
void WriteLines(benchmark::State& state) {
    writeLines(state, big);
}
void ReadFileSmall(benchmark::State& state) {
    readFile(state, small);
}
void ReadLinesSmall(benchmark::State& state) {
    readLines(state, small);
}
void WriteLinesSmall(benchmark::State& state) {
    writeLines(state, small);
}
void WriteFileSmall(benchmark::State& state) {
    writeFile(state, small);
}

void summary(const char* what, double measured, double baseline, const char* unit, double scale, double limit,
             int& status) {
    const double ratio = measured / baseline;
    std::printf("  %-38s %9.3f %-4s vs %9.3f %-4s  ratio %.2f", what, measured * scale, unit, baseline * scale, unit,
                ratio);
    if (limit > 0) {
        std::printf("  (limit %.1f) %s", limit, ratio <= limit ? "ok" : "OVER");
        if (ratio > limit)
            status = 1;
    }
    std::printf("\n");
}

} // namespace

BENCHMARK(ReadFile)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadLines)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteFile)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteLines)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadFileSmall)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadLinesSmall)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriteFileSmall)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriteLinesSmall)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    keepFreedMemory();
    int status = 0;
    try {
        prepare(big, 10000, "big.nfs");
        prepare(small, 1000, "small.nfs");
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        if (big.read.empty() || big.readLines.empty() || big.write.empty() || big.writeLines.empty() ||
            small.read.empty() || small.readLines.empty() || small.write.empty() || small.writeLines.empty())
            throw std::runtime_error("a filter left a measurement out; run all of them for the summary");
        std::printf("\nSummary (medians of processor time, same run; %ju bytes and %ju bytes of text):\n", big.bytes,
                    small.bytes);
        summary("read file / getline and split", middleRound(big.read), middleRound(big.readLines), "ms", 1e3, 3,
                status);
        summary("write file / plain field writes", middleRound(big.write), middleRound(big.writeLines), "ms", 1e3, 3,
                status);
        const double bigBytes = static_cast<double>(big.bytes), smallBytes = static_cast<double>(small.bytes);
        summary("read per byte, 50,000 / 5,000 pins", middleRound(big.read) / bigBytes,
                middleRound(small.read) / smallBytes, "ns/B", 1e9, 1.5, status);
        summary("write per byte, 50,000 / 5,000 pins", middleRound(big.write) / bigBytes,
                middleRound(small.write) / smallBytes, "ns/B", 1e9, 1.5, status);
        std::printf("The baselines' own growth, for reference:\n");
        summary("getline per byte, 50,000 / 5,000 pins", middleRound(big.readLines) / bigBytes,
                middleRound(small.readLines) / smallBytes, "ns/B", 1e9, 0, status);
        summary("field writes per byte, 50,000 / 5,000", middleRound(big.writeLines) / bigBytes,
                middleRound(small.writeLines) / smallBytes, "ns/B", 1e9, 0, status);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        status = 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(workDir("exchange-bench-"), ec);
    return status;
}
