/*
 * Checks the connectivity writers against golden data files and against their refusal rules. Four
 * tables built in code are written to files and must match the golden bytes, which use CR LF line
 * ends. The clipboard writer must hold the same text with line feeds only. It puts that text on
 * the clipboard on publish, or at its destruction if publish was never called. Tables that could
 * not be read back as themselves are refused with a message, leaving the target file and the
 * clipboard as they were.
 */
#include "gridcmd/ClipboardStream.h"
#include "gridcmd/NOLConnectivityStream.h"
#include "tests/gridcmd/ClipboardSupport.h"
#include "tests/gridcmd/ConnectivitySupport.h"
#include "tests/platform/host/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace NOL::TEST::ConnectivityWriterTest {

using NOL::CNOLConnectivityClipWriter;
using NOL::CNOLConnectivityFileWriter;
using NOL::CNOLConnectivityTable;
using NOL::SNOLConnectivityEntry;
using NOL::NOLClipboard::getClipboardText;
using NOL::NOLClipboard::putClipboardText;
using NOL::TEST::CClipboardTest;
using NOL::TEST::connectivityData;
using NOL::TEST::fileBytes;
using NOL::TEST::narrow;
using NOL::TEST::TempDir;

namespace {

// Two columns with three headers each, set in a different order in each record. N1 is on pin 1 in
// S1 and on pin 7 in S2, and N2 is on pin 3 in S2.
CNOLConnectivityTable twoComponents() {
    CNOLConnectivityTable table;
    table.addRecord();
    table.addRecord();
    table.setHeader(1, "Symbol Name", "S1");
    table.setHeader(1, "Partition", "A");
    table.setHeader(1, "Part Number", "P1");
    table.setHeader(2, "Part Number", "P2");
    table.setHeader(2, "Partition", "B");
    table.setHeader(2, "Symbol Name", "S2");
    table.addEntry(1, {"N1", "1", 1});
    table.addEntry(2, {"N1", "7", 1});
    table.addEntry(2, {"N2", "3", 1});
    return table;
}

// One record without headers, written in the single-column form; netA appears twice.
CNOLConnectivityTable singleRecord() {
    CNOLConnectivityTable table;
    table.addRecord();
    table.addEntry(1, {"netA", "pin1", 1});
    table.addEntry(1, {"netB", "pin2", 1});
    table.addEntry(1, {"netA", "pin3", 1});
    return table;
}

// Record 1 holds N1 twice, so the golden text shows how a net repeated within one column is
// written.
CNOLConnectivityTable repeatedNet() {
    CNOLConnectivityTable table;
    table.addRecord();
    table.addRecord();
    table.setHeader(1, "Symbol Name", "U1");
    table.setHeader(2, "Symbol Name", "U2");
    table.addEntry(1, {"N1", "1", 1});
    table.addEntry(1, {"N1", "2", 1});
    table.addEntry(1, {"N2", "3", 1});
    table.addEntry(2, {"N1", "5", 1});
    table.addEntry(2, {"N2", "6", 1});
    return table;
}

// Orders 5, 1, 3, 2, 2 added out of order; N2a and N2b share order 2 and keep their insertion
// order.
CNOLConnectivityTable ordered() {
    CNOLConnectivityTable table;
    table.addRecord();
    table.addEntry(1, {"N5", "p5", 5});
    table.addEntry(1, {"N1", "p1", 1});
    table.addEntry(1, {"N3", "p3", 3});
    table.addEntry(1, {"N2a", "pa", 2});
    table.addEntry(1, {"N2b", "pb", 2});
    return table;
}

struct SGolden {
    const char* file;
    // A function rather than a value, so each use builds a fresh table.
    std::function<CNOLConnectivityTable()> table;
};

const std::vector<SGolden>& goldens() {
    static const std::vector<SGolden> all = {{"two-components.nfs", twoComponents},
                                             {"single.nfs", singleRecord},
                                             {"repeated-net.nfs", repeatedNet},
                                             {"ordered.nfs", ordered}};
    return all;
}

TEST(ConnectivityWriter, FilesMatchTheirGoldenBytes) {
    TempDir dir;
    for (const SGolden& golden : goldens()) {
        const std::filesystem::path out = dir.path() / golden.file;
        CNOLConnectivityFileWriter writer(narrow(out));
        ASSERT_TRUE(writer.write(golden.table())) << golden.file << ": " << writer.getError().message;
        EXPECT_EQ(fileBytes(out), fileBytes(connectivityData(golden.file))) << golden.file;
    }
}

// The clipboard text must equal the golden file bytes with every CR removed.
std::string withoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

// A fixed marker for no text, so an empty clipboard is told apart from an empty string.
std::string clipboardText() {
    std::string text;
    return getClipboardText(text) ? text : "(no text)";
}

TEST_F(CClipboardTest, ClipboardGetsTheGoldenTextsWithLineFeeds) {
    for (const SGolden& golden : goldens()) {
        const std::string expected = withoutCarriageReturns(fileBytes(connectivityData(golden.file)));
        CNOLConnectivityClipWriter writer;
        ASSERT_TRUE(writer.write(golden.table())) << golden.file << ": " << writer.getError().message;
        // getText holds the text as soon as write returns, while the clipboard must still hold
        // nothing until publish.
        EXPECT_EQ(writer.getText(), expected) << golden.file;
        EXPECT_EQ(clipboardText(), "(no text)") << golden.file << ": published before publish";
        ASSERT_TRUE(writer.publish()) << golden.file;
        EXPECT_EQ(clipboardText(), expected) << golden.file;
        // Cleared so that the next golden's check before publishing finds no text.
        clearClipboard();
    }
}

// A command that forgets to publish still leaves its text; one that publishes leaves it once.
TEST_F(CClipboardTest, ClipWriterPublishesAtTheEndWhatWasNotPublished) {
    {
        // This writer never publishes, so its destruction must put its text on the clipboard.
        CNOLConnectivityClipWriter writer;
        ASSERT_TRUE(writer.write(singleRecord()));
    }
    EXPECT_EQ(clipboardText(), withoutCarriageReturns(fileBytes(connectivityData("single.nfs"))));
    {
        CNOLConnectivityClipWriter writer;
        ASSERT_TRUE(writer.write(twoComponents()));
        ASSERT_TRUE(writer.publish());
        // Put after publish, so a second publishing at destruction would replace this text and
        // fail the check below.
        ASSERT_TRUE(putClipboardText("later text"));
    }
    EXPECT_EQ(clipboardText(), "later text");
}

TEST_F(CClipboardTest, EmptyOrRefusedTableLeavesTheClipboardsText) {
    ASSERT_TRUE(putClipboardText("kept"));
    {
        CNOLConnectivityClipWriter writer;
        // An empty table writes and publishes with success but puts nothing on the clipboard, so
        // "kept" stays.
        ASSERT_TRUE(writer.write(CNOLConnectivityTable()));
        EXPECT_TRUE(writer.publish()) << "nothing to put is no failure";
    }
    EXPECT_EQ(clipboardText(), "kept");
    CNOLConnectivityTable refused = twoComponents();
    // #N as a net name would read back as a comment line. So the write fails, getText stays empty
    // and nothing reaches the clipboard.
    refused.addEntry(1, {"#N", "1", 1});
    {
        CNOLConnectivityClipWriter writer;
        EXPECT_FALSE(writer.write(refused));
        EXPECT_EQ(writer.getError().message,
                  "Cannot write connectivity text: \"#N\" would be read back as a comment or header line.");
        EXPECT_EQ(writer.getText(), "");
    }
    EXPECT_EQ(clipboardText(), "kept");
}

TEST(ConnectivityWriter, EmptyTableWritesAnEmptyFile) {
    TempDir dir;
    const std::filesystem::path out = dir.path() / "empty.nfs";
    // An existing file must be replaced by an empty one, not left as it was or removed.
    std::ofstream(out, std::ios::binary) << "old";
    CNOLConnectivityFileWriter writer(narrow(out));
    ASSERT_TRUE(writer.write(CNOLConnectivityTable()));
    EXPECT_TRUE(std::filesystem::exists(out));
    EXPECT_EQ(fileBytes(out), "");
}

TEST(ConnectivityWriter, FirstFieldShapedLikeAByteOrderMarkIsWrittenBehindOne) {
    TempDir dir;
    const std::filesystem::path out = dir.path() / "mark.nfs";
    CNOLConnectivityTable table;
    table.addRecord();
    // In the single-column form the value is the first field. Its first two bytes form a UTF-16
    // little-endian mark, which the reader refuses, so the writer puts a UTF-8 mark in front,
    // which the reader skips.
    table.addEntry(1, {"net", "\xFF\xFEpin", 1});
    CNOLConnectivityFileWriter writer(narrow(out));
    ASSERT_TRUE(writer.write(table));
    EXPECT_EQ(fileBytes(out), "\xEF\xBB\xBF\xFF\xFEpin\tnet\r\n");
}

// One refused table per rule, each with its message; the file keeps its bytes.
struct SRefusal {
    const char* what;
    std::function<void(CNOLConnectivityTable&)> spoil;
    std::string message;
};

const std::vector<SRefusal>& refusals() {
    // Each spoil changes a fresh twoComponents table. Column numbers in the messages are record
    // numbers, and control characters appear escaped as \t, \n, \r and \0.
    static const std::vector<SRefusal> all = {
        {"a tab in a header key", [](CNOLConnectivityTable& t) { t.setHeader(2, "K\tL", "v"); },
         "Cannot write connectivity text: column 2: \"K\\tL\" holds a tab, a line end or a NUL character."},
        {"a line end in a header value", [](CNOLConnectivityTable& t) { t.setHeader(1, "K", "a\nb"); },
         "Cannot write connectivity text: column 1: \"a\\nb\" holds a tab, a line end or a NUL character."},
        {"a CR in an entry name",
         [](CNOLConnectivityTable& t) {
             t.addEntry(2, {"N\r", "1", 1});
         },
         "Cannot write connectivity text: column 2: \"N\\r\" holds a tab, a line end or a NUL character."},
        {"a NUL in an entry value",
         [](CNOLConnectivityTable& t) {
             t.addEntry(1, {"N", std::string("a\0b", 3), 1});
         },
         "Cannot write connectivity text: column 1: \"a\\0b\" holds a tab, a line end or a NUL character."},
        {"an empty header key", [](CNOLConnectivityTable& t) { t.setHeader(2, "", "v"); },
         "Cannot write connectivity text: column 2 has a header or entry with an empty name or value."},
        {"an empty entry name",
         [](CNOLConnectivityTable& t) {
             t.addEntry(1, {"", "1", 1});
         },
         "Cannot write connectivity text: column 1 has a header or entry with an empty name or value."},
        {"an empty entry value",
         [](CNOLConnectivityTable& t) {
             t.addEntry(2, {"N", "", 1});
         },
         "Cannot write connectivity text: column 2 has a header or entry with an empty name or value."},
        {"a name read as a comment",
         [](CNOLConnectivityTable& t) {
             t.addEntry(1, {"#N", "1", 1});
         },
         "Cannot write connectivity text: \"#N\" would be read back as a comment or header line."},
        {"a name read as a header",
         [](CNOLConnectivityTable& t) {
             t.addEntry(2, {"%N%", "1", 1});
         },
         "Cannot write connectivity text: \"%N%\" would be read back as a comment or header line."},
    };
    return all;
}

void expectRefused(const CNOLConnectivityTable& table, const std::string& message, const std::string& what) {
    TempDir dir;
    const std::filesystem::path out = dir.path() / "kept.nfs";
    // Filled beforehand, so a refusal that touched the file would show.
    std::ofstream(out, std::ios::binary) << "old bytes\r\n";
    CNOLConnectivityFileWriter writer(narrow(out));
    EXPECT_FALSE(writer.write(table)) << what;
    EXPECT_EQ(writer.getError().line, 0) << what;
    EXPECT_EQ(writer.getError().message, message) << what;
    EXPECT_EQ(fileBytes(out), "old bytes\r\n") << what;
    // The folder must hold only the original file, so a refusal may leave no temporary file
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << what << ": a file was left";
}

TEST(ConnectivityWriter, RefusedTablesWriteNothing) {
    for (const SRefusal& refusal : refusals()) {
        CNOLConnectivityTable table = twoComponents();
        refusal.spoil(table);
        expectRefused(table, refusal.message, refusal.what);
    }

    CNOLConnectivityTable single = singleRecord();
    // In the single-column form the value leads the line, so a value starting with # is refused as
    // well.
    single.addEntry(1, {"net", "#pin", 1});
    expectRefused(single, "Cannot write connectivity text: \"#pin\" would be read back as a comment or header line.",
                  "a single-column value read as a comment");

    CNOLConnectivityTable headerless = singleRecord();
    // A second record without headers would need a second column, which the writer refuses when
    // there are no header lines.
    headerless.addRecord();
    headerless.addEntry(2, {"netA", "pin9", 1});
    expectRefused(headerless, "Cannot write connectivity text: a text of several columns needs header lines.",
                  "several columns without headers");
}

// A table that says it has headers but holds none any more (its only header record was dropped) is written in the
// single-column form, which reads back as itself; header-less lines of names first would read back swapped.
TEST(ConnectivityWriter, TableWithoutAnyHeaderLeftIsWrittenInTheSingleColumnForm) {
    CNOLConnectivityTable table = singleRecord();
    table.addRecord();
    table.setHeader(2, "Symbol Name", "U2");
    // Removing the only header record leaves hasHeaders true though no record holds a header. The
    // output must still equal single.nfs.
    table.removeLastRecord();
    ASSERT_TRUE(table.hasHeaders());
    TempDir dir;
    const std::filesystem::path out = dir.path() / "single.nfs";
    CNOLConnectivityFileWriter writer(narrow(out));
    ASSERT_TRUE(writer.write(table));
    EXPECT_EQ(fileBytes(out), fileBytes(connectivityData("single.nfs")));
}

TEST(ConnectivityWriter, FileInAMissingFolderFailsWithTheReason) {
    TempDir dir;
    // Two folder levels are missing; the write must fail without creating them.
    const std::string path = narrow(dir.path() / "no" / "such" / "out.nfs");
    CNOLConnectivityFileWriter writer(path);
    EXPECT_FALSE(writer.write(twoComponents()));
    const std::string prefix = "Cannot write the connectivity file \"" + path + "\": ";
    // The reason after the prefix comes from the system, so only its presence and the final full
    // stop are checked.
    EXPECT_EQ(writer.getError().message.substr(0, prefix.size()), prefix);
    EXPECT_GT(writer.getError().message.size(), prefix.size() + 1);
    EXPECT_EQ(writer.getError().message.back(), '.');
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "no"));
}

} // namespace

} // namespace NOL::TEST::ConnectivityWriterTest
