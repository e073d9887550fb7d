// The standalone block document's settings: the host configuration of the first work directory first, the built-in
// defaults second, writes refused.

#include "services/NOLIndSettings.h"
#include "tests/platform/host/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace NOL::TEST::IndSettingsTest {

namespace {

using NOL::IND::CNOLIndSettings;
using NOL::NOLSettings::SNOLSettingKey;

// WDIR set for the scope, put back afterwards.
class ScopedWorkDirs {
public:
    // Saves any existing WDIR so the destructor can restore it; an empty optional unsets the
    // variable instead. setenv and unsetenv are the POSIX calls.
    explicit ScopedWorkDirs(const std::optional<std::string>& value) {
        const char* old = std::getenv("WDIR");
        if (old)
            m_saved = old;
        if (value)
            setenv("WDIR", value->c_str(), 1);
        else
            unsetenv("WDIR");
    }
    ~ScopedWorkDirs() {
        if (m_saved)
            setenv("WDIR", m_saved->c_str(), 1);
        else
            unsetenv("WDIR");
    }

private:
    std::optional<std::string> m_saved;
};

// One lookup with the expected answer. For a list lookup, items is what gets appended, and for a
// string lookup, its first element is the expected text.
struct SCase {
    const char* what;
    bool configuration; // the first work directory holds a configuration (with ZELNET and FONTS only)
    SNOLSettingKey key;
    bool asList;
    bool answer;
    std::vector<std::string> items; // the list read, or the one string
};

TEST(IndSettings, TheConfigurationFirstThenTheDefaults) {
    NOL::TEST::TempDir first, second;
    // The configuration defines only ZELNET as a list and FONTS as a map, in section ZEL. Other
    // keys must come from the built-in defaults.
    first.write("SkConfiguration.xml",
                "<configuration><section name=\"ZEL\"><list name=\"ZELNET\"><item>0x102030</item>"
                "<item>0x000000</item></list><map name=\"FONTS\"><entry key=\"HEADER\" face=\"Arial\"/></map>"
                "</section></configuration>");
    const SCase cases[] = {
        {"no configuration", false, {"ZEL", "ZELNET", ""}, false, false, {}},
        {"from the configuration", true, {"ZEL", "ZELNET", ""}, true, true, {"0x102030", "0x000000"}},
        {"a page size by default", true, {"ZEL", "A4_SIZE", ""}, true, true, {"1169.2913", "826.77165"}},
        {"a colour by default", true, {"OTHER", "ZELNET", ""}, false, true, {"0xe02020"}},
        {"an empty default", true, {"ZEL", "ZEL_HIDDEN_PRPS", ""}, true, true, {}},
        {"a mode by default", true, {"ZEL", "NOL_SLICEANDDICE_NETS_SHOW_MODE", ""}, false, true, {"0"}},
        {"the configuration's map", true, {"ZEL", "FONTS", "face"}, true, true, {"Arial"}},
        {"an attribute name in the defaults",
         true,
         {"ZEL", "NOFONTS", "ZELPORT"},
         true,
         true,
         {"0x0040c0", "0x000000"}},
        {"neither holds it", true, {"ZEL", "NO_SUCH_KEY", ""}, false, false, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The second work directory's configuration is never read.
        const ScopedWorkDirs dirs(c.configuration ? first.path().string() + ";" + second.path().string()
                                                  : std::optional<std::string>());
        CNOLIndSettings settings("work");
        EXPECT_EQ(settings.hasConfiguration(), c.configuration);
        if (c.asList) {
            // Starts with "kept", so the check shows that items are appended and nothing is
            // cleared, even when the lookup fails.
            std::vector<std::string> items{"kept"};
            EXPECT_EQ(settings.getStringList(c.key, items), c.answer);
            std::vector<std::string> expected{"kept"};
            expected.insert(expected.end(), c.items.begin(), c.items.end());
            EXPECT_EQ(items, expected) << "appended";
        } else {
            std::string text = "kept";
            EXPECT_EQ(settings.getString(c.key, text), c.answer);
            // A failed lookup, or one with no text, leaves the string as "kept".
            EXPECT_EQ(text, c.items.empty() ? "kept" : c.items.front());
        }
        // Writes and refreshes are refused in every case, whether the value came from the
        // configuration or the defaults.
        EXPECT_FALSE(settings.setStringList(c.key, {"x"}));
        EXPECT_FALSE(settings.refresh());
    }
}

// A configuration file that is there but refused is said once, with the file and the reason, where the standalone
// document's failures go; a work directory without the file says nothing.
TEST(IndSettings, ARefusedConfigurationIsSaidOnceWithTheFileAndTheReason) {
    NOL::TEST::TempDir work, bare;
    const std::string file = work.write("SkConfiguration.xml", "<configuration>\n<section/>\n</configuration>");
    const std::string problem = file + ":2: <section> has no name";
    testing::internal::CaptureStderr();
    {
        const ScopedWorkDirs dirs(work.path().string());
        // Two settings objects built on the same refused file both report the problem, yet stderr
        // must hold it only once.
        for (int document = 0; document < 2; ++document) {
            CNOLIndSettings settings("work");
            EXPECT_FALSE(settings.hasConfiguration());
            EXPECT_EQ(settings.configurationProblem(), problem);
        }
    }
    {
        // A work directory with no configuration file gives an empty problem and writes nothing to
        // stderr.
        const ScopedWorkDirs dirs(bare.path().string());
        CNOLIndSettings settings("work");
        EXPECT_EQ(settings.configurationProblem(), "");
    }
    // The captured text must be exactly one line: the fixed prefix followed by the problem.
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "standalone block document: the configuration file cannot be used, its settings are not read: " +
                        problem + "\n");
}

TEST(IndSettings, TheDefaultsAreTheThirtySevenTexts) {
    // The built-in table maps each key to its texts. A key may map to an empty list, as
    // ZEL_HIDDEN_PRPS does, and a list lookup of such a key still succeeds.
    const auto& defaults = CNOLIndSettings::defaults();
    EXPECT_EQ(defaults.size(), 37u);
    EXPECT_EQ(defaults.at("NOL_SYMBOL_FORMAT"), std::vector<std::string>{"$(Name)$(Symbol)"});
    EXPECT_EQ(defaults.at("ZELHIGHLIGHT_LAYER"), (std::vector<std::string>{"0xff00ff", "0x000000"}));
    EXPECT_EQ(defaults.at("Z_SIZE"), (std::vector<std::string>{"100", "100"}));
    EXPECT_TRUE(defaults.at("ZEL_HIDDEN_PRPS").empty());
}

} // namespace

} // namespace NOL::TEST::IndSettingsTest
