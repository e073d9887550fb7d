// Changes another client makes to the design arrive on the project's notification thread, which applies them and
// refreshes the views there. The grid over a view belongs to its window's thread: the refresh reaches it as a posted
// message, applied when the window's messages are delivered, never on the notification thread.

#include "tests/gridcmd/EditFixture.h"

#include "grid/NOLGridMarkersHandler.h"
#include "gui/WidgetImpl.h"
#include "gui/WindowMessages.h"
#include "platform/mfc/ScriptedUi.h"
#include "platform/mfc/UiServices.h"
#include "tests/app/ProjectHost.h"
#include "tests/support/EditingClient.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace NOL::TEST::LiveRefreshTest {

namespace {

// A grid control that notes on which thread each refresh was reported and applied.
class CThreadNotingGrid : public GRIDCTRL::CNOLGridCtrl {
public:
    explicit CThreadNotingGrid(HWND parent) : CNOLGridCtrl(parent, false) {}

    void onRefresh() override {
        note(m_applied);
        CNOLGridCtrl::onRefresh();
    }
    void onViewRefreshed(NOLVIEWS::CNOLGView* view) override {
        note(m_reported);
        CNOLGridCtrl::onViewRefreshed(view);
    }

    std::vector<std::thread::id> applied() const { return copy(m_applied); }
    std::vector<std::thread::id> reported() const { return copy(m_reported); }
    void forget() {
        const std::lock_guard<std::mutex> guard(m_lock);
        m_applied.clear();
        m_reported.clear();
    }

private:
    void note(std::vector<std::thread::id>& threads) {
        const std::lock_guard<std::mutex> guard(m_lock);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::thread::id> copy(const std::vector<std::thread::id>& threads) const {
        const std::lock_guard<std::mutex> guard(m_lock);
        return threads;
    }

    mutable std::mutex m_lock;
    std::vector<std::thread::id> m_applied;
    std::vector<std::thread::id> m_reported;
};

class LiveRefresh : public EditFixture {
protected:
    LiveRefresh() : EditFixture(nullptr, [](HWND parent) { return std::make_unique<CThreadNotingGrid>(parent); }) {}

    CThreadNotingGrid& noting() { return static_cast<CThreadNotingGrid&>(*grid); }
    bool reportedElsewhere() {
        for (const std::thread::id& thread : noting().reported())
            if (thread != std::this_thread::get_id())
                return true;
        return false;
    }
    bool inGrid(const std::string& name) {
        const NOLDATALAYER::CNOLDataBusyGuard busy(&data());
        const NOLVIEWS::CNOLGViewCell* found = view().getHeadByUID(uid(name));
        NGrid::SCellId at;
        if (!found)
            return false;
        adapter().headToCellId(at, found->getID(), false);
        return at.isValid();
    }
};

TEST_F(LiveRefresh, ANetAddedByAnotherClientReachesTheGridOnTheWindowsThreadOnly) {
    ASSERT_TRUE(project->startNotifications());
    noting().forget();
    hostAddsNet("FRESH");
    ASSERT_TRUE(eventually([&] { return reportedElsewhere(); })) << "the notification thread refreshed no view";
    EXPECT_TRUE(noting().applied().empty()) << "the grid was refreshed on the notification thread";

    lt::gui::native::pumpMessages();
    const std::vector<std::thread::id> applied = noting().applied();
    ASSERT_FALSE(applied.empty()) << "the posted refresh never reached the window";
    for (const std::thread::id& thread : applied)
        EXPECT_EQ(thread, std::this_thread::get_id());
    EXPECT_TRUE(inGrid("FRESH"));
    EXPECT_TRUE(project->stopNotifications());
}

class LiveEdits : public LiveRefresh {
protected:
    static constexpr int kColumnHeader = NGrid::NViewport::columnHeader;

    LiveEdits() {
        previousUi = Mfc::setUiServices(&ui);
        ui.setFailureListener([this](const Mfc::ModalRecord& record) { failures.push_back(record.describe()); });
    }
    ~LiveEdits() override { Mfc::setUiServices(previousUi); }

    // A point inside the cell (its top left corner and the offset) in the viewport's own coordinates, read under the
    // data-busy lock as the window's thread reads the grid.
    lt::gui::CPoint pointIn(int viewport, const NGrid::SCellId& at, const lt::gui::CPoint& offset = {4, 4}) {
        const NOLDATALAYER::CNOLDataBusyGuard busy(&data());
        const lt::gui::CRect rect = grid->cell2rect(at);
        return grid->grid2viewport(viewport, lt::gui::CPoint(rect.left() + offset.x(), rect.top() + offset.y()));
    }
    // The centre of the ascending sort arrow of a column head, in the column header strip.
    lt::gui::CPoint sortArrowOf(const NGrid::SCellId& head) {
        lt::gui::CPoint centre;
        {
            const NOLDATALAYER::CNOLDataBusyGuard busy(&data());
            unsigned width = 0;
            unsigned height = 0;
            NGrid::askAs(engine(), 26, head.col, width);
            NGrid::askAs(engine(), 25, head.row, height);
            const lt::gui::CRect own(0, 0, static_cast<int>(width), static_cast<int>(height));
            centre = grid->getMarkersHandler()->containerFor(head).items()[kSortAscending]->rectIn(own).center();
        }
        return pointIn(kColumnHeader, head, centre);
    }
    void post(int viewport, UINT message, WPARAM wParam, const lt::gui::CPoint& at) {
        const LPARAM point = static_cast<LPARAM>((static_cast<std::uint32_t>(at.y() & 0xFFFF) << 16) |
                                                 static_cast<std::uint32_t>(at.x() & 0xFFFF));
        lt::gui::native::postMessage(grid->getViewPort(viewport)->impl()->hwnd(), message, wParam, point);
    }
    void click(int viewport, const lt::gui::CPoint& at) {
        using namespace lt::gui;
        post(viewport, WM_MOUSEMOVE, 0, at);
        post(viewport, WM_LBUTTONDOWN, MK_LBUTTON, at);
        post(viewport, WM_LBUTTONUP, 0, at);
        native::pumpMessages();
    }

    // The item of a column head's markers that sorts ascending.
    static constexpr std::size_t kSortAscending = 3;

    Mfc::CScriptedUiServices ui;
    Mfc::IUiServices* previousUi = nullptr;
    std::vector<std::string> failures;
};

// The user works in the grid (it is painted, clicked, sorted by its arrows, selected and dragged over by mouse,
// scrolled by the wheel, its context menu opened, a connection typed into a cell and undone) while another client
// edits TOP without pause. The notification thread rebuilds the view for each of that client's changes, and the
// grid's pointer paths read and change the same view: under ThreadSanitizer no access of one thread meets the
// other's. Afterwards the grid shows the client's last net.
TEST_F(LiveEdits, TheGridIsUsedWhileAnotherClientEditsTheBlockWithoutPause) {
    using namespace lt::gui;
    ASSERT_TRUE(project->startNotifications());
    CEditingClient other(f.host, f.idx["TOP"]);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        other.allow(6);
        // The view is rebuilt with each change of the other client: its heads are looked up afresh.
        NGrid::SCellId pin;
        NGrid::SCellId farPin;
        NGrid::SCellId columnHead;
        {
            const NOLDATALAYER::CNOLDataBusyGuard busy(&data());
            pin = cell("A", "U1");
            farPin = cell("B", "X2");
            columnHead = adapter().isInstancesView() ? headerCell("U1", true) : headerCell("A", false);
        }
        // Sorted by a click on a column head's arrow, once the pointer hovers over the head.
        post(kColumnHeader, WM_MOUSEMOVE, 0, pointIn(kColumnHeader, columnHead));
        native::pumpMessages();
        click(kColumnHeader, sortArrowOf(columnHead));
        // Selected by mouse, then dragged over from one cell to another.
        click(kBody, pointIn(kBody, pin));
        post(kBody, WM_LBUTTONDOWN, MK_LBUTTON, pointIn(kBody, pin));
        post(kBody, WM_MOUSEMOVE, MK_LBUTTON, pointIn(kBody, farPin));
        post(kBody, WM_LBUTTONUP, 0, pointIn(kBody, farPin));
        native::pumpMessages();
        // Scrolled down and up by the wheel.
        post(kBody, WM_MOUSEWHEEL, static_cast<WPARAM>(-120) << 16, pointIn(kBody, pin));
        post(kBody, WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16, pointIn(kBody, pin));
        native::pumpMessages();
        // The context menu, dismissed.
        ui.queue(Mfc::ScriptedAnswer::popup(0));
        post(kBody, WM_RBUTTONDOWN, MK_RBUTTON, pointIn(kBody, pin));
        post(kBody, WM_RBUTTONUP, 0, pointIn(kBody, pin));
        native::pumpMessages();
        // A pin name typed into the cell, accepted, then undone.
        {
            const NOLDATALAYER::CNOLDataBusyGuard busy(&data());
            selectCells({pin});
        }
        post(kBody, WM_KEYDOWN, 'B', {});
        post(kBody, WM_CHAR, 'B', {});
        native::pumpMessages();
        if (session().isActive()) {
            grid->setLineEditText("B");
            endEdit(true, true);
        }
        NOLAPP::CNOLCmdEditUndo undo;
        sheet->execute(undo);
        native::pumpMessages();
    }
    EXPECT_GT(other.stop(), 0) << "the other client wrote nothing";
    f.idx["LAST"] = other.last();
    ASSERT_TRUE(eventually([&] {
        native::pumpMessages();
        return inGrid("LAST");
    })) << "the other client's last net never reached the grid";
    EXPECT_TRUE(project->stopNotifications());
    native::pumpMessages();
    EXPECT_TRUE(failures.empty()) << failures.front();
}

TEST_F(LiveRefresh, ARefreshOnTheWindowsOwnThreadIsAppliedAtOnce) {
    noting().forget();
    grid->onViewRefreshed(&view());
    EXPECT_EQ(noting().applied().size(), 1U);
}

} // namespace

} // namespace NOL::TEST::LiveRefreshTest
