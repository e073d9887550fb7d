/*
 * Tests CNOLDsgnBlock and CNOLDsgnDesign: which kinds they connect, the ownership and
 * duplicate-name rules with the error codes they raise, and how changes are written. Writing goes
 * through the per-editor-type DB adapters, but only while a CNOLSrcUpdateGuard built with true is
 * alive. Model-only tests use the Model fixture, where write-through is off by default. Database
 * tests use OpenBlockFixture against a host snapshot and cover editor type, locks, and record
 * creation and removal. They inject faults with Quarry::Faults to show that a failing host call
 * raises the expected error and leaves the in-memory state unchanged.
 */
#include "datastore/NOLData.h"
#include "datastore/NOLDataLayerError.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLSrcUIDManagerCache.h"
#include "platform/quarry/Quarry.h"
#include "tests/support/BlockFixture.h"
#include "tests/support/DataFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace NOL::TEST::DesignBlockTest {

using namespace NOL::NOLDATALAYER;
using NOL::TEST::AdapterMapGuard;
using NOL::TEST::DataFixture;
using NOL::TEST::OpenBlockFixture;
using NOL::TEST::RecordingAdapter;

namespace {

// Returns the CNOLDataLayerError that action throws, or nullopt when none is thrown. Callers
// ASSERT_TRUE on the result before reading its fields.
std::optional<CNOLDataLayerError> errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CNOLDataLayerError& error) {
        return error;
    }
    return std::nullopt;
}

// Gives the index list held in the error's path, which tests compare with the source index of the
// block or design concerned.
std::vector<Quarry::Index> pathOf(const CNOLDataLayerError& error) {
    return error.getPath().second.items();
}

// Asks the data for its set of changed objects. This catches a change that the edit state alone
// would not show, such as a top-block flag compared with a rename.
bool isChanged(const CNOLData& data, const CNOLDsgnObj& object) {
    std::set<CNOLObjectUID> changed;
    data.getChangedObject(changed);
    return changed.count(object.getUID()) != 0;
}

// An open provider without a database, write-through off: enough for the model's own rules.
struct Model : DataFixture {
    // Marks the data open through the test access. The modelOnly guard, built with false, keeps
    // write-through off for the fixture's lifetime. Only a guard built with true in an inner scope
    // turns writing on, and leaving that scope turns it off again.
    Model() { CNOLDataTestAccess::setOpen(data, true); }
    const CNOLSrcUpdateGuard modelOnly{false};
    template <class T>
    T* named(const std::string& name, CNOLDsgnObj* parent = nullptr) {
        T* object = make<T>();
        object->setName(name);
        if (parent)
            object->setParent(parent);
        return object;
    }
};

// A component that holds pins and attributes, as instances do.
class PinnedComp : public CNOLDsgnComp {
public:
    // Registers sets for pins and attributes in the objects map, so connectObj on this component
    // takes both kinds. That lets a test watch what the block does to them when the component is
    // disconnected.
    explicit PinnedComp(CNOLData* data) : CNOLDsgnComp(data) {
        getObjectsMap().addList(CNOLDsgnPin::isType, &m_pins);
        getObjectsMap().addList(CNOLDsgnAttr::isType, &m_attrs);
    }

private:
    CNOLDsgnObjSet m_pins, m_attrs;
};

// Another client of the same design, to hold locks against the engine.
struct OtherClient {
    // Attaches a second sub-client named OTHER to the fixture's design and takes the main
    // snapshot's UID manager, so locks can be taken from outside the engine under test.
    explicit OtherClient(const NOL::TEST::ProjectFixture& f) {
        EXPECT_TRUE(qrypi.AttachSubClient(f.designName, "OTHER").IsOk());
        EXPECT_TRUE(qrypi.GetSnapshotByName(snapshot, "main").IsOk());
        snapshot->GetUIDManager(manager);
    }
    ~OtherClient() { qrypi.DetachSubClient(); }
    // Reads the block at index and tries to lock it for writing. The returned result is falsy if
    // the block cannot be read or the lock is refused, and a granted lock is kept in held.
    Quarry::Result lockBlock(const Quarry::Index& index) {
        Quarry::ContainerT<const Quarry::IBlock> block;
        if (Quarry::Result r = manager.GetBlock(block, index); !r)
            return r;
        held = Quarry::MutableContainerT<Quarry::IBlock>();
        return Quarry::LockerT<Quarry::IBlock>::Lock(block, held);
    }
    Quarry::QRYPI qrypi;
    Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
    Quarry::IUIDManager manager;
    Quarry::MutableContainerT<Quarry::IBlock> held;
};

// Reads the block type bits stored in the host record, so a test can check what an editor-type
// change actually wrote.
Quarry::BitContainerT<Quarry::EBlockType> hostBlockType(const NOL::TEST::ProjectFixture& f,
                                                        const Quarry::Index& index) {
    Quarry::ContainerT<const Quarry::IBlock> block;
    Quarry::BitContainerT<Quarry::EBlockType> types;
    f.hostSnapshot()->GetBlock(block, index);
    block->GetType(types);
    return types;
}

// tableBlock carries only the logical bit. drawnBlock also carries the drawn bit.
const Quarry::BitContainerT<Quarry::EBlockType> tableBlock{Quarry::eBlockLogical};
const Quarry::BitContainerT<Quarry::EBlockType> drawnBlock{Quarry::eBlockLogical, Quarry::eBlockDrawn};

} // namespace

// ---- Block: connections --------------------------------------------------------------------------------------------

TEST(Block, TakesEachOfItsNineKindsIntoItsOwnSet) {
    // Each connect is checked from EDIT_NONE, so every kind must mark the block modified. The
    // total over noneObjectType grows by one per kind and falls back by one per disconnect.
    Model f;
    CNOLDsgnBlock* block = f.named<CNOLDsgnBlock>("B");
    struct Case {
        const char* name;
        CNOLDsgnObj* object;
        const CNOLObjectType* kind;
    };
    // The attribute is given no parent, while every other kind gets the block as its parent, which
    // the next tests show is required for owned kinds.
    const Case cases[] = {
        {"component", f.named<CNOLDsgnComp>("U1", block), &CNOLDsgnComp::isType},
        {"FUB", f.named<CNOLDsgnFub>("F1", block), &CNOLDsgnFub::isType},
        {"symbol", f.named<CNOLDsgnSymbol>("S1", block), &CNOLDsgnSymbol::isType},
        {"FPGA", f.named<CNOLDsgnFPGA>("X1", block), &CNOLDsgnFPGA::isType},
        {"net", f.named<CNOLDsgnNet>("N1", block), &CNOLDsgnNet::isType},
        {"port", f.named<CNOLDsgnPort>("P1", block), &CNOLDsgnPort::isType},
        {"bus", f.named<CNOLDsgnBus>("D", block), &CNOLDsgnBus::isType},
        {"attribute", f.named<CNOLDsgnAttr>("A"), &CNOLDsgnAttr::isType},
        {"diff pair", f.named<CNOLDsgnDiffPair>("DP", block), &CNOLDsgnDiffPair::isType},
    };
    unsigned connected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        block->setStateEditNone();
        block->connectObj(c.object);
        ++connected;
        EXPECT_TRUE(block->isConnect(c.object->getUID()));
        EXPECT_EQ(block->getCountConnect(*c.kind), 1u);
        EXPECT_EQ(block->getCountConnect(noneObjectType), connected);
        EXPECT_EQ(block->getStateEdit(), CNOLDsgnObj::EDIT_MODIFIED);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        block->disconnectObj(c.object);
        --connected;
        EXPECT_FALSE(block->isConnect(c.object->getUID()));
        EXPECT_EQ(block->getCountConnect(*c.kind), 0u);
        EXPECT_EQ(block->getCountConnect(noneObjectType), connected);
    }
}

TEST(Block, RefusesKindsItHasNoSetFor) {
    Model f;
    CNOLDsgnBlock* block = f.named<CNOLDsgnBlock>("B");
    block->setAsAlterableBy(CNOLDsgnObj::EDITOR_DRAWN);
    // A pin, group, block, symbol definition and design have no set in a block. Each is refused
    // with code 102, detail "Block " and an empty path.
    CNOLDsgnObj* refused[] = {f.named<CNOLDsgnPin>("P"), f.named<CNOLDsgnGroup>("G"), f.named<CNOLDsgnBlock>("B2"),
                              f.named<CNOLDsgnSymbolDef>("SD"), f.named<CNOLDsgnDesign>("D")};
    for (CNOLDsgnObj* object : refused) {
        SCOPED_TRACE(object->getName());
        const auto error = errorOf([&] { block->connectObj(object); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->getCode(), 102);
        EXPECT_EQ(error->getMessage(), "Cannot connect ");
        EXPECT_EQ(error->getDetail(), "Block ");
        EXPECT_TRUE(pathOf(*error).empty());
        EXPECT_FALSE(block->isConnect(object->getUID()));
        // The editor type was handed over before the kind was known, and stays.
        EXPECT_EQ(object->isAlterableBy(), CNOLDsgnObj::EDITOR_DRAWN);
    }
}

TEST(Block, ConnectingTwiceOrDisconnectingWhatIsNotThereChangesNothing) {
    Model f;
    CNOLDsgnBlock* block = f.named<CNOLDsgnBlock>("B");
    CNOLDsgnNet* net = f.named<CNOLDsgnNet>("N", block);
    CNOLDsgnNet* stranger = f.named<CNOLDsgnNet>("S");
    block->connectObj(net);
    block->setStateEditNone();
    block->connectObj(net);
    block->disconnectObj(stranger); // no parent either: the connection test comes first
    EXPECT_EQ(block->getCountConnect(CNOLDsgnNet::isType), 1u);
    EXPECT_EQ(block->getStateEdit(), CNOLDsgnObj::EDIT_NONE);
}

TEST(Block, OwnedKindsNeedTheBlockAsTheirParent) {
    Model f;
    CNOLDsgnBlock* block = f.named<CNOLDsgnBlock>("B");
    CNOLDsgnBlock* other = f.named<CNOLDsgnBlock>("OTHER");
    // The block is set to EDITOR_DRAWN so the check at the end of each case can show that a
    // refused object still took that editor type.
    block->setAsAlterableBy(CNOLDsgnObj::EDITOR_DRAWN);
    struct Case {
        CNOLDsgnObj* object;
        const char* message;
    };
    const Case cases[] = {
        {f.named<CNOLDsgnNet>("N1", other), "Object has another parent. Net N1"},
        {f.named<CNOLDsgnNet>("N2"), "Object has another parent. Net N2"},
        {f.named<CNOLDsgnBus>("D", other), "Object has another parent. Bus D"},
        {f.named<CNOLDsgnPort>("P", other), "Object has another parent. Port P"},
        {f.named<CNOLDsgnDiffPair>("DP", other), "Object has another parent. DiffPair DP"},
        {f.named<CNOLDsgnComp>("U1", other), "Object has another parent. Component U1"},
        {f.named<CNOLDsgnFub>("F1"), "Object has another parent. FUB F1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto error = errorOf([&] { block->connectObj(c.object); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->getCode(), 329);
        EXPECT_EQ(error->getMessage(), c.message);
        EXPECT_EQ(error->getDetail(), "Block B");
        EXPECT_EQ(pathOf(*error), std::vector<Quarry::Index>{block->getUIDSrc()});
        EXPECT_FALSE(block->isConnect(c.object->getUID()));
        EXPECT_EQ(c.object->isAlterableBy(), CNOLDsgnObj::EDITOR_DRAWN);
    }

    // The same rule on the way out: an object re-parented while connected cannot be disconnected.
    CNOLDsgnNet* net = f.named<CNOLDsgnNet>("N3", block);
    block->connectObj(net);
    // The net is moved to another block while still connected, so disconnecting it from this block
    // hits the same parent rule.
    net->setParent(other);
    const auto error = errorOf([&] { block->disconnectObj(net); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->getCode(), 329);
    EXPECT_TRUE(block->isConnect(net->getUID()));
}

TEST(Block, SecondSignalOfOneNameIsRefusedOnlyWhileWriting) {
    struct Case {
        const char* kind;
        std::function<CNOLDsgnObj*(Model&, CNOLDsgnBlock*, const std::string&)> make;
        const char* message;
        const char* firstCall;
    };
    const Case cases[] = {
        {"net", [](Model& f, CNOLDsgnBlock* b, const std::string& n) { return f.named<CNOLDsgnNet>(n, b); },
         "Cannot create duplicated object. Net CLK", "addNet B CLK"},
        {"port", [](Model& f, CNOLDsgnBlock* b, const std::string& n) { return f.named<CNOLDsgnPort>(n, b); },
         "Cannot create duplicated object. Port CLK", "addPort B CLK"},
        {"bus", [](Model& f, CNOLDsgnBlock* b, const std::string& n) { return f.named<CNOLDsgnBus>(n, b); },
         "Cannot create duplicated object. Bus CLK", "addBus B CLK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Model f;
        AdapterMapGuard restore;
        // The block's editor type is left as made, so its writes go through the EDITOR_TABLE
        // adapter registered here.
        RecordingAdapter adapter;
        CNOLDsgnBlock::setDBAdapters({{CNOLDsgnObj::EDITOR_TABLE, &adapter}});
        CNOLDsgnBlock* block = f.named<CNOLDsgnBlock>("B");
        CNOLDsgnObj* first = c.make(f, block, "CLK");
        CNOLDsgnObj* second = c.make(f, block, "CLK");
        {
            const CNOLSrcUpdateGuard writing(true);
            // The first signal is written as an add call. The second, which has the same name, is
            // refused with code 101 before anything is written for it.
            block->connectObj(first);
            const auto error = errorOf([&] { block->connectObj(second); });
            ASSERT_TRUE(error);
            EXPECT_EQ(error->getCode(), 101);
            EXPECT_EQ(error->getMessage(), c.message);
            EXPECT_EQ(error->getDetail(), "Block B");
            EXPECT_EQ(pathOf(*error), std::vector<Quarry::Index>{block->getUIDSrc()});
        }
        EXPECT_EQ(adapter.calls, std::vector<std::string>{c.firstCall}); // nothing written for the second
        EXPECT_FALSE(block->isConnect(second->getUID()));

        // Loading and database events take what the database holds.
        block->connectObj(second);
        // With write-through off, the same second signal is accepted, so two signals of one name
        // can then sit in the block.
        EXPECT_TRUE(block->isConnect(second->getUID()));
    }
}

// ---- Block: writing through the adapter ----------------------------------------------------------------------------

TEST(Block, EachChangeGoesThroughTheAdapterOfItsEditorType) {
    Model f;
    AdapterMapGuard restore;
    RecordingAdapter table, drawn;
    // Both adapters are registered, but the block's editor type is table, so every call goes to
    // the table adapter and the drawn adapter stays empty.
    CNOLDsgnBlock::setDBAdapters({{CNOLDsgnObj::EDITOR_TABLE, &table}, {CNOLDsgnObj::EDITOR_DRAWN, &drawn}});
    CNOLDsgnBlock* block = f.named<CNOLDsgnBlock>("B");
    CNOLDsgnNet* net = f.named<CNOLDsgnNet>("N", block);
    CNOLDsgnBus* bus = f.named<CNOLDsgnBus>("D", block);
    CNOLDsgnPort* port = f.named<CNOLDsgnPort>("P", block);
    CNOLDsgnFub* fub = f.named<CNOLDsgnFub>("F", block);
    CNOLDsgnDiffPair* pair = f.named<CNOLDsgnDiffPair>("DP", block);
    CNOLDsgnSymbol* user = f.named<CNOLDsgnSymbol>("U");
    {
        const CNOLSrcUpdateGuard writing(true);
        // The diff pair's connect and disconnect add no call. The FUB is written as a component.
        // setName is recorded with the old name B, since the call carries the name the block had
        // before the change.
        for (CNOLDsgnObj* object : std::initializer_list<CNOLDsgnObj*>{net, bus, port, fub, pair})
            block->connectObj(object);
        for (CNOLDsgnObj* object : std::initializer_list<CNOLDsgnObj*>{net, bus, port, fub, pair})
            block->disconnectObj(object);
        block->setAsTopBlock(true);
        block->connectInstanceObj(user);
        block->setName("B2");
    }
    // setAsTopBlock is written as setAsTopLevel with 1. connectInstanceObj is written as
    // setChildBlock naming the instance.
    EXPECT_EQ(table.calls,
              (std::vector<std::string>{"addNet B N", "addBus B D", "addPort B P", "addComp B F", "removeNet B N",
                                        "removeBus B D", "removePort B P", "removeComp B F", "setAsTopLevel B 1",
                                        "setChildBlock B U", "setName B B2"}));
    EXPECT_TRUE(drawn.calls.empty());

    // With write-through off nothing is written.
    table.calls.clear();
    block->connectObj(net);
    block->setName("B3");
    block->setAsTopBlock(false);
    EXPECT_TRUE(table.calls.empty());
}

TEST(Block, WithoutAnAdapterForItsEditorTypeChangesStayInMemory) {
    // Neither editor type has an adapter in this map. Each change is still applied in memory, and
    // nothing reaches the table adapter.
    for (const auto editorType : {CNOLDsgnObj::EDITOR_DRAWN, CNOLDsgnObj::EDITOR_READ_ONLY}) {
        SCOPED_TRACE(editorType);
        Model f;
        AdapterMapGuard restore;
        RecordingAdapter table;
        CNOLDsgnBlock::setDBAdapters({{CNOLDsgnObj::EDITOR_TABLE, &table}});
        CNOLDsgnBlock* block = f.named<CNOLDsgnBlock>("B");
        block->setAsAlterableBy(editorType);
        CNOLDsgnNet* net = f.named<CNOLDsgnNet>("N", block);
        {
            const CNOLSrcUpdateGuard writing(true);
            block->connectObj(net);
            block->setName("B2");
            block->setAsTopBlock(true);
        }
        EXPECT_TRUE(table.calls.empty());
        EXPECT_TRUE(block->isConnect(net->getUID()));
        // A connected net takes the block's editor type.
        EXPECT_EQ(net->isAlterableBy(), editorType);
        EXPECT_EQ(block->getName(), "B2");
        EXPECT_TRUE(block->isTopBlock());
    }
}

TEST(Block, ChildBlockIsWrittenThroughTheAdapterOfTheInstancesEditorType) {
    Model f;
    AdapterMapGuard restore;
    RecordingAdapter table, drawn;
    CNOLDsgnBlock::setDBAdapters({{CNOLDsgnObj::EDITOR_TABLE, &table}, {CNOLDsgnObj::EDITOR_DRAWN, &drawn}});
    CNOLDsgnBlock* block = f.named<CNOLDsgnBlock>("B");
    CNOLDsgnFub* user = f.named<CNOLDsgnFub>("F");
    // The instance is drawn while the block is table, so setChildBlock goes through the drawn
    // adapter chosen by the instance's editor type.
    user->setAsAlterableBy(CNOLDsgnObj::EDITOR_DRAWN);
    const CNOLSrcUpdateGuard writing(true);
    block->connectInstanceObj(user);
    EXPECT_TRUE(table.calls.empty());
    EXPECT_EQ(drawn.calls, std::vector<std::string>{"setChildBlock B F"});
}

// ---- Block: instance objects, parent, flags ------------------------------------------------------------------------

TEST(Block, InstanceObjectsAreASetOfInstances) {
    Model f;
    CNOLDsgnBlock* block = f.named<CNOLDsgnBlock>("B");
    CNOLDsgnComp* user = f.named<CNOLDsgnComp>("U");
    CNOLDsgnNet* net = f.named<CNOLDsgnNet>("N");
    auto users = [&] {
        CNOLDsgnObjIters range;
        block->getInstanceObj(range);
        return std::vector<CNOLDsgnObj*>(range.current, range.last);
    };
    block->connectInstanceObj(net); // not an instance: ignored
    block->connectInstanceObj(user);
    // Connecting the same instance twice still lists it once, because the instance objects form a
    // set.
    block->connectInstanceObj(user);
    EXPECT_EQ(users(), std::vector<CNOLDsgnObj*>{user});
    EXPECT_EQ(block->getCountConnect(noneObjectType), 0u); // not a connection

    block->setStateEditNone();
    // Disconnecting something that is not held leaves the block at EDIT_NONE. Removing the real
    // instance then marks it modified.
    block->disconnectInstanceObj(net);
    EXPECT_EQ(block->getStateEdit(), CNOLDsgnObj::EDIT_NONE);
    block->disconnectInstanceObj(user);
    EXPECT_TRUE(users().empty());
    EXPECT_EQ(block->getStateEdit(), CNOLDsgnObj::EDIT_MODIFIED);
}

TEST(Block, ParentIsTheDesignOrNothing) {
    Model f;
    CNOLDsgnBlock* block = f.named<CNOLDsgnBlock>("B");
    CNOLDsgnDesign* design = f.named<CNOLDsgnDesign>("D");
    struct Case {
        const char* name;
        CNOLDsgnObj* parent;
        CNOLDsgnObj* expected;
        bool modified;
    };
    // Only the design is taken as a parent. Another block or a group is ignored: the design stays
    // and the block is not marked. nullptr clears the parent and marks it.
    const Case cases[] = {
        {"design", design, design, true},
        {"another block", f.named<CNOLDsgnBlock>("B2"), design, false},
        {"group", f.named<CNOLDsgnGroup>("G"), design, false},
        {"none", nullptr, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        block->setStateEditNone();
        block->setParent(c.parent);
        EXPECT_EQ(block->getParent(), c.expected);
        EXPECT_EQ(block->getStateEdit() == CNOLDsgnObj::EDIT_MODIFIED, c.modified);
    }
}

TEST(Block, TopBlockFlagIsNotAChangeButTheNameIs) {
    Model f;
    CNOLDsgnBlock* block = f.named<CNOLDsgnBlock>("B");
    // The first Refresh means the block's creation no longer counts as a change, so isChanged
    // reflects only the top flag and the rename that follow.
    f.data.Refresh(false);
    EXPECT_FALSE(block->isTopBlock());
    block->setAsTopBlock(true);
    EXPECT_TRUE(block->isTopBlock());
    EXPECT_FALSE(isChanged(f.data, *block));
    block->setName("B2");
    EXPECT_TRUE(isChanged(f.data, *block));
}

TEST(Block, DisconnectingAComponentErasesItsPinsAndAttributes) {
    // The same effects are expected with write-through off and on: the pin loses its parent, and
    // the pin and attribute are marked deleted. The only difference is that the removeComp call is
    // written when write-through is on.
    for (const bool writeThrough : {false, true}) {
        SCOPED_TRACE(writeThrough);
        Model f;
        AdapterMapGuard restore;
        RecordingAdapter table;
        CNOLDsgnBlock::setDBAdapters({{CNOLDsgnObj::EDITOR_TABLE, &table}});
        CNOLDsgnBlock* block = f.named<CNOLDsgnBlock>("B");
        PinnedComp* comp = f.make<PinnedComp>();
        comp->setName("U1");
        comp->setParent(block);
        CNOLDsgnPin* pin = f.named<CNOLDsgnPin>("1", comp);
        CNOLDsgnAttr* attr = f.named<CNOLDsgnAttr>("VALUE");
        comp->connectObj(pin);
        comp->connectObj(attr);
        block->connectObj(comp);
        {
            const CNOLSrcUpdateGuard writing(writeThrough);
            block->disconnectObj(comp);
        }
        EXPECT_EQ(pin->getParent(), nullptr);
        EXPECT_EQ(pin->getStateEdit(), CNOLDsgnObj::EDIT_DELETED);
        EXPECT_EQ(attr->getStateEdit(), CNOLDsgnObj::EDIT_DELETED);
        // The component itself is not marked deleted, only the objects it owns.
        EXPECT_NE(comp->getStateEdit(), CNOLDsgnObj::EDIT_DELETED);
        EXPECT_TRUE(comp->isConnect(pin->getUID())); // the component keeps its own sets
        EXPECT_EQ(table.calls, writeThrough ? std::vector<std::string>{"removeComp B U1"} : std::vector<std::string>{});
    }
}

TEST(Block, CopyHoldsTheSameConnectionsInItsOwnSets) {
    Model f;
    CNOLDsgnBlock* block = f.named<CNOLDsgnBlock>("B");
    CNOLDsgnNet* net = f.named<CNOLDsgnNet>("N", block);
    CNOLDsgnComp* user = f.named<CNOLDsgnComp>("U");
    block->connectObj(net);
    block->connectInstanceObj(user);
    block->setAsTopBlock(true);

    // The copy keeps the connections, instance objects and top-block flag of the block as they
    // were at the time of copying.
    const CNOLDsgnBlock copy(*block);
    block->disconnectObj(net);
    EXPECT_TRUE(copy.isConnect(net->getUID()));
    EXPECT_EQ(copy.getCountConnect(CNOLDsgnNet::isType), 1u);
    EXPECT_EQ(copy.getCountConnect(noneObjectType), 1u);
    EXPECT_TRUE(copy.isTopBlock());
    CNOLDsgnObjIters users;
    copy.getInstanceObj(users);
    EXPECT_EQ(std::vector<CNOLDsgnObj*>(users.current, users.last), std::vector<CNOLDsgnObj*>{user});
}

// ---- Block: editor type and lock, against the database --------------------------------------------------------------

TEST(Block, EditorTypeIsWrittenAsTheBlockType) {
    struct Case {
        CNOLDsgnObj::enumEditorType editorType;
        Quarry::BitContainerT<Quarry::EBlockType> written;
    };
    // A read-only sheet keeps the value 1: every block carries it.
    const Case cases[] = {{CNOLDsgnObj::EDITOR_DRAWN, drawnBlock},
                          {CNOLDsgnObj::EDITOR_READ_ONLY, tableBlock},
                          {CNOLDsgnObj::EDITOR_TABLE, tableBlock}};
    // One fixture serves all three cases. Each case changes the editor type of the same block
    // under its own writing guard and reads the host type straight back.
    OpenBlockFixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editorType);
        const CNOLSrcUpdateGuard writing(true);
        f.block->setAsAlterableBy(c.editorType);
        EXPECT_EQ(f.block->isAlterableBy(), c.editorType);
        EXPECT_EQ(hostBlockType(f, f.top), c.written);
    }
}

TEST(Block, EditorTypeFailuresKeepTheOldOne) {
    struct Case {
        const char* fault;
        int code;
        const char* message;
    };
    const Case cases[] = {{"IUIDManager::GetBlock", 202, "Object cannot be created. TOP Block"},
                          {"IBlock::SetType", 208, "Cannot convert type. TOP Block"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        OpenBlockFixture f;
        Quarry::ScopedFaults faults;
        // The cache is emptied before the fault is armed, so the editor-type change goes to the
        // UID manager for the record.
        f.data.getSrcUIDManagerCache().clear();
        // FailNext makes only the next call by that name fail, so the rest of the fixture's calls
        // succeed.
        Quarry::Faults::FailNext(c.fault);
        const CNOLSrcUpdateGuard writing(true);
        const auto error = errorOf([&] { f.block->setAsAlterableBy(CNOLDsgnObj::EDITOR_DRAWN); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->getCode(), c.code);
        EXPECT_EQ(error->getMessage(), c.message);
        EXPECT_EQ(error->getDetail(), "Block TOP");
        EXPECT_EQ(pathOf(*error), std::vector<Quarry::Index>{f.top});
        // After either failure the block is still EDITOR_TABLE in memory, and the host record
        // still has the logical type only.
        EXPECT_EQ(f.block->isAlterableBy(), CNOLDsgnObj::EDITOR_TABLE);
        EXPECT_EQ(hostBlockType(f, f.top), tableBlock);
    }
}

TEST(Block, LockHoldsTheDatabaseLockUntilUnlock) {
    OpenBlockFixture f;
    OtherClient other(f);
    const CNOLSrcUpdateGuard writing(true);
    // With writing on, locking for this client takes the database lock, so the other client's
    // attempt is refused.
    f.block->Lock(CNOLDsgnObj::LOCK_THIS_CLIENT);
    EXPECT_EQ(f.block->isLocked(), CNOLDsgnObj::LOCK_THIS_CLIENT);
    EXPECT_FALSE(other.lockBlock(f.top));

    f.block->Unlock(CNOLDsgnObj::LOCK_OTHER_CLIENT); // not the lock it holds: nothing
    EXPECT_EQ(f.block->isLocked(), CNOLDsgnObj::LOCK_THIS_CLIENT);
    EXPECT_FALSE(other.lockBlock(f.top));

    // Releasing with the matching kind drops both the memory mark and the database lock, and the
    // other client can then lock.
    f.block->Unlock(CNOLDsgnObj::LOCK_THIS_CLIENT);
    EXPECT_EQ(f.block->isLocked(), CNOLDsgnObj::LOCK_NONE);
    EXPECT_TRUE(other.lockBlock(f.top));
}

TEST(Block, RefusedLockLeavesNoMarkInMemory) {
    OpenBlockFixture f;
    OtherClient other(f);
    // The other client holds the block first, so Lock fails with code 203 and an empty detail, and
    // isLocked stays LOCK_NONE.
    ASSERT_TRUE(other.lockBlock(f.top));
    const CNOLSrcUpdateGuard writing(true);
    const auto error = errorOf([&] { f.block->Lock(CNOLDsgnObj::LOCK_THIS_CLIENT); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->getCode(), 203);
    EXPECT_EQ(error->getMessage(), "Object cannot be created. TOP Block");
    EXPECT_EQ(error->getDetail(), "");
    EXPECT_EQ(pathOf(*error), std::vector<Quarry::Index>{f.top});
    EXPECT_EQ(f.block->isLocked(), CNOLDsgnObj::LOCK_NONE);
}

TEST(Block, UnreadableRecordUndoesTheLock) {
    OpenBlockFixture f;
    Quarry::ScopedFaults faults;
    // When the record cannot be read, Lock raises code 202 and leaves the in-memory mark at
    // LOCK_NONE.
    Quarry::Faults::FailNext("IUIDManager::GetBlock");
    const CNOLSrcUpdateGuard writing(true);
    const auto error = errorOf([&] { f.block->Lock(CNOLDsgnObj::LOCK_THIS_CLIENT); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->getCode(), 202);
    EXPECT_EQ(error->getMessage(), "Cannot read objects from Quarry UID Manager. TOP Block");
    EXPECT_EQ(f.block->isLocked(), CNOLDsgnObj::LOCK_NONE);
}

TEST(Block, AnotherClientsLockTakesNoRecordEvenWhileWriting) {
    OpenBlockFixture f;
    OtherClient other(f);
    {
        const CNOLSrcUpdateGuard writing(true);
        // Locking for another client only records the mark in memory, even with writing on.
        f.block->Lock(CNOLDsgnObj::LOCK_OTHER_CLIENT);
    }
    EXPECT_EQ(f.block->isLocked(), CNOLDsgnObj::LOCK_OTHER_CLIENT);
    EXPECT_TRUE(other.lockBlock(f.top)); // the engine took no database lock
}

TEST(Block, LockOfAnotherPartyWritesNothing) {
    OpenBlockFixture f;
    OtherClient other(f);
    f.block->Lock(CNOLDsgnObj::LOCK_OTHER_CLIENT); // as the event handlers record another client's lock
    {
        const CNOLSrcUpdateGuard writing(true);
        // While another client's lock is recorded, a lock request for this client is ignored: the
        // mark stays LOCK_OTHER_CLIENT and nothing is written.
        f.block->Lock(CNOLDsgnObj::LOCK_THIS_CLIENT);
    }
    EXPECT_EQ(f.block->isLocked(), CNOLDsgnObj::LOCK_OTHER_CLIENT);
    EXPECT_TRUE(other.lockBlock(f.top)); // the engine took no database lock
}

// ---- Design ---------------------------------------------------------------------------------------------------------

TEST(Design, WhileLoadingConnectingABlockOnlyRecordsIt) {
    OpenBlockFixture f;
    CNOLDsgnDesign* design = f.data.getDesign();
    CNOLDsgnBlock* block = f.make<CNOLDsgnBlock>("NEW", design);
    Quarry::ScopedFaults faults;
    // FailAlways together with zero hits shows the connect made no host lock attempt. With writing
    // off the block is only recorded and gets no source index.
    Quarry::Faults::FailAlways("LockerT::Lock");
    design->connectObj(block);
    EXPECT_EQ(Quarry::Faults::GetHits("LockerT::Lock"), 0);
    EXPECT_TRUE(design->isConnect(block->getUID()));
    EXPECT_TRUE(block->getUIDSrc().IsEmpty());
}

TEST(Design, ConnectingANewBlockCreatesItsRecordTypeAndConfiguration) {
    struct Case {
        CNOLDsgnObj::enumEditorType editorType;
        Quarry::BitContainerT<Quarry::EBlockType> written;
    };
    // A read-only block created here is written with the drawn type, unlike an editor-type change
    // on an existing block, where read-only writes the table type.
    const Case cases[] = {{CNOLDsgnObj::EDITOR_TABLE, tableBlock},
                          {CNOLDsgnObj::EDITOR_DRAWN, drawnBlock},
                          {CNOLDsgnObj::EDITOR_READ_ONLY, drawnBlock}};
    OpenBlockFixture f;
    CNOLDsgnDesign* design = f.data.getDesign();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editorType);
        const std::string name = "NEW" + std::to_string(++n);
        CNOLDsgnBlock* block = f.make<CNOLDsgnBlock>(name, design);
        block->setAsAlterableBy(c.editorType);
        // The design's edit state is cleared so each connect can be seen to mark it modified.
        design->setStateEditNone();
        {
            const CNOLSrcUpdateGuard writing(true);
            design->connectObj(block);
        }
        EXPECT_TRUE(design->isConnect(block->getUID()));
        EXPECT_EQ(design->getStateEdit(), CNOLDsgnObj::EDIT_MODIFIED);
        const Quarry::Index index = block->getUIDSrc();
        ASSERT_EQ(index.GetType(), Quarry::eObjectBlock);
        Quarry::ContainerT<const Quarry::IBlock> record;
        ASSERT_TRUE(f.hostSnapshot()->GetBlock(record, index));
        Quarry::String recordName;
        record->GetName(recordName);
        EXPECT_EQ(recordName.str(), name);
        // Starts true, so a host record that never reports its top-level flag would fail the check
        // below.
        bool topLevel = true;
        record->IsTopLevel(topLevel);
        EXPECT_FALSE(topLevel);
        EXPECT_EQ(hostBlockType(f, index), c.written);
        Quarry::ContainerT<const Quarry::IConfig> config;
        // Each new block also gets a default configuration named after it.
        EXPECT_TRUE(f.hostSnapshot()->GetDefaultConfig(config, name));
    }
}

TEST(Design, ConnectingADefinitionOrGroupCreatesItsRecord) {
    OpenBlockFixture f;
    CNOLDsgnDesign* design = f.data.getDesign();
    using Types = Quarry::BitContainerT<Quarry::ECompType>;
    // The symbol, component and FPGA definitions are written hierarchical and placeable, the FUB
    // definition hierarchical only. Every record's partition name equals its name.
    const Types placeable{Quarry::eCompHierarchical, Quarry::eCompPlaceable};
    struct Case {
        CNOLDsgnSrcObj* definition;
        Types types;
    };
    const Case cases[] = {{f.make<CNOLDsgnSymbolDef>("SD"), placeable},
                          {f.make<CNOLDsgnCompDef>("CD"), placeable},
                          {f.make<CNOLDsgnFPGADef>("XD"), placeable},
                          {f.make<CNOLDsgnFubDef>("FD"), Types{Quarry::eCompHierarchical}}};
    const CNOLSrcUpdateGuard writing(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition->getName());
        design->connectObj(c.definition);
        EXPECT_TRUE(design->isConnect(c.definition->getUID()));
        Quarry::ContainerT<const Quarry::IComp> record;
        ASSERT_TRUE(f.hostSnapshot()->GetCompDefinition(record, c.definition->getUIDSrc()));
        Quarry::String name, partition;
        Types types;
        record->GetName(name);
        record->GetPartitionName(partition);
        record->GetType(types);
        EXPECT_EQ(name.str(), c.definition->getName());
        EXPECT_EQ(partition.str(), c.definition->getName());
        EXPECT_EQ(types, c.types);
    }

    CNOLDsgnGroup* group = f.make<CNOLDsgnGroup>("G");
    design->connectObj(group);
    Quarry::ContainerT<const Quarry::IGroup> record;
    ASSERT_TRUE(f.hostSnapshot()->GetGroup(record, group->getUIDSrc()));
    // Starts at general, so a GetType that fails to write the value would fail the check for a
    // user group.
    Quarry::EGroupType type = Quarry::eGroupGeneral;
    record->GetType(type);
    EXPECT_EQ(type, Quarry::eGroupUser);
}

TEST(Design, DisconnectingRemovesTheRecord) {
    OpenBlockFixture f;
    CNOLDsgnDesign* design = f.data.getDesign();
    CNOLDsgnBlock* block = f.make<CNOLDsgnBlock>("NEW", design);
    CNOLDsgnGroup* group = f.make<CNOLDsgnGroup>("G");
    CNOLDsgnFubDef* definition = f.make<CNOLDsgnFubDef>("FD");
    CNOLDsgnBlock* stray = f.make<CNOLDsgnBlock>("TOP", design);
    // This block gets the fixture top block's index but is never connected to the design, so
    // disconnecting it must not remove that record.
    stray->setUIDSrc(f.top);
    const CNOLSrcUpdateGuard writing(true);
    for (CNOLDsgnObj* object : std::initializer_list<CNOLDsgnObj*>{block, group, definition})
        design->connectObj(object);
    for (CNOLDsgnObj* object : std::initializer_list<CNOLDsgnObj*>{block, group, definition})
        design->disconnectObj(object);
    EXPECT_EQ(design->getCountConnect(noneObjectType), 1u); // TOP
    Quarry::ContainerT<const Quarry::IBlock> blockRecord;
    EXPECT_FALSE(f.hostSnapshot()->GetBlock(blockRecord, block->getUIDSrc()));
    Quarry::ContainerT<const Quarry::IGroup> groupRecord;
    EXPECT_FALSE(f.hostSnapshot()->GetGroup(groupRecord, group->getUIDSrc()));
    Quarry::ContainerT<const Quarry::IComp> definitionRecord;
    EXPECT_FALSE(f.hostSnapshot()->GetCompDefinition(definitionRecord, definition->getUIDSrc()));

    // What the design does not hold keeps its record.
    design->disconnectObj(stray);
    EXPECT_TRUE(f.hostSnapshot()->GetBlock(blockRecord, f.top));
}

TEST(Design, EveryDefinitionIsRemovedAsAComponent) {
    OpenBlockFixture f;
    CNOLDsgnDesign* design = f.data.getDesign();
    CNOLDsgnSrcObj* definitions[] = {f.make<CNOLDsgnSymbolDef>("SD"), f.make<CNOLDsgnFubDef>("FD"),
                                     f.make<CNOLDsgnFPGADef>("XD")};
    const CNOLSrcUpdateGuard writing(true);
    // Every definition kind is removed through RemoveCompDefinition, so an injected fault is
    // reported as code 210 naming a Component. The definition then stays connected.
    for (CNOLDsgnSrcObj* definition : definitions) {
        SCOPED_TRACE(definition->getName());
        design->connectObj(definition);
        Quarry::ScopedFaults faults;
        Quarry::Faults::FailNext("ISnapshot::RemoveCompDefinition");
        const auto error = errorOf([&] { design->disconnectObj(definition); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->getCode(), 210);
        EXPECT_EQ(error->getMessage(), "Object cannot be deleted. Component " + definition->getName());
        EXPECT_EQ(error->getDetail(), "Quarry Snapshot ");
        EXPECT_EQ(pathOf(*error), std::vector<Quarry::Index>{definition->getUIDSrc()});
        EXPECT_TRUE(design->isConnect(definition->getUID()));
    }
}

TEST(Design, OtherKindsAreRefusedAndNothingIsWritten) {
    OpenBlockFixture f;
    CNOLDsgnDesign* design = f.data.getDesign();
    CNOLDsgnObj* refused[] = {f.make<CNOLDsgnNet>("N"), f.make<CNOLDsgnPin>("1"), f.make<CNOLDsgnPort>("P"),
                              f.make<CNOLDsgnComp>("U1")};
    Quarry::ScopedFaults faults;
    // Zero hits on an always-failing lock show that each refusal (code 102, detail "Design ")
    // comes before any host access.
    Quarry::Faults::FailAlways("LockerT::Lock");
    const CNOLSrcUpdateGuard writing(true);
    for (CNOLDsgnObj* object : refused) {
        SCOPED_TRACE(object->getName());
        const auto error = errorOf([&] { design->connectObj(object); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->getCode(), 102);
        EXPECT_EQ(error->getMessage(), "Cannot connect ");
        EXPECT_EQ(error->getDetail(), "Design ");
        EXPECT_TRUE(pathOf(*error).empty());
    }
    EXPECT_EQ(Quarry::Faults::GetHits("LockerT::Lock"), 0);
}

TEST(Design, FailedBlockCreationIsReportedAndLeavesTheSetsAlone) {
    struct Case {
        const char* fault;
        int code;
        const char* message;
        const char* detail;
        bool designPath;
    };
    // Each fault stops block creation at a different step and raises its own code. A failed
    // default configuration is reported with a generic message and an empty path entry. In every
    // case the block stays out of the design's sets.
    const Case cases[] = {
        {"LockerT::Lock", 203, "Object cannot be created. Block NEW", "Quarry Snapshot ", true},
        {"ISnapshot::AddBlock", 207, "Object cannot be created. Block NEW", "Quarry Snapshot ", true},
        {"IBlock::GetIndex", 209, "Object cannot be created. Block NEW", "Quarry Snapshot ", true},
        {"IBlock::SetType", 208, "Cannot set object type. Block NEW", "Block ", true},
        {"ISnapshot::AddDefaultConfig", 204, "Object cannot be created. ", "Quarry default configuartion ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        OpenBlockFixture f;
        CNOLDsgnDesign* design = f.data.getDesign();
        CNOLDsgnBlock* block = f.make<CNOLDsgnBlock>("NEW", design);
        Quarry::ScopedFaults faults;
        Quarry::Faults::FailNext(c.fault);
        const CNOLSrcUpdateGuard writing(true);
        const auto error = errorOf([&] { design->connectObj(block); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->getCode(), c.code);
        EXPECT_EQ(error->getMessage(), c.message);
        EXPECT_EQ(error->getDetail(), c.detail);
        EXPECT_EQ(pathOf(*error), std::vector<Quarry::Index>{c.designPath ? design->getUIDSrc() : Quarry::Index()});
        EXPECT_FALSE(design->isConnect(block->getUID()));
    }
}

TEST(Design, TopBlocksAndFlags) {
    OpenBlockFixture f;
    CNOLDsgnDesign* design = f.data.getDesign();
    CNOLDsgnBlock* other = f.make<CNOLDsgnBlock>("OTHER", design);
    f.data.Refresh(false);

    // Adding the same top block twice still lists it once.
    design->addTopBlock(f.block);
    design->addTopBlock(f.block);
    CNOLDsgnObjIters range;
    design->getTopBlocks(range);
    EXPECT_EQ(std::vector<CNOLDsgnObj*>(range.current, range.last), std::vector<CNOLDsgnObj*>{f.block});
    EXPECT_TRUE(design->isTopBlock(f.block));
    EXPECT_FALSE(design->isTopBlock(other));

    f.data.Refresh(false);
    design->removeTopBlock(other); // not a top block: still a change
    EXPECT_TRUE(isChanged(f.data, *design));
    design->removeTopBlock(f.block);
    EXPECT_FALSE(design->isTopBlock(f.block));

    f.data.Refresh(false);
    // Setting the components-definitions flag is not recorded as a change, and setParent is
    // ignored for a design, which keeps a null parent.
    design->setComponentsDefsLoaded(true);
    EXPECT_TRUE(design->isComponentsDefsLoaded());
    design->setParent(f.block);
    EXPECT_EQ(design->getParent(), nullptr);
    EXPECT_FALSE(isChanged(f.data, *design));

    Quarry::ScopedFaults faults;
    // A rename under writing is applied and marked as a change, yet it makes no host lock attempt.
    Quarry::Faults::FailAlways("LockerT::Lock");
    const CNOLSrcUpdateGuard writing(true);
    design->setName("RENAMED");
    EXPECT_EQ(design->getName(), "RENAMED");
    EXPECT_TRUE(isChanged(f.data, *design));
    EXPECT_EQ(Quarry::Faults::GetHits("LockerT::Lock"), 0);
}

} // namespace NOL::TEST::DesignBlockTest
