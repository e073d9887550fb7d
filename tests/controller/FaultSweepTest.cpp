#include "tests/support/FaultSweep.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/controller/SignalTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <vector>

namespace NOL::TEST {
namespace {

using F = SweepFixture;

NOLCTRL::UIDList uids(F& h, std::initializer_list<const char*> names) {
    NOLCTRL::UIDList out;
    for (const char* name : names)
        out.push_back(h.uid(name));
    return out;
}

// The net of TOP of that name.
NOLDATALAYER::CNOLObjectUID netOnTop(F& h, const char* name) {
    const NOLDATALAYER::CNOLDsgnObj* net = connectedNamed(h, name, NOLDATALAYER::CNOLDsgnNet::isType);
    EXPECT_NE(net, nullptr) << name;
    return net ? net->getUID() : NOLDATALAYER::CNOLObjectUID();
}

// A new net NY on the pin Y of FB1, one of the two instances of the functional block FB; renamed to NZ with it.
void netOnFunctionalBlockPin(F& h, bool renamed) {
    NOLCTRL::UIDList made;
    ASSERT_TRUE(h.controller.createNets(h.uid("TOP"), {"NY"}, made));
    ASSERT_TRUE(h.controller.connectSignalToSlot(made.front(), h.uid("FB1"), "Y"));
    if (renamed) {
        ASSERT_TRUE(h.controller.renameObject(made.front(), "NZ"));
    }
}

// The editing operations, each with every call it makes to the database refused in turn, then its undo and its redo
// the same way.
std::vector<SweepOperation> settledOperations() {
    return {
        {"rename net", {}, [](F& h) { return h.controller.renameObject(h.uid("A"), "A2"); }},
        {"rename port", {}, [](F& h) { return h.controller.renameObject(h.uid("IN"), "IN2"); }},
        {"connect", {}, [](F& h) { return h.controller.connectSignalToSlot(h.uid("A"), h.uid("U1"), "B"); }},
        {"disconnect", {}, [](F& h) { return h.controller.disconnectSignalFromSlot(h.uid("N1"), h.uid("U1"), "A"); }},
        {"group",
         {},
         [](F& h) {
             NOLDATALAYER::CNOLObjectUID out;
             return h.controller.createGroup(h.uid("TOP"), uids(h, {"X2"}), "GNEW", out);
         }},
        {"delete",
         {},
         [](F& h) {
             return h.controller.deleteObjects(uids(h, {"B", "U1"}));
         }},
        {"create nets",
         {},
         [](F& h) {
             NOLCTRL::UIDList out;
             return h.controller.createNets(h.uid("TOP"), {"S1", "S2"}, out);
         }},
        {"net text command", {}, [](F& h) { return h.controller.executeAddNetCommand("T1 T2", h.uid("TOP")); }},
        {"bus text command", {}, [](F& h) { return h.controller.executeAddBusCommand("Q[1:0]", h.uid("TOP")); }},
        {"rename bus", {}, [](F& h) { return h.controller.renameObject(h.uid("DATA[1:0]"), "D[1:0]"); }},
        {"rename pin", {}, [](F& h) { return h.controller.renameObject(h.uid("FB1.Y"), "Y2"); }},
        // The other instance's pin keeps its old name, and goes with the definition's pin all the same.
        {"rename a functional block's net", [](F& h) { netOnFunctionalBlockPin(h, false); },
         [](F& h) { return h.controller.renameObject(netOnTop(h, "NY"), "NZ"); }},
        {"delete a renamed functional block's net", [](F& h) { netOnFunctionalBlockPin(h, true); },
         [](F& h) { return h.controller.deleteObjects({netOnTop(h, "NZ")}); }},
        {"expose", {}, [](F& h) { return h.controller.exposeComponentPins(h.uid("X1"), true); }, true},
        {"paste", [](F& h) { ASSERT_TRUE(h.controller.copyObjects(uids(h, {"U1"}))); },
         [](F& h) {
             NOLCTRL::UIDList out;
             return h.controller.pasteObjects(h.uid("TOP"), false, false, out);
         },
         true},
        // The host's symbol conversion, which the fixture fakes outside any transaction, is made before: a port of
        // each direction already stands.
        {"create ports",
         [](F& h) {
             NOLCTRL::UIDList out;
             ASSERT_TRUE(h.controller.createPorts(
                 h.uid("TOP"),
                 {{"Z1", NOLDATALAYER::CNOLDsgnSlot::SLOT_INPUT}, {"Z2", NOLDATALAYER::CNOLDsgnSlot::SLOT_OUTPUT}},
                 out));
         },
         [](F& h) {
             NOLCTRL::UIDList out;
             return h.controller.createPorts(
                 h.uid("TOP"),
                 {{"Q1", NOLDATALAYER::CNOLDsgnSlot::SLOT_INPUT}, {"Q2", NOLDATALAYER::CNOLDsgnSlot::SLOT_OUTPUT}},
                 out);
         }},
    };
}

// A re-level: every refused call leaves it whole or undone, a refused pin of a cut global net included.
SweepOperation reLevel() {
    return {"re-level", {}, [](F& h) {
                NOLDATALAYER::CNOLObjectUID out;
                return h.controller.doReLeveling(uids(h, {"U1"}), h.uid("TOP"), "SUBL", out);
            }};
}

// The grid's commands over several objects run their operations as one: a refused call anywhere leaves every object
// as it was. (Pin exposure passes over a pin it cannot make, as the single expose above shows, so its runs over
// several instances are left out.)
std::vector<SweepOperation> commandsAsOne() {
    return {
        {"disconnect two instances as one",
         {},
         [](F& h) {
             return h.controller.runAsOne([&] {
                 return h.controller.disconnectNetsFromInstance(h.uid("U1")) &&
                        h.controller.disconnectNetsFromInstance(h.uid("X1"));
             });
         }},
        {"clear and fill two cells as one",
         {},
         [](F& h) {
             return h.controller.runAsOne([&] {
                 return h.controller.disconnectSignalFromSlot(h.uid("N1"), h.uid("U1"), "A") &&
                        h.controller.connectSignalToSlot(h.uid("A"), h.uid("U1"), "B");
             });
         }},
    };
}

// A cut and the grid's deletion of selected heads: every object the controller lets go goes, or none does; a
// member of a differential pair is passed over with its warning, which a refused run may add to its reason.
std::vector<SweepOperation> deletions() {
    const auto removable = [](F& h, std::initializer_list<const char*> names) {
        NOLCTRL::UIDList out;
        for (const char* name : names)
            if (h.controller.canRemoveObject(h.uid(name), true))
                out.push_back(h.uid(name));
        return out;
    };
    return {
        {"cut",
         {},
         [](F& h) {
             return h.controller.cutObjects(uids(h, {"X2", "N1"}));
         }},
        {"delete selected heads",
         {},
         [removable](F& h) {
             const NOLCTRL::UIDList objects = removable(h, {"B", "CLK_P", "DATA[0]"});
             return !objects.empty() && h.controller.deleteObjects(objects);
         }},
    };
}

// The operations that add records to a block (instances, nets, buses, ports) or to the design (a functional block's
// definition and block): a record whose adding fails is removed again, or the edit is not committed.
std::vector<SweepOperation> adding() {
    std::vector<SweepOperation> out;
    for (const SweepOperation& operation : settledOperations())
        for (const char* what : {"paste", "create nets", "bus text command", "create ports", "expose"})
            if (operation.what == what)
                out.push_back(operation);
    out.push_back({"create functional block", {}, [](F& h) {
                       NOLDATALAYER::CNOLObjectUID out;
                       return h.controller.createFub("FNEW", h.uid("TOP"), true, out);
                   }});
    return out;
}

// Sweeps each operation with its undo and redo, the operation alone, and the undo and redo alone; `inARow` calls are
// refused in a row in each run.
void sweep(const std::vector<SweepOperation>& operations, const std::vector<SweepOperation>& alone = {},
           const std::vector<SweepOperation>& undoAndRedoAlone = {}, int inARow = 1, FaultSweep sweep = {}) {
    sweep.refuseInARow(inARow);
    const char* only = std::getenv("NOL_SWEEP_ONLY"); // one operation by name, when looking into a fault
    const auto chosen = [only](const SweepOperation& operation) { return !only || operation.what == only; };
    for (const SweepOperation& operation : operations)
        if (chosen(operation))
            sweep.sweepWithUndoAndRedo(operation);
    for (const SweepOperation& operation : alone)
        if (chosen(operation))
            sweep.sweep(operation);
    for (const SweepOperation& operation : undoAndRedoAlone)
        if (chosen(operation))
            sweep.sweepUndoAndRedo(operation);
    std::cout << "fault sweep: " << sweep.figures() << std::endl;
    testing::Test::RecordProperty("sweep", testing::PrintToString(sweep.figures()));
}

TEST(FaultSweepTest, EveryRefusedCallLeavesModelAndDatabaseTogether) {
    sweep(settledOperations(), {reLevel()});
}

TEST(FaultSweepTest, CommandsOverSeveralObjectsAreWholeOrNotAtAll) {
    sweep(commandsAsOne());
}

TEST(FaultSweepTest, ADeletionGoesWholeOrNotAtAll) {
    sweep(deletions());
}

// A failure that repeats: the clean-up of a record whose adding failed (its index refused, then asked again) meets the
// same refusal. The record is removed by what the adding holds, or the edit is refused and rolled back; an edit that
// passes over the failed item never answers true with a record behind that the model does not hold.
TEST(FaultSweepTest, TwoRefusalsInARowLeaveNoRecordBehind) {
    sweep({}, adding(), {}, 2);
}

// A refused commit or step whose rollback is refused as well leaves the failed work open in the database. The next
// edit takes it back before it begins: refused with its reason while the rollback stays refused, committed once it
// goes through, on this sheet or a second one; never answered true and lost. The model, and a second client
// following the edits, then agree with the design as stored. An edit, its undo and its redo, each refused from the
// calls of its commit on (the whole walk of two refusals in a row over the adding edits runs above).
TEST(FaultSweepTest, ARefusedRollbackIsTakenBackBeforeTheNextEdit) {
    std::vector<SweepOperation> walked;
    for (const SweepOperation& operation : settledOperations())
        if (operation.what == "create nets")
            walked.push_back(operation);
    FaultSweep commits;
    commits.refuseOnlyTheLast(3);
    commits.followWithSecondClient();
    sweep(walked, {}, {}, 2, commits);
}

// The undo and the redo of a re-level: a refused commit walks the model back without loading the block the database
// holds again beside the one the walk made.
TEST(FaultSweepTest, AnUndoneOrRedoneReLevelIsWholeOrNotAtAll) {
    sweep({}, {}, {reLevel()});
}

} // namespace
} // namespace NOL::TEST
