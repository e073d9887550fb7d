/*
 * Tests the two collection kinds, CNOLDsgnAttrs and CNOLDsgnNets, and how CNOLData::Refresh keeps
 * them in step with the model. The first group of tests builds objects in a DataFixture and calls
 * the collection methods directly. These cover which kinds each collection accepts, edit-state
 * changes, parents, full paths and copies. The second group uses a QueryFixture with host records,
 * changes nets or record attributes, and then asserts on the collections that Refresh registers.
 * Refresh(false) performs the full upkeep, while Refresh(true) only takes deleted objects out of
 * the collections.
 */
#include "datastore/NOLDataLayerError.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "tests/support/DataFixture.h"
#include "tests/support/QueryFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace NOL::TEST::CollectionsTest {

using namespace NOL::NOLDATALAYER;
using NOL::TEST::DataFixture;

namespace {

// Returns the CNOLDataLayerError that call throws. If nothing is thrown, the test is marked failed
// and a default-constructed error is returned, so the caller's field checks still run and report
// their own mismatches.
CNOLDataLayerError errorFrom(const std::function<void()>& call) {
    try {
        call();
    } catch (const CNOLDataLayerError& error) {
        return error;
    }
    ADD_FAILURE() << "no data layer error was raised";
    return CNOLDataLayerError();
}

using Maker = std::function<CNOLDsgnObj*(DataFixture&)>;

// Wraps DataFixture::make<T> in a type-erased factory, so one table can list every kind with the
// same column type.
template <class T>
Maker maker() {
    return [](DataFixture& f) { return f.make<T>(); };
}

struct KindCase {
    const char* name;
    Maker make;
    bool attrsTake; // an attributes collection takes it as a member
    bool netsTake;  // a nets collection does
};

// Only a net is taken by both collections. The ten instance, definition, net and bus kinds are
// taken by an attributes collection. Pins, ports, blocks, groups, diff pairs, attributes and both
// collection kinds are refused by both.
const KindCase kindCases[] = {
    {"component", maker<CNOLDsgnComp>(), true, false},
    {"FUB", maker<CNOLDsgnFub>(), true, false},
    {"symbol", maker<CNOLDsgnSymbol>(), true, false},
    {"FPGA", maker<CNOLDsgnFPGA>(), true, false},
    {"component definition", maker<CNOLDsgnCompDef>(), true, false},
    {"FUB definition", maker<CNOLDsgnFubDef>(), true, false},
    {"symbol definition", maker<CNOLDsgnSymbolDef>(), true, false},
    {"FPGA definition", maker<CNOLDsgnFPGADef>(), true, false},
    {"net", maker<CNOLDsgnNet>(), true, true},
    {"bus", maker<CNOLDsgnBus>(), true, false},
    {"pin", maker<CNOLDsgnPin>(), false, false},
    {"port", maker<CNOLDsgnPort>(), false, false},
    {"block", maker<CNOLDsgnBlock>(), false, false},
    {"group", maker<CNOLDsgnGroup>(), false, false},
    {"diff pair", maker<CNOLDsgnDiffPair>(), false, false},
    {"attribute", maker<CNOLDsgnAttr>(), false, false},
    {"attributes collection", maker<CNOLDsgnAttrs>(), false, false},
    {"nets collection", maker<CNOLDsgnNets>(), false, false},
};

// Connects the object, or checks the refusal: 102, "Cannot connect ", the collection's detail, nothing changed.
void checkConnect(CNOLDsgnCollObj* collection, CNOLDsgnObj* object, bool takes, const char* detail) {
    // The edit state is cleared first, so a real change shows as EDIT_MODIFIED and a refusal can
    // be seen to leave EDIT_NONE.
    collection->setStateEditNone();
    if (takes) {
        collection->connectObj(object);
        EXPECT_TRUE(collection->isConnect(object->getUID()));
        EXPECT_EQ(collection->getCountConnect(object->getUID().getType()), 1u);
        // noneObjectType counts members of every kind together, so with the single member just
        // connected it must be 1.
        EXPECT_EQ(collection->getCountConnect(noneObjectType), 1u);
        EXPECT_EQ(collection->getStateEdit(), CNOLDsgnObj::EDIT_MODIFIED);
        collection->disconnectObj(object);
        EXPECT_FALSE(collection->isConnect(object->getUID()));
        EXPECT_EQ(collection->getCountConnect(noneObjectType), 0u);
        return;
    }
    // A refused connect must leave no membership and no edit mark behind, so the refusal has to
    // happen before anything is recorded.
    const CNOLDataLayerError error = errorFrom([&] { collection->connectObj(object); });
    EXPECT_EQ(error.getCode(), 102);
    EXPECT_EQ(error.getMessage(), MSG_CANNOT_CONNECT);
    EXPECT_EQ(error.getDetail(), detail);
    EXPECT_TRUE(error.getPath().second.IsEmpty());
    EXPECT_EQ(error.getSeverity(), SEVERITY_ERROR);
    EXPECT_FALSE(collection->isConnect(object->getUID()));
    EXPECT_EQ(collection->getCountConnect(noneObjectType), 0u);
    EXPECT_EQ(collection->getStateEdit(), CNOLDsgnObj::EDIT_NONE);
}

} // namespace

TEST(Collections, EachCollectionTakesOnlyTheKindsItHolds) {
    for (const KindCase& c : kindCases) {
        SCOPED_TRACE(c.name);
        // Each kind gets a fresh fixture, so no object from an earlier case can sit in this case's
        // collections.
        DataFixture f;
        CNOLDsgnObj* object = c.make(f);
        checkConnect(f.make<CNOLDsgnAttrs>(), object, c.attrsTake, LBL_ATTRIBUTES);
        checkConnect(f.make<CNOLDsgnNets>(), object, c.netsTake, LBL_NETS);
    }
}

TEST(Collections, ItemTypeSaysWhatTheCollectionStandsFor) {
    DataFixture f;
    EXPECT_EQ(f.make<CNOLDsgnAttrs>()->getItemType().getId(), CNOLDsgnAttr::isType.getId());
    EXPECT_EQ(f.make<CNOLDsgnNets>()->getItemType().getId(), CNOLDsgnNet::isType.getId());
    // getItemType names the member kind, whereas the UID's type is the collection's own kind.
    EXPECT_EQ(f.make<CNOLDsgnAttrs>()->getUID().getType().getId(), CNOLDsgnAttrs::isType.getId());
}

TEST(Collections, ConnectingAMemberAgainChangesNothing) {
    DataFixture f;
    CNOLDsgnNets* nets = f.make<CNOLDsgnNets>();
    CNOLDsgnNet* net = f.make<CNOLDsgnNet>();
    nets->connectObj(net);
    nets->setStateEditNone();
    // Connecting a member a second time is a no-op: it neither marks the collection modified nor
    // raises the count above 1.
    nets->connectObj(net);
    EXPECT_EQ(nets->getStateEdit(), CNOLDsgnObj::EDIT_NONE);
    EXPECT_EQ(nets->getCountConnect(CNOLDsgnNet::isType), 1u);
    nets->disconnectObj(net);
    EXPECT_FALSE(nets->isConnect(net->getUID()));
}

TEST(Collections, DisconnectingANonMemberDoesNothingWhateverItsKind) {
    DataFixture f;
    CNOLDsgnAttrs* attrs = f.make<CNOLDsgnAttrs>();
    attrs->setStateEditNone();
    // Neither a net (a kind the collection takes) nor a pin (a kind it refuses) is a member, and
    // both disconnects return quietly without marking anything.
    attrs->disconnectObj(f.make<CNOLDsgnNet>());
    attrs->disconnectObj(f.make<CNOLDsgnPin>());
    EXPECT_EQ(attrs->getStateEdit(), CNOLDsgnObj::EDIT_NONE);
}

TEST(Collections, ANewCollectionStaysCreatedWhenConnectedOrNamed) {
    DataFixture f;
    CNOLDsgnAttrs* attrs = f.make<CNOLDsgnAttrs>();
    attrs->setName("VALUE");
    attrs->connectObj(f.make<CNOLDsgnNet>());
    // A collection that is still EDIT_CREATED keeps that state: connecting or naming it does not
    // turn it into EDIT_MODIFIED.
    EXPECT_EQ(attrs->getStateEdit(), CNOLDsgnObj::EDIT_CREATED);
    EXPECT_EQ(attrs->getName(), "VALUE");
}

TEST(Collections, AnAttributesCollectionIsOwnedByAGroupOnly) {
    DataFixture f;
    CNOLDsgnAttrs* attrs = f.make<CNOLDsgnAttrs>();
    CNOLDsgnGroup* group = f.make<CNOLDsgnGroup>();
    attrs->setParent(group);
    EXPECT_EQ(attrs->getParent(), group);
    // The refusal of a block as owner leaves the group in place. Passing nullptr afterwards clears
    // the owner without an error.
    const CNOLDataLayerError error = errorFrom([&] { attrs->setParent(f.make<CNOLDsgnBlock>()); });
    EXPECT_EQ(error.getCode(), 102);
    EXPECT_EQ(error.getMessage(), MSG_CANNOT_SET_OWNER_FOR_OBJECT);
    EXPECT_EQ(error.getDetail(), LBL_ATTRIBUTES);
    EXPECT_EQ(attrs->getParent(), group);
    attrs->setParent(nullptr);
    EXPECT_EQ(attrs->getParent(), nullptr);
}

TEST(Collections, ANetsCollectionHasNoParentAndItsPathNamesTheBlocksOfItsNets) {
    DataFixture f;
    CNOLDsgnNets* nets = f.make<CNOLDsgnNets>();
    nets->setName("GND");
    // For a nets collection setParent is ignored: no error is raised and the parent stays nullptr.
    nets->setParent(f.make<CNOLDsgnGroup>());
    EXPECT_EQ(nets->getParent(), nullptr);
    CNOLDsgnBlock* top = f.make<CNOLDsgnBlock>();
    top->setName("TOP");
    CNOLDsgnBlock* cpu = f.make<CNOLDsgnBlock>();
    cpu->setName("CPU");
    CNOLDsgnNet* first = f.make<CNOLDsgnNet>();
    first->setParent(top);
    CNOLDsgnNet* second = f.make<CNOLDsgnNet>();
    second->setParent(cpu);
    // This net has no block, so it adds nothing to the path. Only TOP and CPU follow the
    // collection's own name, each once.
    CNOLDsgnNet* loose = f.make<CNOLDsgnNet>();
    nets->connectObj(first);
    nets->connectObj(loose);
    nets->connectObj(second);
    std::string path;
    nets->getFullPath(path);
    EXPECT_EQ(path, "GND / TOP / CPU");
}

TEST(Collections, AnAttributesCollectionPathNamesItsOwners) {
    DataFixture f;
    CNOLDsgnAttrs* attrs = f.make<CNOLDsgnAttrs>();
    attrs->setName("VALUE");
    CNOLDsgnGroup* group = f.make<CNOLDsgnGroup>();
    group->setName("G");
    attrs->setParent(group);
    std::string path;
    attrs->getFullPath(path);
    // An attributes collection's path is its own name, followed by its owner's name, joined by " /
    // ".
    EXPECT_EQ(path, "VALUE / G");
}

TEST(Collections, ABundleWithoutProviderCanBeFilledAndEmptied) {
    DataFixture f;
    CNOLDsgnNet* a = f.make<CNOLDsgnNet>();
    CNOLDsgnNet* b = f.make<CNOLDsgnNet>();
    // The collection is built with a null data provider, and connecting and disconnecting members
    // still work without one.
    CNOLDsgnNets bundle(nullptr);
    bundle.connectObj(a);
    bundle.connectObj(b);
    EXPECT_EQ(bundle.getCountConnect(CNOLDsgnNet::isType), 2u);
    bundle.disconnectObj(a);
    bundle.disconnectObj(b);
    EXPECT_EQ(bundle.getCountConnect(noneObjectType), 0u);
}

TEST(Collections, ACopyHoldsTheSameMembersInItsOwnSets) {
    DataFixture f;
    CNOLDsgnAttrs* attrs = f.make<CNOLDsgnAttrs>();
    CNOLDsgnNet* net = f.make<CNOLDsgnNet>();
    attrs->connectObj(net);
    const CNOLDsgnAttrs copy(*attrs);
    EXPECT_EQ(copy.getItemType().getId(), CNOLDsgnAttr::isType.getId());
    EXPECT_EQ(copy.getCountConnect(CNOLDsgnNet::isType), 1u);
    attrs->disconnectObj(net);
    // The copy has its own member sets, so disconnecting from the original leaves the copy's count
    // at 1.
    EXPECT_EQ(copy.getCountConnect(CNOLDsgnNet::isType), 1u);
}

// ---- upkeep at refresh ------------------------------------------------------------------------------------------

namespace {

using NOL::TEST::QueryFixture;

// The registered collections of a kind, by name (several of one name are listed in registry order).
std::vector<std::pair<std::string, CNOLDsgnObj*>> collectionsOf(QueryFixture& f, const CNOLObjectType& kind) {
    // Walks the data's object iterator for the kind and pairs each object with its name, in the
    // order the registry yields them.
    std::vector<std::pair<std::string, CNOLDsgnObj*>> out;
    CNOLDsgnObjIters range;
    f.data.getObjectIter(kind, range);
    for (; !range.atEnd(); ++range.current)
        out.emplace_back((*range.current)->getName(), *range.current);
    return out;
}

CNOLDsgnObj* collectionNamed(QueryFixture& f, const CNOLObjectType& kind, const std::string& name) {
    for (const auto& [n, collection] : collectionsOf(f, kind))
        if (n == name)
            return collection;
    return nullptr;
}

// Makes a net in the fixture block at the given host index and marks it global. Being global is
// what makes Refresh put it in a nets collection of its name.
CNOLDsgnNet* globalNet(QueryFixture& f, const std::string& name, const Quarry::Index& index) {
    CNOLDsgnNet* net = f.make<CNOLDsgnNet>(name, f.block, index);
    net->setGlobal();
    return net;
}

} // namespace

TEST(CollectionUpkeep, GlobalNetsOfOneNameShareOneNetsCollection) {
    QueryFixture f;
    CNOLDsgnNet* first = globalNet(f, "GND", f.n1);
    // The first full Refresh creates the GND collection. The second one adds the second net to
    // that same collection instead of making another.
    f.data.Refresh(false);
    CNOLDsgnObj* gnd = collectionNamed(f, CNOLDsgnNets::isType, "GND");
    ASSERT_NE(gnd, nullptr);
    EXPECT_TRUE(gnd->isConnect(first->getUID()));

    CNOLDsgnNet* second = globalNet(f, "GND", f.n2);
    f.data.Refresh(false);
    EXPECT_EQ(collectionsOf(f, CNOLDsgnNets::isType).size(), 1u);
    EXPECT_TRUE(gnd->isConnect(second->getUID()));
    EXPECT_EQ(gnd->getCountConnect(CNOLDsgnNet::isType), 2u);
}

TEST(CollectionUpkeep, ALocalNetJoinsNoCollection) {
    QueryFixture f;
    f.make<CNOLDsgnNet>("N1", f.block, f.n1);
    f.data.Refresh(false);
    // A net that is not global leads Refresh to register no nets collection at all.
    EXPECT_TRUE(collectionsOf(f, CNOLDsgnNets::isType).empty());
}

// A collection left with no net goes, as a fresh load would make none for its name; one made again for that name
// takes its identity back, so that an undo and its redo give the views the same head.
TEST(CollectionUpkeep, ANetThatBecomesLocalTakesItsLastCollectionAwayAndBackAgain) {
    QueryFixture f;
    CNOLDsgnNet* net = globalNet(f, "GND", f.n1);
    f.data.Refresh(false);
    const CNOLDsgnObj* before = collectionNamed(f, CNOLDsgnNets::isType, "GND");
    ASSERT_NE(before, nullptr);
    // The UID is kept so it can be compared with the collection that Refresh makes again later for
    // the same name.
    const CNOLObjectUID identity = before->getUID();
    net->setLocal();
    f.data.Refresh(false);
    EXPECT_EQ(collectionNamed(f, CNOLDsgnNets::isType, "GND"), nullptr);
    net->setGlobal();
    f.data.Refresh(false);
    const CNOLDsgnObj* after = collectionNamed(f, CNOLDsgnNets::isType, "GND");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->getUID(), identity);
    EXPECT_TRUE(after->isConnect(net->getUID()));
}

TEST(CollectionUpkeep, ARenamedGlobalNetMovesToTheCollectionOfItsNewName) {
    QueryFixture f;
    CNOLDsgnNet* net = globalNet(f, "N", f.n1);
    f.data.Refresh(false);
    net->setName("M");
    // After the rename, Refresh moves the net to a collection named M. The N collection, left with
    // no net, is removed.
    f.data.Refresh(false);
    CNOLDsgnObj* m = collectionNamed(f, CNOLDsgnNets::isType, "M");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(collectionNamed(f, CNOLDsgnNets::isType, "N"), nullptr) << "the old name's collection lost its only net";
    EXPECT_TRUE(m->isConnect(net->getUID()));
}

TEST(CollectionUpkeep, ADeletedGlobalNetLeavesItsCollection) {
    QueryFixture f;
    CNOLDsgnNet* kept = globalNet(f, "GND", f.n1);
    CNOLDsgnNet* gone = globalNet(f, "GND", f.n2);
    f.data.Refresh(false);
    CNOLDsgnObj* gnd = collectionNamed(f, CNOLDsgnNets::isType, "GND");
    ASSERT_NE(gnd, nullptr);
    const CNOLObjectUID goneUID = gone->getUID();
    // Once the net is erased, the next Refresh takes it out of GND, while the other net stays a
    // member.
    f.data.eraseObject(goneUID);
    f.data.Refresh(false);
    EXPECT_FALSE(gnd->isConnect(goneUID));
    EXPECT_TRUE(gnd->isConnect(kept->getUID()));
}

TEST(CollectionUpkeep, ACollectionMarkedDeletedIsReplacedWhenAMemberNeedsIt) {
    QueryFixture f;
    globalNet(f, "GND", f.n1);
    f.data.Refresh(false);
    CNOLDsgnObj* old = collectionNamed(f, CNOLDsgnNets::isType, "GND");
    ASSERT_NE(old, nullptr);
    // The collection is only marked deleted here. The next Refresh must still leave a GND
    // collection holding the new net.
    old->deleteObj();
    CNOLDsgnNet* next = globalNet(f, "GND", f.n2);
    f.data.Refresh(false);
    CNOLDsgnObj* fresh = collectionNamed(f, CNOLDsgnNets::isType, "GND");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isConnect(next->getUID()));
}

TEST(CollectionUpkeep, AttributesCollectionsFollowTheAttributesOfTheRecord) {
    QueryFixture f;
    // The attribute is set on the host record before the symbol exists, so Refresh finds it by
    // reading the record.
    f.setHostAttribute(f.u1, "VALUE", "10k", Quarry::eAttrObject);
    CNOLDsgnSymbol* u1 = f.make<CNOLDsgnSymbol>("U1", f.block, f.u1);
    f.data.Refresh(false);
    CNOLDsgnObj* value = collectionNamed(f, CNOLDsgnAttrs::isType, "VALUE");
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->isConnect(u1->getUID()));
    // Membership is kept in both directions: the collection holds the instance and the instance
    // holds the collection.
    EXPECT_TRUE(u1->isConnect(value->getUID()));

    // The attribute goes and another comes: the instance leaves the first collection, which stays, and joins one
    // of the new name.
    Quarry::MutableContainerT<Quarry::IComp> record;
    {
        Quarry::ContainerT<const Quarry::IComp> read;
        ASSERT_TRUE(f.hostManager().GetComp(read, f.u1));
        // The record is locked for writing, so VALUE can be removed and TOL added. It is then
        // released before Refresh reads it again.
        ASSERT_TRUE(Quarry::LockerT<Quarry::IComp>::Lock(read, record));
        ASSERT_TRUE(record->RemoveAttribute("VALUE", Quarry::eAttrObject));
        ASSERT_TRUE(record->SetAttribute("TOL", "5%", Quarry::eAttrObject));
        record.Release();
    }
    // Marks the instance modified so the next Refresh treats it as changed and reads its
    // attributes again.
    u1->forceStateEditModified();
    f.data.Refresh(false);
    EXPECT_FALSE(value->isConnect(u1->getUID()));
    EXPECT_FALSE(u1->isConnect(value->getUID()));
    // Unlike a nets collection, an attributes collection that has lost its only member stays
    // registered under its name.
    EXPECT_EQ(collectionNamed(f, CNOLDsgnAttrs::isType, "VALUE"), value);
    CNOLDsgnObj* tol = collectionNamed(f, CNOLDsgnAttrs::isType, "TOL");
    ASSERT_NE(tol, nullptr);
    EXPECT_TRUE(tol->isConnect(u1->getUID()));
}

TEST(CollectionUpkeep, ObjectsOfOneAttributeNameShareItsCollection) {
    QueryFixture f;
    f.setHostAttribute(f.u1, "VALUE", "10k", Quarry::eAttrObject);
    f.setHostAttribute(f.bus1, "VALUE", "x", Quarry::eAttrObject);
    CNOLDsgnSymbol* u1 = f.make<CNOLDsgnSymbol>("U1", f.block, f.u1);
    CNOLDsgnBus* bus = f.make<CNOLDsgnBus>("BUS1", f.block, f.bus1);
    f.data.Refresh(false);
    // A symbol and a bus whose records both carry VALUE share one attributes collection rather
    // than getting one each.
    ASSERT_EQ(collectionsOf(f, CNOLDsgnAttrs::isType).size(), 1u);
    CNOLDsgnObj* value = collectionNamed(f, CNOLDsgnAttrs::isType, "VALUE");
    EXPECT_TRUE(value->isConnect(u1->getUID()));
    EXPECT_TRUE(value->isConnect(bus->getUID()));
}

TEST(CollectionUpkeep, ASilentRefreshOnlyTakesDeletedObjectsOut) {
    QueryFixture f;
    f.setHostAttribute(f.u1, "VALUE", "10k", Quarry::eAttrObject);
    f.setHostAttribute(f.bus1, "VALUE", "x", Quarry::eAttrObject);
    CNOLDsgnSymbol* u1 = f.make<CNOLDsgnSymbol>("U1", f.block, f.u1);
    // A silent Refresh creates no attributes collection even though the record has one. The full
    // Refresh that follows does create it.
    f.data.Refresh(true);
    EXPECT_TRUE(collectionsOf(f, CNOLDsgnAttrs::isType).empty());
    f.data.Refresh(false);
    CNOLDsgnObj* value = collectionNamed(f, CNOLDsgnAttrs::isType, "VALUE");
    ASSERT_NE(value, nullptr);

    // The bus is made after the collection exists. A silent Refresh neither adds it nor keeps the
    // erased symbol.
    CNOLDsgnBus* bus = f.make<CNOLDsgnBus>("BUS1", f.block, f.bus1);
    const CNOLObjectUID u1UID = u1->getUID();
    f.data.eraseObject(u1UID);
    f.data.Refresh(true);
    EXPECT_FALSE(value->isConnect(u1UID));
    EXPECT_FALSE(value->isConnect(bus->getUID()));
}

} // namespace NOL::TEST::CollectionsTest
