#include "interpreter/NOLInterpreter.h"

#include "interpreter/NOLPatternMatcher.h"

#include <cassert>
#include <utility>
#include <vector>

namespace NOL::NOLINTERPRETER {

class CNOLInterpreter::Impl {
public:
    Impl() : m_matcher(m_charSets) {}

    CNOLInterpreterCharSets m_charSets; // before the matcher, which keeps a reference to it
    CNOLPatternMatcher m_matcher;
    CNOLInterpreterContext* m_context = nullptr;
    bool m_visiting = false;
};

namespace {

// The patterns every interpreter starts with, compiled once under the default character sets, which a new
// interpreter has: an interpreter is made for every name typed or read, and compiling costs more than most parses.
// Registration results are not needed: the two compound assignments do not compile under the default character
// sets, and the others always do.
const std::vector<CNOLInterpreterPattern>& standardPatterns() {
    static const std::vector<CNOLInterpreterPattern> patterns = [] {
        const CNOLInterpreterCharSets defaults;
        const std::pair<const char*, CNOLParserBuilder> sources[] = {
            {"%s:", &CNOLParser_Direction::build},
            {"(%s)", &CNOLParser_Direction::build},
            {"%s", &CNOLParser_Name::build},
            {"%s%B%i:%i%E", &CNOLParser_Bus::build},
            {"%s%B%i%E", &CNOLParser_NameWithBrackets::build},
            {"%s%w=", &CNOLParser_Assign::build},
            {"%s%w+=", &CNOLParser_AdditionAssign::build},
            {"%s%w-=", &CNOLParser_SubtractAssign::build},
            {":%w%s", &CNOLParser_Direction::build},
            {"%i", &CNOLParser_Number::build},
            {"%B%i:%i%E", &CNOLParser_Range::build},
        };
        std::vector<CNOLInterpreterPattern> compiled;
        for (const auto& [pattern, builder] : sources) {
            CNOLInterpreterPattern one;
            if (CNOLInterpreterPattern::compile(pattern, builder, defaults, one))
                compiled.push_back(std::move(one));
        }
        return compiled;
    }();
    return patterns;
}

} // namespace

CNOLInterpreter::CNOLInterpreter() : m_impl(std::make_unique<Impl>()) {
    for (const CNOLInterpreterPattern& pattern : standardPatterns())
        m_impl->m_matcher.addCompiled(pattern);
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
