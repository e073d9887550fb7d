/*
 * Checks how connectivity text becomes a table through the file reader and the clipboard reader,
 * using one shared list of cases. Each case gives a text, the readers it goes through, and the
 * expected outcome as one string: either the table in describe form or "error <line>: <message>".
 * The helpers write the text to a temporary file or put it on the clipboard. They read it into a
 * table that may already hold records and return ok, table and error together. Further tests cover
 * refused texts leaving the given table unchanged, reading into existing records, missing files, a
 * very long line and the token stream.
 */
#include "gridcmd/ClipboardStream.h"
#include "gridcmd/NOLConnectivityStream.h"
#include "tests/gridcmd/ClipboardSupport.h"
#include "tests/gridcmd/ConnectivitySupport.h"
#include "tests/platform/host/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace NOL::TEST::ConnectivityReaderTest {

using NOL::CNOLConnectivityClipReader;
using NOL::CNOLConnectivityFileReader;
using NOL::CNOLConnectivityStreamReader;
using NOL::CNOLConnectivityTable;
using NOL::SNOLConnectivityError;
using NOL::TEST::CClipboardTest;
using NOL::TEST::describe;
using NOL::TEST::narrow;
using NOL::TEST::TempDir;

namespace {

// Bit flags for the readers a case runs through; bothEnds is 3, and each test skips a case whose
// bit for its reader is clear.
enum EEnds { fileEnd = 1, clipEnd = 2, bothEnds = fileEnd | clipEnd };

struct SReading {
    bool ok = false;
    CNOLConnectivityTable table;
    SNOLConnectivityError error;
};

// The text is written in binary mode, so CR and LF bytes reach the reader unchanged. The temporary
// folder goes away when dir leaves scope at the end of the call. The given table is read into, so
// a test can check what a reading adds to it or leaves in it.
SReading readFile(const std::string& text, CNOLConnectivityTable table = {}) {
    TempDir dir;
    const std::filesystem::path file = dir.path() / "in.nfs";
    std::ofstream(file, std::ios::binary) << text;
    CNOLConnectivityFileReader reader(narrow(file));
    SReading reading;
    reading.table = std::move(table);
    reading.ok = reader.read(reading.table);
    reading.error = reader.getError();
    return reading;
}

// The text put on the clipboard as another program would put it, then read by a clipboard reader.
SReading readClipboard(const std::string& text, CNOLConnectivityTable table = {}) {
    SReading reading;
    // If the text cannot be put, the reading stays not ok, so the case fails on its expected
    // outcome instead of reading whatever the clipboard held.
    if (!NOL::NOLClipboard::putClipboardText(text))
        return reading;
    CNOLConnectivityClipReader reader;
    reading.table = std::move(table);
    reading.ok = reader.read(reading.table);
    reading.error = reader.getError();
    return reading;
}

const char* const twoPins = "[|(netA,pin1)(netB,pin2)]";

struct SCase {
    const char* what;
    std::string text;
    int ends;
    // The table read, or "error <line>: <message>".
    std::string expected;
};

// Folds success and failure into one string, so a single EXPECT_EQ checks either kind of
// expectation.
std::string outcome(const SReading& reading) {
    return reading.ok ? describe(reading.table)
                      : "error " + std::to_string(reading.error.line) + ": " + reading.error.message;
}

// A case counts as refused exactly when its expectation is an error string.
bool refused(const SCase& c) {
    return c.expected.starts_with("error ");
}

const std::vector<SCase>& cases() {
    static const std::vector<SCase> all = {
        {"the two-component example",
         "%Part Number%\tP1\tP2\n%Partition%\tA\tB\n%Symbol Name%\tS1\tS2\nN1\t1\t7\nN2\t\t3\n", bothEnds,
         "[Part Number=P1,Partition=A,Symbol Name=S1|(N1,1)][Part Number=P2,Partition=B,Symbol Name=S2|(N1,7)(N2,"
         "3)]+headers"},
        {"a headerless text", "pin1\tnetA\npin2\tnetB\n", bothEnds, twoPins},
        {"a comment first", "# note\npin1\tnetA\n", bothEnds, "[|(netA,pin1)]"},
        {"an empty first line", "\npin1\tnetA\n", bothEnds, "[|(netA,pin1)]"},
        {"a field after an empty one", "pin1\t\tnetA\n", bothEnds, "[|][|(netA,pin1)]"},
        {"a header value after an empty one", "%Partition%\t\tB\n%Symbol Name%\tS1\tS2\n", bothEnds,
         "[Symbol Name=S1|][Partition=B,Symbol Name=S2|]+headers"},
        {"a value beyond the first line's width", "%K%\tk1\nN\t1\t2\n", bothEnds, "[K=k1|(N,1)][|(N,2)]+headers"},
        {"two percent signs are data", "%%\tx\n", bothEnds, "[|(x,%%)]"},
        {"an unclosed percent sign is data", "%a\t1\n", bothEnds, "[|(1,%a)]"},
        {"a one-letter header", "%x%\t1\n", bothEnds, "[x=1|]+headers"},
        {"only separators and empty lines", "\t\t\n\n\t\n", bothEnds, ""},
        {"a row key alone", "lonely\n", bothEnds, ""},
        {"blanks are kept", " p \t n \n", bothEnds, "[|( n , p )]"},
        {"CR LF line ends", "pin1\tnetA\r\npin2\tnetB\r\n", bothEnds, twoPins},
        {"no line end after the last line", "pin1\tnetA\npin2\tnetB", bothEnds, twoPins},
        {"a UTF-8 mark first", "\xEF\xBB\xBFpin1\tnetA\npin2\tnetB\n", bothEnds, twoPins},
        {"a UTF-8 mark before a comment", "\xEF\xBB\xBF# c\npin1\tnetA\npin2\tnetB\n", bothEnds, twoPins},
        {"8-bit bytes as they are", "p\xE9\tn\xFF\n", bothEnds, "[|(n\xFF,p\xE9)]"},
        {"a header key twice", "%K%\tv1\n%K%\tv2\n", bothEnds,
         "error 2: Connectivity text, line 2: the header %K% was given on line 1 already."},
        {"a header after data", "N1\t1\n%K%\tv\n", bothEnds,
         "error 2: Connectivity text, line 2: the header line %K% follows data lines."},
        {"a comment counts as a line", "%K%\tv\n# c\n\n%K%\tw\n", bothEnds,
         "error 4: Connectivity text, line 4: the header %K% was given on line 1 already."},
        {"a value without a row key", "\tnetA\n", bothEnds,
         "error 1: Connectivity text, line 1: a value in a line whose first field is empty."},
        {"a carriage return inside a line", "a\rb\tc\n", fileEnd,
         "error 1: Connectivity text, line 1: a carriage return inside the line."},
        {"a carriage return ending the text", "a\tb\r", fileEnd,
         "error 1: Connectivity text, line 1: a carriage return inside the line."},
        {"a NUL in line 3", std::string("a\tb\nc\td\ne\0f\tg\n", 15), fileEnd,
         "error 3: Connectivity text, line 3: the line holds a NUL character."},
        {"a NUL in a comment", std::string("#\0\n", 3), fileEnd,
         "error 1: Connectivity text, line 1: the line holds a NUL character."},
        {"UTF-16 little-endian", "\xFF\xFEp\0", fileEnd,
         "error 1: Connectivity text, line 1: UTF-16 text cannot be read; save it as 8-bit text."},
        {"UTF-16 big-endian", "\xFE\xFF\0p", bothEnds,
         "error 1: Connectivity text, line 1: UTF-16 text cannot be read; save it as 8-bit text."},
        {"clipboard CRs taken out", "pin1\tnetA\r\npin2\tnetB\r", clipEnd, twoPins},
        {"clipboard CR inside a line", "a\rb\tc\n", clipEnd, "[|(c,ab)]"},
    };
    return all;
}

TEST(ConnectivityReader, FileTextsReadAsTheirTables) {
    for (const SCase& c : cases()) {
        if (!(c.ends & fileEnd))
            continue;
        const SReading reading = readFile(c.text);
        EXPECT_EQ(outcome(reading), c.expected) << c.what;
        // After a successful reading, the error must carry no message.
        if (reading.ok) {
            EXPECT_EQ(reading.error.message, "") << c.what;
        }
    }
}

// Runs only the cases marked for the clipboard. There a CR is taken out rather than refused, so
// "a\rb\tc" reads as (c,ab).
TEST_F(CClipboardTest, ClipboardTextsReadAsTheirTables) {
    for (const SCase& c : cases()) {
        if (!(c.ends & clipEnd))
            continue;
        EXPECT_EQ(outcome(readClipboard(c.text)), c.expected) << c.what;
    }
}

// The given record, whose entry has order 3 and so shows as "@3", must come back exactly as given
// after the duplicate %K% is refused.
TEST_F(CClipboardTest, RefusedClipboardTextLeavesTheGivenTableAsItWas) {
    CNOLConnectivityTable given;
    given.addRecord();
    given.addEntry(1, {"N", "1", 3});
    const SReading reading = readClipboard("%K%\tv\n%K%\tw\n", given);
    EXPECT_FALSE(reading.ok);
    EXPECT_EQ(describe(reading.table), "[|(N,1@3)]");
}

TEST_F(CClipboardTest, EmptyClipboardIsAnError) {
    CNOLConnectivityTable table;
    table.addRecord();
    CNOLConnectivityClipReader reader;
    EXPECT_TRUE(NOL::NOLClipboard::putClipboardText("pin\tnet")) << "a later text does not reach the reader";
    EXPECT_FALSE(reader.read(table));
    EXPECT_EQ(reader.getError().line, 0);
    EXPECT_EQ(reader.getError().message, "The clipboard holds no text.");
    EXPECT_EQ(table.getRecordCount(), 1);
}

// Every refused file case is read into a copy of a table holding a header and an entry. Each must
// fail and leave the describe output exactly as before.
TEST(ConnectivityReader, RefusedTextLeavesTheGivenTableAsItWas) {
    CNOLConnectivityTable given;
    given.addRecord();
    given.setHeader(1, "Symbol Name", "U1");
    given.addEntry(1, {"N", "1", 3});
    const std::string before = describe(given);
    for (const SCase& c : cases()) {
        if (!refused(c) || !(c.ends & fileEnd))
            continue;
        const SReading reading = readFile(c.text, given);
        EXPECT_FALSE(reading.ok) << c.what;
        EXPECT_EQ(describe(reading.table), before) << c.what;
    }
}

// Column 1 of the text goes to the existing record 1, whose Symbol Name stays U1 because a header
// keeps its first value. Column 2 adds record 2 with U2, giving "[Symbol Name=U1|(N,1)][Symbol
// Name=U2|(N,2)]".
TEST(ConnectivityReader, ReadingAddsToTheRecordsAlreadyThere) {
    CNOLConnectivityTable given;
    given.addRecord();
    given.setHeader(1, "Symbol Name", "U1");
    const SReading reading = readFile("%Symbol Name%\tU9\tU2\nN\t1\t2\n", given);
    ASSERT_TRUE(reading.ok) << reading.error.message;
    EXPECT_EQ(describe(reading.table), "[Symbol Name=U1|(N,1)][Symbol Name=U2|(N,2)]+headers");
}

TEST(ConnectivityReader, MissingFileOrFolderIsAnErrorOfTheWholeFile) {
    TempDir dir;
    for (const std::filesystem::path& path : {dir.path() / "missing.nfs", dir.path()}) {
        CNOLConnectivityTable table;
        table.addRecord();
        CNOLConnectivityFileReader reader(narrow(path));
        EXPECT_FALSE(reader.read(table));
        EXPECT_EQ(reader.getError().line, 0);
        EXPECT_EQ(reader.getError().message, "Cannot read the connectivity file \"" + narrow(path) + "\".");
        EXPECT_EQ(table.getRecordCount(), 1);
    }
}

// In the headerless form, each field after the row key N becomes its own record, so 50000 fields
// make 50000 records. The last field has i = 50000, and 50000 % 1000 = 0 names it p0, with value
// N.
TEST(ConnectivityReader, OneLongLineReadsWhole) {
    std::string line = "N";
    for (int i = 1; i <= 50000; ++i)
        line += "\tp" + std::to_string(i % 1000);
    ASSERT_GE(line.size(), 200000u);
    const SReading reading = readFile(line + "\n");
    ASSERT_TRUE(reading.ok) << reading.error.message;
    ASSERT_EQ(reading.table.getRecordCount(), 50000);
    const auto& last = reading.table.getRecord(49999).getEntries();
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].name, "p0");
    EXPECT_EQ(last[0].value, "N");
}

// The tokens as the Part of the table reads them: new line, comment, separator, cell; a cell is never empty.
TEST(ConnectivityReader, TokensOfALine) {
    TempDir dir;
    const std::filesystem::path file = dir.path() / "tokens.nfs";
    std::ofstream(file, std::ios::binary) << "a\t\tbc\n# x\n";
    CNOLConnectivityFileReader reader(narrow(file));
    std::string tokens;
    std::string text;
    int kind = -1;
    while (reader.nextToken(text, kind))
        tokens += std::to_string(kind) + ":" + text + ":" + std::to_string(reader.getLineNumber()) + " ";
    EXPECT_EQ(tokens, "0::1 2:a:1 1:\t:1 1:\t:1 2:bc:1 3::2 ");
}

} // namespace

} // namespace NOL::TEST::ConnectivityReaderTest
