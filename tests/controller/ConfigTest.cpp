/*
 * Tests CNOLCtrlConfig: switches read from a settings object, checks of property values against
 * the host project data's property definitions, and the differential-pair suffixes. Project data
 * is given or withheld by registering "IProjectData": NoProject registers null, TestProject
 * supplies a project, and one test registers a parsed description with a single source.
 */
#include "app/NOLSettingsProvider.h"
#include "controller/NOLCtrlConfig.h"
#include "platform/host/DescribedProjectData.h"
#include "platform/host/ProjectDescription.h"
#include "tests/support/ControllerFixture.h"
#include "tests/support/MemorySettings.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace NOL::TEST::ConfigTest {

namespace {

using NOLCTRL::CNOLCtrlConfig;

// No host project data while it lives.
struct NoProject {
    // The registration lasts as long as the NoProject object, so scoping it decides when there is
    // no project data.
    SkR::CInterfaceRegistration registration{"IProjectData", nullptr};
};

TEST(CtrlConfig, SwitchesReadAValueOtherThanZeroAsTrue) {
    struct Case {
        const char* what;
        std::optional<std::vector<std::string>> value; // none: the key is missing
        bool expected;
    };
    // Only "0" reads as false; "false" and an empty value read as true, and a missing key reads as
    // false.
    const std::vector<Case> cases = {
        {"\"0\"", std::vector<std::string>{"0"}, false},
        {"\"1\"", std::vector<std::string>{"1"}, true},
        {"\"false\"", std::vector<std::string>{"false"}, true},
        {"empty", std::vector<std::string>{""}, true},
        {"missing", std::nullopt, false},
    };
    const NoProject noProject;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemorySettings settings;
        if (c.value) {
            // Both switches get the same value, so one expectation covers both.
            settings.values["Sketchor/SETTINGS/AUTO_CONNECT_NEW_TAP"] = *c.value;
            settings.values["Sketchor/SETTINGS/UNIQUE_LABEL"] = *c.value;
        }
        const CNOLCtrlConfig config(&settings);
        EXPECT_EQ(config.isAutoConnectNewTap(), c.expected);
        EXPECT_EQ(config.isUniqueLabel(), c.expected);
    }
    // With no settings object at all, both switches read as false.
    const CNOLCtrlConfig withoutSettings(nullptr);
    EXPECT_FALSE(withoutSettings.isAutoConnectNewTap());
    EXPECT_FALSE(withoutSettings.isUniqueLabel());
}

TEST(CtrlConfig, PropertyValuesAreCheckedAgainstBothSources) {
    struct Case {
        const char* name;
        const char* value;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"SPEED", "fast", true},    // the first source
        {"VOLTAGE", "3.3", true},   // the second source only
        {"SPEED", "medium", false}, // neither
        {"VOLTAGE", "high", false}, {"UNKNOWN", "1", false},
    };
    // The project supplies the two property sources that the cases refer to.
    const TestProject project;
    const CNOLCtrlConfig config(nullptr);
    for (const Case& c : cases)
        EXPECT_EQ(config.isPropertyValueValid(c.name, c.value), c.expected) << c.name << " = " << c.value;
}

TEST(CtrlConfig, WithoutSecondSourceTheFirstDecides) {
    std::string error;
    const auto description = NProjectTools::CProjectDescription::parse(
        R"(<project><propertyDefinitions source="primary"><property name="VOLTAGE" type="real"/>)"
        R"(</propertyDefinitions></project>)",
        "one source", ".", error);
    ASSERT_TRUE(description) << error;
    const SkR::CInterfaceRegistration registration("IProjectData",
                                                   std::make_shared<SkR::CDescribedProjectDataFactory>(description));
    const CNOLCtrlConfig config(nullptr);
    EXPECT_TRUE(config.isPropertyValueValid("VOLTAGE", "3.3"));
    EXPECT_FALSE(config.isPropertyValueValid("VOLTAGE", "high"));
    // SPEED is not defined in this one source, so any value for it is refused.
    EXPECT_FALSE(config.isPropertyValueValid("SPEED", "fast"));
}

TEST(CtrlConfig, WithoutProjectDataEveryValueIsAccepted) {
    // Held in an optional so the registration can end partway through the test.
    std::optional<NoProject> noProject(std::in_place);
    CNOLCtrlConfig config(nullptr);
    EXPECT_TRUE(config.isPropertyValueValid("SPEED", "medium"));
    // The sources are taken again when the settings are applied.
    noProject.reset();
    const TestProject project;
    // The config keeps the sources it took earlier until refresh takes them again from the project
    // now registered.
    config.refresh();
    EXPECT_FALSE(config.isPropertyValueValid("SPEED", "medium"));
    EXPECT_TRUE(config.isPropertyValueValid("SPEED", "slow"));
}

TEST(CtrlConfig, DifferentialPairSuffixes) {
    const NoProject noProject;
    const CNOLCtrlConfig config(nullptr);
    EXPECT_EQ(config.getDiffPairNegativeSuffix(), "_n");
    EXPECT_EQ(config.getDiffPairPositiveSuffix(), "_p");
}

} // namespace

} // namespace NOL::TEST::ConfigTest
