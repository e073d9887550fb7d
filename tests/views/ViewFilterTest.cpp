// The item filters over the items of a view of the loaded design: text, value, type, type-and-text, search and slot
// type, their flags and copies, and the collector of heads whose objects were deleted.

#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSlot.h"
#include "model/NOLDsgnSymbol.h"
#include "tests/support/LoadFixture.h"
#include "tests/views/RecordingView.h"
#include "views/NOLViewFilter.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace NOL::TEST::ViewFilterTest {

using namespace NOL::NOLDATALAYER;
using namespace NOL::NOLVIEWS;
using NOL::TEST::LoadFixture;
using NOL::TEST::RecordingView;

namespace {

// The constructor calls openTop and discards its result; the tests reach design objects through
// loaded and uidOf.
class ViewFilter : public LoadFixture, public testing::Test {
protected:
    ViewFilter() { openTop(); }

    // An item of the view, named, for an object of that identity.
    CNOLViewItem& item(const std::string& name, const CNOLObjectUID& uid = nullObjectUID) {
        // Each item lives behind a unique_ptr in items, so the reference returned stays valid when
        // the vector grows. The false third argument gives an item without an ID (getID() is 0).
        items.push_back(std::make_unique<CNOLViewItem>(&view, uid, false));
        items.back()->setName(name);
        return *items.back();
    }
    CNOLObjectUID uidOf(const std::string& name) { return loaded(name)->getUID(); }

    // The predicate rejects every object, so the view builds no items of its own; it only owns the
    // hand-made items.
    RecordingView view{&data, [](const CNOLDsgnObj*) { return false; }};
    std::vector<std::unique_ptr<CNOLViewItem>> items;
};

TEST_F(ViewFilter, ValueAndTypeAndTextFiltersMatchTheName) {
    using T = CNOLViewFilterText;
    struct Row {
        const char* text;
        int compare;
        const char* name;
        bool passes;
    };
    // EQUAL is exact, so "U1" fails on "U10". CONTAINS is case-sensitive, so "u1" is not found in
    // "U1". Empty text is contained in any name but equals only an empty name. A compare value of
    // 0 lets nothing pass, not even an exact match.
    const Row rows[] = {
        {"U1", T::TXT_CMP_EQUAL, "U1", true},      {"U1", T::TXT_CMP_EQUAL, "U10", false},
        {"U1", T::TXT_CMP_CONTAINS, "XU10", true}, {"u1", T::TXT_CMP_CONTAINS, "U1", false},
        {"", T::TXT_CMP_CONTAINS, "any", true},    {"", T::TXT_CMP_EQUAL, "any", false},
        {"", T::TXT_CMP_EQUAL, "", true},          {"U1", 0, "U1", false},
    };
    for (const Row& row : rows) {
        // Each row gets a fresh filter and a fresh item, so no row depends on another.
        const CNOLViewFilterValue filter(&view, row.text, T::enumTxtCmpType(row.compare));
        EXPECT_EQ(filter.setOnItem(item(row.name)), row.passes) << row.text << " " << row.compare << " " << row.name;
    }

    // Type and text: the type (any for 0) and the name under either compare type.
    const CNOLObjectUID net = uidOf("B"), instance = uidOf("U1");
    // The type is checked along with the name, so a "B" item whose UID is an instance fails
    // despite the equal name.
    const CNOLViewFilterTandV nets(&view, "B", CNOLDsgnNet::isType, T::TXT_CMP_EQUAL, T::TXT_CMP_EQUAL);
    EXPECT_TRUE(nets.setOnItem(item("B", net)));
    EXPECT_FALSE(nets.setOnItem(item("B", instance)));
    EXPECT_FALSE(nets.setOnItem(item("BB", net)));
    // noneObjectType accepts any type. The name passes if it meets either compare type: "BB" fails
    // EQUAL on "B" but meets CONTAINS, while "A" meets neither.
    const CNOLViewFilterTandV any(&view, "B", noneObjectType, T::TXT_CMP_EQUAL, T::TXT_CMP_CONTAINS);
    EXPECT_TRUE(any.setOnItem(item("BB", instance)));
    EXPECT_FALSE(any.setOnItem(item("A", net)));
}

TEST_F(ViewFilter, TypeFilterTakesTheObjectsOfTheTypeOrOfAnother) {
    const CNOLObjectUID net = uidOf("B"), instance = uidOf("U1");
    struct Row {
        int compare;
        CNOLObjectUID uid;
        bool passes;
    };
    // OF_TYPE takes only nets, OTHER_TYPE only non-nets, and the value 2 takes nothing of either
    // kind.
    const Row rows[] = {
        {CNOLViewFilterType::CMP_OF_TYPE, net, true},
        {CNOLViewFilterType::CMP_OF_TYPE, instance, false},
        {CNOLViewFilterType::CMP_OTHER_TYPE, net, false},
        {CNOLViewFilterType::CMP_OTHER_TYPE, instance, true},
        {2, net, false},
        {2, instance, false},
    };
    for (const Row& row : rows) {
        const CNOLViewFilterType filter(&view, CNOLDsgnNet::isType, CNOLViewFilterType::enumCmpType(row.compare));
        EXPECT_EQ(filter.setOnItem(item("x", row.uid)), row.passes) << row.compare << " " << row.uid.toString();
    }
}

TEST_F(ViewFilter, SearchFindsWordsOrTextInTheOwnNameOfTheRightKind) {
    const CNOLObjectUID net = uidOf("B"), instance = uidOf("U1");
    // A UID built from the attribute-collection type alone; the filter only needs its kind here.
    const CNOLObjectUID attrs(CNOLDsgnAttrs::isType);
    struct Row {
        const char* text;
        bool matchCase, wholeWord;
        CNOLObjectType type;
        const char* name;
        CNOLObjectUID uid;
        bool passes;
    };
    // Whole-word search splits on blanks, so "U1" is found in "A U1", "U1 B" and "  U1  " but not
    // in "U10" unless wholeWord is off. matchCase false lets "u1" match. Only the text before " /
    // " is searched, so "10K" in "R5 / 10K" fails while "R5" passes. A default type takes every
    // kind except attribute collections.
    const Row rows[] = {
        {"U1", true, true, {}, "U1", instance, true},
        {"U1", true, true, {}, "A U1", instance, true},
        {"U1", true, true, {}, "U1 B", instance, true},
        {"U1", true, true, {}, "U10", instance, false},
        {"U1", true, true, {}, "u1", instance, false},
        {"U1", false, true, {}, "u1", instance, true},
        {"U1", true, true, {}, "  U1  ", instance, true},
        {"U1", true, false, {}, "U10", instance, true},
        {"10K", true, false, {}, "R5 / 10K", instance, false}, // the path after " / " is not searched
        {"R5", true, true, {}, "R5 / 10K / TOP", instance, true},
        {"U1", true, true, {}, "U1", attrs, false}, // type 0 takes every kind but attribute collections
        {"U1", true, true, CNOLDsgnAttrs::isType, "U1", attrs, true},
        {"B", true, true, CNOLDsgnNet::isType, "B", net, true},
        {"B", true, true, CNOLDsgnNet::isType, "B", instance, false},
    };
    for (const Row& row : rows) {
        const CNOLViewFilterSearch filter(&view, row.text, row.matchCase, row.wholeWord, row.type);
        EXPECT_EQ(filter.setOnItem(item(row.name, row.uid)), row.passes)
            << row.text << " in '" << row.name << "' case " << row.matchCase << " word " << row.wholeWord;
    }
}

TEST_F(ViewFilter, SlotTypeFilterTakesPinsAndPortsOfThatDirectionOnly) {
    auto* pin = CNOLDsgnPin::isType.cast(loaded("U1.A"));
    auto* port = CNOLDsgnPort::isType.cast(loaded("IN"));
    ASSERT_NE(pin, nullptr);
    ASSERT_NE(port, nullptr);
    // These setters change the loaded pin and port themselves; the filter reads the direction from
    // the model objects, not from the items.
    pin->setTypeSlot(CNOLDsgnSlot::SLOT_OUTPUT);
    port->setTypeSlot(CNOLDsgnSlot::SLOT_ANY);

    CNOLViewFilterSlotType filter(&view);
    // On the filter's default slot type the SLOT_ANY port passes and the output pin does not.
    EXPECT_TRUE(filter.setOnItem(item("IN", port->getUID()))); // 11 is a direction like the others
    EXPECT_FALSE(filter.setOnItem(item("A", pin->getUID())));
    filter.setSlotType(CNOLDsgnSlot::SLOT_OUTPUT);
    EXPECT_TRUE(filter.setOnItem(item("A", pin->getUID())));
    // After the filter is set to SLOT_OUTPUT, the SLOT_ANY port fails, so SLOT_ANY is compared as
    // a value like any other direction rather than matching every direction.
    EXPECT_FALSE(filter.setOnItem(item("IN", port->getUID())));
    EXPECT_FALSE(filter.setOnItem(item("B", uidOf("B"))));                         // not a slot
    EXPECT_FALSE(filter.setOnItem(item("?", CNOLObjectUID(CNOLDsgnPin::isType)))); // not in the store
    EXPECT_FALSE(filter.setOnItem(item("none")));
}

TEST_F(ViewFilter, CopiesKeepTheFlagsAndHaveCriteriaOfTheirOwn) {
    CNOLViewFilterSearch filter(&view, "U1", true, true, noneObjectType);
    EXPECT_TRUE(filter.isActive());
    EXPECT_FALSE(filter.isFrozen());
    filter.setActive(false);
    filter.freeze();
    // The copy inherits the inactive and frozen flags, but changing its text leaves the original's
    // criteria untouched. Restoring the copy unfreezes only the copy.
    std::unique_ptr<CNOLViewFilterSearch> copy(filter.copy());
    EXPECT_FALSE(copy->isActive());
    EXPECT_TRUE(copy->isFrozen());
    copy->setTextValue("U2");
    CNOLViewItem& u1 = item("U1", uidOf("U1"));
    EXPECT_TRUE(filter.setOnItem(u1));
    EXPECT_FALSE(copy->setOnItem(u1));
    copy->restore();
    EXPECT_FALSE(copy->isFrozen());
    EXPECT_TRUE(filter.isFrozen());
}

TEST_F(ViewFilter, DeletedHeadCollectorGathersTheDeletedObjectsButTheOnePassedOver) {
    CNOLViewItem& x1 = item("X1", uidOf("X1"));
    CNOLViewItem& x2 = item("X2", uidOf("X2"));
    CNOLViewItem& b = item("B", uidOf("B"));
    CNOLViewItem& gone = item("gone", CNOLObjectUID(CNOLDsgnNet::isType));
    // Created with true so it has a non-zero ID the collector can be told to skip; ownership
    // passes to items on the next line.
    auto* withID = new CNOLViewItem(&view, uidOf("CLK_N"), true);
    items.emplace_back(withID);
    // The pointer is taken before deleteObj, and the collector is expected to report that same
    // address.
    const CNOLDsgnObj* x2Object = loaded("X2");
    loaded("X2")->deleteObj();
    loaded("CLK_N")->deleteObj();

    std::vector<const CNOLDsgnObj*> deleted;
    // The collector returns true and appends to deleted only for an item whose object is in the
    // store but deleted. X1 and B are live, gone has no store object, and the CLK_N item carries
    // the skipped ID, so only X2 is gathered.
    const CNOLDeletedHeadCollector collect(&data, withID->getID(), deleted);
    EXPECT_FALSE(collect(&x1));
    EXPECT_TRUE(collect(&x2));
    EXPECT_FALSE(collect(&b));
    EXPECT_FALSE(collect(&gone));
    EXPECT_FALSE(collect(withID));
    EXPECT_EQ(deleted, std::vector<const CNOLDsgnObj*>{x2Object});
}

} // namespace

} // namespace NOL::TEST::ViewFilterTest
