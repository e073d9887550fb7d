/*
 * Tests reuseBlock, which copies the top-level block of another design file into the host design
 * and binds it to an imported definition, and replaceSymbols, which swaps component instances for
 * instances of another definition. sourceDesign builds throwaway source files on disk through the
 * Quarry API. ReuseTest adds importHB, which creates the hierarchical definition HB in the host
 * snapshot and imports it through the controller, and hostHasBlock, which asks the host snapshot
 * directly. The failure tests inject faults with ScopedFaults and check that the copy, its binding
 * and any undo entry are all gone. ReplaceTest runs one OperationHarness row, then goes on with
 * the same output list.
 */
#include "datastore/NOLData.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLFindConnected.h"
#include "model/NOLQueryVisitors.h"
#include "platform/host/PropertyMangler.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/controller/SignalTestSupport.h"
#include "tests/platform/host/TempDir.h"
#include "tests/support/OperationHarness.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::TEST::ReuseSymbolsTest {

namespace {

using namespace NOLDATALAYER;
using NOLCTRL::UIDList;

// A design file whose one top-level block SUB holds the net S (none when empty); a drawn SUB is copied through the
// merge library.
std::string sourceDesign(const TempDir& dir, const std::string& folder, bool empty = false, bool drawn = false) {
    // Each source database gets a distinct name within the process, because several tests create
    // sources in the same run.
    static std::atomic<int> counter{0};
    const std::string location = dir.write(folder + "/src.qdb", "");
    // dir.write only provides a path inside the temporary directory; the file it wrote is removed,
    // so CreateQRY finds nothing at that location.
    std::filesystem::remove(location);
    Quarry::QRYPI source;
    Quarry::ProjectData project;
    project.location = location;
    project.databaseName = "reuse-block-" + std::to_string(++counter);
    EXPECT_TRUE(source.CreateQRY(project));
    EXPECT_TRUE(source.CreateSnapshot("main"));
    // With empty set, snapshot main gets no block at all, which is the "no top-level block" case.
    if (!empty) {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        source.GetSnapshotByName(snapshot, "main");
        Quarry::MutableContainerT<Quarry::ISnapshot> writable;
        // The read-only snapshot has to be locked into a writable container before a block can be
        // added.
        EXPECT_TRUE(Quarry::LockerT<Quarry::ISnapshot>::Lock(snapshot, writable));
        Quarry::MutableContainerT<Quarry::IBlock> block;
        // SUB is the block that reuseBlock copies into the host.
        EXPECT_TRUE(writable->AddBlock(block, "SUB", true));
        if (drawn) {
            // Marks SUB as a logical, drawn block for the drawn case.
            EXPECT_TRUE(block->SetType({Quarry::eBlockLogical, Quarry::eBlockDrawn}));
        }
        Quarry::MutableContainerT<Quarry::INet> net;
        EXPECT_TRUE(block->AddNet(net, "S", Quarry::eNetSignal));
    }
    // The source is closed before its path is returned, and reuseBlock is then given only that
    // path.
    EXPECT_TRUE(source.CloseQRY());
    return location;
}

class ReuseTest : public ::testing::Test, public ControllerFixture {
public:
    // A hierarchical definition HB without a block, brought in as the importer does.
    CNOLObjectUID importHB() {
        {
            // These braces end the snapshot and its writable lock before importComponent runs.
            Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
            host.GetSnapshotByName(snapshot, "main");
            Quarry::MutableContainerT<Quarry::ISnapshot> writable;
            EXPECT_TRUE(Quarry::LockerT<Quarry::ISnapshot>::Lock(snapshot, writable));
            Quarry::MutableContainerT<Quarry::IComp> definition;
            EXPECT_TRUE(writable->AddCompDefinition(definition, "lib", "HB", Quarry::eCompHierarchical));
            // The lambda runs at once while the definition is still in scope, and it stores the
            // index that a test later compares with the database's binding.
            idx["HB"] = [&] {
                Quarry::Index index;
                definition->GetIndex(index);
                return index;
            }();
        }
        CNOLObjectUID definition;
        // The import creates the data-store definition for HB and passes its UID back through
        // definition.
        EXPECT_TRUE(controller.importComponent("lib", "HB", "", definition));
        return definition;
    }
    bool hostHasBlock(const char* name) {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        host.GetSnapshotByName(snapshot, "main");
        Quarry::ListT<Quarry::BlockInfo> found;
        // The answer is true when any block of that name is found in the host snapshot.
        snapshot->FindBlock(name, {}, found);
        return !found.IsEmpty();
    }

    TempDir dir;
};

TEST_F(ReuseTest, ACopiedBlockIsMarkedAndBoundToTheDefinition) {
    const CNOLObjectUID hb = importHB();
    Quarry::Index copied;
    ASSERT_TRUE(controller.reuseBlock(sourceDesign(dir, "a"), "main", copied, hb))
        << testing::PrintToString(takeOutput());
    // The copied source index must map to a data-store object, or the copy never reached the
    // model.
    const CNOLObjectUID block = data.getObjectBySourceUID(copied);
    ASSERT_FALSE(block.isNull());
    std::string mark;
    // The ReuseBlock attribute key is mangled the same way the copy marks it.
    SkR::Utils::CPropertyMangler::Mangle("ReuseBlock", 4, mark);
    std::map<std::string, std::string> values;
    data.getAttrsOnBlock(block, mark, values, false);
    // The only attribute under that key is the mark, set to TRUE.
    EXPECT_EQ(values, (std::map<std::string, std::string>{{mark, "TRUE"}}));
    EXPECT_TRUE(data.getObject(hb)->isConnect(block));
    // The database learns the binding from the first instance placed, as the reuse placement does next.
    CNOLObjectUID placed;
    // Placing one instance of HB is what lets the database report the binding checked next.
    ASSERT_TRUE(controller.putComponentOnBlock("H9", uid("TOP"), hb, placed, false, false));
    Quarry::Index implemented;
    ASSERT_TRUE(data.getDefs4BlkInDesign(copied, implemented));
    // The definition the database reports for the copied block is exactly HB's index, recorded by
    // importHB.
    EXPECT_EQ(implemented, idx.at("HB"));
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
}

TEST_F(ReuseTest, AFailureRemovesTheCopiedBlock) {
    const CNOLObjectUID hb = importHB();
    // A drawn copy goes as well: the table's own refusal to delete a drawn block does not keep it.
    for (const bool drawn : {false, true}) {
        SCOPED_TRACE(drawn ? "drawn" : "table");
        const std::string location = sourceDesign(dir, drawn ? "drawn" : "b", false, drawn);
        {
            Quarry::ScopedFaults faults;
            // SetAttributes fails after the copy has been made, so the test sees whether the
            // copied block is removed; ScopedFaults clears the fault when this scope ends.
            Quarry::Faults::FailNext("IBlock::SetAttributes");
            Quarry::Index copied;
            EXPECT_FALSE(controller.reuseBlock(location, "main", copied, hb));
        }
        // The data store says why its copy failed; the operation adds no second line on top.
        const std::vector<std::string> said = takeOutput();
        ASSERT_EQ(said.size(), 1u) << testing::PrintToString(said);
        // There must be exactly one output line, and it does not carry the reuse warning code 339.
        EXPECT_EQ(said[0].find("(339)"), std::string::npos) << said[0];
        // The copy is gone from the host, HB has no block bound, and no undo entry was recorded.
        EXPECT_FALSE(hostHasBlock("SUB"));
        EXPECT_EQ(data.getObject(hb)->getCountConnect(CNOLDsgnBlock::isType), 0u);
        EXPECT_FALSE(history.canUndo());
    }

    // A design without a top-level block: one warning.
    Quarry::Index copied;
    EXPECT_FALSE(controller.reuseBlock(sourceDesign(dir, "c", true), "main", copied, hb));
    // The source has no block, so the warning shows an empty name inside its brackets.
    EXPECT_EQ(textsOf(takeOutput()), std::vector<std::string>{"Warning: (339) [Reuse Block ] Cannot reuse block."});
}

// The nets on the instance's pins, as "pin=net".
std::vector<std::string> netsOf(LoadFixture& fixture, const CNOLDsgnObj* instance) {
    // Walks every pin of the instance and lists each connected net as pin=net; a pin with no net
    // adds nothing, so an unconnected instance yields an empty list.
    std::vector<std::string> out;
    CNOLDsgnObjIters pins;
    instance->getConnect(pins, CNOLDsgnPin::isType);
    for (auto pin = pins.first; pin != pins.last; ++pin) {
        CNOLDsgnObjIters nets;
        (*pin)->getConnect(nets, CNOLDsgnNet::isType);
        for (auto net = nets.first; net != nets.last; ++net)
            out.push_back((*pin)->getName() + "=" + (*net)->getName());
    }
    // fixture is not used; the cast keeps the unused parameter from drawing a warning.
    static_cast<void>(fixture);
    return out;
}

class ReplaceTest : public ::testing::Test, public OperationHarness {
public:
    // out starts with one null UID, so the first new instances land at out[1] and out[2] and later
    // calls keep appending.
    UIDList out{CNOLObjectUID()};
};

TEST_F(ReplaceTest, NewInstancesTakeTheNamesBlocksAndSignalsOfTheOldOnes) {
    using H = OperationHarness;
    const auto self = [](H& h) -> ReplaceTest& { return static_cast<ReplaceTest&>(h); };
    // R and CPU keep other instances, so the old definitions stay in the design.
    run({"U1 and X2 by RL",
         {},
         [&](H& h) {
             // Both old instances are replaced by instances of RL in a single call.
             return h.controller.replaceSymbols({h.uid("U1"), h.uid("X2")}, h.uid("RL"), "", false, false, false,
                                                self(h).out);
         },
         true,
         {},
         [&](H& h) {
             const UIDList& out = self(h).out;
             // One starting entry plus one new instance for each of the two replaced instances.
             ASSERT_EQ(out.size(), 3u);
             // Appended in the order of the old identities.
             const char* names[] = {"U1", "X2"};
             for (std::size_t i = 0; i < 2; ++i) {
                 const CNOLDsgnObj* made = h.data.getObject(out[i + 1]);
                 ASSERT_NE(made, nullptr);
                 EXPECT_EQ(made->getName(), names[i]);
                 EXPECT_EQ(made->getParent()->getName(), "TOP");
                 EXPECT_EQ(h.data.getObject(CNOLComponentDefUID(made).getUID())->getName(), "RL");
             }
             // U1's replacement keeps pin A on N1, while X2's replacement has no signal on any
             // pin.
             EXPECT_EQ(netsOf(h, h.data.getObject(out[1])), std::vector<std::string>{"A=N1"});
             EXPECT_EQ(netsOf(h, h.data.getObject(out[2])), std::vector<std::string>());
         }});
    // An empty set: true, nothing changes, the list is left alone.
    const CNOLDataBusyGuard busy(&data);
    // Called again with no instances, so nothing is appended to out.
    EXPECT_TRUE(controller.replaceSymbols({}, uid("RL"), "", false, false, false, out));
    EXPECT_EQ(out.size(), 3u);
    EXPECT_EQ(takeOutput(), std::vector<std::string>());

    // A pin on a bus goes back on it.
    const CNOLObjectUID x2 = out[2];
    ASSERT_TRUE(controller.connectSignalToSlot(uid("DATA[0:0]"), x2, "A")) << testing::PrintToString(takeOutput());
    ASSERT_TRUE(controller.replaceSymbols({x2}, uid("RL"), "", false, false, false, out))
        << testing::PrintToString(takeOutput());
    // Replacing it again appends its successor at out[3].
    ASSERT_EQ(out.size(), 4u);
    const CNOLDsgnObj* pin = findPinByName(&data, data.getObject(out[3]), "A");
    ASSERT_NE(pin, nullptr);
    CNOLDsgnObjIters buses;
    pin->getConnect(buses, CNOLDsgnBus::isType);
    // The successor's pin A is on exactly one bus, the same DATA[0:0].
    ASSERT_EQ(std::distance(buses.first, buses.last), 1);
    EXPECT_EQ((*buses.first)->getName(), "DATA[0:0]");
}

} // namespace

} // namespace NOL::TEST::ReuseSymbolsTest
