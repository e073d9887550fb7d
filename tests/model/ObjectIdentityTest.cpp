/*
 * These tests check the type objects' fixed numbers and display names, the packing of an object
 * identity into a 32-bit key, how identities compare and are ordered, how new identities get their
 * serials, and the default ranks of the type order. A key holds the serial in its upper 24 bits
 * and the type number in its low 8 bits. New identities draw serials from one counter shared by
 * every kind. Because of that, the tests compare serials with each other rather than with fixed
 * values. A pending reservation set on one thread is taken by the next identity made on that
 * thread.
 */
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

#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace NOL::TEST::ObjectIdentityTest {

using namespace NOL::NOLDATALAYER;

namespace {

// One expected row per type: the type object, a getter for its name through the class, its fixed
// number and its display name.
struct TypeRow {
    const CNOLObjectType* type;
    std::string (*name)();
    int number;
    const char* displayName;
};

template <class T>
std::string nameOf() {
    return T::isType.getName();
}

// Numbers run from 1 to 19 without gaps. The counter check below expects exactly 19 types, so a
// new type needs a new row here.
const TypeRow typeTable[] = {
    {&CNOLDsgnSymbol::isType, &nameOf<CNOLDsgnSymbol>, 1, "Symbol"},
    {&CNOLDsgnSymbolDef::isType, &nameOf<CNOLDsgnSymbolDef>, 2, "Symbol definition"},
    {&CNOLDsgnFub::isType, &nameOf<CNOLDsgnFub>, 3, "FUB"},
    {&CNOLDsgnFubDef::isType, &nameOf<CNOLDsgnFubDef>, 4, "FUB definition"},
    {&CNOLDsgnFPGA::isType, &nameOf<CNOLDsgnFPGA>, 5, "Component FPGA"},
    {&CNOLDsgnFPGADef::isType, &nameOf<CNOLDsgnFPGADef>, 6, "Component FPGA definition"},
    {&CNOLDsgnComp::isType, &nameOf<CNOLDsgnComp>, 7, "Component"},
    {&CNOLDsgnCompDef::isType, &nameOf<CNOLDsgnCompDef>, 8, "Component definition"},
    {&CNOLDsgnBus::isType, &nameOf<CNOLDsgnBus>, 9, "Bus"},
    {&CNOLDsgnNet::isType, &nameOf<CNOLDsgnNet>, 10, "Net"},
    {&CNOLDsgnDiffPair::isType, &nameOf<CNOLDsgnDiffPair>, 11, "DiffPair"},
    {&CNOLDsgnPin::isType, &nameOf<CNOLDsgnPin>, 12, "Pin"},
    {&CNOLDsgnBlock::isType, &nameOf<CNOLDsgnBlock>, 13, "Block"},
    {&CNOLDsgnPort::isType, &nameOf<CNOLDsgnPort>, 14, "Port"},
    {&CNOLDsgnGroup::isType, &nameOf<CNOLDsgnGroup>, 15, "Group"},
    {&CNOLDsgnAttrs::isType, &nameOf<CNOLDsgnAttrs>, 16, "Attributes Collection"},
    {&CNOLDsgnNets::isType, &nameOf<CNOLDsgnNets>, 17, "Nets collection"},
    {&CNOLDsgnDesign::isType, &nameOf<CNOLDsgnDesign>, 18, "Design"},
    {&CNOLDsgnAttr::isType, &nameOf<CNOLDsgnAttr>, 19, "Attribute"},
};

} // namespace

TEST(TypeObjects, NumbersAndDisplayNamesAreFixed) {
    for (const TypeRow& row : typeTable) {
        SCOPED_TRACE(row.displayName);
        EXPECT_EQ(row.type->getId(), row.number);
        EXPECT_EQ(row.name(), row.displayName);
    }
    EXPECT_EQ(CNOLTypeCounter::getTypeNumber(), 19);
}

TEST(ObjectUID, KeyTextAndNullIdentity) {
    struct Case {
        std::uint32_t key;
        std::uint32_t serial;
        int type;
        const char* text;
    };
    // Key 0xC0A splits into serial 0xC = 12 and type 0x0A = 10, printed as "12.10". Key 0xFFFFFF13
    // gives the largest serial, 16777215, with type 0x13 = 19. Key 0x100 gives serial 1 with type
    // 0.
    const Case cases[] = {
        {0xC0A, 12, 10, "12.10"}, {0, 0, 0, "0.0"}, {0xFFFFFF13u, 0xFFFFFF, 19, "16777215.19"}, {0x100, 1, 0, "1.0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CNOLObjectUID uid(c.key);
        EXPECT_EQ(uid.getSerial(), c.serial);
        EXPECT_EQ(uid.getType().getId(), c.type);
        EXPECT_EQ(uid.getKey(), c.key);
        EXPECT_EQ(uid.toString(), c.text);
    }
    // The default identity, the key 0 and the null identity are all equal.
    EXPECT_EQ(CNOLObjectUID(), nullObjectUID);
    EXPECT_EQ(CNOLObjectUID(0u), CNOLObjectUID());
}

TEST(ObjectUID, OrderingIgnoresTheType) {
    // Both have serial 5 but different types (Net 10, Bus 9). Equality compares the whole key,
    // while < compares only the serial, so a std::set treats the two as one element.
    const CNOLObjectUID net5((5u << 8) | 10), bus5((5u << 8) | 9);
    EXPECT_FALSE(net5 == bus5);
    EXPECT_TRUE(net5 != bus5);
    EXPECT_FALSE(net5 < bus5);
    EXPECT_FALSE(bus5 < net5);
    std::set<CNOLObjectUID> keys{net5, bus5};
    EXPECT_EQ(keys.size(), 1u);

    // Serial 4 sorts before serial 5 even though its type number 13 is larger than 1.
    EXPECT_TRUE(CNOLObjectUID((4u << 8) | 13) < CNOLObjectUID((5u << 8) | 1));
    // Comparing an identity with a type object tests only its type part.
    EXPECT_TRUE(net5 == CNOLDsgnNet::isType);
    EXPECT_TRUE(bus5 != CNOLDsgnNet::isType);
}

TEST(ObjectUID, NewIdentitiesTakeTheNextSerialWhateverTheKind) {
    // Nothing may make an identity between these two lines, or b would not be exactly one serial
    // after a.
    const CNOLObjectUID a(CNOLDsgnNet::isType);
    const CNOLObjectUID b(CNOLDsgnBlock::isType);
    EXPECT_EQ(b.getSerial(), a.getSerial() + 1);
    EXPECT_EQ(a.getType(), CNOLDsgnNet::isType);
    EXPECT_EQ(b.getType(), CNOLDsgnBlock::isType);
    EXPECT_GE(a.getSerial(), 1u);
}

TEST(ObjectUID, PendingIdentityIsTakenOnceWithTheNewKind) {
    const CNOLObjectUID before(CNOLDsgnNet::isType);
    // The reserved serial 7 is kept, but the type comes from the constructor, so the result is key
    // 0x709 rather than the reserved 0x70A.
    CNOLObjectUID::setPending(CNOLObjectUID((7u << 8) | 10));
    const CNOLObjectUID reserved(CNOLDsgnBus::isType);
    EXPECT_EQ(reserved, CNOLObjectUID((7u << 8) | 9));
    EXPECT_EQ(CNOLObjectUID::getPending(), nullObjectUID);
    // The reservation did not touch the counter: the next identity follows the one made before it.
    const CNOLObjectUID after(CNOLDsgnBus::isType);
    EXPECT_EQ(after.getSerial(), before.getSerial() + 1);
}

TEST(ObjectUID, SecondReservationReplacesTheFirst) {
    CNOLObjectUID::setPending(CNOLObjectUID((7u << 8) | 10));
    // Only the last reservation counts: serial 8 is taken and serial 7 is dropped.
    CNOLObjectUID::setPending(CNOLObjectUID((8u << 8) | 10));
    EXPECT_EQ(CNOLObjectUID(CNOLDsgnNet::isType).getSerial(), 8u);
}

// Another provider's notification thread makes objects while this thread holds a reservation: they get serials of
// their own, and the reservation stays for the object this thread makes next.
TEST(ObjectUID, ObjectsMadeOnAnotherThreadLeaveTheReservationAlone) {
    CNOLObjectUID::setPending(CNOLObjectUID((9u << 8) | 10));
    CNOLObjectUID other;
    // The reservation is per thread: the other thread sees none and takes a counter serial, and
    // the next identity made here still gets serial 9.
    std::thread([&other] {
        EXPECT_EQ(CNOLObjectUID::getPending(), nullObjectUID);
        other = CNOLObjectUID(CNOLDsgnNet::isType);
    }).join();
    EXPECT_NE(other.getSerial(), 9u);
    EXPECT_EQ(CNOLObjectUID(CNOLDsgnNet::isType).getSerial(), 9u);
}

TEST(ObjectTypeOrder, DefaultRanksAndSwap) {
    // The order holds 20 entries, indexed by type number 0 to 19. Port, Pin and Block share rank
    // 13, while Net, Design and Attribute keep ranks equal to their numbers.
    CNOLObjectTypeOrder order;
    EXPECT_EQ(order.size(), 20u);
    EXPECT_EQ(order[CNOLDsgnPort::isType.getId()], 13);
    EXPECT_EQ(order[CNOLDsgnPin::isType.getId()], 13);
    EXPECT_EQ(order[CNOLDsgnBlock::isType.getId()], 13);
    EXPECT_EQ(order[CNOLDsgnDesign::isType.getId()], 18);
    EXPECT_EQ(order[CNOLDsgnAttr::isType.getId()], 19);
    EXPECT_EQ(order[CNOLDsgnNet::isType.getId()], 10);

    // swapOrder exchanges two ranks. setOrder stores any value, including a negative one.
    order.swapOrder(CNOLDsgnNet::isType, CNOLDsgnDesign::isType);
    EXPECT_EQ(order[CNOLDsgnNet::isType.getId()], 18);
    EXPECT_EQ(order[CNOLDsgnDesign::isType.getId()], 10);
    order.setOrder(CNOLDsgnBus::isType, -1);
    EXPECT_EQ(order[CNOLDsgnBus::isType.getId()], -1);
}

} // namespace NOL::TEST::ObjectIdentityTest
