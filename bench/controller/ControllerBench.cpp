// A two-phase operation whose body renames 10 nets, run by the controller on the generated design (10,000
// instances with 200,000 pins, 50,000 nets, 2,000 buses of 8 nets listed in the project's bus contents, a ground net
// on 10,000 pins and a drawn copy of the top block), in the same run against:
//   TwoPhaseSmall  the same body on the same design 50 times smaller   limit 2 x: the runner's refreshes and
//                  interceptors cost what changed, not what exists
//   PlainWrite     the database substitute writing the same 10 records in one transaction   limit 3 x
// Run it from a Release build without sanitizers: bench_controller.

#include "bench/support/DesignFixture.h"
#include "controller/NOLController.h"
#include "controller/NOLControllerImpl.h"
#include "datastore/NOLData.h"
#include "history/NOLDataFuncRun.h"
#include "history/NOLHistory.h"
#include "model/NOLBusContents.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLTypePredicates.h"
#include "platform/quarry/Quarry.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Quarry;
using NOL::NOLCTRL::CNOLController;
using NOL::NOLDATALAYER::CNOLData;
using NOL::NOLDATALAYER::CNOLObjectUID;

namespace {

using namespace NOLBENCH;

constexpr int kRecords = 10;
constexpr int kSmaller = 50;
constexpr int kRuns = 200;
// Runs before the measured ones: the first runs of a process fill the allocator's pools and the record caches.
constexpr int kWarmUp = 20;

const DesignShape large{kNets, kComps, kBuses, true, true};

std::string designFile(const char* name) {
    return (workDir("controller-bench-") / (std::string(name) + ".qdb")).string();
}

// A design open in the host and in the engine, TOP loaded, with a controller over the engine's provider.
class OpenDesign : public CDesignFixture {
public:
    OpenDesign(const std::string& file, const std::string& name, const DesignShape& shape) : CDesignFixture(file) {
        openInEngine(name, generatedBusContents("[7:0]", shape), shape.drawnCopy);
        controller = std::make_unique<CNOLController>(data.get(), nullptr, nullptr, &history);
        for (int i = 0; i < 2 * kRecords; ++i)
            nets.push_back(findNet(numbered("N", i)));
    }
    ~OpenDesign() { controller.reset(); }

    // One two-phase run renaming the first kRecords nets; the names flip between runs.
    double runTwoPhase() {
        flip = !flip;
        NOL::NOLCTRL::CNOLController::Impl& impl = *controller->getImpl();
        struct Body final : NOL::NOLCTRL::CNOLController::Impl::CFunc {
            Body(OpenDesign& d, NOL::NOLCTRL::CNOLController::Impl* impl) : CFunc(impl), design(d) {}
            bool execute() override {
                return m_impl->runDirect([&] {
                    for (int i = 0; i < kRecords; ++i)
                        if (!NOL::NOLDATALAYER::runSetNameFunc(design.data.get(), m_impl->getDispatcher(), true,
                                                               design.nets[i], design.name(i)))
                            return false;
                    return true;
                });
            }
            OpenDesign& design;
        };
        bool ok = false;
        const double time = seconds([&] {
            Body body(*this, &impl);
            ok = impl.publicCall([&] { return body.run(); });
        });
        if (!ok)
            throw std::runtime_error("the two-phase run failed");
        return time;
    }

    // The host writing the second kRecords nets in one transaction: lock, rename, commit.
    double runPlain() {
        flip = !flip;
        ContainerT<const ISnapshot> snap;
        check(host.GetSnapshotByName(snap, "main"), "GetSnapshotByName");
        IUIDManager records;
        check(snap->GetUIDManager(records), "GetUIDManager");
        return seconds([&] {
            check(snap->BeginTransaction(), "BeginTransaction");
            {
                std::vector<MutableContainerT<INet>> locked;
                for (int i = kRecords; i < 2 * kRecords; ++i) {
                    ContainerT<const INet> record;
                    check(records.GetNet(record, indexOf(nets[i])), "GetNet");
                    MutableContainerT<INet> net;
                    check(LockerT<INet>::Lock(record, net), "lock net");
                    check(net->SetLabel(name(i)), "SetLabel");
                    locked.push_back(net);
                }
            }
            check(snap->CommitTransaction(), "CommitTransaction");
        });
    }

private:
    std::string name(int i) const { return flip ? numbered("R", i) : numbered("N", i); }
    // The net of that name on TOP.
    CNOLObjectUID findNet(const std::string& netName) const {
        NOL::NOLDATALAYER::CNOLDsgnObjIters all;
        data->getObjectIter(NOL::NOLDATALAYER::CNOLDsgnNet::isType, all);
        for (auto it = all.first; it != all.last; ++it)
            if ((*it)->getName() == netName && (*it)->getParent() && (*it)->getParent()->getName() == "TOP")
                return (*it)->getUID();
        throw std::runtime_error("no net " + netName);
    }
    Index indexOf(const CNOLObjectUID& uid) const {
        const NOL::NOLDATALAYER::CNOLDsgnSrcObj* source =
            NOL::NOLDATALAYER::CNOLIsSourceObject(data->getObject(uid)).getObject();
        return source ? source->getUIDSrc() : Index();
    }

public:
    NOL::NOLHISTORY::CNOLHistory history{nullptr};
    std::unique_ptr<CNOLController> controller;
    std::vector<CNOLObjectUID> nets;
    bool flip = false;
};

std::vector<double> largeTimes, smallTimes, plainTimes;
// CPU seconds of each benchmark in all: the storage's syncs, which the wall times hold, are left out.
double largeCpu = 0, smallCpu = 0, plainCpu = 0;
std::unique_ptr<OpenDesign> largeDesign, smallDesign;

void TwoPhaseLarge(benchmark::State& state) {
    const double cpu = processorSeconds();
    for (auto _ : state) {
        const double t = largeDesign->runTwoPhase();
        largeTimes.push_back(t);
        state.SetIterationTime(t);
    }
    largeCpu += processorSeconds() - cpu;
}

void TwoPhaseSmall(benchmark::State& state) {
    const double cpu = processorSeconds();
    for (auto _ : state) {
        const double t = smallDesign->runTwoPhase();
        smallTimes.push_back(t);
        state.SetIterationTime(t);
    }
    smallCpu += processorSeconds() - cpu;
}

void PlainWrite(benchmark::State& state) {
    const double cpu = processorSeconds();
    for (auto _ : state) {
        const double t = largeDesign->runPlain();
        plainTimes.push_back(t);
        state.SetIterationTime(t);
    }
    plainCpu += processorSeconds() - cpu;
}

} // namespace

BENCHMARK(TwoPhaseLarge)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(TwoPhaseSmall)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainWrite)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int status = 0;
    try {
        const DesignShape small = large.scaled(kSmaller);
        writeGeneratedDesign(designFile("large"), "controller-large", "[7:0]", large);
        writeGeneratedDesign(designFile("small"), "controller-small", "[7:0]", small);
        largeDesign = std::make_unique<OpenDesign>(designFile("large"), "controller-large", large);
        smallDesign = std::make_unique<OpenDesign>(designFile("small"), "controller-small", small);
        for (int i = 0; i < kWarmUp; ++i) {
            largeDesign->runTwoPhase();
            smallDesign->runTwoPhase();
            largeDesign->runPlain();
        }
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        largeDesign.reset();
        smallDesign.reset();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        status = 1;
    }
    if (!largeTimes.empty() && !smallTimes.empty() && !plainTimes.empty()) {
        const double bySize = mean(largeTimes) / mean(smallTimes);
        const double byDatabase = mean(largeTimes) / mean(plainTimes);
        std::printf("\nSummary (means of %zu runs, same run):\n", largeTimes.size());
        reportRatio("two-phase large / small", mean(largeTimes), mean(smallTimes), 2, "us");
        reportRatio("two-phase / database writes", mean(largeTimes), mean(plainTimes), 3, "us");
        const auto runs = static_cast<double>(largeTimes.size());
        reportShown("two-phase large / small", largeCpu / runs, smallCpu / runs, "CPU, shown", "us");
        reportShown("two-phase / database writes", largeCpu / runs, plainCpu / runs, "CPU, shown", "us");
        if (bySize > 2 || byDatabase > 3)
            status = 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(workDir("controller-bench-"), ec);
    return status;
}
