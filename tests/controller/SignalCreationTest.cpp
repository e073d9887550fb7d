/*
 * Tests net and bus creation through the controller on block TOP, over a bus-contents table that
 * the fixture loads with two extra entries. Table rows run through the operation harness and share
 * one model, so later rows see what earlier ones made. Direct tests cover several cases: nets
 * joining a bus when the table is reloaded between calls, refused names leaving the model
 * untouched, a refusal inside a caller's transaction, blocks from other editors, and the name
 * check of canCreateNet. Output lines are compared either whole or, through withTexts and textsOf,
 * without their path fields.
 */
#include "model/NOLBusContents.h"
#include "model/NOLDsgnBlock.h"
#include "tests/controller/SignalTestSupport.h"
#include "tests/support/OperationHarness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::TEST::SignalCreationTest {

namespace {

using namespace NOLDATALAYER;
using H = OperationHarness;

// Everything from this separator on is the path and severity part of an output line, which textsOf
// cuts away.
const std::string sep = "<!#!>";
const std::string warningEnd = sep + "<severity>2</severity>";
// The severity tail of an error line, appended by invalidName so its result can be compared with
// raw output.
const std::string errorEnd = sep + "<severity>3</severity>";

// Builds the whole expected line, tail included, because the refusals below are compared
// untrimmed; for example, label "Net " and text "A,B" give "[Net A,B]", and an empty text gives
// "[Net ]".
std::string invalidName(const std::string& label, const std::string& text) {
    return "Error: (505) [" + label + text + "] Invalid name convention.Object cannot be created. " + errorEnd;
}

// Runs the operation and compares what it wrote, path fields left out; the harness then finds the pane empty.
bool withTexts(H& h, const std::function<bool()>& operation, const std::vector<std::string>& expected) {
    // The operation runs before the output is taken, so the comparison sees only what this
    // operation wrote.
    const bool answer = operation();
    EXPECT_EQ(textsOf(h.takeOutput()), expected);
    return answer;
}

CNOLDsgnObj* net(H& h, const std::string& name) {
    return connectedNamed(h, name, CNOLDsgnNet::isType);
}

CNOLDsgnObj* bus(H& h, const std::string& name) {
    return connectedNamed(h, name, CNOLDsgnBus::isType);
}

class SignalCreationTest : public ::testing::Test, public OperationHarness {
public:
    // D[7:0] is listed as a range that names D7 to D0, and Q[1:0] as the explicit list Q1,Q0;
    // later rows rely on both entries.
    SignalCreationTest() { data.getBusContents().load(contentsWith({{"D[7:0]", "D[7:0]"}, {"Q[1:0]", "Q1,Q0"}})); }
    CNOLObjectUID top() { return uid("TOP"); }
};

// Creation through the harness: every row is checked against the database's echo, undone and redone.
TEST_F(SignalCreationTest, NetsAndBusesAreCreatedOnceAndJoinTheBusesThatListThem) {
    // These are static so that the row lambdas, which capture nothing, can reach them; they carry
    // identities from a row's operation to its check.
    static CNOLObjectUID first;
    static CNOLObjectUID out;
    static NOLCTRL::UIDList outs;
    const std::vector<OperationRow> rows = {
        {"a new net, then the same name again",
         {},
         [](H& h) {
             // The first call creates CLK and stores its identity in first; the second call still
             // answers true, reports 335, and hands back the same identity in out.
             EXPECT_TRUE(h.controller.createNet(h.uid("TOP"), "CLK", first));
             return withTexts(h, [&] { return h.controller.createNet(h.uid("TOP"), "CLK", out); },
                              {"(335) [Object already exists. ] Net CLK"});
         },
         true,
         {},
         [](H& h) {
             ASSERT_NE(net(h, "CLK"), nullptr);
             EXPECT_EQ(net(h, "CLK")->getUID(), first);
             EXPECT_EQ(out, first);
             // The new net belongs to TOP itself.
             EXPECT_EQ(net(h, "CLK")->getParent(), h.loaded("TOP"));
         }},
        {"a net that a bus's contents list joins the bus",
         [](H& h) {
             CNOLObjectUID made;
             // The bus must exist before D3 is made, so that creating the net is what adds it to
             // the bus.
             ASSERT_TRUE(h.controller.createBus(h.uid("TOP"), "D[7:0]", {}, made));
         },
         [](H& h) {
             // D3 is one of the names that D[7:0] expands to in the table, so the new net joins
             // the bus and the call reports a line with code 0.
             return withTexts(h, [&] { return h.controller.createNet(h.uid("TOP"), "D3", out); },
                              {"(0) [Net added to bus.] Net D3"});
         },
         true,
         {},
         [](H& h) { EXPECT_EQ(memberNetsOf(bus(h, "D[7:0]")), std::vector<std::string>{"D3"}); }},
        {"several nets: a name that exists is reused, the listed ones join together",
         {},
         [](H& h) {
             return withTexts(h,
                              [&] {
                                  // A already exists and is reused with a 335 report, while D5 and
                                  // D4 are new and join D[7:0].
                                  return h.controller.createNets(h.uid("TOP"), {"A", "D5", "D4"}, outs);
                              },
                              {"(335) [Object already exists. ] Net A"});
         },
         true,
         {},
         [](H& h) {
             // outs follows the order of the requested names, so outs[0] is the existing A.
             ASSERT_EQ(outs.size(), 3u);
             EXPECT_EQ(outs[0], h.uid("A"));
             EXPECT_EQ(outs[1], net(h, "D5")->getUID());
             // D3 is still there from the earlier row, so all three listed nets end up sorted on
             // the bus.
             EXPECT_EQ(memberNetsOf(bus(h, "D[7:0]")), (std::vector<std::string>{"D3", "D4", "D5"}));
             EXPECT_EQ(memberNetsOf(h.loaded("A")), std::vector<std::string>());
         }},
        {"an indexed name is one net",
         {},
         [](H& h) { return h.controller.createNet(h.uid("TOP"), "A[3]", out); },
         true,
         {},
         [](H& h) { EXPECT_NE(net(h, "A[3]"), nullptr); }},
        {"a bus, then the same bus again",
         {},
         [](H& h) {
             EXPECT_TRUE(h.controller.createBus(h.uid("TOP"), "DATA[7:0]", {}, first));
             // The expected text has two spaces after "Bus", exactly as the controller writes it.
             return withTexts(h, [&] { return h.controller.createBus(h.uid("TOP"), "DATA[7:0]", {}, out); },
                              {"(335) [Object already exists. ] Bus  DATA[7:0]"});
         },
         true,
         {},
         [](H& h) {
             EXPECT_EQ(bus(h, "DATA[7:0]")->getUID(), first);
             EXPECT_EQ(out, first);
         }},
        {"a new bus takes the nets of the block its members name, and no others",
         [](H& h) {
             NOLCTRL::UIDList made;
             // E2 is created as well, but the range 1..0 names only E0 and E1, so E2 must stay off
             // the new bus.
             ASSERT_TRUE(h.controller.createNets(h.uid("TOP"), {"E0", "E1", "E2"}, made));
         },
         [](H& h) { return h.controller.createBus(h.uid("TOP"), "E[1:0]", {}, out); },
         true,
         {},
         [](H& h) {
             EXPECT_EQ(memberNetsOf(bus(h, "E[1:0]")), (std::vector<std::string>{"E0", "E1"}));
             // The block's existing DATA[1:0] keeps exactly its own two nets, so creating E[1:0]
             // pulls nothing from it.
             EXPECT_EQ(memberNetsOf(h.loaded("DATA[1:0]")), (std::vector<std::string>{"DATA[0]", "DATA[1]"}));
         }},
        {"explicit members for a bus the contents define",
         {},
         [](H& h) {
             // Q[1:0] already has a member list in the table, so giving members explicitly is
             // refused with 507, the call answers false, and no bus is made.
             return withTexts(h, [&] { return h.controller.createBus(h.uid("TOP"), "Q[1:0]", {"Q1"}, out); },
                              {"Error: (507) [Bus with specify name exists in bus contents.] Bus Q[1:0]"});
         },
         false,
         {},
         [](H& h) { EXPECT_EQ(bus(h, "Q[1:0]"), nullptr); }},
        {"an unbalanced bracket",
         {},
         [](H& h) {
             // A bracket that is never closed is refused with a warning line, and nothing is
             // created.
             return withTexts(h, [&] { return h.controller.createBus(h.uid("TOP"), "X[3:0", {}, out); },
                              {"Warning: (505) [Bus X[3:0] Invalid name convention.Object cannot be created. "});
         },
         false,
         {},
         {}},
    };
    // The rows run in order over one model, so the state they leave behind accumulates from row to
    // row.
    for (const OperationRow& row : rows)
        run(row);
}

// createNets asks a bus whose member list is the table's by the list: a list read before the call, and one read for
// the first time during its walk (after the table is loaded again), must both bring their nets in.
TEST_F(SignalCreationTest, NetsJoinTheBusesWhoseContentsListThemAcrossCallsAndLoadsOfTheTable) {
    CNOLObjectUID made;
    // The bus is created while the table still lists D[7:0] as a range, so D6 joins through that
    // range.
    ASSERT_TRUE(controller.createBus(top(), "D[7:0]", {}, made));
    NOLCTRL::UIDList outs;
    ASSERT_TRUE(controller.createNets(top(), {"X", "D6"}, outs));
    {
        // The echo of the calls before may be applied meanwhile, and reads the table.
        const NOLDATALAYER::CNOLDataBusyGuard busy(&data);
        // The reloaded list adds DX, a name the range cannot produce, so DX can join only if the
        // new list is read.
        data.getBusContents().load(contentsWith({{"D[7:0]", "D7,D6,D5,D4,D3,D2,D1,D0,DX"}, {"Q[1:0]", "Q1,Q0"}}));
    }
    // Y is listed nowhere and stays a plain net, while DX joins through the reloaded list.
    ASSERT_TRUE(controller.createNets(top(), {"Y", "DX"}, outs));
    ASSERT_TRUE(controller.createNets(top(), {"D5"}, outs));
    // Read once the echo is in, and while none is being applied.
    sync();
    const NOLDATALAYER::CNOLDataBusyGuard busy(&data);
    // Only D5, D6 and DX were created among the listed names, so these three are the whole
    // membership.
    EXPECT_EQ(memberNetsOf(bus(*this, "D[7:0]")), (std::vector<std::string>{"D5", "D6", "DX"}));
}

TEST_F(SignalCreationTest, NamesThatAreNotOnePlainNameAreRefusedBeforeAnythingChanges) {
    const ModelState start = modelOf(data);
    // The names cover an empty string, a list, a range, a trailing '=' and an embedded space; each
    // is more than, or other than, one plain name.
    for (const std::string name : {"", "A,B", "D[3:0]", "X=", "A B"}) {
        SCOPED_TRACE(name);
        CNOLObjectUID out;
        EXPECT_FALSE(controller.createNet(top(), name, out));
        EXPECT_EQ(takeOutput(), std::vector<std::string>{invalidName("Net ", name)});
        NOLCTRL::UIDList outs;
        // A batch containing one bad name is refused whole, and FINE is not created either, as the
        // model comparison below confirms.
        EXPECT_FALSE(controller.createNets(top(), {"FINE", name}, outs));
        EXPECT_EQ(takeOutput(), std::vector<std::string>{invalidName("Net ", name)});
        EXPECT_EQ(differences(modelOf(data), start), "");
    }
    // Nothing reached the history, so there is nothing to undo.
    EXPECT_FALSE(history.canUndo());
    expectDatabaseAgrees(*this, "after the refusals");
}

TEST_F(SignalCreationTest, ABusRefusedForItsContentsLeavesNothingInsideACallersTransaction) {
    ASSERT_TRUE(controller.beginTransaction());
    CNOLObjectUID out;
    // The refusal happens inside the open transaction, and the commit afterwards must still
    // succeed.
    EXPECT_FALSE(controller.createBus(top(), "Q[1:0]", {"Q0"}, out));
    ASSERT_TRUE(controller.commitTransaction());
    // Output is read only after the commit, so any lines written while committing would show up
    // here too.
    EXPECT_EQ(textsOf(takeOutput()),
              std::vector<std::string>{"Error: (507) [Bus with specify name exists in bus contents.] Bus Q[1:0]"});
    EXPECT_EQ(bus(*this, "Q[1:0]"), nullptr);
    expectDatabaseAgrees(*this, "after the refusal");
}

TEST_F(SignalCreationTest, BlocksOfOtherEditorsAreRefusedWithOneWarning) {
    CNOLObjectUID drawn;
    ASSERT_TRUE(data.openTopBlock(idx.at("DRAWN"), drawn));
    CNOLObjectUID readOnly;
    ASSERT_TRUE(data.openTopBlock(idx.at("RO"), readOnly));
    // Clears the lines written while the two blocks were opened, so each call below is checked on
    // its own output.
    takeOutput();
    const ModelState start = modelOf(data);
    for (const CNOLObjectUID& block : {drawn, readOnly}) {
        // The warning names the block and ends with a trailing space; every call is expected to
        // write exactly this one line.
        const std::string warning = "Warning: (343) [Block " + data.getObject(block)->getName() + "] Bad object type ";
        CNOLObjectUID out;
        NOLCTRL::UIDList outs;
        const std::vector<std::function<bool()>> calls = {
            [&] { return controller.createNet(block, "N", out); },
            [&] { return controller.createNets(block, {"N"}, outs); },
            [&] { return controller.createBus(block, "B[1:0]", {}, out); },
            [&] { return controller.executeAddNetCommand("N", block); },
            [&] { return controller.executeAddBusCommand("B[1:0]", block); },
        };
        for (const auto& call : calls) {
            // None of the five entry points creates anything in either block, so the model stays
            // equal to start.
            EXPECT_FALSE(call());
            EXPECT_EQ(textsOf(takeOutput()), std::vector<std::string>{warning});
        }
    }
    EXPECT_EQ(differences(modelOf(data), start), "");
}

TEST_F(SignalCreationTest, CanCreateNetComparesTheNamesOfTheObjectsNets) {
    // CLK_P is refused while CLK_p, which differs only in case, is allowed, so the name comparison
    // is case-sensitive.
    EXPECT_FALSE(controller.canCreateNet(top(), "CLK_P"));
    EXPECT_TRUE(controller.canCreateNet(top(), "CLK_p"));
    EXPECT_TRUE(controller.canCreateNet(top(), "NEW"));
    // canCreateNet only answers and writes no output.
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
}

} // namespace

} // namespace NOL::TEST::SignalCreationTest
