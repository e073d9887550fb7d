/*
 * Checks CNOLExExposeView over a small design: the primary component U1 and auxiliary objects of
 * several kinds. ExposeFixture builds the design through QueryFixture and refreshes the data so
 * the view can build. Helpers then find groups and items by asking the view for IDs and resolving
 * them with getItem. The view owns the items and groups only list IDs, so nothing exists until
 * createView runs on a design with no pending changes. The tests cover building, shared-pin
 * filters, name matching, filters, sorters, net-name auto-fill, bus reconstruction, power and
 * global nets, failed builds and builds while changes are pending.
 */
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSymbol.h"
#include "tests/support/QueryFixture.h"
#include "views/NOLExExposeSortType.h"
#include "views/NOLExExposeView.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace NOL::TEST::ExExposeViewTest {

using namespace NOL::NOLVIEWS;
using namespace NOL::NOLDATALAYER;
using NOL::TEST::QueryFixture;

namespace {

using Strings = std::vector<std::string>;
using Slot = CNOLDsgnSlot::enumSlotType;

// Runs a getter that fills an ID range and copies the range into a vector.
std::vector<int> idsOf(const std::function<void(ExposeIDIters&)>& get) {
    ExposeIDIters range;
    get(range);
    return std::vector<int>(range.first, range.last);
}

// getName writes through an out parameter; this wraps it as a return value.
std::string nameOf(const CNOLViewItem* item) {
    std::string name;
    item->getName(name);
    return name;
}

// A design for the dialog: the primary component U1 in TOP with pins of several directions, some on nets, the
// auxiliary symbol X1 and FPGA X2 (frozen groups), the FUB F1 (a planned group) and a net that is no auxiliary
// kind at all.
class ExposeFixture : public QueryFixture, public testing::Test {
protected:
    // One pin to create on a component.
    struct SPin {
        const char* name;
        Slot direction;
        const char* net; // null: no net
    };

    ExposeFixture() {
        // Two of U1's five pins sit on nets, D0 on DATA0 and EN on ENABLE; the rest have none.
        primary = component<CNOLDsgnSymbol>("U1", {{"CLK", CNOLDsgnSlot::SLOT_OUTPUT, nullptr},
                                                   {"D0", CNOLDsgnSlot::SLOT_INPUT, "DATA0"},
                                                   {"D1", CNOLDsgnSlot::SLOT_BIDIRECTIONAL, nullptr},
                                                   {"EN", CNOLDsgnSlot::SLOT_ANY, "ENABLE"},
                                                   {"RST", CNOLDsgnSlot::SLOT_INPUT, nullptr}});
        // X1 shares CLK (an input here, an output on U1) and D1 with U1. clk differs from CLK only
        // by case, and NC has no namesake.
        x1 = component<CNOLDsgnSymbol>("X1", {{"CLK", CNOLDsgnSlot::SLOT_INPUT, nullptr},
                                              {"D1", CNOLDsgnSlot::SLOT_BIDIRECTIONAL, nullptr},
                                              {"clk", CNOLDsgnSlot::SLOT_OUTPUT, nullptr},
                                              {"NC", CNOLDsgnSlot::SLOT_NO_CONNECT, nullptr}});
        // X2 is an FPGA, still a frozen kind; it shares RST with U1.
        x2 = component<CNOLDsgnFPGA>("X2", {{"RST", CNOLDsgnSlot::SLOT_INPUT, nullptr}});
        fub = component<CNOLDsgnFub>("F1", {{"Q", CNOLDsgnSlot::SLOT_OUTPUT, nullptr}});
        // A net given as an auxiliary object, to show that objects of no auxiliary kind get no
        // group.
        loose = make<CNOLDsgnNet>("LOOSE", block);
        block->connectObj(loose);
        // The refresh leaves no pending changes; while some are pending, createView builds only
        // the primary group.
        data.Refresh(false);
    }

    // Creates T under parent, or under block when parent is null, connects it to block and adds
    // its pins in the given order. Each named net is created new, so two pins with the same net
    // name get separate nets.
    template <class T>
    T* component(const std::string& name, const std::vector<SPin>& pins, CNOLDsgnBlock* parent = nullptr) {
        T* object = make<T>(name, parent ? parent : block);
        block->connectObj(object);
        for (const SPin& p : pins) {
            CNOLDsgnPin* pin = make<CNOLDsgnPin>(p.name, object);
            pin->setTypeSlot(p.direction);
            object->connectObj(pin);
            if (p.net) {
                CNOLDsgnNet* net = make<CNOLDsgnNet>(p.net, block);
                block->connectObj(net);
                pin->connectObj(net);
            }
        }
        return object;
    }

    // Constructing the view only records the primary's UID and the auxiliary UIDs; nothing is
    // built until createView.
    std::unique_ptr<CNOLExExposeView> makeView(const std::vector<const CNOLDsgnObj*>& auxiliary) {
        std::vector<CNOLObjectUID> uids;
        for (const CNOLDsgnObj* object : auxiliary)
            uids.push_back(object->getUID());
        return std::make_unique<CNOLExExposeView>(&data, primary->getUID(), uids);
    }

    // getPrimary gives the primary group's ID, which is 0 while nothing is built. The cast yields
    // null if that ID is no primary group.
    CNOLExExposedPrimary* primaryGroup(CNOLExExposeView& view) {
        int id = 0;
        view.getPrimary(id);
        return dynamic_cast<CNOLExExposedPrimary*>(view.getItem(id));
    }
    // Resolves the primary group's IDs in their current order, which sortItems changes.
    std::vector<CNOLExExposedPrimaryItem*> primaryItems(CNOLExExposeView& view) {
        std::vector<CNOLExExposedPrimaryItem*> out;
        for (const int id : idsOf([&](ExposeIDIters& r) { primaryGroup(view)->getItems(r); }))
            out.push_back(dynamic_cast<CNOLExExposedPrimaryItem*>(view.getItem(id)));
        return out;
    }
    // Null when no item has the name. Callers dereference the result, so they pass only names of
    // U1's pins.
    CNOLExExposedPrimaryItem* primaryItem(CNOLExExposeView& view, const std::string& name) {
        for (CNOLExExposedPrimaryItem* item : primaryItems(view))
            if (nameOf(item) == name)
                return item;
        return nullptr;
    }
    // The frozen group of the object.
    CNOLExExposedAuxFrozen* frozenGroup(CNOLExExposeView& view, const CNOLDsgnObj* object) {
        for (const int id : idsOf([&](ExposeIDIters& r) { view.getAuxFrozen(r); }))
            if (view.getItem(id)->getDsgnObjUID() == object->getUID())
                return dynamic_cast<CNOLExExposedAuxFrozen*>(view.getItem(id));
        return nullptr;
    }
    template <class T, class Group>
    std::vector<T*> itemsOf(CNOLExExposeView& view, const Group* group) {
        std::vector<T*> out;
        for (const int id : idsOf([&](ExposeIDIters& r) { group->getItems(r); }))
            out.push_back(dynamic_cast<T*>(view.getItem(id)));
        return out;
    }
    // The names of the shown items, primary group first, then X1's and X2's.
    Strings shown(CNOLExExposeView& view) {
        Strings out;
        for (const CNOLExExposedPrimaryItem* item : primaryItems(view))
            if (!item->isHide())
                out.push_back(nameOf(item));
        for (const CNOLDsgnObj* object : {static_cast<const CNOLDsgnObj*>(x1), static_cast<const CNOLDsgnObj*>(x2)})
            for (const CNOLExExposedAuxFrozenItem* item :
                 itemsOf<CNOLExExposedAuxFrozenItem>(view, frozenGroup(view, object)))
                if (!item->isHide())
                    out.push_back(object->getName() + "." + nameOf(item));
        return out;
    }

    // Set by the constructor; some tests replace primary with a new component before building a
    // view.
    CNOLDsgnSymbol* primary = nullptr;
    CNOLDsgnSymbol* x1 = nullptr;
    CNOLDsgnFPGA* x2 = nullptr;
    CNOLDsgnFub* fub = nullptr;
    CNOLDsgnNet* loose = nullptr;
};

} // namespace

TEST_F(ExposeFixture, BuildsThePrimaryGroupAGroupPerAuxiliarySymbolAndAPlannedGroupPerFub) {
    // The view gets one object of each auxiliary kind: symbol, FPGA, FUB and net.
    const auto view = makeView({x1, x2, fub, loose});
    ASSERT_TRUE(view->createView());
    EXPECT_EQ(data.getCountChangedObject(), 0u); // the design is only read

    // One pin item per pin, in the component's order, with direction and net.
    const std::vector<int> pins = idsOf([&](ExposeIDIters& r) { view->getPins(r); });
    ASSERT_EQ(pins.size(), 5u);
    Strings described;
    for (const int id : pins) {
        const auto* pin = dynamic_cast<const CNOLExExposePin*>(view->getItem(id));
        ASSERT_NE(pin, nullptr);
        // SLOT_MAX as a seed shows whether the getter wrote a direction.
        Slot direction = CNOLDsgnSlot::SLOT_MAX;
        std::string net;
        pin->getDirection(direction);
        pin->getNetName(net);
        // "?" marks a pin without a net, whose net name is then its own name, as CLK shows.
        described.push_back(nameOf(pin) + " " + std::to_string(direction) + " " + net + (pin->hasNet() ? "" : "?"));
    }
    // The numbers are the directions' enum values as to_string prints them.
    EXPECT_EQ(described, (Strings{"CLK 2 CLK?", "D0 1 DATA0", "D1 3 D1?", "EN 11 ENABLE", "RST 1 RST?"}));

    // The primary group: named after the component, one row per pin item.
    CNOLExExposedPrimary* group = primaryGroup(*view);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(nameOf(group), "U1");
    EXPECT_EQ(group->getDsgnObjUID(), primary->getUID());
    ASSERT_EQ(group->getItemsCount(), 5);
    for (int i = 0; i < 5; ++i) {
        const auto* item = dynamic_cast<const CNOLExExposedPrimaryItem*>(view->getItem(group->getItem(i)));
        ASSERT_NE(item, nullptr);
        int pinID = 0;
        item->getPinID(pinID);
        // Primary item i points to pin item i and carries that pin's design UID.
        EXPECT_EQ(pinID, pins[static_cast<std::size_t>(i)]);
        EXPECT_EQ(item->getDsgnObjUID(), view->getItem(pinID)->getDsgnObjUID());
    }
    EXPECT_FALSE(primaryItem(*view, "D0")->isNewNet());
    EXPECT_TRUE(primaryItem(*view, "CLK")->isNewNet());

    // Frozen groups for the symbol and the FPGA, a planned group for the FUB, nothing for the net.
    EXPECT_EQ(idsOf([&](ExposeIDIters& r) { view->getAuxFrozen(r); }).size(), 2u);
    CNOLExExposedAuxFrozen* frozen = frozenGroup(*view, x1);
    ASSERT_NE(frozen, nullptr);
    EXPECT_EQ(nameOf(frozen), "X1");
    Strings frozenPins;
    for (const CNOLExExposedAuxFrozenItem* item : itemsOf<CNOLExExposedAuxFrozenItem>(*view, frozen)) {
        Slot direction = CNOLDsgnSlot::SLOT_MAX;
        item->getDirection(direction);
        frozenPins.push_back(nameOf(item) + " " + std::to_string(direction));
    }
    // X1's pins in its own order, each with its own direction.
    EXPECT_EQ(frozenPins, (Strings{"CLK 1", "D1 3", "clk 2", "NC 13"}));
    ASSERT_NE(frozenGroup(*view, x2), nullptr);

    // One planned item per primary pin, each an input matched to the pin at the same position.
    const std::vector<int> dynamicGroups = idsOf([&](ExposeIDIters& r) { view->getAuxDynamic(r); });
    ASSERT_EQ(dynamicGroups.size(), 1u);
    const auto* planned = dynamic_cast<const CNOLExExposedAuxDynamic*>(view->getItem(dynamicGroups[0]));
    ASSERT_NE(planned, nullptr);
    EXPECT_EQ(nameOf(planned), "F1");
    std::vector<int> matched;
    for (const CNOLExExposedAuxDynamicItem* item : itemsOf<CNOLExExposedAuxDynamicItem>(*view, planned)) {
        int id = 0;
        Slot direction = CNOLDsgnSlot::SLOT_MAX;
        item->getMatchedItemID(id);
        item->getDirection(direction);
        EXPECT_EQ(direction, CNOLDsgnSlot::SLOT_INPUT);
        matched.push_back(id);
    }
    EXPECT_EQ(matched, pins);

    // A free planned pin belongs to the view but to no group.
    int free = 0;
    // A free planned item is owned by the view but joins no group, so the planned group still
    // holds five.
    view->createAuxDynamicItem(free);
    EXPECT_NE(dynamic_cast<const CNOLExExposedAuxDynamicItem*>(view->getItem(free)), nullptr);
    EXPECT_EQ(itemsOf<CNOLExExposedAuxDynamicItem>(*view, planned).size(), 5u);
    // Neither 0 nor an ID far past the new one resolves to an item.
    EXPECT_EQ(view->getItem(0), nullptr);
    EXPECT_EQ(view->getItem(free + 1000), nullptr);
}

TEST_F(ExposeFixture, APrimaryComponentWithoutPinsGivesEmptyGroups) {
    // U9 with no pins replaces the primary; the refresh clears the change so the build can finish.
    primary = component<CNOLDsgnSymbol>("U9", {});
    data.Refresh(false);
    const auto view = makeView({fub});
    ASSERT_TRUE(view->createView());
    // There are no primary items and no pin items, yet the FUB still gets a planned group, which
    // stays empty.
    EXPECT_EQ(primaryGroup(*view)->getItemsCount(), 0);
    EXPECT_TRUE(idsOf([&](ExposeIDIters& r) { view->getPins(r); }).empty());
    const std::vector<int> planned = idsOf([&](ExposeIDIters& r) { view->getAuxDynamic(r); });
    ASSERT_EQ(planned.size(), 1u);
    EXPECT_TRUE(
        itemsOf<CNOLExExposedAuxDynamicItem>(*view, dynamic_cast<CNOLExExposedAuxDynamic*>(view->getItem(planned[0])))
            .empty());
}

TEST_F(ExposeFixture, SharedPinsAreThoseOfEqualNamesAndADifferentDirectionIsMarked) {
    const auto view = makeView({x1, x2});
    ASSERT_TRUE(view->createView());
    // Before any filter all ten items show.
    const Strings all{"CLK", "D0", "D1", "EN", "RST", "X1.CLK", "X1.D1", "X1.clk", "X1.NC", "X2.RST"};
    EXPECT_EQ(shown(*view), all);

    // showSharedPins hides every item without an equally named item on the other side: D0, EN,
    // X1.clk and X1.NC. RST counts as shared through X2.
    view->showSharedPins();
    // Case counts: X1's clk is not shared with CLK.
    EXPECT_EQ(shown(*view), (Strings{"CLK", "D1", "RST", "X1.CLK", "X1.D1", "X2.RST"}));
    // CLK is an output on U1 and an input on X1.
    EXPECT_FALSE(primaryItem(*view, "CLK")->isSameDirection());
    // Only CLK differs in direction from its namesake; D1 and RST agree.
    EXPECT_TRUE(primaryItem(*view, "D1")->isSameDirection());
    EXPECT_TRUE(primaryItem(*view, "RST")->isSameDirection());

    // showNoSharedPins shows exactly the four that were hidden before and hides the rest.
    view->showNoSharedPins();
    EXPECT_EQ(shown(*view), (Strings{"D0", "EN", "X1.clk", "X1.NC"}));
    // Nothing sets the mark back.
    EXPECT_FALSE(primaryItem(*view, "CLK")->isSameDirection());

    // showAllPins shows all ten again.
    view->showAllPins();
    EXPECT_EQ(shown(*view), all);
}

TEST_F(ExposeFixture, WithoutAFrozenGroupSharingChangesNothing) {
    // With only a FUB there are no frozen groups, and both sharing calls leave the hand-hidden D0
    // as the only hidden item.
    const auto view = makeView({fub});
    ASSERT_TRUE(view->createView());
    primaryItem(*view, "D0")->Hide();
    view->showSharedPins();
    view->showNoSharedPins();
    Strings hidden;
    for (const CNOLExExposedPrimaryItem* item : primaryItems(*view))
        if (item->isHide())
            hidden.push_back(nameOf(item));
    EXPECT_EQ(hidden, Strings{"D0"});
}

TEST_F(ExposeFixture, MatchingByNameBindsSelectedFrozenPinsToSelectedPrimaryPins) {
    // Matching runs on X1's group. The selected primary items are CLK and D1; the selected frozen
    // items are CLK, clk and NC.
    const auto view = makeView({x1});
    ASSERT_TRUE(view->createView());
    const auto frozen = itemsOf<CNOLExExposedAuxFrozenItem>(*view, frozenGroup(*view, x1)); // CLK D1 clk NC
    const auto pinOf = [&](const std::string& name) {
        int id = 0;
        primaryItem(*view, name)->getPinID(id);
        return id;
    };
    for (const char* name : {"CLK", "D1"})
        primaryItem(*view, name)->Select();
    frozen[0]->Select();
    frozen[3]->Select();
    frozen[2]->Select();
    frozen[3]->setMatchedItem(view->getItem(pinOf("EN")));  // a match of the user's, kept without a namesake
    frozen[1]->setMatchedItem(view->getItem(pinOf("RST"))); // not selected: kept

    int groupID = frozenGroup(*view, x1)->getID();
    // A selected frozen item with a selected namesake is matched to it: CLK gets U1's CLK. D1
    // keeps RST because it is not selected, clk stays 0 because CLK is not its namesake by case,
    // and NC keeps EN.
    view->matchPinsByNamesWithFrozen(groupID);
    std::vector<int> matched;
    for (const CNOLExExposedAuxFrozenItem* item : frozen) {
        int id = 0;
        item->getMatchedItemID(id);
        matched.push_back(id);
    }
    EXPECT_EQ(matched, (std::vector<int>{pinOf("CLK"), pinOf("RST"), 0, pinOf("EN")}));

    // An ID that is no frozen group does nothing.
    int primaryID = 0;
    view->getPrimary(primaryID);
    // The primary group's ID is no frozen group; the call only has to return, and nothing is
    // checked after it.
    view->matchPinsByNamesWithFrozen(primaryID);
}

TEST_F(ExposeFixture, FiltersTestThePinsDirectionAndWhetherItHasANet) {
    const auto view = makeView({x1});
    ASSERT_TRUE(view->createView());
    view->showSharedPins(); // CLK is no longer same-direction; its X1 namesake is an input
    CNOLViewFilterPrimaryPinType direction(view.get());
    const CNOLViewFilterAlreadyConnected unconnected(view.get());
    // Lists, in group order, the primary items that the filter accepts through setOnItem.
    const auto passing = [&](const CNOLViewFilter<CNOLExExposedPrimaryItem>& filter) {
        Strings out;
        for (const CNOLExExposedPrimaryItem* item : primaryItems(*view))
            if (filter.setOnItem(*item))
                out.push_back(nameOf(item));
        return out;
    };
    EXPECT_EQ(passing(direction), Strings{"EN"}); // Any by default: only pins of direction Any
    direction.setPinType(CNOLDsgnSlot::SLOT_INPUT);
    // Input passes D0 and RST; bidirectional D1 passes neither input nor output.
    EXPECT_EQ(passing(direction), (Strings{"D0", "RST"}));
    // The copy keeps input after the original switches to output.
    const std::unique_ptr<CNOLViewFilterPrimaryPinType> copied(direction.copy());
    direction.setPinType(CNOLDsgnSlot::SLOT_OUTPUT);
    EXPECT_EQ(passing(*copied), (Strings{"D0", "RST"}));
    EXPECT_EQ(passing(direction), Strings{"CLK"});

    // The connection filter passes the pins without a net, the same three that propose new nets.
    EXPECT_EQ(passing(unconnected), (Strings{"CLK", "D1", "RST"}));
    const std::unique_ptr<CNOLViewFilterAlreadyConnected> copy(unconnected.copy());
    EXPECT_EQ(passing(*copy), (Strings{"CLK", "D1", "RST"}));
}

namespace {

// Whether the sorter is a strict weak order over the IDs: irreflexive, asymmetric, transitive, with transitive
// equivalence.
::testing::AssertionResult isStrictWeakOrder(const CCompareType<int>& sorter, const std::vector<int>& ids) {
    // compare serves as the less-than; equivalent means neither ID goes first.
    const auto less = [&](int a, int b) { return sorter.compare(a, b); };
    const auto equivalent = [&](int a, int b) { return !less(a, b) && !less(b, a); };
    // Returns at the first broken law and names the IDs, so a failure reads as one message.
    for (const int a : ids) {
        if (less(a, a))
            return ::testing::AssertionFailure() << a << " before itself";
        for (const int b : ids) {
            if (less(a, b) && less(b, a))
                return ::testing::AssertionFailure() << a << " and " << b << " before each other";
            for (const int c : ids) {
                if (less(a, b) && less(b, c) && !less(a, c))
                    return ::testing::AssertionFailure() << "not transitive: " << a << " " << b << " " << c;
                if (equivalent(a, b) && equivalent(b, c) && !equivalent(a, c))
                    return ::testing::AssertionFailure() << "equivalence not transitive: " << a << " " << b << " " << c;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(ExposeFixture, EverySorterOrdersItsGroupStrictlyBothWaysWithUnknownItemsLast) {
    const auto view = makeView({x1, fub});
    ASSERT_TRUE(view->createView());
    view->showSharedPins(); // CLK: "<Multiple Values>"
    // CLK and D1 take the new net names A10 and A2, so the net sorter must order them by number.
    // D0 and RST get ports.
    primaryItem(*view, "CLK")->setNetName("A10");
    primaryItem(*view, "D1")->setNetName("A2");
    primaryItem(*view, "D0")->setPortName("P0");
    primaryItem(*view, "RST")->setPortName("P1");
    const auto pinOf = [&](const std::string& name) {
        int id = 0;
        primaryItem(*view, name)->getPinID(id);
        return view->getItem(id);
    };
    CNOLExExposedAuxFrozen* frozen = frozenGroup(*view, x1);
    const auto frozenItems = itemsOf<CNOLExExposedAuxFrozenItem>(*view, frozen); // CLK D1 clk NC
    // X1's CLK, D1 and NC are matched to U1's CLK, D1 and EN; clk stays unmatched.
    frozenItems[0]->setMatchedItem(pinOf("CLK"));
    frozenItems[1]->setMatchedItem(pinOf("D1"));
    frozenItems[3]->setMatchedItem(pinOf("EN"));
    const std::vector<int> dynamicIDs = idsOf([&](ExposeIDIters& r) { view->getAuxDynamic(r); });
    auto* planned = dynamic_cast<CNOLExExposedAuxDynamic*>(view->getItem(dynamicIDs.at(0)));
    const auto plannedItems = itemsOf<CNOLExExposedAuxDynamicItem>(*view, planned); // matched CLK D0 D1 EN RST
    // The planned item for D0 loses its match, so four of the five are matched.
    plannedItems[1]->clearMatchedItem();
    // Directions for the planned items, in order. Sorted by direction, they give the keys 11, 7,
    // 2, 1, 1.
    const Slot plannedDirections[] = {CNOLDsgnSlot::SLOT_OUTPUT, CNOLDsgnSlot::SLOT_INPUT, CNOLDsgnSlot::SLOT_POWER,
                                      CNOLDsgnSlot::SLOT_INPUT, CNOLDsgnSlot::SLOT_ANY};
    for (std::size_t i = 0; i < plannedItems.size(); ++i)
        plannedItems[i]->setDirection(plannedDirections[i]);

    // The keys the cases read, as labels: ties share a label, "-" stands for no key.
    const auto row = [&](int id) { return dynamic_cast<const CNOLExExposedPrimaryItem*>(view->getItem(id)); };
    const auto pinName = [&](int id) { return nameOf(view->getItem(id)); };
    // D0 and RST are both inputs, so both map to the shared label IN and count as a tie.
    const auto directionName = [&](int id) {
        const std::string name = nameOf(view->getItem(id));
        return name == "D0" || name == "RST" ? std::string("IN") : name;
    };
    const auto newNet = [&](int id) { return std::string(row(id)->isNewNet() ? "new" : "old"); };
    const auto port = [&](int id) { return std::string(row(id)->hasPortName() ? "port" : "none"); };
    // The name of the matched pin, or "-" for none; only one of the two casts can succeed.
    const auto matched = [&](int id) {
        int pin = 0;
        if (const auto* item = dynamic_cast<const CNOLExExposedAuxFrozenItem*>(view->getItem(id)))
            item->getMatchedItemID(pin);
        if (const auto* item = dynamic_cast<const CNOLExExposedAuxDynamicItem*>(view->getItem(id)))
            item->getMatchedItemID(pin);
        return pin ? nameOf(view->getItem(pin)) : "-";
    };
    // SLOT_MAX would show if neither cast succeeded.
    const auto direction = [&](int id) {
        Slot slot = CNOLDsgnSlot::SLOT_MAX;
        if (const auto* item = dynamic_cast<const CNOLExExposedAuxFrozenItem*>(view->getItem(id)))
            item->getDirection(slot);
        if (const auto* item = dynamic_cast<const CNOLExExposedAuxDynamicItem*>(view->getItem(id)))
            item->getDirection(slot);
        return std::to_string(slot);
    };

    CNOLExExposedPrimary* group = primaryGroup(*view);
    PrimaryItemsSortByPinName byPin(group);
    PrimaryItemsSortByNetName byNet(group);
    PrimaryItemsSortByDirection byDirection(group);
    PrimaryItemsSortByAlreadyConnect byNew(group);
    PrimaryItemsSortByWithPort byPort(group);
    FrozenItemsSortByPrimPinName frozenByMatch(frozen);
    FrozenItemsSortByPinName frozenByName(frozen);
    FrozenItemsSortByPinDirection frozenByDirection(frozen);
    DynamicItemsSortByPinName plannedByMatch(planned);
    DynamicItemsSortByPinDirection plannedByDirection(planned);

    // Each case pairs a sorter with its group and a key printer. With the flag clear, the
    // direction sorters put the higher enum value first, 13 before 3. Names compare
    // case-sensitively, NC before clk. An unmatched item, shown as "-", ends both directions.
    struct Case {
        const char* name;
        CExposeItemsSortType* sorter;
        const CNOLViewItem* group;
        std::function<std::string(int)> key;
        Strings ascending;  // the keys in order, reverse flag clear
        Strings descending; // reverse flag set
    };
    // clang-format off
    const Case cases[] = {
        {"primary by pin name", &byPin, group, pinName, {"CLK", "D0", "D1", "EN", "RST"}, {"RST", "EN", "D1", "D0", "CLK"}},
        // Net names A10 (CLK), DATA0 (D0), A2 (D1), ENABLE (EN), RST.
        {"primary by net name", &byNet, group, pinName, {"D1", "CLK", "D0", "EN", "RST"}, {"RST", "EN", "D0", "CLK", "D1"}},
        // <Multiple Values> (CLK), IN (D0), BI (D1), ANY (EN), IN (RST).
        {"primary by direction", &byDirection, group, directionName, {"CLK", "EN", "D1", "IN", "IN"}, {"IN", "IN", "D1", "EN", "CLK"}},
        {"primary by new net", &byNew, group, newNet, {"new", "new", "new", "old", "old"}, {"old", "old", "new", "new", "new"}},
        {"primary by port", &byPort, group, port, {"port", "port", "none", "none", "none"}, {"none", "none", "none", "port", "port"}},
        {"frozen by matched pin", &frozenByMatch, frozen, matched, {"CLK", "D1", "EN", "-"}, {"EN", "D1", "CLK", "-"}},
        {"frozen by name", &frozenByName, frozen, pinName, {"CLK", "D1", "NC", "clk"}, {"clk", "NC", "D1", "CLK"}},
        {"frozen by direction", &frozenByDirection, frozen, direction, {"13", "3", "2", "1"}, {"1", "2", "3", "13"}},
        {"planned by matched pin", &plannedByMatch, planned, matched, {"CLK", "D1", "EN", "RST", "-"}, {"RST", "EN", "D1", "CLK", "-"}},
        {"planned by direction", &plannedByDirection, planned, direction, {"11", "7", "2", "1", "1"}, {"1", "1", "2", "7", "11"}},
    };
    // clang-format on
    const auto idsIn = [&](const CNOLViewItem* g) {
        // Fills the range from whichever of the three groups the case names, compared by address.
        return idsOf([&](ExposeIDIters& r) {
            if (g == group)
                group->getItems(r);
            else if (g == frozen)
                frozen->getItems(r);
            else
                planned->getItems(r);
        });
    };
    // Each sorter is cast to the kind its group takes; the table pairs them so that each cast
    // matches.
    const auto sortIn = [&](const Case& c) {
        if (c.group == group)
            group->sortItems(static_cast<PrimaryItemsSortType*>(c.sorter));
        else if (c.group == frozen)
            frozen->sortItems(static_cast<FrozenItemsSortType*>(c.sorter));
        else
            planned->sortItems(static_cast<DynamicItemsSortType*>(c.sorter));
    };
    // An ID taken to belong to no item of the view.
    const int unknown = 1 << 30;
    // A real item, but a group and not a row of any sorted kind.
    const int otherKind = group->getID();
    for (const Case& c : cases)
        for (const bool reverse : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reverse ? ", reversed" : ""));
            c.sorter->m_reverse = reverse;
            std::vector<int> ids = idsIn(c.group);
            // IDs of no item, and of an item of another kind, go last both ways.
            for (const int id : ids) {
                // Neither goes before any real item, whatever the direction.
                EXPECT_FALSE(c.sorter->compare(unknown, id));
                EXPECT_FALSE(c.sorter->compare(otherKind, id));
            }
            // 0 is added too, and the order laws must hold with all three mixed among the items.
            ids.insert(ids.end(), {unknown, otherKind, 0});
            EXPECT_TRUE(isStrictWeakOrder(*c.sorter, ids));

            // Then the real sort, whose result is read back as keys.
            sortIn(c);
            Strings keys;
            for (const int id : idsIn(c.group))
                keys.push_back(c.key(id));
            EXPECT_EQ(keys, reverse ? c.descending : c.ascending);
        }
}

TEST_F(ExposeFixture, AutoFillNumbersNetNamesFromTheFirstItemsTrailingNumber) {
    struct Case {
        const char* first;
        Strings expected; // CLK, D1, RST, then D0 (on a net: never renamed)
    };
    // Worked numbers: from X2147483644 the three renamed items get 644, 645 and 646, all within
    // int. From X2147483646 the third would need 2147483648, past INT_MAX. Then not even the
    // second, whose number would fit, is renamed.
    const Case cases[] = {
        {"D007", {"D7", "D8", "D9", "DATA0"}},
        {"RESET", {"RESET", "RESET", "RESET", "DATA0"}},
        {"12", {"12", "13", "14", "DATA0"}},
        {"X2147483644", {"X2147483644", "X2147483645", "X2147483646", "DATA0"}},
        // Past the int range nothing is numbered: the names stay as they are.
        {"A1234567890123456789012345", {"A1234567890123456789012345", "D1", "RST", "DATA0"}},
        {"X2147483646", {"X2147483646", "D1", "RST", "DATA0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // A fresh view per case, since the names set here stay on its items.
        const auto view = makeView({});
        ASSERT_TRUE(view->createView());
        std::vector<CNOLExExposedPrimaryItem*> items;
        // Order matters: the first item seeds the name and the others take the following numbers
        // in list order.
        for (const char* name : {"CLK", "D1", "RST", "D0"})
            items.push_back(primaryItem(*view, name));
        items[0]->setNetName(c.first);
        view->autoFillNetName(items);
        Strings names;
        for (const CNOLExExposedPrimaryItem* item : items) {
            std::string name;
            item->getNetName(name);
            names.push_back(name);
        }
        EXPECT_EQ(names, c.expected);
        // An empty list is also accepted; nothing is checked after it.
        view->autoFillNetName({});
    }
}

TEST_F(ExposeFixture, BusReconstructionRewritesNumberedNamesAndAppendsTheBusCommand) {
    struct SRow {
        const char* net;
        bool hasNet; // the pin is on a net of that name already
        bool port;
    };
    struct Case {
        const char* name;
        bool all;
        const char* buses;
        std::vector<SRow> rows;
        const char* text;
        Strings nets;
        Strings ports; // "" for no port
    };
    // Eight rows with no net of their own, so they get A1 to A8; the first ports rows of them
    // carry a port.
    const auto eight = [](int ports) {
        std::vector<SRow> rows;
        for (int i = 1; i <= 8; ++i)
            rows.push_back({nullptr, false, i <= ports});
        return rows;
    };
    // Worked cases: with all eight rows ported, the shared port name becomes the range A[1:8];
    // with seven, each port takes its own net's indexed name. A single pin is rewritten to CLK[2]
    // but gives no command. The named DATA case leaves ADDR0 alone. Buses in the command follow
    // prefix order, B before Z, whatever the pin order.
    const Case cases[] = {
        {"all, eight ports",
         true,
         "",
         eight(8),
         "A[1:8] ",
         {"A[1]", "A[2]", "A[3]", "A[4]", "A[5]", "A[6]", "A[7]", "A[8]"},
         Strings(8, "A[1:8]")},
        {"all, seven of eight ports",
         true,
         "",
         eight(7),
         "A[1:8] ",
         {"A[1]", "A[2]", "A[3]", "A[4]", "A[5]", "A[6]", "A[7]", "A[8]"},
         {"A[1]", "A[2]", "A[3]", "A[4]", "A[5]", "A[6]", "A[7]", ""}},
        {"all, a single pin", true, "", {{"CLK2", false, true}}, "", {"CLK[2]"}, {"CLK[2]"}},
        {"named DATA",
         false,
         "DATA",
         {{"DATA0", false, false}, {"DATA1", false, false}, {"ADDR0", false, false}},
         "DATA[0:1] ",
         {"DATA[0]", "DATA[1]", "ADDR0"},
         {"", "", ""}},
        // The prefix is looked for anywhere in the bus names: DATA also admits AT.
        {"named DATA admits AT",
         false,
         "DATA",
         {{"AT3", false, false}, {"AT4", false, false}},
         "AT[3:4] ",
         {"AT[3]", "AT[4]"},
         {"", ""}},
        // A pin on a net keeps its net's name but widens the range.
        {"a pin on a net", true, "", {{"B1", false, false}, {"B5", true, false}}, "B[1:5] ", {"B[1]", "B5"}, {"", ""}},
        {"nothing chosen", false, "", {{"A1", false, true}, {"A2", false, true}}, "", {"A1", "A2"}, {"P", "P"}},
        // A number past the int range is no index.
        {"an overlong number",
         true,
         "",
         {{"A99999999999999999999", false, false}, {"A1", false, false}},
         "",
         {"A99999999999999999999", "A[1]"},
         {"", ""}},
        {"several buses in prefix order",
         true,
         "",
         {{"Z1", false, false}, {"B2", false, false}, {"Z0", false, false}, {"B0", false, false}},
         "B[0:2] Z[0:1] ",
         {"Z[1]", "B[2]", "Z[0]", "B[0]"},
         {"", "", "", ""}},
    };
    // Gives each case's component a distinct name: BUS0, BUS1 and so on.
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SPin> pins;
        std::vector<std::string> names;
        // All names are made before any pointer is taken, since a later push_back could move the
        // strings and leave earlier c_str pointers dangling.
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            names.push_back("P" + std::to_string(i));
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            pins.push_back({names[i].c_str(), CNOLDsgnSlot::SLOT_INPUT, c.rows[i].hasNet ? c.rows[i].net : nullptr});
        // The new component replaces the primary, and the refresh lets the view build.
        primary = component<CNOLDsgnSymbol>("BUS" + std::to_string(serial++), pins);
        data.Refresh(false);
        const auto view = makeView({});
        ASSERT_TRUE(view->createView());
        const auto items = primaryItems(*view);
        for (std::size_t i = 0; i < items.size(); ++i) {
            const SRow& row = c.rows[i];
            // Rows without a net name get A1, A2 and so on by position.
            items[i]->setNetName(row.net ? row.net : "A" + std::to_string(i + 1));
            items[i]->setPortName(row.port ? "P" : "");
        }
        // Either all buses are chosen or only those whose names match the given text.
        if (c.all)
            view->setReconstructAllBuses(true);
        else
            EXPECT_TRUE(view->setReconstructBusesNames(c.buses));
        EXPECT_EQ(view->isReconstructAllBuses(), c.all);
        // The command is appended to the text, so the prefix must survive.
        std::string text = "BUSES ";
        view->getReconstructBusesCmd(text);
        EXPECT_EQ(text, std::string("BUSES ") + c.text);
        Strings nets, ports;
        for (const CNOLExExposedPrimaryItem* item : items) {
            std::string name;
            item->getNetName(name);
            nets.push_back(name);
            item->getPortName(name);
            ports.push_back(name);
        }
        EXPECT_EQ(nets, c.nets);
        EXPECT_EQ(ports, c.ports);

        // Choosing all forgets the names, and clearing the flag then leaves nothing chosen.
        view->setReconstructBusesNames("A");
        view->setReconstructAllBuses(false);
        // Cleared first, so only what the call appends is checked.
        text.clear();
        view->getReconstructBusesCmd(text);
        EXPECT_EQ(text, "");
    }
}

TEST_F(ExposeFixture, PowerSupplyNetsOfTheBlockAndTheDesignsGlobalNetsAreListed) {
    // Nets of TOP as the host has them; VDD carries the power-supply attribute.
    Quarry::MutableContainerT<Quarry::INet> record;
    std::vector<Quarry::Index> indexes;
    // Each net goes into the host's TOP block, and a design net is bound to its index.
    for (const char* name : {"SIG", "VDD"}) {
        ASSERT_TRUE(hostBlock(top)->AddNet(record, name, Quarry::eNetSignal));
        Quarry::Index index;
        ASSERT_TRUE(record->GetIndex(index));
        indexes.push_back(index);
        block->connectObj(make<CNOLDsgnNet>(name, block, index));
    }
    // Only VDD gets the attribute, so SIG must not be listed.
    setHostAttribute(indexes[1], "Power Supply Net", "1", Quarry::eAttrObject);
    make<CNOLDsgnSymbolDef>("GS", nullptr, defGs);
    data.Refresh(false);

    const auto view = makeView({x1});
    // Stale contents that the getters must clear while the view is not built.
    std::vector<std::string> supplies{"stale"};
    std::vector<GlobalNet2SymbolDef> globals(3);
    view->getPowerSupplyNets(supplies);
    view->getGlobalPinSymbols(globals);
    EXPECT_TRUE(supplies.empty());
    EXPECT_TRUE(globals.empty());

    ASSERT_TRUE(view->createView());
    view->getPowerSupplyNets(supplies);
    EXPECT_EQ(supplies, Strings{"VDD"});
    view->getGlobalPinSymbols(globals);
    Strings names;
    // Each global net is printed as net, then partition and symbol.
    for (const GlobalNet2SymbolDef& net : globals)
        names.push_back(net.net + " " + net.partition + ":" + net.symbol);
    EXPECT_EQ(names, (Strings{"VCC power:GS", "GND power:GS"}));

    // A second build builds nothing twice.
    int group = 0;
    view->getPrimary(group);
    const std::size_t items = view->getItems().size();
    ASSERT_TRUE(view->createView());
    int again = 0;
    view->getPrimary(again);
    EXPECT_EQ(again, group);
    EXPECT_EQ(view->getItems().size(), items);
    view->getPowerSupplyNets(supplies);
    EXPECT_EQ(supplies, Strings{"VDD"});
    view->getGlobalPinSymbols(globals);
    EXPECT_EQ(globals.size(), 2u);
}

TEST_F(ExposeFixture, APrimaryThatIsNoComponentInABlockBuildsNothing) {
    CNOLDsgnSymbol* unplaced = make<CNOLDsgnSymbol>("U7");
    unplaced->connectObj(make<CNOLDsgnPin>("A", unplaced));
    data.Refresh(false);
    // A symbol-type UID of no object, a symbol in no block, and a net: none of them is a component
    // in a block.
    const std::pair<const char*, CNOLObjectUID> cases[] = {
        {"no object", CNOLObjectUID(CNOLDsgnSymbol::isType)},
        {"no parent block", unplaced->getUID()},
        {"not a component", loose->getUID()},
    };
    for (const auto& [name, uid] : cases) {
        SCOPED_TRACE(name);
        CNOLExExposeView view(&data, uid, {x1->getUID()});
        // Each bad primary makes the build fail and leaves the view empty, with no group, no items
        // and no supply nets.
        EXPECT_FALSE(view.createView());
        EXPECT_FALSE(view.isCreated());
        // The -1 seed shows that getPrimary writes 0 when nothing is built.
        int group = -1;
        view.getPrimary(group);
        EXPECT_EQ(group, 0);
        EXPECT_TRUE(view.getItems().empty());
        std::vector<std::string> supplies;
        view.getPowerSupplyNets(supplies);
        EXPECT_TRUE(supplies.empty());
    }
}

TEST_F(ExposeFixture, WhileTheProviderIsBusyOnlyThePrimaryGroupIsBuiltAndALaterBuildAddsTheRest) {
    const auto view = makeView({x1});
    // X3 is added after the view is made and before any refresh, which leaves changes pending.
    CNOLDsgnSymbol* x3 = component<CNOLDsgnSymbol>("X3", {{"A", CNOLDsgnSlot::SLOT_INPUT, nullptr}});
    ASSERT_GT(data.getCountChangedObject(), 0u);
    // With changes pending the build reports failure, yet it already makes the primary group.
    EXPECT_FALSE(view->createView());
    int group = 0;
    view->getPrimary(group);
    EXPECT_NE(group, 0);
    EXPECT_TRUE(idsOf([&](ExposeIDIters& r) { view->getAuxFrozen(r); }).empty());

    data.Refresh(false);
    // After the refresh the same view completes the build around the existing primary group.
    ASSERT_TRUE(view->createView());
    int again = 0;
    view->getPrimary(again);
    EXPECT_EQ(again, group);
    EXPECT_EQ(idsOf([&](ExposeIDIters& r) { view->getPins(r); }).size(), 5u);
    EXPECT_NE(frozenGroup(*view, x1), nullptr);
    // X3 was not among the view's auxiliary objects, so it gets no group.
    EXPECT_EQ(frozenGroup(*view, x3), nullptr);

    // Show-directions is only kept.
    EXPECT_FALSE(view->isShowDirections());
    view->setShowDirections(true);
    EXPECT_TRUE(view->isShowDirections());
}

} // namespace NOL::TEST::ExExposeViewTest
