/*
 * Checks the visitor that turns design objects into icon numbers, and the name tables for slot
 * directions and editors. The IconKinds fixture builds objects on a QueryFixture's data, puts them
 * behind a RecordingView whose predicate takes no object, and asks ObjType2IconType both through
 * iconOf and through a plain acceptVoyager visit. Power and ground icons depend on the project's
 * symbol lists. configure writes those lists as a project description, registers it as the host's
 * project data and reloads the settings, so each configure call must come before the iconOf it
 * affects.
 */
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
#include "platform/host/DescribedProjectData.h"
#include "tests/platform/host/TempDir.h"
#include "tests/support/QueryFixture.h"
#include "tests/views/RecordingView.h"
#include "views/NOLObjType2IconType.h"

#include <gtest/gtest.h>

namespace NOL::TEST::ObjType2IconTypeTest {

using namespace NOL::NOLVIEWS;
using namespace NOL::NOLDATALAYER;
using NOL::TEST::QueryFixture;
using NOL::TEST::RecordingView;
using NOL::TEST::TempDir;

namespace {

class IconKinds : public QueryFixture, public testing::Test {
protected:
    // The predicate takes no object, so the view holds no items of its own and only gives the icon
    // visitor its data.
    IconKinds() : view(&data, [](const CNOLDsgnObj*) { return false; }), icons(&view) {}

    // A component-type-8 symbol bound to a record of the fixture (GS1 carries the global signal VCC, U1 none), with
    // the definition GS.
    CNOLDsgnSymbol* globalSignalSymbol(const std::string& name, const Quarry::Index& record) {
        // GS1 is bound to gs1 and U1 to u1, so the two symbols differ only in whether their record
        // carries a global signal.
        CNOLDsgnSymbol* symbol = make<CNOLDsgnSymbol>(name, block, record);
        symbol->setDefinition(gsDefinition);
        // Component type exactly 8; the GS3 case below shows that 2 | 8 = 10 never earns a power
        // or ground icon.
        symbol->setTypeComp(8);
        return symbol;
    }
    // Makes the project's power (key 8) and ground (key 9) symbol lists the host's and reads them.
    void configure(const std::string& lists) {
        // An unreadable description fails the assertion here, before any factory is registered.
        std::string error;
        const auto description = NProjectTools::CProjectDescription::read(
            dir.write("project.xml", "<project>" + lists + "</project>"), error);
        ASSERT_TRUE(description) << error;
        // Each call replaces the registered factory, so every case's lists stand alone and do not
        // pile onto the previous one.
        SkR::InterfaceManager::instance().registerFactory(
            SkR::IProjectData::interfaceName, std::make_shared<SkR::CDescribedProjectDataFactory>(description));
        // The lists only take effect once the settings are reapplied.
        data.onApplySettings();
    }

    // Declared first, so it is built before the other members and destroyed after them.
    SkR::CInterfaceRegistration registration{SkR::IProjectData::interfaceName, nullptr};
    TempDir dir;
    RecordingView view;
    ObjType2IconType icons;
    // Built in the member initializer, which works because the QueryFixture base, and with it make
    // and defGs, exists by then.
    CNOLDsgnSymbolDef* gsDefinition = make<CNOLDsgnSymbolDef>("GS", nullptr, defGs);
};

} // namespace

TEST_F(IconKinds, EachKindOfObjectHasItsIcon) {
    auto* withoutBlock = make<CNOLDsgnFubDef>("F");
    auto* tableBlockDef = make<CNOLDsgnFubDef>("FT");
    auto* drawnBlockDef = make<CNOLDsgnCompDef>("CD");
    auto* tableBlock = make<CNOLDsgnBlock>("TB");
    // A read-only block under a FUB definition gives its FUB the icon 5, while a FUB whose
    // definition has no block keeps 4.
    tableBlock->setAsAlterableBy(CNOLDsgnObj::EDITOR_READ_ONLY);
    tableBlockDef->connectObj(tableBlock);
    auto* drawnBlock = make<CNOLDsgnBlock>("DB");
    // A drawn block under a component definition gives the component 6.
    drawnBlock->setAsAlterableBy(CNOLDsgnObj::EDITOR_DRAWN);
    drawnBlockDef->connectObj(drawnBlock);
    const auto instanceOf = [&](CNOLDsgnSymbol* instance, CNOLDsgnSymbol* definition) {
        instance->setDefinition(definition);
        return instance;
    };
    auto* globalNet = make<CNOLDsgnNet>("GN");
    // A net marked global gets 13, the same icon as the global nets collection.
    globalNet->setGlobal();

    struct Case {
        const char* name;
        const CNOLDsgnObj* object;
        int icon;
    };
    const Case cases[] = {
        {"block", block, 2},
        {"FUB without definition", make<CNOLDsgnFub>("FU0"), 4},
        {"FUB of a definition without block", instanceOf(make<CNOLDsgnFub>("FU1"), withoutBlock), 4},
        {"FUB of a read-only block", instanceOf(make<CNOLDsgnFub>("FU2"), tableBlockDef), 5},
        {"component of a drawn block", instanceOf(make<CNOLDsgnComp>("X1"), drawnBlockDef), 6},
        {"symbol", make<CNOLDsgnSymbol>("U1", block, u1), 8},
        {"FPGA", make<CNOLDsgnFPGA>("FP1"), 10},
        {"port", make<CNOLDsgnPort>("IN"), 11},
        {"net", make<CNOLDsgnNet>("N1"), 12},
        {"global net", globalNet, 13},
        {"global nets", make<CNOLDsgnNets>("NETS"), 13},
        {"bus", make<CNOLDsgnBus>("BUS1"), 14},
        {"differential pair", make<CNOLDsgnDiffPair>("DP"), 15},
        {"group", make<CNOLDsgnGroup>("G1"), 16},
        {"attributes", make<CNOLDsgnAttrs>("ATTRS"), 17},
        {"pin", make<CNOLDsgnPin>("A"), 19},
        {"design", data.getDesign(), 0},
        {"FUB definition", withoutBlock, 0},
        {"symbol definition", gsDefinition, 0},
        {"component definition", drawnBlockDef, 0},
        {"FPGA definition", make<CNOLDsgnFPGADef>("FPD"), 0},
        {"attribute", make<CNOLDsgnAttr>("VALUE"), 0},
        {"nothing", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(icons.iconOf(c.object), c.icon);
        // The plain visit, after the user's reset, gives the same.
        if (c.object) {
            // The reset matters because the visitor keeps its last value. For the kinds expected
            // at 0, the visit must leave it at 0.
            icons.m_iconType = 0;
            c.object->acceptVoyager(&icons);
            EXPECT_EQ(icons.m_iconType, c.icon);
        }
    }
    // A visitor built without a view starts at 22 before any visit.
    EXPECT_EQ(ObjType2IconType(nullptr).m_iconType, 22);
}

TEST_F(IconKinds, PowerAndGroundSymbolsNeedTheirSignalAndTheirDefinitionListed) {
    CNOLDsgnSymbol* withSignal = globalSignalSymbol("GS1", gs1);
    CNOLDsgnSymbol* withoutSignal = globalSignalSymbol("U1", u1);
    // GS3 has the same definition as GS1, but its type 2 | 8 is not exactly 8, so it stays at 8
    // under every list.
    CNOLDsgnSymbol* otherType = make<CNOLDsgnSymbol>("GS3", block, gs3);
    otherType->setDefinition(gsDefinition);
    otherType->setTypeComp(2 | 8);

    struct Case {
        const char* lists;
        int withSignal;
    };
    // Listing GS under key 8 gives 20, under key 9 gives 21, and under both gives 21. An item
    // without a prefix still matches. "P:gs" gives 8, so the definition name is matched with its
    // letter case.
    const Case cases[] = {
        {"", 8},
        {"<list key=\"8\"><item>P:GS</item></list>", 20},
        {"<list key=\"9\"><item>G:GS</item></list>", 21},
        {"<list key=\"8\"><item>P:GS</item></list><list key=\"9\"><item>G:GS</item></list>", 21},
        {"<list key=\"8\"><item>P:OTHER</item></list><list key=\"9\"><item>GS</item></list>", 21},
        {"<list key=\"8\"><item>P:gs</item></list>", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lists);
        configure(c.lists);
        EXPECT_EQ(icons.iconOf(withSignal), c.withSignal);
        // U1's record carries no global signal, so the listed definition alone is not enough.
        EXPECT_EQ(icons.iconOf(withoutSignal), 8);
        EXPECT_EQ(icons.iconOf(otherType), 8);
    }
    // Without a data store every symbol is a plain one.
    EXPECT_EQ(ObjType2IconType(nullptr).iconOf(withSignal), 8);
}

TEST(DirectionNames, BothWaysExactlyAndWithLetterCase) {
    const SlotType2Name longNames;
    const SlotType2ShortName shortNames;
    const SlotTypeShortName2SlotType fromShort;
    const SlotTypeName2SlotType fromName;
    // The entries in both arrays run in enum order from 1 to 14, so entry type - 1 belongs to
    // type.
    const char* const expectedLong[] = {"Input",        "Output",  "Bidierctional", "Tristate", "Open Collector",
                                        "Open Emitter", "Power",   "Ground",        "Analog",   "Behavioral",
                                        "Any",          "Digital", "NoConnect",     "Max"};
    const char* const expectedShort[] = {"IN",     "OUT",    "BI", "TRI", "OCL", "OEM", "POWER",
                                         "GROUND", "ANALOG", "BH", "ANY", "DI",  "NC",  "Max"};
    ASSERT_EQ(longNames.size(), 14u);
    ASSERT_EQ(shortNames.size(), 14u);
    for (int type = 1; type <= 14; ++type) {
        const auto slot = static_cast<CNOLDsgnSlot::enumSlotType>(type);
        SCOPED_TRACE(type);
        EXPECT_EQ(longNames.at(slot), expectedLong[type - 1]);
        EXPECT_EQ(shortNames.at(slot), expectedShort[type - 1]);
        EXPECT_EQ(fromShort.at(expectedShort[type - 1]), slot);
        EXPECT_EQ(fromName.at(expectedLong[type - 1]), slot);
    }
    // The 21 names are the 14 long names plus the seven short ones that differ from them: IN, OUT,
    // BI, TRI, OCL, OEM and ANALOG.
    EXPECT_EQ(fromName.size(), 21u);
    for (const char* name : {"IN", "OUT", "BI", "TRI", "OCL", "OEM", "ANALOG"})
        EXPECT_EQ(fromName.count(name), 1u) << name;
    // Short names that equal a long name only in another letter case, lowercase long names, other
    // spellings and "MAX" are all absent.
    for (const char* name : {"POWER", "GROUND", "BH", "ANY", "DI", "NC", "power", "input", "Bidirectional", "MAX"})
        EXPECT_EQ(fromName.count(name), 0u) << name;
    EXPECT_EQ(fromName.at("Power"), CNOLDsgnSlot::SLOT_POWER);
    EXPECT_EQ(fromShort.at("POWER"), CNOLDsgnSlot::SLOT_POWER);
    // The short-name map is exact about letter case, while "Power" reaches SLOT_POWER only through
    // the long-name map.
    EXPECT_EQ(fromShort.count("Power"), 0u);
    // Type 0 has no name, which is why the loop starts at 1.
    EXPECT_EQ(longNames.count(static_cast<CNOLDsgnSlot::enumSlotType>(0)), 0u);

    const AlterableBy2Editor editors;
    EXPECT_EQ(editors.at(CNOLDsgnObj::EDITOR_TABLE), CNOLViewItem::EDITOR_TABLE);
    EXPECT_EQ(editors.at(CNOLDsgnObj::EDITOR_DRAWN), CNOLViewItem::EDITOR_DRAWN);
    EXPECT_EQ(editors.at(CNOLDsgnObj::EDITOR_READ_ONLY), CNOLViewItem::EDITOR_READ_ONLY);
}

} // namespace NOL::TEST::ObjType2IconTypeTest
