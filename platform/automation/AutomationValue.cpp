/*
 * Implements the value and error support: error texts by code, kind names, and the conversions
 * Value::to performs between the seven kinds. Text becomes a number through parseNumber, and a
 * real becomes an integer through toInt, with half-to-even rounding and a range check. A number
 * becomes text in its shortest round-trip form. Each failed conversion becomes a type-mismatch or
 * overflow error value rather than an exception.
 */
#include "platform/automation/AutomationValue.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace Automation {

namespace {

struct CodeText {
    ResultCode code;
    const char* text;
};

// The texts of this runtime's errors, in one place.
constexpr CodeText kCodeTexts[] = {
    {Codes::kOk, "Success"},
    {Codes::kNotImplemented, "Not implemented"},
    {Codes::kNoInterface, "No such interface supported"},
    {Codes::kFail, "Unspecified error"},
    {Codes::kUnexpected, "Unexpected failure"},
    {Codes::kOutOfMemory, "Out of memory"},
    {Codes::kInvalidArgument, "Invalid argument"},
    {Codes::kUnknownInterface, "Unknown interface"},
    {Codes::kMemberNotFound, "Member not found"},
    {Codes::kTypeMismatch, "Type mismatch"},
    {Codes::kUnknownName, "Unknown name"},
    {Codes::kNoNamedArguments, "Named arguments are not supported"},
    {Codes::kBadVarType, "Bad variable type"},
    {Codes::kException, "Exception occurred"},
    {Codes::kOverflow, "Out of present range"},
    {Codes::kBadParamCount, "Invalid number of parameters"},
    {Codes::kNoConnection, "No such connection"},
    {Codes::kClassNotRegistered, "Class not registered"},
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Strips the six ASCII white-space characters from both ends; text that is all spaces ends empty.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Builds, for example, "Type mismatch: object given for integer"; the argument position stays -1
// for callers such as the dispatch table to fill in.
Error mismatch(Value::Kind from, Value::Kind to) {
    return {Codes::kTypeMismatch, std::string("Type mismatch: ") + kindName(from) + " given for " + kindName(to), -1};
}

// Text that is one decimal number, whole or not, with optional sign and surrounding spaces.
bool parseNumber(std::string_view text, double& out) {
    // Spaces are trimmed before the plus is dropped, so " +7 " reads as 7, while a lone "+" or
    // blank text is refused.
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    std::int64_t whole = 0;
    // Whole numbers are tried first as 64-bit integers, so "12" becomes exactly 12.0; "1.5" stops
    // at the point, fails the end check and falls through to the real parse.
    auto [wholeEnd, wholeError] = std::from_chars(text.data(), end, whole);
    if (wholeError == std::errc() && wholeEnd == end) {
        out = static_cast<double>(whole);
        return true;
    }
    // The fixed format refuses exponents such as "1e3"; "inf" and "nan", which from_chars still
    // reads, are refused by the isfinite check.
    auto [realEnd, realError] = std::from_chars(text.data(), end, out, std::chars_format::fixed);
    return realError == std::errc() && realEnd == end && std::isfinite(out);
}

// Rounds half to even, as automation converts reals to integers.
Result<Value> toInt(double real) {
    // nearbyint uses the current rounding mode, which is to nearest even by default: 2.5 gives 2
    // and 3.5 gives 4. A NaN fails both comparisons and so reports an overflow, as does
    // 2147483647.6, which rounds to 2147483648.
    const double rounded = std::nearbyint(real);
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() && rounded <= std::numeric_limits<std::int32_t>::max()))
        return Error::of(Codes::kOverflow);
    return Value(static_cast<std::int32_t>(rounded));
}

std::string textOf(double real) {
    char text[32];
    // The shortest text that reads back as the same double, so 0.1 gives "0.1"; if the buffer is
    // too small the result is an empty string.
    const auto [end, error] = std::to_chars(text, text + sizeof text, real);
    return error == std::errc() ? std::string(text, end) : std::string();
}

} // namespace

std::string textOfCode(ResultCode code) {
    for (const CodeText& entry : kCodeTexts)
        if (entry.code == code)
            return entry.text;
    // Codes missing from the table show in hexadecimal, so -1 gives "Error 0xFFFFFFFF".
    char text[48];
    std::snprintf(text, sizeof text, "Error 0x%08X", static_cast<unsigned>(code));
    return text;
}

const char* kindName(Value::Kind kind) {
    switch (kind) {
    case Value::Kind::Empty:
        return "empty";
    case Value::Kind::Bool:
        return "bool";
    case Value::Kind::Int:
        return "integer";
    case Value::Kind::Double:
        return "double";
    case Value::Kind::String:
        return "string";
    case Value::Kind::Object:
        return "object";
    case Value::Kind::IntRef:
        return "integer by reference";
    }
    return "?";
}

Value Value::reference(std::int32_t* word) {
    assert(word);
    Value value;
    value.m_data = Ref{word};
    return value;
}

Result<Value> Value::to(Kind target) const {
    const Kind from = kind();
    // Converting to Empty or to the kind already held copies the value unchanged, so these targets
    // never fail.
    if (target == Kind::Empty || target == from)
        return *this;
    // A reference reads as the word it refers to, except where a reference is asked for.
    if (from == Kind::IntRef && target != Kind::IntRef)
        return Value(*asReference()).to(target);

    switch (target) {
    case Kind::Bool:
        switch (from) {
        case Kind::Empty:
            return Value(false);
        case Kind::Int:
            return Value(asInt() != 0);
        case Kind::Double:
            return Value(asDouble() != 0.0);
        // Letters are folded to lower case, so " TRUE " is true. Other text is tried as a number,
        // so "0" is false, "2.5" is true and "yes" is a mismatch.
        case Kind::String: {
            const std::string_view text = trimmed(asString());
            std::string lower(text);
            for (char& c : lower)
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            if (lower == "true")
                return Value(true);
            if (lower == "false")
                return Value(false);
            double number = 0;
            if (parseNumber(text, number))
                return Value(number != 0.0);
            return mismatch(from, target);
        }
        default:
            return mismatch(from, target);
        }
    case Kind::Int:
        switch (from) {
        case Kind::Empty:
            return Value(std::int32_t{0});
        case Kind::Bool:
            return Value(std::int32_t{asBool() ? -1 : 0});
        case Kind::Double:
            return toInt(asDouble());
        case Kind::String: {
            double number = 0;
            // Text goes through the real parse and then the same rounding, so "2.5" gives 2 and
            // "3000000000" gives an overflow.
            if (!parseNumber(asString(), number))
                return mismatch(from, target);
            return toInt(number);
        }
        default:
            return mismatch(from, target);
        }
    case Kind::Double:
        switch (from) {
        case Kind::Empty:
            return Value(0.0);
        case Kind::Bool:
            return Value(asBool() ? -1.0 : 0.0);
        case Kind::Int:
            return Value(static_cast<double>(asInt()));
        case Kind::String: {
            double number = 0;
            if (!parseNumber(asString(), number))
                return mismatch(from, target);
            return Value(number);
        }
        default:
            return mismatch(from, target);
        }
    case Kind::String:
        switch (from) {
        case Kind::Empty:
            return Value(std::string());
        case Kind::Bool:
            return Value(asBool() ? "True" : "False");
        case Kind::Int:
            return Value(std::to_string(asInt()));
        case Kind::Double:
            return Value(textOf(asDouble()));
        default:
            return mismatch(from, target);
        }
    // Only Empty becomes an object, as a null pointer. An IntRef target falls to the default
    // branch, so only a value that is already a reference, caught by the same-kind check above,
    // converts to one.
    case Kind::Object:
        if (from == Kind::Empty)
            return Value(ObjectPtr());
        return mismatch(from, target);
    default:
        return mismatch(from, target);
    }
}

// Variant equality: different kinds are unequal, a shared pointer compares by the address it
// holds, a Ref compares by its word pointer, and a NaN double is unequal even to itself.
bool operator==(const Value& a, const Value& b) {
    return a.m_data == b.m_data;
}

} // namespace Automation
