// Placing a new instance of a definition on a block, pin by pin.

#include "controller/NOLControllerImpl.h"
#include "datastore/NOLData.h"
#include "history/NOLDataFuncRun.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLQueryVisitors.h"

#include <vector>

namespace NOL::NOLCTRL {

using DL::CNOLDataLayerError;
using DL::CNOLDsgnObj;
using Impl = CNOLController::Impl;

namespace {

// A snapshot of the object's connections of one kind, copied out of the iterator range, so the
// list stays fixed while later steps add connections.
std::vector<CNOLDsgnObj*> connectedTo(const CNOLDsgnObj* object, const DL::CNOLObjectType& kind) {
    DL::CNOLDsgnObjIters range;
    object->getConnect(range, kind);
    return std::vector<CNOLDsgnObj*>(range.first, range.last);
}

// A new instance of the definition's kind, not yet placed; null for any other object.
CNOLDsgnObj* createInstanceOf(DL::CNOLData* data, DL::FunctionCollector* dispatcher, const CNOLDsgnObj* definition) {
    const CNOLObjectUID none;
    // The first matching definition type picks the instance type; any other object gets null, and
    // putComponentOnBlock then returns false without placing anything.
    if (DL::CNOLDsgnFubDef::isType(definition)) {
        DL::CNOLDsgnFub* made = nullptr;
        return DL::runCreateFubFunc(data, dispatcher, true, none, made) ? made : nullptr;
    }
    if (DL::CNOLDsgnFPGADef::isType(definition)) {
        DL::CNOLDsgnFPGA* made = nullptr;
        return DL::runCreateFPGAFunc(data, dispatcher, true, none, made) ? made : nullptr;
    }
    if (DL::CNOLDsgnCompDef::isType(definition)) {
        DL::CNOLDsgnComp* made = nullptr;
        return DL::runCreateCompFunc(data, dispatcher, true, none, made) ? made : nullptr;
    }
    if (DL::CNOLDsgnSymbolDef::isType(definition)) {
        DL::CNOLDsgnSymbol* made = nullptr;
        return DL::runCreateSymbolFunc(data, dispatcher, true, none, made) ? made : nullptr;
    }
    return nullptr;
}

} // namespace

// The same as putComponentOnBlock with makePort always true.
bool Impl::putComponentOnBlockBody(const std::string& name, const CNOLObjectUID& block, const CNOLObjectUID& definition,
                                   CNOLObjectUID& out, bool expose, bool usePinNames) {
    return putComponentOnBlock(name, block, definition, out, expose, usePinNames, true);
}

// Checks that the definition does not contain the block, then creates the instance, links it to
// the definition, block and first implementation, copies each definition pin, and may expose pins
// and add a port. Any failed step stops the rest.
bool Impl::putComponentOnBlock(const std::string& name, const CNOLObjectUID& blockUID,
                               const CNOLObjectUID& definitionUID, CNOLObjectUID& out, bool expose, bool usePinNames,
                               bool makePort) {
    const CNOLDsgnObj* block = m_data->getObject(blockUID);
    const CNOLDsgnObj* definition = m_data->getObject(definitionUID);
    if (!block || !definition)
        return false;
    // Set only at the lambda's end, so a step that returns false or throws leaves the result false
    // even when runDirect itself succeeds.
    bool placed = false;
    const bool kept = runDirect([&]() -> bool {
        // A definition implemented by the target block, or by a block above it, would contain itself.
        for (const CNOLDsgnObj* implementation : connectedTo(definition, DL::CNOLDsgnBlock::isType)) {
            DL::CNOLIsUnderTopBlock under;
            under.setTopBlock(implementation);
            // Either case would nest the definition inside its own implementation.
            if (implementation == block || under.isUnder(block, -1))
                throw CNOLDataLayerError(204, DL::MSG_OBJECT_CANNOT_BE_CREATED, DL::LBL_BLOCK, m_location,
                                         DL::SEVERITY_ERROR, true);
        }
        CNOLDsgnObj* instance = createInstanceOf(m_data, getDispatcher(), definition);
        if (!instance)
            return false;
        const CNOLObjectUID made = instance->getUID();
        // The chain stops at its first failing call; the steps after it do not run.
        if (!runSetDefinitionFunc(m_data, getDispatcher(), true, made, definitionUID) ||
            !runSetNameFunc(m_data, getDispatcher(), false, made, name) ||
            !runSetSymbolNameFunc(m_data, getDispatcher(), true, made, definition->getName()) ||
            !runSetParentFunc(m_data, getDispatcher(), false, made, blockUID) ||
            !runConnectFunc(m_data, getDispatcher(), true, blockUID, made))
            return false;
        // Only the first implementing block is linked to the new instance.
        const std::vector<CNOLDsgnObj*> implementations = connectedTo(definition, DL::CNOLDsgnBlock::isType);
        if (!implementations.empty() &&
            !runBlockConnectInstanceFunc(m_data, getDispatcher(), true, implementations.front()->getUID(), made))
            return false;
        const std::vector<CNOLDsgnObj*> pins = connectedTo(definition, DL::CNOLDsgnPin::isType);
        // Pins are copied in the definition's order; the first pin that fails stops the placement.
        for (const CNOLDsgnObj* pin : pins)
            if (!createInstancePin(pin->getUID(), made))
                return false;
        // Out is written before exposing and the port, so it holds the instance even when the port
        // step later returns false.
        out = made;
        // A pin that cannot be exposed leaves the instance placed: the exposing reports it and keeps no half of it.
        if (expose)
            exposeComponentPinsBody(made, usePinNames);
        // Stays 0 when the definition is not a symbol.
        int typeBits = 0;
        if (const auto* symbol = dynamic_cast<const DL::CNOLDsgnSymbol*>(definition))
            symbol->getTypeComp(typeBits);
        // A port needs at least one pin, because its direction comes from the first one; the port
        // takes the instance's name.
        if (makePort && typeBits == DL::CNOLDsgnSymbol::portComponentType && !pins.empty()) {
            DL::CNOLDsgnSlot::enumSlotType direction = DL::CNOLDsgnSlot::SLOT_ANY;
            DL::CNOLDsgnPin::isType.cast(pins.front())->getTypeSlot(direction);
            CNOLObjectUID port;
            if (!createPortIn(blockUID, direction, name, port, true, expose, made))
                return false;
        }
        placed = true;
        return true;
    });
    return kept && placed;
}

// Copies one definition pin onto an instance: its name, pin number and direction, a parent link
// and a connection, and its properties when it has any.
bool Impl::createInstancePin(const CNOLObjectUID& definitionPin, const CNOLObjectUID& instance) {
    const auto* source = DL::CNOLDsgnPin::isType.cast(m_data->getObject(definitionPin));
    // A missing object or a non-pin returns false before any step is opened.
    if (!source)
        return false;
    return runDirect([&]() -> bool {
        DL::CNOLDsgnPin* pin = nullptr;
        if (!runCreatePinFunc(m_data, getDispatcher(), true, CNOLObjectUID(), pin) || !pin)
            return false;
        const CNOLObjectUID made = pin->getUID();
        std::string number;
        source->getPinNumber(number);
        // Starts at SLOT_ANY, the value passed on when the source leaves the direction unset.
        DL::CNOLDsgnSlot::enumSlotType direction = DL::CNOLDsgnSlot::SLOT_ANY;
        source->getTypeSlot(direction);
        return runSetParentFunc(m_data, getDispatcher(), true, made, instance) &&
               runSetNameFunc(m_data, getDispatcher(), false, made, source->getName()) &&
               runSetPinNumberFunc(m_data, getDispatcher(), false, made, number) &&
               runSetSlotTypeFunc(m_data, getDispatcher(), false, made, direction) &&
               runConnectFunc(m_data, getDispatcher(), true, instance, made) &&
               // Most definition pins have no properties: nothing to copy, and no step to open for it.
               (source->getCountConnect(DL::CNOLDsgnAttr::isType) == 0 ||
                copyBlockAttributes(made, definitionPin, false));
    });
}

} // namespace NOL::NOLCTRL
