// The status of every registered command, each asked once as the host asks it (nol_cmd_msg with code -1 and a
// recording CCmdUI), the status cache invalidated before each round, with the same ten instance heads selected in a
// document of TOP: on the generated design (10,000 instances, 50,000 nets, 2,000 buses) against the same generated
// 50 times smaller, in the same run. The rules must cost what the selection holds, not what the design holds:
//   Status      one round over every registered command id                                         limit 2 x
// The engine holds one project at a time: the large design is measured, closed, then the small one.
// Run it from a Release build without sanitizers: bench_status.

// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet.
#include "datastore/NOLData.h"

#include "app/NOLActionHandler.h"
#include "app/NOLApp.h"
#include "app/NOLEntry.h"
#include "app/NOLHeadBlock.h"
#include "bench/support/DesignFixture.h"
#include "bench/support/DocumentFixture.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridCtrl.h"
#include "grid/NOLSelectionHandler.h"
#include "model/NOLTypePredicates.h"
#include "platform/mfc/CmdUI.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace NOLBENCH;
using NOL::NOLAPP::CNOLApp;

constexpr int kSmaller = 50;
constexpr int kRounds = 5;
constexpr std::size_t kSelected = 10;

std::filesystem::path benchDir() {
    return workDir("status-bench-");
}

// A document of TOP with the first ten instance heads of the matrix selected.
class COpenDocument {
public:
    COpenDocument(const std::string& file, const std::string& name)
        : m_document(file, name, benchDir() / "settings", 1000, 700) {
        if (selectInstances(m_document.sheet(), kSelected) != kSelected)
            throw std::runtime_error("fewer than ten instance heads");
    }

    // One round: the cache invalidated, then every id asked once. Answers the seconds; counts the enabled items.
    double round(const std::vector<unsigned>& ids, int& enabled) {
        enabled = 0;
        return seconds([&] {
            CNOLApp::instance()->getStatusCache()->invalidate(true);
            for (unsigned id : ids) {
                CRecordingCmdUI cmdUI;
                nol_cmd_msg(id, -1, &cmdUI, nullptr);
                if (!cmdUI.answers.empty() && cmdUI.answers.back().call == CRecordingCmdUI::Call::Enable &&
                    cmdUI.answers.back().value == 1)
                    ++enabled;
            }
        });
    }

private:
    CDocumentFixture m_document;
};

// The mean of the measured rounds, after one round that fills the caches and the allocator's pools.
// Every id the engine's command table registers is read once, from the first document's engine.
double measure(const std::string& file, const std::string& name, std::vector<unsigned>& ids, int& enabled) {
    COpenDocument document(file, name);
    if (ids.empty()) {
        const NOL::NOLAPP::CNOLActionHandler* table = CNOLApp::instance()->getActionHandler();
        for (unsigned id = 1; table && id < 0x10000; ++id)
            if (table->hasCommand(static_cast<int>(id)))
                ids.push_back(id);
        if (ids.empty())
            throw std::runtime_error("no registered command");
    }
    document.round(ids, enabled);
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i)
        times.push_back(document.round(ids, enabled));
    return mean(times);
}

} // namespace

int main() {
    return runDocumentBench(benchDir(), "status", kSmaller, [](const SBenchDesign& large, const SBenchDesign& small) {
        std::vector<unsigned> ids;
        int enabledLarge = 0;
        int enabledSmall = 0;
        const double largeTime = measure(large.file, large.name, ids, enabledLarge);
        const double smallTime = measure(small.file, small.name, ids, enabledSmall);
        std::printf("\nSummary (means of %d rounds, same run; %zu command ids, %d and %d enabled):\n", kRounds,
                    ids.size(), enabledLarge, enabledSmall);
        return reportRatio("status of every command, large / small", largeTime, smallTime, 2, "ms");
    });
}
