// Pins of functional blocks: the pins a functional block gets from the signals connected to it, the pins of its
// definition carried to every instance, and the matching ports of the block that implements it.

#include "controller/NOLControllerImpl.h"
#include "controller/NOLControllerKinds.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataHelpers.h"
#include "history/NOLDataFuncRun.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLFindConnected.h"
#include "model/NOLQueryVisitors.h"

#include <functional>
#include <vector>

namespace NOL::NOLCTRL {

using DL::CNOLDataLayerError;
using DL::CNOLDsgnObj;
using Impl = CNOLController::Impl;
using SlotType = DL::CNOLDsgnSlot::enumSlotType;

namespace {

std::vector<CNOLDsgnObj*> liveOf(const CNOLDsgnObj* object, const DL::CNOLObjectType& kind) {
    DL::CNOLDsgnObjIters range;
    object->getConnect(range, kind);
    std::vector<CNOLDsgnObj*> out;
    for (auto it = range.first; it != range.last; ++it)
        if (!isDeleted(*it))
            out.push_back(*it);
    return out;
}

DL::CNOLDsgnSymbol* definitionOf(const CNOLDsgnObj* fub) {
    DL::CNOLDsgnSymbol* definition = nullptr;
    if (const auto* instance = DL::CNOLDsgnFub::isType.cast(fub))
        instance->getDefinition(definition);
    return definition;
}

// The live instances of the definition.
std::vector<DL::CNOLDsgnSymbol*> instancesOf(DL::CNOLData* data, const CNOLDsgnObj* definition) {
    DL::CNOLInstancesForDef users(data);
    definition->acceptVoyager(&users);
    std::vector<DL::CNOLDsgnSymbol*> out;
    for (DL::CNOLDsgnSymbol* each : users.getInstances())
        if (!isDeleted(each))
            out.push_back(each);
    return out;
}

// The owner's live pin of that name, or null.
DL::CNOLDsgnPin* livePin(DL::CNOLData* data, const CNOLDsgnObj* owner, const std::string& name) {
    DL::CNOLDsgnPin* pin = DL::findPinByName(data, owner, name);
    return !isDeleted(pin) ? pin : nullptr;
}

SlotType directionOf(const CNOLDsgnObj* slot) {
    SlotType type = DL::CNOLDsgnSlot::SLOT_ANY;
    if (const auto* pin = DL::CNOLDsgnPin::isType.cast(slot))
        pin->getTypeSlot(type);
    else if (const auto* port = DL::CNOLDsgnPort::isType.cast(slot))
        port->getTypeSlot(type);
    return type;
}

// The block that implements the definition when this engine edits it as a table; null otherwise.
const CNOLDsgnObj* tableBlockOf(const CNOLDsgnObj* definition) {
    const std::vector<CNOLDsgnObj*> blocks = liveOf(definition, DL::CNOLDsgnBlock::isType);
    if (blocks.empty() || blocks.front()->isAlterableBy() != CNOLDsgnObj::EDITOR_TABLE)
        return nullptr;
    return blocks.front();
}

// The two signals of a differential pair, in connection order; fewer when the pair lacks them.
std::vector<CNOLDsgnObj*> signalsOf(const CNOLDsgnObj* pair) {
    std::vector<CNOLDsgnObj*> signals = liveOf(pair, DL::CNOLDsgnNet::isType);
    for (CNOLDsgnObj* bus : liveOf(pair, DL::CNOLDsgnBus::isType))
        signals.push_back(bus);
    return signals;
}

// Chooses the pin-making primitive by the kind of the signal; a global signal makes no pin.
class CCreateSlotFromSignal final : public DL::CNOLDsgnObjVoyagerConst {
public:
    using DL::CNOLDsgnObjVoyagerConst::acceptObject;
    CCreateSlotFromSignal(SlotType type, const CNOLObjectUID& owner, Impl& impl)
        : m_type(type), m_owner(owner), m_impl(impl) {}
    bool result() const { return m_result; }
    void acceptObject(const DL::CNOLDsgnDiffPair* pair) override {
        m_result = m_impl.createPinsFromDiffPair(m_owner, pair->getUID(), m_type);
    }
    void acceptObject(const DL::CNOLDsgnNet* net) override {
        SlotType wanted = m_type;
        m_result = m_impl.connectSignalToFub(m_owner, net->getUID(), wanted);
    }
    void acceptObject(const DL::CNOLDsgnBus* bus) override {
        m_result = m_impl.createPinFromBus(m_owner, bus->getUID(), m_type);
    }

private:
    bool m_result = false;
    SlotType m_type;
    CNOLObjectUID m_owner;
    Impl& m_impl;
};

// Takes the signal off the instance's pin named like it; a pair takes both of its signals off.
class CRemovePinConnectedToSignal final : public DL::CNOLDsgnObjVoyagerConst {
public:
    using DL::CNOLDsgnObjVoyagerConst::acceptObject;
    CRemovePinConnectedToSignal(const CNOLObjectUID& instance, Impl& impl) : m_instance(instance), m_impl(impl) {}
    bool result() const { return m_result; }
    void acceptObject(const DL::CNOLDsgnDiffPair* pair) override {
        m_result = m_impl.removePinsConnectedToDiffPair(m_instance, pair->getUID());
    }
    void acceptObject(const DL::CNOLDsgnNet* net) override {
        m_result = m_impl.disconnectNetFromPin(net->getUID(), m_instance, net->getName(), false);
    }
    void acceptObject(const DL::CNOLDsgnNets* nets) override {
        m_result = m_impl.disconnectNetsFromPinByName(nets->getUID(), m_instance, nets->getName());
    }
    void acceptObject(const DL::CNOLDsgnBus* bus) override {
        m_result = m_impl.disconnectBusFromPinByName(bus->getUID(), m_instance, bus->getName(), false);
    }

private:
    bool m_result = false;
    CNOLObjectUID m_instance;
    Impl& m_impl;
};

// Visits both signals of a pair in turn, each with a visitor of its own; a pair without two signals, or a half the
// visitor refuses, ends with the error of the code and message (the caller undoes the other half).
template <class Visitor>
void eachHalf(const std::vector<CNOLDsgnObj*>& signals, const std::function<Visitor()>& make, std::int32_t code,
              const char* message, const SrcUIDPath& path) {
    const auto fail = [&] {
        return CNOLDataLayerError(code, std::string(message) + DL::LBL_DIFFPAIR, DL::LBL_PIN, path, DL::SEVERITY_ERROR,
                                  false);
    };
    if (signals.size() < 2)
        throw fail();
    for (const CNOLDsgnObj* signal : {signals[0], signals[1]}) {
        Visitor visitor = make();
        signal->acceptVoyager(&visitor);
        if (!visitor.result())
            throw fail();
    }
}

} // namespace

// Only a functional block's pins are made from signals; every other instance has the pins of its symbol.
bool Impl::canCreatePin(const CNOLObjectUID& uid) {
    const DL::CNOLDsgnObj* object = resolveInput(uid, kinds::any(), USE_READ, true);
    return object && DL::CNOLDsgnFub::isType(object);
}

bool Impl::createPinFromSignal(const CNOLObjectUID& fub, const CNOLObjectUID& signal, SlotType type) {
    Kinds signals = kinds::signal();
    signals.push_back(DL::CNOLDsgnNets::isType);
    const CNOLDsgnObj* object =
        resolveInput(fub, kinds::fub(), USE_CHANGE) ? resolveInput(signal, signals, USE_CHANGE) : nullptr;
    if (!object)
        return false;
    CCreateSlotFromSignal visitor(type, fub, *this);
    object->acceptVoyager(&visitor);
    return visitor.result();
}

bool Impl::removePinConnectedToSignal(const CNOLObjectUID& signal, const CNOLObjectUID& instance) {
    Kinds signals = kinds::signal();
    signals.push_back(DL::CNOLDsgnNets::isType);
    const CNOLDsgnObj* object = resolveInput(signal, signals, USE_CHANGE);
    if (!object || !resolveInput(instance, kinds::instance(), USE_CHANGE))
        return false;
    CRemovePinConnectedToSignal visitor(instance, *this);
    object->acceptVoyager(&visitor);
    return visitor.result();
}

// ---- Pins of the definition -----------------------------------------------------------------------------------

bool Impl::refuseDrawnInterface(const CNOLDsgnObj* fub, const CNOLDsgnObj* definition) {
    if (definition->isAlterableBy() != CNOLDsgnObj::EDITOR_DRAWN)
        return false;
    addLocationObject(fub);
    CNOLDataLayerError error(521, DL::MSG_SYMBOL_INTERFACE_ON_SCHEMATIC,
                             std::string(DL::LBL_BLOCK) + " " + fub->getName(), m_location, DL::SEVERITY_ERROR, false);
    reportError(error);
    clearLocationObjects();
    return true;
}

void Impl::reportNaming(const CNOLDsgnObj* named, std::int32_t code, const std::string& message,
                        const std::string& detail, std::int32_t severity) {
    addLocationObject(named);
    CNOLDataLayerError note(code, message, detail, m_location, severity, false);
    reportError(note);
    clearLocationObjects();
}

bool Impl::addDefinitionPin(const CNOLObjectUID& definition, const std::string& name, SlotType type) {
    DL::CNOLDsgnPin* pin = nullptr;
    if (!runCreatePinFunc(m_data, getDispatcher(), true, CNOLObjectUID(), pin) || !pin)
        return false;
    const CNOLObjectUID made = pin->getUID();
    // The parent comes before the connection, which writes the pin's record under its name and direction.
    return runSetNameFunc(m_data, getDispatcher(), false, made, name) &&
           runSetSlotTypeFunc(m_data, getDispatcher(), false, made, type) &&
           runSetParentFunc(m_data, getDispatcher(), true, made, definition) &&
           runConnectFunc(m_data, getDispatcher(), true, definition, made);
}

bool Impl::retypeFubPins(const CNOLDsgnObj* definition, const DL::CNOLDsgnPin* pin, SlotType type) {
    if (!runSetSlotTypeFunc(m_data, getDispatcher(), true, pin->getUID(), type))
        return false;
    // Every instance's pin follows, written too: the database keeps a direction of its own for each, which a
    // change in memory alone would leave at the old one for the next load.
    for (const DL::CNOLDsgnSymbol* instance : instancesOf(m_data, definition))
        if (const DL::CNOLDsgnPin* own = livePin(m_data, instance, pin->getName()); own && directionOf(own) != type)
            if (!runSetSlotTypeFunc(m_data, getDispatcher(), true, own->getUID(), type))
                return false;
    return true;
}

// Only the pin just made is carried: carrying every pin made in the edit on each call built a large interface in
// quadratic time. A pin carried in an undone dry run is made anew in the real run, and carried again then.
bool Impl::propagateNewDefinitionPin(const CNOLObjectUID& definitionUID, const std::string& name) {
    const CNOLDsgnObj* definition = m_data->getObject(definitionUID);
    const CNOLDsgnObj* source = definition ? livePin(m_data, definition, name) : nullptr;
    if (!source)
        return false;
    return runDirect(
        [&]() -> bool {
            m_handledPins.insert(source->getUID());
            // An instance that has the pin already is passed over: it is there once.
            for (const DL::CNOLDsgnSymbol* instance : instancesOf(m_data, definition)) {
                if (livePin(m_data, instance, name))
                    continue;
                DL::CNOLDsgnPin* pin = nullptr;
                if (!runCreatePinFunc(m_data, getDispatcher(), true, CNOLObjectUID(), pin) || !pin)
                    return false;
                const CNOLObjectUID made = pin->getUID();
                if (!runSetNameFunc(m_data, getDispatcher(), false, made, name) ||
                    !runSetSlotTypeFunc(m_data, getDispatcher(), false, made, directionOf(source)) ||
                    !runSetParentFunc(m_data, getDispatcher(), true, made, instance->getUID()) ||
                    !runConnectFunc(m_data, getDispatcher(), true, instance->getUID(), made))
                    return false;
            }
            return true;
        },
        true);
}

// The pins just made on a definition, each carried to the instances that lack it.
bool Impl::propagateNewDefinitionPins(const CNOLObjectUID& definition, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (!propagateNewDefinitionPin(definition, name))
            return false;
    return true;
}

// ---- A net on a functional block ------------------------------------------------------------------------------

bool Impl::connectSignalToFub(const CNOLObjectUID& fubUID, const CNOLObjectUID& netUID, SlotType& type) {
    const CNOLDsgnObj* fub = DL::CNOLDsgnFub::isType.cast(m_data->getObject(fubUID));
    const CNOLDsgnObj* net = m_data->getObject(netUID);
    const CNOLDsgnObj* definition = definitionOf(fub);
    if (!definition || !net || refuseDrawnInterface(fub, definition))
        return false;
    const std::string name = net->getName();
    if (type == DL::CNOLDsgnSlot::SLOT_POWER || type == DL::CNOLDsgnSlot::SLOT_GROUND) {
        reportNaming(fub, 520, DL::MSG_BAD_OBJECT_TYPE, std::string(DL::LBL_PIN) + " " + name, DL::SEVERITY_ERROR);
        return false;
    }
    const DL::CNOLDsgnPin* existing = livePin(m_data, definition, name);
    if (existing)
        reportNaming(fub, 335, DL::MSG_OBJECT_ALREADY_EXISTS, DL::getDsgnObjTypeName(existing) + " " + name,
                     DL::SEVERITY_MESSAGE);
    const SlotType wanted = type;
    return runDirect([&]() -> bool {
        const auto refuse = [&] {
            reportNaming(fub, 333, DL::MSG_CANNOT_CONNECT + DL::getDsgnObjTypeName(net) + name,
                         DL::getDsgnObjTypeName(fub) + fub->getName(), DL::SEVERITY_MESSAGE);
            return false;
        };
        try {
            if (existing && directionOf(existing) != wanted) {
                if (!retypeFubPins(definition, existing, wanted))
                    return refuse();
                reportNaming(fub, 0, DL::MSG_CHANGE_DIRECTION, DL::getDsgnObjTypeName(existing) + " " + name,
                             DL::SEVERITY_MESSAGE);
            }
            if (!existing && (!addDefinitionPin(definition->getUID(), name, wanted) ||
                              !propagateNewDefinitionPin(definition->getUID(), name)))
                return refuse();
            if (!connectNetToPinByName(netUID, fubUID, name))
                return refuse();
            const CNOLDsgnObj* block = tableBlockOf(definition);
            if (!block)
                return true;
            if (const CNOLDsgnObj* port = DL::findConnectedPort(m_data, block, name); !isDeleted(port)) {
                reportNaming(port, 335, DL::MSG_OBJECT_ALREADY_EXISTS, DL::getDsgnObjTypeName(port) + " " + name,
                             DL::SEVERITY_MESSAGE);
                if (directionOf(port) != wanted) {
                    reportNaming(port, 0, DL::MSG_DIRECTIONS_ARE_DIFFERENT, DL::getDsgnObjTypeName(port) + name,
                                 DL::SEVERITY_WARNING);
                    // A port that keeps its direction would leave the pins turned without it.
                    if (!changePortDirectionTo(port->getUID(), wanted, false))
                        return refuse();
                }
                return true;
            }
            CNOLObjectUID made;
            createPortIn(block->getUID(), wanted, name, made, false, true, CNOLObjectUID());
            return true;
        } catch (CNOLDataLayerError& error) {
            reportError(error);
            return refuse();
        }
    });
}

// ---- A bus on a functional block ------------------------------------------------------------------------------

bool Impl::createPinFromBus(const CNOLObjectUID& owner, const CNOLObjectUID& busUID, SlotType type) {
    const CNOLDsgnObj* fub = DL::CNOLDsgnFub::isType.cast(m_data->getObject(owner));
    const auto* bus = DL::CNOLDsgnBus::isType.cast(m_data->getObject(busUID));
    const CNOLDsgnObj* definition = definitionOf(fub);
    if (!definition || !bus || refuseDrawnInterface(fub, definition))
        return false;
    const std::string name = bus->getName();
    const DL::CNOLDsgnPin* existing = livePin(m_data, definition, name);
    if (existing)
        reportNaming(fub, 335, DL::MSG_OBJECT_ALREADY_EXISTS, DL::getDsgnObjTypeName(existing) + " " + name,
                     DL::SEVERITY_MESSAGE);
    return runDirect([&]() -> bool {
        const auto refuse = [&] {
            reportNaming(fub, 333, DL::MSG_CANNOT_CONNECT + DL::getDsgnObjTypeName(bus) + " " + name,
                         DL::getDsgnObjTypeName(fub) + " " + fub->getName(), DL::SEVERITY_MESSAGE);
            return false;
        };
        try {
            if (existing) {
                if (directionOf(existing) != type) {
                    if (!retypeFubPins(definition, existing, type))
                        return refuse();
                    reportNaming(fub, 0, DL::MSG_CHANGE_DIRECTION, DL::getDsgnObjTypeName(existing) + " " + name,
                                 DL::SEVERITY_MESSAGE);
                }
                // Another instance of the definition made the pin: this one still takes the bus.
                const DL::CNOLDsgnPin* own = livePin(m_data, fub, name);
                if (own && !bus->isConnect(own->getUID()) && !connectBusToPinByName(busUID, owner, name))
                    return refuse();
                return true;
            }
            // Every instance takes the new pin, as the database gives it to each; the pins are as wide as the bus
            // before it is connected.
            if (!addDefinitionPin(definition->getUID(), name, type) ||
                !propagateNewDefinitionPin(definition->getUID(), name))
                return refuse();
            const DL::CNOLDsgnPin* made = livePin(m_data, definition, name);
            if (!made || !runSetSlotWidthFunc(m_data, getDispatcher(), false, made->getUID(), bus->getWidth()))
                return refuse();
            for (const DL::CNOLDsgnSymbol* instance : instancesOf(m_data, definition))
                if (const DL::CNOLDsgnPin* own = livePin(m_data, instance, name))
                    if (!runSetSlotWidthFunc(m_data, getDispatcher(), false, own->getUID(), bus->getWidth()))
                        return refuse();
            if (!connectBusToPinByName(busUID, owner, name))
                return refuse();
            if (const CNOLDsgnObj* block = tableBlockOf(definition)) {
                CNOLObjectUID port;
                createPortIn(block->getUID(), type, name, port, false, true, CNOLObjectUID());
            }
            return true;
        } catch (CNOLDataLayerError& error) {
            addLocationObject(fub);
            CNOLDataLayerError refusal(333, DL::MSG_CANNOT_CONNECT + DL::getDsgnObjTypeName(bus) + " " + name,
                                       DL::getDsgnObjTypeName(fub) + " " + fub->getName(), m_location,
                                       DL::SEVERITY_MESSAGE, false);
            reportError(refusal);
            reportError(error);
            clearLocationObjects();
            return false;
        }
    });
}

// ---- Differential pairs ---------------------------------------------------------------------------------------

bool Impl::createPinsFromDiffPair(const CNOLObjectUID& owner, const CNOLObjectUID& pairUID, SlotType type) {
    const CNOLDsgnObj* pair = m_data->getObject(pairUID);
    const CNOLDsgnObj* fub = m_data->getObject(owner);
    if (!pair || !fub)
        return false;
    const std::vector<CNOLDsgnObj*> signals = signalsOf(pair);
    // Both halves or neither: a pin made for one half alone is undone with the group.
    return runDirect(
        [&]() -> bool {
            eachHalf<CCreateSlotFromSignal>(
                signals, [&] { return CCreateSlotFromSignal(type, owner, *this); }, 503, DL::MSG_CANNOT_CONNECT,
                m_location);
            const CNOLDsgnObj* definition = definitionOf(fub);
            if (!definition || definition->isAlterableBy() != CNOLDsgnObj::EDITOR_TABLE ||
                liveOf(definition, DL::CNOLDsgnBlock::isType).size() != 1)
                return true;
            const CNOLDsgnObj* block = tableBlockOf(definition);
            const DL::CNOLObjectType& kind = DL::CNOLDsgnNet::isType(signals[0])
                                                 ? static_cast<const DL::CNOLObjectType&>(DL::CNOLDsgnNet::isType)
                                                 : DL::CNOLDsgnBus::isType;
            const CNOLDsgnObj* first =
                block ? findConnectedByName(m_data, block, signals[0]->getName(), kind) : nullptr;
            const CNOLDsgnObj* second =
                block ? findConnectedByName(m_data, block, signals[1]->getName(), kind) : nullptr;
            if (!first || !second)
                return true;
            CNOLObjectUID made;
            return createDiffPairFromSignals(first->getUID(), second->getUID(), pair->getName(), made);
        },
        true);
}

bool Impl::removePinsConnectedToDiffPair(const CNOLObjectUID& instance, const CNOLObjectUID& pairUID) {
    const CNOLDsgnObj* pair = m_data->getObject(pairUID);
    if (!pair || !m_data->getObject(instance))
        return false;
    const std::vector<CNOLDsgnObj*> signals = signalsOf(pair);
    return runDirect(
        [&]() -> bool {
            eachHalf<CRemovePinConnectedToSignal>(
                signals, [&] { return CRemovePinConnectedToSignal(instance, *this); }, 504, DL::MSG_CANNOT_DISCONNECT,
                m_location);
            return true;
        },
        true);
}

} // namespace NOL::NOLCTRL
