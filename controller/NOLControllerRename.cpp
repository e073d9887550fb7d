// Renaming objects: the query, the dispatch by kind and the routines that carry a new name to what depends on it
// (a FUB definition and its inner block, a pair's members, a bus's member nets and FUB pins, a FUB pin's definition
// pin and inner port).

#include "controller/NOLControllerImpl.h"
#include "controller/NOLControllerKinds.h"
#include "datastore/NOLData.h"
#include "datastore/NOLDataHelpers.h"
#include "history/NOLDataFuncRun.h"
#include "interpreter/NOLInterpreterContexts.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnObjVoyager.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLFindConnected.h"
#include "model/NOLQueryVisitors.h"

#include <algorithm>
#include <vector>

namespace NOL::NOLCTRL {

using DL::CNOLDataLayerError;
using DL::CNOLDsgnObj;
using Impl = CNOLController::Impl;

namespace {

// The first live object of the kind named so, in the provider's order, or null.
const CNOLDsgnObj* firstNamed(DL::CNOLData* data, const DL::CNOLObjectType& kind, const std::string& name) {
    // Objects marked deleted are still visited but are ignored, so a name held only by a deleted
    // object stays free for reuse.
    DL::CNOLDsgnObjIters range;
    data->getObjectIter(kind, range);
    for (auto it = range.first; it != range.last; ++it)
        if ((*it)->getName() == name && (*it)->getStateEdit() != CNOLDsgnObj::EDIT_DELETED)
            return *it;
    return nullptr;
}

// Yields null when the object is not a symbol or when getDefinition leaves the pointer unset;
// callers treat null as "no definition to follow".
const CNOLDsgnObj* definitionOf(const CNOLDsgnObj* instance) {
    const auto* symbol = dynamic_cast<const DL::CNOLDsgnSymbol*>(instance);
    DL::CNOLDsgnSymbol* definition = nullptr;
    if (symbol)
        symbol->getDefinition(definition);
    return definition;
}

// Message for the 516 errors used when a name breaks the naming convention: the convention text
// followed by the cannot-rename text.
std::string invalidConvention() {
    return std::string(DL::MSG_INVALID_NAME_CONVENTION) + DL::MSG_CANNOT_RENAME_OBJECT;
}

} // namespace

// The kinds with a rename of their own; every other kind takes the name alone.
class Impl::CObjectRename final : public DL::CNOLDsgnObjVoyagerConst {
public:
    using DL::CNOLDsgnObjVoyagerConst::acceptObject;
    // m_name holds a reference, so the string must outlive the visitor; renameObject meets this by
    // passing its own parameter.
    CObjectRename(bool checkFubNames, const std::string& name, Impl& impl)
        : m_checkFubNames(checkFubNames), m_name(name), m_impl(impl) {}
    bool result() const { return m_result; }
    // Stays false when no overload below matched the visited object, which tells renameObject to
    // fall back to a plain set-name.
    bool handled() const { return m_handled; }

    // A pair's rename also renames its two member nets or buses to the new name plus each suffix.
    void acceptObject(const DL::CNOLDsgnDiffPair* pair) override {
        take(m_impl.renameDiffPair(pair->getUID(), m_name));
    }
    // The port is checked against the other ports of its block before it takes the name.
    void acceptObject(const DL::CNOLDsgnPort* port) override { take(m_impl.renamePortChecked(port->getUID(), m_name)); }
    void acceptObject(const DL::CNOLDsgnPin* pin) override {
        // Both flags false, so the pin's connected nets and buses, its definition's inner port and
        // its definition pin all follow.
        take(m_impl.renamePin(pin->getUID(), m_name, false, false));
    }
    void acceptObject(const DL::CNOLDsgnNet* net) override {
        // An empty UID is passed as the pin to leave, so no connected pin is exempted.
        take(m_impl.renameSignal(net->getUID(), m_name, CNOLObjectUID(), false));
    }
    void acceptObject(const DL::CNOLDsgnFub* fub) override {
        // checkFubNames decides whether another live FUB of that name refuses the rename.
        take(m_impl.renameFub(fub->getUID(), m_name, m_checkFubNames));
    }
    void acceptObject(const DL::CNOLDsgnBus* bus) override {
        // An empty pinToLeave lets every FUB pin of matching width follow the bus.
        take(m_impl.renameBus(bus->getUID(), m_name, CNOLObjectUID()));
    }
    void acceptObject(const DL::CNOLDsgnBlock* block) override { take(m_impl.renameBlock(block->getUID(), m_name)); }

private:
    // Called by every overload, so a handled object always reports its own rename result even when
    // that is false.
    void take(bool result) {
        m_handled = true;
        m_result = result;
    }

    bool m_result = false;
    bool m_handled = false;
    bool m_checkFubNames;
    const std::string& m_name;
    Impl& m_impl;
};

// Nets that are members of a pair or bus, and buses that are members of a pair, are refused here
// because renameDiffPair and renameBus rename them as part of their owner. Ports need a
// port-capable block and pins a FUB parent; every other kind may be renamed.
bool Impl::canRenameObject(const CNOLObjectUID& uid) {
    const CNOLDsgnObj* object = resolveInput(uid, kinds::any(), USE_READ, true);
    if (!object)
        return false;
    if (DL::CNOLDsgnNet::isType(object))
        return object->getCountConnect(DL::CNOLDsgnDiffPair::isType) == 0 &&
               object->getCountConnect(DL::CNOLDsgnBus::isType) == 0;
    if (DL::CNOLDsgnBus::isType(object))
        return object->getCountConnect(DL::CNOLDsgnDiffPair::isType) == 0;
    if (DL::CNOLDsgnPort::isType(object))
        return isOnPortCapableBlock(uid);
    if (DL::CNOLDsgnPin::isType(object))
        return DL::CNOLDsgnFub::isType(object->getParent());
    return true;
}

// A name made only of blanks, tabs, line breaks, commas or semicolons, including the empty string,
// counts as no name. Otherwise it is parsed as a signal list and counts as no name only if parsing
// succeeds and yields no signals. A parse failure returns false and is left to the later checks.
bool Impl::readsAsNoName(const std::string& name) {
    if (name.find_first_not_of(" \t\r\n,;") == std::string::npos)
        return true;
    NOLINTERPRETER::CNOLInterpreterContextSignalsInBus signals;
    return readName(name, signals) && signals.getSignals().empty();
}

bool Impl::renameObject(const CNOLObjectUID& uid, const std::string& name, bool checkFubNames) {
    // Resolved for change, unlike canRenameObject, which resolves for read.
    const CNOLDsgnObj* object = resolveInput(uid, kinds::any(), USE_CHANGE);
    if (!object)
        return false;
    // An object without a name could never be found by it again.
    if (name.empty()) {
        // The object is added to the location before the error is built, so the report points at
        // it.
        addLocationObject(object);
        // The empty case is tested before readsAsNoName, which would also accept it, so an empty
        // name gets error 516 with the old name as detail instead of error 505.
        CNOLDataLayerError error(516, invalidConvention(), DL::getDsgnObjTypeName(object) + " " + object->getName(),
                                 m_location, DL::SEVERITY_ERROR, false);
        reportError(error);
        return false;
    }
    // Blanks or separators alone are read as no name at all, so nothing could be found by it again: refused as
    // creating an object of that name is.
    if (readsAsNoName(name)) {
        addLocationObject(object);
        CNOLDataLayerError error(505, std::string(DL::MSG_INVALID_NAME_CONVENTION) + DL::MSG_OBJECT_CANNOT_BE_CREATED,
                                 DL::getDsgnObjTypeName(object) + " " + name, m_location, DL::SEVERITY_ERROR, false);
        reportError(error);
        return false;
    }
    // Dispatches on the object's kind; a kind with no overload is left unhandled.
    CObjectRename visitor(checkFubNames, name, *this);
    object->acceptVoyager(&visitor);
    if (visitor.handled())
        return visitor.result();
    // Kinds with no rename of their own only take the name, run as one direct step.
    return runDirect([&] { return runSetNameFunc(m_data, getDispatcher(), true, uid, name); }, true);
}

// Runs inside runDirect so the duplicate check, the block's own rename and the definition's rename
// are carried out together. The duplicate search covers every live block returned by the data, not
// only those under one parent. When the name is already the block's own, the set-name step is
// skipped, but the definition is still brought to the same name.
bool Impl::renameBlock(const CNOLObjectUID& block, const std::string& name) {
    return runDirect([&]() -> bool {
        const auto* object = DL::CNOLDsgnBlock::isType.cast(m_data->getObject(block));
        if (!object)
            return false;
        const CNOLDsgnObj* other = firstNamed(m_data, DL::CNOLDsgnBlock::isType, name);
        if (other && other != object)
            throw CNOLDataLayerError(335, DL::MSG_CANNOT_RENAME_OBJECT, DL::LBL_COMPONENT + object->getName(),
                                     m_location, DL::SEVERITY_ERROR, true);
        if (object->getName() != name && !runSetNameFunc(m_data, getDispatcher(), true, block, name))
            return false;
        // The inner block of a functional block and the block's definition carry one name.
        DL::CNOLDsgnObjIters users;
        object->getInstanceObj(users);
        // Only the first object using the block is looked at; if there is none, or it is not a
        // FUB, nothing else follows.
        if (users.atEnd() || !DL::CNOLDsgnFub::isType(*users.current))
            return true;
        // The FUB's definition is renamed only when it exists and does not already carry the name.
        const CNOLDsgnObj* definition = definitionOf(*users.current);
        return !definition || definition->getName() == name ||
               runSetNameFunc(m_data, getDispatcher(), true, definition->getUID(), name);
    });
}

bool Impl::renameFub(const CNOLObjectUID& fub, const std::string& name, bool checkNames) {
    const CNOLDsgnObj* object = m_data->getObject(fub);
    if (!object)
        return false;
    // Returns true before runDirect when the name is unchanged, so no step is run and the
    // duplicate check is skipped.
    if (object->getName() == name)
        return true;
    return runDirect([&]() -> bool {
        // With checkNames false the FUB may share a name with another FUB.
        const CNOLDsgnObj* other = checkNames ? firstNamed(m_data, DL::CNOLDsgnFub::isType, name) : nullptr;
        if (other && other != object)
            throw CNOLDataLayerError(335, DL::MSG_CANNOT_RENAME_OBJECT, DL::LBL_COMPONENT + object->getName(),
                                     m_location, DL::SEVERITY_ERROR, true);
        return runSetNameFunc(m_data, getDispatcher(), true, fub, name);
    });
}

bool Impl::renameDiffPair(const CNOLObjectUID& pair, const std::string& name) {
    // Everything below runs inside one runDirect; each throw carries a 516 or 335 error out of it.
    return runDirect([&]() -> bool {
        const CNOLDsgnObj* object = m_data->getObject(pair);
        if (!object)
            return false;
        const std::string& negative = m_config.getDiffPairNegativeSuffix();
        const std::string& positive = m_config.getDiffPairPositiveSuffix();
        const std::string detail = DL::LBL_DIFFPAIR + object->getName();
        const auto refuse = [&](const std::string& message, bool keep) {
            return CNOLDataLayerError(516, message, detail, m_location, DL::SEVERITY_ERROR, keep);
        };
        NOLINTERPRETER::CNOLInterpreterContextRecognizeBusType kind;
        // The name must parse; the recognized bus type later tells whether it names a bus or a
        // plain net.
        if (!readName(name, kind))
            throw refuse(invalidConvention(), true);
        // Another pair of the block under the name would make both unreachable by it.
        if (const CNOLDsgnObj* block = object->getParent()) {
            // Only pairs connected to the same parent block count as duplicates.
            const CNOLDsgnObj* other = findConnectedByName(m_data, block, name, DL::CNOLDsgnDiffPair::isType);
            if (other && other != object)
                throw CNOLDataLayerError(335, DL::MSG_CANNOT_RENAME_OBJECT, detail, m_location, DL::SEVERITY_ERROR,
                                         true);
        }
        // A pair's members are its connected nets; when it has none, its connected buses are used.
        std::vector<CNOLDsgnObj*> members = connectedOf(object, DL::CNOLDsgnNet::isType);
        const bool nets = !members.empty();
        if (!nets)
            members = connectedOf(object, DL::CNOLDsgnBus::isType);
        // A member carries a suffix when removing that suffix changes its name, that is, when the
        // name ends with it. The first such member in connection order is taken.
        const auto carrying = [&](const std::string& postfix) -> CNOLDsgnObj* {
            for (CNOLDsgnObj* member : members) {
                NOLINTERPRETER::CNOLInterpreterContextRemPostfixFromName without;
                without.setPostfix(postfix);
                if (readName(member->getName(), without) && without.getResult() != member->getName())
                    return member;
            }
            return nullptr;
        };
        CNOLDsgnObj* positiveMember = carrying(positive);
        CNOLDsgnObj* negativeMember = carrying(negative);
        // A pair that lacks either suffixed member cannot map the new name onto its members and is
        // refused.
        if (!positiveMember || !negativeMember)
            throw refuse(DL::MSG_CANNOT_RENAME_OBJECT, true);
        // Bus type 0 means a plain name, which only fits net members; a bus-form name only fits
        // bus members. Any mismatch is refused.
        if ((kind.getBusType() == 0) != nets)
            throw refuse(invalidConvention(), true);
        const auto withPostfix = [&](const std::string& postfix) {
            NOLINTERPRETER::CNOLInterpreterContextAddPostfixToName with;
            with.setPostfix(postfix);
            // For a new name N and a positive suffix S, the positive member is renamed to N with S
            // appended by the interpreter, and likewise for the negative member.
            readName(name, with);
            return with.getResult();
        };
        // Members are renamed through renameObject, so each goes through its own net or bus rename
        // with checks. The pair's own name is set only after both succeed.
        if (!renameObject(positiveMember->getUID(), withPostfix(positive), true) ||
            !renameObject(negativeMember->getUID(), withPostfix(negative), true))
            throw refuse(DL::MSG_CANNOT_RENAME_OBJECT, false);
        return runSetNameFunc(m_data, getDispatcher(), true, pair, name);
    });
}

bool Impl::renameBus(const CNOLObjectUID& bus, const std::string& name, const CNOLObjectUID& pinToLeave) {
    // A UID that is not a bus, or a bus with no parent block, returns false without reporting.
    auto* object = DL::CNOLDsgnBus::isType.cast(m_data->getObject(bus));
    const CNOLDsgnObj* block = object ? object->getParent() : nullptr;
    if (!block)
        return false;
    NOLINTERPRETER::CNOLInterpreterContextSignalsInBus signals(m_data->getDataConfig().getBusBrackets());
    // A name that does not parse yields a warning, not an error, and no step is run.
    if (!readName(name, signals)) {
        CNOLDataLayerError warning(516, invalidConvention(), DL::LBL_BUS + name, m_location, DL::SEVERITY_WARNING,
                                   false);
        reportError(warning);
        return false;
    }
    const bool renamed = runDirect([&]() -> bool {
        // The parsed text from the interpreter, not the raw input, becomes the bus's name and is
        // used for every later lookup.
        const std::string text = signals.getText();
        // Two buses of one name would break every lookup by name.
        const CNOLDsgnObj* other = findConnectedByName(m_data, block, text, DL::CNOLDsgnBus::isType);
        if (other && other != object) {
            addLocationObject(object);
            throw CNOLDataLayerError(
                335, DL::MSG_CANNOT_RENAME_SIGNAL + DL::getDsgnObjTypeName(object) + " " + object->getName(),
                DL::MSG_OBJECT_ALREADY_EXISTS + text, m_location, DL::SEVERITY_ERROR, true);
        }
        // The old member list and width are saved before the rename because
        // syncBusMembersFromContents rebuilds the list from the new name.
        const std::vector<std::string> old = object->getNets();
        const int width = object->getWidth();
        if (!runSetNameFunc(m_data, getDispatcher(), true, bus, text))
            return false;
        syncBusMembersFromContents(object);
        const std::vector<std::string> members = object->getNets();
        // Old and new lists are matched by index: the net that held old[i] is renamed to
        // members[i]. Indices past the shorter list are left to the join and leave step below.
        for (std::size_t i = 0; i < std::min(old.size(), members.size()); ++i) {
            if (old[i] == members[i])
                continue;
            const CNOLDsgnObj* net = findConnectedByName(m_data, block, old[i], DL::CNOLDsgnNet::isType);
            if (net && !renameSignal(net->getUID(), members[i], CNOLObjectUID(), false))
                return false;
        }
        // FUB pins of the same width as the old bus take the bus's name with fromSignal true, so
        // they do not rename the bus again. The pin that started a pin rename is skipped for the
        // same reason.
        for (const CNOLDsgnObj* pin : connectedOf(object, DL::CNOLDsgnPin::isType)) {
            const auto* slot = DL::CNOLDsgnPin::isType.cast(pin);
            if (pin->getUID() == pinToLeave || !DL::CNOLDsgnFub::isType(pin->getParent()) || slot->getWidth() != width)
                continue;
            if (!renamePin(pin->getUID(), text, true, false))
                return false;
        }
        std::vector<std::string> joining;
        std::vector<std::string> leaving;
        // A net of the block whose name is now listed but is not connected joins the bus; a
        // connected net whose name is no longer listed leaves it.
        for (const CNOLDsgnObj* net : connectedOf(block, DL::CNOLDsgnNet::isType)) {
            const bool listed = std::find(members.begin(), members.end(), net->getName()) != members.end();
            const bool member = object->isConnect(net->getUID());
            if (listed && !member)
                joining.push_back(net->getName());
            else if (member && !listed)
                leaving.push_back(net->getName());
        }
        return (joining.empty() || addNetToBus(block->getUID(), text, joining)) &&
               (leaving.empty() || removeNetFromBus(block->getUID(), text, leaving));
    });
    if (!renamed)
        clearLocationObjects();
    return renamed;
}

// fromSignal and fromPort tell which side started the rename, so that side is not renamed back in
// turn.
bool Impl::renamePin(const CNOLObjectUID& pin, const std::string& name, bool fromSignal, bool fromPort) {
    const CNOLDsgnObj* object = m_data->getObject(pin);
    const CNOLDsgnObj* fub = object ? object->getParent() : nullptr;
    // Only the pins of a functional block follow a definition and an inner port; no other pin is renamed here.
    if (!fub || !DL::CNOLDsgnFub::isType(fub)) {
        CNOLDataLayerError warning(343, DL::MSG_BAD_OBJECT_TYPE, object ? DL::LBL_PIN + object->getName() : "",
                                   m_location, DL::SEVERITY_WARNING, false);
        reportError(warning);
        return false;
    }
    const CNOLDsgnObj* definition = definitionOf(fub);
    return runDirect(
        [&]() -> bool {
            // The old name is copied first because the pin's name changes below, and both the
            // inner port and the definition pin are looked up by it.
            const std::string old = object->getName();
            const std::vector<CNOLDsgnObj*> blocks =
                definition ? connectedOf(definition, DL::CNOLDsgnBlock::isType) : std::vector<CNOLDsgnObj*>();
            // Only the first block connected to the definition is searched for the inner port.
            if (!fromPort && !blocks.empty()) {
                if (const CNOLDsgnObj* port = DL::findConnectedPort(m_data, blocks.front(), old)) {
                    // The result of the port rename is not checked, so a refused port does not
                    // stop the pin's rename.
                    renamePortChecked(port->getUID(), name);
                } else if (!DL::findConnectedPort(m_data, blocks.front(), name)) {
                    // The pin of another instance of the definition, renamed before, took the port along.
                    CNOLDataLayerError warning(336, DL::MSG_CANNOT_RENAME_OBJECT, DL::LBL_PIN + old, m_location,
                                               DL::SEVERITY_WARNING, false);
                    reportError(warning);
                    clearLocationObjects();
                }
            }
            if (!fromSignal) {
                // Each connected net or bus is renamed with this pin passed as the one to leave,
                // so it does not rename the pin again. Any failure throws and ends the whole step.
                const auto follow = [&](const CNOLDsgnObj* signal) {
                    const bool renamed = DL::CNOLDsgnNet::isType(signal)
                                             ? renameSignal(signal->getUID(), name, pin, false)
                                             : renameBus(signal->getUID(), name, pin);
                    if (!renamed)
                        throw CNOLDataLayerError(516, DL::MSG_CANNOT_RENAME_OBJECT, DL::LBL_PIN + old, m_location,
                                                 DL::SEVERITY_ERROR, false);
                };
                for (const CNOLDsgnObj* net : connectedOf(object, DL::CNOLDsgnNet::isType))
                    follow(net);
                for (const CNOLDsgnObj* bus : connectedOf(object, DL::CNOLDsgnBus::isType))
                    follow(bus);
            }
            if (!runSetNameFunc(m_data, getDispatcher(), true, pin, name))
                return false;
            // A definition without a pin of the old name has nothing to follow.
            const CNOLDsgnObj* definitionPin = definition ? DL::findPinByName(m_data, definition, old) : nullptr;
            // True when the definition has no pin of the old name; otherwise that pin takes the
            // new name too.
            return !definitionPin || runSetNameFunc(m_data, getDispatcher(), true, definitionPin->getUID(), name);
        },
        true);
}

bool Impl::renamePortChecked(const CNOLObjectUID& port, const std::string& name) {
    // The check and the set-name run as one direct step.
    return runDirect([&]() -> bool {
        const CNOLDsgnObj* object = m_data->getObject(port);
        const CNOLDsgnObj* block = object ? object->getParent() : nullptr;
        if (!block)
            return false;
        // Only the ports of the same parent block count as duplicates; the port itself holding the
        // name is allowed.
        const CNOLDsgnObj* other = DL::findConnectedPort(m_data, block, name);
        if (other && other != object) {
            addLocationObject(object);
            throw CNOLDataLayerError(
                335, DL::MSG_CANNOT_RENAME_SIGNAL + DL::getDsgnObjTypeName(object) + " " + object->getName(),
                DL::MSG_OBJECT_ALREADY_EXISTS + name, m_location, DL::SEVERITY_ERROR, true);
        }
        return runSetNameFunc(m_data, getDispatcher(), true, port, name);
    });
}

} // namespace NOL::NOLCTRL
