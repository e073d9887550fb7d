/*
 * Tests the interpreter through a recording context that turns each visit into a string, so a
 * parse can be compared with the exact sequence of pieces it yields. A table covers separators,
 * buses, indexed names, ranges, directions, assignments, numbers and refused texts. Single tests
 * cover how a refusal stops the visits, how setContext links context and interpreter, and how
 * caller patterns compile and hand tokens to builders. Each case builds a fresh interpreter,
 * except tests that reparse with one interpreter to show what carries over from a parse or a
 * character-set change.
 */
#include "interpreter/NOLInterpreter.h"
#include "tests/interpreter/RecordingContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace NOL::TEST::InterpreterTest {

using namespace NOL::NOLINTERPRETER;
using NOL::TEST::CRecordingContext;

namespace {

using Visits = std::vector<std::string>;

Visits parseRecorded(const std::string& text, bool& parsed) {
    CNOLInterpreter interpreter;
    CRecordingContext context;
    interpreter.setContext(&context);
    // parsed is an out-parameter, so the visits can be returned even for a refused text, where
    // they must be empty.
    parsed = interpreter.parse(text);
    return context.visits;
}

struct ParseCase {
    const char* text;
    bool parses;
    Visits visits;
};

// A Bus or Range visit lists the lower bound first and adds "reversed" when written high to low,
// so DATA[7:0] and DATA[0:7] differ only by that mark. A word with trailing digits also reports
// them, as in CLK12 with digits 12, and mismatched brackets such as DATA[3) are still read as an
// index.
const ParseCase parseCases[] = {
    // Items and separators.
    {"", true, {"End"}},
    {"A", true, {"Name(A)", "End"}},
    {"A,B", true, {"Name(A)", "Sep(\",\")", "Name(B)", "End"}},
    {"A, B", true, {"Name(A)", "Sep(\",\")", "Sep(\" \")", "Name(B)", "End"}},
    {"  A", true, {"Sep(\" \")", "Name(A)", "End"}},
    {"A;B", true, {"Name(A)", "Sep(\";\")", "Name(B)", "End"}},
    {"A\tB", true, {"Name(A)", "Sep(\"\t\")", "Name(B)", "End"}},
    {"A \t B", true, {"Name(A)", "Sep(\" \")", "Sep(\"\t\")", "Sep(\" \")", "Name(B)", "End"}},
    // Buses, indexed names and ranges.
    {"DATA[7:0]", true, {"Bus(DATA,0,7,reversed,[,])", "End"}},
    {"DATA[0:7]", true, {"Bus(DATA,0,7,[,])", "End"}},
    {"DATA[3:3]", true, {"Bus(DATA,3,3,[,])", "End"}},
    {"DATA(7:0)", true, {"Bus(DATA,0,7,reversed,(,))", "End"}},
    {"DATA[3]", true, {"Indexed(DATA,3,[,])", "End"}},
    {"DATA(3)", true, {"Indexed(DATA,3,(,))", "End"}},
    {"DATA<3>", true, {"Indexed(DATA,3,<,>)", "End"}},
    {"DATA{3}", true, {"Indexed(DATA,3,{,})", "End"}},
    {"DATA[3)", true, {"Indexed(DATA,3,[,))", "End"}},
    {"DATA[007]", true, {"Indexed(DATA,7,[,])", "End"}},
    {"DATA[2147483647]", true, {"Indexed(DATA,2147483647,[,])", "End"}},
    {"[7:0]", true, {"Range(0,7,reversed,[,])", "End"}},
    {"A[1:0]B[3:0]", true, {"Bus(A,0,1,reversed,[,])", "Bus(B,0,3,reversed,[,])", "End"}},
    {"A[3]B", true, {"Indexed(A,3,[,])", "Name(B)", "End"}},
    {"CLK_[1:0]_EN", true, {"Bus(CLK_,0,1,reversed,[,])", "Name(_EN)", "End"}},
    // Directions.
    {"IN: A", true, {"Direction(3)", "Sep(\" \")", "Name(A)", "End"}},
    {"IN:A", true, {"Direction(3)", "Name(A)", "End"}},
    {"(OUT) A", true, {"Direction(4)", "Sep(\" \")", "Name(A)", "End"}},
    {"A :OUT", true, {"Name(A)", "Sep(\" \")", "Direction(4)", "End"}},
    {": OUT", true, {"Direction(4)", "End"}},
    {"in:", true, {"Direction(0)", "End"}},
    {"(A)", true, {"Direction(0)", "End"}},
    {"A:B:", true, {"Direction(0)", "Direction(0)", "End"}},
    {"ANALOG:", true, {"Direction(2)", "End"}},
    {"TRI:", true, {"Direction(5)", "End"}},
    {"BI:", true, {"Direction(6)", "End"}},
    {"OCL:", true, {"Direction(7)", "End"}},
    {"OEM:", true, {"Direction(8)", "End"}},
    {"IN: RESET, START",
     true,
     {"Direction(3)", "Sep(\" \")", "Name(RESET)", "Sep(\",\")", "Sep(\" \")", "Name(START)", "End"}},
    // Assignments.
    {"KEY = value", true, {"Assign(KEY)", "Sep(\" \")", "Name(value)", "End"}},
    {"KEY=value", true, {"Assign(KEY)", "Name(value)", "End"}},
    {"KEY=", true, {"Assign(KEY)", "End"}},
    {"KEY,=", true, {"Assign(KEY)", "End"}}, // any separator stands for the optional one
    // "+" belongs to the word, so this is a plain assignment to "A+".
    {"A+=B", true, {"Assign(A+)", "Name(B)", "End"}},
    // Numbers and words.
    {"5", true, {"Number(5)", "End"}},
    {"007", true, {"Number(7)", "End"}},
    {"5A", true, {"Name(5A)", "End"}},
    {"-5", true, {"Name(-5 digits 5)", "End"}},
    {"CLK-", true, {"Name(CLK-)", "End"}},
    {"D.0", true, {"Name(D.0 digits 0)", "End"}},
    {"CLK12", true, {"Name(CLK12 digits 12)", "End"}},
    {"CLK12,X", true, {"Name(CLK12 digits 12)", "Sep(\",\")", "Name(X)", "End"}},
    {"1,3,[5:7]", true, {"Number(1)", "Sep(\",\")", "Number(3)", "Sep(\",\")", "Range(5,7,[,])", "End"}},
    // Bytes above 127 are letters, so a UTF-8 name stays one word.
    {"\xC3\x84"
     "1",
     true,
     {"Name(\xC3\x84"
      "1 digits 1)",
      "End"}},
    // Refused: nothing is visited.
    {"DATA[3:", false, {}},
    {"[", false, {}},
    {"A]", false, {}},
    {"=A", false, {}},
    {"A[x]", false, {}},
    {"A[3", false, {}},
    {"[3]", false, {}},
    {"A[1:2:3]", false, {}},
    {"A[3 ]", false, {}},
    {"A[,]", false, {}},
    // A number too large for an int matches no pattern.
    {"DATA[99999999999]", false, {}},
    {"2147483648", false, {}},
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ParseTable : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseTable, VisitsThePiecesInTextOrder) {
    const ParseCase& c = GetParam();
    bool parsed = false;
    const Visits visits = parseRecorded(c.text, parsed);
    EXPECT_EQ(parsed, c.parses);
    EXPECT_EQ(visits, c.visits);
}

INSTANTIATE_TEST_SUITE_P(EdgeList, ParseTable, testing::ValuesIn(parseCases));

TEST(Interpreter, EmbeddedNulIsPunctuationThatNoPatternTakes) {
    bool parsed = true;
    // The string is built with an explicit length of 3, so the NUL byte stays in the text. The
    // whole text is refused without any visit.
    EXPECT_TRUE(parseRecorded(std::string("A\0B", 3), parsed).empty());
    EXPECT_FALSE(parsed);
}

// Accepts names only, so markers are refused too.
class CNamesOnly : public CNOLInterpreterContext {
public:
    std::vector<std::string> names;
    using CNOLInterpreterContext::acceptParserObject;
    // Only the name overload is overridden. The using declaration keeps the base overloads
    // visible, and the next test shows those refuse.
    bool acceptParserObject(const CNOLParser_Name& name) override {
        names.push_back(name.getName());
        return true;
    }
};

TEST(Interpreter, UnlistedKindIsRefusedByTheDefaultVisit) {
    CNOLInterpreter interpreter;
    CNamesOnly context;
    interpreter.setContext(&context);
    // DATA[3] becomes an indexed name, which the base visit refuses. The parse fails and no name
    // is recorded.
    EXPECT_FALSE(interpreter.parse("DATA[3]"));
    EXPECT_TRUE(context.names.empty());
}

TEST(Interpreter, RefusalStopsTheVisitsAndKeepsThoseBefore) {
    CNOLInterpreter interpreter;
    CRecordingContext context;
    // With refuseAt set to 2, the recorder keeps Name(B), its visit at index 2, and then refuses
    // it. Nothing after it is visited, not even End.
    context.refuseAt = 2;
    interpreter.setContext(&context);
    EXPECT_FALSE(interpreter.parse("A,B,C"));
    EXPECT_EQ(context.visits, (Visits{"Name(A)", "Sep(\",\")", "Name(B)"}));
}

TEST(Interpreter, SetContextGivesTheContextItsInterpreter) {
    CNOLInterpreter interpreter;
    CRecordingContext context;
    EXPECT_EQ(context.getInterpreter(), nullptr);
    interpreter.setContext(&context);
    EXPECT_EQ(context.getInterpreter(), &interpreter);
    EXPECT_EQ(interpreter.getContext(), &context);
}

TEST(Interpreter, EachParseStartsFromAFreshTokenList) {
    CNOLInterpreter interpreter;
    CRecordingContext first;
    interpreter.setContext(&first);
    EXPECT_TRUE(interpreter.parse("A,B"));
    EXPECT_FALSE(interpreter.parse("[")); // a failed match leaves nothing behind
    CRecordingContext second;
    interpreter.setContext(&second);
    EXPECT_TRUE(interpreter.parse("C"));
    // The first context holds only its successful parse, so the refused parse in between visited
    // it with nothing.
    EXPECT_EQ(first.visits, (Visits{"Name(A)", "Sep(\",\")", "Name(B)", "End"}));
    EXPECT_EQ(second.visits, (Visits{"Name(C)", "End"}));
}

// ---- Patterns of callers ---------------------------------------------------------------------------------------

TEST(Interpreter, PatternsWithUnknownOrMalformedDirectivesAreRefused) {
    // An empty pattern and %x compile. A lone or trailing %, %%, a digit or colon after %, %q,
    // %ss, and %w followed by + all fail.
    const char* refused[] = {"%s%w+=", "%s%w-=", "%q", "%", "%s%", "%5", "%%", "%w+", "%:", "%ss", "%S%s%W"};
    for (const char* pattern : refused) {
        CNOLInterpreter interpreter;
        EXPECT_FALSE(interpreter.addPattern(pattern, &CNOLParser_Name::build)) << pattern;
    }
    const char* accepted[] = {"%s:%i", "%x", "%i:%i:%s", "%s%S%s", "NAME=%i", ""};
    for (const char* pattern : accepted) {
        CNOLInterpreter interpreter;
        EXPECT_TRUE(interpreter.addPattern(pattern, &CNOLParser_Name::build)) << pattern;
    }
}

TEST(Interpreter, CallerPatternIsTriedAfterTheBuiltInOnes) {
    CNOLInterpreter interpreter;
    ASSERT_TRUE(interpreter.addPattern("%i:%i:%s", &CNOLParser_Name::build));
    CRecordingContext context;
    interpreter.setContext(&context);
    // The whole text becomes one Name built from the first token the caller's pattern hands over,
    // 12. This shows that pattern, not a built-in one, took the text.
    EXPECT_TRUE(interpreter.parse("12:30:X"));
    EXPECT_EQ(context.visits, (Visits{"Name(12 digits 12)", "End"}));
}

TEST(Interpreter, NameCharacterAfterDirectiveStopsCompiling) {
    CNOLInterpreter interpreter;
    // With ":" a name character, the literal colon after %i cannot stand apart from the directive,
    // so addPattern fails.
    interpreter.getCharSets().setNameChars(":");
    EXPECT_FALSE(interpreter.addPattern("%i:%i:%s", &CNOLParser_Name::build));
}

TEST(Interpreter, LabelMacroPatternHandsItsWordAsAName) {
    CNOLInterpreter interpreter;
    // This set makes space part of words while "$", "(" and ")" stay punctuation, so %s takes REF
    // DES whole.
    interpreter.getCharSets().setNameChars(" \t\"@/!#%^&*-_+{}[]|\\:;'~.<>");
    interpreter.getCharSets().setExtraChars("");
    ASSERT_TRUE(interpreter.addPattern("$(%s)", &CNOLParser_Name::build));
    CRecordingContext context;
    interpreter.setContext(&context);
    EXPECT_TRUE(interpreter.parse("$(REF DES)"));
    EXPECT_EQ(context.visits, (Visits{"Name(REF DES)", "End"}));
}

TEST(Interpreter, OptionalSeparatorAtThePatternEndNeedsASeparator) {
    CNOLInterpreter interpreter;
    ASSERT_TRUE(interpreter.addPattern("=%s%w", &CNOLParser_Name::build));
    CRecordingContext context;
    interpreter.setContext(&context);
    // A %w at the end of a pattern needs at least one separator: "=A" fails and "=A " passes. The
    // separator itself produces no visit.
    EXPECT_FALSE(interpreter.parse("=A"));
    EXPECT_TRUE(interpreter.parse("=A "));
    EXPECT_EQ(context.visits, (Visits{"Name(A)", "End"}));
}

// Captures what a builder is handed.
std::vector<std::string> builderInput;

// Records each token's text in order, then builds a name from the tokens, so patterns using this
// builder still yield a Name visit.
CNOLParserObjectPtr spyBuilder(const CNOLInterpreterTokens& tokens) {
    // Cleared on each call, so builderInput holds only the most recent build.
    builderInput.clear();
    for (const CNOLInterpreterToken& token : tokens)
        builderInput.push_back(token.getText());
    return CNOLParser_Name::build(tokens);
}

TEST(Interpreter, BuilderGetsWordsAndNumbersThenBracketPunctuation) {
    CNOLInterpreter interpreter;
    // The builder receives words and numbers in order, then the bracket tokens matched by %B and
    // %E, so BUS=<1:4> arrives as BUS, 1, 4, < and >.
    ASSERT_TRUE(interpreter.addPattern("%s=%B%i:%i%E", &spyBuilder));
    CRecordingContext context;
    interpreter.setContext(&context);
    ASSERT_TRUE(interpreter.parse("BUS=<1:4>"));
    // ":" is literal punctuation of the pattern, not a range directive, so the builder does not get it.
    EXPECT_EQ(builderInput, (std::vector<std::string>{"BUS", "1", "4", "<", ">"}));
}

TEST(Interpreter, RangePunctuationDirectiveTakesColonDashAndDots) {
    CNOLInterpreter interpreter;
    interpreter.getCharSets().setNameChars("_"); // so "-" and "." are punctuation
    ASSERT_TRUE(interpreter.addPattern("%s%B%i%S%i%E", &spyBuilder));
    CRecordingContext context;
    interpreter.setContext(&context);
    // %S takes ".." or "-" as one range-mark token, handed to the builder between the brackets.
    // "..." is no mark, so that text fails.
    const std::pair<const char*, const char*> cases[] = {{"A<1..4>", ".."}, {"A<1-4>", "-"}, {"A<1...4>", nullptr}};
    for (const auto& [text, mark] : cases) {
        builderInput.clear();
        EXPECT_EQ(interpreter.parse(text), mark != nullptr) << text;
        if (mark) {
            EXPECT_EQ(builderInput, (std::vector<std::string>{"A", "1", "4", "<", mark, ">"})) << text;
        }
    }
}

// A caller's range pattern whose tokens carry the range mark gives the range builders the two bounds and three
// punctuation tokens: read as written. Tokens that do not hold exactly two bounds and a mark between the brackets
// are refused, never read as 0:0.
TEST(Interpreter, CallersRangePatternsAreReadAsWrittenOrRefused) {
    struct Case {
        const char* pattern;
        CNOLParserBuilder builder;
        const char* text;
        Visits expected; // empty: refused
    };
    // %S, a literal "-" and a literal ".." all act as range marks. Every accepted case gives the
    // lower bound first and adds "reversed" for high-to-low bounds, whichever mark was used.
    const Case cases[] = {
        {"%B%i%S%i%E", &CNOLParser_Range::build, "[7-0]", {"Range(0,7,reversed,[,])", "End"}},
        {"%B%i%S%i%E", &CNOLParser_Range::build, "[7:0]", {"Range(0,7,reversed,[,])", "End"}},
        {"%B%i%S%i%E", &CNOLParser_Range::build, "<2..5>", {"Range(2,5,<,>)", "End"}},
        {"%s%B%i%S%i%E", &CNOLParser_Bus::build, "DATA[7-0]", {"Bus(DATA,0,7,reversed,[,])", "End"}},
        {"%s%B%i%S%i%E", &CNOLParser_Bus::build, "A[7:0]", {"Bus(A,0,7,reversed,[,])", "End"}},
        {"%s%B%i%S%i%E", &CNOLParser_Bus::build, "A[7..0]", {"Bus(A,0,7,reversed,[,])", "End"}},
        {"%B%i-%i%E", &CNOLParser_Range::build, "[7-0]", {"Range(0,7,reversed,[,])", "End"}},
        {"%s%B%i..%i%E", &CNOLParser_Bus::build, "A[7..0]", {"Bus(A,0,7,reversed,[,])", "End"}},
        // One bound, three bounds, a word for a bound: no two bounds to read.
        {"%B%i%S%E", &CNOLParser_Range::build, "[7-]", {}},
        {"%s%B%i%S%i%S%i%E", &CNOLParser_Bus::build, "A[7-0-3]", {}},
        {"%s%B%i%S%s%E", &CNOLParser_Bus::build, "A[7-X]", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " on " + c.text);
        CNOLInterpreter interpreter;
        interpreter.getCharSets().setNameChars("_"); // so "-" and "." are punctuation
        ASSERT_TRUE(interpreter.addPattern(c.pattern, c.builder));
        CRecordingContext context;
        interpreter.setContext(&context);
        // A refused parse only has to fail. Its visits are not compared.
        EXPECT_EQ(interpreter.parse(c.text), !c.expected.empty());
        if (!c.expected.empty()) {
            EXPECT_EQ(context.visits, c.expected);
        }
    }
}

TEST(Interpreter, BracketsThatMakeNoPairAreRefusedWithoutAVisit) {
    // The indexed-name builder given a stretch without brackets builds an indexed name with none.
    CNOLInterpreter interpreter;
    ASSERT_TRUE(interpreter.addPattern("%s:%i", &CNOLParser_NameWithBrackets::build));
    CRecordingContext context;
    interpreter.setContext(&context);
    EXPECT_FALSE(interpreter.parse("A:5"));
    EXPECT_TRUE(context.visits.empty());
}

TEST(Interpreter, BuilderThatBuildsNothingRefusesTheText) {
    CNOLInterpreter interpreter;
    // A builder returning an empty pointer turns a matching pattern into a refusal of the whole
    // text.
    ASSERT_TRUE(interpreter.addPattern("%s:%i", [](const CNOLInterpreterTokens&) { return CNOLParserObjectPtr(); }));
    CRecordingContext context;
    interpreter.setContext(&context);
    EXPECT_FALSE(interpreter.parse("A:5"));
    EXPECT_TRUE(context.visits.empty());
}

TEST(Interpreter, NameCharacterChangeAppliesToLaterParses) {
    CNOLInterpreter interpreter;
    CRecordingContext context;
    interpreter.setContext(&context);
    EXPECT_TRUE(interpreter.parse("A-B"));
    // setNameChars replaces the word characters, so "-" now splits A-B and the text is refused.
    // The context keeps only the first parse's visits.
    interpreter.getCharSets().setNameChars("_");
    EXPECT_FALSE(interpreter.parse("A-B"));
    EXPECT_EQ(context.visits, (Visits{"Name(A-B)", "End"}));
}

} // namespace

} // namespace NOL::TEST::InterpreterTest
