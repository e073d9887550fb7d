// Changes another client makes to the design arrive on the project's notification thread, which applies them and
// refreshes the views there. The grid over a view belongs to its window's thread: the refresh reaches it as a posted
// message, applied when the window's messages are delivered, never on the notification thread.

#include "tests/gridcmd/EditFixture.h"

#include "app/NOLDocument.h"
#include "grid/NOLGridMarkersHandler.h"
#include "gui/WidgetImpl.h"
#include "gui/WindowMessages.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/ScriptedUi.h"
#include "platform/mfc/UiServices.h"
#include "platform/mfc/Wnd.h"
#include "services/NOLPrinting.h"
#include "tests/app/ProjectHost.h"
#include "tests/support/EditingClient.h"

#include <atomic>
#include <chrono>
#include <functional>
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
    // While watched, each repaint of the views notes whether the data-busy lock was held, as the check says.
    void updateViews() override {
        if (m_lockHeld)
            m_lockAtUpdates.push_back(m_lockHeld());
        CNOLGridCtrl::updateViews();
    }
    void watchLock(std::function<bool()> lockHeld) {
        m_lockHeld = std::move(lockHeld);
        m_lockAtUpdates.clear();
    }
    const std::vector<bool>& lockAtUpdates() const { return m_lockAtUpdates; }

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
    std::function<bool()> m_lockHeld;
    std::vector<bool> m_lockAtUpdates;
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

    // The heads of the named objects selected, read under the data-busy lock as the window's thread reads the grid.
    void select(const std::vector<std::string>& names, bool instances) {
        const NOLDATALAYER::CNOLDataBusyGuard busy(&data());
        selectNamedHeads(names, instances);
    }
    // The command given to the sheet as the host gives it, and the window's messages delivered.
    void give(NOLAPP::CNOLCommand&& command) {
        sheet->execute(command);
        lt::gui::native::pumpMessages();
    }
    // The host writes a symbol definition MV (pin P) and a block MVBLK (net MN) that nothing on TOP uses yet.
    void hostAddsMovableDefinition() {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        ASSERT_TRUE(f.host.GetSnapshotByName(snapshot, "main"));
        Quarry::MutableContainerT<Quarry::ISnapshot> writable;
        ASSERT_TRUE(Quarry::LockerT<Quarry::ISnapshot>::Lock(snapshot, writable));
        Quarry::MutableContainerT<Quarry::IComp> definition;
        Quarry::MutableContainerT<Quarry::IPin> pin;
        ASSERT_TRUE(writable->AddCompDefinition(definition, "lib", "MV", Quarry::eCompSymbol));
        ASSERT_TRUE(definition->AddPin(pin, "P", Quarry::ePinInput));
        definition->GetIndex(f.idx["MV"]);
        Quarry::MutableContainerT<Quarry::IBlock> block;
        ASSERT_TRUE(writable->AddBlock(block, "MVBLK", false));
        block->GetIndex(f.idx["MVBLK"]);
        Quarry::MutableContainerT<Quarry::IConfig> config;
        ASSERT_TRUE(writable->AddDefaultConfig(config, "MVBLK"));
        Quarry::MutableContainerT<Quarry::INet> net;
        ASSERT_TRUE(block->AddNet(net, "MN", {Quarry::eNetSignal}));
    }
    // Prints every page of TOP on a fake A4 printer at 600 dots per inch, then ends the job.
    void printTop() {
        Mfc::FakeDeviceCaps a4;
        a4.horzRes = 4960;
        a4.vertRes = 7016;
        a4.horzSize = 210;
        a4.vertSize = 297;
        a4.logPixelsX = a4.logPixelsY = 600;
        const HDC device = Mfc::createFakeDevice(a4);
        CDC dc;
        dc.Attach(device);
        IPrintingManager* printing = IPrintingManager::getPrintingManager();
        printing->beginPrinting(&dc, 0, false);
        if (IPrinting* top = printing->getPrinting(f.idx["TOP"]))
            for (int page = 1, pages = top->getPageCount(); page <= pages; ++page)
                top->printPage(0, 0, page);
        printing->endPrinting(0, 0);
        dc.Detach();
        Mfc::destroyFakeDevice(device);
    }
    // A second document of TOP opened read-only under its own host window, shown, then closed.
    void openAndCloseSecondDocument(CWnd& window) {
        NOLAPP::SNOLDocRequest request;
        request.hostWindow = &window;
        request.blockIndex = f.idx["TOP"];
        request.blockName = "TOP";
        request.readOnly = true;
        IDocInstance* document = NOLAPP::CNOLApp::instance()->openDocument(request);
        ASSERT_NE(document, nullptr);
        lt::gui::native::pumpMessages();
        document->close();
        delete document;
        lt::gui::native::pumpMessages();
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

// A second client of the design that reshapes TOP on a thread of its own, round after round as the user lets it: each
// round places an instance MVn of the definition MV, adds a net, connects it to the instance's pin, renames it, puts
// it in a group of its own and moves it on into G1; moves the instance into CHILD and back; gives MV the child block
// MVBLK and takes it back (the instances change level and back); then removes the instance, and on even rounds the
// net and its group. Each change is a write of its own; a change the engine's own locks refuse is left out. Stopped,
// it adds the net LAST.
class CReshapingClient : public CClientThread {
public:
    struct SRecords {
        Quarry::Index top;
        Quarry::Index child;
        Quarry::Index g1;
        Quarry::Index definition;
        Quarry::Index childBlock;
    };

    CReshapingClient(Quarry::QRYPI& host, const SRecords& records) {
        start([this, &host, records] { run(host, records); });
    }
    ~CReshapingClient() { stop(); }

private:
    template <class Record>
    static bool lock(const Quarry::ContainerT<const Record>& record, Quarry::MutableContainerT<Record>& out) {
        return !record.IsEmpty() && Quarry::LockerT<Record>::Lock(record, out).IsOk();
    }
    // Places an instance of the definition on the block; the empty index when refused.
    Quarry::Index place(const Quarry::IUIDManager& records, const Quarry::Index& block, const std::string& label) {
        Quarry::ContainerT<const Quarry::IBlock> record;
        Quarry::ContainerT<const Quarry::IComp> definition;
        Quarry::MutableContainerT<Quarry::IBlock> writable;
        Quarry::MutableContainerT<Quarry::IComp> placed;
        Quarry::Index index;
        if (records.GetBlock(record, block) && records.GetComp(definition, m_definition) && lock(record, writable) &&
            writable->AddComp(placed, definition, label)) {
            ++m_written;
            placed->GetIndex(index);
        }
        return index;
    }
    bool removeComp(const Quarry::IUIDManager& records, const Quarry::Index& block, const Quarry::Index& comp) {
        Quarry::ContainerT<const Quarry::IBlock> record;
        Quarry::MutableContainerT<Quarry::IBlock> writable;
        const bool removed = !comp.IsEmpty() && records.GetBlock(record, block) && lock(record, writable) &&
                             writable->RemoveComp(comp).IsOk();
        if (removed)
            ++m_written;
        return removed;
    }
    // A net on TOP, connected to the instance's first pin and renamed; the empty index when refused.
    Quarry::Index addNet(const Quarry::IUIDManager& records, const Quarry::Index& top, const Quarry::Index& instance,
                         const std::string& name) {
        Quarry::ContainerT<const Quarry::IBlock> record;
        Quarry::MutableContainerT<Quarry::IBlock> block;
        Quarry::MutableContainerT<Quarry::INet> net;
        Quarry::Index index;
        if (!records.GetBlock(record, top) || !lock(record, block) ||
            !block->AddNet(net, name, {Quarry::eNetSignal, Quarry::eNetConnectivity}))
            return index;
        ++m_written;
        net->GetIndex(index);
        Quarry::ContainerT<const Quarry::IComp> placed;
        Quarry::IteratorT<const Quarry::IPin> pins;
        if (!instance.IsEmpty() && records.GetComp(placed, instance) && placed->GetIterPins(pins) &&
            pins.GetCount() > 0) {
            Quarry::MutableContainerT<Quarry::IPin> pin;
            if (lock(pins.GetAt(0), pin))
                count(net->Connect(*pin, -2));
        }
        count(net->SetLabel(name + "_R"));
        return index;
    }
    // The net in a group of its own, then moved on into G1; the group's index, empty when refused.
    Quarry::Index group(const Quarry::IUIDManager& records, const Quarry::ContainerT<const Quarry::ISnapshot>& snapshot,
                        const Quarry::Index& top, const Quarry::Index& g1, const Quarry::Index& net,
                        const std::string& name) {
        Quarry::MutableContainerT<Quarry::ISnapshot> writable;
        Quarry::MutableContainerT<Quarry::IGroup> own;
        Quarry::Index index;
        if (net.IsEmpty() || !lock(snapshot, writable) || !writable->AddGroup(own, name, Quarry::eGroupUser))
            return index;
        ++m_written;
        own->GetIndex(index);
        count(own->SetOwner(top));
        count(own->AddObject(net));
        Quarry::ContainerT<const Quarry::IGroup> g1Record;
        Quarry::MutableContainerT<Quarry::IGroup> first;
        if (records.GetGroup(g1Record, g1) && lock(g1Record, first)) {
            count(own->RemoveObject(net));
            count(first->AddObject(net));
        }
        return index;
    }
    // MV given the child block and then none again.
    void relevel(const Quarry::IUIDManager& records, const Quarry::Index& childBlock) {
        Quarry::ContainerT<const Quarry::IComp> definition;
        Quarry::ContainerT<const Quarry::IBlock> block;
        Quarry::MutableContainerT<Quarry::IComp> writable;
        if (!records.GetComp(definition, m_definition) || !records.GetBlock(block, childBlock) ||
            !lock(definition, writable))
            return;
        if (writable->SetChildBlock(block).IsOk()) {
            ++m_written;
            count(writable->SetChildBlock(Quarry::ContainerT<const Quarry::IBlock>()));
        }
    }
    void removeNetAndGroup(const Quarry::IUIDManager& records,
                           const Quarry::ContainerT<const Quarry::ISnapshot>& snapshot, const Quarry::Index& top,
                           const Quarry::Index& net, const Quarry::Index& group) {
        Quarry::ContainerT<const Quarry::IBlock> record;
        Quarry::MutableContainerT<Quarry::IBlock> block;
        if (!net.IsEmpty() && records.GetBlock(record, top) && lock(record, block))
            count(block->RemoveNet(net));
        Quarry::MutableContainerT<Quarry::ISnapshot> writable;
        if (!group.IsEmpty() && lock(snapshot, writable))
            count(writable->RemoveGroup(group));
    }

    void run(Quarry::QRYPI& host, const SRecords& at) {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        if (!host.GetSnapshotByName(snapshot, "main"))
            return;
        Quarry::IUIDManager records;
        snapshot->GetUIDManager(records);
        m_definition = at.definition;
        for (int round = 0; mayRun(round); ++round) {
            const std::string label = "MV" + std::to_string(round);
            Quarry::Index instance = place(records, at.top, label);
            const Quarry::Index net = addNet(records, at.top, instance, "LIVE" + std::to_string(round));
            const Quarry::Index own = group(records, snapshot, at.top, at.g1, net, "GL" + std::to_string(round));
            // Into the child block and back: a new record each way, as a move is made of a removal and a placement.
            if (removeComp(records, at.top, instance)) {
                const Quarry::Index moved = place(records, at.child, label);
                instance = removeComp(records, at.child, moved) ? place(records, at.top, label) : Quarry::Index();
            }
            relevel(records, at.childBlock);
            removeComp(records, at.top, instance);
            if (round % 2 == 0)
                removeNetAndGroup(records, snapshot, at.top, net, own);
        }
        Quarry::ContainerT<const Quarry::IBlock> top;
        records.GetBlock(top, at.top);
        addLast(top);
    }

    Quarry::Index m_definition;
};

// The user works through the window's commands (an import undone, an export, TOP printed page by page, a copy pasted
// and undone, a filter chosen in its list and cleared, a collapse and an expand, the orientation switched and back, a
// second document opened and closed) while another client reshapes TOP without pause. The notification thread
// rebuilds the model and the views for each of that client's changes: under ThreadSanitizer no access of one thread
// meets the other's, and once the changes have settled the model is what a fresh load of the design reads.
TEST_F(LiveEdits, TheWindowsCommandsRunWhileAnotherClientReshapesTheBlockWithoutPause) {
    using namespace lt::gui;
    hostAddsMovableDefinition();
    const std::string imported = workDir.write("live/import.nfs", "A\tLIVE_IMPORT\n");
    const std::string exported = (workDir.path() / "live" / "export.nfs").string();
    const HWND secondWindow = native::createWindow("STATIC", WS_POPUP, nullptr, 0);
    native::moveWindow(secondWindow, 0, 0, 800, 600);
    CView secondHost;
    ASSERT_TRUE(secondHost.Attach(secondWindow));
    ASSERT_TRUE(project->startNotifications());
    CReshapingClient other(f.host, {f.idx["TOP"], f.idx["CHILD"], f.idx["G1"], f.idx["MV"], f.idx["MVBLK"]});
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        other.allow(2);
        // Imported into U1 from a file chosen in the dialog, then undone.
        select({"U1"}, true);
        ui.queue(Mfc::ScriptedAnswer::file(imported));
        give(NOLAPP::CNOLCmdImportConnectionsFile());
        ui.clear();
        give(NOLAPP::CNOLCmdEditUndo());
        // U1 and X2 exported to a file.
        select({"U1", "X2"}, true);
        ui.queue(Mfc::ScriptedAnswer::file(exported));
        give(NOLAPP::CNOLCmdExportConnectionsFile());
        ui.clear();
        printTop();
        native::pumpMessages();
        // U1 copied and pasted beside X2, the paste undone.
        select({"U1"}, true);
        give(NOLAPP::CNOLCmdEditCopy());
        select({"X2"}, true);
        give(NOLAPP::CNOLCmdEditPaste());
        give(NOLAPP::CNOLCmdEditUndo());
        // A value chosen in the filter list of U1's column and accepted as Return in the editor accepts it, outside
        // the grid's input; then the filters cleared.
        {
            const NOLDATALAYER::CNOLDataBusyGuard busy(&data());
            selectNamedHeads({"U1"}, true);
            grid->setCurrentCell(headerCell("U1", true));
        }
        give(NOLAPP::CNOLCmdEditStartFilter());
        if (session().isActive()) {
            grid->setComboText("A");
            endEdit(true, true);
        }
        give(NOLAPP::CNOLCmdFilters());
        // X1 collapsed and expanded again.
        select({"X1"}, true);
        give(NOLAPP::CNOLCmdCollapse());
        give(NOLAPP::CNOLCmdExpand());
        // The orientation switched and back.
        give(NOLAPP::CNOLCmdToggleView());
        give(NOLAPP::CNOLCmdToggleView());
        openAndCloseSecondDocument(secondHost);
    }
    EXPECT_GT(other.stop(), 0) << "the other client wrote nothing";
    f.idx["LAST"] = other.last();
    ASSERT_TRUE(eventually([&] {
        native::pumpMessages();
        return inGrid("LAST");
    })) << "the other client's last net never reached the grid";
    {
        const NOLDATALAYER::CNOLDataBusyGuard busy(&data());
        expectSecondClientAgrees("after the other client's changes settled");
    }
    EXPECT_TRUE(project->stopNotifications());
    native::pumpMessages();
    EXPECT_TRUE(failures.empty()) << failures.front();
    secondHost.Detach();
    native::destroyWindow(secondWindow);
}

TEST_F(LiveRefresh, ARefreshOnTheWindowsOwnThreadIsAppliedAtOnce) {
    noting().forget();
    grid->onViewRefreshed(&view());
    EXPECT_EQ(noting().applied().size(), 1U);
}

// Return in the filter list's editor ends the edit outside the grid's input bracket; the edit's own hold on the
// data-busy lock ends with it, and the grid is repainted from the view after that: under the lock all the same.
TEST_F(LiveRefresh, AFilterChoiceAcceptedInTheEditorRepaintsTheGridUnderTheLock) {
    executor().openFilterList({kBody, headerCell("U1", true)});
    ASSERT_TRUE(session().isActive());
    grid->setComboText("A");
    noting().watchLock([this] { return busyHeld(); });
    endEdit(true, true);
    const std::vector<bool> held = noting().lockAtUpdates();
    noting().watchLock(nullptr);
    EXPECT_FALSE(session().isActive());
    ASSERT_FALSE(held.empty()) << "the grid was not repainted";
    for (std::size_t i = 0; i < held.size(); ++i)
        EXPECT_TRUE(held[i]) << "repaint " << i << " read the view without the lock";
    EXPECT_FALSE(busyHeld()) << "the lock is given back";
}

// ---- A command given before the window serves the refresh of another client's change ----

struct SGivenCommand {
    const char* what;
    std::function<std::unique_ptr<NOLAPP::CNOLCommand>()> make;
};

std::ostream& operator<<(std::ostream& out, const SGivenCommand& given) {
    return out << given.what;
}

template <class Command>
SGivenCommand given(const char* what) {
    return {what, [] { return std::make_unique<Command>(); }};
}

class LiveCommands : public LiveRefresh, public testing::WithParamInterface<SGivenCommand> {
protected:
    // Another client of the design removes the instance from TOP.
    void hostRemovesInstance(const std::string& name) {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        ASSERT_TRUE(f.host.GetSnapshotByName(snapshot, "main"));
        Quarry::IUIDManager records;
        snapshot->GetUIDManager(records);
        Quarry::ContainerT<const Quarry::IBlock> record;
        ASSERT_TRUE(records.GetBlock(record, f.idx["TOP"]));
        Quarry::MutableContainerT<Quarry::IBlock> top;
        ASSERT_TRUE(Quarry::LockerT<Quarry::IBlock>::Lock(record, top));
        ASSERT_TRUE(top->RemoveComp(f.idx[name]).IsOk());
    }
    // Selected heads the view no longer holds.
    std::vector<int> droppedSelectedHeads() {
        const NOLDATALAYER::CNOLDataBusyGuard busy(&data());
        std::vector<int> heads;
        std::vector<int> dropped;
        grid->getSelectionHandler()->getSelectedHeads(GRIDCTRL::CNOLSelectionHandler::SEL_ANY, heads);
        for (const int id : heads)
            if (!view().getHeadId(id))
                dropped.push_back(id);
        return dropped;
    }
};

// U1 is selected when another client removes it. The notification thread applies the report and drops U1's head
// from the view; the refresh that drops it from the grid's selection waits in the window's queue when the user gives
// a command, which saves the selected instance's place before it runs: it reads only heads the view holds.
TEST_P(LiveCommands, ACommandGivenBeforeThePostedRefreshIsServedReadsNoDroppedHead) {
    const NOLDATALAYER::CNOLObjectUID u1 = uid("U1");
    selectNamedHeads({"U1"}, true);
    ASSERT_TRUE(project->startNotifications());
    noting().forget();
    hostRemovesInstance("U1");
    ASSERT_TRUE(eventually([&] {
        const NOLDATALAYER::CNOLDataBusyGuard busy(&data());
        return view().getHeadByUID(u1) == nullptr;
    })) << "the report of the removal never reached the view";
    ASSERT_TRUE(noting().applied().empty()) << "the posted refresh was served already";
    ASSERT_EQ(grid->postedRefreshesApplied(), 0U);
    ASSERT_FALSE(droppedSelectedHeads().empty()) << "the selection still holds U1's head";

    const std::unique_ptr<NOLAPP::CNOLCommand> command = GetParam().make();
    sheet->execute(*command);
    EXPECT_GE(grid->postedRefreshesApplied(), 1U) << "the command ran before the refresh it depends on";
    EXPECT_TRUE(droppedSelectedHeads().empty());

    lt::gui::native::pumpMessages();
    EXPECT_FALSE(inGrid("U1"));
    EXPECT_TRUE(project->stopNotifications());
    lt::gui::native::pumpMessages();
}

INSTANTIATE_TEST_SUITE_P(
    Commands, LiveCommands,
    testing::Values(given<NOLAPP::CNOLCmdImportConnectionsClip>("ImportFromTheClipboard"),
                    given<NOLAPP::CNOLCmdExportConnectionsClip>("ExportToTheClipboard"),
                    given<NOLAPP::CNOLCmdEditCopy>("Copy"), given<NOLAPP::CNOLCmdEditPaste>("Paste"),
                    given<NOLAPP::CNOLCmdExpand>("Expand"), given<NOLAPP::CNOLCmdCollapse>("Collapse"),
                    given<NOLAPP::CNOLCmdEditUndo>("Undo")),
    [](const testing::TestParamInfo<SGivenCommand>& info) { return std::string(info.param.what); });

} // namespace

} // namespace NOL::TEST::LiveRefreshTest
