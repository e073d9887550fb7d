/*
 * Checks the expose dialog's items on their own, built with a null first argument and no view. The
 * items tested are a primary item made from a pin item, the planned and frozen auxiliary items,
 * and groups that list item IDs. pinInit describes an output pin with or without a net. idsOf
 * copies a group's ID range into a vector for comparison.
 */
#include "model/NOLDsgnPin.h"
#include "views/NOLExExposeItems.h"

#include <gtest/gtest.h>

#include <vector>

namespace NOL::TEST::ExExposeItemsTest {

using namespace NOL::NOLVIEWS;
using namespace NOL::NOLDATALAYER;

namespace {

// Every pin made here is an output with a fresh pin-type UID. hasNet tells a pin already on the
// net netName from one that is not.
CNOLExExposePin::SInit pinInit(const std::string& name, bool hasNet, const std::string& netName) {
    CNOLExExposePin::SInit init;
    init.m_name = name;
    init.m_type = CNOLDsgnSlot::SLOT_OUTPUT;
    init.m_uid = CNOLObjectUID(CNOLDsgnPin::isType);
    init.m_hasNet = hasNet;
    init.m_netName = netName;
    return init;
}

// getItems fills a first/last iterator pair over the group's IDs, copied out so EXPECT_EQ can
// compare them.
std::vector<int> idsOf(const CNOLExExposedAuxDynamic& group) {
    NOL::NOLVIEWS::ExposeIDIters range;
    group.getItems(range);
    return std::vector<int>(range.first, range.last);
}

} // namespace

TEST(ExposeItems, APrimaryItemTakesItsPinsNameAndNetAndOnlyANewNetCanBeRenamed) {
    // loose has no net, so its primary item proposes a new net; wired is already on DATA0.
    const CNOLExExposePin loose(nullptr, pinInit("CLK", false, "CLK"));
    const CNOLExExposePin wired(nullptr, pinInit("D0", true, "DATA0"));
    CNOLExExposedPrimaryItem proposal(nullptr, loose);
    CNOLExExposedPrimaryItem existing(nullptr, wired);

    std::string text;
    existing.getName(text);
    EXPECT_EQ(text, "D0");
    EXPECT_EQ(existing.getDsgnObjUID(), wired.getDsgnObjUID());
    int pinID = 0;
    // The primary item reports the ID of the pin item it was made from.
    existing.getPinID(pinID);
    EXPECT_EQ(pinID, wired.getID());
    EXPECT_TRUE(proposal.isNewNet());
    EXPECT_FALSE(existing.isNewNet());
    EXPECT_TRUE(existing.isSameDirection());

    // Only the new-net item takes the name; the wired item keeps DATA0.
    proposal.setNetName("SYSCLK");
    existing.setNetName("OTHER");
    proposal.getNetName(text);
    EXPECT_EQ(text, "SYSCLK");
    existing.getNetName(text);
    EXPECT_EQ(text, "DATA0");

    // A port is taken on any item, and the empty name clears it.
    EXPECT_FALSE(existing.hasPortName());
    existing.setPortName("P0");
    EXPECT_TRUE(existing.hasPortName());
    existing.setPortName("");
    EXPECT_FALSE(existing.hasPortName());

    // A fresh item has no global pin symbol. After one is set, m_found is true and the symbol
    // reads back as "GS".
    SGlobalPinSymbol symbol;
    existing.getGlobalPinSymbol(symbol);
    EXPECT_FALSE(symbol.m_found);
    existing.setGlobalPinSymbol({true, "power", "GS", CNOLObjectUID(CNOLDsgnPin::isType)});
    existing.getGlobalPinSymbol(symbol);
    EXPECT_TRUE(symbol.m_found);
    EXPECT_EQ(symbol.m_symbol, "GS");
}

// A planned item starts unmatched, with direction input and a null UID; a frozen item takes the
// direction it is given.
TEST(ExposeItems, AuxiliaryItemsStartUnmatchedAndAPlannedPinAsInput) {
    const CNOLExExposePin pin(nullptr, pinInit("CLK", false, "CLK"));
    CNOLExExposedAuxDynamicItem planned(nullptr);
    CNOLExExposedAuxFrozenItem frozen(nullptr, CNOLObjectUID(CNOLDsgnPin::isType), CNOLDsgnSlot::SLOT_POWER);

    // Seeds that the getters must overwrite: -1 and SLOT_ANY differ from the expected 0 and input.
    int matched = -1;
    CNOLDsgnSlot::enumSlotType direction = CNOLDsgnSlot::SLOT_ANY;
    planned.getMatchedItemID(matched);
    planned.getDirection(direction);
    // A matched ID of 0 means no match.
    EXPECT_EQ(matched, 0);
    EXPECT_EQ(direction, CNOLDsgnSlot::SLOT_INPUT);
    EXPECT_TRUE(planned.getDsgnObjUID().isNull());
    frozen.getDirection(direction);
    EXPECT_EQ(direction, CNOLDsgnSlot::SLOT_POWER);

    // Both item kinds take the pin by pointer and report its ID.
    planned.setMatchedItem(&pin);
    frozen.setMatchedItem(&pin);
    planned.getMatchedItemID(matched);
    EXPECT_EQ(matched, pin.getID());
    frozen.getMatchedItemID(matched);
    EXPECT_EQ(matched, pin.getID());
    // clearMatchedItem and a null match both return the ID to 0.
    frozen.clearMatchedItem();
    frozen.getMatchedItemID(matched);
    EXPECT_EQ(matched, 0);
    planned.setMatchedItem(nullptr);
    planned.getMatchedItemID(matched);
    EXPECT_EQ(matched, 0);
}

TEST(ExposeItems, GroupsKeepTheirIDsInOrderAndRemoveOnlyTheFirstOccurrence) {
    CNOLExExposedAuxDynamic group(nullptr, CNOLObjectUID(CNOLDsgnPin::isType));
    CNOLExExposedAuxDynamicItem first(nullptr), second(nullptr);
    group.addItem(first);
    group.addItem(second);
    // first is added twice: the group keeps duplicates in the order they were added.
    group.addItem(first);
    const std::vector<int> all{first.getID(), second.getID(), first.getID()};
    ASSERT_EQ(idsOf(group), all);

    // Neither 0 nor an ID chosen to match neither item removes anything.
    group.remItem(0);
    group.remItem(second.getID() + first.getID() + 100);
    EXPECT_EQ(idsOf(group), all);
    // Only the first occurrence of first goes, leaving second, first.
    group.remItem(first.getID());
    EXPECT_EQ(idsOf(group), (std::vector<int>{second.getID(), first.getID()}));

    const CNOLExExposePin pin(nullptr, pinInit("CLK", false, "CLK"));
    const CNOLExExposedPrimaryItem item(nullptr, pin);
    CNOLExExposedPrimary primary(nullptr, CNOLObjectUID(CNOLDsgnPin::isType));
    primary.addItem(item);
    EXPECT_EQ(primary.getItemsCount(), 1);
    // getItem takes a position in the group and answers the ID of the item there.
    EXPECT_EQ(primary.getItem(0), item.getID());
    // Outside the list: no item.
    EXPECT_EQ(primary.getItem(1), 0);
    EXPECT_EQ(primary.getItem(-1), 0);
}

} // namespace NOL::TEST::ExExposeItemsTest
