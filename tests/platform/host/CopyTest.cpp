/*
 * Exercises copying a block between two quarry databases. Each fixture builds a source design in a
 * new database, reopens it read-only, and creates a target whose main snapshot holds only its own
 * LIB:RES definition with VALUE 10k. CQuarryReuse copies or replaces a whole block in one call,
 * while QuarrieCopy brings structure, design data and constraints in separate steps. The tests
 * check what arrives, which attribute is skipped, how the constraint action settles the
 * definition's value, and that injected faults leave the target untouched. Ignored-attribute sets
 * and faults persist across tests, so TearDown clears both and confirms the source file's bytes
 * are unchanged.
 */
#include "platform/host/PropertyMangler.h"
#include "platform/host/QuarryCopy.h"
#include "platform/host/ReconcileCopy.h"
#include "platform/quarry/Quarry.h"
#include "tests/platform/host/TempDir.h"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdexcept>
#include <string>

namespace NOL::TEST::CopyTest {
namespace {

using namespace Quarry;

// Turns a failed Result into an exception carrying `what` and the library's message, which ends
// the current test with a failure.
void must(const Result& result, const char* what) {
    if (!result)
        throw std::runtime_error(std::string(what) + ": " + result.GetMessage());
}

// Reads the index of whatever container it is given, whether a block, a net or an instance.
template <class I>
Index indexOf(const I& container) {
    Index index;
    container->GetIndex(index);
    return index;
}

// Asks the mangler for the stored form of Design_Name, so the attribute written and the one
// ignored are spelled the same.
std::string mangledDesignName() {
    std::string stored;
    SkR::Utils::CPropertyMangler::Mangle("Design_Name", 4, stored);
    return stored;
}

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty string.
std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

ContainerT<const ISnapshot> snapshotOf(const QRYPI& client, const char* name = "main") {
    ContainerT<const ISnapshot> snapshot;
    must(client.GetSnapshotByName(snapshot, name), "snapshot");
    return snapshot;
}

// Adds a LIB:RES definition with pins 1 and 2 and the given VALUE. The pin container is reused,
// since only the definition is returned.
MutableContainerT<IComp> addResistor(MutableContainerT<ISnapshot>& snapshot, const char* value) {
    MutableContainerT<IComp> definition;
    must(snapshot->AddCompDefinition(definition, "LIB", "RES", {eCompSymbol}), "definition");
    MutableContainerT<IPin> pin;
    must(definition->AddPin(pin, "1", ePinBidirectional), "pin 1");
    must(definition->AddPin(pin, "2", ePinBidirectional), "pin 2");
    must(definition->SetAttribute("VALUE", value, eAttrDefinition), "value");
    return definition;
}

// A design file with a top block REUSE: nets A and B, bus DATA over both, port P on A, an instance R1 of LIB:RES
// with pin 1 on A and pin 2 on B, block attributes Owner and (mangled) Design_Name, and a group of A and R1.
void makeSourceDesign(const std::string& location) {
    // Numbers the database names so that each design made in the process gets its own.
    static std::atomic<int> counter{0};
    QRYPI host;
    ProjectData project;
    project.location = location;
    project.databaseName = "copy-source-" + std::to_string(++counter);
    must(host.CreateQRY(project), "create source");
    must(host.CreateSnapshot("main"), "snapshot");
    MutableContainerT<ISnapshot> snapshot;
    must(LockerT<ISnapshot>::Lock(snapshotOf(host), snapshot), "lock");
    MutableContainerT<IComp> definition = addResistor(snapshot, "1k");
    MutableContainerT<IBlock> block;
    must(snapshot->AddBlock(block, "REUSE", true), "block");
    MutableContainerT<IConfig> config;
    must(snapshot->AddDefaultConfig(config, "REUSE"), "config");
    must(block->SetAttribute("Owner", "lab"), "owner");
    must(block->SetAttribute(mangledDesignName(), "source design"), "design name");
    MutableContainerT<INet> a, b;
    must(block->AddNet(a, "A", {eNetSignal, eNetConnectivity}), "net A");
    must(block->AddNet(b, "B", {eNetSignal, eNetConnectivity}), "net B");
    MutableContainerT<IBus> bus;
    must(block->AddBus(bus, "DATA"), "bus");
    // A first, then B. The copy test expects the copied bus to keep this order.
    must(bus->ReplaceNets({a.AsConst(), b.AsConst()}), "bus nets");
    MutableContainerT<IPort> port;
    must(block->AddPort(port, "P", ePinInput), "port");
    must(port->Connect(*a), "port on A");
    MutableContainerT<IComp> instance;
    must(block->AddComp(instance, definition.AsConst(), "R1"), "instance");
    IteratorT<const IPin> pins;
    must(instance->GetIterPins(pins), "pins");
    // Pins come through a const iterator, so each is locked for writing before it is connected:
    // pin 1 to A, any other to B.
    for (const ContainerT<const IPin>& pin : pins) {
        String name;
        pin->GetName(name);
        MutableContainerT<IPin> writable;
        must(LockerT<IPin>::Lock(pin, writable), "lock pin");
        must(writable->Connect(name.str() == "1" ? *a : *b), "pin connect");
    }
    MutableContainerT<IGroup> group;
    must(snapshot->AddGroup(group, "G", eGroupUser), "group");
    must(group->SetOwner(indexOf(block)), "group owner");
    must(group->AddObject(indexOf(a)), "group net");
    must(group->AddObject(indexOf(instance)), "group instance");
    snapshot.Release();
    must(host.CloseQRY(), "close source");
}

class CopyTest : public testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        // Only the path is wanted from write. The file is removed so that the database is created
        // where nothing exists yet.
        sourceFile = dir.write("source/source.qdb", "");
        std::filesystem::remove(sourceFile);
        makeSourceDesign(sourceFile);
        // Kept for TearDown, which reads the file again to show the copies only read the source.
        sourceBytes = fileBytes(sourceFile);
        ProjectData read;
        read.location = sourceFile;
        read.readOnly = true;
        read.standalone = true;
        must(source.OpenQRY(read), "open source");

        targetFile = dir.write("target/target.qdb", "");
        std::filesystem::remove(targetFile);
        ProjectData project;
        project.location = targetFile;
        project.databaseName = "copy-target-" + std::to_string(++counter);
        must(target.CreateQRY(project), "create target");
        must(target.CreateSnapshot("main"), "snapshot");
        MutableContainerT<ISnapshot> snapshot;
        must(LockerT<ISnapshot>::Lock(snapshotOf(target), snapshot), "lock");
        // The target's own LIB:RES, with VALUE 10k. Copies are expected to point the source's
        // instance at it rather than at a new definition.
        existing = indexOf(addResistor(snapshot, "10k"));
        // The ignored set belongs to the class, not the fixture, so it stays in force until
        // TearDown empties it.
        SKQUARRYCOPY::CCpyObjT<IBlock>::setIgnoredAttrs({mangledDesignName()});
    }
    void TearDown() override {
        // Clears any fault a test armed but did not hit, so it cannot trip a later test.
        Faults::ClearAll();
        SKQUARRYCOPY::CCpyObjT<IBlock>::setIgnoredAttrs({});
        source.CloseQRY();
        target.CloseQRY();
        // The source was only read.
        EXPECT_EQ(fileBytes(sourceFile), sourceBytes);
    }

    // Finds the named block in the target's main snapshot, returning an empty container when no
    // block has that name.
    ContainerT<const IBlock> targetBlock(const char* name) const {
        ListT<BlockInfo> found;
        must(snapshotOf(target)->FindBlock(name, {}, found), "find");
        if (found.IsEmpty())
            return {};
        return snapshotOf(target)->GetBlock(found.GetHead().GetIndex());
    }
    std::string definitionValue() const {
        String value;
        must(snapshotOf(target)->GetCompDefinition(existing)->GetAttribute("VALUE", value, eAttrDefinition), "value");
        return value.str();
    }

    TempDir dir;
    std::string sourceFile, targetFile, sourceBytes;
    QRYPI source, target;
    Index existing;
};

TEST_F(CopyTest, CopyCarriesTheWholeBlockIntoTheOtherDesign) {
    SKQUARRYCOPY::CQuarryReuse copy(target, source, "main", "main");
    Index made;
    // Copies the source REUSE to the target REUSE, keeping existing constraint values. `made`
    // receives the new block's index.
    ASSERT_TRUE(copy.copyBlock("REUSE", "REUSE", SKQUARRYCOPY::constraintsKeep, made)) << copy.getLastError();
    const ContainerT<const IBlock> block = targetBlock("REUSE");
    ASSERT_TRUE(block.IsValid());
    EXPECT_EQ(indexOf(block), made);
    bool top = false;
    block->IsTopLevel(top);
    EXPECT_TRUE(top);

    String value;
    EXPECT_TRUE(block->GetAttribute("Owner", value));
    EXPECT_EQ(value.str(), "lab");
    // The mangled Design_Name is in the ignored set from SetUp, so it must not arrive.
    EXPECT_FALSE(block->GetAttribute(mangledDesignName(), value)) << "an ignored attribute was copied";

    IteratorT<const INet> nets;
    block->GetIterNets(nets);
    ASSERT_EQ(nets.GetCount(), 2u);
    IteratorT<const IBus> buses;
    block->GetIterBuses(buses);
    ASSERT_EQ(buses.GetCount(), 1u);
    ListT<NetInfo> members;
    buses.GetAt(0)->GetListNets(members);
    ASSERT_EQ(members.GetCount(), 2u);
    EXPECT_EQ(members[0].label.str(), "A");
    EXPECT_EQ(members[1].label.str(), "B");

    IteratorT<const IPort> ports;
    block->GetIterPorts(ports);
    ASSERT_EQ(ports.GetCount(), 1u);
    ListT<Index> portNets;
    ports.GetAt(0)->GetListNetsConnected(portNets);
    ASSERT_EQ(portNets.GetCount(), 1u);
    // The port was on net A, taken here as the first net the block lists.
    EXPECT_EQ(portNets[0], indexOf(nets.GetAt(0)));

    IteratorT<const IComp> comps;
    block->GetIterComps(comps, eCompAll);
    ASSERT_EQ(comps.GetCount(), 1u);
    Index definition;
    comps.GetAt(0)->GetDefinitionIndex(definition);
    EXPECT_EQ(definition, existing) << "the destination's own LIB:RES stands for the source's";
    IteratorT<const IPin> pins;
    comps.GetAt(0)->GetIterPins(pins);
    for (const ContainerT<const IPin>& pin : pins) {
        String name;
        pin->GetName(name);
        ListT<Index> connected;
        pin->GetListNetsConnected(connected);
        ASSERT_EQ(connected.GetCount(), 1u);
        // Pin 1 was on A and pin 2 on B, matched by the block's net order.
        EXPECT_EQ(connected[0], indexOf(nets.GetAt(name.str() == "1" ? 0 : 1)));
    }

    ListT<Index> groups;
    block->GetListOwnedGroups(eGroupUser, groups);
    ASSERT_EQ(groups.GetCount(), 1u);
    ListT<Index> groupMembers;
    snapshotOf(target)->GetGroup(groups[0])->GetListObjects(groupMembers);
    // The group keeps both of its members, net A and instance R1.
    EXPECT_EQ(groupMembers.GetCount(), 2u);
}

TEST_F(CopyTest, ConstraintActionDecidesTheValuesOfExistingDefinitions) {
    const struct {
        int action;
        const char* value;
    } cases[] = {{SKQUARRYCOPY::constraintsOverwrite, "1k"}, {SKQUARRYCOPY::constraintsKeep, "10k"}};
    // Each round resets the definition's VALUE to 10k and removes any earlier copy, because
    // copying onto a taken name is refused. Overwrite then takes the source's 1k; keep leaves 10k.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        MutableContainerT<ISnapshot> snapshot;
        must(LockerT<ISnapshot>::Lock(snapshotOf(target), snapshot), "lock");
        MutableContainerT<IComp> definition;
        must(LockerT<IComp>::Lock(snapshotOf(target)->GetCompDefinition(existing), definition), "lock");
        must(definition->SetAttribute("VALUE", "10k", eAttrDefinition), "reset value");
        if (ContainerT<const IBlock> old = targetBlock("REUSE"); old.IsValid())
            must(snapshot->RemoveBlock(indexOf(old)), "remove");
        // Both locks are released before the copy runs against the same target.
        definition.Release();
        snapshot.Release();

        SKQUARRYCOPY::CQuarryReuse copy(target, source, "main", "main");
        Index made;
        ASSERT_TRUE(copy.copyBlock("REUSE", "REUSE", c.action, made)) << copy.getLastError();
        EXPECT_EQ(definitionValue(), c.value);
    }
}

TEST_F(CopyTest, RefusedCopyLeavesTheTargetUnchanged) {
    const char* steps[] = {"IPin::Connect", "IBus::ReplaceNets", "IGroup::AddObject", "IBlock::SetAttributes",
                           "ISnapshot::CommitTransaction"};
    // Each step is made to fail once. The copy must report failure with a message and hit the
    // fault exactly once. The target must end with no block at all and its definition still at
    // 10k, as if the copy never ran.
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        Faults::FailNext(step);
        SKQUARRYCOPY::CQuarryReuse copy(target, source, "main", "main");
        Index made;
        EXPECT_FALSE(copy.copyBlock("REUSE", "REUSE", SKQUARRYCOPY::constraintsOverwrite, made));
        EXPECT_FALSE(copy.getLastError().empty());
        EXPECT_EQ(Faults::GetHits(step), 1);
        Faults::ClearAll();
        EXPECT_FALSE(targetBlock("REUSE").IsValid());
        EXPECT_EQ(definitionValue(), "10k");
        ListT<BlockInfo> blocks;
        snapshotOf(target)->GetListBlocks(blocks);
        EXPECT_TRUE(blocks.IsEmpty());
    }
}

TEST_F(CopyTest, CopyIsRefusedForMissingSourceOrTakenName) {
    SKQUARRYCOPY::CQuarryReuse copy(target, source, "main", "main");
    Index made;
    // No source block has that name.
    EXPECT_FALSE(copy.copyBlock("NOSUCH", "NOSUCH", 1, made));
    ASSERT_TRUE(copy.copyBlock("REUSE", "REUSE", 1, made));
    const Index first = made;
    // REUSE is now taken, so the second copy is refused and `made` keeps the first index.
    EXPECT_FALSE(copy.copyBlock("REUSE", "REUSE", 1, made));
    EXPECT_EQ(made, first);
    SKQUARRYCOPY::CQuarryReuse wrongSnapshot(target, source, "main", "none");
    // The source has no snapshot named none.
    EXPECT_FALSE(wrongSnapshot.copyBlock("REUSE", "OTHER", 1, made));
}

TEST_F(CopyTest, ReplaceBlockPutsTheSavedBlockBackAndRepointsItsParents) {
    SKQUARRYCOPY::CQuarryReuse copy(target, source, "main", "main");
    Index made;
    ASSERT_TRUE(copy.copyBlock("REUSE", "REUSE", 1, made));
    // Gives REUSE a parent, the hierarchical LIB:SUB, then saves main as saved. The later net and
    // rename happen only in main.
    MutableContainerT<ISnapshot> snapshot;
    must(LockerT<ISnapshot>::Lock(snapshotOf(target), snapshot), "lock");
    MutableContainerT<IComp> parent;
    must(snapshot->AddCompDefinition(parent, "LIB", "SUB", {eCompHierarchical}), "parent");
    must(parent->SetChildBlock(targetBlock("REUSE")), "child");
    snapshot.Release();
    must(target.CopySnapshot("main", "saved", true), "save");

    MutableContainerT<IBlock> block;
    must(LockerT<IBlock>::Lock(targetBlock("REUSE"), block), "lock block");
    MutableContainerT<INet> extra;
    must(block->AddNet(extra, "LATER", eNetSignal), "net");
    must(block->SetName("RENAMED"), "rename");
    block.Release();
    extra.Release();
    parent.Release();

    // Source and target are the same database: the block comes from the saved snapshot into main.
    SKQUARRYCOPY::CQuarryReuse restore(target, target, "main", "saved");
    Index restored;
    // Replaces RENAMED with the saved REUSE. The result must have a new index, the old name must
    // be gone, only the two original nets may remain, and SUB's child must point at the restored
    // block.
    ASSERT_TRUE(restore.replaceBlock("RENAMED", "REUSE", 1, restored)) << restore.getLastError();
    EXPECT_NE(restored, made);
    EXPECT_FALSE(targetBlock("RENAMED").IsValid());
    const ContainerT<const IBlock> back = targetBlock("REUSE");
    ASSERT_TRUE(back.IsValid());
    EXPECT_EQ(indexOf(back), restored);
    IteratorT<const INet> nets;
    back->GetIterNets(nets);
    EXPECT_EQ(nets.GetCount(), 2u);
    ContainerT<const IBlock> child;
    ListT<CompInfo> found;
    snapshotOf(target)->FindCompDefinition(found, "LIB", "SUB", "", {});
    ASSERT_FALSE(found.IsEmpty());
    // The first view of the definition found is taken as SUB itself.
    ASSERT_TRUE(snapshotOf(target)->GetCompDefinition(found[0].views[0].index)->GetChildBlock(child));
    EXPECT_EQ(indexOf(child), restored);
}

TEST_F(CopyTest, ReplaceThatFailsKeepsTheCurrentBlock) {
    SKQUARRYCOPY::CQuarryReuse copy(target, source, "main", "main");
    Index made;
    ASSERT_TRUE(copy.copyBlock("REUSE", "REUSE", 1, made));
    must(target.CopySnapshot("main", "saved", true), "save");
    // Failing one port connection makes the replace fail. The current block must then stay, with
    // its original index.
    Faults::FailNext("IPort::Connect");
    SKQUARRYCOPY::CQuarryReuse restore(target, target, "main", "saved");
    Index restored;
    EXPECT_FALSE(restore.replaceBlock("REUSE", "REUSE", 1, restored));
    Faults::ClearAll();
    const ContainerT<const IBlock> kept = targetBlock("REUSE");
    ASSERT_TRUE(kept.IsValid());
    EXPECT_EQ(indexOf(kept), made);
}

TEST_F(CopyTest, MergeCopyBringsDesignDataAndConstraintsInSteps) {
    ContainerT<const IBlock> block;
    must(SKQUARRYCOPY::detail::findBlock(*snapshotOf(source), "REUSE", block), "source block");
    QuarrieCopy copy(nullptr, nullptr);
    copy.setIgnoredAttrs({mangledDesignName()});
    MutableContainerT<IBlock> made;
    {
        MutableContainerT<ISnapshot> snapshot;
        must(LockerT<ISnapshot>::Lock(snapshotOf(target), snapshot), "lock");
        // copy brings the block's structure only; Owner is expected to arrive with copyDesign.
        ASSERT_TRUE(copy.copy(snapshotOf(source), block, snapshot, made)) << copy.getLastError();
    }
    String value;
    EXPECT_FALSE(made->GetAttribute("Owner", value)) << "design data comes with copyDesign";
    made.Release();
    ASSERT_TRUE(copy.copyDesign("source", {}, snapshotOf(source), snapshotOf(target), "REUSE", "REUSE"));
    EXPECT_TRUE(targetBlock("REUSE")->GetAttribute("Owner", value));
    EXPECT_FALSE(targetBlock("REUSE")->GetAttribute(mangledDesignName(), value));

    const struct {
        bool overwrite;
        const char* value;
    } cases[] = {{false, "10k"}, {true, "1k"}};
    for (const auto& c : cases) {
        copy.setCopyConstraintsOverwrite(c.overwrite);
        ASSERT_TRUE(copy.copyConstraints(snapshotOf(source), snapshotOf(target), "REUSE", "REUSE"));
        EXPECT_EQ(definitionValue(), c.value);
    }
    // The target has no block named NOSUCH, so constraints cannot be copied there.
    EXPECT_FALSE(copy.copyConstraints(snapshotOf(source), snapshotOf(target), "REUSE", "NOSUCH"));
}

TEST(CopyIgnoredAttrs, EveryClassKeepsItsOwnSetAndCopiesSkipTheirUnion) {
    // Each CCpyObjT instantiation holds its own set. getAllIgnoredAttrs joins them, so "a", set on
    // two classes, counts once.
    SKQUARRYCOPY::CCpyObjT<IBlock>::setIgnoredAttrs({"a"});
    SKQUARRYCOPY::CCpyObjT<ISnapshot>::setIgnoredAttrs({"b"});
    SKQUARRYCOPY::CCpyObjT<SKQUARRYCOPY::CCpyBlock>::setIgnoredAttrs({"c", "a"});
    EXPECT_EQ(SKQUARRYCOPY::CCpyObjT<ISnapshot>::getIgnoredAttrs(), (std::set<std::string>{"b"}));
    EXPECT_EQ(SKQUARRYCOPY::getAllIgnoredAttrs(), (std::set<std::string>{"a", "b", "c"}));
    // Empties every set touched here so that no ignored names leak into other tests.
    for (auto set :
         {&SKQUARRYCOPY::CCpyObjT<IBlock>::setIgnoredAttrs, &SKQUARRYCOPY::CCpyObjT<ISnapshot>::setIgnoredAttrs,
          &SKQUARRYCOPY::CCpyObjT<SKQUARRYCOPY::CCpyBlock>::setIgnoredAttrs})
        set({});
    EXPECT_TRUE(SKQUARRYCOPY::getAllIgnoredAttrs().empty());
}

} // namespace
} // namespace NOL::TEST::CopyTest
