/*
 * Checks the createOrReuse factories, each of which takes an out pointer, the data store and a
 * UID. Depending on the UID, a factory makes a new object, revives a deleted one, sets the pointer
 * to null or leaves it untouched. One table-driven test covers five kinds of bus identity, each on
 * its own fixture. A second test shows that a serial already held by a net yields nothing for a
 * bus. A third test shows that each of the sixteen factories makes an object of its own class from
 * a null identity.
 */
#include "datastore/NOLCreateOrReuse.h"
#include "tests/support/DataFixture.h"

#include <gtest/gtest.h>

namespace NOL::TEST::FactoriesTest {

using namespace NOL::NOLDATALAYER;
using NOL::TEST::DataFixture;

namespace {

struct OpenProvider : DataFixture {
    // Marks the data as open through test access, without loading a project, so the factories can
    // run.
    OpenProvider() { CNOLDataTestAccess::setOpen(data, true); }
};

} // namespace

TEST(CreateOrReuse, IdentityCases) {
    // Given names how the UID is chosen, and Outcome names what the out pointer and the store must
    // show afterwards.
    enum class Given { Null, Free, Deleted, Live, OtherKind };
    enum class Outcome { NewFresh, NewExact, Revived, Null, Unchanged };
    struct Case {
        const char* name;
        Given given;
        Outcome outcome;
    };
    const Case cases[] = {
        {"null identity", Given::Null, Outcome::NewFresh},
        {"free identity", Given::Free, Outcome::NewExact},
        {"deleted object", Given::Deleted, Outcome::Revived},
        {"live object", Given::Live, Outcome::Null},
        {"identity of another kind", Given::OtherKind, Outcome::Unchanged},
    };
    // A fresh fixture per case keeps the erasure in the deleted case from affecting the others.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenProvider f;
        CNOLDsgnBus* existing = f.make<CNOLDsgnBus>();
        existing->setName("B");
        // The bus is refreshed into the store before the UID is picked, so the live and deleted
        // cases refer to a stored object.
        f.data.Refresh(false);
        CNOLObjectUID uid;
        switch (c.given) {
        case Given::Null:
            break;
        case Given::Free:
            // A UID built from the bus type alone: an identity of the right kind that no object
            // holds yet, which the factory must use exactly.
            uid = CNOLObjectUID(CNOLDsgnBus::isType);
            break;
        case Given::Deleted:
            uid = existing->getUID();
            // Erasing leaves the object in the store marked deleted; the factory must return that
            // same pointer with its edit state reset.
            f.data.eraseObject(uid);
            break;
        case Given::Live:
            uid = existing->getUID();
            break;
        case Given::OtherKind:
            // A net-kind UID; a bus factory given it must not touch out at all.
            uid = CNOLObjectUID(CNOLDsgnNet::isType);
            break;
        }
        // Only compared, never dereferenced; it tells "left unchanged" apart from "set to null".
        CNOLDsgnBus* sentinel = reinterpret_cast<CNOLDsgnBus*>(&f); // any non-null marker
        CNOLDsgnBus* out = sentinel;
        // Taken before the call, so the revived case can show that reviving adds no changed
        // object.
        const int before = f.data.getCountChangedObject();
        createOrReuseBus(out, &f.data, uid);
        switch (c.outcome) {
        case Outcome::NewFresh:
            ASSERT_NE(out, nullptr);
            EXPECT_NE(out, existing);
            EXPECT_EQ(out->getUID().getType(), CNOLDsgnBus::isType);
            EXPECT_EQ(f.data.getObject(out->getUID()), out);
            EXPECT_EQ(out->getStateEdit(), CNOLDsgnObj::EDIT_CREATED);
            break;
        case Outcome::NewExact:
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(out->getUID(), uid);
            EXPECT_EQ(f.data.getObject(uid), out);
            break;
        case Outcome::Revived:
            EXPECT_EQ(out, existing);
            EXPECT_EQ(out->getStateEdit(), CNOLDsgnObj::EDIT_NONE);
            EXPECT_EQ(f.data.getCountChangedObject(), before); // not registered or reported again
            f.data.Refresh(false);
            EXPECT_EQ(f.data.getObject(uid), existing); // survives the refresh
            break;
        case Outcome::Null:
            EXPECT_EQ(out, nullptr);
            break;
        case Outcome::Unchanged:
            EXPECT_EQ(out, sentinel);
            break;
        }
    }
}

TEST(CreateOrReuse, SerialHeldByAnotherClassYieldsNothing) {
    OpenProvider f;
    CNOLDsgnNet* net = f.make<CNOLDsgnNet>();
    CNOLDsgnBus* out = nullptr;
    // The UID keeps the net's serial above the low eight bits and puts the bus type id below it;
    // for example, serial 5 gives 1280 OR-ed with the id. Because a net holds that serial, no bus
    // is made and the net stays in the store.
    createOrReuseBus(out, &f.data, CNOLObjectUID((net->getUID().getSerial() << 8) | CNOLDsgnBus::isType.getId()));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(f.data.getObject(net->getUID()), net);
}

TEST(CreateOrReuse, EveryKindMakesItsOwnClass) {
    OpenProvider f;
    CNOLDsgnNet* net = nullptr;
    CNOLDsgnPort* port = nullptr;
    CNOLDsgnPin* pin = nullptr;
    CNOLDsgnBlock* block = nullptr;
    CNOLDsgnDiffPair* pair = nullptr;
    CNOLDsgnGroup* group = nullptr;
    CNOLDsgnDesign* design = nullptr;
    CNOLDsgnFubDef* fubDef = nullptr;
    CNOLDsgnSymbolDef* symbolDef = nullptr;
    CNOLDsgnCompDef* compDef = nullptr;
    CNOLDsgnFPGADef* fpgaDef = nullptr;
    CNOLDsgnAttr* attr = nullptr;
    CNOLDsgnFub* fub = nullptr;
    CNOLDsgnSymbol* symbol = nullptr;
    CNOLDsgnComp* comp = nullptr;
    CNOLDsgnFPGA* fpga = nullptr;
    // Each factory gets the null identity, so each must make a fresh object of its own kind.
    createOrReuseNet(net, &f.data, nullObjectUID);
    createOrReusePort(port, &f.data, nullObjectUID);
    createOrReusePin(pin, &f.data, nullObjectUID);
    createOrReuseBlock(block, &f.data, nullObjectUID);
    createOrReuseDiffPair(pair, &f.data, nullObjectUID);
    createOrReuseGroup(group, &f.data, nullObjectUID);
    createOrReuseDesign(design, &f.data, nullObjectUID);
    createOrReuseFubDef(fubDef, &f.data, nullObjectUID);
    createOrReuseSymbolDef(symbolDef, &f.data, nullObjectUID);
    createOrReuseCompDef(compDef, &f.data, nullObjectUID);
    createOrReuseFPGADef(fpgaDef, &f.data, nullObjectUID);
    createOrReuseAttr(attr, &f.data, nullObjectUID);
    createOrReuseFub(fub, &f.data, nullObjectUID);
    createOrReuseSymbol(symbol, &f.data, nullObjectUID);
    createOrReuseComp(comp, &f.data, nullObjectUID);
    createOrReuseFPGA(fpga, &f.data, nullObjectUID);
    EXPECT_TRUE(CNOLDsgnNet::isType(net));
    EXPECT_TRUE(CNOLDsgnPort::isType(port));
    EXPECT_TRUE(CNOLDsgnPin::isType(pin));
    EXPECT_TRUE(CNOLDsgnBlock::isType(block));
    EXPECT_TRUE(CNOLDsgnDiffPair::isType(pair));
    EXPECT_TRUE(CNOLDsgnGroup::isType(group));
    EXPECT_TRUE(CNOLDsgnDesign::isType(design));
    EXPECT_TRUE(CNOLDsgnFubDef::isType(fubDef));
    EXPECT_TRUE(CNOLDsgnSymbolDef::isType(symbolDef));
    EXPECT_TRUE(CNOLDsgnCompDef::isType(compDef));
    EXPECT_TRUE(CNOLDsgnFPGADef::isType(fpgaDef));
    EXPECT_TRUE(CNOLDsgnAttr::isType(attr));
    EXPECT_TRUE(CNOLDsgnFub::isType(fub));
    EXPECT_TRUE(CNOLDsgnSymbol::isType(symbol));
    EXPECT_TRUE(CNOLDsgnComp::isType(comp));
    EXPECT_TRUE(CNOLDsgnFPGA::isType(fpga));
}

} // namespace NOL::TEST::FactoriesTest
