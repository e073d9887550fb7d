// Two operations on the generated design (10,000 instances with 200,000 pins, 50,000 nets, 2,000 buses of 8 nets, and
// a drawn copy of it), in the same run against the database substitute doing the same record work:
//   PasteObjects  pasteObjects of 1,000 copied instances (20 pins and 5 properties each) into the top block, against
//                 the substitute creating 1,000 instances of the same definitions with their 5 properties in one
//                 transaction                                                                           limit 4 x
//   SetEditor     setEditor of the drawn block to a table, against the substitute locking the same records (the
//                 block, its nets, buses, instances and pins) and rewriting the block's type in one transaction
//                                                                                                       limit 4 x
// Each engine run is undone before the next, outside the measured time. Run it from a Release build without
// sanitizers: bench_controller_copy.

#include "bench/support/DesignFixture.h"
#include "controller/NOLController.h"
#include "datastore/NOLData.h"
#include "history/NOLHistory.h"
#include "model/NOLBusContents.h"
#include "model/NOLDsgnSymbol.h"
#include "platform/quarry/Quarry.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Quarry;
using NOL::NOLCTRL::CNOLController;
using NOL::NOLDATALAYER::CNOLData;
using NOL::NOLDATALAYER::CNOLObjectUID;

namespace {

using namespace NOLBENCH;

// Count of instances taken by name (U0 to U999) from the top block and copied once in the
// constructor; every paste puts all of them back, and the substitute creates the same number of
// records.
constexpr int kCopied = 1000;
constexpr int kProperties = 5;
// Each iteration runs the engine operation and then the substitute, so both sides get kRuns
// samples from the same process.
constexpr int kRuns = 3;
// Highest accepted ratio of mean engine wall time to mean substitute wall time; main returns 1
// when reportRatio reports either ratio as failing.
constexpr double kLimit = 4;

// The processor time of the last timed work, shown beside the wall-clock ratio: on a loaded machine the wall clock
// also counts the time the process waited for a core.
double lastProcessorTime = 0;

// Wall time comes from seconds(work), and processor time from std::clock() read around that same
// call. Only the last value is kept in lastProcessorTime, so a caller must read it before calling
// timed again.
double timed(const std::function<void()>& work) {
    const std::clock_t start = std::clock();
    const double wall = seconds(work);
    lastProcessorTime = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    return wall;
}

// The generated design with its drawn copy.
DesignShape withDrawnCopy() {
    DesignShape shape;
    shape.drawnCopy = true;
    return shape;
}

// The host snapshot is fetched and the properties are committed through it before openInEngine
// runs. The engine controller is built last, over the engine's data and this object's history.
class CopyDesign : public CDesignFixture {
public:
    CopyDesign(const std::string& file, const std::string& name)
        : CDesignFixture(writtenDesign(file, name, withDrawnCopy())) {
        check(host.GetSnapshotByName(snap, "main"), "GetSnapshotByName");
        addProperties();
        openInEngine(name, generatedBusContents("[7:0]"), true);
        controller = std::make_unique<CNOLController>(data.get(), nullptr, nullptr, &history);

        // Only symbols whose parent is the top block and whose name is in this set are kept, so a
        // same-named symbol in the drawn copy is not picked up.
        std::set<std::string> copiedNames;
        for (int c = 0; c < kCopied; ++c)
            copiedNames.insert(numbered("U", c));
        NOL::NOLDATALAYER::CNOLDsgnObjIters all;
        data->getObjectIter(NOL::NOLDATALAYER::CNOLDsgnSymbol::isType, all);
        for (auto it = all.first; it != all.last; ++it)
            if ((*it)->getParent() && (*it)->getParent()->getUID() == top && copiedNames.count((*it)->getName()))
                copied.push_back((*it)->getUID());
        // copyObjects runs once here; each paste() reuses that copy and undoes its result.
        if (copied.size() != static_cast<std::size_t>(kCopied) || !controller->copyObjects(copied))
            throw std::runtime_error("the engine cannot copy the instances");

        // Definitions of the first kCopied instances the host iterates on the top block.
        // plainCreate uses them one to one, so the substitute creates instances of comparable
        // types.
        ContainerT<const IBlock> block;
        check(snap->GetBlock(block, topIndex), "GetBlock");
        IteratorT<const IComp> comps;
        check(block->GetIterComps(comps, eCompAll), "GetIterComps");
        for (auto comp : comps) {
            if (definitions.size() == static_cast<std::size_t>(kCopied))
                break;
            Index definition;
            check(comp->GetDefinitionIndex(definition), "GetDefinitionIndex");
            definitions.emplace_back();
            check(snap->GetCompDefinition(definitions.back(), definition), "GetCompDefinition");
        }
    }
    // The controller is destroyed first, before the other members and the fixture's data that it
    // was built over.
    ~CopyDesign() { controller.reset(); }

    double paste() {
        NOL::NOLCTRL::UIDList out;
        bool done = false;
        // Only pasteObjects is timed. A result that is not exactly kCopied new UIDs counts as a
        // failure, and the undo runs after the timed section.
        const double time = timed([&] { done = controller->pasteObjects(top, false, false, out); });
        if (!done || out.size() != static_cast<std::size_t>(kCopied))
            throw std::runtime_error("pasteObjects failed");
        undo();
        return time;
    }

    double setEditor() {
        bool done = false;
        // Switches the drawn block's editor to the table. The undo afterwards restores it so that
        // the next run does the same switch.
        const double time =
            timed([&] { done = controller->setEditor(drawn, NOL::NOLDATALAYER::CNOLDsgnObj::EDITOR_TABLE); });
        if (!done)
            throw std::runtime_error("setEditor failed");
        undo();
        return time;
    }

    double plainCreate() {
        // Each created instance gets a P-numbered name and the same five properties addProperties
        // wrote. Its index is kept in made so that the second, untimed transaction can remove
        // exactly these records.
        const double time = inTransaction(topIndex, [&](IBlock& block) {
            for (int c = 0; c < kCopied; ++c) {
                MutableContainerT<IComp> comp;
                check(block.AddComp(comp, definitions[c], numbered("P", c)), "AddComp");
                for (int p = 0; p < kProperties; ++p)
                    check(comp->SetAttribute(numbered("PROP", p), "v", eAttrObject), "SetAttribute");
                made.push_back(Index());
                check(comp->GetIndex(made.back()), "GetIndex");
            }
        });
        const double processorTime = lastProcessorTime; // the undoing below is not measured
        inTransaction(topIndex, [&](IBlock& block) {
            for (const Index& index : made)
                check(block.RemoveComp(index), "RemoveComp");
        });
        made.clear();
        // The removal's timed call overwrote lastProcessorTime; restoring it lets PasteObjects
        // record the processor time of the creation.
        lastProcessorTime = processorTime;
        return time;
    }

    double plainSetEditor() {
        // The records the block holds are locked: every net, bus, instance and instance pin. The
        // block is then retyped from logical plus drawn to logical only, and the untimed
        // transaction below restores the original type.
        const double time = inTransaction(drawnIndex, [&](IBlock& block) {
            // The mutable containers stay alive in these vectors until the lambda returns, which
            // is before inTransaction commits.
            std::vector<MutableContainerT<INet>> nets;
            IteratorT<const INet> netRecords;
            check(block.GetIterNets(netRecords), "GetIterNets");
            for (auto net : netRecords) {
                nets.emplace_back();
                check(LockerT<INet>::Lock(net, nets.back()), "lock net");
            }
            std::vector<MutableContainerT<IBus>> buses;
            IteratorT<const IBus> busRecords;
            check(block.GetIterBuses(busRecords), "GetIterBuses");
            for (auto bus : busRecords) {
                buses.emplace_back();
                check(LockerT<IBus>::Lock(bus, buses.back()), "lock bus");
            }
            std::vector<MutableContainerT<IPin>> pins;
            IteratorT<const IComp> comps;
            check(block.GetIterComps(comps, eCompAll), "GetIterComps");
            for (auto comp : comps) {
                MutableContainerT<IComp> lockedComp;
                check(LockerT<IComp>::Lock(comp, lockedComp), "lock comp");
                IteratorT<const IPin> pinRecords;
                check(comp->GetIterPins(pinRecords), "GetIterPins");
                for (auto pin : pinRecords) {
                    pins.emplace_back();
                    check(LockerT<IPin>::Lock(pin, pins.back()), "lock pin");
                }
            }
            check(block.SetType({eBlockLogical}), "SetType");
        });
        const double processorTime = lastProcessorTime; // the undoing below is not measured
        inTransaction(drawnIndex, [&](IBlock& block) {
            check(block.SetType({eBlockLogical, eBlockDrawn}), "SetType");
        });
        lastProcessorTime = processorTime;
        return time;
    }

private:
    // The history undo is wrapped in a controller transaction and then followed by RefreshData.
    // This puts the engine back in the state it had before the measured call. Any step that fails
    // throws, which stops the whole benchmark.
    void undo() {
        if (!controller->beginTransaction())
            throw std::runtime_error("no transaction for the undo");
        history.undo();
        if (!controller->commitTransaction())
            throw std::runtime_error("the undo was not committed");
        controller->RefreshData();
    }

    // Five properties on each instance copied.
    void addProperties() {
        check(snap->BeginTransaction(), "BeginTransaction");
        {
            MutableContainerT<ISnapshot> locked;
            check(LockerT<ISnapshot>::Lock(snap, locked), "lock snapshot");
            ListT<BlockInfo> found;
            check(snap->FindBlock("TOP", {}, found), "FindBlock");
            const Index index = found.GetHead().GetIndex();
            ContainerT<const IBlock> block;
            check(snap->GetBlock(block, index), "GetBlock");
            IteratorT<const IComp> comps;
            check(block->GetIterComps(comps, eCompAll), "GetIterComps");
            int done = 0;
            for (auto record : comps) {
                // The post-increment stops the loop once kCopied instances are done: when done is
                // 1000, the test is true and the 1001st record is left alone.
                if (done++ >= kCopied)
                    break;
                MutableContainerT<IComp> comp;
                check(LockerT<IComp>::Lock(record, comp), "lock comp");
                for (int p = 0; p < kProperties; ++p)
                    check(comp->SetAttribute(numbered("PROP", p), "v", eAttrObject), "SetAttribute");
            }
        }
        check(snap->CommitTransaction(), "CommitTransaction");
    }

    // Times a whole transaction on one block: begin, fetch and lock the block, run the work on it,
    // then commit. The inner braces end the locked block container before CommitTransaction is
    // called.
    template <class Work>
    double inTransaction(const Index& index, Work work) {
        return timed([&] {
            check(snap->BeginTransaction(), "BeginTransaction");
            {
                ContainerT<const IBlock> record;
                check(snap->GetBlock(record, index), "GetBlock");
                MutableContainerT<IBlock> block;
                check(LockerT<IBlock>::Lock(record, block), "lock block");
                work(*block);
            }
            check(snap->CommitTransaction(), "CommitTransaction");
        });
    }

    // The host snapshot, opened in the constructor and shared by every substitute transaction and
    // by addProperties.
    ContainerT<const ISnapshot> snap;
    // Given to the controller at construction; undo() rolls back the last engine operation through
    // it.
    NOL::NOLHISTORY::CNOLHistory history{nullptr};
    std::unique_ptr<CNOLController> controller;
    NOL::NOLCTRL::UIDList copied;
    std::vector<ContainerT<const IComp>> definitions;
    // Indexes of the instances plainCreate made; cleared after each removal, so every run starts
    // empty.
    std::vector<Index> made;
};

std::unique_ptr<CopyDesign> design;
// Wall times per iteration; the engine and substitute vectors for one operation are filled in the
// same loop, so they always hold equal counts.
std::vector<double> pasteTimes, plainCreateTimes, editorTimes, plainEditorTimes;
std::vector<double> pasteCpu, plainCreateCpu, editorCpu, plainEditorCpu;

// Only the engine's time is passed to the library as the iteration time. The substitute's wall
// time and processor time appear only in main's summary.
void PasteObjects(benchmark::State& state) {
    for (auto _ : state) {
        const double t = design->paste();
        pasteTimes.push_back(t);
        pasteCpu.push_back(lastProcessorTime);
        plainCreateTimes.push_back(design->plainCreate());
        plainCreateCpu.push_back(lastProcessorTime);
        state.SetIterationTime(t);
    }
}

void SetEditor(benchmark::State& state) {
    for (auto _ : state) {
        const double t = design->setEditor();
        editorTimes.push_back(t);
        editorCpu.push_back(lastProcessorTime);
        plainEditorTimes.push_back(design->plainSetEditor());
        plainEditorCpu.push_back(lastProcessorTime);
        state.SetIterationTime(t);
    }
}

} // namespace

// Manual time keeps the undo and the substitute work out of the library's reported figure.
BENCHMARK(PasteObjects)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(SetEditor)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int status = 0;
    // One design file in a scratch directory. The directory is removed at the end, even after a
    // failure, through the error_code overload, which does not throw.
    const std::string file = (workDir("copy-bench-") / "large.qdb").string();
    try {
        design = std::make_unique<CopyDesign>(file, "copy-large");
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        // The summary needs samples from both benchmarks; if a command-line filter leaves either
        // benchmark out, no ratios are printed and the status depends only on exceptions.
        if (!pasteTimes.empty() && !editorTimes.empty()) {
            std::printf("\nSummary (means of %zu runs, same run):\n", pasteTimes.size());
            const bool pasted =
                reportRatio("pasteObjects / creating the records", mean(pasteTimes), mean(plainCreateTimes), kLimit);
            const bool switched = reportRatio("setEditor / locking and retyping the records", mean(editorTimes),
                                              mean(plainEditorTimes), kLimit);
            // Processor-time ratios are printed for reading only and do not affect the exit
            // status.
            reportShown("pasteObjects / creating the records", mean(pasteCpu), mean(plainCreateCpu), "processor time");
            reportShown("setEditor / locking and retyping the records", mean(editorCpu), mean(plainEditorCpu),
                        "processor time");
            if (!pasted || !switched)
                status = 1;
        }
        // Destroyed inside the try block, so an exception thrown during teardown is reported like
        // any other failure.
        design.reset();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        status = 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(workDir("copy-bench-"), ec);
    return status;
}
