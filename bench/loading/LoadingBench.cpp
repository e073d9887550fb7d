// Block loading on a generated design file: a top block of 10,000 instances (10 definitions of 20 pins, so 200,000
// pins, each on one net) and 50,000 nets, with 2,000 buses of 8 nets. Each measurement against the database
// substitute merely reading the same records through its own interface, in the same run:
//   LoadTopBlock   the engine attaching and opening the top block   limit 3 x the plain reads
//                  (also shown, not limited: a load that fails at its end and takes everything back)
//   LoadMemory     peak memory the engine adds to the process once the design is open, against the peak the
//                  design itself takes when it opens (a process of its own)   limit 3 x the design's
// Run it from a Release build without sanitizers: bench_loading.

#include "bench/support/BenchSupport.h"
#include "datastore/NOLData.h"
#include "model/NOLDsgnSrcObj.h"
#include "platform/quarry/Quarry.h"
#include "platform/quarry/QuarryFaults.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <numeric>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Quarry;
using NOL::NOLDATALAYER::CNOLData;

namespace {

using namespace NOLBENCH;

constexpr const char* kDesign = "loading-bench";

std::string designFile() {
    return (workDir("loading-bench-") / "design.qdb").string();
}

void openHost(QRYPI& host, const std::string& file) {
    ProjectData data;
    data.application = "bench host";
    data.location = file;
    check(host.OpenQRY(data), "OpenQRY");
}

template <class I>
Index indexOf(const ContainerT<const I>& record) {
    Index index;
    record->GetIndex(index);
    return index;
}

// Every call the loader makes on the database for this design, and nothing else: the baseline.
template <class I>
void readSlot(const ContainerT<const I>& slot, std::size_t& touched) {
    String name;
    EPinType type = ePinNone;
    int width = 0;
    bool connected = false;
    indexOf(slot);
    slot->GetName(name);
    slot->GetType(type);
    slot->GetWidth(width);
    slot->IsConnected(connected);
    if (connected) {
        IteratorT<const INet> nets;
        slot->GetIterNetsConnected(nets);
        for (std::size_t i = 0; i < nets.GetCount(); ++i)
            if (nets.GetAt(i).IsValid())
                touched += indexOf(nets.GetAt(i)).GetSerial() != 0;
    }
    slot->IsConnected(connected);
    if (connected) {
        IteratorT<const IBus> buses;
        slot->GetIterBusesConnected(buses);
        for (std::size_t i = 0; i < buses.GetCount(); ++i)
            if (buses.GetAt(i).IsValid())
                touched += indexOf(buses.GetAt(i)).GetSerial() != 0;
    }
    ++touched;
}

// The attribute list of a net, bus or instance: the loader reads it once the block is in, to file the objects
// under their attribute names.
template <class I>
std::size_t readAttributes(const ContainerT<const I>& record) {
    ListAttribute list;
    record->GetAttributes(list);
    return list.GetCount() + 1;
}

std::size_t plainReads(const std::string& designName) {
    std::size_t touched = 0;
    QRYPI client;
    check(client.AttachSubClient(designName, "READER"), "AttachSubClient");
    ProjectData info;
    check(client.GetInfoQRY(info), "GetInfoQRY");
    ContainerT<const ISnapshot> snap;
    check(client.GetSnapshotByName(snap, "main"), "GetSnapshotByName");
    IUIDManager manager;
    snap->GetUIDManager(manager);
    ListT<BlockInfo> found;
    check(snap->FindBlock("TOP", {}, found), "FindBlock");
    ContainerT<const IBlock> block;
    check(manager.GetBlock(block, found.GetHead().GetIndex()), "GetBlock");
    String name;
    BitContainerT<EBlockType> blockTypes;
    bool top = false;
    String readOnly;
    block->GetName(name);
    block->GetType(blockTypes);
    block->GetAttribute("$$Internal___ReadOnlySheet", readOnly);
    block->IsTopLevel(top);

    IteratorT<const INet> nets;
    block->GetIterNets(nets);
    for (std::size_t i = 0; i < nets.GetCount(); ++i) {
        const ContainerT<const INet> net = nets.GetAt(i);
        String label;
        bool global = false;
        indexOf(net);
        net->GetLabel(label);
        net->IsGlobal(global);
        touched += readAttributes(net);
    }
    IteratorT<const IBus> buses;
    block->GetIterBuses(buses);
    for (std::size_t i = 0; i < buses.GetCount(); ++i) {
        const ContainerT<const IBus> bus = buses.GetAt(i);
        String label;
        ListT<BusInfo> subBuses;
        indexOf(bus);
        bus->GetListSubBuses(subBuses);
        bus->GetLabel(label);
        touched += readAttributes(bus);
        IteratorT<const INet> members;
        bus->GetIterNetsConnected(members);
        for (std::size_t k = 0; k < members.GetCount(); ++k)
            if (members.GetAt(k).IsValid())
                touched += indexOf(members.GetAt(k)).GetSerial() != 0;
    }
    IteratorT<const IComp> comps;
    block->GetIterComps(comps, eCompAll);
    std::vector<Index> definitionsRead;
    for (std::size_t i = 0; i < comps.GetCount(); ++i) {
        const ContainerT<const IComp> comp = comps.GetAt(i);
        BitContainerT<ECompType> types;
        Index definition;
        String label;
        EForwardPCBFlag flag = eForwardDefault;
        ListT<String> array;
        comp->GetType(types);
        indexOf(comp);
        comp->GetDefinitionIndex(definition);
        if (std::find(definitionsRead.begin(), definitionsRead.end(), definition) == definitionsRead.end()) {
            definitionsRead.push_back(definition);
            ContainerT<const IComp> record;
            snap->GetCompDefinition(record, definition);
            String definitionName;
            BitContainerT<ECompType> definitionTypes;
            record->GetName(definitionName);
            indexOf(record);
            record->GetType(definitionTypes);
            ICompViewSkR view;
            view.Init(record);
            IteratorT<const IPin> pins;
            record->GetIterPins(pins);
            for (std::size_t p = 0; p < pins.GetCount(); ++p)
                readSlot(pins.GetAt(p), touched);
            record->GetType(definitionTypes);
        }
        comp->GetLabel(label);
        comp->GetType(types);
        comp->GetInstanceForwardPCBFlag(flag);
        comp->GetArray(array);
        IteratorT<const IPin> pins;
        comp->GetIterPins(pins);
        for (std::size_t p = 0; p < pins.GetCount(); ++p)
            readSlot(pins.GetAt(p), touched);
        comp->GetType(types);
        touched += readAttributes(comp);
    }
    IteratorT<const IPort> ports;
    block->GetIterPorts(ports);
    for (std::size_t i = 0; i < ports.GetCount(); ++i)
        readSlot(ports.GetAt(i), touched);
    ContainerT<const IConfig> config;
    snap->GetDefaultConfig(config, name);
    IteratorT<const IGroup> groups;
    snap->GetIterGroups(groups);
    SubClientInfo me;
    client.GetSubClientInfo(me);
    ListT<LockInfo> locks;
    snap->GetListLocks(locks);
    check(client.DetachSubClient(), "DetachSubClient");
    return touched;
}

CNOLData::SNOLInit engineInit() {
    CNOLData::SNOLInit init;
    init.databaseName = kDesign;
    init.clientName = "NOL";
    init.snapshotName = "main";
    return init;
}

// The engine's load: attach, open the project, open the top block.
void engineLoad(CNOLData& data) {
    if (!data.openProject())
        throw std::runtime_error("the engine cannot open the project");
    Index index;
    NOL::NOLDATALAYER::CNOLObjectUID uid;
    if (!data.openBlock("TOP", index, uid))
        throw std::runtime_error("the engine cannot open TOP");
}

struct Measure {
    std::vector<double> ours;
    std::vector<double> plain;
    static double mean(const std::vector<double>& v) {
        return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
    }
    double ratio() const { return mean(ours) / mean(plain); }
};
Measure loadMeasure;
std::vector<double> discardTimes;

void LoadTopBlock(benchmark::State& state) {
    const std::string file = designFile();
    for (auto _ : state) {
        double plain = 0;
        {
            QRYPI host;
            openHost(host, file);
            plain = seconds([] { benchmark::DoNotOptimize(plainReads(kDesign)); });
            check(host.CloseQRY(), "CloseQRY");
        }
        double ours = 0;
        {
            QRYPI host;
            openHost(host, file);
            {
                const NOL::NOLDATALAYER::CNOLSrcUpdateGuard modelOnly(false);
                CNOLData data(engineInit(), nullptr, nullptr);
                ours = seconds([&] { engineLoad(data); });
                data.closeProject();
            }
            {
                // Not limited, shown so that a load that fails at its very end, and takes back everything it made,
                // stays in proportion to the load itself.
                const NOL::NOLDATALAYER::CNOLSrcUpdateGuard modelOnly(false);
                CNOLData data(engineInit(), nullptr, nullptr);
                const ScopedFaults faults;
                Faults::FailNext("ISnapshot::GetIterGroups");
                discardTimes.push_back(seconds([&] {
                    Index index;
                    NOL::NOLDATALAYER::CNOLObjectUID uid;
                    if (!data.openProject() || data.openBlock("TOP", index, uid))
                        throw std::runtime_error("the failing load did not fail");
                }));
                data.closeProject();
            }
            check(host.CloseQRY(), "CloseQRY");
        }
        loadMeasure.ours.push_back(ours);
        loadMeasure.plain.push_back(plain);
        state.SetIterationTime(ours);
    }
    state.counters["engine_ms"] = Measure::mean(loadMeasure.ours) * 1000;
    state.counters["plain_ms"] = Measure::mean(loadMeasure.plain) * 1000;
    state.counters["ratio"] = loadMeasure.ratio();
    state.counters["failed_load_ms"] = Measure::mean(discardTimes) * 1000;
    // Shown, not limited: the first load of the process, whose model takes memory the process never had, and the
    // later ones, which reuse what the loads before them gave back.
    if (loadMeasure.ours.size() > 1) {
        state.counters["engine_first_ms"] = loadMeasure.ours.front() * 1000;
        state.counters["engine_later_ms"] =
            Measure::mean(std::vector<double>(loadMeasure.ours.begin() + 1, loadMeasure.ours.end())) * 1000;
    }
    state.counters["limit"] = 3;
}

// --- memory, in a process of its own ---

// The bytes in use on the runtime heap and in the design objects' pool.
std::size_t heapInUse() {
    return mallinfo2().uordblks + NOL::NOLDATALAYER::CNOLSmallBlocks::usage().bytesInUse;
}

// The child: opens the design, then loads TOP into the engine; prints the peak and heap growth of each step.
int memoryProbe(const std::string& file) {
    const long hwm0 = statusKB("VmHWM:");
    const std::size_t heap0 = heapInUse();
    QRYPI host;
    openHost(host, file);
    ContainerT<const ISnapshot> snap;
    check(host.GetSnapshotByName(snap, "main"), "GetSnapshotByName");
    const long hwm1 = statusKB("VmHWM:");
    const std::size_t heap1 = heapInUse();
    const NOL::NOLDATALAYER::CNOLSrcUpdateGuard modelOnly(false);
    CNOLData data(engineInit(), nullptr, nullptr);
    engineLoad(data);
    const long hwm2 = statusKB("VmHWM:");
    const std::size_t heap2 = heapInUse();
    std::printf("db_peak_kb %ld db_heap_kb %zu engine_peak_kb %ld engine_heap_kb %zu\n", hwm1 - hwm0,
                (heap1 - heap0) / 1024, hwm2 - hwm1, (heap2 - heap1) / 1024);
    std::fflush(stdout);
    // The process ends here; freeing the model is not part of the measure.
    std::_Exit(0);
}

std::string selfPath;
double dbPeakMB = 0, dbHeapMB = 0, enginePeakMB = 0, engineHeapMB = 0;

void LoadMemory(benchmark::State& state) {
    for (auto _ : state) {
        const std::string cmd = "\"" + selfPath + "\" --loading-memory-probe=\"" + designFile() + "\"";
        FILE* p = ::popen(cmd.c_str(), "r");
        long dbPeak = -1, enginePeak = -1;
        std::size_t dbHeap = 0, engineHeap = 0;
        if (!p || std::fscanf(p, "db_peak_kb %ld db_heap_kb %zu engine_peak_kb %ld engine_heap_kb %zu", &dbPeak,
                              &dbHeap, &enginePeak, &engineHeap) != 4) {
            state.SkipWithError("the memory probe did not run");
            if (p)
                ::pclose(p);
            return;
        }
        ::pclose(p);
        dbPeakMB = static_cast<double>(dbPeak) / 1024.0;
        dbHeapMB = static_cast<double>(dbHeap) / 1024.0;
        enginePeakMB = static_cast<double>(enginePeak) / 1024.0;
        engineHeapMB = static_cast<double>(engineHeap) / 1024.0;
    }
    state.counters["db_peak_MB"] = dbPeakMB;
    state.counters["engine_peak_MB"] = enginePeakMB;
    state.counters["db_heap_MB"] = dbHeapMB;
    state.counters["engine_heap_MB"] = engineHeapMB;
}

} // namespace

BENCHMARK(LoadTopBlock)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const std::string probe = "--loading-memory-probe=";
    if (argc == 2 && std::string(argv[1]).rfind(probe, 0) == 0)
        return memoryProbe(std::string(argv[1]).substr(probe.size()));
    selfPath = std::filesystem::read_symlink("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int status = 0;
    try {
        writeGeneratedDesign(designFile(), kDesign, "[7:0]");
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        status = 1;
    }
    std::printf("\nSummary (engine / the database reading the same records, same run):\n");
    if (!loadMeasure.ours.empty()) {
        const bool ok = loadMeasure.ratio() <= 3;
        std::printf("  %-14s %9.1f ms vs %9.1f ms  ratio %.2f  (limit 3) %s\n", "LoadTopBlock",
                    Measure::mean(loadMeasure.ours) * 1000, Measure::mean(loadMeasure.plain) * 1000,
                    loadMeasure.ratio(), ok ? "ok" : "OVER");
        if (loadMeasure.ours.size() > 1) {
            const std::vector<double> later(loadMeasure.ours.begin() + 1, loadMeasure.ours.end());
            std::printf("  %-14s first load of the process %.1f ms, later loads %.1f ms (ratio %.2f)\n", "",
                        loadMeasure.ours.front() * 1000, Measure::mean(later) * 1000,
                        Measure::mean(later) / Measure::mean(loadMeasure.plain));
        }
        if (!ok)
            status = 1;
    }
    if (dbPeakMB > 0) {
        const bool ok = enginePeakMB < 3 * dbPeakMB;
        std::printf("  %-14s peak %.1f MB vs %.1f MB  ratio %.2f (heap in use %.1f MB vs %.1f MB)  (limit 3) %s\n",
                    "LoadMemory", enginePeakMB, dbPeakMB, enginePeakMB / dbPeakMB, engineHeapMB, dbHeapMB,
                    ok ? "ok" : "OVER");
        if (!ok)
            status = 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(workDir("loading-bench-"), ec);
    return status;
}
