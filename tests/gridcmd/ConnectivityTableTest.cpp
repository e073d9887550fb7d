/*
 * Checks the record and table types on their own. It covers entries kept sorted by order with ties
 * in insertion order, and bulk addition matching one-by-one addition, including the index by name
 * behind countEntries and findEntry. It also covers the header rules with the key built from them,
 * and record numbers out of range. Records in a table are numbered from 1 in setHeader, addEntry
 * and addEntries.
 */
#include "gridcmd/NOLConnectivityTable.h"
#include "tests/gridcmd/ConnectivitySupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace NOL::TEST::ConnectivityTableTest {

using NOL::CNOLConnectivityRecord;
using NOL::CNOLConnectivityTable;
using NOL::SNOLConnectivityEntry;
using NOL::TEST::describe;

namespace {

TEST(ConnectivityRecord, EntriesStayOrderedWithEqualOrdersInInsertionOrder) {
    CNOLConnectivityRecord record;
    for (const auto& [name, order] : std::vector<std::pair<std::string, int>>{
             {"e5", 5}, {"e1", 1}, {"e3", 3}, {"a2", 2}, {"b2", 2}, {"c5", 5}, {"z0", 0}})
        record.addEntry({name, "v", order});
    std::string names;
    for (const SNOLConnectivityEntry& entry : record.getEntries())
        names += entry.name + " ";
    // Entries sort by ascending order, so order 0 comes first. Ties keep insertion order, putting
    // a2 before b2 and e5 before c5.
    EXPECT_EQ(names, "z0 e1 a2 b2 e3 e5 c5 ");
}

// Entries added at once make the record that adding them one by one makes: the same order, equal orders in insertion
// order (kept entries before added ones), and the index by name following.
TEST(ConnectivityRecord, EntriesAddedAtOnceMatchEntriesAddedInTurn) {
    using Entries = std::vector<SNOLConnectivityEntry>;
    struct Case {
        const char* what;
        Entries kept;
        Entries added;
    };
    // In "between kept entries", both ways must give M a0, N k1, N a1, N k3, N a3, M k5, N a9: at
    // equal orders 1 and 3 the kept entry comes first.
    const std::vector<Case> cases{
        {"into an empty record", {}, {{"e5", "a", 5}, {"e1", "b", 1}, {"N", "c", 2}, {"N", "d", 2}, {"z", "e", 0}}},
        {"between kept entries",
         {{"N", "k1", 1}, {"N", "k3", 3}, {"M", "k5", 5}},
         {{"N", "a3", 3}, {"M", "a0", 0}, {"N", "a1", 1}, {"N", "a9", 9}}},
        {"nothing", {{"N", "k", 1}}, {}},
        {"all of one order", {{"A", "k", 2}}, {{"B", "a", 2}, {"A", "b", 2}}},
    };
    for (const Case& c : cases) {
        CNOLConnectivityRecord inTurn;
        CNOLConnectivityRecord atOnce;
        for (const SNOLConnectivityEntry& entry : c.kept) {
            inTurn.addEntry(entry);
            atOnce.addEntry(entry);
        }
        // Built before the addition, so that a stale index would show.
        EXPECT_EQ(atOnce.countEntries("N"), inTurn.countEntries("N")) << c.what;
        for (const SNOLConnectivityEntry& entry : c.added)
            inTurn.addEntry(entry);
        atOnce.addEntries(c.added);
        // The entry lists must agree, and for each name so must the count and the first match.
        EXPECT_EQ(atOnce.getEntries(), inTurn.getEntries()) << c.what;
        for (const char* name : {"N", "M", "A"}) {
            EXPECT_EQ(atOnce.countEntries(name), inTurn.countEntries(name)) << c.what << " " << name;
            SNOLConnectivityEntry first;
            SNOLConnectivityEntry expected;
            EXPECT_EQ(atOnce.findEntry(name, 0, first), inTurn.findEntry(name, 0, expected)) << c.what;
            EXPECT_EQ(first, expected) << c.what << " " << name;
        }
    }
}

// The index by name must follow inserts before the end as well as appends, including after it was first built.
TEST(ConnectivityRecord, CountAndFindFollowEveryInsert) {
    CNOLConnectivityRecord record;
    record.addEntry({"N", "late", 9});
    EXPECT_EQ(record.countEntries("N"), 1);
    record.addEntry({"N", "early", 1});
    record.addEntry({"M", "m", 5});
    record.addEntry({"N", "last", 9});
    EXPECT_EQ(record.countEntries("N"), 3);
    EXPECT_EQ(record.countEntries("M"), 1);
    EXPECT_EQ(record.countEntries("n"), 0) << "names compare exactly";
    SNOLConnectivityEntry entry;
    std::string values;
    // findEntry takes an index among the entries of one name in entry order. So early (order 1)
    // comes before late and last, which share order 9 and keep insertion order.
    for (int i = 0; record.findEntry("N", i, entry); ++i)
        values += entry.value + " ";
    EXPECT_EQ(values, "early late last ");
    // A negative index and an unknown name both find nothing.
    EXPECT_FALSE(record.findEntry("N", -1, entry));
    EXPECT_FALSE(record.findEntry("X", 0, entry));
}

TEST(ConnectivityRecord, HeadersKeepTheirFirstValueAndMakeTheKey) {
    CNOLConnectivityRecord record;
    // With no headers the key is empty. Otherwise it is the Symbol Name, preceded by the Partition
    // and a colon when the partition is not empty.
    EXPECT_EQ(record.getKey(), "");
    record.setHeader("Symbol Name", "U1");
    // The second value is ignored, because a header keeps its first value.
    record.setHeader("Symbol Name", "U2");
    EXPECT_EQ(record.getHeader("Symbol Name"), "U1");
    EXPECT_EQ(record.getHeader("missing"), "");
    EXPECT_EQ(record.getKey(), "U1");
    record.setHeader("Partition", "");
    EXPECT_EQ(record.getKey(), "U1") << "an empty partition leaves the symbol name alone";

    CNOLConnectivityRecord partitioned;
    partitioned.setHeader("Symbol Name", "U1");
    partitioned.setHeader("Partition", "P");
    partitioned.setHeader("Part Number", "74HC00");
    partitioned.setHeader("Alpha", "a");
    EXPECT_EQ(partitioned.getKey(), "P:U1");
    std::vector<std::pair<std::string, std::string>> others{{"stale", "x"}};
    // getOtherHeaders replaces the vector's content, dropping the stale pair. The result holds the
    // headers other than Symbol Name and Partition, in key order, so Alpha comes before Part
    // Number.
    partitioned.getOtherHeaders(others);
    const std::vector<std::pair<std::string, std::string>> expected{{"Alpha", "a"}, {"Part Number", "74HC00"}};
    EXPECT_EQ(others, expected);
}

TEST(ConnectivityTable, RecordNumbersOutOfRangeChangeNothing) {
    CNOLConnectivityTable table;
    // With no records, record 1 is out of range, and the failed setHeader must not mark the table
    // as having headers.
    EXPECT_FALSE(table.setHeader(1, "K", "v"));
    EXPECT_FALSE(table.hasHeaders()) << "only a successful setHeader gives headers";
    // addRecord returns the new record's number, counting from 1.
    EXPECT_EQ(table.addRecord(), 1);
    EXPECT_EQ(table.addRecord(), 2);
    // Numbers 0 and 3 fall outside records 1 and 2, so the table must stay two empty records.
    EXPECT_FALSE(table.addEntry(0, {"N", "1", 1}));
    EXPECT_FALSE(table.addEntry(3, {"N", "1", 1}));
    EXPECT_FALSE(table.setHeader(3, "K", "v"));
    EXPECT_EQ(describe(table), "[|][|]");
    EXPECT_FALSE(table.addEntries(3, {{"N", "1", 1}}));
    EXPECT_EQ(describe(table), "[|][|]");
    EXPECT_TRUE(table.addEntry(2, {"N", "1", 4}));
    EXPECT_TRUE(table.setHeader(1, "K", "v"));
    EXPECT_EQ(describe(table), "[K=v|][|(N,1@4)]+headers");
    // The third call finds no record left, and the count stays 0.
    table.removeLastRecord();
    table.removeLastRecord();
    table.removeLastRecord();
    EXPECT_EQ(table.getRecordCount(), 0);
}

} // namespace

} // namespace NOL::TEST::ConnectivityTableTest
