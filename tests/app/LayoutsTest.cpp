/*
 * Tests the layouts file: an XML document of PROJECTS entries, each stamped with its last access
 * and holding per-block view layouts, read and written with libxml2. It covers the writer and
 * reader that turn grid-view heads into VIEW, ELEMENT and PATH nodes and back, and the node
 * finders. It also covers a document cache keyed by path, the registry's removal of the oldest
 * projects past LAYOUTS_MAX_NUMBER, the refusal of oversized or unreadable files, which are kept
 * as a backup, and saving and loading layouts for recording and real grid views. Each test works
 * in its own temporary folder. Problems reach CapturedOutput through the fixture's report, so
 * tests can check each message.
 */
#include "app/NOLLayouts.h"
#include "app/NOLOutput.h"
#include "model/NOLDsgnNet.h"
#include "tests/support/InstanceFixture.h"
#include "tests/support/LayoutRecorder.h"
#include "tests/support/LoadFixture.h"
#include "tests/support/MemorySettings.h"
#include "views/NOLGView.h"
#include "views/NOLGViewCell.h"

#include <libxml/parser.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace NOL::NOLAPP;
using NOL::NOLDATALAYER::CNOLDsgnNet;
using NOL::NOLDATALAYER::CNOLObjectUID;
using NOL::NOLVIEWS::CNOLGView;
using NOL::NOLVIEWS::CNOLGViewCell;
using NOL::NOLVIEWS::CNOLGViewDeserializator;
using NOL::NOLVIEWS::CNOLGViewSerializator;
using NOL::NOLVIEWS::SNOLGGraphCell;
using NOL::NOLVIEWS::SNOLGViewElement;
namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    // Binary mode keeps the bytes as they are, so files can be compared byte for byte with the
    // golden file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    // The temporary stream truncates any older content; binary mode writes line ends unchanged.
    std::ofstream(path, std::ios::binary) << text;
}

// The engine's 8-bit text of a UTF-8 text: the ANSI code page's on Windows.
std::string engineText(const std::string& utf8) {
#ifdef _WIN32
    // Two conversions: UTF-8 to UTF-16 into a buffer of one unit per input byte, which is never
    // too small, then UTF-16 to the ANSI code page with room for two bytes per unit. Each buffer
    // is cut to the length the call returns, so a failed conversion gives an empty text.
    std::wstring wide(utf8.size(), L'\0');
    wide.resize(static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                                             wide.data(), static_cast<int>(wide.size()))));
    std::string out(wide.size() * 2, '\0');
    out.resize(
        static_cast<std::size_t>(WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), out.data(),
                                                     static_cast<int>(out.size()), nullptr, nullptr)));
    return out;
#else
    // Elsewhere the engine's text is UTF-8 itself, so nothing is converted.
    return utf8;
#endif
}

// A non-ASCII name, used for an attribute head so the writer and reader are checked on text
// outside ASCII.
const std::string laenge = "L\xc3\xa4nge";

// The output channel's lines as the pane would get them.
class CapturedOutput : public NOL::NOLOUTPUT::CNOLOutput {
public:
    // Flushing repeats until the queue is empty, since one flush need not deliver everything; the
    // lines gathered so far are returned and kept, so a later call returns them again with any new
    // ones.
    std::vector<std::string> lines() {
        while (getQueuedCount() > 0)
            flush();
        return m_lines;
    }

protected:
    // Only the message text is kept; the tab name is ignored.
    void sink(const std::string&, const std::string& message) override { m_lines.push_back(message); }

private:
    std::vector<std::string> m_lines;
};

// A head of the given state, outside any view.
class Heads {
public:
    // Each cell is owned by Heads through a unique_ptr, so the reference stays valid when the
    // vector grows and lives as long as the Heads object.
    const CNOLGViewCell& head(bool hidden, bool expanded, int order, int width, int height, int childType) {
        m_cells.push_back(std::make_unique<CNOLGViewCell>(nullptr, CNOLObjectUID(CNOLDsgnNet::isType), false));
        CNOLGViewCell& cell = *m_cells.back();
        if (hidden)
            cell.Hide();
        cell.setIsAlwaysExpanded(expanded);
        cell.setOrder(order);
        SNOLGGraphCell graph;
        graph.m_width = width;
        graph.m_height = height;
        cell.setGraphAttr(graph);
        cell.setExpandChildType(childType);
        return cell;
    }

private:
    std::vector<std::unique_ptr<CNOLGViewCell>> m_cells;
};

// Two path indices with bits set above 32, which smallViewCalls lists in decimal.
const Quarry::Index I1 = Quarry::Index::FromValue(0x100000011ull);
const Quarry::Index I2 = Quarry::Index::FromValue(0x200000022ull);

// A small view's heads: no path, the empty path, two heads sharing a path, a path that starts another, every kind.
void writeSmallView(CNOLGViewSerializator& writer, Heads& heads) {
    writer.beginObjectElement(Quarry::Index::FromValue(5));
    writer.setElement(heads.head(false, false, 1, 80, 22, 0));
    writer.addPathIndex(Quarry::Index());
    writer.beginAttributeElement("Value", 0);
    writer.setElement(heads.head(true, false, 2, 40, 22, 1));
    writer.addPathIndex(I1);
    writer.addPathIndex(I2);
    writer.beginObjectElement(Quarry::Index::FromValue(7));
    writer.setElement(heads.head(true, true, 3, 60, 30, 5));
    writer.addPathIndex(I1);
    writer.beginAttributeElement("Part", 2);
    writer.setElement(heads.head(false, true, 4, 50, 22, 1));
    writer.addPathIndex(I1);
    writer.addPathIndex(I2);
    writer.beginAttributeElement(engineText(laenge), 1);
    writer.setElement(heads.head(false, false, 5, 45, 22, 0));
    writer.beginGlobalNetElement("Global Nets");
    writer.setElement(heads.head(false, false, 6, 70, 22, 0));
    writer.addPathIndex(Quarry::Index());
    writer.beginDiffPairElement("DP<1>");
    writer.setElement(heads.head(false, false, 7, 70, 22, 0));
}

std::string indexText(const Quarry::Index& index) {
    // An empty index prints as "empty" so it can be told apart from an index whose value is 0.
    return index.IsEmpty() ? "empty" : std::to_string(index.GetValue());
}

// Records what a reader is told, one line per call.
class RecordingReader : public CNOLGViewDeserializator {
public:
    void addPathIndex(const Quarry::Index& index) override { calls.push_back("path " + indexText(index)); }
    void beginObjectElement(const Quarry::Index& index) override { calls.push_back("object " + indexText(index)); }
    void beginAttributeElement(const std::string& name, int type) override {
        calls.push_back("attribute " + name + " " + std::to_string(type));
    }
    void beginGlobalNetElement(const std::string& name) override { calls.push_back("globalnet " + name); }
    void beginDiffPairElement(const std::string& name) override { calls.push_back("diffpair " + name); }
    // Hidden and expanded are packed as two digits: "apply 01 4 50x22 1" is shown, expanded, order
    // 4, 50 by 22, child type 1.
    void applyElement(const SNOLGViewElement& e) override {
        calls.push_back("apply " + std::to_string(e.hidden) + std::to_string(e.expanded) + " " +
                        std::to_string(e.order) + " " + std::to_string(e.width) + "x" + std::to_string(e.height) + " " +
                        std::to_string(e.expandChildType));
    }

    std::vector<std::string> calls;
};

// The calls the small view's file replays.
const std::vector<std::string> smallViewCalls = {
    "object 5",
    "apply 00 1 80x22 0",
    "path empty",
    "apply 10 2 40x22 1",
    "path empty",
    "diffpair DP<1>",
    "apply 00 7 70x22 0",
    "path 4294967313",
    "path 8589934626",
    "object 7",
    "apply 11 3 60x30 5",
    "path 4294967313",
    "path 8589934626",
    "attribute " + engineText(laenge) + " 1",
    "apply 00 5 45x22 0",
    "path 4294967313",
    "attribute Part 2",
    "apply 01 4 50x22 1",
    "globalnet Global Nets",
    "apply 00 6 70x22 0",
};

fs::path golden() {
    // The golden file is found under the folder named by NOL_TEST_DATA, which the test run has to
    // set.
    return fs::path(std::getenv("NOL_TEST_DATA")) / "layouts" / "small-view.xml";
}

class LayoutsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A steady-clock count in the folder name gives each test a folder of its own, so no test
        // sees another's files.
        m_dir = fs::temp_directory_path() /
                ("nol-layouts-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(m_dir);
        file = (m_dir / "ZELsLayouts.xml").string();
    }
    void TearDown() override {
        std::error_code ignored;
        // Owner permissions are restored before removal so that a folder whose permissions were
        // narrowed can still be emptied; errors are ignored because cleanup must not fail a test.
        fs::permissions(m_dir, fs::perms::owner_all, ignored);
        fs::remove_all(m_dir, ignored);
    }

    SNOLLayoutsProject project(const std::string& uid, const std::string& name = "Board") {
        // Every project uses the fixture's one file and report, so all their problems land in the
        // fixture's output.
        return SNOLLayoutsProject{file, uid, name, &report};
    }

    // The registered projects in document order as "ID NAME STAMP" (a missing stamp as "-").
    std::vector<std::string> projects() {
        std::vector<std::string> out;
        xmlDocPtr document = xmlReadFile(file.c_str(), nullptr, 0);
        EXPECT_NE(document, nullptr);
        if (!document)
            return out;
        // Only element children of the root count, so text nodes are skipped and a PROJECT nested
        // deeper is never listed.
        for (xmlNodePtr node = xmlDocGetRootElement(document)->children; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE)
                continue;
            auto prop = [&](const char* name) {
                xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
                // A missing attribute prints as "-"; xmlFree is called for null as well.
                std::string text = value ? reinterpret_cast<const char*>(value) : "-";
                xmlFree(value);
                return text;
            };
            out.push_back(prop("ID") + " " + prop("NAME") + " " + prop("ACCESS_STAMP"));
        }
        xmlFreeDoc(document);
        return out;
    }

    fs::path m_dir;
    std::string file;
    CapturedOutput output;
    CNOLLayoutsReport report{&output};
};

TEST_F(LayoutsTest, WriterGivesTheGoldenFileAndTheReaderReplaysIt) {
    xmlDocPtr document = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    xmlNodePtr view = xmlNewDocNode(document, nullptr, reinterpret_cast<const xmlChar*>("VIEW"), nullptr);
    xmlDocSetRootElement(document, view);
    Heads heads;
    CNOLGridView2XML writer(view);
    writeSmallView(writer, heads);
    const fs::path written = m_dir / "view.xml";
    // Format 1 indents the output; the call returns the number of bytes written, or -1 on error,
    // so more than 0 means the file was written.
    ASSERT_GT(xmlSaveFormatFileEnc(written.string().c_str(), document, "UTF-8", 1), 0);
    xmlFreeDoc(document);
    EXPECT_EQ(readFile(written), readFile(golden()));

    document = xmlReadFile(golden().string().c_str(), nullptr, 0);
    ASSERT_NE(document, nullptr);
    RecordingReader reader;
    // The reader is given the VIEW root's first child and walks its siblings, not the root itself.
    EXPECT_TRUE(CNOLXML2GridView(xmlDocGetRootElement(document)->children, reader).read());
    xmlFreeDoc(document);
    EXPECT_EQ(reader.calls, smallViewCalls);
}

TEST_F(LayoutsTest, ReaderPassesOverWhatDoesNotReadAndAppliesTheRest) {
    const std::string text = R"(<VIEW>
  <ELEMENT TYPE="ROW" ORDER="1" WIDTH="1" HEIGHT="1">9</ELEMENT>
  <ELEMENT TYPE="NORMAL" ORDER="1" WIDTH="1" HEIGHT="1"></ELEMENT>
  <ELEMENT TYPE="NORMAL" WIDTH="1" HEIGHT="1">9</ELEMENT>
  <ELEMENT TYPE="NORMAL" ORDER="1" WIDTH="wide" HEIGHT="1">9</ELEMENT>
  <ELEMENT TYPE="NORMAL" ORDER="1" WIDTH="1" HEIGHT="1">nine</ELEMENT>
  <ELEMENT TYPE="ATTRIBUTE" ORIENTATION="diagonal" ORDER="1" WIDTH="1" HEIGHT="1">Value</ELEMENT>
  <PATH>abc<ELEMENT TYPE="NORMAL" ORDER="1" WIDTH="1" HEIGHT="1">9</ELEMENT></PATH>
  <PATH>-5<ELEMENT TYPE="NORMAL" ORDER="2" WIDTH="3" HEIGHT="4" HIDDEN="no" EXPAND="yes">9</ELEMENT></PATH>
  <ELEMENT TYPE="GLOBALNET" ORDER="8" WIDTH="1" HEIGHT="2" EXPAND_CHILD_TYPE="x">G</ELEMENT>
</VIEW>)";
    // The file's name is given only for libxml2's messages; nothing is read from disk.
    xmlDocPtr document = xmlReadMemory(text.data(), static_cast<int>(text.size()), "view.xml", nullptr, 0);
    ASSERT_NE(document, nullptr);
    RecordingReader reader;
    CNOLXML2GridView(xmlDocGetRootElement(document)->children, reader).read();
    xmlFreeDoc(document);
    // An element of an unknown type and an attribute head of no known axis hand their state over without a head. A
    // path value below zero is the empty path.
    const std::vector<std::string> expected = {"apply 00 1 1x1 0", "apply 00 1 1x1 0", "path empty",      "object 9",
                                               "apply 01 2 3x4 0", "globalnet G",      "apply 00 8 1x2 0"};
    EXPECT_EQ(reader.calls, expected);
}

TEST_F(LayoutsTest, FindersKeepTheLastMatchLevelByLevel) {
    // Four A elements: 1 and 2 under the root, 3 inside A 1, and 4 inside B.
    const std::string text = R"(<R><A ID="1"><A ID="3"/></A><B><A ID="4"/></B><A ID="2"/></R>)";
    xmlDocPtr document = xmlReadMemory(text.data(), static_cast<int>(text.size()), "r.xml", nullptr, 0);
    ASSERT_NE(document, nullptr);
    xmlNodePtr root = xmlDocGetRootElement(document);
    auto id = [](xmlNodePtr node) {
        xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>("ID"));
        // The helper assumes every node it is given has an ID.
        std::string out = reinterpret_cast<const char*>(value);
        xmlFree(value);
        return out;
    };
    CNOLXMLNodeByNameCounter counter;
    counter.setName("A");
    counter.search(root);
    ASSERT_EQ(counter.getCount(), 4);
    std::vector<std::string> order;
    for (xmlNodePtr node : counter.getNodes())
        order.push_back(id(node));
    // Nodes come level by level: the root's children 1 and 2 first, then 3 and 4 one level down,
    // and getNode keeps the last one found, 4.
    EXPECT_EQ(order, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(id(counter.getNode()), "4");
    CNOLXMLNodeByAttribute byId;
    // The attribute finder looks at every depth, so the nested A with ID 3 is found.
    byId.setCriteria("A", "ID", "3");
    byId.search(root);
    ASSERT_NE(byId.getNode(), nullptr);
    EXPECT_EQ(id(byId.getNode()), "3");
    CNOLXMLNodeByAttribute none;
    // B exists but has no ID, so nothing matches and getNode is null.
    none.setCriteria("B", "ID", "3");
    none.search(root);
    EXPECT_EQ(none.getNode(), nullptr);
    xmlFreeDoc(document);
}

TEST_F(LayoutsTest, CacheWritesOnlyAChangedDocumentAtItsLastClose) {
    writeFile(file, "<PROJECTS LAYOUTS_MAX_NUMBER=\"20\"/>");
    const auto before = fs::last_write_time(file);
    xmlDocPtr first = openXmlDocument(file);
    ASSERT_NE(first, nullptr);
    // Opening the same path again returns the cached document and counts one more user.
    EXPECT_EQ(openXmlDocument(file), first);
    xmlNewChild(xmlDocGetRootElement(first), nullptr, reinterpret_cast<const xmlChar*>("PROJECT"), nullptr);
    markXmlDocumentModified(file);
    // The first close only drops one user: the change is not written yet, so the file still holds
    // its old text.
    EXPECT_TRUE(closeXmlDocument(file));
    EXPECT_EQ(readFile(file), "<PROJECTS LAYOUTS_MAX_NUMBER=\"20\"/>");
    // The last close writes the document because it was marked modified.
    EXPECT_TRUE(closeXmlDocument(file));
    EXPECT_NE(readFile(file).find("<PROJECT/>"), std::string::npos);

    const std::string written = readFile(file);
    // The write time is set back so that the next check can show that closing an unchanged
    // document leaves the file untouched.
    fs::last_write_time(file, before);
    ASSERT_NE(openXmlDocument(file), nullptr);
    EXPECT_TRUE(closeXmlDocument(file));
    EXPECT_EQ(fs::last_write_time(file), before);
    EXPECT_EQ(readFile(file), written);
    // A file that does not exist gives no document.
    EXPECT_EQ(openXmlDocument((m_dir / "missing.xml").string()), nullptr);
}

// One registration case: the file before (none when empty), the projects registered in turn at the given times,
// and the projects of the file after.
struct SRegistryCase {
    const char* name;
    std::function<std::string()> before;
    std::vector<std::pair<std::string, std::int64_t>> register_;
    std::function<std::vector<std::string>()> after;
    const char* maximumAfter;
};

std::string projectsFile(const char* maximum, const std::vector<std::string>& entries) {
    std::string text = "<?xml version=\"1.0\"?>\n<PROJECTS";
    if (maximum)
        text += std::string(" LAYOUTS_MAX_NUMBER=\"") + maximum + "\"";
    text += ">\n";
    for (const std::string& entry : entries)
        text += "  " + entry + "\n";
    return text + "</PROJECTS>\n";
}

std::string stamped(int id, std::int64_t stamp) {
    // Project n is named Pn, has ID Un and carries the given stamp.
    return "<PROJECT NAME=\"P" + std::to_string(id) + "\" ID=\"U" + std::to_string(id) + "\" ACCESS_STAMP=\"" +
           std::to_string(stamp) + "\"/>";
}

std::vector<std::string> twentyStamped(int skip) {
    // The expected lines for projects 1 to 20, stamped 1000 + id, without the skipped one.
    std::vector<std::string> out;
    for (int id = 1; id <= 20; ++id)
        if (id != skip)
            out.push_back("U" + std::to_string(id) + " P" + std::to_string(id) + " " + std::to_string(1000 + id));
    return out;
}

TEST_F(LayoutsTest, RegistryKeepsTheMostRecentProjects) {
    auto twenty = [](bool tie) {
        std::vector<std::string> entries;
        for (int id = 1; id <= 20; ++id)
            entries.push_back(stamped(id, tie && id == 2 ? 1001 : 1000 + id));
        return entries;
    };
    const std::vector<SRegistryCase> cases = {
        {"new file",
         [] { return std::string(); },
         {{"U1", 500}},
         [] { return std::vector<std::string>{"U1 Board 500"}; },
         "20"},
        {"known project",
         [] {
             return projectsFile("20", {stamped(1, 100), stamped(2, 200)});
         },
         {{"U1", 300}},
         [] {
             // A known project keeps its name and place and only gets the new stamp.
             return std::vector<std::string>{"U1 P1 300", "U2 P2 200"};
         },
         "20"},
        {"oldest goes",
         [&] { return projectsFile("20", twenty(false)); },
         {{"U21", 5000}},
         [] {
             // Twenty projects at a maximum of 20: U1, the oldest, goes and the new one is added
             // last.
             auto out = twentyStamped(1);
             out.push_back("U21 Board 5000");
             return out;
         },
         "20"},
        {"first of a tie goes",
         [&] { return projectsFile("20", twenty(true)); },
         {{"U21", 5000}},
         [] {
             auto out = twentyStamped(1);
             // Of U1 and U2, both stamped 1001, U1 goes because it comes first in the file.
             out[0] = "U2 P2 1001";
             out.push_back("U21 Board 5000");
             return out;
         },
         "20"},
        {"stamps beyond the time and none stay",
         [] {
             return projectsFile("2", {stamped(1, 5), stamped(2, 2147483647), "<PROJECT NAME=\"P3\" ID=\"U3\"/>"});
         },
         {{"U4", 50}},
         [] {
             // Only U1 goes: U2's stamp is larger than the registration time 50 and U3 has none,
             // so both stay and the file ends with three projects against a maximum of two.
             return std::vector<std::string>{"U2 P2 2147483647", "U3 P3 -", "U4 Board 50"};
         },
         "2"},
    };
    for (const SRegistryCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        // An empty text means the case starts with no file.
        if (std::string before = c.before(); !before.empty())
            writeFile(file, before);
        for (const auto& [uid, time] : c.register_)
            EXPECT_TRUE(registerProject(project(uid), time));
        EXPECT_EQ(projects(), c.after());
        xmlDocPtr document = xmlReadFile(file.c_str(), nullptr, 0);
        ASSERT_NE(document, nullptr);
        xmlChar* maximum =
            xmlGetProp(xmlDocGetRootElement(document), reinterpret_cast<const xmlChar*>("LAYOUTS_MAX_NUMBER"));
        EXPECT_STREQ(reinterpret_cast<const char*>(maximum), c.maximumAfter);
        xmlFree(maximum);
        xmlFreeDoc(document);
    }
    // None of these registrations reports anything.
    EXPECT_TRUE(output.lines().empty());
}

TEST_F(LayoutsTest, AMaximumThatDoesNotReadCountsAsTwenty) {
    // A missing maximum, a non-number, zero and a negative value all act as 20, so three projects
    // plus a fourth all fit. The attribute is left as it was, and a missing one stays missing.
    for (const char* maximum : {static_cast<const char*>(nullptr), "abc", "0", "-1"}) {
        SCOPED_TRACE(maximum ? maximum : "absent");
        writeFile(file, projectsFile(maximum, {stamped(1, 10), stamped(2, 20), stamped(3, 30)}));
        ASSERT_TRUE(registerProject(project("U4"), 40));
        EXPECT_EQ(projects(), (std::vector<std::string>{"U1 P1 10", "U2 P2 20", "U3 P3 30", "U4 Board 40"}));
        const std::string after = readFile(file);
        if (maximum)
            EXPECT_NE(after.find(std::string("LAYOUTS_MAX_NUMBER=\"") + maximum + "\""), std::string::npos);
        else
            EXPECT_EQ(after.find("LAYOUTS_MAX_NUMBER"), std::string::npos);
    }
}

TEST_F(LayoutsTest, ANonAsciiProjectNameReadsBack) {
    // The file holds UTF-8 of the engine's text.
    const std::string name = "Pl\xc3\xa4tine \xc3\xa9";
    // The name is handed over in the engine's text, while projects() reads the file's UTF-8 and
    // must find the UTF-8 text.
    ASSERT_TRUE(registerProject(project("U1", engineText(name)), 1));
    EXPECT_EQ(projects(), std::vector<std::string>{"U1 " + name + " 1"});
}

// A PROJECT that is not a child of the root is no project: it is not counted, dropped or found, and goes with the
// project that holds it.
TEST_F(LayoutsTest, AMisplacedProjectIsNoProjectWhenRoomIsMade) {
    const std::string inProject = R"(<PROJECT NAME="PA" ID="A" ACCESS_STAMP="5">
    <PROJECT NAME="PB" ID="B" ACCESS_STAMP="6"/>
  </PROJECT>)";
    const std::string inDocument = R"(<PROJECT NAME="PA" ID="A" ACCESS_STAMP="5">
    <DOC ID="1"><PROJECT NAME="PB" ID="B" ACCESS_STAMP="6"/></DOC>
  </PROJECT>)";
    const struct {
        const char* name;
        const char* maximum;
        std::string entry;
        const char* registered;
        std::vector<std::string> after;
        // misplacedKept: whether the nested project's stamp 6 is still in the file afterwards.
        bool misplacedKept;
    } cases[] = {
        {"in a project, the oldest goes with it", "1", inProject, "C", {"C Board 7"}, false},
        {"in a document, the oldest goes with it", "1", inDocument, "C", {"C Board 7"}, false},
        {"in a project, it takes no place", "2", inProject, "C", {"A PA 5", "C Board 7"}, true},
        {"in a document, it takes no place", "2", inDocument, "C", {"A PA 5", "C Board 7"}, true},
        {"in a project, its ID is not found", "2", inProject, "B", {"A PA 5", "B Board 7"}, true},
        {"in a document, its ID is not found", "2", inDocument, "B", {"A PA 5", "B Board 7"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file, projectsFile(c.maximum, {c.entry}));
        ASSERT_TRUE(registerProject(project(c.registered), 7));
        EXPECT_EQ(projects(), c.after);
        EXPECT_EQ(readFile(file).find("ACCESS_STAMP=\"6\"") != std::string::npos, c.misplacedKept);
    }
    EXPECT_TRUE(output.lines().empty());
}

// Registering in a file of many projects keeps the most recent ones: distinct stamps in no order, and stamps shared
// by a hundred projects each, where the first in the file go first.
TEST_F(LayoutsTest, ManyProjectsMakeRoomForANewOne) {
    // Ten thousand projects against a maximum of 20: nineteen stay beside the new one.
    constexpr int count = 10000;
    const struct {
        const char* name;
        std::function<int(int)> stamp;
        std::function<bool(int)> kept;
    } cases[] = {
        {"distinct stamps", [](int p) { return (p * 7919) % count; }, [](int p) { return (p * 7919) % count >= 9981; }},
        {"tied stamps", [](int p) { return p % 100; }, [](int p) { return p % 100 == 99 && p / 100 >= 81; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> entries;
        std::vector<std::string> expected;
        for (int p = 0; p < count; ++p) {
            entries.push_back(stamped(p, 1000000 + c.stamp(p)));
            if (c.kept(p))
                expected.push_back("U" + std::to_string(p) + " P" + std::to_string(p) + " " +
                                   std::to_string(1000000 + c.stamp(p)));
        }
        // Checks that the kept predicate picks exactly the nineteen projects that fit beside the
        // new one.
        ASSERT_EQ(expected.size(), 19u);
        expected.push_back("U-new Board 2000000");
        writeFile(file, projectsFile("20", entries));
        ASSERT_TRUE(registerProject(project("U-new"), 2000000));
        EXPECT_EQ(projects(), expected);
    }
    EXPECT_TRUE(output.lines().empty());
}

// libxml2 takes time that grows with the square of an element's attributes, so a file with an element of very many,
// written out or brought in by a document type, is not parsed: it is kept as the backup, as a file that does not
// read is. The bound counts what a tag holds, not what its values, comments or character data hold.
TEST_F(LayoutsTest, AnElementOfVeryManyAttributesIsNotParsed) {
    const auto attributes = [](int count, const std::string& value) {
        std::string text;
        for (int a = 0; a < count; ++a)
            text += " a" + std::to_string(a) + "=\"" + value + "\"";
        return text;
    };
    // The project on line 3, after a comment when one is given.
    const auto manyOnAProject = [&](int count, const std::string& value, const std::string& comment = "") {
        return projectsFile("20", {comment + "<PROJECT NAME=\"P0\" ID=\"U0\" ACCESS_STAMP=\"5\"" +
                                   attributes(count - 3, value) + "/>"});
    };
    const auto utf16 = [](const std::string& ascii) {
        // A UTF-16 little-endian byte-order mark, then each ASCII character followed by a zero
        // byte, so the count has to hold after decoding.
        std::string text = "\xff\xfe";
        for (char c : ascii) {
            text.push_back(c);
            text.push_back('\0');
        }
        return text;
    };
    const struct {
        const char* name;
        std::string text;
        const char* refused; // the reason named, or none when the file reads
    } cases[] = {
        {"at the bound", manyOnAProject(64, "x"), nullptr},
        {"at the bound, with markup in the values and a comment",
         manyOnAProject(64, "a=b>c", "<!-- <P" + attributes(200, "") + "> -->"), nullptr},
        {"past the bound", manyOnAProject(65, "x"), "an element has more than 64 attributes (line 3)"},
        {"100,000 on a project", manyOnAProject(100000, "x"), "an element has more than 64 attributes (line 3)"},
        {"100,000 in UTF-16", utf16(manyOnAProject(100000, "x")), "an element has more than 64 attributes (line 3)"},
        {"100,000 from a document type's entity",
         "<!DOCTYPE PROJECTS [<!ENTITY e \"<PROJECT" + attributes(100000, "x") + "/>\">]>\n<PROJECTS>&e;</PROJECTS>",
         "a document type declaration is not allowed (line 1)"},
        // Its markup would be hidden from the count.
        {"in EBCDIC", std::string("\x4c\x6f\xa7\x94\x40\xa5\x85\x99", 8), "it is written in EBCDIC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The backup is removed first, so each case's backup check sees only what that case did.
        fs::remove(file + ".bak");
        writeFile(file, c.text);
        CapturedOutput opened;
        CNOLLayoutsReport openedReport(&opened);
        // Registration succeeds whether or not the file was refused: a refused file is replaced by
        // a new one.
        ASSERT_TRUE(registerProject(SNOLLayoutsProject{file, "U1", "P1", &openedReport}, 20));
        const std::vector<std::string> lines = opened.lines();
        if (!c.refused) {
            // An accepted file leaves no report and no backup, and the new project is added after
            // U0.
            EXPECT_TRUE(lines.empty()) << ::testing::PrintToString(lines);
            EXPECT_EQ(projects(), (std::vector<std::string>{"U0 P0 5", "U1 P1 20"}));
            EXPECT_FALSE(fs::exists(file + ".bak"));
            continue;
        }
        // A refused file is kept as the backup byte for byte, the new file holds only the new
        // project, and one line gives the reason.
        EXPECT_EQ(projects(), std::vector<std::string>{"U1 P1 20"});
        EXPECT_EQ(readFile(file + ".bak"), c.text);
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        EXPECT_NE(lines[0].find(std::string(": ") + c.refused + ". It is kept as"), std::string::npos) << lines[0];
    }
}

// A view of a few heads that records what a load does to it.
class RecordingView : public CNOLLayoutView {
public:
    // currView 1 is saved as the "instances" orientation and 0 as "signals", as the saving tests
    // check.
    int getCurrView() const override { return currView; }
    bool Serialize(CNOLGViewSerializator& writer) const override {
        writeSmallView(writer, m_heads);
        return true;
    }
    CNOLGViewDeserializator& getDeserializator() override { return reader; }
    // Orientation setters record a call after the heads are applied, so a test can see the
    // orientation come last.
    void setViewSignals() override { reader.calls.push_back("signals"); }
    void setViewInstances() override { reader.calls.push_back("instances"); }

    int currView = 1;
    RecordingReader reader;

private:
    // Mutable because Serialize is const yet has to add cells to Heads.
    mutable Heads m_heads;
};

int countOf(const std::string& text, const std::string& what) {
    int count = 0;
    // The search resumes one character after each find, so overlapping occurrences count too.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// A file larger than any layouts file is refused before it is read (a sparse file stands for the hostile one of
// hundreds of megabytes), and a file that did not read is not read again while its size and time stamp stay the
// same: every operation would otherwise pay for reading it whole.
TEST_F(LayoutsTest, ARefusedFileIsNotReadAgainWhileUnchanged) {
    writeFile(file, "<PROJECTS>");
    // Resizing past the limit makes a file larger than any layouts file without writing that much
    // data.
    fs::resize_file(file, layoutsFileMaxSize + 1);
    std::string problem;
    EXPECT_EQ(openXmlDocument(file, &problem), nullptr);
    EXPECT_EQ(problem, "it is larger than 64 MB, more than a layouts file holds");
    EXPECT_TRUE(registerProject(project("U1"), 20));
    // The refused file is kept as the backup at its full size, and registration puts a one-project
    // file in its place.
    EXPECT_EQ(fs::file_size(file + ".bak"), layoutsFileMaxSize + 1);
    EXPECT_EQ(projects(), std::vector<std::string>{"U1 Board 20"});
    const std::vector<std::string> lines = output.lines();
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find(problem + ". It is kept as"), std::string::npos) << lines[0];

    // A broken file, then a layouts file of the same size under the broken one's time stamp: still refused, unread.
    const struct {
        const char* name;
        std::string text;
        const char* problem;
    } cases[] = {
        {"not well-formed", "<PROJECTS> ", "Premature end of data in tag PROJECTS line 1"},
        {"another root", "<LAYOUTS/> ", "its root element is not PROJECTS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each broken text is 11 bytes, the same length as "<PROJECTS/>", so only the time stamp
        // tells the two files apart.
        writeFile(file, c.text);
        const fs::file_time_type stamp = fs::last_write_time(file);
        RecordingView view;
        // Loading fails on the broken file, and that failure is remembered with the file's size
        // and time stamp.
        EXPECT_FALSE(loadViewLayout(project("U1"), Quarry::Index::FromValue(1), ENOLLayoutKind::eDoc, view));
        writeFile(file, "<PROJECTS/>");
        ASSERT_EQ(fs::file_size(file), c.text.size());
        fs::last_write_time(file, stamp);
        // Same size and the old time stamp: the valid file is refused again without being read,
        // with the first problem.
        EXPECT_EQ(openXmlDocument(file, &problem), nullptr);
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        // A newer time stamp makes the file read, and closing releases it.
        fs::last_write_time(file, stamp + std::chrono::seconds(1));
        ASSERT_NE(openXmlDocument(file, &problem), nullptr) << problem;
        EXPECT_TRUE(closeXmlDocument(file));
    }
}

TEST_F(LayoutsTest, SavedLayoutLoadsBackWithTheOrientationLast) {
    const Quarry::Index block = Quarry::Index::FromValue(0x7000000001ull);
    ASSERT_TRUE(registerProject(project("U1"), 1));
    RecordingView view;
    ASSERT_TRUE(saveViewLayout(project("U1"), block, ENOLLayoutKind::eDoc, view));
    // The second save for the same block and kind replaces the first one's VIEW rather than adding
    // one, so there is one DOC, one DOCFLATNETS and two VIEWs in all.
    view.currView = 0;
    ASSERT_TRUE(saveViewLayout(project("U1"), block, ENOLLayoutKind::eDoc, view));
    ASSERT_TRUE(saveViewLayout(project("U1"), block, ENOLLayoutKind::eFlatNets, view));
    const std::string saved = readFile(file);
    EXPECT_EQ(countOf(saved, "<DOC "), 1);
    EXPECT_EQ(countOf(saved, "<DOCFLATNETS "), 1);
    EXPECT_EQ(countOf(saved, "<VIEW"), 2);
    EXPECT_NE(saved.find("<DOC ID=\"" + std::to_string(block.GetValue()) + "\">"), std::string::npos);

    // The time stamp is set back ten seconds so that the checks after loading can show the load
    // wrote nothing.
    const auto stamp = fs::last_write_time(file) - std::chrono::seconds(10);
    fs::last_write_time(file, stamp);
    RecordingView loaded;
    ASSERT_TRUE(loadViewLayout(project("U1"), block, ENOLLayoutKind::eDoc, loaded));
    std::vector<std::string> expected = smallViewCalls;
    expected.push_back("signals");
    // The last save for this block and kind was made with currView 0, so the small view's calls
    // end with "signals".
    EXPECT_EQ(loaded.reader.calls, expected);
    EXPECT_EQ(readFile(file), saved);
    EXPECT_EQ(fs::last_write_time(file), stamp);

    RecordingView other;
    // An unregistered project, an unknown block and a kind never saved all answer false and apply
    // nothing.
    EXPECT_FALSE(loadViewLayout(project("U2"), block, ENOLLayoutKind::eDoc, other));
    EXPECT_FALSE(loadViewLayout(project("U1"), Quarry::Index::FromValue(9), ENOLLayoutKind::eDoc, other));
    EXPECT_FALSE(loadViewLayout(project("U1"), block, ENOLLayoutKind::eFlatSyms, other));
    EXPECT_TRUE(other.reader.calls.empty());
    // Saving for an unregistered project answers false and leaves the file and its time stamp as
    // they were.
    EXPECT_FALSE(saveViewLayout(project("U2"), block, ENOLLayoutKind::eDoc, view));
    EXPECT_EQ(readFile(file), saved);
    EXPECT_EQ(fs::last_write_time(file), stamp);
    EXPECT_TRUE(output.lines().empty());
}

// A misplaced project's layouts belong to no project: neither to the one that holds it nor under its own ID.
TEST_F(LayoutsTest, AMisplacedProjectsLayoutsAreNotRead) {
    const auto view = [](const char* orientation, int object) {
        return std::string("<VIEW ORIENTATION=\"") + orientation +
               "\"><ELEMENT TYPE=\"NORMAL\" ORDER=\"1\" WIDTH=\"2\" HEIGHT=\"3\">" + std::to_string(object) +
               "</ELEMENT></VIEW>";
    };
    // A's DOC 1 is only inside the nested B, and A's DOC 2 holds both its own VIEW and a nested
    // PROJECT C with a VIEW of its own.
    writeFile(file, projectsFile("20", {"<PROJECT NAME=\"PA\" ID=\"A\" ACCESS_STAMP=\"5\">"
                                        "<PROJECT NAME=\"PB\" ID=\"B\" ACCESS_STAMP=\"6\"><DOC ID=\"1\">" +
                                        view("signals", 9) + "</DOC></PROJECT><DOC ID=\"2\">" + view("instances", 7) +
                                        "<PROJECT ID=\"C\">" + view("signals", 8) + "</PROJECT></DOC></PROJECT>"}));
    const std::string before = readFile(file);
    RecordingView loaded;
    EXPECT_FALSE(loadViewLayout(project("A"), Quarry::Index::FromValue(1), ENOLLayoutKind::eDoc, loaded));
    EXPECT_FALSE(loadViewLayout(project("B"), Quarry::Index::FromValue(1), ENOLLayoutKind::eDoc, loaded));
    EXPECT_TRUE(loaded.reader.calls.empty());
    // Only the DOC's own VIEW is applied: object 7 with the "instances" orientation, and nothing
    // from inside the nested C.
    ASSERT_TRUE(loadViewLayout(project("A"), Quarry::Index::FromValue(2), ENOLLayoutKind::eDoc, loaded));
    EXPECT_EQ(loaded.reader.calls, (std::vector<std::string>{"object 7", "apply 00 1 2x3 0", "instances"}));
    // B is no project, so saving for it answers false and leaves the file as it was.
    EXPECT_FALSE(saveViewLayout(project("B"), Quarry::Index::FromValue(1), ENOLLayoutKind::eDoc, loaded));
    EXPECT_EQ(readFile(file), before);
    EXPECT_TRUE(output.lines().empty());
}

// A file that does not read is left as it is by saving and loading, and kept as the backup by the next
// registration, which puts a new file in its place and says so once, naming the parser's line once.
TEST_F(LayoutsTest, BrokenFileIsKeptAsTheBackupAndReplacedAtRegistration) {
    const std::string valid = projectsFile("20", {stamped(1, 10)});
    const std::string backup = file + ".bak";
    const struct {
        const char* name;
        std::string text;
        bool namesALine;
    } cases[] = {
        {"empty", "", true},
        {"not XML", "layouts of last week\n", true},
        {"another root", "<?xml version=\"1.0\"?>\n<LAYOUTS/>\n", false},
        {"cut in half", valid.substr(0, valid.size() / 2), true},
    };
    // An older backup is there from the start, so each case shows that registration overwrites it.
    writeFile(backup, "an older backup");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file, c.text);
        CapturedOutput used;
        CNOLLayoutsReport usedReport(&used);
        const SNOLLayoutsProject unregistered{file, "U1", "P1", &usedReport};
        RecordingView view;
        // With an unreadable file and no registration, saving and loading both answer false and
        // leave the file and the view as they were.
        EXPECT_FALSE(saveViewLayout(unregistered, Quarry::Index::FromValue(1), ENOLLayoutKind::eDoc, view));
        EXPECT_FALSE(loadViewLayout(unregistered, Quarry::Index::FromValue(1), ENOLLayoutKind::eDoc, view));
        EXPECT_TRUE(view.reader.calls.empty());
        EXPECT_EQ(readFile(file), c.text);
        // Saving and loading together report once; lines() returns all lines gathered, so calling
        // it again gives the same line.
        ASSERT_EQ(used.lines().size(), 1u);
        EXPECT_NE(used.lines()[0].find("It is left as it is"), std::string::npos) << used.lines()[0];

        CapturedOutput opened;
        CNOLLayoutsReport openedReport(&opened);
        const SNOLLayoutsProject p{file, "U1", "P1", &openedReport};
        // Registration keeps the broken text as the backup and starts a file holding only this
        // project.
        EXPECT_TRUE(registerProject(p, 20));
        EXPECT_EQ(readFile(backup), c.text);
        EXPECT_EQ(projects(), std::vector<std::string>{"U1 P1 20"});
        EXPECT_TRUE(saveViewLayout(p, Quarry::Index::FromValue(1), ENOLLayoutKind::eDoc, view));
        // A save and a second registration on the new file add no further report.
        EXPECT_TRUE(registerProject(p, 30));

        const std::vector<std::string> lines = opened.lines();
        ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
        EXPECT_EQ(lines[0].rfind("Error: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(file + " "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(backup), std::string::npos) << lines[0];
        // Counts "line " in the message: once when the parser gives a line, none for a wrong root,
        // which is found after a successful parse.
        std::size_t named = 0;
        for (std::size_t at = lines[0].find("line "); at != std::string::npos; at = lines[0].find("line ", at + 1))
            ++named;
        EXPECT_EQ(named, c.namesALine ? 1u : 0u) << lines[0];
    }
}

// A file that cannot even be opened is no file to replace: it is reported and left where it is.
TEST_F(LayoutsTest, AFileOutOfReachIsReportedAndLeftAlone) {
    // A folder where the file should be cannot be opened at all, so registration answers false and
    // nothing is moved to the backup.
    fs::create_directories(file); // a folder where the file should be
    EXPECT_FALSE(registerProject(project("U1"), 20));
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_FALSE(fs::exists(file + ".bak"));
    const std::vector<std::string> lines = output.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("It is left as it is"), std::string::npos) << lines[0];
}

TEST_F(LayoutsTest, FailedWritesAreReportedAndLeaveTheOldFile) {
    const std::string inMissingFolder = (m_dir / "gone" / "ZELsLayouts.xml").string();
    // A file in a folder that does not exist is not created, and one error line names its path.
    EXPECT_FALSE(registerProject(SNOLLayoutsProject{inMissingFolder, "U1", "P1", &report}, 1));
    EXPECT_FALSE(fs::exists(inMissingFolder));
    std::vector<std::string> lines = output.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Error: ", 0), 0u);
    EXPECT_NE(lines[0].find(inMissingFolder), std::string::npos);

    ASSERT_TRUE(registerProject(project("U1"), 1));
    // The file as it is before the failing save, to check that the failure leaves it unchanged.
    const std::string before = readFile(file);
    // A folder in the temporary file's place makes the write fail, root or not.
    fs::create_directory(file + ".new");
    RecordingView view;
    EXPECT_FALSE(saveViewLayout(project("U1"), Quarry::Index::FromValue(1), ENOLLayoutKind::eDoc, view));
    EXPECT_EQ(readFile(file), before);
    lines = output.lines();
    // Lines gather across calls, so the folder error is still first and the failed save's report
    // is second, naming the file.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find(file), std::string::npos);
    fs::remove(file + ".new");
    // Once the blocking folder is gone the save succeeds, writes the view's "instances"
    // orientation and leaves no temporary file behind.
    EXPECT_TRUE(saveViewLayout(project("U1"), Quarry::Index::FromValue(1), ENOLLayoutKind::eDoc, view));
    EXPECT_NE(readFile(file).find("<VIEW ORIENTATION=\"instances\">"), std::string::npos);
    EXPECT_FALSE(fs::exists(file + ".new"));
}

// The matrix of TOP on the views' fixture design, its layout stored in the file and read back onto a new view.
class GridViewLayoutsTest : public LayoutsTest {
protected:
    void SetUp() override {
        LayoutsTest::SetUp();
        // The TOP block is opened and each fixture index value is mapped to its name, so layouts
        // print readable keys.
        top = f.openTop();
        for (const auto& [name, index] : f.idx)
            names[index.GetValue()] = name;
        // Every test here saves and loads under U1, registered once at setup.
        ASSERT_TRUE(registerProject(project("U1"), 1));
    }

    std::unique_ptr<CNOLGView> build() {
        // Each view is built afresh over the fixture's data and in-memory settings, rooted at TOP
        // with no path.
        auto view =
            std::make_unique<CNOLGView>(&f.data, &settings, top->getUID(), Quarry::ListT<Quarry::Index>(), false);
        EXPECT_TRUE(view->createView());
        return view;
    }

    // Every head's key, path and state, sorted.
    std::vector<std::string> layoutOf(const CNOLGView& view) {
        NOL::TEST::LayoutRecorder recorder;
        EXPECT_TRUE(view.Serialize(recorder));
        // Heads are described with fixture names where known: "-" for the empty index, and the
        // index's own text for any other.
        return NOL::TEST::describeAll(recorder.stored, [this](const Quarry::Index& index) {
            const auto found = names.find(index.GetValue());
            return index.IsEmpty() ? std::string("-") : found == names.end() ? index.ToString() : found->second;
        });
    }

    NOL::TEST::ProjectFlow flow{"SK"};
    NOL::TEST::LoadFixture f;
    NOL::TEST::MemorySettings settings;
    NOL::NOLDATALAYER::CNOLDsgnObj* top = nullptr;
    std::map<std::uint64_t, std::string> names;
    // Declared after f, so f is built before its index map is read here.
    const Quarry::Index block = f.idx.at("TOP");
};

TEST_F(GridViewLayoutsTest, ASavedLayoutRestoresEveryHeadAndTheOrientation) {
    const std::unique_ptr<CNOLGView> arranged = build();
    NOL::TEST::arrangeHeads(*arranged, 0);
    arranged->setViewSignals();
    const std::vector<std::string> layout = layoutOf(*arranged);
    ASSERT_TRUE(saveViewLayout(project("U1"), block, ENOLLayoutKind::eDoc, *arranged));
    // Saving twice for the same block and kind keeps one DOC holding one VIEW, with the signals
    // orientation set just before.
    ASSERT_TRUE(saveViewLayout(project("U1"), block, ENOLLayoutKind::eDoc, *arranged));
    const std::string saved = readFile(file);
    EXPECT_EQ(countOf(saved, "<DOC "), 1);
    EXPECT_EQ(countOf(saved, "<VIEW"), 1);
    EXPECT_NE(saved.find("<VIEW ORIENTATION=\"signals\">"), std::string::npos);

    const auto stamp = fs::last_write_time(file) - std::chrono::seconds(10);
    fs::last_write_time(file, stamp);
    const std::unique_ptr<CNOLGView> restored = build();
    // A fresh view starts with instances in columns and another head layout, so the load below has
    // something to change.
    ASSERT_EQ(restored->getCurrView(), CNOLGView::INSTANCES_IN_COLUMNS);
    ASSERT_NE(layoutOf(*restored), layout);
    // Loading restores every head and the orientation, and leaves the file and its time stamp
    // unchanged.
    ASSERT_TRUE(loadViewLayout(project("U1"), block, ENOLLayoutKind::eDoc, *restored));
    EXPECT_EQ(restored->getCurrView(), CNOLGView::SIGNALS_IN_COLUMNS);
    EXPECT_EQ(layoutOf(*restored), layout);
    EXPECT_EQ(readFile(file), saved);
    EXPECT_EQ(fs::last_write_time(file), stamp);
    EXPECT_TRUE(output.lines().empty());
}

TEST_F(GridViewLayoutsTest, TheTablesOfOneBlockStayApartAndUnknownOnesRestoreNothing) {
    const std::unique_ptr<CNOLGView> matrix = build();
    NOL::TEST::arrangeHeads(*matrix, 0);
    ASSERT_TRUE(saveViewLayout(project("U1"), block, ENOLLayoutKind::eDoc, *matrix));
    const std::unique_ptr<CNOLGView> nets = build();
    NOL::TEST::arrangeHeads(*nets, 1);
    // The same block saved under a second kind goes to its own element, so each kind restores its
    // own heads.
    ASSERT_TRUE(saveViewLayout(project("U1"), block, ENOLLayoutKind::eFlatNets, *nets));
    const std::string saved = readFile(file);

    const std::unique_ptr<CNOLGView> restoredMatrix = build();
    ASSERT_TRUE(loadViewLayout(project("U1"), block, ENOLLayoutKind::eDoc, *restoredMatrix));
    EXPECT_EQ(layoutOf(*restoredMatrix), layoutOf(*matrix));
    const std::unique_ptr<CNOLGView> restoredNets = build();
    ASSERT_TRUE(loadViewLayout(project("U1"), block, ENOLLayoutKind::eFlatNets, *restoredNets));
    EXPECT_EQ(layoutOf(*restoredNets), layoutOf(*nets));

    const std::unique_ptr<CNOLGView> untouched = build();
    const std::vector<std::string> before = layoutOf(*untouched);
    // An unknown project, another block and an unsaved kind all answer false and leave the view's
    // heads and orientation as they were built.
    EXPECT_FALSE(loadViewLayout(project("U2"), block, ENOLLayoutKind::eDoc, *untouched));
    EXPECT_FALSE(loadViewLayout(project("U1"), f.idx.at("CHILD"), ENOLLayoutKind::eDoc, *untouched));
    EXPECT_FALSE(loadViewLayout(project("U1"), block, ENOLLayoutKind::eFlatSyms, *untouched));
    EXPECT_EQ(layoutOf(*untouched), before);
    EXPECT_EQ(untouched->getCurrView(), CNOLGView::INSTANCES_IN_COLUMNS);
    EXPECT_EQ(readFile(file), saved);
}

} // namespace
