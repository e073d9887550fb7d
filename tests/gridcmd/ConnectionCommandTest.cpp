// The edit of one connection cell over the shared design's TOP (U1 of R with pins A and B, U1.A on N1; FU1 of the
// FUB F; the port IN on N1), through the controller, its history and the database; and how a cell's text reads.

#include "app/NOLNameSuffix.h"
#include "controller/NOLController.h"
#include "gridcmd/NOLConnectionCommand.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "tests/support/ControllerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>
#include <vector>

namespace NOL::TEST::ConnectionCommandTest {

namespace {

using namespace NOLDATALAYER;
using NOL::GRIDCTRL::CNOLConnectionCommand;

// The pins on the net as "owner.pin:direction", sorted.
std::vector<std::string> pinsOn(ControllerFixture& f, const std::string& net) {
    std::vector<std::string> pins;
    const CNOLDsgnObj* signal = f.data.getObject(f.uid(net));
    if (!signal)
        return pins;
    CNOLDsgnObjIters range;
    signal->getConnect(range, CNOLDsgnPin::isType);
    for (auto it = range.first; it != range.last; ++it) {
        if ((*it)->getStateEdit() == CNOLDsgnObj::EDIT_DELETED)
            continue;
        CNOLDsgnSlot::enumSlotType type = CNOLDsgnSlot::SLOT_ANY;
        static_cast<const CNOLDsgnPin*>(*it)->getTypeSlot(type);
        pins.push_back((*it)->getParent()->getName() + "." + (*it)->getName() + ":" + std::to_string(type));
    }
    std::sort(pins.begin(), pins.end());
    return pins;
}

struct SCellCase {
    const char* signal;
    const char* instance;
    std::vector<const char*> edits; // old, new, old, new ...
    bool answer;
    // Pins on the signal afterwards; for the port case the port's direction.
    std::vector<std::string> pins;
    std::vector<std::string> output;
    bool recorded; // the history gained a step
};

class ConnectionCommandTable : public testing::TestWithParam<SCellCase> {
protected:
    ControllerFixture f{true};
};

TEST_P(ConnectionCommandTable, TheDesignFollowsTheCellText) {
    const SCellCase& c = GetParam();
    const std::size_t before = f.history.getUndoSize();
    bool answer = true;
    for (std::size_t i = 0; i + 1 < c.edits.size(); i += 2) {
        CNOLConnectionCommand command(&f.controller, &f.data, &f.output);
        answer = command.apply(f.uid(c.signal), f.uid(c.instance), c.edits[i], c.edits[i + 1]);
    }
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(pinsOn(f, c.signal), c.pins);
    std::vector<std::string> lines;
    for (const std::string& line : f.takeOutput())
        lines.push_back(line.substr(0, line.find("<!#!>")));
    EXPECT_EQ(lines, c.output);
    EXPECT_EQ(f.history.getUndoSize() > before, c.recorded);
    expectDatabaseAgrees(f, "after the cell edit");
}

const std::vector<std::string> none;

INSTANTIATE_TEST_SUITE_P(Cells, ConnectionCommandTable,
                         testing::Values(
                             // The same names in another order and with other separators change nothing.
                             SCellCase{"A", "U1", {"A,B", "B A"}, true, none, none, false},
                             SCellCase{"A", "U1", {"", "B"}, true, {"U1.B:2"}, none, true},
                             SCellCase{"N1", "U1", {"A", ""}, true, none, none, true},
                             // A name written twice where it stood once is connected once more.
                             SCellCase{"A", "U1", {"B", "B B"}, true, {"U1.B:2"}, none, true},
                             SCellCase{"A", "FU1", {"", "IN"}, true, {"FU1.A:1"}, none, true},
                             SCellCase{"A", "FU1", {"", "IN", "IN", "OUT"}, true, {"FU1.A:2"}, none, true},
                             SCellCase{"A", "FU1", {"", "in"}, false, none, {"Error: Bad pin direction"}, false},
                             SCellCase{"A", "FU1", {"", "BH"}, false, none, {"Error: Bad pin direction"}, false},
                             SCellCase{"A", "FU1", {"", "ANY"}, false, none, {"Error: Bad pin direction"}, false},
                             SCellCase{"A", "FU1", {"", "NC"}, false, none, {"Error: Bad pin direction"}, false},
                             // An indexed name or an assignment is nothing this cell connects.
                             SCellCase{"A", "U1", {"", "D[3]"}, true, none, none, false},
                             SCellCase{"A", "U1", {"", "X = 1"}, true, none, none, false},
                             // The reading stops at the first item it cannot use.
                             SCellCase{"A", "U1", {"", "B, D[3], A"}, true, {"U1.B:2"}, none, true}));

// A top block's port keeps its direction: a change is refused by the controller, the same direction is taken.
TEST(ConnectionCommand, APortCellTakesTheFirstDirectionOnlyAndAnswersWithIt) {
    ControllerFixture f(true);
    auto direction = [&] {
        CNOLDsgnSlot::enumSlotType type = CNOLDsgnSlot::SLOT_ANY;
        static_cast<const CNOLDsgnPort*>(f.data.getObject(f.uid("IN")))->getTypeSlot(type);
        return type;
    };
    CNOLConnectionCommand same(&f.controller, &f.data, &f.output);
    EXPECT_TRUE(same.apply(f.uid("IN"), f.uid("U1"), "", "IN OUT"));
    EXPECT_EQ(f.takeOutput(), std::vector<std::string>{});
    CNOLConnectionCommand other(&f.controller, &f.data, &f.output);
    EXPECT_FALSE(other.apply(f.uid("IN"), f.uid("U1"), "", "OUT IN"));
    const std::vector<std::string> refused = f.takeOutput();
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].rfind("Error: (509) [Cannot change direction.Port IN]", 0), 0u) << refused[0];
    EXPECT_EQ(direction(), CNOLDsgnSlot::SLOT_INPUT);
    expectDatabaseAgrees(f, "after the port's cell");

    CNOLConnectionCommand bad(&f.controller, &f.data, &f.output);
    EXPECT_FALSE(bad.apply(f.uid("IN"), f.uid("U1"), "", "ANY"));
    const std::vector<std::string> output = f.takeOutput();
    ASSERT_EQ(output.size(), 1u);
    EXPECT_EQ(output[0].rfind("Error: Bad port direction", 0), 0u);
}

TEST(ConnectionCommand, AFailedDisconnectionConnectsNothing) {
    ControllerFixture f(true);
    const std::size_t before = f.history.getUndoSize();
    CNOLConnectionCommand command(&f.controller, &f.data, &f.output);
    // U1 has no pin Q: its disconnection fails, and B must not be connected after it.
    EXPECT_FALSE(command.apply(f.uid("A"), f.uid("U1"), "Q", "B"));
    EXPECT_TRUE(pinsOn(f, "A").empty());
    EXPECT_FALSE(f.takeOutput().empty());
    EXPECT_EQ(f.history.getUndoSize(), before);
    expectDatabaseAgrees(f, "after the refused edit");
}

TEST(ConnectionCommand, ATextReadsAsItsNames) {
    ControllerFixture f(true);
    CNOLConnectionCommand command(&f.controller, &f.data, &f.output);
    using L = std::list<std::string>;
    EXPECT_EQ(command.readText("D[7:0]"), L{"D[7:0]"});
    EXPECT_EQ(command.readText("D[0:7]"), L{"D[0:7]"});
    EXPECT_EQ(command.readText("D(7:0)"), L{"D(7:0)"});
    EXPECT_EQ(command.readText("01"), L{"1"});
    EXPECT_EQ(command.readText("A;B\tC"), (L{"A", "B", "C"}));
    EXPECT_EQ(command.readText("IN: A"), L{"A"});
    // A reading that stopped early leaves nothing that joins the next text's first name.
    EXPECT_EQ(command.readText("A B[3]"), L{"A"});
    EXPECT_EQ(command.readText("C"), L{"C"});
}

TEST(StripNameSuffix, CutsBeforeTheLastSeparator) {
    using NOL::NOLHELPER::stripNameSuffix;
    EXPECT_EQ(stripNameSuffix("a / b / c"), "a / b");
    EXPECT_EQ(stripNameSuffix("abc"), "abc");
    EXPECT_EQ(stripNameSuffix("a/b"), "a/b");
    EXPECT_EQ(stripNameSuffix(" / x"), "");
}

} // namespace

} // namespace NOL::TEST::ConnectionCommandTest
