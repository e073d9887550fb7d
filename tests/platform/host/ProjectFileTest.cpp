/*
 * Tests the project data built from a description file. Once registered as the process's
 * IProjectData, it offers a configuration source holding the bus definitions and a design object.
 * The design object answers from the file, re-reads it only when its size or modification time
 * changes, and can rename a design's block in the file. The tests also cover
 * CProjectFileUtilitiesLight, which opens a project file, answers queries about it, and rewrites
 * layout templates in place. Writes are checked to change only what was asked for and to keep the
 * XML declaration and comment. The DescribedProject fixture owns a temporary folder and a guard
 * that restores the earlier IProjectData registration when the test ends.
 */
#include "platform/host/DescribedProjectData.h"
#include "platform/host/ProjectDescription.h"
#include "platform/host/ProjectFileUtilities.h"
#include "tests/platform/host/TempDir.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace NOL::TEST::ProjectFileTest {

using NOL::TEST::TempDir;
using NProjectTools::CProjectDescription;
using NProjectTools::CProjectFileUtilitiesLight;
using NProjectTools::SProjectDesign;

namespace {

// The declaration and comment let the tests prove that writes keep what they do not touch.
const char* const projectText = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- kept as written -->
<project flow="SK">
  <file busBrackets="[]" database="db/design" design="TOP" snapshot="front">
    <symbolLibrary name="std" path="libs/std"/>
  </file>
  <list key="8"><item>GND:ground</item></list>
  <bus name="DATA">D[7:0],CLK</bus>
  <bus name="CTRL">RD, WR</bus>
  <design name="top_design" block="TOP" layoutTemplate="templates/board.tpl"/>
  <design name="mid_design" block="MIDBLK"/>
</project>
)";

// Must match the two bus elements of projectText exactly, spacing included.
const SkR::BusDefinitions fileBuses = {{"DATA", "D[7:0],CLK"}, {"CTRL", "RD, WR"}};

std::string bytesOf(const std::string& path) {
    // Built from a u8string so the path's bytes are taken as UTF-8, not the platform's narrow
    // encoding. A file that cannot be opened yields an empty string.
    std::ifstream stream(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

std::shared_ptr<const CProjectDescription> reread(const std::string& path) {
    std::string error;
    auto description = CProjectDescription::read(path, error);
    // A failed read is recorded but does not stop the test; null is returned and callers assert on
    // it.
    EXPECT_TRUE(description) << error;
    return description;
}

// Everything a description holds but its designs is the same in both.
void expectSameButDesigns(const CProjectDescription& a, const CProjectDescription& b) {
    EXPECT_EQ(a.getFlowName(), b.getFlowName());
    EXPECT_EQ(a.getBusDefinitions(), b.getBusDefinitions());
    EXPECT_EQ(a.getConfigurationLists(), b.getConfigurationLists());
    ASSERT_TRUE(a.getFileData() && b.getFileData());
    // The design and project-folder fields are left out because the callers change or do not
    // compare them.
    EXPECT_EQ(a.getFileData()->getDatabaseDirectory(), b.getFileData()->getDatabaseDirectory());
    EXPECT_EQ(a.getFileData()->getSnapshotName(), b.getFileData()->getSnapshotName());
    EXPECT_EQ(a.getFileData()->getBusBrackets(), b.getFileData()->getBusBrackets());
    EXPECT_EQ(a.getFileData()->getSymbolLibraries(), b.getFileData()->getSymbolLibraries());
}

// A described project registered as the process's "IProjectData" while the fixture lives.
class DescribedProject : public ::testing::Test {
protected:
    std::shared_ptr<SkR::IProjectData> open(const std::string& text) {
        // Every open rewrites project.xml and registers it again, replacing what an earlier call
        // registered.
        m_path = m_dir.write("project.xml", text);
        std::string error;
        EXPECT_TRUE(SkR::registerProjectDescription(m_path, error)) << error;
        return SkR::createInterface<SkR::IProjectData>();
    }

    // The project text registered from a file of that modification time; the project's design object.
    std::shared_ptr<SkR::IProjectDesign> openStamped(std::filesystem::file_time_type modified) {
        m_path = m_dir.write("project.xml", projectText);
        // The stamp is set after writing and before registering, so the first reading records
        // exactly this time.
        std::filesystem::last_write_time(std::filesystem::path(std::u8string(m_path.begin(), m_path.end())), modified);
        std::string error;
        EXPECT_TRUE(SkR::registerProjectDescription(m_path, error)) << error;
        const auto project = SkR::createInterface<SkR::IProjectData>();
        return project ? project->getDesign() : nullptr;
    }

    TempDir m_dir;
    std::string m_path;
    // Declared last, so it is destroyed first: the earlier registration comes back while the
    // folder and file still exist.
    SkR::CInterfaceRegistration m_registration{SkR::IProjectData::interfaceName, nullptr};
};

} // namespace

TEST_F(DescribedProject, BusDefinitionsAreReadStoredAndReadAgain) {
    const auto project = open(projectText);
    ASSERT_TRUE(project);
    const auto config = project->getConfigSource();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->getBusDefinitions(), fileBuses);
    // Before anything is stored, the active definitions are those of the file.
    EXPECT_EQ(config->getActiveBusDefinitions(), fileBuses);

    const SkR::BusDefinitions stored = {{"ADDR", "A[15:0]"}};
    // Storing replaces both the stored and the active definitions.
    EXPECT_TRUE(config->storeBusDefinitions(stored));
    EXPECT_EQ(config->getBusDefinitions(), stored);
    EXPECT_EQ(config->getActiveBusDefinitions(), stored);
    // The project keeps one configuration: a fresh interface sees what was stored.
    EXPECT_EQ(SkR::createInterface<SkR::IProjectData>()->getConfigSource()->getBusDefinitions(), stored);

    // The design object reads the file as it is now: a reload after the file changed stores the new definitions.
    const auto design = project->getDesign();
    ASSERT_TRUE(design);
    // Only argument 1 yields the file's buses here; 0 yields none.
    EXPECT_EQ(design->readBusDefinitions(1), fileBuses);
    EXPECT_TRUE(design->readBusDefinitions(0).empty());
    std::string text = projectText;
    // "RD, WR" is six characters and "RD,WR,CS" is eight, so the file's size changes and the
    // design object reads it again.
    text.replace(text.find("RD, WR"), 6, "RD,WR,CS");
    m_dir.write("project.xml", text);
    const SkR::BusDefinitions reloaded = design->readBusDefinitions(1);
    EXPECT_EQ(reloaded.at("CTRL"), "RD,WR,CS");
    EXPECT_TRUE(config->storeBusDefinitions(reloaded));
    EXPECT_EQ(config->getBusDefinitions(), reloaded);
}

TEST_F(DescribedProject, DesignEntriesAreFoundByBlockAndRenamedInTheFile) {
    const auto design = open(projectText)->getDesign();
    ASSERT_TRUE(design);
    // Blocks match case-sensitively, and an empty block finds nothing.
    EXPECT_EQ(design->getDesignName("TOP"), "top_design");
    EXPECT_EQ(design->getDesignName("MIDBLK"), "mid_design");
    EXPECT_EQ(design->getDesignName("top"), "");
    EXPECT_EQ(design->getDesignName(""), "");

    const auto before = reread(m_path);
    // The rename is written to the file, and the design object answers from the new block at once.
    EXPECT_TRUE(design->renameDesignBlock("TOP", "TOP_V1"));
    EXPECT_EQ(design->getDesignName("TOP_V1"), "top_design");
    EXPECT_EQ(design->getDesignName("TOP"), "");
    const auto after = reread(m_path);
    ASSERT_TRUE(before && after);
    expectSameButDesigns(*before, *after);
    const std::vector<SProjectDesign> designs = {{"top_design", "TOP_V1", "templates/board.tpl"},
                                                 {"mid_design", "MIDBLK", ""}};
    EXPECT_EQ(after->getDesigns(), designs);
    // The rewrite keeps the comment, so the file is edited rather than generated again.
    EXPECT_NE(bytesOf(m_path).find("<!-- kept as written -->"), std::string::npos);

    // Refusals leave the file as it is.
    const std::string written = bytesOf(m_path);
    EXPECT_FALSE(design->renameDesignBlock("MIDBLK", "TOP_V1")); // another design stands for it
    EXPECT_FALSE(design->renameDesignBlock("TOP", "X"));         // no design stands for TOP any more
    EXPECT_FALSE(design->renameDesignBlock("MIDBLK", ""));
    EXPECT_EQ(bytesOf(m_path), written);
}

TEST_F(DescribedProject, ProjectWithoutBusesOrDesignsAnswersNothing) {
    const auto project = open("<project><file database=\"db\"/></project>");
    ASSERT_TRUE(project);
    EXPECT_TRUE(project->getConfigSource()->getBusDefinitions().empty());
    EXPECT_TRUE(project->getConfigSource()->getActiveBusDefinitions().empty());
    const auto design = project->getDesign();
    // With no buses or designs, each query gives an empty answer and the rename is refused.
    EXPECT_TRUE(design->readBusDefinitions(1).empty());
    EXPECT_EQ(design->getDesignName("TOP"), "");
    EXPECT_FALSE(design->renameDesignBlock("TOP", "X"));

    // A description made from text has no file to write.
    std::string error;
    const auto inMemory = CProjectDescription::parse(projectText, "text", ".", error);
    ASSERT_TRUE(inMemory) << error;
    // Wraps a description directly, without any registration; reads still work, but renames have
    // no file to change.
    SkR::CDescribedProjectData data(inMemory);
    EXPECT_EQ(data.getDesign()->getDesignName("TOP"), "top_design");
    EXPECT_EQ(data.getDesign()->readBusDefinitions(1), fileBuses);
    EXPECT_FALSE(data.getDesign()->renameDesignBlock("TOP", "X"));
}

namespace {

// Writes the text over the file in place (the file stays the same file) and gives it the modification time.
void overwrite(const std::string& path, const std::string& text, std::filesystem::file_time_type modified) {
    const std::filesystem::path file(std::u8string(path.begin(), path.end()));
    // The temporary stream is flushed and closed at the end of this statement, so the write cannot
    // move the stamp set next.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    std::filesystem::last_write_time(file, modified);
}

// The project text with TOP's design standing for TQP instead: a change that keeps the file's size.
std::string withTopAsTqp() {
    std::string changed = projectText;
    // Eleven characters replace eleven, so the file keeps its size and only its time can reveal
    // the change.
    changed.replace(changed.find("block=\"TOP\""), 11, "block=\"TQP\"");
    return changed;
}

} // namespace

// The design object reads the file when its size or modification time changed, not for every question: a file
// overwritten with garbage of the same size, its time put back, still answers what was read; once its time moves,
// the garbage answers nothing, and a valid change of the same size is read.
TEST_F(DescribedProject, QuestionsBetweenChangesOfTheFileDoNotReadItAgain) {
    // An hour in the past, so the stamp is clearly older than any clock tick of the file system.
    const auto written = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    const auto design = openStamped(written);
    ASSERT_TRUE(design);
    EXPECT_EQ(design->getDesignName("TOP"), "top_design");

    // Same length as projectText, so with the time restored neither size nor time differs.
    const std::string garbage(std::string(projectText).size(), '#');
    overwrite(m_path, garbage, written);
    EXPECT_EQ(design->getDesignName("TOP"), "top_design");
    EXPECT_EQ(design->readBusDefinitions(1), fileBuses);
    // Every design object of the project shares the reading.
    EXPECT_EQ(SkR::createInterface<SkR::IProjectData>()->getDesign()->getDesignName("MIDBLK"), "mid_design");

    // Only the time moves, which is enough to force a new reading; unparsable text then answers
    // nothing.
    overwrite(m_path, garbage, written + std::chrono::seconds(1));
    EXPECT_EQ(design->getDesignName("TOP"), "");
    EXPECT_TRUE(design->readBusDefinitions(1).empty());

    // Same size as the original, but a new time, so the change is read.
    overwrite(m_path, withTopAsTqp(), written + std::chrono::seconds(2));
    EXPECT_EQ(design->getDesignName("TQP"), "top_design");
    EXPECT_EQ(design->getDesignName("TOP"), "");
}

// A stamp that is not at least the file system's clock tick in the past (here one ahead of the clock) cannot tell
// a change of the same size in the same tick: such a file is read for every question.
TEST_F(DescribedProject, AFileStampedTooRecentlyToTellIsReadForEveryQuestion) {
    // A stamp in the future can never count as settled, so caching is off for this file.
    const auto ahead = std::filesystem::file_time_type::clock::now() + std::chrono::hours(1);
    const auto design = openStamped(ahead);
    ASSERT_TRUE(design);
    EXPECT_EQ(design->getDesignName("TOP"), "top_design");

    // Both size and stamp are unchanged, yet the new block is seen, because such a file is read
    // for every question.
    overwrite(m_path, withTopAsTqp(), ahead);
    EXPECT_EQ(design->getDesignName("TQP"), "top_design");
    EXPECT_EQ(design->getDesignName("TOP"), "");
}

TEST(ProjectFileUtilities, AnswersFromTheOpenFile) {
    TempDir dir;
    const std::string path = dir.write("proj/project.xml", projectText);
    CProjectFileUtilitiesLight file;
    EXPECT_FALSE(file.isProjectFileOpened());
    ASSERT_TRUE(file.openProjectFile(path)) << file.getLastError();
    EXPECT_TRUE(file.isProjectFileOpened());
    EXPECT_EQ(file.getProjectFilePath(), path);
    // false gives the database folder as written in the file.
    EXPECT_EQ(file.getQuarryDir(false), "db/design");
    const std::filesystem::path database = (dir.path() / "proj" / "db" / "design").lexically_normal().make_preferred();
    const std::u8string expected = database.u8string();
    // true resolves it against the project file's folder, normalized and with the platform's
    // separators, compared as UTF-8 bytes.
    EXPECT_EQ(file.getQuarryDir(true), std::string(expected.begin(), expected.end()));
    EXPECT_EQ(file.getFrontEndSnapshot(), "front");
    // getQuarryDesignName looks up by block, while getLayoutTemplate looks up by design name.
    EXPECT_EQ(file.getQuarryDesignName("TOP"), "top_design");
    EXPECT_EQ(file.getQuarryDesignName("NONE"), "");
    EXPECT_EQ(file.getLayoutTemplate("top_design"), "templates/board.tpl");
    EXPECT_EQ(file.getLayoutTemplate("mid_design"), "");
    EXPECT_EQ(file.getLayoutTemplate("none"), "");

    // Closing clears the path and makes later queries answer empty.
    file.closeProjectFile();
    EXPECT_FALSE(file.isProjectFileOpened());
    EXPECT_EQ(file.getProjectFilePath(), "");
    EXPECT_EQ(file.getQuarryDir(true), "");
}

TEST(ProjectFileUtilities, SetLayoutTemplateWritesTheFileAndChangesNothingElse) {
    TempDir dir;
    const std::string path = dir.write("project.xml", projectText);
    const auto before = reread(path);
    CProjectFileUtilitiesLight file;
    ASSERT_TRUE(file.openProjectFile(path));

    // The write goes to disk at once: a second instance opened afterwards sees it.
    ASSERT_TRUE(file.setLayoutTemplate("mid_design", "templates/mid.tpl")) << file.getLastError();
    EXPECT_EQ(file.getLayoutTemplate("mid_design"), "templates/mid.tpl");
    CProjectFileUtilitiesLight again;
    ASSERT_TRUE(again.openProjectFile(path));
    EXPECT_EQ(again.getLayoutTemplate("mid_design"), "templates/mid.tpl");
    const auto after = reread(path);
    ASSERT_TRUE(before && after);
    expectSameButDesigns(*before, *after);
    const std::vector<SProjectDesign> designs = {{"top_design", "TOP", "templates/board.tpl"},
                                                 {"mid_design", "MIDBLK", "templates/mid.tpl"}};
    EXPECT_EQ(after->getDesigns(), designs);
    // The XML declaration is still the first thing in the file.
    EXPECT_EQ(bytesOf(path).rfind("<?xml", 0), 0u);
    EXPECT_NE(bytesOf(path).find("<!-- kept as written -->"), std::string::npos);

    // An empty template removes it; the file then reads as it did at first.
    ASSERT_TRUE(file.setLayoutTemplate("mid_design", ""));
    EXPECT_EQ(reread(path)->getDesigns(), before->getDesigns());
    EXPECT_EQ(bytesOf(path).find("mid.tpl"), std::string::npos);

    const std::string written = bytesOf(path);
    // An unknown design is refused and the file is left byte for byte as it was.
    EXPECT_FALSE(file.setLayoutTemplate("none", "t"));
    EXPECT_EQ(bytesOf(path), written);
}

TEST(ProjectFileUtilities, MissingOrMalformedFilesLeaveNothingOpen) {
    TempDir dir;
    const std::string good = dir.write("good.xml", projectText);
    struct Case {
        const char* name;
        const char* text; // null: no such file
    };
    // The cases are a missing file, non-XML text, an unknown element, and two designs for one
    // block; all must be refused at open.
    const Case cases[] = {
        {"missing.xml", nullptr},
        {"not_xml.xml", "not xml"},
        {"unknown.xml", "<project><workspace/></project>"},
        {"twice.xml", "<project><design name=\"a\" block=\"B\"/><design name=\"b\" block=\"B\"/></project>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.text ? dir.write(c.name, c.text) : (dir.path() / c.name).string();
        CProjectFileUtilitiesLight file;
        // A good file is opened first to show that a failed open also drops the file that was
        // open.
        ASSERT_TRUE(file.openProjectFile(good));
        EXPECT_FALSE(file.openProjectFile(path));
        EXPECT_FALSE(file.isProjectFileOpened());
        EXPECT_FALSE(file.getLastError().empty());
        EXPECT_EQ(file.getProjectFilePath(), "");
        EXPECT_EQ(file.getQuarryDir(true), "");
        EXPECT_EQ(file.getFrontEndSnapshot(), "");
        EXPECT_EQ(file.getQuarryDesignName("TOP"), "");
        EXPECT_FALSE(file.setLayoutTemplate("top_design", "t"));
    }
}

TEST(ProjectFileUtilities, ReadOnlyFileIsNotWritten) {
    TempDir dir;
    const std::string path = dir.write("project.xml", projectText);
    const std::filesystem::path file = std::filesystem::path(std::u8string(path.begin(), path.end()));
    CProjectFileUtilitiesLight utilities;
    ASSERT_TRUE(utilities.openProjectFile(path));
    // With write permission removed, the write fails with a "read-only" message and the in-memory
    // template stays as before.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read);
    EXPECT_FALSE(utilities.setLayoutTemplate("top_design", "templates/other.tpl"));
    EXPECT_NE(utilities.getLastError().find("read-only"), std::string::npos) << utilities.getLastError();
    EXPECT_EQ(utilities.getLayoutTemplate("top_design"), "templates/board.tpl");
    // Write permission is put back before the file is read again; the bytes must equal the
    // original text.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(bytesOf(path), projectText);
}

} // namespace NOL::TEST::ProjectFileTest
