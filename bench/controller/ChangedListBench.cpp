// A caller that never refreshes: 1,000 controller operations, each its own operation (net creations and signal
// renames taking turns), on the generated design without RefreshData between them. What an operation costs must not
// grow with what earlier operations changed: the last 100 operations against the first 100 of the same run
// (limit 1.5 x). Beside it, the heap the process gained over the run.
// Run it from a Release build without sanitizers: bench_changed_list.

#include "bench/support/DesignFixture.h"
#include "controller/NOLController.h"
#include "controller/NOLControllerImpl.h"
#include "datastore/NOLData.h"
#include "history/NOLHistory.h"
#include "model/NOLDsgnNet.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using NOL::NOLCTRL::CNOLController;
using NOL::NOLDATALAYER::CNOLObjectUID;

namespace {

using namespace NOLBENCH;

constexpr int kOperations = 1000;
constexpr int kWindow = 100;
// Nets outside every bus's member list: the generated buses list the first 16,000 nets.
constexpr int kFirstRenamed = 20000;

class ChangedListDesign : public CDesignFixture {
public:
    explicit ChangedListDesign(const std::string& file) : CDesignFixture(writtenDesign(file, "changed")) {
        openInEngine("changed", generatedBusContents("[7:0]"));
        controller = std::make_unique<CNOLController>(data.get(), nullptr, nullptr, &history);
        std::map<std::string, CNOLObjectUID> byName;
        NOL::NOLDATALAYER::CNOLDsgnObjIters all;
        data->getObjectIter(NOL::NOLDATALAYER::CNOLDsgnNet::isType, all);
        for (auto it = all.first; it != all.last; ++it)
            byName[(*it)->getName()] = (*it)->getUID();
        for (int i = 0; i < kOperations; ++i)
            nets.push_back(byName.at(numbered("N", kFirstRenamed + i)));
    }
    ~ChangedListDesign() { controller.reset(); }

    // Operation i: a new net in the top block (even i) or the rename of one more existing net (odd i).
    double operation(int i) {
        NOL::NOLCTRL::CNOLController::Impl& impl = *controller->getImpl();
        bool ok = false;
        const double time = seconds([&] {
            if (i % 2 == 0) {
                CNOLObjectUID made;
                ok = controller->createNet(top, numbered("K", i), made);
            } else {
                ok = impl.publicCall([&] {
                    return impl.renameSignal(nets[i], numbered("R", kFirstRenamed + i), CNOLObjectUID(), false);
                });
            }
        });
        if (!ok)
            throw std::runtime_error("operation " + std::to_string(i) + " failed");
        return time;
    }

private:
    NOL::NOLHISTORY::CNOLHistory history{nullptr};
    std::unique_ptr<CNOLController> controller;
    std::vector<CNOLObjectUID> nets;
};

} // namespace

int main() {
    int status = 0;
    try {
        ChangedListDesign design((workDir("changed-list-bench-") / "changed.qdb").string());
        std::vector<double> times;
        const long heapBefore = statusKB("VmRSS:");
        for (int i = 0; i < kOperations; ++i)
            times.push_back(design.operation(i));
        const long heapAfter = statusKB("VmRSS:");
        const std::vector<double> first(times.begin(), times.begin() + kWindow);
        const std::vector<double> last(times.end() - kWindow, times.end());
        std::printf("\nSummary (%d operations without a refresh, same run):\n", kOperations);
        if (!reportRatio("last 100 operations / first 100", mean(last), mean(first), 1.5, "us"))
            status = 1;
        std::printf("  resident memory gained over the operations: %ld kB\n", heapAfter - heapBefore);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        status = 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(workDir("changed-list-bench-"), ec);
    return status;
}
