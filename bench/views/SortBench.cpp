// Sorting the connectivity view's heads and refreshing it with head filters, on the generated design (10,000
// instances with 200,000 pins, 50,000 nets, 2,000 buses), each against its baseline in the same run:
//   SortSignalsByName / StableSortNames    limit 5 x: the signal heads sorted by name (natural order, each level
//                                          of the head trees) against std::stable_sort of the same names, in the
//                                          same starting order, with std::string's <
//   SortInstancesByColumn / ColumnCells    limit 2 x: the 10,000 instance heads sorted by one signal column's
//                                          cell values from a cold cache against computing those 10,000 cells
//   RefreshFiltered / RefreshUnfiltered    reported: a refresh after one renamed net with a head filter on (it
//                                          tests every row again) against the same with the filters off
// Before each sort the heads are put in a scrambled order outside the measured time.
// Run it from a Release build without sanitizers: bench_view_sort.

#include "app/NOLSettingsProvider.h"
#include "bench/support/BenchSupport.h"
#include "datastore/NOLData.h"
#include "model/NOLDsgnNet.h"
#include "platform/quarry/Quarry.h"
#include "views/NOLCellSortType.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"
#include "views/NOLGViewFilter.h"
#include "views/NOLGViewSort.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Quarry;
using namespace NOL::NOLVIEWS;
using NOL::NOLDATALAYER::CNOLData;
using NOL::NOLDATALAYER::CNOLDsgnObj;
using NOL::NOLDATALAYER::CNOLObjectUID;

namespace {

using namespace NOLBENCH;

constexpr int kRounds = 10;

class NoSettings : public NOL::NOLSettings::CNOLSettingsProvider {
public:
    bool getStringList(const NOL::NOLSettings::SNOLSettingKey&, std::vector<std::string>&) override { return true; }
    bool getString(const NOL::NOLSettings::SNOLSettingKey&, std::string&) override { return true; }
    bool setStringList(const NOL::NOLSettings::SNOLSettingKey&, const std::vector<std::string>&) override {
        return true;
    }
    bool refresh() override { return true; }
};

// A fixed order unrelated to the names: by a hash of the bare name.
class ScrambledOrder : public CCellSortType {
public:
    bool compare(const CNOLGViewCell* const& a, const CNOLGViewCell* const& b) const override {
        return hash(a->getPureName()) < hash(b->getPureName());
    }

private:
    static std::size_t hash(const std::string& s) { return std::hash<std::string>()(s + "#"); }
};

class OpenDesign {
public:
    explicit OpenDesign(const std::string& file) {
        ProjectData project;
        project.application = "bench host";
        project.location = file;
        check(host.OpenQRY(project), "OpenQRY");
        CNOLData::SNOLInit init;
        init.databaseName = "sort";
        init.clientName = "NOL";
        init.snapshotName = "main";
        data = std::make_unique<CNOLData>(init, nullptr, nullptr);
        Index index;
        if (!data->openProject() || !data->openBlock("TOP", index, top))
            throw std::runtime_error("the engine cannot open the design");
        data->Refresh(true);
        view = std::make_unique<CNOLGView>(data.get(), &settings, top, ListT<Index>(), false);
        if (!view->createView())
            throw std::runtime_error("the view is not built");
    }
    ~OpenDesign() {
        view.reset();
        data->closeProject();
        data.reset();
        host.CloseQRY();
    }

    // The bare names of the signal heads, each level after the one above, in their current order.
    std::vector<std::string> signalNames() {
        std::vector<std::string> names;
        const std::function<void(const CNOLGViewCell*)> add = [&](const CNOLGViewCell* head) {
            names.push_back(head->getPureName());
            for (unsigned i = 0; i < head->getNumChilds(); ++i)
                add(head->getChild(i));
        };
        // The signals stand in columns.
        CNOLGView::HeadIters columns;
        view->getHeadsCol(columns);
        for (; columns.current != columns.last; ++columns.current)
            add(*columns.current);
        return names;
    }

    const CNOLGViewCell* topHead() const { return view->getHeadByUID(top); }

    NoSettings settings;
    QRYPI host;
    std::unique_ptr<CNOLData> data;
    std::unique_ptr<CNOLGView> view;
    CNOLObjectUID top;
    const NOL::NOLDATALAYER::CNOLSrcUpdateGuard modelOnly{false};
};

std::unique_ptr<OpenDesign> design;
std::vector<double> byNameTimes, stableSortTimes, naturalTimes, byColumnTimes, cellTimes, filteredTimes,
    unfilteredTimes;

void measured(benchmark::State& state, std::vector<double>& times, const std::function<void()>& prepare,
              const std::function<double()> run) {
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        const double t = run();
        times.push_back(t);
        state.SetIterationTime(t);
    }
}

void SortSignalsByName(benchmark::State& state) {
    measured(
        state, byNameTimes, [] { design->view->sortSignals(ScrambledOrder()); },
        [] { return seconds([] { design->view->sortSignals(CCellSortByName(false)); }); });
}

void StableSortNames(benchmark::State& state) {
    std::vector<std::string> names;
    measured(
        state, stableSortTimes,
        [&names] {
            design->view->sortSignals(ScrambledOrder());
            names = design->signalNames();
        },
        [&names] { return seconds([&names] { std::stable_sort(names.begin(), names.end()); }); });
}

// The same names in the natural order alone: what the view's sort adds to it is reaching the names through heads.
void NaturalSortNames(benchmark::State& state) {
    std::vector<std::string> names;
    const CNOLNaturalCompare natural(false);
    measured(
        state, naturalTimes,
        [&names] {
            design->view->sortSignals(ScrambledOrder());
            names = design->signalNames();
        },
        [&names, &natural] {
            return seconds([&] {
                std::stable_sort(names.begin(), names.end(), [&natural](const std::string& a, const std::string& b) {
                    return natural.less(a, b, false);
                });
            });
        });
}

// The net N20000 (in no bus; four instances have a pin on it) in a column; the instances, directly under TOP, in
// rows.
int columnHead() {
    NOL::NOLDATALAYER::CNOLDsgnObjIters nets;
    design->data->getObjectIter(NOL::NOLDATALAYER::CNOLDsgnNet::isType, nets);
    for (; nets.current != nets.last; ++nets.current)
        if ((*nets.current)->getName() == "N20000")
            if (const CNOLGViewCell* head = design->view->getHeadByUID((*nets.current)->getUID()))
                return head->getID();
    throw std::runtime_error("no head for N20000");
}

void coldAndScrambled() {
    ScrambledOrder scrambled;
    scrambled.m_recursive = false;
    design->view->sortBelowHead(design->topHead()->getID(), scrambled);
    // Empties the cell caches.
    design->view->onApplySettings();
}

void SortInstancesByColumn(benchmark::State& state) {
    const int column = columnHead();
    measured(state, byColumnTimes, coldAndScrambled, [column] {
        return seconds([column] {
            CNOLGViewSortByCellValue byValue(design->view.get(), column);
            byValue.m_recursive = false;
            design->view->sortBelowHead(design->topHead()->getID(), byValue);
        });
    });
}

void ColumnCells(benchmark::State& state) {
    const int column = columnHead();
    std::size_t shown = 0;
    measured(state, cellTimes, coldAndScrambled, [column, &shown] {
        const CNOLGViewCell* top = design->topHead();
        return seconds([&] {
            for (unsigned i = 0; i < top->getNumChilds(); ++i) {
                CNOLGViewCell cell(design->view.get(), NOL::NOLDATALAYER::nullObjectUID, false);
                design->view->getCellAt(column, top->getChild(i)->getID(), cell);
                std::string text;
                if (cell.isValid())
                    cell.getCurrValue(text);
                shown += text.size();
            }
        });
    });
    if (shown == 0)
        throw std::runtime_error("the column shows nothing");
}

// One renamed net, then the data store's refresh, which refreshes the view.
double refreshAfterOneChange() {
    static int round = 0;
    CNOLDsgnObj* net = nullptr;
    NOL::NOLDATALAYER::CNOLDsgnObjIters nets;
    design->data->getObjectIter(NOL::NOLDATALAYER::CNOLDsgnNet::isType, nets);
    for (; nets.current != nets.last && !net; ++nets.current)
        if ((*nets.current)->getName().rfind("N123", 0) == 0)
            net = const_cast<CNOLDsgnObj*>(*nets.current);
    if (!net)
        throw std::runtime_error("no net to rename");
    net->setName(numbered("N123_", ++round));
    return seconds([] { design->data->Refresh(false); });
}

void RefreshUnfiltered(benchmark::State& state) {
    measured(
        state, unfilteredTimes, [] { design->view->setFiltersOff(); }, refreshAfterOneChange);
}

void RefreshFiltered(benchmark::State& state) {
    measured(
        state, filteredTimes,
        [] {
            design->view->setFilter(CNOLGViewFilter(design->view.get(), "N1*", 1, CNOLGViewCellID(0, 0)));
            design->view->setFiltersOn();
        },
        refreshAfterOneChange);
    design->view->clearAllFilters();
    design->view->setFiltersOff();
}

void summary(const char* what, const std::vector<double>& measuredTimes, const std::vector<double>& baseline,
             double limit, int& status) {
    // A filtered run leaves some unmeasured.
    if (measuredTimes.empty() || baseline.empty())
        return;
    const double ratio = mean(measuredTimes) / mean(baseline);
    std::printf("  %-34s %9.2f ms vs %9.2f ms  ratio %.2f", what, mean(measuredTimes) * 1e3, mean(baseline) * 1e3,
                ratio);
    if (limit > 0) {
        std::printf("  (limit %.0f) %s", limit, ratio <= limit ? "ok" : "OVER");
        if (ratio > limit)
            status = 1;
    }
    std::printf("\n");
}

} // namespace

BENCHMARK(SortSignalsByName)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);
BENCHMARK(StableSortNames)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);
BENCHMARK(NaturalSortNames)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);
BENCHMARK(SortInstancesByColumn)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);
BENCHMARK(ColumnCells)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);
BENCHMARK(RefreshUnfiltered)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);
BENCHMARK(RefreshFiltered)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int status = 0;
    const std::string file = (workDir("view-sort-bench-") / "sort.qdb").string();
    try {
        writeGeneratedDesign(file, "sort", "[7:0]");
        design = std::make_unique<OpenDesign>(file);
        // The instances in rows, the signals in columns.
        design->view->setViewSignals();
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        std::printf("\nSummary (means of %d rounds, same run):\n", kRounds);
        summary("signals by name / stable_sort", byNameTimes, stableSortTimes, 5, status);
        summary("natural order alone / stable_sort", naturalTimes, stableSortTimes, 0, status);
        summary("instances by column / its cells", byColumnTimes, cellTimes, 2, status);
        summary("refresh filtered / unfiltered", filteredTimes, unfilteredTimes, 0, status);
        design.reset();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        status = 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(workDir("view-sort-bench-"), ec);
    return status;
}
