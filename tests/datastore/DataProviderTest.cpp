/*
 * Exercises the data provider that owns design objects. It registers them by identity, kind,
 * creation order and source record, and marks erasures that a later refresh carries out. A loud
 * refresh tells registered views of changed objects, while a silent one only settles deletions.
 * Other tests cover reserving identities, posting errors to an output channel, the busy lock
 * between threads and the definition clipboard. Most tests open the provider through a fixture,
 * make objects with it, and then call Refresh, eraseObject and the queries in the order an edit
 * would.
 */
#include "app/NOLOutput.h"
#include "datastore/NOLCopyPasteInfo.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataView.h"
#include "datastore/NOLLoadException.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLIsType.h"
#include "tests/support/DataFixture.h"
#include "tests/support/RecordingView.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <gtest/gtest.h>
#include <map>
#include <thread>
#include <vector>

namespace NOL::TEST::DataProviderTest {

using namespace NOL::NOLDATALAYER;
using NOL::TEST::DataFixture;
using NOL::TEST::RecordingView;

namespace {

// Marks the provider open through the test access class, since a closed provider ignores lookups
// and erasures, as the tests below show.
struct OpenProvider : DataFixture {
    OpenProvider() { CNOLDataTestAccess::setOpen(data, true); }
};

// Copies the provider's range for one kind into a vector in the order the provider keeps them;
// noneObjectType gives every kind at once.
std::vector<const CNOLDsgnObj*> objectsOfKind(const CNOLData& data, const CNOLObjectType& kind) {
    CNOLDsgnObjIters range;
    data.getObjectIter(kind, range);
    return {range.first, range.last};
}

// An output channel that keeps each delivered tab and message in a vector; the report test calls
// flush before reading them.
class CapturingOutput : public NOL::NOLOUTPUT::CNOLOutput {
public:
    std::vector<std::pair<std::string, std::string>> delivered;

protected:
    void sink(const std::string& tab, const std::string& message) override { delivered.emplace_back(tab, message); }
};

} // namespace

TEST(DataProvider, FreshProviderIsClosedAndEmpty) {
    DataFixture f;
    EXPECT_FALSE(f.data.isOpen());
    EXPECT_EQ(f.data.getCountChangedObject(), 0);
    // While closed a range is left as it was. The caller's set holds one object, so that its range can be told
    // apart from the provider's empty ones.
    CNOLDsgnNet stray(nullptr);
    CNOLDsgnObjSet mine;
    mine.insert(&stray);
    CNOLDsgnObjIters range;
    range.assign(mine);
    f.data.getObjectIter(noneObjectType, range);
    EXPECT_TRUE(range.first == mine.begin());

    CNOLDataTestAccess::setOpen(f.data, true);
    // The bound is inclusive, so ids 0 through getTypeNumber are all checked, and each must hand
    // back an empty set of the provider's own rather than leave the caller's range in place.
    for (int t = 0; t <= CNOLTypeCounter::getTypeNumber(); ++t) {
        CNOLDsgnObjIters kindRange;
        kindRange.assign(mine);
        f.data.getObjectIter(CNOLObjectType(static_cast<std::uint8_t>(t)), kindRange);
        EXPECT_FALSE(kindRange.first == mine.begin()) << "kind " << t << " has no set of its own";
        EXPECT_TRUE(kindRange.atEnd()) << "kind " << t;
    }
}

TEST(DataProvider, RegisteredObjectsAreFoundByIdentityKindAndIndex) {
    OpenProvider f;
    CNOLDsgnNet* net = f.make<CNOLDsgnNet>();
    CNOLDsgnBus* bus = f.make<CNOLDsgnBus>();
    CNOLDsgnBlock* block = f.make<CNOLDsgnBlock>();

    EXPECT_EQ(f.data.getObject(net->getUID()), net);
    EXPECT_EQ(objectsOfKind(f.data, CNOLDsgnNet::isType), std::vector<const CNOLDsgnObj*>{net});
    EXPECT_EQ(objectsOfKind(f.data, noneObjectType), (std::vector<const CNOLDsgnObj*>{net, bus, block}));
    // Creation numbers start at 1 and follow the order of make: the net is 1, the bus 2 and the
    // block 3.
    EXPECT_EQ(f.data.getCreateOrder(net->getUID()), 1);
    EXPECT_EQ(f.data.getCreateOrder(block->getUID()), 3);

    // A created source object enters the source map when its change is recorded.
    const Quarry::Index netIndex(7, (10u << 24) | 1);
    net->setUIDSrc(netIndex);
    // Setting the record alone does not file the object in the source map; only the change that
    // setName records does.
    EXPECT_EQ(f.data.getObjectBySourceUID(netIndex), nullObjectUID);
    net->setName("CLK");
    EXPECT_EQ(f.data.getObjectBySourceUID(netIndex), net->getUID());
    EXPECT_EQ(f.data.getObjectBySourceUID(Quarry::Index()), nullObjectUID);

    // Registering twice keeps one entry and the first creation number.
    registerNewObject(net, &f.data);
    EXPECT_EQ(objectsOfKind(f.data, CNOLDsgnNet::isType).size(), 1u);
    EXPECT_EQ(f.data.getCreateOrder(net->getUID()), 1);

    // The loud refresh sets the creation order of a settled object to INT_MAX, while its record
    // stays in the source map.
    f.data.Refresh(false);
    EXPECT_EQ(f.data.getCreateOrder(net->getUID()), INT_MAX);
    EXPECT_EQ(f.data.getObjectBySourceUID(netIndex), net->getUID());
}

TEST(DataProvider, ReserveGivesTheIdentityToTheNextObject) {
    OpenProvider f;
    CNOLDsgnBlock* block = f.make<CNOLDsgnBlock>();
    // Puts the block's serial above the low 8 bits and the net kind's id below them; the serial is
    // already held, so the reserve fails although the kind differs.
    const CNOLObjectUID sameSerial((block->getUID().getSerial() << 8) | CNOLDsgnNet::isType.getId());
    EXPECT_FALSE(reserveUID(&f.data, sameSerial));

    const CNOLObjectUID wanted(CNOLDsgnNet::isType); // a serial nobody holds
    ASSERT_TRUE(reserveUID(&f.data, wanted));
    // The object made right after a successful reserve takes the reserved identity instead of a
    // fresh one.
    CNOLDsgnNet* net = f.make<CNOLDsgnNet>();
    EXPECT_EQ(net->getUID(), wanted);
    EXPECT_EQ(f.data.getObject(wanted), net);
}

#if !defined(NDEBUG) && GTEST_HAS_DEATH_TEST && !defined(_WIN32)
// Runs only in debug builds on platforms with death tests. An object made between reserveUID and
// the object the serial was meant for takes that serial, and the process is expected to stop with
// a message naming reserveUID.
TEST(DataProviderDeathTest, ObjectMadeBetweenReserveAndItsObjectIsCaught) {
    EXPECT_DEATH(
        {
            OpenProvider f;
            const CNOLObjectUID wanted(CNOLDsgnNet::isType);
            reserveUID(&f.data, wanted);
            CNOLDsgnBus intruder(nullptr); // takes the reserved serial
            f.make<CNOLDsgnNet>();
        },
        "reserveUID");
}
#endif

TEST(DataProvider, EraseMarksDeletedUntilTheNextRefresh) {
    OpenProvider f;
    CNOLDsgnNet* net = f.make<CNOLDsgnNet>();
    const CNOLObjectUID uid = net->getUID();
    const Quarry::Index index(7, (10u << 24) | 2);
    net->setUIDSrc(index);
    net->setName("A"); // files it in the source map
    ASSERT_EQ(f.data.getObjectBySourceUID(index), uid);

    f.data.eraseObject(CNOLObjectUID((0xABCDEu << 8) | 10)); // not registered: nothing
    f.data.eraseObject(uid);
    // An erased object stays registered and found, only marked deleted, so the next refresh can
    // still report its state; its record, though, is released at once.
    EXPECT_EQ(net->getStateEdit(), CNOLDsgnObj::EDIT_DELETED);
    EXPECT_EQ(f.data.getObject(uid), net);
    EXPECT_EQ(objectsOfKind(f.data, CNOLDsgnNet::isType).size(), 1u);
    EXPECT_EQ(f.data.getObjectBySourceUID(index), nullObjectUID); // leaves the source map at once

    // The refresh removes it from the identity map and from both the per-kind and the all-kinds
    // sets, and leaves no changed object counted.
    f.data.Refresh(false);
    EXPECT_EQ(f.data.getObject(uid), nullptr);
    EXPECT_TRUE(objectsOfKind(f.data, CNOLDsgnNet::isType).empty());
    EXPECT_TRUE(objectsOfKind(f.data, noneObjectType).empty());
    EXPECT_EQ(f.data.getCountChangedObject(), 0);
}

TEST(DataProvider, EraseWhileClosedDoesNothing) {
    DataFixture f;
    CNOLDsgnNet* net = f.make<CNOLDsgnNet>();
    f.data.eraseObject(net->getUID());
    // While closed the erase is ignored, so the object keeps the created state it was made with.
    EXPECT_EQ(net->getStateEdit(), CNOLDsgnObj::EDIT_CREATED);
}

TEST(DataProvider, RefreshTellsViewsOnceWithStatesThenSettles) {
    OpenProvider f;
    RecordingView view(&f.data);
    CNOLDsgnNet* kept = f.make<CNOLDsgnNet>();
    CNOLDsgnNet* gone = f.make<CNOLDsgnNet>();
    kept->setName("K");
    gone->setName("G");
    // Each view gets one map per loud refresh, from identity to the state before settling;
    // afterwards the object is back to EDIT_NONE.
    f.data.Refresh(false);
    ASSERT_EQ(view.refreshes.size(), 1u);
    EXPECT_EQ(view.refreshes[0].at(kept->getUID()), CNOLDsgnObj::EDIT_CREATED);
    EXPECT_EQ(kept->getStateEdit(), CNOLDsgnObj::EDIT_NONE);

    kept->setName("K2");
    const CNOLObjectUID goneUID = gone->getUID();
    f.data.eraseObject(goneUID);
    f.data.Refresh(false);
    ASSERT_EQ(view.refreshes.size(), 2u);
    EXPECT_EQ(view.refreshes[1].at(kept->getUID()), CNOLDsgnObj::EDIT_MODIFIED);
    EXPECT_EQ(view.refreshes[1].at(goneUID), CNOLDsgnObj::EDIT_DELETED);
    // A deleted object is reported as deleted and dropped from the provider in the same refresh.
    EXPECT_EQ(f.data.getObject(goneUID), nullptr);
    EXPECT_EQ(kept->getStateEdit(), CNOLDsgnObj::EDIT_NONE);

    // Nothing changed: nobody is told.
    f.data.Refresh(false);
    EXPECT_EQ(view.refreshes.size(), 2u);
}

TEST(DataProvider, SilentRefreshSettlesDeletionsButKeepsOtherChanges) {
    OpenProvider f;
    RecordingView view(&f.data);
    CNOLDsgnNet* net = f.make<CNOLDsgnNet>();
    CNOLDsgnNet* gone = f.make<CNOLDsgnNet>();
    net->setName("N");
    gone->setName("G");
    f.data.Refresh(false);
    view.refreshes.clear();

    net->setName("M");
    const CNOLObjectUID goneUID = gone->getUID();
    f.data.eraseObject(goneUID);
    // A silent refresh tells no view and drops erased objects, but keeps the modified state and a
    // changed count of 1, so the next loud refresh can still report it.
    f.data.Refresh(true);
    EXPECT_TRUE(view.refreshes.empty());
    EXPECT_EQ(f.data.getObject(goneUID), nullptr);
    EXPECT_EQ(net->getStateEdit(), CNOLDsgnObj::EDIT_MODIFIED);
    EXPECT_EQ(f.data.getCountChangedObject(), 1);

    f.data.Refresh(false);
    ASSERT_EQ(view.refreshes.size(), 1u);
    EXPECT_EQ(view.refreshes[0].at(net->getUID()), CNOLDsgnObj::EDIT_MODIFIED);
    EXPECT_EQ(net->getStateEdit(), CNOLDsgnObj::EDIT_NONE);
}

// Edits each closed by a silent refresh, as operations are, then one refresh that tells the views: every object
// changed on the way is told once, in its state, whichever silent refresh came after its last change; what was
// erased on the way is gone.
TEST(DataProvider, SilentRefreshesBetweenEditsKeepEveryChangeForTheViews) {
    OpenProvider f;
    RecordingView view(&f.data);
    const auto named = [&](const char* name) {
        CNOLDsgnNet* net = f.make<CNOLDsgnNet>();
        net->setName(name);
        return net;
    };
    CNOLDsgnNet* old = named("OLD");
    CNOLDsgnNet* still = named("STILL");
    f.data.Refresh(false);
    view.refreshes.clear();

    CNOLDsgnNet* a = named("A");
    CNOLDsgnNet* b = named("B");
    CNOLDsgnNet* c = named("C");
    old->setName("OLD2");
    f.data.Refresh(true);

    a->setName("A2"); // changed again after a silent refresh
    const CNOLObjectUID bUID = b->getUID();
    f.data.eraseObject(bUID); // made before the last silent refresh
    CNOLDsgnNet* d = named("D");
    f.data.Refresh(true);
    EXPECT_EQ(f.data.getObject(bUID), nullptr);

    const CNOLObjectUID eUID = named("E")->getUID();
    f.data.eraseObject(eUID); // made and erased between two silent refreshes, as a dry run does
    const CNOLObjectUID cUID = c->getUID();
    f.data.eraseObject(cUID);
    f.data.Refresh(true);
    f.data.Refresh(true); // nothing changed since
    EXPECT_EQ(f.data.getObject(eUID), nullptr);
    EXPECT_EQ(f.data.getObject(cUID), nullptr);
    EXPECT_TRUE(view.refreshes.empty());
    // Three changes are held: old, a and d. b and c were erased and are gone, e was made and
    // erased between two silent refreshes, and still did not change.
    EXPECT_EQ(f.data.getCountChangedObject(), 3);

    f.data.Refresh(false);
    ASSERT_EQ(view.refreshes.size(), 1u);
    // a is reported as created although it was renamed after a silent refresh, since no view has
    // seen it yet; old, settled by the earlier loud refresh, is reported as modified.
    const std::map<CNOLObjectUID, int> told = {{old->getUID(), CNOLDsgnObj::EDIT_MODIFIED},
                                               {a->getUID(), CNOLDsgnObj::EDIT_CREATED},
                                               {d->getUID(), CNOLDsgnObj::EDIT_CREATED}};
    EXPECT_EQ(view.refreshes[0], told);
    for (const CNOLDsgnNet* net : {old, still, a, d})
        EXPECT_EQ(net->getStateEdit(), CNOLDsgnObj::EDIT_NONE) << net->getName();
    // The per-kind set keeps creation order, with the erased objects taken out.
    EXPECT_EQ(objectsOfKind(f.data, CNOLDsgnNet::isType), (std::vector<const CNOLDsgnObj*>{old, still, a, d}));
    EXPECT_EQ(f.data.getCountChangedObject(), 0);
}

// A created object is found by its record after each silent refresh, also when it did not change since the last
// one: when it was given its record later, and when another object holding the same record let go of it.
TEST(DataProvider, SilentRefreshKeepsCreatedObjectsFoundByTheirRecords) {
    OpenProvider f;
    CNOLDsgnNet* net = f.make<CNOLDsgnNet>();
    net->setName("N");
    f.data.Refresh(true);

    const Quarry::Index index(7, (10u << 24) | 4);
    net->setUIDSrc(index); // no change told after it
    EXPECT_EQ(f.data.getObjectBySourceUID(index), nullObjectUID);
    // The silent refresh files a created object's record even when no change was recorded after
    // the record was set.
    f.data.Refresh(true);
    EXPECT_EQ(f.data.getObjectBySourceUID(index), net->getUID());

    CNOLDsgnNet* twin = f.make<CNOLDsgnNet>();
    twin->setUIDSrc(index);
    twin->setName("T");
    f.data.Refresh(true);
    f.data.eraseObject(twin->getUID()); // unbinds the index
    EXPECT_EQ(f.data.getObjectBySourceUID(index), nullObjectUID);
    // Once the twin has let go of the record, the next silent refresh binds it to the net again.
    f.data.Refresh(true);
    EXPECT_EQ(f.data.getObjectBySourceUID(index), net->getUID());
}

TEST(DataProvider, ObjectRevivedBeforeRefreshSurvives) {
    OpenProvider f;
    CNOLDsgnNet* net = f.make<CNOLDsgnNet>();
    const Quarry::Index index(7, (10u << 24) | 3);
    net->setUIDSrc(index);
    net->setName("R");
    f.data.Refresh(false);
    const CNOLObjectUID uid = net->getUID();

    f.data.eraseObject(uid);
    // A factory asked for the same identity finds it in use and revives the object instead of making one.
    EXPECT_FALSE(reserveUID(&f.data, uid));
    // Clearing the deleted mark before the refresh keeps the object: the refresh leaves it
    // registered and in its kind's set.
    f.data.getObject(uid)->setStateEditNone();
    f.data.Refresh(false);
    EXPECT_EQ(f.data.getObject(uid), net);
    EXPECT_EQ(objectsOfKind(f.data, CNOLDsgnNet::isType), std::vector<const CNOLDsgnObj*>{net});
    // Live again, it is found by its record again.
    EXPECT_EQ(f.data.getObjectBySourceUID(index), uid);
}

TEST(DataProvider, ViewsRegisterPerInstanceAndCopy) {
    OpenProvider f;
    auto first = std::make_unique<RecordingView>(&f.data);
    first->setReadOnly(true);
    // The copy takes the read-only flag and the provider and registers itself, so destroying the
    // first view leaves the copy to be told of the next refresh.
    RecordingView copy(*first);
    EXPECT_TRUE(copy.isReadOnly());
    EXPECT_EQ(copy.getDataProvider(), &f.data);
    first.reset();
    f.make<CNOLDsgnNet>()->setName("A");
    f.data.Refresh(false);
    EXPECT_EQ(copy.refreshes.size(), 1u);

    // A view registered twice is told twice; popView removes both registrations.
    f.data.pushView(&copy);
    f.make<CNOLDsgnNet>()->setName("B");
    f.data.Refresh(false);
    // One loud refresh with two registrations raises the count from 1 to 3.
    EXPECT_EQ(copy.refreshes.size(), 3u);
    f.data.popView(&copy);
    f.make<CNOLDsgnNet>()->setName("C");
    f.data.Refresh(false);
    EXPECT_EQ(copy.refreshes.size(), 3u);
    f.data.pushView(&copy); // registered again so that its destructor has something to remove
}

TEST(DataProvider, StandardReportPostsTheErrorAndLeavesWriteThroughAlone) {
    CapturingOutput output;
    // The source-update flag is cleared first so the test can see that reporting does not set it,
    // and it is cleared again at the end.
    CNOLData data(CNOLData::SNOLInit(), nullptr, &output);
    CNOLDsgnSrcObj::setSrcNoUpdate();
    data.reportError(CNOLLoadException(0, 2,
                                       CNOLDataLayerError(324, MSG_CANNOT_READ_OBJECTS_FROM_SNAPSHOT,
                                                          LBL_COMPONENT_DEFINITION, SrcUIDPath(), 2, false)));
    data.reportError(CNOLDataLayerError(1, MSG_DESIGN_NOT_OPENED, "", SrcUIDPath(), 2, false),
                     "During opening database. ");
    EXPECT_FALSE(CNOLDsgnSrcObj::getSrcUpdate());
    output.flush();
    ASSERT_EQ(output.delivered.size(), 2u);
    EXPECT_EQ(output.delivered[0].first, "Output");
    // The load exception is reported with its error's provider text, and the given severity 2
    // shows as 3 in the tail. In the second report, the prefix text sits between "Error: " and the
    // code.
    EXPECT_EQ(output.delivered[0].second, "Error: (324) [Component definition ] Cannot read objects from snapshot. "
                                          "<!#!><severity>3</severity>");
    EXPECT_EQ(output.delivered[1].second,
              "Error: During opening database. (1) [] Design isn't opened.<!#!><severity>3</severity>");
    CNOLDsgnSrcObj::setSrcNoUpdate();

    // Without an output channel only the answer remains.
    CNOLData silent(CNOLData::SNOLInit(), nullptr, nullptr);
    // With no output channel the report must still return without delivering anywhere.
    silent.reportError(CNOLDataLayerError());
}

TEST(DataProvider, DestructionFreesEveryObject) {
    // Run under the leak checker: every object made here is owned and freed by the provider.
    OpenProvider f;
    CNOLDsgnDesign* design = f.make<CNOLDsgnDesign>();
    for (int i = 0; i < 5; ++i)
        f.make<CNOLDsgnNet>()->setParent(design);
    // The design is erased with no refresh after it, so the provider's destruction must free
    // objects still marked deleted as well as live ones.
    f.data.eraseObject(design->getUID());
}

TEST(DataBusy, GuardOnOneThreadBlocksAnotherUntilReleased) {
    DataFixture f;
    std::atomic<bool> entered{false};
    std::thread other;
    {
        CNOLDataBusyGuard guard(&f.data);
        EXPECT_TRUE(guard.isHeld());
        // Recursive on the holding thread.
        EXPECT_TRUE(f.data.dataBusyRequest(0));
        EXPECT_TRUE(f.data.dataBusyRelease());
        other = std::thread([&] {
            f.data.dataBusyRequest(100);
            entered = true;
            f.data.dataBusyRelease();
        });
        // The other thread asks with a timeout of 100 while this one sleeps 100 milliseconds, and
        // entered must still be false because the guard holds the lock.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(entered);
        EXPECT_TRUE(guard.release());
        // release reports true only the first time it gives the lock back.
        EXPECT_FALSE(guard.release()); // only once
        other.join();
        EXPECT_TRUE(entered);
    }
}

TEST(DataBusy, GuardGivesTheLockBackWhenUnwinding) {
    DataFixture f;
    try {
        CNOLDataBusyGuard guard(&f.data);
        throw CNOLDataLayerError();
    } catch (const CNOLDataLayerError&) {
    }
    std::atomic<bool> entered{false};
    // The other thread gets in only if the guard gave the lock back while the exception unwound.
    std::thread([&] {
        f.data.dataBusyRequest(100);
        entered = true;
        f.data.dataBusyRelease();
    }).join();
    EXPECT_TRUE(entered);
}

TEST(DefClipboard, KeepsRecordsInOrderAcrossProjects) {
    DataFixture f;
    CNOLCopyPasteInfo first;
    first.name = "U1";
    // A pin named "A" with input direction, two empty lists and one net name, in the order of the
    // pin record's fields.
    first.pins.push_back({"A", CNOLDsgnSlot::SLOT_INPUT, {}, {}, {"N1"}});
    CNOLCopyPasteInfo second;
    second.name = "U2";
    f.data.addToDefClipboard(first);
    f.data.addToDefClipboard(second);
    // The clipboard stored a copy, so renaming first after adding it does not change the stored
    // record.
    first.name = "changed after the copy";

    CNOLCopyPasteIters range;
    f.data.getDefClipboard(range);
    std::vector<std::string> names;
    for (; !range.atEnd(); ++range.current)
        names.push_back(range.current->name);
    EXPECT_EQ(names, (std::vector<std::string>{"U1", "U2"}));

    f.data.closeProject(); // closing keeps the clipboard
    f.data.getDefClipboard(range);
    EXPECT_EQ(range.first->pins.at(0).netNames, std::vector<std::string>{"N1"});
    // Clearing empties the clipboard, so a freshly fetched range starts at its end.
    f.data.clearDefClipboard();
    f.data.getDefClipboard(range);
    EXPECT_TRUE(range.atEnd());
}

} // namespace NOL::TEST::DataProviderTest
