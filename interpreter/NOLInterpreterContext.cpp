/*
 * Visits that refuse every piece kind by default, so that a context takes part in a parse only
 * through the visits it overrides.
 */
#include "interpreter/NOLInterpreterContext.h"

namespace NOL::NOLINTERPRETER {

// Every kind is refused unless a context overrides its visit.
bool CNOLInterpreterContext::acceptParserObject(const CNOLParser_Direction&) {
    return false;
}
bool CNOLInterpreterContext::acceptParserObject(const CNOLParser_Name&) {
    return false;
}
bool CNOLInterpreterContext::acceptParserObject(const CNOLParser_NameWithBrackets&) {
    return false;
}
bool CNOLInterpreterContext::acceptParserObject(const CNOLParser_Bus&) {
    return false;
}
bool CNOLInterpreterContext::acceptParserObject(const CNOLParser_Assign&) {
    return false;
}
bool CNOLInterpreterContext::acceptParserObject(const CNOLParser_AdditionAssign&) {
    return false;
}
bool CNOLInterpreterContext::acceptParserObject(const CNOLParser_SubtractAssign&) {
    return false;
}
// The end marker closes every list, so a context that leaves this visit unoverridden fails every
// parse.
bool CNOLInterpreterContext::acceptParserObject(const CNOLParser_Marker&) {
    return false;
}
bool CNOLInterpreterContext::acceptParserObject(const CNOLParser_Number&) {
    return false;
}
bool CNOLInterpreterContext::acceptParserObject(const CNOLParser_Range&) {
    return false;
}

} // namespace NOL::NOLINTERPRETER
