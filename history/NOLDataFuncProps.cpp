/*
 * Executes the data functions that set one property of one design object, plus lock, unlock, erase
 * and open-block. Each execute sends the before-notice first and then resolves its object from the
 * identity. When the object is missing or of the wrong kind, it answers false and sends no
 * after-notice. Most changes run inside runGuarded. Lock, unlock and erase use their own try block
 * instead: it sends the after-notice on success, and also before rethrowing a CNOLDataLayerError.
 * acceptVoyager passes each function to a visitor by its concrete type, which is how a visitor
 * such as IsEraseFunc tells the kinds apart.
 */
#include "history/NOLDataFuncProps.h"

#include "datastore/NOLData.h"
#include "datastore/NOLDataLayerError.h"
#include "history/NOLDataFuncKinds.h"
#include "history/NOLFunctionVoyager.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLSrcUIDManagerCache.h"
#include "model/NOLTypePredicates.h"
#include "platform/quarry/QuarryErrors.h"

namespace NOL::NOLDATALAYER {

// ---- names

CNOLSetNameFunc::CNOLSetNameFunc() {
    // The display name given to setName is fixed per class; the class and its voyager overload
    // identify the kind, not this string.
    setName("SetName");
}
void CNOLSetNameFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    // Double dispatch: the voyager's overload for this concrete type runs, and any type it does
    // not override falls to its base handler.
    voyager->acceptFunction(this);
}
bool CNOLSetNameFunc::execute() {
    // notifyBefore comes before the null check, so a missing object still produces the
    // before-notice but never the after-notice.
    notifyBefore();
    CNOLDsgnObj* object = getObject();
    if (!object)
        return false;
    return runGuarded([&] {
        object->setName(m_name);
        return true;
    });
}

void SetSymbolName::acceptObject(CNOLDsgnFub* object) {
    // Only these four kinds have a symbol name to set; every other kind reaches the inherited
    // acceptObject and is left unchanged.
    object->setNameSymbol(m_name);
}
void SetSymbolName::acceptObject(CNOLDsgnSymbol* object) {
    object->setNameSymbol(m_name);
}
void SetSymbolName::acceptObject(CNOLDsgnFPGA* object) {
    object->setNameSymbol(m_name);
}
void SetSymbolName::acceptObject(CNOLDsgnComp* object) {
    object->setNameSymbol(m_name);
}

CNOLSetSymbolNameFunc::CNOLSetSymbolNameFunc() {
    setName("SetSymbolName");
}
void CNOLSetSymbolNameFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
bool CNOLSetSymbolNameFunc::execute() {
    notifyBefore();
    CNOLDsgnObj* object = getObject();
    if (!object)
        return false;
    return runGuarded([&] {
        // The visitor picks the right setNameSymbol overload for the object's kind; other kinds
        // are a no-op, so execute still returns true for them.
        SetSymbolName visitor(m_name);
        object->acceptVoyager(&visitor);
        return true;
    });
}

// ---- signals

CNOLSetGlobalFunc::CNOLSetGlobalFunc() {
    setName("SetGlobal");
}
void CNOLSetGlobalFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
bool CNOLSetGlobalFunc::execute() {
    notifyBefore();
    // The cast gives null for any object that is not a net, and that takes the false path below.
    CNOLDsgnNet* net = CNOLDsgnNet::isType.cast(getObject());
    if (!net)
        return false;
    return runGuarded([&] {
        // m_global true calls setGlobal and false calls setLocal; there is no toggle, so replaying
        // the function gives the same state.
        if (m_global)
            net->setGlobal();
        else
            net->setLocal();
        return true;
    });
}

CNOLSetBusNetsFunc::CNOLSetBusNetsFunc() {
    setName("SetBusNetsFunc");
}
void CNOLSetBusNetsFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
bool CNOLSetBusNetsFunc::execute() {
    notifyBefore();
    // As with nets, a non-bus object answers false before anything is changed.
    CNOLDsgnBus* bus = CNOLDsgnBus::isType.cast(getObject());
    if (!bus)
        return false;
    return runGuarded([&] {
        bus->setNets(m_nets);
        return true;
    });
}

// ---- slots

CNOLSetPinNumberFunc::CNOLSetPinNumberFunc() {
    setName("SetNumber");
}
void CNOLSetPinNumberFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
bool CNOLSetPinNumberFunc::execute() {
    notifyBefore();
    CNOLDsgnPin* pin = CNOLDsgnPin::isType.cast(getObject());
    if (!pin)
        return false;
    return runGuarded([&] {
        pin->setPinNumber(m_number);
        return true;
    });
}

CNOLSetSlotWidthFunc::CNOLSetSlotWidthFunc() {
    setName("SetSlotWidth");
}
void CNOLSetSlotWidthFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
bool CNOLSetSlotWidthFunc::execute() {
    notifyBefore();
    CNOLDsgnObj* object = getObject();
    if (!object)
        return false;
    return runGuarded([&] {
        // The kind test sits inside the guarded block, after the null check. A net, for example,
        // therefore succeeds unchanged, whereas CNOLSetSlotTypeFunc answers false for the same
        // object.
        if (CNOLDsgnSlot* slot = CNOLAsSlot(object).get())
            slot->setWidth(m_width);
        return true;
    });
}

CNOLSetSlotTypeFunc::CNOLSetSlotTypeFunc() {
    setName("SetPinType");
}
void CNOLSetSlotTypeFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
bool CNOLSetSlotTypeFunc::execute() {
    notifyBefore();
    // CNOLAsSlot tolerates a null object itself, so one null test covers both a missing object and
    // a non-slot kind.
    CNOLDsgnSlot* slot = CNOLAsSlot(getObject()).get();
    if (!slot)
        return false;
    return runGuarded([&] {
        slot->setTypeSlot(m_type);
        return true;
    });
}

// ---- editor, instances

CNOLSetAlterableByFunc::CNOLSetAlterableByFunc() {
    setName("SetAlterableBy");
}
void CNOLSetAlterableByFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
bool CNOLSetAlterableByFunc::execute() {
    notifyBefore();
    CNOLDsgnObj* object = getObject();
    if (!object)
        return false;
    return runGuarded([&] {
        object->setAsAlterableBy(m_type);
        return true;
    });
}

CNOLSetIsArrayFunc::CNOLSetIsArrayFunc() {
    setName("CNOLSetIsArrayFunc");
}
void CNOLSetIsArrayFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
bool CNOLSetIsArrayFunc::execute() {
    notifyBefore();
    // The model's instance view; objects that are not instances give null and take the false path.
    CNOLDsgnSymbol* instance = CNOLAsInstance(getObject()).get();
    if (!instance)
        return false;
    return runGuarded([&] {
        instance->setAsArray(m_array);
        return true;
    });
}

CNOLSetFwdByPCBFunc::CNOLSetFwdByPCBFunc() {
    setName("CNOLSetFwdByPCBFunc");
}
void CNOLSetFwdByPCBFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
bool CNOLSetFwdByPCBFunc::execute() {
    notifyBefore();
    CNOLDsgnSymbol* instance = CNOLAsInstance(getObject()).get();
    if (!instance)
        return false;
    return runGuarded([&] {
        instance->setFwdByPCB(m_value);
        return true;
    });
}

CNOLSetPortFromSymbol::CNOLSetPortFromSymbol() {
    setName("CNOLSetPortFromSymbol");
}
void CNOLSetPortFromSymbol::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
bool CNOLSetPortFromSymbol::execute() {
    notifyBefore();
    CNOLDsgnPort* port = CNOLDsgnPort::isType.cast(getObject());
    // The component is resolved from m_comp, independently of the function's own object. Both must
    // resolve, to a port and an instance respectively.
    CNOLDsgnSymbol* comp = CNOLAsInstance(resolve(m_comp)).get();
    if (!port || !comp)
        return false;
    return runGuarded([&] {
        // With write-through off, the port is left as it is and the function still succeeds.
        if (!CNOLDsgnSrcObj::getSrcUpdate())
            return true;
        // A component without an associated port answers false. A read the database refuses is an error that
        // says so: taken as "no port" it would fail the operation without a word, and a width not read would
        // leave a wide port one bit wide.
        const std::string detail = LBL_PORT + port->getName();
        // This value goes to checkQuarryResult for failed reads of the component record, its
        // associated port and the port index; a failed width read passes widthNotRead instead.
        const int indexNotRead = 209;
        Quarry::ContainerT<const Quarry::IComp> record;
        // The component's database record is looked up through the source-UID cache by the
        // instance's source UID.
        const Quarry::Result compRead = getData()->getSrcUIDManagerCache().getComp(record, comp->getUIDSrc());
        checkQuarryResult(compRead, record.IsValid(), &indexNotRead, MSG_INVALID_QUARRY_INDEX_FOR_OBJECT, detail,
                          comp->getUIDSrc());
        Quarry::ContainerT<const Quarry::IPort> associated;
        const Quarry::Result found = record->GetAssociatedPort(associated);
        // Only these two codes count as "no associated port"; any other failure goes to
        // checkQuarryResult below.
        if (found.Is(Quarry::eErrorDesign, Quarry::ErrorCode::NoSuchRecord) ||
            found.Is(Quarry::eErrorDesign, Quarry::ErrorCode::WrongKind))
            return false;
        checkQuarryResult(found, associated.IsValid(), &indexNotRead, MSG_INVALID_QUARRY_INDEX_FOR_OBJECT, detail,
                          comp->getUIDSrc());
        Quarry::Index index;
        checkQuarryResult(associated->GetIndex(index), true, &indexNotRead, MSG_INVALID_QUARRY_INDEX_FOR_OBJECT, detail,
                          comp->getUIDSrc());
        // A port record whose index is empty is also treated as no associated port.
        if (index.IsEmpty())
            return false;
        // Width starts at 1 and is only replaced by what GetWidth returns.
        int width = 1;
        const int widthNotRead = 319;
        checkQuarryResult(associated->GetWidth(width), true, &widthNotRead, MSG_CANNOT_GET_OBJECT_WIDTH, detail, index);
        // The port is written only after all reads have passed through checkQuarryResult, and the
        // index is set before the width.
        port->setUIDSrc(index);
        port->setWidth(width);
        return true;
    });
}

// ---- lifecycle

CNOLLockFunc::CNOLLockFunc() {
    setName("Lock");
}
void CNOLLockFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
bool CNOLLockFunc::execute() {
    notifyBefore();
    CNOLDsgnObj* object = getObject();
    if (!object)
        return false;
    try {
        // Lock acts with whatever write-through setting is in force at execution time; the
        // function does not change it.
        object->Lock(m_type);
    } catch (const CNOLDataLayerError&) {
        // The after-notice is sent before rethrowing, so listeners see a matched before/after pair
        // even on failure. Exceptions of other types propagate without it.
        notifyAfter();
        throw;
    }
    notifyAfter();
    return true;
}

CNOLUnlockFunc::CNOLUnlockFunc() {
    setName("Unlock");
}
void CNOLUnlockFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
bool CNOLUnlockFunc::execute() {
    notifyBefore();
    CNOLDsgnObj* object = getObject();
    if (!object)
        return false;
    try {
        object->Unlock(m_type);
    } catch (const CNOLDataLayerError&) {
        notifyAfter();
        throw;
    }
    notifyAfter();
    return true;
}

CNOLEraseFunc::CNOLEraseFunc() {
    setName("Erase");
}
void CNOLEraseFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
bool CNOLEraseFunc::execute() {
    notifyBefore();
    // Erase needs only the data provider, not a resolved object, because it erases by identity.
    if (!getData())
        return false;
    try {
        getData()->eraseObject(getUID());
    } catch (const CNOLDataLayerError&) {
        notifyAfter();
        throw;
    }
    notifyAfter();
    return true;
}

CNOLOpenBlockFunc::CNOLOpenBlockFunc() {
    setName("CNOLOpenBlock");
}
void CNOLOpenBlockFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
bool CNOLOpenBlockFunc::execute() {
    // The reset comes before every early return. A run that fails, or opens no block, therefore
    // leaves getBlock returning null instead of an earlier run's block.
    m_opened = nullObjectUID;
    notifyBefore();
    if (!getData())
        return false;
    return runGuarded([&] {
        // Set by replayOf: succeeds without opening anything, and m_opened stays null.
        if (m_opensNone)
            return true;
        Quarry::Index index;
        // openBlock fills both the index and m_opened; only the opened identity is kept.
        getData()->openBlock(m_blockName, index, m_opened);
        return true;
    });
}
CNOLDsgnBlock* CNOLOpenBlockFunc::getBlock() const {
    // The identity is resolved at call time. The result is null when nothing was opened, when the
    // identity no longer resolves, or when it resolves to a non-block.
    return CNOLDsgnBlock::isType.cast(resolve(m_opened));
}

} // namespace NOL::NOLDATALAYER
