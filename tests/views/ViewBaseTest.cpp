// The view base over a design loaded from the database substitute: the first build, the sorting of each refresh's
// changed objects into created, modified and deleted items, the incoming-items rule, and the item maps.

#include "datastore/NOLData.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLTypePredicates.h"
#include "tests/support/HostEvents.h"
#include "tests/support/LoadFixture.h"
#include "tests/views/RecordingView.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace NOL::TEST::ViewBaseTest {

using namespace NOL::NOLDATALAYER;
using NOL::NOLVIEWS::CNOLViewBase;
using NOL::NOLVIEWS::CNOLViewItem;
using NOL::TEST::HostEvents;
using NOL::TEST::LoadFixture;
using NOL::TEST::RecordingView;

namespace {

bool isTopSignalOrInstance(const CNOLDsgnObj* object, const CNOLDsgnObj* top) {
    return object->getParent() == top && (CNOLIsSignal(object) || CNOLIsInstance(object));
}

class ViewBase : public LoadFixture, public testing::Test {
protected:
    ViewBase() : top(openTop()) {}

    // A net made in the model by this client, in TOP, bound to a record index of this client's session.
    CNOLDsgnNet* makeOwnNet(const std::string& name) {
        static std::uint32_t serial = 0x800000;
        auto* net = new CNOLDsgnNet(&data);
        registerNewObject(net, &data);
        net->setUIDSrc(Quarry::Index::Make(data.getSessionID(), Quarry::eObjectNet, ++serial));
        net->setName(name);
        net->setParent(top);
        return net;
    }
    void refresh() {
        const CNOLDataBusyGuard busy(&data);
        data.Refresh(false);
    }

    CNOLDsgnObj* top;
};

TEST_F(ViewBase, FirstBuildMakesOneItemPerElementOnceAndWaitsForPendingChanges) {
    RecordingView view(&data, [&](const CNOLDsgnObj* o) { return isTopSignalOrInstance(o, top); });
    loaded("B")->setName("B2");
    EXPECT_FALSE(view.createView());
    EXPECT_FALSE(view.isCreated());
    EXPECT_TRUE(view.calls.empty());

    refresh();
    view.calls.clear();
    view.refreshes.clear();
    view.firsts.clear();
    ASSERT_TRUE(view.createView());
    EXPECT_TRUE(view.isCreated());
    for (const char* name : {"B2", "CLK_P", "DATA[1:0]", "U1", "X1", "X2", "FU1"})
        EXPECT_NE(std::find(view.calls.begin(), view.calls.end(), std::string("created ") + name), view.calls.end())
            << name;
    EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "created CN"), 0); // in CHILD
    ASSERT_EQ(view.firsts, std::vector<bool>{true});
    EXPECT_EQ(view.refreshes[0].size(), view.calls.size());
    EXPECT_EQ(view.getItems().size(), view.calls.size());

    const std::size_t built = view.calls.size();
    EXPECT_TRUE(view.createView());
    EXPECT_EQ(view.calls.size(), built);
}

// One batch of changes made by the model's own setters, then one refresh. Each row is one object: how it changes
// (and so its edit state), whether the view takes it, and the call that must follow.
TEST_F(ViewBase, RefreshSortsEachChangedObjectIntoOneCall) {
    enum Change { Rename, Create, Delete, Settle };
    struct Row {
        const char* name; // the object's name after the change
        const char* kind; // the head it would make: signal or instance
        Change change;
        bool element;
        const char* call; // empty: no call, and the object is not among the affected
    };
    const Row rows[] = {
        {"B2", "signal", Rename, true, "modified B2"},
        {"A2", "signal", Rename, false, ""},
        {"U7", "instance", Rename, true, "modified U7"},
        {"X9", "instance", Rename, false, ""},
        {"NEW1", "signal", Create, true, "created NEW1"},
        {"NEW2", "signal", Create, false, ""},
        {"X2", "instance", Delete, true, "deleted X2"},
        {"CLK_N", "signal", Delete, false, ""},
        {"N1", "signal", Settle, true, ""},
        {"X1", "instance", Settle, true, ""},
    };
    const std::map<std::string, std::string> renamed{{"B2", "B"}, {"A2", "A"}, {"U7", "U1"}, {"X9", "FU1"}};

    RecordingView view(&data, [&](const CNOLDsgnObj* o) {
        for (const Row& row : rows)
            if (o->getName() == row.name)
                return row.element;
        return false;
    });
    ASSERT_TRUE(view.createView());
    view.calls.clear();
    view.refreshes.clear();
    view.asked.clear();

    const CNOLObjectUID x2 = loaded("X2")->getUID();
    std::set<std::string> expectedCalls, expectedAffected, expectedAsked;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CNOLDsgnObj* object = nullptr;
        switch (row.change) {
        case Rename:
            object = loaded(renamed.at(row.name));
            object->setName(row.name);
            break;
        case Create:
            object = makeOwnNet(row.name);
            break;
        case Delete:
            object = loaded(row.name);
            object->deleteObj();
            break;
        case Settle: // in the changed set, but unchanged again by the time of the refresh
            object = loaded(row.name);
            object->setName(row.name);
            object->setStateEditNone();
            break;
        }
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(std::string(row.kind) == "signal", bool(CNOLIsSignal(object)));
        expectedAsked.insert(row.name);
        if (*row.call) {
            expectedCalls.insert(row.call);
            expectedAffected.insert(row.name);
        }
    }
    refresh();

    EXPECT_EQ(std::set<std::string>(view.calls.begin(), view.calls.end()), expectedCalls);
    EXPECT_EQ(view.calls.size(), expectedCalls.size()); // once each
    ASSERT_EQ(view.refreshes.size(), 1u);
    EXPECT_EQ(std::set<std::string>(view.refreshes[0].begin(), view.refreshes[0].end()), expectedAffected);
    for (const std::string& name : expectedAsked)
        EXPECT_NE(std::find(view.asked.begin(), view.asked.end(), name), view.asked.end()) << name;
    int id = 0;
    EXPECT_FALSE(view.findItemForObject(x2, id)); // its item went with it
    EXPECT_EQ(view.firsts.back(), false);
}

TEST_F(ViewBase, ARefreshWithNothingOfTheViewStillEndsWithAnEmptyAfterRefresh) {
    RecordingView view(&data, [](const CNOLDsgnObj*) { return false; });
    ASSERT_TRUE(view.createView());
    loaded("B")->setName("B2");
    refresh();
    ASSERT_EQ(view.refreshes.size(), 2u);
    EXPECT_TRUE(view.refreshes[1].empty());
    EXPECT_EQ(view.firsts[1], false);
    EXPECT_TRUE(view.calls.empty());
}

// Incoming items: the items of objects created in a batch are hidden after the refresh, by every view that treats
// incoming items as hidden when it is not active, and only for objects of other clients when it is.
TEST_F(ViewBase, IncomingItemsAreHiddenByTheInactiveViewAndOnlyOtherClientsOnesByTheActiveView) {
    auto element = [&](const CNOLDsgnObj* o) { return isTopSignalOrInstance(o, top); };
    RecordingView active(&data, element), inactive(&data, element), plain(&data, element);
    active.setActive(true);
    active.setTreatIncomingItemsAsHide(true);
    inactive.setTreatIncomingItemsAsHide(true);
    for (RecordingView* view : {&active, &inactive, &plain})
        ASSERT_TRUE(view->createView());

    loaded("B")->setName("B2");
    CNOLDsgnNet* own = makeOwnNet("OWN");
    refresh();

    HostEvents host(*this);
    Quarry::Index hostNetIndex;
    {
        Quarry::MutableContainerT<Quarry::INet> added;
        ASSERT_TRUE(host.block("TOP")->AddNet(added, "THEIRS", {Quarry::eNetSignal, Quarry::eNetConnectivity}));
        added->GetIndex(hostNetIndex);
    }
    ASSERT_TRUE(host.sync());
    const CNOLDataBusyGuard busy(&data);
    const CNOLDsgnObj* theirs = data.getObject(data.getObjectBySourceUID(hostNetIndex));
    ASSERT_NE(theirs, nullptr);

    struct Row {
        RecordingView* view;
        const CNOLDsgnObj* object;
        bool hidden;
    };
    const Row rows[] = {
        {&inactive, own, true}, {&inactive, theirs, true}, {&inactive, loaded("B"), false},
        {&active, own, false},  {&active, theirs, true},   {&active, loaded("B"), false},
        {&plain, own, false},   {&plain, theirs, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.object->getName() + (row.view == &active ? " active" : " inactive"));
        CNOLViewItem* item = row.view->itemOf(row.object);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->isHide(), row.hidden);
    }
    EXPECT_TRUE(inactive.isHiddenItems());
    EXPECT_FALSE(plain.isHiddenItems());
}

TEST_F(ViewBase, ItemMapsFollowRegistrationAndGiveTheLowestIDOfAnObject) {
    RecordingView view(&data, [](const CNOLDsgnObj*) { return false; });
    const CNOLObjectUID b = loaded("B")->getUID(), a = loaded("A")->getUID();
    CNOLViewItem* first = view.addItem(b, "B");
    CNOLViewItem* second = view.addItem(b, "B'");
    CNOLViewItem* other = view.addItem(a, "A");
    CNOLViewItem* none = view.addItem(nullObjectUID, "empty");

    int id = 0;
    ASSERT_TRUE(view.findItemForObject(b, id));
    EXPECT_EQ(id, first->getID());
    CNOLViewBase::ItemIters range;
    ASSERT_TRUE(view.findItemsForObject(b, range));
    std::vector<int> ids;
    for (; range.current != range.last; ++range.current)
        ids.push_back(range.current->first);
    EXPECT_EQ(ids, (std::vector<int>{first->getID(), second->getID()}));
    EXPECT_EQ(view.getItemByID(other->getID()), other);
    EXPECT_EQ(view.getItemByID(none->getID()), none);

    std::vector<CNOLObjectUID> uids{nullObjectUID};
    view.getDsgnUIDsFromItems(uids); // appended, the null identity of the items left out
    EXPECT_EQ(uids.size(), 3u);

    view.drop(first);
    view.drop(second);
    EXPECT_FALSE(view.findItemForObject(b, id));
    EXPECT_FALSE(view.findItemsForObject(b, range));
    EXPECT_EQ(range.first, range.last);
    uids.clear();
    view.getDsgnUIDsFromItems(uids);
    EXPECT_EQ(uids, std::vector<CNOLObjectUID>{a});
    EXPECT_EQ(view.getItemByID(-5), nullptr);
}

} // namespace

} // namespace NOL::TEST::ViewBaseTest
