// deleteObjects of 1,000 instances (20 connected pins and one property each) by the controller on the generated
// design (10,000 instances with 200,000 pins, 50,000 nets, 2,000 buses of 8 nets), and its undo, each run of them
// followed by:
//   plain delete the database substitute removing 1,000 other instances of the same shape (their pins, connections
//                and properties go with them) in one transaction                                    limit 5 x
//   plain create the substitute re-creating those instances, their properties and their 20 connections each, in one
//                transaction                                                                        limit 5 x
// Also reported: the change of the heap in use across the deletion and the refresh that frees what it erased, in
// total and per instance (the history's records less the model objects freed), and the history's own memory for
// the deletion: at the end, one more deletion is recorded and the heap freed when the history and its controller go
// is taken, less what an idle pair of them holds. Run it from a Release build without sanitizers:
// bench_controller_remove.

#include "bench/support/DesignFixture.h"
#include "controller/NOLController.h"
#include "datastore/NOLData.h"
#include "history/NOLHistory.h"
#include "model/NOLBusContents.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLSmallBlocks.h"
#include "platform/quarry/Quarry.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <time.h>
#include <vector>

using namespace Quarry;
using NOL::NOLCTRL::CNOLController;
using NOL::NOLDATALAYER::CNOLData;
using NOL::NOLDATALAYER::CNOLObjectUID;

namespace {

using namespace NOLBENCH;

constexpr int kDeleted = 1000;
constexpr int kRuns = 3;
constexpr double kLimit = 5;

// The runtime heap and the design objects' pool, as the loading bench counts them.
std::size_t heapInUse() {
    return mallinfo2().uordblks + NOL::NOLDATALAYER::CNOLSmallBlocks::usage().bytesInUse;
}

// The wall time of the work, with its processor time added to cpu: on a shared machine the wall time of either
// side is what the other processes leave it, which the short database side and the long engine side do not share
// alike; the processor time is the same either way.
template <class Work>
double timed(std::vector<double>& cpu, Work work) {
    const double start = processorSeconds();
    const double wall = seconds(work);
    cpu.push_back(processorSeconds() - start);
    return wall;
}

// One instance the substitute removes and re-creates: its definition, label, and the net of each pin by pin name.
struct PlainInstance {
    Index index;
    ContainerT<const IComp> definition;
    std::string label;
    std::map<std::string, ContainerT<const INet>> nets;
};

class RemoveDesign : public CDesignFixture {
public:
    RemoveDesign(const std::string& file, const std::string& name) : CDesignFixture(writtenDesign(file, name)) {
        check(host.GetSnapshotByName(snap, "main"), "GetSnapshotByName");
        addProperties();
        openInEngine(name, generatedBusContents("[7:0]"));
        const std::size_t bare = heapInUse();
        history = std::make_unique<NOL::NOLHISTORY::CNOLHistory>(nullptr);
        controller = std::make_unique<CNOLController>(data.get(), nullptr, nullptr, history.get());
        idle = static_cast<double>(heapInUse()) - static_cast<double>(bare);

        std::set<std::string> engineSide;
        for (int c = 0; c < kDeleted; ++c)
            engineSide.insert(numbered("U", c));
        NOL::NOLDATALAYER::CNOLDsgnObjIters all;
        data->getObjectIter(NOL::NOLDATALAYER::CNOLDsgnSymbol::isType, all);
        for (auto it = all.first; it != all.last; ++it)
            if ((*it)->getParent() && engineSide.count((*it)->getName()))
                instances.push_back((*it)->getUID());
        if (instances.size() != static_cast<std::size_t>(kDeleted))
            throw std::runtime_error("the engine does not hold the instances to delete");

        ContainerT<const IBlock> block;
        check(snap->GetBlock(block, topIndex), "GetBlock");
        IteratorT<const IComp> comps;
        check(block->GetIterComps(comps, eCompAll), "GetIterComps");
        for (auto comp : comps) {
            PlainInstance plain;
            String label;
            check(comp->GetLabel(label), "GetLabel");
            const int number = std::stoi(label.str().substr(1));
            if (number < kDeleted || number >= 2 * kDeleted)
                continue;
            plain.label = label.str();
            check(comp->GetIndex(plain.index), "GetIndex");
            Index definition;
            check(comp->GetDefinitionIndex(definition), "GetDefinitionIndex");
            check(snap->GetCompDefinition(plain.definition, definition), "GetCompDefinition");
            IteratorT<const IPin> pins;
            check(comp->GetIterPins(pins), "GetIterPins");
            for (auto pin : pins) {
                String pinName;
                check(pin->GetName(pinName), "GetName");
                IteratorT<const INet> nets;
                check(pin->GetIterNetsConnected(nets), "GetIterNetsConnected");
                plain.nets[pinName.str()] = nets.GetAt(0);
            }
            plainInstances.push_back(std::move(plain));
        }
        if (plainInstances.size() != static_cast<std::size_t>(kDeleted))
            throw std::runtime_error("the substitute does not hold the instances to remove");
    }
    ~RemoveDesign() {
        controller.reset();
        history.reset();
    }

    // The deletion, then (outside the measured time) the heap it keeps after the refresh, then its undo.
    double remove(double& undoTime) {
        const std::size_t before = heapInUse();
        bool done = false;
        const double time = timed(cpuDelete, [&] { done = controller->deleteObjects(instances); });
        if (!done)
            throw std::runtime_error("deleteObjects failed");
        data->Refresh(true);
        kept.push_back(static_cast<double>(heapInUse()) - static_cast<double>(before));
        undoTime = timed(cpuUndo, [&] {
            if (!controller->beginTransaction())
                throw std::runtime_error("no transaction for the undo");
            history->undo();
            if (!controller->commitTransaction())
                throw std::runtime_error("the undo was not committed");
            data->Refresh(true);
        });
        return time;
    }

    // The heap the history holds for one deletion, recorded last: what goes with the history and its controller,
    // less what the pair held idle. The deletion stays.
    double historyHeld() {
        if (!controller->deleteObjects(instances))
            throw std::runtime_error("deleteObjects failed");
        data->Refresh(true);
        const std::size_t held = heapInUse();
        controller.reset();
        history.reset();
        return static_cast<double>(held) - static_cast<double>(heapInUse()) - idle;
    }

    double plainRemove() {
        return inTransaction(cpuPlainDelete, [&](IBlock& block) {
            for (const PlainInstance& plain : plainInstances)
                check(block.RemoveComp(plain.index), "RemoveComp");
        });
    }

    double plainCreate() {
        return inTransaction(cpuPlainCreate, [&](IBlock& block) {
            for (PlainInstance& plain : plainInstances) {
                MutableContainerT<IComp> comp;
                check(block.AddComp(comp, plain.definition, plain.label), "AddComp");
                check(comp->GetIndex(plain.index), "GetIndex");
                check(comp->SetAttribute("BENCH", "v", eAttrObject), "SetAttribute");
                IteratorT<const IPin> pins;
                check(comp->GetIterPins(pins), "GetIterPins");
                for (auto p : pins) {
                    String pinName;
                    check(p->GetName(pinName), "GetName");
                    MutableContainerT<IPin> pin;
                    check(LockerT<IPin>::Lock(p, pin), "lock pin");
                    MutableContainerT<INet> net;
                    check(LockerT<INet>::Lock(plain.nets.at(pinName.str()), net), "lock net");
                    check(net->Connect(*pin, -2), "Connect");
                }
            }
        });
    }

    std::vector<double> kept;
    // Processor seconds of each timed run.
    std::vector<double> cpuDelete, cpuUndo, cpuPlainDelete, cpuPlainCreate;
    void clearFigures() {
        for (std::vector<double>* figures : {&kept, &cpuDelete, &cpuUndo, &cpuPlainDelete, &cpuPlainCreate})
            figures->clear();
    }

private:
    // One property on each of the instances either side removes.
    void addProperties() {
        check(snap->BeginTransaction(), "BeginTransaction");
        {
            MutableContainerT<ISnapshot> locked;
            check(LockerT<ISnapshot>::Lock(snap, locked), "lock snapshot");
            ListT<BlockInfo> found;
            check(snap->FindBlock("TOP", {}, found), "FindBlock");
            topIndex = found.GetHead().GetIndex();
            ContainerT<const IBlock> block;
            check(snap->GetBlock(block, topIndex), "GetBlock");
            IteratorT<const IComp> comps;
            check(block->GetIterComps(comps, eCompAll), "GetIterComps");
            int done = 0;
            for (auto record : comps) {
                if (done++ >= 2 * kDeleted)
                    break;
                MutableContainerT<IComp> comp;
                check(LockerT<IComp>::Lock(record, comp), "lock comp");
                check(comp->SetAttribute("BENCH", "v", eAttrObject), "SetAttribute");
            }
        }
        check(snap->CommitTransaction(), "CommitTransaction");
    }

    template <class Work>
    double inTransaction(std::vector<double>& cpu, Work work) {
        return timed(cpu, [&] {
            check(snap->BeginTransaction(), "BeginTransaction");
            {
                ContainerT<const IBlock> record;
                check(snap->GetBlock(record, topIndex), "GetBlock");
                MutableContainerT<IBlock> block;
                check(LockerT<IBlock>::Lock(record, block), "lock block");
                work(*block);
            }
            check(snap->CommitTransaction(), "CommitTransaction");
        });
    }

    ContainerT<const ISnapshot> snap;
    std::unique_ptr<NOL::NOLHISTORY::CNOLHistory> history;
    double idle = 0;
    std::unique_ptr<CNOLController> controller;
    NOL::NOLCTRL::UIDList instances;
    std::vector<PlainInstance> plainInstances;
};

std::unique_ptr<RemoveDesign> design;
std::vector<double> deleteTimes, undoTimes, plainDeleteTimes, plainCreateTimes;

// Each run measures both sides, one after the other: a machine that slows for a second or two then slows both, where
// running all of one side before the other let a slow spell fall on one side only.
void DeleteObjects(benchmark::State& state) {
    for (auto _ : state) {
        double undo = 0;
        const double t = design->remove(undo);
        deleteTimes.push_back(t);
        undoTimes.push_back(undo);
        plainDeleteTimes.push_back(design->plainRemove());
        plainCreateTimes.push_back(design->plainCreate());
        state.SetIterationTime(t);
    }
    state.counters["plain_delete_ms"] = mean(plainDeleteTimes) * 1e3;
    state.counters["plain_create_ms"] = mean(plainCreateTimes) * 1e3;
}

} // namespace

BENCHMARK(DeleteObjects)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int status = 0;
    const std::string file = (workDir("remove-bench-") / "large.qdb").string();
    try {
        design = std::make_unique<RemoveDesign>(file, "remove-large");
        double undo = 0;
        design->remove(undo);
        design->plainRemove();
        design->plainCreate();
        design->clearFigures();
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        if (!deleteTimes.empty() && !plainDeleteTimes.empty()) {
            std::printf("\nSummary (means of %zu runs, same run):\n", deleteTimes.size());
            const bool deleted =
                reportRatio("deleteObjects / removing the records", mean(deleteTimes), mean(plainDeleteTimes), kLimit);
            const bool undone =
                reportRatio("its undo / re-creating the records", mean(undoTimes), mean(plainCreateTimes), kLimit);
            std::printf("  processor time: deletion %.1f ms vs %.1f ms, ratio %.2f; undo %.1f ms vs %.1f ms, ratio "
                        "%.2f\n",
                        mean(design->cpuDelete) * 1e3, mean(design->cpuPlainDelete) * 1e3,
                        mean(design->cpuDelete) / mean(design->cpuPlainDelete), mean(design->cpuUndo) * 1e3,
                        mean(design->cpuPlainCreate) * 1e3, mean(design->cpuUndo) / mean(design->cpuPlainCreate));
            const double kept = mean(design->kept);
            std::printf("  %-40s %9.1f MB  %.1f kB per instance\n", "heap change across the deletion",
                        kept / (1024.0 * 1024.0), kept / 1024.0 / kDeleted);
            const double held = design->historyHeld();
            std::printf("  %-40s %9.1f MB  %.1f kB per instance\n", "the history's memory for the deletion",
                        held / (1024.0 * 1024.0), held / 1024.0 / kDeleted);
            if (!deleted || !undone)
                status = 1;
        }
        design.reset();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        status = 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(workDir("remove-bench-"), ec);
    return status;
}
