// The creation and structure commands as they reach an editing sheet of TOP in its headless grid: entry rows for new
// nets, buses, ports and ripped buses, functional blocks, groups, differential pairs, exposed pins, disconnection,
// deletion and push-down, each written through the controller (all or nothing), undone and redone through the sheet.

#include "tests/gridcmd/EditFixture.h"
#include "tests/support/ExposeItems.h"

#include "controller/NOLCtrlConfig.h"
#include "grid/NOLExtExposeData.h"
#include "views/NOLCellSortType.h"
#include "views/NOLExExposeItems.h"
#include "views/NOLExExposeView.h"

#include "app/NOLExposeDialogLogic.h"
#include "app/NOLOutput.h"
#include "model/NOLBusContents.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "platform/mfc/ScriptedUi.h"
#include "platform/quarry/QuarryFaults.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace NOL::TEST::StructureCommandsTest {

namespace {

using GRIDCTRL::CNOLSelectionHandler;
using NGrid::SCellId;
using NOLDATALAYER::CNOLDsgnObj;
using NOLDATALAYER::CNOLObjectUID;
using Session = GRIDCTRL::CNOLGridEditSession;
using CellID = NOLVIEWS::CNOLGViewCellID;

// The default constructor uses EditFixture's own design; the one taking describe lets a subclass
// supply a different project file, as PortCommands does.
class StructureCommands : public EditFixture {
protected:
    StructureCommands() = default;
    explicit StructureCommands(const std::function<std::string(LoadFixture&)>& describe) : EditFixture(describe) {}

    CNOLSelectionHandler& selection() { return *grid->getSelectionHandler(); }
    NOLHISTORY::CNOLHistory& history() { return *sheet->getHistory(); }

    // The command is taken by value, so a temporary can be passed, and isHandled is read from that
    // same copy after the sheet has executed it.
    template <class Command>
    bool run(Command command) {
        sheet->execute(command);
        return command.isHandled();
    }
    void undo() { run(NOLAPP::CNOLCmdEditUndo()); }
    void redo() { run(NOLAPP::CNOLCmdEditRedo()); }

    // Selects the heads of the objects of that name on one axis, the first one current.
    void selectHeads(const std::vector<std::string>& names, bool instances) {
        selectNamedHeads(names, instances);
        grid->setCurrentCell(headerCell(names.front(), instances));
    }
    // The list is emptied and the grid's selection mode updated, so the next command sees nothing
    // selected and its new signal goes to the top block.
    void selectNothing() {
        selection().changeSelection(0, {});
        grid->updateSelectionMode();
    }
    // The live objects of a kind, by name.
    std::vector<const CNOLDsgnObj*> live(const NOLDATALAYER::CNOLObjectType& kind) {
        // Objects marked EDIT_DELETED are still returned by the data's iterator, so they are
        // filtered out here; the other helpers that walk objects depend on this.
        NOLDATALAYER::CNOLDsgnObjIters range;
        data().getObjectIter(kind, range);
        std::vector<const CNOLDsgnObj*> found;
        for (auto it = range.first; it != range.last; ++it)
            if ((*it)->getStateEdit() != CNOLDsgnObj::EDIT_DELETED)
                found.push_back(*it);
        return found;
    }
    // Returns the first live object of that name and kind, or nullptr when there is none.
    const CNOLDsgnObj* named(const std::string& name, const NOLDATALAYER::CNOLObjectType& kind) {
        for (const CNOLDsgnObj* object : live(kind))
            if (object->getName() == name)
                return object;
        return nullptr;
    }
    // A pin counts as connected only through a net that is not marked deleted, so after a
    // disconnection or an undone exposure a deleted net still linked to the pin does not count.
    bool onANet(const std::string& pin) {
        NOLDATALAYER::CNOLDsgnObjIters range;
        object(pin)->getConnect(range, NOLDATALAYER::CNOLDsgnNet::isType);
        for (auto it = range.first; it != range.last; ++it)
            if ((*it)->getStateEdit() != CNOLDsgnObj::EDIT_DELETED)
                return true;
        return false;
    }
    // Asks the engine for the row position of a head; -1 if the engine gives no answer.
    int rowPosition(int headId) {
        int at = -1;
        NGrid::askAs(engine(), 43, headId, at);
        return at;
    }
    // kInvalidHandle comes back past the last row; DeletingTheLastRowsSelectsTheLastRemainingRow
    // relies on this to find the end.
    int rowAt(int position) {
        int handle = NGrid::kInvalidHandle;
        NGrid::askAs(engine(), 40, position, handle);
        return handle;
    }
    // Returns an empty string when the view has no empty head open.
    std::string emptyHeadName() {
        const NOLVIEWS::CNOLGViewCell* empty = view().getHeadId(view().getEmptyHead());
        std::string name;
        if (empty)
            empty->getName(name);
        return name;
    }
};

// ---- Entry rows ----

TEST_F(StructureCommands, NewNetsAndBusesOpenAnEntryRowOnTheTopBlockAndTheTypedNameIsMade) {
    // type is held by reference, to the static isType objects of the net and bus classes, which
    // outlive the cases.
    struct Case {
        std::function<bool()> command;
        int kind;
        std::string typed;
        const NOLDATALAYER::CNOLObjectType& type;
    } cases[] = {
        {[this] { return run(NOLAPP::CNOLCmdAddNet()); }, Session::kindAddNet, "NEWNET",
         NOLDATALAYER::CNOLDsgnNet::isType},
        {[this] { return run(NOLAPP::CNOLCmdAddBus()); }, Session::kindAddBus, "NB[1:0]",
         NOLDATALAYER::CNOLDsgnBus::isType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each case starts with nothing selected, so the owner of the new signal must be TOP.
        selectNothing();
        c.command();
        ASSERT_TRUE(session().isActive());
        EXPECT_EQ(session().getEditKind(), c.kind);
        EXPECT_EQ(session().getAddOwner(), uid("TOP"));
        EXPECT_NE(view().getEmptyHead(), 0);
        EXPECT_FALSE(emptyHeadName().empty()) << "a generated name";
        // The proposed name must not already be taken by a live object of the kind being made.
        EXPECT_EQ(named(emptyHeadName(), c.type), nullptr) << "the generated name is free";
        // The typed name replaces the proposed one; endEdit(true) commits it, which creates the
        // object through the controller.
        grid->setLineEditText(c.typed);
        endEdit(true);
        EXPECT_FALSE(session().isActive());
        EXPECT_NE(named(c.typed, c.type), nullptr);
        expectModelIsDatabase("after the new signal");
        undo();
        EXPECT_EQ(named(c.typed, c.type), nullptr);
        redo();
        EXPECT_NE(named(c.typed, c.type), nullptr);
        expectModelIsDatabase("after the redo");
    }
}

TEST_F(StructureCommands, ANewNetWithHeadsOfBothAxesSelectedDoesNothing) {
    selectCells({headerCell("A", false), headerCell("U1", true)});
    // The selection made through the cells is cleared and then replaced in one call by the header
    // cells of both axes, so both a row head and a column head are selected at once.
    selection().changeSelection(0, {});
    CNOLSelectionHandler::CellList both{GRIDCTRL::CNOLGridCtrl::toViewCellId(headerCell("A", false)),
                                        GRIDCTRL::CNOLGridCtrl::toViewCellId(headerCell("U1", true))};
    selection().changeSelection(1, both);
    ASSERT_TRUE(selection().hasBothAxes());
    run(NOLAPP::CNOLCmdAddNet());
    EXPECT_FALSE(session().isActive());
    EXPECT_EQ(view().getEmptyHead(), 0);
}

TEST_F(StructureCommands, RippingOpensTheEntryRowWithTheBusMembersOrTheNetsName) {
    // DATA[1:0] is given the members A, B and C. Ripping the bus shows them each followed by a
    // space ("A B C "); ripping the net A shows only its name, with no trailing space.
    data().getBusContents().load({{"DATA[1:0]", "A,B,C"}});
    const struct {
        std::string head;
        std::string text;
    } cases[] = {{"DATA[1:0]", "A B C "}, {"A", "A"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        selectHeads({c.head}, false);
        run(NOLAPP::CNOLCmdRipNet());
        ASSERT_TRUE(session().isActive());
        EXPECT_EQ(session().getEditKind(), Session::kindRipNets);
        EXPECT_EQ(grid->getLineEditText(), c.text);
        // Cancelling, ending the edit and closing the empty head leave the view with no entry row
        // before the next case.
        session().cancel();
        session().endEdit();
        view().endEmptyHead();
    }
}

// ---- Groups, functional blocks and differential pairs ----

TEST_F(StructureCommands, GroupingThreeNetsPlacesTheGroupAtTheFirstNetAndUngroupingTakesItBack) {
    selectHeads({"A", "B", "CLK_N"}, false);
    // CLK_N stands first of the three in the grid.
    const int order = view().getHeadId(head("CLK_N"))->getOrder();
    ASSERT_LT(order, view().getHeadId(head("B"))->getOrder());
    run(NOLAPP::CNOLCmdGroup());
    // The nets now lie in one new group, whose head takes the first net's order and is open for its name.
    std::set<CNOLObjectUID> parents;
    // The name is copied from each string literal so that uid() and head() can take it.
    for (const std::string name : {"A", "B", "CLK_N"}) {
        CNOLObjectUID parent;
        adapter().getParentHeadUID(parent, uid(name));
        parents.insert(parent);
    }
    ASSERT_EQ(parents.size(), 1u);
    const CNOLObjectUID group = *parents.begin();
    EXPECT_TRUE(NOLDATALAYER::CNOLDsgnGroup::isType.isUIDOfType(group));
    const NOLVIEWS::CNOLGViewCell* groupHead = view().getHeadByUID(group);
    ASSERT_TRUE(groupHead);
    EXPECT_EQ(groupHead->getOrder(), order);
    EXPECT_TRUE(session().isActive());
    SCellId groupCell;
    // false selects the signal axis for the group's header cell, since the group holds nets.
    adapter().headToCellId(groupCell, groupHead->getID(), false);
    EXPECT_EQ(session().getCellId(), groupCell);
    // The naming is cancelled, so the group keeps its proposed name and only the grouping step
    // stays in the history.
    session().cancel();
    session().endEdit();
    expectModelIsDatabase("after grouping");

    selectHeads({"A", "B", "CLK_N"}, false);
    run(NOLAPP::CNOLCmdUnGroup());
    for (const std::string name : {"A", "B", "CLK_N"}) {
        CNOLObjectUID parent;
        adapter().getParentHeadUID(parent, uid(name));
        EXPECT_EQ(parent, CNOLObjectUID()) << name;
    }
    expectModelIsDatabase("after ungrouping");
    // The first undo reverses the ungrouping, so the group exists again; the second reverses the
    // grouping, and the redo brings it back.
    undo();
    EXPECT_TRUE(exists(group));
    undo();
    EXPECT_FALSE(exists(group));
    redo();
    EXPECT_TRUE(exists(group));
}

TEST_F(StructureCommands, ANewFunctionalBlockTakesTheFirstInstancesPlaceAndOpensForItsName) {
    // X2 is first in the selection and current, so the new block takes X2's order, not FU1's.
    selectHeads({"X2", "FU1"}, true);
    const int order = view().getHeadId(head("X2"))->getOrder();
    run(NOLAPP::CNOLCmdAddFub());
    std::vector<const CNOLDsgnObj*> made;
    // The design already has FU1, FB1 and FB2; any other live functional block was made by this
    // command.
    for (const CNOLDsgnObj* fub : live(NOLDATALAYER::CNOLDsgnFub::isType))
        if (fub->getName() != "FU1" && fub->getName() != "FB1" && fub->getName() != "FB2")
            made.push_back(fub);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made.front()->getParent()->getUID(), uid("TOP"));
    const NOLVIEWS::CNOLGViewCell* fubHead = view().getHeadByUID(made.front()->getUID());
    ASSERT_TRUE(fubHead);
    EXPECT_EQ(fubHead->getOrder(), order);
    ASSERT_TRUE(session().isActive());
    SCellId fubCell;
    // true selects the instance axis; the entry row must sit on the new block's own header cell.
    adapter().headToCellId(fubCell, fubHead->getID(), true);
    EXPECT_EQ(session().getCellId(), fubCell);
    EXPECT_EQ(session().getEditKind(), Session::kindPlain);
    session().cancel();
    session().endEdit();
    expectModelIsDatabase("after the new functional block");
    const CNOLObjectUID fub = made.front()->getUID();
    undo();
    EXPECT_FALSE(exists(fub));
    expectModelIsDatabase("after the undo");
    redo();
    EXPECT_TRUE(exists(fub));
}

TEST_F(StructureCommands, DisconnectingAnInstanceTakesItsPinsOffEveryNet) {
    // The assert first makes sure U1's pin A is on a net, so that the check after the command
    // shows a real change.
    ASSERT_TRUE(onANet("U1.A"));
    selectHeads({"U1"}, true);
    run(NOLAPP::CNOLCmdDisconnectAll());
    EXPECT_FALSE(onANet("U1.A"));
    expectModelIsDatabase("after the disconnection");
    undo();
    EXPECT_TRUE(onANet("U1.A"));
}

// ---- Deletion ----

TEST_F(StructureCommands, DeletingRowsSelectsTheHeaderCellNowAtTheFirstDeletedPlace) {
    ASSERT_TRUE(adapter().isInstancesView()) << "signals are the rows";
    // The three nets stand next to each other, so the row after the highest of them becomes the
    // first row in their place.
    const std::vector<std::string> deleted = {"CLK_N", "B", "A"};
    // The three stand together; the row after them comes up to the first one's place.
    int last = 0;
    for (const std::string& name : deleted)
        last = std::max(last, rowPosition(head(name)));
    // Taken before deleting: e.g. with the three at positions 3 to 5, the head at 6 is remembered
    // and must end up as the only selected row.
    const int successor = rowAt(last + 1);
    ASSERT_NE(successor, NGrid::kInvalidHandle);
    std::vector<CNOLObjectUID> uids;
    for (const std::string& name : deleted)
        uids.push_back(uid(name));
    selectHeads(deleted, false);
    run(NOLAPP::CNOLCmdEditDelete());
    for (const CNOLObjectUID& gone : uids)
        EXPECT_FALSE(exists(gone));
    EXPECT_EQ(selection().getRows(), std::set<int>{successor});
    expectModelIsDatabase("after the deletion");
    undo();
    for (const CNOLObjectUID& back : uids)
        EXPECT_TRUE(exists(back));
    expectModelIsDatabase("after the undo");
}

TEST_F(StructureCommands, DeletingMatrixCellsClearsEachInOneUndoStep) {
    const std::vector<SCellId> cells = {cell("A", "FU1"), cell("B", "FU1")};
    selectCells(cells);
    // With both cells selected, one commit of "IN" fills each of them, as the next loop checks.
    ASSERT_TRUE(executor().commitCellEdit(cells.front(), "", "IN", false));
    for (const SCellId& at : cells)
        ASSERT_FALSE(cellText(at).empty());
    selectCells(cells);
    // One delete clears both cells, and the single undo below restores both, so the clearing is
    // one history step.
    run(NOLAPP::CNOLCmdEditDelete());
    for (const SCellId& at : cells)
        EXPECT_EQ(cellText(at), "");
    expectModelIsDatabase("after clearing");
    undo();
    for (const SCellId& at : cells)
        EXPECT_FALSE(cellText(at).empty());
}

TEST_F(StructureCommands, ADeleteItsStatusDisablesDoesNothing) {
    // The top block's head may not go: the status disables the command, and the handler asks it.
    selectHeads({"TOP"}, true);
    // The undo size is recorded so the test can show that the refused delete added no step.
    const std::size_t steps = history().getUndoSize();
    run(NOLAPP::CNOLCmdEditDelete());
    EXPECT_TRUE(exists(uid("TOP")));
    EXPECT_EQ(history().getUndoSize(), steps);
    EXPECT_TRUE(selection().isHeadSelected(head("TOP")));
}

// ---- Push-down ----

TEST_F(StructureCommands, PushingTwoInstancesDownMakesAFunctionalBlockHoldingThem) {
    selectHeads({"X2", "FU1"}, true);
    run(NOLAPP::CNOLCmdPushDownToFub());
    // TOP holds them no more: they lie in the new functional block's block.
    for (const std::string name : {"X2", "FU1"}) {
        // Every live object with this name and a parent is checked; none may still have TOP as its
        // parent.
        for (const CNOLDsgnObj* object : live(NOLDATALAYER::CNOLObjectType())) {
            if (object->getName() == name && object->getParent()) {
                EXPECT_NE(object->getParent()->getUID(), uid("TOP")) << name;
            }
        }
    }
    // The new functional block's head is selected and open for its name.
    ASSERT_TRUE(session().isActive());
    CNOLObjectUID shown;
    // The head at the entry row's cell must belong to a functional block: the one the push-down
    // made.
    adapter().getHeadObjectUID(shown, adapter().getHeadIdAt(session().getCellId()));
    EXPECT_TRUE(NOLDATALAYER::CNOLDsgnFub::isType.isUIDOfType(shown));
    session().cancel();
    session().endEdit();
    expectModelIsDatabase("after the push-down");
    undo();
    for (const std::string name : {"X2", "FU1"}) {
        // After the undo each instance must again have a live object of its name directly under
        // TOP.
        const CNOLDsgnObj* back = nullptr;
        for (const CNOLDsgnObj* object : live(NOLDATALAYER::CNOLObjectType()))
            if (object->getName() == name && object->getParent() && object->getParent()->getUID() == uid("TOP"))
                back = object;
        EXPECT_TRUE(back) << name;
    }
    expectModelIsDatabase("after the undo");
}

TEST_F(StructureCommands, APortWithNothingSelectedOpensTheEntryRowAtTheBlockHead) {
    selectNothing();
    NOLAPP::CNOLCmdAddPortIN command;
    // With this id, the value index in the controller's configuration reads 2 while the entry row
    // is open.
    command.setId(2503);
    run(command);
    ASSERT_TRUE(session().isActive());
    EXPECT_EQ(session().getEditKind(), Session::kindAddPort);
    EXPECT_EQ(session().getPrefix(), "IN: ");
    EXPECT_EQ(session().getAddOwner(), uid("TOP"));
    EXPECT_FALSE(emptyHeadName().empty());
    // The variant waits for the commit in the controller's own configuration, which its port creation reads.
    EXPECT_EQ(controller().getConfig().getValueIndex(), 2);
    // endEdit(false) cancels the row; the index goes back to 0 and the empty head closes, with no
    // port made.
    endEdit(false);
    EXPECT_FALSE(session().isActive());
    EXPECT_EQ(controller().getConfig().getValueIndex(), 0);
    EXPECT_EQ(view().getEmptyHead(), 0);
}

TEST_F(StructureCommands, DeletingTheLastRowsSelectsTheLastRemainingRow) {
    ASSERT_TRUE(adapter().isInstancesView()) << "signals are the rows";
    // Two plain nets made last in the grid's order, so that nothing else goes with them.
    NOLCTRL::UIDList made;
    // Two new nets are made directly through the controller; refreshData brings their heads into
    // the view.
    ASSERT_TRUE(controller().createNets(uid("TOP"), {"ZZ1", "ZZ2"}, made));
    executor().refreshData();
    CNOLSelectionHandler::CellList rows;
    std::set<int> heads;
    for (const CNOLObjectUID& net : made) {
        const NOLVIEWS::CNOLGViewCell* found = view().getHeadByUID(net);
        ASSERT_NE(found, nullptr);
        // An order larger than any other moves both new heads after every other signal once they
        // are sorted by order.
        const_cast<NOLVIEWS::CNOLGViewCell*>(found)->setOrder(1000000);
        heads.insert(found->getID());
        // Row heads are given as view cell IDs whose first field is 0 and whose second is the
        // head's ID.
        rows.push_back(CellID(0, found->getID()));
    }
    view().sortSignals(NOLVIEWS::CCellSortByOrder());
    grid->recalcOrder();
    // Row positions are walked from 1 until the engine has no row after the current one, giving
    // the last position.
    int last = 1;
    while (rowAt(last + 1) != NGrid::kInvalidHandle)
        ++last;
    ASSERT_EQ(std::set<int>({rowAt(last), rowAt(last - 1)}), heads);
    // The row just before the two new nets; deleting both must leave it as the selection.
    const int remaining = rowAt(last - 2);
    selection().changeSelection(0, {});
    selection().changeSelection(1, rows);
    run(NOLAPP::CNOLCmdEditDelete());
    for (const CNOLObjectUID& net : made)
        EXPECT_FALSE(exists(net));
    EXPECT_EQ(selection().getRows(), std::set<int>{remaining});
    expectModelIsDatabase("after deleting the last rows");
}

// ---- Extended pin exposure ----

class ExtendedExposure : public StructureCommands {
protected:
    // The dialog runner is a static setting and the tests' runners capture their locals by
    // reference, so it is cleared when each test ends.
    ~ExtendedExposure() override { GRIDCTRL::CNOLGridExecutor::setExposeDialogRunner({}); }
};

TEST_F(ExtendedExposure, InstancesOfTwoBlocksOpenNoDialog) {
    // X1's children are expanded so that U9, which lies in X1's block, has a head that can be
    // selected.
    ASSERT_TRUE(executor().expandChildren(head("X1"), 0));
    executor().refreshData();
    int dialogs = 0;
    // The runner counts its calls and accepts; the comma operator returns true after the
    // increment.
    GRIDCTRL::CNOLGridExecutor::setExposeDialogRunner([&](NOLVIEWS::CNOLExExposeView&) { return ++dialogs, true; });
    // X2 and U9 belong to different blocks, so no dialog opens; U1 and X2 share one, so exactly
    // one dialog opens.
    selectHeads({"X2", "U9"}, true);
    run(NOLAPP::CNOLCmdExtExposePins());
    EXPECT_EQ(dialogs, 0);
    selectHeads({"U1", "X2"}, true);
    run(NOLAPP::CNOLCmdExtExposePins());
    EXPECT_EQ(dialogs, 1) << "instances of one block";
}

TEST_F(ExtendedExposure, TheDialogsChoiceIsExposedAsOneUndoStepAndACancelChangesNothing) {
    const std::size_t steps = history().getUndoSize();
    bool accept = false;
    GRIDCTRL::CNOLGridExecutor::setExposeDialogRunner([&](NOLVIEWS::CNOLExExposeView& exposeView) {
        // U1.B has no net: the user names one for it.
        NOLVIEWS::CNOLExExposedPrimaryItem* item = primaryItem(exposeView, "B");
        EXPECT_NE(item, nullptr);
        if (item)
            item->setNetName("EXNET");
        // The first run cancels, leaving no net and no history step; the second run accepts the
        // same choice.
        return accept;
    });
    selectHeads({"U1"}, true);
    run(NOLAPP::CNOLCmdExtExposePins());
    EXPECT_EQ(named("EXNET", NOLDATALAYER::CNOLDsgnNet::isType), nullptr) << "cancelled";
    EXPECT_EQ(history().getUndoSize(), steps);

    accept = true;
    run(NOLAPP::CNOLCmdExtExposePins());
    EXPECT_NE(named("EXNET", NOLDATALAYER::CNOLDsgnNet::isType), nullptr);
    EXPECT_TRUE(onANet("U1.B"));
    EXPECT_GT(history().getUndoSize(), steps);
    EXPECT_FALSE(busyHeld());
    expectModelIsDatabase("after the exposure");
    undo();
    EXPECT_EQ(named("EXNET", NOLDATALAYER::CNOLDsgnNet::isType), nullptr);
    EXPECT_FALSE(onANet("U1.B"));
    expectModelIsDatabase("after the undo");
}

// The dialog's own logic as a user drives it: both of U1's pins selected, Generate nets, OK. A is on N1 and hidden
// by the dialog, so only B gets a net, named as proposed; a database that refuses the write keeps the design.
TEST_F(ExtendedExposure, TheDialogsChoicesReachTheDesignAndARefusedWriteChangesNothing) {
    std::vector<std::string> shown;
    GRIDCTRL::CNOLGridExecutor::setExposeDialogRunner([&](NOLVIEWS::CNOLExExposeView& exposeView) {
        NOLAPP::CNOLExposeDialogLogic dialog(&exposeView);
        dialog.open();
        shown.clear();
        for (const char* pin : {"A", "B"}) {
            NOLVIEWS::CNOLExExposedPrimaryItem* item = primaryItem(exposeView, pin);
            // If a pin's item is missing, the runner returns false, so the command is treated as
            // cancelled.
            if (!item)
                return false;
            if (item->isVisible())
                shown.push_back(pin);
            item->Select();
        }
        dialog.generateNets();
        dialog.onOK();
        return true;
    });
    const std::size_t steps = history().getUndoSize();
    selectHeads({"U1"}, true);
    // Every storage write is refused during the first run only; the refusals are cleared before
    // the checks, so the second run on the same selection can succeed.
    Quarry::Faults::FailAlways("Storage::Write");
    run(NOLAPP::CNOLCmdExtExposePins());
    Quarry::Faults::ClearAll();
    EXPECT_EQ(shown, std::vector<std::string>{"B"});
    EXPECT_FALSE(onANet("U1.B")) << "refused";
    EXPECT_EQ(history().getUndoSize(), steps);
    EXPECT_FALSE(busyHeld());
    expectModelIsDatabase("after the refused write");

    selectHeads({"U1"}, true);
    run(NOLAPP::CNOLCmdExtExposePins());
    EXPECT_TRUE(onANet("U1.B"));
    EXPECT_NE(named("B", NOLDATALAYER::CNOLDsgnNet::isType), nullptr);
    EXPECT_GT(history().getUndoSize(), steps);
    expectModelIsDatabase("after the exposure");
}

// Without a test's runner the command runs the application's dialog through the UI services: a headless run with
// no answer for it fails at once, naming the dialog, and nothing changes.
TEST_F(ExtendedExposure, TheApplicationsDialogRunsThroughTheUiServices) {
    // With no test runner, the command falls back to the application's dialog through the UI
    // services.
    GRIDCTRL::CNOLGridExecutor::setExposeDialogRunner({});
    Mfc::CScriptedUiServices ui;
    std::vector<std::string> failures;
    // The scripted services have no answers, so the dialog is reported through the failure
    // listener, whose description must name the dialog.
    ui.setFailureListener([&](const Mfc::ModalRecord& record) { failures.push_back(record.describe()); });
    Mfc::IUiServices* previous = Mfc::setUiServices(&ui);
    const std::size_t steps = history().getUndoSize();
    selectHeads({"U1"}, true);
    run(NOLAPP::CNOLCmdExtExposePins());
    // The previous services are restored before any assert, because an ASSERT returns early and
    // would leave the local ui installed.
    Mfc::setUiServices(previous);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("664"), std::string::npos) << failures[0];
    EXPECT_NE(failures[0].find("Add nets with ports ..."), std::string::npos) << failures[0];
    EXPECT_EQ(history().getUndoSize(), steps);
    EXPECT_FALSE(onANet("U1.B"));
}

TEST_F(ExtendedExposure, TheViewIsReadIntoOneRecordPerVisiblePinWithANetName) {
    // U2, a second instance of U1's symbol, is the auxiliary symbol whose pins match U1's by name.
    CNOLObjectUID u2;
    // U2 is placed on TOP from R and the controller refreshed, so the expose view can take U2's
    // pins as matches for U1's.
    ASSERT_TRUE(controller().putComponentOnBlock("U2", uid("TOP"), uid("R"), u2, false, false));
    controller().RefreshData();
    NOLVIEWS::CNOLExExposeView exposeView(&data(), uid("U1"), {u2});
    ASSERT_TRUE(exposeView.createView());
    NOLVIEWS::CNOLExExposedPrimaryItem* a = primaryItem(exposeView, "A"); // on N1
    NOLVIEWS::CNOLExExposedPrimaryItem* b = primaryItem(exposeView, "B"); // no net
    ASSERT_TRUE(a && b);
    // Lists the frozen matches of a primary pin as "instance.pin", e.g. "U2.B"; empty when the pin
    // has no entry.
    const auto matchesOf = [&](const GRIDCTRL::CExtExposeData& run, const NOLVIEWS::CNOLViewItem* primary) {
        std::vector<std::string> out;
        const auto found = run.getFrozenMatches().find(primary->getDsgnObjUID());
        if (found != run.getFrozenMatches().end())
            for (const CNOLObjectUID& pin : found->second)
                out.push_back(data().getObject(pin)->getParent()->getName() + "." + data().getObject(pin)->getName());
        return out;
    };
    b->setNetName("");
    a->Hide();
    {
        // A hidden and B without a net name: no record, nothing to apply (the controller is not even asked).
        GRIDCTRL::CExtExposeData run(&exposeView);
        // A is hidden and B has no net name, so no primary pin is recorded. B is still selected
        // and listed with its match, and apply with a null controller succeeds.
        ASSERT_TRUE(run.prepareView());
        EXPECT_TRUE(run.getPrimaryPins().empty());
        EXPECT_FALSE(a->isSelected()) << "hidden: neither recorded nor selected";
        EXPECT_TRUE(b->isSelected());
        EXPECT_EQ(matchesOf(run, b), std::vector<std::string>{"U2.B"}) << "listed without a record";
        EXPECT_TRUE(matchesOf(run, a).empty());
        EXPECT_TRUE(run.apply(nullptr, &data()));
    }
    a->Show();
    b->setNetName("EXB");
    GRIDCTRL::CExtExposeData run(&exposeView);
    ASSERT_TRUE(run.prepareView());
    // With A shown and B named EXB, both are recorded. A keeps its current net N1 as its name, B's
    // current name is empty, and their order values are 0 and 1.
    ASSERT_EQ(run.getPrimaryPins().size(), 2u);
    const NOLCTRL::SNOLExExPrimaryPin& onA = run.getPrimaryPins().at(a->getDsgnObjUID());
    const NOLCTRL::SNOLExExPrimaryPin& onB = run.getPrimaryPins().at(b->getDsgnObjUID());
    EXPECT_EQ(onA.currentNetName, "N1");
    EXPECT_EQ(onA.netName, "N1");
    EXPECT_EQ(onB.currentNetName, "");
    EXPECT_EQ(onB.netName, "EXB");
    EXPECT_EQ(std::set<int>({onA.order, onB.order}), std::set<int>({0, 1})) << "the items' order";
    EXPECT_FALSE(onB.globalSymbol.found);
    EXPECT_EQ(matchesOf(run, a), std::vector<std::string>{"U2.A"});
    EXPECT_TRUE(run.getDynamicPins().empty());
}

// ---- Refusals ----

// Every handler that writes the design leaves the model equal to the database, the history and the selection as
// they were when the database refuses the lock or the write (the controller reports it).
TEST_F(StructureCommands, ARefusedLockOrWriteChangesNothing) {
    struct Case {
        std::string what;
        std::vector<std::string> heads;
        bool instances;
        std::function<void()> command;
    };
    const std::vector<Case> cases = {
        {"group", {"A", "B"}, false, [this] { run(NOLAPP::CNOLCmdGroup()); }},
        {"ungroup", {"U1"}, true, [this] { run(NOLAPP::CNOLCmdUnGroup()); }},
        {"functional block", {"X2"}, true, [this] { run(NOLAPP::CNOLCmdAddFub()); }},
        {"pair", {"A", "B"}, false, [this] { run(NOLAPP::CNOLCmdCreateDiffPair()); }},
        {"expose", {"X1"}, true, [this] { run(NOLAPP::CNOLCmdExposePins()); }},
        {"disconnect", {"U1"}, true, [this] { run(NOLAPP::CNOLCmdDisconnectAll()); }},
        {"delete", {"A"}, false, [this] { run(NOLAPP::CNOLCmdEditDelete()); }},
        {"push down", {"X2"}, true, [this] { run(NOLAPP::CNOLCmdPushDownToFub()); }},
        {"ports", {"A", "B"}, false, [this] { run(NOLAPP::CNOLCmdAddPortOUT()); }},
        {"disconnect two", {"U1", "X1"}, true, [this] { run(NOLAPP::CNOLCmdDisconnectAll()); }},
        {"expose two", {"X1", "X2"}, true, [this] { run(NOLAPP::CNOLCmdExposePins()); }},
    };
    // Each case runs twice, once with the lock refused and once with the write refused, always
    // starting from its own selection.
    for (const std::string fault : {"LockerT::Lock", "Storage::Write"})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what + " under " + fault);
            selectHeads(c.heads, c.instances);
            // Rows, columns and the undo size are recorded before the refusal, and all three must
            // be unchanged after it.
            const std::set<int> rows = selection().getRows();
            const std::set<int> columns = selection().getColumns();
            const std::size_t steps = history().getUndoSize();
            Quarry::Faults::FailAlways(fault);
            c.command();
            // The refusals are cleared before the checks, so that comparing the model with the
            // database is not itself refused.
            Quarry::Faults::ClearAll();
            // A naming row a command may have opened is closed, so it cannot carry over into the
            // next case.
            if (session().isActive()) {
                session().cancel();
                session().endEdit();
            }
            EXPECT_EQ(history().getUndoSize(), steps);
            EXPECT_EQ(selection().getRows(), rows);
            EXPECT_EQ(selection().getColumns(), columns);
            EXPECT_FALSE(busyHeld());
            expectModelIsDatabase("after the refusal");
        }
}

TEST_F(StructureCommands, EditingCommandsOnAReadOnlyViewDoNothing) {
    view().setReadOnly(true);
    const std::size_t steps = history().getUndoSize();
    // Each entry selects, then runs its command, joined by the comma operator. None may open an
    // entry row or an empty head, or add a history step.
    const std::vector<std::function<void()>> commands = {
        [&] { selectNothing(), run(NOLAPP::CNOLCmdAddNet()); },
        [&] { selectNothing(), run(NOLAPP::CNOLCmdAddPortIN()); },
        [&] { selectHeads({"X2"}, true), run(NOLAPP::CNOLCmdAddFub()); },
        [&] { selectHeads({"DATA[1:0]"}, false), run(NOLAPP::CNOLCmdRipNet()); },
        [&] {
            selectHeads({"A", "B"}, false), run(NOLAPP::CNOLCmdGroup());
        },
        [&] {
            selectHeads({"A", "B"}, false), run(NOLAPP::CNOLCmdCreateDiffPair());
        },
        [&] { selectHeads({"X2"}, true), run(NOLAPP::CNOLCmdExposePins()); },
        [&] { selectHeads({"U1"}, true), run(NOLAPP::CNOLCmdDisconnectAll()); },
        [&] { selectHeads({"A"}, false), run(NOLAPP::CNOLCmdEditDelete()); },
        [&] { selectHeads({"X2"}, true), run(NOLAPP::CNOLCmdPushDownToFub()); },
        [&] {
            selectHeads({"X1", "X2"}, true), run(NOLAPP::CNOLCmdExtExposePins());
        },
        [&] { selectHeads({"TOP"}, true), run(NOLAPP::CNOLCmdAddMissingPorts()); },
    };
    for (std::size_t i = 0; i < commands.size(); ++i) {
        SCOPED_TRACE(i);
        commands[i]();
        EXPECT_FALSE(session().isActive());
        EXPECT_EQ(view().getEmptyHead(), 0);
        EXPECT_EQ(history().getUndoSize(), steps);
    }
    expectModelIsDatabase("after the read-only commands");
}

// ---- Ports, with the host's symbol conversion ----

// The project file of the fixture's design, whose library holds the port symbols of inputs, outputs and
// bidirectional ports, named by the project's port-type lists.
std::string describePortSymbols(const TempDir& dir, const LoadFixture& design) {
    // Each port symbol has a "port" type line and one pin with its direction; each of the
    // project's three lists names one of these symbols.
    dir.write("project/libs/demo/SYM/PIN_IN", "|R 1\r\n|T port\r\n|P P IN\r\n");
    dir.write("project/libs/demo/SYM/PIN_OUT", "|R 1\r\n|T port\r\n|P P OUT\r\n");
    dir.write("project/libs/demo/SYM/PIN_BI", "|R 1\r\n|T port\r\n|P P BI\r\n");
    return dir.write("project/board.xml",
                     "<project flow=\"NETLIST\" name=\"Board\">\n  <file design=\"" + design.designName +
                         "\" snapshot=\"main\">\n    <symbolLibrary name=\"demo\" path=\"libs/demo\"/>\n  </file>\n"
                         "  <list key=\"0\"><item>demo:PIN_IN</item></list>\n"
                         "  <list key=\"1\"><item>demo:PIN_OUT</item></list>\n"
                         "  <list key=\"2\"><item>demo:PIN_BI</item></list>\n"
                         "</project>\n");
}

class PortCommands : public StructureCommands {
protected:
    // The host's symbol conversion is attached so the port symbols in this project can be turned
    // into ports.
    PortCommands() : StructureCommands([this](LoadFixture& design) { return describePortSymbols(workDir, design); }) {
        attachHostConversion();
    }

    // The live port of that name in the block, and its direction.
    const NOLDATALAYER::CNOLDsgnPort* port(const std::string& name, const std::string& block) {
        for (const CNOLDsgnObj* each : live(NOLDATALAYER::CNOLDsgnPort::isType))
            if (each->getName() == name && each->getParent() && each->getParent()->getUID() == uid(block))
                return NOLDATALAYER::CNOLDsgnPort::isType.cast(each);
        return nullptr;
    }
    static NOLDATALAYER::CNOLDsgnSlot::enumSlotType direction(const NOLDATALAYER::CNOLDsgnPort* port) {
        // Stays SLOT_ANY unless getTypeSlot sets it, so a port with no slot type reports SLOT_ANY.
        NOLDATALAYER::CNOLDsgnSlot::enumSlotType type = NOLDATALAYER::CNOLDsgnSlot::SLOT_ANY;
        port->getTypeSlot(type);
        return type;
    }
    SCellId focusCell() {
        GRIDCTRL::SFocusCell focus;
        grid->getFocusCell(focus);
        return focus.cell;
    }
    // The sheet of FBBLK, the block of the functional block definition FB, reached through FB1.
    void showFunctionalBlocksSheet() {
        // The path runs through FB1 to FBBLK; openTopBlock fills in the top block's UID, and
        // makeSheet then puts this sheet in place of TOP's.
        NOLAPP::SNOLPathRecord record;
        record.path.Add(f.idx["FB1"]);
        record.blockIndex = f.idx["FBBLK"];
        ASSERT_TRUE(data().openTopBlock(record.blockIndex, record.topBlockUID));
        data().Refresh(false);
        makeSheet(record);
        ASSERT_NE(view().getHeadByUID(uid("FBBLK")), nullptr);
    }
    // The command's id, which gives the port variant: the first of each family takes the list's first entry.
    template <class Command>
    static Command withId(int id) {
        Command command;
        command.setId(id);
        return command;
    }
};

TEST_F(PortCommands, ANameTypedOnThePortEntryRowMakesThePortOfTheCommandsDirectionAndSelectsIt) {
    const struct {
        std::function<void()> command;
        std::string typed;
        NOLDATALAYER::CNOLDsgnSlot::enumSlotType type;
    } cases[] = {
        {[this] { run(withId<NOLAPP::CNOLCmdAddPortIN>(2501)); }, "PIN1", NOLDATALAYER::CNOLDsgnSlot::SLOT_INPUT},
        {[this] { run(withId<NOLAPP::CNOLCmdAddPortOUT>(2551)); }, "POUT1", NOLDATALAYER::CNOLDsgnSlot::SLOT_OUTPUT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        selectNothing();
        c.command();
        ASSERT_TRUE(session().isActive());
        ASSERT_EQ(session().getEditKind(), Session::kindAddPort);
        grid->setLineEditText(c.typed);
        endEdit(true, true);
        EXPECT_FALSE(session().isActive());
        EXPECT_EQ(view().getEmptyHead(), 0);
        // Committing the port name sets the controller's value index back to 0.
        EXPECT_EQ(controller().getConfig().getValueIndex(), 0);
        const NOLDATALAYER::CNOLDsgnPort* made = port(c.typed, "TOP");
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(direction(made), c.type);
        // The new port's head, hidden in the block's, is selected on the instance axis through the block's head, which
        // is current: Return did not move on.
        const NOLVIEWS::CNOLGViewCell* shown = view().getHeadByUID(made->getUID());
        ASSERT_NE(shown, nullptr);
        ASSERT_FALSE(shown->isVisible()) << "TOP's head holds its ports";
        const int selected = head("TOP");
        EXPECT_EQ(selection().getColumns(), std::set<int>{selected});
        SCellId portCell;
        adapter().headToCellId(portCell, selected, true);
        EXPECT_EQ(focusCell(), portCell);
        EXPECT_FALSE(busyHeld());
        expectSecondClientAgrees("after the new port");
        const CNOLObjectUID id = made->getUID();
        undo();
        EXPECT_FALSE(exists(id));
        // After the undo no live port of that name is left on TOP; the redo brings it back.
        EXPECT_EQ(port(c.typed, "TOP"), nullptr);
        expectSecondClientAgrees("after the undo");
        redo();
        EXPECT_NE(port(c.typed, "TOP"), nullptr);
        expectSecondClientAgrees("after the redo");
    }
}

TEST_F(PortCommands, TwoSelectedNetsGetOutputPortsOfTheirNames) {
    selectHeads({"A", "B"}, false);
    // With both nets selected, no entry row opens: each net gets an output port of its own name at
    // once.
    run(withId<NOLAPP::CNOLCmdAddPortOUT>(2551));
    for (const std::string name : {"A", "B"}) {
        const NOLDATALAYER::CNOLDsgnPort* made = port(name, "TOP");
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(direction(made), NOLDATALAYER::CNOLDsgnSlot::SLOT_OUTPUT) << name;
    }
    EXPECT_EQ(controller().getConfig().getValueIndex(), 0);
    expectSecondClientAgrees("after the ports");
}

TEST_F(PortCommands, TheMissingPortOfAFunctionalBlocksPinIsAddedToItsBlock) {
    showFunctionalBlocksSheet();
    ASSERT_EQ(port("Y", "FBBLK"), nullptr);
    selectHeads({"FBBLK"}, true);
    const std::size_t steps = history().getUndoSize();
    // FB has a pin Y, but FBBLK has no port Y; the command adds it with the pin's direction, as
    // one undo step.
    run(NOLAPP::CNOLCmdAddMissingPorts());
    const NOLDATALAYER::CNOLDsgnPort* made = port("Y", "FBBLK");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(direction(made), NOLDATALAYER::CNOLDsgnSlot::SLOT_BIDIRECTIONAL) << "the direction of FB's pin Y";
    EXPECT_NE(view().getHeadByUID(made->getUID()), nullptr) << "shown";
    expectSecondClientAgrees("after the missing ports");
    const CNOLObjectUID id = made->getUID();
    undo();
    EXPECT_FALSE(exists(id));
    EXPECT_EQ(history().getUndoSize(), steps) << "one undo step";
    expectSecondClientAgrees("after the undo");
    redo();
    EXPECT_NE(port("Y", "FBBLK"), nullptr);
    expectSecondClientAgrees("after the redo");
}

// A port command the database refuses leaves the model equal to the database, the history as it was and no entry row
// behind.
TEST_F(PortCommands, ARefusedLockOrWriteMakesNoPort) {
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"entry row",
         [this] {
             selectNothing();
             run(withId<NOLAPP::CNOLCmdAddPortIN>(2501));
             grid->setLineEditText("PIN1");
             endEdit(true);
         }},
        {"two nets",
         [this] {
             selectHeads({"A", "B"}, false);
             run(withId<NOLAPP::CNOLCmdAddPortOUT>(2551));
         }},
        {"missing ports",
         [this] {
             showFunctionalBlocksSheet();
             selectHeads({"FBBLK"}, true);
             run(NOLAPP::CNOLCmdAddMissingPorts());
         }},
    };
    // The functional block's sheet comes last: the other cases work on TOP's.
    for (const auto& [what, command] : cases)
        for (const std::string fault : {"LockerT::Lock", "Storage::Write"}) {
            SCOPED_TRACE(what + " under " + fault);
            const std::size_t ports = live(NOLDATALAYER::CNOLDsgnPort::isType).size();
            Quarry::Faults::FailAlways(fault);
            command();
            Quarry::Faults::ClearAll();
            EXPECT_FALSE(session().isActive());
            EXPECT_EQ(view().getEmptyHead(), 0);
            EXPECT_EQ(live(NOLDATALAYER::CNOLDsgnPort::isType).size(), ports);
            // Every case starts with an empty history, so a refused command must leave it at zero
            // steps.
            EXPECT_EQ(history().getUndoSize(), 0u);
            // A refused port command must not leave the value index set, even though the entry-row
            // case had set it before the write.
            EXPECT_EQ(controller().getConfig().getValueIndex(), 0);
            EXPECT_FALSE(busyHeld());
            expectSecondClientAgrees("after the refusal");
        }
}

} // namespace

} // namespace NOL::TEST::StructureCommandsTest
