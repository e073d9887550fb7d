/*
 * Tests the model upkeep routines. These remove an instance or a block from the in-memory model,
 * mark components ignored by type, mark locks held by other clients and raise an unreadable lock
 * list. The tests also cover remembering and forgetting under-top-block answers, and check that a
 * refresh frees erased objects without leaving live objects pointing at them. SmallModel builds a
 * fixed small design inside an open project. The refresh cases erase parts of it while links
 * remain, then walk every remaining link with linksToFreed.
 */
#include "datastore/NOLData.h"
#include "datastore/NOLLoadException.h"
#include "datastore/NOLModelUpkeep.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "platform/quarry/Quarry.h"
#include "tests/support/DataFixture.h"
#include "tests/support/ProjectFixture.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace NOL::TEST::ModelUpkeepTest {

using namespace NOL::NOLDATALAYER;
using NOL::TEST::DataFixture;
using NOL::TEST::ProjectFixture;

namespace {

// Parents the object and connects it from the owner only; links back to the owner are added
// separately where the model needs them.
void link(CNOLDsgnObj* owner, CNOLDsgnObj* object) {
    object->setParent(owner);
    owner->connectObj(object);
}

// In memory only (write-through off), under the design of an open project: a block TOP holding net N and instance
// U (definition D, child block CHILD) with pin A on N, and a group parented to TOP.
struct SmallModel : ProjectFixture {
    template <class T>
    T* make() {
        // Each object is registered with the data so that getObject and the object iteration find
        // it.
        T* object = new T(&data);
        registerNewObject(object, &data);
        return object;
    }
    SmallModel() {
        open();
        design = data.getDesign();
        top = make<CNOLDsgnBlock>();
        top->setName("TOP");
        link(design, top);
        child = make<CNOLDsgnBlock>();
        child->setName("CHILD");
        link(design, child);
        definition = make<CNOLDsgnCompDef>();
        definition->setName("D");
        link(design, definition);
        // CHILD is linked from the definition, from the instance, and back through its
        // instance-user list; the removal tests check that each of these links goes away.
        definition->connectObj(child);
        instance = make<CNOLDsgnComp>();
        instance->setName("U");
        instance->setDefinition(definition);
        link(top, instance);
        instance->connectObj(child);
        child->connectInstanceObj(instance);
        net = make<CNOLDsgnNet>();
        net->setName("N");
        link(top, net);
        pin = make<CNOLDsgnPin>();
        pin->setName("A");
        link(instance, pin);
        net->connectObj(pin);
        pin->connectObj(net);
        group = make<CNOLDsgnGroup>();
        group->setName("G");
        link(design, group);
        // The group is connected from the design but parented to TOP, so removing TOP must clear a
        // parent that is not held as a connection.
        group->setParent(top);
    }
    CNOLDsgnDesign* design;
    CNOLDsgnBlock *top, *child;
    CNOLDsgnCompDef* definition;
    CNOLDsgnComp* instance;
    CNOLDsgnNet* net;
    CNOLDsgnPin* pin;
    CNOLDsgnGroup* group;
};

} // namespace

TEST(ModelUpkeep, RemovingAnInstanceKeepsItsPinsWithoutParent) {
    SmallModel m;
    // The instance is marked deleted while its pin survives, detached from its parent, its net and
    // every connection.
    removeInstanceFromModel(&m.data, m.instance);
    EXPECT_EQ(m.instance->getStateEdit(), CNOLDsgnObj::EDIT_DELETED);
    EXPECT_NE(m.pin->getStateEdit(), CNOLDsgnObj::EDIT_DELETED);
    EXPECT_EQ(m.pin->getParent(), nullptr);
    EXPECT_EQ(m.pin->getCountConnect(noneObjectType), 0u);
    EXPECT_FALSE(m.net->isConnect(m.pin->getUID()));
    CNOLDsgnObjIters users;
    m.child->getInstanceObj(users);
    EXPECT_TRUE(users.atEnd()); // the child block no longer lists the instance
    // After the refresh frees deleted objects, the pin must still be found by its UID.
    m.data.Refresh(false);
    EXPECT_EQ(m.data.getObject(m.pin->getUID()), m.pin);
}

TEST(ModelUpkeep, RemovingABlockLeavesDefinitionsAndGroupsWithoutIt) {
    SmallModel m;
    ASSERT_TRUE(m.design->isConnect(m.top->getUID()));
    ASSERT_TRUE(m.definition->isConnect(m.child->getUID()));
    ASSERT_EQ(m.group->getParent(), m.top);
    const CNOLObjectUID childUID = m.child->getUID();
    // Removing CHILD cuts the links to it from the definition and the instance but leaves the
    // definition alive.
    removeBlockFromModel(&m.data, m.child);
    EXPECT_FALSE(m.definition->isConnect(childUID));
    EXPECT_NE(m.definition->getStateEdit(), CNOLDsgnObj::EDIT_DELETED);
    EXPECT_FALSE(m.instance->isConnect(childUID));

    const CNOLObjectUID topUID = m.top->getUID();
    const CNOLObjectUID netUID = m.net->getUID();
    // Removing TOP also takes its net, whose UID is no longer found after the refresh, while the
    // group and the definition outside TOP stay.
    removeBlockFromModel(&m.data, m.top);
    EXPECT_EQ(m.group->getParent(), nullptr);
    m.data.Refresh(false);
    // Under the sanitizers: nothing left points at the freed block, its net or its instance.
    EXPECT_EQ(m.data.getObject(topUID), nullptr);
    EXPECT_EQ(m.data.getObject(netUID), nullptr);
    EXPECT_EQ(m.data.getObject(m.group->getUID()), m.group);
    EXPECT_EQ(m.data.getObject(m.definition->getUID()), m.definition);
    EXPECT_FALSE(m.design->isConnect(topUID));
}

TEST(ModelUpkeep, IgnoredByComponentType) {
    struct Case {
        std::vector<int> types;
        bool ignored;
    };
    // Sets containing 3, 4, 5 or 14 mark the component ignored; an empty set and {1, 2, 10} do
    // not. Each case uses a fresh component without data.
    const Case cases[] = {{{}, false}, {{3}, true}, {{5}, true}, {{14}, true}, {{4}, true}, {{1, 2, 10}, false}};
    for (const Case& c : cases) {
        CNOLDsgnComp comp(nullptr);
        Quarry::BitContainerT<Quarry::ECompType> types;
        for (int t : c.types)
            types.Set(static_cast<Quarry::ECompType>(t));
        setIgnoredByCompType(&comp, types);
        EXPECT_EQ(comp.isIgnoredByViews(), c.ignored);
    }
}

TEST(ModelUpkeep, LocksOfOtherClientsAreMarkedAndOwnOnesAreNot) {
    ProjectFixture f;
    f.open();
    CNOLDsgnNet* mine = new CNOLDsgnNet(&f.data);
    registerNewObject(mine, &f.data);
    // mine is tied to record n1, which this client locks; theirs is tied to n2, which a second
    // sub-client OTHER locks.
    mine->setUIDSrc(f.n1);
    mine->setName("N1");
    CNOLDsgnNet* theirs = new CNOLDsgnNet(&f.data);
    registerNewObject(theirs, &f.data);
    theirs->setUIDSrc(f.n2);
    theirs->setName("N2");
    f.data.Refresh(false);

    Quarry::IUIDManager manager;
    f.data.getSnapshot()->GetUIDManager(manager);
    Quarry::ContainerT<const Quarry::INet> n1, n2;
    ASSERT_TRUE(manager.GetNet(n1, f.n1).IsOk());
    Quarry::MutableContainerT<Quarry::INet> ownLock;
    ASSERT_TRUE(Quarry::LockerT<Quarry::INet>::Lock(n1, ownLock).IsOk());

    Quarry::QRYPI other;
    ASSERT_TRUE(other.AttachSubClient(f.designName, "OTHER").IsOk());
    Quarry::ContainerT<const Quarry::ISnapshot> otherSnapshot;
    other.GetSnapshotByName(otherSnapshot, "main");
    Quarry::IUIDManager otherManager;
    otherSnapshot->GetUIDManager(otherManager);
    ASSERT_TRUE(otherManager.GetNet(n2, f.n2).IsOk());
    Quarry::MutableContainerT<Quarry::INet> otherLock;
    ASSERT_TRUE(Quarry::LockerT<Quarry::INet>::Lock(n2, otherLock).IsOk());

    // Only the lock held by the other client is marked; this client's own lock leaves LOCK_NONE.
    // Releasing the other lock and refreshing again clears the mark.
    refreshLocks(&f.data);
    EXPECT_EQ(mine->isLocked(), CNOLDsgnObj::LOCK_NONE);
    EXPECT_EQ(theirs->isLocked(), CNOLDsgnObj::LOCK_OTHER_CLIENT);

    otherLock.Release();
    refreshLocks(&f.data);
    EXPECT_EQ(theirs->isLocked(), CNOLDsgnObj::LOCK_NONE);
    other.DetachSubClient();
}

TEST(ModelUpkeep, LockListThatCannotBeReadIsRaised) {
    Quarry::ScopedFaults faults;
    ProjectFixture f;
    f.open();
    // The next lock-list read fails, so refreshLocks throws CNOLLoadException with code 346 and
    // the snapshot detail instead of returning.
    Quarry::Faults::FailNext("ISnapshot::GetListLocks");
    try {
        refreshLocks(&f.data);
        FAIL() << "the lock list could not be read";
    } catch (const CNOLLoadException& error) {
        EXPECT_EQ(error.getError().getCode(), 346);
        EXPECT_EQ(error.getError().getDetail(), "Quarry Snapshot ");
    }
}

TEST(ModelUpkeep, UnderTopBlockIsAnsweredAndForgottenOnErase) {
    SmallModel m;
    // The net and the pin lie under TOP; the net does not lie under CHILD.
    EXPECT_TRUE(m.data.isUnderTopBlock(m.top, m.net, false, true));
    EXPECT_TRUE(m.data.isUnderTopBlock(m.top, m.pin, false, false));
    EXPECT_FALSE(m.data.isUnderTopBlock(m.child, m.net, false, false));
    // Erasing forgets the remembered answer; the deleted net is still found until the refresh.
    m.data.eraseObject(m.net->getUID());
    EXPECT_TRUE(m.data.isUnderTopBlock(m.top, m.net, true, true));
}

// ---- what a refresh frees ---------------------------------------------------------------------------------------

namespace {

// Every link a live object holds, read by address only (a freed member is not read), that leads to no live
// object: the design's sets and top blocks, each object's connections, each block's instance users, each parent.
std::vector<std::string> linksToFreed(const CNOLData& data) {
    // Collects the set of objects the data still iterates. Held pointers are only compared against
    // this set by address and never followed.
    CNOLDsgnObjIters all;
    data.getObjectIter(noneObjectType, all);
    const std::set<const CNOLDsgnObj*> live(all.first, all.last);
    std::vector<std::string> out;
    // Records the holder's name and the kind of link when the held pointer is non-null and not in
    // the set; a null parent is not reported.
    const auto check = [&](const CNOLDsgnObj* holder, const char* how, const CNOLDsgnObj* held) {
        if (held && !live.count(held))
            out.push_back(holder->getName() + " " + how);
    };
    for (const CNOLDsgnObj* object : live) {
        CNOLDsgnObjIters range;
        object->getConnect(range, noneObjectType);
        for (auto it = range.first; it != range.last; ++it)
            check(object, "holds a freed object", *it);
        check(object, "has a freed parent", object->getParent());
        if (const CNOLDsgnBlock* block = CNOLDsgnBlock::isType.cast(object)) {
            CNOLDsgnObjIters users;
            block->getInstanceObj(users);
            for (auto it = users.first; it != users.last; ++it)
                check(object, "lists a freed user", *it);
        }
    }
    CNOLDsgnObjIters tops;
    data.getDesign()->getTopBlocks(tops);
    for (auto it = tops.first; it != tops.last; ++it)
        check(data.getDesign(), "has a freed top block", *it);
    return out;
}

// An object marked deleted while another still holds it: a removal that let go of some links and not of others.
struct LeftLinkCase {
    const char* what;
    void (*erase)(SmallModel& m);
};

// Each case erases with eraseObject directly while other objects still link to what it erases,
// unlike the removal routines tested above.
const LeftLinkCase leftLinkCases[] = {
    {"a group the design still holds", [](SmallModel& m) { m.data.eraseObject(m.group->getUID()); }},
    {"an instance its block, child block and pin still name",
     [](SmallModel& m) { m.data.eraseObject(m.instance->getUID()); }},
    {"a pin its net and instance still hold", [](SmallModel& m) { m.data.eraseObject(m.pin->getUID()); }},
    {"a top block the design still holds, with its net",
     [](SmallModel& m) {
         // Makes TOP a top block first so the design's top-block list also holds it when it is
         // erased.
         m.design->addTopBlock(m.top);
         m.data.eraseObject(m.net->getUID());
         m.data.eraseObject(m.top->getUID());
     }},
};

} // namespace

class RefreshFrees : public testing::TestWithParam<LeftLinkCase> {};

// Whatever a refresh frees, no live object keeps a link to it (under the sanitizers a read of such a link fails
// the test), and the design takes new objects afterwards.
TEST_P(RefreshFrees, NothingLiveKeepsALinkToWhatARefreshFreed) {
    SmallModel m;
    GetParam().erase(m);
    // Refreshes silently and then with reporting, so both paths run over what was erased.
    for (const bool silent : {true, false})
        m.data.Refresh(silent);
    EXPECT_EQ(linksToFreed(m.data), std::vector<std::string>());
    // A group connected afterwards shows that the design's sets still accept objects; a further
    // refresh must again leave no link to anything freed.
    auto* group = new CNOLDsgnGroup(&m.data);
    registerNewObject(group, &m.data);
    m.design->connectObj(group);
    EXPECT_TRUE(m.design->isConnect(group->getUID()));
    m.data.Refresh(false);
    EXPECT_EQ(linksToFreed(m.data), std::vector<std::string>());
}

// Each instantiated test is named by its case index.
INSTANTIATE_TEST_SUITE_P(LeftLinks, RefreshFrees, testing::ValuesIn(leftLinkCases),
                         [](const testing::TestParamInfo<LeftLinkCase>& info) { return std::to_string(info.index); });

} // namespace NOL::TEST::ModelUpkeepTest
