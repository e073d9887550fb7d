/*
 * Builds the inverse and the replay of recorded data functions by visiting them, and builds a
 * creation function for a design object by visiting the object. CNOLCreateUndoFunc reads from
 * m_data the state each function is about to overwrite and wraps an opposite function around it
 * through keep, which binds it to the same data and own identity. CNOLCreateRedoFunc copies the
 * visited function and rebinds it to m_data. CNOLMakeCreateFunc picks the creation function for an
 * object's kind, and the undo of an erase relies on it. Functions with nothing to build receive a
 * null function.
 */
#include "history/NOLDataFuncCreators.h"

#include "datastore/NOLData.h"
#include "history/NOLDataFuncAttr.h"
#include "history/NOLDataFuncConnect.h"
#include "history/NOLDataFuncCreate.h"
#include "history/NOLDataFuncKinds.h"
#include "history/NOLDataFuncProps.h"

#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSrcObj.h"
#include <set>
#include <string>

namespace NOL::NOLCTRL {

using namespace NOLDATALAYER;

namespace {

// Returns null for a missing provider or the null identity without asking the provider.
CNOLDsgnObj* objectOf(CNOLData* data, const CNOLObjectUID& uid) {
    return data && !uid.isNull() ? data->getObject(uid) : nullptr;
}

// The null identity stands for no object, so a missing parent, owner or definition becomes a
// clearing target.
CNOLObjectUID uidOf(const CNOLDsgnObj* object) {
    return object ? object->getUID() : nullObjectUID;
}

// Makes an empty function of type F aimed at target; keep adds the own identity and the data
// afterwards.
template <class F>
std::unique_ptr<F> targeted(const CNOLObjectUID& target) {
    auto f = std::make_unique<F>();
    f->setTargetUID(target);
    return f;
}

// The bit the net takes on the pin now, read with the function's own write-through setting: the database knows it
// only while write-through is on, -2 otherwise.
int bitOf(CNOLData* data, const CNOLDataFunc& function, const CNOLObjectUID& pinUID, const CNOLObjectUID& netUID,
          int fallback) {
    // If either object is missing, the fallback (the bit the function already holds) is returned
    // unchanged.
    CNOLDsgnPin* pin = CNOLDsgnPin::isType.cast(objectOf(data, pinUID));
    CNOLDsgnNet* net = CNOLDsgnNet::isType.cast(objectOf(data, netUID));
    if (!pin || !net)
        return fallback;
    // The guard stays in force while getBit4Signal reads, so the read sees the write-through
    // setting the function itself executes with.
    const CNOLSrcUpdateGuard writeThrough(function.writesThrough());
    int bit = -2;
    pin->getBit4Signal(*net, bit);
    return bit;
}

} // namespace

// ---- undo

void CNOLCreateUndoFunc::keep(std::unique_ptr<CNOLDataFunc> inverse, const CNOLDataFunc& visited, bool copyFlag) {
    // Binds the inverse to this visitor's data and to the visited function's own identity, so it
    // acts on the same object. The write-through flag is carried over only when copyFlag is set;
    // the two-argument calls use the declared default.
    inverse->setData(m_data);
    inverse->setUID(visited.getUID());
    inverse->setSrcUpdate(copyFlag && visited.getSrcUpdate());
    setFunction(std::move(inverse));
}

// create has already turned a null identity into a fresh one of its kind, so the erase built here
// removes exactly the object the creation makes or revives.
void CNOLCreateUndoFunc::eraseOf(CNOLDataFunc& create) {
    keep(std::make_unique<CNOLEraseFunc>(), create);
}

// Cell resizes get no inverse.
void CNOLCreateUndoFunc::acceptFunction(GRIDCTRL::CNOLResizeCellFunc*) {
    setFunction(nullptr);
}
// Every creation kind, the named attribute included, is undone by erasing its identity.
void CNOLCreateUndoFunc::acceptFunction(CNOLCreateSymbolDefFunc* f) {
    eraseOf(*f);
}
void CNOLCreateUndoFunc::acceptFunction(CNOLCreateSymbolFunc* f) {
    eraseOf(*f);
}
void CNOLCreateUndoFunc::acceptFunction(CNOLCreatePortFunc* f) {
    eraseOf(*f);
}
void CNOLCreateUndoFunc::acceptFunction(CNOLCreatePinFunc* f) {
    eraseOf(*f);
}
void CNOLCreateUndoFunc::acceptFunction(CNOLCreateNetFunc* f) {
    eraseOf(*f);
}
void CNOLCreateUndoFunc::acceptFunction(CNOLCreateGroupFunc* f) {
    eraseOf(*f);
}
void CNOLCreateUndoFunc::acceptFunction(CNOLCreateFubDefFunc* f) {
    eraseOf(*f);
}
void CNOLCreateUndoFunc::acceptFunction(CNOLCreateFubFunc* f) {
    eraseOf(*f);
}
void CNOLCreateUndoFunc::acceptFunction(CNOLCreateFPGADefFunc* f) {
    eraseOf(*f);
}
void CNOLCreateUndoFunc::acceptFunction(CNOLCreateFPGAFunc* f) {
    eraseOf(*f);
}
void CNOLCreateUndoFunc::acceptFunction(CNOLCreateDiffPairFunc* f) {
    eraseOf(*f);
}
void CNOLCreateUndoFunc::acceptFunction(CNOLCreateDesignFunc* f) {
    eraseOf(*f);
}
void CNOLCreateUndoFunc::acceptFunction(CNOLCreateCompDefFunc* f) {
    eraseOf(*f);
}
void CNOLCreateUndoFunc::acceptFunction(CNOLCreateCompFunc* f) {
    eraseOf(*f);
}
void CNOLCreateUndoFunc::acceptFunction(CNOLCreateBusFunc* f) {
    eraseOf(*f);
}
void CNOLCreateUndoFunc::acceptFunction(CNOLCreateBlockFunc* f) {
    eraseOf(*f);
}
void CNOLCreateUndoFunc::acceptFunction(CNOLCreateAttrsFunc* f) {
    eraseOf(*f);
}
void CNOLCreateUndoFunc::acceptFunction(CNOLCreateAttrFunc* f) {
    eraseOf(*f);
}

// Reads the instance's current array flag; for an object that is not an instance the inverse is
// left as constructed.
void CNOLCreateUndoFunc::acceptFunction(CNOLSetIsArrayFunc* f) {
    auto inverse = std::make_unique<CNOLSetIsArrayFunc>();
    if (CNOLDsgnSymbol* instance = CNOLAsInstance(objectOf(m_data, f->getUID())).get())
        inverse->setIsArray(instance->isArray());
    keep(std::move(inverse), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLSetFwdByPCBFunc* f) {
    auto inverse = std::make_unique<CNOLSetFwdByPCBFunc>();
    if (CNOLDsgnSymbol* instance = CNOLAsInstance(objectOf(m_data, f->getUID())).get()) {
        int value = 0;
        // value starts at 0 and is passed on with whatever getFwdByPCB leaves in it.
        instance->getFwdByPCB(value);
        inverse->setFwdByPCB(value);
    }
    keep(std::move(inverse), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLSetPortFromSymbol* f) {
    // Binding is not taken back: the inverse binds nothing (write-through flag false). The port is new in the
    // operations that bind it, and undoing its creation erases it.
    auto inverse = std::make_unique<CNOLSetPortFromSymbol>();
    inverse->setCompUID(f->getCompUID());
    keep(std::move(inverse), *f, false);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLAttrSetFunc* f) {
    CNOLAttrMap attrs;
    Quarry::ListT<Quarry::Index> path;
    std::int32_t target = 0;
    f->getAttrs(attrs, path, target);
    // What the set overwrites: the old values of the names that had one. Read only while the function writes
    // through; in memory it sets nothing, and neither does its inverse.
    CNOLAttrMap old;
    std::set<std::string> added;
    // Only names in the new map are compared. Example: setting a=1 and b=2 where the target holds
    // a=0 gives old {a:0} and added {b}, so the inverse sets a back to 0 and removes b.
    if (f->writesThrough()) {
        CNOLAttrMap current;
        if (target == CNOLAttrsAccess::TARGET_PATH)
            m_data->getAttrsOnPath(f->getUID(), std::string(), path, current, false);
        else if (target == CNOLAttrsAccess::TARGET_BLOCK)
            m_data->getAttrsOnBlock(f->getUID(), std::string(), current, false);
        for (const auto& [name, value] : attrs) {
            if (auto it = current.find(name); it != current.end())
                old.emplace(name, it->second);
            else
                added.insert(name);
        }
    }
    // When every name is new (a=1 and b=2 on an empty target, or any target other than path or
    // block, which reads nothing), the inverse removes the same map. Without write-through, old
    // and added both stay empty, so the code below builds a set with an empty map and no names to
    // remove.
    if (old.empty() && !added.empty()) {
        auto inverse = std::make_unique<CNOLAttrRemoveFunc>();
        inverse->setAttrs(attrs, path, target);
        keep(std::move(inverse), *f);
        return;
    }
    // Old values back, and the names that had none removed again.
    auto inverse = std::make_unique<CNOLAttrSetFunc>();
    inverse->setAttrs(old, path, target);
    inverse->setRemoveNames(added);
    keep(std::move(inverse), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLAttrRemoveFunc* f) {
    CNOLAttrMap attrs;
    Quarry::ListT<Quarry::Index> path;
    std::int32_t target = 0;
    f->getAttrs(attrs, path, target);
    // The inverse sets again the map the remove function carries, on the same path and target.
    auto inverse = std::make_unique<CNOLAttrSetFunc>();
    inverse->setAttrs(attrs, path, target);
    keep(std::move(inverse), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLOpenBlockFunc* f) {
    // Copy-constructed from f, so it takes f's identity and settings directly rather than through
    // keep; only the data is rebound.
    auto inverse = std::make_unique<CNOLOpenBlockFunc>(*f);
    inverse->setData(m_data);
    // The undo of a run that opened no block opens none either: a database whose rollback was refused still holds
    // the block the undone steps made, and loading it would put it back into the model.
    inverse->replayOf(*f);
    setFunction(std::move(inverse));
}

void CNOLCreateUndoFunc::acceptFunction(CNOLCollectAttrsFunc* f) {
    // The copy is built with the flag true, whatever f's own flag is; redo passes f's getApply
    // instead.
    keep(std::make_unique<CNOLCollectAttrsFunc>(*f, true), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLSetPathFunc* f) {
    // The inverse restores the attribute's current hierarchy path; for an object that is not an
    // attribute it is left as constructed.
    auto inverse = std::make_unique<CNOLSetPathFunc>();
    if (CNOLDsgnAttr* attribute = CNOLDsgnAttr::isType.cast(objectOf(m_data, f->getUID())))
        inverse->setPath(attribute->getHierPath());
    keep(std::move(inverse), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLAttrSetValueFunc* f) {
    // Same pattern for the attribute value, read into a string first.
    auto inverse = std::make_unique<CNOLAttrSetValueFunc>();
    if (CNOLDsgnAttr* attribute = CNOLDsgnAttr::isType.cast(objectOf(m_data, f->getUID()))) {
        std::string value;
        attribute->getValue(value);
        inverse->setValue(value);
    }
    keep(std::move(inverse), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLDisconnectPinFromNetFunc* f) {
    // The bit is read now and written into f itself, so the recorded function and its redo copy
    // refer to the same bit. Here the pin is f's own object and the net is its target, and the
    // inverse reconnects the pin to that net at that bit.
    f->setBitNum(bitOf(m_data, *f, f->getUID(), f->getTargetUID(), f->getBitNum()));
    auto inverse = targeted<CNOLConnectPinToNetFunc>(f->getTargetUID());
    inverse->setBitNum(f->getBitNum());
    keep(std::move(inverse), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLConnectPinToNetFunc* f) {
    // Connecting already carries the bit it used, so the inverse disconnects the same net with
    // that bit.
    auto inverse = targeted<CNOLDisconnectPinFromNetFunc>(f->getTargetUID());
    inverse->setBitNum(f->getBitNum());
    keep(std::move(inverse), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLDisconnectNetFromPinFunc* f) {
    // Here the net is the own object and the pin is the target, so the identities go to bitOf in
    // swapped order.
    f->setBitNum(bitOf(m_data, *f, f->getTargetUID(), f->getUID(), f->getBitNum()));
    auto inverse = targeted<CNOLConnectNetToPinFunc>(f->getTargetUID());
    inverse->setBitNum(f->getBitNum());
    keep(std::move(inverse), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLConnectNetToPinFunc* f) {
    auto inverse = targeted<CNOLDisconnectNetFromPinFunc>(f->getTargetUID());
    inverse->setBitNum(f->getBitNum());
    keep(std::move(inverse), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLSetGlobalFunc* f) {
    // Restores the net's global flag as it stands before the change.
    auto inverse = std::make_unique<CNOLSetGlobalFunc>();
    if (CNOLDsgnNet* net = CNOLDsgnNet::isType.cast(objectOf(m_data, f->getUID())))
        inverse->setGlobal(net->isGlobal());
    keep(std::move(inverse), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLSetBusNetsFunc* f) {
    // The inverse holds the bus's whole current net list, not a difference.
    auto inverse = std::make_unique<CNOLSetBusNetsFunc>();
    if (CNOLDsgnBus* bus = CNOLDsgnBus::isType.cast(objectOf(m_data, f->getUID())))
        inverse->setNets(bus->getNets());
    keep(std::move(inverse), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLSetBusOwnerFunc* f) {
    // The inverse aims at the current owner bus, or at the null identity when there is none or the
    // object is not a bus, which makes the undo clear the owner.
    CNOLDsgnBus* bus = CNOLDsgnBus::isType.cast(objectOf(m_data, f->getUID()));
    keep(targeted<CNOLSetBusOwnerFunc>(bus ? uidOf(bus->getBusOwner()) : nullObjectUID), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLSetPinNumberFunc* f) {
    auto inverse = std::make_unique<CNOLSetPinNumberFunc>();
    if (CNOLDsgnPin* pin = CNOLDsgnPin::isType.cast(objectOf(m_data, f->getUID()))) {
        std::string number;
        pin->getPinNumber(number);
        inverse->setPinNumber(number);
    }
    keep(std::move(inverse), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLSetSlotWidthFunc* f) {
    auto inverse = std::make_unique<CNOLSetSlotWidthFunc>();
    // Restores the slot's current width; for an object that is not a slot the inverse is left as
    // constructed.
    if (CNOLDsgnSlot* slot = CNOLAsSlot(objectOf(m_data, f->getUID())).get())
        inverse->setWidth(slot->getWidth());
    keep(std::move(inverse), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLSetSlotTypeFunc* f) {
    // Without a slot no inverse is kept. Otherwise type starts at SLOT_ANY and holds whatever
    // getTypeSlot leaves in it.
    CNOLDsgnSlot* slot = CNOLAsSlot(objectOf(m_data, f->getUID())).get();
    if (!slot) {
        setFunction(nullptr);
        return;
    }
    auto inverse = std::make_unique<CNOLSetSlotTypeFunc>();
    CNOLDsgnSlot::enumSlotType type = CNOLDsgnSlot::SLOT_ANY;
    slot->getTypeSlot(type);
    inverse->setSlotType(type);
    keep(std::move(inverse), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLSetDefinitionFunc* f) {
    // definition stays null unless the object is an instance that reports one. A null definition
    // becomes the null identity, which the inverse uses to clear the definition.
    CNOLDsgnSymbol* definition = nullptr;
    if (CNOLDsgnSymbol* instance = CNOLAsInstance(objectOf(m_data, f->getUID())).get())
        instance->getDefinition(definition);
    keep(targeted<CNOLSetDefinitionFunc>(uidOf(definition)), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLSetAlterableByFunc* f) {
    // Restores the object's current editor type.
    auto inverse = std::make_unique<CNOLSetAlterableByFunc>();
    if (CNOLDsgnObj* object = objectOf(m_data, f->getUID()))
        inverse->setEditorType(object->isAlterableBy());
    keep(std::move(inverse), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLBlockDisconnectInstanceFunc* f) {
    // Block instance connects and disconnects swap, keeping the same instance target.
    keep(targeted<CNOLBlockConnectInstanceFunc>(f->getTargetUID()), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLBlockConnectInstanceFunc* f) {
    keep(targeted<CNOLBlockDisconnectInstanceFunc>(f->getTargetUID()), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLUnlockFunc* f) {
    // Locks and unlocks swap, keeping the lock type.
    auto inverse = std::make_unique<CNOLLockFunc>();
    inverse->setLockType(f->getLockType());
    keep(std::move(inverse), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLLockFunc* f) {
    auto inverse = std::make_unique<CNOLUnlockFunc>();
    inverse->setLockType(f->getLockType());
    keep(std::move(inverse), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLEraseFunc* f) {
    // An object that is already gone gets no inverse. Otherwise the object's kind picks the
    // creation function, and keep gives it the erased identity, so undo revives or remakes the
    // object under that identity. A kind the maker does not handle leaves no inverse.
    CNOLDsgnObj* object = objectOf(m_data, f->getUID());
    if (!object) {
        setFunction(nullptr);
        return;
    }
    CNOLMakeCreateFunc make(m_data);
    object->acceptVoyager(&make);
    std::unique_ptr<CNOLDataFunc> create = make.takeFunction();
    if (!create) {
        setFunction(nullptr);
        return;
    }
    keep(std::move(create), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLSetSymbolNameFunc* f) {
    // The symbol name the instance has now; an object without a symbol name keeps none.
    auto inverse = std::make_unique<CNOLSetSymbolNameFunc>();
    if (CNOLDsgnSymbol* instance = CNOLAsInstance(objectOf(m_data, f->getUID())).get()) {
        std::string name;
        instance->getNameSymbol(name);
        inverse->setSymbolName(name);
    }
    keep(std::move(inverse), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLSetNameFunc* f) {
    // The inverse renames the object back to its current name.
    auto inverse = std::make_unique<CNOLSetNameFunc>();
    if (CNOLDsgnObj* object = objectOf(m_data, f->getUID()))
        inverse->setNewName(object->getName());
    keep(std::move(inverse), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLDisconnectFunc* f) {
    // Connect and disconnect swap around the same target.
    keep(targeted<CNOLConnectFunc>(f->getTargetUID()), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLMultipleDisconnectFunc* f) {
    // The inverse reuses the same target list, connecting what the forward function disconnects.
    auto inverse = std::make_unique<CNOLMultipleConnectFunc>();
    inverse->setTargetUIDs(f->getTargetUIDs());
    keep(std::move(inverse), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLMultipleConnectFunc* f) {
    auto inverse = std::make_unique<CNOLMultipleDisconnectFunc>();
    inverse->setTargetUIDs(f->getTargetUIDs());
    keep(std::move(inverse), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLConnectFunc* f) {
    keep(targeted<CNOLDisconnectFunc>(f->getTargetUID()), *f);
}

void CNOLCreateUndoFunc::acceptFunction(CNOLSetParentFunc* f) {
    // A missing object or one without a parent gives the null identity, which setParent receives
    // as null on undo.
    CNOLDsgnObj* object = objectOf(m_data, f->getUID());
    keep(targeted<CNOLSetParentFunc>(object ? uidOf(object->getParent()) : nullObjectUID), *f);
}

// ---- redo

template <class F>
void CNOLCreateRedoFunc::copy(const F& visited) {
    // Copy-constructs the visited function, so the replay carries its fields and settings, and
    // only rebinds it to m_data.
    auto replay = std::make_unique<F>(visited);
    replay->setData(m_data);
    setFunction(std::move(replay));
}

// Cell resizes are not replayed.
void CNOLCreateRedoFunc::acceptFunction(GRIDCTRL::CNOLResizeCellFunc*) {
    setFunction(nullptr);
}
// Every creation and setter below replays as a plain copy.
void CNOLCreateRedoFunc::acceptFunction(CNOLCreateSymbolDefFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLCreateSymbolFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLCreatePortFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLCreatePinFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLCreateNetFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLCreateGroupFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLCreateFubDefFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLCreateFubFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLCreateFPGADefFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLCreateFPGAFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLCreateDiffPairFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLCreateDesignFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLCreateCompDefFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLCreateCompFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLCreateBusFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLCreateBlockFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLCreateAttrsFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLCreateAttrFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLSetIsArrayFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLSetFwdByPCBFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLSetPortFromSymbol* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLAttrSetFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLAttrRemoveFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLOpenBlockFunc* f) {
    auto replay = std::make_unique<CNOLOpenBlockFunc>(*f);
    replay->setData(m_data);
    // As for the undo, replayOf ties the replay to what f's run did.
    replay->replayOf(*f);
    setFunction(std::move(replay));
}
void CNOLCreateRedoFunc::acceptFunction(CNOLCollectAttrsFunc* f) {
    // Keeps f's own apply flag, where the undo forces true.
    auto replay = std::make_unique<CNOLCollectAttrsFunc>(*f, f->getApply());
    replay->setData(m_data);
    setFunction(std::move(replay));
}
void CNOLCreateRedoFunc::acceptFunction(CNOLSetPathFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLAttrSetValueFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLDisconnectPinFromNetFunc* f) {
    // The copy carries f's bit number, including one the undo visitor wrote into it.
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLConnectPinToNetFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLDisconnectNetFromPinFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLConnectNetToPinFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLSetGlobalFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLSetBusNetsFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLSetBusOwnerFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLSetPinNumberFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLSetSlotWidthFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLSetSlotTypeFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLSetDefinitionFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLSetAlterableByFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLBlockDisconnectInstanceFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLBlockConnectInstanceFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLUnlockFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLLockFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLEraseFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLSetSymbolNameFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLSetNameFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLDisconnectFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLMultipleDisconnectFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLMultipleConnectFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLConnectFunc* f) {
    copy(*f);
}
void CNOLCreateRedoFunc::acceptFunction(CNOLSetParentFunc* f) {
    copy(*f);
}

// ---- create functions by kind

CNOLMakeCreateFunc::~CNOLMakeCreateFunc() = default;

// Moves the function out, so a second call without a new visit returns null.
std::unique_ptr<CNOLDataFunc> CNOLMakeCreateFunc::takeFunction() {
    return std::move(m_function);
}

// Each object kind sets the creation function of the same kind, replacing any earlier one.
void CNOLMakeCreateFunc::acceptObject(CNOLDsgnDiffPair*) {
    m_function = std::make_unique<CNOLCreateDiffPairFunc>();
}
void CNOLMakeCreateFunc::acceptObject(CNOLDsgnPort*) {
    m_function = std::make_unique<CNOLCreatePortFunc>();
}
void CNOLMakeCreateFunc::acceptObject(CNOLDsgnPin*) {
    m_function = std::make_unique<CNOLCreatePinFunc>();
}
void CNOLMakeCreateFunc::acceptObject(CNOLDsgnNet*) {
    m_function = std::make_unique<CNOLCreateNetFunc>();
}
void CNOLMakeCreateFunc::acceptObject(CNOLDsgnGroup*) {
    m_function = std::make_unique<CNOLCreateGroupFunc>();
}
void CNOLMakeCreateFunc::acceptObject(CNOLDsgnDesign*) {
    m_function = std::make_unique<CNOLCreateDesignFunc>();
}
void CNOLMakeCreateFunc::acceptObject(CNOLDsgnFubDef*) {
    m_function = std::make_unique<CNOLCreateFubDefFunc>();
}
void CNOLMakeCreateFunc::acceptObject(CNOLDsgnFub*) {
    m_function = std::make_unique<CNOLCreateFubFunc>();
}
void CNOLMakeCreateFunc::acceptObject(CNOLDsgnSymbolDef*) {
    m_function = std::make_unique<CNOLCreateSymbolDefFunc>();
}
void CNOLMakeCreateFunc::acceptObject(CNOLDsgnSymbol*) {
    m_function = std::make_unique<CNOLCreateSymbolFunc>();
}
void CNOLMakeCreateFunc::acceptObject(CNOLDsgnFPGADef*) {
    m_function = std::make_unique<CNOLCreateFPGADefFunc>();
}
void CNOLMakeCreateFunc::acceptObject(CNOLDsgnFPGA*) {
    m_function = std::make_unique<CNOLCreateFPGAFunc>();
}
void CNOLMakeCreateFunc::acceptObject(CNOLDsgnCompDef*) {
    m_function = std::make_unique<CNOLCreateCompDefFunc>();
}
void CNOLMakeCreateFunc::acceptObject(CNOLDsgnComp*) {
    m_function = std::make_unique<CNOLCreateCompFunc>();
}
void CNOLMakeCreateFunc::acceptObject(CNOLDsgnBus*) {
    m_function = std::make_unique<CNOLCreateBusFunc>();
}
void CNOLMakeCreateFunc::acceptObject(CNOLDsgnBlock*) {
    m_function = std::make_unique<CNOLCreateBlockFunc>();
}
void CNOLMakeCreateFunc::acceptObject(CNOLDsgnAttrs*) {
    m_function = std::make_unique<CNOLCreateAttrsFunc>();
}
void CNOLMakeCreateFunc::acceptObject(CNOLDsgnAttr* attribute) {
    // The attribute's creation also carries its current name, which onCreated then sets on the new
    // object.
    m_function = std::make_unique<CNOLCreateAttrFunc>(attribute->getName());
}

} // namespace NOL::NOLCTRL
