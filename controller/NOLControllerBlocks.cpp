// Blocks and functional blocks: the block that implements a functional block's definition (made, or adopted by
// name), a functional block placed with its own definition, and the ports a block owes the pins of the
// definitions it implements.

#include "controller/NOLControllerImpl.h"
#include "controller/NOLControllerKinds.h"
#include "datastore/NOLData.h"
#include "history/NOLDataFuncRun.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLFindConnected.h"
#include "model/NOLQueryVisitors.h"

#include <algorithm>
#include <vector>

namespace NOL::NOLCTRL {

using DL::CNOLDataLayerError;
using DL::CNOLDsgnObj;
using Impl = CNOLController::Impl;

namespace {

// The functional-block definition of a functional-block instance; null for anything else.
const DL::CNOLDsgnFubDef* fubDefinitionOf(const CNOLDsgnObj* object) {
    // The definition is read as a plain symbol, and the final cast keeps it only when it is a
    // functional-block definition.
    const auto* fub = DL::CNOLDsgnFub::isType.cast(object);
    DL::CNOLDsgnSymbol* definition = nullptr;
    if (fub)
        fub->getDefinition(definition);
    return DL::CNOLDsgnFubDef::isType.cast(definition);
}

// A functional block whose definition no block implements yet.
bool mayTakeBlock(const CNOLDsgnObj* object) {
    const DL::CNOLDsgnFubDef* definition = fubDefinitionOf(object);
    // Once createBlockIn connects the definition to its block, this count is no longer zero, so a
    // second block is refused for the same definition.
    return definition && definition->getCountConnect(DL::CNOLDsgnBlock::isType) == 0;
}

// The direction a port takes for a pin: the pin's, as the database knows it.
DL::CNOLDsgnSlot::enumSlotType portDirectionFor(const DL::CNOLDsgnPin* pin) {
    // SLOT_ANY is the answer when getTypeSlot leaves the type unset; the round trip through the
    // Quarry tables then turns the pin's direction into the one the database stores, and a
    // direction with no Quarry entry is kept as the pin gives it.
    DL::CNOLDsgnSlot::enumSlotType type = DL::CNOLDsgnSlot::SLOT_ANY;
    pin->getTypeSlot(type);
    Quarry::EPinType stored{};
    if (DL::CNOLDsgnSlot::dirNOL2Quarry.lookup(type, stored))
        DL::CNOLDsgnSlot::dirQuarry2NOL.lookup(stored, type);
    return type;
}

} // namespace

// A query only: any kind of object is accepted, and whether it is a functional block whose
// definition still lacks a block is left to mayTakeBlock, so nothing of another kind answers true.
bool Impl::canCreateBlock(const CNOLObjectUID& uid) {
    const CNOLDsgnObj* object = resolveInput(uid, kinds::any(), USE_READ, true);
    return object && mayTakeBlock(object);
}

bool Impl::createBlock(const CNOLObjectUID& instance, CNOLObjectUID& out, DL::CNOLDsgnObj::enumEditorType type) {
    // Any kind is taken: what is no functional block is refused by the operation itself, with its own message.
    if (!resolveInput(instance, kinds::any(), USE_CHANGE))
        return false;
    // The check and the creation are split so that createFub can reuse createBlockIn for an
    // instance it has just made inside its own operation, without resolving it again.
    return createBlockIn(instance, out, type);
}

bool Impl::createBlockIn(const CNOLObjectUID& instance, CNOLObjectUID& out, DL::CNOLDsgnObj::enumEditorType type) {
    // A missing object or design answers false here with no message of its own.
    const CNOLDsgnObj* object = m_data->getObject(instance);
    DL::CNOLDsgnDesign* design = m_data->getDesign();
    if (!object || !design)
        return false;
    return runDirect([&]() -> bool {
        // The kind is tested before the object is read as a functional block.
        if (!mayTakeBlock(object))
            throw CNOLDataLayerError(505, DL::MSG_OBJECT_CANNOT_BE_CREATED, DL::LBL_BLOCK + object->getName(),
                                     m_location, DL::SEVERITY_ERROR, true);
        const DL::CNOLDsgnFubDef* definition = fubDefinitionOf(object);
        const std::string name = object->getName();
        // Cleared first so that every failure below leaves out empty; it is set only once the
        // block is connected to the definition.
        out = CNOLObjectUID();
        DL::CNOLDsgnBlock* block = nullptr;
        // A block already named like the instance is adopted; a null result means there is none,
        // and a new one is made in the else branch.
        if (!runOpenBlockFunc(m_data, getDispatcher(), name, block))
            return false;
        if (block) {
            // A block that holds the instance, at any depth, would hold itself once it implements it.
            DL::CNOLIsUnderTopBlock under;
            under.setTopBlock(block);
            // -1 asks for any depth, so an instance deep inside the adopted block is caught, not
            // only its direct children.
            if (under.isUnder(object, -1))
                throw CNOLDataLayerError(209, DL::MSG_BLOCK_RECURRENCE, DL::LBL_BLOCK, m_location, DL::SEVERITY_ERROR,
                                         true);
        } else {
            // A new block is parented to the design, given the requested editor, named after the
            // instance and connected to the design, in that order.
            if (!runCreateBlockFunc(m_data, getDispatcher(), true, CNOLObjectUID(), block) || !block)
                return false;
            const CNOLObjectUID made = block->getUID();
            if (!runSetParentFunc(m_data, getDispatcher(), true, made, design->getUID()) ||
                !runSetAlterableByFunc(m_data, getDispatcher(), false, made, type) ||
                !runSetNameFunc(m_data, getDispatcher(), false, made, name) ||
                !runConnectFunc(m_data, getDispatcher(), true, design->getUID(), made))
                return false;
            // Runs only when the names differ, so the definition ends up carrying the block's name
            // and an equal name adds no step.
            if (definition->getName() != name &&
                !runSetNameFunc(m_data, getDispatcher(), true, definition->getUID(), name))
                return false;
        }
        const CNOLObjectUID blockUID = block->getUID();
        DL::CNOLInstancesForDef instances(m_data);
        definition->acceptVoyager(&instances);
        // Each live instance of the definition is attached to the block; deleted instances are
        // skipped, and the first refusal ends the operation.
        for (const DL::CNOLDsgnSymbol* user : instances.getInstances())
            if (!isDeleted(user) &&
                !runBlockConnectInstanceFunc(m_data, getDispatcher(), true, blockUID, user->getUID()))
                return false;
        if (!runConnectFunc(m_data, getDispatcher(), true, definition->getUID(), blockUID))
            return false;
        out = blockUID;
        // An adopted block drawn elsewhere keeps its ports as they are: its block-level changes would stay in
        // memory only.
        if (type != CNOLDsgnObj::EDITOR_TABLE || block->isAlterableBy() != CNOLDsgnObj::EDITOR_TABLE)
            return true;
        return addPortsForDefinition(definition->getUID(), blockUID);
    });
}

bool Impl::createFub(const std::string& name, const CNOLObjectUID& parent, bool withBlock, CNOLObjectUID& out) {
    // Cleared before any check, so an empty name, a bad parent or a failed step all leave out
    // empty.
    out = CNOLObjectUID();
    if (!resolveInput(parent, kinds::block(), USE_CHANGE))
        return false;
    DL::CNOLDsgnDesign* design = m_data->getDesign();
    if (!design)
        return false;
    // An empty name is refused before anything changes, so the error is reported directly and
    // nothing needs undoing.
    if (name.empty()) {
        CNOLDataLayerError error(505, std::string(DL::MSG_INVALID_NAME_CONVENTION) + DL::MSG_OBJECT_CANNOT_BE_CREATED,
                                 DL::LBL_COMPONENT, m_location, DL::SEVERITY_ERROR, false);
        reportError(error);
        return false;
    }
    CNOLObjectUID made;
    // All or nothing: a block that cannot be made takes the new definition and instance with it.
    const bool done = runDirect(
        [&]() -> bool {
            DL::CNOLDsgnFubDef* definition = nullptr;
            // The definition comes first, because the instance made below needs its UID and stored
            // name.
            if (!runCreateFubDefFunc(m_data, getDispatcher(), true, CNOLObjectUID(), definition) || !definition)
                return false;
            const CNOLObjectUID definitionUID = definition->getUID();
            if (!runSetNameFunc(m_data, getDispatcher(), false, definitionUID, name) ||
                !runSetParentFunc(m_data, getDispatcher(), false, definitionUID, design->getUID()) ||
                !runConnectFunc(m_data, getDispatcher(), true, design->getUID(), definitionUID))
                return false;
            DL::CNOLDsgnFub* fub = nullptr;
            if (!runCreateFubFunc(m_data, getDispatcher(), true, CNOLObjectUID(), fub) || !fub)
                return false;
            const CNOLObjectUID instance = fub->getUID();
            // The instance's symbol name is copied from the definition as the definition now
            // stores it.
            if (!runSetDefinitionFunc(m_data, getDispatcher(), true, instance, definitionUID) ||
                !runSetNameFunc(m_data, getDispatcher(), false, instance, name) ||
                !runSetSymbolNameFunc(m_data, getDispatcher(), true, instance, definition->getName()) ||
                !runSetParentFunc(m_data, getDispatcher(), false, instance, parent) ||
                !runConnectFunc(m_data, getDispatcher(), true, parent, instance))
                return false;
            CNOLObjectUID block;
            // A block made here is always a table-edited block, so createBlockIn also gives it the
            // ports of the new definition's pins.
            if (withBlock && !createBlockIn(instance, block, CNOLDsgnObj::EDITOR_TABLE))
                return false;
            // Kept in a local until the whole operation succeeds, so out is never left pointing at
            // an undone instance.
            made = instance;
            return true;
        },
        true);
    if (done)
        out = made;
    return done;
}

bool Impl::addMissingPorts(const CNOLObjectUID& uid) {
    if (!resolveInput(uid, kinds::block(), USE_CHANGE))
        return false;
    return runDirect([&]() -> bool {
        DL::CNOLDsgnObjIters range;
        m_data->getObjectIter(DL::CNOLDsgnFubDef::isType, range);
        // The range is copied into a vector first, so the loop walks a fixed list while ports are
        // being created.
        for (const CNOLDsgnObj* definition : std::vector<CNOLDsgnObj*>(range.first, range.last)) {
            if (isDeleted(definition))
                continue;
            const std::vector<CNOLDsgnObj*> blocks = connectedOf(definition, DL::CNOLDsgnBlock::isType);
            // Only the first block connected to each definition is compared with uid; definitions
            // it does not implement are left alone.
            if (!blocks.empty() && blocks.front()->getUID() == uid && !addPortsForDefinition(definition->getUID(), uid))
                return false;
        }
        return true;
    });
}

bool Impl::addPortsForDefinition(const CNOLObjectUID& definitionUID, const CNOLObjectUID& blockUID) {
    const CNOLDsgnObj* definition = m_data->getObject(definitionUID);
    const CNOLDsgnObj* block = m_data->getObject(blockUID);
    if (!definition || !block)
        return false;
    return runDirect([&]() -> bool {
        // Signals connect to the instances' pins, not to the definition's: the pairs a pin carries are those of
        // the signals on the pin of its name on every instance.
        DL::CNOLInstancesForDef instances(m_data);
        definition->acceptVoyager(&instances);
        std::vector<const CNOLDsgnObj*> pairs;
        // Nets that belong to a bus are skipped on the net path, since their pairs are reached
        // through the bus; for example, a pin on net A inside bus B records B's pairs but not A's.
        const auto notePairsOf = [&](const CNOLDsgnObj* pin) {
            for (const CNOLDsgnObj* net : connectedOf(pin, DL::CNOLDsgnNet::isType))
                if (net->getCountConnect(DL::CNOLDsgnBus::isType) == 0)
                    for (const CNOLDsgnObj* pair : connectedOf(net, DL::CNOLDsgnDiffPair::isType))
                        pairs.push_back(pair);
            for (const CNOLDsgnObj* bus : connectedOf(pin, DL::CNOLDsgnBus::isType))
                for (const CNOLDsgnObj* pair : connectedOf(bus, DL::CNOLDsgnDiffPair::isType))
                    pairs.push_back(pair);
        };
        for (const CNOLDsgnObj* object : connectedOf(definition, DL::CNOLDsgnPin::isType)) {
            const auto* pin = DL::CNOLDsgnPin::isType.cast(object);
            CNOLObjectUID port;
            // Each pin of the definition gets a port of its name and of its stored direction; the
            // first refusal ends the operation.
            if (!createPortIn(blockUID, portDirectionFor(pin), pin->getName(), port, false, true, CNOLObjectUID()))
                return false;
            notePairsOf(pin);
            // Pins are matched by name on each live instance, because signals connect there and
            // not to the definition's own pins.
            for (const DL::CNOLDsgnSymbol* user : instances.getInstances())
                if (const CNOLDsgnObj* used =
                        isDeleted(user) ? nullptr : DL::findPinByName(m_data, user, pin->getName()))
                    notePairsOf(used);
        }
        // A pair met through several pins or instances is handed to pairLikeIn only once; for
        // example, one pair seen on three instances is processed a single time.
        std::vector<const CNOLDsgnObj*> done;
        for (const CNOLDsgnObj* pair : pairs) {
            if (std::find(done.begin(), done.end(), pair) != done.end())
                continue;
            done.push_back(pair);
            if (!pairLikeIn(pair, block))
                return false;
        }
        return true;
    });
}

} // namespace NOL::NOLCTRL
