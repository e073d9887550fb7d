// Connecting and disconnecting one net and one pin by the controller on the generated design (10,000 instances with
// 200,000 pins, 50,000 nets, 2,000 buses), each its own operation, in the same run against:
//   PlainConnect / PlainDisconnect  the database substitute writing the same 10,000 pin-net connections (another
//                                   pin of each instance), committed one by one                       limit 3 x
//   SmallConnect                    the mean connect on a block of 200 instances                      limit 1.5 x
//   Properties / PlainProperties    10,000 setObjectAttributeOnBlock calls on distinct instances, each its own
//                                   operation, against the database writing the same attributes committed one by
//                                   one                                                               limit 3 x
// The pin P19 of every instance starts on its net: a disconnect round lets them go, a connect round brings them back.
// Run it from a Release build without sanitizers: bench_connect.

#include "bench/support/DesignFixture.h"
#include "controller/NOLController.h"
#include "datastore/NOLData.h"
#include "history/NOLHistory.h"
#include "model/NOLBusContents.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSymbol.h"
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

namespace {

using namespace NOLBENCH;

// Passed to DesignShape::scaled for the small design, the one the summary calls 200 instances.
constexpr int kSmaller = 50;
// Timed iterations per benchmark; each iteration is a whole round over every instance.
constexpr int kRuns = 3;
// Controller rounds toggle P19 and host rounds toggle P18, so the two kinds of round never act on
// the same pin.
const char* const kPin = "P19";
const char* const kPlainPin = "P18";

// A generated design open in the host and in the engine, TOP loaded, with a controller over the engine's provider
// and, for every instance, its net of pin P19 and the host's records of pin P18 and its net.
class ConnectDesign : public CDesignFixture {
public:
    ConnectDesign(const std::string& file, const std::string& name, const DesignShape& shape)
        : CDesignFixture(writtenDesign(file, name, shape)) {
        openInEngine(name, generatedBusContents("[7:0]", shape));
        controller = std::make_unique<CNOLController>(data.get(), nullptr, nullptr, &history);
        NOL::NOLDATALAYER::CNOLDsgnObjIters all;
        data->getObjectIter(NOL::NOLDATALAYER::CNOLDsgnPin::isType, all);
        for (auto it = all.first; it != all.last; ++it) {
            const NOL::NOLDATALAYER::CNOLDsgnObj* pin = *it;
            // Only P19 pins whose parent is a symbol count, and a pin with no net is skipped, so
            // each entry is a P19 that started connected.
            if (pin->getName() != kPin || !NOL::NOLDATALAYER::CNOLDsgnSymbol::isType(pin->getParent()))
                continue;
            NOL::NOLDATALAYER::CNOLDsgnObjIters nets;
            pin->getConnect(nets, NOL::NOLDATALAYER::CNOLDsgnNet::isType);
            if (nets.atEnd())
                continue;
            // instances and signals stay index-aligned: entry i pairs an instance with the net its
            // P19 started on, which connect reuses for that instance.
            instances.push_back(pin->getParent()->getUID());
            signals.push_back((*nets.current)->getUID());
        }
        // The host-side records come from snapshot "main", top block, and are kept for the plain
        // rounds.
        check(host.GetSnapshotByName(snap, "main"), "GetSnapshotByName");
        IUIDManager records;
        check(snap->GetUIDManager(records), "GetUIDManager");
        IteratorT<const IComp> comps;
        check(snap->GetBlock(topIndex)->GetIterComps(comps, eCompAll), "GetIterComps");
        for (auto comp : comps) {
            plainComps.push_back(comp);
            IteratorT<const IPin> pins;
            check(comp->GetIterPins(pins), "GetIterPins");
            for (auto pin : pins) {
                String pinName;
                pin->GetName(pinName);
                // Each component contributes only its P18 pin, paired with the first net it is
                // connected to.
                if (pinName.str() != kPlainPin)
                    continue;
                IteratorT<const INet> nets;
                check(pin->GetIterNetsConnected(nets), "GetIterNetsConnected");
                plainPins.push_back(pin);
                plainNets.push_back(nets.GetAt(0));
            }
        }
    }
    // Releases the controller first, while the data and history it was given still exist.
    ~ConnectDesign() { controller.reset(); }

    std::size_t size() const { return instances.size(); }

    // One timed round: true reconnects every P19 to its recorded net, false disconnects it. Any
    // failure throws and ends the whole run.
    double connect(bool on) {
        return seconds([&] {
            for (std::size_t i = 0; i < instances.size(); ++i) {
                const bool done = on ? controller->connectSignalToSlot(signals[i], instances[i], kPin)
                                     : controller->disconnectSignalFromSlot(signals[i], instances[i], kPin);
                if (!done)
                    throw std::runtime_error(on ? "connectSignalToSlot failed" : "disconnectSignalFromSlot failed");
            }
        });
    }

    // Each pin-net change is its own transaction, as each controller call is its own operation.
    // Connect's second argument is passed as given.
    double plain(bool on) {
        return seconds([&] {
            for (std::size_t i = 0; i < plainPins.size(); ++i) {
                check(snap->BeginTransaction(), "BeginTransaction");
                {
                    MutableContainerT<INet> net;
                    check(LockerT<INet>::Lock(plainNets[i], net), "lock net");
                    MutableContainerT<IPin> pin;
                    check(LockerT<IPin>::Lock(plainPins[i], pin), "lock pin");
                    check(on ? net->Connect(*pin, -2) : net->Disconnect(*pin), on ? "Connect" : "Disconnect");
                }
                check(snap->CommitTransaction(), "CommitTransaction");
            }
        });
    }

    double properties(int run) {
        // The value changes with the run (v0, v1, ...), so each round writes a new attribute
        // value. The warm-up's run -1 gives v-1.
        const std::string value = "v" + std::to_string(run);
        return seconds([&] {
            for (const CNOLObjectUID& instance : instances)
                if (!controller->setObjectAttributeOnBlock(instance, "BENCH", value, false))
                    throw std::runtime_error("setObjectAttributeOnBlock failed");
        });
    }

    // Mirrors properties on the host side, with one transaction per component under the attribute
    // name PLAIN.
    double plainProperties(int run) {
        const std::string value = "v" + std::to_string(run);
        return seconds([&] {
            for (const ContainerT<const IComp>& record : plainComps) {
                check(snap->BeginTransaction(), "BeginTransaction");
                {
                    MutableContainerT<IComp> comp;
                    check(LockerT<IComp>::Lock(record, comp), "lock comp");
                    check(comp->SetAttribute("PLAIN", value, eAttrObject), "SetAttribute");
                }
                check(snap->CommitTransaction(), "CommitTransaction");
            }
        });
    }

private:
    NOL::NOLHISTORY::CNOLHistory history{nullptr};
    std::unique_ptr<CNOLController> controller;
    std::vector<CNOLObjectUID> instances;
    std::vector<CNOLObjectUID> signals;
    ContainerT<const ISnapshot> snap;
    std::vector<ContainerT<const IPin>> plainPins;
    std::vector<ContainerT<const INet>> plainNets;
    std::vector<ContainerT<const IComp>> plainComps;
};

// Built in main before the benchmarks run and reset after them, so every benchmark reuses the same
// open designs.
std::unique_ptr<ConnectDesign> large;
std::unique_ptr<ConnectDesign> small;
// Connect and small series hold per-instance times (a round divided by its size); disconnect and
// property series hold whole rounds.
std::vector<double> connectTimes, disconnectTimes, plainConnectTimes, plainDisconnectTimes, smallTimes;
std::vector<double> propertyTimes, plainPropertyTimes;

// Each iteration is a disconnect round followed by a connect round, so that every round starts where it should.
void Connect(benchmark::State& state) {
    for (auto _ : state) {
        disconnectTimes.push_back(large->connect(false));
        const double t = large->connect(true);
        // Per-instance mean: a 2.0 s round over 10,000 instances stores 200 µs.
        connectTimes.push_back(t / static_cast<double>(large->size()));
        // Only the connect round is reported to the benchmark library; the disconnect is kept for
        // the summary alone.
        state.SetIterationTime(t);
    }
}
void Plain(benchmark::State& state) {
    for (auto _ : state) {
        plainDisconnectTimes.push_back(large->plain(false));
        const double t = large->plain(true);
        plainConnectTimes.push_back(t / static_cast<double>(large->size()));
        state.SetIterationTime(t);
    }
}
void SmallConnect(benchmark::State& state) {
    for (auto _ : state) {
        // This disconnect is not timed; it only restores the starting state for the connect round.
        small->connect(false);
        const double t = small->connect(true);
        smallTimes.push_back(t / static_cast<double>(small->size()));
        state.SetIterationTime(t);
    }
}

void Properties(benchmark::State& state) {
    for (auto _ : state) {
        // The run number is the count of earlier rounds, so each round writes a value no earlier
        // round wrote.
        const double t = large->properties(static_cast<int>(propertyTimes.size()));
        propertyTimes.push_back(t);
        state.SetIterationTime(t);
    }
}
void PlainProperties(benchmark::State& state) {
    for (auto _ : state) {
        const double t = large->plainProperties(static_cast<int>(plainPropertyTimes.size()));
        plainPropertyTimes.push_back(t);
        state.SetIterationTime(t);
    }
}

} // namespace

BENCHMARK(Connect)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(Plain)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(SmallConnect)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(Properties)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainProperties)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int status = 0;
    try {
        const std::filesystem::path dir = workDir("connect-bench-");
        large = std::make_unique<ConnectDesign>((dir / "large.qdb").string(), "large", DesignShape());
        small = std::make_unique<ConnectDesign>((dir / "small.qdb").string(), "small", DesignShape().scaled(kSmaller));
        // Stops unless every one of the kComps instances contributed a connected P19, because the
        // ratios assume full rounds.
        if (large->size() != static_cast<std::size_t>(kComps))
            throw std::runtime_error("the design has not one pin " + std::string(kPin) + " per instance");
        // One warm-up round of each fills the allocator's pools and the record caches.
        large->connect(false);
        large->connect(true);
        large->plain(false);
        large->plain(true);
        small->connect(false);
        small->connect(true);
        // The warm-up property rounds write v-1, a value the timed rounds never write.
        large->properties(-1);
        large->plainProperties(-1);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        // Both designs are released before the work directory is removed further down.
        small.reset();
        large.reset();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        status = 1;
    }
    // The summary runs only when the Connect, Plain and SmallConnect series all have entries; a
    // filter that skips one of them leaves the summary out.
    if (!connectTimes.empty() && !plainConnectTimes.empty() && !smallTimes.empty()) {
        std::printf("\nSummary (means of %zu runs, same run):\n", connectTimes.size());
        // Both per-instance means are multiplied back by kComps, so the ratio compares whole
        // rounds.
        const bool connected = reportRatio("10,000 connects / connections", mean(connectTimes) * kComps,
                                           mean(plainConnectTimes) * kComps, 3);
        const bool disconnected =
            reportRatio("10,000 disconnects / disconnections", mean(disconnectTimes), mean(plainDisconnectTimes), 3);
        // Compares per-instance means, so the 1.5 limit tests that a connect costs about the same
        // in the 200-instance design as in the large one.
        const bool flat = reportRatio("mean connect: large / 200 instances", mean(connectTimes), mean(smallTimes), 1.5);
        const bool properties =
            reportRatio("10,000 properties / attribute writes", mean(propertyTimes), mean(plainPropertyTimes), 3);
        // Any ratio over its limit makes the process exit with 1.
        if (!connected || !disconnected || !flat || !properties)
            status = 1;
    }
    // Runs after failures as well; the error code keeps a failed removal from throwing.
    std::error_code ec;
    std::filesystem::remove_all(workDir("connect-bench-"), ec);
    return status;
}
