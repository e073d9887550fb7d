// createGroup of 10,000 nets, run by the controller as a two-phase operation on the generated design (10,000
// instances with 200,000 pins, 50,000 nets, 2,000 buses of 8 nets), in the same run against:
//   PlainGroup  the database substitute creating one group record with the same 10,000 members in one
//               transaction   limit 4 x
// Each run is taken back afterwards, outside the measured time: the controller's by an undo in its transaction, the
// substitute's by removing the record. Run it from a Release build without sanitizers: bench_controller_groups.

#include "bench/support/DesignFixture.h"
#include "controller/NOLController.h"
#include "datastore/NOLData.h"
#include "history/NOLHistory.h"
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

// The controller and the database side both group this many nets.
constexpr int kMembers = 10000;
// The first nets lie in the generated buses: the members are taken after them, so that they fit one group.
constexpr int kFirstFreeNet = kBuses * kNetsPerBus;
constexpr int kRuns = 10;
// Warm-up rounds run before the benchmarks and their times are not kept.
constexpr int kWarmUp = 2;

class OpenDesign : public CDesignFixture {
public:
    // The file is written by main before this opens it. The snapshot is fetched before the engine
    // opens the design.
    OpenDesign(const std::string& file, const std::string& name) : CDesignFixture(file) {
        check(host.GetSnapshotByName(snapshot, "main"), "GetSnapshotByName");
        openInEngine(name);
        controller = std::make_unique<CNOLController>(data.get(), nullptr, nullptr, &history);

        // Only nets whose parent is TOP are mapped by name; nets in any other block are skipped.
        std::map<std::string, CNOLObjectUID> onTop;
        NOL::NOLDATALAYER::CNOLDsgnObjIters all;
        data->getObjectIter(NOL::NOLDATALAYER::CNOLDsgnNet::isType, all);
        for (auto it = all.first; it != all.last; ++it)
            if ((*it)->getParent() && (*it)->getParent()->getUID() == top)
                onTop[(*it)->getName()] = (*it)->getUID();
        for (int i = kFirstFreeNet; i < kFirstFreeNet + kMembers; ++i) {
            // at() throws std::out_of_range if a numbered net is missing, and main reports that as
            // a failure.
            const CNOLObjectUID& net = onTop.at(numbered("N", i));
            members.push_back(net);
            // memberIndices holds each net's database index in the same order as members, for
            // runPlain.
            memberIndices.push_back(
                NOL::NOLDATALAYER::CNOLIsSourceObject(data->getObject(net)).getObject()->getUIDSrc());
        }
    }
    ~OpenDesign() { controller.reset(); }

    // Only createGroup is timed. It is then undone and the model refreshed, so every run starts
    // from the same design and can reuse the name G.
    double runCreateGroup() {
        CNOLObjectUID group;
        bool ok = false;
        const double time = seconds([&] { ok = controller->createGroup(top, members, "G", group); });
        // When createGroup fails, the throw skips the undo and ends the benchmark in main.
        if (!ok)
            throw std::runtime_error("createGroup failed");
        // Taken back as the application's Undo does, in the controller's transaction.
        if (!controller->beginTransaction())
            throw std::runtime_error("no transaction for the undo");
        history.undo();
        if (!controller->commitTransaction())
            throw std::runtime_error("the undo was not committed");
        data->Refresh(true);
        return time;
    }

    // The record P is owned by TOP and gets all members in one transaction. Its index is captured
    // for the removal after timing.
    double runPlain() {
        Index created;
        const double time = seconds([&] {
            check(snapshot->BeginTransaction(), "BeginTransaction");
            {
                MutableContainerT<ISnapshot> locked;
                check(LockerT<ISnapshot>::Lock(snapshot, locked), "lock snapshot");
                MutableContainerT<IGroup> group;
                check(locked->AddGroup(group, "P", eGroupUser), "AddGroup");
                check(group->SetOwner(topIndex), "SetOwner");
                for (const Index& member : memberIndices)
                    check(group->AddObject(member), "AddObject");
                // The index is read while the group container is still open, before the scope ends
                // and the commit.
                check(group->GetIndex(created), "GetIndex");
            }
            check(snapshot->CommitTransaction(), "CommitTransaction");
        });
        // Removing P outside the timed span means each run adds the group to the same snapshot.
        check(snapshot->BeginTransaction(), "BeginTransaction");
        {
            MutableContainerT<ISnapshot> locked;
            check(LockerT<ISnapshot>::Lock(snapshot, locked), "lock snapshot");
            check(locked->RemoveGroup(created), "RemoveGroup");
        }
        check(snapshot->CommitTransaction(), "CommitTransaction");
        return time;
    }

    ContainerT<const ISnapshot> snapshot;
    NOL::NOLHISTORY::CNOLHistory history{nullptr};
    std::unique_ptr<CNOLController> controller;
    NOL::NOLCTRL::UIDList members;
    std::vector<Index> memberIndices;
};

std::vector<double> groupTimes, plainTimes;
std::unique_ptr<OpenDesign> design;

void CreateGroup(benchmark::State& state) {
    for (auto _ : state) {
        const double t = design->runCreateGroup();
        groupTimes.push_back(t);
        state.SetIterationTime(t);
    }
}

void PlainGroup(benchmark::State& state) {
    for (auto _ : state) {
        const double t = design->runPlain();
        plainTimes.push_back(t);
        state.SetIterationTime(t);
    }
}

} // namespace

// Both sides run kRuns times each, and only the returned seconds count.
BENCHMARK(CreateGroup)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainGroup)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int status = 0;
    const std::string file = (workDir("group-bench-") / "large.qdb").string();
    try {
        // The design is written into the work directory first; the fixture then opens that file.
        writeGeneratedDesign(file, "group-large", "[7:0]");
        design = std::make_unique<OpenDesign>(file, "group-large");
        // The warm-up rounds call the methods directly, so their times are not stored.
        for (int i = 0; i < kWarmUp; ++i) {
            design->runCreateGroup();
            design->runPlain();
        }
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        design.reset();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        status = 1;
    }
    // The summary follows the catch, so times gathered before a failure are still reported.
    if (!groupTimes.empty() && !plainTimes.empty()) {
        std::printf("\nSummary (means of %zu runs, same run):\n", groupTimes.size());
        // A ratio above 4 makes the exit status 1.
        if (!reportRatio("createGroup / one group record", mean(groupTimes), mean(plainTimes), 4))
            status = 1;
    }
    std::error_code ec;
    // The work directory is removed on every path, and a failed removal is ignored.
    std::filesystem::remove_all(workDir("group-bench-"), ec);
    return status;
}
