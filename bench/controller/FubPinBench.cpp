// Placing instances and making functional-block pins by the controller on the generated design (10,000 instances
// with 200,000 pins, 50,000 nets, 2,000 buses), with a functional block's definition placed 200 times beside them, in
// the same run against:
//   PlainPlace    the database substitute placing 1,000 instances of the same 20-pin definition (their pins come
//                 with them), committed one by one, against 1,000 putComponentOnBlock calls, each its own
//                 operation                                                                          limit 4 x
//   PlainFubPin   the substitute adding one pin to the functional block's definition, which gives each of its 200
//                 instances the pin, in one transaction, against one createPinFromSignal of a net on one
//                 instance                                                                           limit 3 x
// Run it from a Release build without sanitizers: bench_fub_pins.

#include "bench/support/DesignFixture.h"
#include "controller/NOLController.h"
#include "datastore/NOLData.h"
#include "history/NOLHistory.h"
#include "model/NOLBusContents.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLFindConnected.h"
#include "platform/quarry/Quarry.h"

#include <benchmark/benchmark.h>
#include <cstdio>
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
namespace DL = NOL::NOLDATALAYER;

namespace {

using namespace NOLBENCH;

constexpr int kPlaced = 1000;
constexpr int kFubInstances = 200;
constexpr int kPinRuns = 20;
constexpr int kRuns = 3;
constexpr double kPlaceLimit = 4;
constexpr double kPinLimit = 3;

class FubDesign : public CDesignFixture {
public:
    // The functional-block definition and its 200 instances are written into the snapshot before
    // the design is opened in the engine, so the engine loads them with the rest. The snapshot is
    // fetched first because addFunctionalBlocks works through it.
    FubDesign(const std::string& file, const std::string& name) : CDesignFixture(writtenDesign(file, name)) {
        check(host.GetSnapshotByName(snap, "main"), "GetSnapshotByName");
        addFunctionalBlocks();
        openInEngine(name, generatedBusContents("[7:0]"));
        // The controller keeps the model and the history by pointer, so both must outlive it.
        controller = std::make_unique<CNOLController>(data.get(), nullptr, nullptr, &history);

        // F0 is one of the instances addFunctionalBlocks made; every createPinFromSignal run adds
        // its pin to it.
        DL::CNOLDsgnObjIters fubs;
        data->getObjectIter(DL::CNOLDsgnFub::isType, fubs);
        for (auto it = fubs.first; it != fubs.last; ++it)
            if ((*it)->getName() == "F0")
                fub = (*it)->getUID();
        DL::CNOLDsgnObjIters symbols;
        data->getObjectIter(DL::CNOLDsgnSymbol::isType, symbols);
        // The loop condition stops at the first instance whose definition is named DEF0, so later
        // matches are never read.
        for (auto it = symbols.first; it != symbols.last && definition.isNull(); ++it) {
            DL::CNOLDsgnSymbol* definitionOf = nullptr;
            DL::CNOLDsgnSymbol::isType.cast(*it)->getDefinition(definitionOf);
            if (definitionOf && definitionOf->getName() == "DEF0")
                definition = definitionOf->getUID();
        }
        // Without either UID, neither the placing nor the pin runs could go ahead. The throw
        // reaches main, which prints the message and returns status 1.
        if (fub.isNull() || definition.isNull())
            throw std::runtime_error("the engine does not hold the functional block or the definition");
        // The database side places DEF0, reached through U0, so both sides place the same 20-pin
        // definition.
        check(snap->GetCompDefinition(plainDefinition, definitionIndex()), "GetCompDefinition");
    }
    // The controller is reset first, while the model and history it points to still exist.
    ~FubDesign() { controller.reset(); }

    // Each call places the next kPlaced numbers. The first call makes E0..E999, the second
    // E1000..E1999, so names never repeat across runs. The counter moves before the timing starts.
    // Each putComponentOnBlock is committed as its own operation.
    double place() {
        const int first = placed;
        placed += kPlaced;
        return seconds([&] {
            for (int i = first; i < placed; ++i) {
                CNOLObjectUID made;
                if (!controller->putComponentOnBlock(numbered("E", i), top, definition, made, false, false))
                    throw std::runtime_error("putComponentOnBlock failed");
            }
        });
    }

    // One transaction per instance matches the controller committing each placement. The Q prefix
    // keeps these names apart from the controller's E names.
    double plainPlace() {
        const int first = plainPlaced;
        plainPlaced += kPlaced;
        return seconds([&] {
            for (int i = first; i < plainPlaced; ++i) {
                check(snap->BeginTransaction(), "BeginTransaction");
                {
                    // The inner scope ends the locked block and the new component before
                    // CommitTransaction is called.
                    MutableContainerT<IBlock> block = lockedTop();
                    MutableContainerT<IComp> comp;
                    check(block->AddComp(comp, plainDefinition, numbered("Q", i)), "AddComp");
                }
                check(snap->CommitTransaction(), "CommitTransaction");
            }
        });
    }

    // One pin for a net no instance holds yet; the net is found outside the measured time.
    double fubPin() {
        const DL::CNOLDsgnObj* block = data->getObject(top);
        // Each call takes the next net number. The warm-up in main takes N40000, and the 20 runs
        // take N40001..N40020. The lookup stays outside the measured time.
        const DL::CNOLDsgnObj* net =
            DL::findConnectedByName<DL::CNOLDsgnNet>(data.get(), block, numbered("N", 40000 + pins++));
        if (!net)
            throw std::runtime_error("no net for the pin");
        const CNOLObjectUID signal = net->getUID();
        const double time = seconds([&] {
            if (!controller->createPinFromSignal(fub, signal, DL::CNOLDsgnSlot::SLOT_INPUT))
                throw std::runtime_error("createPinFromSignal failed");
        });
        // The refresh comes after the timed span, so only createPinFromSignal is counted.
        data->Refresh(true);
        return time;
    }

    // A pin added to the FUBDEF record reaches all 200 instances at once. Each call uses a fresh
    // name, PLAIN0, PLAIN1 and so on. The record is fetched before timing, but locking it is
    // timed.
    double plainFubPin() {
        ContainerT<const IComp> record;
        check(snap->GetCompDefinition(record, fubDefinition), "GetCompDefinition");
        const std::string name = numbered("PLAIN", plainPins++);
        return seconds([&] {
            check(snap->BeginTransaction(), "BeginTransaction");
            {
                MutableContainerT<IComp> locked;
                check(LockerT<IComp>::Lock(record, locked), "lock definition");
                MutableContainerT<IPin> pin;
                check(locked->AddPin(pin, name, ePinInput), "AddPin");
            }
            check(snap->CommitTransaction(), "CommitTransaction");
        });
    }

private:
    // The functional block's definition and its 200 instances on TOP.
    void addFunctionalBlocks() {
        // Everything here goes in one transaction. The method also sets topIndex, which lockedTop
        // and definitionIndex need, so it must run before them.
        check(snap->BeginTransaction(), "BeginTransaction");
        {
            MutableContainerT<ISnapshot> locked;
            check(LockerT<ISnapshot>::Lock(snap, locked), "lock snapshot");
            ListT<BlockInfo> found;
            check(snap->FindBlock("TOP", {}, found), "FindBlock");
            // TOP's index is taken from the head of the FindBlock result.
            topIndex = found.GetHead().GetIndex();
            MutableContainerT<IComp> definitionRecord;
            check(locked->AddCompDefinition(definitionRecord, "lib", "FUBDEF", {eCompHierarchical}),
                  "AddCompDefinition");
            // The definition's index is kept so plainFubPin can fetch the record again on each
            // run.
            check(definitionRecord->GetIndex(fubDefinition), "GetIndex");
            MutableContainerT<IBlock> block = lockedTop();
            for (int i = 0; i < kFubInstances; ++i) {
                MutableContainerT<IComp> comp;
                // This loop makes the instances F0..F199 of FUBDEF on TOP.
                check(block->AddComp(comp, definitionRecord.AsConst(), numbered("F", i)), "AddComp");
            }
        }
        check(snap->CommitTransaction(), "CommitTransaction");
    }

    // Each call reads TOP again by topIndex and returns it locked for change.
    MutableContainerT<IBlock> lockedTop() {
        ContainerT<const IBlock> record;
        check(snap->GetBlock(record, topIndex), "GetBlock");
        MutableContainerT<IBlock> block;
        check(LockerT<IBlock>::Lock(record, block), "lock block");
        return block;
    }

    // The definition of U0, DEF0.
    Index definitionIndex() {
        MutableContainerT<IBlock> block = lockedTop();
        IteratorT<const IComp> comps;
        check(block->GetIterComps(comps, eCompAll), "GetIterComps");
        for (auto comp : comps) {
            String label;
            check(comp->GetLabel(label), "GetLabel");
            if (label.str() != "U0")
                continue;
            Index index;
            check(comp->GetDefinitionIndex(index), "GetDefinitionIndex");
            return index;
        }
        throw std::runtime_error("no instance U0");
    }

    ContainerT<const ISnapshot> snap;
    Index fubDefinition;
    ContainerT<const IComp> plainDefinition;
    NOL::NOLHISTORY::CNOLHistory history{nullptr};
    std::unique_ptr<CNOLController> controller;
    CNOLObjectUID fub;
    CNOLObjectUID definition;
    // These counters only grow, so each run creates objects with new names.
    int placed = 0;
    int plainPlaced = 0;
    int pins = 0;
    int plainPins = 0;
};

// The design is built in main before RunSpecifiedBenchmarks, and the benchmark functions reach it
// through this pointer.
std::unique_ptr<FubDesign> design;
// Each run's seconds are kept here for the means in the summary.
std::vector<double> placeTimes, plainPlaceTimes, pinTimes, plainPinTimes;

// With manual time, the benchmark records only the seconds that place returns, not the loop around
// it.
void Place(benchmark::State& state) {
    for (auto _ : state) {
        const double t = design->place();
        placeTimes.push_back(t);
        state.SetIterationTime(t);
    }
}

void PlainPlace(benchmark::State& state) {
    for (auto _ : state) {
        const double t = design->plainPlace();
        plainPlaceTimes.push_back(t);
        state.SetIterationTime(t);
    }
}

void FubPin(benchmark::State& state) {
    for (auto _ : state) {
        const double t = design->fubPin();
        pinTimes.push_back(t);
        state.SetIterationTime(t);
    }
}

void PlainFubPin(benchmark::State& state) {
    for (auto _ : state) {
        const double t = design->plainFubPin();
        plainPinTimes.push_back(t);
        state.SetIterationTime(t);
    }
}

} // namespace

BENCHMARK(Place)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainPlace)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
// The pin benchmarks run 20 times each, since one run is a single short call.
BENCHMARK(FubPin)->UseManualTime()->Iterations(kPinRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainFubPin)->UseManualTime()->Iterations(kPinRuns)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int status = 0;
    const std::string file = (workDir("fub-pin-bench-") / "large.qdb").string();
    try {
        design = std::make_unique<FubDesign>(file, "fub-pin-large");
        // One warm-up round of each.
        design->fubPin();
        design->plainFubPin();
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        // The summary needs all four sides. If a filter skips one, no ratio is printed and the
        // status stays 0.
        if (!placeTimes.empty() && !plainPlaceTimes.empty() && !pinTimes.empty() && !plainPinTimes.empty()) {
            std::printf("\nSummary (means, same run):\n");
            // reportRatio gets the two means and the limit. A false result from either check makes
            // the exit status 1.
            const bool placing = reportRatio("1,000 putComponentOnBlock / AddComp", mean(placeTimes),
                                             mean(plainPlaceTimes), kPlaceLimit);
            const bool pinning = reportRatio("createPinFromSignal, 200 instances / AddPin", mean(pinTimes),
                                             mean(plainPinTimes), kPinLimit);
            if (!placing || !pinning)
                status = 1;
        }
        // The design goes before the work directory is removed.
        design.reset();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        status = 1;
    }
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing; the status stays as it was.
    std::filesystem::remove_all(workDir("fub-pin-bench-"), ec);
    return status;
}
