/*
 * Exercises opening, reopening and closing blocks through the data provider against a prepared
 * database, and checks the objects a load makes and how they link: nets, buses, ports, groups and,
 * in the SK flow, differential pairs. Tests drive the provider through a LoadFixture, whose
 * openTop opens TOP and whose loaded looks a loaded object up by name. Quarry::Faults makes named
 * database calls fail, and each ScopedFaults bounds those failures to one block. Failure tests
 * check that the load writes its report, leaves the object count as it was, and that a later open
 * of the same block still succeeds.
 */
#include "datastore/NOLData.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSrcObj.h"
#include "tests/support/InstanceFixture.h"
#include "tests/support/LoadFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::TEST::BlockLoadingTest {
namespace {

using namespace NOLDATALAYER;

// Copies the range that getConnect fills for objects of type kind into a vector, so tests can
// count and compare connections; an object with none gives an empty vector.
std::vector<CNOLDsgnObj*> connected(const CNOLDsgnObj* object, const CNOLObjectType& kind) {
    CNOLDsgnObjIters range;
    object->getConnect(range, kind);
    return {range.first, range.last};
}

// True when any message contains text as a substring, so a report matches whatever the output adds
// around it; an empty list gives false.
bool contains(const std::vector<std::string>& messages, const std::string& text) {
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& message) { return message.find(text) != std::string::npos; });
}

// Default-flow fixture: each test gets its own LoadFixture, so loads never share provider state
// between tests.
class BlockLoading : public ::testing::Test {
protected:
    LoadFixture f;
};

// Differential pairs come from the database only in the flows that keep them there.
class BlockLoadingSK : public ::testing::Test {
protected:
    // Settings are applied in the constructor body, after both members are built.
    BlockLoadingSK() { f.data.onApplySettings(); }
    // Declared before f, so the flow is constructed before the fixture and the provider it holds.
    ProjectFlow flow{"SK"};
    LoadFixture f;
};

TEST_F(BlockLoadingSK, OpenTopBlockLoadsNetsBusesPortsAndPairs) {
    CNOLDsgnObj* top = f.openTop();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->getName(), "TOP");
    EXPECT_TRUE(f.data.getDesign()->isTopBlock(top));
    // TOP must count as a top block both to the design and to the block object itself.
    EXPECT_TRUE(CNOLDsgnBlock::isType.cast(top)->isTopBlock());

    // Each listed net must be a net, keep its name, have TOP as parent and appear among TOP's
    // connections; DATA[1] and DATA[0] are the bus members checked below.
    for (const char* name : {"CLK_P", "CLK_N", "A", "B", "N1", "DATA[1]", "DATA[0]"}) {
        CNOLDsgnObj* net = f.loaded(name);
        ASSERT_TRUE(CNOLDsgnNet::isType(net)) << name;
        EXPECT_EQ(net->getName(), name);
        EXPECT_EQ(net->getParent(), top) << name;
        EXPECT_TRUE(top->isConnect(net->getUID())) << name;
    }
    // N1 is the only global net of those checked; it is also the net the port IN connects to
    // below.
    EXPECT_TRUE(CNOLDsgnNet::isType.cast(f.loaded("N1"))->isGlobal());
    EXPECT_FALSE(CNOLDsgnNet::isType.cast(f.loaded("A"))->isGlobal());

    // CLK_P and CLK_N: named after the stem; A and B (no "_"): both names in order, whichever loaded first.
    const std::vector<CNOLDsgnObj*> clk = connected(f.loaded("CLK_P"), CNOLDsgnDiffPair::isType);
    ASSERT_EQ(clk.size(), 1u);
    EXPECT_EQ(clk[0]->getName(), "CLK");
    EXPECT_TRUE(clk[0]->isConnect(f.loaded("CLK_N")->getUID()));
    EXPECT_EQ(clk[0]->getParent(), top);
    // The pair is asked for from B here and from A on the next line; both must give the same
    // single pair object.
    const std::vector<CNOLDsgnObj*> ab = connected(f.loaded("B"), CNOLDsgnDiffPair::isType);
    ASSERT_EQ(ab.size(), 1u);
    EXPECT_EQ(ab[0]->getName(), "A;B");
    EXPECT_EQ(connected(f.loaded("A"), CNOLDsgnDiffPair::isType), ab);
    // N1 has no partner, so no pair is connected to it.
    EXPECT_TRUE(connected(f.loaded("N1"), CNOLDsgnDiffPair::isType).empty());

    // The bus and its member nets are connected both ways; this is checked from the bus to DATA[1]
    // and from DATA[0] to the bus.
    CNOLDsgnBus* bus = CNOLDsgnBus::isType.cast(f.loaded("DATA[1:0]"));
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->getWidth(), 2);
    EXPECT_TRUE(bus->isConnect(f.loaded("DATA[1]")->getUID()));
    EXPECT_TRUE(f.loaded("DATA[0]")->isConnect(bus->getUID()));
    // DATA[0:0] is a sub-bus whose owner is the full bus DATA[1:0], which itself has no owner.
    CNOLDsgnBus* sub = CNOLDsgnBus::isType.cast(f.loaded("DATA[0:0]"));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->getBusOwner(), bus);
    EXPECT_EQ(bus->getBusOwner(), nullptr);

    CNOLDsgnPort* port = CNOLDsgnPort::isType.cast(f.loaded("IN"));
    ASSERT_NE(port, nullptr);
    // direction starts as SLOT_ANY, so the check fails if getTypeSlot leaves it untouched.
    CNOLDsgnSlot::enumSlotType direction = CNOLDsgnSlot::SLOT_ANY;
    port->getTypeSlot(direction);
    EXPECT_EQ(direction, CNOLDsgnSlot::SLOT_INPUT);
    // The port and N1 must each list the other as connected.
    EXPECT_TRUE(port->isConnect(f.loaded("N1")->getUID()));
    EXPECT_TRUE(f.loaded("N1")->isConnect(port->getUID()));
}

// Buses whose nets are partners are partners too: one pair of the two buses, beside the pair of their nets.
TEST_F(BlockLoadingSK, BusesOverPartnerNetsFormAPair) {
    f.openTop();
    const std::vector<CNOLDsgnObj*> nets = connected(f.loaded("DP_P"), CNOLDsgnDiffPair::isType);
    ASSERT_EQ(nets.size(), 1u);
    EXPECT_EQ(nets[0]->getName(), "DP");
    const std::vector<CNOLDsgnObj*> buses = connected(f.loaded("BP"), CNOLDsgnDiffPair::isType);
    ASSERT_EQ(buses.size(), 1u);
    // The bus pair is a different object from the net pair DP.
    EXPECT_NE(buses[0], nets[0]);
    EXPECT_EQ(buses[0]->getName(), "BN;BP");
    EXPECT_EQ(connected(f.loaded("BN"), CNOLDsgnDiffPair::isType), buses);
    // The bus pair links to exactly two buses.
    EXPECT_EQ(connected(buses[0], CNOLDsgnBus::isType).size(), 2u);
    // DATA[1:0] has no partner bus, so no pair is connected to it.
    EXPECT_TRUE(connected(f.loaded("DATA[1:0]"), CNOLDsgnDiffPair::isType).empty());
}

TEST_F(BlockLoadingSK, UserGroupsLoadWithOwnersAndPairsInPlaceOfTheirNets) {
    f.openTop();
    CNOLDsgnObj* g1 = f.loaded("G1");
    CNOLDsgnObj* g2 = f.loaded("G2");
    ASSERT_TRUE(CNOLDsgnGroup::isType(g1));
    ASSERT_TRUE(CNOLDsgnGroup::isType(g2));
    // Groups nest: G1 belongs to TOP, G2 belongs to G1 and appears among G1's connections.
    EXPECT_EQ(g1->getParent(), f.loaded("TOP"));
    EXPECT_EQ(g2->getParent(), g1);
    EXPECT_TRUE(g1->isConnect(g2->getUID()));
    // CLK_P is in a pair: the group holds the pair.
    const std::vector<CNOLDsgnObj*> pair = connected(f.loaded("CLK_P"), CNOLDsgnDiffPair::isType);
    ASSERT_EQ(pair.size(), 1u);
    EXPECT_TRUE(g1->isConnect(pair[0]->getUID()));
    EXPECT_FALSE(g1->isConnect(f.loaded("CLK_P")->getUID()));
    // GI is an instance group; its members U1 and X1 are connected to it in both directions.
    CNOLDsgnObj* gi = f.loaded("GI");
    ASSERT_TRUE(CNOLDsgnGroup::isType(gi));
    EXPECT_EQ(CNOLDsgnGroup::isType.cast(gi)->getTypeGroup(), CNOLDsgnGroup::GROUP_INSTANCES);
    for (const char* member : {"U1", "X1"}) {
        EXPECT_TRUE(gi->isConnect(f.loaded(member)->getUID())) << member;
        EXPECT_TRUE(f.loaded(member)->isConnect(gi->getUID())) << member;
    }
    // N1 belongs to no pair, so G2 holds the net itself.
    EXPECT_TRUE(g2->isConnect(f.loaded("N1")->getUID()));
    // A group owned by another block and a group of another type stay unread.
    EXPECT_EQ(f.loaded("GX"), nullptr);
    EXPECT_EQ(f.loaded("GEN"), nullptr);
}

TEST_F(BlockLoading, EveryLoadedObjectEndsUnchanged) {
    f.openTop();
    // The load makes more than twenty objects; none may be left changed, neither as the fixture
    // lists them nor as the provider counts them.
    EXPECT_GT(f.objectCount(), 20u);
    EXPECT_EQ(f.changedObjects(), std::vector<std::string>());
    EXPECT_EQ(f.data.getCountChangedObject(), 0);
}

TEST_F(BlockLoading, OpenBlockByNameGivesIndexAndIdentity) {
    Quarry::Index index;
    CNOLObjectUID uid;
    // openBlock resolves the name to the block's database index and to the identity of its loaded
    // object, which must be the one the index maps to. On failure the drained output is printed.
    ASSERT_TRUE(f.data.openBlock("TOP", index, uid)) << testing::PrintToString(f.output.drain());
    EXPECT_EQ(index, f.idx.at("TOP"));
    EXPECT_EQ(uid, f.data.getObjectBySourceUID(index));
    EXPECT_NE(f.loaded("N1"), nullptr);
}

TEST_F(BlockLoading, OpenBlockWithUnknownNameLoadsNothing) {
    const std::size_t before = f.objectCount();
    Quarry::Index index;
    CNOLObjectUID uid;
    // An unknown name fails quietly: no object is made and no report is written.
    EXPECT_FALSE(f.data.openBlock("NO SUCH BLOCK", index, uid));
    EXPECT_EQ(f.objectCount(), before);
    EXPECT_TRUE(f.output.drain().empty());
}

TEST_F(BlockLoading, SecondOpenReturnsTheSameIdentityWithoutReading) {
    CNOLObjectUID first;
    ASSERT_TRUE(f.data.openTopBlock(f.idx.at("TOP"), first));
    const std::size_t count = f.objectCount();
    // Faults set below last only until faults goes out of scope at the end of the test.
    const Quarry::ScopedFaults faults;
    // Both the block lookup and the net listing now always fail. The second open must still
    // succeed with the first identity and hit neither, which proves it reads nothing from the
    // database.
    Quarry::Faults::FailAlways("IUIDManager::GetBlock");
    Quarry::Faults::FailAlways("IBlock::GetIterNets");
    CNOLObjectUID second;
    ASSERT_TRUE(f.data.openTopBlock(f.idx.at("TOP"), second)) << testing::PrintToString(f.output.drain());
    EXPECT_EQ(second, first);
    EXPECT_EQ(f.objectCount(), count);
    EXPECT_EQ(Quarry::Faults::GetHits("IUIDManager::GetBlock"), 0);
    EXPECT_EQ(Quarry::Faults::GetHits("IBlock::GetIterNets"), 0);
}

TEST_F(BlockLoading, EditorTypeFollowsBlockTypeAndReadOnlyAttribute) {
    // Each case opens a block as top and checks the editor its object reports through
    // isAlterableBy.
    const struct {
        const char* block;
        CNOLDsgnObj::enumEditorType editor;
    } cases[] = {
        {"DRAWN", CNOLDsgnObj::EDITOR_DRAWN},  // {1, 8} wins over the read-only attribute
        {"RO", CNOLDsgnObj::EDITOR_READ_ONLY}, // the attribute without 8
        {"TOP", CNOLDsgnObj::EDITOR_TABLE},    // neither
    };
    for (const auto& c : cases) {
        CNOLObjectUID uid;
        ASSERT_TRUE(f.data.openTopBlock(f.idx.at(c.block), uid)) << c.block;
        // The block name is streamed on failure so each case can be told apart.
        EXPECT_EQ(f.data.getObject(uid)->isAlterableBy(), c.editor) << c.block;
    }
}

TEST_F(BlockLoading, ClosingATopBlockKeepsItLoaded) {
    CNOLDsgnObj* top = f.openTop();
    const std::size_t count = f.objectCount();
    // Closing clears only TOP's top-block status: the object count and the object found under the
    // name TOP stay the same.
    EXPECT_TRUE(f.data.closeTopBlock(f.idx.at("TOP")));
    EXPECT_FALSE(f.data.getDesign()->isTopBlock(top));
    EXPECT_EQ(f.objectCount(), count);
    EXPECT_EQ(f.loaded("TOP"), top);
    // Never loaded: false, without a report.
    EXPECT_FALSE(f.data.closeTopBlock(f.idx.at("OTHER")));
    EXPECT_TRUE(f.output.drain().empty());
}

// One injected failure per kind of record the loader reads; each ends the load with its report.
struct FailureCase {
    const char* call;
    const char* report;
};

class LoadFailure : public ::testing::TestWithParam<FailureCase> {
protected:
    LoadFixture f;
};

TEST_P(LoadFailure, LeavesNothingBehindAndALaterOpenSucceeds) {
    // The count is taken before the load, so anything a failed load leaves behind shows as a
    // difference.
    const std::size_t before = f.objectCount();
    {
        // The fault applies only inside this block, so the recovery open below runs without it.
        const Quarry::ScopedFaults faults;
        Quarry::Faults::FailNext(GetParam().call);
        CNOLObjectUID uid;
        EXPECT_FALSE(f.data.openTopBlock(f.idx.at("TOP"), uid));
        // A failed open leaves uid as nullObjectUID.
        EXPECT_EQ(uid, nullObjectUID);
    }
    EXPECT_TRUE(contains(f.output.drain(), GetParam().report));
    EXPECT_EQ(f.objectCount(), before);
    // TOP, the child block CHILD and R must all be unmapped from their source records, and the
    // design must list no top block.
    EXPECT_EQ(f.data.getObjectBySourceUID(f.idx.at("TOP")), nullObjectUID);
    EXPECT_EQ(f.data.getObjectBySourceUID(f.idx.at("CHILD")), nullObjectUID);
    EXPECT_EQ(f.data.getObjectBySourceUID(f.idx.at("R")), nullObjectUID);
    CNOLDsgnObjIters tops;
    f.data.getDesign()->getTopBlocks(tops);
    EXPECT_TRUE(tops.atEnd());
    // The source-update switch must read false after the failed load.
    EXPECT_FALSE(CNOLDsgnSrcObj::getSrcUpdate());

    // An open without faults must then load TOP in full, including CN and U9.A, with nothing left
    // marked changed.
    CNOLDsgnObj* top = f.openTop();
    ASSERT_NE(top, nullptr);
    EXPECT_NE(f.loaded("CN"), nullptr);
    EXPECT_NE(f.loaded("U9.A"), nullptr);
    EXPECT_EQ(f.changedObjects(), std::vector<std::string>());
}

// Each case fails only the next call of its kind; contains matches the expected texts, trailing
// spaces included, as substrings.
INSTANTIATE_TEST_SUITE_P(
    EachRecordKind, LoadFailure,
    ::testing::Values(FailureCase{"ISnapshot::GetName", "(310) [Quarry Snapshot ] Cannot get object name. "},
                      FailureCase{"IUIDManager::GetBlock",
                                  "(325) [Block ] Cannot read objects from Quarry UID Manager. "},
                      FailureCase{"INet::GetLabel", "(309) [Net ] Cannot get object label. "},
                      FailureCase{"IBus::GetListSubBuses", "(317) [Buses ] Cannot read objects on bus. "},
                      FailureCase{"IBus::GetIterNetsConnected", "(317) [Net ] Cannot read objects on bus. "},
                      FailureCase{"IComp::GetArray", "(356) [Component ] Cannot get arrayed symbols names list."},
                      FailureCase{"IPin::GetWidth", "(319) [Pin ] Cannot get object width. "},
                      FailureCase{"IPort::GetType", "(316) [Port ] Cannot get object type. "},
                      FailureCase{"ISnapshot::GetIterGroups", "(324) [Group ] Cannot read objects from snapshot. "},
                      FailureCase{"IGroup::GetListObjects", "(323) [Group items ] Cannot read objects on group. "},
                      FailureCase{"ISnapshot::GetListLocks", "(346) [Quarry Snapshot ] Cannot get locks status "}));

// A failure deep in the hierarchy (the child block's net) takes out the half-loaded child block as well.
// An instance's pins are all read before any of them is made: a failure at any pin, after other pins of the
// instance were read and pins of earlier instances made, still leaves nothing behind.
TEST(BlockLoadingPins, FailureAtAnyPinLeavesNothingBehind) {
    int failedLoads = 0;
    // FailAfter with the pass number moves the failing width read one pin further on each pass.
    // Once the pass number is past the last pin read, the fault is never hit, the load succeeds
    // and the loop ends. Each pass uses a fresh fixture.
    for (int passes = 0;; ++passes) {
        SCOPED_TRACE(passes);
        LoadFixture f;
        const std::size_t before = f.objectCount();
        bool loaded = false;
        {
            const Quarry::ScopedFaults faults;
            Quarry::Faults::FailAfter("IPin::GetWidth", passes);
            CNOLObjectUID uid;
            loaded = f.data.openTopBlock(f.idx.at("TOP"), uid);
            // A load succeeds exactly when the fault was never hit, so every hit must end the
            // load.
            ASSERT_EQ(loaded, Quarry::Faults::GetHits("IPin::GetWidth") == 0);
        }
        if (loaded)
            break;
        ++failedLoads;
        EXPECT_TRUE(contains(f.output.drain(), "(319) [Pin ] Cannot get object width. "));
        // However many pins were read or made before the failure, the object count is unchanged
        // and neither the pin U1.A nor TOP is mapped.
        EXPECT_EQ(f.objectCount(), before);
        EXPECT_EQ(f.data.getObjectBySourceUID(f.idx.at("U1.A")), nullObjectUID);
        EXPECT_EQ(f.data.getObjectBySourceUID(f.idx.at("TOP")), nullObjectUID);
        // The same fixture must then load TOP with all its pins, including U1.B and the child
        // block's U9.A.
        CNOLDsgnObj* top = f.openTop();
        ASSERT_NE(top, nullptr);
        EXPECT_NE(f.loaded("U1.B"), nullptr);
        EXPECT_NE(f.loaded("U9.A"), nullptr);
    }
    // Every pin read: the definitions', U1's two, X1's, X2's, FU1's and U9's in the child block.
    EXPECT_GT(failedLoads, 6);
}

TEST_F(BlockLoading, FailureInAChildBlockTakesItOutToo) {
    const std::size_t before = f.objectCount();
    {
        const Quarry::ScopedFaults faults;
        // Every port listing fails, not only the first one.
        Quarry::Faults::FailAlways("IBlock::GetIterPorts");
        CNOLObjectUID uid;
        EXPECT_FALSE(f.data.openTopBlock(f.idx.at("TOP"), uid));
    }
    // CHILD's ports are read before TOP's: the child block was loaded as far as its ports.
    EXPECT_TRUE(contains(f.output.drain(), "(311) [Ports ] Cannot read objects on block. "));
    // Neither the child block CHILD nor its net CN is left mapped.
    EXPECT_EQ(f.objectCount(), before);
    EXPECT_EQ(f.data.getObjectBySourceUID(f.idx.at("CHILD")), nullObjectUID);
    EXPECT_EQ(f.data.getObjectBySourceUID(f.idx.at("CN")), nullObjectUID);
    // After the faults end, TOP and CN load.
    EXPECT_NE(f.openTop(), nullptr);
    EXPECT_NE(f.loaded("CN"), nullptr);
}

TEST_F(BlockLoadingSK, PartnerQueryFailureOtherThanNoPartnerEndsTheLoad) {
    const Quarry::ScopedFaults faults;
    // This is a plain failure of the partner query, not a "no partner" answer, so it must end the
    // load with its report.
    Quarry::Faults::FailNext("INet::GetDiffPairNet");
    CNOLObjectUID uid;
    EXPECT_FALSE(f.data.openTopBlock(f.idx.at("TOP"), uid));
    EXPECT_TRUE(contains(f.output.drain(), "(348) [Net ] Cannot get nets in diffpair "));
}

TEST(BlockLoadingSwitch, WriteThroughIsAsTheCallerHadIt) {
    // Both settings of the switch are tried, each in its own fixture.
    for (const bool on : {true, false}) {
        LoadFixture f;
        // The guard sets the switch to on; it must read the same after a failed open, a successful
        // open and a close.
        const CNOLSrcUpdateGuard callers(on);
        {
            const Quarry::ScopedFaults faults;
            Quarry::Faults::FailNext("INet::GetLabel");
            CNOLObjectUID uid;
            EXPECT_FALSE(f.data.openTopBlock(f.idx.at("TOP"), uid));
            EXPECT_EQ(CNOLDsgnSrcObj::getSrcUpdate(), on);
        }
        CNOLObjectUID uid;
        EXPECT_TRUE(f.data.openTopBlock(f.idx.at("TOP"), uid));
        EXPECT_EQ(CNOLDsgnSrcObj::getSrcUpdate(), on);
        EXPECT_TRUE(f.data.closeTopBlock(f.idx.at("TOP")));
        EXPECT_EQ(CNOLDsgnSrcObj::getSrcUpdate(), on);
    }
}

// Another client may remove a record after the load listed it and before it reads it: that load is read again,
// a few times at most. Any other refusal ends the load at once.
TEST(BlockLoadingRecordGone, ARecordRemovedMeanwhileIsReadAgainAndNothingElseIs) {
    // The RecordGone code marks the one kind of refusal that a load reads again.
    const Quarry::Result gone =
        Quarry::Result::Failure(Quarry::eErrorDesign, Quarry::ErrorCode::RecordGone, "The net no longer exists");
    struct Case {
        const char* name;
        Quarry::Result failure;
        int times; // 0: always
        bool loads;
        int reads; // the refused reads of the label
    };
    // Gone once or four times: the load reads again and succeeds after that many refused reads.
    // Gone for good: it gives up after five refused reads and fails. A default Result counts as
    // another refusal, so the first refused read ends the load.
    for (const Case& c :
         {Case{"gone once", gone, 1, true, 1}, Case{"gone four times", gone, 4, true, 4},
          Case{"gone for good", gone, 0, false, 5}, Case{"another refusal", Quarry::Result(), 1, false, 1}}) {
        SCOPED_TRACE(c.name);
        LoadFixture f;
        const std::size_t before = f.objectCount();
        CNOLObjectUID uid;
        bool loaded = false;
        {
            const Quarry::ScopedFaults faults;
            if (c.times == 0)
                Quarry::Faults::FailAlways("INet::GetLabel", c.failure);
            else
                Quarry::Faults::FailNext("INet::GetLabel", c.times, c.failure);
            loaded = f.data.openTopBlock(f.idx.at("TOP"), uid);
            // The hit count is read while the faults still hold.
            EXPECT_EQ(Quarry::Faults::GetHits("INet::GetLabel"), c.reads);
        }
        ASSERT_EQ(loaded, c.loads);
        const std::vector<std::string> said = f.output.drain();
        // A load that read again writes nothing and leaves nothing changed; a failed one writes
        // exactly one report and leaves no object.
        if (c.loads) {
            EXPECT_TRUE(said.empty()) << testing::PrintToString(said);
            EXPECT_EQ(f.data.getObjectBySourceUID(f.idx.at("TOP")), uid);
            EXPECT_NE(f.loaded("CN"), nullptr);
            EXPECT_EQ(f.changedObjects(), std::vector<std::string>());
        } else {
            ASSERT_EQ(said.size(), 1u) << testing::PrintToString(said);
            EXPECT_TRUE(contains(said, "(309) [Net ] Cannot get object label. "));
            EXPECT_EQ(f.objectCount(), before);
            EXPECT_EQ(f.data.getObjectBySourceUID(f.idx.at("TOP")), nullObjectUID);
        }
    }
}

TEST_F(BlockLoading, ObjectsAnotherClientHoldsAreMarkedLocked) {
    // N1 is locked directly through the database before the load, standing in for another client's
    // hold.
    Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
    ASSERT_TRUE(f.host.GetSnapshotByName(snapshot, "main"));
    Quarry::IUIDManager manager;
    snapshot->GetUIDManager(manager);
    Quarry::ContainerT<const Quarry::INet> net;
    ASSERT_TRUE(manager.GetNet(net, f.idx.at("N1")));
    Quarry::MutableContainerT<Quarry::INet> held;
    ASSERT_TRUE(Quarry::LockerT<Quarry::INet>::Lock(net, held));
    f.openTop();
    // N1 must load marked as held by another client, while A, which was not locked, loads
    // unlocked.
    EXPECT_EQ(f.loaded("N1")->isLocked(), CNOLDsgnObj::LOCK_OTHER_CLIENT);
    EXPECT_EQ(f.loaded("A")->isLocked(), CNOLDsgnObj::LOCK_NONE);
}

TEST_F(BlockLoading, ClosedProviderReportsAndAnswersFalse) {
    // The project is closed first, and the drain discards whatever closing wrote.
    f.data.closeProject();
    f.output.drain();
    CNOLObjectUID uid;
    Quarry::Index index;
    // Both opens fail, and each writes its own "Design isn't opened." report, so the count below
    // is two.
    EXPECT_FALSE(f.data.openTopBlock(f.idx.at("TOP"), uid));
    EXPECT_FALSE(f.data.openBlock("TOP", index, uid));
    const std::vector<std::string> reports = f.output.drain();
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                            [](const std::string& m) {
                                return m.find("(1) [Design ] Design isn't opened.") != std::string::npos;
                            }),
              2);
}

} // namespace
} // namespace NOL::TEST::BlockLoadingTest
