/*
 * Turns the parsed items of a typed text into controller calls. Net and port items are gathered in
 * a name expander, and bus items in one comma-joined text. A marker flushes what was gathered into
 * createNets, createPort or createBus; for buses, only a non-separator marker does. Each context
 * keeps the UIDs it made and sets m_handled, and for nets also m_refused, so that after a failed
 * parse the command knows whether an error was already reported and whether to take back earlier
 * nets.
 */
#include "controller/NOLCtrlContexts.h"

#include "controller/NOLController.h"
#include "interpreter/NOLParserObject.h"
#include "model/NOLDsgnSlot.h"

#include <map>

namespace NOL::NOLCTRL {

using namespace NOLINTERPRETER;

namespace {

// Rebuilds an indexed name with its own brackets, so A[3] stays A[3].
std::string indexed(const CNOLParser_NameWithBrackets& name) {
    return name.getName() + name.getOpenBracket() + std::to_string(name.getNumber()) + name.getCloseBracket();
}

// Rebuilds a bus range with its bounds in the order they were written, so Q[3:0] stays Q[3:0].
std::string range(const CNOLParser_Bus& bus) {
    return bus.getName() + bus.getOpenBracket() + std::to_string(bus.getFirstWritten()) + ":" +
           std::to_string(bus.getSecondWritten()) + bus.getCloseBracket();
}

} // namespace

// ---- Nets -----------------------------------------------------------------------------------------------------

bool CNOLInterpreterContextAddNetCmd::acceptParserObject(const CNOLParser_Name& name) {
    m_text = name.getName();
    // Each item opens its own group in the expander; m_text keeps the name without brackets.
    m_expander.beginGroup();
    m_expander.addPart(name.getName());
    return true;
}

bool CNOLInterpreterContextAddNetCmd::acceptParserObject(const CNOLParser_NameWithBrackets& name) {
    m_text = name.getName();
    m_expander.beginGroup();
    m_expander.addPart(indexed(name));
    return true;
}

bool CNOLInterpreterContextAddNetCmd::acceptParserObject(const CNOLParser_Bus& bus) {
    // D[0:99999999] would build every name before one net is made: such a text is refused as a whole.
    const std::size_t sofar = m_expander.getGroupCount() == 0 ? 1 : m_expander.getNameCount();
    const auto count = static_cast<unsigned long long>(bus.getCount());
    // sofar is the number of names gathered so far, or 1 before any group. The product sofar *
    // count may not exceed maxNets, and it is tested by division so it cannot overflow. For
    // example, with 300 names gathered, a 300-bit bus gives 300 > 65536 / 300 = 218, and the text
    // is refused.
    if (count > maxNets || (sofar != 0 && sofar > maxNets / count))
        return false;
    m_text = bus.getName();
    m_expander.beginGroup();
    const long long step = bus.isReversed() ? -1 : 1;
    // Walks inclusively from the first written bound to the second, downward when reversed, so
    // D[1:0] adds D1 then D0.
    for (long long bit = bus.getFirstWritten();; bit += step) {
        m_expander.addPart(bus.getName() + std::to_string(bit));
        if (bit == bus.getSecondWritten())
            break;
    }
    return true;
}

bool CNOLInterpreterContextAddNetCmd::acceptParserObject(const CNOLParser_Marker& marker) {
    // Only the end marker clears m_text. Every marker then expands the gathered groups, capped at
    // maxNets, and resets the expander so later items start a new set.
    if (marker.isEnd())
        m_text.clear();
    std::vector<std::string> names;
    m_expander.expand(names, maxNets);
    m_expander.reset();
    std::vector<CNOLObjectUID> created;
    if (!m_controller->createNets(m_block, names, created)) {
        // createNets said why; answering true would report the refused nets as made, so the parse stops and the
        // command takes back the nets of the items before.
        m_handled = true;
        m_refused = true;
        return false;
    }
    m_created.insert(m_created.end(), created.begin(), created.end());
    // A parse can otherwise only fail at a later item this context refuses ("X=" in "P1, X= P2"): that item has
    // reported nothing, and the command must say why the rest was not made.
    m_handled = false;
    return true;
}

// ---- Buses ----------------------------------------------------------------------------------------------------

void CNOLInterpreterContextAddBusCmd::addItem(const std::string& item) {
    // A comma goes before an item only when a separator marker came since the previous item. The
    // flag drops after each item, so two separators in a row still give a single comma.
    if (m_separatorSeen)
        m_busText += ",";
    m_busText += item;
    m_separatorSeen = false;
}

bool CNOLInterpreterContextAddBusCmd::acceptParserObject(const CNOLParser_Name& name) {
    m_text = name.getName();
    addItem(name.getName());
    return true;
}

bool CNOLInterpreterContextAddBusCmd::acceptParserObject(const CNOLParser_NameWithBrackets& name) {
    m_text = indexed(name);
    addItem(indexed(name));
    return true;
}

bool CNOLInterpreterContextAddBusCmd::acceptParserObject(const CNOLParser_Bus& bus) {
    m_text = bus.getName();
    addItem(range(bus));
    return true;
}

bool CNOLInterpreterContextAddBusCmd::acceptParserObject(const CNOLParser_Marker& marker) {
    // A separator only marks the next item for a comma; any other marker creates the bus from the
    // text gathered so far.
    if (marker.isSeparator()) {
        m_separatorSeen = true;
        return true;
    }
    CNOLObjectUID bus;
    // On failure m_handled is set, since createBus is taken to have reported the error. All
    // gathered text is cleared either way, so the next bus starts empty.
    const bool created = m_controller->createBus(m_block, m_busText, m_members, bus);
    if (created)
        m_created.push_back(bus);
    m_busText.clear();
    m_members.clear();
    m_handled = !created;
    m_separatorSeen = false;
    m_text.clear();
    return created;
}

// ---- Ports ---------------------------------------------------------------------------------------------------

bool CNOLInterpreterContextAddPortCmd::acceptParserObject(const CNOLParser_Direction& direction) {
    using Slot = NOLDATALAYER::CNOLDsgnSlot;
    static const std::map<int, int> slotOfKeyword = {
        {1, Slot::SLOT_ANY},
        {CNOLParser_Direction::directionAnalog, Slot::SLOT_ANALOG},
        {CNOLParser_Direction::directionIn, Slot::SLOT_INPUT},
        {CNOLParser_Direction::directionOut, Slot::SLOT_OUTPUT},
        {CNOLParser_Direction::directionTri, Slot::SLOT_TRISTATE},
        {CNOLParser_Direction::directionBi, Slot::SLOT_BIDIRECTIONAL},
        {CNOLParser_Direction::directionOpenCollector, Slot::SLOT_OPEN_COLLECTOR},
        {CNOLParser_Direction::directionOpenEmitter, Slot::SLOT_OPEN_EMITTER},
    };
    const auto found = slotOfKeyword.find(direction.getDirection());
    if (found == slotOfKeyword.end())
        return false;
    m_slotType = found->second;
    return m_slotType >= 1 && m_slotType <= 9;
}

bool CNOLInterpreterContextAddPortCmd::addItem(const std::string& name, const std::string& item) {
    // Returning false stops the parse at this item. Once read, a keyword stays in force for all
    // later names until another keyword replaces it.
    if (m_slotType == noDirection)
        return false;
    m_text = name;
    m_expander.beginGroup();
    m_expander.addPart(item);
    return true;
}

bool CNOLInterpreterContextAddPortCmd::acceptParserObject(const CNOLParser_Name& name) {
    return addItem(name.getName(), name.getName());
}

bool CNOLInterpreterContextAddPortCmd::acceptParserObject(const CNOLParser_NameWithBrackets& name) {
    return addItem(name.getName(), indexed(name));
}

bool CNOLInterpreterContextAddPortCmd::acceptParserObject(const CNOLParser_Bus& bus) {
    return addItem(bus.getName(), range(bus));
}

bool CNOLInterpreterContextAddPortCmd::acceptParserObject(const CNOLParser_Marker& marker) {
    // At the end of the text, a command that never named a direction fails; otherwise the names
    // are flushed as at any other marker.
    if (marker.isEnd()) {
        m_text.clear();
        if (m_slotType == noDirection)
            return false;
    }
    std::vector<std::string> names;
    // Every item is a single part, so a group of items names at most as many ports as it has items.
    m_expander.expand(names, CNOLInterpreterContextAddNetCmd::maxNets);
    m_expander.reset();
    // m_handled is cleared before each createPort and set on success, so after the loop it
    // reflects only the last name. A failed createPort does not stop the parse.
    for (const std::string& name : names) {
        m_handled = false;
        CNOLObjectUID port;
        if (m_controller->createPort(m_block, static_cast<NOLDATALAYER::CNOLDsgnSlot::enumSlotType>(m_slotType), name,
                                     port)) {
            m_created.push_back(port);
            m_handled = true;
        }
    }
    return true;
}

} // namespace NOL::NOLCTRL
