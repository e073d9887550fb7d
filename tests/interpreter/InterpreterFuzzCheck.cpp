/*
 * Implements the rule checks shared by the random-input test and the fuzzer entry. One text is
 * parsed by recording contexts under three character-set setups (default, savepoint names, label
 * format), then by the postfix, signal and remaining ready-made contexts. Each check returns an
 * empty string or a message naming the rule that broke. The checks run in a fixed order and stop
 * at the first message, which comes back with the text quoted and escaped. Each setup gets its own
 * interpreter, so one setup's character sets and patterns never reach another.
 */
#include "tests/interpreter/InterpreterFuzzCheck.h"

#include "interpreter/NOLInterpreter.h"
#include "interpreter/NOLInterpreterContexts.h"
#include "tests/interpreter/RecordingContext.h"

#include <algorithm>
#include <vector>

namespace NOL::TEST {

using namespace NOLINTERPRETER;

namespace {

const char* const savepointNameChars = " /!@#%^&*-_+{}[]|\\:;\"'~\t.<>";
const char* const labelNameChars = " \t\"@/!#%^&*-_+{}[]|\\:;'~.<>";

std::string inQuotes(std::string_view text) {
    std::string out = "\"";
    // At most 200 bytes are shown. Printable ASCII other than the quote and backslash passes
    // through, and every other byte becomes \xHH (a tab becomes \x09), so a message stays one
    // readable line for any input.
    for (const char c : text.substr(0, 200)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
            out += c;
        } else {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out + (text.size() > 200 ? "\"..." : "\"");
}

bool parseWith(CNOLInterpreter& interpreter, CNOLInterpreterContext& context, std::string_view text) {
    interpreter.setContext(&context);
    return interpreter.parse(text);
}

// An accept-all context sees nothing of a refused text and exactly one end marker, last, of an accepted one; a
// second parse of the same text gives the same visits.
std::string checkRecorded(CNOLInterpreter& interpreter, std::string_view text, const char* charSets) {
    CRecordingContext first;
    const bool parsed = parseWith(interpreter, first, text);
    const auto ends = std::count(first.visits.begin(), first.visits.end(), "End");
    if (!parsed && !first.visits.empty())
        return std::string("refused text was visited (") + charSets + ")";
    if (parsed && (ends != 1 || first.visits.back() != "End"))
        return std::string("accepted text does not end with one end marker (") + charSets + ")";
    // A second, fresh recorder on the same interpreter must see identical visits. This shows a
    // parse leaves no state that changes the next one.
    CRecordingContext second;
    if (parseWith(interpreter, second, text) != parsed || second.visits != first.visits)
        return std::string("second parse differs from the first (") + charSets + ")";
    return {};
}

std::string checkPostfixRoundTrip(std::string_view text) {
    CNOLInterpreter interpreter;
    CNOLInterpreterContextAddPostfixToName add;
    add.setPostfix("_n");
    // Texts the adding context refuses are not checked further. For accepted ones, the
    // empty-postfix rebuild is the reference that the removal must match.
    if (!parseWith(interpreter, add, text))
        return {};
    CNOLInterpreterContextAddPostfixToName plain;
    if (!parseWith(interpreter, plain, text))
        return "postfix \"\" refused a text that postfix \"_n\" took";
    CNOLInterpreterContextRemPostfixFromName rem;
    rem.setPostfix("_n");
    if (!parseWith(interpreter, rem, add.getResult()))
        return "removing the postfix refused " + inQuotes(add.getResult());
    if (rem.getResult() != plain.getResult())
        return "removing the postfix gave " + inQuotes(rem.getResult()) + ", not " + inQuotes(plain.getResult());
    return {};
}

std::string checkSignals(std::string_view text) {
    CNOLInterpreter interpreter;
    CNOLInterpreterContextSignalsInBus signals;
    const bool parsed = parseWith(interpreter, signals, text);
    // The limit is checked before the parse result, because a refused parse may still leave
    // signals behind.
    if (signals.getSignals().size() > CNOLInterpreterContextSignalsInBus::maxSignals)
        return "more signals than the limit";
    if (!parsed)
        return {};
    CNOLInterpreterContextSignalsInBus again;
    // Parsing getText again must give the same signals, so the rebuilt text has to spell the input
    // faithfully.
    if (!parseWith(interpreter, again, signals.getText()))
        return "the rebuilt expression " + inQuotes(signals.getText()) + " is refused";
    if (again.getSignals() != signals.getSignals())
        return "the rebuilt expression " + inQuotes(signals.getText()) + " expands differently";
    return {};
}

std::string checkOtherContexts(std::string_view text) {
    CNOLInterpreter interpreter;
    CNOLInterpreterContextRecognizeBusType busType;
    // Parse results are ignored here. Only what must hold for any text is checked: a bus kind from
    // 0 to 2, a width that is not negative, and a number list within its limit. The remaining
    // parses only have to end.
    parseWith(interpreter, busType, text);
    if (busType.getBusType() < 0 || busType.getBusType() > 2 || busType.getWidth() < 0)
        return "bus type or width out of range";
    CNOLInterpreterContextGetNumbers numbers;
    parseWith(interpreter, numbers, text);
    if (numbers.getNumbers().size() > CNOLInterpreterContextGetNumbers::maxNumbers)
        return "more numbers than the limit";
    CNOLInterpreterContextGetNumberFromBrackets indexed;
    parseWith(interpreter, indexed, text);
    CNOLInterpreterBackupName backup;
    parseWith(interpreter, backup, text);
    CNOLInterpreterContextSignalsInBus withPair("()");
    parseWith(interpreter, withPair, text);
    return {};
}

} // namespace

std::string checkInterpreterInput(std::string_view text) {
    std::string broken;
    {
        CNOLInterpreter interpreter;
        // Each later check runs only if every earlier one held, so the message reports the first
        // broken rule.
        broken = checkRecorded(interpreter, text, "default");
    }
    if (broken.empty()) {
        CNOLInterpreter interpreter;
        interpreter.getCharSets().setNameChars(savepointNameChars);
        interpreter.addPattern("%i:%i:%s", &CNOLParser_Name::build); // does not compile: ":" is a name character
        broken = checkRecorded(interpreter, text, "savepoint");
        CNOLInterpreterBackupName backup;
        // The backup-name context runs under the savepoint sets, where "=" and "," separate
        // fields. Its answer is not checked.
        parseWith(interpreter, backup, text);
    }
    if (broken.empty()) {
        CNOLInterpreter interpreter;
        interpreter.getCharSets().setNameChars(labelNameChars);
        interpreter.getCharSets().setExtraChars("");
        interpreter.addPattern("$(%s)", &CNOLParser_Name::build);
        broken = checkRecorded(interpreter, text, "label");
    }
    if (broken.empty())
        broken = checkPostfixRoundTrip(text);
    if (broken.empty())
        broken = checkSignals(text);
    if (broken.empty())
        broken = checkOtherContexts(text);
    // The text is appended only to a failure message, so success stays an empty string.
    return broken.empty() ? broken : broken + " for " + inQuotes(text);
}

} // namespace NOL::TEST
