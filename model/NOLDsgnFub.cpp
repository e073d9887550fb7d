#include "model/NOLDsgnFub.h"

#include "datastore/NOLData.h"
#include "datastore/NOLDataLayerError.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLFindConnected.h"
#include "model/NOLQueryVisitors.h"

namespace NOL::NOLDATALAYER {
namespace {

// Binds a definition pin to its record through the provider's registry when there is one.
void bindDefinitionPin(CNOLData* data, CNOLDsgnPin* pin, const Quarry::Index& index) {
    if (data)
        data->rebindSource(pin, index);
    else
        pin->setUIDSrc(index);
}

const int duplicateName = 101;
const int recordNotFound = 202;
const int recordNotLocked = 203;
const int nameNotWritten = 205;
const int pinNotCreated = 207;
const int pinIndexNotRead = 209;
const int pinNotDeleted = 210;
const int childBlockNotCleared = 209;
const int anotherParent = 329;

[[noreturn]] void fail(int code, const std::string& message, const std::string& detail, const Quarry::Index& index) {
    SrcUIDPath path;
    path.second.Add(index);
    throw CNOLDataLayerError(code, message, detail, path, SEVERITY_ERROR, false);
}

void check(const Quarry::Result& result, bool ok, const int& code, const std::string& message,
           const std::string& detail, const Quarry::Index& index) {
    checkQuarryResult(result, ok, &code, message, detail, index);
}

} // namespace

// ---- CNOLDsgnFub -------------------------------------------------------------------------------------------------

CNOLDsgnFub::CNOLDsgnFub(CNOLData* data, const CNOLObjectType& type) : CNOLDsgnComp(data, type) {}

CNOLDsgnFub::CNOLDsgnFub(const CNOLDsgnFub& other) = default;

CNOLDsgnFub& CNOLDsgnFub::operator=(const CNOLDsgnFub& other) = default;

CNOLDsgnFub::~CNOLDsgnFub() = default;

void CNOLDsgnFub::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnFub::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

void CNOLDsgnFub::setName(const std::string& name) {
    CNOLDsgnComp::setName(name);
}

// ---- CNOLDsgnFubDef ----------------------------------------------------------------------------------------------

CNOLDsgnFubDef::CNOLDsgnFubDef(CNOLData* data) : CNOLDsgnFub(data, isType) {}

CNOLDsgnFubDef::~CNOLDsgnFubDef() = default;

void CNOLDsgnFubDef::acceptVoyager(CNOLDsgnObjVoyagerConst* voyager) const {
    voyager->acceptObject(this);
}

void CNOLDsgnFubDef::acceptVoyager(CNOLDsgnObjVoyager* voyager) {
    voyager->acceptObject(this);
}

void CNOLDsgnFubDef::setParent(CNOLDsgnObj* parent) {
    if (parent && !CNOLDsgnDesign::isType(parent))
        refuse(102, MSG_CANNOT_SET_OWNER_FOR_OBJECT, LBL_COMPONENT_DEFINITION);
    reparentInMemory(parent);
}

void CNOLDsgnFubDef::connectObj(CNOLDsgnObj* object) {
    if (!object || isConnect(object->getUID()))
        return;
    if (!CNOLDsgnPin::isType(object)) {
        CNOLDsgnComp::connectObj(object);
        return;
    }
    const Quarry::Index index = getUIDSrc();
    const std::string what = getDsgnObjTypeName(object) + " " + object->getName();
    const std::string detail = isType.getName() + getName();
    if (getSrcUpdate()) {
        // Without a provider there is no name cache: the definition's own pins are asked.
        const CNOLDsgnPin* twin = getDataProvider()
                                      ? findConnectedByName<CNOLDsgnPin>(getDataProvider(), this, object->getName())
                                      : findOwnConnectedByName<CNOLDsgnPin>(this, object->getName());
        if (twin && twin != object)
            fail(duplicateName, MSG_CANNOT_CREATE_DUPLICATED_OBJECT + what, detail, index);
    }
    // A definition's pin is made for it: it names the definition as its parent before it is connected.
    if (!object->getParent() || object->getParent()->getUID() != getUID())
        fail(anotherParent, MSG_OBJECT_HAS_ANOTHER_PARENT + what, detail, index);
    if (getSrcUpdate())
        addDatabasePin(object);
    if (!getObjectsMap().addObject(CNOLDsgnPin::isType, object))
        refuse(102, MSG_CANNOT_CONNECT, LBL_COMPONENT);
    addConnectObjUID(object->getUID());
    setPropEditState(EDIT_MODIFIED);
}

void CNOLDsgnFubDef::disconnectObj(CNOLDsgnObj* object) {
    if (!object || !isConnect(object->getUID()))
        return;
    if (!CNOLDsgnPin::isType(object)) {
        if (getSrcUpdate() && CNOLDsgnBlock::isType(object))
            dropDatabaseChildBlock(object);
        CNOLDsgnComp::disconnectObj(object);
        return;
    }
    if (getSrcUpdate())
        removeDatabasePin(object);
    if (!getObjectsMap().removeObject(CNOLDsgnPin::isType, object))
        refuse(102, MSG_CANNOT_DISCONNECT, LBL_COMPONENT);
    removeConnectObjUID(object->getUID());
    setPropEditState(EDIT_MODIFIED);
}

Quarry::ContainerT<const Quarry::IComp> CNOLDsgnFubDef::readDefinitionRecord(const std::string& message,
                                                                             const std::string& detail) const {
    const Quarry::Index index = getUIDSrc();
    // Each call is made before its container is tested: the test must not run before the call fills it.
    Quarry::ContainerT<const Quarry::IComp> definition;
    const Quarry::Result found = getSnapshot()->GetCompDefinition(definition, index);
    check(found, definition.IsValid(), recordNotFound, message, detail, index);
    return definition;
}

Quarry::MutableContainerT<Quarry::IComp> CNOLDsgnFubDef::lockDefinitionRecord(const std::string& message,
                                                                              const std::string& detail) const {
    return lockDefinitionRecord(readDefinitionRecord(message, detail), message, detail);
}

Quarry::MutableContainerT<Quarry::IComp>
CNOLDsgnFubDef::lockDefinitionRecord(const Quarry::ContainerT<const Quarry::IComp>& record, const std::string& message,
                                     const std::string& detail) const {
    // Held until the operation ends; a transaction keeps the record for this session until it ends anyway.
    Quarry::MutableContainerT<Quarry::IComp> locked;
    const Quarry::Result taken = Quarry::LockerT<Quarry::IComp>::Lock(record, locked);
    check(taken, locked.IsValid(), recordNotLocked, message, detail, getUIDSrc());
    return locked;
}

void CNOLDsgnFubDef::addDatabasePin(CNOLDsgnObj* object) {
    CNOLDsgnPin* pin = CNOLDsgnPin::isType.cast(object);
    const Quarry::Index index = getUIDSrc();
    const std::string message = MSG_OBJECT_CANNOT_BE_CREATED + pin->getName() + " " + CNOLDsgnPin::isType.getName();
    const std::string detail = LBL_COMPONENT_DEFINITION + getName();

    const Quarry::MutableContainerT<Quarry::IComp> locked = lockDefinitionRecord(message, detail);
    CNOLDsgnSlot::enumSlotType direction = CNOLDsgnSlot::SLOT_ANY;
    pin->getTypeSlot(direction);
    Quarry::EPinType pinType = Quarry::ePinNone;
    if (!CNOLDsgnSlot::dirNOL2Quarry.lookup(direction, pinType))
        fail(pinNotCreated, message, detail, index);
    Quarry::MutableContainerT<Quarry::IPin> created;
    const Quarry::Result added = locked->AddPin(created, pin->getName(), pinType);
    check(added, created.IsValid(), pinNotCreated, message, detail, index);
    Quarry::Index createdIndex;
    const Quarry::Result read = created->GetIndex(createdIndex);
    check(read, !createdIndex.IsEmpty(), pinIndexNotRead, message, detail, index);
    bindDefinitionPin(getDataProvider(), pin, createdIndex);
}

void CNOLDsgnFubDef::removeDatabasePin(CNOLDsgnObj* object) {
    CNOLDsgnPin* pin = CNOLDsgnPin::isType.cast(object);
    const Quarry::Index index = getUIDSrc();
    const std::string message = MSG_OBJECT_CANNOT_BE_DELETED + pin->getName() + " " + CNOLDsgnPin::isType.getName();
    const std::string detail = LBL_COMPONENT_DEFINITION + getName();

    const Quarry::MutableContainerT<Quarry::IComp> locked = lockDefinitionRecord(message, detail);
    check(locked->RemovePin(pin->getUIDSrc()), true, pinNotDeleted, message, detail, index);
    // The registry lets go of the removed record, or the refresh that frees the pin could not find it there.
    bindDefinitionPin(getDataProvider(), pin, Quarry::Index());
}

// The block's instances write the definition's child block as they take it; nothing takes it back. Without this, a
// block adopted by name and let go again (the adoption undone) stayed the definition's child block in the database:
// the next load found the definition implemented by a block the model had dropped.
void CNOLDsgnFubDef::dropDatabaseChildBlock(CNOLDsgnObj* object) {
    const auto* block = CNOLDsgnBlock::isType.cast(object);
    const Quarry::Index index = getUIDSrc();
    const std::string message = MSG_CANNOT_DISCONNECT + getDsgnObjTypeName(object) + " " + object->getName();
    const std::string detail = LBL_COMPONENT_DEFINITION + getName();
    const Quarry::ContainerT<const Quarry::IComp> record = readDefinitionRecord(message, detail);
    Quarry::ContainerT<const Quarry::IBlock> child;
    // A definition without a child block, or with another one, keeps what it has, and is not locked for it.
    if (!record->GetChildBlock(child) || !child.IsValid())
        return;
    Quarry::Index childIndex;
    child->GetIndex(childIndex);
    if (childIndex != block->getUIDSrc())
        return;
    const Quarry::MutableContainerT<Quarry::IComp> locked = lockDefinitionRecord(record, message, detail);
    check(locked->SetChildBlock(Quarry::ContainerT<const Quarry::IBlock>()), true, childBlockNotCleared, message,
          detail, index);
}

void CNOLDsgnFubDef::setName(const std::string& name) {
    if (getSrcUpdate()) {
        const std::string detail = LBL_COMPONENT_DEFINITION + getName();
        const Quarry::MutableContainerT<Quarry::IComp> record = getMutableRecord(MSG_CANNOT_RENAME_OBJECT, detail);
        check(record->SetName(name), true, nameNotWritten, MSG_CANNOT_RENAME_OBJECT, detail, getUIDSrc());
    }
    renameInMemory(name);
}

void CNOLDsgnFubDef::setDefinition(CNOLDsgnSymbol* /*definition*/) {}

} // namespace NOL::NOLDATALAYER
