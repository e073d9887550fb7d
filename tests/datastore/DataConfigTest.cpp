/*
 * Tests for CNOLDataConfig, which reads a project description written to a temporary folder and
 * served through the interface manager, plus a settings store held in memory. The fixture's
 * useProject registers a factory for each description, and a config built or reloaded afterwards
 * reads that project. Tests cover the flow name and flow type, the numbered configuration lists
 * and their list ids, attribute definitions and registries, and the project file's bus brackets
 * and symbol libraries. They also check the copy-constraints setting, which is read on each call,
 * what survives a load once the project data is gone, and CNOLData's cached flow.
 */
#include "datastore/NOLData.h"
#include "datastore/NOLDataConfig.h"
#include "model/NOLDsgnBus.h"
#include "model/NOLDsgnComp.h"
#include "model/NOLDsgnNet.h"
#include "model/NOLDsgnPin.h"
#include "model/NOLDsgnPort.h"
#include "model/NOLDsgnSymbol.h"
#include "platform/host/AttributeNames.h"
#include "platform/host/DescribedProjectData.h"
#include "platform/host/PropertyMangler.h"
#include "tests/platform/host/TempDir.h"
#include "tests/support/MemorySettings.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

namespace NOL::TEST::DataConfigTest {

using namespace NOL::NOLDATALAYER;
using NOL::NOLSettings::CNOLSettingsProvider;
using NOL::NOLSettings::SNOLSettingKey;
using NOL::TEST::MemorySettings;
using NOL::TEST::TempDir;

namespace {

// A project as the host would offer it: a description file in a temporary folder, registered as the process's
// "IProjectData" while the fixture lives.
class DataConfig : public testing::Test {
protected:
    // The registration is a member, so it is set up before any test body registers a factory and
    // is torn down with the fixture.
    DataConfig() : m_registration(SkR::IProjectData::interfaceName, nullptr) {}

    // Writes the description and makes it the project data; fails the test when the file does not read.
    void useProject(const std::string& text) {
        std::string error;
        // The description is read from the written file's path, so relative paths inside it, such
        // as symbol library folders, resolve against the temporary folder.
        const auto description = NProjectTools::CProjectDescription::read(dir.write("project.xml", text), error);
        ASSERT_TRUE(description) << error;
        // Tests call this more than once; each config built or loaded afterwards sees the latest
        // description.
        SkR::InterfaceManager::instance().registerFactory(
            SkR::IProjectData::interfaceName, std::make_shared<SkR::CDescribedProjectDataFactory>(description));
    }
    void removeProject() { SkR::InterfaceManager::instance().unregisterFactory(SkR::IProjectData::interfaceName); }

    TempDir dir;
    MemorySettings settings;

private:
    SkR::CInterfaceRegistration m_registration;
};

// Starts at -1 so that a getFlowType call that leaves the value untouched shows as -1 rather than
// the real type 0.
int flowTypeOf(const CNOLDataConfig& config) {
    int type = -1;
    config.getFlowType(type);
    return type;
}

// Each list gets two items, the given text and that text with "+1" appended. For example {0, "IN"}
// yields <list key="0"><item>IN</item><item>IN+1</item></list>.
std::string lists(std::initializer_list<std::pair<int, const char*>> keysAndItems) {
    std::string text;
    for (const auto& [key, item] : keysAndItems)
        text += "<list key=\"" + std::to_string(key) + "\"><item>" + item + "</item><item>" + item + "+1</item></list>";
    return text;
}

} // namespace

TEST_F(DataConfig, FlowTypeAndDiffPairAttributeFollowTheFlowName) {
    std::string storedDiffPair;
    // Only the netlist flow reports a pair attribute, and it is the mangled form of "DIFF_PAIR",
    // not the plain name.
    SkR::Utils::CPropertyMangler::Mangle("DIFF_PAIR", 5, storedDiffPair);
    struct Case {
        const char* flow;
        int type;
        std::string diffPairAttr;
    };
    // Flow names match exactly: "netlist" in lower case and "NETLIST " with a trailing space both
    // fall back to type 0, as do an empty or unknown name.
    const Case cases[] = {{"SK", 1, ""},        {"NETLIST", 2, storedDiffPair},
                          {"BoardFlow", 3, ""}, {"", 0, ""},
                          {"netlist", 0, ""},   {"NETLIST ", 0, ""},
                          {"Schematic", 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flow);
        useProject(std::string("<project flow=\"") + c.flow + "\"/>");
        // A fresh config per case reads the project just registered for that case.
        const CNOLDataConfig config(&settings);
        EXPECT_EQ(config.getFlowName(), c.flow);
        EXPECT_EQ(flowTypeOf(config), c.type);
        EXPECT_EQ(config.getDiffPairAttrName(), c.diffPairAttr);
    }
    // The netlist flow's partner attribute is the flow's own "DIFF_PAIR", told apart from a user property.
    std::string plain;
    EXPECT_EQ(SkR::Utils::CPropertyMangler::Unmangle(storedDiffPair, plain), 5);
    EXPECT_EQ(plain, "DIFF_PAIR");
    EXPECT_NE(storedDiffPair, "DIFF_PAIR");
}

// List ids and list keys differ. hasListSetting ids 1 to 4 read keys 0 to 3, ids 5 and 6 read keys
// 5 and 6, id 9 reads key 4, and getListSetting ids 7 and 8 read keys 8 and 9.
TEST_F(DataConfig, ConfigurationListsGoToTheirListIds) {
    useProject("<project>" +
               lists({{-1, "neg"},
                      {0, "k0"},
                      {1, "k1"},
                      {2, "k2"},
                      {3, "k3"},
                      {4, "k4"},
                      {5, "k5"},
                      {6, "k6"},
                      {7, "k7"},
                      {8, "k8"},
                      {9, "k9"},
                      {10, "k10"}}) +
               "</project>");
    const CNOLDataConfig config(&settings);
    struct Case {
        int id;
        const char* plainEntry;  // hasListSetting; null: no such list
        const char* mappedEntry; // getListSetting; null: no such list
    };
    // Keys -1, 7 and 10 are never reached, and ids 0, 10 and -1 find nothing. Each id answers
    // through only one of the two lookups; the other reports false and leaves its output alone.
    const Case cases[] = {{0, nullptr, nullptr}, {1, "k0", nullptr}, {2, "k1", nullptr},     {3, "k2", nullptr},
                          {4, "k3", nullptr},    {5, "k5", nullptr}, {6, "k6", nullptr},     {7, nullptr, "k8"},
                          {8, nullptr, "k9"},    {9, "k4", nullptr}, {10, nullptr, nullptr}, {-1, nullptr, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The output is pre-filled so the test can check that a failed lookup does not overwrite
        // it.
        std::string entry = "unchanged";
        EXPECT_EQ(config.hasListSetting(c.id, entry), c.plainEntry != nullptr);
        EXPECT_EQ(entry, c.plainEntry ? c.plainEntry : "unchanged");
        entry = "unchanged";
        EXPECT_EQ(config.getListSetting(c.id, entry, 0), c.mappedEntry != nullptr);
        EXPECT_EQ(entry, c.mappedEntry ? c.mappedEntry : "unchanged");
    }
}

// The value index selects which item of a list hasListSetting returns. getListSetting takes its
// own index argument instead.
TEST_F(DataConfig, ValueIndexChoosesTheListEntryUntilTheNextLoad) {
    useProject("<project>" + lists({{0, "IN"}, {8, "K:v"}}) + "</project>");
    CNOLDataConfig config(&settings);
    struct Case {
        int index;
        const char* entry; // null: no entry, out unchanged
    };
    // Each list has two items, so index 2 is past the end, and -1 and 1000 are out of range too.
    // All three give false and leave the output unchanged.
    const Case cases[] = {{0, "IN"}, {1, "IN+1"}, {2, nullptr}, {-1, nullptr}, {1000, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        config.setValueIndex(c.index);
        std::string entry = "unchanged";
        EXPECT_EQ(config.hasListSetting(1, entry), c.entry != nullptr);
        EXPECT_EQ(entry, c.entry ? c.entry : "unchanged");
        entry = "unchanged";
        EXPECT_EQ(config.getListSetting(7, entry, c.index), c.entry != nullptr);
        if (c.entry)
            EXPECT_EQ(entry, c.index == 0 ? "K:v" : "K:v+1");
        else
            EXPECT_EQ(entry, "unchanged");
    }
    // A nonzero index is set just before load, so the check below shows that load puts the index
    // back to 0.
    config.setValueIndex(1);
    config.load();
    EXPECT_EQ(config.getValueIndex(), 0);
}

// Id 7 reads list key 8 and id 8 reads list key 9. An item's mapped value is everything after its
// first colon, or the whole item when it has no colon.
TEST_F(DataConfig, MappedValueIsTheTextAfterTheFirstColon) {
    useProject("<project><list key=\"8\"><item>GND_SYM:ground</item><item>plain</item><item>a:b:c</item>"
               "<item>:lead</item><item>trail:</item></list><list key=\"9\"><item>VCC:power</item></list></project>");
    const CNOLDataConfig config(&settings);
    struct Case {
        int id;
        const char* value;
        bool found;
    };
    // Matching is exact on that mapped value. "a:b:c" maps to "b:c", so "c" misses. ":lead" maps
    // to "lead", and "trail:" maps to the empty string. Neither the text before the colon nor the
    // full item matches.
    const Case cases[] = {
        {7, "ground", true}, {7, "GND_SYM", false}, {7, "GND_SYM:ground", false},
        {7, "plain", true},  {7, "b:c", true},      {7, "c", false},
        {7, "lead", true},   {7, "", true},         {7, "power", false},
        {8, "power", true},  {9, "ground", false},  {1, "ground", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.value);
        EXPECT_EQ(config.getMappedValue(c.id, c.value), c.found);
    }
}

// Owners 0 and 1 name component attributes, 2 names pin attributes and 4 names net attributes.
// Owners 3 and 255 add nothing.
TEST_F(DataConfig, AttributeDefinitionsAreNamedWithTheFirstKindOfTheirOwner) {
    useProject(R"xml(<project>
        <attribute name="ANY" owner="0"/>
        <attribute name="INST" owner="1"/>
        <attribute name="PINATTR" owner="2"/>
        <attribute name="ODD" owner="3"/>
        <attribute name="NETATTR" owner="4"/>
        <attribute name="HIGH" owner="255"/>
        <attribute name="PINTYPE" owner="4"/>
        </project>)xml");
    const CNOLDataConfig config(&settings);
    // PINTYPE keeps its fixed value 1 even though a definition names it with owner 4.
    const std::map<std::string, std::int32_t> expected = {
        {"PINTYPE", 1},
        {"ANY", CNOLDsgnComp::isType.getId()},
        {"INST", CNOLDsgnComp::isType.getId()},
        {"PINATTR", CNOLDsgnPin::isType.getId()},
        {"NETATTR", CNOLDsgnNet::isType.getId()},
    };
    EXPECT_EQ(config.getAttributeNames(), expected);
    // Definitions name attributes, they do not enter the (name, kind) registry.
    EXPECT_FALSE(config.isAttributeOf("NETATTR", CNOLDsgnNet::isType));
    // PINTYPE is a pin attribute with or without a project, as the no-project test also shows.
    EXPECT_TRUE(config.isAttributeOf("PINTYPE", CNOLDsgnPin::isType));
}

TEST_F(DataConfig, ProjectFileGivesBusBracketsAndSymbolLibraries) {
    // std::filesystem::equivalent needs both paths to exist, so the library folder is created
    // before the check.
    std::filesystem::create_directories(dir.path() / "libs" / "std");
    useProject(R"xml(<project><file busBrackets="()"><symbolLibrary name="std" path="libs/std"/></file></project>)xml");
    const CNOLDataConfig config(&settings);
    EXPECT_EQ(config.getBusBrackets(), "()");
    std::string path = "unchanged";
    ASSERT_TRUE(config.getSymbolLibPath("std", path));
    EXPECT_TRUE(std::filesystem::equivalent(path, dir.path() / "libs" / "std"));
    path = "unchanged";
    // An unknown library name returns false and leaves the output string as it was.
    EXPECT_FALSE(config.getSymbolLibPath("other", path));
    EXPECT_EQ(path, "unchanged");
}

TEST_F(DataConfig, WithoutProjectDataTheFixedAttributesStillStand) {
    // Runs once with no factory registered and once with a factory whose createInterface returns
    // null. Both must give the same fixed answers.
    for (const bool factoryGivesNothing : {false, true}) {
        SCOPED_TRACE(factoryGivesNothing ? "factory gives nothing" : "no factory");
        // The factory registered on the second pass is not removed inside the loop body.
        struct NothingFactory : SkR::IInterfaceFactory {
            std::shared_ptr<SkR::IInterface> createInterface() override { return nullptr; }
        };
        if (factoryGivesNothing)
            SkR::InterfaceManager::instance().registerFactory(SkR::IProjectData::interfaceName,
                                                              std::make_shared<NothingFactory>());
        // Passing a null settings pointer is accepted here; copy-constraints then reads false.
        const CNOLDataConfig config(nullptr);
        const std::string& global = NSkRUtils::NAttributeNames::globalSignalName();

        EXPECT_EQ(config.getGlobalSignalAttrName(), global);
        EXPECT_EQ(config.getRefDesAttrName(), NSkRUtils::NAttributeNames::refDesignator());
        for (const std::string& name : {std::string("DIFF_PAIR"), std::string("Pin Number"), global})
            EXPECT_TRUE(config.isSpecialAttributeName(name)) << name;
        EXPECT_FALSE(config.isSpecialAttributeName("PINTYPE"));
        // DIFF_PAIR is special on nets and buses but not on pins. The global signal name is
        // special on symbol definitions but not on symbols.
        EXPECT_TRUE(config.isSpecialAttributeOf("DIFF_PAIR", CNOLDsgnNet::isType));
        EXPECT_TRUE(config.isSpecialAttributeOf("DIFF_PAIR", CNOLDsgnBus::isType));
        EXPECT_FALSE(config.isSpecialAttributeOf("DIFF_PAIR", CNOLDsgnPin::isType));
        EXPECT_TRUE(config.isSpecialAttributeOf("Pin Number", CNOLDsgnPin::isType));
        EXPECT_TRUE(config.isSpecialAttributeOf(global, CNOLDsgnSymbolDef::isType));
        EXPECT_FALSE(config.isSpecialAttributeOf(global, CNOLDsgnSymbol::isType));
        EXPECT_TRUE(config.isAttributeOf("PINTYPE", CNOLDsgnPin::isType));
        EXPECT_EQ(config.getAttributeNames(), (std::map<std::string, std::int32_t>{{"PINTYPE", 1}}));

        // Values that only a project supplies fall back to flow type 0, empty names and brackets,
        // and lookups that fail.
        EXPECT_EQ(flowTypeOf(config), 0);
        EXPECT_EQ(config.getDiffPairAttrName(), "");
        EXPECT_EQ(config.getBusBrackets(), "");
        std::string out = "unchanged";
        EXPECT_FALSE(config.hasListSetting(1, out));
        EXPECT_FALSE(config.getSymbolLibPath("std", out));
        EXPECT_FALSE(config.getCopyConstraintsOverwritesValues());
        EXPECT_EQ(out, "unchanged");
    }
}

TEST_F(DataConfig, ProjectDataThatGoesAwayLeavesTheProjectValuesOfTheLastLoad) {
    std::filesystem::create_directories(dir.path() / "libs" / "std");
    useProject(R"xml(<project flow="NETLIST">
        <file busBrackets="[]"><symbolLibrary name="std" path="libs/std"/></file>
        <attribute name="VALUE" owner="1"/>
        <list key="0"><item>IN</item></list>
        <list key="8"><item>G:ground</item></list>
        </project>)xml");
    CNOLDataConfig config(&settings);
    // Added on top of the project's attributes, to show that a later load drops it.
    config.addAttribute("USER", CNOLDsgnNet::isType);
    const std::string diffPairAttr = config.getDiffPairAttrName();
    ASSERT_FALSE(diffPairAttr.empty());

    removeProject();
    // Loading with no project data keeps the flow, pair attribute, bus brackets and lists from the
    // previous load.
    config.load();
    EXPECT_EQ(flowTypeOf(config), 2);
    EXPECT_EQ(config.getDiffPairAttrName(), diffPairAttr);
    EXPECT_EQ(config.getBusBrackets(), "[]");
    std::string entry;
    EXPECT_TRUE(config.hasListSetting(1, entry));
    EXPECT_EQ(entry, "IN");
    EXPECT_TRUE(config.getMappedValue(7, "ground"));
    // The libraries, attribute definitions and added attributes are read anew, and there is nothing to read.
    std::string path;
    EXPECT_FALSE(config.getSymbolLibPath("std", path));
    // Libraries, attribute definitions and added attributes are rebuilt empty, unlike the values
    // kept above.
    EXPECT_EQ(config.getAttributeNames().count("VALUE"), 0u);
    EXPECT_FALSE(config.isAttributeOf("USER", CNOLDsgnNet::isType));

    // A project without a project file keeps the bus brackets too, but its lists replace the old ones.
    useProject(R"xml(<project flow="SK"><list key="1"><item>OUT</item></list></project>)xml");
    config.load();
    EXPECT_EQ(config.getBusBrackets(), "[]");
    EXPECT_EQ(flowTypeOf(config), 1);
    EXPECT_EQ(config.getDiffPairAttrName(), "");
    // Id 1 now finds nothing because key 0 is gone, and id 2 reads the new key 1.
    EXPECT_FALSE(config.hasListSetting(1, entry));
    EXPECT_TRUE(config.hasListSetting(2, entry));
    EXPECT_EQ(entry, "OUT");
    EXPECT_FALSE(config.getMappedValue(7, "ground"));
}

// The same config object is queried after each change to the store, so the value is not cached at
// construction.
TEST_F(DataConfig, CopyConstraintsSettingIsTrueOnlyForOneAndReadOnEveryCall) {
    const std::string key = "Sketchor/SETTINGS/COPY_CONSTRAINTS_OVERWRITES_VALUES";
    const CNOLDataConfig config(&settings);
    struct Case {
        std::vector<std::string> stored; // empty: the key is missing
        bool failing;
        bool value;
    };
    // Only a first stored value of exactly "1" reads as true. "true", "TRUE", an empty string, "
    // 1", a missing key and a failing store all read false. For {"1", "0"} the first value
    // decides.
    const Case cases[] = {
        {{"1"}, false, true},      {{"0"}, false, false}, {{"true"}, false, false},
        {{"TRUE"}, false, false},  {{""}, false, false},  {{" 1"}, false, false},
        {{"1", "0"}, false, true}, {{}, false, false},    {{"1"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.empty() ? std::string("missing") : c.stored.front());
        settings.values.erase(key);
        if (!c.stored.empty())
            settings.values[key] = c.stored;
        // With failing set, the store reports a read failure and the getter returns false even
        // though "1" is stored.
        settings.failing = c.failing;
        EXPECT_EQ(config.getCopyConstraintsOverwritesValues(), c.value);
    }
    settings.values[key] = {"1"};
    // Clearing failing lets the next checks reach the stored values.
    settings.failing = false;
    // Another section's key of that name is not the setting.
    settings.values.erase(key);
    // The same key name under another section does not count; only the SETTINGS section is read.
    settings.values["Sketchor/ZELOBJECTS/COPY_CONSTRAINTS_OVERWRITES_VALUES"] = {"1"};
    EXPECT_FALSE(config.getCopyConstraintsOverwritesValues());
    EXPECT_FALSE(CNOLDataConfig(nullptr).getCopyConstraintsOverwritesValues());
}

TEST_F(DataConfig, AttributeRegistriesCountNamesAndIgnoreEmptyOnes) {
    CNOLDataConfig config(&settings);
    // Empty names are ignored by both registries, so neither the name map nor the special-name
    // check ever holds "".
    config.addAttribute("", CNOLDsgnNet::isType);
    config.addSpecialAttribute("", CNOLDsgnNet::isType);
    EXPECT_EQ(config.getAttributeNames().count(""), 0u);
    EXPECT_FALSE(config.isSpecialAttributeName(""));

    config.addAttribute("PINTYPE", CNOLDsgnPort::isType);
    config.addAttribute("SPEED", CNOLDsgnNet::isType);
    // Adding PINTYPE for a second kind raises its value from the fixed 1 to 2.
    EXPECT_EQ(config.getAttributeNames().at("PINTYPE"), 2);
    EXPECT_TRUE(config.isAttributeOf("PINTYPE", CNOLDsgnPort::isType));
    // Removing a (name, kind) pair drops only that pair; the pin pair and the value 2 both remain.
    config.removeAttribute("PINTYPE", CNOLDsgnPort::isType);
    EXPECT_FALSE(config.isAttributeOf("PINTYPE", CNOLDsgnPort::isType));
    EXPECT_TRUE(config.isAttributeOf("PINTYPE", CNOLDsgnPin::isType));
    EXPECT_EQ(config.getAttributeNames().at("PINTYPE"), 2);

    config.addSpecialAttribute("SHIELD", noneObjectType);
    EXPECT_TRUE(config.isSpecialAttributeName("SHIELD"));
    EXPECT_TRUE(config.isSpecialAttributeOf("SHIELD", noneObjectType));
    EXPECT_FALSE(config.isSpecialAttributeOf("SHIELD", CNOLDsgnNet::isType));
    // Removing the only special pair for SHIELD still leaves SHIELD known as a special name.
    config.removeSpecialAttribute("SHIELD", noneObjectType);
    EXPECT_FALSE(config.isSpecialAttributeOf("SHIELD", noneObjectType));
    EXPECT_TRUE(config.isSpecialAttributeName("SHIELD"));

    // load resets both registries to their fixed contents, so SHIELD is gone and PINTYPE is back
    // to 1.
    config.load();
    EXPECT_FALSE(config.isSpecialAttributeName("SHIELD"));
    EXPECT_EQ(config.getAttributeNames(), (std::map<std::string, std::int32_t>{{"PINTYPE", 1}}));
}

TEST_F(DataConfig, FixedKeysAndPostfixes) {
    EXPECT_EQ(CNOLDataConfig::getPinTypeKey(), "PINTYPE");
    EXPECT_EQ(CNOLDataConfig::getPinNumberKey(), "Pin Number");
    EXPECT_EQ(CNOLDataConfig::getDiffPairKey(), "DIFF_PAIR");
    EXPECT_EQ(CNOLDataConfig::getPowerSupplyNetKey(), "Power Supply Net");
    EXPECT_EQ(CNOLDataConfig::getNegativePostfix(), "_n");
    EXPECT_EQ(CNOLDataConfig::getPositivePostfix(), "_p");
}

// The provider caches the flow and the pair attribute when it is built and again when settings are applied, and
// works without the host's constraint-reuse interface.
TEST_F(DataConfig, ProviderCachesTheFlowUntilSettingsAreApplied) {
    useProject(R"xml(<project flow="NETLIST"/>)xml");
    // Nothing is passed for the constraint-reuse interface, and getConsReuseQuery then returns
    // null.
    NOL::NOLDATALAYER::CNOLData data(NOL::NOLDATALAYER::CNOLData::SNOLInit(), &settings, nullptr);
    EXPECT_EQ(data.getFlowType(), 2);
    EXPECT_EQ(data.getDiffPairAttrName(), data.getDataConfig().getDiffPairAttrName());
    EXPECT_FALSE(data.getDiffPairAttrName().empty());
    EXPECT_EQ(data.getConsReuseQuery(), nullptr);

    useProject(R"xml(<project flow="SK"/>)xml");
    // The project now says SK, but the provider still reports the netlist type it cached when it
    // was built.
    EXPECT_EQ(data.getFlowType(), 2);
    // Applying settings reloads the cached flow and pair attribute, so type 1 and an empty pair
    // name appear.
    data.onApplySettings();
    EXPECT_EQ(data.getFlowType(), 1);
    EXPECT_TRUE(data.getDiffPairAttrName().empty());
}

} // namespace NOL::TEST::DataConfigTest
