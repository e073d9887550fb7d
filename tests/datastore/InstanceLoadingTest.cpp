/*
 * Tests how opening a top block reads component instances from the loaded test database. It checks
 * which model kind each component-type set yields and the label, type, pins and definition an
 * instance carries. It also checks that a shared child block and definition are read once, that a
 * failed read of a definition or forward flag ends the load with its numbered report, and that bus
 * contents override bus members and pin widths. LoadFixture supplies the database, the
 * name-to-index map idx, the loaded lookup by name and the drained output.
 */
#include "app/NOLOutputFmt.h"
#include "datastore/NOLData.h"
#include "model/NOLBusContents.h"
#include "model/NOLDsgnBlock.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnDesign.h"
#include "model/NOLDsgnFub.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnSymbol.h"
#include "tests/support/LoadFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::TEST::InstanceLoadingTest {
namespace {

using namespace NOLDATALAYER;

// Copies the object's connections of one kind from the iterator range into a vector so tests can
// count and search them.
std::vector<CNOLDsgnObj*> connected(const CNOLDsgnObj* object, const CNOLObjectType& kind) {
    CNOLDsgnObjIters range;
    object->getConnect(range, kind);
    return {range.first, range.last};
}

// Copies the block's instance users into a vector in the same way.
std::vector<CNOLDsgnObj*> instancesOf(const CNOLDsgnBlock* block) {
    CNOLDsgnObjIters range;
    block->getInstanceObj(range);
    return {range.first, range.last};
}

// Tries the cast to each instance type in turn and asks the first that fits for its definition; an
// object of none of these types gives nullptr.
CNOLDsgnSymbol* definitionOf(const CNOLDsgnObj* object) {
    const CNOLDsgnSymbol* instance = CNOLDsgnSymbol::isType.cast(object);
    if (!instance)
        instance = CNOLDsgnComp::isType.cast(object);
    if (!instance)
        instance = CNOLDsgnFub::isType.cast(object);
    if (!instance)
        instance = CNOLDsgnFPGA::isType.cast(object);
    CNOLDsgnSymbol* definition = nullptr;
    if (instance)
        instance->getDefinition(definition);
    return definition;
}

class InstanceLoading : public ::testing::Test {
protected:
    // Opens the named block as top block, printing the drained reports if that fails, and looks
    // the block up by the UID the call filled in.
    CNOLDsgnObj* open(const char* block) {
        CNOLObjectUID uid;
        EXPECT_TRUE(f.data.openTopBlock(f.idx.at(block), uid)) << testing::PrintToString(f.output.drain());
        return f.data.getObject(uid);
    }
    LoadFixture f;
};

enum class Kind { None, Fub, Symbol, Comp, FPGA };

// Maps an object to the Kind enum for table checks; null, or a type that none of the four checks
// accepts, gives None.
Kind kindOf(const CNOLDsgnObj* object) {
    if (!object)
        return Kind::None;
    if (CNOLDsgnFub::isType(object))
        return Kind::Fub;
    if (CNOLDsgnSymbol::isType(object))
        return Kind::Symbol;
    if (CNOLDsgnComp::isType(object))
        return Kind::Comp;
    if (CNOLDsgnFPGA::isType(object))
        return Kind::FPGA;
    return Kind::None;
}

TEST_F(InstanceLoading, ComponentTypeSetChoosesTheKind) {
    // Each label's expected kind and ignored-by-views flag; None means no object is loaded for
    // that record.
    const struct {
        const char* label;
        Kind kind;
        bool ignored;
    } cases[] = {
        {"T2", Kind::Fub, false},      {"T2_10", Kind::Comp, false}, {"T2_9_10", Kind::FPGA, false},
        {"T1", Kind::Symbol, false},   {"T1_9", Kind::None, false},  {"T1_9_10", Kind::FPGA, false},
        {"T10_4", Kind::Symbol, true}, {"T1_3", Kind::Symbol, true},
    };
    CNOLDsgnObj* kinds = open("KINDS");
    ASSERT_NE(kinds, nullptr);
    for (const auto& c : cases) {
        CNOLDsgnObj* instance = f.loaded(c.label);
        EXPECT_EQ(kindOf(instance), c.kind) << c.label;
        // A label with no loaded object has nothing more to check.
        if (!instance)
            continue;
        EXPECT_EQ(instance->getName(), c.label);
        EXPECT_EQ(instance->getParent(), kinds) << c.label;
        EXPECT_EQ(instance->isIgnoredByViews(), c.ignored) << c.label;
        // The definition is of the instance's own kind and is ignored by views just as it is.
        CNOLDsgnSymbol* definition = definitionOf(instance);
        ASSERT_NE(definition, nullptr) << c.label;
        EXPECT_EQ(definition->getName(), std::string("D") + c.label);
        EXPECT_EQ(definition->isIgnoredByViews(), c.ignored) << c.label;
        EXPECT_EQ(definition->getParent(), f.data.getDesign());
    }
    // A skipped record leaves its pin unread as well.
    EXPECT_EQ(f.loaded("T1_9.P"), nullptr);
}

TEST_F(InstanceLoading, InstanceCarriesLabelTypePinsAndDefinition) {
    open("TOP");
    CNOLDsgnSymbol* u1 = CNOLDsgnSymbol::isType.cast(f.loaded("U1"));
    ASSERT_NE(u1, nullptr);
    // The mask has only the symbol bit set, using the same 1 << type encoding that compTypeMask
    // produces.
    int mask = 0;
    u1->getTypeComp(mask);
    EXPECT_EQ(mask, 1 << Quarry::eCompSymbol);
    EXPECT_FALSE(u1->isArray());
    CNOLDsgnSymbol* definition = definitionOf(u1);
    ASSERT_TRUE(CNOLDsgnSymbolDef::isType(definition));
    EXPECT_EQ(definition->getName(), "R");
    EXPECT_EQ(connected(definition, CNOLDsgnPin::isType).size(), 2u);

    CNOLDsgnPin* pinA = CNOLDsgnPin::isType.cast(f.loaded("U1.A"));
    CNOLDsgnPin* pinB = CNOLDsgnPin::isType.cast(f.loaded("U1.B"));
    ASSERT_NE(pinA, nullptr);
    ASSERT_NE(pinB, nullptr);
    EXPECT_EQ(pinA->getName(), "A");
    EXPECT_EQ(pinA->getParent(), u1);
    EXPECT_TRUE(u1->isConnect(pinA->getUID()));
    // Starts from SLOT_ANY so the check shows that getTypeSlot really wrote the output direction.
    CNOLDsgnSlot::enumSlotType direction = CNOLDsgnSlot::SLOT_ANY;
    pinB->getTypeSlot(direction);
    EXPECT_EQ(direction, CNOLDsgnSlot::SLOT_OUTPUT);
    EXPECT_EQ(pinA->getWidth(), 1);
    // N1 and pin A are linked in both directions, while pin B is left with no net.
    EXPECT_TRUE(pinA->isConnect(f.loaded("N1")->getUID()));
    EXPECT_TRUE(f.loaded("N1")->isConnect(pinA->getUID()));
    EXPECT_TRUE(connected(pinB, CNOLDsgnNet::isType).empty());
}

TEST_F(InstanceLoading, ChildHierarchyIsLoadedOnce) {
    open("TOP");
    CNOLDsgnObj* x1 = f.loaded("X1");
    CNOLDsgnObj* x2 = f.loaded("X2");
    ASSERT_TRUE(CNOLDsgnComp::isType(x1));
    ASSERT_TRUE(CNOLDsgnComp::isType(x2));
    CNOLDsgnSymbol* definition = definitionOf(x1);
    ASSERT_TRUE(CNOLDsgnCompDef::isType(definition));
    // X1 and X2 share one definition object rather than each getting its own.
    EXPECT_EQ(definitionOf(x2), definition);

    CNOLDsgnBlock* child = CNOLDsgnBlock::isType.cast(f.loaded("CHILD"));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getParent(), f.data.getDesign());
    EXPECT_FALSE(f.data.getDesign()->isTopBlock(child));
    const std::vector<CNOLDsgnObj*> users = instancesOf(child);
    EXPECT_EQ(users.size(), 2u);
    EXPECT_NE(std::find(users.begin(), users.end(), x1), users.end());
    EXPECT_NE(std::find(users.begin(), users.end(), x2), users.end());
    EXPECT_TRUE(definition->isConnect(child->getUID()));

    // One block object for CHILD, holding its own contents.
    CNOLDsgnObjIters blocks;
    // Counts every block in the data named CHILD, to show the block was built once although two
    // instances use it.
    f.data.getObjectIter(CNOLDsgnBlock::isType, blocks);
    EXPECT_EQ(std::count_if(blocks.first, blocks.last, [](const CNOLDsgnObj* b) { return b->getName() == "CHILD"; }),
              1);
    CNOLDsgnObj* cn = f.loaded("CN");
    ASSERT_NE(cn, nullptr);
    EXPECT_EQ(cn->getParent(), child);
    EXPECT_TRUE(cn->isConnect(f.loaded("U9.A")->getUID()));
    EXPECT_EQ(f.loaded("U9")->getParent(), child);
    // R is read once, for U1 and U9 both.
    EXPECT_EQ(definitionOf(f.loaded("U9")), definitionOf(f.loaded("U1")));
}

TEST_F(InstanceLoading, FubWithoutReadableDefinitionEndsTheLoadWith324) {
    {
        // The fault is armed only inside this scope; the reports are drained after it closes.
        const Quarry::ScopedFaults faults;
        // KINDS' first instance is the FUB T2: its definition is the first one read.
        Quarry::Faults::FailNext("ISnapshot::GetCompDefinition");
        CNOLObjectUID uid;
        // The failed definition read makes openTopBlock return false. Report 324 appears and no
        // per-component creation message does. Neither T2 nor the later T2_10 is loaded, so the
        // load ends instead of skipping the instance.
        EXPECT_FALSE(f.data.openTopBlock(f.idx.at("KINDS"), uid));
    }
    const std::vector<std::string> reports = f.output.drain();
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(), [](const std::string& m) {
        return m.find("(324) [Component definition ] Cannot read objects from snapshot. ") != std::string::npos;
    })) << testing::PrintToString(reports);
    EXPECT_TRUE(std::none_of(reports.begin(), reports.end(), [](const std::string& m) {
        return m.find("Component cannot be created on the block") != std::string::npos;
    }));
    EXPECT_EQ(f.loaded("T2"), nullptr);
    EXPECT_EQ(f.loaded("T2_10"), nullptr);
}

TEST_F(InstanceLoading, UnreadableForwardFlagEndsTheLoad) {
    const Quarry::ScopedFaults faults;
    // Failing the first forward-flag read ends the load of TOP with report 354.
    Quarry::Faults::FailNext("IComp::GetInstanceForwardPCBFlag");
    CNOLObjectUID uid;
    EXPECT_FALSE(f.data.openTopBlock(f.idx.at("TOP"), uid));
    const std::vector<std::string> reports = f.output.drain();
    EXPECT_TRUE(std::any_of(reports.begin(), reports.end(), [](const std::string& m) {
        return m.find("(354) [Component ] Cannot get PCB forward flag. ") != std::string::npos;
    }));
}

TEST_F(InstanceLoading, DefinitionPinsBelongToTheDefinition) {
    open("TOP");
    CNOLDsgnSymbol* definition = definitionOf(f.loaded("X1"));
    ASSERT_NE(definition, nullptr);
    const std::vector<CNOLDsgnObj*> pins = connected(definition, CNOLDsgnPin::isType);
    ASSERT_EQ(pins.size(), 1u);
    EXPECT_EQ(pins[0]->getName(), "CLK");
    EXPECT_EQ(pins[0]->getParent(), definition);
    CNOLDsgnSlot::enumSlotType direction = CNOLDsgnSlot::SLOT_ANY;
    CNOLDsgnPin::isType.cast(pins[0])->getTypeSlot(direction);
    EXPECT_EQ(direction, CNOLDsgnSlot::SLOT_INPUT);
}

TEST_F(InstanceLoading, BusContentsOverrideBusMembersAndPinWidths) {
    // Bus contents are loaded before the block is opened: DATA[1:0] is given members X, Y and Z,
    // and A is given as A[2:0].
    f.data.getBusContents().load({{"DATA[1:0]", "X Y Z"}, {"A", "A[2:0]"}});
    open("TOP");
    CNOLDsgnBus* bus = CNOLDsgnBus::isType.cast(f.loaded("DATA[1:0]"));
    ASSERT_NE(bus, nullptr);
    EXPECT_EQ(bus->getNets(), (std::vector<std::string>{"X", "Y", "Z"}));
    // The width is the member count from the bus contents, 3.
    EXPECT_EQ(bus->getWidth(), 3);
    // The database says 1 for every pin; the pins named A take the width of the bus A.
    EXPECT_EQ(CNOLDsgnPin::isType.cast(f.loaded("U1.A"))->getWidth(), 3);
    EXPECT_EQ(CNOLDsgnPin::isType.cast(f.loaded("U1.B"))->getWidth(), 1);
}

} // namespace
} // namespace NOL::TEST::InstanceLoadingTest
