/*
 * Tests how nets join and leave a bus: adding and removing them by name, ripping a member, and
 * renames that move a net into or out of a bus's member list as the bus contents table gives it.
 * The fixture loads a table in which D[3:0] has the members D[3:0], makes bus D[3:0] on TOP and
 * nets Z, D2 and E, so D2 is a member from the start. The helpers find live nets and buses by
 * name, compare output texts and rename through the implementation's public call. One test runs
 * rows through the harness; the others first apply the echo with RefreshData and sync, then hold
 * the busy guard while they compare model snapshots.
 */
#include "model/NOLBusContents.h"
#include "tests/controller/SignalTestSupport.h"
#include "tests/support/OperationHarness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::TEST::BusMembershipTest {

namespace {

using namespace NOLDATALAYER;
using H = OperationHarness;
using Names = std::vector<std::string>;

CNOLDsgnObj* net(H& h, const std::string& name) {
    return connectedNamed(h, name, CNOLDsgnNet::isType);
}

CNOLDsgnObj* bus(H& h, const std::string& name) {
    return connectedNamed(h, name, CNOLDsgnBus::isType);
}

// The operation runs first; its output is taken and compared afterwards, and its answer is
// returned unchanged.
bool withTexts(H& h, const std::function<bool()>& operation, const Names& expected) {
    const bool answer = operation();
    EXPECT_EQ(textsOf(h.takeOutput()), expected);
    return answer;
}

bool rename(H& h, const std::string& from, const std::string& to) {
    CNOLDsgnObj* object = net(h, from);
    // A missing net records a failure that names it and makes the rename answer false instead of
    // dereferencing null.
    EXPECT_NE(object, nullptr) << from;
    if (!object)
        return false;
    auto& impl = h.impl();
    return impl.publicCall([&] { return impl.renameSignal(object->getUID(), to, CNOLObjectUID(), false); });
}

class BusMembershipTest : public ::testing::Test, public OperationHarness {
public:
    BusMembershipTest() {
        // The contents table is loaded before the bus is made, so the bus takes its member list
        // from it.
        data.getBusContents().load(contentsWith({{"D[3:0]", "D[3:0]"}}));
        CNOLObjectUID made;
        EXPECT_TRUE(controller.createBus(uid("TOP"), "D[3:0]", {}, made));
        NOLCTRL::UIDList nets;
        EXPECT_TRUE(controller.createNets(uid("TOP"), {"Z", "D2", "E"}, nets));
        // Set-up output is discarded so each row sees only its own texts.
        takeOutput();
    }
};

// Membership and renaming through the harness: each row is checked against the database's echo, undone and redone.
TEST_F(BusMembershipTest, NetsJoinAndLeaveBusesByNameAndByRenaming) {
    const std::vector<OperationRow> rows = {
        {"a global net among the names is passed over with a warning",
         {},
         [](H& h) {
             return withTexts(h,
                              [&] {
                                  // N1 is global and is passed over with a warning, E is added,
                                  // and the unknown NONE is dropped with no text; the call still
                                  // answers true.
                                  return h.controller.addNetToBus(h.uid("TOP"), "D[3:0]", {"N1", "E", "NONE"});
                              },
                              {"Warning: (343) [Cannot add to Bus D[3:0]] Net N1"});
         },
         true,
         {},
         [](H& h) {
             EXPECT_EQ(memberNetsOf(bus(h, "D[3:0]")), (Names{"D2", "E"}));
         }},
        {"renaming into a bus's member list joins the bus",
         {},
         [](H& h) {
             // D1 is in D[3:0]'s member list, so the rename alone adds the net to the bus.
             return withTexts(h, [&] { return rename(h, "Z", "D1"); }, {"(0) [Net added to bus.] Bus D[3:0]"});
         },
         true,
         {},
         [](H& h) {
             EXPECT_EQ(memberNetsOf(bus(h, "D[3:0]")), (Names{"D1", "D2", "E"}));
         }},
        {"renaming out of it leaves the bus",
         {},
         [](H& h) {
             return withTexts(h, [&] { return rename(h, "D1", "Z"); }, {"(0) [Net removed from bus.] Bus D[3:0]"});
         },
         true,
         {},
         [](H& h) {
             EXPECT_EQ(memberNetsOf(bus(h, "D[3:0]")), (Names{"D2", "E"}));
             // The renamed net has no member nets of its own.
             EXPECT_EQ(memberNetsOf(net(h, "Z")), Names());
         }},
        {"taking names out: one unknown, one outside the bus, one member",
         {},
         [](H& h) {
             return withTexts(
                 h,
                 [&] {
                     // Each name is handled on its own: NONE and B each give a note, and E is
                     // still taken out, so the answer stays true.
                     return h.controller.removeNetFromBus(h.uid("TOP"), "D[3:0]", {"NONE", "B", "E"});
                 },
                 {"(336) [Net NONE] Cannot remove from D[3:0]", "(338) [NetB] Cannot remove from Bus D[3:0]"});
         },
         true,
         {},
         [](H& h) { EXPECT_EQ(memberNetsOf(bus(h, "D[3:0]")), (Names{"D2"})); }},
        {"ripping a member takes it out of the bus",
         {},
         [](H& h) {
             // Ripping a member takes it out of the bus but keeps the net; the note reports that
             // it exists.
             return withTexts(h, [&] { return h.controller.ripNet(bus(h, "D[3:0]")->getUID(), "D2"); },
                              {"(335) [Object already exists. ] Net D2"});
         },
         true,
         {},
         [](H& h) {
             EXPECT_EQ(memberNetsOf(bus(h, "D[3:0]")), Names());
             EXPECT_NE(net(h, "D2"), nullptr);
         }},
        {"ripping a missing net makes it outside every bus",
         {},
         [](H& h) { return h.controller.ripNet(bus(h, "D[3:0]")->getUID(), "D0"); },
         true,
         {},
         [](H& h) {
             ASSERT_NE(net(h, "D0"), nullptr);
             EXPECT_EQ(memberNetsOf(bus(h, "D[3:0]")), Names());
         }},
    };
    for (const OperationRow& row : rows)
        run(row);
}

TEST_F(BusMembershipTest, RefusalsChangeNothing) {
    // Read before the busy guard is taken.
    const CNOLObjectUID d3 = bus(*this, "D[3:0]")->getUID();
    struct Refusal {
        const char* what;
        std::function<bool()> call;
        Names output;
    };
    const std::vector<Refusal> refusals = {
        {"a range as the new name",
         [&] { return rename(*this, "Z", "Q[1:0]"); },
         {"Error: (516) [Net Z] Invalid name convention.Cannot rename object. "}},
        {"a list as the new name",
         [&] { return rename(*this, "Z", "P,Q"); },
         {"Error: (516) [Net Z] Invalid name convention.Cannot rename object. "}},
        {"a name taken in the block",
         [&] { return rename(*this, "Z", "B"); },
         {"Error: (335) [Object already exists. B] Cannot rename signal Net Z"}},
        {"adding to a bus the block lacks",
         [&] { return controller.addNetToBus(uid("TOP"), "NOBUS", {"Z"}); },
         {"Error: (336) [Bus ] Cannot add to NOBUS"}},
        {"removing from a bus the block lacks",
         [&] { return controller.removeNetFromBus(uid("TOP"), "NOBUS", {"Z"}); },
         {"Error: (336) [Cannot add to NOBUS] Bus "}},
    };
    // The echo of the set-up's writes is applied first, so that what follows sees a settled model.
    controller.RefreshData();
    sync();
    const CNOLDataBusyGuard busy(&data);
    // Each refusal answers false with its one text and leaves the model as it was.
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        const ModelState start = modelOf(data);
        EXPECT_FALSE(refusal.call());
        EXPECT_EQ(textsOf(takeOutput()), refusal.output);
        EXPECT_EQ(differences(modelOf(data), start), "");
    }
    // A net outside the bus is given back unchanged by a rip.
    const ModelState start = modelOf(data);
    // Ripping a net that is not a member answers true with a note and changes nothing.
    EXPECT_TRUE(controller.ripNet(d3, "Z"));
    EXPECT_EQ(textsOf(takeOutput()), Names{"(335) [Object already exists. ] Net Z"});
    EXPECT_EQ(differences(modelOf(data), start), "");
    // The refusals leave the bus still rippable.
    EXPECT_TRUE(controller.canRipNet(d3));
    expectDatabaseAgrees(*this, "after the refusals");
}

// A rename compares a bus's member list with the table only when the list was set since it was last found equal: a
// list changed between two renames is brought back from the table all the same.
TEST_F(BusMembershipTest, ARenameSeesAMemberListSetSinceTheLastOne) {
    // The echo of the set-up's writes is applied first, and no echo is applied while the bus is read: the member list
    // set below lives in the model only.
    controller.RefreshData();
    sync();
    const CNOLDataBusyGuard busy(&data);
    // Y is not in the member list, so this rename changes no membership; its output is discarded.
    EXPECT_TRUE(rename(*this, "Z", "Y"));
    takeOutput();
    auto* members = CNOLDsgnBus::isType.cast(bus(*this, "D[3:0]"));
    ASSERT_NE(members, nullptr);
    // The list is set in the model only, after the first rename found the list equal to the table.
    members->setNets({"Y"});
    EXPECT_TRUE(rename(*this, "Y", "D0"));
    EXPECT_EQ(textsOf(takeOutput()), Names{"(0) [Net added to bus.] Bus D[3:0]"});
    // The second rename brings the list back from the table in the table's order, replacing the
    // list set above.
    EXPECT_EQ(members->getNets(), (Names{"D3", "D2", "D1", "D0"}));
    // Only the existing nets among the listed names are members: D0, just renamed, and D2.
    EXPECT_EQ(memberNetsOf(members), (Names{"D0", "D2"}));
}

} // namespace

} // namespace NOL::TEST::BusMembershipTest
