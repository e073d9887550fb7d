// The query visitors: definitions of instances, the under-top-block question, instances of a definition, blocks
// of an object, differential-pair partners and type names.

#include "datastore/NOLDataConfig.h"
#include "model/NOLDsgnAttr.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnCollObj.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnDiffPair.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnGroup.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "model/NOLQueryVisitors.h"
#include "tests/support/DataFixture.h"
#include "tests/support/InstanceFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::NOLDATALAYER::QueryVisitorsTest {
namespace {

using TEST::DataFixture;
using TEST::InstanceFixture;

// A top block TOP holding net NT and instance IM, whose child block MID holds net NM and instance IL, whose child
// block LOW holds net NL; a block ELSEWHERE that no instance uses holds net NE. NL is made first, so that it comes
// first wherever objects are ordered by identity.
struct Hierarchy : DataFixture {
    // The creation order sets the serials. nLow is made first, so it has the lowest serial of
    // these objects.
    Hierarchy() {
        nLow = make<CNOLDsgnNet>();
        top = make<CNOLDsgnBlock>();
        mid = make<CNOLDsgnBlock>();
        low = make<CNOLDsgnBlock>();
        elsewhere = make<CNOLDsgnBlock>();
        nTop = make<CNOLDsgnNet>();
        nMid = make<CNOLDsgnNet>();
        nElsewhere = make<CNOLDsgnNet>();
        iMid = make<CNOLDsgnComp>();
        iLow = make<CNOLDsgnComp>();
        pinLow = make<CNOLDsgnPin>();
        design = make<CNOLDsgnDesign>();
        definition = make<CNOLDsgnCompDef>();

        // Each block holds its own net, and each instance is placed in the block above the block
        // it instantiates.
        place(nTop, top);
        place(iMid, top);
        place(nMid, mid);
        place(iLow, mid);
        place(nLow, low);
        place(nElsewhere, elsewhere);
        // A block is linked to the instance that uses it. This link is the only path upward from
        // one block to the next: low goes through iLow to mid, and mid goes through iMid to top.
        mid->connectInstanceObj(iMid);
        low->connectInstanceObj(iLow);
        // The pin belongs to instance iLow, so it reaches a block only through that instance,
        // which is placed on mid.
        pinLow->setParent(iLow);
        iLow->connectObj(pinLow);
        // The design and the definition own no block of their own and are used by no instance.
        for (CNOLDsgnBlock* block : {top, mid, low, elsewhere})
            block->setParent(design);
        definition->setParent(design);
        iMid->setDefinition(definition);
    }

    // Links both ways: the object's parent is set, and the block records the object among its own.
    static void place(CNOLDsgnObj* object, CNOLDsgnBlock* block) {
        object->setParent(block);
        block->connectObj(object);
    }

    // Members are initialised before the constructor body runs, so this guard is already in place
    // while the whole hierarchy is built, and it lasts as long as the fixture.
    CNOLSrcUpdateGuard modelOnly{false};
    CNOLDsgnBlock *top, *mid, *low, *elsewhere;
    CNOLDsgnNet *nTop, *nMid, *nLow, *nElsewhere;
    CNOLDsgnComp *iMid, *iLow;
    CNOLDsgnPin* pinLow;
    CNOLDsgnDesign* design;
    CNOLDsgnCompDef* definition;
};

// ---- under the top block ----------------------------------------------------------------------------------------

TEST(IsUnderTopBlock, DepthLimitsHowManyBlockLevelsAreClimbed) {
    // Depth counts how many block levels may be climbed. With depth 1 the object's own block must
    // be the top block, -1 means no limit, and 0 never answers true. For example, nLow sits on
    // low, which is used on mid, which is used on top, so it needs depth 3.
    Hierarchy h;
    struct Case {
        const char* name;
        const CNOLDsgnObj* object;
        int depth;
        bool under;
    };
    // One visitor for every question, in this order: answers found with one depth never stand for another.
    const Case cases[] = {
        {"top block, direct", h.top, 1, true},
        {"top block, unlimited", h.top, -1, true},
        {"top block, depth 0", h.top, 0, false},
        {"net on top, direct", h.nTop, 1, true},
        {"net on top, unlimited", h.nTop, -1, true},
        {"net on top, depth 0", h.nTop, 0, false},
        {"net one level down, direct", h.nMid, 1, false},
        {"net one level down, two levels", h.nMid, 2, true},
        {"net one level down, unlimited", h.nMid, -1, true},
        {"net two levels down, direct", h.nLow, 1, false},
        {"net two levels down, two levels", h.nLow, 2, false},
        {"net two levels down, three levels", h.nLow, 3, true},
        {"net two levels down, unlimited", h.nLow, -1, true},
        {"net two levels down, direct again", h.nLow, 1, false},
        {"pin of an instance one level down, direct", h.pinLow, 1, false},
        {"pin of an instance one level down, two levels", h.pinLow, 2, true},
        {"instance on top, direct", h.iMid, 1, true},
        {"block one level down, direct", h.mid, 1, false},
        {"block one level down, unlimited", h.mid, -1, true},
        {"net of an unused block", h.nElsewhere, -1, false},
        {"design", h.design, -1, false},
        {"definition", h.definition, -1, false},
    };
    // A single visitor answers every case in turn, so any remembered answer must depend on the
    // depth it was found with. Otherwise the repeated direct question on nLow would pick up the
    // earlier unlimited answer.
    CNOLIsUnderTopBlock visitor;
    visitor.setTopBlock(h.top);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // isUnder returns the answer and also leaves it in getResult.
        EXPECT_EQ(visitor.isUnder(c.object, c.depth), c.under);
        EXPECT_EQ(visitor.getResult(), c.under);
    }
}

// The same objects are asked with both small and unlimited depths, in both orders. A remembered
// answer that ignored depth would make one of these four checks fail.
TEST(IsUnderTopBlock, MixedDepthsAnswerRightWithoutForgetting) {
    Hierarchy h;
    CNOLIsUnderTopBlock visitor;
    visitor.setTopBlock(h.top);
    EXPECT_FALSE(visitor.isUnder(h.nLow, 1));
    EXPECT_TRUE(visitor.isUnder(h.nLow, -1));
    EXPECT_TRUE(visitor.isUnder(h.nMid, -1));
    EXPECT_FALSE(visitor.isUnder(h.nMid, 1));
}

TEST(IsUnderTopBlock, GroupLiesUnderAsSoonAsOneMemberDoes) {
    Hierarchy h;
    CNOLDsgnGroup* mixed = h.make<CNOLDsgnGroup>();
    // nLow has the lowest serial, so it is the member tried first.
    mixed->connectObj(h.nLow); // first by identity: a member in a block below the top block
    mixed->connectObj(h.nTop);
    CNOLDsgnGroup* deep = h.make<CNOLDsgnGroup>();
    deep->connectObj(h.nLow);
    CNOLDsgnGroup* outside = h.make<CNOLDsgnGroup>();
    outside->connectObj(h.nElsewhere);

    CNOLIsUnderTopBlock visitor;
    visitor.setTopBlock(h.top);
    // The walk through the first member climbs a block; the second member is still asked with the full depth.
    EXPECT_TRUE(visitor.isUnder(mixed, 1));
    EXPECT_FALSE(visitor.isUnder(deep, 1));
    EXPECT_TRUE(visitor.isUnder(deep, -1));
    EXPECT_FALSE(visitor.isUnder(outside, -1));
}

// Moving nMid is not noticed on its own. A remembered answer stays until forgetObject drops that
// one object or clearMemo drops them all.
TEST(IsUnderTopBlock, AnswersAreRememberedUntilForgotten) {
    Hierarchy h;
    CNOLIsUnderTopBlock visitor;
    visitor.setTopBlock(h.top);
    EXPECT_TRUE(visitor.isUnder(h.nMid, -1));
    h.nMid->setParent(h.elsewhere);
    EXPECT_TRUE(visitor.isUnder(h.nMid, -1)); // remembered
    visitor.forgetObject(h.nMid);
    EXPECT_FALSE(visitor.isUnder(h.nMid, -1));

    h.nMid->setParent(h.mid);
    EXPECT_FALSE(visitor.isUnder(h.nMid, -1)); // remembered again
    visitor.clearMemo();
    EXPECT_TRUE(visitor.isUnder(h.nMid, -1)); // the top block stays after clearing

    // Answers are kept per top block.
    visitor.setTopBlock(h.mid);
    // With mid as the top block, nLow on low is two levels down through iLow. nTop, which is above
    // mid, is not under it. Switching back to top must not reuse answers found for mid.
    EXPECT_TRUE(visitor.isUnder(h.nLow, 1 + 1));
    EXPECT_FALSE(visitor.isUnder(h.nTop, -1));
    visitor.setTopBlock(h.top);
    EXPECT_TRUE(visitor.isUnder(h.nTop, -1));
}

// When visited directly, the visitor uses the depth set with setDepth and leaves that depth
// unchanged after the walk. pinLow fails at depth 1 because its block is mid, not top.
TEST(IsUnderTopBlock, CallersMayVisitWithADepthOfTheirOwn) {
    Hierarchy h;
    CNOLIsUnderTopBlock visitor;
    visitor.setTopBlock(h.top);
    visitor.setDepth(-1);
    h.nLow->acceptVoyager(&visitor);
    EXPECT_TRUE(visitor.getResult());
    EXPECT_EQ(visitor.getDepth(), -1);
    visitor.setDepth(1);
    h.pinLow->acceptVoyager(&visitor);
    EXPECT_FALSE(visitor.getResult());
    EXPECT_EQ(visitor.getDepth(), 1);
}

// Without a top block every answer is false, even for the block named top, and a null object is
// also false.
TEST(IsUnderTopBlock, WithoutTopBlockNothingIsUnder) {
    Hierarchy h;
    CNOLIsUnderTopBlock visitor;
    EXPECT_EQ(visitor.getTopBlock(), nullptr);
    EXPECT_FALSE(visitor.isUnder(h.nTop, -1));
    EXPECT_FALSE(visitor.isUnder(h.top, 1));
    EXPECT_FALSE(visitor.isUnder(nullptr, -1));
}

// Block A is used by an instance placed on block B and by one placed on the top block; B is used by an instance
// placed on A. The loop between A and B must end the walk on that branch, and what the loop cut short must not be
// remembered as an answer.
TEST(IsUnderTopBlock, LoopingHierarchyEndsAndLeavesNoWrongAnswer) {
    // Before aOnTop is placed, the walk from netOnA goes from A through aOnB to B, then through
    // bOnA back to A. It must stop there with false.
    Hierarchy h;
    CNOLDsgnBlock* a = h.make<CNOLDsgnBlock>();
    CNOLDsgnBlock* b = h.make<CNOLDsgnBlock>();
    CNOLDsgnComp* aOnB = h.make<CNOLDsgnComp>(); // made first: A's first instance
    CNOLDsgnComp* bOnA = h.make<CNOLDsgnComp>();
    CNOLDsgnComp* aOnTop = h.make<CNOLDsgnComp>();
    CNOLDsgnNet* netOnA = h.make<CNOLDsgnNet>();
    Hierarchy::place(aOnB, b);
    Hierarchy::place(bOnA, a);
    Hierarchy::place(netOnA, a);
    a->connectInstanceObj(aOnB);
    b->connectInstanceObj(bOnA);

    CNOLIsUnderTopBlock visitor;
    visitor.setTopBlock(h.top);
    EXPECT_FALSE(visitor.isUnder(netOnA, -1)); // the loop alone: ends, nothing above it is the top block

    Hierarchy::place(aOnTop, h.top);
    a->connectInstanceObj(aOnTop);
    // The earlier false answers come from the loop and must be cleared. After that, each object
    // reaches top through aOnTop.
    visitor.clearMemo();
    EXPECT_TRUE(visitor.isUnder(netOnA, -1));
    EXPECT_TRUE(visitor.isUnder(aOnB, -1));
    EXPECT_TRUE(visitor.isUnder(bOnA, -1));
    EXPECT_TRUE(visitor.isUnder(b, -1));
    // aOnB lies on B, not on top, so depth 1 fails. With unlimited depth it climbs from B through
    // bOnA to A and then through aOnTop to top.
    EXPECT_FALSE(visitor.isUnder(aOnB, 1));
}

// ---- definitions and instances ---------------------------------------------------------------------------------

TEST(ComponentDefinition, NameAndIdentityOfAnInstancesDefinition) {
    // The definition's name and identity are found through the instance. Anything without a
    // definition, including a null object, gives an empty name and the null identity.
    Hierarchy h;
    h.definition->setName("R");
    CNOLDsgnFub* fub = h.make<CNOLDsgnFub>();
    CNOLDsgnFubDef* fubDef = h.make<CNOLDsgnFubDef>();
    fubDef->setName("F");
    fub->setDefinition(fubDef);
    struct Case {
        const char* name;
        const CNOLDsgnObj* object;
        std::string definitionName;
        CNOLObjectUID definitionUID;
    };
    const Case cases[] = {
        {"component", h.iMid, "R", h.definition->getUID()},
        {"FUB", fub, "F", fubDef->getUID()},
        {"instance without definition", h.iLow, "", nullObjectUID},
        {"net", h.nTop, "", nullObjectUID},
        {"block", h.top, "", nullObjectUID},
        {"definition", h.definition, "", nullObjectUID},
        {"nothing", nullptr, "", nullObjectUID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CNOLComponentDefName(c.object).getName(), c.definitionName);
        EXPECT_EQ(CNOLComponentDefUID(c.object).getUID(), c.definitionUID);
    }
}

// Visiting a component definition collects only components that point to it, in creation order.
// The symbol and the FPGA that point to the same definition are left out, and U4, which has no
// definition, is never found.
TEST(InstancesForDefinition, FindsTheInstancesOfTheMatchingKindOnly) {
    InstanceFixture f;
    CNOLDsgnCompDef* definition = f.make<CNOLDsgnCompDef>("R", f.data.getDesign());
    CNOLDsgnCompDef* other = f.make<CNOLDsgnCompDef>("S", f.data.getDesign());
    CNOLDsgnComp* first = f.make<CNOLDsgnComp>("U1", f.block);
    CNOLDsgnComp* second = f.make<CNOLDsgnComp>("U2", f.block);
    CNOLDsgnComp* ofOther = f.make<CNOLDsgnComp>("U3", f.block);
    f.make<CNOLDsgnComp>("U4", f.block); // no definition
    CNOLDsgnSymbol* symbol = f.make<CNOLDsgnSymbol>("S1", f.block);
    CNOLDsgnFPGA* fpga = f.make<CNOLDsgnFPGA>("P1", f.block);
    for (CNOLDsgnSymbol* instance : {static_cast<CNOLDsgnSymbol*>(first), static_cast<CNOLDsgnSymbol*>(second), symbol,
                                     static_cast<CNOLDsgnSymbol*>(fpga)})
        instance->setDefinition(definition);
    ofOther->setDefinition(other);

    // The visitor keeps its list between visits. A new list needs a new visitor.
    CNOLInstancesForDef instances(&f.data);
    definition->acceptVoyager(&instances);
    EXPECT_EQ(instances.getInstances(), (std::vector<CNOLDsgnSymbol*>{first, second}));
    first->acceptVoyager(&instances); // an instance is no definition: nothing more
    EXPECT_EQ(instances.getInstances().size(), 2u);
    other->acceptVoyager(&instances); // results accumulate
    EXPECT_EQ(instances.getInstances(), (std::vector<CNOLDsgnSymbol*>{first, second, ofOther}));

    CNOLDsgnSymbolDef* symbolDef = f.make<CNOLDsgnSymbolDef>("SD", f.data.getDesign());
    symbol->setDefinition(symbolDef);
    CNOLInstancesForDef symbols(&f.data);
    symbolDef->acceptVoyager(&symbols);
    EXPECT_EQ(symbols.getInstances(), std::vector<CNOLDsgnSymbol*>{symbol});
}

// ---- blocks of an object ----------------------------------------------------------------------------------------

// Global nets of one name holding nets, as the collection upkeep fills it.
class NetsHolding : public CNOLDsgnNets {
public:
    // Registers m_nets as the list for Net objects in the collection's objects map, so that the
    // nets connected in the test have a list to go into. The base is built first, but m_nets
    // already exists when the body runs.
    explicit NetsHolding(CNOLData* data) : CNOLDsgnNets(data) { getObjectsMap().addList(CNOLDsgnNet::isType, &m_nets); }

private:
    CNOLDsgnObjSet m_nets;
};

// A pin or an attribute reports the block of whatever owns it. A group or a nets collection
// reports the blocks of all its members. Definitions and the design report none.
TEST(BlockForObject, BlocksOfEveryKindOfObject) {
    Hierarchy h;
    CNOLDsgnGroup* group = h.make<CNOLDsgnGroup>();
    group->connectObj(h.nTop);
    group->connectObj(h.nLow);
    group->connectObj(h.iMid);
    NetsHolding* nets = h.make<NetsHolding>();
    nets->connectObj(h.nMid);
    nets->connectObj(h.nElsewhere);
    CNOLDsgnAttr* attribute = h.make<CNOLDsgnAttr>();
    attribute->setParent(h.pinLow);
    CNOLDsgnDiffPair* pair = h.make<CNOLDsgnDiffPair>();
    pair->setParent(h.low);
    CNOLDsgnCompDef* loose = h.make<CNOLDsgnCompDef>();

    struct Case {
        const char* name;
        const CNOLDsgnObj* object;
        std::vector<CNOLDsgnBlock*> blocks;
    };
    const Case cases[] = {
        {"net", h.nMid, {h.mid}},
        {"instance", h.iLow, {h.mid}},
        {"pin: the block of its instance", h.pinLow, {h.mid}},
        {"attribute: the block of its owner", attribute, {h.mid}},
        {"diff pair", pair, {h.low}},
        {"block: itself", h.low, {h.low}},
        {"group: the blocks of its members", group, {h.top, h.low}},
        {"nets collection: the blocks of its nets", nets, {h.mid, h.elsewhere}},
        {"definition", h.definition, {}},
        {"definition without owner", loose, {}},
        {"design", h.design, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNOLBlockForObject blocks;
        c.object->acceptVoyager(&blocks);
        std::vector<CNOLDsgnBlock*> expected = c.blocks;
        // The blocks come back ordered by CNOLBlockBySerial, so the expected list is sorted the
        // same way before comparing.
        std::sort(expected.begin(), expected.end(), CNOLBlockBySerial());
        EXPECT_EQ(std::vector<CNOLDsgnBlock*>(blocks.getBlocks().begin(), blocks.getBlocks().end()), expected);
    }

    // Results accumulate.
    CNOLBlockForObject both;
    h.nTop->acceptVoyager(&both);
    h.nLow->acceptVoyager(&both);
    h.nTop->acceptVoyager(&both);
    EXPECT_EQ(both.getBlocks().size(), 2u);
}

// ---- differential-pair partner ----------------------------------------------------------------------------------

class PairAttribute : public InstanceFixture {
public:
    // m_flow is a member, so the flow is registered before the body runs. The provider then
    // rereads its settings under that flow, and only after that are the three nets made.
    explicit PairAttribute(const std::string& flow = "NETLIST") : m_flow(flow) {
        data.onApplySettings(); // the provider reads its configuration anew, in the flow now registered
        a = make<CNOLDsgnNet>("A", block, netA);
        b = make<CNOLDsgnNet>("B", block, netB);
        c = make<CNOLDsgnNet>("C", block, netC);
    }
    // The attribute's stored name, from the configuration of the netlist flow.
    static std::string attributeName() {
        const TEST::ProjectFlow netlist("NETLIST");
        const CNOLDataConfig config(nullptr);
        return config.getDiffPairAttrName();
    }

    CNOLDsgnNet *a = nullptr, *b = nullptr, *c = nullptr;

private:
    TEST::ProjectFlow m_flow;
};

// With the value "A,B", net A's partner is B and net B's partner is A. Net C is named on neither
// side and gets the first name, A.
TEST(SignalDiffPair, PartnerIsTheOtherNameOfThePairAttribute) {
    PairAttribute f;
    const std::string name = PairAttribute::attributeName();
    ASSERT_FALSE(name.empty());
    for (const Quarry::Index& net : {f.netA, f.netB, f.netC})
        f.setHostNetAttribute(net, name, "A,B");
    struct Case {
        const char* name;
        const CNOLDsgnNet* net;
        Quarry::Index partner;
    };
    const Case cases[] = {
        {"first name", f.a, f.netB},
        {"second name", f.b, f.netA},
        {"a third net carrying the value", f.c, f.netA},
    };
    CNOLGetSignalDiffPair partners(&f.data);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quarry::Index found;
        EXPECT_TRUE(partners.getDiffPair(*c.net, found));
        EXPECT_EQ(found, c.partner);
    }
}

// Each value is unusable: "AB" has no comma, "B,NOWHERE" names no net, and "C," has an empty
// second name. D has no attribute, and the block is not a net.
TEST(SignalDiffPair, NoPartnerWithoutAUsableValue) {
    PairAttribute f;
    const std::string name = PairAttribute::attributeName();
    f.setHostNetAttribute(f.netA, name, "AB");
    f.setHostNetAttribute(f.netB, name, "B,NOWHERE");
    f.setHostNetAttribute(f.netC, name, "C,");
    CNOLDsgnNet* unbound = f.make<CNOLDsgnNet>("D", f.block);
    CNOLGetSignalDiffPair partners(&f.data);
    for (const CNOLDsgnSrcObj* object :
         {static_cast<const CNOLDsgnSrcObj*>(f.a), static_cast<const CNOLDsgnSrcObj*>(f.b),
          static_cast<const CNOLDsgnSrcObj*>(f.c), static_cast<const CNOLDsgnSrcObj*>(unbound),
          static_cast<const CNOLDsgnSrcObj*>(f.block)}) {
        SCOPED_TRACE(object->getName());
        // found starts filled, so the check shows that a failed lookup also empties it.
        Quarry::Index found = f.netA;
        EXPECT_FALSE(partners.getDiffPair(*object, found));
        EXPECT_TRUE(found.IsEmpty());
    }
}

// Under the SK flow, the attribute stored under the netlist flow's name gives no partner.
TEST(SignalDiffPair, OtherFlowsStoreNoPairAttribute) {
    PairAttribute f("SK");
    f.setHostNetAttribute(f.netA, PairAttribute::attributeName(), "A,B");
    CNOLGetSignalDiffPair partners(&f.data);
    Quarry::Index found;
    EXPECT_FALSE(partners.getDiffPair(*f.a, found));
}

// ---- type names -------------------------------------------------------------------------------------------------

TEST(TypeName, EveryClassHasTheNameOfItsTypeObject) {
    // Both the free function and the visitor give the same display names that the identity tests
    // fix for each type object.
    DataFixture f;
    struct Case {
        const CNOLDsgnObj* object;
        const char* name;
    };
    const Case cases[] = {
        {f.make<CNOLDsgnDiffPair>(), "DiffPair"},
        {f.make<CNOLDsgnPort>(), "Port"},
        {f.make<CNOLDsgnPin>(), "Pin"},
        {f.make<CNOLDsgnNets>(), "Nets collection"},
        {f.make<CNOLDsgnNet>(), "Net"},
        {f.make<CNOLDsgnGroup>(), "Group"},
        {f.make<CNOLDsgnDesign>(), "Design"},
        {f.make<CNOLDsgnFubDef>(), "FUB definition"},
        {f.make<CNOLDsgnFub>(), "FUB"},
        {f.make<CNOLDsgnSymbolDef>(), "Symbol definition"},
        {f.make<CNOLDsgnSymbol>(), "Symbol"},
        {f.make<CNOLDsgnFPGADef>(), "Component FPGA definition"},
        {f.make<CNOLDsgnFPGA>(), "Component FPGA"},
        {f.make<CNOLDsgnCompDef>(), "Component definition"},
        {f.make<CNOLDsgnComp>(), "Component"},
        {f.make<CNOLDsgnBus>(), "Bus"},
        {f.make<CNOLDsgnBlock>(), "Block"},
        {f.make<CNOLDsgnAttrs>(), "Attributes Collection"},
        {f.make<CNOLDsgnAttr>(), "Attribute"},
    };
    // One visitor is reused for every object, so each name must not depend on the objects asked
    // before it.
    CNOLDsgnObjTypeName typeName;
    for (const Case& c : cases) {
        EXPECT_EQ(getDsgnObjTypeName(c.object), c.name);
        EXPECT_EQ(typeName.getTypeName(c.object), c.name);
    }
}

} // namespace
} // namespace NOL::NOLDATALAYER::QueryVisitorsTest
