#include "tests/platform/quarry/DesignFuzzCheck.h"
#include "tests/platform/quarry/QuarryFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// Design files come from disks, mail and other programs: the database substitute must refuse any damage cleanly
// or open a design that keeps its rules. These tests damage a valid small design, its bytes and its rows, a bounded
// number of times (a few seconds under the sanitizers); checkDesignFile says what broke. NOL_FUZZ_ITERATIONS and
// NOL_FUZZ_SEED run more designs or other ones.

namespace NOL::TEST::DesignFuzzTest {

using namespace Quarry;
using namespace QuarryTest;

namespace {

unsigned long envNumber(const char* name, unsigned long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoul(value, nullptr, 10) : fallback;
}

class DesignFuzz : public ::testing::Test {
protected:
    void SetUp() override {
        valid = dir.file("valid.qdb");
        QRYPI host;
        ASSERT_TRUE(host.CreateQRY(inFile("fuzz", valid)));
        buildFixture(host);
        ASSERT_TRUE(host.CloseQRY());
        std::filesystem::remove(valid + "-writer");
        bytes = fileBytes(valid);
        ASSERT_EQ(checkDesignFile(copyOfValid("check.qdb")), "") << "the valid design itself";
    }
    // A fresh copy of the valid design, alone in its folder.
    std::string copyOfValid(const std::string& name) {
        const std::filesystem::path folder = dir.path() / name;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::string file = (folder / "design.qdb").string();
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    void report(const std::string& broken, unsigned long seed, unsigned long i, const std::string& how) {
        if (!broken.empty()) {
            ++failures;
            ADD_FAILURE() << broken << " (seed " << seed << ", iteration " << i << ": " << how << ")";
        }
    }

    TempDir dir;
    std::string valid;
    std::string bytes;
    int failures = 0;
    const unsigned long seed = envNumber("NOL_FUZZ_SEED", 20240601);
    const unsigned long iterations = envNumber("NOL_FUZZ_ITERATIONS", 120);
};

} // namespace

TEST_F(DesignFuzz, DamagedBytesAreRefusedCleanlyOrKeepEveryRule) {
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    for (unsigned long i = 0; i < iterations && failures < 5; ++i) {
        std::string damaged = bytes;
        const int edits = 1 + static_cast<int>(random() % 8);
        std::string how;
        for (int e = 0; e < edits; ++e) {
            // The header and the first pages hold the schema and the tables' roots: aim there half the time.
            const std::size_t limit = random() % 2 ? std::min<std::size_t>(damaged.size(), 8192) : damaged.size();
            const std::size_t at = random() % limit;
            const char value = static_cast<char>(random() % 256);
            how += std::to_string(at) + "=" + std::to_string(static_cast<unsigned char>(value)) + " ";
            damaged[at] = value;
        }
        if (random() % 8 == 0) {
            damaged.resize(random() % damaged.size());
            how += "cut to " + std::to_string(damaged.size());
        }
        const std::string file = copyOfValid("bytes");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
        report(checkDesignFile(file), seed, i, "bytes " + how);
    }
}

TEST_F(DesignFuzz, ContradictoryRowsAreRefusedCleanlyOrKeepEveryRule) {
    std::vector<std::string> indices; // of every record, as SQL numbers
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(valid.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT idx FROM quarry_record ORDER BY idx", -1, &st, nullptr), SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW)
            indices.push_back(std::to_string(sqlite3_column_int64(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    ASSERT_FALSE(indices.empty());
    const char* const columns[] = {"owner", "ref", "types", "num", "width", "flags", "links", "name", "extra", "idx"};
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed + 1));
    const auto anyRecord = [&] { return indices[random() % indices.size()]; };
    // A value that is often wrong in a telling way: another record's index, owner, links or name, nothing, a
    // number or blob out of range.
    const auto anyValue = [&]() -> std::string {
        switch (random() % 9) {
        case 0:
            return "0";
        case 1:
            return "-1";
        case 2:
            return anyRecord();
        case 3:
            return "(SELECT owner FROM quarry_record WHERE idx = " + anyRecord() + ")";
        case 4:
            return "(SELECT links FROM quarry_record WHERE idx = " + anyRecord() + ")";
        case 5:
            return "(SELECT name FROM quarry_record WHERE idx = " + anyRecord() + ")";
        case 6:
            return "NULL";
        case 7: {
            static const char hex[] = "0123456789abcdef";
            std::string blob = "x'";
            for (unsigned n = 2 * (random() % 24); n > 0; --n)
                blob += hex[random() % 16];
            return blob + "'";
        }
        default:
            return "9223372036854775807";
        }
    };
    for (unsigned long i = 0; i < iterations && failures < 5; ++i) {
        const std::string file = copyOfValid("rows");
        std::string statements;
        for (int e = 1 + static_cast<int>(random() % 3); e > 0; --e)
            statements += std::string("UPDATE OR IGNORE quarry_record SET ") + columns[random() % std::size(columns)] +
                          " = " + anyValue() + " WHERE idx = " + anyRecord() + "; ";
        if (random() % 4 == 0)
            statements += "DELETE FROM quarry_record WHERE idx = " + anyRecord() + "; ";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // A NOT NULL column refuses NULL: that statement and the ones after it change nothing, and the design is
        // checked all the same.
        sqlite3_exec(db, statements.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        report(checkDesignFile(file), seed, i, "rows " + statements);
    }
}

} // namespace NOL::TEST::DesignFuzzTest
