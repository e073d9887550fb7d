// When the host's menu items are enabled and checked: a document of the shared design's TOP opened through the
// engine's entry point, its grid's selection, view and in-cell edit set by the test, the status asked as the host
// asks it (nol_cmd_msg with code -1 and a recording CCmdUI) after the status cache was invalidated.

// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet.
#include "datastore/NOLData.h"

#include "app/NOLApp.h"
#include "app/NOLCommands.h"
#include "app/NOLDocument.h"
#include "app/NOLEntry.h"
#include "app/NOLHeadBlock.h"
#include "app/NOLOutputTimer.h"
#include "app/NOLProject.h"
#include "controller/NOLController.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridCtrl.h"
#include "grid/NOLSelectionHandler.h"
#include "gridcmd/ClipboardStream.h"
#include "gridcmd/NOLGridEditSession.h"
#include "gridcmd/NOLGridExecutor.h"
#include "gridcmd/NOLStatusVoyager.h"
#include "gui/Application.h"
#include "gui/Clipboard.h"
#include "gui/NativeWindow.h"
#include "history/NOLHistory.h"
#include "platform/host/DescribedProjectData.h"
#include "platform/host/PropertyMangler.h"
#include "platform/mfc/CmdUI.h"
#include "platform/mfc/ManualTimers.h"
#include "platform/mfc/Wnd.h"
#include "tests/app/EngineHost.h"
#include "tests/support/LoadFixture.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"
#include "views/NOLGViewFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace NOL::TEST::CommandStatusTest {

namespace {

namespace native = lt::gui::native;
using GRIDCTRL::CNOLSelectionHandler;
using NGrid::SCellId;
using NOLVIEWS::CNOLGViewCell;
using CellID = NOLVIEWS::CNOLGViewCellID;

enum : unsigned {
    copyId = 57634,
    cutId = 57635,
    pasteId = 57637,
    deleteId = 32781,
    undoId = 57643,
    redoId = 57644,
    startLineId = 40001,
    startComboId = 40002,
    addNetId = 32790,
    groupId = 34210,
    connectPinId = 34307,
    toggleViewId = 34195,
    showHiddenId = 34214,
    hideIncomingId = 34216,
    filtersId = 34200,
    addPowerId = 2951,
    pushSchematicId = 32851,
    pushZelId = 34228,
    smashId = 34560,
    sortByNameId = 34204,
    expandId = 34320,
    selectAllId = 57642,
    backupId = 35424,
    hideId = 34212,
    disconnectAllId = 35096,
    pushToVhdlId = 32912,
};

// What the host's item received: whether it was enabled, and its check mark (-1 when none was set).
struct SStatus {
    bool enabled = false;
    int check = -1;
};

class CommandStatus : public testing::Test {
public:
    CommandStatus() {
        const char* wdir = std::getenv("WDIR");
        hadWorkDir = wdir != nullptr;
        savedWorkDir = wdir ? wdir : "";
        setenv("WDIR", env.folder.path().string().c_str(), 1);
        NOLOUTPUT::setOutputTimerService(&timers);
        nol_create_instance(env.face.get());
        describe();
        const auto failures = env.host->application().openProject(projectPath);
        EXPECT_TRUE(failures) << failures.error().text;
        lt::gui::CApplication::getApplication()->initialize();
        hostWindow = native::createWindow("STATIC", WS_POPUP, nullptr, 0);
        native::moveWindow(hostWindow, 0, 0, 1000, 700);
        EXPECT_TRUE(hostView.Attach(hostWindow));
        document = nol_create_doc_instance(&hostView, {}, f.idx["TOP"], "TOP", false);
        EXPECT_NE(document, nullptr);
        sheet = document ? static_cast<NOLAPP::CNOLEditDocument*>(document)->getHeadBlock() : nullptr;
        grid = sheet ? sheet->getGridCtrl() : nullptr;
        if (!grid)
            return;
        // U1 and X1 lie in the group GI, shown collapsed: opened, so that their heads and cells can be selected.
        const_cast<CNOLGViewCell*>(view().getHeadByUID(uid("GI")))->Expand(false);
        grid->refresh();
    }
    ~CommandStatus() override {
        if (document)
            nol_destroy_doc_instance(document);
        NOLAPP::CNOLApp::destroy();
        NOLOUTPUT::setOutputTimerService(nullptr);
        hostView.Detach();
        native::destroyWindow(hostWindow);
        if (hadWorkDir)
            setenv("WDIR", savedWorkDir.c_str(), 1);
        else
            unsetenv("WDIR");
    }

    void describe() {
        projectPath =
            env.folder.write("board.xml", "<project flow=\"NETLIST\" name=\"Board\">\n  <file database=\"db\" "
                                          "design=\"" +
                                              f.designName + "\" snapshot=\"main\"/>\n</project>\n");
        std::string error;
        const auto description = NProjectTools::CProjectDescription::read(projectPath, error);
        EXPECT_TRUE(description) << error;
        registration = std::make_unique<SkR::CInterfaceRegistration>(
            "IProjectData", std::make_shared<SkR::CDescribedProjectDataFactory>(description));
    }

    // The item's status, asked afresh as the host asks it.
    SStatus status(unsigned id) {
        NOLAPP::CNOLApp::instance()->getStatusCache()->invalidate(true);
        CRecordingCmdUI cmdUI;
        EXPECT_TRUE(nol_cmd_msg(id, -1, &cmdUI, nullptr)) << id;
        SStatus out;
        for (const CRecordingCmdUI::Answer& answer : cmdUI.answers) {
            if (answer.call == CRecordingCmdUI::Call::Enable)
                out.enabled = answer.value != 0;
            else if (answer.call == CRecordingCmdUI::Call::SetCheck)
                out.check = answer.value;
        }
        return out;
    }
    bool enabled(unsigned id) { return status(id).enabled; }

    NOLVIEWS::CNOLGView& view() { return *sheet->getView(); }
    GRIDCTRL::CNOLGridAdapter& adapter() { return *sheet->getGridAdapter(); }
    GRIDCTRL::CNOLGridExecutor& executor() { return *sheet->getExecutor(); }
    CNOLSelectionHandler& selection() { return *grid->getSelectionHandler(); }
    NOLDATALAYER::CNOLData& data() { return *NOLAPP::CNOLApp::instance()->getProject()->getData(); }
    NOLDATALAYER::CNOLObjectUID uid(const std::string& name) {
        const NOLDATALAYER::CNOLDataBusyGuard busy(&data());
        return data().getObjectBySourceUID(f.idx[name]);
    }
    int head(const std::string& name) {
        const CNOLGViewCell* found = view().getHeadByUID(uid(name));
        EXPECT_NE(found, nullptr) << name;
        return found ? found->getID() : 0;
    }
    CNOLGViewCell& headCell(const std::string& name) {
        return *const_cast<CNOLGViewCell*>(view().getHeadId(head(name)));
    }
    int topHead() { return view().getHeadByUID(view().getTopBlockUID())->getID(); }
    CellID headElement(int id, bool instance) {
        SCellId at;
        adapter().headToCellId(at, id, instance);
        return GRIDCTRL::CNOLGridCtrl::toViewCellId(at);
    }
    CellID headElement(const std::string& name, bool instance) { return headElement(head(name), instance); }
    SCellId matrixCell(const std::string& signal, const std::string& instance) {
        const int s = head(signal);
        const int i = head(instance);
        return adapter().isInstancesView() ? SCellId(s, i) : SCellId(i, s);
    }
    void select(const std::vector<CellID>& elements) {
        selection().changeSelection(0, {});
        if (!elements.empty())
            selection().changeSelection(1, elements);
    }
    void selectCell(const SCellId& cell) {
        select({GRIDCTRL::CNOLGridCtrl::toViewCellId(cell)});
        grid->setCurrentCell(cell);
    }
    void openLineEdit(const SCellId& cell) {
        selectCell(cell);
        NOLAPP::CNOLCmdEditStartEditLine start;
        sheet->execute(start);
        ASSERT_TRUE(executor().isEditing());
    }
    void endEdit(bool accept) {
        grid->getEngine().setProperty(124, NGrid::TVariant(), NGrid::SEditEndInfo{accept, false});
    }
    // Connects U1's pin B to A through the grid, so that the block's history holds one step.
    void makeOneChange() {
        openLineEdit(matrixCell("A", "U1"));
        grid->setLineEditText("B");
        endEdit(true);
        ASSERT_FALSE(executor().isEditing());
        ASSERT_TRUE(sheet->getHistory()->canUndo());
    }

    LoadFixture f;
    SEngineHost env;
    Mfc::CManualClock clock;
    Mfc::CManualTimerService timers{clock};
    std::unique_ptr<SkR::CInterfaceRegistration> registration;
    std::string projectPath;
    bool hadWorkDir = false;
    std::string savedWorkDir;
    HWND hostWindow = nullptr;
    CView hostView;
    IDocInstance* document = nullptr;
    NOLAPP::CNOLHeadBlock* sheet = nullptr;
    GRIDCTRL::CNOLGridCtrl* grid = nullptr;
};

// ---- The rules at a glance ----

// E enabled, - disabled; each cell the table's rule gives through the fixture, with its reason where the value
// depends on the design, the history or the focus.
struct SRow {
    const char* selection;
    const char* values; // one character per column of kColumns, blanks between them
    std::function<void(CommandStatus&)> arrange;
};

constexpr unsigned kColumns[] = {copyId,       cutId,    deleteId, undoId,       startLineId,
                                 startComboId, addNetId, groupId,  connectPinId, toggleViewId};

TEST_F(CommandStatus, TheRulesOverTheSelectionViewAndEdit) {
    ASSERT_NE(grid, nullptr);
    // Undo: the history is empty throughout ("as history").
    // Start combo follows the focus cell ("as focus cell"): until a cell is chosen it lies on no connection cell;
    // over A x U1 it does, and that cell lists pins.
    // Cut and delete of U1, A and B: the controller removes each ("as controller"). Group: U1 under GI, and A and
    // B in TOP, can be grouped; the top block itself cannot ("as controller").
    // The matrix cell A x U1 is writable and A is no port: deletable ("as canDelete").
    // clang-format off
    const SRow rows[] = {
        //                                    Copy Cut Del Undo Line Combo Net Group Pin Toggle
        {"nothing",                          "-    -   -   -    E    -     -   -     -   E",
         [](CommandStatus& t) { t.select({}); }},
        {"instance head U1",                 "E    E   E   -    E    -     E   E     -   E",
         [](CommandStatus& t) { t.select({t.headElement("U1", true)}); }},
        {"signal heads A and B",             "E    -   E   -    E    -     E   E     -   E",
         [](CommandStatus& t) { t.select({t.headElement("A", false), t.headElement("B", false)}); }},
        {"the top block's head",             "-    -   -   -    E    -     E   -     -   E",
         [](CommandStatus& t) { t.select({t.headElement(t.topHead(), true)}); }},
        {"one matrix cell",                  "E    E   E   -    E    E     -   -     E   E",
         [](CommandStatus& t) { t.selectCell(t.matrixCell("A", "U1")); }},
        {"heads on both axes",               "-    -   -   -    -    -     -   -     -   E",
         [](CommandStatus& t) { t.select({t.headElement("U1", true), t.headElement("A", false)}); }},
        {"a matrix cell, view read-only",    "E    -   -   -    -    -     -   -     -   E",
         [](CommandStatus& t) { t.selectCell(t.matrixCell("A", "U1")); t.view().setReadOnly(true); }},
        {"a matrix cell, in-cell edit open", "E    E   E   -    E    -     -   -     E   E",
         [](CommandStatus& t) { t.openLineEdit(t.matrixCell("A", "U1")); }},
    };
    // clang-format on
    for (const SRow& row : rows) {
        row.arrange(*this);
        std::string got;
        for (unsigned id : kColumns)
            got += enabled(id) ? 'E' : '-';
        std::string want = row.values;
        want.erase(std::remove(want.begin(), want.end(), ' '), want.end());
        EXPECT_EQ(got, want) << row.selection;
        if (executor().isEditing())
            endEdit(false);
        view().setReadOnly(false);
    }
}

// ---- Check marks ----

TEST_F(CommandStatus, CheckMarksFollowTheView) {
    ASSERT_NE(grid, nullptr);
    select({});
    // Show Hidden: disabled without hidden items; checked while the hidden items show.
    EXPECT_FALSE(status(showHiddenId).enabled);
    EXPECT_EQ(status(showHiddenId).check, 0);
    headCell("CLK_N").Hide();
    EXPECT_TRUE(status(showHiddenId).enabled);
    view().setShowHiddenItems(true);
    EXPECT_EQ(status(showHiddenId).check, 1);

    // Hide Incoming: always enabled, checked as the view treats incoming items.
    EXPECT_TRUE(status(hideIncomingId).enabled);
    EXPECT_EQ(status(hideIncomingId).check, 0);
    view().setTreatIncomingItemsAsHide(true);
    EXPECT_EQ(status(hideIncomingId).check, 1);
    EXPECT_TRUE(status(hideIncomingId).enabled);

    // Reset All Filters: enabled with prepared filters, only rows, or cells; checked while filters are prepared.
    EXPECT_EQ(status(filtersId).enabled, false);
    select({headElement("A", false)});
    EXPECT_EQ(status(filtersId).enabled, selection().hasOnlyRows());
    select({headElement("U1", true)});
    EXPECT_EQ(status(filtersId).enabled, selection().hasOnlyRows());
    selectCell(matrixCell("A", "U1"));
    EXPECT_TRUE(status(filtersId).enabled);
    select({});
    EXPECT_EQ(status(filtersId).check, 0);
    view().prepareFilterAt(CellID(head("U1"), 0));
    ASSERT_TRUE(view().isFiltersPrepared());
    EXPECT_TRUE(status(filtersId).enabled);
    EXPECT_EQ(status(filtersId).check, 1);

    // The add commands: unchecked.
    select({headElement("U1", true)});
    EXPECT_EQ(status(addPowerId).check, 0);
    EXPECT_EQ(status(addNetId).check, 0);
}

// ---- The edge cases ----

TEST_F(CommandStatus, AReadOnlyViewDisablesEveryRuleThatAsksForNotBlocked) {
    ASSERT_NE(grid, nullptr);
    select({headElement("U1", true)});
    view().setReadOnly(true);
    for (unsigned id : {startLineId, backupId, addNetId, groupId, cutId, deleteId, pasteId, disconnectAllId})
        EXPECT_FALSE(enabled(id)) << id;
    for (unsigned id : {copyId, sortByNameId, expandId, toggleViewId, selectAllId})
        EXPECT_TRUE(enabled(id)) << id;
}

TEST_F(CommandStatus, WithNothingSelectedTheInsertCommandsFollowTheHeads) {
    ASSERT_NE(grid, nullptr);
    select({});
    // The top block's head is editable: the selection counts as editable, so only hasHeads disables.
    EXPECT_TRUE(enabled(startLineId));
    EXPECT_FALSE(enabled(addNetId));
    EXPECT_FALSE(enabled(addPowerId));
}

TEST_F(CommandStatus, PasteFollowsTheObjectClipboardOverHeadsAndTheTextOverCells) {
    ASSERT_NE(grid, nullptr);
    select({headElement("U1", true)});
    NOLClipboard::CClipboardStream other("");
    other.beginWrite();
    EXPECT_FALSE(enabled(pasteId)) << "the buffer is not the object clipboard's";
    NOLClipboard::CClipboardStream objects("nol/uid");
    objects.beginWrite();
    EXPECT_TRUE(enabled(pasteId)) << "the object clipboard owns the buffer";

    selectCell(matrixCell("A", "U1"));
    // The system clipboard is emptied again: a block left on the headless clipboard would outlive the program.
    struct SEmptied {
        ~SEmptied() {
            lt::gui::CClipboard& clipboard = *lt::gui::CClipboard::instance();
            if (clipboard.open()) {
                clipboard.empty();
                clipboard.close();
            }
        }
    } emptied;
    ASSERT_TRUE(NOLClipboard::putClipboardText("B"));
    EXPECT_TRUE(enabled(pasteId));
    other.beginWrite();
}

TEST_F(CommandStatus, SmashReuseBlockNeedsTheDefinitionsReuseBlockAttributeTrue) {
    ASSERT_NE(grid, nullptr);
    // X1 and X2 are components of CPU in TOP.
    select({headElement("X2", true)});
    EXPECT_FALSE(enabled(smashId)) << "no ReuseBlock attribute";
    std::string stored;
    SkR::Utils::CPropertyMangler::Mangle("ReuseBlock", 4, stored);
    for (const auto& [value, expected] :
         {std::pair{"TRUE", true}, std::pair{"true", true}, std::pair{"True", false}, std::pair{"1", false}}) {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        Quarry::IUIDManager manager;
        Quarry::ContainerT<const Quarry::IComp> definition;
        Quarry::MutableContainerT<Quarry::IComp> locked;
        ASSERT_TRUE(f.host.GetSnapshotByName(snapshot, "main").IsOk());
        ASSERT_TRUE(snapshot->GetUIDManager(manager).IsOk());
        ASSERT_TRUE(manager.GetComp(definition, f.idx["CPU"]).IsOk());
        ASSERT_TRUE(Quarry::LockerT<Quarry::IComp>::Lock(definition, locked).IsOk());
        ASSERT_TRUE(locked->SetAttribute(stored, value, Quarry::eAttrDefinition).IsOk());
        locked = {};
        EXPECT_EQ(enabled(smashId), expected) << value;
    }
    select({headElement("U1", true)});
    EXPECT_FALSE(enabled(smashId)) << "U1 is no component";
}

TEST_F(CommandStatus, PushIntoABlockFollowsTheHeadsGraphType) {
    ASSERT_NE(grid, nullptr);
    select({headElement("U1", true)});
    CNOLGViewCell& u1 = headCell("U1");
    NOLVIEWS::SNOLGGraphCell graph;
    u1.getGraphAttr(graph);
    for (const auto& [type, schematic, zel] : {std::tuple{4, true, true}, std::tuple{5, false, true},
                                               std::tuple{6, true, false}, std::tuple{3, false, false}}) {
        graph.m_iconType = type;
        u1.setGraphAttr(graph);
        EXPECT_EQ(enabled(pushSchematicId), schematic) << type;
        EXPECT_EQ(enabled(pushZelId), zel) << type;
    }
    // U1 names no VHDL file in its HDL options: pushing to VHDL stays disabled.
    EXPECT_FALSE(enabled(pushToVhdlId));
}

TEST_F(CommandStatus, HideAndUnhideFollowTheHiddenStatusOfTheSelectedHeads) {
    ASSERT_NE(grid, nullptr);
    select({headElement("A", false)});
    EXPECT_TRUE(enabled(hideId));
    select({headElement(topHead(), true)});
    EXPECT_FALSE(enabled(hideId)) << "the top block's head stays";
}

// ---- Answered, unanswered, busy ----

// Counts the status requests that reach it.
class CCountingDispatcher : public NOLAPP::CCmdDispatcher {
public:
    void handleUpdate(NOLAPP::CNOLCommand&, NOLAPP::IActionUpdate*) override { ++asked; }
    int asked = 0;
};

TEST_F(CommandStatus, AnAnsweredCommandIsHandledAndAnUnansweredOneTravelsOn) {
    ASSERT_NE(grid, nullptr);
    CCountingDispatcher counter;
    counter.activate();
    executor().getDelegate()->addChild(&counter);
    select({headElement("U1", true)});
    enabled(copyId);
    EXPECT_EQ(counter.asked, 0) << "copy is answered by the grid";
    NOLAPP::CActionUpdate record;
    NOLAPP::CNOLCmdSort sort;
    executor().update(sort, &record);
    EXPECT_EQ(counter.asked, 1) << "the generic sort is not answered here";
    EXPECT_FALSE(record.hasEnabled);

    // Undo: while an edit is open, disabled without being handled; otherwise left to the block's history.
    makeOneChange();
    EXPECT_TRUE(enabled(undoId));
    openLineEdit(matrixCell("B", "U1"));
    const int before = counter.asked;
    EXPECT_FALSE(enabled(undoId));
    EXPECT_FALSE(enabled(redoId));
    EXPECT_EQ(counter.asked, before + 2);
    for (unsigned id : {copyId, cutId, pasteId, deleteId})
        EXPECT_TRUE(enabled(id)) << id;
    endEdit(false);
    EXPECT_TRUE(enabled(undoId));
    executor().getDelegate()->removeChild(&counter);
}

// A status visitor over the document's grid that records the busy reasons of its rules.
class CReasonRecorder : public GRIDCTRL::CStatusVoyager {
public:
    using CStatusVoyager::CStatusVoyager;
    std::vector<int> reasons;
    int held = 0;

protected:
    bool requestBusy(int reason) override {
        reasons.push_back(reason);
        ++held;
        return CStatusVoyager::requestBusy(reason);
    }
    void releaseBusy() override {
        --held;
        CStatusVoyager::releaseBusy();
    }
};

TEST_F(CommandStatus, RulesTakeBusyReasonOneAndThoseWithACheckMarkTwo) {
    ASSERT_NE(grid, nullptr);
    CReasonRecorder voyager(grid, &executor(), &view(), &adapter(), sheet->getController(), nullptr);
    NOLAPP::CActionUpdate record;
    voyager.setStatusTarget(&record);
    NOLAPP::CNOLCmdEditCopy copy;
    NOLAPP::CNOLCmdShowHidden showHidden;
    NOLAPP::CNOLCmdAddPower power;
    NOLAPP::CNOLCmdSort sort;
    EXPECT_TRUE(copy.accept(voyager));
    EXPECT_TRUE(showHidden.accept(voyager));
    EXPECT_TRUE(power.accept(voyager));
    EXPECT_FALSE(sort.accept(voyager));
    EXPECT_EQ(voyager.reasons, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(voyager.held, 0);
    EXPECT_TRUE(copy.isHandled());
    EXPECT_FALSE(sort.isHandled());
}

// ---- The grid's double click ----

TEST_F(CommandStatus, ADoubleClickTogglesAPinConnectionCellWhenItsStatusIsEnabled) {
    ASSERT_NE(grid, nullptr);
    // U1.B against A, a net it is not on.
    const SCellId pinCell = matrixCell("A", "U1.B");
    ASSERT_TRUE(adapter().isConnectPinCell(pinCell));
    std::string before;
    adapter().getCellText(pinCell, before);
    const auto doubleClick = [&] {
        selectCell(pinCell);
        NGrid::SCellEventId event;
        event.cell = pinCell;
        grid->onDoubleClick(grid->getEngine(), event, NGrid::SCellEventData{});
        std::string text;
        adapter().getCellText(pinCell, text);
        return text;
    };
    view().setReadOnly(true);
    EXPECT_EQ(doubleClick(), before) << "a read-only view disables it";
    view().setReadOnly(false);
    EXPECT_EQ(doubleClick(), "+");
}

} // namespace

} // namespace NOL::TEST::CommandStatusTest
