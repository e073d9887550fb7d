// Heads dragged and dropped in an editing sheet of TOP in its headless grid: which drags start, where they may drop,
// and what a drop does: a reorder, a move into or out of a group, a move of instances to another block.

#include "tests/gridcmd/EditFixture.h"

#include "model/NOLDsgnObj.h"
#include "platform/quarry/QuarryFaults.h"

#include <functional>
#include <string>
#include <vector>

namespace NOL::TEST::DragDropTest {

namespace {

using GRIDCTRL::CNOLSelectionHandler;
using NGrid::SCellId;
using NOLDATALAYER::CNOLDsgnObj;
using NOLDATALAYER::CNOLObjectUID;
using NOLVIEWS::CNOLGViewCell;

class DragDrop : public EditFixture {
protected:
    DragDrop() {
        // The pins of U1 and FB1 shown under their instances, the children of X1 (CHILD's U9) under it.
        for (const std::string name : {"U1", "FB1"}) {
            CNOLGViewCell& instance = cellOf(name);
            // The OR keeps the expand kinds the cell already has and adds the slots, so the pins
            // show as well as any children shown before.
            instance.setExpandChildType(instance.getExpandChildType() | CNOLGViewCell::EXPAND_SLOTS);
        }
        cellOf("X1").Expand(false);
        // The grid is refreshed after the expand changes so that the header cells the tests look
        // up exist in the grid before any drag.
        grid->refresh();
    }

    CNOLSelectionHandler& selection() { return *grid->getSelectionHandler(); }
    NOLHISTORY::CNOLHistory& history() { return *sheet->getHistory(); }
    // The view hands out const heads; the cast lets tests expand, collapse and read order through
    // them. When the name has no head, head() records a failure and gives 0.
    CNOLGViewCell& cellOf(const std::string& name) { return const_cast<CNOLGViewCell&>(*view().getHeadId(head(name))); }
    // The user drags the named heads of one axis onto the header cell of another.
    bool drag(const std::vector<std::string>& names, bool instances) {
        selectNamedHeads(names, instances);
        // startDrag works on the selection made just before; false means the drag is refused and
        // nothing is being dragged.
        return executor().startDrag();
    }
    // The target is the header cell of the named head on the instance axis when instances is true,
    // otherwise on the signal axis.
    bool canDrop(const std::string& on, bool instances) { return executor().canDropAt(headerCell(on, instances)); }
    bool drop(const std::string& on, bool instances) { return executor().dropAt(headerCell(on, instances)); }
    // The parent stays a default identity unless the adapter fills it; the tests compare with
    // CNOLObjectUID() to mean no parent group.
    CNOLObjectUID parentHead(const std::string& name) {
        CNOLObjectUID parent;
        adapter().getParentHeadUID(parent, uid(name));
        return parent;
    }
};

// Each case below must be refused at startDrag, before any drop is asked for; the last two checks
// show that pins of one instance, and nets alone, do start.
TEST_F(DragDrop, MixedOrBlockHeadsStartNoDrag) {
    const struct {
        std::vector<std::string> heads;
        const char* what;
    } cases[] = {
        {{"TOP"}, "a block head"},
        {{"U1.A", "FB1.Y"}, "pins of different instances"},
        {{"U1.A", "X2"}, "a pin with another head"},
        {{"U1.A", "IN"}, "a pin with a port"},
    };
    // drag selects afresh each time, because selectNamedHeads clears the selection first, so no
    // case carries heads over from the one before.
    for (const auto& c : cases)
        EXPECT_FALSE(drag(c.heads, true)) << c.what;
    EXPECT_TRUE(drag({"U1.A", "U1.B"}, true)) << "pins of one instance";
    EXPECT_TRUE(drag({"A", "B"}, false)) << "nets";
}

TEST_F(DragDrop, NetsDroppedOnANetOfTheirParentAreOnlyReordered) {
    // The undo size is taken first: a reorder changes only the view's order and must add no
    // history step.
    const std::size_t steps = history().getUndoSize();
    // CLK_N must start ahead of A, or the later check could pass without any reorder.
    ASSERT_LT(cellOf("CLK_N").getOrder(), cellOf("A").getOrder());
    ASSERT_TRUE(drag({"A", "B"}, false));
    ASSERT_TRUE(canDrop("BP", false));
    ASSERT_TRUE(drop("BP", false));
    EXPECT_LT(cellOf("A").getOrder(), cellOf("CLK_N").getOrder());
    EXPECT_LT(cellOf("B").getOrder(), cellOf("CLK_N").getOrder());
    // A still has no parent head, so the drop on BP did not move it into a group.
    EXPECT_EQ(parentHead("A"), CNOLObjectUID());
    EXPECT_EQ(history().getUndoSize(), steps) << "no controller call";
}

TEST_F(DragDrop, NetsDroppedOnAnExpandedGroupMoveIntoItAndOnACollapsedOneAreOnlyReordered) {
    // The fixture's group G1 and a signal group made by the group command, as the user makes one. The net dragged
    // is a plain one: a net of a pair is shown under its pair, and a move out of a pair into a group is refused.
    selectNamedHeads({"A", "B"}, false);
    // The group command works on the A and B just selected and puts both into a new signal group.
    NOLAPP::CNOLCmdGroup group;
    sheet->execute(group);
    // Any edit the group command left open in the executor's session is cancelled and closed
    // before the drags.
    executor().getEditSession()->cancel();
    executor().getEditSession()->endEdit();
    // The new group is read back as A's parent head.
    const CNOLObjectUID made = parentHead("A");
    ASSERT_FALSE(made.isNull());
    NOLCTRL::UIDList plain;
    // createNets fills plain with the new net's identity; refreshData lets the view show its head.
    ASSERT_TRUE(sheet->getController()->createNets(uid("TOP"), {"PLAIN"}, plain));
    executor().refreshData();
    const auto parentOfPlain = [&] {
        CNOLObjectUID parent;
        adapter().getParentHeadUID(parent, plain.front());
        return parent;
    };
    // The plain net is selected alone on the signal axis. If the net has no head, id 0 is
    // selected, and the ASSERT on the drag stops the run.
    const auto dragPlain = [&] {
        const CNOLGViewCell* net = view().getHeadByUID(plain.front());
        selection().changeSelection(0, {});
        selection().changeSelection(1, {NOLVIEWS::CNOLGViewCellID(0, net ? net->getID() : 0)});
        return executor().startDrag();
    };
    // Each target is tried collapsed and then expanded, so one group kind cannot pass on the
    // other's behaviour.
    for (const CNOLObjectUID& target : {uid("G1"), made}) {
        SCOPED_TRACE(target == made ? "made" : "G1");
        const CNOLGViewCell* groupHead = view().getHeadByUID(target);
        ASSERT_NE(groupHead, nullptr);
        CNOLGViewCell& groupCell = const_cast<CNOLGViewCell&>(*groupHead);
        NGrid::SCellId onGroup;
        // The false flag gives the group's header cell on the signal axis, the axis the net is
        // dragged on.
        adapter().headToCellId(onGroup, groupCell.getID(), false);
        // The steps are taken before the collapse, so both drops below are measured against the
        // same history size.
        const std::size_t steps = history().getUndoSize();
        groupCell.Collapse(false);
        grid->refresh();
        ASSERT_TRUE(dragPlain());
        EXPECT_TRUE(executor().dropAt(onGroup));
        // On a collapsed group the drop is only a reorder: no parent and no new history step.
        EXPECT_EQ(parentOfPlain(), CNOLObjectUID()) << "collapsed: reordered only";
        EXPECT_EQ(history().getUndoSize(), steps);

        groupCell.Expand(false);
        grid->refresh();
        ASSERT_TRUE(dragPlain());
        EXPECT_TRUE(executor().dropAt(onGroup));
        EXPECT_EQ(parentOfPlain(), target) << "expanded: moved into the group";
        // The move into the expanded group goes through the controller and so adds at least one
        // undo step.
        EXPECT_GT(history().getUndoSize(), steps);
        expectModelIsDatabase("after the move into the group");
        // The undo goes through the controller; refreshData makes the parent read below come from
        // the data after the undo.
        ASSERT_TRUE(sheet->getController()->undo());
        executor().refreshData();
        EXPECT_EQ(parentOfPlain(), CNOLObjectUID()) << "one undo takes it out again";
    }
}

// FU1 of TOP is dropped on U9, which lies in CHILD, so the drop is a move of the instance into
// another block.
TEST_F(DragDrop, InstancesDroppedOnAnInstanceOfAnotherBlockMoveThereSelected) {
    ASSERT_TRUE(drag({"FU1"}, true));
    ASSERT_TRUE(canDrop("U9", true));
    ASSERT_TRUE(drop("U9", true));
    const CNOLDsgnObj* moved = nullptr;
    // The selection after the drop is searched for FU1's head. Finding it there shows the moved
    // head is selected.
    for (const int id : selection().getColumns()) {
        CNOLObjectUID shown;
        adapter().getHeadObjectUID(shown, id);
        if (const CNOLDsgnObj* object = data().getObject(shown); object && object->getName() == "FU1")
            moved = object;
    }
    ASSERT_TRUE(moved) << "the moved instance's head is selected";
    EXPECT_EQ(moved->getParent()->getUID(), uid("CHILD"));
    expectModelIsDatabase("after the move");
    // The undo runs as a command through the sheet, not through the controller, and the model must
    // still agree with the database.
    NOLAPP::CNOLCmdEditUndo undo;
    sheet->execute(undo);
    expectModelIsDatabase("after the undo");
}

TEST_F(DragDrop, DropsOnADraggedHeadOrBelowOneAreRefused) {
    ASSERT_TRUE(drag({"A", "B"}, false));
    // A head that is itself dragged is no drop target.
    EXPECT_FALSE(canDrop("A", false));
    // A new drag replaces the earlier one, since the selection is made again.
    ASSERT_TRUE(drag({"X1"}, true));
    // U9 lies in CHILD, which X1 and X2 both place: the head meant is the one under X1.
    const NOLVIEWS::CNOLGViewCell* below = nullptr;
    // getHeadByUID(U9) alone could give the head under X2. This depth-first walk starts at X1's
    // head and finds the U9 below it.
    std::vector<const NOLVIEWS::CNOLGViewCell*> pending{&cellOf("X1")};
    while (!pending.empty() && !below) {
        const NOLVIEWS::CNOLGViewCell* head = pending.back();
        pending.pop_back();
        if (head->getDsgnObjUID() == uid("U9"))
            below = head;
        for (unsigned i = 0; i < head->getNumChilds(); ++i)
            pending.push_back(head->getChild(i));
    }
    ASSERT_NE(below, nullptr);
    SCellId at;
    // The header cell is looked up on the instance axis, where X1 is dragged.
    adapter().headToCellId(at, below->getID(), true);
    EXPECT_FALSE(executor().canDropAt(at)) << "below a dragged head";
}

TEST_F(DragDrop, AHostPartIsRefusedOnlyOverAReadOnlyHead) {
    // The read-only flag sits on the cell's view item, reached through the base class cast. Only
    // X2 is marked.
    const_cast<NOLVIEWS::CNOLViewItem&>(static_cast<const NOLVIEWS::CNOLViewItem&>(cellOf("X2"))).setReadOnly(true);
    // beginDrag starts a drag of the instance kind with no heads selected, the drag of a host part
    // this test is about.
    executor().beginDrag(CNOLSelectionHandler::SEL_INSTANCES);
    EXPECT_FALSE(canDrop("X2", true));
    EXPECT_TRUE(canDrop("FU1", true));
    // A pin head is accepted too: a host part's drop is checked against read-only heads only.
    EXPECT_TRUE(canDrop("U1.A", true)) << "no further checks";
    EXPECT_FALSE(canDrop("A", false)) << "a head of the other kind";
    // canDrop passes on FU1, yet the drop itself fails, since no heads are moved.
    EXPECT_FALSE(drop("FU1", true)) << "a part's drop is not a move of heads";
}

TEST_F(DragDrop, PinsDroppedOnTheirInstanceTakeOrderZeroAndComeFirst) {
    // U1.A must start ahead of U1.B, so the later order shows the drop put U1.B first.
    ASSERT_LT(cellOf("U1.A").getOrder(), cellOf("U1.B").getOrder());
    ASSERT_TRUE(drag({"U1.B"}, true));
    ASSERT_TRUE(canDrop("U1", true));
    ASSERT_TRUE(drop("U1", true));
    EXPECT_LT(cellOf("U1.B").getOrder(), cellOf("U1.A").getOrder());
}

TEST_F(DragDrop, AStructuralMoveIsRefusedInAReadOnlyViewAndForAForeignEditorsHeads) {
    ASSERT_TRUE(drag({"FU1"}, true));
    // Read-only on the whole view refuses the move into another block. A drop on X2, in FU1's own
    // block, is only a reorder and stays allowed.
    view().setReadOnly(true);
    EXPECT_FALSE(canDrop("U9", true));
    EXPECT_FALSE(drop("U9", true));
    EXPECT_TRUE(canDrop("X2", true)) << "a reorder stays allowed";
    view().setReadOnly(false);
    // TOP and then CHILD are marked alterable only by the drawn editor. With either end of the
    // move held by that editor, the move from TOP into CHILD is refused.
    for (const std::string owner : {"TOP", "CHILD"}) {
        SCOPED_TRACE(owner);
        {
            // The guard with false keeps the change in the model only. Its scope ends before the
            // drag, so the drag runs without it.
            const NOLDATALAYER::CNOLSrcUpdateGuard modelOnly(false);
            object(owner)->setAsAlterableBy(CNOLDsgnObj::EDITOR_DRAWN);
        }
        ASSERT_TRUE(drag({"FU1"}, true));
        EXPECT_FALSE(canDrop("U9", true));
        // This guard lasts to the end of the loop body and wraps the handing back of TOP or CHILD
        // to the table editor.
        const NOLDATALAYER::CNOLSrcUpdateGuard modelOnly(false);
        object(owner)->setAsAlterableBy(CNOLDsgnObj::EDITOR_TABLE);
    }
    // After every refused drop, FU1 still lies in TOP.
    EXPECT_EQ(data().getObject(uid("FU1"))->getParent()->getUID(), uid("TOP"));
}

} // namespace

} // namespace NOL::TEST::DragDropTest
