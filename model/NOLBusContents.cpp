/*
 * Holds the project's bus table and expands bus names into member signals. load bumps the
 * generation, clears the table, then parses each member-list text with a context that appends
 * normalised items straight into that bus's entry; an entry whose parse fails is erased. The
 * lookups read the table by exact name. busMemberSignals reparses text through a signals context:
 * first the bus's stored contents, and failing that the name itself.
 */
#include "model/NOLBusContents.h"

#include "interpreter/NOLInterpreter.h"
#include "interpreter/NOLInterpreterContext.h"
#include "interpreter/NOLInterpreterContexts.h"
#include "interpreter/NOLParserObject.h"
#include "model/NOLSmallBlocks.h"

#include <map>
#include <string>

namespace NOL::NOLDATALAYER {

using namespace NOLINTERPRETER;

// Receives the parsed items of one member list and appends each, normalised, to the list it points at. Names,
// indexed names and buses are items; markers are passed over; every other piece refuses the list.
class CNOLInterpreterContextBusContents : public CNOLInterpreterContext {
public:
    // load points this at the bus's entry before each parse and resets it to null afterwards, so
    // items only arrive while a list is set.
    void setList(std::vector<std::string>* list) { m_list = list; }

    using CNOLInterpreterContext::acceptParserObject;
    bool acceptParserObject(const CNOLParser_Name& name) override {
        m_list->push_back(name.getName());
        return true;
    }
    bool acceptParserObject(const CNOLParser_NameWithBrackets& name) override {
        // For example, name "B" with brackets "[" and "]" and number 3 gives "B[3]".
        m_list->push_back(name.getName() + name.getOpenBracket() + std::to_string(name.getNumber()) +
                          name.getCloseBracket());
        return true;
    }
    // The bounds in the order written: DATA[7:0] stays DATA[7:0], DATA[0:7] stays DATA[0:7].
    bool acceptParserObject(const CNOLParser_Bus& bus) override {
        m_list->push_back(bus.getName() + bus.getOpenBracket() + std::to_string(bus.getFirstWritten()) + ":" +
                          std::to_string(bus.getSecondWritten()) + bus.getCloseBracket());
        return true;
    }
    // Markers keep the list acceptable but add no item.
    bool acceptParserObject(const CNOLParser_Marker&) override { return true; }

private:
    std::vector<std::string>* m_list = nullptr;
};

class CNOLBusContents::Impl : public CNOLSmallObject {
public:
    CNOLInterpreterContextBusContents m_context;
    std::map<std::string, std::vector<std::string>> m_table;
    // Only grows; getGeneration lets readers notice that a load replaced the table.
    std::uint64_t m_generation = 0;
};

CNOLBusContents::CNOLBusContents() : m_impl(std::make_unique<Impl>()) {}

CNOLBusContents::~CNOLBusContents() = default;

std::uint64_t CNOLBusContents::getGeneration() const {
    return m_impl->m_generation;
}

void CNOLBusContents::load(const std::map<std::string, std::string>& definitions) {
    // Bumped even for an empty map, so any load counts as a change.
    ++m_impl->m_generation;
    m_impl->m_table.clear();
    CNOLInterpreter interpreter;
    interpreter.setContext(&m_impl->m_context);
    for (const auto& [busName, members] : definitions) {
        // The entry is created before the parse so the context fills it in place; a failed parse
        // then erases it instead of leaving a partial list.
        std::vector<std::string>& list = m_impl->m_table[busName];
        list.clear();
        m_impl->m_context.setList(&list);
        const bool parsed = interpreter.parse(members);
        m_impl->m_context.setList(nullptr);
        if (!parsed)
            m_impl->m_table.erase(busName);
    }
}

bool CNOLBusContents::getContents(const std::string& busName, std::vector<std::string>& out) const {
    const auto it = m_impl->m_table.find(busName);
    if (it == m_impl->m_table.end())
        return false;
    out = it->second;
    return true;
}

bool CNOLBusContents::getContentsText(const std::string& busName, std::string& out) const {
    const auto it = m_impl->m_table.find(busName);
    if (it == m_impl->m_table.end())
        return false;
    // Items {"A", "B[3]"} appended to an empty out give "A B[3] ", with a trailing blank.
    for (const std::string& item : it->second) {
        out += item;
        out += ' ';
    }
    return true;
}

bool CNOLBusContents::isDefined(const std::string& busName) const {
    return m_impl->m_table.count(busName) != 0;
}

namespace {

bool signalsOf(const std::string& text, std::vector<std::string>& out) {
    CNOLInterpreter interpreter;
    CNOLInterpreterContextSignalsInBus signals;
    interpreter.setContext(&signals);
    if (!interpreter.parse(text))
        return false;
    out = signals.getSignals();
    return true;
}

} // namespace

bool busMemberSignals(const CNOLBusContents* contents, const std::string& name, std::vector<std::string>& out) {
    out.clear();
    // An empty name gives false without parsing.
    if (name.empty())
        return false;
    std::string text;
    // The stored items are joined into one text and parsed again for their signals; if the bus is
    // undefined or that parse fails, the name itself is parsed.
    if (contents && contents->getContentsText(name, text) && signalsOf(text, out))
        return true;
    out.clear();
    return signalsOf(name, out);
}

} // namespace NOL::NOLDATALAYER
