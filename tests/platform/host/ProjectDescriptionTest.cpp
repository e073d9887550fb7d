/*
 * Tests CProjectDescription, which reads a project description in XML from a path (read) or from
 * text with a source name and directory (parse). The tests check every getter against a sample
 * file found through sampleFile, and how property values are checked against their definitions.
 * They also check refusals, whose error text starts with the source, then a line number or a bare
 * colon, then the problem. Further tests cover design lookup by name and block, refusals of files
 * that cannot be read, registration as the process's IProjectData, and a randomized run over
 * damaged text. Temporary files come from TempDir, whose write returns the path it wrote.
 */
#include "platform/host/ProjectDescription.h"
#include "platform/host/DescribedProjectData.h"
#include "tests/platform/host/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <random>

namespace NOL::TEST::ProjectDescriptionTest {

using NOL::TEST::TempDir;
using NProjectTools::CProjectDescription;

namespace {

// NOL_TEST_DATA overrides the data folder. Without it, the relative "tests/data" only resolves
// when the tests run from the repository root.
std::string sampleFile(const std::string& name) {
    const char* data = std::getenv("NOL_TEST_DATA");
    return std::string(data ? data : "tests/data") + "/host/" + name;
}

// Each call overwrites project.xml in the same folder; error is filled only when the read is
// refused.
std::shared_ptr<const CProjectDescription> readText(const TempDir& dir, const std::string& text, std::string& error) {
    return CProjectDescription::read(dir.write("project.xml", text), error);
}

} // namespace

TEST(ProjectDescription, ReadsEveryPartOfAFullDescription) {
    std::string error;
    // The full sample exercises every element the reader knows.
    const auto description = CProjectDescription::read(sampleFile("full_project.xml"), error);
    ASSERT_TRUE(description) << error;

    EXPECT_EQ(description->getFlowName(), "NETLIST");
    EXPECT_EQ(description->getProjectName(), "full_project");

    const auto& file = description->getFileData();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->getBusBrackets(), "()");
    EXPECT_EQ(file->getDatabaseDirectory(), "db/design");
    EXPECT_EQ(file->getDesignName(), "TOP");
    EXPECT_EQ(file->getSnapshotName(), "main");
    const std::vector<NProjectTools::SSymbolLibrary> libraries = {{"std", "libs/std"}, {"power", "libs/power"}};
    EXPECT_EQ(file->getSymbolLibraries(), libraries);
    // Compared with equivalent, so a relative or absolute spelling of the same folder both pass.
    EXPECT_TRUE(std::filesystem::equivalent(file->getProjectDirectory(),
                                            std::filesystem::path(sampleFile("full_project.xml")).parent_path()));

    // Definitions keep the order the file lists them in; they are not sorted by name or by owner
    // number.
    const std::vector<SkR::SAttributeDefinition> attributes = {
        {"VALUE", 1}, {"SWAP_GROUP", 2}, {"IMPEDANCE", 4}, {"COMMENT", 0}, {"ODD", 3}};
    EXPECT_EQ(description->getAttributeDefinitions(), attributes);

    // Items keep their text exactly, surrounding spaces included; key 9 has no items yet still
    // appears, with an empty list.
    const std::map<std::int32_t, std::vector<std::string>> lists = {
        {0, {"PORT_IN", "PORT_IN_ALT"}}, {8, {"GND_SYM:ground", "  spaced item  ", "a<b&c", "R&D"}}, {9, {}}};
    EXPECT_EQ(description->getConfigurationLists(), lists);

    ASSERT_TRUE(description->getPropertyDefinitions());
    EXPECT_EQ(description->getPropertyDefinitions()->getDefinitions().size(), 4u);
    ASSERT_TRUE(description->getSecondaryPropertyDefinitions());
    // The secondary source accepts SPEED "medium", which the primary source rejects below, so the
    // two sources answer on their own.
    EXPECT_TRUE(description->getSecondaryPropertyDefinitions()->isValidValue("SPEED", "medium"));

    // A bus with no text is kept with an empty definition, not dropped.
    const std::map<std::string, std::string> buses = {{"DATA", "D[7:0],CLK"}, {"EMPTY", ""}};
    EXPECT_EQ(description->getBusDefinitions(), buses);
    // Each design is name, block, template; a design without a template gets an empty string.
    const std::vector<NProjectTools::SProjectDesign> designs = {{"top_design", "TOP", "templates/board.tpl"},
                                                                {"mid_design", "MID", ""}};
    EXPECT_EQ(description->getDesigns(), designs);
    // The path is returned exactly as it was given, not normalized.
    EXPECT_EQ(description->getPath(), sampleFile("full_project.xml"));
}

// The bare root is valid. Primary property definitions are still present but empty, so every value
// is rejected, while file data and the secondary source are null.
TEST(ProjectDescription, SmallestDescriptionHasNoFileAndNoSecondarySource) {
    TempDir dir;
    std::string error;
    const auto description = readText(dir, "<project/>", error);
    ASSERT_TRUE(description) << error;
    EXPECT_EQ(description->getFlowName(), "");
    EXPECT_FALSE(description->getFileData());
    EXPECT_TRUE(description->getAttributeDefinitions().empty());
    EXPECT_TRUE(description->getConfigurationLists().empty());
    ASSERT_TRUE(description->getPropertyDefinitions());
    EXPECT_FALSE(description->getPropertyDefinitions()->isValidValue("ANY", "value"));
    EXPECT_FALSE(description->getSecondaryPropertyDefinitions());
}

// An empty name attribute counts as missing. The fallback drops the folders and only the last
// extension, so "sub/rev.2.project.xml" gives "rev.2.project".
TEST(ProjectDescription, ProjectNameIsGivenOrTakenFromTheFileName) {
    struct Case {
        const char* file;
        const char* text;
        const char* name;
    };
    const Case cases[] = {
        {"board.xml", "<project name=\"Main Board\"/>", "Main Board"},
        {"board.xml", "<project flow=\"NETLIST\"/>", "board"},
        {"board.xml", "<project name=\"\"/>", "board"},
        {"sub/rev.2.project.xml", "<project/>", "rev.2.project"},
        {"no_extension", "<project/>", "no_extension"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.text);
        std::string error;
        const auto description = CProjectDescription::read(dir.write(c.file, c.text), error);
        ASSERT_TRUE(description) << error;
        EXPECT_EQ(description->getProjectName(), c.name);
    }
    std::string error;
    // With parse, the source name stands in for the file name, so "memory.xml" names the project
    // "memory".
    const auto parsed = CProjectDescription::parse("<project/>", "memory.xml", dir.path().string(), error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->getProjectName(), "memory");
}

// Going by the cases, NOTE takes any text, even empty. COUNT takes a whole number with an optional
// sign and no spaces. VOLTAGE takes a finite decimal with an optional exponent, but no units and
// no inf or nan. SPEED takes only a listed value, matched case-sensitively. Unknown and wrongly
// cased property names are rejected.
TEST(ProjectDescription, PropertyValuesAreCheckedAgainstTheirDefinitions) {
    std::string error;
    const auto description = CProjectDescription::read(sampleFile("full_project.xml"), error);
    ASSERT_TRUE(description) << error;
    const SkR::IPropertyDefinitionSource& source = *description->getPropertyDefinitions();
    struct Case {
        const char* property;
        const char* value;
        bool valid;
    };
    const Case cases[] = {
        {"NOTE", "anything at all", true},
        {"NOTE", "", true},
        {"COUNT", "42", true},
        {"COUNT", "-7", true},
        {"COUNT", "+7", true},
        {"COUNT", "4.2", false},
        {"COUNT", "", false},
        {"COUNT", "-", false},
        {"COUNT", " 1", false},
        {"VOLTAGE", "3.3", true},
        {"VOLTAGE", "-2.5e-3", true},
        {"VOLTAGE", "+1", true},
        {"VOLTAGE", ".5", true},
        {"VOLTAGE", "1V", false},
        {"VOLTAGE", "inf", false},
        {"VOLTAGE", "nan", false},
        {"VOLTAGE", "+-1", false},
        {"VOLTAGE", "", false},
        {"SPEED", "fast", true},
        {"SPEED", "FAST", false},
        {"SPEED", "medium", false},
        {"UNDEFINED", "fast", false},
        {"speed", "fast", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " = \"" + c.value + "\"");
        EXPECT_EQ(source.isValidValue(c.property, c.value), c.valid);
    }
}

// Every refusal must start with "<path>:<n>: ", or "<path>: " for a problem of the whole document,
// and contain the problem text.
TEST(ProjectDescription, MalformedDescriptionsSayWhereAndWhat) {
    struct Case {
        const char* text;
        const char* line; // ":<n>:" or ":" for a problem of the whole document
        const char* problem;
    };
    // Along with XML syntax, the cases cover the reader's own rules: unknown elements and
    // attributes, repeats, range and number checks, and a refused DOCTYPE. Where two designs share
    // a block, the earlier design is named; a repeated name is reported before a repeated block.
    const Case cases[] = {
        {"", ":1:", "Document is empty"},
        {"not xml", ":1:", "Start tag expected"},
        {"<project>\n<file>\n</project>", ":3:", "Opening and ending tag mismatch: file line 2 and project"},
        {"<project>\n  <attribute name=\"A\" owner=\"1\"/>\n  <list key=\"1\">", ":3:", ""},
        {"<project/>\n<project/>", ":2:", "Extra content"},
        {"<projekt/>", ":1:", "the root element must be <project>, not <projekt>"},
        {"<project>\n  <files/>\n</project>", ":2:", "<files> is not allowed in <project>"},
        {"<project flow=\"SK\" version=\"2\"/>", ":1:", "<project> has no attribute \"version\""},
        {"<project>\n  stray text\n</project>", ":2:", "text is not allowed directly in <project>"},
        {"<project>\n<file/>\n<file/>\n</project>", ":3:", "<file> is given twice"},
        {"<project>\n<file busBrackets=\"[\"/>\n</project>", ":2:", "\"busBrackets\" of <file> must be two brackets"},
        {"<project>\n<file busBrackets=\"ab\"/>\n</project>", ":2:", "must be two brackets"},
        {"<project><file><symbolLibrary name=\"s\"/></file></project>",
         ":1:", "<symbolLibrary> needs the attribute \"path\""},
        {"<project><file><symbolLibrary name=\"\" path=\"p\"/></file></project>",
         ":1:", "the attribute \"name\" of <symbolLibrary> is empty"},
        {"<project><file>\n<symbolLibrary name=\"s\" path=\"a\"/>\n<symbolLibrary name=\"s\" "
         "path=\"b\"/></file></project>",
         ":3:", "the symbol library \"s\" is listed twice"},
        {"<project><file><symbolLibrary name=\"s\" path=\"p\"><x/></symbolLibrary></file></project>",
         ":1:", "<x> is not allowed in <symbolLibrary>"},
        {"<project><attribute name=\"A\"/></project>", ":1:", "<attribute> needs the attribute \"owner\""},
        {"<project><attribute name=\"A\" owner=\"256\"/></project>",
         ":1:", "the attribute \"owner\" of <attribute> must be a whole number from 0 to 255, not \"256\""},
        {"<project><attribute name=\"A\" owner=\"-1\"/></project>", ":1:", "from 0 to 255, not \"-1\""},
        {"<project><attribute name=\"A\" owner=\" 1\"/></project>", ":1:", "from 0 to 255, not \" 1\""},
        {"<project><attribute name=\"A\" owner=\"one\"/></project>", ":1:", "not \"one\""},
        {"<project>\n<attribute name=\"A\" owner=\"1\"/>\n<attribute name=\"A\" owner=\"2\"/>\n</project>",
         ":3:", "the attribute definition \"A\" is given twice"},
        {"<project><list/></project>", ":1:", "<list> needs the attribute \"key\""},
        {"<project><list key=\"1.5\"/></project>", ":1:", "\"key\" of <list> must be a whole number"},
        {"<project><list key=\"99999999999\"/></project>", ":1:", "not \"99999999999\""},
        {"<project>\n<list key=\"3\"/>\n<list key=\"3\"/>\n</project>", ":3:", "the list with key 3 is given twice"},
        {"<project><list key=\"1\"><entry/></list></project>", ":1:", "<entry> is not allowed in <list>"},
        {"<project><list key=\"1\"><item>a<b/></item></list></project>", ":1:", "<item> holds text only"},
        {"<project><list key=\"1\"><item id=\"2\">a</item></list></project>", ":1:", "<item> has no attribute \"id\""},
        {"<project><propertyDefinitions source=\"third\"/></project>",
         ":1:", "\"source\" of <propertyDefinitions> must be \"primary\" or \"secondary\", not \"third\""},
        {"<project>\n<propertyDefinitions/>\n<propertyDefinitions source=\"primary\"/>\n</project>",
         ":3:", "the primary property definitions are given twice"},
        {"<project><propertyDefinitions><property name=\"P\" type=\"date\"/></propertyDefinitions></project>",
         ":1:", "the property \"P\" has the unknown type \"date\""},
        {"<project><propertyDefinitions><property name=\"P\" type=\"choice\"/></propertyDefinitions></project>",
         ":1:", "the choice property \"P\" lists no <value>"},
        {"<project><propertyDefinitions><property name=\"P\"><value>v</value></property></propertyDefinitions>"
         "</project>",
         ":1:", "<value> is not allowed in <property>"},
        {"<project><propertyDefinitions>\n<property name=\"P\"/>\n<property name=\"P\"/></propertyDefinitions>"
         "</project>",
         ":3:", "the property \"P\" is defined twice"},
        {"<!DOCTYPE project [<!ENTITY a \"aaaa\">]>\n<project flow=\"&a;\"/>",
         ":1:", "a document type declaration is not allowed"},
        {"<project flow=\"&undeclared;\"/>", ":1:", "Entity 'undeclared' not defined"},
        {"<project><bus>a</bus></project>", ":1:", "<bus> needs the attribute \"name\""},
        {"<project>\n<bus name=\"D\">a</bus>\n<bus name=\"D\">b</bus>\n</project>",
         ":3:", "the bus \"D\" is defined twice"},
        {"<project><bus name=\"D\">a<b/></bus></project>", ":1:", "<bus> holds text only"},
        {"<project><design name=\"d\"/></project>", ":1:", "<design> needs the attribute \"block\""},
        {"<project><design name=\"d\" block=\"\"/></project>", ":1:", "\"block\" of <design> is empty"},
        {"<project><design name=\"d\" block=\"B\" template=\"t\"/></project>",
         ":1:", "<design> has no attribute \"template\""},
        {"<project>\n<design name=\"d\" block=\"A\"/>\n<design name=\"d\" block=\"B\"/>\n</project>",
         ":3:", "the design \"d\" is listed twice"},
        {"<project>\n<design name=\"d\" block=\"A\"/>\n<design name=\"e\" block=\"A\"/>\n</project>",
         ":3:", "the designs \"d\" and \"e\" stand for the same block \"A\""},
        {"<project>\n<design name=\"d\" block=\"A\"/>\n<design name=\"x\" block=\"B\"/>\n"
         "<design name=\"e\" block=\"B\"/>\n</project>",
         ":4:", "the designs \"x\" and \"e\" stand for the same block \"B\""},
        {"<project>\n<design name=\"d\" block=\"A\"/>\n<design name=\"d\" block=\"A\"/>\n</project>",
         ":3:", "the design \"d\" is listed twice"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const std::string path = dir.write("project.xml", c.text);
        // The same file name is reused, so each case overwrites the previous text.
        EXPECT_FALSE(CProjectDescription::read(path, error));
        // rfind with position 0 is a starts-with test. An empty problem, as in the unclosed
        // document, checks only this prefix, because find("") is always 0.
        EXPECT_EQ(error.rfind(path + c.line + " ", 0), 0u) << error;
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
}

// The designs are written in descending order, so the vector must keep the file's order rather
// than sort.
TEST(ProjectDescription, DesignsAreFoundByNameAndByBlockAmongManyInTheirListedOrder) {
    constexpr int count = 5000;
    std::string text = "<project>\n";
    for (int i = count - 1; i >= 0; --i)
        text += "<design name=\"d" + std::to_string(i) + "\" block=\"B" + std::to_string(i) + "\"/>\n";
    text += "</project>\n";
    std::string error;
    // The "." directory is only needed for parse's signature; the designs are not resolved against
    // it.
    const auto description = CProjectDescription::parse(text, "many.xml", ".", error);
    ASSERT_TRUE(description) << error;
    const std::vector<NProjectTools::SProjectDesign>& designs = description->getDesigns();
    ASSERT_EQ(designs.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(designs.front().name, "d4999");
    EXPECT_EQ(designs.back().name, "d0");
    for (const int i : {0, 1, 2500, count - 1}) {
        const std::string suffix = std::to_string(i);
        // The design numbered i sits at index count - 1 - i; for example, i = 2500 is at index
        // 2499.
        const std::size_t listed = static_cast<std::size_t>(count - 1 - i);
        // The lookups return pointers into the getDesigns vector itself, so comparing addresses
        // proves the very entry was found.
        EXPECT_EQ(description->findDesign("d" + suffix), &designs[listed]);
        EXPECT_EQ(description->findDesignOfBlock("B" + suffix), &designs[listed]);
    }
    // Names and blocks are looked up each among their own kind.
    EXPECT_EQ(description->findDesign("B7"), nullptr);
    EXPECT_EQ(description->findDesignOfBlock("d7"), nullptr);
    // "d5000" lies one past the highest number written.
    EXPECT_EQ(description->findDesign("d5000"), nullptr);
}

TEST(ProjectDescription, FilesThatCannotBeReadSaySo) {
    TempDir dir;
    std::string error;
    // Each of these messages is the path followed by ": " and a fixed reason, with no line number.
    const std::string missing = (dir.path() / "missing.xml").string();
    EXPECT_FALSE(CProjectDescription::read(missing, error));
    EXPECT_EQ(error, missing + ": no such file");

    const std::string folder = dir.path().string();
    EXPECT_FALSE(CProjectDescription::read(folder, error));
    EXPECT_EQ(error, folder + ": is not a file");

    // 9u << 20 is 9 MiB of spaces, enough to be refused on size alone even though the XML is well
    // formed.
    const std::string huge = dir.write("huge.xml", "<project>" + std::string(9u << 20, ' ') + "</project>");
    EXPECT_FALSE(CProjectDescription::read(huge, error));
    EXPECT_EQ(error, huge + ": too large for a project description");
}

TEST(ProjectDescription, RegisteringAMalformedFileKeepsThePreviousProjectData) {
    TempDir dir;
    // Clears any IProjectData factory for this test and puts back the previous one at its end.
    SkR::CInterfaceRegistration none(SkR::IProjectData::interfaceName, nullptr);
    std::string error;
    ASSERT_TRUE(SkR::registerProjectDescription(dir.write("good.xml", "<project flow=\"SK\"/>"), error)) << error;
    // The unclosed root fails to parse, so the earlier good registration must stay in force; the
    // error names bad.xml.
    EXPECT_FALSE(SkR::registerProjectDescription(dir.write("bad.xml", "<project flow=\"SK\">"), error));
    EXPECT_NE(error.find("bad.xml"), std::string::npos) << error;

    const auto project = SkR::createInterface<SkR::IProjectData>();
    ASSERT_TRUE(project);
    EXPECT_EQ(project->getFlowName(), "SK");
}

// Damaged descriptions (bytes changed, cut short, parts repeated) never crash the reader, and every refusal names
// the source.
TEST(ProjectDescription, DamagedDescriptionsAreReadOrRefusedNeverCrash) {
    // The file is read in binary so the bytes are edited exactly as stored.
    std::ifstream file(sampleFile("full_project.xml"), std::ios::binary);
    const std::string sample((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(sample.empty());
    // The characters that matter most to XML, plus letters, digits and whitespace, so many edits
    // damage the markup itself.
    static const std::string alphabet = "<>/=\"'&;![]-? \nabcxyz019~:";
    // A fixed seed makes every round repeat identically from run to run.
    std::mt19937 random(20240517);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = sample;
        // One to four edits per round.
        const int edits = 1 + static_cast<int>(random() % 4);
        // Erasures can empty the text, and the loop stops then so the modulo below never divides
        // by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            switch (random() % 4) {
            case 0:
                text[at] = alphabet[random() % alphabet.size()];
                break;
            case 1:
                text[at] = static_cast<char>(random() % 256);
                break;
            case 2:
                // The erase length is clamped to the end of the text, so the count may run past
                // it.
                text.erase(at, random() % 40);
                break;
            default:
                // Inserts a copy of up to 59 bytes taken from elsewhere in the same text; substr
                // also clamps its count.
                text.insert(at, text.substr(random() % text.size(), random() % 60));
            }
        }
        std::string error;
        const auto description = CProjectDescription::parse(text, "damaged.xml", ".", error);
        if (!description) {
            ++refused;
            // Whatever the damage, a refusal names the source first.
            EXPECT_EQ(error.rfind("damaged.xml:", 0), 0u) << error;
        }
    }
    // Proves some damage actually reached the reader's checks; a run where every text parsed would
    // test nothing.
    EXPECT_GT(refused, 0);
}

} // namespace NOL::TEST::ProjectDescriptionTest
