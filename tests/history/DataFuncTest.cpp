/*
 * Tests the data-layer function classes, which change model objects and may write the change
 * through to the host database, together with their undo and redo creators and the interceptors
 * used for a dry run. The fixture hooks a history recorder and a counting collector into one
 * dispatcher, builds a net, a bus, two pins and a port bound to host records, and can check every
 * bound model object against its record. A table of cases runs each operation as one history
 * group, then undoes and redoes it, comparing model snapshots and the database at each point; a
 * second table hands functions objects they do not take and expects a refusal. The remaining tests
 * cover the write-through switches, data-layer errors, validity, creation identities, the
 * creators, attributes, opening blocks and the dry-run interceptors.
 */
#include "history/NOLDataFunc.h"
#include "history/NOLDataFuncAttr.h"
#include "history/NOLDataFuncConnect.h"
#include "history/NOLDataFuncCreate.h"
#include "history/NOLDataFuncCreators.h"
#include "history/NOLDataFuncInterceptors.h"
#include "history/NOLDataFuncProps.h"
#include "history/NOLDataFuncRun.h"
#include "history/NOLFunctionDispatcher.h"
#include "history/NOLHistory.h"
#include "model/NOLDsgnSrcObj.h"
#include "model/NOLTypePredicates.h"
#include "tests/support/ModelState.h"
#include "tests/support/SignalFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace NOL::TEST {
namespace {

using namespace NOLDATALAYER;
using NOLHISTORY::CNOLFunction;
using NOLHISTORY::CNOLFunctionCollector;

// Counts the notices it hears and keeps the functions' names, in order.
class CountingCollector : public CNOLFunctionCollector {
public:
    // Called before a function does its work; the tests compare before with after, so a function
    // that announces itself and then refuses leaves before one ahead, as the kind table expects (1
    // and 0).
    void onBeforeExecute(CNOLFunction* function) override {
        ++before;
        names.push_back("before " + function->getName());
    }
    // Called when a function has done its work; a refused function is expected not to reach this,
    // so tests use after alone to tell acceptance from refusal.
    void onAfterExecute(CNOLFunction* function) override {
        ++after;
        names.push_back("after " + function->getName());
    }
    // Both counters start at zero for each test, because gtest builds a new fixture per test, so
    // tests can compare against absolute values such as 1.
    int before = 0;
    int after = 0;
    // Entries read "before <name>" or "after <name>", appended in the order the notices arrive.
    std::vector<std::string> names;
};

// The fixture takes data, comp, block, u1, the host indexes and the make helpers from
// SignalFixture; every function under test gets the dispatcher as its collector, so each notice
// reaches both the recorder and the counting collector.
class DataFuncTest : public ::testing::Test, public SignalFixture {
public:
    // The recorder is made here rather than in a member initializer, from history and both
    // creators, which are declared before it and so already built; undoCreator and redoCreator
    // take &data, which exists because base classes are built before members.
    DataFuncTest() {
        // The recorder is owned here; the dispatcher only holds its raw pointer, which the
        // destructor removes again.
        recorder = std::make_unique<NOLHISTORY::CNOLHistoryRecorder>(&history, &undoCreator, &redoCreator);
        dispatcher.addCollector(recorder.get());
        dispatcher.addCollector(&counting);
        net = makeNet(n3, "N3");
        bus = makeBus(busD, "D[3:0]");
        // The member pinA hides SignalFixture::pinA, which is the host index of the pin record, so
        // the base name must be qualified here; the same holds for pinB.
        pinA = makePin(SignalFixture::pinA, "A");
        pinB = makePin(SignalFixture::pinB, "B");
        port = makePort(out, "OUT");
        // The directions the records have, as the loader reads them.
        pinA->setTypeSlot(CNOLDsgnSlot::SLOT_INPUT);
        pinB->setTypeSlot(CNOLDsgnSlot::SLOT_OUTPUT);
        port->setTypeSlot(CNOLDsgnSlot::SLOT_OUTPUT);
        // Runs after the directions are set, so every test and every case's "before" snapshot
        // starts from the model with these directions in place.
        data.Refresh(true);
    }
    // The dispatcher is declared between recorder and counting, so counting is destroyed before
    // the dispatcher; removing both collectors here keeps the dispatcher from holding pointers to
    // destroyed members.
    ~DataFuncTest() override {
        dispatcher.removeCollector(recorder.get());
        dispatcher.removeCollector(&counting);
    }

    // The database agrees with every live model object bound to a record: names, labels, global flags, directions,
    // the nets on pins and ports and the nets and owner of buses.
    void expectDatabaseAgrees(const std::string& when) {
        // noneObjectType asks for objects of every type, so one walk covers nets, buses, pins,
        // ports and everything else in data.
        CNOLDsgnObjIters all;
        data.getObjectIter(noneObjectType, all);
        for (auto it = all.first; it != all.last; ++it) {
            CNOLDsgnObj* object = *it;
            // An erased object is not held to its record, which the erase case and the erase
            // interceptor tests rely on.
            if (object->getStateEdit() == CNOLDsgnObj::EDIT_DELETED)
                continue;
            // Objects with no host record, such as those made in memory only, have an empty source
            // index and are skipped, so a model-only change on them never fails this check.
            CNOLDsgnSrcObj* source = CNOLIsSourceObject(object).getObject();
            if (!source || source->getUIDSrc().IsEmpty())
                continue;
            const Quarry::Index index = source->getUIDSrc();
            // Each failure below is labelled with the checkpoint ("before", "after", "undone",
            // "redone", "refused") and the object's name.
            SCOPED_TRACE(when + ": " + object->getName());
            // The casts give null for other types, so exactly one branch runs per object; objects
            // of any other type, blocks and components among them, are not compared.
            if (CNOLDsgnNet* n = CNOLDsgnNet::isType.cast(object)) {
                EXPECT_EQ(hostNetLabel(index), n->getName());
                EXPECT_EQ(hostNetGlobal(index), n->isGlobal());
            } else if (CNOLDsgnBus* b = CNOLDsgnBus::isType.cast(object)) {
                EXPECT_EQ(hostBusLabel(index), b->getName());
                // Both sides are sorted (connectedNets sorts its own list), so the check ignores
                // the order in which nets are listed.
                EXPECT_EQ(sorted(hostNetsOfBus(index)), connectedNets(*b));
                // A bus with no owner is compared against a default-constructed Index, which the
                // host is expected to report for a bus without a parent.
                EXPECT_EQ(hostParentBus(index), b->getBusOwner() ? b->getBusOwner()->getUIDSrc() : Quarry::Index());
            } else if (CNOLDsgnPin* p = CNOLDsgnPin::isType.cast(object)) {
                EXPECT_EQ(hostPinName(index), p->getName());
                EXPECT_EQ(sorted(hostNetsOfPin(index)), connectedNets(*p));
                // The slot type is read through an out parameter, so it starts from SLOT_ANY
                // before getTypeSlot fills it.
                CNOLDsgnSlot::enumSlotType type = CNOLDsgnSlot::SLOT_ANY;
                p->getTypeSlot(type);
                // Both values are cast to int so the host's pin type and the model's slot enum,
                // which are different types, can be compared.
                EXPECT_EQ(static_cast<int>(hostPinType(index)), static_cast<int>(type));
            } else if (CNOLDsgnPort* o = CNOLDsgnPort::isType.cast(object)) {
                EXPECT_EQ(hostPortName(index), o->getName());
                EXPECT_EQ(sorted(hostNetsOfPort(index)), connectedNets(*o));
                CNOLDsgnSlot::enumSlotType type = CNOLDsgnSlot::SLOT_ANY;
                o->getTypeSlot(type);
                EXPECT_EQ(static_cast<int>(hostPortType(index)), static_cast<int>(type));
            }
        }
    }

    // A second block "SUB" in the database and in the model, and U1's definition in the model, so that SUB can
    // become the child block of U1's definition.
    void prepareChildBlock() {
        // The model changes below stay in memory; the host side is changed directly through the
        // snapshot instead, so nothing is written twice.
        const CNOLSrcUpdateGuard modelOnly(false);
        Quarry::IUIDManager manager;
        // U1's definition index is read from the host, so the model definition made further down
        // can be bound to the same record.
        ASSERT_TRUE(hostSnapshot()->GetUIDManager(manager));
        Quarry::ContainerT<const Quarry::IComp> instance;
        ASSERT_TRUE(manager.GetComp(instance, u1));
        Quarry::Index definitionIndex;
        ASSERT_TRUE(instance->GetDefinitionIndex(definitionIndex));
        Quarry::MutableContainerT<Quarry::ISnapshot> snapshot;
        // The snapshot is locked for writing before the block can be added; a failed lock ends the
        // helper through ASSERT_TRUE.
        ASSERT_TRUE(Quarry::LockerT<Quarry::ISnapshot>::Lock(hostSnapshot(), snapshot));
        Quarry::MutableContainerT<Quarry::IBlock> sub;
        ASSERT_TRUE(snapshot->AddBlock(sub, "SUB", false));
        Quarry::Index subIndex;
        ASSERT_TRUE(sub->GetIndex(subIndex));
        // Both containers are emptied before the model work starts, as the scoped block in the
        // port-instance test does, so the write hold on the snapshot ends here.
        snapshot = {};
        sub = {};

        // The model block SUB is bound to the new host block, and the definition R to U1's
        // definition record; setting it on comp gives the instance the definition whose child
        // block SUB becomes in the two child-block cases.
        CNOLDsgnBlock* subBlock = nullptr;
        createOrReuseBlock(subBlock, &data, nullObjectUID);
        subBlock->setUIDSrc(subIndex);
        subBlock->setName("SUB");
        CNOLDsgnSymbolDef* definition = nullptr;
        createOrReuseSymbolDef(definition, &data, nullObjectUID);
        definition->setUIDSrc(definitionIndex);
        definition->setName("R");
        comp->setDefinition(definition);
        // Refreshes after the new objects, so the cases' "before" snapshot already contains SUB
        // and R.
        data.Refresh(true);
    }

    // Takes the vector by value and returns it sorted, so callers can pass a temporary host list.
    static std::vector<Quarry::Index> sorted(std::vector<Quarry::Index> indexes) {
        std::sort(indexes.begin(), indexes.end());
        return indexes;
    }
    // Gathers the source indexes of the nets the object is connected to, skipping deleted nets so
    // an erased connection does not count, and returns them sorted to match the host lists.
    static std::vector<Quarry::Index> connectedNets(const CNOLDsgnObj& object) {
        std::vector<Quarry::Index> indexes;
        CNOLDsgnObjIters nets;
        object.getConnect(nets, CNOLDsgnNet::isType);
        for (auto it = nets.first; it != nets.last; ++it)
            if (CNOLDsgnNet* n = CNOLDsgnNet::isType.cast(*it); n && n->getStateEdit() != CNOLDsgnObj::EDIT_DELETED)
                indexes.push_back(n->getUIDSrc());
        return sorted(indexes);
    }

    // Built with a null argument; recording and undo are driven by the recorder and by the tests'
    // beginGroup, endGroup, undo and redo calls.
    NOLHISTORY::CNOLHistory history{nullptr};
    // Visited through acceptVoyager, it builds the function that reverses the visited one;
    // getFunction hands that function out as a unique_ptr.
    NOLCTRL::CNOLCreateUndoFunc undoCreator{&data};
    // Visited the same way, it builds an unexecuted copy of the visited function for redo, with no
    // collector set.
    NOLCTRL::CNOLCreateRedoFunc redoCreator{&data};
    std::unique_ptr<NOLHISTORY::CNOLHistoryRecorder> recorder;
    // Passed as the collector to every function under test; it forwards each notice to the
    // collectors added in the constructor.
    NOLHISTORY::CNOLFunctionDispatcher dispatcher;
    CountingCollector counting;
    // Model objects owned by data and bound to host records by the make helpers; the pointers stay
    // valid while data keeps the objects.
    CNOLDsgnNet* net = nullptr;
    CNOLDsgnBus* bus = nullptr;
    CNOLDsgnPin* pinA = nullptr;
    CNOLDsgnPin* pinB = nullptr;
    CNOLDsgnPort* port = nullptr;
};

// One step of a case: the run functions of one operation, with the dispatcher as their collector.
using Step = std::function<void(DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c)>;

// A row of the undo/redo table; name also serves as the gtest parameter name, so it must be unique
// and hold only characters valid in a test name.
struct Case {
    const char* name;
    // Brings the model to the case's starting point, outside the history (may be empty).
    Step prepare;
    // The operation, recorded as one group.
    Step operation;
};

// Executes one function of class F built and filled as a run function would.
template <class F, class Set>
bool exec(CNOLData* d, CNOLFunctionCollector* c, bool srcUpdate, const CNOLObjectUID& uid, Set&& set) {
    // Builds a function as a run function would: data, write-through flag, collector and UID
    // first, then the caller's extra settings, then execute, whose result is returned.
    F function;
    function.setData(d);
    function.setSrcUpdate(srcUpdate);
    function.setCollector(c);
    function.setUID(uid);
    set(function);
    // The extra setter runs after the common ones, so it may set target UIDs, bit numbers or lock
    // types; for example exec<CNOLLockFunc> sets LOCK_THIS_CLIENT here.
    return function.execute();
}
template <class F>
bool exec(CNOLData* d, CNOLFunctionCollector* c, bool srcUpdate, const CNOLObjectUID& uid) {
    // The same without extra settings, for functions that need nothing beyond their own object.
    return exec<F>(d, c, srcUpdate, uid, [](F&) {});
}
template <class F>
bool execTarget(CNOLData* d, CNOLFunctionCollector* c, bool srcUpdate, const CNOLObjectUID& uid,
                const CNOLObjectUID& target) {
    // For two-object functions: the target is set after the common settings, just before execute.
    return exec<F>(d, c, srcUpdate, uid, [&](F& f) { f.setTargetUID(target); });
}

// Creates an object of the create function's kind, bare.
template <class F>
Step createOnly() {
    // Runs a create function with a null UID, which per the identity test makes it reserve a fresh
    // UID of its kind; the created UID must then be non-null.
    return [](DataFuncTest&, CNOLData* d, CNOLFunctionCollector* c) {
        F function;
        function.setData(d);
        function.setSrcUpdate(true);
        function.setCollector(c);
        function.setUID(nullObjectUID);
        EXPECT_TRUE(function.execute());
        EXPECT_FALSE(function.getCreatedUID().isNull());
    };
}

constexpr bool db = true;     // the function writes through
constexpr bool model = false; // memory only

// Objects a case makes in prepare, found again by name in its operation.
CNOLDsgnObj* named(CNOLData* d, const std::string& name) {
    // Searches every object linearly and returns the first live match; names are expected to be
    // unique among live objects within a case.
    CNOLDsgnObjIters all;
    d->getObjectIter(noneObjectType, all);
    for (auto it = all.first; it != all.last; ++it)
        if ((*it)->getName() == name && (*it)->getStateEdit() != CNOLDsgnObj::EDIT_DELETED)
            return *it;
    // Records a non-fatal failure naming the missing object and returns null.
    ADD_FAILURE() << "no object " << name;
    return nullptr;
}

// Connects each object to the other by calling connectObj on both sides; prepare steps use it to
// set up a two-way link in memory, outside the history, for the disconnect cases to undo.
void both(CNOLDsgnObj* a, CNOLDsgnObj* b) {
    a->connectObj(b);
    b->connectObj(a);
}

// Many operations pair one written-through call on one object with a memory-only call on the
// other, so the host record is written once while the back link is still added; for example
// ConnectPinToNet writes pinA to the net and then links the net to pinA in memory.
const Case cases[] = {
    {"RenameNet", nullptr,
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // Renames N3 to N9 with write-through, so the host label must read N9 after and N3 again
         // when undone.
         EXPECT_TRUE(runSetNameFunc(d, c, db, t.net->getUID(), "N9"));
     }},
    {"MakeNetGlobal", nullptr,
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         EXPECT_TRUE(runSetGlobalFunc(d, c, db, t.net->getUID(), true));
     }},
    {"ConnectNetToPinOnBit", nullptr,
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // Connects the net to pinA on bit 0 with write-through; the following call adds the pin's
         // link back to the net in memory only.
         EXPECT_TRUE(exec<CNOLConnectNetToPinFunc>(d, c, db, t.net->getUID(), [&](CNOLConnectNetToPinFunc& f) {
             f.setTargetUID(t.pinA->getUID());
             f.setBitNum(0);
         }));
         // The reverse link uses model, so it changes the model without writing to the host again.
         EXPECT_TRUE(execTarget<CNOLConnectFunc>(d, c, model, t.pinA->getUID(), t.net->getUID()));
     }},
    {"ConnectPinToNet", nullptr,
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // The pin side writes through here, the reverse of ConnectNetToPinOnBit, so both
         // directions of pin connection are covered.
         EXPECT_TRUE(execTarget<CNOLConnectPinToNetFunc>(d, c, db, t.pinA->getUID(), t.net->getUID()));
         EXPECT_TRUE(execTarget<CNOLConnectFunc>(d, c, model, t.net->getUID(), t.pinA->getUID()));
     }},
    {"DisconnectPinFromNet", [](DataFuncTest& t, CNOLData*, CNOLFunctionCollector*) { both(t.net, t.pinA); },
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // Removes the link made in prepare from the pin side with write-through, then the net's
         // back link in memory.
         EXPECT_TRUE(runDisconnectPinFromNetFunc(d, c, db, t.pinA->getUID(), t.net->getUID()));
         EXPECT_TRUE(runDisconnectFunc(d, c, model, t.net->getUID(), t.pinA->getUID()));
     }},
    {"DisconnectNetFromPin", [](DataFuncTest& t, CNOLData*, CNOLFunctionCollector*) { both(t.net, t.pinA); },
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // The same disconnection started from the net side.
         EXPECT_TRUE(runDisconnectNetFromPinFunc(d, c, db, t.net->getUID(), t.pinA->getUID()));
         EXPECT_TRUE(runDisconnectFunc(d, c, model, t.pinA->getUID(), t.net->getUID()));
     }},
    {"ConnectNetToPort", nullptr,
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // The port is the object whose record is written; the net's link to the port follows in
         // memory.
         EXPECT_TRUE(runConnectFunc(d, c, db, t.port->getUID(), t.net->getUID()));
         EXPECT_TRUE(runConnectFunc(d, c, model, t.net->getUID(), t.port->getUID()));
     }},
    {"SetPinDirection", nullptr,
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // pinA starts as SLOT_INPUT, so BIDIRECTIONAL is a real change that undo must take back.
         EXPECT_TRUE(runSetSlotTypeFunc(d, c, db, t.pinA->getUID(), CNOLDsgnSlot::SLOT_BIDIRECTIONAL));
     }},
    {"SetPortDirection", nullptr,
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // The port starts as SLOT_OUTPUT, so INPUT is a real change.
         EXPECT_TRUE(runSetSlotTypeFunc(d, c, db, t.port->getUID(), CNOLDsgnSlot::SLOT_INPUT));
     }},
    {"SetPinWidth", nullptr,
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // Widens pinB to 4 with write-through.
         EXPECT_TRUE(runSetSlotWidthFunc(d, c, db, t.pinB->getUID(), 4));
     }},
    {"SetPinNumber", nullptr,
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         EXPECT_TRUE(runSetPinNumberFunc(d, c, db, t.pinA->getUID(), "7"));
     }},
    {"SetBusMemberNames", nullptr,
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // Replaces the bus's member net names with X1 and X0 through one written-through call.
         EXPECT_TRUE(runSetBusNetsFunc(d, c, db, t.bus->getUID(), {"X1", "X0"}));
     }},
    {"SetBusOwner",
     [](DataFuncTest& t, CNOLData*, CNOLFunctionCollector*) { t.makeBus(t.addHostBus("E[1:0]"), "E[1:0]"); },
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // The owner is found by name because prepare keeps no pointer to it; the check then
         // compares the bus owner's index with the host's parent bus.
         EXPECT_TRUE(runSetBusOwnerFunc(d, c, db, t.bus->getUID(), named(d, "E[1:0]")->getUID()));
     }},
    {"ConnectNetToBus", nullptr,
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         EXPECT_TRUE(runConnectFunc(d, c, db, t.bus->getUID(), t.net->getUID()));
         EXPECT_TRUE(runConnectFunc(d, c, model, t.net->getUID(), t.bus->getUID()));
     }},
    {"ConnectBusToItsMembers", [](DataFuncTest& t, CNOLData*, CNOLFunctionCollector*) { t.makeMembers(); },
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // The four member nets come from makeMembers in prepare and are looked up in D3 to D0
         // order; one multiple-connect writes the bus side, then each member links back to the bus
         // in memory.
         std::vector<CNOLObjectUID> members;
         for (const char* name : {"D3", "D2", "D1", "D0"})
             members.push_back(named(d, name)->getUID());
         EXPECT_TRUE(runMultipleConnectFunc(d, c, db, t.bus->getUID(), members));
         for (const CNOLObjectUID& member : members)
             EXPECT_TRUE(runConnectFunc(d, c, model, member, t.bus->getUID()));
     }},
    {"DisconnectBusFromItsMembers",
     [](DataFuncTest& t, CNOLData*, CNOLFunctionCollector*) {
         // Prepare links the bus and each member both ways in memory, so the operation has four
         // connections to remove.
         for (CNOLDsgnNet* member : t.makeMembers())
             both(t.bus, member);
     },
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         std::vector<CNOLObjectUID> members;
         for (const char* name : {"D3", "D2", "D1", "D0"})
             members.push_back(named(d, name)->getUID());
         // One written-through call removes all four members from the bus; each member's back link
         // goes in memory afterwards.
         EXPECT_TRUE(runMultipleDisconnectFunc(d, c, db, t.bus->getUID(), members));
         for (const CNOLObjectUID& member : members)
             EXPECT_TRUE(runDisconnectFunc(d, c, model, member, t.bus->getUID()));
     }},
    {"TakeNetOffItsBlock", nullptr,
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // A null parent takes the net off its block.
         EXPECT_TRUE(runSetParentFunc(d, c, db, t.net->getUID(), nullObjectUID));
     }},
    {"HandNetToDrawingEditor", nullptr,
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // Hands the net to the drawing editor through the alterable-by field.
         EXPECT_TRUE(runSetAlterableByFunc(d, c, db, t.net->getUID(), CNOLDsgnObj::EDITOR_DRAWN));
     }},
    {"MakeInstanceArray", nullptr,
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // comp is the instance U1 bound to its host record; the array flag is set with
         // write-through.
         EXPECT_TRUE(runSetIsArrayFunc(d, c, db, t.comp->getUID(), true));
     }},
    {"SetInstanceForward", nullptr,
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // The forward value 1 is written through for the instance.
         EXPECT_TRUE(runSetFwdByPCBFunc(d, c, db, t.comp->getUID(), 1));
     }},
    {"SetInstanceSymbolName", nullptr,
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // Sets the instance's symbol name to "lib:R2" with write-through.
         EXPECT_TRUE(runSetSymbolNameFunc(d, c, db, t.comp->getUID(), "lib:R2"));
     }},
    {"SetInstanceDefinition",
     [](DataFuncTest&, CNOLData* d, CNOLFunctionCollector*) {
         // The definition RDEF exists only in memory, made with write-through off, so only the
         // operation's own change reaches the host.
         const CNOLSrcUpdateGuard modelOnly(false);
         CNOLDsgnCompDef* definition = nullptr;
         createOrReuseCompDef(definition, d, nullObjectUID);
         definition->setName("RDEF");
     },
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // The definition is found by name, since prepare keeps no pointer to it.
         EXPECT_TRUE(runSetDefinitionFunc(d, c, db, t.comp->getUID(), named(d, "RDEF")->getUID()));
     }},
    {"ClearInstanceDefinition",
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector*) {
         // Same memory-only RDEF as above, but also set on comp, so the operation has a definition
         // to clear.
         const CNOLSrcUpdateGuard modelOnly(false);
         CNOLDsgnCompDef* definition = nullptr;
         createOrReuseCompDef(definition, d, nullObjectUID);
         definition->setName("RDEF");
         t.comp->setDefinition(definition);
     },
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // A null definition UID clears comp's definition.
         EXPECT_TRUE(runSetDefinitionFunc(d, c, db, t.comp->getUID(), nullObjectUID));
     }},
    {"UseBlockAsChildOfInstance", [](DataFuncTest& t, CNOLData*, CNOLFunctionCollector*) { t.prepareChildBlock(); },
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // Runs in memory only, since prepareChildBlock already put the host records in place.
         EXPECT_TRUE(runBlockConnectInstanceFunc(d, c, model, named(d, "SUB")->getUID(), t.comp->getUID()));
     }},
    {"StopUsingBlockAsChildOfInstance",
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector*) {
         t.prepareChildBlock();
         const CNOLSrcUpdateGuard modelOnly(false);
         // Prepare links SUB to comp in memory, so the operation has a child link to remove.
         CNOLDsgnBlock::isType.cast(named(d, "SUB"))->connectInstanceObj(t.comp);
     },
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         EXPECT_TRUE(runBlockDisconnectInstanceFunc(d, c, model, named(d, "SUB")->getUID(), t.comp->getUID()));
     }},
    {"LockNet", nullptr,
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // Locks N3 for this client; the lock-through test shows that another session then cannot
         // hold the record.
         EXPECT_TRUE(exec<CNOLLockFunc>(d, c, db, t.net->getUID(),
                                        [](CNOLLockFunc& f) { f.setLockType(CNOLDsgnObj::LOCK_THIS_CLIENT); }));
     }},
    {"UnlockNet",
     [](DataFuncTest& t, CNOLData*, CNOLFunctionCollector*) { t.net->Lock(CNOLDsgnObj::LOCK_THIS_CLIENT); },
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         EXPECT_TRUE(exec<CNOLUnlockFunc>(d, c, db, t.net->getUID(),
                                          [](CNOLUnlockFunc& f) { f.setLockType(CNOLDsgnObj::LOCK_THIS_CLIENT); }));
     }},
    {"EraseNet", nullptr,
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // Erases N3 with write-through; the erased net is then skipped by expectDatabaseAgrees
         // until undo revives it.
         EXPECT_TRUE(runEraseFunc(d, c, db, t.net->getUID()));
     }},
    {"CreateNetOnBlock", nullptr,
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // Creates a new net with write-through, then names and parents it in memory; connecting
         // the block to the net is the written-through step. An ASSERT here ends only this lambda,
         // not the whole case.
         CNOLDsgnNet* created = nullptr;
         ASSERT_TRUE(runCreateNetFunc(d, c, db, nullObjectUID, created));
         ASSERT_NE(created, nullptr);
         EXPECT_TRUE(runSetNameFunc(d, c, model, created->getUID(), "N7"));
         EXPECT_TRUE(runSetParentFunc(d, c, model, created->getUID(), t.block->getUID()));
         EXPECT_TRUE(runConnectFunc(d, c, db, t.block->getUID(), created->getUID()));
     }},
    {"CreatePinOnInstance", nullptr,
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         CNOLDsgnPin* created = nullptr;
         // A new pin is named C and parented to the instance, both in memory.
         ASSERT_TRUE(runCreatePinFunc(d, c, db, nullObjectUID, created));
         ASSERT_NE(created, nullptr);
         EXPECT_TRUE(runSetNameFunc(d, c, model, created->getUID(), "C"));
         EXPECT_TRUE(runSetParentFunc(d, c, model, created->getUID(), t.comp->getUID()));
     }},
    {"CreatePortBoundToComponent", nullptr,
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         CNOLDsgnPort* created = nullptr;
         // Binds the new port to the instance comp; this runs in memory only, since a model-only
         // call is expected to change nothing more, as a later test shows.
         ASSERT_TRUE(runCreatePortFunc(d, c, db, nullObjectUID, created));
         ASSERT_NE(created, nullptr);
         EXPECT_TRUE(runSetPortFromSymbolFunc(d, c, model, created->getUID(), t.comp->getUID()));
     }},
    {"CreateDiffPair", nullptr,
     [](DataFuncTest&, CNOLData* d, CNOLFunctionCollector* c) {
         CNOLDsgnDiffPair* created = nullptr;
         // Bare creations of each object kind, each with write-through and a fresh UID; undo must
         // erase the new object and redo bring it back.
         EXPECT_TRUE(runCreateDiffPairFunc(d, c, db, nullObjectUID, created));
     }},
    {"CreateBus", nullptr,
     [](DataFuncTest&, CNOLData* d, CNOLFunctionCollector* c) {
         CNOLDsgnBus* created = nullptr;
         EXPECT_TRUE(runCreateBusFunc(d, c, db, nullObjectUID, created));
     }},
    {"CreateFubDefinition", nullptr,
     [](DataFuncTest&, CNOLData* d, CNOLFunctionCollector* c) {
         CNOLDsgnFubDef* created = nullptr;
         EXPECT_TRUE(runCreateFubDefFunc(d, c, db, nullObjectUID, created));
     }},
    {"CreateFub", nullptr,
     [](DataFuncTest&, CNOLData* d, CNOLFunctionCollector* c) {
         CNOLDsgnFub* created = nullptr;
         EXPECT_TRUE(runCreateFubFunc(d, c, db, nullObjectUID, created));
     }},
    {"CreateBlock", nullptr,
     [](DataFuncTest&, CNOLData* d, CNOLFunctionCollector* c) {
         CNOLDsgnBlock* created = nullptr;
         EXPECT_TRUE(runCreateBlockFunc(d, c, db, nullObjectUID, created));
     }},
    {"CreateGroup", nullptr,
     [](DataFuncTest&, CNOLData* d, CNOLFunctionCollector* c) {
         CNOLDsgnGroup* created = nullptr;
         EXPECT_TRUE(runCreateGroupFunc(d, c, db, nullObjectUID, created));
     }},
    {"CreateSymbol", nullptr,
     [](DataFuncTest&, CNOLData* d, CNOLFunctionCollector* c) {
         CNOLDsgnSymbol* created = nullptr;
         EXPECT_TRUE(runCreateSymbolFunc(d, c, db, nullObjectUID, created));
     }},
    {"CreateComponent", nullptr,
     [](DataFuncTest&, CNOLData* d, CNOLFunctionCollector* c) {
         CNOLDsgnComp* created = nullptr;
         EXPECT_TRUE(runCreateCompFunc(d, c, db, nullObjectUID, created));
     }},
    {"CreateFPGA", nullptr,
     [](DataFuncTest&, CNOLData* d, CNOLFunctionCollector* c) {
         CNOLDsgnFPGA* created = nullptr;
         EXPECT_TRUE(runCreateFPGAFunc(d, c, db, nullObjectUID, created));
     }},
    {"SetNewNetAttribute", nullptr,
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // Sets COLOR on a net that has no attributes yet; the empty second argument is the path,
         // and TARGET_BLOCK is the target kind.
         EXPECT_TRUE(runAttrSetFunc(d, c, db, t.net->getUID(), {{"COLOR", "red"}}, {}, CNOLAttrsAccess::TARGET_BLOCK));
     }},
    {"ChangeOneNetAttributeAndAddAnother",
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector*) {
         // Prepare sets COLOR to red with no collector, so neither the recorder nor the counting
         // collector hears it and undo stops at red.
         EXPECT_TRUE(
             runAttrSetFunc(d, nullptr, db, t.net->getUID(), {{"COLOR", "red"}}, {}, CNOLAttrsAccess::TARGET_BLOCK));
     },
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // One call changes an existing attribute and adds a new one; undo must put red back and
         // remove SIZE.
         EXPECT_TRUE(runAttrSetFunc(d, c, db, t.net->getUID(), {{"COLOR", "blue"}, {"SIZE", "3"}}, {},
                                    CNOLAttrsAccess::TARGET_BLOCK));
     }},
    {"RemoveRecordedNetAttribute",
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector*) {
         EXPECT_TRUE(
             runAttrSetFunc(d, nullptr, db, t.net->getUID(), {{"COLOR", "red"}}, {}, CNOLAttrsAccess::TARGET_BLOCK));
     },
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // Collects the recorded attribute first and then removes it; in the remove map only the
         // name matters, so its value is empty.
         EXPECT_TRUE(
             runCollectAttrsFunc(d, c, db, t.net->getUID(), {{"COLOR", "red"}}, {}, CNOLAttrsAccess::TARGET_BLOCK));
         EXPECT_TRUE(runAttrRemoveFunc(d, c, db, t.net->getUID(), {{"COLOR", ""}}, {}, CNOLAttrsAccess::TARGET_BLOCK));
     }},
    {"SetAttributeValue",
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector*) {
         // The attribute is made directly in memory under the net, without a function, so only the
         // value change is recorded.
         CNOLDsgnAttr* attribute = nullptr;
         createOrReuseAttr(attribute, d, nullObjectUID);
         attribute->setName("COLOR");
         attribute->setParent(t.net);
         attribute->setValue("red");
     },
     [](DataFuncTest&, CNOLData* d, CNOLFunctionCollector* c) {
         // The operation is expected to change the value from red to green.
         EXPECT_TRUE(runAttrSetValueFunc(d, c, db, named(d, "COLOR")->getUID(), "green"));
     }},
    {"SetAttributePath",
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector*) {
         CNOLDsgnAttr* attribute = nullptr;
         createOrReuseAttr(attribute, d, nullObjectUID);
         attribute->setName("COLOR");
         // Here the attribute hangs on the instance, and the operation sets its path to U1's
         // index, in memory only.
         attribute->setParent(t.comp);
     },
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         EXPECT_TRUE(exec<CNOLSetPathFunc>(d, c, model, named(d, "COLOR")->getUID(),
                                           [&](CNOLSetPathFunc& f) { f.setPath({t.u1}); }));
     }},
    {"CreateNamedAttribute", nullptr,
     [](DataFuncTest&, CNOLData* d, CNOLFunctionCollector* c) {
         CNOLDsgnAttr* created = nullptr;
         // The name is given to the create call itself and checked on the object that comes back.
         EXPECT_TRUE(runCreateAttrFunc(d, c, db, nullObjectUID, "COLOR", created));
         ASSERT_NE(created, nullptr);
         EXPECT_EQ(created->getName(), "COLOR");
     }},
    {"CreateSymbolDefinition", nullptr, createOnly<CNOLCreateSymbolDefFunc>()},
    {"CreateComponentDefinition", nullptr, createOnly<CNOLCreateCompDefFunc>()},
    {"CreateFPGADefinition", nullptr, createOnly<CNOLCreateFPGADefFunc>()},
    {"CreateDesign", nullptr, createOnly<CNOLCreateDesignFunc>()},
    {"CreateAttributeCollection", nullptr, createOnly<CNOLCreateAttrsFunc>()},
    {"CreateAttribute", nullptr, createOnly<CNOLCreateAttrFunc>()},
};

// gtest uses this to print a Case parameter in messages, instead of dumping the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Parameterised fixture for the case table; each case gets its own fixture, so cases share no
// state.
class DataFuncTable : public DataFuncTest, public ::testing::WithParamInterface<Case> {
public:
    void runCase(const Case& c);
};

// Recorded as one group, an operation is undone to the model as it was before and redone to the model as it was
// after, and the database agrees with the model at each point.
TEST_P(DataFuncTable, UndoRestoresAndRedoRepeatsWithDatabaseInStep) {
    // A data-layer exception is turned into a failure with the formatted report, so the test
    // records the error instead of ending with an uncaught exception.
    try {
        runCase(GetParam());
    } catch (const CNOLDataLayerError& error) {
        ADD_FAILURE() << "data layer error " << formatReport(error);
    }
}

// Order matters: prepare and the "before" snapshot come before the group, so only the operation is
// recorded and undo must come back exactly to the snapshot.
void DataFuncTable::runCase(const Case& c) {
    // Erase, lock, unlock and create run with the write-through in force: on, as in the controller's real runs.
    const CNOLSrcUpdateGuard writeThrough(true);
    // A case with no prepare starts from the fixture's objects as built.
    if (c.prepare)
        c.prepare(*this, &data, &dispatcher);
    expectDatabaseAgrees("before");
    const ModelState before = modelOf(data);

    // Everything the operation does between beginGroup and endGroup is recorded as one group, so
    // one undo takes back all its calls together.
    history.beginGroup();
    c.operation(*this, &data, &dispatcher);
    history.endGroup();
    expectDatabaseAgrees("after");
    const ModelState after = modelOf(data);
    // Guards against a case that changes nothing, for which the undo and redo checks below would
    // pass trivially.
    EXPECT_NE(before, after) << "the operation changed nothing";
    // ASSERT, since undo and redo without a recorded group would be meaningless.
    ASSERT_TRUE(history.canUndo());

    // Undo must restore the model to the exact "before" snapshot and the database to match it.
    history.undo();
    EXPECT_EQ(modelOf(data), before);
    expectDatabaseAgrees("undone");
    ASSERT_TRUE(history.canRedo());

    // Redo must reproduce the "after" state, and leave the group undoable again.
    history.redo();
    EXPECT_EQ(modelOf(data), after);
    expectDatabaseAgrees("redone");
    EXPECT_TRUE(history.canUndo());
}

// The table rows become parameters; each test is named after its case's name.
INSTANTIATE_TEST_SUITE_P(EveryFunctionClass, DataFuncTable, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// ---- kind tests

struct KindCase {
    // Used as the test's parameter name.
    const char* name;
    // Runs one function on an object it does not take; answers what execute answered.
    std::function<bool(DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c)> run;
};

// Each row hands a function an object or target it does not take, or a UID with no live object;
// every run is expected to answer false after the before-notice only.
const KindCase kindCases[] = {
    {"SlotTypeOnNet",
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // Slot types apply to pins and ports, so a net is refused.
         return runSetSlotTypeFunc(d, c, db, t.net->getUID(), CNOLDsgnSlot::SLOT_INPUT);
     }},
    {"PinNumberOnPort", [](DataFuncTest& t, CNOLData* d,
                           CNOLFunctionCollector* c) { return runSetPinNumberFunc(d, c, db, t.port->getUID(), "1"); }},
    {"ArrayOnNet", [](DataFuncTest& t, CNOLData* d,
                      CNOLFunctionCollector* c) { return runSetIsArrayFunc(d, c, db, t.net->getUID(), true); }},
    {"ForwardOnBlock", [](DataFuncTest& t, CNOLData* d,
                          CNOLFunctionCollector* c) { return runSetFwdByPCBFunc(d, c, db, t.block->getUID(), 1); }},
    {"BusNetsOnNet", [](DataFuncTest& t, CNOLData* d,
                        CNOLFunctionCollector* c) { return runSetBusNetsFunc(d, c, db, t.net->getUID(), {"A"}); }},
    {"GlobalOnBus", [](DataFuncTest& t, CNOLData* d,
                       CNOLFunctionCollector* c) { return runSetGlobalFunc(d, c, db, t.bus->getUID(), true); }},
    {"BusOwnerOnNet",
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // A net given a bus owner is refused, whatever the owner.
         return runSetBusOwnerFunc(d, c, db, t.net->getUID(), nullObjectUID);
     }},
    {"BusOwnerThatIsNoBus",
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // The object is a bus, but the owner it is given is a net.
         return runSetBusOwnerFunc(d, c, db, t.bus->getUID(), t.net->getUID());
     }},
    {"BlockInstanceOnNet",
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // Only blocks take an instance as a child, so a net is refused even with write-through.
         return runBlockConnectInstanceFunc(d, c, db, t.net->getUID(), t.comp->getUID());
     }},
    {"DefinitionOnNet",
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         return runSetDefinitionFunc(d, c, db, t.net->getUID(), nullObjectUID);
     }},
    {"DefinitionThatIsNoDefinition",
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // The instance is right but the target is a net, not a definition.
         return runSetDefinitionFunc(d, c, db, t.comp->getUID(), t.net->getUID());
     }},
    {"PortFromComponentOnPin",
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         return runSetPortFromSymbolFunc(d, c, db, t.pinA->getUID(), t.comp->getUID());
     }},
    {"PortFromComponentThatIsNoInstance",
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // The port is right, but the target it should take from is a net, not an instance.
         return runSetPortFromSymbolFunc(d, c, db, t.port->getUID(), t.net->getUID());
     }},
    {"NetToPinConnectWithNoPin",
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // The target is a port, not the pin this function expects.
         return execTarget<CNOLConnectNetToPinFunc>(d, c, db, t.net->getUID(), t.port->getUID());
     }},
    {"RenameOfObjectThatIsGone",
     [](DataFuncTest&, CNOLData* d, CNOLFunctionCollector* c) {
         // A UID made from the type alone, which the tests treat as naming no live object.
         return runSetNameFunc(d, c, db, CNOLObjectUID(CNOLDsgnNet::isType), "X");
     }},
    {"ConnectToTargetThatIsGone",
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         return runConnectFunc(d, c, db, t.bus->getUID(), CNOLObjectUID(CNOLDsgnNet::isType));
     }},
    {"MultipleConnectWithTargetThatIsGone",
     [](DataFuncTest& t, CNOLData* d, CNOLFunctionCollector* c) {
         // One live target and one gone one: the whole call is expected to be refused, with
         // nothing connected to the bus.
         return runMultipleConnectFunc(d, c, db, t.bus->getUID(),
                                       {t.net->getUID(), CNOLObjectUID(CNOLDsgnNet::isType)});
     }},
    {"LockOfObjectThatIsGone",
     [](DataFuncTest&, CNOLData* d, CNOLFunctionCollector* c) {
         return exec<CNOLLockFunc>(d, c, db, CNOLObjectUID(CNOLDsgnNet::isType));
     }},
};

// Prints a KindCase parameter by its name, like the Case printer above.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

// A new fixture per row, so counting starts at zero for each refusal checked.
class KindTable : public DataFuncTest, public ::testing::WithParamInterface<KindCase> {};

// A function given an object it does not take answers false without the after-notice, changes nothing and leaves
// nothing in the history.
TEST_P(KindTable, WrongKindAnswersFalseWithoutAfterNotice) {
    // Write-through is kept on, so a refusal must also leave the host untouched, checked at the
    // end.
    const CNOLSrcUpdateGuard writeThrough(true);
    const ModelState before = modelOf(data);
    history.beginGroup();
    EXPECT_FALSE(GetParam().run(*this, &data, &dispatcher));
    history.endGroup();
    // Exactly one before-notice shows the function was started; no after-notice shows it stopped
    // before doing its work.
    EXPECT_EQ(counting.before, 1);
    EXPECT_EQ(counting.after, 0);
    EXPECT_EQ(modelOf(data), before);
    // The group recorded nothing, so there is nothing to undo.
    EXPECT_FALSE(history.canUndo());
    expectDatabaseAgrees("refused");
}

INSTANTIATE_TEST_SUITE_P(DataFunctions, KindTable, ::testing::ValuesIn(kindCases),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// ---- execution pattern, write-through

TEST_F(DataFuncTest, SlotWidthOnNetSucceedsAndChangesNothing) {
    // Unlike slot type, slot width on a net is accepted: it answers true and sends the
    // after-notice, but the model stays the same.
    const ModelState before = modelOf(data);
    EXPECT_TRUE(runSetSlotWidthFunc(&data, &dispatcher, db, net->getUID(), 8));
    EXPECT_EQ(counting.after, 1);
    EXPECT_EQ(modelOf(data), before);
}

TEST_F(DataFuncTest, SymbolNameOnNetSucceedsAndChangesNothing) {
    const ModelState before = modelOf(data);
    // Likewise accepted on a net without any change to the model.
    EXPECT_TRUE(runSetSymbolNameFunc(&data, &dispatcher, db, net->getUID(), "lib:X"));
    EXPECT_EQ(modelOf(data), before);
}

TEST_F(DataFuncTest, WriteThroughIsRestoredAfterEachFunction) {
    // The global flag is off; a function told db still writes through for its own run and then
    // puts the flag back to off.
    CNOLDsgnSrcObj::setSrcNoUpdate();
    EXPECT_TRUE(runSetNameFunc(&data, &dispatcher, db, net->getUID(), "N8"));
    EXPECT_EQ(hostNetLabel(n3), "N8");
    EXPECT_FALSE(CNOLDsgnSrcObj::getSrcUpdate());

    // The reverse: the flag is on, a model-only function writes nothing, and the flag is on again
    // afterwards.
    CNOLDsgnSrcObj::setSrcUpdate();
    EXPECT_TRUE(runSetNameFunc(&data, &dispatcher, model, net->getUID(), "N9"));
    EXPECT_EQ(hostNetLabel(n3), "N8");
    EXPECT_TRUE(CNOLDsgnSrcObj::getSrcUpdate());
    // Leaves the global flag off when the test ends.
    CNOLDsgnSrcObj::setSrcNoUpdate();
}

TEST_F(DataFuncTest, SourceUpdateSwitchOffKeepsEveryFunctionInMemory) {
    // The allowed switch overrides the db argument: the rename lands in the model only. The switch
    // is restored right after the call, before any check, so later tests start with it on.
    CNOLDataFunc::setSrcUpdateAllowed(false);
    const bool renamed = runSetNameFunc(&data, &dispatcher, db, net->getUID(), "N8");
    CNOLDataFunc::setSrcUpdateAllowed(true);
    EXPECT_TRUE(renamed);
    EXPECT_EQ(net->getName(), "N8");
    EXPECT_EQ(hostNetLabel(n3), "N3");
}

TEST_F(DataFuncTest, DataLayerErrorReachesCallerAfterBothNoticesWithWriteThroughRestored) {
    // Another session holds N3's record, so writing the rename through fails with a data-layer
    // error.
    OtherClient other(*this);
    ASSERT_TRUE(other.hold(n3));
    CNOLDsgnSrcObj::setSrcNoUpdate();
    // errorOf returns the error thrown by the call; the call still sends both notices, puts the
    // global flag back to off, and leaves the model name and the host label unchanged.
    const CNOLDataLayerError error = errorOf([&] { runSetNameFunc(&data, &dispatcher, db, net->getUID(), "N8"); });
    EXPECT_NE(error.getCode(), 0);
    EXPECT_EQ(counting.before, 1);
    EXPECT_EQ(counting.after, 1);
    EXPECT_FALSE(CNOLDsgnSrcObj::getSrcUpdate());
    EXPECT_EQ(net->getName(), "N3");
    EXPECT_EQ(hostNetLabel(n3), "N3");
}

TEST_F(DataFuncTest, ConnectValidityFollowsOwnObjectAndTarget) {
    // A connect function with data and a live object but no target is valid.
    CNOLConnectFunc withoutTarget;
    withoutTarget.setData(&data);
    withoutTarget.setUID(bus->getUID());
    EXPECT_TRUE(withoutTarget.isValid());

    // The copy keeps data and UID, so only the gone target makes it invalid.
    CNOLConnectFunc goneTarget(withoutTarget);
    goneTarget.setTargetUID(CNOLObjectUID(CNOLDsgnNet::isType));
    EXPECT_FALSE(goneTarget.isValid());

    // A gone own object makes the function invalid even without any target.
    CNOLConnectFunc goneOwn;
    goneOwn.setData(&data);
    goneOwn.setUID(CNOLObjectUID(CNOLDsgnBus::isType));
    EXPECT_FALSE(goneOwn.isValid());
}

// The function stays bound to the UID; once the net is erased and the model refreshed, it reports
// itself invalid.
TEST_F(DataFuncTest, FunctionOfErasedAndRefreshedObjectIsNotValid) {
    CNOLSetNameFunc rename;
    rename.setData(&data);
    rename.setUID(net->getUID());
    EXPECT_TRUE(rename.isValid());
    data.eraseObject(net->getUID());
    data.Refresh(true);
    EXPECT_FALSE(rename.isValid());
}

TEST_F(DataFuncTest, NetToPinConnectSetsItsBitOnThePinFirst) {
    EXPECT_TRUE(exec<CNOLConnectNetToPinFunc>(&data, &dispatcher, model, net->getUID(),
                                              [&](CNOLConnectNetToPinFunc& f) { f.setTargetUID(pinA->getUID()); }));
    // The default bit -2 is set before connecting; connecting a net resets the pin's bit to -2 again.
    EXPECT_EQ(pinA->getSlotBitNum(), -2);
    // The net is connected to pinA even though no bit was set.
    EXPECT_TRUE(net->isConnect(pinA->getUID()));
}

TEST_F(DataFuncTest, MultipleConnectWithEmptyListConnectsNothing) {
    const ModelState before = modelOf(data);
    // An empty member list is accepted: it answers true and notifies, but changes nothing.
    EXPECT_TRUE(runMultipleConnectFunc(&data, &dispatcher, db, bus->getUID(), {}));
    EXPECT_EQ(counting.after, 1);
    EXPECT_EQ(modelOf(data), before);
}

TEST_F(DataFuncTest, PortFromComponentWithWriteThroughOffChangesNothing) {
    // With write-through off the port is not rebound: model and source index stay as they were.
    const ModelState before = modelOf(data);
    EXPECT_TRUE(runSetPortFromSymbolFunc(&data, &dispatcher, model, port->getUID(), comp->getUID()));
    EXPECT_EQ(modelOf(data), before);
    EXPECT_EQ(port->getUIDSrc(), out);
}

TEST_F(DataFuncTest, PortFromComponentWithoutAssociatedPortAnswersFalse) {
    // comp stands for an ordinary instance with no port behind it, so the function answers false
    // before its after-notice and the port keeps its record.
    EXPECT_FALSE(runSetPortFromSymbolFunc(&data, &dispatcher, db, port->getUID(), comp->getUID()));
    EXPECT_EQ(counting.after, 0);
    EXPECT_EQ(port->getUIDSrc(), out);
}

TEST_F(DataFuncTest, PortFromAPortInstanceTakesThePortsIndexAndWidth) {
    // The host places a port instance PX on TOP beside the port PX of width 4 that it stands for.
    Quarry::Index portIndex, instanceIndex;
    {
        Quarry::MutableContainerT<Quarry::ISnapshot> snapshot;
        ASSERT_TRUE(Quarry::LockerT<Quarry::ISnapshot>::Lock(hostSnapshot(), snapshot));
        Quarry::MutableContainerT<Quarry::IComp> definition;
        // A component definition of the port kind, so an instance of it stands for a port.
        ASSERT_TRUE(snapshot->AddCompDefinition(definition, "LIB", "PORTSYM", {Quarry::eCompPort}));
        Quarry::MutableContainerT<Quarry::IBlock> topBlock = hostBlock(top);
        Quarry::MutableContainerT<Quarry::IPort> portRecord;
        // The output port PX on TOP, width 4, is the record the port should take.
        ASSERT_TRUE(topBlock->AddPort(portRecord, "PX", Quarry::ePinOutput));
        ASSERT_TRUE(portRecord->SetWidth(4));
        ASSERT_TRUE(portRecord->GetIndex(portIndex));
        Quarry::MutableContainerT<Quarry::IComp> instance;
        // The instance has the same name PX as the port it stands for.
        ASSERT_TRUE(topBlock->AddComp(instance, *definition, "PX"));
        ASSERT_TRUE(instance->GetIndex(instanceIndex));
    }
    // comp is rebound to the port instance, so the function finds PX through it.
    comp->setUIDSrc(instanceIndex);
    EXPECT_TRUE(runSetPortFromSymbolFunc(&data, &dispatcher, db, port->getUID(), comp->getUID()));
    // The port takes the index of the port record and its width 4.
    EXPECT_EQ(port->getUIDSrc(), portIndex);
    EXPECT_EQ(port->getWidth(), 4);
}

// ---- run functions and creation

TEST_F(DataFuncTest, RunFunctionTakesOnlyItsOwnCallsArguments) {
    // Two calls in a row with different objects: each connection must use only its own call's
    // arguments, so the port gets D3 and not N3, and the bus does not get D3.
    CNOLDsgnNet* other = makeNet(d3, "D3");
    EXPECT_TRUE(runConnectFunc(&data, &dispatcher, model, bus->getUID(), net->getUID()));
    EXPECT_TRUE(runConnectFunc(&data, &dispatcher, model, port->getUID(), other->getUID()));
    EXPECT_FALSE(port->isConnect(net->getUID()));
    EXPECT_TRUE(port->isConnect(other->getUID()));
    EXPECT_FALSE(bus->isConnect(other->getUID()));
}

TEST_F(DataFuncTest, CreationTakesTheIdentityGivenToItBeforeRunning) {
    // Setting a null UID makes the function reserve a new net UID at once; no object exists under
    // it yet, and execute creates the net under exactly that UID.
    CNOLCreateNetFunc create;
    create.setData(&data);
    create.setUID(nullObjectUID);
    const CNOLObjectUID reserved = create.getUID();
    EXPECT_TRUE(CNOLDsgnNet::isType.isUIDOfType(reserved));
    EXPECT_EQ(data.getObject(reserved), nullptr);
    EXPECT_TRUE(create.isValid());
    EXPECT_TRUE(create.execute());
    EXPECT_EQ(create.getCreatedUID(), reserved);
    ASSERT_NE(data.getObject(reserved), nullptr);
    EXPECT_TRUE(CNOLDsgnNet::isType(data.getObject(reserved)));
}

TEST_F(DataFuncTest, CreationRevivesDeletedObjectUnderItsIdentity) {
    // Creating under the UID of an erased net brings back the same object rather than a new one,
    // and clears its deleted state.
    const CNOLObjectUID uid = net->getUID();
    data.eraseObject(uid);
    CNOLDsgnNet* revived = nullptr;
    EXPECT_TRUE(runCreateNetFunc(&data, &dispatcher, db, uid, revived));
    EXPECT_EQ(revived, net);
    EXPECT_NE(net->getStateEdit(), CNOLDsgnObj::EDIT_DELETED);
}

TEST_F(DataFuncTest, CreationUnderIdentityOfLiveObjectFailsAndHandsBackNothing) {
    CNOLDsgnNet* made = nullptr;
    // A first, successful creation gives a baseline for after-notices.
    ASSERT_TRUE(runCreateNetFunc(&data, &dispatcher, db, nullObjectUID, made));
    ASSERT_NE(made, nullptr);
    const int afterNotices = counting.after;

    CNOLDsgnNet* out = nullptr;
    // Creating under the UID of a live net fails, hands back null and sends no after-notice.
    EXPECT_FALSE(runCreateNetFunc(&data, &dispatcher, db, net->getUID(), out));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(counting.after, afterNotices);

    CNOLDsgnBus* wrongKind = nullptr;
    // A UID of a live object of another kind is refused the same way.
    EXPECT_FALSE(runCreateBusFunc(&data, &dispatcher, db, net->getUID(), wrongKind));
    EXPECT_EQ(wrongKind, nullptr);
}

TEST_F(DataFuncTest, FailedCreationIsNotRecordedSoUndoErasesNothingAlive) {
    // The failed creation inside a group leaves nothing to undo; the undo call anyway must not
    // erase the live net.
    history.beginGroup();
    CNOLDsgnNet* out = nullptr;
    EXPECT_FALSE(runCreateNetFunc(&data, &dispatcher, db, net->getUID(), out));
    history.endGroup();
    EXPECT_FALSE(history.canUndo());
    history.undo();
    EXPECT_NE(net->getStateEdit(), CNOLDsgnObj::EDIT_DELETED);
}

TEST_F(DataFuncTest, CreatedIdentityIsClearedByFailedExecution) {
    CNOLCreateNetFunc create;
    create.setData(&data);
    create.setUID(nullObjectUID);
    ASSERT_TRUE(create.execute());
    // resetFlags lets the same function object be executed a second time.
    create.resetFlags();
    create.setUID(net->getUID());
    // The second run fails against the live net and clears the created UID left from the first
    // run.
    EXPECT_FALSE(create.execute());
    EXPECT_TRUE(create.getCreatedUID().isNull());
}

TEST_F(DataFuncTest, AttributeCreationNamesTheAttributeOfEachCall) {
    // The name is given to each function's constructor, so two creations in a row name their
    // attributes separately.
    CNOLCreateAttrFunc first("COLOR");
    first.setData(&data);
    first.setUID(nullObjectUID);
    ASSERT_TRUE(first.execute());
    CNOLCreateAttrFunc second("SIZE");
    second.setData(&data);
    second.setUID(nullObjectUID);
    ASSERT_TRUE(second.execute());
    EXPECT_EQ(data.getObject(first.getCreatedUID())->getName(), "COLOR");
    EXPECT_EQ(data.getObject(second.getCreatedUID())->getName(), "SIZE");
}

// ---- creators

TEST_F(DataFuncTest, UndoOfEraseIsCreationOfSameKindAndIdentity) {
    CNOLEraseFunc erase;
    erase.setData(&data);
    erase.setUID(net->getUID());
    // Visiting builds the inverse without executing the erase: a net creation under the same UID
    // and data, which revives the net on undo.
    erase.acceptVoyager(&undoCreator);
    std::unique_ptr<CNOLFunction> inverse = undoCreator.getFunction();
    auto* create = dynamic_cast<CNOLCreateNetFunc*>(inverse.get());
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->getUID(), net->getUID());
    EXPECT_EQ(create->getData(), &data);
}

TEST_F(DataFuncTest, UndoOfParentChangeOnOrphanSetsNoParent) {
    // The orphan has no parent, so the inverse of giving it one sets a null parent.
    CNOLDsgnNet* orphan = nullptr;
    createOrReuseNet(orphan, &data, nullObjectUID);
    CNOLSetParentFunc reparent;
    reparent.setData(&data);
    reparent.setUID(orphan->getUID());
    reparent.setTargetUID(block->getUID());
    reparent.acceptVoyager(&undoCreator);
    std::unique_ptr<CNOLFunction> inverse = undoCreator.getFunction();
    auto* back = dynamic_cast<CNOLSetParentFunc*>(inverse.get());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->getTargetUID().isNull());
}

TEST_F(DataFuncTest, VisitThatBuildsNothingHandsOutNothing) {
    CNOLSetNameFunc rename;
    rename.setData(&data);
    rename.setUID(net->getUID());
    // Neither visit yields a function, so getFunction answers null after both.
    rename.acceptVoyager(&undoCreator);
    CNOLSetSlotTypeFunc onNet;
    onNet.setData(&data);
    onNet.setUID(net->getUID());
    onNet.acceptVoyager(&undoCreator);
    EXPECT_EQ(undoCreator.getFunction(), nullptr);
}

TEST_F(DataFuncTest, PinDisconnectRecordsTheBitItOccupied) {
    const CNOLSrcUpdateGuard writeThrough(true);
    // pinB is connected to the net on bit 0 with write-through, so the pin record lists the net.
    EXPECT_TRUE(exec<CNOLConnectPinToNetFunc>(&data, &dispatcher, db, pinB->getUID(), [&](CNOLConnectPinToNetFunc& f) {
        f.setTargetUID(net->getUID());
        f.setBitNum(0);
    }));
    CNOLDisconnectPinFromNetFunc disconnect;
    disconnect.setData(&data);
    disconnect.setSrcUpdate(db);
    disconnect.setUID(pinB->getUID());
    disconnect.setTargetUID(net->getUID());
    // Visiting the unexecuted disconnect looks up the bit the pin occupies; the inverse reconnects
    // to the same net on that bit.
    disconnect.acceptVoyager(&undoCreator);
    std::unique_ptr<CNOLFunction> inverse = undoCreator.getFunction();
    auto* reconnect = dynamic_cast<CNOLConnectPinToNetFunc*>(inverse.get());
    ASSERT_NE(reconnect, nullptr);
    // The net is the first the pin record lists.
    EXPECT_EQ(reconnect->getBitNum(), 0);
    EXPECT_EQ(disconnect.getBitNum(), 0);
    EXPECT_EQ(reconnect->getTargetUID(), net->getUID());
}

TEST_F(DataFuncTest, RedoCopyIsUnexecutedWithoutCollector) {
    // The net is first renamed to N8 so the second rename, to N9, has an earlier name to replace.
    EXPECT_TRUE(runSetNameFunc(&data, &dispatcher, model, net->getUID(), "N8"));
    CNOLSetNameFunc rename;
    rename.setData(&data);
    rename.setUID(net->getUID());
    rename.setNewName("N9");
    rename.setCollector(&counting);
    ASSERT_TRUE(rename.execute());
    // The redo copy is unexecuted and has no collector even though the original ran with one; it
    // keeps the new name and the function name.
    rename.acceptVoyager(&redoCreator);
    std::unique_ptr<CNOLFunction> replay = redoCreator.getFunction();
    auto* copy = dynamic_cast<CNOLSetNameFunc*>(replay.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isExecuted());
    EXPECT_EQ(copy->getCollector(), nullptr);
    EXPECT_EQ(copy->getNewName(), "N9");
    EXPECT_EQ(copy->getName(), "SetName");
}

TEST_F(DataFuncTest, LockWrittenThroughHoldsTheRecordUntilUndone) {
    // The lock is written through as a recorded group.
    const CNOLSrcUpdateGuard writeThrough(true);
    history.beginGroup();
    EXPECT_TRUE(exec<CNOLLockFunc>(&data, &dispatcher, db, net->getUID(),
                                   [](CNOLLockFunc& f) { f.setLockType(CNOLDsgnObj::LOCK_THIS_CLIENT); }));
    history.endGroup();
    OtherClient other(*this);
    // While the lock holds, another session cannot take N3's record; undo unlocks the net and
    // frees the record.
    EXPECT_FALSE(other.hold(n3));
    history.undo();
    EXPECT_EQ(net->isLocked(), CNOLDsgnObj::LOCK_NONE);
    EXPECT_TRUE(other.hold(n3));
}

// ---- attributes

TEST_F(DataFuncTest, UndoOfMixedAttributeSetRestoresOldValuesAndRemovesNewOnes) {
    const CNOLSrcUpdateGuard writeThrough(true);
    // COLOR=red is set outside the history with no collector, so undo stops there.
    ASSERT_TRUE(
        runAttrSetFunc(&data, nullptr, db, net->getUID(), {{"COLOR", "red"}}, {}, CNOLAttrsAccess::TARGET_BLOCK));
    history.beginGroup();
    ASSERT_TRUE(runAttrSetFunc(&data, &dispatcher, db, net->getUID(), {{"COLOR", "blue"}, {"SIZE", "3"}}, {},
                               CNOLAttrsAccess::TARGET_BLOCK));
    history.endGroup();
    // "(none)" is what the host reader reports for an attribute the net does not have.
    EXPECT_EQ(hostNetAttribute(n3, "COLOR"), "blue");
    EXPECT_EQ(hostNetAttribute(n3, "SIZE"), "3");
    history.undo();
    EXPECT_EQ(hostNetAttribute(n3, "COLOR"), "red");
    EXPECT_EQ(hostNetAttribute(n3, "SIZE"), "(none)");
    history.redo();
    EXPECT_EQ(hostNetAttribute(n3, "COLOR"), "blue");
    EXPECT_EQ(hostNetAttribute(n3, "SIZE"), "3");
}

TEST_F(DataFuncTest, AttributeSetInMemoryMarksObjectModifiedAndWritesNothing) {
    // A model-only set marks a clean object modified and writes nothing to the host.
    ASSERT_EQ(net->getStateEdit(), CNOLDsgnObj::EDIT_NONE);
    EXPECT_TRUE(runAttrSetFunc(&data, &dispatcher, model, net->getUID(), {{"COLOR", "red"}}, {},
                               CNOLAttrsAccess::TARGET_BLOCK));
    EXPECT_EQ(net->getStateEdit(), CNOLDsgnObj::EDIT_MODIFIED);
    EXPECT_EQ(hostNetAttribute(n3, "COLOR"), "(none)");

    // Its inverse sets nothing either.
    CNOLAttrSetFunc set;
    set.setData(&data);
    set.setUID(net->getUID());
    // This set is built but never executed, and has no write-through set.
    set.setAttrs({{"COLOR", "red"}}, {}, CNOLAttrsAccess::TARGET_BLOCK);
    set.acceptVoyager(&undoCreator);
    std::unique_ptr<CNOLFunction> inverse = undoCreator.getFunction();
    auto* back = dynamic_cast<CNOLAttrSetFunc*>(inverse.get());
    ASSERT_NE(back, nullptr);
    CNOLAttrMap attrs;
    Quarry::ListT<Quarry::Index> path;
    std::int32_t target = 0;
    back->getAttrs(attrs, path, target);
    // The inverse has neither attributes to set nor names to remove.
    EXPECT_TRUE(attrs.empty());
    EXPECT_TRUE(back->getRemoveNames().empty());
}

TEST_F(DataFuncTest, AttributeSetKeepsEditStateOfCreatedObject) {
    CNOLDsgnNet* created = nullptr;
    // The net is created in memory without notices; its edit state after creation is kept as the
    // baseline.
    ASSERT_TRUE(runCreateNetFunc(&data, nullptr, model, nullObjectUID, created));
    const CNOLDsgnObj::enumEditState state = created->getStateEdit();
    EXPECT_TRUE(runAttrSetFunc(&data, &dispatcher, model, created->getUID(), {{"COLOR", "red"}}, {},
                               CNOLAttrsAccess::TARGET_BLOCK));
    // The attribute set does not replace a created object's edit state with modified.
    EXPECT_EQ(created->getStateEdit(), state);
}

TEST_F(DataFuncTest, CollectWithoutApplyOnlyNotifies) {
    const CNOLSrcUpdateGuard writeThrough(true);
    // Collecting without applying sends both notices but writes nothing to the host.
    EXPECT_TRUE(runCollectAttrsFunc(&data, &dispatcher, db, net->getUID(), {{"COLOR", "red"}}, {},
                                    CNOLAttrsAccess::TARGET_BLOCK));
    EXPECT_EQ(counting.before, 1);
    EXPECT_EQ(counting.after, 1);
    EXPECT_EQ(hostNetAttribute(n3, "COLOR"), "(none)");
}

TEST_F(DataFuncTest, CollectAppliedInMemoryWritesNothing) {
    // The constructor flag asks the collection to apply, but with write-through off nothing
    // reaches the host.
    CNOLCollectAttrsFunc apply(true);
    apply.setData(&data);
    apply.setUID(net->getUID());
    apply.setSrcUpdate(model);
    apply.setAttrs({{"COLOR", "red"}}, {}, CNOLAttrsAccess::TARGET_BLOCK);
    EXPECT_TRUE(apply.execute());
    EXPECT_EQ(hostNetAttribute(n3, "COLOR"), "(none)");
}

TEST_F(DataFuncTest, AttributeValueOnNetAnswersFalse) {
    // A net is not an attribute, so setting a value on it is refused before the after-notice.
    EXPECT_FALSE(runAttrSetValueFunc(&data, &dispatcher, db, net->getUID(), "x"));
    EXPECT_EQ(counting.after, 0);
}

// ---- opening blocks

TEST_F(DataFuncTest, OpenBlockIsItsOwnInverse) {
    CNOLDsgnBlock* opened = nullptr;
    history.beginGroup();
    // A name with no block still succeeds: it answers true, hands back null and sends the
    // after-notice.
    EXPECT_TRUE(runOpenBlockFunc(&data, &dispatcher, "NO SUCH BLOCK", opened));
    history.endGroup();
    EXPECT_EQ(opened, nullptr);
    EXPECT_EQ(counting.after, 1);

    CNOLOpenBlockFunc open;
    open.setData(&data);
    open.setBlockName("TOP");
    // The inverse of opening TOP is opening TOP again, and it is valid.
    open.acceptVoyager(&undoCreator);
    std::unique_ptr<CNOLFunction> inverse = undoCreator.getFunction();
    auto* again = dynamic_cast<CNOLOpenBlockFunc*>(inverse.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getBlockName(), "TOP");
    EXPECT_TRUE(again->isValid());
}

TEST_F(DataFuncTest, OpenBlockLoadsTheBlockOfThatNameAndUndoKeepsIt) {
    {
        // SUB is added to the host inside a scope, so the write hold on the snapshot ends before
        // the model opens it.
        Quarry::MutableContainerT<Quarry::ISnapshot> snapshot;
        ASSERT_TRUE(Quarry::LockerT<Quarry::ISnapshot>::Lock(hostSnapshot(), snapshot));
        Quarry::MutableContainerT<Quarry::IBlock> sub;
        ASSERT_TRUE(snapshot->AddBlock(sub, "SUB", false));
    }
    CNOLDsgnBlock* opened = nullptr;
    history.beginGroup();
    // Opening loads the host block SUB into the model and hands back the model block.
    ASSERT_TRUE(runOpenBlockFunc(&data, &dispatcher, "SUB", opened));
    history.endGroup();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->getName(), "SUB");
    const CNOLObjectUID uid = opened->getUID();
    // Opening is undone by opening again: the block stays loaded, and nothing is loaded twice.
    const ModelState loaded = modelOf(data);
    // Undo and redo both leave the loaded model as it is, and the same object stays under the same
    // UID.
    history.undo();
    EXPECT_EQ(modelOf(data), loaded);
    EXPECT_EQ(data.getObject(uid), opened);
    history.redo();
    EXPECT_EQ(modelOf(data), loaded);
}

// ---- interceptors

class InterceptorTest : public DataFuncTest {
public:
    // The dry-run dispatcher sends notices to the lock interceptor, the erase interceptor and the
    // recorder, but not to the counting collector.
    InterceptorTest() {
        dryRun.addCollector(&lockInterceptor);
        dryRun.addCollector(&eraseInterceptor);
        dryRun.addCollector(recorder.get());
    }
    // Tests here switch write-through off; turning it back on in the destructor lets later tests
    // start with it on even when a test ends early through an ASSERT.
    ~InterceptorTest() override {
        dryRun.removeCollector(&lockInterceptor);
        dryRun.removeCollector(&eraseInterceptor);
        dryRun.removeCollector(recorder.get());
        CNOLDataFunc::setSrcUpdateAllowed(true);
    }

    NOLHISTORY::CNOLFunctionDispatcher dryRun;
    // Both interceptors share data and output with the fixture.
    CNOLLockInterceptor lockInterceptor{&data, &output};
    CNOLSrcObjEraseInterceptor eraseInterceptor{&data, &output};
};

TEST_F(InterceptorTest, EraseTestKnowsOnlyErase) {
    CNOLEraseFunc erase;
    CNOLSetNameFunc rename;
    CNOLCreateNetFunc create;
    IsEraseFunc test;
    // Only the erase function passes the test; rename and create do not.
    EXPECT_TRUE(test.test(&erase));
    EXPECT_FALSE(test.test(&rename));
    EXPECT_FALSE(test.test(&create));
}

TEST_F(InterceptorTest, RecordsOfChangedObjectsAreCollectedOnceAndOnceMoreWhenErased) {
    // With write-through off, the functions run on the model only while the interceptors collect
    // the records they would touch.
    CNOLDataFunc::setSrcUpdateAllowed(false);
    EXPECT_TRUE(runSetNameFunc(&data, &dryRun, db, net->getUID(), "N8"));
    EXPECT_TRUE(runSetGlobalFunc(&data, &dryRun, db, net->getUID(), true));
    // Two functions on the same net collect N3's record once.
    EXPECT_EQ(lockInterceptor.getCollectedCount(), 1u);
    // Targets are not collected (the port is, as the connection's own object), nor objects made in the dry run,
    // nor objects without a record.
    CNOLDsgnNet* target = makeNet(d3, "D3");
    // The port is collected here as the object whose record the connection changes; the new net,
    // the diff pair and objects without a record add nothing, so the count goes from 1 to 2.
    EXPECT_TRUE(runConnectFunc(&data, &dryRun, db, port->getUID(), target->getUID()));
    CNOLDsgnNet* created = nullptr;
    EXPECT_TRUE(runCreateNetFunc(&data, &dryRun, db, nullObjectUID, created));
    EXPECT_TRUE(runSetNameFunc(&data, &dryRun, db, created->getUID(), "NEW"));
    CNOLDsgnDiffPair* pair = nullptr;
    EXPECT_TRUE(runCreateDiffPairFunc(&data, &dryRun, db, nullObjectUID, pair));
    EXPECT_TRUE(runSetNameFunc(&data, &dryRun, db, pair->getUID(), "P"));
    EXPECT_EQ(lockInterceptor.getCollectedCount(), 2u);
    // Erasing N3 collects its record once more, so the count becomes 3.
    EXPECT_TRUE(runEraseFunc(&data, &dryRun, db, net->getUID()));
    EXPECT_EQ(lockInterceptor.getCollectedCount(), 3u);
    // Nothing reached the database during the dry run.
    EXPECT_EQ(hostNetLabel(n3), "N3");
    EXPECT_FALSE(hostNetGlobal(n3));

    // Locking takes every collected record: N3 and OUT are held, D3 was never collected and stays
    // free.
    EXPECT_TRUE(lockInterceptor.lock());
    EXPECT_TRUE(lockInterceptor.isLocked());
    OtherClient other(*this);
    EXPECT_FALSE(other.hold(n3));
    EXPECT_FALSE(other.hold(out));
    EXPECT_TRUE(other.hold(d3));
    // Releasing the locker frees the records for other sessions.
    lockInterceptor.releaseLocker();
    EXPECT_FALSE(lockInterceptor.isLocked());
    EXPECT_TRUE(other.hold(out));
}

// Records named again after others, many times over: each is still collected once (and once more erased), and
// all of them are locked.
TEST_F(InterceptorTest, RecordsNamedAgainAfterOthersAreCollectedOnce) {
    CNOLDataFunc::setSrcUpdateAllowed(false);
    // One hundred rounds alternate between the net and the port, so each record comes up again
    // after the other 100 times.
    for (int round = 0; round < 100; ++round) {
        EXPECT_TRUE(runSetGlobalFunc(&data, &dryRun, db, net->getUID(), round % 2 == 0));
        EXPECT_TRUE(runSetSlotTypeFunc(&data, &dryRun, db, port->getUID(),
                                       round % 2 == 0 ? CNOLDsgnSlot::SLOT_INPUT : CNOLDsgnSlot::SLOT_OUTPUT));
    }
    // Still only two records collected, one for N3 and one for OUT.
    EXPECT_EQ(lockInterceptor.getCollectedCount(), 2u);
    EXPECT_TRUE(runSetNameFunc(&data, &dryRun, db, net->getUID(), "N8"));
    EXPECT_TRUE(runEraseFunc(&data, &dryRun, db, net->getUID()));
    EXPECT_TRUE(runSetSlotTypeFunc(&data, &dryRun, db, port->getUID(), CNOLDsgnSlot::SLOT_INPUT));
    // The rename of N3 adds nothing; its erase adds one; the port adds nothing, so the count is 3.
    EXPECT_EQ(lockInterceptor.getCollectedCount(), 3u);

    EXPECT_TRUE(lockInterceptor.lock());
    OtherClient other(*this);
    EXPECT_FALSE(other.hold(n3));
    EXPECT_FALSE(other.hold(out));
}

TEST_F(InterceptorTest, LockFailsWhileAnotherSessionHoldsACollectedRecord) {
    CNOLDataFunc::setSrcUpdateAllowed(false);
    // N3 and OUT are collected before another session takes N3.
    EXPECT_TRUE(runSetNameFunc(&data, &dryRun, db, net->getUID(), "N8"));
    EXPECT_TRUE(runSetSlotTypeFunc(&data, &dryRun, db, port->getUID(), CNOLDsgnSlot::SLOT_INPUT));
    OtherClient other(*this);
    ASSERT_TRUE(other.hold(n3));
    // Locking fails because N3 is held elsewhere.
    EXPECT_FALSE(lockInterceptor.lock());
    // All or none: the port's record was not taken either.
    OtherClient third(*this);
    EXPECT_TRUE(third.hold(out));
    third.release();
    // Refused, it stays locked: a second lock answers at once, and notices collect nothing.
    EXPECT_TRUE(lockInterceptor.isLocked());
    EXPECT_TRUE(lockInterceptor.lock());
    // While refused and still locked, a new notice on the bus adds no record: the count stays 2.
    EXPECT_TRUE(runSetNameFunc(&data, &dryRun, db, bus->getUID(), "E[3:0]"));
    EXPECT_EQ(lockInterceptor.getCollectedCount(), 2u);

    // Released, it locks the records still collected once the other session lets go.
    lockInterceptor.releaseLocker();
    other.release();
    EXPECT_TRUE(lockInterceptor.lock());
    // reset unlocks and empties the collected records.
    lockInterceptor.reset();
    EXPECT_FALSE(lockInterceptor.isLocked());
    EXPECT_EQ(lockInterceptor.getCollectedCount(), 0u);
}

TEST_F(InterceptorTest, DryRunOfCreationsOnlyLocksNothing) {
    CNOLDataFunc::setSrcUpdateAllowed(false);
    CNOLDsgnNet* created = nullptr;
    // A dry run of creations only collects nothing, and locking nothing succeeds.
    EXPECT_TRUE(runCreateNetFunc(&data, &dryRun, db, nullObjectUID, created));
    EXPECT_EQ(lockInterceptor.getCollectedCount(), 0u);
    EXPECT_TRUE(lockInterceptor.lock());
}

TEST_F(InterceptorTest, ErasedObjectGetsItsRecordBackAfterTheDryRunIsUndone) {
    CNOLDataFunc::setSrcUpdateAllowed(false);
    const CNOLObjectUID uid = net->getUID();
    history.beginGroup();
    // The erase is recorded in a group so undo can revive the net after the refresh.
    EXPECT_TRUE(runEraseFunc(&data, &dryRun, db, uid));
    history.endGroup();
    // The silent refresh frees the erased net; undoing makes a new net under its identity, without a record.
    data.Refresh(true);
    history.undo();
    CNOLDsgnNet* revived = CNOLDsgnNet::isType.cast(data.getObject(uid));
    ASSERT_NE(revived, nullptr);
    EXPECT_TRUE(revived->getUIDSrc().IsEmpty());
    // finish gives the revived net its record N3 back.
    eraseInterceptor.finish();
    EXPECT_EQ(revived->getUIDSrc(), n3);
}

// Erased, revived and erased again before the dry run ends: each object gets back the record of its first erase
// (the second found it unbound), whatever the order the objects were erased in.
TEST_F(InterceptorTest, ObjectErasedTwiceGetsTheRecordOfItsFirstErase) {
    CNOLDataFunc::setSrcUpdateAllowed(false);
    const CNOLObjectUID netUid = net->getUID();
    const CNOLObjectUID busUid = bus->getUID();
    // The net's UID sorts before the bus's, so erasing the bus first runs the erases against UID
    // order.
    ASSERT_LT(netUid, busUid);
    // Each object is erased, refreshed away and revived by undo once, bus first and then net.
    for (const CNOLObjectUID& uid : {busUid, netUid}) {
        history.beginGroup();
        EXPECT_TRUE(runEraseFunc(&data, &dryRun, db, uid));
        history.endGroup();
        data.Refresh(true);
        history.undo();
    }
    // The net goes through a second erase, refresh and undo; that erase finds it without a record.
    history.beginGroup();
    EXPECT_TRUE(runEraseFunc(&data, &dryRun, db, netUid));
    history.endGroup();
    data.Refresh(true);
    history.undo();

    CNOLDsgnNet* revivedNet = CNOLDsgnNet::isType.cast(data.getObject(netUid));
    CNOLDsgnBus* revivedBus = CNOLDsgnBus::isType.cast(data.getObject(busUid));
    ASSERT_NE(revivedNet, nullptr);
    ASSERT_NE(revivedBus, nullptr);
    EXPECT_TRUE(revivedNet->getUIDSrc().IsEmpty());
    // finish gives each object the record of its first erase: N3 for the net and the bus's own
    // record for the bus.
    eraseInterceptor.finish();
    EXPECT_EQ(revivedNet->getUIDSrc(), n3);
    EXPECT_EQ(revivedBus->getUIDSrc(), busD);
}

} // namespace
} // namespace NOL::TEST
