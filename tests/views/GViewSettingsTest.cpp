/*
 * Tests the view settings over an in-memory settings provider. They cover how stored keys read
 * back or fall back to defaults, how the hidden-property list is edited and written back, how
 * project property names arrive from the host's project data at load, and how the symbol label
 * format turns macros into a label. Each check constructs a fresh CNOLGViewSettings, so values
 * stored before construction are the ones it reads.
 */
#include "datastore/NOLDataConfig.h"
#include "model/NOLDsgnSymbol.h"
#include "platform/host/DescribedProjectData.h"
#include "tests/platform/host/TempDir.h"
#include "tests/support/MemorySettings.h"
#include "tests/support/QueryFixture.h"
#include "tests/views/RecordingView.h"
#include "views/NOLGViewSettings.h"

#include <gtest/gtest.h>

namespace NOL::TEST::GViewSettingsTest {

using namespace NOL::NOLVIEWS;
using NOL::NOLDATALAYER::CNOLDsgnSymbol;
using NOL::NOLDATALAYER::CNOLDsgnSymbolDef;
using NOL::TEST::MemorySettings;
using NOL::TEST::QueryFixture;
using NOL::TEST::RecordingView;
using NOL::TEST::TempDir;

namespace {

// Prefix of every key the view settings read or write in the provider; a key stored without it is
// not seen.
const std::string section = "Sketchor/SETTINGS/";

// Every read setting of the view, in the order of its keys.
struct SReadSettings {
    bool componentsInColumns, autoFit;
    int sliceAndDiceMode;
    bool cellsDirection, cellsPinNumber, listDirection, listPinNumber, hideNotCommon;
};

// Gathers the eight read values so that one comparison checks a whole case against its expected
// row.
SReadSettings readOf(const CNOLGViewSettings& s) {
    return {s.isComponentsInColumns(),
            s.isAutoFit(),
            s.getSliceAndDiceNetsShowMode(),
            s.isCellsShowDirection(),
            s.isCellsShowPinNumber(),
            s.isPinsDropDownListShowDirection(),
            s.isPinsDropDownListShowPinNumber(),
            s.isHideNotCommonProperties()};
}

bool operator==(const SReadSettings& a, const SReadSettings& b) {
    return a.componentsInColumns == b.componentsInColumns && a.autoFit == b.autoFit &&
           a.sliceAndDiceMode == b.sliceAndDiceMode && a.cellsDirection == b.cellsDirection &&
           a.cellsPinNumber == b.cellsPinNumber && a.listDirection == b.listDirection &&
           a.listPinNumber == b.listPinNumber && a.hideNotCommon == b.hideNotCommon;
}

// The seven boolean keys; the slice-and-dice mode is an integer and is stored on its own in the
// loop below.
const char* const boolKeys[] = {"NOL_COMPONENTS_IN_COLUMNS",
                                "NOL_AUTOFIT",
                                "NOL_CELLS_SHOW_DIRECTION",
                                "NOL_CELLS_SHOW_PIN_NUMBER",
                                "NOL_PINSDROPDOWNLIST_SHOW_DIRECTION",
                                "NOL_PINSDROPDOWNLIST_SHOW_PIN_NUMBER",
                                "ZEL_HIDE_NOTCOMMON_PRP"};

} // namespace

TEST(GViewSettings, EveryKeyReadsItsStoredValueOrItsDefault) {
    struct Case {
        const char* stored; // null: nothing stored
        SReadSettings expected;
    };
    // With nothing stored every boolean defaults to true and the mode to 0. Of the stored values
    // only "1" reads as true: "12" gives false to every boolean but 12 to the mode, and "garbage"
    // gives false and mode 0.
    const Case cases[] = {
        {nullptr, {true, true, 0, true, true, true, true, true}},
        {"1", {true, true, 1, true, true, true, true, true}},
        {"0", {false, false, 0, false, false, false, false, false}},
        {"12", {false, false, 12, false, false, false, false, false}},
        {"garbage", {false, false, 0, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "nothing");
        MemorySettings settings;
        if (c.stored) {
            for (const char* key : boolKeys)
                settings.values[section + key] = {c.stored};
            settings.values[section + "NOL_SLICEANDDICE_NETS_SHOW_MODE"] = {c.stored};
        }
        // No view is passed; the checks below read no symbol label, so none is needed.
        const CNOLGViewSettings viewSettings(&settings, nullptr);
        EXPECT_TRUE(readOf(viewSettings) == c.expected);
        // These getters have no stored key in the cases, so they hold one value whatever is
        // stored.
        EXPECT_TRUE(viewSettings.isCellsShowPinName());
        EXPECT_TRUE(viewSettings.isPinsDropDownListShowPinName());
        EXPECT_FALSE(viewSettings.isSymbolLabelPathDependent());
        EXPECT_TRUE(viewSettings.isPropertyShown("VALUE"));
    }
    // Without a provider every key is missing.
    const CNOLGViewSettings alone(nullptr, nullptr);
    // Matches the nothing-stored row, so a missing provider behaves like an empty one.
    EXPECT_TRUE(readOf(alone) == cases[0].expected);
}

TEST(GViewSettings, HiddenPropertiesAreReadAndWrittenBackSorted) {
    MemorySettings settings;
    const std::string key = section + "ZEL_HIDDEN_PRPS";
    // The stored list is read in construction; lookups match names exactly, so lower-case "value"
    // stays shown.
    settings.values[key] = {"VALUE", "FOOT"};
    CNOLGViewSettings viewSettings(&settings, nullptr);
    EXPECT_FALSE(viewSettings.isPropertyShown("VALUE"));
    EXPECT_FALSE(viewSettings.isPropertyShown("FOOT"));
    EXPECT_TRUE(viewSettings.isPropertyShown("value"));

    // Hiding adds names without duplicates and writes the list sorted: {VALUE, FOOT} plus {TOL,
    // FOOT} becomes {FOOT, TOL, VALUE}.
    EXPECT_TRUE(viewSettings.hideProperties({"TOL", "FOOT"}, false));
    EXPECT_EQ(settings.values[key], (std::vector<std::string>{"FOOT", "TOL", "VALUE"}));
    // Showing removes names and ignores ones not hidden, as ABSENT here.
    EXPECT_TRUE(viewSettings.hideProperties({"FOOT", "ABSENT"}, true));
    EXPECT_EQ(settings.values[key], (std::vector<std::string>{"TOL", "VALUE"}));
    EXPECT_TRUE(viewSettings.isPropertyShown("FOOT"));
    // An empty hide changes nothing, while an empty show empties the whole list.
    EXPECT_TRUE(viewSettings.hideProperties({}, false));
    EXPECT_EQ(settings.values[key], (std::vector<std::string>{"TOL", "VALUE"}));
    EXPECT_TRUE(viewSettings.hideProperties({}, true));
    EXPECT_EQ(settings.values[key], std::vector<std::string>{});
    // Each of the four calls wrote once, including the one that changed nothing.
    EXPECT_EQ(settings.writes, 4);

    // A reload reads the list written, and keeps the font that was set.
    SNOLGFont font;
    font.m_face = "Courier";
    font.m_size = 12;
    EXPECT_TRUE(viewSettings.setFont(font));
    settings.values[key] = {"X"};
    // load re-reads the stored list, {"X"} here, and leaves the font set above in place.
    viewSettings.load();
    EXPECT_FALSE(viewSettings.isPropertyShown("X"));
    SNOLGFont out;
    EXPECT_TRUE(viewSettings.getFont(out));
    EXPECT_EQ(out.m_face, "Courier");
    EXPECT_EQ(out.m_size, 12);

    // Without a provider the write fails.
    CNOLGViewSettings alone(nullptr, nullptr);
    // The call reports failure, yet A reads as hidden afterwards.
    EXPECT_FALSE(alone.hideProperties({"A"}, false));
    EXPECT_FALSE(alone.isPropertyShown("A"));
}

TEST(GViewSettings, ProjectPropertiesComeFromTheHostsProjectData) {
    MemorySettings settings;
    // Registers no project data, so no property is common yet.
    SkR::CInterfaceRegistration none(SkR::IProjectData::interfaceName, nullptr);
    CNOLGViewSettings viewSettings(&settings, nullptr);
    EXPECT_FALSE(viewSettings.isCommonProperty("SPEED"));

    TempDir dir;
    std::string error;
    const auto description = NProjectTools::CProjectDescription::read(dir.write("project.xml", R"xml(<project>
        <propertyDefinitions source="primary">
          <property name="SPEED" type="choice"><value>fast</value><value>slow</value></property>
          <property name="VOLTAGE" type="real"/>
        </propertyDefinitions>
        <propertyDefinitions source="secondary"><property name="TOL" type="text"/></propertyDefinitions>
        </project>)xml"),
                                                                      error);
    ASSERT_TRUE(description) << error;
    // Names from both property sources become common, but only once load runs after this
    // registration.
    SkR::CInterfaceRegistration project(SkR::IProjectData::interfaceName,
                                        std::make_shared<SkR::CDescribedProjectDataFactory>(description));
    EXPECT_FALSE(viewSettings.isCommonProperty("SPEED")); // read by load only
    viewSettings.load();
    for (const char* name : {"SPEED", "VOLTAGE", "TOL"})
        EXPECT_TRUE(viewSettings.isCommonProperty(name)) << name;
    EXPECT_FALSE(viewSettings.isCommonProperty("speed"));
    EXPECT_FALSE(viewSettings.isCommonProperty("VALUE"));
}

class SymbolLabel : public QueryFixture, public testing::Test {
protected:
    // The predicate passed to the view rejects every object.
    SymbolLabel() : view(&data, [](const NOL::NOLDATALAYER::CNOLDsgnObj*) { return false; }) {
        refDes = data.getDataConfig().getRefDesAttrName();
        definition = make<CNOLDsgnSymbolDef>("R", nullptr, defR);
        instance = make<CNOLDsgnSymbol>("I12", block, u1);
        // The instance gets its definition before any label is formatted, so $(Symbol) can name R;
        // U7 is set on the block object u1 as an object attribute.
        instance->setDefinition(definition);
        setHostAttribute(u1, refDes, "U7", Quarry::eAttrObject);
    }

    std::string label(const std::string& format, bool multiLine = false) {
        settings.values[section + "NOL_SYMBOL_FORMAT"] = {format};
        CNOLGViewSettings viewSettings(&settings, &view);
        // Starting from "stale" shows that formatting replaces the output rather than appending,
        // and the returned reference must be out itself.
        std::string out = "stale";
        EXPECT_EQ(&viewSettings.formatSymbolLabel(out, instance, multiLine, {}, false), &out);
        return out;
    }

    MemorySettings settings;
    RecordingView view;
    std::string refDes;
    CNOLDsgnSymbolDef* definition = nullptr;
    CNOLDsgnSymbol* instance = nullptr;
};

TEST_F(SymbolLabel, TheFormatsMacrosMakeTheLabel) {
    struct Case {
        const char* format;
        const char* label;
        const char* multiLineLabel;
        bool pathDependent;
    };
    // Recognised macros join with " / " on one line or with newlines when multi-line. Macro names
    // match exactly, so $(name) gives nothing. Text between macros is dropped, and a format of
    // plain text gives an empty label. Only a format with $(Ref Designator) is path dependent.
    const Case cases[] = {
        {"$(Ref Designator) $(Name)", "U7 / I12", "U7\nI12", true},
        {"$(Symbol)", "R", "R", false},
        {"$(Name)-$(Symbol), $(Name)", "I12 / R / I12", "I12\nR\nI12", false},
        {"$(name)", "", "", false},
        // A piece the format does not take (a direction) ends it; the parts before stay.
        {"$(Name)(OUT)$(Symbol)", "I12", "I12", false},
        {"$(Symbol) [x] $(Name)", "R / I12", "R\nI12", false},
        {"", "", "", false},
        {"text only", "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(label(c.format), c.label);
        EXPECT_EQ(label(c.format, true), c.multiLineLabel);
        // Path dependence is read from the format last stored by label().
        const CNOLGViewSettings viewSettings(&settings, &view);
        EXPECT_EQ(viewSettings.isSymbolLabelPathDependent(), c.pathDependent);
    }
}

TEST_F(SymbolLabel, TheReferenceDesignatorIsTakenFromThePathThenTheBlock) {
    settings.values[section + "NOL_SYMBOL_FORMAT"] = {"$(Ref Designator)"};
    const CNOLGViewSettings viewSettings(&settings, &view);
    CNOLDsgnSymbol* u2Symbol = make<CNOLDsgnSymbol>("U2", nullptr, u2);
    setHostAttribute(u2, refDes, "BLOCK", Quarry::eAttrObject);
    // The occurrence attribute exists only for the path through h1.
    setHostAttribute(hostCompOnPath({h1}, u2), refDes, "PATH", Quarry::eAttrOccurrence);
    std::string out;
    // With the last argument true and path {h1}, the occurrence value wins. With false, or through
    // h2 where no occurrence value exists, the block's object attribute is used.
    EXPECT_EQ(viewSettings.formatSymbolLabel(out, u2Symbol, false, {h1}, true), "PATH");
    EXPECT_EQ(viewSettings.formatSymbolLabel(out, u2Symbol, false, {h1}, false), "BLOCK");
    EXPECT_EQ(viewSettings.formatSymbolLabel(out, u2Symbol, false, {h2}, true), "BLOCK");

    CNOLDsgnSymbol* bare = make<CNOLDsgnSymbol>("H", nullptr, h2);
    // A symbol whose block carries no designator yields an empty label.
    EXPECT_EQ(viewSettings.formatSymbolLabel(out, bare, false, {}, true), "");
}

} // namespace NOL::TEST::GViewSettingsTest
