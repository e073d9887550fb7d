// doReLeveling of 1,000 instances (20 connected pins each, P0 of every instance on the 10,000-pin net GND, the other
// pins on nets the rest of the block shares) by the controller on the generated design (10,000 instances, 50,000
// nets, 2,000 buses of 8 nets), undone between runs, in the same run against:
//   PlainReLevel  the database substitute doing the same record work for 1,000 other instances of the same shape in
//                 one transaction: the functional block's definition with one pin per cut net, its child block, the
//                 functional block on the top block with its pins on the cut nets, the nets of the child block, the
//                 1,000 new instances in it with their 20 connections each, and the removal of the old
//                 ones                                                      limit 5 x, in wall and processor time
// Run it from a Release build without sanitizers: bench_controller_relevel (NOL_BENCH_RUNS sets the runs of each side,
// 3 by default; NOL_BENCH_MOVED the instances moved, 1,000 by default, a smaller count for profiling). Wall and
// processor times are both held to the limit: the processor times leave out the storage's syncs and the machine's
// load.

#include "bench/support/DesignFixture.h"
#include "controller/NOLController.h"
#include "datastore/NOLData.h"
#include "history/NOLHistory.h"
#include "model/NOLBusContents.h"
#include "model/NOLDsgnSymbol.h"
#include "platform/quarry/Quarry.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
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

constexpr double kLimit = 5;

// A positive count from the environment, or the default.
int countFrom(const char* variable, int fallback) {
    const char* text = std::getenv(variable);
    const int wanted = text ? std::atoi(text) : 0;
    return wanted > 0 ? wanted : fallback;
}

// Runs of each side: NOL_BENCH_RUNS, default 3.
int runs() {
    return countFrom("NOL_BENCH_RUNS", 3);
}

// Instances moved by each side: NOL_BENCH_MOVED, default 1,000. Each run of the substitute takes the next ones, so
// the count times one more than the runs must stay within the design's 10,000.
const int kMoved = countFrom("NOL_BENCH_MOVED", 1000);

// One instance the substitute moves: its record, definition, label, and the net of each pin by pin name.
struct PlainInstance {
    Index index;
    ContainerT<const IComp> definition;
    std::string label;
    std::vector<std::pair<std::string, std::string>> pins; // pin name, net label
};

// The instances of one re-levelling on the substitute's side and the nets they cut.
struct PlainSet {
    std::vector<PlainInstance> instances;
    std::vector<std::string> cut;
    std::map<std::string, ContainerT<const INet>> nets; // by label, in the top block
};

// The generated design with its ground net.
DesignShape withGroundNet() {
    DesignShape shape;
    shape.groundNet = true;
    return shape;
}

class ReLevelDesign : public CDesignFixture {
public:
    ReLevelDesign(const std::string& file, const std::string& name)
        : CDesignFixture(writtenDesign(file, name, withGroundNet())) {
        check(host.GetSnapshotByName(snap, "main"), "GetSnapshotByName");
        openInEngine(name, generatedBusContents("[7:0]"));
        controller = std::make_unique<CNOLController>(data.get(), nullptr, nullptr, &history);

        std::set<std::string> engineSide;
        for (int c = 0; c < kMoved; ++c)
            engineSide.insert(numbered("U", c));
        NOL::NOLDATALAYER::CNOLDsgnObjIters all;
        data->getObjectIter(NOL::NOLDATALAYER::CNOLDsgnSymbol::isType, all);
        for (auto it = all.first; it != all.last; ++it)
            if ((*it)->getParent() && engineSide.count((*it)->getName()))
                instances.push_back((*it)->getUID());
        if (instances.size() != static_cast<std::size_t>(kMoved))
            throw std::runtime_error("the engine does not hold the instances to move");
        for (int run = 0; run < runs(); ++run)
            plainSets.push_back(readPlainSet(kMoved * (run + 1)));
    }
    ~ReLevelDesign() { controller.reset(); }

    // The re-levelling, then (outside the measured times) its undo. Its processor time is added to cpu.
    double reLevel(std::vector<double>& cpu) {
        CNOLObjectUID out;
        bool done = false;
        const double start = processorSeconds();
        const double time = seconds([&] { done = controller->doReLeveling(instances, top, "SUB", out); });
        cpu.push_back(processorSeconds() - start);
        if (!done)
            throw std::runtime_error("doReLeveling failed");
        if (!controller->beginTransaction())
            throw std::runtime_error("no transaction for the undo");
        history.undo();
        if (!controller->commitTransaction())
            throw std::runtime_error("the undo was not committed");
        data->Refresh(true);
        return time;
    }

    double plainReLevel() {
        const PlainSet& set = plainSets.at(nextPlain++);
        const std::string name = numbered("PSUB", nextPlain);
        return seconds([&] {
            check(snap->BeginTransaction(), "BeginTransaction");
            {
                MutableContainerT<ISnapshot> s;
                check(LockerT<ISnapshot>::Lock(snap, s), "lock snapshot");
                MutableContainerT<IComp> definition;
                check(s->AddCompDefinition(definition, "lib", name, {eCompHierarchical}), "AddCompDefinition");
                for (const std::string& net : set.cut) {
                    MutableContainerT<IPin> pin;
                    check(definition->AddPin(pin, net, ePinBidirectional), "AddPin");
                }
                MutableContainerT<IBlock> child;
                check(s->AddBlock(child, name, false), "AddBlock");
                check(definition->SetChildBlock(child.AsConst()), "SetChildBlock");

                ContainerT<const IBlock> record;
                check(snap->GetBlock(record, topIndex), "GetBlock");
                MutableContainerT<IBlock> block;
                check(LockerT<IBlock>::Lock(record, block), "lock block");
                MutableContainerT<IComp> fub;
                check(block->AddComp(fub, definition.AsConst(), name), "AddComp");
                connectPins(fub, [&](const std::string& pin) { return set.nets.at(pin); });

                std::map<std::string, ContainerT<const INet>> inner;
                for (const PlainInstance& plain : set.instances)
                    for (const auto& [pin, net] : plain.pins)
                        if (!inner.count(net)) {
                            MutableContainerT<INet> made;
                            check(child->AddNet(made, net, {eNetSignal, eNetConnectivity}), "AddNet");
                            inner[net] = made.AsConst();
                        }
                for (const PlainInstance& plain : set.instances) {
                    MutableContainerT<IComp> comp;
                    check(child->AddComp(comp, plain.definition, plain.label), "AddComp");
                    std::map<std::string, std::string> byPin(plain.pins.begin(), plain.pins.end());
                    connectPins(comp, [&](const std::string& pin) { return inner.at(byPin.at(pin)); });
                }
                for (const PlainInstance& plain : set.instances)
                    check(block->RemoveComp(plain.index), "RemoveComp");
            }
            check(snap->CommitTransaction(), "CommitTransaction");
        });
    }

private:
    template <class NetOf>
    static void connectPins(MutableContainerT<IComp>& comp, NetOf netOf) {
        IteratorT<const IPin> pins;
        check(comp->GetIterPins(pins), "GetIterPins");
        for (auto p : pins) {
            String pinName;
            check(p->GetName(pinName), "GetName");
            MutableContainerT<IPin> pin;
            check(LockerT<IPin>::Lock(p, pin), "lock pin");
            MutableContainerT<INet> net;
            check(LockerT<INet>::Lock(netOf(pinName.str()), net), "lock net");
            check(net->Connect(*pin, -2), "Connect");
        }
    }

    // Instances U<first> .. U<first + 999>: their pins' nets, and the nets a staying pin also holds.
    PlainSet readPlainSet(int first) {
        PlainSet set;
        ContainerT<const IBlock> block;
        check(snap->GetBlock(block, topIndex), "GetBlock");
        IteratorT<const IComp> comps;
        check(block->GetIterComps(comps, eCompAll), "GetIterComps");
        std::map<std::string, int> movedPins;
        for (auto comp : comps) {
            String label;
            check(comp->GetLabel(label), "GetLabel");
            const int number = std::stoi(label.str().substr(1));
            if (number < first || number >= first + kMoved)
                continue;
            PlainInstance plain;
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
                String netLabel;
                check(nets.GetAt(0)->GetLabel(netLabel), "GetLabel");
                plain.pins.emplace_back(pinName.str(), netLabel.str());
                ++movedPins[netLabel.str()];
                set.nets[netLabel.str()] = nets.GetAt(0);
            }
            set.instances.push_back(std::move(plain));
        }
        if (set.instances.size() != static_cast<std::size_t>(kMoved))
            throw std::runtime_error("the substitute does not hold the instances to move");
        for (const auto& [label, count] : movedPins) {
            ListT<Index> connected;
            check(set.nets.at(label)->GetListConnected(connected), "GetListConnected");
            if (static_cast<int>(connected.GetCount()) > count)
                set.cut.push_back(label);
        }
        return set;
    }

    ContainerT<const ISnapshot> snap;
    NOL::NOLHISTORY::CNOLHistory history{nullptr};
    std::unique_ptr<CNOLController> controller;
    NOL::NOLCTRL::UIDList instances;
    std::vector<PlainSet> plainSets;
    std::size_t nextPlain = 0;
};

std::unique_ptr<ReLevelDesign> design;
std::vector<double> reLevelTimes, plainTimes, reLevelCpu, plainCpu;

void DoReLeveling(benchmark::State& state) {
    for (auto _ : state) {
        reLevelTimes.push_back(design->reLevel(reLevelCpu));
        state.SetIterationTime(reLevelTimes.back());
    }
}

// The plain side's processor time covers the same span as its wall time: the transaction alone.
void PlainReLevel(benchmark::State& state) {
    for (auto _ : state) {
        const double before = processorSeconds();
        plainTimes.push_back(design->plainReLevel());
        plainCpu.push_back(processorSeconds() - before);
        state.SetIterationTime(plainTimes.back());
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int status = 0;
    const std::string file = (workDir("relevel-bench-") / "large.qdb").string();
    try {
        design = std::make_unique<ReLevelDesign>(file, "relevel-large");
        benchmark::RegisterBenchmark("DoReLeveling", DoReLeveling)
            ->UseManualTime()
            ->Iterations(runs())
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("PlainReLevel", PlainReLevel)
            ->UseManualTime()
            ->Iterations(runs())
            ->Unit(benchmark::kMillisecond);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        if (!reLevelTimes.empty() && !plainTimes.empty()) {
            std::printf("\nSummary (means of %zu runs, same run, %d instances moved):\n", reLevelTimes.size(), kMoved);
            const bool kept =
                reportRatio("doReLeveling / the same record work", mean(reLevelTimes), mean(plainTimes), kLimit);
            const bool keptCpu = reportRatio("processor time of the same", mean(reLevelCpu), mean(plainCpu), kLimit);
            if (!kept || !keptCpu)
                status = 1;
        }
        design.reset();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        status = 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(workDir("relevel-bench-"), ec);
    return status;
}
