/*
 * Drives the probe's dispatch table through two paths. One is invokeByName, which resolves a
 * member name and then invokes it. The other is invoke by numeric id. Each answer or refusal is
 * checked with expectAnswer. A table of call cases covers name lookup, argument count, conversion
 * of each argument to its declared kind, and member-kind checks. The remaining cases cover a
 * property put followed by a get on one id, writing through a reference argument, an unknown id,
 * and invokeSafely turning a thrown exception into an error.
 */
#include "tests/platform/automation/Probe.h"

#include <gtest/gtest.h>
#include <memory>

namespace NOL::TEST::DispatchTableTest {

using namespace NOL::TEST;

namespace {

// One call and what it must produce. `answer` is compared only when `code` is kOk. Otherwise the
// error code and the index of the refused argument are checked, with -1 where no single argument
// is blamed.
struct CallCase {
    const char* what;
    const char* name;
    InvokeKind kind;
    std::vector<Value> args;
    Value answer;                 // when the call succeeds
    ResultCode code = Codes::kOk; // when it fails
    int argument = -1;            // the refused argument
};

} // namespace

TEST(DispatchTable, CallsMembersByNameAndChecksTheirArguments) {
    // The largest int32. Adding 0 must return it unchanged, while text above it ("3000000000") is
    // refused as kOverflow on argument 0.
    const std::int32_t big = 2147483647;
    // Conversions traced: " -12 " trims to -12, so 3 + -12 = -9. 2.5 rounds to 2 and 3.5 to 4,
    // giving 6. true converts to -1. "TRUE" reads as true, so Negate gives false; "0" reads as
    // false, so it gives true. Join shows true printed as "True".
    const std::vector<CallCase> cases = {
        {"exact case", "Add", InvokeKind::Method, {2, 3}, 5},
        {"upper case", "ADD", InvokeKind::Method, {2, 3}, 5},
        {"lower case", "add", InvokeKind::Method, {2, 3}, 5},
        {"unknown name", "Subtract", InvokeKind::Method, {2, 3}, {}, Codes::kUnknownName},
        {"too few arguments", "Add", InvokeKind::Method, {2}, {}, Codes::kBadParamCount},
        {"too many arguments", "Add", InvokeKind::Method, {2, 3, 4}, {}, Codes::kBadParamCount},
        {"text converts", "Add", InvokeKind::Method, {"12", 3}, 15},
        {"spaced text converts", "Add", InvokeKind::Method, {3, " -12 "}, -9},
        {"text with letters refused", "Add", InvokeKind::Method, {"12ab", 3}, {}, Codes::kTypeMismatch, 0},
        {"empty text refused", "Add", InvokeKind::Method, {3, ""}, {}, Codes::kTypeMismatch, 1},
        {"reals round half to even", "Add", InvokeKind::Method, {2.5, 3.5}, 6},
        {"true is minus one", "Add", InvokeKind::Method, {true, 0}, -1},
        {"empty is zero", "Add", InvokeKind::Method, {Value(), 4}, 4},
        {"out of range", "Add", InvokeKind::Method, {"3000000000", 1}, {}, Codes::kOverflow, 0},
        {"object refused",
         "Add",
         InvokeKind::Method,
         {ObjectPtr(std::make_shared<Probe>()), 1},
         {},
         Codes::kTypeMismatch,
         0},
        {"largest integer", "Add", InvokeKind::Method, {big, 0}, big},
        {"numbers join as text", "Join", InvokeKind::Method, {1, 2.5, true}, "1|2.5|True"},
        {"text as bool", "Negate", InvokeKind::Method, {"TRUE"}, false},
        {"number text as bool", "Negate", InvokeKind::Method, {"0"}, true},
        {"word as bool refused", "Negate", InvokeKind::Method, {"yes"}, {}, Codes::kTypeMismatch, 0},
        {"text as double", "Half", InvokeKind::Method, {"1.5"}, 0.75},
        {"reference wanted", "Bump", InvokeKind::Method, {5}, {}, Codes::kTypeMismatch, 0},
        {"method got as a property", "Add", InvokeKind::PropertyGet, {2, 3}, 5},
        {"method put refused", "Add", InvokeKind::PropertyPut, {2}, {}, Codes::kMemberNotFound},
        {"property got", "name", InvokeKind::PropertyGet, {}, "probe"},
        {"property called without arguments", "NAME", InvokeKind::Method, {}, "probe"},
        {"property get with an argument", "Name", InvokeKind::PropertyGet, {1}, {}, Codes::kBadParamCount},
        {"read-only property put", "Count", InvokeKind::PropertyPut, {3}, {}, Codes::kMemberNotFound},
        {"handler's own error", "Refuse", InvokeKind::Method, {}, {}, Codes::kInvalidArgument},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh probe per case keeps each row independent of the ones before it.
        Probe probe;
        expectAnswer(invokeByName(probe, c.name, c.kind, c.args), c.answer, c.code, c.argument);
    }
}

TEST(DispatchTable, PropertyPutThenGetOnOneName) {
    Probe probe;
    // Lookup ignores case, so "nAmE" finds the Name property.
    const Result<DispId> id = probe.idOfName("nAmE");
    ASSERT_TRUE(id);
    EXPECT_EQ(id.value(), kName);
    const Value put[] = {42};
    // Name is declared as String, so the integer 42 is stored as the text "42".
    ASSERT_TRUE(probe.invoke(id.value(), InvokeKind::PropertyPut, put));
    EXPECT_EQ(probe.name, "42");
    const Result<Value> got = probe.invoke(id.value(), InvokeKind::PropertyGet, {});
    ASSERT_TRUE(got);
    EXPECT_EQ(got.value(), Value("42"));
    // A put without its value, or with two, changes nothing.
    const Value two[] = {"a", "b"};
    EXPECT_EQ(probe.invoke(id.value(), InvokeKind::PropertyPut, {}).error().code, Codes::kBadParamCount);
    EXPECT_EQ(probe.invoke(id.value(), InvokeKind::PropertyPut, two).error().code, Codes::kBadParamCount);
    EXPECT_EQ(probe.name, "42");
}

TEST(DispatchTable, ReferenceArgumentIsWrittenThroughAndUnknownIdRefused) {
    Probe probe;
    std::int32_t word = 41;
    const Value args[] = {Value::reference(&word)};
    ASSERT_TRUE(probe.invoke(kBump, InvokeKind::Method, args));
    EXPECT_EQ(word, 42);
    // A reference reads as its word where a plain value is wanted.
    const Value refs[] = {Value::reference(&word), 1};
    // The word is 42 after Bump, so Add reads 42 + 1 = 43.
    EXPECT_EQ(probe.invoke(kAdd, InvokeKind::Method, refs).value(), Value(43));

    // No member is registered under 999.
    EXPECT_EQ(probe.invoke(999, InvokeKind::Method, {}).error().code, Codes::kMemberNotFound);
}

TEST(DispatchTable, HandlerExceptionBecomesTheErrorValueThroughInvokeSafely) {
    Probe probe;
    // invokeSafely catches the runtime_error thrown by Fail and reports it as kFail, carrying the
    // exception's message.
    const Result<Value> answer = invokeSafely(probe, kFail, InvokeKind::Method, {});
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().code, Codes::kFail);
    EXPECT_EQ(answer.error().text, "the probe failed on purpose");
}

} // namespace NOL::TEST::DispatchTableTest
