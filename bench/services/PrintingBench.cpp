// Printing TOP's table through a document output with the recording paint engine on pages of 824 x 1166 units, on
// the generated design (10,000 instances, 50,000 nets, 2,000 buses) against the same generated 50 times smaller, in
// the same run; the views and outputs are built outside the timing:
//   PrintPage    printing page 1                                                                limit 2 x the small
//   PageSize     the pagination (setPageSize)                    limit 3 x one pass reading every row height and
//                                                                column width through the same output's controller
// Run it from a Release build without sanitizers: bench_printing.

#include "bench/support/LargeSmallRun.h"
#include "datastore/NOLData.h"
#include "gui/RecordingPaintEngine.h"
#include "platform/ngrid/core/Controller.h"
#include "services/NOLDocumentOutput.h"
#include "tests/support/MemorySettings.h"
#include "views/NOLGView.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using NOL::NOLAPP::CSuperCtrl;
using NOL::NOLVIEWS::CNOLGView;

namespace {

using namespace NOLBENCH;

constexpr int kSmaller = 50;
constexpr int kRounds = 5;
const lt::gui::CSize kPage(824, 1166);

// A design open in the engine with TOP's view and its document output, paginated once.
class OpenDesign : public CDesignFixture {
public:
    OpenDesign(const std::string& file, const std::string& name) : CDesignFixture(file) {
        openInEngine(name);
        view = std::make_unique<CNOLGView>(data.get(), &settings, top, Quarry::ListT<Quarry::Index>(), false);
        if (!view->createView())
            throw std::runtime_error("the view of " + name + " is not built");
        output = static_cast<CSuperCtrl*>(NOL::createDocumentOutput(&engine, view.get()));
        if (!output || output->setPageSize(kPage, true) < 1)
            throw std::runtime_error("no pages for " + name);
    }
    ~OpenDesign() {
        if (output)
            output->release();
        view.reset();
    }

    double printFirstPage() {
        engine.clearOps();
        const double time = seconds([&] { output->printPage(1); });
        if (engine.ops().empty())
            throw std::runtime_error("page 1 painted nothing");
        return time;
    }
    double pageSize() {
        int pages = 0;
        const double time = seconds([&] { pages = output->setPageSize(kPage, true); });
        if (pages < 1)
            throw std::runtime_error("no pages");
        return time;
    }
    // Every row height and column width, each handle found by its position, as the pagination reads them.
    double sizePass() {
        NGrid::KController& engineOf = output->controller();
        long total = 0;
        const double time = seconds([&] {
            for (const auto& axis :
                 {std::make_pair(48, std::make_pair(40, 25)), std::make_pair(49, std::make_pair(41, 26))}) {
                unsigned count = 0;
                NGrid::askAs(engineOf, axis.first, NGrid::TVariant(), count);
                for (int position = 0; position < static_cast<int>(count); ++position) {
                    int handle = NGrid::kInvalidHandle;
                    NGrid::askAs(engineOf, axis.second.first, NGrid::TVariant(position), handle);
                    unsigned size = 0;
                    NGrid::askAs(engineOf, axis.second.second, NGrid::TVariant(handle), size);
                    total += size;
                }
            }
        });
        if (total <= 0)
            throw std::runtime_error("no sizes read");
        return time;
    }

private:
    NOL::TEST::MemorySettings settings;
    std::unique_ptr<CNOLGView> view;
    lt::gui::CRecordingPaintEngine engine;
    CSuperCtrl* output = nullptr;
};

std::vector<double> largePrint, smallPrint, largePageSize, largeSizePass;
std::unique_ptr<OpenDesign> largeDesign, smallDesign;

void PrintPageLarge(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(largePrint.emplace_back(largeDesign->printFirstPage()));
}

void PrintPageSmall(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(smallPrint.emplace_back(smallDesign->printFirstPage()));
}

void PageSizeLarge(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(largePageSize.emplace_back(largeDesign->pageSize()));
}

void SizePassLarge(benchmark::State& state) {
    for (auto _ : state)
        state.SetIterationTime(largeSizePass.emplace_back(largeDesign->sizePass()));
}

} // namespace

BENCHMARK(PrintPageLarge)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintPageSmall)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);
BENCHMARK(PageSizeLarge)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);
BENCHMARK(SizePassLarge)->UseManualTime()->Iterations(kRounds)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return runLargeSmall<OpenDesign>(
        argc, argv, "printing-bench-", "printing", kSmaller, largeDesign, smallDesign,
        [](OpenDesign& design) {
            design.printFirstPage();
            design.pageSize();
            design.sizePass();
        },
        [] { return "Summary (means of " + std::to_string(largePrint.size()) + " rounds, same run):"; },
        {{"page 1 printed, large / small", largePrint, smallPrint, 2},
         {"setPageSize / one pass of every size", largePageSize, largeSizePass, 3}});
}
