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
#include "app/NOLCommands.h"
#include "app/NOLDocument.h"
#include "app/NOLEntry.h"
#include "app/NOLHeadBlock.h"
#include "app/NOLProject.h"
#include "bench/support/DesignFixture.h"
#include "bench/support/EngineDocument.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridCtrl.h"
#include "grid/NOLSelectionHandler.h"
#include "gui/Application.h"
#include "gui/NativeWindow.h"
#include "model/NOLTypePredicates.h"
#include "platform/hostapp/HostApplication.h"
#include "platform/mfc/CmdUI.h"
#include "platform/mfc/Wnd.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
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

std::string designFile(const char* name) {
    return (benchDir() / (std::string(name) + ".qdb")).string();
}

// The engine's project over the design the host holds open, a document of TOP in a framework view, and the first
// ten instance heads of the matrix selected.
class COpenDocument : public CEngineDocument {
public:
    COpenDocument(const std::string& file, const std::string& name)
        : CEngineDocument(file, name, (benchDir() / "settings").string()) {
        if (selectInstances(kSelected) != kSelected)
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
    int status = 0;
    const std::string workDirectory = benchDir().string();
    setenv("WDIR", workDirectory.c_str(), 1);
    try {
        const DesignShape large;
        writeGeneratedDesign(designFile("large"), "status-large", "[7:0]", large);
        writeGeneratedDesign(designFile("small"), "status-small", "[7:0]", large.scaled(kSmaller));
        std::vector<unsigned> ids;
        int enabledLarge = 0;
        int enabledSmall = 0;
        const double largeTime = measure(designFile("large"), "status-large", ids, enabledLarge);
        const double smallTime = measure(designFile("small"), "status-small", ids, enabledSmall);
        std::printf("\nSummary (means of %d rounds, same run; %zu command ids, %d and %d enabled):\n", kRounds,
                    ids.size(), enabledLarge, enabledSmall);
        if (!reportRatio("status of every command, large / small", largeTime, smallTime, 2, "ms"))
            status = 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        status = 1;
    }
    std::error_code ec;
    std::filesystem::remove_all(benchDir(), ec);
    return status;
}
