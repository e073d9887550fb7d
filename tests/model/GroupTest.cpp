// Groups: admission by the group's type, members written to the group record, owner, name and lock.

#include "datastore/NOLDataLayerError.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLQueryVisitors.h"
#include "tests/support/DataFixture.h"
#include "tests/support/InstanceFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::NOLDATALAYER::GroupTest {
namespace {

using TEST::DataFixture;
using TEST::InstanceFixture;
using TEST::raisedBy;

// Holds a guard built with false for the fixture's whole life. The write-through tests instead
// hold one built with true while they expect host group records to change.
struct ModelOnly : DataFixture {
    CNOLSrcUpdateGuard modelOnly{false};
};

// Checks code, message, detail and severity together; every error these tests expect has error
// severity.
void expectError(const CNOLDataLayerError& error, int code, const std::string& message, const std::string& detail) {
    EXPECT_EQ(error.getCode(), code);
    EXPECT_EQ(error.getMessage(), message);
    EXPECT_EQ(error.getDetail(), detail);
    EXPECT_EQ(error.getSeverity(), SEVERITY_ERROR);
}

// Copies the index part of the error's path into a vector so that it can be compared with expected
// record indices.
std::vector<Quarry::Index> pathOf(const CNOLDataLayerError& error) {
    return {error.getPath().second.begin(), error.getPath().second.end()};
}

// ---- admission --------------------------------------------------------------------------------------------------

using Maker = std::function<CNOLDsgnObj*(DataFixture&)>;

// Builds a T through the fixture, so the fixture owns it and the test keeps only a pointer.
template <class T>
Maker maker() {
    return [](DataFixture& f) { return f.make<T>(); };
}

// A group that already holds one member of the given kind, so that its type is 1 or 2.
Maker groupHolding(Maker member) {
    // Captures member by value, so the returned Maker can be called after the argument is gone;
    // group and member come from the same fixture.
    return [member](DataFixture& f) {
        CNOLDsgnGroup* group = f.make<CNOLDsgnGroup>();
        group->connectObj(member(f));
        return group;
    };
}

// Brings a new group to the type: 0 as it is, 1 with a net in it, 2 with a component in it.
void prepare(DataFixture& f, CNOLDsgnGroup& group, CNOLDsgnGroup::GroupType type) {
    // Type 0 needs nothing connected. Types 1 and 2 are reached by connecting one net or one
    // component. The assert ends the case if that connect did not give the type.
    if (type == CNOLDsgnGroup::GROUP_SIGNALS)
        group.connectObj(f.make<CNOLDsgnNet>());
    else if (type == CNOLDsgnGroup::GROUP_INSTANCES)
        group.connectObj(f.make<CNOLDsgnComp>());
    ASSERT_EQ(group.getTypeGroup(), type);
}

// Nets, buses and pairs go only into empty or signals groups. Components, FUBs, symbols and FPGAs
// go only into empty or instances groups. An empty group goes into any group, and a group that
// holds members goes only where its own type fits. A refusal throws nothing.
TEST(GroupAdmission, KindsFollowTheGroupsType) {
    struct Case {
        const char* kind;
        Maker make;
        // Admitted into a group of type 0, 1, 2.
        bool admitted[3];
        // The group's type after it took the object into an empty group.
        CNOLDsgnGroup::GroupType typeAfter;
    };
    const Case cases[] = {
        {"net", maker<CNOLDsgnNet>(), {true, true, false}, CNOLDsgnGroup::GROUP_SIGNALS},
        {"bus", maker<CNOLDsgnBus>(), {true, true, false}, CNOLDsgnGroup::GROUP_SIGNALS},
        {"diff pair", maker<CNOLDsgnDiffPair>(), {true, true, false}, CNOLDsgnGroup::GROUP_SIGNALS},
        {"component", maker<CNOLDsgnComp>(), {true, false, true}, CNOLDsgnGroup::GROUP_INSTANCES},
        {"FUB", maker<CNOLDsgnFub>(), {true, false, true}, CNOLDsgnGroup::GROUP_INSTANCES},
        {"symbol", maker<CNOLDsgnSymbol>(), {true, false, true}, CNOLDsgnGroup::GROUP_INSTANCES},
        {"FPGA", maker<CNOLDsgnFPGA>(), {true, false, true}, CNOLDsgnGroup::GROUP_INSTANCES},
        {"empty group", maker<CNOLDsgnGroup>(), {true, true, true}, CNOLDsgnGroup::GROUP_EMPTY},
        {"group of signals", groupHolding(maker<CNOLDsgnNet>()), {true, true, false}, CNOLDsgnGroup::GROUP_SIGNALS},
        {"group of instances",
         groupHolding(maker<CNOLDsgnSymbol>()),
         {true, false, true},
         CNOLDsgnGroup::GROUP_INSTANCES},
    };
    for (const Case& c : cases)
        for (int type = 0; type < 3; ++type) {
            SCOPED_TRACE(std::string(c.kind) + " into a group of type " + std::to_string(type));
            ModelOnly f;
            CNOLDsgnGroup* group = f.make<CNOLDsgnGroup>();
            prepare(f, *group, static_cast<CNOLDsgnGroup::GroupType>(type));
            // The drawn editor and a reset state make admission visible: an admitted member takes
            // the group's editor, and the group turns modified.
            group->setAsAlterableBy(CNOLDsgnObj::EDITOR_DRAWN);
            group->setStateEditNone();
            // For types 1 and 2 this already counts the member added by prepare.
            const unsigned before = group->getCountConnect(noneObjectType);
            CNOLDsgnObj* object = c.make(f);

            group->connectObj(object);
            if (c.admitted[type]) {
                EXPECT_TRUE(group->isConnect(object->getUID()));
                EXPECT_EQ(group->getCountConnect(noneObjectType), before + 1);
                EXPECT_EQ(object->isAlterableBy(), CNOLDsgnObj::EDITOR_DRAWN);
                EXPECT_EQ(group->getStateEdit(), CNOLDsgnObj::EDIT_MODIFIED);
                // An empty group takes the type of what it admitted. A group that already had a
                // type keeps it; for example, an empty group admitted into an empty group leaves
                // it GROUP_EMPTY.
                const CNOLDsgnGroup::GroupType expected =
                    type == 0 ? c.typeAfter : static_cast<CNOLDsgnGroup::GroupType>(type);
                EXPECT_EQ(group->getTypeGroup(), expected);
            } else {
                // Refused silently: nothing changes on either side.
                EXPECT_FALSE(group->isConnect(object->getUID()));
                EXPECT_EQ(group->getCountConnect(noneObjectType), before);
                // The member keeps the table editor it had when made.
                EXPECT_EQ(object->isAlterableBy(), CNOLDsgnObj::EDITOR_TABLE);
                EXPECT_EQ(group->getStateEdit(), CNOLDsgnObj::EDIT_NONE);
                EXPECT_EQ(group->getTypeGroup(), static_cast<CNOLDsgnGroup::GroupType>(type));
            }
        }
}

// Kinds no group can hold raise code 102 before anything changes: not the group, not its type, not
// the member's editor.
TEST(GroupAdmission, KindsNoGroupHoldsAreRefusedBeforeAnythingChanges) {
    struct Case {
        const char* kind;
        Maker make;
    };
    const Case cases[] = {
        {"port", maker<CNOLDsgnPort>()},
        {"pin", maker<CNOLDsgnPin>()},
        {"block", maker<CNOLDsgnBlock>()},
        {"attribute", maker<CNOLDsgnAttr>()},
        {"attributes collection", maker<CNOLDsgnAttrs>()},
        {"nets collection", maker<CNOLDsgnNets>()},
        {"design", maker<CNOLDsgnDesign>()},
        {"component definition", maker<CNOLDsgnCompDef>()},
        {"symbol definition", maker<CNOLDsgnSymbolDef>()},
        {"FUB definition", maker<CNOLDsgnFubDef>()},
        {"FPGA definition", maker<CNOLDsgnFPGADef>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ModelOnly f;
        CNOLDsgnGroup* group = f.make<CNOLDsgnGroup>();
        group->setAsAlterableBy(CNOLDsgnObj::EDITOR_DRAWN);
        group->setStateEditNone();
        CNOLDsgnObj* object = c.make(f);
        // The detail is LBL_NET for every kind listed here, ports and designs alike.
        expectError(raisedBy([&] { group->connectObj(object); }), 102, MSG_CANNOT_CONNECT, LBL_NET);
        EXPECT_FALSE(group->isConnect(object->getUID()));
        EXPECT_EQ(object->isAlterableBy(), CNOLDsgnObj::EDITOR_TABLE);
        EXPECT_EQ(group->getStateEdit(), CNOLDsgnObj::EDIT_NONE);
        EXPECT_EQ(group->getTypeGroup(), CNOLDsgnGroup::GROUP_EMPTY);
    }
}

// Outer holds middle, which holds inner. Each attempted pair would close a loop, either a group
// into itself or an ancestor into its descendant, and raises 102 with LBL_GROUP.
TEST(GroupAdmission, GroupThatWouldHoldItselfIsRefused) {
    ModelOnly f;
    CNOLDsgnGroup* outer = f.make<CNOLDsgnGroup>();
    CNOLDsgnGroup* middle = f.make<CNOLDsgnGroup>();
    CNOLDsgnGroup* inner = f.make<CNOLDsgnGroup>();
    outer->connectObj(middle);
    middle->connectObj(inner);
    for (auto [holder, member] : {std::pair{outer, outer}, {middle, outer}, {inner, outer}, {inner, middle}}) {
        SCOPED_TRACE(std::to_string(holder->getUID().getSerial()) + " takes " +
                     std::to_string(member->getUID().getSerial()));
        expectError(raisedBy([&] { holder->connectObj(member); }), 102, MSG_CANNOT_CONNECT, LBL_GROUP);
        EXPECT_FALSE(holder->isConnect(member->getUID()));
    }
    // A walk over the members ends.
    CNOLBlockForObject blocks;
    // The walk over outer returns at all because no loop was stored; outer has no blocks among its
    // members.
    outer->acceptVoyager(&blocks);
    EXPECT_TRUE(blocks.getBlocks().empty());
}

// A member lists its group among its connections; joined from that side first (as undoing a departure does), the
// group still takes it.
TEST(GroupAdmission, MemberThatAlreadyListsTheGroupIsTaken) {
    ModelOnly f;
    CNOLDsgnGroup* group = f.make<CNOLDsgnGroup>();
    CNOLDsgnNet* net = f.make<CNOLDsgnNet>();
    net->connectObj(group);
    // The group takes the net even though the net already lists the group, and the group becomes a
    // signals group.
    group->connectObj(net);
    EXPECT_TRUE(group->isConnect(net->getUID()));
    EXPECT_EQ(group->getTypeGroup(), CNOLDsgnGroup::GROUP_SIGNALS);
}

// Emptying a group keeps its signals type, so a component is still refused afterwards. A second
// disconnect of the absent net changes nothing.
TEST(GroupAdmission, TypeStaysWhenTheLastMemberLeaves) {
    ModelOnly f;
    CNOLDsgnGroup* group = f.make<CNOLDsgnGroup>();
    CNOLDsgnNet* net = f.make<CNOLDsgnNet>();
    group->connectObj(net);
    group->disconnectObj(net);
    EXPECT_FALSE(group->isConnect(net->getUID()));
    EXPECT_EQ(group->getCountConnect(noneObjectType), 0u);
    EXPECT_EQ(group->getTypeGroup(), CNOLDsgnGroup::GROUP_SIGNALS);
    group->disconnectObj(net); // not connected: nothing
    CNOLDsgnComp* comp = f.make<CNOLDsgnComp>();
    group->connectObj(comp);
    EXPECT_FALSE(group->isConnect(comp->getUID()));
}

// A block, group, bus or no owner is taken and marks the group modified. A net, component or
// design is ignored without an error, leaving the first block as owner and the state at 0.
TEST(GroupOwner, OnlyBlocksGroupsAndBusesOwnAGroup) {
    struct Case {
        const char* owner;
        Maker make; // null result: no owner
        bool accepted;
    };
    const Case cases[] = {
        {"block", maker<CNOLDsgnBlock>(), true},
        {"group", maker<CNOLDsgnGroup>(), true},
        {"bus", maker<CNOLDsgnBus>(), true},
        {"none", [](DataFixture&) -> CNOLDsgnObj* { return nullptr; }, true},
        {"net", maker<CNOLDsgnNet>(), false},
        {"component", maker<CNOLDsgnComp>(), false},
        {"design", maker<CNOLDsgnDesign>(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner);
        ModelOnly f;
        CNOLDsgnGroup* group = f.make<CNOLDsgnGroup>();
        CNOLDsgnBlock* first = f.make<CNOLDsgnBlock>();
        group->setParent(first);
        group->setStateEditNone();
        CNOLDsgnObj* owner = c.make(f);
        group->setParent(owner);
        EXPECT_EQ(group->getParent(), c.accepted ? owner : first);
        EXPECT_EQ(group->getStateEdit(), c.accepted ? CNOLDsgnObj::EDIT_MODIFIED : CNOLDsgnObj::EDIT_NONE);
    }
}

// A group set as its own owner, and the closing link of a loop a under c under b under a, are both
// ignored, so a keeps no owner.
TEST(GroupOwner, OwnershipLoopsAreIgnored) {
    ModelOnly f;
    CNOLDsgnGroup* a = f.make<CNOLDsgnGroup>();
    CNOLDsgnGroup* b = f.make<CNOLDsgnGroup>();
    CNOLDsgnGroup* c = f.make<CNOLDsgnGroup>();
    a->setParent(a);
    EXPECT_EQ(a->getParent(), nullptr);
    b->setParent(a);
    c->setParent(b);
    a->setParent(c);
    EXPECT_EQ(a->getParent(), nullptr);
    std::string path;
    // getFullPath climbs owners, so it returning at all shows that no loop was stored.
    c->getFullPath(path); // ends
    EXPECT_FALSE(path.empty());
}

// Copying and assigning give the target the source's type and members, and assigning drops the
// component the target held before. A later disconnect on the source leaves the copy's counts
// alone, so the copy's sets are its own.
TEST(GroupCopy, CopyHoldsTheMembersInItsOwnSets) {
    ModelOnly f;
    CNOLDsgnGroup* group = f.make<CNOLDsgnGroup>();
    CNOLDsgnNet* net = f.make<CNOLDsgnNet>();
    CNOLDsgnBus* bus = f.make<CNOLDsgnBus>();
    group->connectObj(net);
    group->connectObj(bus);
    CNOLDsgnGroup copy(*group);
    EXPECT_EQ(copy.getTypeGroup(), CNOLDsgnGroup::GROUP_SIGNALS);
    EXPECT_EQ(copy.getCountConnect(CNOLDsgnNet::isType), 1u);
    EXPECT_EQ(copy.getCountConnect(noneObjectType), 2u);
    CNOLDsgnGroup assigned(nullptr);
    assigned.connectObj(f.make<CNOLDsgnComp>());
    assigned = *group;
    EXPECT_EQ(assigned.getTypeGroup(), CNOLDsgnGroup::GROUP_SIGNALS);
    EXPECT_EQ(assigned.getCountConnect(CNOLDsgnComp::isType), 0u);
    EXPECT_EQ(assigned.getCountConnect(noneObjectType), 2u);
    group->disconnectObj(net);
    EXPECT_EQ(assigned.getCountConnect(CNOLDsgnNet::isType), 1u);
}

// ---- write-through ----------------------------------------------------------------------------------------------

class GroupRecord : public InstanceFixture {
public:
    // Group G is made with no owner, and nets A and B and bus BUS1 sit under block. The pair "A;B"
    // holds both nets before any write guard is held.
    GroupRecord() {
        group = make<CNOLDsgnGroup>("G", nullptr, InstanceFixture::group);
        a = make<CNOLDsgnNet>("A", block, netA);
        b = make<CNOLDsgnNet>("B", block, netB);
        bus = make<CNOLDsgnBus>("BUS1", block, bus1);
        pair = make<CNOLDsgnDiffPair>("A;B", block);
        pair->connectObj(a);
        pair->connectObj(b);
    }

    CNOLDsgnGroup* group = nullptr;
    CNOLDsgnNet *a = nullptr, *b = nullptr;
    CNOLDsgnBus* bus = nullptr;
    CNOLDsgnDiffPair* pair = nullptr;
};

// The pair also holds BUS1. The record lists the pair's nets and then its buses, not the pair
// itself. Removing the pair clears those members but leaves the record's contents types as they
// were.
TEST(GroupRecordTest, PairIsWrittenAsItsNetsThenItsBuses) {
    GroupRecord f;
    f.pair->connectObj(f.bus);
    // The guard comes after the fixture's setup, so only the group's own connect is written
    // through.
    const CNOLSrcUpdateGuard writing(true);
    f.group->connectObj(f.pair);
    EXPECT_TRUE(f.group->isConnect(f.pair->getUID()));
    EXPECT_EQ(f.group->getTypeGroup(), CNOLDsgnGroup::GROUP_SIGNALS);
    EXPECT_EQ(f.hostGroupMembers(f.InstanceFixture::group), (std::vector<Quarry::Index>{f.netA, f.netB, f.bus1}));
    const Quarry::BitContainerT<Quarry::EObjectType> contents = f.hostGroupContents(f.InstanceFixture::group);
    EXPECT_TRUE(contents.Contains(Quarry::eObjectNet));
    EXPECT_TRUE(contents.Contains(Quarry::eObjectBus));

    f.group->disconnectObj(f.pair);
    EXPECT_FALSE(f.group->isConnect(f.pair->getUID()));
    EXPECT_TRUE(f.hostGroupMembers(f.InstanceFixture::group).empty());
    EXPECT_EQ(f.hostGroupContents(f.InstanceFixture::group), contents);
}

// Group2's record is first marked as holding components. G's contents then become net plus
// component: the inner record's contents are merged into G's.
TEST(GroupRecordTest, MembersAndTheirTypesAreWritten) {
    GroupRecord f;
    CNOLDsgnGroup* inner = f.make<CNOLDsgnGroup>("G2", nullptr, f.group2);
    f.setHostGroupContents(f.group2, Quarry::eObjectComp);
    const CNOLSrcUpdateGuard writing(true);
    f.group->connectObj(f.a);
    f.group->connectObj(inner);
    EXPECT_EQ(f.hostGroupMembers(f.InstanceFixture::group), (std::vector<Quarry::Index>{f.netA, f.group2}));
    EXPECT_EQ(f.hostGroupContents(f.InstanceFixture::group),
              (Quarry::BitContainerT<Quarry::EObjectType>{Quarry::eObjectNet, Quarry::eObjectComp}));
}

// Each case makes one host call fail on its next use. The error names G in its message, NetA in
// its detail and G's index as its path. The group stays empty and typeless, the member keeps its
// editor, and the record gets no member.
TEST(GroupRecordTest, RefusedMemberWriteLeavesGroupAndMemberAsTheyWere) {
    struct Case {
        const char* injected;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {"LockerT::Lock", 202, std::string(MSG_CANNOT_ADD_TO) + "Group G"},
        {"IGroup::GetContentsType", 316, std::string(MSG_CANNOT_GET_OBJECT_TYPE) + "Group G"},
        {"IGroup::SetContentsType", 331, std::string(MSG_CANNOT_REMOVE_FROM) + "Group G"},
        {"IGroup::AddObject", 207, std::string(MSG_CANNOT_ADD_TO) + "Group G"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.injected);
        GroupRecord f;
        f.group->setAsAlterableBy(CNOLDsgnObj::EDITOR_DRAWN);
        const CNOLSrcUpdateGuard writing(true);
        Quarry::Faults::FailNext(c.injected);
        const CNOLDataLayerError error = raisedBy([&] { f.group->connectObj(f.a); });
        expectError(error, c.code, c.message, "NetA");
        EXPECT_EQ(pathOf(error), std::vector<Quarry::Index>{f.InstanceFixture::group});
        EXPECT_FALSE(f.group->isConnect(f.a->getUID()));
        EXPECT_EQ(f.group->getTypeGroup(), CNOLDsgnGroup::GROUP_EMPTY);
        EXPECT_EQ(f.a->isAlterableBy(), CNOLDsgnObj::EDITOR_TABLE);
        EXPECT_TRUE(f.hostGroupMembers(f.InstanceFixture::group).empty());
    }
}

// A failed host removal raises 210. The member stays connected in the model and listed in the
// record.
TEST(GroupRecordTest, RefusedRemovalKeepsTheMember) {
    GroupRecord f;
    const CNOLSrcUpdateGuard writing(true);
    f.group->connectObj(f.a);
    Quarry::Faults::FailNext("IGroup::RemoveObject");
    expectError(raisedBy([&] { f.group->disconnectObj(f.a); }), 210, std::string(MSG_CANNOT_REMOVE_FROM) + "Group G",
                "NetA");
    EXPECT_TRUE(f.group->isConnect(f.a->getUID()));
    EXPECT_EQ(f.hostGroupMembers(f.InstanceFixture::group), std::vector<Quarry::Index>{f.netA});
}

// The host record is written before the model changes. A failed lock raises 202 and leaves no
// owner. After that, a block owner writes top, the block's record, and a bus owner writes bus1. A
// failed SetOwner raises 332 and keeps the bus. A null owner empties the record's owner.
TEST(GroupRecordTest, OwnerIsWrittenFirst) {
    GroupRecord f;
    const CNOLSrcUpdateGuard writing(true);
    // The group record cannot be locked for writing.
    Quarry::Faults::FailNext("LockerT::Lock");
    expectError(raisedBy([&] { f.group->setParent(f.block); }), 202, std::string(MSG_CANNOT_ADD_TO) + "Group G",
                "BlockTOP");
    EXPECT_EQ(f.group->getParent(), nullptr);

    f.group->setParent(f.block);
    EXPECT_EQ(f.group->getParent(), f.block);
    EXPECT_EQ(f.hostGroupOwner(f.InstanceFixture::group), f.top);
    f.group->setParent(f.bus);
    EXPECT_EQ(f.hostGroupOwner(f.InstanceFixture::group), f.bus1);

    Quarry::Faults::FailNext("IGroup::SetOwner");
    const CNOLDataLayerError error = raisedBy([&] { f.group->setParent(f.block); });
    expectError(error, 332, std::string(MSG_CANNOT_SET_OWNER_FOR_OBJECT) + "Group G", "");
    EXPECT_EQ(f.group->getParent(), f.bus);

    f.group->setParent(nullptr);
    EXPECT_EQ(f.group->getParent(), nullptr);
    EXPECT_TRUE(f.hostGroupOwner(f.InstanceFixture::group).IsEmpty());
}

// A failed host rename raises 205, and the model and the record both keep SIGNALS.
TEST(GroupRecordTest, RenameWritesTheNameFirst) {
    GroupRecord f;
    const CNOLSrcUpdateGuard writing(true);
    f.group->setName("SIGNALS");
    EXPECT_EQ(f.hostGroupName(f.InstanceFixture::group), "SIGNALS");
    Quarry::Faults::FailNext("IGroup::SetName");
    expectError(raisedBy([&] { f.group->setName("OTHER"); }), 205, MSG_CANNOT_RENAME_OBJECT, "Group SIGNALS");
    EXPECT_EQ(f.group->getName(), "SIGNALS");
    EXPECT_EQ(f.hostGroupName(f.InstanceFixture::group), "SIGNALS");
}

// Lock takes the host record, so it can no longer be locked from outside, and Unlock gives it
// back. When the host already holds the record, Lock raises 203 and leaves the group unlocked.
TEST(GroupRecordTest, LockHoldsTheRecordAndARefusedLockLeavesNoMark) {
    GroupRecord f;
    const Quarry::Index index = f.InstanceFixture::group;
    {
        const CNOLSrcUpdateGuard writing(true);
        f.group->Lock(CNOLDsgnObj::LOCK_THIS_CLIENT);
        EXPECT_FALSE(f.hostCanLockGroup(index));
        f.group->Unlock(CNOLDsgnObj::LOCK_THIS_CLIENT);
        EXPECT_TRUE(f.hostCanLockGroup(index));
    }
    // Held until the test ends, so the group's own lock below cannot get the record.
    const Quarry::MutableContainerT<Quarry::IGroup> held = f.hostHoldGroup(index);
    const CNOLSrcUpdateGuard writing(true);
    const CNOLDataLayerError error = raisedBy([&] { f.group->Lock(CNOLDsgnObj::LOCK_THIS_CLIENT); });
    expectError(error, 203, std::string(MSG_OBJECT_CANNOT_BE_CREATED) + "G Group", "");
    EXPECT_EQ(f.group->isLocked(), CNOLDsgnObj::LOCK_NONE);
}

} // namespace
} // namespace NOL::NOLDATALAYER::GroupTest
