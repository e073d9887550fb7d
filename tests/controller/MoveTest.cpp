/*
 * Tests moving instances and groups from one block into another with moveInstancesAcrossHierarchy.
 * The helpers find an instance by name in a block across four instance kinds, then read the nets
 * on one of its pins or the groups it belongs to. A file-scope map holds group identities by name.
 * The fixture clears it, and row preparations and group() fill it. list resolves each name through
 * that map first, and otherwise as an instance on TOP. walk replays undo or redo inside a
 * transaction followed by a refresh, so the group rows and the refused-removal test can compare
 * model snapshots.
 */
#include "controller/NOLControllerImpl.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataHelpers.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLFindConnected.h"
#include "tests/controller/ConnectTestSupport.h"
#include "tests/support/OperationHarness.h"
#include "tests/support/SignalFixture.h"

#include "history/NOLDataFuncRun.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace NOL::TEST::MoveTest {

namespace {

using namespace NOLDATALAYER;
using namespace connect;
using NOLCTRL::UIDList;

// The instance of that name in the block, of any instance kind.
CNOLDsgnObj* instanceIn(H& h, const std::string& name, const std::string& block) {
    // Kinds are tried in this order and the first match wins, so a component named like a symbol
    // in the same block hides the symbol.
    for (const CNOLObjectType* kind : std::vector<const CNOLObjectType*>{&CNOLDsgnComp::isType, &CNOLDsgnSymbol::isType,
                                                                         &CNOLDsgnFub::isType, &CNOLDsgnFPGA::isType})
        if (CNOLDsgnObj* found = connectedNamed(h, name, *kind, block))
            return found;
    // Null when no kind has the name. Callers pass this on unchecked, as netsOf does to
    // findPinByName.
    return nullptr;
}

std::vector<std::string> namesOn(const CNOLDsgnObj* object, const CNOLObjectType& kind) {
    std::vector<std::string> names;
    // A null object gives an empty list, so a pin or instance that was not found reads as having
    // no connections.
    if (!object)
        return names;
    CNOLDsgnObjIters range;
    object->getConnect(range, kind);
    for (auto it = range.first; it != range.last; ++it)
        names.push_back((*it)->getName());
    return names;
}

std::vector<std::string> netsOf(H& h, const std::string& owner, const std::string& pin, const std::string& block) {
    return namesOn(findPinByName(&h.data, instanceIn(h, owner, block), pin), CNOLDsgnNet::isType);
}

std::set<std::string> groupsOf(const CNOLDsgnObj* object) {
    const std::vector<std::string> names = namesOn(object, CNOLDsgnGroup::isType);
    // A set ignores connection order and repeats, so a check states only which groups there are.
    return std::set<std::string>(names.begin(), names.end());
}

bool isLive(const CNOLDsgnObj* object) {
    return object && object->getStateEdit() != CNOLDsgnObj::EDIT_DELETED;
}

// Compares the collected output texts with the expected ones and hands the move's answer back
// unchanged. This lets a row's operation return it in one expression.
bool says(H& h, bool answer, const std::vector<std::string>& expected) {
    EXPECT_EQ(textsOf(h.takeOutput()), expected);
    return answer;
}

// Components of definitions of their own placed on TOP by a host client, with the echo applied; the model is then
// held for the changes that follow.
void placed(H& h, std::initializer_list<const char*> labels, std::initializer_list<std::pair<const char*, int>> pins) {
    // Syncing on both sides of the host's writes means the model starts current and then applies
    // the echo of the placements. The writer is scoped so it is gone before the second sync.
    h.sync();
    {
        HostWriter host(h);
        for (const char* label : labels)
            host.place(label, pins);
    }
    h.sync();
}

// Groups made by the rows, by name.
std::map<std::string, CNOLObjectUID> groups;

class MoveTest : public ::testing::Test, public OperationHarness {
public:
    // The map is at file scope and so outlives each fixture. Clearing it here keeps one test's
    // groups from leaking into the next.
    MoveTest() { groups.clear(); }

    UIDList list(const std::vector<std::string>& names) {
        UIDList uids;
        for (const std::string& name : names)
            uids.push_back(groups.count(name) ? groups.at(name) : uidOf(instanceIn(*this, name, "TOP")));
        return uids;
    }
    bool move(const std::vector<std::string>& names, const std::string& target, bool keep,
              const std::string& container = "") {
        // An empty container name becomes an empty identity. A non-empty name must already be in
        // groups, since at() throws otherwise.
        return controller.moveInstancesAcrossHierarchy(list(names), uid(target), keep,
                                                       container.empty() ? CNOLObjectUID() : groups.at(container));
    }
    void group(const std::string& name, const std::vector<std::string>& members, const std::string& parent = "TOP") {
        // groups[name] inserts an empty entry first, so createGroup can write the new group's
        // identity into it. A parent is looked up among groups before records, which lets a group
        // be nested in another group.
        ASSERT_TRUE(controller.createGroup(groups.count(parent) ? groups.at(parent) : uid(parent), list(members), name,
                                           groups[name]));
    }
    CNOLDsgnObj* groupObject(const std::string& name) { return data.getObject(groups.at(name)); }
    // Undoes or redoes the last operation as the application's commands do.
    void walk(bool (NOLHISTORY::CNOLHistory::*step)() noexcept) {
        // Undo and redo run inside a transaction and are followed by a refresh, so the model
        // reflects the replayed change before it is compared.
        EXPECT_TRUE(controller.beginTransaction());
        (history.*step)();
        EXPECT_TRUE(controller.commitTransaction());
        controller.RefreshData();
    }
};

TEST_F(MoveTest, MovesSurviveEchoUndoAndRedo) {
    // Static so the rows' captureless lambdas can share it between a row's preparation and its
    // check.
    static CNOLObjectUID oldX1;
    const std::vector<OperationRow> rows = {
        {"an instance into its own block with its group as container: it stays and rejoins the group",
         [](H& h) {
             // Recording X1's identity before the move lets the check prove it is the same object
             // afterwards, not a copy. Registering GI lets move name it as the container.
             oldX1 = h.uid("X1");
             groups["GI"] = h.uid("GI");
         },
         [](H& h) { return says(h, static_cast<MoveTest&>(h).move({"X1"}, "TOP", true, "GI"), {}); },
         true,
         {},
         [](H& h) {
             EXPECT_EQ(uidOf(instanceIn(h, "X1", "TOP")), oldX1);
             EXPECT_EQ(groupsOf(instanceIn(h, "X1", "TOP")), std::set<std::string>{"GI"});
         }},
        {"an instance into its own block without a container: it leaves its group",
         {},
         [](H& h) { return says(h, static_cast<MoveTest&>(h).move({"U1"}, "TOP", true), {}); },
         true,
         {},
         [](H& h) {
             EXPECT_TRUE(groupsOf(instanceIn(h, "U1", "TOP")).empty());
             // Rows share one design and run in order. X1 is in GI here only because the first row
             // put it back.
             EXPECT_EQ(groupsOf(instanceIn(h, "X1", "TOP")), std::set<std::string>{"GI"});
         }},
        {"keeping connectivity: each pin on the net of its old name, unconnected pins left so",
         {},
         [](H& h) { return says(h, static_cast<MoveTest&>(h).move({"U1"}, "CHILD", true), {}); },
         true,
         {},
         [](H& h) {
             EXPECT_EQ(instanceIn(h, "U1", "TOP"), nullptr);
             ASSERT_NE(instanceIn(h, "U1", "CHILD"), nullptr);
             EXPECT_EQ(netsOf(h, "U1", "A", "CHILD"), std::vector<std::string>{"N1"});
             // N1 in CHILD is expected to be global, and U1's pin A lands on it by the name of its
             // old net.
             EXPECT_TRUE(isGlobal(net(h, "N1", "CHILD")));
             EXPECT_TRUE(netsOf(h, "U1", "B", "CHILD").empty());
         }},
        {"a wide pin with two nets and a pin on a bus: all rebuilt",
         [](H& h) {
             // WB gets two pins two bits wide: W for two nets, and Q for the bus DATA[1:0].
             placed(h, {"WB"}, {{"W", 2}, {"Q", 2}});
             const CNOLDataBusyGuard busy(&h.data);
             const CNOLObjectUID wb = uidOf(instanceIn(h, "WB", "TOP"));
             CNOLObjectUID m1, m2;
             EXPECT_TRUE(h.controller.createNet(h.uid("TOP"), "M1", m1));
             EXPECT_TRUE(h.controller.createNet(h.uid("TOP"), "M2", m2));
             // Only the first net goes through the controller. The second is joined below with
             // data functions because connectSignalToSlot refuses it.
             EXPECT_TRUE(h.controller.connectSignalToSlot(m1, wb, "W"));
             // A second net on a wide pin is written as the host's tools do: the connection primitive refuses it.
             const CNOLObjectUID w = uidOf(findPinByName(&h.data, instanceIn(h, "WB", "TOP"), "W"));
             EXPECT_TRUE(h.impl().publicCall([&] {
                 return h.impl().runDirect([&] {
                     // The connection is written from both ends: pin to net with true, and net to
                     // pin with false. The && skips the second if the first fails.
                     return runConnectFunc(&h.data, h.impl().getDispatcher(), true, w, m2) &&
                            runConnectFunc(&h.data, h.impl().getDispatcher(), false, m2, w);
                 });
             }));
             EXPECT_TRUE(h.controller.connectSignalToSlot(h.uid("DATA[1:0]"), wb, "Q"));
         },
         [](H& h) {
             // The removal lets go of the sub-bus the pin held through its bus.
             return says(h, static_cast<MoveTest&>(h).move({"WB"}, "CHILD", true),
                         {"(338) [Pin Q] Object is already disconnected BusDATA[0:0]"});
         },
         true,
         {},
         [](H& h) {
             // Both nets are expected back on W in the order M1, M2.
             EXPECT_EQ(netsOf(h, "WB", "W", "CHILD"), (std::vector<std::string>{"M1", "M2"}));
             const CNOLDsgnPin* q = findPinByName(&h.data, instanceIn(h, "WB", "CHILD"), "Q");
             EXPECT_EQ(namesOn(q, CNOLDsgnBus::isType), std::vector<std::string>{"DATA[1:0]"});
             const std::vector<std::string> members = namesOn(q, CNOLDsgnNet::isType);
             // Q's member nets are compared as a set, so their order does not matter. Q must also
             // hold the bus itself.
             EXPECT_EQ(std::set<std::string>(members.begin(), members.end()),
                       (std::set<std::string>{"DATA[1]", "DATA[0]"}));
         }},
        {"a functional block keeping connectivity: its pin on the net of the pin's name, its direction kept",
         {},
         [](H& h) {
             // The move still succeeds, with a notice that pin X already exists as a net in CHILD.
             return says(h, static_cast<MoveTest&>(h).move({"FU1"}, "CHILD", true),
                         {"(335) [Pin X] Object already exists. "});
         },
         true,
         {},
         [](H& h) {
             EXPECT_EQ(instanceIn(h, "FU1", "TOP"), nullptr);
             EXPECT_EQ(netsOf(h, "FU1", "X", "CHILD"), std::vector<std::string>{"X"});
             // SLOT_MAX is a starting value that no real pin has, so a getTypeSlot that writes
             // nothing fails the comparison.
             CNOLDsgnSlot::enumSlotType direction = CNOLDsgnSlot::SLOT_MAX;
             findPinByName(&h.data, instanceIn(h, "FU1", "CHILD"), "X")->getTypeSlot(direction);
             EXPECT_EQ(direction, CNOLDsgnSlot::SLOT_BIDIRECTIONAL);
         }},
        {"a target under the instance's own definition block",
         {},
         [](H& h) {
             // CHILD lies under X2's own definition block, so the move is refused with both errors
             // and X2 stays on TOP.
             return says(h, static_cast<MoveTest&>(h).move({"X2"}, "CHILD", true),
                         {"Error: (204) [Block ] Object cannot be created. ",
                          "Error: (500) [Block ] Cannot move instances accross hierarchy."});
         },
         false,
         {},
         [](H& h) { EXPECT_NE(instanceIn(h, "X2", "TOP"), nullptr); }},
    };
    for (const OperationRow& row : rows)
        run(row);
}

// Groups move with their members, placed again in the target block: the group survives and keeps one parent. A group
// of a block below the top is not loaded afresh from the database, so these rows check the model, undo and redo.
TEST_F(MoveTest, GroupsMoveWithTheirMembers) {
    // Rows for moves with keep false: prepare builds the group, moved names what is moved to
    // CHILD, and changes checks the model right after the move.
    struct Row {
        const char* what;
        std::function<void(MoveTest&)> prepare;
        std::vector<std::string> moved;
        std::function<void(MoveTest&)> changes;
    };
    const std::vector<Row> rows = {
        {"a group of several instances",
         [](MoveTest& t) {
             placed(t, {"GA1", "GA2"}, {{"P", 1}});
             t.group("GM", {"GA1", "GA2"});
         },
         {"GM"},
         [](MoveTest& t) {
             ASSERT_TRUE(isLive(t.groupObject("GM")));
             // The group's parent must be the CHILD block itself, so the group is placed again
             // rather than left pointing at TOP.
             EXPECT_EQ(t.groupObject("GM")->getParent(), t.loaded("CHILD"));
             for (const char* name : {"GA1", "GA2"}) {
                 EXPECT_EQ(instanceIn(t, name, "TOP"), nullptr) << name;
                 EXPECT_EQ(groupsOf(instanceIn(t, name, "CHILD")), std::set<std::string>{"GM"}) << name;
             }
         }},
        {"a group of one",
         [](MoveTest& t) {
             placed(t, {"GO1"}, {{"P", 1}});
             t.group("GO", {"GO1"});
         },
         {"GO"},
         [](MoveTest& t) {
             ASSERT_TRUE(isLive(t.groupObject("GO")));
             EXPECT_EQ(t.groupObject("GO")->getParent(), t.loaded("CHILD"));
             EXPECT_EQ(groupsOf(instanceIn(t, "GO1", "CHILD")), std::set<std::string>{"GO"});
         }},
        {"a nested group moved out of its parent group",
         [](MoveTest& t) {
             placed(t, {"GN1", "GN2"}, {{"P", 1}});
             t.group("GNI", {"GN1"});
             t.group("GN", {"GNI", "GN2"});
         },
         {"GNI"},
         [](MoveTest& t) {
             EXPECT_EQ(t.groupObject("GNI")->getParent(), t.loaded("CHILD"));
             // The inner group leaves GN, while GN2, which was not moved, stays in GN on TOP.
             EXPECT_FALSE(t.groupObject("GN")->isConnect(groups.at("GNI")));
             EXPECT_EQ(groupsOf(instanceIn(t, "GN1", "CHILD")), std::set<std::string>{"GNI"});
             EXPECT_EQ(groupsOf(instanceIn(t, "GN2", "TOP")), std::set<std::string>{"GN"});
         }},
        {"a nested group moved with its parent",
         [](MoveTest& t) {
             placed(t, {"GP1", "GP2"}, {{"P", 1}});
             t.group("GPI", {"GP1"});
             t.group("GP", {"GPI", "GP2"});
         },
         {"GP"},
         [](MoveTest& t) {
             EXPECT_EQ(t.groupObject("GP")->getParent(), t.loaded("CHILD"));
             // A group moved with its parent keeps its nesting: GPI's parent is still GP, and GP
             // still holds it.
             EXPECT_EQ(t.groupObject("GPI")->getParent(), t.groupObject("GP"));
             EXPECT_TRUE(t.groupObject("GP")->isConnect(groups.at("GPI")));
             EXPECT_EQ(groupsOf(instanceIn(t, "GP1", "CHILD")), std::set<std::string>{"GPI"});
             EXPECT_EQ(groupsOf(instanceIn(t, "GP2", "CHILD")), std::set<std::string>{"GP"});
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.prepare(*this);
        sync();
        // The busy guard covers the rest of the iteration: the move, the checks, and the undo and
        // redo walks.
        const CNOLDataBusyGuard busy(&data);
        controller.RefreshData();
        // Discards the output left by the preparation, so the check after the move sees only the
        // move's output.
        takeOutput();
        const ModelState start = modelOf(data);
        EXPECT_TRUE(move(row.moved, "CHILD", false));
        EXPECT_EQ(takeOutput(), std::vector<std::string>());
        row.changes(*this);
        // Refreshing before the snapshot means the redo is compared with the same refreshed state
        // that walk produces.
        controller.RefreshData();
        const ModelState result = modelOf(data);
        walk(&NOLHISTORY::CNOLHistory::undo);
        EXPECT_EQ(differences(modelOf(data), start), "") << "undone";
        walk(&NOLHISTORY::CNOLHistory::redo);
        EXPECT_EQ(differences(modelOf(data), result), "") << "redone";
    }
}

// A removal of the old instance that the database refuses fails the whole move: both instances kept would be a
// copy.
TEST_F(MoveTest, ARefusedRemovalOfTheOldInstanceUndoesTheMove) {
    const CNOLDataBusyGuard busy(&data);
    takeOutput();
    const ModelState before = modelOf(data);
    const Quarry::ScopedFaults faults;
    // Every RemoveComp call is refused, not just the first one. The removal therefore cannot
    // succeed on any attempt within the move.
    Quarry::Faults::FailAlways("IBlock::RemoveComp");
    EXPECT_FALSE(controller.moveInstancesAcrossHierarchy({uid("U1")}, uid("CHILD"), true, CNOLObjectUID()));
    const std::vector<std::string> texts = textsOf(takeOutput());
    ASSERT_FALSE(texts.empty());
    // Earlier texts may vary, so only the final one, the move's own error, is pinned.
    EXPECT_EQ(texts.back(), "Error: (500) [Block ] Cannot move instances accross hierarchy.");
    // Faults are cleared before the refresh and the database check, so those reads are not
    // refused.
    Quarry::Faults::ClearAll();
    controller.RefreshData();
    EXPECT_EQ(differences(modelOf(data), before), "");
    // No U1 may remain in CHILD. Otherwise the failed move would have left a copy beside the kept
    // original.
    EXPECT_EQ(instanceIn(*this, "U1", "CHILD"), nullptr);
    expectDatabaseAgrees(*this, "after the refused removal");
}

} // namespace

} // namespace NOL::TEST::MoveTest
