/*
 * Carries block edits from design objects into the design database. Each public call finds the
 * block's locked record through the provider's record cache, makes one block call and passes every
 * result to check with an error code, a message, a detail naming the block and the block's index.
 * An add call follows a fixed order: add the record, make a guard with addedToBlock, read the new
 * index, bind it in the guard, put the write container in the cache, give the index to the object,
 * make any follow-up call, and keep the guard last. The remove calls share Impl::remove, and Impl
 * holds nothing but the provider pointer.
 */
#include "datastore/NOLQuarryAdapterBlk.h"

#include "datastore/NOLAddedRecord.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataHelpers.h"
#include "datastore/NOLDataLayerError.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnSlot.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLQueryVisitors.h"
#include "model/NOLSrcUIDManagerCache.h"

namespace NOL::DBADAPTERS {

using namespace NOL::NOLDATALAYER;

namespace {

// ---- model reads and writes ------------------------------------------------------------------------------------

// The instance's definition, null when it has none.
const CNOLDsgnSrcObj* definitionOf(const CNOLDsgnSymbol* instance) {
    // getDefinition fills an out parameter; starting it at null makes the function return null if
    // the call leaves it unset.
    CNOLDsgnSymbol* definition = nullptr;
    instance->getDefinition(definition);
    return definition;
}

// The database pin type of the port's direction; a direction without one (unset) writes "any".
Quarry::EPinType portPinType(const CNOLDsgnSlot* port) {
    CNOLDsgnSlot::enumSlotType direction = CNOLDsgnSlot::SLOT_MAX;
    port->getTypeSlot(direction);
    Quarry::EPinType type = Quarry::ePinAny;
    // A direction the map lacks gives ePinAny, and type is preset to ePinAny as well, so both
    // paths fall back to the same value.
    if (!CNOLDsgnSlot::dirNOL2Quarry.lookup(direction, type))
        return Quarry::ePinAny;
    return type;
}

// Takes the code by value and passes its address, so callers can give a plain constant such as 207
// where checkQuarryResult wants a pointer.
void check(const Quarry::Result& result, bool ok, int code, const std::string& message, const std::string& detail,
           const Quarry::Index& index) {
    checkQuarryResult(result, ok, &code, message, detail, index);
}

// "name kind": the object part of the composed messages.
std::string nameAndKind(const CNOLDsgnObj* object) {
    // For example, a net named CLK gives "CLK " followed by the name getDsgnObjTypeName returns,
    // appended to the message constants.
    return object->getName() + " " + getDsgnObjTypeName(object);
}

std::string blockDetail(const CNOLDsgnSrcObj* block) {
    return LBL_BLOCK + block->getName();
}

// The guard of a record just added to a block: before the record is removed, the cache lets go of it, the object
// gives its index back and the adding's write container lets go of its lock.
template <class Record>
CNOLAddedRecord<Quarry::IBlock> addedToBlock(CNOLData* data, const Quarry::MutableContainerT<Quarry::IBlock>& block,
                                             Quarry::MutableContainerT<Record>& added,
                                             CNOLAddedRecord<Quarry::IBlock>::Remove remove, CNOLDsgnSrcObj* object) {
    // The lambda holds added by reference, so added must outlive the guard; every caller declares
    // added before the guard, and locals are destroyed in reverse order.
    return CNOLAddedRecord<Quarry::IBlock>(data, block, added, remove,
                                           [data, &added, object](const Quarry::Index& index) {
                                               data->getSrcUIDManagerCache().remove(index);
                                               // Only an index the object still holds is cleared,
                                               // so an object already bound to another record keeps
                                               // its binding.
                                               if (object->getUIDSrc() == index)
                                                   object->setUIDSrc(Quarry::Index());
                                               // Replacing the container with an empty one is what
                                               // lets go of the added record's write lock before
                                               // the record is removed.
                                               added = Quarry::MutableContainerT<Record>();
                                           });
}

} // namespace

class CQuarryAdapterBlk::Impl {
public:
    explicit Impl(CNOLData* data) : m_data(data) {}

    CNOLSrcUIDManagerCache& cache() const { return m_data->getSrcUIDManagerCache(); }

    // The block's locked record from the record cache, or the error of the calling step.
    Quarry::MutableContainerT<Quarry::IBlock> findBlock(const CNOLDsgnSrcObj* block, int code,
                                                        const std::string& message) const {
        // The message is captured by reference; the lambda is called only inside this call, while
        // message is still alive.
        return findBlockWith(block, code, [&message] { return message; });
    }
    // The same with the error's message made only when it is thrown.
    template <class MakeMessage>
    Quarry::MutableContainerT<Quarry::IBlock> findBlockWith(const CNOLDsgnSrcObj* block, int code,
                                                            const MakeMessage& message) const {
        Quarry::MutableContainerT<Quarry::IBlock> record;
        const Quarry::Result found = cache().getMutableBlock(record, block->getUIDSrc());
        // check runs only on failure, so message() is built only when an error is reported;
        // record.IsValid() is passed so that an empty container counts as failure even when the
        // cache call succeeded.
        if (!found || !record.IsValid())
            check(found, record.IsValid(), code, message(), blockDetail(block), block->getUIDSrc());
        return record;
    }

    // Removes the object's record from the block's record; the cache forgets it first.
    template <class Remove>
    void remove(CNOLDsgnSrcObj* block, CNOLDsgnSrcObj* object, Remove removeCall) const {
        // A null block or object does nothing, as in every public call.
        if (!block || !object)
            return;
        const std::string notDeleted = MSG_OBJECT_CANNOT_BE_DELETED + nameAndKind(object);
        // A missing block is reported here with 203, where the add calls use 202.
        Quarry::MutableContainerT<Quarry::IBlock> record = findBlock(block, 203, notDeleted);
        const Quarry::Index index = object->getUIDSrc();
        // The cache lets go of the record and the write container it kept before the block removes
        // the record, and it does so even when the removal then fails.
        cache().remove(index);
        // ok is true, so only the removal call's result decides whether check reports an error.
        check(removeCall(*record, index), true, 210, notDeleted, blockDetail(block), block->getUIDSrc());
    }

    CNOLData* m_data;
};

CQuarryAdapterBlk::CQuarryAdapterBlk(CNOLData* data) : m_impl(new Impl(data)) {}

CQuarryAdapterBlk::~CQuarryAdapterBlk() {
    delete m_impl;
}

void CQuarryAdapterBlk::addNet(CNOLDsgnSrcObj* block, CNOLDsgnNet* net) {
    if (!block || !net)
        return;
    // The error texts are made only when one is thrown: this runs for each net a block is given.
    const auto notCreated = [net] { return MSG_OBJECT_CANNOT_BE_CREATED + nameAndKind(net); };
    // The block's index is read once and serves as the index of every error below.
    const Quarry::Index blockIndex = block->getUIDSrc();
    Quarry::MutableContainerT<Quarry::IBlock> record = m_impl->findBlockWith(block, 202, notCreated);

    Quarry::MutableContainerT<Quarry::INet> added;
    // The net record is made under the object's name with the signal and connectivity kinds.
    Quarry::Result result = record->AddNet(added, net->getName(), {Quarry::eNetSignal, Quarry::eNetConnectivity});
    // Same guarded form as findBlockWith: notCreated runs only when AddNet failed or left added
    // empty.
    if (!result || !added.IsValid())
        check(result, added.IsValid(), 207, notCreated(), blockDetail(block), blockIndex);
    // The guard is made as soon as the record exists and before its index is read, so every later
    // check happens with it in place.
    auto adding = addedToBlock(m_impl->m_data, record, added, &Quarry::IBlock::RemoveNet, net);
    Quarry::Index index;
    result = added->GetIndex(index);
    if (!result || !added.IsValid())
        check(result, added.IsValid(), 209, MSG_INVALID_QUARRY_INDEX_FOR_OBJECT + nameAndKind(net), blockDetail(block),
              blockIndex);
    // The guard learns the index before the cache and the object do, since its undo step clears
    // both by that index.
    adding.bind(index);
    // The cache keeps the new record's write container under its index; the guard's undo takes it
    // out again by the same index.
    m_impl->cache().insertNet(added, index);
    net->setUIDSrc(index);

    if (net->isGlobal()) {
        result = added->SetGlobal(true);
        check(result, added.IsValid(), 208, MSG_CANNOT_SET_OBJECT_TYPE, LBL_NET + net->getName(), blockIndex);
    }
    // keep is the last step, reached only after every check above.
    adding.keep();
}

void CQuarryAdapterBlk::addBus(CNOLDsgnSrcObj* block, CNOLDsgnSrcObj* bus) {
    if (!block || !bus)
        return;
    // Unlike addNet, the messages are built up front, and the checks below run whether or not the
    // calls failed.
    const std::string notCreated = MSG_OBJECT_CANNOT_BE_CREATED + nameAndKind(bus);
    const std::string detail = blockDetail(block);
    const Quarry::Index blockIndex = block->getUIDSrc();
    Quarry::MutableContainerT<Quarry::IBlock> record = m_impl->findBlock(block, 202, notCreated);

    Quarry::MutableContainerT<Quarry::IBus> added;
    Quarry::Result result = record->AddBus(added, bus->getName());
    // ok is added.IsValid(), so an empty container counts as failure even with a successful
    // result.
    check(result, added.IsValid(), 207, notCreated, detail, blockIndex);
    auto adding = addedToBlock(m_impl->m_data, record, added, &Quarry::IBlock::RemoveBus, bus);
    Quarry::Index index;
    result = added->GetIndex(index);
    check(result, added.IsValid(), 209, MSG_INVALID_QUARRY_INDEX_FOR_OBJECT + nameAndKind(bus), detail, blockIndex);
    adding.bind(index);
    m_impl->cache().insertBus(added, index);
    bus->setUIDSrc(index);
    adding.keep();
}

void CQuarryAdapterBlk::addPort(CNOLDsgnSrcObj* block, CNOLDsgnSlot* port) {
    if (!block || !port)
        return;
    const std::string notCreated = MSG_OBJECT_CANNOT_BE_CREATED + nameAndKind(port);
    const std::string detail = blockDetail(block);
    const Quarry::Index blockIndex = block->getUIDSrc();
    Quarry::MutableContainerT<Quarry::IBlock> record = m_impl->findBlock(block, 202, notCreated);

    Quarry::MutableContainerT<Quarry::IPort> added;
    // The pin type follows the port's direction; a direction missing from dirNOL2Quarry is written
    // as ePinAny.
    Quarry::Result result = record->AddPort(added, port->getName(), portPinType(port));
    check(result, added.IsValid(), 207, notCreated, detail, blockIndex);
    auto adding = addedToBlock(m_impl->m_data, record, added, &Quarry::IBlock::RemovePort, port);
    Quarry::Index index;
    result = added->GetIndex(index);
    check(result, added.IsValid(), 209, MSG_INVALID_QUARRY_INDEX_FOR_OBJECT + nameAndKind(port), detail, blockIndex);
    adding.bind(index);
    m_impl->cache().insertPort(added, index);
    port->setUIDSrc(index);

    // The width is the database's, whatever the port had in memory.
    int width = 0;
    result = added->GetWidth(width);
    // The block label and name form the message here and the port label and name form the detail.
    check(result, added.IsValid(), 319, LBL_BLOCK + block->getName(), LBL_PORT + port->getName(), blockIndex);
    port->setWidth(width);
    adding.keep();
}

void CQuarryAdapterBlk::addComp(CNOLDsgnSrcObj* block, CNOLDsgnSymbol* instance) {
    if (!block || !instance)
        return;
    const std::string what = nameAndKind(instance);
    const std::string notCreated = MSG_OBJECT_CANNOT_BE_CREATED + what;
    const std::string detail = blockDetail(block);
    const Quarry::Index blockIndex = block->getUIDSrc();
    // Read before the block record is fetched; a null definition is carried on and handled below.
    const CNOLDsgnSrcObj* definition = definitionOf(instance);
    Quarry::MutableContainerT<Quarry::IBlock> record = m_impl->findBlock(block, 202, notCreated);

    // Without a definition there is no record to read: the read below fails as for a missing one.
    const Quarry::Index definitionIndex = definition ? definition->getUIDSrc() : Quarry::Index();
    Quarry::ContainerT<const Quarry::IComp> definitionRead;
    // The definition is read twice: the snapshot read decides only the check below, while the
    // cache's mutable record is what AddComp receives.
    block->getSnapshot()->GetCompDefinition(definitionRead, definitionIndex);
    Quarry::MutableContainerT<Quarry::IComp> definitionRecord;
    Quarry::Result result = m_impl->cache().getMutableComp(definitionRecord, definitionIndex);
    // result is the cache call's but ok is the snapshot read's validity, so a failure of either
    // reports error 203.
    check(result, definitionRead.IsValid(), 203, notCreated, detail, blockIndex);

    Quarry::MutableContainerT<Quarry::IComp> added;
    // The definition goes to AddComp read-only through AsConst, though the cache gave it as
    // mutable.
    result = record->AddComp(added, definitionRecord.AsConst(), instance->getName());
    check(result, added.IsValid(), 207, notCreated, detail, blockIndex);
    auto adding = addedToBlock(m_impl->m_data, record, added, &Quarry::IBlock::RemoveComp, instance);
    Quarry::Index index;
    result = added->GetIndex(index);
    check(result, added.IsValid(), 209, MSG_INVALID_QUARRY_INDEX_FOR_OBJECT + what, detail, blockIndex);
    adding.bind(index);
    m_impl->cache().insertComp(added, index);
    instance->setUIDSrc(index);

    Quarry::BitContainerT<Quarry::ECompType> types;
    result = added->GetType(types);
    // This check names the component as detail and carries the new instance's index rather than
    // the block's.
    check(result, added.IsValid(), 316, MSG_CANNOT_GET_OBJECT_TYPE + what, LBL_COMPONENT + instance->getName(), index);
    // The database's type bits become the instance's mask through compTypeMask, replacing whatever
    // type it had.
    instance->setTypeComp(compTypeMask(types));
    adding.keep();
}

void CQuarryAdapterBlk::removeComp(CNOLDsgnSrcObj* block, CNOLDsgnSrcObj* instance) {
    // Each remove passes a lambda calling the matching block member; Impl::remove does the lookup,
    // the cache step and the check.
    m_impl->remove(block, instance,
                   [](Quarry::IBlock& record, const Quarry::Index& index) { return record.RemoveComp(index); });
}

void CQuarryAdapterBlk::removePort(CNOLDsgnSrcObj* block, CNOLDsgnSrcObj* port) {
    m_impl->remove(block, port,
                   [](Quarry::IBlock& record, const Quarry::Index& index) { return record.RemovePort(index); });
}

void CQuarryAdapterBlk::removeBus(CNOLDsgnSrcObj* block, CNOLDsgnSrcObj* bus) {
    m_impl->remove(block, bus,
                   [](Quarry::IBlock& record, const Quarry::Index& index) { return record.RemoveBus(index); });
}

void CQuarryAdapterBlk::removeNet(CNOLDsgnSrcObj* block, CNOLDsgnSrcObj* net) {
    m_impl->remove(block, net,
                   [](Quarry::IBlock& record, const Quarry::Index& index) { return record.RemoveNet(index); });
}

void CQuarryAdapterBlk::setChildBlock(CNOLDsgnSrcObj* block, CNOLDsgnSymbol* instance) {
    if (!block || !instance)
        return;
    const std::string what = nameAndKind(instance);
    const std::string notCreated = MSG_OBJECT_CANNOT_BE_CREATED + what;
    const std::string detail = blockDetail(block);
    const Quarry::Index blockIndex = block->getUIDSrc();
    const CNOLDsgnSrcObj* definition = definitionOf(instance);
    Quarry::MutableContainerT<Quarry::IBlock> record = m_impl->findBlock(block, 202, notCreated);

    Quarry::ContainerT<const Quarry::IComp> definitionRead;
    // As in addComp, an instance without a definition reads with an empty index, and the lock
    // below then fails.
    block->getSnapshot()->GetCompDefinition(definitionRead, definition ? definition->getUIDSrc() : Quarry::Index());
    Quarry::MutableContainerT<Quarry::IComp> definitionRecord;
    // The definition's write lock is taken straight from the snapshot read through LockerT, not
    // through the cache.
    Quarry::Result result = Quarry::LockerT<Quarry::IComp>::Lock(definitionRead, definitionRecord);
    check(result, definitionRecord.IsValid(), 203, notCreated, detail, blockIndex);
    // Only the definition record changes: it names this block's record as its child block.
    result = definitionRecord->SetChildBlock(record.AsConst());
    check(result, definitionRecord.IsValid(), 209, MSG_CANNOT_SET_BLOCK_FOR_COMPOSITE_COMPONENT + what, detail,
          blockIndex);
}

void CQuarryAdapterBlk::setType(CNOLDsgnSrcObj* block, std::int32_t editorType) {
    if (!block)
        return;
    const std::string notConverted = MSG_CANNOT_CONVERT_TYPE + nameAndKind(block);
    Quarry::MutableContainerT<Quarry::IBlock> record = m_impl->findBlock(block, 202, notConverted);
    // The int is cast to the editor type enum and mapped to a database block type by
    // CNOLDsgnBlock.
    const Quarry::Result result =
        record->SetType(CNOLDsgnBlock::getBlockTypeFor(static_cast<CNOLDsgnObj::enumEditorType>(editorType)));
    // ok is true, so only SetType's result decides.
    check(result, true, 208, notConverted, blockDetail(block), block->getUIDSrc());
}

void CQuarryAdapterBlk::setName(CNOLDsgnSrcObj* block, const std::string& name) {
    if (!block)
        return;
    Quarry::MutableContainerT<Quarry::IBlock> record = m_impl->findBlock(block, 202, MSG_CANNOT_RENAME_OBJECT);
    const Quarry::Result result = record->SetName(name);
    check(result, record.IsValid(), 205, MSG_CANNOT_RENAME_OBJECT, blockDetail(block), block->getUIDSrc());
}

void CQuarryAdapterBlk::setAsTopLevel(CNOLDsgnSrcObj* block, bool topLevel) {
    if (!block)
        return;
    Quarry::MutableContainerT<Quarry::IBlock> record = m_impl->findBlock(block, 202, MSG_CANNOT_SET_OBJECT_TYPE);
    const Quarry::Result result = record->SetAsTopLevel(topLevel);
    check(result, record.IsValid(), 208, MSG_CANNOT_SET_OBJECT_TYPE, blockDetail(block), block->getUIDSrc());
}

} // namespace NOL::DBADAPTERS
