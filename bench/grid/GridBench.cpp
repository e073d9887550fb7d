// The grid control in a 1200 x 800 headless window over the connectivity matrix of TOP, on the generated design
// (10,000 instances with 200,000 pins, 50,000 nets, 2,000 buses) against the same on the design generated 50 times
// smaller, in the same run; the views are built outside the timing:
//   FirstShow   binding the sheet (the orders flattened) and the first painting of the four viewports   limit 2 x
//   Scroll      twenty pages down, each scrolled and repainted                                          limit 2 x
// The grid paints under the design's own data-busy lock, as the project's lock would be granted to it.
// Run it from a Release build without sanitizers: bench_grid.

#include "bench/support/LargeSmallRun.h"
#include "datastore/NOLData.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridCtrl.h"
#include "grid/SheetInfo.h"
#include "gui/Application.h"
#include "gui/NativeWindow.h"
#include "gui/RecordingPaintEngine.h"
#include "platform/ngrid/core/Controller.h"
#include "tests/support/MemorySettings.h"
#include "views/NOLGView.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using NOL::GRIDCTRL::CNOLGridAdapter;
using NOL::GRIDCTRL::CNOLGridCtrl;
using NOL::NOLVIEWS::CNOLGView;

namespace {

using namespace NOLBENCH;
namespace native = lt::gui::native;

constexpr int kSmaller = 50;
constexpr int kPages = 20;
constexpr int kRounds = 5;
constexpr int kBody = 3;

class CSheet : public NOL::ISheetInfo {
public:
    CNOLGridAdapter* getGridAdapter() override { return adapter; }
    CNOLGView* getView() override { return view; }
    NOL::GRIDCTRL::CNOLGridExecutor* getExecutor() override { return nullptr; }
    NOL::NOLAPP::CNOLHeadBlock* getOwner() override { return nullptr; }

    CNOLGridAdapter* adapter = nullptr;
    CNOLGView* view = nullptr;
};

// Paints each viewport under the data-busy lock of the design, and counts the viewports painted.
class CBenchGrid : public CNOLGridCtrl {
public:
    CBenchGrid(HWND parent, NOL::NOLDATALAYER::CNOLData& data) : CNOLGridCtrl(parent, false), m_data(data) {}

    bool onBeforeViewportPaint(int) override {
        m_data.dataBusyRequest(kBusyViewport);
        if (hasSheet())
            recalcOrderIfDirty();
        ++painted;
        return true;
    }
    void onAfterViewportPaint(int viewport) override {
        m_data.dataBusyRelease();
        // A headless window records every paint call for its tests and keeps the recording; dropped after each
        // paint, so that the rounds measure painting and not a recording grown by every earlier page.
        if (auto* recording = dynamic_cast<lt::gui::CRecordingPaintEngine*>(getViewPort(viewport)->paintEngine()))
            recording->clearOps();
    }

    int painted = 0;

private:
    NOL::NOLDATALAYER::CNOLData& m_data;
};

// A design open in the engine with TOP shown by a matrix view, and a grid control in a window of its own.
class OpenDesign : public CDesignFixture {
public:
    OpenDesign(const std::string& file, const std::string& name) : CDesignFixture(file) {
        openInEngine(name);
        view = std::make_unique<CNOLGView>(data.get(), &settings, top, Quarry::ListT<Quarry::Index>(), false);
        if (!view->createView())
            throw std::runtime_error("the view of " + name + " is not built");
        adapter = std::make_unique<CNOLGridAdapter>(view.get(), nullptr, 0, false);
        sheet.view = view.get();
        sheet.adapter = adapter.get();
        parent = native::createWindow("STATIC", WS_POPUP, nullptr, 0);
        native::moveWindow(parent, 0, 0, 1200, 800);
        native::showWindow(parent, true);
    }
    ~OpenDesign() {
        grid.reset();
        native::destroyWindow(parent);
        adapter.reset();
        view.reset();
    }

    // A fresh grid bound to the sheet and painted; the seconds of the binding and the painting.
    double firstShow() {
        grid.reset();
        grid = std::make_unique<CBenchGrid>(parent, *data);
        grid->show();
        native::pumpMessages();
        grid->painted = 0;
        const double time = seconds([&] {
            grid->setSheet(&sheet);
            grid->updateViews();
            native::pumpMessages();
        });
        if (grid->painted < 4)
            throw std::runtime_error("the first show painted " + std::to_string(grid->painted) + " viewports");
        return time;
    }

    // Twenty pages down from the top, each scrolled and repainted; the seconds.
    double scroll() {
        lt::gui::CSize body;
        NGrid::askAs(grid->getEngine(), 53, kBody, body);
        const int page = body.height() / static_cast<int>(grid->defaultRowHeight());
        grid->ensureCellVisible(kBody, grid->getCellId(1, NGrid::kHeaderHandle));
        native::pumpMessages();
        unsigned rows = 0;
        NGrid::askAs(grid->getEngine(), 48, NGrid::TVariant(), rows);
        if (static_cast<int>(rows) < (kPages + 2) * page)
            throw std::runtime_error("too few rows to scroll");
        grid->painted = 0;
        const double time = seconds([&] {
            for (int p = 1; p <= kPages; ++p) {
                const int row = grid->getCellId((p + 1) * page, 1).row;
                grid->ensureCellVisible(kBody, NGrid::SCellId(row, NGrid::kHeaderHandle));
                native::pumpMessages();
            }
        });
        if (grid->painted < kPages)
            throw std::runtime_error("scrolling painted " + std::to_string(grid->painted) + " viewports");
        return time;
    }

private:
    NOL::TEST::MemorySettings settings;
    std::unique_ptr<CNOLGView> view;
    std::unique_ptr<CNOLGridAdapter> adapter;
    CSheet sheet;
    HWND parent = nullptr;
    std::unique_ptr<CBenchGrid> grid;
};

std::vector<double> largeShow, smallShow, largeScroll, smallScroll;
std::unique_ptr<OpenDesign> largeDesign, smallDesign;

void FirstShowLarge(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(largeShow.emplace_back(largeDesign->firstShow()));
}

void FirstShowSmall(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(smallShow.emplace_back(smallDesign->firstShow()));
}

void ScrollLarge(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(largeScroll.emplace_back(largeDesign->scroll()));
}

void ScrollSmall(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(smallScroll.emplace_back(smallDesign->scroll()));
}

} // namespace

BENCHMARK(FirstShowLarge)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstShowSmall)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollLarge)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollSmall)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    lt::gui::CApplication::getApplication()->initialize();
    return runLargeSmall<OpenDesign>(
        argc, argv, "grid-bench-", "grid", kSmaller, largeDesign, smallDesign,
        [](OpenDesign& design) {
            design.firstShow();
            design.scroll();
        },
        [] { return "Summary (means of " + std::to_string(largeShow.size()) + " rounds, same run):"; },
        {{"first show large / small", largeShow, smallShow, 2},
         {"scrolling large / small", largeScroll, smallScroll, 2}});
}
