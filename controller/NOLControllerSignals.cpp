// Connecting signals, pins made from signals, bus membership, ports and pin numbers, net removal, creation
// of nets, buses and ports, text commands and the connection primitives.

#include "controller/NOLControllerImpl.h"
#include "controller/NOLControllerKinds.h"
#include "controller/NOLCtrlContexts.h"
#include "datastore/NOLData.h"
#include "history/NOLDataFuncRun.h"
#include "interpreter/NOLInterpreterContexts.h"
#include "model/NOLBusContents.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLQueryVisitors.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace NOL::NOLCTRL {

using DL::CNOLDataLayerError;

// ---- Reading names --------------------------------------------------------------------------------------------

NOLINTERPRETER::CNOLInterpreter& CNOLController::Impl::getNameReader() {
    // The reader is made on first use and kept. Being its own interpreter, setting its context
    // never touches the context of m_interpreter, which text commands parse with.
    if (!m_nameReader)
        m_nameReader = std::make_unique<NOLINTERPRETER::CNOLInterpreter>();
    return *m_nameReader;
}

// The context is set only for this one parse and cleared afterwards, so the reader never keeps a
// pointer to a caller's context once that context has gone out of scope.
bool CNOLController::Impl::readName(const std::string& text, NOLINTERPRETER::CNOLInterpreterContext& context) {
    NOLINTERPRETER::CNOLInterpreter& reader = getNameReader();
    reader.setContext(&context);
    const bool read = reader.parse(text);
    reader.setContext(nullptr);
    return read;
}

// A plain name is not empty, parses, and reads as a single signal: bus type 0 and width 1. A name
// that reads as a bus, or as anything wider than one signal, is not plain.
bool CNOLController::Impl::isPlainName(const std::string& name) {
    NOLINTERPRETER::CNOLInterpreterContextRecognizeBusType recognize;
    return !name.empty() && readName(name, recognize) && recognize.getBusType() == 0 && recognize.getWidth() == 1;
}

// Stops at the first name that is not plain and reports error 505 for it alone, so the later names
// are never checked. An empty list passes.
bool CNOLController::Impl::refuseUnreadableNames(const std::vector<std::string>& names) {
    // A net named "" or "A,B" could never be found or renamed again: such a name is refused before anything
    // changes.
    for (const std::string& name : names) {
        if (isPlainName(name))
            continue;
        CNOLDataLayerError error(505, std::string(DL::MSG_INVALID_NAME_CONVENTION) + DL::MSG_OBJECT_CANNOT_BE_CREATED,
                                 DL::LBL_NET + name, m_location, DL::SEVERITY_ERROR, false);
        reportError(error);
        return false;
    }
    return true;
}

// Passes only a block whose isAlterableBy() is EDITOR_TABLE. A null object or a non-block gets
// warning 343 instead; for a null object the label is empty.
bool CNOLController::Impl::refuseUneditable(const DL::CNOLDsgnObj* block) {
    if (block && DL::CNOLDsgnBlock::isType(block) && block->isAlterableBy() == DL::CNOLDsgnObj::EDITOR_TABLE)
        return true;
    CNOLDataLayerError warning(343, DL::MSG_BAD_OBJECT_TYPE, block ? DL::LBL_BLOCK + block->getName() : "", m_location,
                               DL::SEVERITY_WARNING, false);
    reportError(warning);
    return false;
}

// Empties the object list in m_location, so the next report does not point at objects that a
// previous note added.
void CNOLController::Impl::clearLocationObjects() {
    m_location.second = Quarry::ListT<Quarry::Index>();
}

// True only when the contents table defines a member list for this bus; syncBus has then also
// pushed that list onto the bus.
bool CNOLController::Impl::syncBusMembersFromContents(DL::CNOLDsgnBus* bus) {
    return bus && syncBus(bus).members;
}

// position is an index into the caller's current list of buses and gives a fast slot in
// m_syncedAt; kNoPosition bypasses the slots. Entries are kept per UID key in m_syncedBuses.
const CNOLController::Impl::SSyncedBus& CNOLController::Impl::syncBus(DL::CNOLDsgnBus* bus, std::size_t position) {
    const DL::CNOLBusContents& table = m_data->getBusContents();
    const std::uint32_t key = bus->getUID().getKey();
    // The map's entries stay where they are (nothing is erased), so a position keeps its entry while its bus does.
    SSyncedBus* entry = position < m_syncedAt.size() ? m_syncedAt[position] : nullptr;
    // A slot is trusted only if it still holds this bus's key. When another bus now sits at that
    // index, the entry is found or made by key and the slot is pointed at it.
    if (!entry || entry->key != key) {
        entry = &m_syncedBuses[key];
        entry->key = key;
        if (position != kNoPosition) {
            if (position >= m_syncedAt.size())
                m_syncedAt.resize(position + 1, nullptr);
            m_syncedAt[position] = entry;
        }
    }
    // What the table says for a bus is read once per load of the table and name of the bus: a rename brings all the
    // buses of its block up to date, and reading the table for thousands of them would dominate it.
    SSyncedBus& synced = *entry;
    // The table generation is stored plus one: with table generation 5, an entry holding 6 is
    // current. A changed bus name also forces a fresh read. The reset sets members to null and
    // netsVersion to 0, so the nets are compared again below.
    if (synced.generation != table.getGeneration() + 1 || synced.name != bus->getName()) {
        synced = {key, table.getGeneration() + 1, bus->getName(), nullptr, 0};
        std::string contents;
        // A bus the table has no contents for keeps members null, and callers then fall back to
        // its own net names.
        if (table.getContentsText(bus->getName(), contents)) {
            // Parsed lists are keyed by contents text. Buses with identical contents therefore
            // share one list, and callers compare their members by the list's address.
            auto found = m_contentsMembers.find(contents);
            if (found == m_contentsMembers.end()) {
                NOLINTERPRETER::CNOLInterpreterContextSignalsInBus signals;
                // A contents text that does not parse stores nothing. members stays null, and the
                // parse is tried again on the next refresh.
                if (readName(contents, signals)) {
                    found = m_contentsMembers.emplace(contents, signals.getSignals()).first;
                    // Builds the reverse index from a member name to the lists naming it. Checking
                    // only back() is enough, because this loop is the only place this list is
                    // pushed: a member named twice in one text adds the list once.
                    for (const std::string& member : found->second) {
                        std::vector<const std::vector<std::string>*>& lists = m_listsByMember[member];
                        if (lists.empty() || lists.back() != &found->second)
                            lists.push_back(&found->second);
                    }
                }
            }
            // found is still end() only when the parse failed above.
            if (found != m_contentsMembers.end())
                synced.members = &found->second;
        }
    }
    // The member list changes in memory only; an unchanged one is not written again, and one that was not set since
    // it was last found equal is not compared again.
    if (synced.members && synced.netsVersion != bus->getNetsVersion()) {
        // Writes the table's list only when the bus's nets differ from it.
        if (bus->getNets() != *synced.members)
            runSetBusNetsFunc(m_data, getDispatcher(), false, bus->getUID(), *synced.members);
        // The nets version is remembered only when the lists now match. Otherwise 0 is kept, so a
        // write that did not take is compared again on the next call rather than assumed done.
        synced.netsVersion = bus->getNets() == *synced.members ? bus->getNetsVersion() : 0;
    }
    // The reference points into m_syncedBuses; callers read it before the next syncBus call.
    return synced;
}

// label prefixes the command text in the error message, for example the net label for add-net
// commands.
bool CNOLController::Impl::runTextCommand(const std::string& text, CNOLInterpreterCtrlContext& context,
                                          const char* label) {
    // parsed is kept outside the transaction: the lambda always answers true so the group is kept,
    // and the caller learns of a failed parse only from the result.
    bool parsed = false;
    // The group is kept whatever the parse gives: what the items before a failing one made stays, each was its own
    // visible creation.
    const bool kept = runDirect([&]() -> bool {
        NOLINTERPRETER::CNOLInterpreter& interpreter = *m_interpreter;
        interpreter.setContext(&context);
        parsed = interpreter.parse(text);
        interpreter.setContext(nullptr);
        // A context that handled its own failure has already reported it; only an unhandled
        // failure gets the generic error 505.
        if (!parsed && !context.isHandled()) {
            // Objects located by earlier items of the command are dropped, so the error does not
            // point at them.
            clearLocationObjects();
            CNOLDataLayerError error(505,
                                     std::string(DL::MSG_INVALID_NAME_CONVENTION) + DL::MSG_OBJECT_CANNOT_BE_CREATED,
                                     label + text, m_location, DL::SEVERITY_ERROR, false);
            reportError(error);
        }
        return true;
    });
    return kept && parsed;
}

bool CNOLController::Impl::renameSignal(const CNOLObjectUID& signal, const std::string& name,
                                        const CNOLObjectUID& pinToLeave, bool /*flag*/) {
    // The signal must be a net that may be changed; anything else stops the rename before a
    // transaction is opened.
    DL::CNOLDsgnObj* net = resolveInput(signal, kinds::net(), USE_CHANGE);
    if (!net)
        return false;
    return runDirect([&]() -> bool {
        const DL::CNOLDsgnObj* block = net->getParent();
        if (!block)
            return false;
        const std::string label = DL::getDsgnObjTypeName(net) + " " + net->getName();
        NOLINTERPRETER::CNOLInterpreterContextRecognizeBusType recognize;
        // A name that does not parse or reads as a bus is refused with error 516, before any
        // change. The thrown error ends runDirect.
        if (!readName(name, recognize) || recognize.getBusType() != 0) {
            addLocationObject(net);
            throw CNOLDataLayerError(516, std::string(DL::MSG_INVALID_NAME_CONVENTION) + DL::MSG_CANNOT_RENAME_OBJECT,
                                     DL::LBL_NET + net->getName(), m_location, DL::SEVERITY_ERROR, true);
        }
        // The name is free if no net of the block holds it, or if the net holding it is this one,
        // so renaming a net to its own name passes.
        if (!isNetNameFree(m_data, block, name, net->getUID())) {
            addLocationObject(net);
            throw CNOLDataLayerError(335, DL::MSG_CANNOT_RENAME_SIGNAL + label, DL::MSG_OBJECT_ALREADY_EXISTS + name,
                                     m_location, DL::SEVERITY_ERROR, true);
        }
        if (!runSetNameFunc(m_data, getDispatcher(), true, net->getUID(), name))
            return false;
        // Single-width pins on fub instances follow the net's new name. pinToLeave, wider pins and
        // pins on other parents keep their names.
        for (DL::CNOLDsgnObj* pin : connectedOf(net, DL::CNOLDsgnPin::isType)) {
            if (pin->getUID() == pinToLeave || !DL::CNOLDsgnFub::isType(pin->getParent()))
                continue;
            if (DL::CNOLDsgnPin::isType.cast(pin)->getWidth() == 1 && !renamePin(pin->getUID(), name, true, false))
                return false;
        }
        // The table's member lists that name the new name, looked up again only when a bus brought a list not
        // read before: a bus holding a list of the table is then asked by the list's address, not name by name.
        std::size_t listsRead = 0;
        // listsRead starts at 0. If no lists were ever parsed the sizes already match, and naming
        // stays null, which is right because no list can name anything. The lookup is redone only
        // when syncBus has parsed a new list.
        const std::vector<const std::vector<std::string>*>* naming = nullptr;
        const std::vector<DL::CNOLDsgnObj*> buses = connectedOf(block, DL::CNOLDsgnBus::isType);
        for (std::size_t at = 0; at < buses.size(); ++at) {
            auto* bus = DL::CNOLDsgnBus::isType.cast(buses[at]);
            const SSyncedBus& synced = syncBus(bus, at);
            bool listed = false;
            // This fast path applies only while the bus's nets still equal its table list;
            // otherwise the bus's own net names are searched for the new name.
            if (synced.members && synced.netsVersion == bus->getNetsVersion()) {
                if (listsRead != m_contentsMembers.size()) {
                    listsRead = m_contentsMembers.size();
                    const auto found = m_listsByMember.find(name);
                    naming = found == m_listsByMember.end() ? nullptr : &found->second;
                }
                listed = naming && std::find(naming->begin(), naming->end(), synced.members) != naming->end();
            } else {
                const std::vector<std::string>& members = bus->getNets();
                listed = std::find(members.begin(), members.end(), name) != members.end();
            }
            // listed says whether the bus should hold the net, member whether it does; nothing is
            // done when the two agree.
            const bool member = bus->isConnect(net->getUID());
            if (listed == member)
                continue;
            // A failed move is passed over, and the remaining buses are still brought up to date.
            const bool moved = listed ? addNetToBus(block->getUID(), bus->getName(), {name})
                                      : removeNetFromBus(block->getUID(), bus->getName(), {name});
            if (!moved)
                continue;
            addLocationObject(net);
            addLocationObject(bus);
            // Code 0 with message severity: an informational note that the net joined or left the
            // bus.
            CNOLDataLayerError note(0, DL::getDsgnObjTypeName(bus) + " " + bus->getName(),
                                    listed ? DL::MSG_NET_ADDED_TO_BUS : DL::MSG_NET_REMOVED_FROM_BUS, m_location,
                                    DL::SEVERITY_MESSAGE, false);
            reportError(note);
            // Each note carries only its own net and bus.
            clearLocationObjects();
        }
        return true;
    });
}

// Its nets are made with skipBuses, so createNetIn scans no buses per name; all buses are matched
// once, below, against the whole list.
bool CNOLController::Impl::createNetsBody(const CNOLObjectUID& parent, const std::vector<std::string>& names,
                                          UIDList& out) {
    return runDirect([&]() -> bool {
        // A name whose net could not be made fails the whole operation: answering true would report the failure
        // as success, and the nets made before it go with the operation's undo.
        for (const std::string& name : names) {
            CNOLObjectUID net;
            if (!createNetIn(parent, name, net, true))
                return false;
            out.push_back(net);
        }
        // The block is looked up after the nets exist. A missing block still fails the
        // transaction, and the nets made go with it.
        DL::CNOLDsgnObj* block = m_data->getObject(parent);
        if (!block)
            return false;
        // Where a bus's few member names are read, each is looked up among the input names (not the other way
        // round: thousands of names against thousands of buses), and the names joining a bus keep the input order.
        // The lookup is made for the first bus that needs it.
        std::unordered_map<std::string_view, std::size_t> position;
        // Built on first need. For a duplicated input name, emplace keeps the first index: with
        // names {"A","B","A"}, A maps to 0.
        const auto positions = [&]() -> const std::unordered_map<std::string_view, std::size_t>& {
            if (position.empty())
                for (std::size_t i = 0; i < names.size(); ++i)
                    position.emplace(names[i], i);
            return position;
        };
        // A bus that holds the table's member list as it stands is asked by the list's address: the lists naming an
        // input name are looked up once, name by name, instead of every member of thousands of buses among the
        // names. A list read for the first time during the walk is looked at member by member, once.
        std::unordered_set<const std::vector<std::string>*> naming;
        // Every list the reverse index ties to an input name, collected once for all names.
        for (const std::string& name : names)
            if (const auto found = m_listsByMember.find(name); found != m_listsByMember.end())
                naming.insert(found->second.begin(), found->second.end());
        // listsKnown tracks the parsed-list count, so that a list first parsed by syncBus during
        // this walk is detected; one syncBus call parses at most one new list.
        std::size_t listsKnown = m_contentsMembers.size();
        const std::vector<DL::CNOLDsgnObj*> buses = connectedOf(block, DL::CNOLDsgnBus::isType);
        for (std::size_t at = 0; at < buses.size(); ++at) {
            auto* bus = DL::CNOLDsgnBus::isType.cast(buses[at]);
            const SSyncedBus& synced = syncBus(bus, at);
            if (m_contentsMembers.size() != listsKnown) {
                listsKnown = m_contentsMembers.size();
                // The newly parsed list is scanned member by member once. If it names an input, it
                // joins naming.
                if (synced.members && std::any_of(synced.members->begin(), synced.members->end(),
                                                  [&](const std::string& m) { return positions().contains(m); }))
                    naming.insert(synced.members);
            }
            // A bus that still holds its table list, where that list names no input, cannot gain
            // any of the new nets and is skipped without reading its names.
            if (synced.members && synced.netsVersion == bus->getNetsVersion() && !naming.contains(synced.members))
                continue;
            // The input indices of the bus's members, sorted and deduplicated. With names
            // {"A","B","C"} and bus nets {"C","A"}: indices {2,0} become {0,2}, so joining is
            // {"A","C"} in input order.
            std::vector<std::size_t> listed;
            for (const std::string& member : bus->getNets())
                if (const auto found = positions().find(member); found != position.end())
                    listed.push_back(found->second);
            if (listed.empty())
                continue;
            std::sort(listed.begin(), listed.end());
            listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
            std::vector<std::string> joining;
            for (const std::size_t i : listed)
                joining.push_back(names[i]);
            // The result is not checked; addNetToBus itself skips nets already on the bus.
            addNetToBus(parent, bus->getName(), joining);
        }
        return true;
    });
}

bool CNOLController::Impl::createBusBody(const CNOLObjectUID& parent, const std::string& name,
                                         const std::vector<std::string>& members, CNOLObjectUID& out) {
    // Refused before the name is read: the parent must be a table-editable block.
    DL::CNOLDsgnObj* block = m_data->getObject(parent);
    if (!refuseUneditable(block))
        return false;
    // The bus brackets come from the data configuration, so names are read with the project's own
    // bracket characters.
    NOLINTERPRETER::CNOLInterpreterContextSignalsInBus signals(m_data->getDataConfig().getBusBrackets());
    if (!readName(name, signals)) {
        // Refused before anything changes; the warning tells a text command's user why nothing came.
        CNOLDataLayerError warning(505, std::string(DL::MSG_INVALID_NAME_CONVENTION) + DL::MSG_OBJECT_CANNOT_BE_CREATED,
                                   DL::LBL_BUS + name, m_location, DL::SEVERITY_WARNING, false);
        reportError(warning);
        return false;
    }
    return runDirect([&]() -> bool {
        // The bus is named by the text as the reader returns it, not by the caller's raw string.
        const std::string& busName = signals.getText();
        // An existing bus of that name is answered with a note and its UID, and counts as success.
        if (DL::CNOLDsgnObj* existing = findConnectedByName(m_data, block, busName, DL::CNOLDsgnBus::isType)) {
            addLocationObject(existing);
            CNOLDataLayerError note(335, std::string(DL::LBL_BUS) + " " + busName, DL::MSG_OBJECT_ALREADY_EXISTS,
                                    m_location, DL::SEVERITY_MESSAGE, false);
            reportError(note);
            out = existing->getUID();
            return true;
        }
        // Explicit members for a bus the project's contents define are refused before the bus exists: a caller's
        // transaction around this body would keep it otherwise.
        std::string contents;
        if (!members.empty() && m_data->getBusContents().getContentsText(busName, contents))
            throw CNOLDataLayerError(507, DL::LBL_BUS + busName, DL::MSG_BUS_WITH_SPECIFY_NAME_EXISTS_IN_BUS_CONTENTS,
                                     m_location, DL::SEVERITY_ERROR, true);
        DL::CNOLDsgnBus* bus = nullptr;
        // The bus is created without a parent; it is named, given a parent and connected to the
        // block, in that order.
        if (!runCreateBusFunc(m_data, getDispatcher(), true, CNOLObjectUID(), bus) || !bus)
            return false;
        if (!runSetNameFunc(m_data, getDispatcher(), false, bus->getUID(), busName) ||
            !runSetParentFunc(m_data, getDispatcher(), true, bus->getUID(), block->getUID()) ||
            !runConnectFunc(m_data, getDispatcher(), true, block->getUID(), bus->getUID()))
            return false;
        out = bus->getUID();
        // Fills the new bus's nets from the contents table, if that table defines it.
        syncBusMembersFromContents(bus);
        std::vector<std::string> joining;
        // Only members that already exist as nets in the block and are not yet on the bus are
        // joined; names with no net yet stay listed on the bus only.
        for (const std::string& member : bus->getNets()) {
            const DL::CNOLDsgnObj* net = findConnectedByName(m_data, block, member, DL::CNOLDsgnNet::isType);
            if (net && !net->isConnect(bus->getUID()))
                joining.push_back(member);
        }
        return joining.empty() || addNetToBus(block->getUID(), busName, joining);
    });
}

bool CNOLController::Impl::addNetToBus(const CNOLObjectUID& block, const std::string& busName,
                                       const std::vector<std::string>& names) {
    // The block is resolved before the transaction; a bus that cannot be found throws inside it.
    DL::CNOLDsgnObj* owner = resolveInput(block, kinds::block(), USE_CHANGE);
    if (!owner)
        return false;
    return runDirect([&]() -> bool {
        auto* bus = DL::CNOLDsgnBus::isType.cast(findConnectedByName(m_data, owner, busName, DL::CNOLDsgnBus::isType));
        if (!bus)
            throw CNOLDataLayerError(336, DL::MSG_CANNOT_ADD_TO + busName, DL::LBL_BUS, m_location, DL::SEVERITY_ERROR,
                                     true);
        // Read once. A bus in no differential pair never looks for partner nets.
        const std::vector<DL::CNOLDsgnObj*> pairs = connectedOf(bus, DL::CNOLDsgnDiffPair::isType);
        std::vector<CNOLObjectUID> joined;
        for (const std::string& name : names) {
            auto* net = DL::CNOLDsgnNet::isType.cast(findConnectedByName(m_data, owner, name, DL::CNOLDsgnNet::isType));
            // Names without a net, and nets already on the bus, are passed over silently.
            if (!net || net->isConnect(bus->getUID()))
                continue;
            // A global net is not joined. It gets warning 343, and the remaining names are still
            // handled.
            if (net->isGlobal()) {
                addLocationObject(net);
                CNOLDataLayerError warning(343, DL::getDsgnObjTypeName(net) + " " + net->getName(),
                                           std::string(DL::MSG_CANNOT_ADD_TO) + DL::LBL_BUS + busName, m_location,
                                           DL::SEVERITY_WARNING, false);
                reportError(warning);
                continue;
            }
            // The net's side is connected here; the bus's side is connected for all joined nets
            // after the loop.
            if (!runConnectFunc(m_data, getDispatcher(), true, net->getUID(), bus->getUID()))
                return false;
            // A half of a differential pair takes its partner net into the partner bus.
            if (!pairs.empty() && !addPartnerToPairedBus(owner, bus, net))
                return false;
            joined.push_back(net->getUID());
        }
        // The bus's side, net by net: a collection would rewrite the record's net list from the member names and
        // drop a member net the names do not list.
        for (const CNOLObjectUID& joining : joined)
            if (!runConnectFunc(m_data, getDispatcher(), true, bus->getUID(), joining))
                return false;
        return true;
    });
}

bool CNOLController::Impl::removeNetFromBus(const CNOLObjectUID& block, const std::string& busName,
                                            const std::vector<std::string>& names) {
    DL::CNOLDsgnObj* owner = resolveInput(block, kinds::block(), USE_CHANGE);
    if (!owner)
        return false;
    // The bus is looked up outside any transaction, so a missing bus is reported directly rather
    // than thrown.
    auto* bus = DL::CNOLDsgnBus::isType.cast(findConnectedByName(m_data, owner, busName, DL::CNOLDsgnBus::isType));
    if (!bus) {
        CNOLDataLayerError error(336, DL::LBL_BUS, DL::MSG_CANNOT_ADD_TO + busName, m_location, DL::SEVERITY_ERROR,
                                 true);
        reportError(error);
        return false;
    }
    // Shared with ripNet and renameSignal's path, which already hold the bus.
    return removeNetsFromBus(block, bus, names);
}

bool CNOLController::Impl::removeNetsFromBus(const CNOLObjectUID& block, DL::CNOLDsgnBus* bus,
                                             const std::vector<std::string>& names) {
    // A null bus or an unknown block fails before a transaction is opened.
    const DL::CNOLDsgnObj* owner = m_data->getObject(block);
    if (!owner || !bus)
        return false;
    // The notes read as the message table gives them: "Cannot remove from ..." the message, the net the detail.
    return runDirect([&]() -> bool {
        std::vector<CNOLObjectUID> left;
        for (const std::string& name : names) {
            DL::CNOLDsgnObj* net = findConnectedByName(m_data, owner, name, DL::CNOLDsgnNet::isType);
            // A name with no net in the block is noted (336) and skipped.
            if (!net) {
                CNOLDataLayerError note(336, DL::MSG_CANNOT_REMOVE_FROM + bus->getName(), DL::LBL_NET + name,
                                        m_location, DL::SEVERITY_MESSAGE, false);
                reportError(note);
                continue;
            }
            // A net that is not on the bus is noted (338), with the net located, and skipped.
            if (!net->isConnect(bus->getUID())) {
                addLocationObject(net);
                CNOLDataLayerError note(338, std::string(DL::MSG_CANNOT_REMOVE_FROM) + DL::LBL_BUS + bus->getName(),
                                        DL::getDsgnObjTypeName(net) + net->getName(), m_location, DL::SEVERITY_MESSAGE,
                                        false);
                reportError(note);
                continue;
            }
            // The net's differential pairs are deleted first. A pair that cannot be deleted is
            // reported as error 210, but the net still leaves the bus.
            for (DL::CNOLDsgnObj* pair : connectedOf(net, DL::CNOLDsgnDiffPair::isType)) {
                if (deleteDiffPair(pair->getUID()))
                    continue;
                addLocationObject(net);
                CNOLDataLayerError error(
                    210, std::string(DL::MSG_CANNOT_REMOVE_FROM) + DL::LBL_DIFFPAIR + pair->getName(),
                    DL::getDsgnObjTypeName(net) + net->getName(), m_location, DL::SEVERITY_ERROR, false);
                reportError(error);
            }
            // Deleting a pair can delete the net too; such a net has nothing left to disconnect.
            if (net->getStateEdit() == DL::CNOLDsgnObj::EDIT_DELETED)
                continue;
            if (!runDisconnectFunc(m_data, getDispatcher(), true, net->getUID(), bus->getUID()))
                return false;
            left.push_back(net->getUID());
        }
        // The bus's side, net by net, keeping the record's other nets as they are.
        for (const CNOLObjectUID& leaving : left)
            if (!runDisconnectFunc(m_data, getDispatcher(), true, bus->getUID(), leaving))
                return false;
        return true;
    });
}

// Makes, or reuses, a net of that name in the bus's block, with skipBuses set, then takes it off
// the bus if the bus holds it.
bool CNOLController::Impl::ripNet(const CNOLObjectUID& bus, const std::string& netName) {
    DL::CNOLDsgnObj* object = resolveInput(bus, kinds::bus(), USE_CHANGE);
    if (!object)
        return false;
    return runDirect([&]() -> bool {
        const DL::CNOLDsgnObj* block = object->getParent();
        CNOLObjectUID net;
        if (!block || !createNetIn(block->getUID(), netName, net, true))
            return false;
        // A net the bus does not hold needs no removal; the call still succeeds.
        if (!object->isConnect(net))
            return true;
        return removeNetsFromBus(block->getUID(), DL::CNOLDsgnBus::isType.cast(object), {netName});
    });
}

bool CNOLController::Impl::canRipNet(const CNOLObjectUID& uid) {
    // Any kind of object that can be read passes.
    return resolveInput(uid, kinds::any(), USE_READ, true) != nullptr;
}

bool CNOLController::Impl::createNet(const CNOLObjectUID& parent, const std::string& name, CNOLObjectUID& out) {
    // Unlike createNetIn, the caller's name must be plain; with skipBuses false the new net also
    // joins buses that list it.
    if (!resolveInput(parent, kinds::block(), USE_CHANGE) || !refuseUnreadableNames({name}))
        return false;
    return createNetIn(parent, name, out, false);
}

bool CNOLController::Impl::createNetIn(const CNOLObjectUID& parent, const std::string& name, CNOLObjectUID& out,
                                       bool skipBuses) {
    // runDirect is given true below.
    DL::CNOLDsgnObj* block = m_data->getObject(parent);
    if (!refuseUneditable(block))
        return false;
    // Whatever the error says, a half-made net is not kept.
    return runDirect(
        [&]() -> bool {
            // An existing net of that name is answered with a note and its UID, and counts as
            // success.
            if (DL::CNOLDsgnObj* existing = findConnectedByName(m_data, block, name, DL::CNOLDsgnNet::isType)) {
                addLocationObject(existing);
                CNOLDataLayerError note(335, DL::getDsgnObjTypeName(existing) + " " + name,
                                        DL::MSG_OBJECT_ALREADY_EXISTS, m_location, DL::SEVERITY_MESSAGE, false);
                reportError(note);
                out = existing->getUID();
                return true;
            }
            DL::CNOLDsgnNet* net = nullptr;
            // The net is created without a parent; it is named, given a parent and connected to
            // the block, in that order.
            if (!runCreateNetFunc(m_data, getDispatcher(), true, CNOLObjectUID(), net) || !net)
                return false;
            if (!runSetNameFunc(m_data, getDispatcher(), false, net->getUID(), name) ||
                !runSetParentFunc(m_data, getDispatcher(), true, net->getUID(), parent) ||
                !runConnectFunc(m_data, getDispatcher(), true, parent, net->getUID()))
                return false;
            if (!skipBuses) {
                for (DL::CNOLDsgnObj* object : connectedOf(block, DL::CNOLDsgnBus::isType)) {
                    auto* bus = DL::CNOLDsgnBus::isType.cast(object);
                    // The bus's members are refreshed from the table first, so a bus whose
                    // contents name this net is found even if its nets were stale.
                    syncBusMembersFromContents(bus);
                    const std::vector<std::string>& members = bus->getNets();
                    // A bus that does not list the name, or a join that fails, is skipped without
                    // a note.
                    if (std::find(members.begin(), members.end(), name) == members.end() ||
                        !addNetToBus(parent, bus->getName(), {name}))
                        continue;
                    addLocationObject(net);
                    addLocationObject(bus);
                    CNOLDataLayerError note(0, DL::getDsgnObjTypeName(net) + " " + name, DL::MSG_NET_ADDED_TO_BUS,
                                            m_location, DL::SEVERITY_MESSAGE, false);
                    reportError(note);
                    clearLocationObjects();
                }
            }
            out = net->getUID();
            return true;
        },
        true);
}

bool CNOLController::Impl::createNets(const CNOLObjectUID& parent, const std::vector<std::string>& names,
                                      UIDList& out) {
    // Every name is checked before the operation runs, so one bad name leaves all names uncreated.
    if (!resolveInput(parent, kinds::block(), USE_CHANGE) || !refuseUnreadableNames(names))
        return false;
    CCreateNets operation(this, parent, names, out);
    return operation.run();
}

bool CNOLController::Impl::createBus(const CNOLObjectUID& parent, const std::string& name,
                                     const std::vector<std::string>& members, CNOLObjectUID& out) {
    // Only the parent is checked here; name and members are checked in createBusBody.
    if (!resolveInput(parent, kinds::block(), USE_CHANGE))
        return false;
    CCreateBus operation(this, parent, name, members, out);
    return operation.run();
}

bool CNOLController::Impl::canCreateNet(const CNOLObjectUID& uid, const std::string& name) {
    // Unlike isNetNameFree, this walks the object's connected nets by name, without the connection
    // cache.
    const DL::CNOLDsgnObj* object = resolveInput(uid, kinds::any(), USE_READ, true);
    if (!object)
        return false;
    for (const DL::CNOLDsgnObj* net : connectedOf(object, DL::CNOLDsgnNet::isType))
        if (net->getName() == name)
            return false;
    return true;
}

// The text is parsed with a context bound to this block and the facade; errors are labelled as
// nets.
bool CNOLController::Impl::executeAddNetCommand(const std::string& text, const CNOLObjectUID& block) {
    if (!resolveInput(block, kinds::block(), USE_CHANGE))
        return false;
    CNOLInterpreterContextAddNetCmd context(block, m_facade);
    return runTextCommand(text, context, DL::LBL_NET);
}

// As executeAddNetCommand, but for buses: the bus context and the bus label.
bool CNOLController::Impl::executeAddBusCommand(const std::string& text, const CNOLObjectUID& block) {
    if (!resolveInput(block, kinds::block(), USE_CHANGE))
        return false;
    CNOLInterpreterContextAddBusCmd context(block, m_facade);
    return runTextCommand(text, context, DL::LBL_BUS);
}

// The lookup goes through the data store's connection cache, by name, kind id and owner UID. A
// null store, null owner or null result gives nullptr.
DL::CNOLDsgnObj* CNOLController::Impl::findConnectedByName(DL::CNOLData* data, const DL::CNOLDsgnObj* owner,
                                                           const std::string& name, const DL::CNOLObjectType& kind) {
    if (!data || !owner)
        return nullptr;
    CNOLObjectUID found;
    data->getConnectedConnectionCache(name, kind.getId(), owner->getUID(), found);
    return found.isNull() ? nullptr : data->getObject(found);
}

bool CNOLController::Impl::isNetNameFree(DL::CNOLData* data, const DL::CNOLDsgnObj* block, const std::string& name,
                                         const CNOLObjectUID& object) {
    // A name no net holds is free, and so is one this object already holds.
    const DL::CNOLDsgnObj* net = findConnectedByName(data, block, name, DL::CNOLDsgnNet::isType);
    return !net || net->getUID() == object;
}

} // namespace NOL::NOLCTRL
