// The connectivity matrix of TOP on the generated design (10,000 instances with 200,000 pins, 50,000 nets, 2,000
// buses of 8 nets), each measurement against a baseline taken in the same run:
//   CreateView      the matrix's first build (createView)  against the provider opening the same block, as
//                   bench_loading measures it   limit 3 x
//   RefreshRename   the matrix's refresh after one net renamed through the host's session  against the same on the
//                   design 50 times smaller   limit 2 x
//   RefreshConnect  the same after one pin connected to a further net   limit 2 x
//   RefreshAdd      the same after one net added to the top block   shown, not limited: a modified block gives every
//                   signal head of the block its head properties again (its name shows in theirs)
// Also shown, not limited: the whole batch of each change (events applied, provider refreshed, matrix refreshed, from
// the moment the notification thread may take the busy lock until the matrix has told its observer), and the heap
// the matrix takes beside the model's.
// Run it from a Release build without sanitizers: bench_matrix.

#include "bench/support/BenchSupport.h"
#include "datastore/NOLDSNotify.h"
#include "datastore/NOLData.h"
#include "model/NOLDsgnObj.h"
#include "model/NOLDsgnSrcObj.h"
#include "platform/quarry/Quarry.h"
#include "tests/support/MarkingQueue.h"
#include "tests/support/MemorySettings.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Quarry;
using NOL::NOLDATALAYER::CNOLData;
using NOL::NOLDATALAYER::CNOLDataBusyGuard;
using NOL::NOLDATALAYER::CNOLObjectUID;
using NOL::NOLVIEWS::CNOLGView;

namespace {

using namespace NOLBENCH;

constexpr int kSmaller = 50;
constexpr int kRuns = 100;
// Changes before the measured ones: the first refresh after the first build sorts the whole axes once.
constexpr int kWarmUp = 5;

using Clock = std::chrono::steady_clock;

std::string designFile(const std::string& name) {
    return (workDir("matrix-bench-") / (name + ".qdb")).string();
}

std::size_t heapInUse() {
    return mallinfo2().uordblks + NOL::NOLDATALAYER::CNOLSmallBlocks::usage().bytesInUse;
}

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The matrix, timing its own refreshes, and telling the bench when a refresh has ended.
class TimedMatrix : public CNOLGView, public NOL::NOLVIEWS::CNOLViewObserver {
public:
    using CNOLGView::CNOLGView;

    void Refresh() override {
        const double time = seconds([this] { CNOLGView::Refresh(); });
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_lastRefresh = time;
        m_ended = Clock::now();
        ++m_refreshes;
        m_condition.notify_all();
    }
    void onViewRefreshed(CNOLGView*) override {}

    int refreshes() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_refreshes;
    }
    // Waits for the refresh after the given count; its own time and its end.
    void waitRefresh(int after, double& time, Clock::time_point& ended) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_condition.wait_for(lock, std::chrono::seconds(60), [&] { return m_refreshes > after; }))
            throw std::runtime_error("the matrix was not refreshed");
        time = m_lastRefresh;
        ended = m_ended;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    int m_refreshes = 0;
    double m_lastRefresh = 0;
    Clock::time_point m_ended;
};

// A generated design open in the host and in the engine, TOP loaded, its matrix built, and the project's
// notification thread carrying the host's changes to the engine.
class OpenDesign {
public:
    OpenDesign(const std::string& name, const DesignShape& shape) : m_shape(shape) {
        const std::string file = designFile(name);
        writeGeneratedDesign(file, name, "[7:0]", shape);
        ProjectData project;
        project.application = "bench host";
        project.location = file;
        check(host.OpenQRY(project), "OpenQRY");
        CNOLData::SNOLInit init;
        init.databaseName = name;
        init.clientName = "NOL";
        init.snapshotName = "main";
        data = std::make_unique<CNOLData>(init, nullptr, nullptr);
        {
            const NOL::NOLDATALAYER::CNOLSrcUpdateGuard modelOnly(false);
            const std::size_t heap0 = heapInUse();
            loadTime = seconds([&] {
                Index index;
                if (!data->openProject() || !data->openBlock("TOP", index, top))
                    throw std::runtime_error("the engine cannot open " + name);
            });
            modelHeap = heapInUse() - heap0;
            data->Refresh(true);
        }
        const std::size_t heap1 = heapInUse();
        createTime = seconds([&] {
            matrix = std::make_unique<TimedMatrix>(data.get(), &settings, top, ListT<Index>(), false);
            if (!matrix->createView())
                throw std::runtime_error("the matrix of " + name + " was not built");
        });
        matrixHeap = heapInUse() - heap1;
        matrix->assignObserver(matrix.get());

        m_semaphore = std::make_shared<NOL::NOLTHREAD::CNOLSemaphore>(0, 1000000);
        m_queue = std::make_unique<NOL::TEST::MarkingQueue>(data->getDataBusy(), m_semaphore);
        m_observer = std::make_unique<NOL::NOLDATALAYER::CNOLQRYObserver>(m_queue.get(), m_semaphore);
        m_queue->addListener(data.get());
        m_queue->start();
        check(host.GetSnapshotByName(m_snapshot, "main"), "GetSnapshotByName");
        if (!data->getSnapshot()->AddEventObserver(m_observer.get()) ||
            !data->getQRYPI().AddBroadcastObserver(m_observer.get(), 1))
            throw std::runtime_error("cannot observe " + name);
        findRecords();
    }
    ~OpenDesign() {
        m_queue->stop();
        data->getSnapshot()->RemoveEventObserver(m_observer.get());
        data->getQRYPI().RemoveBroadcastObserver(m_observer.get(), 1);
        m_queue.reset();
        matrix.reset();
        data->closeProject();
        data.reset();
        host.CloseQRY();
    }

    // Renames one net of the design, a different one each run.
    void rename(int run) {
        change([&] {
            MutableContainerT<INet> net = lockNet(run);
            check(net->SetLabel(numbered("R", run)), "SetLabel");
        });
    }

    // Adds a net to the top block.
    void addNet(int run) {
        change([&] {
            MutableContainerT<IBlock> block;
            check(LockerT<IBlock>::Lock(m_top, block), "lock block");
            MutableContainerT<INet> added;
            check(block->AddNet(added, numbered("ADDED", run), {eNetSignal, eNetConnectivity}), "AddNet");
        });
    }

    // Whether the matrix shows the name the given run gave its net: the refreshes measured did their work.
    bool showsRename(int run) {
        const CNOLDataBusyGuard busy(data.get());
        Index index;
        check(m_nets[static_cast<std::size_t>(run) % m_nets.size()]->GetIndex(index), "GetIndex");
        const NOL::NOLVIEWS::CNOLGViewCell* head = matrix->getHeadByUID(data->getObjectBySourceUID(index));
        return head && head->getPureName() == numbered("R", run);
    }

    // Connects pin P0 of one instance, a different one each run, to a further net.
    void connect(int run) {
        change([&] {
            MutableContainerT<INet> net = lockNet(run + m_shape.nets / 2);
            IteratorT<const IPin> pins;
            check(m_comps.at(static_cast<std::size_t>(run) % m_comps.size())->GetIterPins(pins), "GetIterPins");
            MutableContainerT<IPin> pin;
            check(LockerT<IPin>::Lock(pins.GetAt(0), pin), "lock pin");
            check(net->Connect(*pin, -2), "Connect");
        });
    }

    std::unique_ptr<CNOLData> data;
    std::unique_ptr<TimedMatrix> matrix;
    CNOLObjectUID top;
    QRYPI host;
    NOL::TEST::MemorySettings settings;
    double loadTime = 0;
    double createTime = 0;
    std::size_t modelHeap = 0;
    std::size_t matrixHeap = 0;
    // Of the last change: the matrix's refresh, and the whole batch.
    double refreshTime = 0;
    double batchTime = 0;

private:
    // The host makes the change while the engine is busy, so that its events are queued, not applied; the batch is
    // timed from the moment the notification thread may take the busy lock.
    template <class F>
    void change(F&& write) {
        const int before = matrix->refreshes();
        Clock::time_point start;
        {
            const CNOLDataBusyGuard busy(data.get());
            write();
            const std::string mark = "change " + std::to_string(++m_marks);
            if (!host.SendBroadcast(1, 0, 0, mark) || !m_queue->waitMark(mark))
                throw std::runtime_error("the change was not queued");
            start = Clock::now();
        }
        Clock::time_point ended;
        matrix->waitRefresh(before, refreshTime, ended);
        batchTime = std::chrono::duration<double>(ended - start).count();
    }

    MutableContainerT<INet> lockNet(int run) {
        const std::size_t at = static_cast<std::size_t>(run) % m_nets.size();
        MutableContainerT<INet> net;
        check(LockerT<INet>::Lock(m_nets[at], net), "lock net");
        return net;
    }

    // Nets beyond the buses' members and a few instances, as the host sees them.
    void findRecords() {
        IUIDManager records;
        check(m_snapshot->GetUIDManager(records), "GetUIDManager");
        ListT<BlockInfo> found;
        check(m_snapshot->FindBlock("TOP", {}, found), "FindBlock");
        check(records.GetBlock(m_top, found.GetHead().GetIndex()), "GetBlock");
        IteratorT<const INet> nets;
        check(m_top->GetIterNets(nets), "GetIterNets");
        const std::size_t firstFree = static_cast<std::size_t>(m_shape.buses) * kNetsPerBus;
        for (std::size_t i = firstFree; i < nets.GetCount() && m_nets.size() < 4 * (kRuns + kWarmUp); ++i)
            m_nets.push_back(nets.GetAt(i));
        IteratorT<const IComp> comps;
        check(m_top->GetIterComps(comps, eCompAll), "GetIterComps");
        for (std::size_t i = 0; i < comps.GetCount() && m_comps.size() < 2 * (kRuns + kWarmUp); ++i)
            m_comps.push_back(comps.GetAt(i));
        if (m_nets.size() < 2 * static_cast<std::size_t>(kRuns + kWarmUp) || m_comps.empty())
            throw std::runtime_error("the design is too small for the bench");
    }

    DesignShape m_shape;
    std::shared_ptr<NOL::NOLTHREAD::CNOLSemaphore> m_semaphore;
    std::unique_ptr<NOL::TEST::MarkingQueue> m_queue;
    std::unique_ptr<NOL::NOLDATALAYER::CNOLQRYObserver> m_observer;
    ContainerT<const ISnapshot> m_snapshot;
    ContainerT<const IBlock> m_top;
    std::vector<ContainerT<const INet>> m_nets;
    std::vector<ContainerT<const IComp>> m_comps;
    int m_marks = 0;
};

std::unique_ptr<OpenDesign> large;
std::unique_ptr<OpenDesign> small;

struct Measure {
    std::vector<double> ours, base, batchOurs, batchBase;
    double ratio() const { return median(ours) / median(base); }
};
Measure createMeasure, renameMeasure, connectMeasure, addMeasure;
bool renameShown = true;

void CreateView(benchmark::State& state) {
    for (auto _ : state) {
        createMeasure.ours.push_back(large->createTime);
        createMeasure.base.push_back(large->loadTime);
        state.SetIterationTime(large->createTime);
    }
    state.counters["matrix_ms"] = large->createTime * 1000;
    state.counters["load_ms"] = large->loadTime * 1000;
    state.counters["ratio"] = large->createTime / large->loadTime;
    state.counters["matrix_heap_MB"] = static_cast<double>(large->matrixHeap) / (1024.0 * 1024.0);
    state.counters["model_heap_MB"] = static_cast<double>(large->modelHeap) / (1024.0 * 1024.0);
    state.counters["limit"] = 3;
}

// limit: 0 for a figure only shown.
template <void (OpenDesign::*Change)(int)>
void refreshAfter(benchmark::State& state, Measure& measure, double limit) {
    int run = 0;
    for (int i = 0; i < kWarmUp; ++i, ++run) {
        (large.get()->*Change)(run);
        (small.get()->*Change)(run);
    }
    for (auto _ : state) {
        (large.get()->*Change)(run);
        (small.get()->*Change)(run);
        ++run;
        measure.ours.push_back(large->refreshTime);
        measure.base.push_back(small->refreshTime);
        measure.batchOurs.push_back(large->batchTime);
        measure.batchBase.push_back(small->batchTime);
        state.SetIterationTime(large->refreshTime);
    }
    state.counters["matrix_us"] = median(measure.ours) * 1e6;
    state.counters["small_us"] = median(measure.base) * 1e6;
    state.counters["ratio"] = measure.ratio();
    state.counters["batch_us"] = median(measure.batchOurs) * 1e6;
    state.counters["small_batch_us"] = median(measure.batchBase) * 1e6;
    if (limit > 0)
        state.counters["limit"] = limit;
}

void RefreshRename(benchmark::State& state) {
    refreshAfter<&OpenDesign::rename>(state, renameMeasure, 2);
    const int last = kWarmUp + static_cast<int>(renameMeasure.ours.size()) - 1;
    renameShown = large->showsRename(last) && small->showsRename(last);
    if (!renameShown)
        state.SkipWithError("the matrix does not show the last rename");
}

void RefreshConnect(benchmark::State& state) {
    refreshAfter<&OpenDesign::connect>(state, connectMeasure, 2);
}

void RefreshAdd(benchmark::State& state) {
    refreshAfter<&OpenDesign::addNet>(state, addMeasure, 0);
}

bool report(const char* name, const Measure& m, double limit, const char* unit, double scale) {
    if (m.ours.empty())
        return true;
    const bool ok = limit <= 0 || m.ratio() <= limit;
    const std::string verdict =
        limit > 0 ? "(limit " + std::to_string(static_cast<int>(limit)) + ") " + (ok ? "ok" : "OVER") : "(shown)";
    std::printf("  %-15s %9.2f %s vs %9.2f %s  ratio %.2f  %s\n", name, median(m.ours) * scale, unit,
                median(m.base) * scale, unit, m.ratio(), verdict.c_str());
    if (!m.batchOurs.empty())
        std::printf("  %-15s whole batch %.2f %s vs %.2f %s  ratio %.2f  (shown)\n", "", median(m.batchOurs) * scale,
                    unit, median(m.batchBase) * scale, unit, median(m.batchOurs) / median(m.batchBase));
    return ok;
}

} // namespace

BENCHMARK(CreateView)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RefreshRename)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(RefreshConnect)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(RefreshAdd)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int status = 0;
    try {
        large = std::make_unique<OpenDesign>("matrix-large", DesignShape());
        small = std::make_unique<OpenDesign>("matrix-small", DesignShape().scaled(kSmaller));
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        status = 1;
    }
    std::printf("\nSummary (same run):\n");
    bool ok = report("CreateView", createMeasure, 3, "ms", 1e3);
    if (!createMeasure.ours.empty())
        std::printf("  %-15s heap: matrix %.1f MB beside the model's %.1f MB (shown)\n", "",
                    static_cast<double>(large->matrixHeap) / (1024.0 * 1024.0),
                    static_cast<double>(large->modelHeap) / (1024.0 * 1024.0));
    ok = report("RefreshRename", renameMeasure, 2, "us", 1e6) && ok;
    ok = report("RefreshConnect", connectMeasure, 2, "us", 1e6) && ok;
    report("RefreshAdd", addMeasure, 0, "us", 1e6);
    if (!renameShown)
        std::printf("  the matrix does not show the last rename\n");
    if (!ok || !renameShown)
        status = 1;
    small.reset();
    large.reset();
    std::error_code ec;
    std::filesystem::remove_all(workDir("matrix-bench-"), ec);
    return status;
}
