/*
 * Contexts that give the pieces of a parsed name text their meaning. One sorts a text into a
 * single name, a bus or a list and counts its signals; two rebuild the text with a postfix added
 * to or removed from each item; one expands the text into single signal names under a size limit;
 * others pick out an indexed name, keyed values or numbers. Each keeps its state across visits
 * within one parse, and markers close items or the text, so results depend on the pieces arriving
 * in text order.
 */
#include "interpreter/NOLInterpreterContexts.h"

#include <algorithm>
#include <climits>

namespace NOL::NOLINTERPRETER {

namespace {

// Signal counts grow by sums and products of range sizes; they stop at the largest int instead of overflowing.
long long saturate(long long value) {
    return std::min<long long>(value, INT_MAX);
}

std::string baseOf(const CNOLParser_Name& name) {
    // The name less its trailing digits: when getTrailingDigits gives "12" for "DATA12", the base
    // is "DATA".
    return name.getName().substr(0, name.getName().size() - name.getTrailingDigits().size());
}

} // namespace

// ---- RecognizeBusType ------------------------------------------------------------------------------------------

void CNOLInterpreterContextRecognizeBusType::countName() {
    m_itemState = itemName;
    // Each name adds one signal, and the bounds become 0 to the count: after "A,B" the width is 2
    // and m_to is 2.
    m_width = saturate(m_width + 1);
    m_from = 0;
    m_to = static_cast<int>(m_width);
}

bool CNOLInterpreterContextRecognizeBusType::acceptParserObject(const CNOLParser_Name&) {
    countName();
    return true;
}

bool CNOLInterpreterContextRecognizeBusType::acceptParserObject(const CNOLParser_NameWithBrackets&) {
    countName();
    return true;
}

bool CNOLInterpreterContextRecognizeBusType::acceptParserObject(const CNOLParser_Bus& bus) {
    const long long count = bus.getCount();
    // The first of three cases keeps the written bounds and brackets; the other two clear the
    // brackets because the text is no longer one plain bus.
    if (m_busType == busTypeNone && m_itemState == itemNone) {
        // The first item of the text is a bus.
        m_from = bus.getFirstWritten();
        m_to = bus.getSecondWritten();
        m_width = saturate(count);
        m_multiplier = m_width;
        m_openBracket = bus.getOpenBracket();
        m_closeBracket = bus.getCloseBracket();
    } else if (m_itemState == itemNone) {
        // A later item begins with a bus.
        m_openBracket.clear();
        m_closeBracket.clear();
        // For "A,B[3:0]" the width goes from 1 to 1 + 4 = 5 and the multiplier becomes 4.
        m_width = saturate(m_width + count);
        m_multiplier = saturate(count);
    } else {
        // A bus right after another piece of the same item multiplies it. A name piece sets no multiplier,
        // so a bus after an indexed name adds nothing.
        m_openBracket.clear();
        m_closeBracket.clear();
        // A bus of 2 followed by a bus of 4 in the same item: width 2 + (4 - 1) * 2 = 8 and
        // multiplier 8, the product of both sizes.
        m_width = saturate(m_width + (count - 1) * m_multiplier);
        m_multiplier = saturate(m_multiplier * count);
    }
    m_itemState = itemRange;
    return true;
}

bool CNOLInterpreterContextRecognizeBusType::acceptParserObject(const CNOLParser_Marker& marker) {
    if (marker.isEnd()) {
        if (m_busType == busTypeNone && m_itemState == itemRange)
            m_busType = busTypeBus;
        return true;
    }
    // A first item that made a bus is demoted to a list when another item has begun.
    if (m_busType == busTypeBus && m_itemState != itemNone)
        m_busType = busTypeList;
    if (m_busType == busTypeNone)
        m_busType = m_itemState; // a range item makes a bus, a name item a list
    m_itemState = itemNone;
    // Cleared so that a bus after a name piece in the next item adds nothing to the width.
    m_multiplier = 0;
    return true;
}

// ---- Postfixes -------------------------------------------------------------------------------------------------

void CNOLInterpreterContextPostfix::appendItem(const std::string& item) {
    // Items are joined by commas, whatever separators the text had.
    if (!m_work.empty())
        m_work += ',';
    m_work += item;
}

bool CNOLInterpreterContextPostfix::acceptParserObject(const CNOLParser_Marker& marker) {
    if (marker.isEnd()) {
        // The result changes only when the end marker arrives, so a parse refused midway leaves
        // the earlier result.
        m_result = m_work;
        m_work.clear();
    }
    return true;
}

bool CNOLInterpreterContextAddPostfixToName::acceptParserObject(const CNOLParser_Name& name) {
    // The postfix goes between base and trailing digits: "CLK2" with postfix "_N" gives "CLK_N2".
    appendItem(baseOf(name) + getPostfix() + name.getTrailingDigits());
    return true;
}

bool CNOLInterpreterContextAddPostfixToName::acceptParserObject(const CNOLParser_NameWithBrackets& name) {
    // The postfix goes before the brackets: "A[3]" gives "A_N[3]".
    appendItem(name.getName() + getPostfix() + name.getOpenBracket() + std::to_string(name.getNumber()) +
               name.getCloseBracket());
    return true;
}

bool CNOLInterpreterContextAddPostfixToName::acceptParserObject(const CNOLParser_Bus& bus) {
    appendItem(bus.getName() + getPostfix() + bus.getOpenBracket() + bus.getBoundsText() + bus.getCloseBracket());
    return true;
}

std::string CNOLInterpreterContextRemPostfixFromName::removePostfix(const std::string& name) const {
    const std::string& postfix = getPostfix();
    // The name must be longer than the postfix, so a name that is only the postfix stays whole;
    // "CLK_N" with "_N" gives "CLK".
    if (name.size() > postfix.size() && name.compare(name.size() - postfix.size(), postfix.size(), postfix) == 0)
        return name.substr(0, name.size() - postfix.size());
    return name;
}

bool CNOLInterpreterContextRemPostfixFromName::acceptParserObject(const CNOLParser_Name& name) {
    const std::string base = baseOf(name);
    const std::string removed = removePostfix(base);
    // "CLK_N2" has base "CLK_N", which gives "CLK2"; when no postfix was found the name is kept as
    // written.
    appendItem(removed == base ? name.getName() : removed + name.getTrailingDigits());
    return true;
}

bool CNOLInterpreterContextRemPostfixFromName::acceptParserObject(const CNOLParser_NameWithBrackets& name) {
    appendItem(removePostfix(name.getName()) + name.getOpenBracket() + std::to_string(name.getNumber()) +
               name.getCloseBracket());
    return true;
}

bool CNOLInterpreterContextRemPostfixFromName::acceptParserObject(const CNOLParser_Bus& bus) {
    appendItem(removePostfix(bus.getName()) + bus.getOpenBracket() + bus.getBoundsText() + bus.getCloseBracket());
    return true;
}

// ---- GetNumberFromBrackets -------------------------------------------------------------------------------------

bool CNOLInterpreterContextGetNumberFromBrackets::acceptParserObject(const CNOLParser_NameWithBrackets& name) {
    // Each indexed name overwrites the last, so the last one in the text wins.
    m_number = name.getNumber();
    m_name = name.getName();
    return true;
}

bool CNOLInterpreterContextGetNumberFromBrackets::acceptParserObject(const CNOLParser_Marker&) {
    // Markers are accepted so separators and the end do not fail the parse; any other kind still
    // does.
    return true;
}

// ---- SignalsInBus ----------------------------------------------------------------------------------------------

CNOLInterpreterContextSignalsInBus::CNOLInterpreterContextSignalsInBus(const std::string& bracketPair) {
    // Only "[]" or "()" replace the brackets in the rebuilt text; any other string keeps the
    // brackets as written.
    if (bracketPair == "[]" || bracketPair == "()") {
        m_replaceBrackets = true;
        m_openBracket = bracketPair.substr(0, 1);
        m_closeBracket = bracketPair.substr(1, 1);
    }
}

const std::string& CNOLInterpreterContextSignalsInBus::openBracket(const std::string& written) const {
    return m_replaceBrackets ? m_openBracket : written;
}

const std::string& CNOLInterpreterContextSignalsInBus::closeBracket(const std::string& written) const {
    return m_replaceBrackets ? m_closeBracket : written;
}

void CNOLInterpreterContextSignalsInBus::addItem(const std::string& item) {
    // A comma goes in only when a separator marker came before this item.
    if (m_separatorPending)
        m_text += ',';
    m_text += item;
    m_separatorPending = false;
    m_names.push_back(item);
}

bool CNOLInterpreterContextSignalsInBus::acceptParserObject(const CNOLParser_Name& name) {
    // Each piece of an item starts its own group in the expander; the groups of an item are
    // expanded into m_signals at the next marker.
    m_expander.beginGroup();
    m_expander.addPart(name.getName());
    addItem(name.getName());
    return true;
}

bool CNOLInterpreterContextSignalsInBus::acceptParserObject(const CNOLParser_NameWithBrackets& name) {
    const std::string item = name.getName() + openBracket(name.getOpenBracket()) + std::to_string(name.getNumber()) +
                             closeBracket(name.getCloseBracket());
    m_expander.beginGroup();
    m_expander.addPart(item);
    addItem(item);
    return true;
}

bool CNOLInterpreterContextSignalsInBus::acceptParserObject(const CNOLParser_Bus& bus) {
    // Refuse before building the parts when the item alone would pass the limit.
    const std::size_t budget = maxSignals - std::min(maxSignals, m_signals.size());
    const std::size_t sofar = m_expander.getGroupCount() == 0 ? 1 : m_expander.getNameCount();
    const auto count = static_cast<unsigned long long>(bus.getCount());
    // The item would yield sofar * count signals; the product is compared by division so it cannot
    // overflow. With room for 100, 4 names so far and a bus of 30: 100 / 30 = 3 and 4 > 3, so the
    // bus is refused.
    if (count > budget || (sofar != 0 && sofar > budget / count))
        return false;
    m_expander.beginGroup();
    const long long step = bus.isReversed() ? -1 : 1;
    // Runs from the first written bound to the second in their written direction, inclusive:
    // "D[2:0]" gives parts D2, D1, D0.
    for (long long i = bus.getFirstWritten();; i += step) {
        m_expander.addPart(bus.getName() + std::to_string(i));
        if (i == bus.getSecondWritten())
            break;
    }
    addItem(bus.getName() + openBracket(bus.getOpenBracket()) + bus.getBoundsText() +
            closeBracket(bus.getCloseBracket()));
    return true;
}

bool CNOLInterpreterContextSignalsInBus::acceptParserObject(const CNOLParser_Marker& marker) {
    m_separatorPending = marker.isSeparator();
    if (m_expander.getGroupCount() > 1)
        m_combinedGroups = true;
    // Expands with the room still left under maxSignals; a false answer refuses the parse.
    const bool expanded = m_expander.expand(m_signals, maxSignals - std::min(maxSignals, m_signals.size()));
    m_expander.reset();
    return expanded;
}

// ---- BackupName ------------------------------------------------------------------------------------------------

bool CNOLInterpreterBackupName::acceptParserObject(const CNOLParser_Assign& assign) {
    const std::string& key = assign.getName();
    // An unknown key leaves keyNone, so the value after it is refused.
    m_key = key == "_savepoint" ? keySavepoint
            : key == "DOC"      ? keyDoc
            : key == "BACKUP"   ? keyBackup
            : key == "STAMP"    ? keyStamp
                                : keyNone;
    return true;
}

bool CNOLInterpreterBackupName::acceptParserObject(const CNOLParser_Name& name) {
    if (m_key == keyNone)
        return false;
    // A later value for the same key replaces the earlier one.
    m_values[m_key] = name.getName();
    return true;
}

bool CNOLInterpreterBackupName::acceptParserObject(const CNOLParser_Marker&) {
    // Every marker ends the assignment, so in "DOC=x y" the name y comes without a key and is
    // refused.
    m_key = keyNone;
    return true;
}

bool CNOLInterpreterBackupName::acceptParserObject(const CNOLParser_Number&) {
    // A value written as a number, as in "STAMP=123", fails the parse.
    return false;
}

// ---- GetNumbers ------------------------------------------------------------------------------------------------

bool CNOLInterpreterContextGetNumbers::acceptParserObject(const CNOLParser_Marker&) {
    return true;
}

bool CNOLInterpreterContextGetNumbers::acceptParserObject(const CNOLParser_Number& number) {
    if (m_numbers.size() >= maxNumbers)
        return false;
    m_numbers.push_back(number.getNumber());
    return true;
}

bool CNOLInterpreterContextGetNumbers::acceptParserObject(const CNOLParser_Range& range) {
    // The size of the whole range is checked against the room first, so a refused range adds none
    // of its numbers.
    if (static_cast<unsigned long long>(range.getCount()) > maxNumbers - m_numbers.size())
        return false;
    const int step = range.isReversed() ? -1 : 1;
    // Inclusive in the written direction: "[3:1]" adds 3, 2, 1.
    for (int n = range.getFirstWritten();; n += step) {
        m_numbers.push_back(n);
        if (n == range.getSecondWritten())
            break;
    }
    return true;
}

} // namespace NOL::NOLINTERPRETER
