#include "interpreter/NOLInterpreter.h"

#include "interpreter/NOLPatternMatcher.h"

#include <cassert>

namespace NOL::NOLINTERPRETER {

class CNOLInterpreter::Impl {
public:
    Impl() : m_matcher(m_charSets) {}

    CNOLInterpreterCharSets m_charSets; // before the matcher, which keeps a reference to it
    CNOLPatternMatcher m_matcher;
    CNOLInterpreterContext* m_context = nullptr;
    bool m_visiting = false;
};

CNOLInterpreter::CNOLInterpreter() : m_impl(std::make_unique<Impl>()) {
    // Registration results are not needed: the two compound assignments do not compile under the default
    // character sets, and the others always do.
    m_impl->m_matcher.addPattern("%s:", &CNOLParser_Direction::build);
    m_impl->m_matcher.addPattern("(%s)", &CNOLParser_Direction::build);
    m_impl->m_matcher.addPattern("%s", &CNOLParser_Name::build);
    m_impl->m_matcher.addPattern("%s%B%i:%i%E", &CNOLParser_Bus::build);
    m_impl->m_matcher.addPattern("%s%B%i%E", &CNOLParser_NameWithBrackets::build);
    m_impl->m_matcher.addPattern("%s%w=", &CNOLParser_Assign::build);
    m_impl->m_matcher.addPattern("%s%w+=", &CNOLParser_AdditionAssign::build);
    m_impl->m_matcher.addPattern("%s%w-=", &CNOLParser_SubtractAssign::build);
    m_impl->m_matcher.addPattern(":%w%s", &CNOLParser_Direction::build);
    m_impl->m_matcher.addPattern("%i", &CNOLParser_Number::build);
    m_impl->m_matcher.addPattern("%B%i:%i%E", &CNOLParser_Range::build);
}

CNOLInterpreter::~CNOLInterpreter() = default;

CNOLInterpreterCharSets& CNOLInterpreter::getCharSets() {
    return m_impl->m_charSets;
}

bool CNOLInterpreter::addPattern(std::string_view pattern, CNOLParserBuilder builder) {
    return m_impl->m_matcher.addPattern(pattern, builder);
}

void CNOLInterpreter::setContext(CNOLInterpreterContext* context) {
    m_impl->m_context = context;
    if (context)
        context->m_interpreter = this;
}

CNOLInterpreterContext* CNOLInterpreter::getContext() const {
    return m_impl->m_context;
}

bool CNOLInterpreter::parse(std::string_view text) {
    // Parsing again from inside a visit would free the pieces being visited.
    assert(!m_impl->m_visiting && "a context parsed with the interpreter that is visiting it");
    assert(m_impl->m_context && "parse needs a context");
    if (m_impl->m_visiting || !m_impl->m_context)
        return false;
    if (!m_impl->m_matcher.match(text))
        return false;
    struct VisitingGuard {
        bool& flag;
        explicit VisitingGuard(bool& f) : flag(f) { flag = true; }
        ~VisitingGuard() { flag = false; }
    } visiting(m_impl->m_visiting);
    for (const CNOLParserObjectPtr& object : m_impl->m_matcher.getResults())
        if (!object->accept(*m_impl->m_context))
            return false;
    return true;
}

} // namespace NOL::NOLINTERPRETER
