/*
 * Executes the connectivity data functions. Each execute sends the before-notice first, then
 * resolves the own object and the target identities through the data provider. It answers false
 * when a required object is missing or of the wrong kind, and otherwise makes the change inside
 * runGuarded. Plain pairs share executeOnPair, the multiple functions share executeOnCollection
 * (which gathers the targets into a temporary CTargetCollection), and the four net and pin
 * functions share executeNetPin. Each concrete class names itself in its constructor and routes a
 * voyager to the acceptFunction overload for its own type.
 */
#include "history/NOLDataFuncConnect.h"

#include "history/NOLDataFuncKinds.h"
#include "history/NOLFunctionVoyager.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLTypePredicates.h"

#include <map>

namespace NOL::NOLDATALAYER {

namespace {

// The temporary net collection a multiple connection hands to its object: it holds the listed objects of every
// kind, in memory only, and belongs to no data provider.
class CTargetCollection final : public CNOLDsgnNets {
public:
    // Each object is filed under the set for its kind. operator[] makes that set on the first
    // object of a kind and returns the same set for later objects of that kind. std::map keeps a
    // set's address fixed while more kinds are added, so the pointer given to addList stays valid.
    explicit CTargetCollection(const std::vector<CNOLDsgnObj*>& objects) : CNOLDsgnNets(nullptr) {
        for (CNOLDsgnObj* object : objects) {
            const CNOLObjectType kind = object->getUID().getType();
            CNOLDsgnObjSet& set = m_sets[kind.getId()];
            getObjectsMap().addList(kind, &set);
            connectObj(object);
        }
    }
    // The destructor body runs before m_sets is destroyed, and the base destructor runs only after
    // that. Emptying the base's object map here means the map never refers to a destroyed set.
    ~CTargetCollection() override { getObjectsMap().clear(); }

private:
    // Keyed by the kind's id; owns the sets whose addresses the base's object map holds.
    std::map<std::uint8_t, CNOLDsgnObjSet> m_sets;
};

} // namespace

// ---- bases

CNOLConnectivityFunc::CNOLConnectivityFunc() {
    setName("CNOLConnectivityFunc");
}

// The own identity must be non-null and its object present. A null target identity is accepted,
// since the clearing functions use it, but a non-null one must resolve.
bool CNOLConnectivityFunc::isValid() {
    if (getUID().isNull() || !getOwn())
        return false;
    return m_target.isNull() || getTarget();
}

CNOLMultipleConnectivityFunc::CNOLMultipleConnectivityFunc() {
    setName("CNOLMultipleConnectivityFunc");
}

// Every target is resolved before anything changes, so a missing own object or target returns
// false with the model untouched, though the before-notice has already been sent.
bool CNOLMultipleConnectivityFunc::executeOnCollection(bool connect) {
    notifyBefore();
    CNOLDsgnObj* own = getObject();
    if (!own)
        return false;
    std::vector<CNOLDsgnObj*> targets;
    for (const CNOLObjectUID& uid : m_targets) {
        CNOLDsgnObj* target = resolve(uid);
        // A list naming an object that is gone would connect a part of it only.
        if (!target)
            return false;
        targets.push_back(target);
    }
    // The collection lives only inside this lambda: the own object sees it during connectObj or
    // disconnectObj, and it is destroyed when the lambda returns.
    return runGuarded([&] {
        CTargetCollection collection(targets);
        if (connect)
            own->connectObj(&collection);
        else
            own->disconnectObj(&collection);
        return true;
    });
}

bool CNOLConnectivityNetToPinFunc::executeNetPin(bool pinSide, bool connect) {
    // The inverse is built in the before-notice and reads the pin's bit from the database: it must see this
    // function's write-through setting.
    const CNOLSrcUpdateGuard writeThrough(writesThrough());
    notifyBefore();
    CNOLDsgnObj* own = getOwn();
    CNOLDsgnObj* other = getTarget();
    if (!own || !other)
        return false;
    // pinSide picks which side must be the pin: the pin-to-net functions pass true so the own
    // object is cast, the net-to-pin ones pass false so the target is. Disconnecting does not
    // require the cast to succeed.
    CNOLDsgnPin* pin = CNOLDsgnPin::isType.cast(pinSide ? own : other);
    if (connect && !pin)
        return false;
    return runGuarded([&] {
        if (connect) {
            // The bit is written before the connection is made, so connectObj finds it already set
            // on the pin.
            pin->setSlotBitNum(m_bit);
            own->connectObj(other);
        } else {
            // Disconnecting leaves the pin's bit as it is.
            own->disconnectObj(other);
        }
        return true;
    });
}

// ---- plain pairs

CNOLSetParentFunc::CNOLSetParentFunc() {
    setName("SetParent");
}
void CNOLSetParentFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
// A null target identity passes null to setParent; a non-null one that fails to resolve returns
// false without calling it.
bool CNOLSetParentFunc::execute() {
    return executeOnPair([](CNOLDsgnObj* own, CNOLDsgnObj* target) { own->setParent(target); });
}

CNOLConnectFunc::CNOLConnectFunc() {
    setName("ConnectObj");
}
void CNOLConnectFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
// With a null target identity executeOnPair still succeeds, but nothing is connected.
bool CNOLConnectFunc::execute() {
    return executeOnPair([](CNOLDsgnObj* own, CNOLDsgnObj* target) {
        if (target)
            own->connectObj(target);
    });
}

CNOLDisconnectFunc::CNOLDisconnectFunc() {
    setName("DisonnectObj");
}
void CNOLDisconnectFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
bool CNOLDisconnectFunc::execute() {
    // As for connecting, a null target makes a successful call that changes nothing.
    return executeOnPair([](CNOLDsgnObj* own, CNOLDsgnObj* target) {
        if (target)
            own->disconnectObj(target);
    });
}

// ---- several targets

CNOLMultipleConnectFunc::CNOLMultipleConnectFunc() {
    setName("MultipleConnectObj");
}
void CNOLMultipleConnectFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
bool CNOLMultipleConnectFunc::execute() {
    // Connects the own object to the whole resolved target list in one call.
    return executeOnCollection(true);
}

CNOLMultipleDisconnectFunc::CNOLMultipleDisconnectFunc() {
    setName("MultipleDisconnectObj");
}
void CNOLMultipleDisconnectFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
bool CNOLMultipleDisconnectFunc::execute() {
    // Disconnects the whole resolved target list in one call.
    return executeOnCollection(false);
}

// ---- net and pin

CNOLConnectNetToPinFunc::CNOLConnectNetToPinFunc() {
    setName("ConnectNetToPin");
}
void CNOLConnectNetToPinFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
bool CNOLConnectNetToPinFunc::execute() {
    // false: the own object is the net and the target is the pin.
    return executeNetPin(false, true);
}

CNOLDisconnectNetFromPinFunc::CNOLDisconnectNetFromPinFunc() {
    setName("DisconnectNetFromPin");
}
void CNOLDisconnectNetFromPinFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
bool CNOLDisconnectNetFromPinFunc::execute() {
    // Same sides as ConnectNetToPin, but disconnecting, so the bit is not touched.
    return executeNetPin(false, false);
}

CNOLConnectPinToNetFunc::CNOLConnectPinToNetFunc() {
    setName("ConnectPinToNet");
}
void CNOLConnectPinToNetFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
bool CNOLConnectPinToNetFunc::execute() {
    // true: the own object is the pin, which takes m_bit before connecting.
    return executeNetPin(true, true);
}

CNOLDisconnectPinFromNetFunc::CNOLDisconnectPinFromNetFunc() {
    setName("DisconnectPinFromNet");
}
void CNOLDisconnectPinFromNetFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
bool CNOLDisconnectPinFromNetFunc::execute() {
    return executeNetPin(true, false);
}

// ---- block instances

CNOLBlockConnectInstanceFunc::CNOLBlockConnectInstanceFunc() {
    setName("BlockConnectInstance");
}
void CNOLBlockConnectInstanceFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
// The own object must be a block. The instance is resolved inside the guarded run, and a missing
// one makes that run return false.
bool CNOLBlockConnectInstanceFunc::execute() {
    notifyBefore();
    CNOLDsgnBlock* block = CNOLDsgnBlock::isType.cast(getOwn());
    if (!block)
        return false;
    return runGuarded([&] {
        CNOLDsgnObj* instance = getTarget();
        if (!instance)
            return false;
        block->connectInstanceObj(instance);
        return true;
    });
}

CNOLBlockDisconnectInstanceFunc::CNOLBlockDisconnectInstanceFunc() {
    setName("BlockDisconnectInstance");
}
void CNOLBlockDisconnectInstanceFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
// Same checks as the connecting function, ending in disconnectInstanceObj.
bool CNOLBlockDisconnectInstanceFunc::execute() {
    notifyBefore();
    CNOLDsgnBlock* block = CNOLDsgnBlock::isType.cast(getOwn());
    if (!block)
        return false;
    return runGuarded([&] {
        CNOLDsgnObj* instance = getTarget();
        if (!instance)
            return false;
        block->disconnectInstanceObj(instance);
        return true;
    });
}

// ---- definition and bus owner

CNOLSetDefinitionFunc::CNOLSetDefinitionFunc() {
    setName("SetDefinitionFunc");
}
void CNOLSetDefinitionFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
// A null target identity clears the definition. Otherwise the target must resolve and pass
// CNOLIsDefinition before it is viewed as a component object, and any failure returns false
// without touching the instance.
bool CNOLSetDefinitionFunc::execute() {
    notifyBefore();
    CNOLDsgnSymbol* instance = CNOLAsInstance(getOwn()).get();
    if (!instance)
        return false;
    return runGuarded([&] {
        if (getTargetUID().isNull()) {
            instance->setDefinition(nullptr);
            return true;
        }
        CNOLDsgnObj* target = getTarget();
        CNOLDsgnSymbol* definition = target && CNOLIsDefinition(target) ? CNOLAsComponentObject(target).get() : nullptr;
        if (!definition)
            return false;
        instance->setDefinition(definition);
        return true;
    });
}

CNOLSetBusOwnerFunc::CNOLSetBusOwnerFunc() {
    setName("SetBusOwnerFunc");
}
void CNOLSetBusOwnerFunc::acceptVoyager(NOLHISTORY::CNOLFunctionVoyager* voyager) {
    voyager->acceptFunction(this);
}
// The own object must be a bus. A null target identity leaves the owner null, while a non-null one
// must resolve to a bus or the run returns false.
bool CNOLSetBusOwnerFunc::execute() {
    notifyBefore();
    CNOLDsgnBus* bus = CNOLDsgnBus::isType.cast(getOwn());
    if (!bus)
        return false;
    return runGuarded([&] {
        CNOLDsgnBus* owner = nullptr;
        if (!getTargetUID().isNull()) {
            owner = CNOLDsgnBus::isType.cast(getTarget());
            if (!owner)
                return false;
        }
        bus->setBusOwner(owner);
        return true;
    });
}

} // namespace NOL::NOLDATALAYER
