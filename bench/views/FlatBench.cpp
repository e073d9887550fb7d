// The flat attribute view of TOP on the generated design (10,000 instances with 200,000 pins, 50,000 nets, 2,000
// buses of 8 nets), of both kinds, each measurement against a baseline taken in the same run:
//   CreateInstances   kind 0's first build (createView)  against the provider opening the same block   limit 3 x
//   CreateSignals     kind 1's first build  against the same baseline   limit 3 x
//   RefreshInstances  kind 0's refresh after one instance renamed through the host's session  against the same on
//                     the design generated 50 times smaller   limit 2 x
//   RefreshSignals    kind 1's refresh after one net renamed  against the same on the smaller design   limit 2 x
// Both views of a design follow every change; each is timed on the change that concerns it.
// Run it from a Release build without sanitizers: bench_flat_view.

#include "bench/support/DesignFixture.h"
#include "datastore/NOLDSNotify.h"
#include "datastore/NOLData.h"
#include "model/NOLDsgnSrcObj.h"
#include "platform/quarry/Quarry.h"
#include "tests/support/MarkingQueue.h"
#include "tests/support/MemorySettings.h"
#include "views/NOLFlatView.h"
#include "views/NOLGViewCell.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Quarry;
using NOL::NOLDATALAYER::CNOLData;
using NOL::NOLDATALAYER::CNOLDataBusyGuard;
using NOL::NOLDATALAYER::CNOLObjectUID;
using NOL::NOLVIEWS::CNOLFlatView;

namespace {

using namespace NOLBENCH;

constexpr int kSmaller = 50;
constexpr int kRuns = 100;
constexpr int kWarmUp = 5;

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A flat view that times its own refreshes and lets the bench wait for the next one.
class TimedFlat : public CNOLFlatView {
public:
    using CNOLFlatView::CNOLFlatView;

    void Refresh() override {
        const double time = seconds([this] { CNOLFlatView::Refresh(); });
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_last = time;
        ++m_refreshes;
        m_condition.notify_all();
    }
    int refreshes() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_refreshes;
    }
    double waitRefresh(int after) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_condition.wait_for(lock, std::chrono::seconds(60), [&] { return m_refreshes > after; }))
            throw std::runtime_error("the flat view was not refreshed");
        return m_last;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    int m_refreshes = 0;
    double m_last = 0;
};

// A generated design open in the host and in the engine, TOP loaded, both flat views built, and the project's
// notification thread carrying the host's changes to the engine.
class OpenDesign : public CDesignFixture {
public:
    OpenDesign(const std::string& name, const DesignShape& shape)
        : CDesignFixture(writtenDesign((workDir("flat-bench-") / (name + ".qdb")).string(), name, shape)) {
        loadTime = openInEngine(name);
        instances = build(CNOLFlatView::ATTRS_INSTANCES, instancesTime);
        signals = build(CNOLFlatView::ATTRS_SIGNALS, signalsTime);

        m_semaphore = std::make_shared<NOL::NOLTHREAD::CNOLSemaphore>(0, 1000000);
        m_queue = std::make_unique<NOL::TEST::MarkingQueue>(data->getDataBusy(), m_semaphore);
        m_observer = std::make_unique<NOL::NOLDATALAYER::CNOLQRYObserver>(m_queue.get(), m_semaphore);
        m_queue->addListener(data.get());
        m_queue->start();
        check(host.GetSnapshotByName(m_snapshot, "main"), "GetSnapshotByName");
        if (!data->getSnapshot()->AddEventObserver(m_observer.get()) ||
            !data->getQRYPI().AddBroadcastObserver(m_observer.get(), 1))
            throw std::runtime_error("cannot observe " + name);
        findRecords(shape);
    }
    ~OpenDesign() {
        m_queue->stop();
        data->getSnapshot()->RemoveEventObserver(m_observer.get());
        data->getQRYPI().RemoveBroadcastObserver(m_observer.get(), 1);
        m_queue.reset();
        instances.reset();
        signals.reset();
    }

    // Renames one instance, a different one each run; the instance view's refresh time.
    double renameInstance(int run) {
        return change(*instances, [&] {
            MutableContainerT<IComp> comp;
            check(LockerT<IComp>::Lock(m_comps[static_cast<std::size_t>(run) % m_comps.size()], comp), "lock");
            check(comp->SetLabel(numbered("X", run)), "SetLabel");
        });
    }
    // Renames one net, a different one each run; the signal view's refresh time.
    double renameNet(int run) {
        return change(*signals, [&] {
            MutableContainerT<INet> net;
            check(LockerT<INet>::Lock(m_nets[static_cast<std::size_t>(run) % m_nets.size()], net), "lock");
            check(net->SetLabel(numbered("R", run)), "SetLabel");
        });
    }

    // Whether the view shows the object of that record under the name given.
    template <class I>
    bool shows(CNOLFlatView& view, const ContainerT<const I>& record, const std::string& name) {
        const CNOLDataBusyGuard busy(data.get());
        Index index;
        check(record->GetIndex(index), "GetIndex");
        const NOL::NOLVIEWS::CNOLGViewCell* head = view.getHeadByUID(data->getObjectBySourceUID(index));
        return head && head->getPureName() == name;
    }
    bool showsLastRenames(int run) {
        const auto at = [](const auto& list, int r) { return list[static_cast<std::size_t>(r) % list.size()]; };
        return shows(*instances, at(m_comps, run), numbered("X", run)) &&
               shows(*signals, at(m_nets, run), numbered("R", run));
    }

    std::unique_ptr<TimedFlat> instances;
    std::unique_ptr<TimedFlat> signals;
    NOL::TEST::MemorySettings settings;
    double loadTime = 0;
    double instancesTime = 0;
    double signalsTime = 0;

private:
    std::unique_ptr<TimedFlat> build(CNOLFlatView::enumAttrs kind, double& time) {
        std::unique_ptr<TimedFlat> view;
        time = seconds([&] {
            view = std::make_unique<TimedFlat>(data.get(), &settings, top, kind, "TOP", ListT<Index>());
            if (!view->createView())
                throw std::runtime_error("the flat view was not built");
        });
        return view;
    }

    // The host makes the change while the engine is busy, so that its events are applied as one batch.
    template <class F>
    double change(TimedFlat& timed, F&& write) {
        const int before = timed.refreshes();
        {
            const CNOLDataBusyGuard busy(data.get());
            write();
            const std::string mark = "change " + std::to_string(++m_marks);
            if (!host.SendBroadcast(1, 0, 0, mark) || !m_queue->waitMark(mark))
                throw std::runtime_error("the change was not queued");
        }
        return timed.waitRefresh(before);
    }

    void findRecords(const DesignShape& shape) {
        IUIDManager records;
        check(m_snapshot->GetUIDManager(records), "GetUIDManager");
        ListT<BlockInfo> found;
        check(m_snapshot->FindBlock("TOP", {}, found), "FindBlock");
        ContainerT<const IBlock> block;
        check(records.GetBlock(block, found.GetHead().GetIndex()), "GetBlock");
        IteratorT<const INet> nets;
        check(block->GetIterNets(nets), "GetIterNets");
        const std::size_t firstFree = static_cast<std::size_t>(shape.buses) * kNetsPerBus;
        for (std::size_t i = firstFree; i < nets.GetCount() && m_nets.size() < 2 * (kRuns + kWarmUp); ++i)
            m_nets.push_back(nets.GetAt(i));
        IteratorT<const IComp> comps;
        check(block->GetIterComps(comps, eCompAll), "GetIterComps");
        for (std::size_t i = 0; i < comps.GetCount() && m_comps.size() < 2 * (kRuns + kWarmUp); ++i)
            m_comps.push_back(comps.GetAt(i));
        if (m_nets.size() < static_cast<std::size_t>(kRuns + kWarmUp) ||
            m_comps.size() < static_cast<std::size_t>(kRuns + kWarmUp))
            throw std::runtime_error("the design is too small for the bench");
    }

    std::shared_ptr<NOL::NOLTHREAD::CNOLSemaphore> m_semaphore;
    std::unique_ptr<NOL::TEST::MarkingQueue> m_queue;
    std::unique_ptr<NOL::NOLDATALAYER::CNOLQRYObserver> m_observer;
    ContainerT<const ISnapshot> m_snapshot;
    std::vector<ContainerT<const INet>> m_nets;
    std::vector<ContainerT<const IComp>> m_comps;
    int m_marks = 0;
};

std::unique_ptr<OpenDesign> large;
std::unique_ptr<OpenDesign> small;

struct Measure {
    std::vector<double> ours, base;
    double ratio() const { return median(ours) / median(base); }
};
Measure createInstances, createSignals, refreshInstances, refreshSignals;
bool renamesShown = true;

void createMeasure(benchmark::State& state, Measure& measure, double time) {
    for (auto _ : state) {
        measure.ours.push_back(time);
        measure.base.push_back(large->loadTime);
        state.SetIterationTime(time);
    }
    state.counters["view_ms"] = time * 1000;
    state.counters["load_ms"] = large->loadTime * 1000;
    state.counters["ratio"] = measure.ratio();
    state.counters["limit"] = 3;
}

void CreateInstances(benchmark::State& state) {
    createMeasure(state, createInstances, large->instancesTime);
}

void CreateSignals(benchmark::State& state) {
    createMeasure(state, createSignals, large->signalsTime);
}

template <double (OpenDesign::*Change)(int)>
void refreshAfter(benchmark::State& state, Measure& measure) {
    int run = 0;
    for (int i = 0; i < kWarmUp; ++i, ++run) {
        (large.get()->*Change)(run);
        (small.get()->*Change)(run);
    }
    for (auto _ : state) {
        const double ours = (large.get()->*Change)(run);
        const double base = (small.get()->*Change)(run);
        ++run;
        measure.ours.push_back(ours);
        measure.base.push_back(base);
        state.SetIterationTime(ours);
    }
    state.counters["view_us"] = median(measure.ours) * 1e6;
    state.counters["small_us"] = median(measure.base) * 1e6;
    state.counters["ratio"] = measure.ratio();
    state.counters["limit"] = 2;
}

void RefreshInstances(benchmark::State& state) {
    refreshAfter<&OpenDesign::renameInstance>(state, refreshInstances);
}

void RefreshSignals(benchmark::State& state) {
    refreshAfter<&OpenDesign::renameNet>(state, refreshSignals);
    const int last = kWarmUp + static_cast<int>(refreshSignals.ours.size()) - 1;
    renamesShown = large->showsLastRenames(last) && small->showsLastRenames(last);
    if (!renamesShown)
        state.SkipWithError("the flat views do not show the last renames");
}

// The medians of a measure against the limit; a measure that did not run reports nothing.
bool report(const char* name, const Measure& m, double limit, const char* unit) {
    return m.ours.empty() || reportRatio(name, median(m.ours), median(m.base), limit, unit);
}

} // namespace

BENCHMARK(CreateInstances)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CreateSignals)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RefreshInstances)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(RefreshSignals)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int status = 0;
    try {
        large = std::make_unique<OpenDesign>("flat-large", DesignShape());
        small = std::make_unique<OpenDesign>("flat-small", DesignShape().scaled(kSmaller));
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        status = 1;
    }
    std::printf("\nSummary (same run):\n");
    bool ok = report("CreateInstances", createInstances, 3, "ms");
    ok = report("CreateSignals", createSignals, 3, "ms") && ok;
    ok = report("RefreshInstances", refreshInstances, 2, "us") && ok;
    ok = report("RefreshSignals", refreshSignals, 2, "us") && ok;
    if (!renamesShown)
        std::printf("  the flat views do not show the last renames\n");
    if (!ok || !renamesShown)
        status = 1;
    small.reset();
    large.reset();
    std::error_code ec;
    std::filesystem::remove_all(workDir("flat-bench-"), ec);
    return status;
}
