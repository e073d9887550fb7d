/*
 * Tests that opening a project registers one block adapter per data provider for table-editor
 * blocks and that closing takes it back. They also check that table-editor blocks write new nets,
 * buses, ports, names, top-level marks and block types through to the Quarry host database, and
 * that failures raise a CNOLDataLayerError with an exact code, message, detail and path. Most
 * tests open a fixture, change a block inside a CNOLSrcUpdateGuard(true) scope so that changes are
 * written through, and then read the host snapshot back. Faults are injected with
 * Quarry::ScopedFaults, using FailNext for one call or FailAlways for every call, and GetHits
 * counts how often a call was reached.
 */
#include "datastore/NOLCreateOrReuse.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataLayerError.h"
#include "datastore/NOLQuarryAdapterBlk.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLSrcUIDManagerCache.h"
#include "platform/quarry/Quarry.h"
#include "tests/support/BlockFixture.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace NOL::TEST::BlockAdapterTest {

using namespace NOL::NOLDATALAYER;
using NOL::DBADAPTERS::CQuarryAdapterBlk;
using NOL::DBADAPTERS::IDBAdapterBlk;
using NOL::TEST::CapturingOutput;
using NOL::TEST::OpenBlockFixture;
using NOL::TEST::ProjectFixture;
using NOL::TEST::TempFolder;

namespace {

// Runs the action and returns a copy of the CNOLDataLayerError it throws, or nullopt if it returns
// normally; exceptions of any other type pass through and fail the test.
std::optional<CNOLDataLayerError> errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CNOLDataLayerError& error) {
        return error;
    }
    return std::nullopt;
}

// The adapter the provider's open project registered for this engine's table blocks, or null.
IDBAdapterBlk* tableAdapter(const CNOLData& data) {
    const CNOLDsgnBlock::DBAdapters adapters = CNOLDsgnBlock::getDBAdapters(&data);
    const auto it = adapters.find(CNOLDsgnObj::EDITOR_TABLE);
    return it == adapters.end() ? nullptr : it->second;
}

// Every provider built here reads snapshot "main", which is the snapshot the design-file test
// creates.
CNOLData::SNOLInit initFor(const std::string& design, const std::string& client) {
    CNOLData::SNOLInit init;
    init.databaseName = design;
    init.clientName = client;
    init.snapshotName = "main";
    return init;
}

// Turns a failed Quarry::Result into a std::runtime_error carrying its message, so a setup step
// that fails stops the test instead of going on with a half-built database.
void must(const Quarry::Result& result) {
    if (!result)
        throw std::runtime_error(result.GetMessage());
}

// Collects a block's net names in the host's iteration order; callers compare whole vectors, so
// that order is part of the expectation.
std::vector<std::string> netsOf(const Quarry::ContainerT<const Quarry::IBlock>& block) {
    std::vector<std::string> names;
    Quarry::IteratorT<const Quarry::INet> nets;
    block->GetIterNets(nets);
    for (Quarry::ContainerT<const Quarry::INet> net : nets) {
        Quarry::String name;
        net->GetName(name);
        names.push_back(name.str());
    }
    return names;
}

// Returns the first block the name search finds, or an empty container when the search fails or
// finds nothing.
Quarry::ContainerT<const Quarry::IBlock> blockNamed(const Quarry::ContainerT<const Quarry::ISnapshot>& snapshot,
                                                    const std::string& name) {
    Quarry::ListT<Quarry::BlockInfo> found;
    Quarry::ContainerT<const Quarry::IBlock> block;
    if (snapshot->FindBlock(name, {}, found) && !found.IsEmpty())
        snapshot->GetBlock(block, found.GetHead().GetIndex());
    return block;
}

} // namespace

// ---- registration with project open and close ----------------------------------------------------------------------

TEST(BlockAdapterRegistry, OpenRegistersOneAdapterForTableBlocksAndCloseTakesItBack) {
    ProjectFixture f;
    // The fixture is not open yet, so this provider's adapter map starts empty.
    EXPECT_TRUE(CNOLDsgnBlock::getDBAdapters(&f.data).empty());
    f.open();
    const CNOLDsgnBlock::DBAdapters adapters = CNOLDsgnBlock::getDBAdapters(&f.data);
    // Exactly one adapter is expected, keyed by EDITOR_TABLE and of the concrete type
    // CQuarryAdapterBlk.
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_EQ(adapters.begin()->first, CNOLDsgnObj::EDITOR_TABLE);
    EXPECT_NE(dynamic_cast<CQuarryAdapterBlk*>(adapters.begin()->second), nullptr);
    {
        // A second open asks the database nothing and keeps the one adapter.
        Quarry::ScopedFaults faults;
        // Each of these calls is made to fail every time; a hit count of zero afterwards shows
        // that the second open never reached them, and the equal map shows that the same adapter
        // pointer was kept.
        const char* calls[] = {"QRYPI::IsOpenQRY", "QRYPI::AttachSubClient", "QRYPI::GetInfoQRY",
                               "QRYPI::GetSnapshotByName"};
        for (const char* call : calls)
            Quarry::Faults::FailAlways(call);
        EXPECT_TRUE(f.data.openProject());
        for (const char* call : calls)
            EXPECT_EQ(Quarry::Faults::GetHits(call), 0) << call;
        EXPECT_EQ(CNOLDsgnBlock::getDBAdapters(&f.data), adapters);
    }

    // Closing empties this provider's map; the open that follows registers a new adapter.
    EXPECT_TRUE(f.data.closeProject());
    EXPECT_TRUE(CNOLDsgnBlock::getDBAdapters(&f.data).empty());
    f.open(); // a fresh one for the next open
    EXPECT_EQ(CNOLDsgnBlock::getDBAdapters(&f.data).size(), 1u);
}

TEST(BlockAdapterRegistry, FailedOpenRegistersNone) {
    // Each fault breaks a different step of opening; a new fixture and fault scope per pass keeps
    // one pass's registry and faults out of the next.
    for (const char* fault : {"QRYPI::IsOpenQRY", "QRYPI::GetSnapshotByName"}) {
        SCOPED_TRACE(fault);
        Quarry::ScopedFaults faults;
        ProjectFixture f;
        Quarry::Faults::FailNext(fault);
        EXPECT_FALSE(f.data.openProject());
        EXPECT_FALSE(f.data.isOpen());
        EXPECT_TRUE(CNOLDsgnBlock::getDBAdapters(&f.data).empty());
    }
}

// Detach is made to fail, so close reports false and the project stays open, yet the adapter is
// removed anyway.
TEST(BlockAdapterRegistry, FailedDetachStillTakesTheAdapterBack) {
    Quarry::ScopedFaults faults;
    ProjectFixture f;
    f.open();
    Quarry::Faults::FailNext("QRYPI::DetachSubClient");
    EXPECT_FALSE(f.data.closeProject());
    EXPECT_TRUE(f.data.isOpen());
    EXPECT_TRUE(CNOLDsgnBlock::getDBAdapters(&f.data).empty());
}

TEST(BlockAdapterRegistry, EachProvidersBlocksWriteThroughTheirOwnAdaptersOnly) {
    OpenBlockFixture f;
    IDBAdapterBlk* own = tableAdapter(f.data);
    ASSERT_NE(own, nullptr);
    // The call without a provider reads the process-wide map, which opening a project must not
    // fill.
    EXPECT_TRUE(CNOLDsgnBlock::getDBAdapters().empty()) << "an open project leaves the process-wide map alone";

    // A second provider over the same design: while it is open and after it closed, this provider's block writes
    // through this provider's session, never the other's and never nothing.
    CNOLData api(initFor(f.designName, "NOL_IDMAPI"), nullptr, nullptr);
    ASSERT_TRUE(api.openProject());
    ASSERT_NE(tableAdapter(api), nullptr);
    EXPECT_NE(tableAdapter(api), own);
    EXPECT_EQ(tableAdapter(f.data), own);
    // N8 is connected while the second provider is open and N9 after it closed; both must get net
    // records in the fixture's own session.
    CNOLDsgnNet* whileOpen = f.make<CNOLDsgnNet>("N8", f.block);
    {
        const CNOLSrcUpdateGuard writing(true);
        f.block->connectObj(whileOpen);
    }
    // Closing the second provider removes only its own map entry.
    EXPECT_TRUE(api.closeProject());
    EXPECT_TRUE(CNOLDsgnBlock::getDBAdapters(&api).empty());
    EXPECT_EQ(tableAdapter(f.data), own);
    CNOLDsgnNet* afterClose = f.make<CNOLDsgnNet>("N9", f.block);
    {
        const CNOLSrcUpdateGuard writing(true);
        f.block->connectObj(afterClose);
    }
    for (const CNOLDsgnNet* net : {whileOpen, afterClose}) {
        EXPECT_EQ(net->getUIDSrc().GetType(), Quarry::eObjectNet) << net->getName();
        EXPECT_EQ(net->getUIDSrc().GetSessionId(), f.data.getSessionID()) << net->getName();
    }
    // N1 and N2 are the fixture's original nets, so the host list is expected to hold them
    // followed by the two written here.
    EXPECT_EQ(f.hostNets(f.top), (std::vector<std::string>{"N1", "N2", "N8", "N9"}));
}

// ---- a project opened from a design file ----------------------------------------------------------------------------

TEST(ProjectFile, EngineOpensADesignFileAndWritesThroughToIt) {
    // Builds a design file through the raw Quarry API, with a snapshot "main", a block TOP and a
    // net N1, then closes it so the engine can open it from disk.
    TempFolder folder;
    const std::string file = folder.file("board.qdb");
    const std::string name = "engine-file-design";
    {
        Quarry::QRYPI host;
        Quarry::ProjectData project;
        project.application = "test host";
        project.databaseName = name;
        project.location = file;
        project.create = true;
        must(host.CreateQRY(project));
        must(host.CreateSnapshot("main"));
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        must(host.GetSnapshotByName(snapshot, "main"));
        Quarry::MutableContainerT<Quarry::ISnapshot> locked;
        // The snapshot must be locked into a mutable container before blocks can be added to it.
        must(Quarry::LockerT<Quarry::ISnapshot>::Lock(snapshot, locked));
        Quarry::MutableContainerT<Quarry::IBlock> top;
        must(locked->AddBlock(top, "TOP", true));
        Quarry::MutableContainerT<Quarry::INet> net;
        must(top->AddNet(net, "N1", {Quarry::eNetSignal, Quarry::eNetConnectivity}));
        must(host.CloseQRY());
    }

    // The host reopens the existing file without create; the engine then opens its project by the
    // design's database name.
    Quarry::QRYPI host;
    Quarry::ProjectData existing;
    existing.application = "test host";
    existing.location = file;
    ASSERT_TRUE(host.OpenQRY(existing));
    // Messages from the provider are captured, shown if open fails, and expected to be empty once
    // the provider is gone.
    CapturingOutput output;
    {
        CNOLData data(initFor(name, "NOL"), nullptr, &output);
        ASSERT_TRUE(data.openProject()) << testing::PrintToString(output.drain());
        ASSERT_NE(data.getDesign(), nullptr);
        EXPECT_EQ(data.getDesign()->getName(), name);
        Quarry::Index snapshotIndex;
        data.getSnapshot()->GetIndex(snapshotIndex);
        // The design object's source UID is expected to equal the index of snapshot "main".
        EXPECT_EQ(data.getDesign()->getUIDSrc(), snapshotIndex);
        ASSERT_NE(tableAdapter(data), nullptr);

        // The engine's block TOP, as the loader would make it, gains a net with write-through on.
        Quarry::Index topIndex;
        // The index of TOP in the host, which the in-memory block is bound to below.
        blockNamed(data.getSnapshot(), "TOP")->GetIndex(topIndex);
        CNOLDsgnBlock* top = nullptr;
        CNOLDsgnNet* net = nullptr;
        {
            // With write-through off, the block and net are built and linked in memory only, as a
            // loader would, so nothing is written here.
            const CNOLSrcUpdateGuard loading(false);
            createOrReuseBlock(top, &data, nullObjectUID);
            top->setName("TOP");
            top->setUIDSrc(topIndex);
            top->setParent(data.getDesign());
            data.getDesign()->connectObj(top);
            createOrReuseNet(net, &data, nullObjectUID);
            net->setName("N9");
            net->setParent(top);
        }
        {
            // With write-through on, this connect is the single step that writes N9 to the host
            // block.
            const CNOLSrcUpdateGuard writing(true);
            top->connectObj(net);
        }
        EXPECT_EQ(net->getUIDSrc().GetType(), Quarry::eObjectNet);
        EXPECT_TRUE(data.closeProject());
    }
    EXPECT_TRUE(output.drain().empty());

    // What the engine wrote is in the file.
    ASSERT_TRUE(host.CloseQRY());
    ASSERT_TRUE(host.OpenQRY(existing));
    Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
    ASSERT_TRUE(host.GetSnapshotByName(snapshot, "main"));
    EXPECT_EQ(netsOf(blockNamed(snapshot, "TOP")), (std::vector<std::string>{"N1", "N9"}));
    host.CloseQRY();
}

// ---- writing through a block of this engine's table editor ---------------------------------------------------------

TEST(BlockAdapter, NewSignalsGetRecordsOfTheirNamesAndAreBoundToThem) {
    OpenBlockFixture f;
    CNOLDsgnNet* net = f.make<CNOLDsgnNet>("N9", f.block);
    CNOLDsgnBus* bus = f.make<CNOLDsgnBus>("D9", f.block);
    CNOLDsgnPort* port = f.make<CNOLDsgnPort>("P9", f.block);
    Quarry::ScopedFaults faults;
    Quarry::Faults::FailAlways("INet::SetGlobal"); // a local net gets no global flag written
    {
        const CNOLSrcUpdateGuard writing(true);
        f.block->connectObj(net);
        f.block->connectObj(bus);
        f.block->connectObj(port);
    }
    // Zero hits on the failing SetGlobal call shows it was never made for a local net.
    EXPECT_EQ(Quarry::Faults::GetHits("INet::SetGlobal"), 0);
    EXPECT_EQ(f.hostNets(f.top), (std::vector<std::string>{"N1", "N2", "N9"}));
    EXPECT_EQ(f.hostBuses(f.top), std::vector<std::string>{"D9"});
    EXPECT_EQ(f.hostPorts(f.top), (std::vector<std::string>{"IN", "P9"}));
    EXPECT_EQ(net->getUIDSrc().GetType(), Quarry::eObjectNet);
    EXPECT_EQ(bus->getUIDSrc().GetType(), Quarry::eObjectBus);
    EXPECT_EQ(port->getUIDSrc().GetType(), Quarry::eObjectPort);

    // The new records' write containers are in the record cache: no database read is needed for them.
    Quarry::Faults::FailAlways("IUIDManager::GetNet");
    Quarry::MutableContainerT<Quarry::INet> cached;
    EXPECT_TRUE(f.data.getSrcUIDManagerCache().getMutableNet(cached, net->getUIDSrc()));
    EXPECT_EQ(Quarry::Faults::GetHits("IUIDManager::GetNet"), 0);
    Quarry::BitContainerT<Quarry::ENetType> netTypes;
    cached->GetType(netTypes);
    // New nets are expected to carry the same signal-and-connectivity type bits as N1 in the
    // design-file test.
    EXPECT_EQ(netTypes, (Quarry::BitContainerT<Quarry::ENetType>{Quarry::eNetSignal, Quarry::eNetConnectivity}));

    Quarry::ContainerT<const Quarry::IBlock> top;
    f.hostSnapshot()->GetBlock(top, f.top);
    Quarry::ContainerT<const Quarry::IPort> portRecord;
    top->GetPort(portRecord, port->getUIDSrc());
    Quarry::EPinType direction = Quarry::ePinNone;
    portRecord->GetType(direction);
    EXPECT_EQ(direction, Quarry::ePinAny); // the direction of every new port
}

TEST(BlockAdapter, DisconnectingRemovesTheRecords) {
    OpenBlockFixture f;
    CNOLDsgnNet* net = f.make<CNOLDsgnNet>("N9", f.block);
    CNOLDsgnBus* bus = f.make<CNOLDsgnBus>("D9", f.block);
    CNOLDsgnPort* port = f.make<CNOLDsgnPort>("P9", f.block);
    // All three objects are connected and then disconnected under one write-through scope, which
    // leaves only the fixture's original records.
    const CNOLSrcUpdateGuard writing(true);
    for (CNOLDsgnObj* object : std::initializer_list<CNOLDsgnObj*>{net, bus, port})
        f.block->connectObj(object);
    for (CNOLDsgnObj* object : std::initializer_list<CNOLDsgnObj*>{net, bus, port})
        f.block->disconnectObj(object);
    EXPECT_EQ(f.hostNets(f.top), (std::vector<std::string>{"N1", "N2"}));
    EXPECT_TRUE(f.hostBuses(f.top).empty());
    EXPECT_EQ(f.hostPorts(f.top), std::vector<std::string>{"IN"});
}

TEST(BlockAdapter, NameAndTopLevelMarkAreWrittenBeforeMemoryChanges) {
    OpenBlockFixture f;
    const CNOLSrcUpdateGuard writing(true);
    // Both changes are expected in the host block's name and top-level flag.
    f.block->setName("MAIN");
    f.block->setAsTopBlock(false);
    Quarry::ContainerT<const Quarry::IBlock> top;
    f.hostSnapshot()->GetBlock(top, f.top);
    Quarry::String name;
    bool topLevel = true;
    top->GetName(name);
    top->IsTopLevel(topLevel);
    EXPECT_EQ(name.str(), "MAIN");
    EXPECT_FALSE(topLevel);

    Quarry::ScopedFaults faults;
    // When the host rename fails, an error is thrown and the in-memory name stays "MAIN", which
    // shows the host is written before memory changes; the top-level mark is checked the same way
    // below.
    Quarry::Faults::FailNext("IBlock::SetName");
    EXPECT_TRUE(errorOf([&] { f.block->setName("OTHER"); }));
    EXPECT_EQ(f.block->getName(), "MAIN");
    Quarry::Faults::FailNext("IBlock::SetAsTopLevel");
    EXPECT_TRUE(errorOf([&] { f.block->setAsTopBlock(true); }));
    EXPECT_FALSE(f.block->isTopBlock());
}

TEST(BlockAdapter, DrawnBlockWritesNothing) {
    OpenBlockFixture f;
    // A block alterable by the drawn editor is expected to connect the net in memory while giving
    // it no source UID and adding no host net.
    f.block->setAsAlterableBy(CNOLDsgnObj::EDITOR_DRAWN); // as loaded
    CNOLDsgnNet* net = f.make<CNOLDsgnNet>("N9", f.block);
    {
        const CNOLSrcUpdateGuard writing(true);
        f.block->connectObj(net);
        f.block->setName("MAIN");
    }
    EXPECT_TRUE(f.block->isConnect(net->getUID()));
    EXPECT_TRUE(net->getUIDSrc().IsEmpty());
    EXPECT_EQ(f.hostNets(f.top), (std::vector<std::string>{"N1", "N2"}));
}

TEST(BlockAdapter, SetTypeWritesTheBlockTypeOfTheEditorType) {
    OpenBlockFixture f;
    IDBAdapterBlk* adapter = tableAdapter(f.data);
    ASSERT_NE(adapter, nullptr);
    using Types = Quarry::BitContainerT<Quarry::EBlockType>;
    // Drawn blocks are expected to get the logical and drawn bits, read-only and table blocks the
    // logical bit only; the cases run in order on one block, so the later cases also check that
    // the drawn bit is cleared.
    const std::pair<int, Types> cases[] = {{CNOLDsgnObj::EDITOR_DRAWN, {Quarry::eBlockLogical, Quarry::eBlockDrawn}},
                                           {CNOLDsgnObj::EDITOR_READ_ONLY, {Quarry::eBlockLogical}},
                                           {CNOLDsgnObj::EDITOR_TABLE, {Quarry::eBlockLogical}}};
    for (const auto& [editorType, written] : cases) {
        SCOPED_TRACE(editorType);
        adapter->setType(f.block, editorType);
        Quarry::ContainerT<const Quarry::IBlock> top;
        f.hostSnapshot()->GetBlock(top, f.top);
        Types types;
        top->GetType(types);
        EXPECT_EQ(types, written);
    }
}

TEST(BlockAdapter, NullArgumentsDoNothing) {
    OpenBlockFixture f;
    IDBAdapterBlk* adapter = tableAdapter(f.data);
    ASSERT_NE(adapter, nullptr);
    Quarry::ScopedFaults faults;
    // Every block lookup fails and is counted; zero hits shows that each null-argument call
    // returns before looking up the block record.
    Quarry::Faults::FailAlways("IUIDManager::GetBlock");
    CNOLDsgnNet* net = f.make<CNOLDsgnNet>("N9", f.block);
    adapter->addNet(nullptr, net);
    adapter->addNet(f.block, nullptr);
    adapter->addBus(f.block, nullptr);
    adapter->addPort(f.block, nullptr);
    adapter->addComp(f.block, nullptr);
    adapter->removeNet(f.block, nullptr);
    adapter->removeComp(nullptr, net);
    adapter->setChildBlock(f.block, nullptr);
    adapter->setType(nullptr, 0);
    adapter->setName(nullptr, "X");
    adapter->setAsTopLevel(nullptr, true);
    EXPECT_EQ(Quarry::Faults::GetHits("IUIDManager::GetBlock"), 0);
}

TEST(BlockAdapter, FailuresCarryTheirCodeAndTexts) {
    using Action = std::function<void(OpenBlockFixture&, IDBAdapterBlk&)>;
    // Objects are made without a parent block, and each action calls the adapter directly rather
    // than going through a block method.
    const Action addNet = [](OpenBlockFixture& f, IDBAdapterBlk& a) { a.addNet(f.block, f.make<CNOLDsgnNet>("N9")); };
    const Action addBus = [](OpenBlockFixture& f, IDBAdapterBlk& a) { a.addBus(f.block, f.make<CNOLDsgnBus>("D9")); };
    const Action addPort = [](OpenBlockFixture& f, IDBAdapterBlk& a) {
        a.addPort(f.block, f.make<CNOLDsgnPort>("P9"));
    };
    const Action addComp = [](OpenBlockFixture& f, IDBAdapterBlk& a) {
        a.addComp(f.block, f.make<CNOLDsgnComp>("U9"));
    };
    const Action setChildBlock = [](OpenBlockFixture& f, IDBAdapterBlk& a) {
        a.setChildBlock(f.block, f.make<CNOLDsgnComp>("U9"));
    };
    // The net is bound to the fixture's existing N1 record, so the removal targets a real host
    // record.
    const Action removeNet = [](OpenBlockFixture& f, IDBAdapterBlk& a) {
        CNOLDsgnNet* net = f.make<CNOLDsgnNet>("N1");
        net->setUIDSrc(f.n1);
        a.removeNet(f.block, net);
    };
    const Action removePort = [](OpenBlockFixture& f, IDBAdapterBlk& a) {
        CNOLDsgnPort* port = f.make<CNOLDsgnPort>("IN");
        port->setUIDSrc(f.in);
        a.removePort(f.block, port);
    };
    const Action setName = [](OpenBlockFixture& f, IDBAdapterBlk& a) { a.setName(f.block, "MAIN"); };
    const Action setTopLevel = [](OpenBlockFixture& f, IDBAdapterBlk& a) { a.setAsTopLevel(f.block, false); };
    const Action setType = [](OpenBlockFixture& f, IDBAdapterBlk& a) { a.setType(f.block, 1); };

    // Each case holds a reference to one of the Action locals above, which outlive the case array.
    struct Case {
        const char* name;
        const Action& action;
        const char* fault; // null: the failure needs no injection
        int code;
        const char* message;
        const char* detail;
    };
    // A failing block lookup is the fault shared by most of the cases.
    const char* noBlock = "IUIDManager::GetBlock";
    // The two definition-record cases fail with no fault injected; the port-width case expects the
    // block text as its message and the port text as its detail, and a removeNet with a missing
    // block record expects code 203 instead of 202.
    const Case cases[] = {
        {"addNet, block record not found", addNet, noBlock, 202, "Object cannot be created. N9 Net", "Block TOP"},
        {"addNet, record not added", addNet, "IBlock::AddNet", 207, "Object cannot be created. N9 Net", "Block TOP"},
        {"addNet, no index", addNet, "INet::GetIndex", 209, "Invalid Quarry index for object. N9 Net", "Block TOP"},
        {"addBus, record not added", addBus, "IBlock::AddBus", 207, "Object cannot be created. D9 Bus", "Block TOP"},
        {"addBus, no index", addBus, "IBus::GetIndex", 209, "Invalid Quarry index for object. D9 Bus", "Block TOP"},
        {"addPort, block record not found", addPort, noBlock, 202, "Object cannot be created. P9 Port", "Block TOP"},
        {"addPort, record not added", addPort, "IBlock::AddPort", 207, "Object cannot be created. P9 Port",
         "Block TOP"},
        {"addPort, width not read", addPort, "IPort::GetWidth", 319, "Block TOP", "Port P9"},
        {"addComp, block record not found", addComp, noBlock, 202, "Object cannot be created. U9 Component",
         "Block TOP"},
        {"addComp, definition record not available", addComp, nullptr, 203, "Object cannot be created. U9 Component",
         "Block TOP"},
        {"setChildBlock, block record not found", setChildBlock, noBlock, 202, "Object cannot be created. U9 Component",
         "Block TOP"},
        {"setChildBlock, definition record not available", setChildBlock, nullptr, 203,
         "Object cannot be created. U9 Component", "Block TOP"},
        {"removeNet, block record not found", removeNet, noBlock, 203, "Object cannot be deleted. N1 Net", "Block TOP"},
        {"removeNet, record not removed", removeNet, "IBlock::RemoveNet", 210, "Object cannot be deleted. N1 Net",
         "Block TOP"},
        {"removePort, record not removed", removePort, "IBlock::RemovePort", 210, "Object cannot be deleted. IN Port",
         "Block TOP"},
        {"setName, block record not found", setName, noBlock, 202, "Cannot rename object. ", "Block TOP"},
        {"setName, name not written", setName, "IBlock::SetName", 205, "Cannot rename object. ", "Block TOP"},
        {"setAsTopLevel, block record not found", setTopLevel, noBlock, 202, "Cannot set object type. ", "Block TOP"},
        {"setAsTopLevel, flag not written", setTopLevel, "IBlock::SetAsTopLevel", 208, "Cannot set object type. ",
         "Block TOP"},
        {"setType, block record not found", setType, noBlock, 202, "Cannot convert type. TOP Block", "Block TOP"},
        {"setType, type not written", setType, "IBlock::SetType", 208, "Cannot convert type. TOP Block", "Block TOP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture and fault scope per case keep one case's writes and faults away from the
        // next.
        OpenBlockFixture f;
        IDBAdapterBlk* adapter = tableAdapter(f.data);
        ASSERT_NE(adapter, nullptr);
        Quarry::ScopedFaults faults;
        if (c.fault)
            Quarry::Faults::FailNext(c.fault);
        const auto error = errorOf([&] { c.action(f, *adapter); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->getCode(), c.code);
        EXPECT_EQ(error->getMessage(), c.message);
        EXPECT_EQ(error->getDetail(), c.detail);
        // The error path is expected to hold exactly the index of block TOP.
        EXPECT_EQ(error->getPath().second.items(), std::vector<Quarry::Index>{f.top});
        EXPECT_EQ(error->getSeverity(), SEVERITY_ERROR);
        // The expected severity is an error, and the error asks that changes not be kept.
        EXPECT_FALSE(error->getKeepChanges());
        // A failed removal took nothing away.
        const std::vector<std::string> nets = f.hostNets(f.top), ports = f.hostPorts(f.top);
        // N1 and IN are the fixture's originals; finding them still present shows that a failed
        // removeNet or removePort left the host unchanged.
        EXPECT_NE(std::find(nets.begin(), nets.end(), "N1"), nets.end());
        EXPECT_NE(std::find(ports.begin(), ports.end(), "IN"), ports.end());
    }
}

} // namespace NOL::TEST::BlockAdapterTest
