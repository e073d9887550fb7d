// Exposing pins: every pin of a component gets a signal of its block, and the chooser's operation that gives chosen
// pins of a component renamed, found or new signals with ports, global-net symbols and the same signal on other
// pins.

#include "controller/NOLControllerImpl.h"
#include "controller/NOLCtrlContexts.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataConfig.h"
#include "interpreter/NOLInterpreter.h"
#include "interpreter/NOLInterpreterContexts.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLQueryVisitors.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace NOL::NOLCTRL {

using DL::CNOLDataLayerError;
using DL::CNOLDsgnObj;
using Impl = CNOLController::Impl;
using RecognizeBusType = NOLINTERPRETER::CNOLInterpreterContextRecognizeBusType;

namespace {

std::string typeAndName(const CNOLDsgnObj* object) {
    return DL::getDsgnObjTypeName(object) + object->getName();
}

std::string typeSpaceName(const CNOLDsgnObj* object) {
    return DL::getDsgnObjTypeName(object) + " " + object->getName();
}

// Runs body as a direct operation of its own, whole or not at all: an answer of false takes back what it made (the
// primitives have said why) and is the answer; an error thrown on the way is thrown on once that is done, to fail
// the operation around it.
bool runWhole(Impl& impl, const std::function<bool()>& body) {
    std::optional<CNOLDataLayerError> thrown;
    const bool made = impl.runDirect([&]() -> bool {
        try {
            return body();
        } catch (CNOLDataLayerError& error) {
            thrown = error;
            return false;
        }
    });
    if (thrown)
        throw *thrown;
    return made;
}

} // namespace

// ---- Exposing the pins of one component -----------------------------------------------------------------------

bool Impl::exposeComponentPinsBody(const CNOLObjectUID& componentUID, bool usePinNames) {
    CNOLDsgnObj* component = m_data->getObject(componentUID);
    const CNOLDsgnObj* block = component ? component->getParent() : nullptr;
    if (!block)
        return false;
    const CNOLObjectUID blockUID = block->getUID();
    std::string global;
    m_data->getGlobalSignalName(componentUID, m_location.first, global);
    const std::vector<CNOLDsgnObj*> pins = connectedOf(component, DL::CNOLDsgnPin::isType);
    if (pins.empty()) {
        addLocationObject(component);
        CNOLDataLayerError note(313, DL::MSG_CANNOT_EXPOSE_PINS, typeAndName(component), m_location,
                                DL::SEVERITY_MESSAGE, false);
        reportError(note);
        clearLocationObjects();
        return true;
    }
    return runDirect([&]() -> bool {
        try {
            for (const CNOLDsgnObj* object : pins) {
                const auto* pin = DL::CNOLDsgnPin::isType.cast(object);
                const std::string pinName = pin->getName();
                if (pin->getCurrentWidth() < pin->getWidth()) {
                    addLocationObject(component);
                    CNOLDataLayerError note(337, DL::MSG_OBJECT_IS_ALREADY_CONNECTED, typeAndName(pin), m_location,
                                            DL::SEVERITY_MESSAGE, false);
                    reportError(note);
                    clearLocationObjects();
                    continue;
                }
                // Each pin is exposed whole or not at all: a refused connection or name takes the signal made for it
                // back, and the primitives have said why. An error thrown on the way fails the whole operation below.
                const CNOLDsgnObj* signal = nullptr;
                const bool exposed = runWhole(*this, [&]() -> bool {
                    RecognizeBusType recognize;
                    const bool busPin = readName(pinName, recognize) && recognize.getBusType() != 0;
                    bool connected = false;
                    if (busPin) {
                        std::string name = pinName;
                        if (!usePinNames) {
                            if (!newName(name, DL::CNOLDsgnBus::isType))
                                return false;
                            name += recognize.getOpenBracket() + std::to_string(recognize.getFrom()) + ":" +
                                    std::to_string(recognize.getTo()) + recognize.getCloseBracket();
                        }
                        CNOLObjectUID bus;
                        if (const CNOLDsgnObj* existing =
                                findConnectedByName(m_data, block, name, DL::CNOLDsgnBus::isType))
                            bus = existing->getUID();
                        if (!bus.isNull())
                            reportExisting(m_data->getObject(bus));
                        else if (!createBusesOf(blockUID, name, bus))
                            return false;
                        signal = m_data->getObject(bus);
                        connected = signal && connectBusToPinByName(bus, componentUID, pinName);
                    } else {
                        std::string name = global;
                        if (name.empty() && usePinNames)
                            name = pinName;
                        else if (name.empty() && !newName(name, DL::CNOLDsgnNet::isType))
                            return false;
                        CNOLObjectUID net;
                        if (const CNOLDsgnObj* existing =
                                findConnectedByName(m_data, block, name, DL::CNOLDsgnNet::isType))
                            net = existing->getUID();
                        if (!net.isNull())
                            reportExisting(m_data->getObject(net));
                        else if (!createNetIn(blockUID, name, net, false))
                            return false;
                        signal = m_data->getObject(net);
                        connected = signal && connectNetToPinByName(net, componentUID, pinName);
                    }
                    return connected;
                });
                if (exposed)
                    announceExposed(component, pin, signal);
            }
            return true;
        } catch (CNOLDataLayerError& error) {
            reportError(error);
            clearLocationObjects();
            addLocationObject(component);
            CNOLDataLayerError summary(502, DL::MSG_CANNOT_EXPOSE_PINS, typeAndName(component), m_location,
                                       DL::SEVERITY_ERROR, false);
            reportError(summary);
            clearLocationObjects();
            return false;
        }
    });
}

void Impl::reportExisting(const CNOLDsgnObj* signal) {
    addLocationObject(signal);
    CNOLDataLayerError warning(335, typeSpaceName(signal), DL::MSG_OBJECT_ALREADY_EXISTS, m_location,
                               DL::SEVERITY_WARNING, false);
    reportError(warning);
    clearLocationObjects();
}

void Impl::announceExposed(const CNOLDsgnObj* component, const CNOLDsgnObj* pin, const CNOLDsgnObj* signal) {
    addLocationObject(component);
    addLocationObject(signal);
    CNOLDataLayerError note(0, DL::MSG_PIN_EXPOSED_TO + typeSpaceName(signal),
                            typeSpaceName(pin) + " " + typeSpaceName(component), m_location, DL::SEVERITY_MESSAGE,
                            false);
    reportError(note);
    clearLocationObjects();
}

// ---- The chooser's operation ----------------------------------------------------------------------------------

namespace {

// One entry's failure: thrown and caught by the body, which adds the summary and undoes everything.
CNOLDataLayerError stepError(Impl& impl, const CNOLDsgnObj* component) {
    impl.addLocationObject(component);
    return CNOLDataLayerError(502, DL::MSG_CANNOT_EXPOSE_PINS, typeAndName(component), impl.getLocationPath(),
                              DL::SEVERITY_ERROR, false);
}

} // namespace

const CNOLDsgnObj* Impl::settleExposedSignal(const CNOLDsgnObj* pin, const CNOLDsgnObj* component,
                                             const SNOLExExPrimaryPin& entry) {
    const CNOLDsgnObj* block = component->getParent();
    const std::string& current = entry.currentNetName;
    const std::string& wanted = entry.netName;
    if (!current.empty() && current != wanted) {
        // The pin's net of the name the chooser saw is renamed; a pin that lost it meanwhile is taken as one
        // without a net, so that no other net is renamed.
        if (CNOLDsgnObj* net = findConnectedByName(m_data, pin, current, DL::CNOLDsgnNet::isType)) {
            if (!renameObject(net->getUID(), wanted, true))
                throw stepError(*this, component);
            return m_data->getObject(net->getUID());
        }
    } else if (!current.empty()) {
        RecognizeBusType recognize;
        const CNOLDsgnObj* found = nullptr;
        if (readName(wanted, recognize) && recognize.getBusType() != 0)
            found = findConnectedByName(m_data, pin, current, DL::CNOLDsgnBus::isType);
        if (!found)
            found = findConnectedByName(m_data, pin, current, DL::CNOLDsgnNet::isType);
        if (found) {
            reportExisting(found);
            return found;
        }
    }
    const CNOLObjectUID blockUID = block->getUID();
    RecognizeBusType recognize;
    if (readName(wanted, recognize) && recognize.getBusType() != 0) {
        CNOLInterpreterContextAddNetCmd context(blockUID, m_facade);
        if (!readCreating(wanted, context) || context.getCreatedNets().empty())
            throw stepError(*this, component);
        return m_data->getObject(context.getCreatedNets().front());
    }
    if (canCreateNet(blockUID, wanted)) {
        CNOLObjectUID net;
        if (!createNetIn(blockUID, wanted, net, false))
            throw stepError(*this, component);
        return m_data->getObject(net);
    }
    const CNOLDsgnObj* existing = findConnectedByName(m_data, block, wanted, DL::CNOLDsgnNet::isType);
    if (!existing)
        throw stepError(*this, component);
    reportExisting(existing);
    return existing;
}

bool Impl::placeGlobalNetSymbol(const CNOLDsgnObj* component, const CNOLDsgnObj* net, const SNOLExExPrimaryPin& entry) {
    const CNOLObjectUID blockUID = component->getParent()->getUID();
    // The symbol is placed, named and joined to the net whole or not at all: a refused connection (which says why)
    // takes the symbol back, and the pin stays exposed, as when the placing itself fails. An error thrown on the way
    // fails the whole operation below.
    runWhole(*this, [&]() -> bool {
        std::string name;
        CNOLObjectUID symbol;
        if (!newName(name, DL::CNOLDsgnSymbol::isType) ||
            !putComponentOnBlock(name, blockUID, entry.globalSymbol.definition, symbol, false, false, false))
            return true;
        // The database holds the new symbol's global name only when the placing was written.
        if (DL::CNOLDataFunc::isSrcUpdateAllowed()) {
            // A symbol that carries no global name of its own takes its definition's; one without either is no
            // global-net symbol.
            std::string global;
            m_data->getGlobalSignalName(symbol, m_location.first, global);
            std::string inherited;
            if (global.empty())
                m_data->getGlobalSignalName(entry.globalSymbol.definition, m_location.first, inherited);
            if (global.empty() && inherited.empty())
                throw stepError(*this, component);
            // The configuration's own property, set to a name the net already took: a project's property
            // definitions, which need not list it, do not judge it.
            if (global != entry.netName &&
                !setObjectAttribute(symbol, m_data->getDataConfig().getGlobalSignalAttrName(), entry.netName, false,
                                    true))
                throw stepError(*this, component);
        }
        const std::vector<CNOLDsgnObj*> pins = connectedOf(m_data->getObject(symbol), DL::CNOLDsgnPin::isType);
        if (pins.empty())
            return true;
        const std::string pin = pins.front()->getName();
        if (!connectNetToPinByName(net->getUID(), symbol, pin))
            return false;
        // The connection makes the net the global signal the symbol names; one that could not read the name
        // back (the database refused it) joins the net and leaves it as it was, which a global-net symbol must
        // not: it is taken back, saying so.
        const auto* joined = DL::CNOLDsgnNet::isType.cast(m_data->getObject(net->getUID()));
        if (DL::CNOLDataFunc::isSrcUpdateAllowed() && joined && !joined->isGlobal()) {
            addLocationObject(m_data->getObject(symbol));
            CNOLDataLayerError warning(100, DL::MSG_CANNOT_CONNECT + typeAndName(joined), DL::LBL_PIN + pin, m_location,
                                       DL::SEVERITY_WARNING, true);
            reportError(warning);
            clearLocationObjects();
            return false;
        }
        return true;
    });
    return true;
}

bool Impl::exposeExComponentsPinsBody(const std::map<CNOLObjectUID, SNOLExExPrimaryPin>& primary,
                                      const std::map<CNOLObjectUID, UIDList>& frozen,
                                      const std::map<CNOLObjectUID, std::vector<SNOLExExDynamicPin>>& dynamic,
                                      const std::string& /*busCommand*/) {
    if (primary.empty())
        return true;
    // The chooser's table order, not the order of the identities.
    std::vector<std::pair<CNOLObjectUID, const SNOLExExPrimaryPin*>> entries;
    for (const auto& [pin, entry] : primary)
        entries.emplace_back(pin, &entry);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.second->order < b.second->order; });
    const CNOLDsgnObj* firstPin = m_data->getObject(entries.front().first);
    const CNOLDsgnObj* component = firstPin ? firstPin->getParent() : nullptr;
    const auto* block = component ? DL::CNOLDsgnBlock::isType.cast(component->getParent()) : nullptr;
    if (!block)
        return false;
    const DL::CNOLDsgnDesign* design = m_data->getDesign();
    DL::CNOLDsgnObjIters users;
    block->getInstanceObj(users);
    const bool takesPorts = (design && design->isTopBlock(block)) || block->isTopBlock() ||
                            (users.first != users.last && DL::CNOLDsgnFub::isType(*users.first));
    return runDirect([&]() -> bool {
        try {
            for (const auto& [pinUID, entry] : entries) {
                const auto* pin = DL::CNOLDsgnPin::isType.cast(m_data->getObject(pinUID));
                if (!pin || pin->getParent() != component)
                    throw stepError(*this, component);
                const std::string pinName = pin->getName();
                const CNOLDsgnObj* signal = settleExposedSignal(pin, component, *entry);
                const bool isNet = DL::CNOLDsgnNet::isType(signal);
                const CNOLObjectUID signalUID = signal->getUID();
                if (!entry->portName.empty() && takesPorts) {
                    DL::CNOLDsgnSlot::enumSlotType direction = DL::CNOLDsgnSlot::SLOT_ANY;
                    pin->getTypeSlot(direction);
                    CNOLObjectUID port;
                    if (!createPortIn(block->getUID(), direction, entry->portName, port, true, true, CNOLObjectUID()))
                        throw stepError(*this, component);
                }
                const bool connected = isNet ? connectNetToPinByName(signalUID, component->getUID(), pinName)
                                             : connectBusToPinByName(signalUID, component->getUID(), pinName);
                if (!connected)
                    throw stepError(*this, component);
                const auto* net = DL::CNOLDsgnNet::isType.cast(m_data->getObject(signalUID));
                if (entry->globalSymbol.found && net && !net->isGlobal())
                    placeGlobalNetSymbol(component, net, *entry);
                if (const auto listed = frozen.find(pinUID); listed != frozen.end())
                    for (const CNOLObjectUID& other : listed->second) {
                        const CNOLDsgnObj* slot = m_data->getObject(other);
                        const CNOLDsgnObj* owner = slot ? slot->getParent() : nullptr;
                        if (!owner || !(isNet ? connectNetToPinByName(signalUID, owner->getUID(), slot->getName())
                                              : connectBusToPinByName(signalUID, owner->getUID(), slot->getName())))
                            throw stepError(*this, component);
                    }
                if (const auto listed = dynamic.find(pinUID); listed != dynamic.end())
                    for (const SNOLExExDynamicPin& wanted : listed->second) {
                        DL::CNOLDsgnSlot::enumSlotType direction = wanted.direction;
                        if (!(isNet ? connectSignalToFub(wanted.instance, signalUID, direction)
                                    : createPinFromBus(wanted.instance, signalUID, direction)))
                            throw stepError(*this, component);
                    }
                announceExposed(component, pin, m_data->getObject(signalUID));
            }
            return true;
        } catch (CNOLDataLayerError& error) {
            reportError(error);
            CNOLDataLayerError summary(502, DL::MSG_CANNOT_EXPOSE_PINS, DL::LBL_COMPONENT, m_location,
                                       DL::SEVERITY_ERROR, false);
            reportError(summary);
            clearLocationObjects();
            return false;
        }
    });
}

} // namespace NOL::NOLCTRL
