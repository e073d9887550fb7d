// Every reader of our XML files meets the same hostile files and refuses each before the parser can spend minutes on
// it or take a file of another kind for its own: the layouts file, a project description, a part list, the
// configuration file and the settings file, each on a real file.

#include "app/NOLLayouts.h"
#include "platform/host/PartList.h"
#include "platform/host/ProjectDescription.h"
#include "platform/host/SkConfiguration.h"
#include "platform/hostapp/SettingsStore.h"
#include "tests/platform/host/TempDir.h"
#include "tests/support/ProjectFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace NOL::TEST::XmlReadersTest {
namespace {

// A reader: its file's name and root element, the bound of attributes its elements keep to, how it names a line,
// what it says of a root of another vocabulary, and its refusal of a file in the folder (empty when it reads).
struct SReader {
    const char* name;
    const char* file;
    const char* root;
    int maxAttributes;
    std::function<std::string(long)> line;
    const char* foreignRoot;
    std::function<std::string(const TempDir&, const std::string& path)> refusal;
};

std::string layoutsRefusal(const std::string& path) {
    CapturingOutput output;
    NOLAPP::CNOLLayoutsReport report(&output);
    NOLAPP::registerProject(NOLAPP::SNOLLayoutsProject{path, "U1", "P1", &report}, 20);
    const std::vector<std::string> lines = output.drain();
    return lines.empty() ? std::string() : lines.front();
}

std::string configurationRefusal(const TempDir& folder) {
    auto& manager = NSkConfiguration::ISkConfigurationManager::Instance();
    NSkConfiguration::ISkConfiguration* configuration = manager.GetConfiguration(folder.path().string());
    if (!configuration)
        return manager.GetLastError();
    manager.ReleaseConfiguration(configuration);
    return {};
}

const SReader readers[] = {
    {"layouts", "ZELsLayouts.xml", "PROJECTS", 64, [](long line) { return "(line " + std::to_string(line) + ")"; },
     "its root element is not PROJECTS", [](const TempDir&, const std::string& path) { return layoutsRefusal(path); }},
    {"project description", "board.xml", "project", 16,
     [](long line) { return "board.xml:" + std::to_string(line) + ": "; }, "of another vocabulary",
     [](const TempDir&, const std::string& path) {
         std::string error;
         return NProjectTools::CProjectDescription::read(path, error) ? std::string() : error;
     }},
    {"part list", "parts.xml", "parts", 16, [](long line) { return "parts.xml:" + std::to_string(line) + ": "; },
     "of another vocabulary",
     [](const TempDir&, const std::string& path) {
         std::string error;
         return NProjectTools::CPartList::read(path, error) ? std::string() : error;
     }},
    {"configuration", NSkConfiguration::ISkConfigurationManager::fileName, "configuration", 64,
     [](long line) { return ".xml:" + std::to_string(line) + ": "; }, "the root element is not <configuration>",
     [](const TempDir& folder, const std::string&) { return configurationRefusal(folder); }},
    {"settings", Kestrel::CSettingsStore::fileName, "settings", 8,
     [](long line) { return ": line " + std::to_string(line) + ": "; }, "the root element must be <settings>",
     [](const TempDir& folder, const std::string&) {
         return Kestrel::CSettingsStore(folder.path().string()).loadProblem();
     }},
};

std::string attributes(int count) {
    std::string text;
    for (int a = 0; a < count; ++a)
        text += " a" + std::to_string(a) + "=\"x\"";
    return text;
}

// The hostile files, made for the reader's root element; each names the reason its refusal gives and, where the
// problem stands on a line, that line.
struct SHostile {
    const char* name;
    std::function<std::string(const SReader&)> text;
    std::function<std::string(const SReader&)> reason;
    long line;
};

const SHostile hostiles[] = {
    // Minutes of parsing in libxml2 (its time grows with the square of one element's attributes).
    {"100,000 attributes in one element",
     [](const SReader& r) { return std::string("<?xml version=\"1.0\"?>\n<") + r.root + attributes(100000) + "/>\n"; },
     [](const SReader& r) { return "an element has more than " + std::to_string(r.maxAttributes) + " attributes"; }, 2},
    {"one attribute past the reader's bound",
     [](const SReader& r) {
         return std::string("<?xml version=\"1.0\"?>\n<") + r.root + attributes(r.maxAttributes + 1) + "/>\n";
     },
     [](const SReader& r) { return "an element has more than " + std::to_string(r.maxAttributes) + " attributes"; }, 2},
    // Its entities would add attributes the count does not see.
    {"a document type",
     [](const SReader& r) { return std::string("<!DOCTYPE ") + r.root + " [<!ENTITY e \"x\">]>\n<" + r.root + "/>\n"; },
     [](const SReader&) { return std::string("a document type declaration is not allowed"); }, 1},
    {"EBCDIC", [](const SReader&) { return std::string("\x4c\x6f\xa7\x94\x40\xa5\x85\x99", 8); },
     [](const SReader&) { return std::string("it is written in EBCDIC"); }, 0},
    // UTF-7 writes "<" as "+ADw-", out of the count's sight.
    {"a declared encoding that hides the markup",
     [](const SReader& r) {
         return std::string("<?xml version=\"1.0\" encoding=\"UTF-7\"?>+ADw-") + r.root + "/+AD4-";
     },
     [](const SReader&) { return std::string("it is written in the encoding UTF-7, which is not accepted"); }, 0},
    {"a root of another vocabulary",
     [](const SReader& r) { return std::string("<x:") + r.root + " xmlns:x=\"urn:other\"/>\n"; },
     [](const SReader& r) { return std::string(r.foreignRoot); }, 0},
    // The parser takes the NUL for the end of the text and accepts the rest unread.
    {"a NUL after the root",
     [](const SReader& r) { return std::string("<") + r.root + "/>\n" + std::string(1, '\0') + "<junk/>"; },
     [](const SReader&) { return std::string("it holds a NUL character"); }, 2},
    {"a NUL in UTF-16",
     [](const SReader& r) {
         std::string text = "\xff\xfe";
         for (const char c : std::string("<") + r.root + "/>\n")
             text += std::string{c, '\0'};
         return text + std::string(2, '\0');
     },
     [](const SReader&) { return std::string("it holds a NUL character"); }, 2},
};

TEST(XmlReaders, EveryReaderRefusesEveryHostileFileAndSaysWhy) {
    for (const SReader& reader : readers) {
        SCOPED_TRACE(reader.name);
        {
            TempDir folder;
            const std::string path = folder.write(reader.file, std::string("<") + reader.root + "/>");
            EXPECT_EQ(reader.refusal(folder, path), "") << "its own empty document reads";
        }
        for (const SHostile& hostile : hostiles) {
            SCOPED_TRACE(hostile.name);
            TempDir folder;
            const std::string path = folder.write(reader.file, hostile.text(reader));
            const std::string refusal = reader.refusal(folder, path);
            EXPECT_NE(refusal.find(path), std::string::npos) << refusal;
            EXPECT_NE(refusal.find(hostile.reason(reader)), std::string::npos) << refusal;
            if (hostile.line > 0) {
                EXPECT_NE(refusal.find(reader.line(hostile.line)), std::string::npos) << refusal;
            }
        }
    }
}

} // namespace
} // namespace NOL::TEST::XmlReadersTest
