#include "datastore/NOLData.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnGroup.h"
#include "platform/quarry/Quarry.h"
#include "tests/support/HeldReports.h"
#include "tests/support/OperationHarness.h"
#include "tests/support/SignalFixture.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace NOL::TEST::GroupTest {

namespace {

using namespace NOLDATALAYER;
using NOLCTRL::UIDList;

// The names of the objects connected to an object, of one kind or (default) of every kind.
std::set<std::string> connectedNames(const CNOLDsgnObj* object, const CNOLObjectType& kind = CNOLObjectType()) {
    std::set<std::string> names;
    CNOLDsgnObjIters range;
    object->getConnect(range, kind);
    for (auto it = range.current; it != range.last; ++it)
        names.insert((*it)->getName());
    return names;
}

// Design names for the lists: the fixture's records, and the groups a test made under the names it gave them.
class GroupNames {
public:
    explicit GroupNames(ControllerFixture& fixture) : m_fixture(fixture) {}

    CNOLObjectUID operator()(const std::string& name) {
        // A record's identity is kept from the first look-up: an erased object is no longer found by its record.
        const auto made = m_made.find(name);
        return made != m_made.end() ? made->second : m_made[name] = m_fixture.uid(name);
    }
    UIDList list(const std::vector<std::string>& names) {
        UIDList uids;
        for (const std::string& name : names)
            uids.push_back((*this)(name));
        return uids;
    }
    CNOLObjectUID& made(const std::string& name) { return m_made[name]; }
    CNOLDsgnObj* object(const std::string& name) { return m_fixture.data.getObject((*this)(name)); }
    bool deleted(const std::string& name) {
        const CNOLDsgnObj* found = object(name);
        return !found || found->getStateEdit() == CNOLDsgnObj::EDIT_DELETED;
    }
    std::string parentOf(const std::string& name) {
        const CNOLDsgnObj* parent = object(name)->getParent();
        return parent ? parent->getName() : "";
    }
    std::set<std::string> groupsOf(const std::string& name) {
        return connectedNames(object(name), CNOLDsgnGroup::isType);
    }
    std::set<std::string> contentsOf(const std::string& name) { return connectedNames(object(name)); }
    // Whether the design holds the group, so that it is found at design level.
    bool atDesignLevel(const std::string& name) { return m_fixture.data.getDesign()->isConnect((*this)(name)); }

private:
    ControllerFixture& m_fixture;
    std::map<std::string, CNOLObjectUID> m_made;
};

// ---- Queries ----------------------------------------------------------------------------------------------------

// The shared design: G1 (TOP) holds the pair CLK and the group G2, which holds N1; GI (TOP) holds U1 and X1.
// DATA[1] and DATA[0] lie in the bus DATA[1:0] (DATA[0] also in DATA[0:0]); A and B are a pair. CHILD is loaded
// beside TOP for the rows that span two blocks.
class GroupQueryTest : public ::testing::Test, public ControllerFixture {
public:
    GroupQueryTest() {
        CNOLObjectUID child;
        EXPECT_TRUE(data.openTopBlock(idx.at("CHILD"), child));
        takeOutput();
    }

    struct Row {
        const char* what;
        std::string target; // "" is the null identity
        std::vector<std::string> list;
        bool answer;
    };
    void check(const std::vector<Row>& rows,
               bool (NOLCTRL::CNOLController::*query)(const CNOLObjectUID&, const UIDList&) const) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            const CNOLObjectUID target = row.target.empty() ? CNOLObjectUID() : names(row.target);
            EXPECT_EQ((controller.*query)(target, names.list(row.list)), row.answer);
            // The grid asks for every command status: a query writes nothing.
            EXPECT_EQ(takeOutput(), std::vector<std::string>());
        }
    }

    GroupNames names{*this};
};

TEST_F(GroupQueryTest, CanCreateGroup) {
    check(
        {
            {"one net, null parent", "", {"DATA[1]"}, true},
            {"under a component", "U1", {"X2"}, false},
            {"an empty list", "TOP", {}, false},
            {"instances of no group", "TOP", {"X2", "FB1"}, true},
            {"a signal group, then a net of its first group", "TOP", {"G1", "N1"}, true},
            {"a signal group, then a component", "TOP", {"G1", "X2"}, false},
            {"a component, then a signal group (ruled: mixed)", "TOP", {"X2", "G2"}, false},
            {"a net with a component (ruled: mixed)", "TOP", {"DATA[1]", "X2"}, false},
            {"a net in a pair second", "TOP", {"DATA[1]", "A"}, false},
            {"a pair's net alone", "TOP", {"CLK_N"}, false},
            {"nets of one first bus", "TOP", {"DATA[1]", "DATA[0]"}, true},
            {"a net in a bus after a first object in none", "TOP", {"DATA[1:0]", "DATA[1]"}, false},
            {"a net of another first group", "TOP", {"U1", "X2"}, false},
            {"a block second", "TOP", {"X2", "TOP"}, false},
            {"a pin second", "TOP", {"X2", "U1.A"}, false},
            {"a port second", "TOP", {"DATA[1]", "IN"}, false},
            {"a group into itself", "G1", {"G1"}, false},
            {"a group into its descendant", "G2", {"G1"}, false},
            {"objects of two blocks (ruled)", "", {"X2", "U9"}, false},
            {"a parent in another block (ruled)", "CHILD", {"X2"}, false},
            {"under a group, in its block", "GI", {"X2"}, true},
        },
        &NOLCTRL::CNOLController::canCreateGroup);
}

TEST_F(GroupQueryTest, CanAddToGroup) {
    check(
        {
            {"a free instance into an instance group", "GI", {"X2", "FB1"}, true},
            {"a net into a signal group", "G2", {"N1"}, true},
            {"a net that belongs to a bus", "G2", {"DATA[1]"}, false},
            {"a bus into an instance group", "GI", {"DATA[1:0]"}, false},
            {"a target that is not a group", "TOP", {"X2"}, false},
            {"a group into itself", "G1", {"G1"}, false},
            {"a group into its descendant", "G2", {"G1"}, false},
            {"a nested group, second in the list", "G1", {"DATA[1:0]", "G2"}, false},
            {"a bus alone", "G1", {"DATA[1:0]"}, true},
            {"a pin second", "GI", {"X2", "U1.A"}, false},
            {"a port second", "G2", {"N1", "IN"}, false},
            {"a net with a component (ruled: mixed)", "GI", {"X2", "N1"}, false},
            {"objects of two blocks (ruled)", "GI", {"X2", "U9"}, false},
        },
        &NOLCTRL::CNOLController::canAddToGroup);
}

TEST_F(GroupQueryTest, CanUnGroup) {
    const struct {
        const char* what;
        std::vector<std::string> list;
        bool answer;
    } rows[] = {
        {"a nested group", {"G2"}, true},
        {"a group directly under a block", {"G1"}, false},
        {"a member of a group", {"U1"}, true},
        {"an instance of no group", {"X2"}, false},
        {"one member among others", {"X2", "FB1", "N1"}, true},
        {"a block", {"TOP"}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(controller.canUnGroup(names.list(row.list)), row.answer);
        EXPECT_EQ(takeOutput(), std::vector<std::string>());
    }
}

// ---- Changes ----------------------------------------------------------------------------------------------------

class GroupChangeTest : public ::testing::Test, public OperationHarness {
public:
    bool create(const std::string& parent, const std::vector<std::string>& list, const std::string& name) {
        return controller.createGroup(names(parent), names.list(list), name, names.made(name));
    }
    bool removeGroup(const std::string& name, bool keepEmptiedParents) {
        return impl().publicCall([&] { return impl().removeGroup(names(name), keepEmptiedParents); });
    }

    GroupNames names{*this};
};

// Each row is checked against the database's echo, undone and redone by the harness; each starts where the one
// before left off.
TEST_F(GroupChangeTest, GroupOperationsSurviveEchoUndoAndRedo) {
    using Set = std::set<std::string>;
    const std::vector<OperationRow> rows = {
        {"createGroup of two bus nets",
         {},
         [this](OperationHarness&) {
             return create("TOP", {"DATA[1]", "DATA[0]"}, "GA");
         },
         true,
         {},
         [this](OperationHarness&) {
             EXPECT_EQ(names.contentsOf("GA"), (Set{"DATA[1]", "DATA[0]"}));
             EXPECT_EQ(names.groupsOf("DATA[1]"), Set{"GA"});
             EXPECT_EQ(names.parentOf("GA"), "TOP");
             EXPECT_TRUE(names.atDesignLevel("GA"));
             EXPECT_EQ(static_cast<CNOLDsgnGroup*>(names.object("GA"))->getTypeGroup(), CNOLDsgnGroup::GROUP_SIGNALS);
         }},
        {"createGroup of two nets from another group",
         {},
         [this](OperationHarness&) {
             return create("TOP", {"DATA[1]", "DATA[0]"}, "GB");
         },
         true,
         {},
         [this](OperationHarness&) {
             EXPECT_EQ(names.contentsOf("GB"), (Set{"DATA[1]", "DATA[0]"}));
             EXPECT_EQ(names.groupsOf("DATA[1]"), Set{"GB"});
             EXPECT_EQ(names.groupsOf("DATA[0]"), Set{"GB"});
             // Left in both directions; the old group stays, empty.
             EXPECT_EQ(names.contentsOf("GA"), Set{});
             EXPECT_FALSE(names.deleted("GA"));
         }},
        {"a refused createGroup (ruled: mixed)",
         {},
         [this](OperationHarness&) {
             return create("TOP", {"X2", "DATA[1:0]"}, "GM");
         },
         false,
         {"Error: (505) [Group GM] Object cannot be created. <!#!><severity>3</severity>"},
         [this](OperationHarness&) { EXPECT_TRUE(names.made("GM").isNull()); }},
        {"createGroup of a free instance",
         {},
         [this](OperationHarness&) { return create("TOP", {"X2"}, "GJ"); },
         true,
         {},
         [this](OperationHarness&) { EXPECT_EQ(names.contentsOf("GJ"), Set{"X2"}); }},
        {"addToGroup of an instance from another group",
         {},
         [this](OperationHarness&) { return controller.addToGroup(names("GJ"), names.list({"U1"})); },
         true,
         {},
         [this](OperationHarness&) {
             EXPECT_EQ(names.contentsOf("GJ"), (Set{"X2", "U1"}));
             EXPECT_EQ(names.groupsOf("U1"), Set{"GJ"});
             EXPECT_EQ(names.contentsOf("GI"), Set{"X1"});
         }},
        {"addToGroup of a group, which becomes nested",
         {},
         [this](OperationHarness&) { return controller.addToGroup(names("GJ"), names.list({"GI"})); },
         true,
         {},
         [this](OperationHarness&) {
             EXPECT_EQ(names.contentsOf("GJ"), (Set{"X2", "U1", "GI"}));
             EXPECT_EQ(names.parentOf("GI"), "GJ");
             EXPECT_EQ(names.contentsOf("GI"), Set{"X1"});
         }},
        {"a refused addToGroup",
         {},
         [this](OperationHarness&) { return controller.addToGroup(names("GJ"), names.list({"DATA[1:0]"})); },
         false,
         {"Error: (207) [Group GJ] Cannot add to Group <!#!><severity>3</severity>"},
         {}},
        {"removeFromGroup of the last member of a nested group",
         {},
         [this](OperationHarness&) { return controller.removeFromGroup(names.list({"X1"})); },
         true,
         {},
         [this](OperationHarness&) {
             // The member moves up, the emptied group is erased, the outer group stays.
             EXPECT_EQ(names.groupsOf("X1"), Set{"GJ"});
             EXPECT_TRUE(names.deleted("GI"));
             EXPECT_FALSE(names.atDesignLevel("GI"));
             EXPECT_EQ(names.contentsOf("GJ"), (Set{"X2", "U1", "X1"}));
         }},
        {"removeGroup (g, false) with one net, inside an outer group",
         {},
         [this](OperationHarness&) { return removeGroup("G2", false); },
         true,
         {},
         [this](OperationHarness&) {
             EXPECT_TRUE(names.deleted("G2"));
             EXPECT_EQ(names.groupsOf("N1"), Set{"G1"});
             EXPECT_FALSE(names.deleted("G1"));
             EXPECT_EQ(names.contentsOf("G1"), (Set{"CLK", "N1"}));
         }},
        {"a group erased earlier in the same operation",
         {},
         [this](OperationHarness&) {
             return impl().publicCall([&] {
                 return impl().runDirect(
                     [&] { return impl().removeGroup(names("GB"), false) && impl().removeGroup(names("GB"), false); });
             });
         },
         true,
         {},
         [this](OperationHarness&) {
             EXPECT_TRUE(names.deleted("GB"));
             EXPECT_EQ(names.groupsOf("DATA[1]"), Set{});
             EXPECT_EQ(names.groupsOf("DATA[0]"), Set{});
         }},
        {"a chain of emptied parents",
         [this](OperationHarness& h) {
             ASSERT_TRUE(create("TOP", {"GA"}, "GC"));
             ASSERT_TRUE(create("TOP", {"GC"}, "GD"));
             // Read once the echo of both is in, and while no echo is being applied.
             h.sync();
             const NOLDATALAYER::CNOLDataBusyGuard busy(&data);
             ASSERT_EQ(names.parentOf("GA"), "GC");
             ASSERT_EQ(names.parentOf("GC"), "GD");
         },
         [this](OperationHarness&) { return removeGroup("GA", false); },
         true,
         {},
         [this](OperationHarness&) {
             for (const char* group : {"GA", "GC", "GD"}) {
                 EXPECT_TRUE(names.deleted(group)) << group;
                 EXPECT_FALSE(names.atDesignLevel(group)) << group;
             }
         }},
    };
    for (const OperationRow& row : rows)
        run(row);
}

// The records the operation would touch are locked first: one held by a second session refuses the whole
// operation before anything is written.
TEST_F(GroupChangeTest, CreateGroupRefusedWhileASecondSessionHoldsAMember) {
    OtherClient other(designName);
    ASSERT_TRUE(other.hold(idx.at("FB1")));
    // The echo of the second session's lock is applied first, so that the comparison sees only the operation.
    sync();
    takeOutput();
    const ModelState before = modelOf(data);
    CNOLObjectUID out;
    EXPECT_FALSE(controller.createGroup(uid("TOP"), {uid("FB2"), uid("FB1")}, "GL", out));
    EXPECT_EQ(takeOutput(), std::vector<std::string>{std::string("(351) ") + MSG_OBJECTS_IN_USE});
    controller.RefreshData();
    EXPECT_EQ(differences(modelOf(data), before), "");
    EXPECT_EQ(connectedNames(loaded("FB1"), CNOLDsgnGroup::isType), std::set<std::string>());
    EXPECT_FALSE(history.canUndo());
    other.release();
    expectDatabaseAgrees(*this, "after the refusal");
}

// ---- Late reports -----------------------------------------------------------------------------------------------

// A member joins or leaves a group through the controller three times, each edit its own transaction; the database's
// report of the first reaches the model only after the second is stored, as the notification thread may take it
// under load, and the third edit is asked while the report of the second still waits. Each edit must be written:
// the third against the membership the database holds, not the one the late report described.
struct LateGroupCase {
    const char* what;
    const char* member;
    const char* group;
    bool firstJoins; // the edits join, leave, join (or leave, join, leave)
};

class LateGroupReport : public ::testing::TestWithParam<LateGroupCase>, public ControllerFixture {
public:
    LateGroupReport() {
        m_queue.addListener(&data);
        m_queue.start();
        EXPECT_TRUE(data.getSnapshot()->AddEventObserver(&m_observer));
        EXPECT_TRUE(data.getQRYPI().AddBroadcastObserver(&m_observer, 1));
    }
    ~LateGroupReport() override {
        m_queue.stop();
        data.getSnapshot()->RemoveEventObserver(&m_observer);
        data.getQRYPI().RemoveBroadcastObserver(&m_observer, 1);
    }

    // Waits until the reports handed on so far are applied: once the queue is empty, the batch that took the last
    // one ends when the data-busy lock is free.
    bool applied() {
        const auto deadline = std::chrono::steady_clock::now() + notificationTimeLimit;
        while (m_queue.getEventCount() != 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const NOLDATALAYER::CNOLDataBusyGuard busy(&data);
        return m_queue.getEventCount() == 0;
    }
    // Waits until every report so far is applied: a broadcast sent after them comes after their events.
    bool followed() {
        const std::string mark = "followed " + std::to_string(++m_marks);
        return host.SendBroadcast(1, 0, 0, mark) && m_queue.waitMark(mark) && applied();
    }
    // The edit, as the user asks it; its answer.
    bool edit(bool join) {
        const NOLDATALAYER::CNOLDataBusyGuard busy(&data);
        const bool done = join ? controller.addToGroup(names(GetParam().group), names.list({GetParam().member}))
                               : controller.removeFromGroup(names.list({GetParam().member}));
        controller.RefreshData();
        return done;
    }
    bool inGroupInModel() {
        const NOLDATALAYER::CNOLDataBusyGuard busy(&data);
        return names.object(GetParam().group)->isConnect(names(GetParam().member));
    }
    // Among the group's members, or, for a group, owned by it (the design's nested groups are held that way).
    bool inGroupInDatabase() {
        const Quarry::Index group = idx.at(GetParam().group);
        const Quarry::Index member = idx.at(GetParam().member);
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        Quarry::ListT<Quarry::Index> members;
        Quarry::Index owner;
        EXPECT_TRUE(host.GetSnapshotByName(snapshot, "main"));
        EXPECT_TRUE(snapshot->GetGroup(group)->GetListObjects(members));
        if (member.GetType() == Quarry::eObjectGroup) {
            EXPECT_TRUE(snapshot->GetGroup(member)->GetOwner(owner));
        }
        return std::find(members.begin(), members.end(), member) != members.end() || owner == group;
    }

    GroupNames names{*this};

private:
    std::shared_ptr<NOLTHREAD::CNOLSemaphore> m_semaphore = std::make_shared<NOLTHREAD::CNOLSemaphore>(0, 1000000);
    MarkingQueue m_queue{data.getDataBusy(), m_semaphore};
    NOLDATALAYER::CNOLQRYObserver m_observer{&m_queue, m_semaphore};
    int m_marks = 0;
};

TEST_P(LateGroupReport, EveryEditIsWrittenWhileAnEarlierReportComesLate) {
    SCOPED_TRACE(GetParam().what);
    const bool first = GetParam().firstJoins;
    if (inGroupInDatabase() == first) {
        // Where the member is in the group already, it leaves it first, as an earlier edit the model has followed.
        ASSERT_TRUE(edit(!first));
        ASSERT_TRUE(followed());
    }
    takeOutput();
    {
        HeldReports held;
        ASSERT_TRUE(edit(first));
        ASSERT_TRUE(edit(!first));
        ASSERT_TRUE(held.passOne());
        ASSERT_TRUE(applied());
        EXPECT_EQ(inGroupInModel(), !first) << "the late report put back a membership the database no longer holds";
        EXPECT_TRUE(edit(first));
        EXPECT_EQ(takeOutput(), std::vector<std::string>());
        EXPECT_EQ(inGroupInDatabase(), first) << "the third edit was not written";
    }
    ASSERT_TRUE(followed());
    EXPECT_EQ(inGroupInDatabase(), first);
    EXPECT_EQ(inGroupInModel(), first);
    const NOLDATALAYER::CNOLDataBusyGuard busy(&data);
    expectDatabaseAgrees(*this, "once every report is applied");
}

const LateGroupCase lateGroupCases[] = {
    {"an instance joins, leaves and joins", "X2", "GI", true},
    {"an instance leaves, joins and leaves", "U1", "GI", false},
    {"a nested group moves out, back in and out", "G2", "G1", false},
    {"a nested group moves in, out and back in", "G2", "G1", true},
};

INSTANTIATE_TEST_SUITE_P(Edits, LateGroupReport, testing::ValuesIn(lateGroupCases));

} // namespace

} // namespace NOL::TEST::GroupTest
