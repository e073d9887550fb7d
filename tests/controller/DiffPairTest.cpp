/*
 * Drives the controller's differential-pair operations over a fixture design and checks the model
 * after each one. Most tests build a list of OperationRow values and run them in order through the
 * harness. The rows share one model, so a row without setup works on what earlier rows left: the
 * net P made in the second row is paired in the third and renamed to Q in the fourth. Each row's
 * action calls one controller operation, checks its messages through telling and returns the
 * operation's answer. A closing lambda then inspects the result by name through the net, bus and
 * pair lookups.
 */
#include "datastore/NOLData.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/controller/PortTestSupport.h"
#include "tests/controller/SignalTestSupport.h"
#include "tests/support/ModelState.h"
#include "tests/support/OperationHarness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::TEST::DiffPairTest {

namespace {

using namespace NOLDATALAYER;
using H = OperationHarness;

// Checks and clears the messages the operation produced, then passes its answer through. The
// operation is an argument, so it has already run when the body reads the output. An empty list
// demands that the operation said nothing.
bool telling(H& h, bool answer, const std::vector<std::string>& texts) {
    EXPECT_EQ(textsOf(h.takeOutput()), texts);
    return answer;
}

// Looks up a net by name and kind in the given block, TOP unless stated; pair does the same for
// pairs, while bus passes no block.
CNOLDsgnObj* net(H& h, const std::string& name, const std::string& block = "TOP") {
    return connectedNamed(h, name, CNOLDsgnNet::isType, block);
}

CNOLDsgnObj* bus(H& h, const std::string& name) {
    return connectedNamed(h, name, CNOLDsgnBus::isType);
}

CNOLDsgnObj* pair(H& h, const std::string& name, const std::string& block = "TOP") {
    return connectedNamed(h, name, CNOLDsgnDiffPair::isType, block);
}

// Turns a failed lookup into a default identity, so a missing object reaches the controller as a
// default UID rather than through a null dereference.
CNOLObjectUID uidOf(const CNOLDsgnObj* object) {
    return object ? object->getUID() : CNOLObjectUID();
}

using Names = std::vector<std::string>;

class DiffPairTest : public ports::PortFixture {
public:
    // Creates all the nets in one call. ASSERT_TRUE returns from this helper only, but the fatal
    // failure is still recorded and the messages are printed with it. The second takeOutput drops
    // the messages of a success, so the row's own check sees only what its action says.
    void nets(const Names& names, const std::string& block = "TOP") {
        NOLCTRL::UIDList out;
        const bool made = controller.createNets(uid(block), names, out);
        ASSERT_TRUE(made) << ::testing::PrintToString(takeOutput());
        takeOutput();
        // The echo of the operation is handled on the notification thread: the model is read once it is in.
        sync();
    }
    // Makes one createBus call per name with an empty third argument. Each call is asserted with
    // its name, so a failure shows which bus it was. Messages are dropped and the model synced
    // once, after the loop.
    void buses(const Names& names) {
        for (const std::string& name : names) {
            CNOLObjectUID out;
            const bool made = controller.createBus(uid("TOP"), name, {}, out);
            ASSERT_TRUE(made) << name << ": " << ::testing::PrintToString(takeOutput());
        }
        takeOutput();
        sync();
    }
};

// A net becomes the positive half of a pair with a new partner, and the pair becomes one net again.
TEST_F(DiffPairTest, ANetBecomesAPairAndBackAgain) {
    // Static so the capture-less row lambdas can reach them. out holds the identity each creation
    // reports; generated keeps the name made in the last row's setup for that row's action and
    // check.
    static CNOLObjectUID out;
    static std::string generated;
    const std::vector<OperationRow> rows = {
        {"a net with a pin on a component",
         [](H& h) {
             static_cast<DiffPairTest&>(h).nets({"CLK"});
             // With CLK on slot B of U1, both the query and the creation refuse, and no partner
             // CLK_n is left behind.
             ASSERT_TRUE(h.controller.connectSignalToSlot(uidOf(net(h, "CLK")), h.uid("U1"), "B"));
         },
         [](H& h) {
             EXPECT_FALSE(h.controller.canCreateDiffPairFromNet(uidOf(net(h, "CLK"))));
             return telling(h, h.controller.createDiffPairFromNet(uidOf(net(h, "CLK")), out),
                            {"Error: (505) [Diffpair CLK] Object cannot be created. "});
         },
         false,
         {},
         [](H& h) { EXPECT_EQ(net(h, "CLK_n"), nullptr); }},
        {"a partner the database will not make",
         [](H& h) { static_cast<DiffPairTest&>(h).nets({"P"}); },
         [](H& h) {
             // Every IBlock::AddNet fails until ClearAll, so the partner cannot be made. Faults
             // are cleared before any check so that later rows run normally, and the messages are
             // dropped unchecked.
             Quarry::Faults::FailAlways("IBlock::AddNet");
             const bool answer = h.controller.createDiffPairFromNet(uidOf(net(h, "P")), out);
             Quarry::Faults::ClearAll();
             h.takeOutput();
             return answer;
         },
         false,
         {},
         [](H& h) {
             // The rename goes back with the rest.
             EXPECT_NE(net(h, "P"), nullptr);
             EXPECT_EQ(net(h, "P_p"), nullptr);
             EXPECT_EQ(pair(h, "P"), nullptr);
         }},
        {"a net of a user's name",
         {},
         [](H& h) {
             // P comes from the previous row's setup and is still a free net after that failure,
             // so the query now allows it.
             EXPECT_TRUE(h.controller.canCreateDiffPairFromNet(uidOf(net(h, "P"))));
             return telling(h, h.controller.createDiffPairFromNet(uidOf(net(h, "P")), out), {});
         },
         true,
         {},
         [](H& h) {
             // The name P passes to the pair, whose halves are P_p and a new P_n. A half of a pair
             // cannot be paired again, but the pair itself may be turned back.
             EXPECT_EQ(net(h, "P"), nullptr);
             ASSERT_NE(pair(h, "P"), nullptr);
             EXPECT_EQ(out, uidOf(pair(h, "P")));
             EXPECT_EQ(liveNamesOf(pair(h, "P"), CNOLDsgnNet::isType), (Names{"P_n", "P_p"}));
             EXPECT_FALSE(h.controller.canCreateDiffPairFromNet(uidOf(net(h, "P_p"))));
             EXPECT_TRUE(h.controller.canCreateFromDiffPair(out));
         }},
        {"the pair renamed",
         {},
         [](H& h) { return telling(h, h.controller.renameObject(uidOf(pair(h, "P")), "Q"), {}); },
         true,
         {},
         [](H& h) {
             // Renaming the pair renames its halves with it: P_n and P_p become Q_n and Q_p.
             EXPECT_EQ(liveNamesOf(pair(h, "Q"), CNOLDsgnNet::isType), (Names{"Q_n", "Q_p"}));
         }},
        {"the pair back to a net",
         [](H& h) { ASSERT_TRUE(h.controller.setObjectAttributeOnBlock(uidOf(net(h, "Q_n")), "SPEED", "fast", true)); },
         [](H& h) { return telling(h, h.controller.createNetFromDiffPair(uidOf(pair(h, "Q")), out), {}); },
         true,
         {},
         [](H& h) {
             // The first half goes; the second takes the pair's name and leaves its properties behind.
             EXPECT_EQ(net(h, "Q_p"), nullptr);
             EXPECT_EQ(net(h, "Q_n"), nullptr);
             ASSERT_NE(net(h, "Q"), nullptr);
             // SPEED was set on Q_n in the setup, so this empty attribute list shows that the
             // property did not reach the net now called Q.
             EXPECT_EQ(liveNamesOf(net(h, "Q"), CNOLDsgnAttr::isType), Names());
             EXPECT_EQ(pair(h, "Q"), nullptr);
         }},
        {"a net of a group",
         [](H& h) {
             // G is put in the group GG before pairing, and the group's creation messages are
             // dropped.
             static_cast<DiffPairTest&>(h).nets({"G"});
             CNOLObjectUID group;
             ASSERT_TRUE(h.controller.createGroup(h.uid("TOP"), {uidOf(net(h, "G"))}, "GG", group));
             h.takeOutput();
         },
         [](H& h) { return telling(h, h.controller.createDiffPairFromNet(uidOf(net(h, "G")), out), {}); },
         true,
         {},
         [](H& h) {
             // The group passes from the net to the pair.
             EXPECT_EQ(liveNamesOf(pair(h, "G"), CNOLDsgnGroup::isType), Names{"GG"});
             EXPECT_EQ(liveNamesOf(net(h, "G_p"), CNOLDsgnGroup::isType), Names());
             EXPECT_EQ(liveNamesOf(net(h, "G_n"), CNOLDsgnGroup::isType), Names());
         }},
        {"a net of a generated name",
         [](H& h) {
             // The net takes its name from the design's own generator rather than one typed by a
             // user.
             h.data.generateNewName(generated, CNOLDsgnNet::isType);
             CNOLObjectUID made;
             ASSERT_TRUE(h.controller.createNet(h.uid("TOP"), generated, made));
         },
         [](H& h) { return telling(h, h.controller.createDiffPairFromNet(uidOf(net(h, generated)), out), {}); },
         true,
         {},
         [](H& h) {
             // The net keeps its name; the partner has a generated one, which the pair's name ends with.
             const CNOLDsgnObj* made = h.data.getObject(out);
             ASSERT_NE(made, nullptr);
             const Names members = liveNamesOf(made, CNOLDsgnNet::isType);
             ASSERT_EQ(members.size(), 2u);
             // Member order is not assumed: the partner is whichever member is not the generated
             // net. Its name starts with $ rather than taking the _n suffix, and the pair's name
             // joins the two names with a semicolon.
             const std::string partner = members[0] == generated ? members[1] : members[0];
             EXPECT_EQ(partner.substr(0, 1), "$");
             EXPECT_NE(net(h, generated), nullptr);
             EXPECT_EQ(made->getName(), generated + ";" + partner);
         }},
    };
    for (const OperationRow& row : rows)
        run(row);
}

// Two signals made a pair: kept to two distinct signals of one kind in one block, a name taken once.
TEST_F(DiffPairTest, TwoSignalsMakeOnePair) {
    // Static for the capture-less row lambdas. refused builds a row whose action pairs first and
    // second under the name XY, expects the given failure message and demands that no pair XY
    // exists afterwards.
    static CNOLObjectUID out;
    const auto refused = [](const char* what, const char* first, const char* second, const std::string& text) {
        return OperationRow{what,
                            {},
                            [=](H& h) {
                                const CNOLDsgnObj* a = net(h, first);
                                // CN is looked up in block CHILD. Any other name is tried as a net
                                // in TOP and otherwise as a bus, so one builder covers nets, buses
                                // and a net of another block.
                                const CNOLDsgnObj* b = std::string(second) == "CN" ? net(h, "CN", "CHILD")
                                                       : net(h, second)            ? net(h, second)
                                                                                   : bus(h, second);
                                return telling(h, h.controller.createDiffPairFromSignals(uidOf(a), uidOf(b), "XY", out),
                                               {text});
                            },
                            false,
                            {},
                            [](H& h) { EXPECT_EQ(pair(h, "XY"), nullptr); }};
    };
    // The single error text expected from each refused combination below.
    const std::string corrupting = "Error: (505) [Diffpair XY] Object cannot be created. ";
    const std::vector<OperationRow> rows = {
        {"two buses, member by member",
         [](H& h) {
             static_cast<DiffPairTest&>(h).nets({"A1", "A0", "B1", "B0", "X", "Y"});
             static_cast<DiffPairTest&>(h).buses({"A[1:0]", "B[1:0]"});
         },
         [](H& h) {
             // out is reset so the check can see that pairing two buses reports no identity
             // through it.
             out = CNOLObjectUID();
             return telling(
                 h, h.controller.createDiffPairFromSignals(uidOf(bus(h, "A[1:0]")), uidOf(bus(h, "B[1:0]")), "AB", out),
                 {});
         },
         true,
         {},
         [](H& h) {
             EXPECT_EQ(out, CNOLObjectUID());
             // Each member pair is named after its two nets joined by a comma, A1,B1 and A0,B0,
             // and the two buses form the pair AB.
             EXPECT_EQ(liveNamesOf(pair(h, "A1,B1"), CNOLDsgnNet::isType), (Names{"A1", "B1"}));
             EXPECT_EQ(liveNamesOf(pair(h, "A0,B0"), CNOLDsgnNet::isType), (Names{"A0", "B0"}));
             EXPECT_EQ(liveNamesOf(pair(h, "AB"), CNOLDsgnBus::isType), (Names{"A[1:0]", "B[1:0]"}));
         }},
        {"two other nets under that name",
         {},
         [](H& h) {
             // CLK is already a pair over CLK_N and CLK_P. Asking for that name over X and Y fails
             // with 335 and leaves the existing pair as it was.
             return telling(h,
                            h.controller.createDiffPairFromSignals(uidOf(net(h, "X")), uidOf(net(h, "Y")), "CLK", out),
                            {"Error: (335) [Object already exists. ] Diffpair  CLK"});
         },
         false,
         {},
         [](H& h) {
             EXPECT_EQ(liveNamesOf(pair(h, "CLK"), CNOLDsgnNet::isType), (Names{"CLK_N", "CLK_P"}));
         }},
        refused("a net and a bus", "X", "DATA[1:0]", corrupting),
        refused("one net twice", "X", "X", corrupting),
        refused("nets of two blocks", "X", "CN", corrupting),
        refused("a net already paired", "X", "CLK_P", corrupting),
        {"two nets of one group",
         [](H& h) {
             // X and Y are still free here because every refusal above failed; they are grouped as
             // GXY before pairing.
             CNOLObjectUID group;
             ASSERT_TRUE(
                 h.controller.createGroup(h.uid("TOP"), {uidOf(net(h, "X")), uidOf(net(h, "Y"))}, "GXY", group));
             h.takeOutput();
         },
         [](H& h) {
             return telling(
                 h, h.controller.createDiffPairFromSignals(uidOf(net(h, "X")), uidOf(net(h, "Y")), "XY", out), {});
         },
         true,
         {},
         [](H& h) {
             // The pair takes the nets' place in the group.
             const CNOLDsgnObj* made = pair(h, "XY");
             ASSERT_NE(made, nullptr);
             EXPECT_EQ(out, made->getUID());
             EXPECT_EQ(liveNamesOf(made, CNOLDsgnGroup::isType), Names{"GXY"});
             EXPECT_EQ(liveNamesOf(net(h, "X"), CNOLDsgnGroup::isType), Names());
             EXPECT_EQ(liveNamesOf(net(h, "Y"), CNOLDsgnGroup::isType), Names());
         }},
    };
    for (const OperationRow& row : rows)
        run(row);
    // The pair of that name over these two nets is taken as it is.
    const ModelState before = modelOf(data);
    // CLK_P and CLK_N are exactly the members of the existing pair CLK, so the call succeeds
    // without a message and reports that pair.
    EXPECT_TRUE(controller.createDiffPairFromSignals(uid("CLK_P"), uid("CLK_N"), "CLK", out));
    EXPECT_EQ(out, uidOf(pair(*this, "CLK")));
    EXPECT_EQ(takeOutput(), Names());
    EXPECT_EQ(differences(modelOf(data), before), "");
}

// A bus becomes a pair of buses over pairs of member nets, and back.
TEST_F(DiffPairTest, ABusBecomesAPairOfBusesAndBackAgain) {
    static CNOLObjectUID out;
    const std::vector<OperationRow> rows = {
        {"a bus",
         [](H& h) {
             // Q1 and Q0 are made first so that the bus Q[1:0] has the members Q0 and Q1 to pair.
             static_cast<DiffPairTest&>(h).nets({"Q1", "Q0"});
             static_cast<DiffPairTest&>(h).buses({"Q[1:0]"});
         },
         [](H& h) {
             // The partner's members join it as they are made.
             return telling(h, h.controller.createDiffPairFromBus(uidOf(bus(h, "Q[1:0]")), out),
                            {"(0) [Net added to bus.] Net Q_n0", "(0) [Net added to bus.] Net Q_n1"});
         },
         true,
         {},
         [](H& h) {
             // Q[1:0] becomes Q_p[1:0] with its members renamed Q_p0 and Q_p1, and a new Q_n[1:0]
             // holds Q_n0 and Q_n1. Each index gives a pair named after the old member, for
             // example Q1 over Q_n1 and Q_p1.
             EXPECT_EQ(bus(h, "Q[1:0]"), nullptr);
             EXPECT_EQ(memberNetsOf(bus(h, "Q_p[1:0]")), (Names{"Q_p0", "Q_p1"}));
             EXPECT_EQ(memberNetsOf(bus(h, "Q_n[1:0]")), (Names{"Q_n0", "Q_n1"}));
             EXPECT_EQ(liveNamesOf(pair(h, "Q1"), CNOLDsgnNet::isType), (Names{"Q_n1", "Q_p1"}));
             EXPECT_EQ(liveNamesOf(pair(h, "Q0"), CNOLDsgnNet::isType), (Names{"Q_n0", "Q_p0"}));
             EXPECT_EQ(liveNamesOf(pair(h, "Q[1:0]"), CNOLDsgnBus::isType), (Names{"Q_n[1:0]", "Q_p[1:0]"}));
         }},
        {"the pair of buses back to a bus",
         {},
         [](H& h) { return telling(h, h.controller.createFromDiffPair(uidOf(pair(h, "Q[1:0]")), out), {}); },
         true,
         {},
         [](H& h) {
             // The first bus goes; the second takes the pair's name, and its members the names that go with it.
             EXPECT_EQ(bus(h, "Q_p[1:0]"), nullptr);
             EXPECT_EQ(bus(h, "Q_n[1:0]"), nullptr);
             // The member names return to Q0 and Q1, and the member pairs disappear along with the
             // bus pair.
             EXPECT_EQ(memberNetsOf(bus(h, "Q[1:0]")), (Names{"Q0", "Q1"}));
             EXPECT_EQ(pair(h, "Q[1:0]"), nullptr);
             EXPECT_EQ(pair(h, "Q1"), nullptr);
         }},
    };
    for (const OperationRow& row : rows)
        run(row);
}

// Only asks, and changes nothing. A[1:0]B[1:0] with its four members, E, DATA[0:0] and BP are
// refused, and only Q[1:0] is allowed. No bus in the list may be turned back from a pair.
TEST_F(DiffPairTest, OnlyAPlainBusOfFreeNetsMayBecomeAPair) {
    nets({"A1B1", "A1B0", "A0B1", "A0B0", "Q1", "Q0"});
    buses({"A[1:0]B[1:0]", "E", "Q[1:0]"});
    // The asserted count shows that the two-range name gathered all four member nets.
    ASSERT_EQ(memberNetsOf(bus(*this, "A[1:0]B[1:0]")).size(), 4u);
    for (const auto& [name, answer] : std::vector<std::pair<std::string, bool>>{
             {"A[1:0]B[1:0]", false}, {"DATA[0:0]", false}, {"E", false}, {"Q[1:0]", true}, {"BP", false}}) {
        EXPECT_EQ(controller.canCreateDiffPairFromBus(uidOf(bus(*this, name))), answer) << name;
        EXPECT_FALSE(controller.canCreateFromDiffPair(uidOf(bus(*this, name)))) << name;
    }
    // A member of a bus is paired with its bus only.
    EXPECT_FALSE(controller.canCreateDiffPairFromNet(uidOf(net(*this, "Q1"))));
    // CLK is a pair of nets, so it can become a net but not a bus.
    EXPECT_TRUE(controller.canCreateNetFromDiffPair(uidOf(pair(*this, "CLK"))));
    EXPECT_FALSE(controller.canCreateBusFromDiffPair(uidOf(pair(*this, "CLK"))));
    // None of the queries produces a message.
    EXPECT_EQ(takeOutput(), Names());
}

// A net on functional blocks only takes its pair into the block that implements them, whose net of its name is
// paired the same way, and the instances take a pin for the partner. The inner port renamed with its net for the
// pair (SCK to SCK_p) is joined to it in the model only, which a fresh load does not find: the rows are checked
// against the model.
TEST_F(DiffPairTest, APairReachesIntoTheBlockOfItsFunctionalBlocks) {
    static CNOLObjectUID out;
    compareWithDatabase = false;
    const std::vector<OperationRow> rows = {
        {"an inner partner the database will not make, after the outer pair was made",
         [](H& h) {
             static_cast<DiffPairTest&>(h).nets({"SCK"});
             // SCK is given to both FB1 and FB2 as an input, which brings a net SCK into their
             // block FBBLK.
             for (const char* fub : {"FB1", "FB2"})
                 ASSERT_TRUE(
                     h.controller.createPinFromSignal(h.uid(fub), uidOf(net(h, "SCK")), CNOLDsgnSlot::SLOT_INPUT));
             ASSERT_NE(net(h, "SCK", "FBBLK"), nullptr);
         },
         [](H& h) {
             // Exactly one AddNet call is counted before the faults are cleared, and the operation
             // fails with it.
             Quarry::Faults::FailAfter("IBlock::AddNet", 1);
             const bool answer = h.controller.createDiffPairFromNet(uidOf(net(h, "SCK")), out);
             EXPECT_EQ(Quarry::Faults::GetHits("IBlock::AddNet"), 1);
             Quarry::Faults::ClearAll();
             h.takeOutput();
             return answer;
         },
         false,
         {},
         [](H& h) {
             // After the failure, SCK still carries one pin named SCK for each of the two
             // instances.
             EXPECT_EQ(liveNamesOf(net(h, "SCK"), CNOLDsgnPin::isType), (Names{"SCK", "SCK"}));
         }},
        {"a net on two functional blocks",
         {},
         [](H& h) {
             // The inner port of the partner finds the inner partner made, the second instance its pin.
             return telling(h, h.controller.createDiffPairFromNet(uidOf(net(h, "SCK")), out),
                            {"(335) [Object already exists. ] Net SCK_n", "(335) [Pin SCK_n] Object already exists. ",
                             "(335) [Port SCK_n] Object already exists. "});
         },
         true,
         {},
         [](H& h) {
             // Both the outer and the inner SCK are pairs over SCK_n and SCK_p. The inner port
             // SCK_n must be joined to the inner net; the conditional turns a missing port into a
             // failed expectation instead of a null dereference.
             EXPECT_EQ(out, uidOf(pair(h, "SCK")));
             EXPECT_EQ(liveNamesOf(pair(h, "SCK"), CNOLDsgnNet::isType), (Names{"SCK_n", "SCK_p"}));
             EXPECT_EQ(liveNamesOf(pair(h, "SCK", "FBBLK"), CNOLDsgnNet::isType), (Names{"SCK_n", "SCK_p"}));
             EXPECT_EQ(ports::port(h, "SCK_n", "FBBLK")
                           ? ports::port(h, "SCK_n", "FBBLK")->isConnect(uidOf(net(h, "SCK_n", "FBBLK")))
                           : false,
                       true);
             // Each instance must have a pin SCK_n on the outer partner net and also a pin SCK_p.
             for (const char* fub : {"FB1", "FB2"}) {
                 const CNOLDsgnObj* pin = findPinByName(&h.data, h.loaded(fub), "SCK_n");
                 ASSERT_NE(pin, nullptr) << fub;
                 EXPECT_TRUE(pin->isConnect(uidOf(net(h, "SCK_n")))) << fub;
                 EXPECT_NE(findPinByName(&h.data, h.loaded(fub), "SCK_p"), nullptr) << fub;
             }
         }},
        {"a pair given to a functional block",
         {},
         [](H& h) {
             // Giving the existing pair CLK to FB1 makes a pair of the same name in FBBLK, over
             // nets named like the outer halves.
             return telling(
                 h, h.controller.createPinFromSignal(h.uid("FB1"), uidOf(pair(h, "CLK")), CNOLDsgnSlot::SLOT_INPUT),
                 {});
         },
         true,
         {},
         [](H& h) {
             EXPECT_EQ(liveNamesOf(pair(h, "CLK", "FBBLK"), CNOLDsgnNet::isType), (Names{"CLK_N", "CLK_P"}));
         }},
    };
    for (const OperationRow& row : rows)
        run(row);
}

// A net joining one bus of a pair of buses brings its partner into the other.
TEST_F(DiffPairTest, ANetJoiningAPairedBusBringsItsPartner) {
    run({"the negative half into the negative bus",
         [](H& h) {
             // BN must already belong to a pair of buses, because the partner is brought along
             // only in that case.
             ASSERT_NE(bus(h, "BN")->getCountConnect(CNOLDsgnDiffPair::isType), 0u);
             static_cast<DiffPairTest&>(h).nets({"R_n"});
         },
         [](H& h) { return telling(h, h.controller.addNetToBus(h.uid("TOP"), "BN", {"R_n"}), {}); },
         true,
         {},
         [](H& h) {
             // The suffix of R_n names its partner R_p and their pair R. R_n joins BN and R_p
             // joins BP, the other bus of the pair.
             EXPECT_EQ(liveNamesOf(pair(h, "R"), CNOLDsgnNet::isType), (Names{"R_n", "R_p"}));
             EXPECT_EQ(memberNetsOf(bus(h, "BN")), (Names{"DP_N", "R_n"}));
             EXPECT_EQ(memberNetsOf(bus(h, "BP")), (Names{"DP_P", "R_p"}));
         }});
}

} // namespace

} // namespace NOL::TEST::DiffPairTest
