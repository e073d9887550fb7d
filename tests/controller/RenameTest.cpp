/*
 * Tests the controller's rename operation on design objects through the OperationHarness table
 * runner, where each OperationRow gives a label, an optional setup, the action, the expected
 * answer and a check run afterwards. The fixture loads bus contents built from an empty list
 * before each test. It adds helpers that create nets or a bus under TOP while the data store is
 * held busy. The rows of the first test run in order against one shared design, so later rows
 * depend on names left by earlier ones, such as the pair renamed to SYS and the G bus whose range
 * keeps changing. The second test checks canRenameObject for each kind of object, then the
 * warnings renameObject gives for a component pin and for an unreadable bus name.
 */
#include "model/NOLBusContents.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnGroup.h"
#include "tests/controller/ConnectTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::TEST::RenameTest {

namespace {

using namespace NOLDATALAYER;
using namespace connect;

// Looks the name up through connectedNamed, keeping only objects for which
// CNOLDsgnDiffPair::isType holds, so a net or bus with the same name is not returned.
CNOLDsgnObj* pair(H& h, const std::string& name) {
    return connectedNamed(h, name, CNOLDsgnDiffPair::isType);
}

// Keeps the argument order, so one vector comparison checks several names together.
std::vector<std::string> namesOf(std::initializer_list<const CNOLDsgnObj*> objects) {
    std::vector<std::string> names;
    for (const CNOLDsgnObj* object : objects)
        names.push_back(object ? object->getName() : "(none)");
    return names;
}

class RenameTest : public ::testing::Test, public OperationHarness {
public:
    // Every test starts from the same bus contents, built from an empty list.
    RenameTest() { data.getBusContents().load(contentsWith({})); }
    // Row lambdas only receive H&, so they cast to RenameTest to reach this wrapper around
    // controller.renameObject.
    bool rename(const CNOLObjectUID& uid, const std::string& name) { return controller.renameObject(uid, name); }
    void nets(const std::vector<std::string>& names) {
        // The data store is held busy for the controller call, as every direct controller call in
        // this file's setups is.
        const CNOLDataBusyGuard busy(&data);
        NOLCTRL::UIDList out;
        // ASSERT_TRUE inside a void helper returns only from this helper on failure, so the
        // calling setup carries on.
        ASSERT_TRUE(controller.createNets(uid("TOP"), names, out));
    }
    void newBus(const std::string& name) {
        const CNOLDataBusyGuard busy(&data);
        CNOLObjectUID out;
        ASSERT_TRUE(controller.createBus(uid("TOP"), name, {}, out));
    }
};

// The renames of each kind with what follows them, each checked against the database's echo, undone and redone.
TEST_F(RenameTest, RenamesCarryTheNameToWhatDependsOnIt) {
    // Rows share one design and run in order: "pair to a bus name" uses SYS, made by the row
    // before it, and the three G rows each start from the range the previous one left.
    const std::vector<OperationRow> rows = {
        {"block to its own name",
         {},
         [](H& h) { return static_cast<RenameTest&>(h).rename(h.uid("FBBLK"), "FBBLK"); },
         true,
         {},
         [](H& h) {
             EXPECT_EQ(h.loaded("FBBLK")->getName(), "FBBLK");
             // The record FB also reads FBBLK, so renaming the block to its own name leaves what
             // depends on it as it was.
             EXPECT_EQ(h.loaded("FB")->getName(), "FBBLK");
         }},
        {"block to another block's name",
         {},
         [](H& h) {
             const bool answer = static_cast<RenameTest&>(h).rename(h.uid("FBBLK"), "CHILD");
             // The row passes only if the rename is refused and exactly this error is printed; the
             // message names the component FBBLK, not the name CHILD that was asked for.
             return saying(h, answer, {"Error: (335) [Component FBBLK] Cannot rename object. " + errorEnd});
         },
         false,
         {},
         [](H& h) { EXPECT_EQ(h.loaded("FBBLK")->getName(), "FBBLK"); }},
        {"FUB to another FUB's name",
         {},
         [](H& h) {
             const bool answer = static_cast<RenameTest&>(h).rename(h.uid("FB1"), "FU1");
             return saying(h, answer, {"Error: (335) [Component FB1] Cannot rename object. " + errorEnd});
         },
         false,
         {},
         {}},
        {"FUB to another FUB's name through the unchecked body of paste",
         {},
         [](H& h) { return h.impl().publicCall([&] { return h.impl().renameObject(h.uid("FB1"), "FU1", false); }); },
         true,
         {},
         [](H& h) { EXPECT_EQ(h.loaded("FB1")->getName(), "FU1"); }},
        {"pair CLK_p / CLK_n to SYS",
         [](H& h) {
             // The setup gives the pair's members lower-case suffixes, so the pair's rename has a
             // _p and _n to carry over.
             const CNOLDataBusyGuard busy(&h.data);
             ASSERT_TRUE(h.controller.renameObject(h.uid("CLK_P"), "CLK_p"));
             ASSERT_TRUE(h.controller.renameObject(h.uid("CLK_N"), "CLK_n"));
         },
         [](H& h) { return static_cast<RenameTest&>(h).rename(uidOf(pair(h, "CLK")), "SYS"); },
         true,
         {},
         [](H& h) {
             // Trace: pair CLK becomes SYS, and its members CLK_p and CLK_n become SYS_p and
             // SYS_n, keeping their suffixes.
             EXPECT_EQ(namesOf({h.loaded("CLK_P"), h.loaded("CLK_N"), pair(h, "SYS")}),
                       (std::vector<std::string>{"SYS_p", "SYS_n", "SYS"}));
         }},
        {"pair to a bus name; pair whose members carry no _p",
         {},
         [](H& h) {
             const bool bus = static_cast<RenameTest&>(h).rename(uidOf(pair(h, "SYS")), "D[0:3]");
             const bool unmarked = static_cast<RenameTest&>(h).rename(uidOf(pair(h, "A;B")), "X");
             // The answers are OR'd, so a success from either rename fails the row; the two errors
             // are expected in call order, the first also flagging the bus-style name D[0:3] as an
             // invalid convention.
             return saying(h, bus || unmarked,
                           {"Error: (516) [Diffpair SYS] Invalid name convention.Cannot rename object. " + errorEnd,
                            "Error: (516) [Diffpair A;B] Cannot rename object. " + errorEnd});
         },
         false,
         {},
         {}},
        {"bus D[0:3] to E[0:3]",
         [](H& h) {
             {
                 // The inner block ends the writer before h.sync() runs, and FW is placed as a
                 // hierarchical component with a 4-wide pin Q.
                 HostWriter host(h);
                 host.place("FW", {{"Q", 4}}, {Quarry::eCompHierarchical});
             }
             h.sync();
             static_cast<RenameTest&>(h).nets({"D0", "D1", "D2", "D3"});
             static_cast<RenameTest&>(h).newBus("D[0:3]");
             const CNOLDataBusyGuard busy(&h.data);
             // Connecting the bus to FW's pin Q gives the rename a pin to carry its new name to.
             ASSERT_TRUE(h.controller.connectSignalToSlot(uidOf(bus(h, "D[0:3]")), uidOf(instance(h, "FW")), "Q"));
         },
         [](H& h) { return static_cast<RenameTest&>(h).rename(uidOf(bus(h, "D[0:3]")), "E[0:3]"); },
         true,
         {},
         [](H& h) {
             ASSERT_NE(bus(h, "E[0:3]"), nullptr);
             // The members D0..D3 are renamed E0..E3 rather than new nets being added, so D0 no
             // longer exists.
             EXPECT_EQ(memberNetsOf(bus(h, "E[0:3]")), (std::vector<std::string>{"E0", "E1", "E2", "E3"}));
             EXPECT_EQ(net(h, "D0"), nullptr);
             // FW's pin now goes by the bus's new name.
             EXPECT_NE(pinOf(h, "FW", "E[0:3]"), nullptr);
         }},
        {"bus to a narrower range",
         [](H& h) {
             static_cast<RenameTest&>(h).nets({"G0", "G1", "G2", "G3"});
             static_cast<RenameTest&>(h).newBus("G[0:3]");
         },
         [](H& h) { return static_cast<RenameTest&>(h).rename(uidOf(bus(h, "G[0:3]")), "G[0:1]"); },
         true,
         {},
         [](H& h) {
             // Narrowing from G[0:3] to G[0:1] keeps G0 and G1 as members.
             EXPECT_EQ(memberNetsOf(bus(h, "G[0:1]")), (std::vector<std::string>{"G0", "G1"}));
             EXPECT_NE(net(h, "G3"), nullptr);
             // G3 stays in the design as a net but is no longer connected to any bus.
             EXPECT_EQ(net(h, "G3")->getCountConnect(CNOLDsgnBus::isType), 0u);
         }},
        {"bus to a wider range: newly listed nets join",
         {},
         [](H& h) { return static_cast<RenameTest&>(h).rename(uidOf(bus(h, "G[0:1]")), "G[0:2]"); },
         true,
         {},
         [](H& h) {
             // G2, still a net after the narrowing, joins again when the range widens to G[0:2].
             EXPECT_EQ(memberNetsOf(bus(h, "G[0:2]")), (std::vector<std::string>{"G0", "G1", "G2"}));
         }},
        {"bus or pair to a name in use; any object to nothing",
         {},
         [](H& h) {
             // Three refusals in one row: a bus to the existing bus name DATA[1:0], the pair SYS
             // to DP, and net N1 to the empty name.
             auto& t = static_cast<RenameTest&>(h);
             const CNOLDsgnObj* g = bus(h, "G[0:2]");
             const bool busTaken = t.rename(uidOf(g), "DATA[1:0]");
             const bool pairTaken = t.rename(uidOf(pair(h, "SYS")), "DP");
             const bool empty = t.rename(h.uid("N1"), "");
             // Only the bus and net errors append naming() of the object; the pair error ends
             // straight in errorEnd.
             return saying(h, busTaken || pairTaken || empty,
                           {"Error: (335) [Object already exists. DATA[1:0]] Cannot rename signal Bus G[0:2]" +
                                naming({g}) + errorEnd,
                            "Error: (335) [Diffpair SYS] Cannot rename object. " + errorEnd,
                            "Error: (516) [Net N1] Invalid name convention.Cannot rename object. " +
                                naming({h.loaded("N1")}) + errorEnd});
         },
         false,
         {},
         {}},
        {"a group takes the name alone",
         {},
         [](H& h) { return static_cast<RenameTest&>(h).rename(h.uid("G1"), "GG"); },
         true,
         {},
         [](H& h) { EXPECT_EQ(h.loaded("G1")->getName(), "GG"); }},
        {"a component takes the name alone",
         {},
         [](H& h) { return static_cast<RenameTest&>(h).rename(h.uid("X1"), "XX"); },
         true,
         {},
         [](H& h) { EXPECT_EQ(h.loaded("X1")->getName(), "XX"); }},
        {"net connected to a port of another name takes the port's name",
         [](H& h) {
             {
                 HostWriter host(h);
                 host.port("PQ", 1);
             }
             h.sync();
             // NQ is created with a name unlike the port's, so connecting it to TOP's port PQ has
             // to rename it.
             static_cast<RenameTest&>(h).nets({"NQ"});
         },
         [](H& h) { return h.controller.connectSignalToSlot(uidOf(net(h, "NQ")), h.uid("TOP"), "PQ"); },
         true,
         {},
         [](H& h) {
             ASSERT_NE(net(h, "PQ"), nullptr);
             // After the connect, the net is found as PQ and the port is connected to it.
             EXPECT_TRUE(port(h, "PQ")->isConnect(net(h, "PQ")->getUID()));
         }},
        {"net on a width-1 FUB pin: pin, definition pin and inner port follow",
         [](H& h) {
             {
                 HostWriter host(h);
                 // Port Y, width 1, is added to the block FBBLK, so FB2's pin Y has an inner port
                 // to follow a rename.
                 host.port("Y", 1, "FBBLK");
             }
             h.sync();
             static_cast<RenameTest&>(h).nets({"NY"});
             const CNOLDataBusyGuard busy(&h.data);
             ASSERT_TRUE(h.controller.connectSignalToSlot(uidOf(net(h, "NY")), h.uid("FB2"), "Y"));
         },
         [](H& h) { return static_cast<RenameTest&>(h).rename(uidOf(net(h, "NY")), "NZ"); },
         true,
         {},
         [](H& h) {
             EXPECT_NE(pinOf(h, "FB2", "NZ"), nullptr);
             EXPECT_NE(findPinByName(&h.data, h.loaded("FB"), "NZ"), nullptr);
             // One rename of NY to NZ reaches three places: FB2's instance pin, the pin of the
             // definition FB and the port inside FBBLK.
             EXPECT_NE(findConnectedPort(&h.data, h.loaded("FBBLK"), "NZ"), nullptr);
         }},
    };
    // Each row runs in list order; see the note on the row list.
    for (const OperationRow& row : rows)
        run(row);
}

TEST_F(RenameTest, CanRenameObjectByKind) {
    {
        HostWriter host(*this);
        // CP gives CHILD, a component's block, a port to use for the "port of a component's block"
        // case.
        host.port("CP", 1, "CHILD");
    }
    sync();
    const CNOLDataBusyGuard busy(&data);
    // The busy guard is taken after sync, and the lookup runs under it.
    const CNOLDsgnObj* childPort = findConnectedPort(&data, loaded("CHILD"), "CP");
    ASSERT_NE(childPort, nullptr);
    const std::vector<std::pair<CNOLObjectUID, bool>> cases = {
        {uid("A"), false},                          // a net in a pair
        {uid("DATA[1]"), false},                    // a net in a bus
        {uid("N1"), true},                          // a free net
        {uid("BP"), false},                         // a bus in a pair
        {uid("DATA[1:0]"), true},                   // a free bus
        {uid("IN"), true},                          // a port of a top block
        {childPort->getUID(), false},               // a port of a component's block
        {pinOf(*this, "FB1", "Y")->getUID(), true}, // a pin of a functional block
        {pinOf(*this, "X1", "CLK")->getUID(), false},
        {uid("X1"), true},
    };
    // The object's name is streamed into the failure message, so a failing case can be told from
    // the others.
    for (const auto& [object, expected] : cases)
        EXPECT_EQ(controller.canRenameObject(object), expected) << data.getObject(object)->getName();
    // canRenameObject prints nothing, whether its answer is true or false.
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
    // A component's pin is not renamed by the rename of pins.
    EXPECT_FALSE(controller.renameObject(pinOf(*this, "X1", "CLK")->getUID(), "C2"));
    // Trying anyway gives a warning naming the pin and not the new name C2.
    EXPECT_EQ(textsOf(takeOutput()), std::vector<std::string>{"Warning: (343) [Pin CLK] Bad object type "});
    // A bus name the interpreter cannot read changes nothing and says why.
    EXPECT_FALSE(controller.renameObject(uid("DATA[1:0]"), "X[3:0"));
    // The warning quotes the refused text X[3:0 just as given, unclosed bracket included.
    EXPECT_EQ(textsOf(takeOutput()),
              std::vector<std::string>{"Warning: (516) [Bus X[3:0] Invalid name convention.Cannot rename object. "});
    // The refusal leaves the bus under its old name.
    EXPECT_EQ(loaded("DATA[1:0]")->getName(), "DATA[1:0]");
}

} // namespace

} // namespace NOL::TEST::RenameTest
