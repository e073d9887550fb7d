/*
 * Checks that writing a table and reading it back gives the same table, through a file and through
 * the clipboard. The tables are built at random from fixed seeds. It also checks that the golden
 * files read and rewrite to their own bytes. Random tables are compared with normalized(table),
 * because writing and reading back groups entries by name and sets every order to 1.
 */
#include "gridcmd/NOLConnectivityStream.h"
#include "tests/gridcmd/ClipboardSupport.h"
#include "tests/gridcmd/ConnectivitySupport.h"
#include "tests/platform/host/TempDir.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace NOL::TEST::ConnectivityRoundTripTest {

using NOL::CNOLConnectivityClipReader;
using NOL::CNOLConnectivityClipWriter;
using NOL::CNOLConnectivityFileReader;
using NOL::CNOLConnectivityFileWriter;
using NOL::CNOLConnectivityTable;
using NOL::TEST::CClipboardTest;
using NOL::TEST::describe;
using NOL::TEST::fileBytes;
using NOL::TEST::narrow;
using NOL::TEST::normalized;
using NOL::TEST::TempDir;

namespace {

// A name the writer takes as a row key: blanks, "%" and "#" inside, bytes 0x80 to 0xFF.
std::string randomName(std::mt19937& random) {
    static const std::string alphabet = "abcXYZ019 _-%#.:[]";
    std::string name(1 + random() % 8, ' ');
    // About one character in five is a byte from 0x80 to 0xFF; the rest come from the alphabet.
    for (char& c : name)
        c = random() % 5 == 0 ? static_cast<char>(0x80 + random() % 0x80) : alphabet[random() % alphabet.size()];
    // The writer refuses a name that would read back as a comment or header line, so one starting
    // with # or shaped %...% gets an x in front. For example, "%a%" becomes "x%a%", while "%%" is
    // left alone because the reader takes two percent signs as data.
    if (name.front() == '#' || (name.size() > 2 && name.front() == '%' && name.back() == '%'))
        name.insert(0, "x");
    return name;
}

// A table within the writer's rules whose every record holds a header or an entry.
CNOLConnectivityTable randomTable(std::mt19937& random) {
    CNOLConnectivityTable table;
    const int records = 1 + static_cast<int>(random() % 5);
    // More than one record forces headers, since the writer refuses several columns without header
    // lines; a single record gets them half the time.
    const bool headers = records > 1 || random() % 2 == 0;
    std::vector<std::string> keys = {"Part Number", "Partition", "Symbol Name"};
    std::vector<std::string> nets;
    for (int i = 0; i < 6; ++i) {
        keys.push_back(randomName(random));
        nets.push_back(randomName(random));
    }
    for (int r = 1; r <= records; ++r) {
        table.addRecord();
        if (headers) {
            // Every record of a table with headers gets a Symbol Name first. The random keys after
            // it may repeat it or each other, and a repeated key keeps its first value.
            table.setHeader(r, "Symbol Name", "U" + std::to_string(r));
            for (int k = static_cast<int>(random() % 4); k > 0; --k)
                table.setHeader(r, keys[random() % keys.size()], randomName(random));
        }
        // Zero to eleven entries with orders 0 to 3, named from six shared nets, so names repeat
        // within and across records.
        for (int e = static_cast<int>(random() % 12); e > 0; --e)
            table.addEntry(r, {nets[random() % nets.size()], randomName(random), static_cast<int>(random() % 4)});
        // Without headers there is only one record, so record 0 is the one just added. It gets an
        // entry when it has none, since it would otherwise hold nothing.
        if (!headers && table.getRecord(0).getEntries().empty())
            table.addEntry(r, {nets.front(), randomName(random), 1});
    }
    return table;
}

TEST(ConnectivityRoundTrip, RandomTablesReadBackAsThemselvesThroughAFile) {
    TempDir dir;
    const std::filesystem::path file = dir.path() / "round.nfs";
    std::mt19937 random(4711);
    // The same file path is overwritten for each of the 300 tables.
    for (int i = 0; i < 300; ++i) {
        const CNOLConnectivityTable table = randomTable(random);
        CNOLConnectivityFileWriter writer(narrow(file));
        ASSERT_TRUE(writer.write(table)) << describe(table) << ": " << writer.getError().message;
        CNOLConnectivityTable read;
        CNOLConnectivityFileReader reader(narrow(file));
        ASSERT_TRUE(reader.read(read)) << describe(table) << ": " << reader.getError().message;
        EXPECT_EQ(describe(read), describe(normalized(table))) << "table " << i;
    }
}

TEST_F(CClipboardTest, RandomTablesReadBackAsThemselvesThroughTheClipboard) {
    std::mt19937 random(815);
    for (int i = 0; i < 100; ++i) {
        const CNOLConnectivityTable table = randomTable(random);
        {
            CNOLConnectivityClipWriter writer;
            ASSERT_TRUE(writer.write(table)) << describe(table) << ": " << writer.getError().message;
            ASSERT_TRUE(writer.publish());
        }
        CNOLConnectivityTable read;
        CNOLConnectivityClipReader reader;
        ASSERT_TRUE(reader.read(read)) << describe(table) << ": " << reader.getError().message;
        EXPECT_EQ(describe(read), describe(normalized(table))) << "table " << i;
    }
}

// Each golden file is read, written into the temporary folder and compared byte for byte with the
// original.
TEST(ConnectivityRoundTrip, GoldenFilesReadAndWriteAsTheirOwnBytes) {
    TempDir dir;
    for (const char* name : {"two-components.nfs", "single.nfs", "repeated-net.nfs", "ordered.nfs"}) {
        CNOLConnectivityTable table;
        CNOLConnectivityFileReader reader(narrow(NOL::TEST::connectivityData(name)));
        ASSERT_TRUE(reader.read(table)) << name << ": " << reader.getError().message;
        const std::filesystem::path out = dir.path() / name;
        CNOLConnectivityFileWriter writer(narrow(out));
        ASSERT_TRUE(writer.write(table)) << name << ": " << writer.getError().message;
        EXPECT_EQ(fileBytes(out), fileBytes(NOL::TEST::connectivityData(name))) << name;
    }
}

} // namespace

} // namespace NOL::TEST::ConnectivityRoundTripTest
