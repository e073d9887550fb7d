// Creating the ports of a block: one port of a direction, the port command, and whether a block may take ports.

#include "controller/NOLControllerImpl.h"
#include "controller/NOLControllerKinds.h"
#include "controller/NOLCtrlContexts.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataConfig.h"
#include "history/NOLDataFuncRun.h"
#include "interpreter/NOLInterpreter.h"
#include "interpreter/NOLInterpreterContexts.h"
#include "model/NOLBusContents.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLQueryVisitors.h"

#include <vector>

namespace NOL::NOLCTRL {

using DL::CNOLDataLayerError;
using DL::CNOLDsgnObj;
using Impl = CNOLController::Impl;

namespace {

// Creates ports on a block, either one at a time, as a list that succeeds or fails as a whole, or
// from a textual add-port command. createPortIn does the work. It reuses a same-named port of the
// same direction and only warns when that port's direction differs. Otherwise it resolves the
// port's symbol, checks that the block may take ports and hands the port on to the functional
// blocks that use it. It then builds the port record through the history functions and ties the
// port to a net or bus of its name. namesBus decides between net and bus both when propagating and
// when connecting, and canCreatePort applies the block check without changing anything.
std::vector<CNOLDsgnObj*> usersOf(const DL::CNOLDsgnBlock* block) {
    DL::CNOLDsgnObjIters range;
    block->getInstanceObj(range);
    return std::vector<CNOLDsgnObj*>(range.first, range.last);
}

// Top blocks take ports without the check on their users and without propagation. The block's own
// flag or the design's view is enough, and a missing design counts as not top.
bool isTop(const DL::CNOLData* data, const DL::CNOLDsgnBlock* block) {
    const DL::CNOLDsgnDesign* design = data->getDesign();
    return block->isTopBlock() || (design && design->isTopBlock(block));
}

} // namespace

// A name is a bus when the bus contents hold text for it, or when it parses with the recognizing
// context to a nonzero bus type. A failed parse means a net.
bool Impl::namesBus(const std::string& name) {
    std::string contents;
    if (m_data->getBusContents().getContentsText(name, contents))
        return true;
    NOLINTERPRETER::CNOLInterpreterContextRecognizeBusType recognize;
    return readName(name, recognize) && recognize.getBusType() != 0;
}

bool Impl::readCreating(const std::string& text, NOLINTERPRETER::CNOLInterpreterContext& context) {
    // The context creates signals while the text is read, and creating a signal reads names itself: this read has
    // an interpreter of its own.
    NOLINTERPRETER::CNOLInterpreter reader;
    reader.setContext(&context);
    const bool read = reader.parse(text);
    reader.setContext(nullptr);
    return read;
}

// Only the first bus the name creates is handed back. An unreadable name, or one that creates no
// bus, fails.
bool Impl::createBusesOf(const CNOLObjectUID& block, const std::string& name, CNOLObjectUID& out) {
    CNOLInterpreterContextAddBusCmd context(block, m_facade);
    if (!readCreating(name, context) || context.getCreatedBuses().empty())
        return false;
    out = context.getCreatedBuses().front();
    return true;
}

// Propagation and connection are both on, and no symbol port is given, so the symbol definition
// comes from the settings for this direction.
bool Impl::createPort(const CNOLObjectUID& block, DL::CNOLDsgnSlot::enumSlotType type, const std::string& name,
                      CNOLObjectUID& out) {
    if (!resolveInput(block, kinds::block(), USE_CHANGE))
        return false;
    return createPortIn(block, type, name, out, true, true, CNOLObjectUID());
}

bool Impl::createPorts(const CNOLObjectUID& block, const CNOLController::PortList& ports, UIDList& out) {
    if (!resolveInput(block, kinds::block(), USE_CHANGE))
        return false;
    // Ports are gathered apart and appended to out only on success, so a failed call leaves the
    // caller's list untouched.
    UIDList created;
    // A port that cannot be made fails the whole operation, and the ports made before it go with its undo.
    const bool made = runDirect([&]() -> bool {
        for (const auto& [name, type] : ports) {
            CNOLObjectUID port;
            if (!createPortIn(block, type, name, port, true, true, CNOLObjectUID()))
                return false;
            created.push_back(port);
        }
        return true;
    });
    if (made)
        out.insert(out.end(), created.begin(), created.end());
    return made;
}

// propagate gives the functional blocks that use this block a matching pin, and connect ties the
// new port to a signal. A non-empty symbolPort is used as the placed symbol instead of one built
// from the settings. This method returns false only on failure, and the empty out of a direction
// clash still counts as success.
bool Impl::createPortIn(const CNOLObjectUID& blockUID, DL::CNOLDsgnSlot::enumSlotType type, const std::string& name,
                        CNOLObjectUID& out, bool propagate, bool connect, const CNOLObjectUID& symbolPort) {
    auto* block = DL::CNOLDsgnBlock::isType.cast(m_data->getObject(blockUID));
    if (!block)
        return false;
    // Asking twice for the same name and direction returns the same port, so repeated calls are
    // harmless.
    if (CNOLDsgnObj* existing = findConnectedByName(m_data, block, name, DL::CNOLDsgnPort::isType)) {
        DL::CNOLDsgnSlot::enumSlotType current = DL::CNOLDsgnSlot::SLOT_ANY;
        // If getTypeSlot sets nothing, the existing port compares as SLOT_ANY. For example, an
        // input request against an unset port falls into the warning path.
        DL::CNOLDsgnPort::isType.cast(existing)->getTypeSlot(current);
        if (current == type) {
            out = existing->getUID();
            return true;
        }
        addLocationObject(existing);
        CNOLDataLayerError warning(0, DL::MSG_DUPLICATE_PORT_DIRECTION_ABORTED,
                                   DL::getDsgnObjTypeName(existing) + " " + name, m_location, DL::SEVERITY_WARNING,
                                   false);
        reportError(warning);
        clearLocationObjects();
        // The caller asked for a port of this direction and got none: it must not read an identity from before.
        out = CNOLObjectUID();
        // Returning true lets createPorts go on with the list, and it records an empty identity
        // for this entry.
        return true;
    }
    return runDirect([&]() -> bool {
        const std::string portLabel = DL::LBL_PORT + name;
        const std::string blockText = DL::getDsgnObjTypeName(block) + block->getName();
        CNOLObjectUID definition;
        // The settings map each direction to a symbol text, which must convert to a definition. A
        // direction with no entry throws error 509 before anything is created.
        if (symbolPort == CNOLObjectUID()) {
            std::string symbol;
            if (!getConfig().hasListSetting(type, symbol) || !m_data->convertSymbolToQRY(symbol, definition))
                throw CNOLDataLayerError(
                    509, std::string(DL::MSG_OBJECT_CANNOT_BE_CREATED) + DL::MSG_PORT_TYPE_IS_NOT_DEFINED_IN_SETTINGS,
                    portLabel, m_location, DL::SEVERITY_ERROR, true);
        }
        // Only the first user is checked. A non-top block whose first user is not a functional
        // block refuses ports, and a block with no users takes them freely.
        if (!isTop(m_data, block)) {
            const std::vector<CNOLDsgnObj*> users = usersOf(block);
            if (!users.empty() && !DL::CNOLDsgnFub::isType(users.front()))
                throw CNOLDataLayerError(509, blockText, DL::MSG_OBJECT_CANNOT_BE_CREATED + portLabel, m_location,
                                         DL::SEVERITY_ERROR, true);
            if (!users.empty() && propagate && !propagatePortToFubs(users, type, name))
                return false;
        }
        // The functional blocks' pins made the port through their inner block: that port is the answer.
        if (CNOLDsgnObj* made = findConnectedByName(m_data, block, name, DL::CNOLDsgnPort::isType)) {
            out = made->getUID();
            return true;
        }
        // placed is the caller's symbol port or, failing that, a component built from the
        // definition on the block.
        CNOLObjectUID placed = symbolPort;
        if (symbolPort == CNOLObjectUID() &&
            !putComponentOnBlock(name, blockUID, definition, placed, false, false, false))
            throw CNOLDataLayerError(509, blockText, DL::MSG_OBJECT_CANNOT_BE_CREATED + portLabel, m_location,
                                     DL::SEVERITY_ERROR, false);
        DL::CNOLDsgnPort* port = nullptr;
        // The port is created bare, and the steps below give it its parent, name, direction, block
        // connection and symbol in that order.
        if (!runCreatePortFunc(m_data, getDispatcher(), true, CNOLObjectUID(), port) || !port)
            return false;
        const CNOLObjectUID made = port->getUID();
        // The database finds the port a port symbol stands for by its name in the block: the port's record is
        // written with the connection, before the symbol is tied to it.
        if (!runSetParentFunc(m_data, getDispatcher(), true, made, blockUID) ||
            !runSetNameFunc(m_data, getDispatcher(), false, made, name) ||
            !runSetSlotTypeFunc(m_data, getDispatcher(), false, made, type) ||
            !runConnectFunc(m_data, getDispatcher(), true, blockUID, made) ||
            !runSetPortFromSymbolFunc(m_data, getDispatcher(), true, made, placed))
            return false;
        out = made;
        // createPort and createPorts always pass true, so only other callers leave a port
        // unconnected.
        if (!connect)
            return true;
        return connectNewPort(block, port, name, symbolPort);
    });
}

// Each functional block gets its signal inside the block that contains it, and a functional block
// with no parent is skipped. The bus check runs once for all users. A bus name creates the bus and
// a pin from it, and any other name creates a net and connects it with the port's direction.
bool Impl::propagatePortToFubs(const std::vector<CNOLDsgnObj*>& users, DL::CNOLDsgnSlot::enumSlotType type,
                               const std::string& name) {
    const bool bus = namesBus(name);
    return runDirect([&]() -> bool {
        for (CNOLDsgnObj* fub : users) {
            const CNOLDsgnObj* outer = fub->getParent();
            if (!outer)
                continue;
            if (bus) {
                CNOLObjectUID signal;
                if (!createBusesOf(outer->getUID(), name, signal) || !createPinFromBus(fub->getUID(), signal, type))
                    return false;
                continue;
            }
            CNOLObjectUID net;
            if (!createNetIn(outer->getUID(), name, net, false))
                return false;
            DL::CNOLDsgnSlot::enumSlotType wanted = type;
            if (!connectSignalToFub(fub->getUID(), net, wanted))
                return false;
        }
        return true;
    });
}

// Given a symbol port, the nets on that symbol's first pin are tied to the new port by name, and a
// missing symbol or one without pins counts as done. Without one, the port's own name picks a bus,
// a warning or a new net.
bool Impl::connectNewPort(const DL::CNOLDsgnBlock* block, const DL::CNOLDsgnPort* port, const std::string& name,
                          const CNOLObjectUID& symbolPort) {
    const CNOLObjectUID blockUID = block->getUID();
    if (symbolPort != CNOLObjectUID()) {
        const CNOLDsgnObj* symbol = m_data->getObject(symbolPort);
        DL::CNOLDsgnObjIters pins;
        if (symbol)
            symbol->getConnect(pins, DL::CNOLDsgnPin::isType);
        if (!symbol || pins.atEnd())
            return true;
        DL::CNOLDsgnObjIters nets;
        (*pins.current)->getConnect(nets, DL::CNOLDsgnNet::isType);
        const std::vector<CNOLDsgnObj*> signals(nets.first, nets.last);
        for (const CNOLDsgnObj* net : signals)
            if (!connectSignalToPortByName(blockUID, net->getUID(), name, false))
                return false;
        return true;
    }
    CNOLObjectUID signal;
    if (namesBus(name)) {
        if (!createBusesOf(blockUID, name, signal))
            return false;
    } else if (port->getWidth() >= 2) {
        addLocationObject(port);
        CNOLDataLayerError warning(344, DL::MSG_WIDE_PORT_SHOULD_BE_CONNECTED_TO_BUS,
                                   DL::getDsgnObjTypeName(port) + " " + name, m_location, DL::SEVERITY_WARNING, false);
        reportError(warning);
        clearLocationObjects();
        return true;
    } else if (!createNetIn(blockUID, name, signal, false)) {
        return false;
    }
    return connectSignalToPortByName(blockUID, signal, name, true);
}

// Mirrors the rule in createPortIn without changing data. Top blocks always pass, and other blocks
// pass when they have no users or their first user is a functional block. An identity that does
// not resolve to a block gives false.
bool Impl::canCreatePort(const CNOLObjectUID& uid) {
    const auto* block = DL::CNOLDsgnBlock::isType.cast(resolveInput(uid, kinds::any(), USE_READ, true));
    if (!block)
        return false;
    if (isTop(m_data, block))
        return true;
    const std::vector<CNOLDsgnObj*> users = usersOf(block);
    return users.empty() || DL::CNOLDsgnFub::isType(users.front());
}

// The whole text is run as a command against the block. LBL_PORT labels what the command creates.
bool Impl::executeAddPortCommand(const std::string& text, const CNOLObjectUID& block) {
    if (!resolveInput(block, kinds::block(), USE_CHANGE))
        return false;
    CNOLInterpreterContextAddPortCmd context(block, m_facade);
    return runTextCommand(text, context, DL::LBL_PORT);
}

} // namespace NOL::NOLCTRL
