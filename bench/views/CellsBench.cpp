// Matrix cells of the connectivity view from a cold cache: a screen of 40 instance columns by 30 signal rows (25
// nets and 5 buses of 8 nets) read with getCellAt, on the generated design (10,000 instances with 200,000 pins,
// 50,000 nets, 2,000 buses) against the same screen on the design generated 50 times smaller, in the same run:
//   CellsLarge / CellsSmall   limit 2 x: a cell costs what it shows, not what the design holds
// The screens show the same connections on both designs: the first 40 instances, whose pins are on the first 800
// nets, and the first 40 buses. The cell texts carry directions and pin numbers, as the settings allow. Between
// rounds the cell cache is emptied outside the measured time.
// Run it from a Release build without sanitizers: bench_view_cells.

#include "app/NOLSettingsProvider.h"
#include "bench/support/LargeSmallRun.h"
#include "datastore/NOLData.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLDsgnSymbol.h"
#include "platform/quarry/Quarry.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"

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
using NOL::NOLDATALAYER::CNOLData;
using NOL::NOLDATALAYER::CNOLDsgnObj;
using NOL::NOLDATALAYER::CNOLObjectUID;
using NOL::NOLVIEWS::CNOLGView;
using NOL::NOLVIEWS::CNOLGViewCell;

namespace {

using namespace NOLBENCH;

constexpr int kSmaller = 50;
constexpr int kColumns = 40;
constexpr int kNetRows = 25;
constexpr int kBusRows = 5;
// Screens per round: the rows move down by 25 nets and 5 buses each time, within what both designs hold alike.
constexpr int kScreens = 8;
constexpr int kRounds = 25;

// Every setting the cells read is on: directions and pin numbers in the texts and the choices.
class CellSettings : public NOL::NOLSettings::CNOLSettingsProvider {
public:
    bool getStringList(const NOL::NOLSettings::SNOLSettingKey& key, std::vector<std::string>& out) override {
        const std::string name = key.getReadName();
        if (name.rfind("NOL_CELLS_SHOW", 0) == 0 || name.rfind("NOL_PINSDROPDOWNLIST_SHOW", 0) == 0)
            out.push_back("1");
        return true;
    }
    bool getString(const NOL::NOLSettings::SNOLSettingKey& key, std::string& out) override {
        std::vector<std::string> list;
        getStringList(key, list);
        if (!list.empty())
            out = list.front();
        return true;
    }
    bool setStringList(const NOL::NOLSettings::SNOLSettingKey&, const std::vector<std::string>&) override {
        return true;
    }
    bool refresh() override { return true; }
};

// A design open in the engine, TOP loaded and shown by a matrix view.
class OpenDesign : public CDesignFixture {
public:
    OpenDesign(const std::string& file, const std::string& name) : CDesignFixture(file) {
        openInEngine(name);
        view = std::make_unique<CNOLGView>(data.get(), &settings, top, ListT<Index>(), false);
        if (!view->createView())
            throw std::runtime_error("the view of " + name + " is not built");
        findHeads();
    }
    ~OpenDesign() { view.reset(); }

    // Reads one screen of cells; the seconds it took.
    double readScreen(int screen) {
        std::size_t shown = 0;
        const double time = seconds([&] {
            for (int row = 0; row < kNetRows + kBusRows; ++row) {
                const int rowHead =
                    row < kNetRows ? nets[screen * kNetRows + row] : buses[screen * kBusRows + row - kNetRows];
                for (const int column : columns) {
                    CNOLGViewCell cell(view.get(), NOL::NOLDATALAYER::nullObjectUID, false);
                    view->getCellAt(column, rowHead, cell);
                    std::string text;
                    cell.getCurrValue(text);
                    shown += text.size();
                }
            }
        });
        if (shown == 0)
            throw std::runtime_error("a screen shows nothing");
        return time;
    }

    // Empties the cell cache (and does more that is not measured).
    void coolDown() { view->onApplySettings(); }

private:
    void findHeads() {
        std::map<std::string, const CNOLDsgnObj*> byName;
        const NOL::NOLDATALAYER::CNOLObjectType kinds[] = {
            NOL::NOLDATALAYER::CNOLDsgnComp::isType, NOL::NOLDATALAYER::CNOLDsgnNet::isType,
            NOL::NOLDATALAYER::CNOLDsgnBus::isType, NOL::NOLDATALAYER::CNOLDsgnSymbol::isType};
        for (const NOL::NOLDATALAYER::CNOLObjectType& kind : kinds) {
            NOL::NOLDATALAYER::CNOLDsgnObjIters all;
            data->getObjectIter(kind, all);
            for (auto it = all.first; it != all.last; ++it)
                byName.emplace((*it)->getName(), *it);
        }
        const auto headOf = [&](const std::string& objectName) {
            const auto found = byName.find(objectName);
            const CNOLGViewCell* head = found == byName.end() ? nullptr : view->getHeadByUID(found->second->getUID());
            if (!head)
                throw std::runtime_error("no head for " + objectName);
            return head->getID();
        };
        for (int c = 0; c < kColumns; ++c)
            columns.push_back(headOf(numbered("U", c)));
        for (int n = 0; n < kScreens * kNetRows; ++n)
            nets.push_back(headOf(numbered("N", n)));
        for (int b = 0; b < kScreens * kBusRows; ++b)
            buses.push_back(headOf(numbered("B", b) + "[7:0]"));
    }

    CellSettings settings;
    std::unique_ptr<CNOLGView> view;
    std::vector<int> columns;
    std::vector<int> nets;
    std::vector<int> buses;
};

std::vector<double> largeTimes, smallTimes;
std::unique_ptr<OpenDesign> largeDesign, smallDesign;

// One iteration: the round's screens, each from a cold cache (no cell of it was read since the last cool-down).
void runRound(benchmark::State& state, OpenDesign& design, std::vector<double>& times) {
    for (auto _ : state) {
        double round = 0;
        for (int screen = 0; screen < kScreens; ++screen) {
            const double t = design.readScreen(screen);
            times.push_back(t);
            round += t;
        }
        state.SetIterationTime(round);
        state.PauseTiming();
        design.coolDown();
        state.ResumeTiming();
    }
}

void CellsLarge(benchmark::State& state) {
    runRound(state, *largeDesign, largeTimes);
}

void CellsSmall(benchmark::State& state) {
    runRound(state, *smallDesign, smallTimes);
}

} // namespace

BENCHMARK(CellsLarge)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMicrosecond);
BENCHMARK(CellsSmall)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return runLargeSmall<OpenDesign>(
        argc, argv, "view-cells-bench-", "cells", kSmaller, largeDesign, smallDesign,
        [](OpenDesign& design) {
            for (int screen = 0; screen < kScreens; ++screen)
                design.readScreen(screen);
            design.coolDown();
        },
        [] {
            return "Summary (means of " + std::to_string(largeTimes.size()) + " screens of " +
                   std::to_string(kColumns) + " x " + std::to_string(kNetRows + kBusRows) + " cells, same run):";
        },
        {{"screen large / small", largeTimes, smallTimes, 2, "us"}});
}
