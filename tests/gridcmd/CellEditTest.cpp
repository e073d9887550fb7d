// A typed cell text on its way to the design: the grid's data-command source, the edit session and the executor's
// commit over the open project's TOP (U1 of R with pins A and B, U1.A on N1; FU1 of the FUB F; the port IN on N1).

#include "tests/gridcmd/EditFixture.h"

#include "controller/NOLControllerImpl.h"
#include "grid/NOLGridDataCmdHandler.h"
#include "gui/ComboBox.h"
#include "gui/HeadlessSystem.h"
#include "gui/WidgetImpl.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "platform/ngrid/ui/CellEditors.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/app/ProjectHost.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/HeldReports.h"
#include "tests/support/MarkingQueue.h"
#include "views/NOLGViewFilter.h"

#include <algorithm>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace NOL::TEST::CellEditTest {

namespace {

using NGrid::SCellId;
using NGrid::TVariant;
using NOLDATALAYER::CNOLDsgnObj;
using NOLDATALAYER::CNOLDsgnPin;
using Session = GRIDCTRL::CNOLGridEditSession;

class CellEdit : public EditFixture {
protected:
    CellEdit() = default;
    // With the grid control the maker builds.
    explicit CellEdit(const std::function<std::unique_ptr<GRIDCTRL::CNOLGridCtrl>(HWND)>& makeGrid)
        : EditFixture(nullptr, makeGrid) {}
    std::vector<std::string> u1PinsOn(const std::string& net) { return pinsOn("U1", net); }
    // The pins of the instance on the net, by name, sorted.
    std::vector<std::string> pinsOn(const std::string& owner, const std::string& net) {
        std::vector<std::string> pins;
        NOLDATALAYER::CNOLDsgnObjIters range;
        object(net)->getConnect(range, CNOLDsgnPin::isType);
        for (auto it = range.first; it != range.last; ++it)
            if ((*it)->getStateEdit() != CNOLDsgnObj::EDIT_DELETED && (*it)->getParent()->getName() == owner)
                pins.push_back((*it)->getName());
        std::sort(pins.begin(), pins.end());
        return pins;
    }
    // Types the text on the current cell and presses Return, as the engine hands the keys on.
    void typeAndReturn(const std::string& text) {
        typeKey(text.empty() ? 0 : text[0], text.empty() ? -1 : text[0], text.substr(0, 1));
        if (!session().isActive())
            return;
        grid->setLineEditText(text);
        endEdit(true, true);
    }
    // The entries of the open list editor.
    std::vector<std::string> listEntries() {
        const HWND box = grid->comboEditor().comboBox().impl()->hwnd();
        std::vector<std::string> entries;
        const auto count = static_cast<int>(lt::gui::native::sendMessage(box, lt::gui::CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            std::string text(
                static_cast<std::size_t>(lt::gui::native::sendMessage(box, lt::gui::CB_GETLBTEXTLEN, i, 0)), '\0');
            lt::gui::native::sendMessage(box, lt::gui::CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
            entries.push_back(text);
        }
        return entries;
    }
    // The grid's data-command source.
    NGrid::IPropertySource& dataSource() {
        for (NGrid::IPropertySource* source : engine().askingOrder(106))
            if (dynamic_cast<GRIDCTRL::CNOLGridDataCmdHandler*>(source))
                return *source;
        throw std::logic_error("no data-command source");
    }
    TVariant ask(int code, const TVariant& argument) {
        TVariant result;
        if (!engine().getProperty(code, argument, result))
            return TVariant();
        return result;
    }
};

// ---- The main road ----

TEST_F(CellEdit, ATypedPinNameIsConnectedAndUndoTakesItBack) {
    const SCellId at = cell("A", "U1");
    selectCells({at});
    typeKey('B', 'B', "B");
    ASSERT_TRUE(session().isActive());
    EXPECT_TRUE(session().isLineEditor());
    EXPECT_EQ(grid->getLineEditText(), "B");
    EXPECT_TRUE(busyHeld());
    endEdit(true, true);
    EXPECT_FALSE(session().isActive());
    EXPECT_FALSE(busyHeld());
    EXPECT_EQ(u1PinsOn("A"), std::vector<std::string>{"B"});
    EXPECT_EQ(cellText(at).substr(0, 1), "B");
    // Move-on: the current cell went one row down.
    EXPECT_NE(grid->getEngineCurrentCell().row, at.row);

    NOLAPP::CNOLCmdEditUndo undo;
    sheet->execute(undo);
    EXPECT_TRUE(u1PinsOn("A").empty());
    EXPECT_EQ(cellText(at), "");
}

TEST_F(CellEdit, ASecondClientSeesTheTypedConnection) {
    selectCells({cell("A", "U1")});
    typeAndReturn("B");
    ASSERT_EQ(u1PinsOn("A"), std::vector<std::string>{"B"});
    // Another client of the same design loads TOP afresh from the database: U1.B is on A there.
    const ModelState fresh = freshLoadOf(f);
    const auto b = fresh.find(f.idx["U1.B"].ToString());
    ASSERT_NE(b, fresh.end());
    EXPECT_NE(b->second.find("conns=" + f.idx["A"].ToString()), std::string::npos) << b->second;
    expectModelIsDatabase("after the typed connection");
}

TEST_F(CellEdit, ARefusedDatabaseCallLeavesModelDatabaseAndCellAsTheyWere) {
    const SCellId at = cell("A", "U1");
    selectCells({at});
    const std::size_t groups = sheet->getHistory()->getUndoSize();
    typeKey('B', 'B', "B");
    ASSERT_TRUE(session().isActive());
    Quarry::Faults::FailAlways("Storage::Write");
    endEdit(true, false);
    Quarry::Faults::ClearAll();
    EXPECT_TRUE(u1PinsOn("A").empty());
    EXPECT_EQ(cellText(at), "");
    EXPECT_EQ(sheet->getHistory()->getUndoSize(), groups);
    EXPECT_FALSE(busyHeld());
    EXPECT_FALSE(grid->isDataLocked());
    expectModelIsDatabase("after the refused write");
    // The edit session is free for the next edit.
    typeAndReturn("B");
    EXPECT_EQ(u1PinsOn("A"), std::vector<std::string>{"B"});
}

TEST_F(CellEdit, AConnectionEditOverThreeSelectedCellsIsOneUndoStep) {
    const std::vector<std::string> nets = {"A", "B", "CLK_N"};
    selectCells({cell("A", "FU1"), cell("B", "FU1"), cell("CLK_N", "FU1")});
    const std::size_t steps = sheet->getHistory()->getUndoSize();
    EXPECT_TRUE(executor().commitCellEdit(cell("A", "FU1"), "", "IN", false));
    for (const std::string& net : nets)
        EXPECT_EQ(pinsOn("FU1", net).size(), 1u) << net;
    EXPECT_GT(sheet->getHistory()->getUndoSize(), steps);
    expectModelIsDatabase("after the three cells");
    NOLAPP::CNOLCmdEditUndo undo;
    sheet->execute(undo);
    for (const std::string& net : nets)
        EXPECT_TRUE(pinsOn("FU1", net).empty()) << net;
    EXPECT_FALSE(sheet->getHistory()->canUndo());
}

// ---- Renames and the entry row ----

TEST_F(CellEdit, DollarSignsAreNoName) {
    const SCellId a = headerCell("A", false);
    const std::size_t groups = sheet->getHistory()->getUndoSize();
    EXPECT_FALSE(executor().commitCellEdit(a, "A", "$A$", false));
    EXPECT_TRUE(exists(uid("A")));
    EXPECT_EQ(object("A")->getName(), "A");
    EXPECT_FALSE(executor().commitCellEdit(a, "", "$$", true));
    EXPECT_EQ(sheet->getHistory()->getUndoSize(), groups);
    EXPECT_FALSE(grid->isDataLocked());

    EXPECT_TRUE(executor().commitCellEdit(a, "A", "$A2$", false));
    EXPECT_EQ(object("A")->getName(), "A2");
}

TEST_F(CellEdit, ARenameToANameInUseIsRefusedWithTheControllersMessage) {
    const SCellId a = headerCell("A", false);
    const std::size_t groups = sheet->getHistory()->getUndoSize();
    EXPECT_FALSE(executor().commitCellEdit(a, "A", "B", false));
    EXPECT_EQ(object("A")->getName(), "A");
    EXPECT_EQ(sheet->getHistory()->getUndoSize(), groups);
    EXPECT_FALSE(busyHeld());
}

// ---- The session ----

// A grid that notes, for each view refresh on its own thread while asked to, what the question answers then.
class CRefreshNotingGrid : public GRIDCTRL::CNOLGridCtrl {
public:
    explicit CRefreshNotingGrid(HWND parent) : CNOLGridCtrl(parent, false) {}
    void onViewRefreshed(NOLVIEWS::CNOLGView* view) override {
        if (question && std::this_thread::get_id() == m_owner)
            answers.push_back(question());
        CNOLGridCtrl::onViewRefreshed(view);
    }

    std::function<bool()> question;
    std::vector<bool> answers;

private:
    std::thread::id m_owner = std::this_thread::get_id();
};

class CellEditCommit : public CellEdit {
protected:
    CellEditCommit() : CellEdit([](HWND parent) { return std::make_unique<CRefreshNotingGrid>(parent); }) {}
    CRefreshNotingGrid& notingGrid() { return static_cast<CRefreshNotingGrid&>(*grid); }
};

// The commit of a typed connection releases the edit's locks before its refresh: the one refresh shows the change
// and the unlocks together, and closing the edit has nothing left to unlock or refresh.
TEST_F(CellEditCommit, TheCommitsOneRefreshShowsTheChangeWithTheLocksReleased) {
    const SCellId at = cell("A", "U1");
    selectCells({at});
    typeKey('B', 'B', "B");
    ASSERT_TRUE(session().isActive());
    ASSERT_EQ(object("U1")->isLocked(), CNOLDsgnObj::LOCK_THIS_CLIENT);
    ASSERT_EQ(object("A")->isLocked(), CNOLDsgnObj::LOCK_THIS_CLIENT);
    notingGrid().question = [this] {
        return object("U1")->isLocked() != CNOLDsgnObj::LOCK_NONE || object("A")->isLocked() != CNOLDsgnObj::LOCK_NONE;
    };
    endEdit(true, true);
    notingGrid().question = nullptr;
    const std::vector<bool>& lockedAtRefresh = notingGrid().answers;
    EXPECT_EQ(lockedAtRefresh, std::vector<bool>{false}) << "one refresh, the locks already released";
    EXPECT_EQ(object("U1")->isLocked(), CNOLDsgnObj::LOCK_NONE);
    EXPECT_EQ(object("A")->isLocked(), CNOLDsgnObj::LOCK_NONE);
    EXPECT_FALSE(session().isActive());
    EXPECT_FALSE(busyHeld());
    EXPECT_EQ(u1PinsOn("A"), std::vector<std::string>{"B"});
}

TEST_F(CellEdit, ALineEditorWidensANarrowColumnAndGivesItsWidthBack) {
    const SCellId at = cell("A", "U1");
    for (const unsigned width : {40u, 90u}) {
        SCOPED_TRACE(width);
        setColumnWidth(at.col, width);
        ASSERT_TRUE(session().startLine({kBody, at}, Session::kindPlain, true, ""));
        EXPECT_EQ(columnWidth(at.col), std::max(width, 60u));
        // Kind 0 locks both objects of the cell.
        if (width == 40) {
            EXPECT_EQ(object("U1")->isLocked(), CNOLDsgnObj::LOCK_THIS_CLIENT);
            EXPECT_EQ(object("A")->isLocked(), CNOLDsgnObj::LOCK_THIS_CLIENT);
        }
        EXPECT_TRUE(session().cancel());
        session().endEdit();
        EXPECT_EQ(columnWidth(at.col), width);
        EXPECT_EQ(object("U1")->isLocked(), CNOLDsgnObj::LOCK_NONE);
        EXPECT_EQ(object("A")->isLocked(), CNOLDsgnObj::LOCK_NONE);
    }
}

TEST_F(CellEdit, AnAddEditTakesNoLockAndKeepsItsWidenedColumn) {
    const SCellId at = cell("A", "U1");
    for (int kind = Session::kindAddNet; kind <= Session::kindRipNets; ++kind) {
        SCOPED_TRACE(kind);
        setColumnWidth(at.col, 40);
        ASSERT_TRUE(session().startLine({kBody, at}, kind, true, ""));
        EXPECT_EQ(object("U1")->isLocked(), CNOLDsgnObj::LOCK_NONE);
        EXPECT_EQ(columnWidth(at.col), 60u);
        session().deactivate();
        session().endEdit();
        EXPECT_EQ(columnWidth(at.col), 60u);
    }
}

TEST_F(CellEdit, WhenTheSecondObjectCannotBeLockedTheFirstIsReleasedAndNothingOpens) {
    const SCellId at = cell("A", "U1");
    {
        const NOLDATALAYER::CNOLSrcUpdateGuard modelOnly(false);
        object("A")->Lock(CNOLDsgnObj::LOCK_OTHER_CLIENT);
    }
    EXPECT_FALSE(session().startLine({kBody, at}, Session::kindPlain, true, ""));
    EXPECT_FALSE(session().isActive());
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(object("U1")->isLocked(), CNOLDsgnObj::LOCK_NONE);
    EXPECT_FALSE(busyHeld());
    const NOLDATALAYER::CNOLSrcUpdateGuard modelOnly(false);
    object("A")->Unlock(CNOLDsgnObj::LOCK_OTHER_CLIENT);
}

TEST_F(CellEdit, ARefusedDatabaseLockOpensNothing) {
    Quarry::Faults::FailAlways("LockerT::Lock");
    EXPECT_FALSE(session().startLine({kBody, cell("A", "U1")}, Session::kindPlain, true, ""));
    Quarry::Faults::ClearAll();
    EXPECT_FALSE(session().isActive());
    EXPECT_EQ(object("U1")->isLocked(), CNOLDsgnObj::LOCK_NONE);
    EXPECT_EQ(object("A")->isLocked(), CNOLDsgnObj::LOCK_NONE);
    EXPECT_FALSE(busyHeld());
}

TEST_F(CellEdit, TheBusyStateIsHeldFromTheOpeningToTheEndOnEveryPath) {
    // The vanished heads come last: the net goes with them.
    const std::vector<std::string> paths = {"accept", "cancel", "grid closing", "heads vanished"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const SCellId at = cell("A", "U1");
        selectCells({at});
        ASSERT_TRUE(session().startLine({kBody, at}, Session::kindPlain, true, ""));
        EXPECT_TRUE(busyHeld());
        if (path == "accept") {
            endEdit(true);
        } else if (path == "cancel") {
            endEdit(false);
        } else if (path == "heads vanished") {
            // Another change takes the edited net away while the editor is open.
            session().deactivate();
            NOLDATALAYER::CNOLObjectUID net = uid("A");
            ASSERT_TRUE(controller().removeObject(net));
            controller().RefreshData();
            session().endEdit();
        } else {
            grid->shutdown();
            // A closing grid edits no more: the rest runs on a fresh one.
            grid->setSheet(nullptr);
            grid = std::make_unique<GRIDCTRL::CNOLGridCtrl>(parent, false);
            sheet.reset();
            NOLAPP::SNOLPathRecord record;
            record.blockIndex = f.idx["TOP"];
            ASSERT_TRUE(data().openTopBlock(record.blockIndex, record.topBlockUID));
            sheet = std::make_unique<NOLAPP::CNOLHeadBlock>(false, NOLAPP::CNOLHeadBlock::kindMatrix, grid.get(),
                                                            record, project);
            sheet->CCmdDispatcher::activate();
            grid->setSheet(sheet.get());
            const_cast<NOLVIEWS::CNOLGViewCell*>(view().getHeadByUID(uid("GI")))->Expand(false);
            grid->refresh();
        }
        EXPECT_FALSE(session().isActive());
        EXPECT_FALSE(session().holdsBusyState());
        EXPECT_FALSE(busyHeld());
    }
}

TEST_F(CellEdit, ARenamedColumnHeadIsAtLeastAsWideAsItsName) {
    ASSERT_TRUE(view().isAutoFit());
    const SCellId u1 = headerCell("U1", true);
    ASSERT_EQ(u1.row, H);
    setColumnWidth(u1.col, 20);
    selectCells({u1});
    ASSERT_TRUE(session().startLine({kBody, u1}, Session::kindPlain, true, "U1"));
    grid->setLineEditText("U1_WITH_A_LONG_NAME");
    endEdit(true);
    EXPECT_EQ(object("U1")->getName(), "U1_WITH_A_LONG_NAME");
    unsigned content = 0;
    NGrid::askAs(engine(), 96, u1.col, content);
    EXPECT_GE(columnWidth(u1.col), content);
    EXPECT_GT(columnWidth(u1.col), 20u);
}

// ---- The data-command source ----

TEST_F(CellEdit, WhileDataLockedNoEditorAndNoTextAreAnswered) {
    const SCellId at = cell("A", "U1");
    ASSERT_TRUE(session().startLine({kBody, at}, Session::kindPlain, true, ""));
    TVariant answer;
    EXPECT_TRUE(dataSource().getProperty(engine(), 106, at, answer));
    EXPECT_TRUE(dataSource().getProperty(engine(), 94, at, answer));
    grid->setDataLocked(true);
    EXPECT_FALSE(dataSource().getProperty(engine(), 106, at, answer));
    EXPECT_FALSE(dataSource().getProperty(engine(), 94, at, answer));
    grid->setDataLocked(false);
    endEdit(false);
}

TEST_F(CellEdit, ALetterOpensALineEditorOnlyOnAWritableCellAndWithoutControl) {
    selectCells({cell("A", "U1")});
    typeKey('A', 'A', "A", NGrid::NKey::ctrlModifier);
    EXPECT_FALSE(session().isActive());
    // A read-only cell: the corner of the header.
    selectCells({headerCell("U1", true)});
    grid->setCurrentCell(SCellId(H, H));
    typeKey('A', 'A', "A");
    EXPECT_FALSE(session().isActive());
    selectCells({cell("A", "U1")});
    typeKey('Q', 'Q', "Q");
    ASSERT_TRUE(session().isActive());
    EXPECT_EQ(grid->getLineEditText(), "Q");
    endEdit(false);
}

// Records the keys the engine is told, before any other source hears them.
class CKeyRecorder : public NGrid::IPropertySource {
public:
    bool provides(NGrid::KController&, int code) override { return code == 131; }
    bool setProperty(NGrid::KController&, int, const TVariant&, const TVariant& value) override {
        if (const NGrid::SKeyEventData* key = value.getIf<NGrid::SKeyEventData>())
            keys.push_back(*key);
        return false;
    }
    std::vector<NGrid::SKeyEventData> keys;
};

TEST_F(CellEdit, ReturnAndTabWithoutAnEditMoveAndOpenNothing) {
    CKeyRecorder recorder;
    engine().registerSource(&recorder);
    engine().moveSourceToFront(131, &recorder);
    selectCells({cell("A", "U1")});
    struct SCase {
        int key;
        int modifiers;
        int injected;
    };
    for (const SCase& c : {SCase{13, 0, 278}, SCase{9, 0, 276}, SCase{9, NGrid::NKey::shiftModifier, 275}}) {
        recorder.keys.clear();
        typeKey(c.key, -1, "", c.modifiers);
        ASSERT_EQ(recorder.keys.size(), 2u);
        EXPECT_EQ(recorder.keys[1].key, c.injected);
        EXPECT_EQ(recorder.keys[1].character, -1);
        EXPECT_EQ(recorder.keys[1].modifiers, 0);
        EXPECT_FALSE(session().isActive());
    }
    // 279 without an edit does nothing here; with one it ends the edit without keeping the text.
    typeKey(279, -1, "");
    EXPECT_FALSE(session().isActive());
    typeKey('B', 'B', "B");
    ASSERT_TRUE(session().isActive());
    typeKey(279, -1, "");
    EXPECT_FALSE(session().isActive());
    EXPECT_TRUE(u1PinsOn("A").empty());
    engine().unregisterSource(&recorder);
}

TEST_F(CellEdit, AcceptingAllInAHeadFilterListRemovesTheFilter) {
    const SCellId u1 = headerCell("U1", true);
    const NOLVIEWS::CNOLGViewCellID coords(u1.col, 0);
    view().setFilter(NOLVIEWS::CNOLGViewFilter(&view(), "A", 1, coords));
    view().setFiltersOn();
    executor().openFilterList({kBody, u1});
    ASSERT_TRUE(session().isActive());
    EXPECT_EQ(session().getEditKind(), Session::kindFilterList);
    grid->setComboText("All");
    endEdit(true);
    EXPECT_EQ(view().getFilterAt(coords), nullptr);
    EXPECT_FALSE(busyHeld());
}

TEST_F(CellEdit, TheFilterListOfANameColumnListsEachWordOnceAfterAll) {
    const SCellId u1 = headerCell("U1", true);
    ASSERT_TRUE(controller().connectSignalToSlot(uid("A"), uid("U1"), "B"));
    controller().RefreshData();
    grid->refresh();
    executor().openFilterList({kBody, u1});
    ASSERT_TRUE(session().isActive());
    const std::vector<std::string> entries = listEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front(), "All");
    EXPECT_TRUE(std::is_sorted(entries.begin() + 1, entries.end()));
    EXPECT_EQ(std::adjacent_find(entries.begin(), entries.end()), entries.end());
    EXPECT_NE(std::find(entries.begin(), entries.end(), "A"), entries.end());
    EXPECT_NE(std::find(entries.begin(), entries.end(), "B"), entries.end());
    endEdit(false);
}

// ---- Lists, editor choice and pins ----

// A chosen entry joins a plain cell's names (kind 5) and replaces a FUB cell's (kind 6), cut before its " : "; the
// shown name is not offered.
TEST_F(CellEdit, AChosenListEntryJoinsOrReplacesTheCellsNames) {
    // U1.B on A: the cell shows B, which neither list offers.
    ASSERT_TRUE(controller().connectSignalToSlot(uid("A"), uid("U1"), "B"));
    executor().refreshData();
    struct SCase {
        const char* what;
        SCellId at;
        int kind;
        std::vector<std::string> values;
        std::string offered;
        std::string value;
    };
    const SCase cases[] = {
        {"plain list over a cell showing B",
         cell("A", "U1"),
         Session::kindValueList,
         {"A : IN", "B : OUT"},
         "A",
         "B A"},
        {"FUB list over a cell showing B", cell("A", "U1"), Session::kindFubValueList, {"A : IN", "B : OUT"}, "A", "A"},
        {"FUB cell, an entry with direction and number",
         cell("A", "FU1"),
         Session::kindFubValueList,
         {"P1 : IN #3"},
         "",
         "P1"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        selectCells({c.at});
        ASSERT_TRUE(session().startList({kBody, c.at}, c.kind, c.values));
        EXPECT_FALSE(session().isLineEditor());
        const std::vector<std::string> entries = listEntries();
        ASSERT_EQ(entries.size(), 1u) << testing::PrintToString(entries) << " [" << cellText(c.at) << "]";
        if (!c.offered.empty()) {
            EXPECT_EQ(entries.front().substr(0, 1), c.offered);
        }
        lt::gui::native::headless::chooseComboItem(grid->comboEditor().comboBox().impl()->hwnd(), 0);
        EXPECT_EQ(session().getEditedValue(), c.value);
        EXPECT_TRUE(session().cancel());
        session().endEdit();
    }
}

// Where there is nothing to choose from, the list commands open a line editor: a head's name, a cell of an instance
// with one pin.
TEST_F(CellEdit, WithoutAChoiceTheListCommandOpensALineEditor) {
    NOLAPP::CNOLCmdEditStartComboBox combo;
    selectCells({headerCell("A", false)});
    sheet->execute(combo);
    ASSERT_TRUE(session().isActive());
    EXPECT_TRUE(session().isLineEditor());
    EXPECT_EQ(grid->getLineEditText(), "A");
    endEdit(false);

    // Every pin of U1 on a net: its cells offer only the empty entry.
    ASSERT_TRUE(controller().connectSignalToSlot(uid("A"), uid("U1"), "B"));
    executor().refreshData();
    const SCellId one = cell("CLK_N", "U1");
    ASSERT_EQ(adapter().getCellAt(one)->getNumValues(), 1u);
    selectCells({one});
    sheet->execute(combo);
    ASSERT_TRUE(session().isActive());
    EXPECT_TRUE(session().isLineEditor());
    endEdit(false);

    // An empty entry and X1's free pin: the list.
    selectCells({cell("A", "X1")});
    sheet->execute(combo);
    ASSERT_TRUE(session().isActive());
    EXPECT_FALSE(session().isLineEditor());
    endEdit(false);
}

TEST_F(CellEdit, TogglingPinsOverPlusCellsEmptiesEverySelectedCell) {
    ASSERT_TRUE(controller().disconnectSignalFromSlot(uid("N1"), uid("U1"), "A"));
    ASSERT_TRUE(controller().connectSignalToSlot(uid("B"), uid("U1"), "A"));
    ASSERT_TRUE(controller().connectSignalToSlot(uid("A"), uid("U1"), "B"));
    executor().refreshData();
    const SCellId a = cell("B", "U1.A");
    const SCellId b = cell("A", "U1.B");
    ASSERT_TRUE(adapter().isConnectPinCell(a));
    ASSERT_TRUE(adapter().isConnectPinCell(b));
    ASSERT_EQ(cellText(a), "+");
    ASSERT_EQ(cellText(b), "+");
    const std::size_t steps = sheet->getHistory()->getUndoSize();
    selectCells({a, b});
    NOLAPP::CNOLCmdConnectPin toggle;
    sheet->execute(toggle);
    EXPECT_NE(cellText(a), "+");
    EXPECT_NE(cellText(b), "+");
    EXPECT_TRUE(u1PinsOn("B").empty());
    EXPECT_TRUE(u1PinsOn("A").empty());
    expectModelIsDatabase("after the toggle");
    // One step takes both back.
    NOLAPP::CNOLCmdEditUndo undo;
    sheet->execute(undo);
    EXPECT_EQ(sheet->getHistory()->getUndoSize(), steps);
    EXPECT_EQ(u1PinsOn("B"), std::vector<std::string>{"A"});
    EXPECT_EQ(u1PinsOn("A"), std::vector<std::string>{"B"});
}

// ---- The command frame ----

TEST_F(CellEdit, ACommandWhileTheGridClosesDoesNothing) {
    selectCells({cell("A", "U1")});
    grid->shutdown();
    NOLAPP::CNOLCmdEditStartEditLine start;
    sheet->execute(start);
    EXPECT_FALSE(session().isActive());
}

TEST_F(CellEdit, WithTheEditorOpenEditCommandsActOnTheEditorOnly) {
    const SCellId at = cell("A", "U1");
    selectCells({at});
    NOLAPP::CNOLCmdEditStartEditLine start;
    sheet->execute(start);
    ASSERT_TRUE(session().isActive());
    grid->setLineEditText("B A");
    NOLAPP::CNOLCmdEditSelectAll all;
    sheet->execute(all);
    NOLAPP::CNOLCmdEditDelete del;
    sheet->execute(del);
    EXPECT_FALSE(del.isHandled());
    EXPECT_EQ(grid->getLineEditText(), "");
    EXPECT_TRUE(session().isActive());
    EXPECT_EQ(cellText(at), "");
    // Undo reaches the block window's history, which is empty: nothing changes, the editor stays.
    NOLAPP::CNOLCmdEditUndo undo;
    sheet->execute(undo);
    EXPECT_TRUE(session().isActive());
    endEdit(false);
}

TEST_F(CellEdit, ABusyCommandAcceptsTheOpenEditFirst) {
    const SCellId at = cell("A", "U1");
    selectCells({at});
    typeKey('B', 'B', "B");
    ASSERT_TRUE(session().isActive());
    NOLAPP::CNOLCmdEditStartEditLine start;
    sheet->execute(start);
    EXPECT_EQ(u1PinsOn("A"), std::vector<std::string>{"B"});
    // The command itself opened a new line editor, which holds the busy state; without it nothing is held.
    ASSERT_TRUE(session().isActive());
    endEdit(false);
    EXPECT_FALSE(busyHeld());
}

TEST_F(CellEdit, AnInstanceHeadSelectionBecomesTheControllersLocation) {
    // A stale location: the command's saved place replaces it with the path down to the selected instance, which
    // for an instance of the top block is the sheet's own (empty) path.
    controller().setLocationPath({Quarry::ListT<Quarry::Index>{f.idx["X2"]}, {}});
    ASSERT_TRUE(grid->selectHeads({head("X1")}, true, false));
    NOLAPP::CNOLCmdEditStartEditLine start;
    sheet->execute(start);
    if (session().isActive())
        endEdit(false);
    std::vector<NOLDATALAYER::CNOLObjectUID> uids;
    view().getUIDsPathForComponent(view().getHeadId(head("X1")), uids);
    Quarry::ListT<Quarry::Index> indexes;
    data().convertUIDsToIndexes(uids, indexes);
    EXPECT_EQ(controller().getImpl()->getLocationPath().first, indexes);
}

// On a sheet of CHILD reached through X1 the location of an instance of the sheet's own block is the sheet's path.
TEST_F(CellEdit, OnANestedSheetTheLocationIsTheSheetsPath) {
    grid->setSheet(nullptr);
    sheet.reset();
    NOLAPP::SNOLPathRecord record;
    record.path.Add(f.idx["X1"]);
    record.blockIndex = f.idx["CHILD"];
    ASSERT_TRUE(data().openTopBlock(record.blockIndex, record.topBlockUID));
    data().Refresh(false);
    sheet =
        std::make_unique<NOLAPP::CNOLHeadBlock>(false, NOLAPP::CNOLHeadBlock::kindMatrix, grid.get(), record, project);
    sheet->CCmdDispatcher::activate();
    grid->setSheet(sheet.get());
    grid->refresh();
    controller().setLocationPath({Quarry::ListT<Quarry::Index>{f.idx["X2"]}, {}});
    ASSERT_TRUE(grid->selectHeads({head("M1")}, true, false));
    NOLAPP::CNOLCmdEditStartEditLine start;
    sheet->execute(start);
    if (session().isActive())
        endEdit(false);
    // A stale location first: the command's saved place replaces it.
    Quarry::ListT<Quarry::Index> expected;
    expected.Add(f.idx["X1"]);
    EXPECT_EQ(controller().getImpl()->getLocationPath().first, expected);
}

TEST_F(CellEdit, TheReplaceSymbolCallbackAnswersWhetherAHandlerTookTheCommand) {
    // The replacement takes the command whatever it then does (here: the symbol cannot be converted).
    EXPECT_TRUE(executor().getReplaceSymbolCallback()->replaceSelected("lib:R", 0, "", 0, 0, 0, 0, 0));
    grid->shutdown();
    EXPECT_FALSE(executor().getReplaceSymbolCallback()->replaceSelected("lib:R", 0, "", 0, 0, 0, 0, 0))
        << "a closing grid takes no command";
}

// ---- Late reports ----

// The database's reports of the design's changes followed as the open project follows them, over a queue the test
// can wait on: the observer on the provider's snapshot and the notification thread that applies its events.
class FollowedReports {
public:
    FollowedReports(NOLDATALAYER::CNOLData& data, Quarry::QRYPI& host) : m_data(data), m_host(host) {
        m_queue.addListener(&data);
        m_queue.start();
        EXPECT_TRUE(data.getSnapshot()->AddEventObserver(&m_observer));
        EXPECT_TRUE(data.getQRYPI().AddBroadcastObserver(&m_observer, 1));
    }
    ~FollowedReports() {
        m_queue.stop();
        m_data.getSnapshot()->RemoveEventObserver(&m_observer);
        m_data.getQRYPI().RemoveBroadcastObserver(&m_observer, 1);
    }
    // Waits until the events queued so far are applied: the batch that took the last one ends when the data-busy
    // lock is free.
    bool applied() {
        if (!eventually([&] { return m_queue.getEventCount() == 0; }))
            return false;
        const NOLDATALAYER::CNOLDataBusyGuard busy(&m_data);
        return true;
    }
    // Waits until every report so far is applied: a broadcast sent after them comes after their events.
    bool sync() {
        const std::string mark = "applied " + std::to_string(++m_marks);
        return m_host.SendBroadcast(1, 0, 0, mark) && m_queue.waitMark(mark) && applied();
    }

private:
    NOLDATALAYER::CNOLData& m_data;
    Quarry::QRYPI& m_host;
    std::shared_ptr<NOLTHREAD::CNOLSemaphore> m_semaphore = std::make_shared<NOLTHREAD::CNOLSemaphore>(0, 1000000);
    MarkingQueue m_queue{m_data.getDataBusy(), m_semaphore};
    NOLDATALAYER::CNOLQRYObserver m_observer{&m_queue, m_semaphore};
    int m_marks = 0;
};

// U1.B joins A and leaves it again through the controller, as two edits; the report of the first reaches the model
// only after the second, as the notification thread may take it under load. The cell then shows U1.B off A, as the
// database holds it, and the typed pin joins A.
TEST_F(CellEdit, ATypedConnectionHoldsWhenTheReportOfAnEarlierEditComesLate) {
    FollowedReports reports(data(), f.host);
    {
        HeldReports held;
        {
            const NOLDATALAYER::CNOLDataBusyGuard busy(&data());
            ASSERT_TRUE(controller().connectSignalToSlot(uid("A"), uid("U1"), "B"));
            ASSERT_TRUE(controller().disconnectSignalFromSlot(uid("A"), uid("U1"), "B"));
            controller().RefreshData();
        }
        ASSERT_TRUE(held.passOne());
        ASSERT_TRUE(reports.applied());
        lt::gui::native::pumpMessages();
        EXPECT_TRUE(u1PinsOn("A").empty()) << "the late report put back a link the database no longer holds";
        EXPECT_EQ(cellText(cell("A", "U1")), "");

        selectCells({cell("A", "U1")});
        typeAndReturn("B");
        EXPECT_EQ(u1PinsOn("A"), std::vector<std::string>{"B"});
    }
    ASSERT_TRUE(reports.sync());
    lt::gui::native::pumpMessages();
    EXPECT_EQ(u1PinsOn("A"), std::vector<std::string>{"B"});
    EXPECT_EQ(cellText(cell("A", "U1")).substr(0, 1), "B");
    expectModelIsDatabase("once every report is applied");
}

} // namespace

} // namespace NOL::TEST::CellEditTest
