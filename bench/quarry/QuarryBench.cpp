// The design database on a generated design (50,000 nets, 10,000 instances with 200,000 pins, 2,000 buses),
// each measurement against plain SQLite doing the same row work with prepared statements, in the same run:
//   CreateDesign       building it in one transaction and committing       limit 3 x plain SQLite
//   ReopenDesign       opening the file and reading it whole                limit 3 x plain SQLite
//   ReopenChecked      the same reopen with the check of how records relate, against the reopen without it
//                                                                            limit 1.2 x the unchecked reopen
//   SingleRecordCommits 10,000 renames, each committed on its own           limit 2 x plain SQLite
//   OpenDesignMemory   peak memory of opening the design (its own process)  limit 120 MB
// The plain SQLite side writes and reads the very rows the database stores (taken from a file it wrote), with
// the same journal mode, sync mode and locking mode.
//   EventDelivery      100,000 renames in one transaction: from the start of the commit until a registered
//                      observer has heard the whole bracket, against the commit itself   limit 2 x the commit

#include "bench/support/BenchSupport.h"
#include "platform/quarry/DesignRules.h"
#include "platform/quarry/Quarry.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <malloc.h>
#include <map>
#include <mutex>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Quarry;

namespace {

using namespace NOLBENCH;

// Measures the design database against plain SQLite on the same generated design, and makes the
// process exit with status 1 when a ratio or the memory peak crosses its limit. A reference file
// is built once through the database; readRows copies its tables into memory so that insertPlain
// and readPlain can replay the very same rows through prepared statements with the same journal
// and sync modes. Each benchmark appends per-round times to the shared results map under its own
// name, its own side in ours and the baseline in plain, and main compares the mean ratios with a
// table of limits once all runs end. Memory is probed by starting this executable again with an
// argument that makes main only open the design and print the growth, read back through popen.
constexpr int kChanges = 10000;
// Nets added, then relabelled, in EventDelivery; also the exact number of copies the observer must
// hold after the commit, or the round throws.
constexpr int kEventChanges = 100000;

// SQLITE_DONE and SQLITE_ROW count as success because sqlite3_step returns them on normal
// progress; any other code throws, with the connection's message or, when there is no connection,
// the code's generic text.
void checkRc(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

// Every file the benchmarks write lives under this one work directory, which main removes whole at
// the end.
std::string fileIn(const std::string& name) {
    return (workDir("quarry-bench-") / name).string();
}

// Deletes the file together with the side files the journal modes can leave beside it;
// std::filesystem::remove treats a missing file as no error, so a first run passes.
void removeDesign(const std::string& file) {
    for (const char* suffix : {"", "-wal", "-journal", "-shm", "-writer"})
        std::filesystem::remove(file + suffix);
}

// --- the design, through the database ---

void buildThroughQuarry(const std::string& file) {
    // Removal first, so each build starts from no file instead of adding to the previous round's
    // design.
    removeDesign(file);
    writeGeneratedDesign(file, "bench", "");
}

// One reopen as timed: open the file, fetch the "main" snapshot, close, each step passed through
// check.
void reopenThroughQuarry(const std::string& file) {
    QRYPI host;
    ProjectData data;
    data.location = file;
    check(host.OpenQRY(data), "OpenQRY");
    ContainerT<const ISnapshot> snap;
    check(host.GetSnapshotByName(snap, "main"), "GetSnapshotByName");
    check(host.CloseQRY(), "CloseQRY");
}

// --- the same rows, through plain SQLite ---

struct Row {
    // Fields follow the quarry_record columns in the order readRows selects them.
    std::int64_t snap, idx, owner, ref, types, num, width, flags;
    std::string name, links, extra;
    // Keep a NULL links or extra column apart from an empty blob, since blobText returns an empty
    // string for both and insertPlain must write NULL back.
    bool hasLinks, hasExtra;
};

struct Rows {
    // Only the table statements, in rowid order, replayed verbatim by insertPlain so the plain
    // side writes into the same tables.
    std::vector<std::string> schema; // CREATE statements
    std::vector<std::pair<std::string, std::string>> meta;
    std::vector<std::tuple<std::int64_t, std::string, std::int64_t>> snapshots;
    std::vector<Row> records;
    // The first kChanges nets in (snap, idx) order; SingleRecordCommits reads entries
    // 0..kChanges-1, so the design must hold at least kChanges nets.
    std::vector<std::int64_t> netIdx; // the nets the single-record changes rename
};

// Reads any column as raw bytes, taking the pointer before the byte count; a NULL value gives a
// null pointer, hence an empty string.
std::string blobText(sqlite3_stmt* st, int col) {
    const void* p = sqlite3_column_blob(st, col);
    const int n = sqlite3_column_bytes(st, col);
    return p ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

// Copies everything insertPlain needs from the reference file over a read-only connection, and
// picks the nets that SingleRecordCommits renames.
Rows readRows(const std::string& file) {
    Rows out;
    sqlite3* db = nullptr;
    checkRc(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open reference");
    sqlite3_stmt* st = nullptr;
    checkRc(sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type='table' ORDER BY rowid", -1, &st, nullptr),
            db, "schema");
    while (sqlite3_step(st) == SQLITE_ROW)
        out.schema.push_back(blobText(st, 0));
    sqlite3_finalize(st);
    checkRc(sqlite3_prepare_v2(db, "SELECT key, value FROM quarry_meta", -1, &st, nullptr), db, "meta");
    while (sqlite3_step(st) == SQLITE_ROW)
        out.meta.emplace_back(blobText(st, 0), blobText(st, 1));
    sqlite3_finalize(st);
    checkRc(sqlite3_prepare_v2(db, "SELECT id, name, idx FROM quarry_snapshot", -1, &st, nullptr), db, "snapshots");
    while (sqlite3_step(st) == SQLITE_ROW)
        out.snapshots.emplace_back(sqlite3_column_int64(st, 0), blobText(st, 1), sqlite3_column_int64(st, 2));
    sqlite3_finalize(st);
    checkRc(sqlite3_prepare_v2(db,
                               "SELECT snap,idx,owner,ref,name,types,num,width,flags,links,extra FROM quarry_record "
                               "ORDER BY snap, idx",
                               -1, &st, nullptr),
            db, "records");
    while (sqlite3_step(st) == SQLITE_ROW) {
        Row r;
        r.snap = sqlite3_column_int64(st, 0);
        r.idx = sqlite3_column_int64(st, 1);
        r.owner = sqlite3_column_int64(st, 2);
        r.ref = sqlite3_column_int64(st, 3);
        r.name = blobText(st, 4);
        r.types = sqlite3_column_int64(st, 5);
        r.num = sqlite3_column_int64(st, 6);
        r.width = sqlite3_column_int64(st, 7);
        r.flags = sqlite3_column_int64(st, 8);
        r.hasLinks = sqlite3_column_type(st, 9) != SQLITE_NULL;
        r.links = blobText(st, 9);
        r.hasExtra = sqlite3_column_type(st, 10) != SQLITE_NULL;
        r.extra = blobText(st, 10);
        // Index::FromValue decodes the stored idx to learn the record's type; only nets are taken,
        // and only until kChanges are collected.
        if (Index::FromValue(static_cast<std::uint64_t>(r.idx)).GetType() == eObjectNet && out.netIdx.size() < kChanges)
            out.netIdx.push_back(r.idx);
        out.records.push_back(std::move(r));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Runs statements that need no binding; sqlite3_exec's error text is copied before sqlite3_free
// releases it, and freeing a null pointer is harmless.
void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    const std::string msg = err ? err : "";
    sqlite3_free(err);
    if (rc != SQLITE_OK)
        throw std::runtime_error(std::string(sql) + ": " + msg);
}

// Opens a file with the settings the database gives its files.
sqlite3* openPlain(const std::string& file, bool create) {
    sqlite3* db = nullptr;
    // NOMUTEX because each connection is used from one thread; CREATE only when asked, so a reopen
    // of a missing file fails instead of making an empty database.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    checkRc(sqlite3_open_v2(file.c_str(), &db, flags, nullptr), db, "open");
    return db;
}

// WAL with FULL sync for the writing connections; synchronous holds only for the connection, so
// every writer calls this after opening.
void writeModes(sqlite3* db) {
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=FULL");
}

// Leaving WAL before the close checkpoints the log and removes it, so the file stands alone for
// the next copy or read.
void closePlain(sqlite3* db) {
    exec(db, "PRAGMA journal_mode=DELETE");
    sqlite3_close(db);
}

// The schema and meta rows are committed before writeModes, since the journal mode cannot change
// to WAL inside a transaction; the snapshots and records then go in one WAL transaction, as the
// database builds its design in one.
void insertPlain(const std::string& file, const Rows& rows) {
    removeDesign(file);
    sqlite3* db = openPlain(file, true);
    exec(db, "BEGIN");
    for (const std::string& create : rows.schema)
        exec(db, create.c_str());
    sqlite3_stmt* st = nullptr;
    checkRc(sqlite3_prepare_v2(db, "INSERT INTO quarry_meta(key,value) VALUES(?1,?2)", -1, &st, nullptr), db, "meta");
    for (const auto& [k, v] : rows.meta) {
        // SQLITE_STATIC holds because the strings in rows outlive the step; the key goes in as
        // text and the value as a blob.
        sqlite3_bind_text(st, 1, k.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_blob(st, 2, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
        checkRc(sqlite3_step(st), db, "meta");
        // sqlite3_reset keeps the bindings, so every parameter is bound again for each row.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    exec(db, "COMMIT");
    writeModes(db);
    // IMMEDIATE takes the write lock at BEGIN rather than at the first insert.
    exec(db, "BEGIN IMMEDIATE");
    checkRc(sqlite3_prepare_v2(db, "INSERT INTO quarry_snapshot(id,name,idx) VALUES(?1,?2,?3)", -1, &st, nullptr), db,
            "snapshot");
    for (const auto& [id, name, idx] : rows.snapshots) {
        sqlite3_bind_int64(st, 1, id);
        sqlite3_bind_blob(st, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_int64(st, 3, idx);
        checkRc(sqlite3_step(st), db, "snapshot");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    checkRc(sqlite3_prepare_v2(db,
                               "INSERT INTO quarry_record(snap,idx,owner,ref,name,types,num,width,flags,links,extra) "
                               "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11)",
                               -1, &st, nullptr),
            db, "record");
    for (const Row& r : rows.records) {
        sqlite3_bind_int64(st, 1, r.snap);
        sqlite3_bind_int64(st, 2, r.idx);
        sqlite3_bind_int64(st, 3, r.owner);
        sqlite3_bind_int64(st, 4, r.ref);
        sqlite3_bind_blob(st, 5, r.name.data(), static_cast<int>(r.name.size()), SQLITE_STATIC);
        sqlite3_bind_int64(st, 6, r.types);
        sqlite3_bind_int64(st, 7, r.num);
        sqlite3_bind_int64(st, 8, r.width);
        sqlite3_bind_int64(st, 9, r.flags);
        // Binding NULL explicitly matters: after a reset the previous row's blob would still be
        // bound to this parameter.
        if (r.hasLinks)
            sqlite3_bind_blob(st, 10, r.links.data(), static_cast<int>(r.links.size()), SQLITE_STATIC);
        else
            sqlite3_bind_null(st, 10);
        if (r.hasExtra)
            sqlite3_bind_blob(st, 11, r.extra.data(), static_cast<int>(r.extra.size()), SQLITE_STATIC);
        else
            sqlite3_bind_null(st, 11);
        checkRc(sqlite3_step(st), db, "record");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    exec(db, "COMMIT");
    closePlain(db);
}

// Reads every row and every column of the file, the way a loader would see them.
std::int64_t readPlain(const std::string& file) {
    // Opens through openPlain, so the read pays the same connection setup and closing checkpoint
    // as the writing side.
    sqlite3* db = openPlain(file, false);
    std::int64_t sum = 0;
    // Reads snapshot 1 only, plus its record count, meta, snapshots and attributes, each ordered.
    for (const char* sql :
         {"SELECT key, value FROM quarry_meta", "SELECT id, name, idx FROM quarry_snapshot ORDER BY id",
          "SELECT count(*) FROM quarry_record WHERE snap=1",
          "SELECT idx,owner,ref,name,types,num,width,flags,links,extra FROM quarry_record "
          "WHERE snap=1 ORDER BY idx",
          "SELECT idx,kind,name,value FROM quarry_attr WHERE snap=1 ORDER BY idx,kind,name"}) {
        sqlite3_stmt* st = nullptr;
        checkRc(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db, sql);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const int n = sqlite3_column_count(st);
            for (int c = 0; c < n; ++c) {
                // Integers add their value and every other column its byte length, so the sum
                // depends on all data read and the reads cannot be dropped as unused.
                if (sqlite3_column_type(st, c) == SQLITE_INTEGER)
                    sum += sqlite3_column_int64(st, c);
                else {
                    // The blob call fetches the bytes as a loader would before their length is
                    // counted.
                    sqlite3_column_blob(st, c);
                    sum += sqlite3_column_bytes(st, c);
                }
            }
        }
        // After the loop rc is SQLITE_DONE on success, which checkRc accepts; an error in mid-scan
        // throws here.
        checkRc(rc, db, sql);
        sqlite3_finalize(st);
    }
    closePlain(db);
    return sum;
}

// --- the runs ---

struct Measure {
    // ours is the timed side; plain is the baseline (plain SQLite, the unchecked reopen, or the
    // bare commit).
    std::vector<double> ours, plain;
    double mean(const std::vector<double>& v) const {
        double s = 0;
        for (double x : v)
            s += x;
        return v.empty() ? 0 : s / static_cast<double>(v.size());
    }
    // Ratio of means, 0 when the baseline has no positive mean; for example ours at 300 ms and
    // plain at 120 ms gives 2.5, under a limit of 3.
    double ratio() const { return mean(plain) > 0 ? mean(ours) / mean(plain) : 0; }
};

// Keyed by benchmark name; main looks results up by the same strings, so a rename must change both
// places.
std::map<std::string, Measure> results;
// Stay 0 when the probe never reports, and main then prints no memory line.
double openPeakMB = 0, openHeapMB = 0;

// A function-local static, so the reference design is built once per process, on first use, and
// later benchmarks copy it.
const std::string& referenceFile() {
    static const std::string file = [] {
        const std::string f = fileIn("reference.qdb");
        buildThroughQuarry(f);
        return f;
    }();
    return file;
}

const Rows& referenceRows() {
    // Parsed once, after the reference file exists.
    static const Rows rows = readRows(referenceFile());
    return rows;
}

void report(benchmark::State& state, const Measure& m, double limit) {
    state.counters["quarry_ms"] = m.mean(m.ours) * 1000;
    state.counters["sqlite_ms"] = m.mean(m.plain) * 1000;
    state.counters["ratio"] = m.ratio();
    state.counters["limit"] = limit;
}

void CreateDesign(benchmark::State& state) {
    const Rows& rows = referenceRows();
    Measure& m = results["CreateDesign"];
    for (auto _ : state) {
        // Alternate which side runs first, so that neither always finds the caches warm.
        const bool oursFirst = m.ours.size() % 2 == 0;
        double ours = 0, plain = 0;
        if (oursFirst)
            ours = seconds([] { buildThroughQuarry(fileIn("create.qdb")); });
        plain = seconds([&] { insertPlain(fileIn("create-plain.qdb"), rows); });
        if (!oursFirst)
            ours = seconds([] { buildThroughQuarry(fileIn("create.qdb")); });
        m.ours.push_back(ours);
        m.plain.push_back(plain);
        // Only the database's time goes to the framework; both sides stay in m for the ratio main
        // checks.
        state.SetIterationTime(ours);
    }
    // file_size throws if the build left no file at all.
    if (std::filesystem::file_size(fileIn("create.qdb")) == 0)
        state.SkipWithError("empty design file");
    report(state, m, 3);
}

void ReopenDesign(benchmark::State& state) {
    const std::string ours = fileIn("reopen.qdb"), plain = fileIn("reopen-plain.qdb");
    // Both sides read their own copy, made once before the rounds.
    std::filesystem::copy_file(referenceFile(), ours, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(referenceFile(), plain, std::filesystem::copy_options::overwrite_existing);
    Measure& m = results["ReopenDesign"];
    std::int64_t sum = 0;
    for (auto _ : state) {
        const double a = seconds([&] { reopenThroughQuarry(ours); });
        // Accumulated and then passed to DoNotOptimize, so the plain reads keep their observable
        // result.
        const double b = seconds([&] { sum += readPlain(plain); });
        m.ours.push_back(a);
        m.plain.push_back(b);
        state.SetIterationTime(a);
    }
    benchmark::DoNotOptimize(sum);
    report(state, m, 3);
}

void ReopenChecked(benchmark::State& state) {
    const std::string file = fileIn("reopen-checked.qdb");
    std::filesystem::copy_file(referenceFile(), file, std::filesystem::copy_options::overwrite_existing);
    Measure& m = results["ReopenChecked"];
    // Sets the global relationChecks for one timed reopen and restores it to true afterwards, so
    // every other benchmark runs with the checks on.
    const auto reopen = [&](bool checked) {
        detail::relationChecks = checked;
        const double t = seconds([&] { reopenThroughQuarry(file); });
        detail::relationChecks = true;
        return t;
    };
    for (auto _ : state) {
        // Same alternation as CreateDesign; here ours holds the checked reopen and plain the
        // unchecked one, so a limit of 1.2 allows the check 20% on top.
        const bool checkedFirst = m.ours.size() % 2 == 0;
        double checked = 0, unchecked = 0;
        if (checkedFirst)
            checked = reopen(true);
        unchecked = reopen(false);
        if (!checkedFirst)
            checked = reopen(true);
        m.ours.push_back(checked);
        m.plain.push_back(unchecked);
        state.SetIterationTime(checked);
    }
    report(state, m, 1.2);
}

void SingleRecordCommits(benchmark::State& state) {
    const Rows& rows = referenceRows();
    Measure& m = results["SingleRecordCommits"];
    int round = 0;
    for (auto _ : state) {
        const std::string ours = fileIn("single.qdb"), plain = fileIn("single-plain.qdb");
        // Fresh copies each round, so both sides rename the same nets in the same starting file.
        std::filesystem::copy_file(referenceFile(), ours, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(referenceFile(), plain, std::filesystem::copy_options::overwrite_existing);
        const std::string suffix = numbered("R_", round++) + "_";

        QRYPI host;
        ProjectData data;
        data.location = ours;
        check(host.OpenQRY(data), "OpenQRY");
        ContainerT<const ISnapshot> snap;
        check(host.GetSnapshotByName(snap, "main"), "GetSnapshotByName");
        IUIDManager uid;
        snap->GetUIDManager(uid);
        // Only the renames are timed; opening, snapshot lookup and closing lie outside.
        const double a = seconds([&] {
            for (int i = 0; i < kChanges; ++i) {
                ContainerT<const INet> net;
                // The nets named by rows.netIdx, the same idx values the plain side updates.
                check(uid.GetNet(net, Index::FromValue(static_cast<std::uint64_t>(rows.netIdx[i]))), "GetNet");
                MutableContainerT<INet> w;
                check(LockerT<INet>::Lock(net, w), "lock net");
                check(w->SetLabel(suffix + std::to_string(i)), "SetLabel");
            }
        });
        check(host.CloseQRY(), "CloseQRY");

        sqlite3* db = openPlain(plain, false);
        // The copied file needs the WAL and FULL settings for this connection, as the database's
        // own writes run with them.
        writeModes(db);
        // Prepared once, outside the timing, so each of the kChanges loop turns is one BEGIN
        // IMMEDIATE, one update and one COMMIT of its own.
        sqlite3_stmt *begin = nullptr, *update = nullptr, *commit = nullptr;
        checkRc(sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr), db, "begin");
        checkRc(
            sqlite3_prepare_v2(db, "UPDATE quarry_record SET name=?1 WHERE snap=?2 AND idx=?3", -1, &update, nullptr),
            db, "update");
        checkRc(sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr), db, "commit");
        const double b = seconds([&] {
            for (int i = 0; i < kChanges; ++i) {
                const std::string name = suffix + std::to_string(i);
                checkRc(sqlite3_step(begin), db, "begin");
                sqlite3_reset(begin);
                // SQLITE_TRANSIENT makes SQLite take its own copy of the loop-local name.
                sqlite3_bind_blob(update, 1, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
                // Snapshot 1, the same one readPlain reads.
                sqlite3_bind_int64(update, 2, 1);
                sqlite3_bind_int64(update, 3, rows.netIdx[i]);
                checkRc(sqlite3_step(update), db, "update");
                sqlite3_reset(update);
                checkRc(sqlite3_step(commit), db, "commit");
                sqlite3_reset(commit);
            }
        });
        sqlite3_finalize(begin);
        sqlite3_finalize(update);
        sqlite3_finalize(commit);
        closePlain(db);
        m.ours.push_back(a);
        m.plain.push_back(b);
        state.SetIterationTime(a);
    }
    report(state, m, 2);
}

// --- events: a big transaction reaching an observer ---

using Clock = std::chrono::steady_clock;

// Does what the engine's observer does with each event: copies it into a queue of its own, under a lock.
class QueueingObserver : public EventObserver, public BroadcastObserver {
public:
    // What each event leaves behind: other is the parent for adds and a default Index for changes.
    struct Copy {
        Index index, other;
        int kind;
    };
    void OnAfterChange(const Index& index, int kind, bool) override { queue(index, Index(), kind); }
    void OnAfterAdd(const Index& index, const Index& parent, int kind, bool) override { queue(index, parent, kind); }
    // The bracket time is stamped here under the lock, so the measured delivery ends when the
    // observer hears it, not when the waiting thread wakes.
    void OnAfterTransaction() override {
        std::lock_guard<std::mutex> g(m_mutex);
        m_lastBracket = Clock::now();
        ++m_brackets;
        m_cv.notify_all();
    }
    // The marker lets the measuring thread know that everything queued before it has been
    // delivered.
    void OnBroadcastMessage(const String&) override {
        std::lock_guard<std::mutex> g(m_mutex);
        ++m_markers;
        m_cv.notify_all();
    }
    // Waits (at most a minute) for the given number of brackets; the time the last one closed.
    Clock::time_point waitForBrackets(int count) {
        // The predicate form also covers a bracket that arrived before the wait began; a false
        // result means the minute ran out.
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_cv.wait_for(lock, std::chrono::minutes(1), [&] { return m_brackets >= count; }))
            throw std::runtime_error("the observer heard no bracket within a minute");
        return m_lastBracket;
    }
    void waitForMarkers(int count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_cv.wait_for(lock, std::chrono::minutes(1), [&] { return m_markers >= count; }))
            throw std::runtime_error("the observer heard no marker within a minute");
    }
    std::size_t copied() {
        std::lock_guard<std::mutex> g(m_mutex);
        return m_copies.size();
    }

private:
    // Each event takes the lock once, a cost the measurement deliberately includes.
    void queue(const Index& index, const Index& other, int kind) {
        std::lock_guard<std::mutex> g(m_mutex);
        m_copies.push_back(Copy{index, other, kind});
    }
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Copy> m_copies;
    // Counters only grow within a round, so the waits compare with >= a count.
    int m_brackets = 0;
    int m_markers = 0;
    Clock::time_point m_lastBracket;
};

void EventDelivery(benchmark::State& state) {
    Measure& m = results["EventDelivery"];
    int round = 0;
    for (auto _ : state) {
        const std::string file = fileIn("events.qdb");
        removeDesign(file);
        QRYPI host;
        // A fresh design and observer each round, so no events carry over between rounds.
        const ContainerT<const ISnapshot> snap = createDesign(host, file, "events");
        // Writable handles kept from AddNet and reused for the relabelling, with no lookup.
        std::vector<MutableContainerT<INet>> nets(kEventChanges);
        check(snap->BeginTransaction(), "BeginTransaction");
        {
            MutableContainerT<ISnapshot> s;
            check(LockerT<ISnapshot>::Lock(snap, s), "lock snapshot");
            MutableContainerT<IBlock> top;
            check(s->AddBlock(top, "TOP", true), "AddBlock");
            for (int i = 0; i < kEventChanges; ++i)
                check(top->AddNet(nets[i], numbered("N", i), {eNetSignal}), "AddNet");
        }
        check(snap->CommitTransaction(), "CommitTransaction");

        // Registered only after the adds are committed, so their add events are never heard and
        // the copies count relabels alone.
        QueueingObserver observer;
        check(snap->AddEventObserver(&observer), "AddEventObserver");
        check(host.AddBroadcastObserver(&observer, 1), "AddBroadcastObserver");
        check(snap->BeginTransaction(), "BeginTransaction");
        const std::string suffix = numbered("R", round++) + "_";
        for (int i = 0; i < kEventChanges; ++i)
            check(nets[i]->SetLabel(suffix + std::to_string(i)), "SetLabel");
        // Nothing else queued: the measurement starts with an idle event thread.
        check(host.SendBroadcast(1, "marker"), "SendBroadcast");
        // Blocks until the marker arrives, which shows the event thread has drained what came
        // before.
        observer.waitForMarkers(1);

        const Clock::time_point start = Clock::now();
        check(snap->CommitTransaction(), "CommitTransaction");
        const Clock::time_point committed = Clock::now();
        // heard is the stamp taken in OnAfterTransaction, which may come before this call returns.
        const Clock::time_point heard = observer.waitForBrackets(1);
        // Exactly one copy per relabel is expected; any other count throws and ends the run
        // through main's catch.
        if (observer.copied() != static_cast<std::size_t>(kEventChanges))
            throw std::runtime_error("the observer heard " + std::to_string(observer.copied()) + " changes");
        const double commit = std::chrono::duration<double>(committed - start).count();
        // Both spans start at the commit; for example a 400 ms commit whose bracket is heard 700
        // ms after start gives 1.75, under the limit of 2.
        const double delivery = std::chrono::duration<double>(heard - start).count();
        m.ours.push_back(delivery);
        m.plain.push_back(commit);
        state.SetIterationTime(delivery);
        // Removed before observer goes out of scope at the end of the iteration.
        check(snap->RemoveEventObserver(&observer), "RemoveEventObserver");
        check(host.RemoveBroadcastObserver(&observer, 1), "RemoveBroadcastObserver");
        // The held net handles are released before the design is closed.
        nets.clear();
        check(host.CloseQRY(), "CloseQRY");
    }
    state.counters["delivered_ms"] = m.mean(m.ours) * 1000;
    state.counters["commit_ms"] = m.mean(m.plain) * 1000;
    state.counters["ratio"] = m.ratio();
    state.counters["limit"] = 2;
}

// --- memory: the open design in a process of its own ---

// Runs in the child: opens the design and prints the growth of the peak resident size and of the heap.
int openOnly(const std::string& file) {
    // VmHWM is the peak resident size, so its difference is how far opening raised the peak;
    // uordblks counts heap bytes in use.
    const long hwmBefore = statusKB("VmHWM:");
    const std::size_t heapBefore = mallinfo2().uordblks;
    QRYPI host;
    ProjectData data;
    data.location = file;
    check(host.OpenQRY(data), "OpenQRY");
    ContainerT<const ISnapshot> snap;
    check(host.GetSnapshotByName(snap, "main"), "GetSnapshotByName");
    const std::size_t heapAfter = mallinfo2().uordblks;
    const long hwmAfter = statusKB("VmHWM:");
    // Printed in exactly the format the parent's fscanf expects.
    std::printf("peak_kb %ld heap_kb %zu\n", hwmAfter - hwmBefore, (heapAfter - heapBefore) / 1024);
    return 0;
}

// Set from /proc/self/exe in main, so the probe runs this same binary.
std::string selfPath;

void OpenDesignMemory(benchmark::State& state) {
    const std::string file = fileIn("memory.qdb");
    std::filesystem::copy_file(referenceFile(), file, std::filesystem::copy_options::overwrite_existing);
    for (auto _ : state) {
        const std::string cmd = "\"" + selfPath + "\" --quarry-open-only=\"" + file + "\"";
        FILE* p = ::popen(cmd.c_str(), "r");
        long peak = -1;
        std::size_t heap = 0;
        // Both numbers must be read; otherwise the benchmark is skipped with an error, and
        // openPeakMB stays 0.
        if (!p || std::fscanf(p, "peak_kb %ld heap_kb %zu", &peak, &heap) != 2) {
            state.SkipWithError("the memory probe did not run");
            if (p)
                ::pclose(p);
            return;
        }
        ::pclose(p);
        openPeakMB = static_cast<double>(peak) / 1024.0;
        openHeapMB = static_cast<double>(heap) / 1024.0;
    }
    state.counters["peak_MB"] = openPeakMB;
    state.counters["heap_MB"] = openHeapMB;
    state.counters["limit_MB"] = 120;
}

} // namespace

// Fixed round counts; with UseManualTime the reported time is the database side set in each round,
// while OpenDesignMemory reports wall time.
BENCHMARK(CreateDesign)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(ReopenDesign)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(ReopenChecked)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(SingleRecordCommits)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenDesignMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(EventDelivery)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    const std::string probe = "--quarry-open-only=";
    // Checked before benchmark::Initialize, so the probe argument is never rejected as
    // unrecognized and the child runs no benchmark.
    if (argc == 2 && std::string(argv[1]).rfind(probe, 0) == 0)
        return openOnly(std::string(argv[1]).substr(probe.size()));
    selfPath = std::filesystem::read_symlink("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int status = 0;
    // An exception from check or checkRc ends the remaining benchmarks; the summary still prints
    // whatever rounds were recorded.
    try {
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        status = 1;
    }
    std::printf("\nSummary (quarry / plain SQLite, same run; ReopenChecked: checked / unchecked; EventDelivery: "
                "delivered / committed):\n");
    // The same limits report shows; OpenDesignMemory is judged separately below.
    const std::pair<const char*, double> limits[] = {{"CreateDesign", 3},
                                                     {"ReopenDesign", 3},
                                                     {"ReopenChecked", 1.2},
                                                     {"SingleRecordCommits", 2},
                                                     {"EventDelivery", 2}};
    for (const auto& [name, limit] : limits) {
        auto it = results.find(name);
        // Benchmarks filtered out or stopped before a round are left out of the summary.
        if (it == results.end() || it->second.ours.empty())
            continue;
        const Measure& m = it->second;
        const bool ok = m.ratio() <= limit;
        std::printf("  %-20s %9.1f ms vs %9.1f ms  ratio %.2f  (limit %.1f) %s\n", name, m.mean(m.ours) * 1000,
                    m.mean(m.plain) * 1000, m.ratio(), limit, ok ? "ok" : "OVER");
        if (!ok)
            status = 1;
    }
    if (openPeakMB > 0) {
        // Strictly below 120 MB, while the ratios pass when equal to their limit.
        const bool ok = openPeakMB < 120;
        std::printf("  %-20s peak %.1f MB (heap in use %.1f MB)  (limit 120 MB) %s\n", "OpenDesignMemory", openPeakMB,
                    openHeapMB, ok ? "ok" : "OVER");
        if (!ok)
            status = 1;
    }
    std::error_code ec;
    // The error_code form keeps a failed cleanup from throwing or changing the exit status.
    std::filesystem::remove_all(workDir("quarry-bench-"), ec);
    return status;
}
