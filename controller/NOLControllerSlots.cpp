// The slots of an instance or block: a port's direction (through the functional block the block implements), pin
// numbers written from a map or from the part of a multi-part component, and the disconnection of every net from
// an instance.

#include "controller/NOLControllerImpl.h"
#include "controller/NOLControllerKinds.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataConfig.h"
#include "history/NOLDataFuncRun.h"
#include "interpreter/NOLInterpreterContexts.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLFindConnected.h"
#include "model/NOLQueryVisitors.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace NOL::NOLCTRL {

using DL::CNOLDataLayerError;
using DL::CNOLDsgnObj;
using Impl = CNOLController::Impl;

namespace {

// The design flows whose pin numbers come from the design (cleared here) and the netlist flow, whose definition
// pins list one number per part.
constexpr int FLOW_SK = 1;
constexpr int FLOW_NETLIST = 2;
constexpr int FLOW_BOARD = 3;
const char* const PARTS_PROPERTIES[] = {"$$NotCommonProperty_PARTS", "PARTS"};
const char* const PART_NUMBERS_PROPERTY = "#";

} // namespace

// ---- Port direction -------------------------------------------------------------------------------------------

bool Impl::changePortDirection(const CNOLObjectUID& port, DL::CNOLDsgnSlot::enumSlotType type) {
    if (!resolveInput(port, kinds::port(), USE_CHANGE))
        return false;
    return runDirect([&] { return changePortDirectionTo(port, type, true); });
}

bool Impl::changePortDirectionTo(const CNOLObjectUID& port, DL::CNOLDsgnSlot::enumSlotType type, bool propagate) {
    auto* slot = DL::CNOLDsgnPort::isType.cast(m_data->getObject(port));
    const auto* block = slot ? DL::CNOLDsgnBlock::isType.cast(slot->getParent()) : nullptr;
    if (!block)
        return false;
    DL::CNOLDsgnSlot::enumSlotType current = DL::CNOLDsgnSlot::SLOT_ANY;
    slot->getTypeSlot(current);
    if (current == type)
        return true;
    return runDirect([&]() -> bool {
        if (!propagate)
            return runSetSlotTypeFunc(m_data, getDispatcher(), true, port, type);
        const std::string detail = std::string(DL::MSG_CANNOT_CHANGE_DIRECTION) + DL::LBL_PORT + slot->getName();
        const DL::CNOLDsgnDesign* design = m_data->getDesign();
        DL::CNOLDsgnObjIters users;
        block->getInstanceObj(users);
        // The port of a functional block's inner block changes with the block's pin; no other port changes alone.
        if (block->isTopBlock() || (design && design->isTopBlock(block)) || users.atEnd() ||
            !DL::CNOLDsgnFub::isType(*users.current))
            throw CNOLDataLayerError(509, DL::getDsgnObjTypeName(block) + block->getName(), detail, m_location,
                                     DL::SEVERITY_ERROR, true);
        const CNOLDsgnObj* fub = *users.current;
        const CNOLDsgnObj* outer = fub->getParent();
        const CNOLDsgnObj* pin = DL::findPinByName(m_data, fub, slot->getName());
        const CNOLDsgnObj* net =
            outer ? findConnectedByName(m_data, outer, slot->getName(), DL::CNOLDsgnNet::isType) : nullptr;
        if (!pin || !net)
            throw CNOLDataLayerError(336, DL::LBL_PIN + slot->getName(), detail, m_location, DL::SEVERITY_ERROR, true);
        DL::CNOLDsgnSlot::enumSlotType wanted = type;
        return connectSignalToFub(fub->getUID(), net->getUID(), wanted);
    });
}

// ---- Pin numbers ----------------------------------------------------------------------------------------------

bool Impl::setPinsNumberFromSlot(const CNOLObjectUID& instance, int slot,
                                 const std::map<std::string, std::string>& numbers) {
    const CNOLDsgnObj* object = resolveInput(instance, kinds::instance(), USE_INSTANCE_PROPERTY);
    if (!object)
        return false;
    int flow = 0;
    m_data->getDataConfig().getFlowType(flow);
    return runDirect([&]() -> bool {
        const std::string& pinNumber = DL::CNOLDataConfig::getPinNumberKey();
        const std::vector<CNOLDsgnObj*> pins = connectedOf(object, DL::CNOLDsgnPin::isType);
        if (!numbers.empty()) {
            // Pins the map names and the instance lacks are passed over.
            for (const CNOLDsgnObj* pin : pins)
                if (const auto found = numbers.find(pin->getName()); found != numbers.end())
                    if (!setObjectAttribute(pin->getUID(), pinNumber, found->second, false, false))
                        return false;
            return true;
        }
        if (slot != -1)
            return true;
        const CNOLDsgnObj* definition = m_data->getObject(DL::CNOLComponentDefUID(object).getUID());
        if (!definition)
            return true;
        int parts = 1;
        for (const char* property : PARTS_PROPERTIES) {
            std::map<std::string, std::string> values;
            if (m_data->getAttrsOnBlock(definition->getUID(), property, values, false) && values.count(property)) {
                parts = std::max(1, std::atoi(values.at(property).c_str()));
                break;
            }
        }
        // The instance's place among the definition's instances of its block, in the order of their identities.
        DL::CNOLInstancesForDef instances(m_data);
        definition->acceptVoyager(&instances);
        std::vector<CNOLObjectUID> siblings;
        for (const DL::CNOLDsgnSymbol* each : instances.getInstances())
            if (each->getParent() == object->getParent() && each->getStateEdit() != CNOLDsgnObj::EDIT_DELETED)
                siblings.push_back(each->getUID());
        std::sort(siblings.begin(), siblings.end());
        const auto position = std::find(siblings.begin(), siblings.end(), instance) - siblings.begin();
        const std::size_t index = static_cast<std::size_t>(position) % static_cast<std::size_t>(parts);
        for (const CNOLDsgnObj* pin : pins) {
            if (flow == FLOW_SK || flow == FLOW_BOARD) {
                if (!setObjectAttribute(pin->getUID(), pinNumber, "", false, false))
                    return false;
                continue;
            }
            // Other flows keep no numbers of their own: nothing is written (the setter would get no name).
            if (flow != FLOW_NETLIST)
                continue;
            const CNOLDsgnObj* definitionPin = DL::findPinByName(m_data, definition, pin->getName());
            if (!definitionPin)
                continue;
            // A definition pin's record holds its numbers as its own property: read there when the definition
            // level has none.
            std::map<std::string, std::string> listed;
            m_data->getAttrsOnDef(definitionPin->getUID(), PART_NUMBERS_PROPERTY, listed, false);
            if (listed.empty())
                m_data->getAttrsOnBlock(definitionPin->getUID(), PART_NUMBERS_PROPERTY, listed, false);
            if (listed.empty() || listed.begin()->second.empty())
                continue;
            const auto& [name, value] = *listed.begin();
            NOLINTERPRETER::CNOLInterpreterContextGetNumbers read;
            // A list that does not read leaves the pin alone.
            if (!readName(value, read) || read.getNumbers().size() <= index)
                continue;
            const std::string number =
                DL::CNOLDsgnPin::isType.cast(pin)->getWidth() == 1 ? std::to_string(read.getNumbers()[index]) : value;
            if (!setObjectAttribute(pin->getUID(), name, number, false, false))
                return false;
        }
        return true;
    });
}

// ---- Disconnecting an instance --------------------------------------------------------------------------------

bool Impl::disconnectNetsFromInstance(const CNOLObjectUID& instance) {
    const CNOLDsgnObj* object = resolveInput(instance, kinds::instance(), USE_CHANGE);
    if (!object)
        return false;
    // Every net of every pin, a wide pin's included: one net per pin would leave the others connected. A bus on a
    // pin holds its member nets there in the database: it lets go first, or the nets would stay on the pin there.
    std::vector<std::pair<std::string, CNOLObjectUID>> buses;
    std::vector<std::pair<std::string, CNOLObjectUID>> nets;
    for (const CNOLDsgnObj* pin : connectedOf(object, DL::CNOLDsgnPin::isType)) {
        for (const CNOLDsgnObj* bus : connectedOf(pin, DL::CNOLDsgnBus::isType))
            buses.emplace_back(pin->getName(), bus->getUID());
        for (const CNOLDsgnObj* net : connectedOf(pin, DL::CNOLDsgnNet::isType))
            nets.emplace_back(pin->getName(), net->getUID());
    }
    for (auto* list : {&buses, &nets}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
    }
    // A disconnection that fails takes the others back with it: the instance keeps all its nets or none.
    return runDirect([&]() -> bool {
        for (const auto& [pin, bus] : buses)
            if (!disconnectBusFromPinByName(bus, instance, pin, true))
                return false;
        // What a bus took with it is not noted again as already disconnected.
        for (const auto& [pin, net] : nets) {
            std::set<CNOLDsgnObj*> slots;
            collectPinsByName(m_data, object, pin, slots);
            if (std::any_of(slots.begin(), slots.end(),
                            [&](const CNOLDsgnObj* slot) { return slot->isConnect(net); }) &&
                !disconnectNetFromPin(net, instance, pin, false))
                return false;
        }
        return true;
    });
}

} // namespace NOL::NOLCTRL
