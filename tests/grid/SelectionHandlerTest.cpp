// The selection handler of a connectivity-matrix grid over the view of TOP of the shared design, with a headless
// grid for the engine's positions, a test listener whose selection timer runs on the manual clock, and the open
// project's selection channel, whose broadcasts a second tool on the design's selection bus hears.

#include "app/NOLApp.h"
#include "app/NOLCommands.h"
#include "app/NOLHeadBlock.h"
#include "app/NOLProject.h"
#include "app/NOLSelectionSync.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridLayoutHandler.h"
#include "grid/NOLSelectionHandler.h"
#include "grid/NOLSelectionListener.h"
#include "model/NOLDsgnCollObj.h"
#include "platform/mfc/ManualTimers.h"
#include "platform/ngrid/core/HeadlessGrid.h"
#include "platform/ngrid/core/Order.h"
#include "platform/ngrid/core/Sizes.h"
#include "tests/platform/host/TempDir.h"
#include "tests/support/LoadFixture.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/SelectionRecorder.h"
#include "views/NOLGView.h"
#include "views/NOLGViewFilter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using NGrid::SCellId;
using NOL::GRIDCTRL::CNOLGridAdapter;
using NOL::GRIDCTRL::CNOLSelectionHandler;
using NOL::GRIDCTRL::SelectionEntry;
using NOL::NOLAPP::CNOLSelectionSync;
using NOL::NOLVIEWS::CNOLGView;
using NOL::NOLVIEWS::CNOLGViewCell;
using NOL::NOLVIEWS::CNOLGViewCellID;
using IndexList = Quarry::ListT<Quarry::Index>;

namespace {

// The grid's side: a one-shot 100 ms selection timer on the manual clock, and a record of what was asked.
class TestListener : public NOL::GRIDCTRL::CNOLSelectionListener {
public:
    // Keeps a reference to the timer service, so the service must outlive the listener. In the
    // fixture, timers is declared before listener, so it is built earlier and destroyed later.
    explicit TestListener(Mfc::CManualTimerService& timers) : m_timers(timers) {}
    // Kills a pending timer so its callback, which captures this, cannot run after the listener is
    // gone.
    ~TestListener() { stopTimer(); }

    // Only counts notifications; the flag passed in is never looked at.
    void onSelectionChanged(bool) override { ++changes; }
    // Every call kills the running timer and starts a new 100 ms one, so a burst of changes gives
    // one firing 100 ms after its last change. For example, changes at 0, 60 and 120 ms fire once,
    // at 220 ms.
    void restartSelectionTimer() override {
        stopTimer();
        m_timer = m_timers.startTimer(100, [this] {
            // The id is cleared before the handler is called. This makes the timer one-shot, and a
            // restart made from within onSelectionTimer keeps its new timer instead of having it
            // zeroed afterwards.
            stopTimer();
            ++timerFired;
            // handler stays null until the fixture or a test wires it; until then a firing timer
            // only counts.
            if (handler)
                handler->onSelectionTimer();
        });
    }
    // Tests read this to see that a host selection of nothing clears the grid's current cell
    // exactly once.
    void clearCurrentCell() override { ++currentCleared; }
    // Appends the one cell a test put in activityCell, which is a default-constructed id unless
    // the test set one before the handler asks.
    void addActivityCell(std::vector<CNOLGViewCellID>& cells) override { cells.push_back(activityCell); }
    // Counted so a replace by only invalid handles can be shown to move the current cell to the
    // anchor once.
    void moveCurrentCellToAnchor() override { ++movedToAnchor; }
    // Returns whatever sheet was assigned, which is null until the fixture or a test sets it.
    NOL::ISheetInfo* getSheet() override { return sheet; }

    NOL::ISheetInfo* sheet = nullptr;
    // Read by the timer callback, so it must point at the handler built with this listener, as
    // both the fixture and TheViewerIgnoresTheEchoOfItsOwnBroadcast arrange.
    CNOLSelectionHandler* handler = nullptr;
    CNOLGViewCellID activityCell;
    int changes = 0;
    // Lets a test see that no selection timer ran at all, not merely that nothing was broadcast.
    int timerFired = 0;
    int currentCleared = 0;
    int movedToAnchor = 0;

private:
    // An id of 0 means no timer is running, so killTimer is only called for a live id.
    void stopTimer() {
        if (m_timer != 0)
            m_timers.killTimer(m_timer);
        m_timer = 0;
    }

    Mfc::CManualTimerService& m_timers;
    Mfc::TimerId m_timer = 0;
};

// Member declaration order sets construction order: the temporary directory, settings and load
// fixture exist before the constructor body opens the project. The clock comes before the timer
// service that takes it, the listener before the handler that takes its address, and the grid
// before the orders that take its engine. Destruction runs in reverse, so the handler goes before
// its listener.
class SelectionHandler : public testing::Test {
protected:
    // Points WDIR at a fresh temporary directory before the project is opened. It then builds the
    // view of TOP, its grid adapter and the head block the listener hands out as its sheet, and
    // registers the engine's sources.
    SelectionHandler() {
        // The open project provides the selection channel; it registers itself in the layouts file of WDIR.
        const char* wdir = std::getenv("WDIR");
        // Both the old value and whether there was one are kept, so the destructor can either
        // restore the value or unset the variable.
        savedWorkDir = wdir ? wdir : "";
        hadWorkDir = wdir != nullptr;
        setenv("WDIR", workDir.path().string().c_str(), 1);
        NOL::NOLAPP::CNOLCmdOpenProject open;
        open.param1 = "Board";
        open.param3 = f.designName;
        open.param5 = "main";
        NOL::NOLAPP::CNOLApp::instance()->execute(open);
        NOL::NOLAPP::CNOLProject* project = NOL::NOLAPP::CNOLApp::instance()->getProject();
        // Expectations rather than assertions, since a constructor cannot return early. When no
        // project opens, sync stays null and other is never made, though tests dereference both.
        EXPECT_TRUE(project && project->isOpen());
        sync = project ? project->getSelectionSync() : nullptr;
        if (project)
            other = std::make_unique<NOL::TEST::SelectionRecorder>(project->getData()->getQRYPI());

        top = f.openTop();
        // The view covers TOP's UID with an empty index list; every head the tests name (X2, FU1,
        // A, B, ...) is found in this view.
        view = std::make_unique<CNOLGView>(&f.data, &settings, top->getUID(), IndexList(), false);
        EXPECT_TRUE(view->createView());
        adapter = std::make_unique<CNOLGridAdapter>(view.get(), nullptr, 0, false);
        NOL::NOLAPP::SNOLPathRecord record;
        // sheetPath is still empty here, so publications land under the empty path. Only
        // BurstIsPublishedOnceAfterItsLastChange builds a head block with another path.
        record.path = sheetPath;
        record.blockIndex = f.idx["TOP"];
        record.topBlockUID = top->getUID();
        sheet = std::make_unique<NOL::NOLAPP::CNOLHeadBlock>(record, project, view.get(), adapter.get(), nullptr);
        // The handler already holds &listener from member initialisation; only now, with the sheet
        // built, does the listener get the sheet and the handler back.
        listener.sheet = sheet.get();
        listener.handler = &handler;
        layout.setAdapter(adapter.get());
        // The engine gets sizes, the layout, the handler and both orders as sources.
        // FilterRowCellsCountButAreNoBodyCells asks getCompactSelection against this engine.
        grid.engine().registerSource(&sizes);
        grid.engine().registerSource(&layout);
        grid.engine().registerSource(&handler);
        grid.engine().registerSource(&rowOrder);
        grid.engine().registerSource(&colOrder);
    }
    // The recorder is dropped before the app is destroyed, since it was built from the project's
    // data. WDIR is restored last.
    ~SelectionHandler() override {
        other.reset();
        NOL::NOLAPP::CNOLApp::destroy();
        if (hadWorkDir)
            setenv("WDIR", savedWorkDir.c_str(), 1);
        else
            unsetenv("WDIR");
    }

    // Orientation 1 puts the instances in the columns and any other value the signals, which is
    // what instancesInColumns reads back.
    void orient(int orientation) {
        if (orientation == 1)
            view->setViewInstances();
        else
            view->setViewSignals();
    }
    bool instancesInColumns() const { return view->getCurrView() == CNOLGView::INSTANCES_IN_COLUMNS; }
    // The object's first visible head (an instance also shows under its groups, collapsed).
    int head(const std::string& name) {
        NOL::NOLVIEWS::CNOLViewBase::ItemIters items;
        view->findItemsForObject(f.loaded(name)->getUID(), items);
        for (; items.current != items.last; ++items.current) {
            if (view->getHeadId(items.current->first)->isVisible())
                return items.current->first;
        }
        // With no visible head, a failure is recorded and 0 returned, so the test goes on with a
        // handle of no head.
        ADD_FAILURE() << "no visible head of " << name;
        return 0;
    }
    // The element of a matrix cell of an instance head and a signal head in the current orientation.
    CNOLGViewCellID cell(int instance, int signal) const {
        // The column head always comes first: cell(X2, A) is (X2, A) with instances in columns and
        // (A, X2) otherwise.
        return instancesInColumns() ? CNOLGViewCellID(instance, signal) : CNOLGViewCellID(signal, instance);
    }
    SCellId engineCell(int instance, int signal) const {
        // The handler's engine ids are built through this conversion. Elsewhere they are built by
        // hand row first, as SCellId(filter, x2).
        return CNOLSelectionHandler::toCellId(cell(instance, signal));
    }
    // Instance heads as engine handles of their axis: columns in the instance-column orientation.
    void selectInstances(const std::vector<int>& heads) {
        // Instance heads are the columns in orientation 1 and the rows otherwise.
        if (instancesInColumns())
            handler.selectColumns(heads);
        else
            handler.selectRows(heads);
    }
    bool itemSelected(int id) { return view->getItemByID(id)->isSelected(); }
    // One tag per broadcast the other tool heard: "NOL" from an editor grid and "NOLVIEWER" from a
    // viewer, as the tests expect.
    std::vector<std::string> broadcasts() const { return other->tags(); }
    // The last selection the other tool heard, by path.
    CNOLSelectionSync::Selection heard() const {
        // Elements of the last broadcast are merged by hierarchical path, so two elements with one
        // path give the union of their indexes. With no broadcast yet, the map is empty.
        CNOLSelectionSync::Selection out;
        if (other->heard.empty())
            return out;
        for (const QuarrieToolkit::SelectionElement& element : other->heard.back().selection)
            out[element.GetHierarchicalPath()].insert(element.GetSelection().begin(), element.GetSelection().end());
        return out;
    }
    // Builds an index path in the given order, e.g. {"X1", "M1"} for an instance nested under X1
    // and M1.
    IndexList indexes(std::initializer_list<const char*> names) {
        IndexList out;
        for (const char* name : names)
            out.Add(f.idx.at(name));
        return out;
    }

    NOL::TEST::TempDir workDir;
    std::string savedWorkDir;
    bool hadWorkDir = false;
    NOL::TEST::MemorySettings settings;
    NOL::TEST::LoadFixture f;
    Mfc::CManualClock clock;
    // The manual clock moves only through timers.advance, so every 100 ms timer fires exactly when
    // a test says.
    Mfc::CManualTimerService timers{clock};
    CNOLSelectionSync* sync = nullptr;
    std::unique_ptr<NOL::TEST::SelectionRecorder> other;
    NOL::NOLDATALAYER::CNOLDsgnObj* top = nullptr;
    // Empty unless a test reassigns it. Expected selections are built from it, so they follow
    // whatever path the head block got.
    IndexList sheetPath;
    std::unique_ptr<CNOLGView> view;
    std::unique_ptr<CNOLGridAdapter> adapter;
    std::unique_ptr<NOL::NOLAPP::CNOLHeadBlock> sheet;
    TestListener listener{timers};
    // The false is the viewer flag. The echo test builds one handler with true and one with false,
    // and hears "NOLVIEWER" and "NOL" from them.
    CNOLSelectionHandler handler{&listener, false};
    NGrid::KSizes sizes;
    NOL::GRIDCTRL::CNOLGridLayoutHandler layout;
    NGrid::KHeadlessGrid grid{lt::gui::CSize(800, 600)};
    NGrid::KRowOrder rowOrder{&grid.engine()};
    NGrid::KColOrder colOrder{&grid.engine()};
};

// Each TEST_P runs twice, with orientations 0 and 1.
class SelectionHandlerOrientation : public SelectionHandler, public testing::WithParamInterface<int> {};

// The answers of isSelectionType for 0 to 9: "T6" true with out 6, "F-" false with the out-value left alone.
struct SSelectionTypes {
    const char* name;
    int orientation;
    // columns and rows: how many heads of that axis; cells: how many matrix cells.
    int columns;
    int rows;
    int cells;
    // Ten space-separated tokens, for types 0 to 9.
    const char* answers;
};

// Tokens are read in order. In "two columns" with orientation 1, type 0 gives T6 (true, out 6),
// type 2 gives F2 (false, out set to 2) and type 8 gives F8. A token "F-" means false with out
// still at -1.
const SSelectionTypes selectionTypeCases[] = {
    {"nothing", 1, 0, 0, 0, "T0 F1 F2 T3 F- F8 F1 F2 F8 F-"},
    {"nothing", 0, 0, 0, 0, "T0 F1 F2 T3 F- F8 F2 F1 F8 F-"},
    {"two columns", 1, 2, 0, 0, "T6 T1 F2 T3 T1 T1 T1 F2 F8 T6"},
    {"two columns", 0, 2, 0, 0, "T6 F1 T2 T3 T2 T2 T2 F1 F8 T6"},
    {"two rows", 1, 0, 2, 0, "T7 F1 T2 T3 T2 T2 F1 T2 F8 T7"},
    {"two rows", 0, 0, 2, 0, "T7 T1 F2 T3 T1 T1 F2 T1 F8 T7"},
    {"rows and columns", 1, 1, 1, 0, "T3 F1 F2 T3 F- T3 F1 F2 F8 F-"},
    {"rows and columns", 0, 1, 1, 0, "T3 F1 F2 T3 F- T3 F2 F1 F8 F-"},
    {"cells", 1, 0, 0, 2, "T8 F1 F2 T3 F- F8 F1 F2 T8 F-"},
    {"cells", 0, 0, 0, 2, "T8 F1 F2 T3 F- F8 F2 F1 T8 F-"},
    {"cells with a column", 1, 1, 0, 1, "T6 T1 F2 T3 T1 T1 T1 F2 T8 T6"},
    {"cells with a row", 0, 0, 1, 1, "T7 T1 F2 T3 T1 T1 F2 T1 T8 T7"},
};

// Each case starts from a cleared handler and re-orients. It then builds the columns, rows and
// cells it names, asserts the counts and checks all ten answers.
TEST_F(SelectionHandler, SelectionTypesInBothOrientations) {
    for (const SSelectionTypes& entry : selectionTypeCases) {
        SCOPED_TRACE(std::string(entry.name) + " in orientation " + std::to_string(entry.orientation));
        handler.clear();
        orient(entry.orientation);
        // Heads are looked up after orient, in the view's current arrangement.
        const std::vector<int> instances{head("X2"), head("FU1")};
        const std::vector<int> signals{head("A"), head("B")};
        // In orientation 1 the columns are instances, in 0 signals. So "two columns" holds X2 and
        // FU1 in one orientation and A and B in the other.
        const std::vector<int>& columns = entry.orientation == 1 ? instances : signals;
        const std::vector<int>& rows = entry.orientation == 1 ? signals : instances;
        for (int i = 0; i < entry.columns; ++i)
            handler.addColumns({columns[i]});
        for (int i = 0; i < entry.rows; ++i)
            handler.addRows({rows[i]});
        // Cells pair the i-th instance with the i-th signal: (X2, A), then (FU1, B).
        for (int i = 0; i < entry.cells; ++i)
            handler.addCells({engineCell(instances[i], signals[i])});
        // Assertions end a wrongly built case before ten answers fail for that reason alone.
        ASSERT_EQ(handler.getSelectedColumnCount(), unsigned(entry.columns));
        ASSERT_EQ(handler.getSelectedRowCount(), unsigned(entry.rows));
        ASSERT_EQ(handler.getSelectedCellCount(), unsigned(entry.cells));

        // answer[0] gives the result and answer[1] the out digit, e.g. "T6" gives true and 6. A
        // '-' expects out still at its starting -1.
        std::istringstream answers(entry.answers);
        for (int type = 0; type <= 9; ++type) {
            std::string answer;
            answers >> answer;
            int out = -1;
            const bool result = handler.isSelectionType(type, out);
            EXPECT_EQ(result, answer[0] == 'T') << "type " << type;
            EXPECT_EQ(out, answer[1] == '-' ? -1 : answer[1] - '0') << "type " << type;
        }
        int out = -1;
        // Type 12 lies outside the table and answers true with itself as out in every case.
        EXPECT_TRUE(handler.isSelectionType(12, out));
        EXPECT_EQ(out, 12);
        EXPECT_EQ(handler.isEmpty(), std::string(entry.name) == "nothing");
        // The shortcut queries agree with the one-argument isSelectionType for types 1 and 2.
        EXPECT_EQ(handler.isInstanceSelection(), handler.isSelectionType(1));
        EXPECT_EQ(handler.isSignalSelection(), handler.isSelectionType(2));
    }
}

TEST_P(SelectionHandlerOrientation, QueriesOfTheSelectedHeads) {
    orient(GetParam());
    const int x2 = head("X2");
    const int fu1 = head("FU1");
    selectInstances({x2});
    EXPECT_TRUE(itemSelected(x2));
    EXPECT_EQ(handler.getSingleHead(), x2);
    EXPECT_TRUE(handler.isInOneBlock());
    std::vector<int> heads;
    // Type 1 finds instance heads and type 2 finds none here. A lone instance is found with 6 when
    // it is a column (orientation 1) and with 7 when it is a row, as in the "two columns" and "two
    // rows" rows of the table.
    EXPECT_TRUE(handler.getSelectedHeads(1, heads));
    EXPECT_EQ(heads, std::vector<int>{x2});
    EXPECT_FALSE(handler.getSelectedHeads(2, heads));
    EXPECT_TRUE(handler.getSelectedHeads(GetParam() == 1 ? 6 : 7, heads));
    CNOLGViewCellID target;
    EXPECT_TRUE(handler.getCurrentCellTarget(target));
    // A lone head's target cell has 0 on the other axis: (X2, 0) as a column, (0, X2) as a row.
    EXPECT_EQ(target, GetParam() == 1 ? CNOLGViewCellID(x2, 0) : CNOLGViewCellID(0, x2));

    // Adds FU1 on the instance axis and A on the signal axis, whichever they are. With two
    // instances, getSingleHead answers 0.
    handler.addColumns({instancesInColumns() ? fu1 : head("A")});
    handler.addRows({instancesInColumns() ? head("A") : fu1});
    EXPECT_EQ(handler.getSingleHead(), 0);
    std::set<int> others;
    // The other selected head on X2's axis is FU1 alone. B was never selected, so that query is
    // false.
    EXPECT_TRUE(handler.getOtherHeadsOnAxis(x2, others));
    EXPECT_EQ(others, std::set<int>{fu1});
    EXPECT_FALSE(handler.getOtherHeadsOnAxis(head("B"), others));
    EXPECT_TRUE(handler.isHeadSelected(fu1));
    EXPECT_TRUE(handler.isColumnSelected(instancesInColumns() ? fu1 : head("A")));
    EXPECT_FALSE(handler.isColumnSelected(NGrid::kHeaderHandle));

    // clear answers true when it removed something and false when the selection was already empty.
    EXPECT_TRUE(handler.clear());
    EXPECT_FALSE(itemSelected(x2));
    EXPECT_FALSE(handler.clear());
    // clear leaves the anchor, so a current-cell target still exists; only CHANGE_CLEAR with an
    // empty list drops it.
    EXPECT_TRUE(handler.getCurrentCellTarget(target)) << "a clear keeps the anchor";
    EXPECT_EQ(target, handler.getAnchor());
    handler.changeSelection(CNOLSelectionHandler::CHANGE_CLEAR, {});
    EXPECT_FALSE(handler.getCurrentCellTarget(target));
}

TEST_P(SelectionHandlerOrientation, TwoColumnsThenARowPublishTheActivityCellAtTheTimer) {
    orient(GetParam());
    const int x2 = head("X2");
    const int a = head("A");
    handler.selectColumns(instancesInColumns() ? std::vector<int>{x2, head("FU1")} : std::vector<int>{a, head("B")});
    handler.addRows({instancesInColumns() ? a : x2});
    int out = -1;
    // Two heads on one axis and one on the other answer type 0 with 3, as the "rows and columns"
    // rows of the table do.
    EXPECT_TRUE(handler.isSelectionType(0, out));
    EXPECT_EQ(out, 3);

    // The full publication sends the cells; with none selected the grid's activity cell is selected and sent.
    listener.activityCell = cell(x2, a);
    // Lets the timer restarted by the selections above fire first, so the list cleared next holds
    // only what publish sends.
    timers.advance(200);
    other->heard.clear();
    // publish only arms the timer: the handler stays pending, nothing is heard at 99 ms, and the
    // broadcast comes at 100 ms.
    handler.publish();
    EXPECT_TRUE(handler.isPending());
    timers.advance(99);
    EXPECT_TRUE(other->heard.empty());
    timers.advance(1);
    EXPECT_FALSE(handler.isPending());
    // The activity cell is now selected, and the one broadcast carries its instance X2 and signal
    // A under the sheet's empty path.
    EXPECT_TRUE(handler.isCellSelected(engineCell(x2, a)));
    EXPECT_EQ(broadcasts(), std::vector<std::string>{"NOL"});
    const CNOLSelectionSync::Selection expected{{sheetPath, {f.idx["X2"], f.idx["A"]}}};
    EXPECT_EQ(heard(), expected);
}

TEST_P(SelectionHandlerOrientation, BurstIsPublishedOnceAfterItsLastChange) {
    orient(GetParam());
    // A head block for the path {X2}, with no project, replaces the fixture's; expected selections
    // now sit under {X2}.
    sheetPath = indexes({"X2"});
    sheet = std::make_unique<NOL::NOLAPP::CNOLHeadBlock>(
        NOL::NOLAPP::SNOLPathRecord{sheetPath, f.idx["TOP"], top->getUID()}, nullptr, view.get(), adapter.get(),
        nullptr);
    listener.sheet = sheet.get();
    const int x2 = head("X2");
    const int fu1 = head("FU1");
    // Changes at 0, 60 and 120 ms each restart the 100 ms timer. So nothing is sent by 219 ms, one
    // broadcast goes at 220 ms, and 1000 ms more send nothing.
    handler.selectCells({engineCell(x2, head("A"))});
    timers.advance(60);
    handler.addCells({engineCell(fu1, head("B"))});
    timers.advance(60);
    handler.addCells({engineCell(x2, head("CLK_N"))});
    timers.advance(99);
    EXPECT_TRUE(broadcasts().empty());
    timers.advance(1);
    EXPECT_EQ(broadcasts(), std::vector<std::string>{"NOL"});
    timers.advance(1000);
    EXPECT_EQ(broadcasts(), std::vector<std::string>{"NOL"});

    // What the channel holds: each cell's instance and signal under the sheet's path.
    const CNOLSelectionSync::Selection expected{
        {sheetPath, {f.idx["X2"], f.idx["A"], f.idx["FU1"], f.idx["B"], f.idx["CLK_N"]}}};
    EXPECT_EQ(heard(), expected);
    EXPECT_EQ(handler.getSelectedCellCount(), 3u);
    // The anchor stays the first cell selected, (X2, A), after the two additions.
    CNOLGViewCellID anchor = handler.getAnchor();
    EXPECT_EQ(anchor, cell(x2, head("A")));

    // A removal is published the same way.
    handler.removeCells({engineCell(fu1, head("B"))});
    timers.advance(100);
    EXPECT_EQ(broadcasts().size(), 2u);
    EXPECT_EQ(heard().at(sheetPath).count(f.idx["B"]), 0u);
    EXPECT_EQ(handler.getSelectedCellCount(), 2u);
}

TEST_P(SelectionHandlerOrientation, NestedInstancesArePublishedUnderTheirPath) {
    orient(GetParam());
    // U7 lies in LEAF under M1 under X1 (and again under X2): take its head under X1.
    int u7 = 0;
    NOL::NOLVIEWS::CNOLViewBase::ItemIters items;
    view->findItemsForObject(f.loaded("U7")->getUID(), items);
    for (; items.current != items.last; ++items.current) {
        std::vector<NOL::NOLDATALAYER::CNOLObjectUID> path;
        view->getUIDsPathForComponent(view->getHeadId(items.current->first), path);
        if (!path.empty() && path.front() == f.loaded("X1")->getUID())
            u7 = items.current->first;
    }
    ASSERT_NE(u7, 0);
    handler.selectCells({engineCell(u7, head("CN"))});
    timers.advance(100);
    EXPECT_EQ(broadcasts(), std::vector<std::string>{"NOL"});
    // The nested instance is published under its own path {X1, M1}, not under the sheet's empty
    // path.
    const CNOLSelectionSync::Selection expected{{indexes({"X1", "M1"}), {f.idx["U7"], f.idx["CN"]}}};
    EXPECT_EQ(heard(), expected);
}

TEST_F(SelectionHandler, CrossProbingOffPublishesNothing) {
    // With cross probing off, neither the selection nor publish starts a timer: timerFired stays 0
    // after 1000 ms and nothing is pending.
    sync->setCrossProbing(false);
    handler.selectCells({engineCell(head("X2"), head("A"))});
    handler.publish();
    timers.advance(1000);
    EXPECT_FALSE(handler.isPending());
    EXPECT_EQ(listener.timerFired, 0);
    EXPECT_TRUE(broadcasts().empty());
    EXPECT_EQ(handler.getSelectedCellCount(), 1u) << "the grid's own selection still changes";
}

TEST_P(SelectionHandlerOrientation, TransposeKeepsTheKindOfTheSelection) {
    orient(GetParam());
    const int x2 = head("X2");
    const int fu1 = head("FU1");
    selectInstances({x2, fu1});
    EXPECT_TRUE(handler.isSelectionType(1));
    // Re-orienting the view alone is not enough. transpose moves the handler's sets to the new
    // axes, so the two instances remain an instance selection.
    orient(1 - GetParam());
    handler.transpose();
    EXPECT_TRUE(handler.isSelectionType(1));
    EXPECT_TRUE(handler.isInstanceSelection());
    EXPECT_EQ(instancesInColumns() ? handler.getColumns() : handler.getRows(), (std::set<int>{x2, fu1}));

    // Cells turn, the first turned one becoming the anchor.
    handler.clear();
    orient(GetParam());
    handler.selectCells({engineCell(x2, head("A")), engineCell(fu1, head("B"))});
    // The first cell in getCells' order before transposing; afterwards the anchor is that id with
    // column and row swapped.
    const CNOLGViewCellID first = *handler.getCells().begin();
    orient(1 - GetParam());
    handler.transpose();
    EXPECT_TRUE(handler.isCellSelected(engineCell(x2, head("A"))));
    EXPECT_TRUE(handler.isCellSelected(engineCell(fu1, head("B"))));
    EXPECT_EQ(handler.getAnchor(), CNOLGViewCellID(first.getRow(), first.getColumn()));
}

TEST_F(SelectionHandler, FilterRowCellsCountButAreNoBodyCells) {
    orient(1);
    const int x2 = head("X2");
    const int fu1 = head("FU1");
    const int a = head("A");
    handler.selectCells({engineCell(x2, a), engineCell(fu1, a)});
    // The orders are recalculated before compact positions are asked for; two selected cells give
    // two positions.
    rowOrder.recalcRowOrder();
    colOrder.recalcColOrder();
    NGrid::TPositionSet positions;
    EXPECT_TRUE(handler.getCompactSelection(grid.engine(), positions));
    EXPECT_EQ(positions.size(), 2u);

    // Every row filtered out: the view's filter row is the only row.
    view->setFilter(NOL::NOLVIEWS::CNOLGViewFilter(view.get(), "NO SUCH NAME", 1, CNOLGViewCellID(0, 0)));
    view->setFiltersOn();
    view->checkRowsForFilterRow();
    const int filter = view->getFilterHead();
    ASSERT_NE(filter, 0);
    rowOrder.recalcRowOrder();
    // Filter-row cells are written row first, as engine ids. They count toward the four selected
    // cells, but getBodyCells leaves them out.
    handler.addCells({SCellId(filter, x2), SCellId(filter, fu1)});
    EXPECT_EQ(handler.getSelectedCellCount(), 4u);
    EXPECT_TRUE(handler.isCellSelected(SCellId(filter, x2)));
    std::vector<CNOLGViewCellID> body;
    handler.getBodyCells(body);
    EXPECT_EQ(body, (std::vector<CNOLGViewCellID>{cell(x2, a), cell(fu1, a)}));
    positions.clear();
    EXPECT_TRUE(handler.getCompactSelection(grid.engine(), positions));
    // The filter row lies outside the row order, so none of its cells may show up as a position
    // with row -1.
    for (const auto& [row, column] : positions)
        EXPECT_NE(row, -1) << "no position of a cell outside the order";

    // With only a filter-row cell selected, the call answers true with no positions; with nothing
    // selected, it answers false.
    handler.removeCells({SCellId(filter, x2), SCellId(filter, fu1), engineCell(x2, a), engineCell(fu1, a)});
    handler.addCells({SCellId(filter, x2)});
    positions.clear();
    EXPECT_TRUE(handler.getCompactSelection(grid.engine(), positions));
    EXPECT_TRUE(positions.empty());
    handler.clear();
    EXPECT_FALSE(handler.getCompactSelection(grid.engine(), positions));
}

TEST_P(SelectionHandlerOrientation, ReplaceOperations) {
    orient(GetParam());
    const int x2 = head("X2");
    const int a = head("A");
    handler.selectCells({engineCell(x2, a)});
    // A replace by only invalid handles empties the selection and moves the current cell to the
    // anchor, counted once.
    handler.selectRows({NGrid::kInvalidHandle});
    EXPECT_TRUE(handler.isEmpty());
    EXPECT_EQ(listener.movedToAnchor, 1);

    handler.selectCells({engineCell(x2, a)});
    handler.selectRows({});
    EXPECT_EQ(handler.getSelectedCellCount(), 1u) << "an empty list changes nothing";
    // While disabled, a replace is refused but an add still goes through: the cell stays and a
    // column is added.
    handler.setEnabled(false);
    handler.selectColumns({instancesInColumns() ? x2 : a});
    EXPECT_EQ(handler.getSelectedCellCount(), 1u) << "disabled";
    handler.addColumns({instancesInColumns() ? x2 : a});
    EXPECT_EQ(handler.getSelectedColumnCount(), 1u) << "adding does not ask";
    handler.setEnabled(true);
    // Once enabled again, selecting a column replaces the cell selection.
    handler.selectColumns({instancesInColumns() ? x2 : a});
    EXPECT_EQ(handler.getSelectedCellCount(), 0u);
    EXPECT_EQ(handler.getSelectedColumnCount(), 1u);
    // A cell of two invalid handles empties the selection rather than adding anything.
    handler.selectCells({SCellId(NGrid::kInvalidHandle, NGrid::kInvalidHandle)});
    EXPECT_TRUE(handler.isEmpty());

    // A header-row cell cannot be selected; a body cell can.
    EXPECT_FALSE(handler.canSelectCell(SCellId(NGrid::kHeaderHandle, x2)));
    EXPECT_TRUE(handler.canSelectCell(engineCell(x2, a)));
}

// The first visible head of an axis that has a visible child, expanded.
CNOLGViewCell* expandedParent(CNOLGView& view, bool columns) {
    CNOLGView::HeadIters heads;
    if (columns)
        view.getHeadsCol(heads);
    else
        view.getHeadsRow(heads);
    std::vector<CNOLGViewCell*> pending(heads.current, heads.last);
    while (!pending.empty()) {
        CNOLGViewCell* head = pending.back();
        pending.pop_back();
        if (head->canExpand()) {
            head->Expand(false);
            for (unsigned i = 0; i < head->getNumChilds(); ++i) {
                if (head->getChild(i)->isVisible())
                    return head;
            }
        }
        // Children are pushed whether or not their head could expand, so the search also goes
        // below heads that were not expanded.
        CNOLGViewCell::ChildIters children;
        head->getChilds(children);
        pending.insert(pending.end(), children.current, children.last);
    }
    return nullptr;
}

TEST_P(SelectionHandlerOrientation, CollapsedHeadsAreDropped) {
    orient(GetParam());
    // Always searched on the column axis. other is then a row head: A when instances are columns,
    // X2 when signals are.
    CNOLGViewCell* parent = expandedParent(*view, true);
    ASSERT_NE(parent, nullptr);
    CNOLGViewCell* child = nullptr;
    for (unsigned i = 0; i < parent->getNumChilds() && !child; ++i) {
        if (parent->getChild(i)->isVisible())
            child = parent->getChild(i);
    }
    const int other = instancesInColumns() ? head("A") : head("X2");
    handler.selectColumns({child->getID()});
    // The cell pairs the child's column with that row head, written as a view id with the column
    // first.
    handler.addCells({CNOLSelectionHandler::toCellId(CNOLGViewCellID(child->getID(), other))});
    EXPECT_TRUE(itemSelected(child->getID()));
    EXPECT_FALSE(handler.isStale(CNOLGViewCellID(child->getID(), 0)));

    // Collapsing the parent hides the child, making its column stale. isStale only reports;
    // removeInvalid drops both the column and the cell on it, and unselects the view item.
    parent->Collapse(false);
    EXPECT_TRUE(handler.isStale(CNOLGViewCellID(child->getID(), 0)));
    EXPECT_EQ(handler.getSelectedColumnCount(), 1u) << "asking changes nothing";
    handler.removeInvalid();
    EXPECT_EQ(handler.getSelectedColumnCount(), 0u);
    EXPECT_EQ(handler.getSelectedCellCount(), 0u);
    EXPECT_FALSE(itemSelected(child->getID()));
}

TEST_F(SelectionHandler, TheViewerIgnoresTheEchoOfItsOwnBroadcast) {
    const SelectionEntry x2{IndexList(), indexes({"X2"})};
    for (const bool viewer : {true, false}) {
        SCOPED_TRACE(viewer ? "viewer" : "editor");
        // A separate listener and handler for each pass; the local grid shadows the fixture's grid
        // member.
        TestListener own(timers);
        own.sheet = sheet.get();
        CNOLSelectionHandler grid(&own, viewer);
        own.handler = &grid;
        // Starts true, so the viewer pass also fails if the callback never runs.
        bool echoSelected = true;
        // Runs while the handler's own broadcast is being delivered, offering X2 back through
        // selectObjects.
        other->onSelect = [&](const QuarrieToolkit::SelectionT&, const std::string&) {
            grid.selectObjects("SkR", 1, {x2});
            echoSelected = grid.isHeadSelected(head("X2"));
        };
        // Publishes at once by calling the timer's handler directly instead of waiting for the
        // clock.
        grid.onSelectionTimer();
        // A viewer ignores a selection that arrives during its own broadcast; an editor takes it.
        EXPECT_EQ(echoSelected, !viewer);
        EXPECT_EQ(broadcasts().back(), viewer ? "NOLVIEWER" : "NOL");
        // Outside a broadcast the viewer takes the host's selection.
        other->onSelect = nullptr;
        // Outside a broadcast, both kinds take the host's selection.
        grid.selectObjects("SkR", 1, {x2});
        EXPECT_TRUE(grid.isHeadSelected(head("X2")));
        grid.clear();
    }
}

TEST_P(SelectionHandlerOrientation, HostSelectionSelectsTheHeadsOfItsObjects) {
    orient(GetParam());
    // A global net selected inside a lower block, and an instance of the sheet's block.
    const std::vector<SelectionEntry> entries{{indexes({"X1"}), indexes({"N1"})}, {IndexList(), indexes({"U1"})}};
    handler.selectCells({engineCell(head("X2"), head("A"))});
    // U1 shows only under its group, collapsed: the group is expanded and the grid must refresh.
    EXPECT_TRUE(handler.selectObjects("SkR", 1, entries));
    int netsHead = 0;
    // The net's head is found by scanning the view's items for a nets object named N1.
    for (const auto& [id, item] : view->getItems()) {
        if (NOL::NOLDATALAYER::CNOLDsgnNets::isType.isUIDOfType(item->getDsgnObjUID())) {
            std::string name;
            item->getName(name);
            if (name == "N1")
                netsHead = id;
        }
    }
    ASSERT_NE(netsHead, 0);
    EXPECT_TRUE(handler.isHeadSelected(netsHead));
    EXPECT_TRUE(itemSelected(netsHead));
    // U1 goes on the instance axis and N1 on the signal axis. The earlier cell (X2, A) stays, so
    // the host's selection adds to it.
    EXPECT_EQ(instancesInColumns() ? handler.getColumns() : handler.getRows(), std::set<int>{head("U1")});
    EXPECT_EQ(instancesInColumns() ? handler.getRows() : handler.getColumns(), std::set<int>{netsHead});
    EXPECT_EQ(handler.getSelectedCellCount(), 1u) << "the host's selection adds";
    // The anchor becomes the net head, with 0 on the instance axis.
    EXPECT_EQ(handler.getAnchor(), instancesInColumns() ? CNOLGViewCellID(0, netsHead) : CNOLGViewCellID(netsHead, 0));

    other->heard.clear();
    // An empty host selection clears the handler and the current cell once, and nothing is sent
    // back to the bus.
    EXPECT_TRUE(handler.selectObjects("SkR", 0, {}));
    EXPECT_TRUE(handler.isEmpty());
    EXPECT_EQ(listener.currentCleared, 1);
    EXPECT_TRUE(other->heard.empty()) << "nothing goes back to the bus";
}

TEST_P(SelectionHandlerOrientation, RangesKeepTheirExtentAfterRemovals) {
    orient(GetParam());
    // Display orders against the ID order: the range follows the orders.
    const std::vector<int> instances{head("X2"), head("FU1"), head("PW1"), head("FB1")};
    // With display orders 3, 1, 4, 2, FU1 comes first and PW1 last, so the range of all four runs
    // from FU1 to PW1.
    const std::vector<int> orders{3, 1, 4, 2};
    for (std::size_t i = 0; i < instances.size(); ++i)
        dynamic_cast<CNOLGViewCell*>(view->getItemByID(instances[i]))->setOrder(orders[i]);
    // Each add or remove goes to the instance axis of the current orientation.
    const auto add = [&](int id) { instancesInColumns() ? handler.addColumns({id}) : handler.addRows({id}); };
    const auto remove = [&](int id) { instancesInColumns() ? handler.removeColumns({id}) : handler.removeRows({id}); };
    int first = 0;
    int last = 0;
    const auto range = [&] {
        return instancesInColumns() ? handler.getColumnRange(first, last) : handler.getRowRange(first, last);
    };
    EXPECT_FALSE(range());
    add(instances[0]);
    EXPECT_TRUE(range());
    EXPECT_EQ(first, instances[0]);
    EXPECT_EQ(last, instances[0]);
    // X2 is added a second time in this loop, along with the other three.
    for (int id : instances)
        add(id);
    EXPECT_TRUE(range());
    EXPECT_EQ(first, instances[1]);
    EXPECT_EQ(last, instances[2]);
    // Removing every head empties the selection, but the range keeps its last extent; only clear
    // resets it.
    for (int id : instances)
        remove(id);
    EXPECT_TRUE(handler.isEmpty());
    EXPECT_TRUE(range());
    EXPECT_EQ(first, instances[1]);
    EXPECT_EQ(last, instances[2]);
    handler.clear();
    EXPECT_FALSE(range());
}

// Orientation 0 puts the signals in the columns, 1 the instances.
INSTANTIATE_TEST_SUITE_P(Orientations, SelectionHandlerOrientation, testing::Values(0, 1));

} // namespace
