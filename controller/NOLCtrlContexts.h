#pragma once

// The name-interpreter contexts of the controller's text commands: each turns the items of a typed text into calls
// of the controller's creation operations while the text is parsed.

#include "interpreter/NOLInterpreterContext.h"
#include "interpreter/NOLNameExpander.h"
#include "model/NOLObjectUID.h"

#include <string>
#include <vector>

namespace NOL::NOLCTRL {

class CNOLController;
using NOLDATALAYER::CNOLObjectUID;

// The base of the contexts that call the controller. handled tells, after a failed parse, whether the failing item
// already reported its own error (then the command adds none); refused, that a creation call failed and the command
// takes back what it made.
class CNOLInterpreterCtrlContext : public NOLINTERPRETER::CNOLInterpreterContext {
public:
    explicit CNOLInterpreterCtrlContext(CNOLController* controller) : m_controller(controller) {}
    bool isHandled() const { return m_handled; }
    bool isRefused() const { return m_refused; }

protected:
    CNOLController* m_controller;
    bool m_handled = false;
    bool m_refused = false;
    // The name part of the item visited last.
    std::string m_text;
};

// Nets: every group of items written without a separator becomes one createNets call; bus notation expands into
// single nets without brackets (D[1:0] gives D1, D0), an indexed name stays one net (A[3]).
class CNOLInterpreterContextAddNetCmd : public CNOLInterpreterCtrlContext {
public:
    // A text that stands for more nets than this is refused.
    static constexpr std::size_t maxNets = 65536;

    CNOLInterpreterContextAddNetCmd(const CNOLObjectUID& block, CNOLController* controller)
        : CNOLInterpreterCtrlContext(controller), m_block(block) {}

    using CNOLInterpreterContext::acceptParserObject;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Name& name) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_NameWithBrackets& name) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Bus& bus) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Marker& marker) override;

    const std::vector<CNOLObjectUID>& getCreatedNets() const { return m_created; }

private:
    CNOLObjectUID m_block;
    std::vector<CNOLObjectUID> m_created;
    NOLINTERPRETER::CNOLNameExpander m_expander;
};

// Buses: the whole text is one bus, its items joined by "," whatever separated them; the end of the text creates
// it with createBus.
class CNOLInterpreterContextAddBusCmd : public CNOLInterpreterCtrlContext {
public:
    CNOLInterpreterContextAddBusCmd(const CNOLObjectUID& block, CNOLController* controller)
        : CNOLInterpreterCtrlContext(controller), m_block(block) {}

    using CNOLInterpreterContext::acceptParserObject;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Name& name) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_NameWithBrackets& name) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Bus& bus) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Marker& marker) override;

    const std::vector<CNOLObjectUID>& getCreatedBuses() const { return m_created; }

private:
    void addItem(const std::string& item);

    CNOLObjectUID m_block;
    std::string m_busText;
    std::vector<CNOLObjectUID> m_created;
    // Passed to createBus; the command gives no explicit members.
    std::vector<std::string> m_members;
    bool m_separatorSeen = false;
};

// Ports: every name after a direction keyword becomes one createPort call with that keyword's slot type; bus
// notation stays one port (Q[3:0]). A name before any keyword is refused.
class CNOLInterpreterContextAddPortCmd : public CNOLInterpreterCtrlContext {
public:
    CNOLInterpreterContextAddPortCmd(const CNOLObjectUID& block, CNOLController* controller)
        : CNOLInterpreterCtrlContext(controller), m_block(block) {}

    using CNOLInterpreterContext::acceptParserObject;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Direction& direction) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Name& name) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_NameWithBrackets& name) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Bus& bus) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Marker& marker) override;

    const std::vector<CNOLObjectUID>& getCreatedPorts() const { return m_created; }

private:
    bool addItem(const std::string& name, const std::string& item);

    CNOLObjectUID m_block;
    // The slot type of the keyword read last; noDirection until one is read.
    static constexpr int noDirection = 14;
    int m_slotType = noDirection;
    std::vector<CNOLObjectUID> m_created;
    NOLINTERPRETER::CNOLNameExpander m_expander;
};

} // namespace NOL::NOLCTRL
