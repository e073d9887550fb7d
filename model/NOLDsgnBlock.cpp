/*
 * Keeps one design block's contents in memory and mirrors each edit into the database before
 * memory changes. Contents, name and top-level mark are written through adapterFor, which looks up
 * the block adapter for the block's editor type in its data provider's own map or, when that
 * provider has none, in the process-wide map; no adapter means the edit stays in memory.
 * BlockMember classifies an object in one visit so connectObj and disconnectObj can pick the
 * matching adapter call, and Impl holds the nine member sets registered in the base object map.
 * Lock, Unlock and setAsAlterableBy reach the database block record directly, and the checks here
 * throw CNOLDataLayerError, mostly through fail.
 */
#include "model/NOLDsgnBlock.h"

#include "datastore/NOLData.h"
#include "datastore/NOLDataLayerError.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLFindConnected.h"
#include "model/NOLQueryVisitors.h"
#include "model/NOLSrcUIDManagerCache.h"
#include "model/NOLTypePredicates.h"

#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace NOL::NOLDATALAYER {
namespace {

using DBADAPTERS::IDBAdapterBlk;

// The adapter maps: one per data provider with an open project, and the process-wide one for blocks whose provider
// registered none. Replaced by project open and close; read by blocks writing through.
std::mutex& adaptersMutex() {
    // One mutex guards both the process-wide map and the per-provider maps, so registration at
    // project open or close never races a lookup.
    static std::mutex mutex;
    return mutex;
}

// The fallback map, used by every provider that has no entry in providerAdapters.
CNOLDsgnBlock::DBAdapters& adapters() {
    static CNOLDsgnBlock::DBAdapters map;
    return map;
}

// Keyed by the data provider's address; an entry exists only while its map is non-empty, since
// registering an empty map erases it.
std::map<const CNOLData*, CNOLDsgnBlock::DBAdapters>& providerAdapters() {
    static std::map<const CNOLData*, CNOLDsgnBlock::DBAdapters> maps;
    return maps;
}

// The provider's own map wins outright: if it exists but lacks the editor type, the result is null
// and the process-wide map is not consulted. Example: provider P registered only a drawn-editor
// adapter; a block of P with another editor type gets null and writes nothing, even when the
// process-wide map has that type.
IDBAdapterBlk* adapterFor(const CNOLData* provider, CNOLDsgnObj::enumEditorType type) {
    const std::lock_guard<std::mutex> lock(adaptersMutex());
    const auto own = providerAdapters().find(provider);
    const CNOLDsgnBlock::DBAdapters& map = own == providerAdapters().end() ? adapters() : own->second;
    const auto it = map.find(type);
    return it == map.end() ? nullptr : it->second;
}

// Every error of this file goes through here; the block's source index, when given, becomes the
// only entry of the error's path, and a null index leaves the path empty.
[[noreturn]] void fail(std::int32_t code, const std::string& message, const std::string& detail,
                       const Quarry::Index* index) {
    SrcUIDPath path;
    if (index)
        path.second.Add(*index);
    throw CNOLDataLayerError(code, message, detail, path, SEVERITY_ERROR, false);
}

// The kinds a block treats differently, found with one visit, each with the object as the type its adapter
// operation takes.
class BlockMember : public CNOLDsgnObjVoyager {
public:
    // The kind stays OTHER for an object whose type has no override below.
    enum Kind { OTHER, NET, BUS, PORT, DIFF_PAIR, INSTANCE, DEFINITION };

    // The visit happens in the constructor, so the fields are filled as soon as the object exists.
    explicit BlockMember(CNOLDsgnObj* object) { object->acceptVoyager(this); }

    using CNOLDsgnObjVoyager::acceptObject;
    void acceptObject(CNOLDsgnNet* o) override {
        take(NET, o);
        net = o;
    }
    void acceptObject(CNOLDsgnBus* o) override { take(BUS, o); }
    void acceptObject(CNOLDsgnPort* o) override {
        take(PORT, o);
        port = o;
    }
    // A differential pair sets only the kind; source stays null, and no adapter call below uses
    // it.
    void acceptObject(CNOLDsgnDiffPair*) override { kind = DIFF_PAIR; }
    // FUBs, FPGAs and components pass through the CNOLDsgnSymbol parameter of instance, so addComp
    // and setChildBlock receive them as symbols.
    void acceptObject(CNOLDsgnFub* o) override { instance(o); }
    void acceptObject(CNOLDsgnSymbol* o) override { instance(o); }
    void acceptObject(CNOLDsgnFPGA* o) override { instance(o); }
    void acceptObject(CNOLDsgnComp* o) override { instance(o); }
    void acceptObject(CNOLDsgnFubDef* o) override { take(DEFINITION, o); }
    void acceptObject(CNOLDsgnSymbolDef* o) override { take(DEFINITION, o); }
    void acceptObject(CNOLDsgnFPGADef* o) override { take(DEFINITION, o); }
    void acceptObject(CNOLDsgnCompDef* o) override { take(DEFINITION, o); }

    Kind kind = OTHER;
    CNOLDsgnSrcObj* source = nullptr;
    CNOLDsgnNet* net = nullptr;
    CNOLDsgnPort* port = nullptr;
    CNOLDsgnSymbol* symbol = nullptr;

private:
    // source is what the remove calls and addBus take; net, port and symbol are kept apart for the
    // add calls that need those narrower types.
    void take(Kind k, CNOLDsgnSrcObj* o) {
        kind = k;
        source = o;
    }
    void instance(CNOLDsgnSymbol* o) {
        take(INSTANCE, o);
        symbol = o;
    }
};

} // namespace

class CNOLDsgnBlock::Impl : public CNOLSmallObject {
public:
    explicit Impl(CNOLDsgnBlock* owner) : m_owner(owner) {}

    // The nine kinds a block takes, in their fixed order, each with its set.
    void registerSets(CNOLObjListMap& map) {
        // Each type's objects are later filed into the set registered here for that type.
        const std::pair<const CNOLObjectType*, CNOLDsgnObjSet*> kinds[] = {
            {&CNOLDsgnComp::isType, &m_comps},        {&CNOLDsgnFub::isType, &m_fubs},
            {&CNOLDsgnSymbol::isType, &m_symbols},    {&CNOLDsgnFPGA::isType, &m_fpgas},
            {&CNOLDsgnNet::isType, &m_nets},          {&CNOLDsgnPort::isType, &m_ports},
            {&CNOLDsgnBus::isType, &m_buses},         {&CNOLDsgnAttr::isType, &m_attrs},
            {&CNOLDsgnDiffPair::isType, &m_diffPairs}};
        for (const auto& [kind, set] : kinds)
            map.addList(*kind, set);
    }

    // Everything but the lock, filed again under the kinds of the receiving block's map.
    void copyFrom(const Impl& other, CNOLObjListMap& map) {
        // Clearing first keeps earlier contents out of the copy; m_lockHolder is left alone, so a
        // copy never holds the source's database lock.
        for (CNOLDsgnObjSet* set :
             {&m_comps, &m_fubs, &m_symbols, &m_fpgas, &m_nets, &m_ports, &m_buses, &m_attrs, &m_diffPairs})
            set->clear();
        // addObject files each object by its UID type into the set this block registered, not the
        // source's set, which needs registerSets to have run on this map first.
        for (const CNOLDsgnObjSet* set :
             {&other.m_comps, &other.m_fubs, &other.m_symbols, &other.m_fpgas, &other.m_nets, &other.m_ports,
              &other.m_buses, &other.m_attrs, &other.m_diffPairs})
            for (CNOLDsgnObj* object : *set)
                map.addObject(object->getUID().getType(), object);
        m_instanceObjects = other.m_instanceObjects;
        m_topBlock = other.m_topBlock;
    }

    CNOLDsgnBlock* m_owner;
    // The locked database block while this client holds the block locked; its destruction ends the lock.
    CNOLLockHolder<Quarry::IBlock> m_lockHolder;
    CNOLDsgnObjSet m_comps, m_fubs, m_symbols, m_fpgas, m_nets, m_ports, m_buses, m_attrs, m_diffPairs;
    // Instances whose child block is this one; not registered with the object map, so it is kept
    // apart from the connected sets.
    CNOLDsgnObjSet m_instanceObjects;
    bool m_topBlock = false;
};

// registerSets needs m_impl built, so it runs in the body after base and member initialisation.
CNOLDsgnBlock::CNOLDsgnBlock(CNOLData* data) : CNOLDsgnSrcObj(isType, data), m_impl(std::make_unique<Impl>(this)) {
    m_impl->registerSets(getObjectsMap());
}

// Registering this block's own sets before copying lets every copied object land in the copy's
// sets.
CNOLDsgnBlock::CNOLDsgnBlock(const CNOLDsgnBlock& other) : CNOLDsgnSrcObj(other), m_impl(std::make_unique<Impl>(this)) {
    m_impl->registerSets(getObjectsMap());
    m_impl->copyFrom(*other.m_impl, getObjectsMap());
}

// The map is emptied before copyFrom so no object of the old contents survives in it.
CNOLDsgnBlock& CNOLDsgnBlock::operator=(const CNOLDsgnBlock& other) {
    if (this != &other) {
        CNOLDsgnSrcObj::operator=(other);
        getObjectsMap().clearAllObjects();
        m_impl->copyFrom(*other.m_impl, getObjectsMap());
    }
    return *this;
}

CNOLDsgnBlock::~CNOLDsgnBlock() = default;

// Replaces the whole fallback map; providers with their own entry are unaffected.
void CNOLDsgnBlock::setDBAdapters(const DBAdapters& map) {
    const std::lock_guard<std::mutex> lock(adaptersMutex());
    adapters() = map;
}

CNOLDsgnBlock::DBAdapters CNOLDsgnBlock::getDBAdapters() {
    const std::lock_guard<std::mutex> lock(adaptersMutex());
    return adapters();
}

void CNOLDsgnBlock::setDBAdapters(const CNOLData* provider, const DBAdapters& map) {
    const std::lock_guard<std::mutex> lock(adaptersMutex());
    // An empty map removes the entry, so that provider's blocks fall back to the process-wide map
    // from then on.
    if (map.empty())
        providerAdapters().erase(provider);
    else
        providerAdapters()[provider] = map;
}

CNOLDsgnBlock::DBAdapters CNOLDsgnBlock::getDBAdapters(const CNOLData* provider) {
    const std::lock_guard<std::mutex> lock(adaptersMutex());
    const auto it = providerAdapters().find(provider);
    // Returns a copy; an unregistered provider gets an empty map, not the fallback.
    return it == providerAdapters().end() ? DBAdapters() : it->second;
}

Quarry::BitContainerT<Quarry::EBlockType> CNOLDsgnBlock::getBlockTypeFor(enumEditorType type) {
    // Only the drawn editor adds eBlockDrawn to the logical type; every other editor type gets the
    // logical type alone.
    if (type == EDITOR_DRAWN)
        return {Quarry::eBlockLogical, Quarry::eBlockDrawn};
    return {Quarry::eBlockLogical};
}

void CNOLDsgnBlock::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnBlock::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

void CNOLDsgnBlock::setParent(CNOLDsgnObj* parent) {
    // A non-design parent is dropped silently, with no error and no database write.
    if (parent && !CNOLDsgnDesign::isType(parent))
        return;
    reparentInMemory(parent);
}

void CNOLDsgnBlock::connectObj(CNOLDsgnObj* object) {
    // A null or already connected object is ignored, so a repeated connect neither writes nor
    // throws.
    if (!object || isConnect(object->getUID()))
        return;
    const bool writing = getSrcUpdate();
    BlockMember member(object);
    const Quarry::Index index = getUIDSrc();
    // Made only for an error: a block takes each new net, bus and instance through here.
    const auto what = [object] { return getDsgnObjTypeName(object) + " " + object->getName(); };

    // A second net, port or bus of one name on one block is refused while editing; loading and database events
    // take what the database holds.
    if (writing && object->getParent()) {
        CNOLData* data = getDataProvider();
        const CNOLDsgnObj* parent = object->getParent();
        const std::string& name = object->getName();
        const CNOLDsgnObj* twin = nullptr;
        // Looks on the object's own parent for another object of this kind with the same name.
        // Example: the parent already holds net CLK and a second net CLK arrives; twin is the
        // first one, not the object, so 101 is thrown before anything is written.
        if (member.kind == BlockMember::NET)
            twin = findConnectedByName<CNOLDsgnNet>(data, parent, name);
        else if (member.kind == BlockMember::PORT)
            twin = findConnectedByName<CNOLDsgnPort>(data, parent, name);
        else if (member.kind == BlockMember::BUS)
            twin = findConnectedByName<CNOLDsgnBus>(data, parent, name);
        if (twin && twin != object)
            fail(101, MSG_CANNOT_CREATE_DUPLICATED_OBJECT + what(), LBL_BLOCK + getName(), &index);
    }

    // The member takes this block's editor type before any write; the adapter itself is chosen by
    // the block's type below.
    object->setAsAlterableBy(isAlterableBy());

    // Ownership is compared by UID, not by pointer.
    const bool owned = object->getParent() && object->getParent()->getUID() == getUID();
    // Definitions and any other kind skip the ownership test on connect.
    switch (member.kind) {
    case BlockMember::NET:
    case BlockMember::BUS:
    case BlockMember::PORT:
    case BlockMember::DIFF_PAIR:
    case BlockMember::INSTANCE:
        if (!owned)
            fail(329, MSG_OBJECT_HAS_ANOTHER_PARENT + what(), LBL_BLOCK + getName(), &index);
        break;
    default:
        break;
    }
    if (writing) {
        // Differential pairs and definitions are connected in memory only; no adapter call covers
        // them here.
        if (IDBAdapterBlk* adapter = adapterFor(getDataProvider(), isAlterableBy())) {
            if (member.kind == BlockMember::NET)
                adapter->addNet(this, member.net);
            else if (member.kind == BlockMember::BUS)
                adapter->addBus(this, member.source);
            else if (member.kind == BlockMember::PORT)
                adapter->addPort(this, member.port);
            else if (member.kind == BlockMember::INSTANCE)
                adapter->addComp(this, member.symbol);
        }
    }
    // The adapter may already have written by now; a failed memory connect throws 102 without
    // undoing that write.
    if (!connectByKind(object))
        fail(102, MSG_CANNOT_CONNECT, LBL_BLOCK, nullptr);
}

void CNOLDsgnBlock::disconnectObj(CNOLDsgnObj* object) {
    if (!object || !isConnect(object->getUID()))
        return;
    const bool writing = getSrcUpdate();
    BlockMember member(object);
    const Quarry::Index index = getUIDSrc();

    // Unlike connect, definitions are tested for ownership here too, along with every other
    // classified kind.
    if (member.kind != BlockMember::OTHER) {
        if (!object->getParent() || object->getParent()->getUID() != getUID())
            fail(329, MSG_OBJECT_HAS_ANOTHER_PARENT + getDsgnObjTypeName(object) + " " + object->getName(),
                 LBL_BLOCK + getName(), &index);
    }
    if (writing) {
        // A definition is removed with removeComp, like an instance; differential pairs get no
        // remove call.
        if (IDBAdapterBlk* adapter = adapterFor(getDataProvider(), isAlterableBy())) {
            if (member.kind == BlockMember::NET)
                adapter->removeNet(this, member.source);
            else if (member.kind == BlockMember::BUS)
                adapter->removeBus(this, member.source);
            else if (member.kind == BlockMember::PORT)
                adapter->removePort(this, member.source);
            else if (member.kind == BlockMember::INSTANCE || member.kind == BlockMember::DEFINITION)
                adapter->removeComp(this, member.source);
        }
    }
    if (member.kind == BlockMember::INSTANCE || member.kind == BlockMember::DEFINITION) {
        // The component's pins and attributes go with it, in memory too; they stay in its own sets until the
        // provider frees them at the next refresh.
        CNOLData* data = getDataProvider();
        // Pins lose their parent and, when a provider exists, are erased from it; without a
        // provider they are only detached. Attributes are erased but keep their parent.
        for (CNOLDsgnObj* pin : connectedOf(object, CNOLDsgnPin::isType)) {
            pin->setParent(nullptr);
            if (data)
                data->eraseObject(pin->getUID());
        }
        for (CNOLDsgnObj* attribute : connectedOf(object, CNOLDsgnAttr::isType))
            if (data)
                data->eraseObject(attribute->getUID());
    }
    // Runs after the adapter call and the erasures, so a 102 here leaves those done.
    if (!disconnectByKind(object))
        fail(102, MSG_CANNOT_DISCONNECT, LBL_BLOCK, nullptr);
}

void CNOLDsgnBlock::setName(const std::string& name) {
    // Adapter first: if it throws, renameInMemory never runs and the old name stays.
    if (getSrcUpdate())
        if (IDBAdapterBlk* adapter = adapterFor(getDataProvider(), isAlterableBy()))
            adapter->setName(this, name);
    renameInMemory(name);
}

void CNOLDsgnBlock::Lock(enumLockType type) {
    // The base lock is taken first; the test below reads back whether it took effect.
    CNOLDsgnObj::Lock(type);
    // Follows the settled rule on lock type 2: only this client's lock takes the record, the block's included.
    if (type != LOCK_THIS_CLIENT || isLocked() != type || !getSrcUpdate())
        return;
    // Reached only for a this-client lock that took effect with write-through on; every other case
    // keeps the in-memory lock alone.
    const Quarry::Index index = getUIDSrc();
    const std::string what = getName() + " " + isType.getName();
    Quarry::ContainerT<const Quarry::IBlock> record;
    const Quarry::Result read = getSrcUIDManager()->GetBlock(record, index);
    if (!read || !record.IsValid()) {
        // Rolls back the base lock for a record that cannot be read, as for a refused lock below.
        Unlock(type);
        fail(202, MSG_CANNOT_READ_OBJECTS_FROM_QUARRY_UID_MANAGER + what, "", &index);
    }
    Quarry::MutableContainerT<Quarry::IBlock> locked;
    const Quarry::Result result = Quarry::LockerT<Quarry::IBlock>::Lock(record, locked);
    if (!result || !locked.IsValid()) {
        // Refused by the database: no "locked by this client" mark may stay behind.
        Unlock(type);
        fail(203, MSG_OBJECT_CANNOT_BE_CREATED + what, "", &index);
    }
    // The database lock lasts as long as m_lockHolder holds this record; Unlock and destruction
    // end it.
    m_impl->m_lockHolder = std::move(locked);
}

void CNOLDsgnBlock::Unlock(enumLockType type) {
    // An Unlock for a type other than the one held does nothing.
    if (isLocked() != type)
        return;
    CNOLDsgnObj::Unlock(type);
    if (getSrcUpdate())
        m_impl->m_lockHolder.reset();
}

void CNOLDsgnBlock::setAsAlterableBy(enumEditorType type) {
    if (getSrcUpdate()) {
        const Quarry::Index index = getUIDSrc();
        const std::string what = getName() + " " + isType.getName();
        const std::string detail = LBL_BLOCK + getName();
        Quarry::MutableContainerT<Quarry::IBlock> record;
        static const int notFound = 202;
        static const int notWritten = 208;
        CNOLData* data = getDataProvider();
        // Without a provider a failure result is built so that the check reports 202 like a
        // missing record.
        const Quarry::Result found =
            data ? data->getSrcUIDManagerCache().getMutableBlock(record, index)
                 : Quarry::Result::Failure(Quarry::eErrorDesign, 0, "the block belongs to no data provider");
        checkQuarryResult(found, record.IsValid(), &notFound, MSG_OBJECT_CANNOT_BE_CREATED + what, detail, index);
        // Example: EDITOR_DRAWN writes eBlockLogical with eBlockDrawn; any other editor type
        // writes eBlockLogical alone.
        const Quarry::Result written = record->SetType(getBlockTypeFor(type));
        checkQuarryResult(written, true, &notWritten, MSG_CANNOT_CONVERT_TYPE + what, detail, index);
    }
    // The in-memory editor type changes only after both database steps succeeded.
    CNOLDsgnObj::setAsAlterableBy(type);
}

void CNOLDsgnBlock::connectInstanceObj(CNOLDsgnObj* object) {
    // Anything not recognised as an instance is ignored without error.
    if (!object || !CNOLIsInstance(object))
        return;
    if (getSrcUpdate()) {
        BlockMember member(object);
        // The adapter is picked by the instance's editor type, not the block's.
        if (IDBAdapterBlk* adapter = adapterFor(getDataProvider(), object->isAlterableBy()))
            adapter->setChildBlock(this, member.symbol);
    }
    m_impl->m_instanceObjects.insert(object);
    // Marked modified on every call, even when the instance was already held.
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnBlock::disconnectInstanceObj(CNOLDsgnObj* object) {
    // Writes nothing to the database; marked modified only when an instance was actually removed.
    if (m_impl->m_instanceObjects.erase(object) != 0)
        setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnBlock::getInstanceObj(CNOLDsgnObjIters& range) const {
    range.assign(m_impl->m_instanceObjects);
}

bool CNOLDsgnBlock::isTopBlock() const {
    return m_impl->m_topBlock;
}

void CNOLDsgnBlock::setAsTopBlock(bool topBlock) {
    // Adapter first, so a throw leaves the flag unchanged; the block is not marked modified either
    // way.
    if (getSrcUpdate())
        if (IDBAdapterBlk* adapter = adapterFor(getDataProvider(), isAlterableBy()))
            adapter->setAsTopLevel(this, topBlock);
    m_impl->m_topBlock = topBlock;
}

} // namespace NOL::NOLDATALAYER
