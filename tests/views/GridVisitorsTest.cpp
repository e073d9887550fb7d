// The head visitors over the loaded fixture's design (pairs formed as the board flow forms them): head type and
// parents by kind, and the head properties of instances, blocks and pins.

#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnSymbol.h"
#include "tests/support/InstanceFixture.h"
#include "tests/support/LoadFixture.h"
#include "views/NOLGViewCell.h"
#include "views/NOLGridVisitors.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace NOL::TEST::GridVisitorsTest {

using namespace NOL::NOLDATALAYER;
using NOL::NOLVIEWS::CNOLGridHeadType;
using NOL::NOLVIEWS::CNOLGridObject2ItemProps;
using NOL::NOLVIEWS::CNOLGridParentForObject;
using NOL::NOLVIEWS::CNOLGViewCell;
using NOL::TEST::LoadFixture;

namespace {

class GridVisitors : public testing::Test {
protected:
    GridVisitors() {
        f.data.onApplySettings();
        top = f.openTop();
    }

    // The fixture's object of that name, or the first loaded object of the kind with that name (the pairs).
    const CNOLDsgnObj* object(const std::string& name) {
        if (f.idx.count(name) > 0)
            return f.loaded(name);
        CNOLDsgnObjIters pairs;
        f.data.getObjectIter(CNOLDsgnDiffPair::isType, pairs);
        for (; pairs.current != pairs.last; ++pairs.current)
            if ((*pairs.current)->getName() == name)
                return *pairs.current;
        return nullptr;
    }

    std::string parents(const CNOLDsgnObj* of) {
        CNOLGridParentForObject::ObjectSet set;
        CNOLGridParentForObject finder(top->getUID());
        finder.collect(set, of);
        std::set<std::string> names;
        for (const CNOLDsgnObj* parent : set)
            names.insert(parent->getName());
        std::string out;
        for (const std::string& name : names)
            out += (out.empty() ? "" : " ") + name;
        return out;
    }

    NOL::TEST::ProjectFlow flow{"SK"};
    LoadFixture f;
    CNOLDsgnObj* top = nullptr;
};

TEST_F(GridVisitors, HeadTypeAndParentsByKind) {
    struct Case {
        const char* name;
        int type;
        const char* parents;
    };
    const Case cases[] = {
        {"TOP", 2, ""},                        // the top block hangs nowhere
        {"CHILD", 2, "X1 X2"},                 // a child block under every instance of it
        {"U1", 2, "GI"},                       // an instance in a group: the group only
        {"X2", 2, "TOP"},                      // otherwise its block
        {"U1.A", 2, "U1"},                     // a pin takes its instance's type
        {"IN", 2, "TOP"},                      // a port
        {"CLK_P", 1, "CLK"},                   // a net in a pair
        {"CLK", 1, "G1"},                      // a pair in a group
        {"DATA[0]", 1, "DATA[0:0] DATA[1:0]"}, // a net in two buses, under both
        {"DATA[0:0]", 1, "DATA[1:0]"},         // a sub-bus under its owner
        {"DP_P", 1, "BP"},                     // a net in a bus and a pair: the bus only
        {"DP", 0, ""},                         // a pair whose nets sit in buses has no head
        {"BP", 1, "BN;BP"},                    // the buses' own pair
        {"N1", 1, "G2"},                       // a net in a group
        {"G1", 2, "TOP"},                      // a group takes its owner's type
        {"G2", 2, "G1"},
        {"R", 0, ""}, // definitions have none
    };
    for (const Case& c : cases) {
        const CNOLDsgnObj* of = object(c.name);
        ASSERT_NE(of, nullptr) << c.name;
        EXPECT_EQ(CNOLGridHeadType(of).getHeadType(), c.type) << c.name;
        EXPECT_EQ(parents(of), c.parents) << c.name;
    }
    EXPECT_EQ(CNOLGridHeadType(nullptr).getHeadType(), 0);
}

// Only the exact component type 0x4000 takes the head away.
TEST_F(GridVisitors, TheSymbolBitAloneHidesASymbol) {
    auto* u1 = CNOLDsgnSymbol::isType.cast(f.loaded("U1"));
    ASSERT_NE(u1, nullptr);
    for (const auto& [bits, type] : {std::pair{0x4000, 0}, {0x4001, 2}, {0x4000 | 0x10, 2}, {0, 2}}) {
        u1->setTypeComp(bits);
        EXPECT_EQ(CNOLGridHeadType(u1).getHeadType(), type) << bits;
    }
}

TEST_F(GridVisitors, HeadPropertiesByKind) {
    CNOLGridObject2ItemProps props;
    struct Case {
        const char* name;
        bool always;
        int allowed;
        int expandType;
    };
    const Case cases[] = {
        {"TOP", true, 5, 1},   // a block with a port: always expanded, offers pins and ports
        {"U1", false, 4, 1},   // a symbol with pins: its pins only
        {"X1", false, 5, 1},   // a component with pins
        {"FU1", false, 5, 1},  // a functional block with pins
        {"U1.A", false, 1, 4}, // a pin is a slot child
        {"IN", false, 1, 4},   // so is a port
        {"CLK_P", false, 1, 1},
    };
    for (const Case& c : cases) {
        CNOLGViewCell head(nullptr, f.loaded(c.name)->getUID(), false);
        props.apply(head, f.loaded(c.name));
        EXPECT_EQ(head.isAlwaysExpanded(), c.always) << c.name;
        EXPECT_EQ(head.getAllowedExpandType(), c.allowed) << c.name;
        EXPECT_EQ(head.getExpandType(), c.expandType) << c.name;
    }
}

} // namespace

} // namespace NOL::TEST::GridVisitorsTest
