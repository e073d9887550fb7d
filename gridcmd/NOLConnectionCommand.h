#pragma once

// The edit of one connection cell: the cell's previous text and the committed text are read as lists of names, the
// names that stayed are dropped, the names that went are disconnected and the names that came are connected, each
// by one controller call. On a FUB's cell and on a port's cell a name is a direction keyword.
//
// A text is items separated by blanks, tabs, commas or semicolons; an item is a word, a number (its decimal value),
// a bus NAME[a:b] (bounds as written) or a direction form, which gives nothing. A text the interpreter cannot match
// reads nothing; in a matched text the first item this command cannot use (an indexed name, a bare range, an
// assignment) ends the reading: the names before it count, it and the rest do not.

#include "app/NOLExport.h"
#include "controller/NOLCtrlContexts.h"
#include "model/NOLObjectUID.h"

#include <list>
#include <string>

namespace NOL::NOLDATALAYER {
class CNOLData;
}
namespace NOL::NOLOUTPUT {
class CNOLOutput;
}

namespace NOL::GRIDCTRL {

class NOL_ENGINE_API CNOLConnectionCommand : public NOLCTRL::CNOLInterpreterCtrlContext {
public:
    // Nothing is owned. Errors go to the output given, else to the engine's output channel when there is one.
    CNOLConnectionCommand(NOLCTRL::CNOLController* controller, NOLDATALAYER::CNOLData* data,
                          NOLOUTPUT::CNOLOutput* output = nullptr);

    // The whole edit of the cell at the crossing of the signal and the instance.
    bool apply(const NOLDATALAYER::CNOLObjectUID& signal, const NOLDATALAYER::CNOLObjectUID& instance,
               const std::string& oldText, const std::string& newText);

    // The names a text reads as (for tests and the commit's callers).
    std::list<std::string> readText(const std::string& text);

    using CNOLInterpreterContext::acceptParserObject;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Direction& direction) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Name& name) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_NameWithBrackets& name) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Bus& bus) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Assign& assign) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_AdditionAssign& assign) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_SubtractAssign& assign) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Marker& marker) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Number& number) override;
    bool acceptParserObject(const NOLINTERPRETER::CNOLParser_Range& range) override;

private:
    void readNames(const std::string& text, std::list<std::string>& names);
    void dropUnchangedNames();
    bool applyChanges(const NOLDATALAYER::CNOLObjectUID& signal, const NOLDATALAYER::CNOLObjectUID& instance);
    bool disconnectOldNames(const NOLDATALAYER::CNOLObjectUID& instance, const NOLDATALAYER::CNOLObjectUID& signal);
    bool connectNewNames(const NOLDATALAYER::CNOLObjectUID& instance, const NOLDATALAYER::CNOLObjectUID& signal);
    // A pin's or port's owner and own name; false when the object is not loaded.
    bool slotOf(const NOLDATALAYER::CNOLObjectUID& slot, NOLDATALAYER::CNOLObjectUID& owner, std::string& name) const;
    void reportError(const std::string& text);

    std::list<std::string>* m_target = nullptr;
    std::list<std::string> m_oldNames;
    std::list<std::string> m_newNames;
    NOLDATALAYER::CNOLData* m_data;
    std::string m_pending;
    NOLOUTPUT::CNOLOutput* m_output;
};

} // namespace NOL::GRIDCTRL
