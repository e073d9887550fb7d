// Registering a new project in a layouts file that holds more projects than its maximum (20): the registration drops
// all but the 19 most recently opened and writes the file. Each project keeps one table layout of eight heads, so the
// file is shaped as a used one; the stamps are in no order.
//   Register, per project, 10,000 / 1,000   limit 2 x: the cost of a registration per project in the file at 10,000
//                                           projects against 1,000, so that making room grows with the file, not
//                                           with its square
//   Register / plain read                   limit 4 x: the registration at 10,000 projects against libxml2 reading
//                                           the same file into a tree and freeing it
// Run it from a Release build without sanitizers: bench_layouts.

#include "app/NOLLayouts.h"
#include "bench/support/DesignFixture.h"
#include "bench/support/RoundTimes.h"

#include <libxml/parser.h>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace NOLBENCH;
using NOL::NOLAPP::registerProject;
using NOL::NOLAPP::SNOLLayoutsProject;

constexpr int kMaximum = 20;

// One size: the file's text, where it is written, and the times.
struct SSize {
    int projects = 0;
    std::string text;
    std::string file;
    std::vector<double> registered, read;
};

SSize big, small;

std::string layoutsText(int projects) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROJECTS LAYOUTS_MAX_NUMBER=\"" +
                       std::to_string(kMaximum) + "\">\n";
    for (int p = 0; p < projects; ++p) {
        // A permutation of the stamps: 7919 is prime, so no two projects share one.
        const long long stamp = 1000000 + (static_cast<long long>(p) * 7919) % projects;
        text += "  <PROJECT NAME=\"Board " + std::to_string(p) + "\" ID=\"{PROJECT-" + std::to_string(p) +
                "}\" ACCESS_STAMP=\"" + std::to_string(stamp) + "\">\n    <DOC ID=\"" +
                std::to_string(4294967297LL + p) + "\">\n      <VIEW ORIENTATION=\"instances\">\n";
        for (int h = 0; h < 8; ++h)
            text += "        <ELEMENT TYPE=\"NORMAL\" ORDER=\"" + std::to_string(h) +
                    "\" WIDTH=\"80\" HEIGHT=\"22\" EXPAND_CHILD_TYPE=\"0\">" + std::to_string(8589934593LL + h) +
                    "</ELEMENT>\n";
        text += "      </VIEW>\n    </DOC>\n  </PROJECT>\n";
    }
    return text + "</PROJECTS>\n";
}

void prepare(SSize& size, int projects, const char* name) {
    size.projects = projects;
    size.text = layoutsText(projects);
    size.file = (workDir("layouts-bench-") / name).string();
}

void writeText(const SSize& size) {
    std::ofstream out(size.file, std::ios::binary | std::ios::trunc);
    out << size.text;
    if (!out)
        throw std::runtime_error("cannot write " + size.file);
}

void registerNew(benchmark::State& state, SSize& size) {
    timeRounds(
        state, size.registered,
        [&size] {
            if (!registerProject(SNOLLayoutsProject{size.file, "{PROJECT-NEW}", "New board", nullptr}, 2000000))
                throw std::runtime_error("the registration failed");
        },
        [&size] { writeText(size); });
    // The registration kept the 19 most recent projects and added the new one.
    std::ifstream in(size.file, std::ios::binary);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t count = 0;
    for (std::size_t at = after.find("<PROJECT "); at != std::string::npos; at = after.find("<PROJECT ", at + 1))
        ++count;
    if (count != kMaximum)
        throw std::runtime_error("the registration kept " + std::to_string(count) + " projects");
}

void plainRead(benchmark::State& state, SSize& size) {
    timeRounds(
        state, size.read,
        [&size] {
            xmlDocPtr document = xmlReadFile(size.file.c_str(), nullptr, 0);
            if (!document)
                throw std::runtime_error("libxml2 cannot read the file");
            xmlFreeDoc(document);
        },
        [&size] { writeText(size); });
}

void Register(benchmark::State& state) {
    registerNew(state, big);
}
void RegisterSmall(benchmark::State& state) {
    registerNew(state, small);
}
void PlainRead(benchmark::State& state) {
    plainRead(state, big);
}

} // namespace

BENCHMARK(Register)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainRead)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(RegisterSmall)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    keepFreedMemory();
    int status = 0;
    try {
        prepare(big, 10000, "big.xml");
        prepare(small, 1000, "small.xml");
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        if (big.registered.empty() || big.read.empty() || small.registered.empty())
            throw std::runtime_error("a filter left a measurement out; run all of them for the summary");
        std::printf("\nSummary (medians of processor time, same run; %zu and %zu bytes of layouts file):\n",
                    big.text.size(), small.text.size());
        // Per project in microseconds.
        const bool perProject =
            reportRatio("register per project, 10,000 / 1,000", middleRound(big.registered) / big.projects,
                        middleRound(small.registered) / small.projects, 2, "us");
        const bool againstRead =
            reportRatio("register / plain libxml2 read, 10,000", middleRound(big.registered), middleRound(big.read), 4);
        if (!perProject || !againstRead)
            status = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        status = 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(workDir("layouts-bench-"), ec);
    return status;
}
