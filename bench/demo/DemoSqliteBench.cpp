// bench_demo_sqlite FILE: plain SQLite reading every row of the stand-in host's sample design FILE (its .qdb), the
// second baseline of the host's cold start. In one fresh process of the same kind as the host's, with no DLL of ours
// loaded: the file opened read-only, every table of it read through prepared statements, every column of every row
// fetched. Prints the milliseconds from the process's creation to the end of the read:
//   plain SQLite read 2150000 rows in 640 ms
// Exit 0, or 2 when the file cannot be read.

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/standin/win/ProcessClock.h"

namespace {

int fail(sqlite3* db, const std::string& what) {
    std::fprintf(stderr, "bench_demo_sqlite: %s: %s\n", what.c_str(), db ? sqlite3_errmsg(db) : "cannot open");
    if (db)
        sqlite3_close(db);
    return 2;
}

// Steps the statement to its end, fetching every column of every row; false on an error.
bool readAll(sqlite3_stmt* statement, long long& rows, long long& bytes) {
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        ++rows;
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(statement, c) == SQLITE_INTEGER) {
                sqlite3_column_int64(statement, c);
            } else {
                sqlite3_column_blob(statement, c);
                bytes += sqlite3_column_bytes(statement, c);
            }
        }
    }
    return rc == SQLITE_DONE;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_demo_sqlite FILE\n");
        return 2;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return fail(db, argv[1]);

    std::vector<std::string> tables;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid", -1, &statement,
                           nullptr) != SQLITE_OK)
        return fail(db, "the table list");
    while (sqlite3_step(statement) == SQLITE_ROW)
        tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    if (tables.empty())
        return fail(db, "no table in " + std::string(argv[1]));

    long long rows = 0;
    long long bytes = 0;
    for (const std::string& table : tables) {
        // The names come from the file's own schema; quoted as identifiers all the same.
        std::string quoted;
        for (char c : table)
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        const std::string sql = "SELECT * FROM \"" + quoted + "\"";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return fail(db, sql);
        const bool read = readAll(statement, rows, bytes);
        sqlite3_finalize(statement);
        if (!read)
            return fail(db, sql);
    }
    sqlite3_close(db);
    std::printf("plain SQLite read %lld rows (%lld bytes) in %lld ms\n", rows, bytes,
                Standin::millisecondsSinceStart());
    std::fflush(stdout);
    return 0;
}
