// Moving instances and groups to another block: each instance is placed again in the target block under its name
// with its properties, the old one is removed, and its connections can be rebuilt by name in the target block.

#include "controller/NOLControllerImpl.h"
#include "controller/NOLControllerKinds.h"
#include "datastore/NOLData.h"
#include "history/NOLDataFuncRun.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnObjVoyager.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLFindConnected.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace NOL::NOLCTRL {

using DL::CNOLDataLayerError;
using DL::CNOLDsgnObj;
using Impl = CNOLController::Impl;

namespace {

void addOnce(std::vector<std::string>& names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

} // namespace

// Remember reads an instance's pins before it goes; the rebuild visits the new instance and connects its pins by
// name to the signals of the same names in its block. Every net and bus of a pin is kept, not only its first net:
// a wide pin holds several nets, and a bus pin's bus would otherwise come back as a net named like its range.
class Impl::ReconstructConnectivity final : public DL::CNOLDsgnObjVoyager {
public:
    struct SPinSignals {
        std::vector<std::string> nets; // connected directly, not through one of the buses
        std::vector<std::string> buses;
        std::set<std::string> globalNets; // of nets, those that were global
        DL::CNOLDsgnSlot::enumSlotType direction = DL::CNOLDsgnSlot::SLOT_ANY;
    };

    class Remember final : public DL::CNOLDsgnObjVoyagerConst {
    public:
        using DL::CNOLDsgnObjVoyagerConst::acceptObject;
        explicit Remember(ReconstructConnectivity* owner) : m_owner(owner) {}
        void acceptObject(const DL::CNOLDsgnFub* fub) override { m_owner->remember(fub); }
        void acceptObject(const DL::CNOLDsgnSymbol* symbol) override { m_owner->remember(symbol); }
        void acceptObject(const DL::CNOLDsgnFPGA* fpga) override { m_owner->remember(fpga); }
        void acceptObject(const DL::CNOLDsgnComp* comp) override { m_owner->remember(comp); }

    private:
        ReconstructConnectivity* m_owner;
    };

    explicit ReconstructConnectivity(Impl* impl) : m_impl(impl), m_remember(this) {}

    Remember& getRemember() { return m_remember; }
    bool getResult() const { return m_result; }
    const std::map<std::string, SPinSignals>& getPins() const { return m_pins; }

    using DL::CNOLDsgnObjVoyager::acceptObject;
    void acceptObject(DL::CNOLDsgnFub* fub) override { m_result = rebuildFub(fub); }
    void acceptObject(DL::CNOLDsgnSymbol* symbol) override { m_result = rebuildInstance(symbol); }
    void acceptObject(DL::CNOLDsgnFPGA* fpga) override { m_result = rebuildInstance(fpga); }
    void acceptObject(DL::CNOLDsgnComp* comp) override { m_result = rebuildInstance(comp); }

private:
    void remember(const CNOLDsgnObj* instance) {
        m_pins.clear();
        for (const CNOLDsgnObj* object : connectedOf(instance, DL::CNOLDsgnPin::isType)) {
            const auto* pin = DL::CNOLDsgnPin::isType.cast(object);
            SPinSignals& signals = m_pins[pin->getName()];
            pin->getTypeSlot(signals.direction);
            const std::vector<CNOLDsgnObj*> buses = connectedOf(pin, DL::CNOLDsgnBus::isType);
            for (const CNOLDsgnObj* bus : buses)
                // A sub-bus comes with the bus that owns it.
                if (std::none_of(buses.begin(), buses.end(), [&](const CNOLDsgnObj* other) {
                        return DL::CNOLDsgnBus::isType.cast(bus)->getBusOwner() == other;
                    }))
                    addOnce(signals.buses, bus->getName());
            for (const CNOLDsgnObj* net : connectedOf(pin, DL::CNOLDsgnNet::isType)) {
                // A bus's member nets come back with the bus.
                if (std::any_of(buses.begin(), buses.end(),
                                [&](const CNOLDsgnObj* bus) { return bus->isConnect(net->getUID()); }))
                    continue;
                addOnce(signals.nets, net->getName());
                if (DL::CNOLDsgnNet::isType.cast(net)->isGlobal())
                    signals.globalNets.insert(net->getName());
            }
        }
    }

    // The block's net of the name, made when missing; a net that was global is made global again.
    CNOLObjectUID netNamed(const CNOLObjectUID& block, const std::string& name, bool global) {
        DL::CNOLData* data = m_impl->getData();
        if (const CNOLDsgnObj* found = findConnectedByName(data, data->getObject(block), name, DL::CNOLDsgnNet::isType))
            return found->getUID();
        CNOLObjectUID made;
        if (!m_impl->createNetIn(block, name, made, false))
            return CNOLObjectUID();
        if (global && !DL::runSetGlobalFunc(data, m_impl->getDispatcher(), true, made, true))
            return CNOLObjectUID();
        return made;
    }

    CNOLObjectUID busNamed(const CNOLObjectUID& block, const std::string& name) {
        DL::CNOLData* data = m_impl->getData();
        if (const CNOLDsgnObj* found = findConnectedByName(data, data->getObject(block), name, DL::CNOLDsgnBus::isType))
            return found->getUID();
        CNOLObjectUID made;
        return m_impl->createBusesOf(block, name, made) ? made : CNOLObjectUID();
    }

    // A connection that cannot be made is reported by its primitive; the other pins are still rebuilt, and the
    // move then fails: a pin that lost its signal on the way would lose the design's connection.
    bool rebuildInstance(const CNOLDsgnObj* instance) {
        const CNOLObjectUID uid = instance->getUID();
        const CNOLObjectUID block = instance->getParent()->getUID();
        std::set<std::string> done;
        bool kept = true;
        for (const CNOLDsgnObj* pin : connectedOf(instance, DL::CNOLDsgnPin::isType)) {
            const std::string name = pin->getName();
            const auto found = m_pins.find(name);
            if (found == m_pins.end() || !done.insert(name).second)
                continue;
            for (const std::string& busName : found->second.buses) {
                const CNOLObjectUID bus = busNamed(block, busName);
                kept = !bus.isNull() && m_impl->connectBusToPinByName(bus, uid, name) && kept;
            }
            for (const std::string& netName : found->second.nets) {
                const CNOLObjectUID net = netNamed(block, netName, found->second.globalNets.count(netName) > 0);
                kept = !net.isNull() && connectNet(net, instance, name) && kept;
            }
        }
        return kept;
    }

    // The first net of a pin goes through the connection primitive; a wide pin's further nets take its free bits,
    // which the primitive refuses on a pin that already holds a net.
    bool connectNet(const CNOLObjectUID& net, const CNOLDsgnObj* instance, const std::string& pinName) {
        DL::CNOLData* data = m_impl->getData();
        const DL::CNOLDsgnPin* pin = DL::findPinByName(data, instance, pinName);
        if (!pin || pin->getCurrentWidth() == pin->getWidth() || pin->getCurrentWidth() <= 0 || pin->isConnect(net))
            return m_impl->connectNetToPinByName(net, instance->getUID(), pinName);
        const CNOLObjectUID pinUID = pin->getUID();
        return m_impl->runDirect([&] {
            return DL::runConnectFunc(data, m_impl->getDispatcher(), true, pinUID, net) &&
                   DL::runConnectFunc(data, m_impl->getDispatcher(), false, net, pinUID);
        });
    }

    // A functional block's pins are made from signals: a pin named like its signal comes back through the signal,
    // with its old direction; a signal of another name (a net renamed since) joins the pin the definition still
    // has, which the signal would otherwise give a second pin of the signal's name. A pin that held nothing gets the
    // net of its own name.
    bool rebuildFub(const CNOLDsgnObj* fub) {
        const CNOLObjectUID uid = fub->getUID();
        const CNOLObjectUID block = fub->getParent()->getUID();
        for (const auto& [name, signals] : m_pins) {
            DL::CNOLDsgnSlot::enumSlotType direction = signals.direction;
            for (const std::string& busName : signals.buses) {
                const CNOLObjectUID bus = busNamed(block, busName);
                if (bus.isNull())
                    continue;
                if (busName == name)
                    m_impl->createPinFromBus(uid, bus, direction);
                else
                    m_impl->connectBusToPinByName(bus, uid, name);
            }
            if (!signals.buses.empty() && signals.nets.empty())
                continue;
            const std::vector<std::string> nets = signals.nets.empty() ? std::vector<std::string>{name} : signals.nets;
            for (const std::string& netName : nets) {
                const CNOLObjectUID net = netNamed(block, netName, signals.globalNets.count(netName) > 0);
                if (net.isNull())
                    continue;
                if (netName == name)
                    m_impl->connectSignalToFub(uid, net, direction);
                else
                    connectNet(net, fub, name);
            }
        }
        return true;
    }

    Impl* m_impl;
    std::map<std::string, SPinSignals> m_pins;
    bool m_result = false;
    Remember m_remember;
};

namespace {

bool isMoveSummary(const CNOLDataLayerError& error) {
    return error.getCode() == 500 && error.getMessage() == DL::MSG_CANNOT_MOVE_INSTANCES_ACCROSS_HIERARCHY;
}

CNOLDataLayerError moveSummary(const SrcUIDPath& location) {
    return CNOLDataLayerError(500, DL::MSG_CANNOT_MOVE_INSTANCES_ACCROSS_HIERARCHY, DL::LBL_BLOCK,
                              SrcUIDPath(location.first, Quarry::ListT<Quarry::Index>()), DL::SEVERITY_ERROR, false);
}

} // namespace

bool Impl::moveInstancesAcrossHierarchy(const UIDList& objects, const CNOLObjectUID& target, bool keepConnectivity,
                                        const CNOLObjectUID& container) {
    Kinds movable = kinds::instance();
    movable.push_back(DL::CNOLDsgnGroup::isType);
    if (!resolveInputs(objects, movable, USE_CHANGE, nullptr) || !resolveInput(target, kinds::block(), USE_CHANGE) ||
        (!container.isNull() && !resolveInput(container, kinds::group(), USE_CHANGE)))
        return false;
    return runDirect([&]() -> bool {
        try {
            for (const CNOLObjectUID& uid : objects)
                if (!moveOne(uid, target, keepConnectivity, container))
                    return false;
            return true;
        } catch (CNOLDataLayerError& error) {
            reportError(error);
            if (!isMoveSummary(error)) {
                CNOLDataLayerError summary = moveSummary(m_location);
                reportError(summary);
            }
            clearLocationObjects();
            return false;
        }
    });
}

bool Impl::moveOne(const CNOLObjectUID& uid, const CNOLObjectUID& target, bool keepConnectivity,
                   const CNOLObjectUID& container) {
    CNOLDsgnObj* object = m_data->getObject(uid);
    if (!object || isDeleted(object))
        return true;
    if (DL::CNOLDsgnGroup::isType(object)) {
        // The group takes its new place first, so that its members, placed again in the target block, may join
        // it there; it leaves the group that held it, so that it never has two.
        CNOLDsgnObj* newParent = m_data->getObject(container.isNull() ? target : container);
        if (CNOLDsgnObj* oldParent = object->getParent(); oldParent != newParent) {
            if (oldParent && DL::CNOLDsgnGroup::isType(oldParent) &&
                !runDisconnectFunc(m_data, getDispatcher(), true, oldParent->getUID(), uid))
                return false;
            if (!runSetParentFunc(m_data, getDispatcher(), true, uid, newParent->getUID()) ||
                (DL::CNOLDsgnGroup::isType(newParent) &&
                 !runConnectFunc(m_data, getDispatcher(), true, newParent->getUID(), uid)))
                return false;
        }
        UIDList members;
        for (const CNOLDsgnObj* member : connectedOf(object, DL::CNOLObjectType()))
            members.push_back(member->getUID());
        for (const CNOLObjectUID& member : members)
            if (!moveOne(member, target, keepConnectivity, uid))
                return false;
        return true;
    }
    // A member of a moving group leaves it without emptying it away: it comes back to it below.
    if (object->getCountConnect(DL::CNOLDsgnGroup::isType) > 0 && !removeFromGroup({uid}, false, !container.isNull()))
        return false;
    CNOLObjectUID moved = uid;
    const CNOLDsgnObj* parent = object->getParent();
    if (!parent || parent->getUID() != target) {
        ReconstructConnectivity rebuild(this);
        if (keepConnectivity)
            object->acceptVoyager(&rebuild.getRemember());
        DL::CNOLDsgnSymbol* definition = nullptr;
        if (const auto* instance = dynamic_cast<const DL::CNOLDsgnSymbol*>(object))
            instance->getDefinition(definition);
        CNOLObjectUID placed;
        if (!definition ||
            !putComponentOnBlock(object->getName(), target, definition->getUID(), placed, false, false, true)) {
            clearLocationObjects();
            throw moveSummary(m_location);
        }
        if (!copyBlockAttributes(placed, uid, true))
            return false;
        const CNOLDsgnObj* made = m_data->getObject(placed);
        for (const CNOLDsgnObj* pin : connectedOf(object, DL::CNOLDsgnPin::isType))
            if (const DL::CNOLDsgnPin* newPin = DL::findPinByName(m_data, made, pin->getName()))
                if (!copyBlockAttributes(newPin->getUID(), pin->getUID(), true))
                    return false;
        // Both instances kept would be a copy, not a move.
        if (!removeInstance(uid, true, true)) {
            clearLocationObjects();
            throw moveSummary(m_location);
        }
        if (keepConnectivity) {
            m_data->getObject(placed)->acceptVoyager(&rebuild);
            if (!rebuild.getResult()) {
                clearLocationObjects();
                throw moveSummary(m_location);
            }
        }
        moved = placed;
    }
    if (!container.isNull())
        addToGroup(container, {moved});
    return true;
}

} // namespace NOL::NOLCTRL
