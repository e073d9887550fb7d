// The grid control over the view of TOP of the shared design, in an 800 x 600 headless window, with the engine bound
// to a host project whose data-busy lock the painting takes: its sources and their asking order, what the engine
// reads through them, the busy bracket around painting, the mouse hooks, the current cell, column widths, the table
// texts and the viewport choices.

// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet.
#include "datastore/NOLDataLayerError.h"

#include "app/NOLSelectionSync.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridBitmaps.h"
#include "grid/NOLGridCtrl.h"
#include "grid/NOLGridDataCmdHandler.h"
#include "grid/NOLGridIcons.h"
#include "grid/NOLGridMarkersHandler.h"
#include "grid/NOLSelectionHandler.h"
#include "grid/SheetInfo.h"
#include "gridcmd/NOLGridExecutor.h"
#include "gui/Application.h"
#include "gui/HeadlessSystem.h"
#include "gui/NativeWindow.h"
#include "gui/Painter.h"
#include "gui/RecordingPaintEngine.h"
#include "gui/WidgetImpl.h"
#include "model/NOLDsgnCollObj.h"
#include "platform/ngrid/core/Controller.h"
#include "platform/ngrid/core/Painter.h"
#include "platform/ngrid/ui/CellEditors.h"
#include "tests/app/ProjectHost.h"
#include "tests/support/LoadFixture.h"
#include "tests/support/MemorySettings.h"
#include "views/NOLGView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace NOL::TEST::GridCtrlTest {

using NGrid::SCellId;
using NGrid::TVariant;
using NOL::GRIDCTRL::CNOLGridAdapter;
using NOL::GRIDCTRL::CNOLGridCtrl;
using NOL::GRIDCTRL::CNOLGridExecutor;
using NOL::GRIDCTRL::CNOLSelectionHandler;
using NOL::GRIDCTRL::TMouseResult;
using NOL::NOLVIEWS::CNOLGView;
using NOL::NOLVIEWS::CNOLGViewCell;
using NOL::NOLVIEWS::CNOLGViewCellID;
using NOL::TEST::freeForOtherThreads;

namespace {

namespace native = lt::gui::native;

constexpr int H = NGrid::kHeaderHandle;
constexpr int kBody = NGrid::NViewport::body;

// What the grid asked of its executor, in order.
class CRecordingExecutor : public CNOLGridExecutor {
public:
    void showContextMenu(const SCellId& cell, const lt::gui::CPoint&) override {
        calls.push_back("menu");
        menuCell = cell;
    }
    void startCellEdit(const NOL::GRIDCTRL::SEditPosition& position, int key, int how, int modifiers) override {
        calls.push_back("edit " + std::to_string(key) + std::to_string(how) + std::to_string(modifiers));
        editPosition = position;
    }
    bool changeConnectionCell(const SCellId&, const std::string& text) override {
        calls.push_back("text " + text);
        return true;
    }

    // Commands: the status answer given, and the commands run.
    void handleUpdate(NOL::NOLAPP::CNOLCommand& command, NOL::NOLAPP::IActionUpdate* target) override {
        std::string name;
        command.getClassName(name);
        // The corner's switches ask for theirs whenever the corner is painted or the mouse is over it.
        if (name != "CNOLCmdShowHidden" && name != "CNOLCmdFilters" && name != "CNOLCmdToggleView")
            calls.push_back("status " + name);
        target->enable(enableCommands);
    }
    void handle(NOL::NOLAPP::CNOLCommand& command) override {
        std::string name;
        command.getClassName(name);
        calls.push_back("run " + name);
    }

    bool enableCommands = false;
    std::vector<std::string> calls;
    SCellId menuCell;
    NOL::GRIDCTRL::SEditPosition editPosition;
};

class CSheet : public NOL::ISheetInfo {
public:
    CNOLGridAdapter* getGridAdapter() override { return adapter; }
    CNOLGView* getView() override { return view; }
    CNOLGridExecutor* getExecutor() override { return executor; }
    NOL::NOLAPP::CNOLHeadBlock* getOwner() override { return nullptr; }

    CNOLGridAdapter* adapter = nullptr;
    CNOLGView* view = nullptr;
    CNOLGridExecutor* executor = nullptr;
};

// Counts the viewports painted and whether the data-busy lock was held while each painted.
class CCountingGrid : public CNOLGridCtrl {
public:
    CCountingGrid(HWND parent, bool viewer, NOL::NOLTHREAD::CNOLBusyLock* busy)
        : CNOLGridCtrl(parent, viewer), m_busy(busy) {}

    bool onBeforeViewportPaint(int viewport) override {
        const bool granted = CNOLGridCtrl::onBeforeViewportPaint(viewport);
        if (granted && beforePaint)
            beforePaint();
        if (granted)
            ++painted;
        else
            ++refused;
        return granted;
    }
    void onAfterViewportPaint(int viewport) override {
        heldWhilePainting = heldWhilePainting && m_busy && !freeForOtherThreads(*m_busy);
        ++released;
        CNOLGridCtrl::onAfterViewportPaint(viewport);
    }

    // Runs inside each granted viewport's bracket.
    std::function<void()> beforePaint;
    int painted = 0;
    int refused = 0;
    int released = 0;
    bool heldWhilePainting = true;

private:
    NOL::NOLTHREAD::CNOLBusyLock* m_busy;
};

// Hears the sets of some codes, consuming none.
class CListener : public NGrid::IPropertySource {
public:
    explicit CListener(std::set<int> codes) : m_codes(std::move(codes)) {}
    bool setProperty(NGrid::KController&, int code, const TVariant& argument, const TVariant& value) override {
        heard.push_back({code, argument, value});
        return false;
    }
    bool provides(NGrid::KController&, int code) override { return m_codes.count(code) != 0; }

    struct SSet {
        int code;
        TVariant argument;
        TVariant value;
    };
    std::vector<SSet> heard;

private:
    std::set<int> m_codes;
};

class CRecordingDevice : public lt::gui::IPaintDevice {
public:
    const lt::gui::IPaintEngine* paintEngine() const override { return &engine; }
    lt::gui::IPaintEngine* paintEngine() override { return &engine; }

    lt::gui::CRecordingPaintEngine engine;
};

class GridCtrl : public NOL::TEST::ProjectHostTest {
protected:
    GridCtrl() {
        top = f.openTop();
        view = std::make_unique<CNOLGView>(&f.data, &settings, top->getUID(), Quarry::ListT<Quarry::Index>(), false);
        EXPECT_TRUE(view->createView());
        view->setViewInstances();
        lt::gui::CApplication::getApplication()->initialize();
        parent = native::createWindow("STATIC", WS_POPUP, nullptr, 0);
        native::moveWindow(parent, 0, 0, 800, 600);
    }
    ~GridCtrl() override {
        view->assignObserver(nullptr);
        grid.reset();
        native::destroyWindow(parent);
    }

    // The project whose data-busy lock the painting takes.
    void openProject() {
        project = open(registrationPath);
        ASSERT_TRUE(project && project->isOpen());
    }
    void build(bool viewer = false) {
        adapter = std::make_unique<CNOLGridAdapter>(view.get(), nullptr, 0, viewer);
        sheet.adapter = adapter.get();
        sheet.view = view.get();
        sheet.executor = &executor;
        grid = std::make_unique<CCountingGrid>(parent, viewer, project ? &project->getData()->getDataBusy() : nullptr);
        grid->setSheet(&sheet);
        view->assignObserver(grid.get());
        native::showWindow(parent, true);
        grid->show();
        native::pumpMessages();
    }
    void repaint() {
        grid->painted = grid->refused = grid->released = 0;
        grid->updateViews();
        native::pumpMessages();
    }
    void advance(int milliseconds) {
        native::headless::advanceClock(milliseconds);
        native::pumpMessages();
    }
    NGrid::KController& engine() { return grid->getEngine(); }
    TVariant ask(int code, const TVariant& argument) {
        TVariant result;
        if (!engine().getProperty(code, argument, result))
            return TVariant();
        return result;
    }
    int head(const std::string& name) {
        const CNOLGViewCell* found = view->getHeadByUID(f.loaded(name)->getUID());
        EXPECT_NE(found, nullptr) << name;
        return found ? found->getID() : 0;
    }
    std::string nameOf(int id) {
        std::string name;
        view->getHeadId(id)->getName(name);
        return name;
    }
    // Every head of an axis, depth first; with shownOnly those a user sees (a hidden head goes with its subtree).
    std::vector<const CNOLGViewCell*> heads(bool rows, bool shownOnly = false) {
        std::vector<const CNOLGViewCell*> out;
        CNOLGView::HeadIters iters;
        if (rows)
            view->getHeadsRow(iters);
        else
            view->getHeadsCol(iters);
        std::function<void(const CNOLGViewCell&)> walk = [&](const CNOLGViewCell& cell) {
            if (shownOnly && !cell.isVisible())
                return;
            out.push_back(&cell);
            for (unsigned i = 0; i < cell.getNumChilds(); ++i)
                walk(*cell.getChild(i));
        };
        for (; iters.current != iters.last; ++iters.current)
            walk(**iters.current);
        return out;
    }
    std::vector<int> shownHeads(bool rows) {
        std::vector<int> out;
        for (const CNOLGViewCell* cell : heads(rows, true))
            out.push_back(cell->getID());
        return out;
    }
    int netsHead() {
        for (const CNOLGViewCell* row : heads(true)) {
            std::string name;
            row->getName(name);
            if (NOL::NOLDATALAYER::CNOLDsgnNets::isType.isUIDOfType(row->getDsgnObjUID()) && name == "N1")
                return row->getID();
        }
        ADD_FAILURE() << "no nets collection N1";
        return 0;
    }
    TMouseResult release(const SCellId& cell) {
        NGrid::SCellEventData data;
        data.viewport = kBody;
        data.buttons = NGrid::NMouse::left;
        return grid->onLeftButtonRelease(engine(), NGrid::SCellEventId{3, cell}, data);
    }

    // The engine bound to the host, and the described project that answers the flow the design loads with.
    std::string registrationPath = (bind(), describe("SK"));
    NOL::TEST::MemorySettings settings;
    NOL::TEST::LoadFixture f;
    NOL::NOLDATALAYER::CNOLDsgnObj* top = nullptr;
    std::unique_ptr<CNOLGView> view;
    std::unique_ptr<CNOLGridAdapter> adapter;
    CRecordingExecutor executor;
    CSheet sheet;
    HWND parent = nullptr;
    NOL::NOLAPP::CNOLProject* project = nullptr;
    std::unique_ptr<CCountingGrid> grid;
};

// ---- Sources ----

// The asking order per code, before the sources' own filters: the later moves first, then the rest last registered
// first.
TEST_F(GridCtrl, AskingOrderOfTheSources) {
    build();
    CNOLGridCtrl& g = *grid;
    const std::map<const NGrid::IPropertySource*, std::string> names = {
        {static_cast<NOL::GRIDCTRL::CNOLGridAutoFillMarker*>(&g), "auto-fill marker"},
        {static_cast<NOL::NOLNGrid::KMulticolorHorizontalHeader*>(&g), "column header"},
        {static_cast<NOL::NOLNGrid::KTreeVerticalHeader*>(&g), "tree header"},
        {static_cast<NOL::GRIDCTRL::CNOLGridUpdateMarkerHandler*>(&g), "update marker"},
        {static_cast<NOL::GRIDCTRL::CNOLGridLayoutHandler*>(&g), "layout"},
        {static_cast<NOL::GRIDCTRL::CNOLTableBaseHandler*>(&g), "table base handler"},
        {static_cast<NOL::NOLNGrid::KSelectionProvider*>(&g), "selection provider"},
        {static_cast<NGrid::KGridLineProvider*>(&g), "grid lines"},
        {static_cast<NGrid::KStandardRenderers*>(&g), "renderers"},
        {static_cast<NGrid::KSizes*>(&g), "sizes"},
        {static_cast<NGrid::KColOrder*>(&g), "column order"},
        {static_cast<NGrid::KRowOrder*>(&g), "row order"},
        {static_cast<NGrid::KStandardLayers*>(&g), "layers"},
        {static_cast<NGrid::IPropertySource*>(g.getSelectionHandler()), "selection handler"},
    };
    auto order = [&](int code) {
        std::vector<std::string> out;
        for (const NGrid::IPropertySource* source : engine().askingOrder(code)) {
            const auto found = names.find(source);
            if (found != names.end())
                out.push_back(found->second);
            else if (dynamic_cast<const NOL::GRIDCTRL::CNOLGridDataCmdHandler*>(source))
                out.push_back("data-command");
            else if (dynamic_cast<const NOL::GRIDCTRL::CNOLGridMarkersHandler*>(source))
                out.push_back("markers");
            else
                out.push_back("?");
        }
        return out;
    };
    using Order = std::vector<std::string>;
    const Order unmoved = {"update marker",      "markers",    "selection handler",
                           "data-command",       "layout",     "table base handler",
                           "selection provider", "grid lines", "tree header",
                           "column header",      "renderers",  "sizes",
                           "column order",       "row order",  "layers",
                           "auto-fill marker"};
    const std::map<int, Order> expected = {
        {128,
         {"auto-fill marker", "markers", "column header", "tree header", "data-command", "update marker",
          "selection handler", "layout", "table base handler", "selection provider", "grid lines", "renderers", "sizes",
          "column order", "row order", "layers"}},
        {140,
         {"data-command", "renderers", "tree header", "column header", "update marker", "layout", "markers",
          "selection handler", "table base handler", "selection provider", "grid lines", "sizes", "column order",
          "row order", "layers", "auto-fill marker"}},
        {79,
         {"selection provider", "update marker", "markers", "selection handler", "data-command", "layout",
          "table base handler", "grid lines", "tree header", "column header", "renderers", "sizes", "column order",
          "row order", "layers", "auto-fill marker"}},
        {131, unmoved},
    };
    for (const auto& [code, sources] : expected)
        EXPECT_EQ(order(code), sources) << code;
    EXPECT_EQ(order(82), expected.at(79));
    for (int code : {25, 26}) {
        Order sizesFirst = unmoved;
        std::erase(sizesFirst, "sizes");
        sizesFirst.insert(sizesFirst.begin(), "sizes");
        EXPECT_EQ(order(code), sizesFirst) << code;
    }
}

// What the engine reads of TOP through the grid's sources, with the header size and the default sizes.
TEST_F(GridCtrl, TheEngineReadsTheMatrixThroughTheSources) {
    build();
    const int topHead = head("TOP");
    const int u1 = head("U1");
    const int a = head("A");
    const int n1 = netsHead();
    const int pinA = view->getHeadId(u1)->getChild(0)->getID();
    const int pair = view->getHeadId(a)->getParent()->getID();
    const std::string name = nameOf(topHead);
    struct Case {
        int code;
        TVariant argument;
        TVariant answer;
    };
    const Case cases[] = {
        // Structure: the top rows after the filter-row check, children by index, column children, visibility,
        // expansion and the check box.
        {9, H, view->getNumRow()},
        {9, pair, 2u},
        {10, NGrid::SChildRef{pair, 0}, view->getHeadId(pair)->getChild(0)->getID()},
        {19, H, view->getNumCol()},
        {20, NGrid::SChildRef{H, 0}, topHead},
        {17, u1, true},
        {7, a, true},
        {7, pair, false},
        {11, topHead, true},
        {12, topHead, false},
        {1, pair, false},
        {3, pair, true},
        {13, topHead, false},
        {14, topHead, true},
        {4, pair, false},
        {15, topHead, true},
        {5, pair, false},
        // Texts and alignment; 47 in the header row and the corner.
        {94, SCellId(H, topHead), std::string("TOP")},
        {94, SCellId(a, H), std::string("A / TOP")},
        {94, SCellId(n1, pinA), std::string("+")},
        {93, SCellId(a, H), 13},
        {93, SCellId(n1, pinA), 13},
        {93, SCellId(H, topHead), 47},
        {93, SCellId::corner(), 47},
        // The header's size, the heads' own heights.
        {25, H, CNOLGridCtrl::kHeaderHeight},
        {26, H, CNOLGridCtrl::kHeaderWidth},
        {25, a, 22u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ask(c.code, c.argument), c.answer) << "code " << c.code;
    EXPECT_EQ(grid->getHeaderSize(), std::make_pair(CNOLGridCtrl::kHeaderWidth, CNOLGridCtrl::kHeaderHeight));
    EXPECT_EQ(grid->defaultColWidth(), 0u);
    EXPECT_EQ(grid->defaultRowHeight(), 22u);
}

// Selected cells are shaded, the current one is not.
TEST_F(GridCtrl, SelectedCellsAreShadedAndTheCurrentCellIsPlain) {
    build();
    const SCellId white(head("A"), H);
    const SCellId black(head("B"), H);
    for (const auto& [cell, colour] : {std::pair(white, 0xFFFFFFu), std::pair(black, 0u)}) {
        auto* shown = const_cast<CNOLGViewCell*>(view->getHeadId(cell.row));
        NOL::NOLVIEWS::SNOLGGraphCell graph;
        shown->getGraphAttr(graph);
        graph.m_backColor = colour;
        shown->setGraphAttr(graph);
    }
    EXPECT_EQ(ask(83, white), TVariant(NGrid::TBrush(NGrid::TRgbColor(142, 142, 142))));
    EXPECT_EQ(ask(83, black), TVariant(NGrid::TBrush(NGrid::TRgbColor(127, 127, 127))));
    const int n1 = netsHead();
    const SCellId matrix(n1, view->getHeadId(head("U1"))->getChild(0)->getID());
    const TVariant own = ask(79, matrix);
    grid->setCurrentCell(matrix);
    EXPECT_EQ(ask(83, matrix), own);
}

// A nets collection lists its nets one per line even when it fits; a fitting net needs none; a cut one breaks at
// its first " / ".
TEST_F(GridCtrl, Tooltips) {
    build();
    const int a = head("A");
    const int n1 = netsHead();
    grid->setHeaderSize(1000, CNOLGridCtrl::kHeaderHeight);
    std::string first;
    view->getHeadId(n1)->getValue(first, 0);
    EXPECT_EQ(ask(95, SCellId(n1, H)), TVariant(first));
    EXPECT_EQ(ask(95, SCellId(a, H)), TVariant(std::string()));
    grid->setHeaderSize(10, CNOLGridCtrl::kHeaderHeight);
    EXPECT_EQ(ask(95, SCellId(a, H)), TVariant(std::string("A\nTOP")));
}

// A "+" cell paints its background, then icon 10 in its rectangle; without icons no picture.
TEST_F(GridCtrl, PlusCellsPaintTheirPictureOnlyWithIcons) {
    NOL::GRIDCTRL::registerGridBitmaps();
    NOL::GRIDCTRL::CNOLGridIcons icons{true};
    build();
    const SCellId plus(netsHead(), view->getHeadId(head("U1"))->getChild(0)->getID());
    CRecordingDevice device;
    lt::gui::CPainter painter(&device);
    NGrid::KPainter enginePainter(painter);
    const lt::gui::CRect rect(lt::gui::CPoint(10, 20), lt::gui::CSize(60, 22));
    auto paint = [&] {
        device.engine.clearOps();
        engine().setProperty(140, TVariant(), NGrid::SRenderData{plus, rect, &enginePainter, &engine()});
        std::vector<lt::gui::SPaintOp> ops;
        for (const lt::gui::SPaintOp& op : device.engine.ops())
            if (op.kind == lt::gui::EPaintOp::FillRect || op.kind == lt::gui::EPaintOp::DrawPixmap)
                ops.push_back(op);
        return ops;
    };
    auto pictures = [](const std::vector<lt::gui::SPaintOp>& ops) {
        return std::count_if(ops.begin(), ops.end(),
                             [](const lt::gui::SPaintOp& op) { return op.kind == lt::gui::EPaintOp::DrawPixmap; });
    };
    EXPECT_EQ(pictures(paint()), 0);

    adapter->setGridIcons(&icons);
    const std::vector<lt::gui::SPaintOp> ops = paint();
    lt::gui::CPixmap expected;
    ASSERT_TRUE(icons.getPixmap(expected, 10, 0));
    const auto fill = std::find_if(ops.begin(), ops.end(), [&](const lt::gui::SPaintOp& op) {
        return op.kind == lt::gui::EPaintOp::FillRect && op.rect == rect &&
               op.brush.color() == lt::gui::CColor(0x33, 0x99, 0x66);
    });
    ASSERT_NE(fill, ops.end()) << "the background fill";
    const auto picture = std::find_if(
        fill, ops.end(), [](const lt::gui::SPaintOp& op) { return op.kind == lt::gui::EPaintOp::DrawPixmap; });
    ASSERT_NE(picture, ops.end()) << "the picture after the fill";
    EXPECT_EQ(picture->rect.width(), expected.width());
    EXPECT_EQ(NGrid::intersected(picture->rect, rect), picture->rect);
}

// ---- Busy bracket ----

// Without the project's lock nothing paints and nothing is released; with it every viewport paints inside the lock
// and releases what it took.
TEST_F(GridCtrl, PaintingTakesTheDataBusyLockPerViewport) {
    build();
    repaint();
    EXPECT_EQ(grid->painted, 0);
    EXPECT_GT(grid->refused, 0);
    EXPECT_EQ(grid->released, 0);

    openProject();
    grid.reset();
    build();
    repaint();
    EXPECT_EQ(grid->painted, NGrid::NViewport::count);
    EXPECT_EQ(grid->released, grid->painted);
    EXPECT_TRUE(grid->heldWhilePainting);
    EXPECT_TRUE(freeForOtherThreads(project->getData()->getDataBusy())) << "every request released";
}

// The project's lock waits for its holder: while another thread holds it no viewport paints; the repaint paints once
// it is free.
TEST_F(GridCtrl, NoViewportPaintsWhileAnotherThreadHoldsTheLock) {
    openProject();
    build();
    auto& busy = project->getData()->getDataBusy();
    std::atomic<bool> held{false};
    std::atomic<bool> released{false};
    std::thread holder([&] {
        std::lock_guard<NOL::NOLTHREAD::CNOLBusyLock> lock(busy);
        held = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        released = true;
    });
    while (!held)
        std::this_thread::yield();
    int paintedBeforeRelease = 0;
    grid->beforePaint = [&] { paintedBeforeRelease += released ? 0 : 1; };
    repaint();
    holder.join();
    EXPECT_EQ(paintedBeforeRelease, 0);
    EXPECT_EQ(grid->painted, NGrid::NViewport::count);
    EXPECT_EQ(grid->released, grid->painted);
    EXPECT_TRUE(freeForOtherThreads(busy));
}

TEST_F(GridCtrl, AfterShutdownNothingPaintsAndASecondShutdownDoesNothing) {
    openProject();
    build();
    CListener edits({124});
    engine().registerSource(&edits);
    grid->shutdown();
    EXPECT_TRUE(grid->isClosing());
    EXPECT_FALSE(grid->beginBusy(CNOLGridCtrl::kBusyPaint));
    EXPECT_FALSE(grid->endBusy());
    repaint();
    EXPECT_EQ(grid->painted + grid->released, 0);
    grid->shutdown();
    ASSERT_EQ(edits.heard.size(), 1u) << "the open edit is ended once";
    EXPECT_EQ(edits.heard[0].value, TVariant(NGrid::SEditEndInfo{false, false}));
    EXPECT_TRUE(freeForOtherThreads(project->getData()->getDataBusy()));
}

// A column resize that ends at the width it started from records nothing, but the widget still lays out and repaints
// every viewport, as after any resize.
TEST_F(GridCtrl, AResizeEndingAtItsStartSizeStillRepaintsTheContents) {
    openProject();
    build();
    const int column = head("U1");
    unsigned width = 0;
    ASSERT_TRUE(NGrid::askAs(engine(), 26, column, width));
    grid->painted = 0;
    engine().setProperty(120, column, width);
    engine().setProperty(122, column, width);
    native::pumpMessages();
    EXPECT_EQ(grid->painted, NGrid::NViewport::count);
    unsigned after = 0;
    NGrid::askAs(engine(), 26, column, after);
    EXPECT_EQ(after, width);
}

// A cell text is applied inside the lock; refused, the executor hears nothing.
TEST_F(GridCtrl, CellTextsReachTheExecutorOnlyInsideTheLock) {
    build();
    grid->setCellText(SCellId(1, 2), "X");
    EXPECT_TRUE(executor.calls.empty());
    openProject();
    grid->setCellText(SCellId(1, 2), "X");
    EXPECT_EQ(executor.calls, std::vector<std::string>{"text X"});
    EXPECT_TRUE(freeForOtherThreads(project->getData()->getDataBusy()));
}

// ---- Mouse ----

// A right press on an unselected cell is replayed as a left click before the menu; on a selected one it is not.
TEST_F(GridCtrl, RightClickReplaysALeftClickOnAnUnselectedCellBeforeTheMenu) {
    openProject();
    build();
    // Both heads at the top of their axis: shown.
    const SCellId cell(heads(true).front()->getID(), heads(false).front()->getID());
    CListener events({128});
    engine().registerSource(&events);
    NGrid::SCellEventData right;
    right.viewport = kBody;
    right.state = NGrid::NMouse::right | NGrid::NMouse::shift;
    right.buttons = NGrid::NMouse::right;
    EXPECT_EQ(grid->onRightButtonPress(engine(), NGrid::SCellEventId{2, cell}, right), TMouseResult(false, true));
    ASSERT_EQ(events.heard.size(), 2u);
    const int left = NGrid::NMouse::left | NGrid::NMouse::shift;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events.heard[i].argument, TVariant(NGrid::SCellEventId{i == 0 ? 2 : 3, cell}));
        const NGrid::SCellEventData& replayed = events.heard[i].value.get<NGrid::SCellEventData>();
        EXPECT_EQ(replayed.state, left);
        EXPECT_EQ(replayed.buttons, NGrid::NMouse::left);
    }
    EXPECT_EQ(engine().property(32), TVariant(false));
    EXPECT_TRUE(executor.calls.empty());
    EXPECT_EQ(grid->onRightButtonRelease(engine(), NGrid::SCellEventId{3, cell}, right), TMouseResult(false, true));
    EXPECT_EQ(executor.calls, std::vector<std::string>{"menu"});
    EXPECT_EQ(executor.menuCell, cell);

    events.heard.clear();
    grid->getSelectionHandler()->changeSelection(1, {CNOLGridCtrl::toViewCellId(cell)});
    ASSERT_TRUE(grid->isCellSelected(cell));
    grid->onRightButtonPress(engine(), NGrid::SCellEventId{2, cell}, right);
    EXPECT_TRUE(events.heard.empty()) << "a selected cell keeps the selection";
    EXPECT_TRUE(grid->isCellSelected(cell));
}

// A release off the current cell only arms; on the current writable matrix cell the edit starts at once; on a
// read-only one nothing; on the current header cell the start waits for the 600 ms timer.
TEST_F(GridCtrl, LeftReleaseStartsEditingOnlyOnTheCurrentCell) {
    build();
    CListener starts({135});
    engine().registerSource(&starts);
    SCellId writable, readOnly;
    for (const CNOLGViewCell* row : heads(true))
        for (const CNOLGViewCell* column : heads(false)) {
            const SCellId cell(row->getID(), column->getID());
            (adapter->isReadOnlyCell(cell) ? readOnly : writable) = cell;
        }
    ASSERT_TRUE(writable.isValid());
    ASSERT_TRUE(readOnly.isValid());

    grid->setCurrentCell(writable);
    EXPECT_EQ(release(readOnly), TMouseResult(false, false));
    EXPECT_EQ(engine().property(32), TVariant(true)) << "armed";
    EXPECT_EQ(grid->editTimer(), 0);

    EXPECT_EQ(release(writable), TMouseResult(true, true));
    EXPECT_EQ(executor.calls, std::vector<std::string>{"edit 010"});
    EXPECT_EQ(executor.editPosition, (NOL::GRIDCTRL::SEditPosition{kBody, writable}));
    EXPECT_EQ(engine().property(32), TVariant(false));

    grid->setCurrentCell(readOnly);
    grid->armEditStart();
    EXPECT_EQ(release(readOnly), TMouseResult(true, false));
    EXPECT_EQ(executor.calls.size(), 1u);

    const SCellId header(H, writable.col);
    advance(1);
    executor.calls.clear();
    starts.heard.clear();
    grid->setEngineCurrentCell(header);
    grid->armEditStart();
    EXPECT_EQ(release(header), TMouseResult(false, false));
    EXPECT_NE(grid->editTimer(), 0);
    advance(599);
    EXPECT_TRUE(starts.heard.empty());
    advance(1);
    ASSERT_EQ(starts.heard.size(), 1u) << "the editor opens when the timer fires";
    // The data-command source hands the stored edit position to the executor.
    EXPECT_EQ(executor.calls, std::vector<std::string>{"edit 010"});
}

// A double click on a pin-connection cell asks the connect-pin command's status and runs it only when enabled;
// another matrix cell arms the edit start; a header cell is ignored.
TEST_F(GridCtrl, DoubleClickOnAPinConnectionCellRunsTheConnectPinCommandWhenEnabled) {
    build();
    SCellId pinCell, otherCell;
    for (const CNOLGViewCell* row : heads(true))
        for (const CNOLGViewCell* column : heads(false)) {
            const SCellId cell(row->getID(), column->getID());
            (adapter->isConnectPinCell(cell) ? pinCell : otherCell) = cell;
        }
    ASSERT_TRUE(pinCell.isValid());
    auto doubleClick = [&](const SCellId& cell) {
        executor.calls.clear();
        grid->setEditStartArmed(false);
        return grid->onDoubleClick(engine(), NGrid::SCellEventId{4, cell}, NGrid::SCellEventData{});
    };
    EXPECT_EQ(doubleClick(pinCell), TMouseResult(false, false));
    EXPECT_EQ(executor.calls, std::vector<std::string>{"status CNOLCmdConnectPin"});
    executor.enableCommands = true;
    doubleClick(pinCell);
    EXPECT_EQ(executor.calls, (std::vector<std::string>{"status CNOLCmdConnectPin", "run CNOLCmdConnectPin"}));
    doubleClick(otherCell);
    EXPECT_TRUE(executor.calls.empty());
    EXPECT_EQ(engine().property(32), TVariant(true));
    doubleClick(SCellId(H, otherCell.col));
    EXPECT_EQ(engine().property(32), TVariant(false));
}

// ---- Current cell, widths, texts ----

TEST_F(GridCtrl, CurrentHeaderCellsHoldMinusOneForTheHeaderPart) {
    build();
    const int a = head("A");
    grid->setCurrentCell(SCellId(H, a));
    EXPECT_EQ(engine().property(65), TVariant(SCellId(-1, a)));
    EXPECT_EQ(engine().property(66), TVariant(SCellId(-1, a)));
    grid->setCurrentCell(SCellId(a, H));
    EXPECT_EQ(engine().property(65), TVariant(SCellId(a, -1)));
    EXPECT_EQ(CNOLGridCtrl::toCellId(CNOLGViewCellID(0, a)), SCellId(a, H));
    EXPECT_EQ(CNOLGridCtrl::toCellId(CNOLGViewCellID(a, 0)), SCellId(H, a));
}

TEST_F(GridCtrl, FitColumnToNameWidensAndNeverNarrows) {
    build();
    const int topHead = head("TOP");
    const NOL::GRIDCTRL::CTextWidthMeter meter(engine());
    EXPECT_EQ(meter.measure(""), 20u);
    const unsigned measured = meter.measure(view->getHeadId(topHead)->getPureName());
    EXPECT_GT(measured, 20u);
    auto setWidth = [&](int width) {
        auto* shown = const_cast<CNOLGViewCell*>(view->getHeadId(topHead));
        NOL::NOLVIEWS::SNOLGGraphCell graph;
        shown->getGraphAttr(graph);
        graph.m_width = width;
        shown->setGraphAttr(graph);
    };
    setWidth(5);
    grid->fitColumnToName(topHead);
    EXPECT_EQ(ask(26, topHead), TVariant(measured));
    setWidth(500);
    grid->fitColumnToName(topHead);
    EXPECT_EQ(ask(26, topHead), TVariant(500u));
    // A head without a stored width is measured once and keeps it.
    setWidth(0);
    EXPECT_EQ(ask(26, topHead), TVariant(measured));
    NOL::NOLVIEWS::SNOLGGraphCell graph;
    view->getHeadId(topHead)->getGraphAttr(graph);
    EXPECT_EQ(graph.m_width, static_cast<int>(measured));
    grid->fitColumnToName(999999);
}

// The engine's compact selection still has the geometry from before rows were removed: the current cell and the
// anchor move back to the last row and column.
TEST_F(GridCtrl, RefreshMovesACurrentCellBeyondTheLastRowToTheLastRow) {
    build();
    class CStaleSelection : public NGrid::IPropertySource {
    public:
        bool getProperty(NGrid::KController&, int, const TVariant&, TVariant& result) override {
            result = info;
            return true;
        }
        bool provides(NGrid::KController&, int code) override { return code == 62; }
        NGrid::SCompactSelectionInfo info;
    } stale;
    unsigned rowCount = 0;
    unsigned columnCount = 0;
    NGrid::askAs(engine(), 48, TVariant(), rowCount);
    NGrid::askAs(engine(), 49, TVariant(), columnCount);
    const int rows = static_cast<int>(rowCount);
    const int columns = static_cast<int>(columnCount);
    ASSERT_GT(rows, 2);
    stale.info.first = grid->getCellId(1, 1);
    stale.info.second = grid->getCellId(1, 1);
    stale.info.firstPosition = lt::gui::CPoint(1, rows + 3);
    stale.info.secondPosition = lt::gui::CPoint(columns + 1, rows);
    engine().registerSource(&stale);
    grid->onRefresh();
    EXPECT_EQ(engine().property(65), TVariant(grid->getCellId(rows - 1, columns - 1)));
    EXPECT_EQ(engine().property(66), TVariant(grid->getCellId(rows - 1, 1)));
}

// The editor's text: the header line first, every head (hidden ones too), no trailing line feed.
TEST_F(GridCtrl, EditorTableTextHoldsEveryHead) {
    build();
    const std::string text = grid->getTableText(true);
    std::string header = "\t";
    for (const CNOLGViewCell* column : heads(false)) {
        std::string name;
        column->getName(name);
        header += "\"" + name + "\"\t";
    }
    EXPECT_EQ(text.substr(0, text.find('\n')), header);
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), heads(true).size());
    EXPECT_NE(text.back(), '\n');
}

// The viewer's text: visible heads only, every line ending with a line feed; with columns selected only those.
TEST_F(GridCtrl, ViewerTableTextHoldsTheShownOrSelectedHeads) {
    openProject();
    build(true);
    const std::vector<int> shownRows = shownHeads(true);
    const std::vector<int> shownColumns = shownHeads(false);
    ASSERT_GE(shownColumns.size(), 2u);
    ASSERT_LT(shownColumns.size(), heads(false).size()) << "some column is hidden";
    auto headerOf = [&](const std::vector<int>& columns) {
        std::string line = "\t";
        for (int column : columns)
            line += "\"" + nameOf(column) + "\"\t";
        return line;
    };
    std::string text = grid->getTableText(false);
    ASSERT_EQ(text.back(), '\n');
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), shownRows.size() + 1);
    EXPECT_EQ(text.substr(0, text.find('\n')), headerOf(shownColumns));

    grid->getSelectionHandler()->changeSelection(
        1, {CNOLGViewCellID(shownColumns[0], 0), CNOLGViewCellID(shownColumns[1], 0)});
    text = grid->getTableText(false);
    EXPECT_EQ(text.substr(0, text.find('\n')), headerOf({shownColumns[0], shownColumns[1]}));
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), shownRows.size() + 1);
}

// The viewport a focus record settles on, by the viewport's panes (54 body rows, 55 body columns; handle = 2 x row
// pane + column pane) and the cell's kind.
TEST_F(GridCtrl, NormalizeAndResolveCellChooseViewportsByTheirPanes) {
    build();
    const int a = head("A");
    const int topHead = head("TOP");
    const SCellId matrix(a, topHead);
    const SCellId rowHead(a, H);
    const SCellId columnHead(H, topHead);
    struct Normalize {
        int viewport;
        SCellId cell;
        int result;
    };
    const Normalize normalize[] = {
        {3, matrix, 3},     {0, matrix, 3},     {1, matrix, 3},     {2, matrix, 3},     {-1, matrix, 3},
        {0, rowHead, 2},    {1, rowHead, 1},    {2, rowHead, 2},    {3, rowHead, 2},    {-1, rowHead, 2},
        {0, columnHead, 1}, {1, columnHead, 1}, {2, columnHead, 2}, {3, columnHead, 1}, {-1, columnHead, 1},
    };
    for (const Normalize& c : normalize) {
        NOL::GRIDCTRL::SFocusCell focus{c.viewport, c.cell};
        EXPECT_TRUE(grid->normalizeCell(focus));
        EXPECT_EQ(focus.viewport, c.result) << c.viewport << " " << c.cell.row << "/" << c.cell.col;
    }
    // A viewport with body rows or body columns is kept; one without either gives the first shown one of the axis:
    // the row-header strip for the axis shown as rows, the column-header strip otherwise.
    const bool instancesInColumns = view->getCurrView() == CNOLGView::INSTANCES_IN_COLUMNS;
    struct Resolve {
        int viewport;
        bool instanceAxis;
        int result;
    };
    const int instanceStrip = instancesInColumns ? 1 : 2;
    const int signalStrip = instancesInColumns ? 2 : 1;
    const Resolve resolve[] = {
        {3, true, 3},
        {3, false, 3},
        {1, true, 1},
        {1, false, 1},
        {2, true, 2},
        {2, false, 2},
        {0, true, instanceStrip},
        {0, false, signalStrip},
        {-1, true, instanceStrip},
        {-1, false, signalStrip},
    };
    for (const Resolve& c : resolve) {
        int out = -5;
        grid->resolveCell(out, c.viewport, c.instanceAxis);
        EXPECT_EQ(out, c.result) << c.viewport << " " << c.instanceAxis;
    }
}

// ---- Lifetime ----

// Run under the sanitizers: destroyed with the selection timer pending and an editor open, nothing reaches a dead
// source.
TEST_F(GridCtrl, DestroyedWithASelectionTimerPendingAndAnOpenEditorCallsNoDeadSource) {
    openProject();
    build();
    project->getSelectionSync()->setCrossProbing(true);
    const SCellId cell(netsHead(), view->getHeadId(head("U1"))->getChild(0)->getID());
    grid->getSelectionHandler()->publish();
    ASSERT_NE(grid->selectionTimer(), 0);
    // The line editor stands in for the one the data-command source will give.
    class CEditorSource : public NGrid::IPropertySource {
    public:
        explicit CEditorSource(CNOLGridCtrl& grid) : m_grid(grid) {}
        bool getProperty(NGrid::KController&, int, const TVariant&, TVariant& result) override {
            m_grid.getCellEditor(result, false);
            return true;
        }
        bool provides(NGrid::KController&, int code) override { return code == 106; }

    private:
        CNOLGridCtrl& m_grid;
    };
    auto editors = std::make_unique<CEditorSource>(*grid);
    engine().registerSource(editors.get());
    grid->setCurrentCell(cell);
    native::setFocus(grid->getViewPort(kBody)->impl()->hwnd());
    engine().setProperty(123, kBody, cell);
    ASSERT_TRUE(grid->lineEditor().lineEdit().isVisible());
    editors.reset();
    grid.reset();
    advance(600);
}

} // namespace

} // namespace NOL::TEST::GridCtrlTest
