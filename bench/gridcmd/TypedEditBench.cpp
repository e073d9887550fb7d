// A pin name typed into a connection cell and Return, then the cell emptied and Return, through the engine's input (the
// key event, the line editor, the commit, the edit session's locks and refreshes, the grid's refresh and repaint, and
// the handling of the database's report of each change, which comes back on the notification thread and reaches the
// grid as a posted refresh), in a document of TOP in a 1200 x 800 window: on the generated design (10,000 instances,
// 200,000 pins, 50,000 nets, 2,000 buses), against in the same run:
//   Typed / Controller   connectSignalToSlot then disconnectSignalFromSlot on the sheet's controller, each followed
//                        by RefreshData                                                                 limit 3 x
//   Typed, large / small the typed round on the generated design against the design 50 times smaller    limit 2 x
//   Undo and scroll      the undo of a typed connection, its report handled, then the body scrolled one page down
//                        and repainted: on the generated design against the smaller one                limit 2 x
// The first pin of an instance whose instance and net heads are both shown (the nets of the generated buses start
// collapsed under their buses) is freed from its net before the rounds; the cell is that net's and that instance's,
// brought into view and selected as a click selects it. Each measured step starts with the reports of earlier ones
// handled. The engine holds one project at a time: the large design is measured, closed, then the small one. Run it
// from a Release build without sanitizers: bench_typed_edit.

#include "bench/support/DesignFixture.h"
#include "bench/support/DocumentFixture.h"
#include "controller/NOLController.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridCtrl.h"
#include "gridcmd/NOLGridEditSession.h"
#include "gridcmd/NOLGridExecutor.h"
#include "gui/NativeWindow.h"
#include "gui/RecordingPaintEngine.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSymbol.h"
#include "platform/ngrid/core/Geometry.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace NOLBENCH;
using NOL::NOLDATALAYER::CNOLDsgnObj;
using NOL::NOLDATALAYER::CNOLObjectUID;
using NOL::NOLVIEWS::CNOLGViewCell;

constexpr int kSmaller = 50;
constexpr int kRounds = 20;

std::filesystem::path benchDir() {
    return workDir("typed-edit-bench-");
}

struct SFigures {
    double typed = 0;
    double controller = 0;
    double undoScroll = 0;
};

// The head is in the matrix: its own item visible and every parent showing children of its kind.
bool isShown(const CNOLGViewCell* head) {
    if (!head || !head->isVisible())
        return false;
    for (const CNOLGViewCell* parent = head->getParent(); parent; head = parent, parent = parent->getParent())
        if ((parent->getExpandChildType() & head->getExpandType()) == 0)
            return false;
    return true;
}

// A document of TOP in a shown 1200 x 800 window, with the chosen pin freed.
class COpenDocument {
public:
    COpenDocument(const std::string& file, const std::string& name)
        : m_document(file, name, benchDir() / "settings", 1200, 800), m_sheet(&m_document.sheet()) {
        m_document.show();
        freePin(m_document.data());
        NOL::GRIDCTRL::CNOLGridAdapter& adapter = *m_sheet->getGridAdapter();
        const int net = head(m_net);
        const int instance = head(m_instance);
        m_cell = adapter.isInstancesView() ? NGrid::SCellId(net, instance) : NGrid::SCellId(instance, net);
        lt::gui::native::pumpMessages();
    }

    // The pin name typed and Return, then the cell emptied and Return, as the engine hands the keys on; each edit
    // measured until the window's messages are delivered, its paint among them. The cell is selected, as a click
    // selects it, before each edit and outside the time.
    double typedRound() {
        double time = typeConnection();
        select();
        NOL::GRIDCTRL::CNOLGridCtrl& grid = *m_sheet->getGridCtrl();
        NOL::GRIDCTRL::CNOLGridEditSession& session = *m_sheet->getExecutor()->getEditSession();
        time += seconds([&] {
            NOL::NOLAPP::CNOLCmdEditStartEditLine start;
            m_sheet->execute(start);
            if (!session.isActive())
                throw std::runtime_error("no editor over the connected cell");
            grid.setLineEditText("");
            pressReturn(grid);
            awaitReport(false);
        });
        expectConnected(false);
        return time;
    }
    // The pin name typed into the selected cell and Return, measured with the handling of its report.
    double typeConnection() {
        NOL::GRIDCTRL::CNOLGridCtrl& grid = *m_sheet->getGridCtrl();
        NOL::GRIDCTRL::CNOLGridEditSession& session = *m_sheet->getExecutor()->getEditSession();
        select();
        const double time = seconds([&] {
            typeKey(grid, m_pinName[0], m_pinName.substr(0, 1));
            if (!session.isActive())
                throw std::runtime_error("the typed letter opened no editor");
            grid.setLineEditText(m_pinName);
            pressReturn(grid);
            awaitReport(true);
        });
        expectConnected(true);
        return time;
    }
    // A typed connection (not measured), then its undo through the sheet with its report handled and the body
    // scrolled one page down from where it stands and repainted (measured); the body is scrolled back to the top
    // outside the time.
    double undoAndScrollRound() {
        typeConnection();
        settle();
        const double time = seconds([&] {
            NOL::NOLAPP::CNOLCmdEditUndo undo;
            m_sheet->execute(undo);
            awaitReport(false);
            scrollTo(firstShownRow() + 2 * pageRows() - 1);
        });
        expectConnected(false);
        scrollTo(0);
        return time;
    }
    // The same change by the sheet's controller, each operation followed by RefreshData.
    double controllerRound() {
        NOL::NOLCTRL::CNOLController& controller = *m_sheet->getController();
        settle();
        const double time = seconds([&] {
            // As the engine's commands do: the notification thread waits while the design is changed.
            const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(&m_document.data());
            if (!controller.connectSignalToSlot(m_net, m_instance, m_pinName))
                throw std::runtime_error("connectSignalToSlot failed");
            controller.RefreshData();
            if (!controller.disconnectSignalFromSlot(m_net, m_instance, m_pinName))
                throw std::runtime_error("disconnectSignalFromSlot failed");
            controller.RefreshData();
        });
        expectConnected(false);
        return time;
    }

private:
    // Finds the first pin of an instance connected to a net whose instance and net heads are both shown, and takes
    // it off the net through the sheet's controller.
    void freePin(NOL::NOLDATALAYER::CNOLData& data) {
        const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(&data);
        const NOL::NOLVIEWS::CNOLGView& view = *m_sheet->getView();
        NOL::NOLDATALAYER::CNOLDsgnObjIters pins;
        data.getObjectIter(NOL::NOLDATALAYER::CNOLDsgnPin::isType, pins);
        for (auto it = pins.first; it != pins.last && m_net == CNOLObjectUID(); ++it) {
            const CNOLDsgnObj* pin = *it;
            const CNOLDsgnObj* instance = pin->getParent();
            if (!instance || !NOL::NOLDATALAYER::CNOLDsgnSymbol::isType(instance) ||
                !isShown(view.getHeadByUID(instance->getUID())))
                continue;
            NOL::NOLDATALAYER::CNOLDsgnObjIters nets;
            pin->getConnect(nets, NOL::NOLDATALAYER::CNOLDsgnNet::isType);
            if (nets.first == nets.last || !isShown(view.getHeadByUID((*nets.first)->getUID())))
                continue;
            m_pin = pin->getUID();
            m_pinName = pin->getName();
            m_instance = instance->getUID();
            m_net = (*nets.first)->getUID();
        }
        if (m_net == CNOLObjectUID())
            throw std::runtime_error("no connected pin with shown heads");
        NOL::NOLCTRL::CNOLController& controller = *m_sheet->getController();
        if (!controller.disconnectSignalFromSlot(m_net, m_instance, m_pinName))
            throw std::runtime_error("the pin cannot be freed");
        m_sheet->getExecutor()->refreshData();
    }
    int head(const CNOLObjectUID& uid) {
        const CNOLGViewCell* found = m_sheet->getView()->getHeadByUID(uid);
        if (!found)
            throw std::runtime_error("no head in the sheet");
        return found->getID();
    }
    // The cell brought into view, then selected and made current as a click does, and the window settled.
    void select() {
        m_sheet->getGridCtrl()->ensureCellVisible(NGrid::NViewport::body, m_cell);
        m_sheet->getGridCtrl()->selectCell(m_cell);
        settle();
    }
    // The reports of earlier changes handled: the window's messages delivered until no posted refresh has come for a
    // few milliseconds.
    void settle() {
        NOL::GRIDCTRL::CNOLGridCtrl& grid = *m_sheet->getGridCtrl();
        std::uint64_t seen = 0;
        do {
            seen = grid.postedRefreshesApplied();
            lt::gui::native::pumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            lt::gui::native::pumpMessages();
        } while (grid.postedRefreshesApplied() != seen);
        // A headless window records every paint call for its tests and keeps the recording; dropped, so that the
        // rounds measure painting and not a recording grown by every earlier one.
        for (int viewport = 0; viewport < NGrid::NViewport::count; ++viewport)
            if (lt::gui::CWidget* widget = grid.getViewPort(viewport))
                if (auto* recording = dynamic_cast<lt::gui::CRecordingPaintEngine*>(widget->paintEngine()))
                    recording->clearOps();
    }
    // The database's report of this client's change, applied on the notification thread: when it posted a refresh
    // to the window, that refresh applied and painted. Polled while the window's messages are delivered, up to the
    // model's agreement with the edit.
    void awaitReport(bool connected) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        lt::gui::native::pumpMessages();
        while (isConnected() != connected) {
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error(connected ? "the typed pin was not connected" : "the pin was left connected");
            std::this_thread::yield();
            lt::gui::native::pumpMessages();
        }
    }
    // The rows of one page of the body.
    int pageRows() {
        NOL::GRIDCTRL::CNOLGridCtrl& grid = *m_sheet->getGridCtrl();
        lt::gui::CSize body;
        NGrid::askAs(grid.getEngine(), 53, NGrid::NViewport::body, body);
        return std::max(1, body.height() / static_cast<int>(grid.defaultRowHeight()));
    }
    // The position of the first row the body shows.
    int firstShownRow() {
        NOL::GRIDCTRL::CNOLGridCtrl& grid = *m_sheet->getGridCtrl();
        NGrid::KGridGeometry& geometry = grid.getEngine().geometry();
        return geometry.firstRowEndingAfter(geometry.headerRowHeight() + grid.core().scrollOffset().y());
    }
    // The body scrolled so that the row at that position is shown at the top or the bottom, and repainted.
    void scrollTo(int position) {
        NOL::GRIDCTRL::CNOLGridCtrl& grid = *m_sheet->getGridCtrl();
        const int row = grid.getCellId(std::max(position, 1), 1).row;
        grid.ensureCellVisible(NGrid::NViewport::body, NGrid::SCellId(row, NGrid::kHeaderHandle));
        lt::gui::native::pumpMessages();
    }
    static void typeKey(NOL::GRIDCTRL::CNOLGridCtrl& grid, int character, const std::string& text) {
        NGrid::SKeyEventData event;
        event.viewport = NGrid::NViewport::body;
        event.character = character;
        event.key = character;
        event.text = text;
        grid.getEngine().setProperty(131, NGrid::TVariant(), event);
    }
    // Return in the line editor: the edit ends accepted, moving on, and the window's messages are delivered.
    static void pressReturn(NOL::GRIDCTRL::CNOLGridCtrl& grid) {
        grid.getEngine().setProperty(124, NGrid::TVariant(), NGrid::SEditEndInfo{true, true});
        lt::gui::native::pumpMessages();
    }
    // The model agrees with the edit, read under the data-busy lock. The database's reports of this client's own
    // changes come back on the notification thread and are applied there a little later: an earlier edit's report
    // may pass through the model first, so the answer is awaited, not taken at once.
    void expectConnected(bool connected) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (isConnected() != connected) {
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error(connected ? "the typed pin was not connected" : "the pin was left connected");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            lt::gui::native::pumpMessages();
        }
    }
    bool isConnected() {
        const NOL::NOLDATALAYER::CNOLDataBusyGuard busy(&m_document.data());
        const CNOLDsgnObj* pin = m_sheet->getView()->getDataProvider()->getObject(m_pin);
        NOL::NOLDATALAYER::CNOLDsgnObjIters nets;
        if (pin)
            pin->getConnect(nets, NOL::NOLDATALAYER::CNOLDsgnNet::isType);
        return pin && nets.first != nets.last && (*nets.first)->getUID() == m_net;
    }

    CDocumentFixture m_document;
    NOL::NOLAPP::CNOLHeadBlock* m_sheet;
    std::string m_pinName;
    CNOLObjectUID m_pin;
    CNOLObjectUID m_instance;
    CNOLObjectUID m_net;
    NGrid::SCellId m_cell;
};

// The means of the measured rounds, typed and by the controller taking turns, after one round of each that fills
// the caches and the allocator's pools.
SFigures measure(const std::string& file, const std::string& name) {
    COpenDocument document(file, name);
    document.typedRound();
    document.controllerRound();
    document.undoAndScrollRound();
    std::vector<double> typed;
    std::vector<double> controller;
    std::vector<double> undoScroll;
    for (int i = 0; i < kRounds; ++i) {
        typed.push_back(document.typedRound());
        controller.push_back(document.controllerRound());
        undoScroll.push_back(document.undoAndScrollRound());
    }
    return {mean(typed), mean(controller), mean(undoScroll)};
}

} // namespace

int main() {
    return runDocumentBench(benchDir(), "typed", kSmaller, [](const SBenchDesign& large, const SBenchDesign& small) {
        const SFigures onLarge = measure(large.file, large.name);
        const SFigures onSmall = measure(small.file, small.name);
        std::printf("\nSummary (means of %d rounds, same run; a round connects and disconnects one pin):\n", kRounds);
        bool kept = reportRatio("typed / controller, generated design", onLarge.typed, onLarge.controller, 3);
        reportShown("typed / controller, 50 times smaller", onSmall.typed, onSmall.controller, "shown");
        kept = reportRatio("typed, generated / 50 times smaller", onLarge.typed, onSmall.typed, 2) && kept;
        kept = reportRatio("undo and a page scroll, generated / smaller", onLarge.undoScroll, onSmall.undoScroll, 2) &&
               kept;
        return kept;
    });
}
