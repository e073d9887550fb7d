// Differential pairs: a pair made of two signals, a net or bus turned into a pair by creating its partner (also
// inside the blocks that implement its functional blocks), a pair turned back into one signal, the partner a net
// takes into the partner bus of a paired bus, and whether each can be offered.

#include "controller/NOLControllerImpl.h"
#include "controller/NOLControllerKinds.h"
#include "datastore/NOLData.h"
#include "history/NOLDataFuncRun.h"
#include "interpreter/NOLInterpreterContexts.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLQueryVisitors.h"

#include <map>
#include <set>
#include <vector>

namespace NOL::NOLCTRL {

using DL::CNOLDataLayerError;
using DL::CNOLDsgnObj;
using Impl = CNOLController::Impl;

namespace {

// Only the first connection of the kind is read; any further ones are ignored. Null when the
// object has none, which callers use to mean "in no group" or "in no pair".
CNOLDsgnObj* firstLinked(const CNOLDsgnObj* object, const DL::CNOLObjectType& kind) {
    DL::CNOLDsgnObjIters range;
    object->getConnect(range, kind);
    return range.atEnd() ? nullptr : *range.current;
}

// Any connection to a pair object counts, whatever the pair holds, so a signal listed by an
// unfinished pair is still treated as paired.
bool isPaired(const CNOLDsgnObj* signal) {
    return signal->getCountConnect(DL::CNOLDsgnDiffPair::isType) != 0;
}

// Null for anything that is not a symbol, and for a symbol whose definition lookup leaves the
// pointer unset.
const DL::CNOLDsgnSymbol* definitionOf(const CNOLDsgnObj* instance) {
    const auto* symbol = dynamic_cast<const DL::CNOLDsgnSymbol*>(instance);
    DL::CNOLDsgnSymbol* definition = nullptr;
    if (symbol)
        symbol->getDefinition(definition);
    return definition;
}

// The symbol drawn for a port of the block: its pin is the port's own.
bool isPortSymbol(const CNOLDsgnObj* owner) {
    // The instance's own component bits are read first; the definition's are read only when the
    // instance's are all zero. For example, an instance with bits 0 whose definition carries
    // portComponentType counts as a port symbol, but an instance with other bits set is never
    // checked against its definition.
    const auto* symbol = DL::CNOLDsgnSymbol::isType.cast(owner);
    int bits = 0;
    if (symbol)
        symbol->getTypeComp(bits);
    if (const DL::CNOLDsgnSymbol* definition = symbol ? definitionOf(symbol) : nullptr; definition && bits == 0)
        definition->getTypeComp(bits);
    return (bits & DL::CNOLDsgnSymbol::portComponentType) != 0;
}

// The pins of a net that sit on no functional block; a pin without an owner counts too. The pin of a port's
// symbol does not: it stands for the block's boundary, the functional block's pin seen from inside, and every
// net of a port holds one.
std::size_t pinsOutsideFubs(const CNOLDsgnObj* net) {
    // Counts pins owned by anything but a functional block or a port symbol; a net with pins only
    // on functional blocks gives 0, which is what the pairing queries require.
    std::size_t count = 0;
    for (const CNOLDsgnObj* pin : connectedOf(net, DL::CNOLDsgnPin::isType))
        if (!DL::CNOLDsgnFub::isType(pin->getParent()) && !isPortSymbol(pin->getParent()))
            ++count;
    return count;
}

// True as well for a bus without member nets, since the loop then checks nothing.
bool busPinsOnFubsOnly(const CNOLDsgnObj* bus) {
    for (const CNOLDsgnObj* net : connectedOf(bus, DL::CNOLDsgnNet::isType))
        if (pinsOutsideFubs(net) != 0)
            return false;
    return true;
}

// The one block that implements the instance's definition when that block and the definition are edited here;
// null otherwise.
const CNOLDsgnObj* editableImplementation(const CNOLDsgnObj* instance) {
    // Both the definition and its block must be alterable by the table editor, and the definition
    // must link exactly one block; two blocks, none, or a read-only side give null, so the pairing
    // does not descend.
    const DL::CNOLDsgnSymbol* definition = definitionOf(instance);
    if (!definition || definition->isAlterableBy() != CNOLDsgnObj::EDITOR_TABLE)
        return nullptr;
    const std::vector<CNOLDsgnObj*> blocks = connectedOf(definition, DL::CNOLDsgnBlock::isType);
    if (blocks.size() != 1 || blocks.front()->isAlterableBy() != CNOLDsgnObj::EDITOR_TABLE)
        return nullptr;
    return blocks.front();
}

// SLOT_ANY is the default for an object that is not a pin; the partner's pin is connected with
// this direction so it matches the pin it mirrors.
DL::CNOLDsgnSlot::enumSlotType directionOf(const CNOLDsgnObj* pin) {
    DL::CNOLDsgnSlot::enumSlotType type = DL::CNOLDsgnSlot::SLOT_ANY;
    if (const auto* slot = DL::CNOLDsgnPin::isType.cast(pin))
        slot->getTypeSlot(type);
    return type;
}

// Whether the pair joins exactly these two signals.
bool joinsExactly(const CNOLDsgnObj* pair, const CNOLDsgnObj* first, const CNOLDsgnObj* second) {
    // Nets and buses are counted together, so a pair of net A, net B and any third member gives 3
    // and fails even though it connects A and B.
    const std::size_t members =
        pair->getCountConnect(DL::CNOLDsgnNet::isType) + pair->getCountConnect(DL::CNOLDsgnBus::isType);
    return members == 2 && pair->isConnect(first->getUID()) && pair->isConnect(second->getUID());
}

} // namespace

// Makes (or finds) a pair of the visited signal and a second one: two nets, or two buses bit by bit.
class CNOLController::Impl::CCreateDiffPairFromSignals : public DL::CNOLDsgnObjVoyagerConst {
public:
    // The visitor is meant for one acceptVoyager call; m_second is not checked here, checkPairable
    // rejects a second signal of another kind.
    CCreateDiffPairFromSignals(Impl* impl, const std::string& name, const CNOLObjectUID& second)
        : m_impl(impl), m_name(name), m_second(second) {}

    using DL::CNOLDsgnObjVoyagerConst::acceptObject;
    // A net as the first signal asks for a pair of nets; the second UID goes on as it is.
    void acceptObject(const DL::CNOLDsgnNet* net) override {
        m_result = m_impl->makeDiffPairOfNets(net->getUID(), m_second, m_name, m_out);
    }
    // A bus as the first signal asks for a pair of buses, member by member.
    void acceptObject(const DL::CNOLDsgnBus* bus) override {
        m_result = m_impl->makeDiffPairOfBuses(bus->getUID(), m_second, m_name, m_out);
    }

    // Stays false when the visited object is neither a net nor a bus, since no override then runs.
    bool getResult() const { return m_result; }
    const CNOLObjectUID& getOut() const { return m_out; }

private:
    // The false default is what lets pairSignals tell an unsupported first signal from a failed
    // pairing.
    bool m_result = false;
    Impl* m_impl;
    std::string m_name;
    CNOLObjectUID m_second;
    CNOLObjectUID m_out;
};

// ---- Names ----------------------------------------------------------------------------------------------------

std::string Impl::withPostfix(const std::string& name, const std::string& postfix) {
    // An empty result means the name could not be read; every caller treats the empty string as a
    // refusal rather than a name.
    NOLINTERPRETER::CNOLInterpreterContextAddPostfixToName with;
    with.setPostfix(postfix);
    return readName(name, with) ? with.getResult() : std::string();
}

// ---- Queries --------------------------------------------------------------------------------------------------

bool Impl::canPairNet(const CNOLDsgnObj* net, bool busAllowed) {
    // A net qualifies when it is in no pair and its pins sit only on functional blocks or port
    // symbols. With busAllowed false a bus member is refused; canPairBus passes true because its
    // nets are bus members by design.
    if (!DL::CNOLDsgnNet::isType(net) || isPaired(net) || pinsOutsideFubs(net) != 0)
        return false;
    return busAllowed || net->getCountConnect(DL::CNOLDsgnBus::isType) == 0;
}

bool Impl::canPairBus(const CNOLDsgnObj* object) {
    const auto* bus = DL::CNOLDsgnBus::isType.cast(object);
    // A bus owned by another bus, a paired bus, or a bus without member nets cannot be paired.
    if (!bus || isPaired(bus) || bus->getBusOwner() || bus->getCountConnect(DL::CNOLDsgnNet::isType) == 0)
        return false;
    // A concatenation (A[1:0]B[1:0]) has no one base name to take the suffixes.
    NOLINTERPRETER::CNOLInterpreterContextSignalsInBus signals;
    // A name that cannot be read does not refuse the bus here; only a name the reader reports as
    // combined groups does.
    if (readName(bus->getName(), signals) && signals.hasCombinedGroups())
        return false;
    // Every member net must itself pass the net check, so one member with a pin outside a
    // functional block refuses the whole bus.
    for (const CNOLDsgnObj* net : connectedOf(bus, DL::CNOLDsgnNet::isType))
        if (!canPairNet(net, true))
            return false;
    return true;
}

// Read-only query: the object is resolved with USE_READ and nothing is changed.
bool Impl::canCreateDiffPairFromNet(const CNOLObjectUID& uid) {
    const CNOLDsgnObj* object = resolveInput(uid, kinds::any(), USE_READ, true);
    return object && canPairNet(object, false);
}

// Same query for a bus; the checks live in canPairBus so the pairing can repeat them inside its
// step.
bool Impl::canCreateDiffPairFromBus(const CNOLObjectUID& uid) {
    const CNOLDsgnObj* object = resolveInput(uid, kinds::any(), USE_READ, true);
    return object && canPairBus(object);
}

// The pair must hold exactly two nets, and neither may have a pin outside functional blocks or
// port symbols, since one of them will be deleted.
bool Impl::canCreateNetFromDiffPair(const CNOLObjectUID& uid) {
    const CNOLDsgnObj* pair = DL::CNOLDsgnDiffPair::isType.cast(resolveInput(uid, kinds::any(), USE_READ, true));
    if (!pair)
        return false;
    const std::vector<CNOLDsgnObj*> nets = connectedOf(pair, DL::CNOLDsgnNet::isType);
    return nets.size() == 2 && pinsOutsideFubs(nets[0]) == 0 && pinsOutsideFubs(nets[1]) == 0;
}

// Exactly two buses, each with all member pins on functional blocks or port symbols.
bool Impl::canCreateBusFromDiffPair(const CNOLObjectUID& uid) {
    const CNOLDsgnObj* pair = DL::CNOLDsgnDiffPair::isType.cast(resolveInput(uid, kinds::any(), USE_READ, true));
    if (!pair)
        return false;
    const std::vector<CNOLDsgnObj*> buses = connectedOf(pair, DL::CNOLDsgnBus::isType);
    return buses.size() == 2 && busPinsOnFubsOnly(buses[0]) && busPinsOnFubsOnly(buses[1]);
}

// Nets are looked at before buses: a pair holding any net is judged as a net pair, and a pair with
// neither kind is refused.
bool Impl::canCreateFromDiffPair(const CNOLObjectUID& uid) {
    const CNOLDsgnObj* pair = DL::CNOLDsgnDiffPair::isType.cast(resolveInput(uid, kinds::any(), USE_READ, true));
    if (!pair)
        return false;
    if (pair->getCountConnect(DL::CNOLDsgnNet::isType) != 0)
        return canCreateNetFromDiffPair(uid);
    if (pair->getCountConnect(DL::CNOLDsgnBus::isType) != 0)
        return canCreateBusFromDiffPair(uid);
    return false;
}

// ---- Pairs of two signals -------------------------------------------------------------------------------------

bool Impl::createDiffPairFromSignals(const CNOLObjectUID& first, const CNOLObjectUID& second, const std::string& name,
                                     CNOLObjectUID& out) {
    // Cleared first so a refused input leaves a null result rather than the caller's old value.
    out = CNOLObjectUID();
    if (!resolveInput(first, kinds::signal(), USE_CHANGE) || !resolveInput(second, kinds::signal(), USE_CHANGE))
        return false;
    return pairSignals(first, second, name, out);
}

// No input resolution here: pairLikeIn calls it with signals found in another block by name.
bool Impl::pairSignals(const CNOLObjectUID& first, const CNOLObjectUID& second, const std::string& name,
                       CNOLObjectUID& out) {
    const CNOLDsgnObj* object = m_data->getObject(first);
    if (!object)
        return false;
    CCreateDiffPairFromSignals visitor(this, name, second);
    object->acceptVoyager(&visitor);
    out = visitor.getOut();
    // A net or bus that fails has already reported inside the pairing; only an unsupported first
    // signal gets this warning.
    if (!visitor.getResult() && !DL::CNOLDsgnNet::isType(object) && !DL::CNOLDsgnBus::isType(object))
        refusePair(name, DL::SEVERITY_WARNING);
    return visitor.getResult();
}

// Rebuilds the pair in the given block between the signals of the same names. Nets are taken
// unless the pair has none, then buses.
bool Impl::pairLikeIn(const CNOLDsgnObj* pair, const CNOLDsgnObj* block) {
    std::vector<CNOLDsgnObj*> signals = connectedOf(pair, DL::CNOLDsgnNet::isType);
    const DL::CNOLObjectType* kind = &DL::CNOLDsgnNet::isType;
    if (signals.empty()) {
        signals = connectedOf(pair, DL::CNOLDsgnBus::isType);
        kind = &DL::CNOLDsgnBus::isType;
    }
    // A pair without exactly two signals of the kind is passed over with success.
    if (signals.size() != 2)
        return true;
    const CNOLDsgnObj* first = findConnectedByName(m_data, block, signals[0]->getName(), *kind);
    const CNOLDsgnObj* second = findConnectedByName(m_data, block, signals[1]->getName(), *kind);
    // Also success when the block lacks either signal: there is nothing there to pair.
    if (!first || !second)
        return true;
    CNOLObjectUID made;
    return pairSignals(first->getUID(), second->getUID(), pair->getName(), made);
}

// Error 505 under the pair's label with the caller's severity, passed to reportError and not
// thrown.
void Impl::refusePair(const std::string& name, std::int32_t severity) {
    CNOLDataLayerError error(505, DL::MSG_OBJECT_CANNOT_BE_CREATED, DL::LBL_DIFFPAIR + name, m_location, severity,
                             false);
    reportError(error);
}

// The checks of both kinds of pair: two distinct signals of the kind in one block, each in no pair yet; a pair
// of the name that joins exactly these two is taken as it is. Gives that pair, or null when a new one is wanted.
const CNOLDsgnObj* Impl::checkPairable(const CNOLDsgnObj* first, const CNOLDsgnObj* second,
                                       const DL::CNOLObjectType& kind, const std::string& name) {
    // Built fresh at each throw, so the error carries the location as it is at that moment.
    const auto refused = [&] {
        return CNOLDataLayerError(505, DL::MSG_OBJECT_CANNOT_BE_CREATED, DL::LBL_DIFFPAIR + name, m_location,
                                  DL::SEVERITY_ERROR, true);
    };
    // A pair of a net with itself, of a net and a bus, or across blocks would corrupt the model.
    const CNOLDsgnObj* block = first ? first->getParent() : nullptr;
    // Kinds are compared by the UID's type, so a net given as a bus fails here; the name must not
    // be empty and both signals must share a parent.
    if (!first || !second || first == second || first->getUID().getType() != kind ||
        second->getUID().getType() != kind || !block || second->getParent() != block || name.empty())
        throw refused();
    // A pair of that name in the block is reused only when it joins exactly these two signals;
    // otherwise the name is taken and error 335 is thrown.
    if (const CNOLDsgnObj* existing = findConnectedByName(m_data, block, name, DL::CNOLDsgnDiffPair::isType)) {
        if (joinsExactly(existing, first, second))
            return existing;
        throw CNOLDataLayerError(335, std::string(DL::LBL_DIFFPAIR) + " " + name, DL::MSG_OBJECT_ALREADY_EXISTS,
                                 m_location, DL::SEVERITY_ERROR, true);
    }
    // Checked after the name lookup, so a repeated request for an existing pair returns it instead
    // of failing because its signals are paired.
    if (isPaired(first) || isPaired(second))
        throw refused();
    return nullptr;
}

// Gives a null UID on the first step that fails; later steps are not tried. Connections are
// written in both directions: block and pair, pair and each signal, each signal and pair.
CNOLObjectUID Impl::createPairObject(const CNOLDsgnObj* block, const std::string& name, const CNOLObjectUID& first,
                                     const CNOLObjectUID& second) {
    // The pair is created without a parent and then named, parented and linked.
    DL::CNOLDsgnDiffPair* pair = nullptr;
    if (!runCreateDiffPairFunc(m_data, getDispatcher(), true, CNOLObjectUID(), pair) || !pair)
        return CNOLObjectUID();
    // The UID is taken at once; the pointer is not used after the other steps run.
    const CNOLObjectUID made = pair->getUID();
    // The database knows a pair through its nets: each writes its partner once the pair holds both.
    if (!runSetNameFunc(m_data, getDispatcher(), false, made, name) ||
        !runSetParentFunc(m_data, getDispatcher(), true, made, block->getUID()) ||
        !runConnectFunc(m_data, getDispatcher(), true, block->getUID(), made) ||
        !runConnectFunc(m_data, getDispatcher(), true, made, first) ||
        !runConnectFunc(m_data, getDispatcher(), true, made, second) ||
        !runConnectFunc(m_data, getDispatcher(), true, first, made) ||
        !runConnectFunc(m_data, getDispatcher(), true, second, made))
        return CNOLObjectUID();
    return made;
}

// Everything runs inside one direct step, so errors thrown by checkPairable end it with false.
bool Impl::makeDiffPairOfNets(const CNOLObjectUID& net1, const CNOLObjectUID& net2, const std::string& name,
                              CNOLObjectUID& out) {
    const CNOLDsgnObj* first = m_data->getObject(net1);
    const CNOLDsgnObj* second = m_data->getObject(net2);
    const bool made = runDirect([&]() -> bool {
        // An existing matching pair is returned silently, unlike the bus case, which reports a
        // message.
        if (const CNOLDsgnObj* existing = checkPairable(first, second, DL::CNOLDsgnNet::isType, name)) {
            out = existing->getUID();
            return true;
        }
        // The first net's parent is the block both nets share, as checkPairable has verified.
        const CNOLObjectUID pair = createPairObject(first->getParent(), name, net1, net2);
        if (pair.isNull())
            return false;
        // After the nets joined the pair: a group holds a pair through its nets' records.
        moveGroupMembershipToDiffPair(net1, net2, pair);
        out = pair;
        return true;
    });
    // Location objects added during the failed attempt are cleared so they do not leak into the
    // next report.
    if (!made)
        clearLocationObjects();
    return made;
}

// Pairs member nets by position first, then makes the pair of the two buses.
bool Impl::makeDiffPairOfBuses(const CNOLObjectUID& bus1, const CNOLObjectUID& bus2, const std::string& name,
                               CNOLObjectUID& out) {
    const CNOLDsgnObj* first = m_data->getObject(bus1);
    const CNOLDsgnObj* second = m_data->getObject(bus2);
    const bool made = runDirect([&]() -> bool {
        if (const CNOLDsgnObj* existing = checkPairable(first, second, DL::CNOLDsgnBus::isType, name)) {
            // Only a message: reusing the existing pair is a success.
            CNOLDataLayerError note(335, std::string(DL::LBL_DIFFPAIR) + " " + name, DL::MSG_OBJECT_ALREADY_EXISTS,
                                    m_location, DL::SEVERITY_MESSAGE, false);
            reportError(note);
            out = existing->getUID();
            return true;
        }
        // The casts cannot be null here because checkPairable has verified both kinds.
        const std::vector<std::string> names1 = DL::CNOLDsgnBus::isType.cast(first)->getNets();
        const std::vector<std::string> names2 = DL::CNOLDsgnBus::isType.cast(second)->getNets();
        // Members are paired by position: a member without its net pairs nothing and shifts no other.
        CNOLObjectUID last;
        // Only up to the shorter list. For buses A with A0,A1 and B with B0,B1 the member pairs
        // are named "A0,B0" and "A1,B1"; a third member of A has no partner and is left alone.
        for (std::size_t i = 0; i < std::min(names1.size(), names2.size()); ++i) {
            const CNOLDsgnObj* net1 = findConnectedByName(m_data, first, names1[i], DL::CNOLDsgnNet::isType);
            const CNOLDsgnObj* net2 = findConnectedByName(m_data, second, names2[i], DL::CNOLDsgnNet::isType);
            if (!net1 || !net2)
                continue;
            // A failing member stops the bus pairing with an error that names the first bus as its
            // location.
            if (!makeDiffPairOfNets(net1->getUID(), net2->getUID(), net1->getName() + "," + net2->getName(), last)) {
                addLocationObject(first);
                throw CNOLDataLayerError(505, DL::MSG_OBJECT_CANNOT_BE_CREATED, DL::LBL_DIFFPAIR + name, m_location,
                                         DL::SEVERITY_ERROR, false);
            }
        }
        // Null when no member pair was made or found, because every position lacked a net on one
        // side.
        if (last.isNull()) {
            // Nothing to pair: one warning says why nothing came.
            refusePair(name, DL::SEVERITY_WARNING);
            return false;
        }
        // The bus pair is made only after every member pair exists.
        const CNOLObjectUID pair = createPairObject(first->getParent(), name, bus1, bus2);
        if (pair.isNull())
            return false;
        moveGroupMembershipToDiffPair(bus1, bus2, pair);
        return true;
    });
    // As for nets, location objects of a failed attempt are cleared.
    if (!made)
        clearLocationObjects();
    return made;
}

// Signals in no group: nothing to do. Both in one group: the pair replaces them there. In
// different groups, or only one in a group: the grouped signals leave and the pair joins none.
bool Impl::moveGroupMembershipToDiffPair(const CNOLObjectUID& signal1, const CNOLObjectUID& signal2,
                                         const CNOLObjectUID& pair) {
    const CNOLDsgnObj* first = m_data->getObject(signal1);
    const CNOLDsgnObj* second = m_data->getObject(signal2);
    if (!first || !second)
        return false;
    const CNOLDsgnObj* group1 = firstLinked(first, DL::CNOLDsgnGroup::isType);
    const CNOLDsgnObj* group2 = firstLinked(second, DL::CNOLDsgnGroup::isType);
    if (!group1 && !group2)
        return true;
    if (group1 && group1 == group2) {
        // The signals leave first, the group kept while it holds nothing, then the pair joins: the group's record
        // then lists the pair's signals.
        const CNOLObjectUID group = group1->getUID();
        // The true flag keeps the group while it is empty, so the pair can then join it.
        return removeFromGroup({signal1, signal2}, false, true) && addToGroup(group, {pair});
    }
    // Two different groups cannot both hold the pair, so it joins neither.
    if (group1 && group2)
        return removeFromGroup({signal1, signal2}, false, false);
    // Only the grouped signal leaves its group.
    return removeFromGroup({group1 ? signal1 : signal2}, false, false);
}

// ---- A signal turned into a pair ------------------------------------------------------------------------------

bool Impl::createDiffPairFromNet(const CNOLObjectUID& net, CNOLObjectUID& out) {
    // A fresh set per request: the recursion records there the blocks it has already paired in.
    if (!resolveInput(net, kinds::net(), USE_CHANGE))
        return false;
    std::set<CNOLObjectUID> inside;
    return pairNet(net, out, inside);
}

// Recursive: a net whose functional blocks are implemented by an editable block pairs the net of
// the same name inside it too. `inside` stops a block from being visited twice, which also ends
// cycles.
bool Impl::pairNet(const CNOLObjectUID& netUID, CNOLObjectUID& out, std::set<CNOLObjectUID>& inside) {
    const CNOLDsgnObj* net = m_data->getObject(netUID);
    const CNOLDsgnObj* block = net ? net->getParent() : nullptr;
    // A net without a parent block cannot be paired.
    if (!block)
        return false;
    // All or nothing: a partner that cannot be made takes the rename back with it.
    return runDirect(
        [&]() -> bool {
            // The check runs before any change, so a refusal leaves the design untouched.
            if (!canPairNet(net, false))
                throw CNOLDataLayerError(505, DL::MSG_OBJECT_CANNOT_BE_CREATED, DL::LBL_DIFFPAIR + net->getName(),
                                         m_location, DL::SEVERITY_ERROR, true);
            // Recorded before recursing, so an implementation that leads back to this block is not
            // paired again.
            inside.insert(block->getUID());
            const std::string oldName = net->getName();
            // The pins are taken before the rename and the new connections change what the net
            // holds.
            const std::vector<CNOLDsgnObj*> pins = connectedOf(net, DL::CNOLDsgnPin::isType);
            std::string partnerName;
            std::string pairName;
            // A user name, with suffixes _n and _p, turns X into X_p, gives the partner X_n, and
            // names the pair X.
            if (oldName.compare(0, 1, "$") != 0) {
                partnerName = withPostfix(oldName, m_config.getDiffPairNegativeSuffix());
                const std::string positive = withPostfix(oldName, m_config.getDiffPairPositiveSuffix());
                if (partnerName.empty() || positive.empty() || !renameSignal(netUID, positive, CNOLObjectUID(), false))
                    return false;
                pairName = oldName;
            } else {
                // A generated name keeps its net; the partner gets one of its own.
                if (!newName(partnerName, DL::CNOLDsgnNet::isType))
                    return false;
                // The pair's name is completed with the partner's generated name once it exists,
                // for example "$12;" followed by it.
                pairName = oldName + ";";
            }
            CNOLObjectUID partner;
            if (!createNetIn(block->getUID(), partnerName, partner, false))
                return false;
            // Read back after creation because the partner's generated name is known only then.
            if (oldName.compare(0, 1, "$") == 0)
                pairName += m_data->getObject(partner)->getName();
            // The net's group passes to the pair: the partner joins it first, and the pair takes the place of both.
            const CNOLDsgnObj* group = firstLinked(net, DL::CNOLDsgnGroup::isType);
            // The partner joins the net's group only when it is in none; makeDiffPairOfNets then
            // sees both in one group and puts the pair in their place.
            if (group && m_data->getObject(partner)->getCountConnect(DL::CNOLDsgnGroup::isType) == 0 &&
                !addToGroup(group->getUID(), {partner}))
                return false;
            // The pair exists before the pins are mirrored, so the inner pairing and the new pins
            // find the nets already paired.
            if (!makeDiffPairOfNets(netUID, partner, pairName, out))
                return false;
            // Only pins owned by functional blocks get a partner pin; other owners are skipped.
            for (const CNOLDsgnObj* pin : pins) {
                // A port's symbol takes no pin: the port is the block's own.
                CNOLDsgnObj* fub = pin->getParent();
                if (!DL::CNOLDsgnFub::isType(fub))
                    continue;
                // The partner's pin takes the same direction as the net's pin.
                DL::CNOLDsgnSlot::enumSlotType type = directionOf(pin);
                // The inner net is paired before the functional block gets its partner pin; an
                // implementation already visited, or one without a net of the old name, only gets
                // the pin.
                if (const CNOLDsgnObj* implementation = editableImplementation(fub);
                    implementation && !inside.count(implementation->getUID())) {
                    if (const CNOLDsgnObj* inner =
                            findConnectedByName(m_data, implementation, oldName, DL::CNOLDsgnNet::isType)) {
                        CNOLObjectUID innerPair;
                        if (!pairNet(inner->getUID(), innerPair, inside))
                            return false;
                    }
                }
                // Each functional block the net reached now reaches the partner as well.
                if (!connectSignalToFub(fub->getUID(), partner, type))
                    return false;
            }
            return true;
        },
        true);
}

// The result UID is not written; success is reported by the return value alone.
bool Impl::createDiffPairFromBus(const CNOLObjectUID& bus, CNOLObjectUID& /*out*/) {
    if (!resolveInput(bus, kinds::bus(), USE_CHANGE))
        return false;
    std::set<CNOLObjectUID> inside;
    return pairBus(bus, inside);
}

// Like pairNet for a bus: renames the bus and members, creates the partner bus and nets, pairs
// each member, mirrors pins, and recurses into editable implementations.
bool Impl::pairBus(const CNOLObjectUID& busUID, std::set<CNOLObjectUID>& inside) {
    auto* bus = DL::CNOLDsgnBus::isType.cast(m_data->getObject(busUID));
    const CNOLDsgnObj* block = bus ? bus->getParent() : nullptr;
    if (!block)
        return false;
    const std::string oldName = bus->getName();
    // Errors built with true are thrown before anything is renamed; those after the first rename
    // use false.
    const auto refused = [&](bool keep) {
        return CNOLDataLayerError(505, DL::MSG_OBJECT_CANNOT_BE_CREATED, DL::LBL_DIFFPAIR + oldName, m_location,
                                  DL::SEVERITY_ERROR, keep);
    };
    const bool made = runDirect([&]() -> bool {
        // Checked inside the step, so the refusal is thrown before any change.
        if (!canPairBus(bus))
            throw refused(true);
        inside.insert(block->getUID());
        const std::string& negative = m_config.getDiffPairNegativeSuffix();
        const std::string& positive = m_config.getDiffPairPositiveSuffix();
        const std::string negativeBus = withPostfix(oldName, negative);
        const std::string positiveBus = withPostfix(oldName, positive);
        // Either name being unreadable refuses the whole bus before any change.
        if (negativeBus.empty() || positiveBus.empty())
            throw refused(true);
        // Each member: its old name, its positive name, and the net under its negative name.
        struct SMember {
            CNOLObjectUID net;
            std::string old;
            std::string positive;
        };
        // All names are computed before the first rename; a member whose names cannot be formed
        // refuses the bus with nothing changed.
        std::map<std::string, SMember> members;
        for (const CNOLDsgnObj* net : connectedOf(bus, DL::CNOLDsgnNet::isType)) {
            const std::string old = net->getName();
            const std::string positiveName = withPostfix(old, positive);
            const std::string negativeName = withPostfix(old, negative);
            if (positiveName.empty() || negativeName.empty())
                throw refused(true);
            members[negativeName] = {net->getUID(), old, positiveName};
        }
        // Taken before the rename, while the pins still reflect the bus as it was.
        const std::vector<CNOLDsgnObj*> pins = connectedOf(bus, DL::CNOLDsgnPin::isType);
        // The bus first: it takes its members' positive names along, each of which then stays listed by it.
        if (!renameBus(busUID, positiveBus, CNOLObjectUID()))
            throw refused(false);
        // Only members the bus rename did not already rename get renamed here.
        for (const auto& [negativeName, member] : members) {
            const CNOLDsgnObj* net = m_data->getObject(member.net);
            if (net->getName() != member.positive &&
                !renameSignal(member.net, member.positive, CNOLObjectUID(), false)) {
                addLocationObject(bus);
                throw refused(false);
            }
        }
        // createBusesOf makes the partner bus under the negative name; the loops below find its
        // nets by the members' negative names.
        CNOLObjectUID partnerBus;
        if (!createBusesOf(block->getUID(), negativeBus, partnerBus))
            throw refused(false);
        // For each functional-block pin of the bus, the implementation's bus of the old name is
        // paired first, then the block gets a pin on the partner bus with the same direction.
        for (const CNOLDsgnObj* pin : pins) {
            CNOLDsgnObj* fub = pin->getParent();
            if (!DL::CNOLDsgnFub::isType(fub))
                continue;
            if (const CNOLDsgnObj* implementation = editableImplementation(fub);
                implementation && !inside.count(implementation->getUID())) {
                if (const CNOLDsgnObj* inner =
                        findConnectedByName(m_data, implementation, oldName, DL::CNOLDsgnBus::isType))
                    if (!pairBus(inner->getUID(), inside))
                        return false;
            }
            if (!createPinFromBus(fub->getUID(), partnerBus, directionOf(pin)))
                return false;
        }
        std::map<std::string, CNOLObjectUID> partners;
        // A net of the negative name that already exists in the block, for example one made with
        // the partner bus, is reused; otherwise it is created. Each member pair takes the member's
        // old name.
        for (const auto& [negativeName, member] : members) {
            CNOLObjectUID partner;
            if (const CNOLDsgnObj* existing = findConnectedByName(m_data, block, negativeName, DL::CNOLDsgnNet::isType))
                partner = existing->getUID();
            else if (!createNetIn(block->getUID(), negativeName, partner, false))
                throw refused(false);
            CNOLObjectUID memberPair;
            if (!makeDiffPairOfNets(member.net, partner, member.old, memberPair))
                throw refused(false);
            partners[negativeName] = partner;
        }
        // The bits of the old members wired one by one take their partners the same way.
        for (const CNOLDsgnObj* partnerNet : connectedOf(m_data->getObject(partnerBus), DL::CNOLDsgnNet::isType)) {
            const auto member = members.find(partnerNet->getName());
            if (member == members.end())
                continue;
            for (const CNOLDsgnObj* pin : connectedOf(m_data->getObject(member->second.net), DL::CNOLDsgnPin::isType)) {
                // Pins connected to the bus itself were mirrored by createPinFromBus above; only
                // the member's single-bit pins on functional blocks are handled here.
                if (pin->isConnect(busUID) || !DL::CNOLDsgnFub::isType(pin->getParent()))
                    continue;
                DL::CNOLDsgnSlot::enumSlotType type = directionOf(pin);
                if (!connectSignalToFub(pin->getParent()->getUID(), partnerNet->getUID(), type))
                    return false;
            }
        }
        // The pair of buses takes the bus's name from before the rename.
        const CNOLObjectUID pair = createPairObject(block, oldName, busUID, partnerBus);
        if (pair.isNull())
            return false;
        // The bus's group is handed to the pair directly: the bus leaves in both directions and
        // the pair joins in both directions.
        if (const CNOLDsgnObj* group = firstLinked(bus, DL::CNOLDsgnGroup::isType)) {
            const CNOLObjectUID groupUID = group->getUID();
            if (!runDisconnectFunc(m_data, getDispatcher(), true, busUID, groupUID) ||
                !runDisconnectFunc(m_data, getDispatcher(), true, groupUID, busUID) ||
                !runConnectFunc(m_data, getDispatcher(), true, groupUID, pair) ||
                !runConnectFunc(m_data, getDispatcher(), true, pair, groupUID))
                return false;
        }
        return true;
    });
    if (!made)
        clearLocationObjects();
    return made;
}

// ---- A pair turned back into one signal -----------------------------------------------------------------------

bool Impl::createNetFromDiffPair(const CNOLObjectUID& pair, CNOLObjectUID& /*out*/) {
    // Undoes a net pair: one net is deleted, the other takes the base name and loses its
    // properties, and the pair is deleted.
    const CNOLDsgnObj* object = resolveInput(pair, kinds::pair(), USE_CHANGE);
    if (!object)
        return false;
    return runDirect([&]() -> bool {
        // The check runs inside the step so its refusal is thrown and ends the step with nothing
        // done.
        if (!canCreateNetFromDiffPair(pair))
            throw CNOLDataLayerError(505, DL::MSG_OBJECT_CANNOT_BE_CREATED, DL::LBL_NET + object->getName(), m_location,
                                     DL::SEVERITY_ERROR, true);
        // unpair keeps the second net and deletes the first.
        const CNOLObjectUID net = unpair(object, DL::CNOLDsgnNet::isType);
        if (net.isNull())
            return false;
        const std::string name = m_data->getObject(net)->getName();
        // X_n or X_p becomes X; a name without either suffix stays as it is and is not renamed.
        const std::string base = baseName(name, nullptr);
        if (base.empty() || (base != name && !renameSignal(net, base, CNOLObjectUID(), false)))
            return false;
        // The surviving net's properties are all removed before the pair object itself goes.
        return removeAllAttributes(net) && deleteDiffPair(pair);
    });
}

// The surviving bus takes the pair's name instead of a base name from its own.
bool Impl::createBusFromDiffPair(const CNOLObjectUID& pair, CNOLObjectUID& /*out*/) {
    const CNOLDsgnObj* object = resolveInput(pair, kinds::pair(), USE_CHANGE);
    if (!object)
        return false;
    return runDirect([&]() -> bool {
        if (!canCreateBusFromDiffPair(pair))
            throw CNOLDataLayerError(505, DL::MSG_OBJECT_CANNOT_BE_CREATED, DL::LBL_BUS + object->getName(), m_location,
                                     DL::SEVERITY_ERROR, true);
        const std::string name = object->getName();
        const CNOLObjectUID bus = unpair(object, DL::CNOLDsgnBus::isType);
        if (bus.isNull())
            return false;
        return renameBus(bus, name, CNOLObjectUID()) && removeAllAttributes(bus) && deleteDiffPair(pair);
    });
}

// A pair holding nets goes back to one net, one holding buses to one bus; nets are tested first.
bool Impl::createFromDiffPair(const CNOLObjectUID& pair, CNOLObjectUID& out) {
    const CNOLDsgnObj* object = resolveInput(pair, kinds::pair(), USE_CHANGE);
    if (!object)
        return false;
    if (object->getCountConnect(DL::CNOLDsgnNet::isType) != 0)
        return createNetFromDiffPair(pair, out);
    if (object->getCountConnect(DL::CNOLDsgnBus::isType) != 0)
        return createBusFromDiffPair(pair, out);
    // A pair holding neither kind gets a warning and nothing is changed.
    refusePair(object->getName(), DL::SEVERITY_WARNING);
    return false;
}

// Callers guarantee exactly two signals; with fewer, at() throws std::out_of_range. The first
// signal is disconnected and deleted, the second is disconnected and returned, null on any failed
// step.
CNOLObjectUID Impl::unpair(const CNOLDsgnObj* pair, const DL::CNOLObjectType& kind) {
    const std::vector<CNOLDsgnObj*> signals = connectedOf(pair, kind);
    const CNOLObjectUID first = signals.at(0)->getUID();
    const CNOLObjectUID second = signals.at(1)->getUID();
    const CNOLObjectUID uid = pair->getUID();
    const CNOLDsgnObj* group = firstLinked(pair, DL::CNOLDsgnGroup::isType);
    if (!runDisconnectFunc(m_data, getDispatcher(), true, uid, first) ||
        !runDisconnectFunc(m_data, getDispatcher(), true, first, uid) ||
        !(DL::CNOLDsgnNet::isType.isUIDOfType(first) ? deleteNet(first) : deleteBus(first)) ||
        !runDisconnectFunc(m_data, getDispatcher(), true, uid, second) ||
        !runDisconnectFunc(m_data, getDispatcher(), true, second, uid))
        return CNOLObjectUID();
    // The pair's group, read before the disconnections, passes to the surviving signal in both
    // directions.
    if (group && (!runConnectFunc(m_data, getDispatcher(), true, second, group->getUID()) ||
                  !runConnectFunc(m_data, getDispatcher(), true, group->getUID(), second)))
        return CNOLObjectUID();
    return second;
}

// The negative suffix is tried before the positive one, and the first that changes the name wins.
// X_p gives X with the other suffix negative; a plain X gives X with the other suffix left
// negative; an unreadable name gives an empty string.
std::string Impl::baseName(const std::string& name, const std::string** otherSuffix) {
    const std::string& negative = m_config.getDiffPairNegativeSuffix();
    const std::string& positive = m_config.getDiffPairPositiveSuffix();
    if (otherSuffix)
        *otherSuffix = &negative;
    for (const std::string* postfix : {&negative, &positive}) {
        NOLINTERPRETER::CNOLInterpreterContextRemPostfixFromName without;
        without.setPostfix(*postfix);
        if (!readName(name, without))
            return std::string();
        if (without.getResult() != name) {
            if (otherSuffix)
                *otherSuffix = postfix == &negative ? &positive : &negative;
            return without.getResult();
        }
    }
    return name;
}

// ---- The partner a net takes into a paired bus ----------------------------------------------------------------

bool Impl::addPartnerToPairedBus(const CNOLDsgnObj* block, const CNOLDsgnObj* bus, const CNOLDsgnObj* net) {
    // The pair is the bus's first pair link; its other bus is the partner, and without one there
    // is nothing to add.
    const CNOLDsgnObj* pair = firstLinked(bus, DL::CNOLDsgnDiffPair::isType);
    const CNOLDsgnObj* partnerBus = nullptr;
    for (const CNOLDsgnObj* other : pair ? connectedOf(pair, DL::CNOLDsgnBus::isType) : std::vector<CNOLDsgnObj*>())
        if (other != bus)
            partnerBus = other;
    if (!partnerBus)
        return true;
    // X_n pairs with X_p, X_p with X_n, a plain X with X_n; the pair takes the base name.
    const std::string* other = nullptr;
    // The other suffix tells which name the partner gets: X_p gives X_n, X_n gives X_p, a plain X
    // gives X_n.
    const std::string base = baseName(net->getName(), &other);
    const std::string partnerName = withPostfix(base, *other);
    CNOLObjectUID partner;
    CNOLObjectUID made;
    // Any failure to name, create or pair the partner is thrown as error 503 naming the partner
    // and the bus it cannot join.
    if (base.empty() || partnerName.empty() || !createNetIn(block->getUID(), partnerName, partner, true) ||
        !makeDiffPairOfNets(net->getUID(), partner, base, made))
        throw CNOLDataLayerError(503, DL::getDsgnObjTypeName(net) + partnerName,
                                 std::string(DL::MSG_CANNOT_ADD_TO) + DL::LBL_BUS + bus->getName(), m_location,
                                 DL::SEVERITY_ERROR, false);
    // A partner already in the partner bus needs no new link.
    if (partnerBus->isConnect(partner))
        return true;
    // Otherwise the partner joins the partner bus in both directions, the same way as other links
    // in this file.
    return runConnectFunc(m_data, getDispatcher(), true, partner, partnerBus->getUID()) &&
           runConnectFunc(m_data, getDispatcher(), true, partnerBus->getUID(), partner);
}

} // namespace NOL::NOLCTRL
