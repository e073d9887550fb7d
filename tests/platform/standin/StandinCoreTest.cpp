// The stand-in host's portable core: what the output pane prints, how scripts read, and the sample project.

#include "platform/host/PartList.h"
#include "platform/host/ProjectDescription.h"
#include "platform/host/SymbolConversion.h"
#include "platform/host/Utf8Path.h"
#include "platform/quarry/Quarry.h"
#include "platform/standin/PaneText.h"
#include "platform/standin/RunRecord.h"
#include "platform/standin/SampleProject.h"
#include "platform/standin/Script.h"
#include "tests/platform/host/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace Standin;

// ---- output pane ---------------------------------------------------------------------------------------------

struct SPaneCase {
    const char* received;
    const char* printed;
    int severity;
    bool clear;
    bool parsed;
};

TEST(PaneTextTest, DecodesTheEnginesTaggedMessages) {
    const SPaneCase cases[] = {
        {"a", "[Output] a", 0, false, true},
        {"Error: m<!#!><severity>3</severity>", "[Output] Error: m", 3, false, true},
        {"Warning: m<!#!><objindex>0xFF</objindex><!#!><severity>2</severity>", "[Output] Warning: m  objects 0xFF", 2,
         false, true},
        {"Error: m<!#!><hierpath>0xA;0xB</hierpath><!#!><objindex>0x</objindex><!#!><severity>3</severity>",
         "[Output] Error: m  path 0xA;0xB  objects 0x", 3, false, true},
        {"Error: m<!#!><hierpath></hierpath><!#!><severity>3</severity>", "[Output] Error: m  path (empty)", 3, false,
         true},
        {"m<!#!><clear>CLEAR</clear>", "[Output] m", 0, true, true},
        {"m<!#!><size>2</size><!#!><msgcode>7</msgcode><!#!><color>1,2,3</color>", "[Output] m", 0, false, true},
        // Fields that do not parse: the message as received, no severity.
        {"m<!#!><severity>3", "[Output] m<!#!><severity>3", 0, false, false},
        {"m<!#!><severity>three</severity>", "[Output] m<!#!><severity>three</severity>", 0, false, false},
        {"m<!#!><severity>3</objindex>", "[Output] m<!#!><severity>3</objindex>", 0, false, false},
        {"m<!#!>", "[Output] m<!#!>", 0, false, false},
    };
    for (const SPaneCase& c : cases) {
        const SPaneText text = decodePaneMessage(c.received);
        EXPECT_EQ(paneLine("Output", text.text), c.printed) << c.received;
        EXPECT_EQ(text.severity, c.severity) << c.received;
        EXPECT_EQ(text.clear, c.clear) << c.received;
        EXPECT_EQ(text.parsed, c.parsed) << c.received;
    }
}

TEST(RunRecordTest, ExpectationsLookAtTheLinesSinceThePreviousOneAndTheSummaryCountsThem) {
    CRunRecord record;
    record.add("Output", decodePaneMessage("Error: gone<!#!><severity>3</severity>"));
    record.add("Output", decodePaneMessage("Warning: w<!#!><severity>2</severity>"));
    std::string seen;
    EXPECT_TRUE(record.expectOutput(std::regex("Error: "), seen));
    // The error was before the mark: a later expectation does not see it again.
    EXPECT_TRUE(record.expectNoError(seen));
    EXPECT_FALSE(record.expectOutput(std::regex("Error: "), seen));
    EXPECT_EQ(seen, "no pane line");

    record.add("Output", decodePaneMessage("Error: again<!#!><severity>3</severity>"));
    EXPECT_FALSE(record.expectNoError(seen));
    EXPECT_EQ(seen, "[Output] Error: again");
    EXPECT_EQ(record.summary(6, 1.42), "done     6 steps, 2 errors (1 expected), 1 warning, 1.4 s");

    CRunRecord single;
    single.add("Output", decodePaneMessage("Error: x<!#!><severity>3</severity>"));
    EXPECT_TRUE(single.expectOutput(std::regex("^\\[Output\\] Error: x$"), seen));
    EXPECT_EQ(single.summary(1, 0.04), "done     1 step, 1 error (expected), 0 warnings, 0.0 s");
}

// ---- scripts -------------------------------------------------------------------------------------------------

struct SScriptCase {
    const char* text;
    std::vector<SStep> steps; // when it reads
    const char* error;        // when it does not
};

TEST(ScriptTest, ReadsStepsAndStopsAtTheFirstFaultWithItsLine) {
    const SScriptCase cases[] = {
        {"open-project \"my project.prj\"\n", {{1, "open-project", {"my project.prj"}}}, ""},
        {"settle   # wait until the pane is quiet\n\n  \nexpect-output \"Error: \" # the missing design\n",
         {{1, "settle", {}}, {4, "expect-output", {"Error: "}}},
         ""},
        {"generate-sample out large\nraise-box \"Cannot convert!\"\nquit",
         {{1, "generate-sample", {"out", "large"}}, {2, "raise-box", {"Cannot convert!"}}, {3, "quit", {}}},
         ""},
        {"settle\nfrobnicate x\n", {}, "line 2: unknown step \"frobnicate\""},
        {"settle\n\nopen-project\n", {}, "line 3: \"open-project\" takes 1 argument, 0 given"},
        {"close-project now\n", {}, "line 1: \"close-project\" takes 0 arguments, 1 given"},
        {"# a later stage\nopen-document TOP\n", {}, "line 2: \"open-document\" is not a step of this host yet"},
        {"generate-sample out small\n",
         {},
         "line 1: \"generate-sample\" takes a folder and optionally \"large\", not "
         "\"small\""},
        {"raise-box \"unclosed\n", {}, "line 1: a quote is not closed"},
    };
    for (const SScriptCase& c : cases) {
        std::string error;
        const std::vector<SStep> steps = parseScript(c.text, error);
        EXPECT_EQ(error, c.error) << c.text;
        ASSERT_EQ(steps.size(), c.steps.size()) << c.text;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].line, c.steps[i].line) << c.text;
            EXPECT_EQ(steps[i].name, c.steps[i].name) << c.text;
            EXPECT_EQ(steps[i].args, c.steps[i].args) << c.text;
        }
    }
    std::string error;
    EXPECT_TRUE(parseScript("expect-output \"(unclosed\"\n", error).empty());
    EXPECT_EQ(error.rfind("line 1: the expression \"(unclosed\" does not read", 0), 0u) << error;
    EXPECT_EQ((SStep{1, "raise-box", {"Cannot convert!"}}.describe()), "raise-box \"Cannot convert!\"");
}

// ---- the sample project --------------------------------------------------------------------------------------

std::string indexText(const Quarry::Index& index) {
    return std::to_string(index.GetValue());
}

// Every record of the design, in the order the database gives them, one line each.
std::string dumpDesign(const std::string& file) {
    using namespace Quarry;
    QRYPI reader;
    ProjectData data;
    data.location = file;
    data.readOnly = true;
    data.standalone = true;
    EXPECT_TRUE(reader.OpenQRY(data).IsOk()) << file;
    ContainerT<const ISnapshot> snap;
    EXPECT_TRUE(reader.GetSnapshotByName(snap, "main").IsOk());
    if (!snap.IsValid())
        return {};
    std::ostringstream out;
    const auto attributes = [&](const auto& record) {
        ListAttribute list;
        record->GetAttributes(list);
        for (const auto& attribute : list)
            out << " @" << attribute.name.str() << "=" << attribute.value.str();
    };
    const auto connections = [&](const auto& record) {
        ListT<Index> nets;
        record->GetListNetsConnected(nets);
        for (const Index& net : nets)
            out << " ~" << indexText(net);
    };
    IteratorT<const IComp> definitions;
    snap->GetIterComps(definitions, {eCompAll});
    for (auto def : definitions) {
        Index index;
        String name;
        def->GetIndex(index);
        def->GetName(name);
        out << "definition " << indexText(index) << " " << name.str();
        attributes(def);
        out << "\n";
        IteratorT<const IPin> pins;
        def->GetIterPins(pins);
        for (auto pin : pins) {
            pin->GetIndex(index);
            pin->GetName(name);
            EPinType type = ePinNone;
            pin->GetType(type);
            out << "  pin " << indexText(index) << " " << name.str() << " " << type << "\n";
        }
    }
    for (auto block : snap->GetIterBlocks()) {
        Index index;
        String name;
        bool top = false;
        block->GetIndex(index);
        block->GetName(name);
        block->IsTopLevel(top);
        out << "block " << indexText(index) << " " << name.str() << (top ? " top" : "") << "\n";
        IteratorT<const IPort> ports;
        block->GetIterPorts(ports);
        for (auto port : ports) {
            port->GetIndex(index);
            port->GetName(name);
            out << "  port " << indexText(index) << " " << name.str();
            connections(port);
            out << "\n";
        }
        IteratorT<const INet> nets;
        block->GetIterNets(nets);
        for (auto net : nets) {
            net->GetIndex(index);
            net->GetName(name);
            bool global = false;
            net->IsGlobal(global);
            ContainerT<const INet> partner;
            Index partnerIndex;
            if (net->GetDiffPairNet(partner).IsOk())
                partner->GetIndex(partnerIndex);
            ListT<Index> connected;
            net->GetListConnected(connected);
            out << "  net " << indexText(index) << " " << name.str() << (global ? " global" : "") << " pair "
                << indexText(partnerIndex);
            for (const Index& end : connected)
                out << " " << indexText(end);
            attributes(net);
            out << "\n";
        }
        IteratorT<const IBus> buses;
        block->GetIterBuses(buses);
        for (auto bus : buses) {
            bus->GetIndex(index);
            bus->GetName(name);
            ListT<NetInfo> members;
            bus->GetListNets(members);
            out << "  bus " << indexText(index) << " " << name.str() << " " << members.GetCount() << "\n";
        }
        IteratorT<const IComp> comps;
        block->GetIterComps(comps, {eCompAll});
        for (auto comp : comps) {
            Index definition;
            String label;
            comp->GetIndex(index);
            comp->GetLabel(label);
            comp->GetDefinitionIndex(definition);
            out << "  instance " << indexText(index) << " " << label.str() << " of " << indexText(definition) << "\n";
            IteratorT<const IPin> pins;
            comp->GetIterPins(pins);
            for (auto pin : pins) {
                pin->GetIndex(index);
                pin->GetName(name);
                out << "    pin " << indexText(index) << " " << name.str();
                connections(pin);
                out << "\n";
            }
        }
    }
    EXPECT_TRUE(reader.CloseQRY().IsOk());
    return out.str();
}

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The sample's text files, by name relative to the folder: all but the design's (the design file and the database's
// writer lock beside it).
std::map<std::string, std::string> textFiles(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().parent_path().filename() != "design")
            files[fs::relative(entry.path(), folder).generic_string()] = fileText(entry.path());
    return files;
}

class SampleProjectTest : public ::testing::Test {
protected:
    std::string folder(const char* name) const { return (temp.path() / name).string(); }
    std::string design(const std::string& at) const { return at + "/" + CSampleProject::designFile; }

    NOL::TEST::TempDir temp;
};

TEST_F(SampleProjectTest, TwoRunsWriteTheSameRecordsAndBytesAndASecondRunReusesTheSample) {
    SSampleResult first, second, again;
    std::string error;
    ASSERT_TRUE(CSampleProject::generate(folder("one"), false, first, error)) << error;
    ASSERT_TRUE(CSampleProject::generate(folder("two"), false, second, error)) << error;
    EXPECT_TRUE(first.generated);
    EXPECT_TRUE(second.generated);
    const std::string dump = dumpDesign(design(folder("one")));
    EXPECT_NE(dump.find("net"), std::string::npos);
    EXPECT_EQ(dump, dumpDesign(design(folder("two"))));
    EXPECT_EQ(textFiles(folder("one")), textFiles(folder("two")));
    EXPECT_EQ(textFiles(folder("one")).size(), 11u)
        << "demo.prj, missing.prj, seven symbol files, the part list and the settings file";

    // What the transcript prints, and what reopening the design counts.
    EXPECT_EQ(first.counts.describe(), "1 top block, 1 child block, 6 instances, 47 pins, 27 nets, 1 bus, 1 diff pair");
    SDesignCounts counted;
    ASSERT_TRUE(CSampleProject::countDesign(design(folder("one")), counted, error)) << error;
    EXPECT_EQ(counted, first.counts);

    ASSERT_TRUE(CSampleProject::generate(folder("one"), false, again, error)) << error;
    EXPECT_FALSE(again.generated);
    EXPECT_EQ(again.counts, first.counts);
    EXPECT_EQ(dumpDesign(design(folder("one"))), dump);
}

TEST_F(SampleProjectTest, TheDescriptionsReadAndNameTheDesignTheHostOpens) {
    SSampleResult result;
    std::string error;
    ASSERT_TRUE(CSampleProject::generate(folder("s") + "/", false, result, error)) << error;
    EXPECT_FALSE(fs::exists(temp.path() / "s" / ".partial")) << "the temporary folder is beside the target";
    const auto demo = NProjectTools::CProjectDescription::read(folder("s") + "/demo.prj", error);
    ASSERT_TRUE(demo) << error;
    EXPECT_EQ(demo->getProjectName(), "demo");
    ASSERT_TRUE(demo->getFileData());
    EXPECT_EQ(demo->getFileData()->getDesignName(), CSampleProject::designName);
    EXPECT_EQ(demo->getFileData()->getSnapshotName(), "main");
    EXPECT_TRUE(fs::is_directory(demo->getFileData()->resolvePath(demo->getFileData()->getSymbolLibraries()[0].path)));
    EXPECT_TRUE(fs::exists(demo->getFileData()->resolvePath("design/demo.qdb")));
    const auto missing = NProjectTools::CProjectDescription::read(folder("s") + "/missing.prj", error);
    ASSERT_TRUE(missing) << error;
    EXPECT_FALSE(fs::exists(missing->getFileData()->resolvePath("design/missing.qdb")));
}

TEST_F(SampleProjectTest, EverySymbolConvertsIntoTheOpenedDesignAndThePartListReads) {
    SSampleResult result;
    std::string error;
    ASSERT_TRUE(CSampleProject::generate(folder("s"), false, result, error)) << error;
    const auto demo = NProjectTools::CProjectDescription::read(folder("s") + "/demo.prj", error);
    ASSERT_TRUE(demo) << error;
    Quarry::QRYPI host;
    Quarry::ProjectData data;
    data.application = "test host";
    data.location = design(folder("s"));
    ASSERT_TRUE(host.OpenQRY(data).IsOk());
    NProjectTools::CSymbolConversion conversion(demo, host);
    std::vector<std::string> converted;
    for (const auto& entry : fs::directory_iterator(temp.path() / "s" / "symbols" / "SYM")) {
        const std::string symbol = "demo:" + entry.path().filename().string();
        EXPECT_TRUE(conversion.convert(symbol, error)) << symbol << ": " << error;
        EXPECT_TRUE(conversion.holds(symbol));
        converted.push_back(symbol);
    }
    EXPECT_EQ(converted.size(), 7u);
    EXPECT_TRUE(host.CloseQRY().IsOk());

    const auto& file = demo->getFileData();
    const auto parts = NProjectTools::CPartList::read(file->resolvePath(demo->getPartLibraryPath()), error);
    ASSERT_TRUE(parts) << error;
    const NProjectTools::SPart* network = parts->find("RN-2");
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->slots, 2);
    EXPECT_EQ(network->pins.at(1), (std::vector<NProjectTools::SPartPin>{{"1", "2"}, {"2", "7"}}));
}

TEST_F(SampleProjectTest, AnInterruptedRunIsRedoneCleanly) {
    // A run cut short: its temporary folder left with half a design, and the target holding what was moved
    // before demo.prj.
    const fs::path target = temp.path() / "cut";
    const fs::path partial = temp.path() / "cut.partial";
    fs::create_directories(partial / "design");
    std::ofstream(partial / "design" / "demo.qdb") << "half a design";
    fs::create_directories(target / "symbols");
    std::ofstream(target / "missing.prj") << "<project";
    std::ofstream(target / "notes.txt") << "the user's own file";

    SSampleResult result;
    std::string error;
    ASSERT_TRUE(CSampleProject::generate(target.string(), false, result, error)) << error;
    EXPECT_TRUE(result.generated);
    EXPECT_FALSE(fs::exists(partial));
    EXPECT_EQ(fileText(target / "notes.txt"), "the user's own file");
    EXPECT_TRUE(NProjectTools::CProjectDescription::read((target / "missing.prj").string(), error)) << error;

    SSampleResult clean;
    ASSERT_TRUE(CSampleProject::generate(folder("clean"), false, clean, error)) << error;
    EXPECT_EQ(dumpDesign(design(target.string())), dumpDesign(design(folder("clean"))));
}

TEST_F(SampleProjectTest, AFolderThatCannotBeWrittenIsAnError) {
    std::ofstream(temp.path() / "file") << "x";
    SSampleResult result;
    std::string error;
    EXPECT_FALSE(CSampleProject::generate((temp.path() / "file" / "below").string(), false, result, error));
    EXPECT_NE(error.find("cannot write the sample"), std::string::npos) << error;
}

} // namespace
