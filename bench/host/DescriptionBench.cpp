// A project description file read and asked for the design name of every block, as the stand-in host's project
// data answers it, on 100,000 designs (about 4.5 MB) against the same on 10,000, in one run:
//   read and asked, per design   limit 2 x: the file read and registered as the project data, then its design
//                                object asked for the design of each block; the time per design may grow at most
//                                2 times with ten times the designs (a look-up that scans the designs grows 10)
//   asked again, per design      limit 2 x: the same questions on the file unchanged since it was read, which look
//                                at its stamp and read nothing
//   asked again / read and asked shown: what the questions cost beside a reading, on 100,000 designs
// Run it from a Release build without sanitizers: bench_description.

#include "bench/support/RoundTimes.h"
#include "platform/host/DescribedProjectData.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace NOLBENCH;

// One size of the measured description: its file and the times.
struct SSize {
    int designs = 0;
    std::string file;
    std::uintmax_t bytes = 0;
    std::shared_ptr<SkR::IProjectDesign> design; // asked again, the file unchanged
    std::vector<double> readAndAsk, askAgain;
};

SSize large, small;

std::string blockOf(int i) {
    return "BLK_" + std::to_string(i);
}

std::string designOf(int i) {
    return "design_" + std::to_string(i);
}

void prepare(SSize& size, int designs, const char* name) {
    size.designs = designs;
    const std::filesystem::path file = workDir("description-bench-") / name;
    size.file = file.string();
    {
        std::ofstream out(file, std::ios::binary);
        out << "<project flow=\"SK\" name=\"Board\">\n"
               "  <file busBrackets=\"[]\" database=\"db\" design=\"TOP\" snapshot=\"main\"/>\n"
               "  <bus name=\"DATA\">D[7:0],CLK</bus>\n";
        for (int i = 0; i < designs; ++i) {
            out << "  <design name=\"" << designOf(i) << "\" block=\"" << blockOf(i) << "\"";
            if (i % 10 == 0)
                out << " layoutTemplate=\"t" << i << ".tpl\"";
            out << "/>\n";
        }
        out << "</project>\n";
        if (!out)
            throw std::runtime_error("cannot write " + size.file);
    }
    // Written an hour ago, as a project's description is: a file written in the last seconds is read for every
    // question, since its stamp cannot tell a second write in the same tick of the file system's clock.
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    size.bytes = std::filesystem::file_size(file);
}

// The file read and registered as the process's project data, as the stand-in host opens a project, and the
// design object of that project data.
std::shared_ptr<SkR::IProjectDesign> readDesign(const SSize& size) {
    std::string error;
    if (!SkR::registerProjectDescription(size.file, error))
        throw std::runtime_error(error);
    const auto project = SkR::createInterface<SkR::IProjectData>();
    if (!project)
        throw std::runtime_error("no project data registered");
    return project->getDesign();
}

void askAll(const SSize& size, const SkR::IProjectDesign& design) {
    for (int i = 0; i < size.designs; ++i)
        if (design.getDesignName(blockOf(i)) != designOf(i))
            throw std::runtime_error("the design of " + blockOf(i) + " is not " + designOf(i));
}

void readAndAsk(benchmark::State& state, SSize& size) {
    timeRounds(state, size.readAndAsk, [&size] { askAll(size, *readDesign(size)); });
}

void askAgain(benchmark::State& state, SSize& size) {
    if (!size.design)
        size.design = readDesign(size);
    timeRounds(state, size.askAgain, [&size] { askAll(size, *size.design); });
}

void ReadAndAsk(benchmark::State& state) {
    readAndAsk(state, large);
}
void ReadAndAskSmall(benchmark::State& state) {
    readAndAsk(state, small);
}
void AskAgain(benchmark::State& state) {
    askAgain(state, large);
}
void AskAgainSmall(benchmark::State& state) {
    askAgain(state, small);
}

} // namespace

BENCHMARK(ReadAndAsk)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndAskSmall)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(AskAgain)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(AskAgainSmall)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    keepFreedMemory();
    int status = 0;
    try {
        prepare(large, 100000, "large.xml");
        prepare(small, 10000, "small.xml");
        // A round on each before the measured ones fills the allocator's pools and the caches.
        askAll(large, *readDesign(large));
        askAll(small, *readDesign(small));
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        large.design.reset();
        small.design.reset();
        if (large.readAndAsk.empty() || small.readAndAsk.empty() || large.askAgain.empty() || small.askAgain.empty())
            throw std::runtime_error("a filter left a measurement out; run all of them for the summary");
        std::printf("\nSummary (medians of processor time, same run; %ju bytes and %ju bytes of description):\n",
                    large.bytes, small.bytes);
        const double largeCount = large.designs, smallCount = small.designs;
        if (!reportRatio("read and asked, per design, 100,000 / 10,000", middleRound(large.readAndAsk) / largeCount,
                         middleRound(small.readAndAsk) / smallCount, 2, "us"))
            status = 1;
        if (!reportRatio("asked again, per design, 100,000 / 10,000", middleRound(large.askAgain) / largeCount,
                         middleRound(small.askAgain) / smallCount, 2, "us"))
            status = 1;
        reportShown("asked again / read and asked, 100,000", middleRound(large.askAgain), middleRound(large.readAndAsk),
                    "shown");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        status = 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(workDir("description-bench-"), ec);
    return status;
}
