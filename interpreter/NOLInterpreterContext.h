#pragma once

#include "interpreter/NOLParserObject.h"

namespace NOL::NOLINTERPRETER {

class CNOLInterpreter;

// The receiver of the pieces of a parsed text, one visit per piece class. Every visit answers false unless a
// subclass overrides it, so a context accepts exactly the kinds of piece it overrides and any other kind in the
// text makes the parse fail. Answering false stops the parse; what the context recorded before stays.
//
// A subclass that overrides some visits should add `using CNOLInterpreterContext::acceptParserObject;`, so the
// visits it does not override stay visible beside its own.
class CNOLInterpreterContext {
public:
    CNOLInterpreterContext() = default;
    virtual ~CNOLInterpreterContext() = default;

    // The interpreter this context was last set on; null until then.
    CNOLInterpreter* getInterpreter() const { return m_interpreter; }

    virtual bool acceptParserObject(const CNOLParser_Direction& direction);
    virtual bool acceptParserObject(const CNOLParser_Name& name);
    virtual bool acceptParserObject(const CNOLParser_NameWithBrackets& name);
    virtual bool acceptParserObject(const CNOLParser_Bus& bus);
    virtual bool acceptParserObject(const CNOLParser_Assign& assign);
    virtual bool acceptParserObject(const CNOLParser_AdditionAssign& assign);
    virtual bool acceptParserObject(const CNOLParser_SubtractAssign& assign);
    virtual bool acceptParserObject(const CNOLParser_Marker& marker);
    virtual bool acceptParserObject(const CNOLParser_Number& number);
    virtual bool acceptParserObject(const CNOLParser_Range& range);

private:
    friend class CNOLInterpreter;
    CNOLInterpreter* m_interpreter = nullptr;
};

} // namespace NOL::NOLINTERPRETER
