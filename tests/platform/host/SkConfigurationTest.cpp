// The configuration library on real files: list and attribute-keyed reads, absent sections, names and attributes,
// a folder without the file and malformed files.

#include "platform/host/SkConfiguration.h"
#include "tests/platform/host/TempDir.h"

#include <gtest/gtest.h>

namespace NOL::TEST::SkConfigurationTest {
namespace {

using NSkConfiguration::ISkConfiguration;
using NSkConfiguration::ISkConfigurationManager;

// The document read by the first test has a list with two items, an empty list, and a map whose
// entries carry different attributes. Its second section holds a list whose last item is empty,
// and the XML comment inside must not stop the read.
const char* const kConfiguration = R"(<?xml version="1.0"?>
<configuration>
  <!-- colours of the matrix -->
  <section name="ZEL">
    <list name="ZELBLOCK"><item>0x0060c0</item><item>0x000000</item></list>
    <list name="EMPTY"/>
    <map name="FONTS">
      <entry key="HEADER" face="Arial" size="10"/>
      <entry key="BODY" face="Courier"/>
    </map>
  </section>
  <section name="PRINT">
    <list name="A4_SIZE"><item>1169.2913</item><item></item></list>
  </section>
</configuration>
)";

// Each test gets its own TempDir, so the file that read writes never carries over from one test to
// the next.
class SkConfiguration : public testing::Test {
protected:
    // Writes the text under the manager's fixed file name, replacing any earlier text, then asks
    // the manager for the configuration of the whole folder. The answer is null when the manager
    // refuses the file, and GetLastError then holds the reason.
    ISkConfiguration* read(const std::string& text) {
        dir.write(ISkConfigurationManager::fileName, text);
        return ISkConfigurationManager::Instance().GetConfiguration(dir.path().string());
    }

    TempDir dir;
};

TEST_F(SkConfiguration, ReadsListsAndAttributeKeyedMaps) {
    ISkConfiguration* configuration = read(kConfiguration);
    // The manager's last error is streamed, so a refused file shows its reason instead of a bare
    // null.
    ASSERT_NE(configuration, nullptr) << ISkConfigurationManager::Instance().GetLastError();
    using List = std::vector<std::string>;
    using Map = std::map<std::string, std::string>;
    // One expected outcome of GetList: whether the list is found, and what the caller's vector
    // holds afterwards.
    struct ListRow {
        const char* section;
        const char* name;
        bool found;
        List items;
    };
    // Rows that are not found expect the vector to keep its seeded "kept" item. FONTS is a map,
    // not a list, so GetList refuses it just as it refuses an absent list or an absent section.
    const ListRow lists[] = {
        {"ZEL", "ZELBLOCK", true, {"0x0060c0", "0x000000"}},
        {"ZEL", "EMPTY", true, {}},
        {"PRINT", "A4_SIZE", true, {"1169.2913", ""}},
        {"ZEL", "FONTS", false, {"kept"}},
        {"ZEL", "NONE", false, {"kept"}},
        {"NONE", "ZELBLOCK", false, {"kept"}},
    };
    for (const ListRow& row : lists) {
        // The seed shows two things. A successful lookup replaces the contents rather than
        // appending, so EMPTY must end as {} and not {"kept"}. A failed lookup leaves the vector
        // alone.
        List items{"kept"};
        EXPECT_EQ(configuration->GetList(row.section, row.name, items), row.found) << row.section << "/" << row.name;
        EXPECT_EQ(items, row.items) << row.section << "/" << row.name;
    }
    struct MapRow {
        const char* section;
        const char* name;
        const char* attribute;
        bool found;
        Map entries;
    };
    // A map is keyed by each entry's key and holds the value of the named attribute. Entries
    // without that attribute are left out, so "size" gives only HEADER, and "colour" is found but
    // yields an empty map.
    const MapRow maps[] = {
        {"ZEL", "FONTS", "face", true, {{"BODY", "Courier"}, {"HEADER", "Arial"}}},
        {"ZEL", "FONTS", "size", true, {{"HEADER", "10"}}},
        {"ZEL", "FONTS", "colour", true, {}},
        {"ZEL", "ZELBLOCK", "face", false, {{"kept", ""}}},
        {"PRINT", "FONTS", "face", false, {{"kept", ""}}},
        {"NONE", "FONTS", "face", false, {{"kept", ""}}},
    };
    for (const MapRow& row : maps) {
        // Seeded like the list vector, so replacement on success and no change on failure can both
        // be seen.
        Map entries{{"kept", ""}};
        EXPECT_EQ(configuration->GetAttributeMap(row.section, row.name, row.attribute, entries), row.found)
            << row.section << "/" << row.name << "/" << row.attribute;
        EXPECT_EQ(entries, row.entries) << row.section << "/" << row.name << "/" << row.attribute;
    }
    // A configuration is released once: a second release of the same pointer reports false, as
    // does releasing null.
    EXPECT_TRUE(ISkConfigurationManager::Instance().ReleaseConfiguration(configuration));
    EXPECT_FALSE(ISkConfigurationManager::Instance().ReleaseConfiguration(configuration)) << "released already";
    EXPECT_FALSE(ISkConfigurationManager::Instance().ReleaseConfiguration(nullptr));
}

TEST_F(SkConfiguration, NoFileOrAMalformedOneGivesNoConfigurationAndSaysWhy) {
    ISkConfigurationManager& manager = ISkConfigurationManager::Instance();
    // Nothing has been written to the folder yet at this point, so this call meets the case of no
    // file at all.
    EXPECT_EQ(manager.GetConfiguration(dir.path().string()), nullptr);
    EXPECT_NE(manager.GetLastError().find("SkConfiguration.xml: no such file"), std::string::npos)
        << manager.GetLastError();
    struct Row {
        const char* text;
        const char* reason;
    };
    const Row rows[] = {
        {"<configuration><section name=\"A\">", ":1: "},
        {"<settings/>", "the root element is not <configuration>"},
        {"<configuration>\n<section/></configuration>", ":2: <section> has no name"},
        {"<configuration><section name=\"A\"/><section name=\"A\"/></configuration>", "\"A\" is given twice"},
        {"<configuration><section name=\"A\"><list name=\"L\"><item>x<b/></item></list></section></configuration>",
         "<item> holds text only"},
        {"<configuration><section name=\"A\"><map name=\"M\"><entry face=\"x\"/></map></section></configuration>",
         "<entry> has no key"},
        {"<configuration><section name=\"A\"><map name=\"M\"><entry key=\"k\"/><entry key=\"k\"/></map></section>"
         "</configuration>",
         "the key \"k\" is given twice"},
        {"<configuration><section name=\"A\">text</section></configuration>", "text is not allowed in <section>"},
        {"<configuration><section name=\"A\" colour=\"red\"/></configuration>", "<section> has no attribute colour"},
        {"<!DOCTYPE configuration [<!ENTITY e \"x\">]><configuration/>", "document type declaration"},
    };
    // 9u << 20 is 9,437,184 spaces between the tags, and the read is expected to refuse the file
    // by size alone.
    const std::string huge = "<configuration>" + std::string(9u << 20, ' ') + "</configuration>";
    EXPECT_EQ(read(huge), nullptr);
    EXPECT_NE(manager.GetLastError().find("SkConfiguration.xml: too large for a configuration file"), std::string::npos)
        << manager.GetLastError();
    // Every read overwrites the same file, so each row is judged alone. Each refusal must replace
    // the last error with its own reason.
    for (const Row& row : rows) {
        EXPECT_EQ(read(row.text), nullptr) << row.text;
        EXPECT_NE(manager.GetLastError().find(row.reason), std::string::npos)
            << row.text << " gave " << manager.GetLastError();
    }
    // A minimal valid document reads. After the refusals above, a successful read must reset
    // GetLastError to an empty string.
    ISkConfiguration* good = read("<configuration/>");
    EXPECT_NE(good, nullptr);
    EXPECT_EQ(manager.GetLastError(), "");
    manager.ReleaseConfiguration(good);
}

} // namespace
} // namespace NOL::TEST::SkConfigurationTest
