// Net creation and signal renaming by the controller on the generated design (10,000 instances with 200,000 pins,
// 50,000 nets, 2,000 buses of 8 nets listed in the project's bus contents), in the same run against the database
// substitute doing the same record work:
//   CreateNets     createNets of 5,000 new names in one call      against  5,000 net records added to the top
//                  block in one transaction (limit 4 x)
//   RenameSignals  1,000 renameSignal calls, each its own operation against 1,000 record renames committed one by
//                  one (limit 3 x): a rename brings the block's 2,000 buses up to date from the bus contents
// Run it from a Release build without sanitizers: bench_signals.

#include "bench/support/DesignFixture.h"
#include "controller/NOLController.h"
#include "controller/NOLControllerImpl.h"
#include "datastore/NOLData.h"
#include "history/NOLHistory.h"
#include "model/NOLBusContents.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLTypePredicates.h"
#include "platform/quarry/Quarry.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <map>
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

constexpr int kCreated = 5000;
constexpr int kRenames = 1000;
// Nets outside every bus's member list: the generated buses list the first kBuses * kNetsPerBus nets.
constexpr int kFirstRenamed = 20000;
constexpr int kRuns = 5;

class SignalDesign : public CDesignFixture {
public:
    explicit SignalDesign(const std::string& file) : CDesignFixture(writtenDesign(file, "signals")) {
        openInEngine("signals", generatedBusContents("[7:0]"));
        controller = std::make_unique<CNOLController>(data.get(), nullptr, nullptr, &history);
        std::map<std::string, CNOLObjectUID> byName;
        NOL::NOLDATALAYER::CNOLDsgnObjIters all;
        data->getObjectIter(NOL::NOLDATALAYER::CNOLDsgnNet::isType, all);
        for (auto it = all.first; it != all.last; ++it)
            byName[(*it)->getName()] = (*it)->getUID();
        for (int i = 0; i < 2 * kRenames; ++i)
            nets.push_back(byName.at(numbered("N", kFirstRenamed + i)));
        check(host.GetSnapshotByName(snap, "main"), "GetSnapshotByName");
        check(snap->GetUIDManager(records), "GetUIDManager");
    }
    ~SignalDesign() { controller.reset(); }

    double createNets() {
        std::vector<std::string> names;
        for (int i = 0; i < kCreated; ++i)
            names.push_back(numbered(("C" + std::to_string(run++) + "_").c_str(), i));
        NOL::NOLCTRL::UIDList made;
        bool ok = false;
        const double time = seconds([&] { ok = controller->createNets(top, names, made); });
        if (!ok || made.size() != names.size())
            throw std::runtime_error("createNets failed");
        // The host refreshes the provider after each operation; without it the changed list of every earlier run
        // would be walked again by the next one's dry run.
        controller->RefreshData();
        return time;
    }

    double plainCreate() {
        const std::string prefix = "P" + std::to_string(run++) + "_";
        return seconds([&] {
            check(snap->BeginTransaction(), "BeginTransaction");
            {
                MutableContainerT<IBlock> block;
                check(LockerT<IBlock>::Lock(snap->GetBlock(topIndex), block), "lock block");
                for (int i = 0; i < kCreated; ++i) {
                    MutableContainerT<INet> added;
                    check(block->AddNet(added, numbered(prefix.c_str(), i), {eNetSignal, eNetConnectivity}), "AddNet");
                }
            }
            check(snap->CommitTransaction(), "CommitTransaction");
        });
    }

    double renameSignals() {
        flip = !flip;
        NOL::NOLCTRL::CNOLController::Impl& impl = *controller->getImpl();
        const double time = seconds([&] {
            for (int i = 0; i < kRenames; ++i)
                if (!impl.publicCall([&] { return impl.renameSignal(nets[i], name(i, flip), CNOLObjectUID(), false); }))
                    throw std::runtime_error("renameSignal failed");
        });
        controller->RefreshData();
        return time;
    }

    double plainRenames() {
        plainFlip = !plainFlip;
        return seconds([&] {
            for (int i = kRenames; i < 2 * kRenames; ++i) {
                check(snap->BeginTransaction(), "BeginTransaction");
                {
                    ContainerT<const INet> record;
                    check(records.GetNet(record, indexOf(nets[i])), "GetNet");
                    MutableContainerT<INet> net;
                    check(LockerT<INet>::Lock(record, net), "lock net");
                    check(net->SetLabel(name(i, plainFlip)), "SetLabel");
                }
                check(snap->CommitTransaction(), "CommitTransaction");
            }
        });
    }

private:
    static std::string name(int i, bool flipped) { return numbered(flipped ? "R" : "N", kFirstRenamed + i); }
    Index indexOf(const CNOLObjectUID& uid) const {
        const NOL::NOLDATALAYER::CNOLDsgnSrcObj* source =
            NOL::NOLDATALAYER::CNOLIsSourceObject(data->getObject(uid)).getObject();
        return source ? source->getUIDSrc() : Index();
    }

    NOL::NOLHISTORY::CNOLHistory history{nullptr};
    std::unique_ptr<CNOLController> controller;
    std::vector<CNOLObjectUID> nets;
    ContainerT<const ISnapshot> snap;
    IUIDManager records;
    int run = 0;
    // Each side swaps its own nets between the two name sets on every run: a record renamed to the name it already
    // has writes nothing, and a shared switch left the plain side doing that in four runs of five.
    bool flip = false;
    bool plainFlip = false;
};

std::unique_ptr<SignalDesign> design;
std::vector<double> createTimes, plainCreateTimes, renameTimes, plainRenameTimes;

void measure(benchmark::State& state, double (SignalDesign::*step)(), std::vector<double>& times) {
    for (auto _ : state) {
        const double t = ((*design).*step)();
        times.push_back(t);
        state.SetIterationTime(t);
    }
}

void CreateNets(benchmark::State& s) {
    measure(s, &SignalDesign::createNets, createTimes);
}
void PlainCreate(benchmark::State& s) {
    measure(s, &SignalDesign::plainCreate, plainCreateTimes);
}
void RenameSignals(benchmark::State& s) {
    measure(s, &SignalDesign::renameSignals, renameTimes);
}
void PlainRenames(benchmark::State& s) {
    measure(s, &SignalDesign::plainRenames, plainRenameTimes);
}

} // namespace

BENCHMARK(CreateNets)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCreate)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(RenameSignals)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainRenames)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int status = 0;
    try {
        design = std::make_unique<SignalDesign>((workDir("signal-bench-") / "signals.qdb").string());
        // One warm-up of each fills the allocator's pools and the record caches.
        design->createNets();
        design->plainCreate();
        design->renameSignals();
        design->renameSignals();
        design->plainRenames();
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        design.reset();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        status = 1;
    }
    if (!createTimes.empty() && !renameTimes.empty()) {
        std::printf("\nSummary (means of %zu runs, same run):\n", createTimes.size());
        const bool created = reportRatio("createNets / record adds", mean(createTimes), mean(plainCreateTimes), 4);
        const bool renamed = reportRatio("renameSignal / record renames", mean(renameTimes), mean(plainRenameTimes), 3);
        if (!created || !renamed)
            status = 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(workDir("signal-bench-"), ec);
    return status;
}
