/*
 * Table-driven checks of the ready-made interpreter contexts. Each case parses a text through a
 * fresh interpreter with one context attached, then compares what the context gathered with
 * expected values: the bus kind and width, names with a postfix added or taken out, an indexed
 * name's number, expanded signal lists, savepoint-name fields and number lists. The name expander
 * is driven directly, group by group, with no parsing. A few tests parse twice with one context,
 * because the second result depends on what the first left behind.
 */
#include "interpreter/NOLInterpreter.h"
#include "interpreter/NOLInterpreterContexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace NOL::TEST::ContextsTest {

using namespace NOL::NOLINTERPRETER;

namespace {

using Strings = std::vector<std::string>;

// Parses the text with a default interpreter and the context.
bool parseWith(CNOLInterpreterContext& context, const std::string& text) {
    CNOLInterpreter interpreter;
    // A fresh interpreter per call means the default character sets and no caller patterns. The
    // results live in the context, not in the interpreter.
    interpreter.setContext(&context);
    return interpreter.parse(text);
}

// ---- RecognizeBusType ------------------------------------------------------------------------------------------

struct BusTypeCase {
    const char* text;
    bool parses;
    int kind;
    int from;
    int to;
    // The expected signal count. Pieces of one item multiply and items add: A[1:0]B[3:0] gives 2 ×
    // 4 = 8, A[1:0]B[3:0]C[0:1] gives 2 × 4 × 2 = 16, and DATA[7:0],B[1:0] gives 8 + 2 = 10.
    int width;
    const char* open;
    const char* close;
};

// For a single bus, from and to are the bounds as written: DATA[7:0] gives 7 and 0, DATA(0:7)
// gives 0 and 7. In rows whose parses is false, the other fields are never read.
const BusTypeCase busTypeCases[] = {
    {"", true, 0, 0, 0, 0, "", ""},
    {"A", true, 0, 0, 1, 1, "", ""},
    {"A[3]", true, 0, 0, 1, 1, "", ""},
    {"DATA[7:0]", true, 1, 7, 0, 8, "[", "]"},
    {"DATA(0:7)", true, 1, 0, 7, 8, "(", ")"},
    {"DATA[0:0]", true, 1, 0, 0, 1, "[", "]"},
    {"A,B", true, 2, 0, 2, 2, "", ""},
    {"A B", true, 2, 0, 2, 2, "", ""},
    {"X,DATA[7:0]", true, 2, 0, 1, 9, "", ""},
    {"DATA[7:0],X", true, 1, 0, 9, 9, "[", "]"},
    {"DATA[7:0],X,Y", true, 2, 0, 10, 10, "[", "]"},
    {"DATA[7:0],B[1:0]", true, 1, 7, 0, 10, "", ""},
    {"A[1:0]B[3:0]", true, 1, 1, 0, 8, "", ""},
    {"A[1:0]B[3:0]C[0:1]", true, 1, 1, 0, 16, "", ""},
    // A name piece sets no multiplier, so a bus after an indexed name in one item adds nothing.
    {"A[3]B[1:0]", true, 1, 0, 1, 1, "", ""},
    {"A[1:0]B", true, 0, 0, 3, 3, "[", "]"},
    // Widths stop at the largest int instead of overflowing.
    {"A[0:2147483647]B[0:2147483647]", true, 1, 0, 2147483647, 2147483647, "", ""},
    {"IN: A", false, 0, 0, 0, 0, "", ""},
    {"[7:0]", false, 0, 0, 0, 0, "", ""},
    {"5", false, 0, 0, 0, 0, "", ""},
};

// gtest finds this overload by argument-dependent lookup and uses it to print a failing case as
// its quoted text, rather than as raw struct bytes.
void PrintTo(const BusTypeCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class BusTypeTable : public testing::TestWithParam<BusTypeCase> {};

TEST_P(BusTypeTable, TellsNetBusOrListAndCountsSignals) {
    const BusTypeCase& c = GetParam();
    CNOLInterpreterContextRecognizeBusType context;
    // For a refused text only the parse result is checked. The getters are left alone because the
    // table holds no expectations for them.
    EXPECT_EQ(parseWith(context, c.text), c.parses);
    if (!c.parses)
        return;
    EXPECT_EQ(context.getBusType(), c.kind);
    EXPECT_EQ(context.getFrom(), c.from);
    EXPECT_EQ(context.getTo(), c.to);
    EXPECT_EQ(context.getWidth(), c.width);
    EXPECT_EQ(context.getOpenBracket(), c.open);
    EXPECT_EQ(context.getCloseBracket(), c.close);
}

INSTANTIATE_TEST_SUITE_P(Texts, BusTypeTable, testing::ValuesIn(busTypeCases));

// ---- Postfixes -------------------------------------------------------------------------------------------------

struct PostfixCase {
    // True picks the adding context and false the removing one. Both share the postfix base, so
    // one table drives both directions.
    bool add;
    const char* postfix;
    const char* text;
    bool parses;
    const char* result;
};

// Adding puts the postfix after the base name and before any trailing digits or brackets: D12
// becomes D_n12, A1B1 becomes A1B_n1, and A[3] becomes A_n[3]. Items are rejoined with commas, so
// DATA[7:0];X becomes DATA_n[7:0],X_n.
const PostfixCase postfixCases[] = {
    {true, "_n", "CLK", true, "CLK_n"},
    {true, "_n", "D12", true, "D_n12"},
    {true, "_n", "A[3]", true, "A_n[3]"},
    {true, "_n", "DATA[7:0]", true, "DATA_n[7:0]"},
    {true, "_n", "DATA(0:7)", true, "DATA_n(0:7)"},
    {true, "_n", "CLK1,CLK2", true, "CLK_n1,CLK_n2"},
    {true, "_n", "A1B1", true, "A1B_n1"},
    {true, "_n", "DATA[7:0];X", true, "DATA_n[7:0],X_n"},
    {true, "_n", "A B\tC", true, "A_n,B_n,C_n"},
    {true, "_p", "X_n", true, "X_n_p"},
    {true, "", "CLK12", true, "CLK12"},
    {true, "_n", "", true, ""},
    {true, "_n", "IN: A", false, ""},
    {true, "_n", "[7:0]", false, ""},
    {true, "_n", "KEY=A", false, ""},
    {false, "_n", "CLK_n1,CLK_n2", true, "CLK1,CLK2"},
    {false, "_n", "CLK_n", true, "CLK"},
    {false, "_n", "CLK", true, "CLK"},
    {false, "_n", "D_n12", true, "D12"},
    {false, "_n", "A_n[3]", true, "A[3]"},
    {false, "_n", "D12_n[3]", true, "D12[3]"},
    {false, "_n", "DATA_n[7:0];X_n", true, "DATA[7:0],X"},
    // Only a postfix that ends the base name is taken out: a name that merely holds it keeps it.
    {false, "_n", "A_nB", true, "A_nB"},
    {false, "_n", "A_n_p", true, "A_n_p"},
    {false, "_n", "D_n[3]X", true, "D[3],X"},
    {false, "_n", "_n", true, "_n"},
    {false, "_n", "_n12", true, "_n12"},
    {false, "", "CLK_n", true, "CLK_n"},
    {false, "_n", "IN: A", false, ""},
    {false, "_n", "[7:0]", false, ""},
};

void PrintTo(const PostfixCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class PostfixTable : public testing::TestWithParam<PostfixCase> {};

TEST_P(PostfixTable, PutsThePostfixBeforeDigitsAndBracketsOrTakesItOut) {
    const PostfixCase& c = GetParam();
    CNOLInterpreterContextAddPostfixToName add;
    CNOLInterpreterContextRemPostfixFromName rem;
    // Both objects are built every time. The static_cast gives the conditional a common type,
    // since the two context classes differ.
    CNOLInterpreterContextPostfix& context = c.add ? static_cast<CNOLInterpreterContextPostfix&>(add) : rem;
    context.setPostfix(c.postfix);
    EXPECT_EQ(parseWith(context, c.text), c.parses);
    // The result is checked even when the parse is refused. It must still be empty, because a
    // failed parse leaves an earlier result untouched.
    EXPECT_EQ(context.getResult(), c.result);
}

INSTANTIATE_TEST_SUITE_P(Texts, PostfixTable, testing::ValuesIn(postfixCases));

TEST(Postfix, RemovingUndoesAdding) {
    // Each name is added to and then stripped. The outcome is compared with the same name rebuilt
    // by a context with no postfix set, which gives both sides the same normal form. Names such as
    // A_nB and X_n check that only the appended postfix is removed.
    for (const char* name : {"CLK", "D12", "A1B1", "A_nB", "X_n", "_n", "A[3]", "DATA[7:0]", "CLK_[1:0]_EN"}) {
        CNOLInterpreterContextAddPostfixToName add;
        add.setPostfix("_n");
        ASSERT_TRUE(parseWith(add, name)) << name;
        CNOLInterpreterContextRemPostfixFromName rem;
        rem.setPostfix("_n");
        ASSERT_TRUE(parseWith(rem, add.getResult())) << add.getResult();
        CNOLInterpreterContextAddPostfixToName plain; // the text rebuilt without any postfix
        ASSERT_TRUE(parseWith(plain, name));
        EXPECT_EQ(rem.getResult(), plain.getResult()) << name;
    }
}

TEST(Postfix, FailedParseLeavesTheResultAsItWas) {
    CNOLInterpreterContextAddPostfixToName context;
    context.setPostfix("_n");
    ASSERT_TRUE(parseWith(context, "A"));
    // The parse fails on the direction after B has already been visited. The result still reads
    // A_n, so a context's result is replaced only by a fully successful parse.
    EXPECT_FALSE(parseWith(context, "B,IN: C"));
    EXPECT_EQ(context.getResult(), "A_n");
}

// ---- GetNumberFromBrackets -------------------------------------------------------------------------------------

TEST(NumberFromBrackets, SplitsAnIndexedName) {
    struct {
        const char* text;
        bool parses;
        int number;
        const char* name;
    } const cases[] = {
        {"A[12]", true, 12, "A"}, {"A(7)", true, 7, "A"},     {"A[1],B[2]", true, 2, "B"},
        {"", true, 0, ""},        {"A", false, 0, ""},        {"A[1:0]", false, 0, ""},
        {"5", false, 0, ""},      {"IN: A[1]", false, 0, ""}, {"A[1],B", false, 1, "A"},
    };
    // A[1],B[2] yields 2 and B, so a later indexed name overwrites an earlier one. A[1],B is
    // refused but still holds 1 and A from the item before, which is why the getters are checked
    // after failures too.
    for (const auto& c : cases) {
        CNOLInterpreterContextGetNumberFromBrackets context;
        EXPECT_EQ(parseWith(context, c.text), c.parses) << c.text;
        EXPECT_EQ(context.getNumber(), c.number) << c.text;
        EXPECT_EQ(context.getName(), c.name) << c.text;
    }
}

// ---- Name expander ---------------------------------------------------------------------------------------------

TEST(NameExpander, GivesEveryCombinationFirstGroupSlowest) {
    CNOLNameExpander expander;
    // beginGroup opens a group and addPart adds to the latest one. A name takes one part from each
    // group, in group order.
    expander.beginGroup();
    expander.addPart("A");
    expander.addPart("B");
    expander.beginGroup();
    expander.addPart("1");
    expander.addPart("2");
    Strings out{"kept"};
    // The count is the product of the group sizes: 2 × 2 = 4.
    EXPECT_EQ(expander.getNameCount(), 4u);
    // expand appends after what out already holds, and the first group varies slowest.
    EXPECT_TRUE(expander.expand(out));
    EXPECT_EQ(out, (Strings{"kept", "A1", "A2", "B1", "B2"}));
}

TEST(NameExpander, EmptyGroupCutsEveryName) {
    CNOLNameExpander expander;
    expander.addPart("A"); // opens the first group
    expander.addPart("B");
    expander.beginGroup();
    Strings out;
    // The empty last group makes the product 2 × 0 = 0. expand still succeeds but appends nothing.
    EXPECT_TRUE(expander.expand(out));
    EXPECT_TRUE(out.empty());
}

TEST(NameExpander, NothingWithoutGroupsOrAfterReset) {
    CNOLNameExpander expander;
    Strings out;
    // With no groups, expand succeeds and appends nothing. reset drops both the groups and the
    // parts.
    EXPECT_TRUE(expander.expand(out));
    expander.addPart("A");
    expander.reset();
    EXPECT_EQ(expander.getGroupCount(), 0u);
    EXPECT_TRUE(expander.expand(out));
    EXPECT_TRUE(out.empty());
}

TEST(NameExpander, ThreeGroupsAndASingleOne) {
    CNOLNameExpander expander;
    for (const Strings& group : {Strings{"X", "Y"}, Strings{"_"}, Strings{"0", "1"}}) {
        expander.beginGroup();
        for (const std::string& part : group)
            expander.addPart(part);
    }
    Strings out;
    EXPECT_TRUE(expander.expand(out));
    // The one-part middle group multiplies by 1, so 2 × 1 × 2 = 4 names.
    EXPECT_EQ(out, (Strings{"X_0", "X_1", "Y_0", "Y_1"}));
}

TEST(NameExpander, RefusesMoreNamesThanTheLimitAndAppendsNothing) {
    CNOLNameExpander expander;
    for (int g = 0; g < 3; ++g) {
        expander.beginGroup();
        for (int p = 0; p < 10; ++p)
            expander.addPart(std::to_string(p));
    }
    Strings out;
    // Three groups of ten parts make 10 × 10 × 10 = 1000 names. A limit of 999 refuses and leaves
    // out as it was, while a limit of 1000 lets every name through, so the limit is inclusive.
    EXPECT_FALSE(expander.expand(out, 999));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(expander.expand(out, 1000));
    EXPECT_EQ(out.size(), 1000u);
}

TEST(NameExpander, CountSaturatesInsteadOfOverflowing) {
    CNOLNameExpander expander;
    for (int g = 0; g < 80; ++g) {
        expander.beginGroup();
        for (int p = 0; p < 4; ++p)
            expander.addPart("x");
    }
    // 80 groups of four parts would be 4^80 names, which is past SIZE_MAX. The count stays at
    // SIZE_MAX, and the 2^20 limit therefore refuses.
    EXPECT_EQ(expander.getNameCount(), SIZE_MAX);
    Strings out;
    EXPECT_FALSE(expander.expand(out, 1u << 20));
}

// ---- SignalsInBus ----------------------------------------------------------------------------------------------

struct SignalsCase {
    const char* bracketPair; // null: the default constructor
    const char* text;
    bool parses;
    // The expected expansion, one string per signal in written order: DATA[3:0] gives DATA3 down
    // to DATA0. A lone index such as A[3] stays one unexpanded signal.
    Strings signals;
    // The expected getText result. Items are rejoined with commas and an empty item between two
    // names is dropped (A,,B → A,B), but a leading separator becomes a leading comma (" A" →
    // ",A").
    const char* rebuilt;
    Strings names;
    // True when one item joins more than one piece, whose signals then multiply: A[1:0]B[0:1]
    // gives 2 × 2 = 4 and yields two entries in names.
    bool combined;
};

// In these rows the pairs "()" and "[]" replace the written brackets in signals and text, while
// "{}" and the single "(" leave the brackets as written.
const SignalsCase signalsCases[] = {
    {nullptr,
     "DATA[3:0],CLK",
     true,
     {"DATA3", "DATA2", "DATA1", "DATA0", "CLK"},
     "DATA[3:0],CLK",
     {"DATA[3:0]", "CLK"},
     false},
    {nullptr, "A[1:0]B[0:1]", true, {"A1B0", "A1B1", "A0B0", "A0B1"}, "A[1:0]B[0:1]", {"A[1:0]", "B[0:1]"}, true},
    {nullptr, "CLK_[1:0]_EN", true, {"CLK_1_EN", "CLK_0_EN"}, "CLK_[1:0]_EN", {"CLK_[1:0]", "_EN"}, true},
    {nullptr, "X Y", true, {"X", "Y"}, "X,Y", {"X", "Y"}, false},
    {nullptr, "A,,B", true, {"A", "B"}, "A,B", {"A", "B"}, false},
    {nullptr, " A", true, {"A"}, ",A", {"A"}, false},
    {nullptr, "A[3]", true, {"A[3]"}, "A[3]", {"A[3]"}, false},
    {nullptr, "A<3>", true, {"A<3>"}, "A<3>", {"A<3>"}, false},
    {nullptr, "DATA[0:0]", true, {"DATA0"}, "DATA[0:0]", {"DATA[0:0]"}, false},
    {nullptr, "", true, {}, "", {}, false},
    {"()", "DATA[1:0]", true, {"DATA1", "DATA0"}, "DATA(1:0)", {"DATA(1:0)"}, false},
    {"()", "A[3]", true, {"A(3)"}, "A(3)", {"A(3)"}, false},
    {"[]", "A(3),B(1:0)", true, {"A[3]", "B1", "B0"}, "A[3],B[1:0]", {"A[3]", "B[1:0]"}, false},
    {"{}", "DATA[1:0]", true, {"DATA1", "DATA0"}, "DATA[1:0]", {"DATA[1:0]"}, false},
    {"(", "A[3]", true, {"A[3]"}, "A[3]", {"A[3]"}, false},
    {nullptr, "IN: A", false, {}, "", {}, false},
    {nullptr, "A=B", false, {}, "", {}, false},
};

void PrintTo(const SignalsCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class SignalsTable : public testing::TestWithParam<SignalsCase> {};

TEST_P(SignalsTable, ExpandsMembersInWrittenOrder) {
    const SignalsCase& c = GetParam();
    CNOLInterpreterContextSignalsInBus plain;
    // Both contexts are constructed every time. paired gets an empty string when the row has no
    // pair, and only the one selected next is parsed.
    CNOLInterpreterContextSignalsInBus paired(c.bracketPair ? c.bracketPair : "");
    CNOLInterpreterContextSignalsInBus& context = c.bracketPair ? paired : plain;
    EXPECT_EQ(parseWith(context, c.text), c.parses);
    if (!c.parses)
        return;
    EXPECT_EQ(context.getSignals(), c.signals);
    EXPECT_EQ(context.getText(), c.rebuilt);
    EXPECT_EQ(context.getNames(), c.names);
    EXPECT_EQ(context.hasCombinedGroups(), c.combined);
}

INSTANTIATE_TEST_SUITE_P(Texts, SignalsTable, testing::ValuesIn(signalsCases));

TEST(SignalsInBus, RefusesTextsThatStandForTooManySignals) {
    struct {
        const char* text;
        bool parses;
        std::size_t signals;
    } const cases[] = {
        {"A[0:65535]", true, 65536},          {"A[0:65536]", false, 0},
        {"A[0:2147483647]", false, 0},        {"A[0:255]B[0:255]", true, 65536},
        {"A[0:255]B[0:255]C[0:1]", false, 0}, {"A[0:40000],B[0:40000]", false, 40001},
        {"A[0:65535],B", false, 65536},
    };
    // The cut lies between 65536 signals and 65537. A[0:65535] and A[0:255]B[0:255] (256 × 256)
    // both reach exactly 65536. A refused text can keep what came before the overflow:
    // A[0:40000],B[0:40000] keeps the first 40001 and A[0:65535],B keeps 65536.
    for (const auto& c : cases) {
        CNOLInterpreterContextSignalsInBus context;
        EXPECT_EQ(parseWith(context, c.text), c.parses) << c.text;
        EXPECT_EQ(context.getSignals().size(), c.signals) << c.text;
    }
}

// ---- BackupName ------------------------------------------------------------------------------------------------

// Parses with the character sets savepoint names are read with, under which "=" and "," stay punctuation.
bool parseSavepointName(CNOLInterpreterBackupName& context, const std::string& text) {
    CNOLInterpreter interpreter;
    // These name characters leave out "=" and ",", so those still split keys, values and fields.
    // Space, "-" and ":" join words, so a value with spaces, dashes or colons stays one value.
    interpreter.getCharSets().setNameChars(" /!@#%^&*-_+{}[]|\\:;\"'~\t.<>");
    interpreter.setContext(&context);
    return interpreter.parse(text);
}

TEST(BackupName, ReadsTheFourFields) {
    CNOLInterpreterBackupName context;
    EXPECT_TRUE(parseSavepointName(context, "_savepoint=ZEL,DOC=id5,BACKUP=TOP BLOCK,STAMP=2024-05-01 12:30:00"));
    EXPECT_EQ(context.getSavepoint(), "ZEL");
    EXPECT_EQ(context.getDoc(), "id5");
    EXPECT_EQ(context.getBackup(), "TOP BLOCK");
    EXPECT_EQ(context.getStamp(), "2024-05-01 12:30:00");
}

TEST(BackupName, FillsOnlyTheFieldsGiven) {
    CNOLInterpreterBackupName context;
    // Under the default character sets a lone DOC= field parses, and fields that are not given
    // read as empty strings.
    EXPECT_TRUE(parseWith(context, "DOC=id5"));
    EXPECT_EQ(context.getDoc(), "id5");
    EXPECT_EQ(context.getSavepoint(), "");
    EXPECT_EQ(context.getBackup(), "");
    EXPECT_EQ(context.getStamp(), "");
}

TEST(BackupName, RefusesValuesWithoutKeyAndNumbers) {
    // Refused, in order: a value with no key, a number as the value, an unknown key with a value,
    // two values after one key, a direction and an indexed name.
    for (const char* text : {"id5", "DOC=5", "OTHER=X", "DOC=A,B", "IN: A", "A[3]"}) {
        CNOLInterpreterBackupName context;
        EXPECT_FALSE(parseWith(context, text)) << text;
    }
    CNOLInterpreterBackupName context;
    // An unknown key with no value is accepted, and so is an empty DOC value, which then reads as
    // empty.
    EXPECT_TRUE(parseWith(context, "OTHER=,DOC="));
    EXPECT_EQ(context.getDoc(), "");
}

// ---- GetNumbers ------------------------------------------------------------------------------------------------

TEST(GetNumbers, ReadsNumbersAndRangesWithBothBounds) {
    struct {
        const char* text;
        bool parses;
        std::vector<int> numbers;
    } const cases[] = {
        {"1,3,[5:7]", true, {1, 3, 5, 6, 7}},
        {"[1:4]", true, {1, 2, 3, 4}},
        {"[4:1]", true, {4, 3, 2, 1}},
        {"[3:3]", true, {3}},
        {"7 [2147483646:2147483647]", true, {7, 2147483646, 2147483647}},
        {"", true, {}},
        {"1,A", false, {1}},
        {"A1", false, {}},
        {"B[1:2]", false, {}},
    };
    // Ranges expand in written direction with both ends included, so [4:1] gives 4, 3, 2, 1. A
    // range ending at the largest int must stop without wrapping. For "1,A", the 1 read before the
    // refusal is kept.
    for (const auto& c : cases) {
        CNOLInterpreterContextGetNumbers context;
        EXPECT_EQ(parseWith(context, c.text), c.parses) << c.text;
        EXPECT_EQ(context.getNumbers(), c.numbers) << c.text;
    }
}

TEST(GetNumbers, RefusesTextsThatStandForTooManyNumbers) {
    CNOLInterpreterContextGetNumbers context;
    EXPECT_TRUE(parseWith(context, "[1:65536]"));
    // The first text already stored 65536 numbers and the list carries over between parses, so
    // adding the single 1 would make 65537 and the parse fails.
    EXPECT_FALSE(parseWith(context, "1"));
    CNOLInterpreterContextGetNumbers huge;
    EXPECT_FALSE(parseWith(huge, "[0:2147483647]"));
    // The oversized range leaves the list empty rather than filled up to the limit.
    EXPECT_TRUE(huge.getNumbers().empty());
}

} // namespace

} // namespace NOL::TEST::ContextsTest
