#pragma once

// The values that automation calls pass and answer, in both builds: empty, bool, 32-bit integer, double, 8-bit
// string (the ANSI code page on Windows), object, and a 32-bit integer by reference that the callee may write.
// Failures are error values with an HRESULT-style code and a text; nothing here throws.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>

namespace Automation {

class IObject;
using ObjectPtr = std::shared_ptr<IObject>;

// HRESULT-style result codes, with the values COM gives them, so that they cross the bridge unchanged. Prefixed:
// Windows defines the COM names as macros.
using ResultCode = std::int32_t;
namespace Codes {
constexpr ResultCode kOk = 0;
constexpr ResultCode kNotImplemented = static_cast<ResultCode>(0x80004001);
constexpr ResultCode kNoInterface = static_cast<ResultCode>(0x80004002);
constexpr ResultCode kFail = static_cast<ResultCode>(0x80004005);
constexpr ResultCode kUnexpected = static_cast<ResultCode>(0x8000FFFF);
constexpr ResultCode kOutOfMemory = static_cast<ResultCode>(0x8007000E);
constexpr ResultCode kInvalidArgument = static_cast<ResultCode>(0x80070057);
constexpr ResultCode kUnknownInterface = static_cast<ResultCode>(0x80020001);
constexpr ResultCode kMemberNotFound = static_cast<ResultCode>(0x80020003);
constexpr ResultCode kTypeMismatch = static_cast<ResultCode>(0x80020005);
constexpr ResultCode kUnknownName = static_cast<ResultCode>(0x80020006);
constexpr ResultCode kNoNamedArguments = static_cast<ResultCode>(0x80020007);
constexpr ResultCode kBadVarType = static_cast<ResultCode>(0x80020008);
constexpr ResultCode kException = static_cast<ResultCode>(0x80020009);
constexpr ResultCode kOverflow = static_cast<ResultCode>(0x8002000A);
constexpr ResultCode kBadParamCount = static_cast<ResultCode>(0x8002000E);
constexpr ResultCode kNoConnection = static_cast<ResultCode>(0x80040200);
constexpr ResultCode kClassNotRegistered = static_cast<ResultCode>(0x80040154);
} // namespace Codes

// True for the codes that say a call failed.
constexpr bool failed(ResultCode code) {
    return code < 0;
}

// The standard text of a code, for errors that arrive without one.
std::string textOfCode(ResultCode code);

// A failed call: its code, its text, and for a refused argument the argument's position (0 = first).
struct Error {
    ResultCode code = Codes::kFail;
    std::string text;
    int argument = -1;

    static Error of(ResultCode code) { return {code, textOfCode(code), -1}; }
};

// What a call answers: a value or an error.
template <class T>
class Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }
    // Only on success, and the error only on failure: asking the other is a bug.
    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    const Error& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

// A call that answers nothing but success or an error.
struct Done {};
using Status = Result<Done>;
inline Status ok() {
    return Done{};
}

class Value {
public:
    // In the order of the alternatives held.
    enum class Kind { Empty, Bool, Int, Double, String, Object, IntRef };

    Value() = default;
    Value(bool value) : m_data(value) {}
    Value(std::int32_t value) : m_data(value) {}
    Value(double value) : m_data(value) {}
    Value(std::string value) : m_data(std::move(value)) {}
    Value(const char* value) : m_data(std::string(value ? value : "")) {}
    Value(ObjectPtr object) : m_data(std::move(object)) {}
    // Any other pointer would turn into a bool silently.
    template <class T>
    Value(T*) = delete;

    // A 32-bit integer by reference: the callee reads and may write *word, which the caller keeps alive for the
    // call. A null word is a bug.
    static Value reference(std::int32_t* word);

    Kind kind() const { return static_cast<Kind>(m_data.index()); }
    bool isEmpty() const { return kind() == Kind::Empty; }

    // The held value of the kind; asking for another kind is a bug (use `to` to convert).
    bool asBool() const { return std::get<bool>(m_data); }
    std::int32_t asInt() const { return std::get<std::int32_t>(m_data); }
    double asDouble() const { return std::get<double>(m_data); }
    const std::string& asString() const { return std::get<std::string>(m_data); }
    const ObjectPtr& asObject() const { return std::get<ObjectPtr>(m_data); }
    std::int32_t* asReference() const { return std::get<Ref>(m_data).word; }

    // This value as the kind, converted as automation converts: numbers from text ("12", " -3 ", "1.5"), text from
    // numbers, true as -1, empty as 0, "" or a null object, a reference as the word it refers to. Text that is not
    // all one number is a type mismatch, a number out of range an overflow. Kind::Empty gives the value as it is;
    // Kind::IntRef accepts only a reference, since the callee is to write the caller's word.
    Result<Value> to(Kind kind) const;

    // Same kind and same contents; objects by identity, references by the word they refer to.
    friend bool operator==(const Value& a, const Value& b);

private:
    struct Ref {
        std::int32_t* word;
    };
    std::variant<std::monostate, bool, std::int32_t, double, std::string, ObjectPtr, Ref> m_data;
    friend bool operator==(const Ref& a, const Ref& b) { return a.word == b.word; }
};

// The name of a kind, for error texts.
const char* kindName(Value::Kind kind);

} // namespace Automation
