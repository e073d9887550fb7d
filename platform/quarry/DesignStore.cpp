/*
 * Keeps a design's snapshots in one SQLite file: a key/value header, a table of named snapshots,
 * and record and attribute rows keyed by snapshot id and record index. create makes a new file
 * under a writer lock and commits the tables and header together; open only reads and checks the
 * header and prepares every statement. Reading the whole file goes beginRead, loadSnapshots and
 * loadRecords, then endRead, which notes the file's data version; startWriting then takes the
 * writer lock, refuses a file another writer changed since that note, and switches the file to its
 * write-ahead log. Records are written through the prepared statements, with links and extra
 * fields as little-endian blobs that Reader decodes on load, and the destructor returns a written
 * file to a rollback journal.
 */
#include "platform/quarry/DesignStore.h"

#include "platform/quarry/DesignCore.h"
#include "platform/quarry/QuarryFaults.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace Quarry::detail {

namespace {

// How long a call waits for another process's lock on the file (a commit, a read of the whole file).
constexpr int kBusyWaitMs = 10000;

// Records and attributes are keyed by (snap, idx) without a rowid, so one snapshot's rows lie
// together and come back in index order; snap holds a quarry_snapshot id, and snapshot names are
// unique.
const char* const kSchema = R"sql(
CREATE TABLE quarry_meta(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE quarry_snapshot(id INTEGER PRIMARY KEY, name BLOB NOT NULL UNIQUE, idx INTEGER NOT NULL);
CREATE TABLE quarry_record(
    snap INTEGER NOT NULL, idx INTEGER NOT NULL, owner INTEGER NOT NULL, ref INTEGER NOT NULL,
    name BLOB NOT NULL, types INTEGER NOT NULL, num INTEGER NOT NULL, width INTEGER NOT NULL,
    flags INTEGER NOT NULL, links BLOB, extra BLOB,
    PRIMARY KEY(snap, idx)) WITHOUT ROWID;
CREATE TABLE quarry_attr(
    snap INTEGER NOT NULL, idx INTEGER NOT NULL, kind INTEGER NOT NULL, name BLOB NOT NULL, value BLOB NOT NULL,
    PRIMARY KEY(snap, idx, kind, name)) WITHOUT ROWID;
)sql";

// Indices are unsigned 64-bit values; SQLite keeps signed ones. The bit pattern is kept.
std::int64_t toDb(std::uint64_t v) {
    // Example: the index 0xFFFFFFFFFFFFFFFF is kept as -1 and fromDb turns it back into the same
    // value.
    std::int64_t r;
    std::memcpy(&r, &v, sizeof r);
    return r;
}
std::uint64_t fromDb(std::int64_t v) {
    std::uint64_t r;
    std::memcpy(&r, &v, sizeof r);
    return r;
}

// Least significant byte first: 0x01020304 is written as the bytes 04 03 02 01; putU64 does the
// same over eight bytes.
void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void putU64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Reads little-endian values from a blob; any read past its end marks the reader bad.
class Reader {
public:
    Reader(const void* data, std::size_t size) : m_p(static_cast<const unsigned char*>(data)), m_n(size) {}
    std::uint32_t u32() {
        // The position is compared before subtracting so that the subtraction cannot wrap. A
        // failed read returns 0 and leaves the position where it was, and m_bad stays set, so
        // done() reports false even if a later read fits.
        if (m_at > m_n || m_n - m_at < 4) {
            m_bad = true;
            return 0;
        }
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= static_cast<std::uint32_t>(m_p[m_at + i]) << (8 * i);
        m_at += 4;
        return v;
    }
    std::uint64_t u64() {
        // The low word comes first, matching putU64; a short blob marks the reader bad on either
        // half.
        const std::uint64_t lo = u32();
        const std::uint64_t hi = u32();
        return lo | (hi << 32);
    }
    std::string text() {
        // A text is a 32-bit length followed by that many bytes; m_bad is tested so a length that
        // failed to read is never used.
        const std::uint32_t len = u32();
        if (m_bad || m_at > m_n || m_n - m_at < len) {
            m_bad = true;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(m_p + m_at), len);
        m_at += len;
        return s;
    }
    // Bytes left over after the last field make the decode fail just as a short blob does.
    bool done() const { return !m_bad && m_at == m_n; }
    bool bad() const { return m_bad; }

private:
    const unsigned char* m_p;
    std::size_t m_n;
    std::size_t m_at = 0;
    bool m_bad = false;
};

// Extra fields: a version byte, the partition, the texts, the four words of the contents set.
std::string encodeExtra(const RecExtra& e) {
    // Example: an empty partition, no texts and four zero words give 1 + 4 + 4 + 32 = 41 bytes,
    // though extraIsEmpty keeps such a record from being written with a blob at all.
    std::string out;
    out.push_back('\x01');
    putU32(out, static_cast<std::uint32_t>(e.partition.size()));
    out += e.partition;
    putU32(out, static_cast<std::uint32_t>(e.texts.size()));
    for (const std::string& t : e.texts) {
        putU32(out, static_cast<std::uint32_t>(t.size()));
        out += t;
    }
    for (std::uint64_t w : e.contents)
        putU64(out, w);
    return out;
}

bool decodeExtra(const void* data, std::size_t size, RecExtra& e) {
    // Only version byte 1 is read; any other first byte, or an empty blob, makes the fields
    // unreadable.
    if (size < 1 || static_cast<const unsigned char*>(data)[0] != 1)
        return false;
    Reader r(static_cast<const unsigned char*>(data) + 1, size - 1);
    e.partition = r.text();
    const std::uint32_t n = r.u32();
    // Every text needs at least its four length bytes, so a count above the blob's size cannot be
    // real and is refused before reserve would allocate for it.
    if (r.bad() || n > size)
        return false;
    e.texts.reserve(n);
    // The loop stops at the first bad text; the contents are still read, and done() then reports
    // the failure.
    for (std::uint32_t i = 0; i < n && !r.bad(); ++i)
        e.texts.push_back(r.text());
    for (std::uint64_t& w : e.contents)
        w = r.u64();
    return r.done();
}

bool extraIsEmpty(const RecExtra* e) {
    // A null pointer or all-empty fields count as empty; the record then stores NULL, and
    // loadRecords leaves its extra fields unset.
    return !e || (e->partition.empty() && e->texts.empty() && e->contents == std::array<std::uint64_t, 4>{});
}

std::string columnText(sqlite3_stmt* s, int col) {
    // The column is read as bytes whatever its declared type; NULL and zero length both give an
    // empty string.
    const void* p = sqlite3_column_blob(s, col);
    const int n = sqlite3_column_bytes(s, col);
    return p && n > 0 ? std::string(static_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}

void bindText(sqlite3_stmt* s, int col, const std::string& text) {
    // SQLITE_STATIC means SQLite does not copy the bytes, so the string must stay alive and
    // unchanged until the statement has been stepped; every caller here steps before its string
    // goes out of scope.
    sqlite3_bind_blob(s, col, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Codes that mean "this file is not a design database" or "its contents are damaged", as opposed to a
// storage failure such as a full disk.
Result classifyOpenError(int rc, const std::string& path, const char* detail) {
    // Extended result codes carry the primary code in the low byte, so for example
    // SQLITE_BUSY_SNAPSHOT is sorted as SQLITE_BUSY.
    const int primary = rc & 0xFF;
    if (primary == SQLITE_NOTADB)
        return fail(ErrorCode::NotADesign, "The file " + path + " is not a design database (" + detail + ")");
    if (primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT)
        return fail(ErrorCode::Damaged, "The design file " + path + " is damaged (" + detail + ")");
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return storageFail(rc, "The design file " + path + " is in use by another process (" + detail + ")");
    return storageFail(rc, "Cannot read the design file " + path + " (" + detail + ")");
}

Result readOnlyFile(const std::string& path) {
    return fail(ErrorCode::ReadOnly,
                "The design file " + path + " or its folder is read-only; open the design read-only to read it");
}

// Whether the file and, off Windows, its folder may be written. The permission bits are read rather than tried,
// so that the answer is the same for every user; on Windows a folder's read-only mark does not keep files out.
bool writable(const std::filesystem::path& file) {
    // Only the owner's write bit counts, and a path whose status cannot be read counts as not
    // writable.
    std::error_code ec;
    const auto canWrite = [&](const std::filesystem::path& p) {
        const auto perms = std::filesystem::status(p, ec).permissions();
        return !ec && (perms & std::filesystem::perms::owner_write) != std::filesystem::perms::none;
    };
    if (!canWrite(file))
        return false;
#ifdef _WIN32
    return true;
#else
    // When the absolute path cannot be made or has no folder, the answer rests on the file's own
    // bit.
    const std::filesystem::path folder = std::filesystem::absolute(file, ec).parent_path();
    return ec || folder.empty() || canWrite(folder);
#endif
}

// Whether the file's header marks it as kept with a write-ahead log (bytes 18 and 19 of an SQLite header).
bool inLogMode(const std::filesystem::path& file) {
    // Bytes 18 and 19 of the header are the file's write and read format versions, where 2 means a
    // write-ahead log; a file shorter than 20 bytes or without the SQLite signature gives false.
    std::ifstream in(file, std::ios::binary);
    char header[20] = {};
    if (!in.read(header, sizeof header))
        return false;
    return std::memcmp(header, "SQLite format 3", 16) == 0 && (header[18] == 2 || header[19] == 2);
}

// The file as an SQLite URI: the characters a URI gives meaning to are escaped.
std::string uriOf(const std::string& path) {
    std::string p = path;
#ifdef _WIN32
    std::replace(p.begin(), p.end(), '\\', '/');
#endif
    std::string out = "file:";
    if (!p.empty() && p[0] == '/')
        out += "//";
    else if (p.size() > 1 && p[1] == ':')
        out += "///";
    static const char hex[] = "0123456789abcdef";
    for (char c : p) {
        // Only these three are escaped, so the query that open appends is the only one SQLite
        // sees: "a#b" becomes "a%23b".
        if (c == '%' || c == '?' || c == '#') {
            out += '%';
            out += hex[(static_cast<unsigned char>(c) >> 4) & 0xF];
            out += hex[static_cast<unsigned char>(c) & 0xF];
        } else
            out += c;
    }
    return out;
}

} // namespace

// A statement that never prepared holds null and is skipped.
Statement::~Statement() {
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

// The persistent hint fits statements that live as long as the store and are reset and reused by
// step.
int Statement::prepare(sqlite3* db, const char* sql) {
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr);
}

Store::~Store() {
    if (!m_db)
        return;
    // At rest a design file keeps a rollback journal, so that it can also be opened read-only (a read-only
    // connection cannot make the write-ahead log it would need). Switching back checkpoints the log. A store
    // that refused its file never wrote it and leaves its journal mode, and any log beside it, as they were.
    if (m_writing && !m_inMemory) {
        // The open transaction is rolled back first because the journal mode cannot leave the
        // write-ahead log while a transaction is open.
        rollback();
        sqlite3_exec(m_db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    }
    // Statements still prepared keep the connection open until the members finalize them.
    sqlite3_close_v2(m_db);
}

// Closing the lock connection ends its open exclusive transaction, which frees the lock for other
// writers.
Store::WriterLock::~WriterLock() {
    if (db)
        sqlite3_close_v2(db);
}

// The connection's own message is used when there is one, else the generic text for the code.
Result Store::fail(int rc, const std::string& what) const {
    const char* msg = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
    return storageFail(rc,
                       what + " in the design file " + (m_inMemory ? std::string("(in memory)") : m_path) + ": " + msg);
}

// sqlite3_exec runs every statement in the text, which is how kSchema makes all four tables in one
// call; the message comes from the connection inside fail.
Result Store::exec(const char* sql, const std::string& what) {
    char* err = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &err);
    if (err)
        sqlite3_free(err);
    if (rc != SQLITE_OK)
        return fail(rc, what);
    return {};
}

// The statement is reset at once so it can be reused and holds no read open; its bindings stay.
// Only DONE and ROW count as success, and idx 0 leaves the record out of the message.
Result Store::step(Statement& s, const char* what, std::uint64_t idx) {
    const int rc = sqlite3_step(s.get());
    sqlite3_reset(s.get());
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        return fail(rc, idx ? std::string(what) + " " + describe(idx) : std::string(what));
    return {};
}

// Each statement is prepared once for the store's life. BEGIN IMMEDIATE takes the write lock at
// the start of a write, while the read BEGIN is deferred.
Result Store::prepareAll() {
    struct Item {
        Statement* s;
        const char* sql;
    };
    const Item items[] = {
        {&m_begin, "BEGIN IMMEDIATE"},
        {&m_commit, "COMMIT"},
        {&m_rollback, "ROLLBACK"},
        {&m_beginRead, "BEGIN"},
        {&m_insRec, "INSERT INTO quarry_record(snap,idx,owner,ref,name,types,num,width,flags,links,extra) "
                    "VALUES(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11)"},
        {&m_updRec, "UPDATE quarry_record SET owner=?3,ref=?4,name=?5,types=?6,num=?7,width=?8,flags=?9,links=?10,"
                    "extra=?11 WHERE snap=?1 AND idx=?2"},
        {&m_delRec, "DELETE FROM quarry_record WHERE snap=?1 AND idx=?2"},
        {&m_delAttrs, "DELETE FROM quarry_attr WHERE snap=?1 AND idx=?2"},
        {&m_insAttr, "INSERT INTO quarry_attr(snap,idx,kind,name,value) VALUES(?1,?2,?3,?4,?5)"},
        {&m_insSnap, "INSERT INTO quarry_snapshot(name,idx) VALUES(?1,?2)"},
        {&m_renSnap, "UPDATE quarry_snapshot SET name=?2 WHERE id=?1"},
        {&m_delSnap, "DELETE FROM quarry_snapshot WHERE id=?1"},
        {&m_delSnapRecs, "DELETE FROM quarry_record WHERE snap=?1"},
        {&m_delSnapAttrs, "DELETE FROM quarry_attr WHERE snap=?1"},
        {&m_copyRecs, "INSERT INTO quarry_record(snap,idx,owner,ref,name,types,num,width,flags,links,extra) "
                      "SELECT ?2,idx,owner,ref,name,types,num,width,flags,links,extra FROM quarry_record "
                      "WHERE snap=?1"},
        {&m_copyAttrs, "INSERT INTO quarry_attr(snap,idx,kind,name,value) SELECT ?2,idx,kind,name,value "
                       "FROM quarry_attr WHERE snap=?1"},
        {&m_setMeta, "INSERT OR REPLACE INTO quarry_meta(key,value) VALUES(?1,?2)"},
    };
    // The first failure stops the loop; statements already prepared are finalized by their
    // destructors.
    for (const Item& it : items) {
        const int rc = it.s->prepare(m_db, it.sql);
        if (rc != SQLITE_OK)
            return fail(rc, "Cannot prepare the design file's statements");
    }
    return {};
}

Result Store::create(const std::string& path, const StoredMeta& meta, std::unique_ptr<Store>& out) {
    // Faults::Check may return a failure here, which is passed on before any file is touched.
    if (Result r = Faults::Check("Storage::Open"); !r)
        return r;
    std::unique_ptr<Store> s(new Store());
    // An empty path makes an in-memory store with no existence check and no writer lock.
    s->m_inMemory = path.empty();
    s->m_path = path;
    const auto exists = [&] {
        std::error_code ec;
        return std::filesystem::exists(pathFromUtf8(path), ec);
    };
    if (!path.empty()) {
        // Checking before taking the lock refuses a taken path without waiting for a lock held for
        // it.
        if (exists())
            return detail::fail(ErrorCode::FileExists,
                                "A file " + path + " exists already; a new design needs a new file");
        if (Result r = s->takeWriterLock(); !r)
            return r;
        if (exists()) // made by another process while this one waited for the lock
            return detail::fail(ErrorCode::FileExists,
                                "A file " + path + " exists already; a new design needs a new file");
    }
    // CREATE lets SQLite make the file; NOMUTEX leaves the connection without SQLite's own
    // locking, so it must not be used from two threads at once.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(s->m_inMemory ? ":memory:" : path.c_str(), &s->m_db, flags, nullptr);
    if (rc != SQLITE_OK)
        return s->fail(rc, "Cannot create the design file");
    sqlite3_busy_timeout(s->m_db, kBusyWaitMs);
    // The tables and header share one transaction, so a failure before COMMIT commits neither.
    if (Result r = s->exec("BEGIN", "Cannot create the design file"); !r)
        return r;
    if (Result r = s->exec(kSchema, "Cannot create the design file's tables"); !r)
        return r;
    if (Result r = s->prepareAll(); !r)
        return r;
    // open later requires the exact format marker, a version from 1 to kFormatVersion, a non-empty
    // name and global index, and a next session from 1 to 4294967295.
    const std::pair<const char*, std::string> rows[] = {
        {"format", kFormatMarker},    {"version", std::to_string(kFormatVersion)},        {"name", meta.name},
        {"gindex", meta.globalIndex}, {"next_session", std::to_string(meta.nextSession)},
    };
    for (const auto& [key, value] : rows) {
        sqlite3_stmt* st = s->m_setMeta.get();
        sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
        bindText(st, 2, value);
        if (Result r = s->step(s->m_setMeta, "Cannot write the design file's header"); !r)
            return r;
    }
    if (Result r = s->exec("COMMIT", "Cannot create the design file"); !r)
        return r;
    // Runs after COMMIT because the journal mode cannot change inside a transaction; it also sets
    // m_writing, so the destructor returns the file to a rollback journal.
    if (Result r = s->prepareForWriting(); !r)
        return r;
    out = std::move(s);
    return {};
}

Result Store::open(const std::string& path, bool readOnly, std::unique_ptr<Store>& out, StoredMeta& meta) {
    if (Result r = Faults::Check("Storage::Open"); !r)
        return r;
    std::error_code ec;
    const auto fsPath = pathFromUtf8(path);
    // A missing path or one that is not a regular file is refused before SQLite could make or read
    // anything there.
    if (!std::filesystem::exists(fsPath, ec))
        return detail::fail(ErrorCode::FileMissing, "There is no design file " + path);
    if (!std::filesystem::is_regular_file(fsPath, ec))
        return detail::fail(ErrorCode::NotADesign, "The path " + path + " is not a design file");

    // The permission bits refuse a read-only file for writing up front; sqlite3_db_readonly below
    // catches what the bits miss.
    if (!readOnly && !writable(fsPath))
        return readOnlyFile(path);

    std::unique_ptr<Store> s(new Store());
    s->m_path = path;
    s->m_readOnly = readOnly;
    // A file in write-ahead-log mode with no log beside it holds all it has committed. A read-only connection
    // would make an empty log and index beside it and leave them, so it reads the file as it is instead.
    const bool logMode = inLogMode(fsPath);
    const bool hasLog = std::filesystem::exists(pathFromUtf8(path + "-wal"), ec);
    // Example: read-only, the header says write-ahead log, and no "-wal" file exists, so the file
    // is opened with immutable=1, under which SQLite takes no locks and makes no files beside it.
    const bool asIs = readOnly && logMode && !hasLog;
    std::string target = path;
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    if (asIs) {
        target = uriOf(path) + "?immutable=1";
        flags |= SQLITE_OPEN_URI;
    }
    int rc = sqlite3_open_v2(target.c_str(), &s->m_db, flags, nullptr);
    if (rc != SQLITE_OK)
        return classifyOpenError(rc, path, s->m_db ? sqlite3_errmsg(s->m_db) : sqlite3_errstr(rc));
    if (!readOnly && sqlite3_db_readonly(s->m_db, "main") == 1)
        return readOnlyFile(path);
    // A log left by a writer that stopped is not folded into a file that may yet be refused: closing keeps it.
    if (!readOnly && hasLog) {
        // startWriting clears both settings once it holds the writer lock and finds the file
        // unchanged.
        s->m_keepLog = true;
        int on = 1;
        sqlite3_db_config(s->m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &on);
        sqlite3_file_control(s->m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &on);
    }
    // Another process may be committing: its locks last a moment.
    sqlite3_busy_timeout(s->m_db, kBusyWaitMs);

    // The header: only reads until the whole file has been checked.
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(s->m_db, "SELECT key, value FROM quarry_meta", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        const std::string msg = sqlite3_errmsg(s->m_db);
        // Any plain SQLITE_ERROR here is taken to mean the header table is missing.
        if ((rc & 0xFF) == SQLITE_ERROR) // no such table: another program's database
            return detail::fail(ErrorCode::NotADesign, "The file " + path + " is not a design database (" + msg + ")");
        return classifyOpenError(rc, path, msg.c_str());
    }
    std::string format, version, name, gindex, next;
    bool hasFormat = false;
    // Unknown keys are skipped; the primary key keeps each key to one row.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const std::string key = columnText(st, 0);
        const std::string value = columnText(st, 1);
        if (key == "format") {
            format = value;
            hasFormat = true;
        } else if (key == "version")
            version = value;
        else if (key == "name")
            name = value;
        else if (key == "gindex")
            gindex = value;
        else if (key == "next_session")
            next = value;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return classifyOpenError(rc, path, sqlite3_errmsg(s->m_db));
    if (!hasFormat || format != kFormatMarker)
        return detail::fail(ErrorCode::NotADesign, "The file " + path + " is not a design database (no design header)");
    int ver = 0;
    // The whole text must be a number: "3x" parses 3 with used = 1, so ver becomes 0 and the file
    // is Damaged; "0", negative values and numbers out of int range end the same way.
    try {
        std::size_t used = 0;
        ver = std::stoi(version, &used);
        if (used != version.size())
            ver = 0;
    } catch (const std::exception&) {
        ver = 0;
    }
    if (ver <= 0)
        return detail::fail(ErrorCode::Damaged,
                            "The design file " + path + " is damaged (bad format version \"" + version + "\")");
    if (ver > kFormatVersion)
        return detail::fail(ErrorCode::NewerFormat, "The design file " + path + " was written by a newer format (" +
                                                        std::to_string(ver) + "); this program reads format " +
                                                        std::to_string(kFormatVersion) + " and older");
    // A parse failure gives 0, which is refused below; "-1" parses to 2^64 - 1, which the upper
    // bound refuses.
    unsigned long long nextSession = 0;
    try {
        nextSession = std::stoull(next);
    } catch (const std::exception&) {
        nextSession = 0;
    }
    // The bound makes the cast to 32 bits below exact.
    if (name.empty() || gindex.empty() || nextSession == 0 || nextSession > 0xFFFFFFFFull)
        return detail::fail(ErrorCode::Damaged, "The design file " + path + " is damaged (incomplete header)");
    meta.name = name;
    meta.globalIndex = gindex;
    meta.nextSession = static_cast<std::uint32_t>(nextSession);
    // Prepared last, once the header proved a design; a statement that cannot prepare means a
    // table the header promises is missing.
    if (Result r = s->prepareAll(); !r) {
        // A header without the tables it names: damaged.
        return detail::fail(ErrorCode::Damaged, "The design file " + path + " is damaged (" + r.GetMessage() + ")");
    }
    // The store still only reads; startWriting compares against the data version endRead noted, so
    // endRead must come before it.
    out = std::move(s);
    return {};
}

// Deletes the log's index file only when no connection has it open; a failure to open, lock or
// remove it leaves it in place.
void Store::removeIndexNobodyUses(const std::string& path) {
    const std::string index = indexPath(path);
#ifdef _WIN32
    // Every connection keeps the index open without delete sharing: deleting fails while another one uses it.
    std::error_code ec;
    std::filesystem::remove(pathFromUtf8(index), ec);
#else
    // Every connection to a log holds a read lock on the index's byte 128 while it has the index open; a write
    // lock granted on it shows that nobody does. It is held until the file is gone.
    const int fd = ::open(index.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return;
    // F_SETLK does not wait: a read lock held elsewhere makes it fail at once and nothing is
    // deleted, and closing the descriptor frees the lock.
    struct flock lk {};
    lk.l_type = F_WRLCK;
    lk.l_whence = SEEK_SET;
    lk.l_start = 128;
    lk.l_len = 1;
    if (fcntl(fd, F_SETLK, &lk) == 0)
        ::unlink(index.c_str());
    ::close(fd);
#endif
}

// The lock is a separate database beside the design, whose exclusive transaction stays open for as
// long as m_writer.db does. No busy timeout is set on it, so a lock held elsewhere is reported at
// once.
Result Store::takeWriterLock() {
    const std::string lockPath = writerLockPath(m_path);
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(lockPath.c_str(), &m_writer.db, flags, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(m_writer.db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return {}; // the transaction stays open, holding the lock, and writes nothing
    const int primary = rc & 0xFF;
    if (m_writer.db) {
        sqlite3_close_v2(m_writer.db);
        m_writer.db = nullptr;
    }
    // A lock file that cannot be made or written means the folder refuses writes, so it is
    // reported as a read-only file.
    if (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY || primary == SQLITE_PERM)
        return readOnlyFile(m_path);
    // Another connection holds the exclusive transaction, which means another writer has the file.
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return detail::fail(ErrorCode::FileInUse,
                            "The design file " + m_path +
                                " is being written by another process (or another design of this one); open it "
                                "read-only to read what it has committed");
    return storageFail(rc, "Cannot take the writer lock " + lockPath + " of the design file " + m_path + ": " +
                               sqlite3_errstr(rc));
}

// A deferred BEGIN makes every load until endRead see one committed state of the file.
Result Store::beginRead() {
    return step(m_beginRead, "Cannot start reading");
}

void Store::endRead() {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        m_loadVersion = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    rollback();
}

// data_version changes when another connection commits and not for this connection's own commits.
// Example: noted 5 at load, another writer commits, now 6, so FileInUse.
Result Store::checkUnchangedSinceLoad() {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA data_version", -1, &st, nullptr);
    std::int64_t now = -1;
    if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW)
        now = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    // Covers a failed prepare as well as a failed step.
    if (rc != SQLITE_ROW)
        return fail(rc, "Cannot read the file's version");
    if (now != m_loadVersion)
        return detail::fail(ErrorCode::FileInUse, "The design file " + m_path +
                                                      " was changed by another writer while it was being opened; "
                                                      "open it again");
    return {};
}

Result Store::startWriting() {
    // Neither a read-only nor an in-memory store needs the lock or the check.
    if (m_readOnly || m_inMemory)
        return {};
    // The lock is taken once the file has proved a design, so that a refused file gets no lock file beside it;
    // what was loaded is still what the file holds when no other writer committed meanwhile.
    if (Result r = takeWriterLock(); !r)
        return r;
    if (Result r = checkUnchangedSinceLoad(); !r)
        return r;
    // Now that this store holds the lock and the file is unchanged, a leftover log may be
    // checkpointed on close as usual.
    if (m_keepLog) {
        int off = 0;
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, &off);
        sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &off);
        m_keepLog = false;
    }
    return prepareForWriting();
}

Result Store::prepareForWriting() {
    if (m_readOnly)
        return {};
    if (m_inMemory)
        return exec("PRAGMA journal_mode=MEMORY", "Cannot set the journal");
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA journal_mode=WAL", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        sqlite3_finalize(st);
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return fail(rc, "Cannot switch the design file to its write-ahead log");
    // Set only after the switch, so the destructor switches back only files this store put into
    // the log.
    m_writing = true;
    // Every committed change reaches the disk before the commit returns.
    return exec("PRAGMA synchronous=FULL", "Cannot set the design file's sync mode");
}

Result Store::loadSnapshots(std::vector<StoredSnapshot>& out) {
    sqlite3_stmt* st = nullptr;
    // Snapshots are appended in id order; out is not cleared first.
    int rc = sqlite3_prepare_v2(m_db, "SELECT id, name, idx FROM quarry_snapshot ORDER BY id", -1, &st, nullptr);
    if (rc != SQLITE_OK)
        return classifyOpenError(rc, m_path, sqlite3_errmsg(m_db));
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        StoredSnapshot snap;
        snap.id = sqlite3_column_int64(st, 0);
        snap.name = columnText(st, 1);
        snap.idx = fromDb(sqlite3_column_int64(st, 2));
        out.push_back(std::move(snap));
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return classifyOpenError(rc, m_path, sqlite3_errmsg(m_db));
    return {};
}

Result Store::loadRecords(std::int64_t snap, std::unordered_map<std::uint64_t, Rec>& out) {
    const auto damaged = [&](const std::string& what) {
        return detail::fail(ErrorCode::Damaged, "The design file " + m_path + " is damaged (" + what + ")");
    };
    sqlite3_stmt* st = nullptr;
    // The count only sizes the map ahead of the load.
    int rc = sqlite3_prepare_v2(m_db, "SELECT count(*) FROM quarry_record WHERE snap=?1", -1, &st, nullptr);
    if (rc != SQLITE_OK)
        return classifyOpenError(rc, m_path, sqlite3_errmsg(m_db));
    sqlite3_bind_int64(st, 1, snap);
    rc = sqlite3_step(st);
    const std::int64_t count = rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW)
        return classifyOpenError(rc, m_path, sqlite3_errmsg(m_db));
    out.reserve(static_cast<std::size_t>(count));
    rc = sqlite3_prepare_v2(m_db,
                            "SELECT idx,owner,ref,name,types,num,width,flags,links,extra FROM quarry_record "
                            "WHERE snap=?1 ORDER BY idx",
                            -1, &st, nullptr);
    if (rc != SQLITE_OK)
        return classifyOpenError(rc, m_path, sqlite3_errmsg(m_db));
    sqlite3_bind_int64(st, 1, snap);
    std::string problem;
    // Rows come in index order, and the first problem ends the loop.
    while (problem.empty() && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        Rec r;
        r.idx = fromDb(sqlite3_column_int64(st, 0));
        r.owner = fromDb(sqlite3_column_int64(st, 1));
        r.ref = fromDb(sqlite3_column_int64(st, 2));
        r.name = columnText(st, 3);
        r.types = fromDb(sqlite3_column_int64(st, 4));
        r.num = static_cast<std::int32_t>(sqlite3_column_int64(st, 5));
        r.width = static_cast<std::int32_t>(sqlite3_column_int64(st, 6));
        r.flags = static_cast<std::uint8_t>(sqlite3_column_int64(st, 7));
        const void* links = sqlite3_column_blob(st, 8);
        const int linksSize = sqlite3_column_bytes(st, 8);
        // Links are 8 bytes each: 24 bytes give three links, 20 bytes are refused; a NULL column
        // has size 0 and leaves the list empty.
        if (linksSize % 8 != 0) {
            problem = "a record's connection list is cut short";
            break;
        }
        if (links && linksSize > 0) {
            // Decodes byte by byte, so the little-endian blob bindRecordFields writes reads back
            // the same on any host.
            Reader rd(links, static_cast<std::size_t>(linksSize));
            r.links.resize(static_cast<std::size_t>(linksSize) / 8);
            for (std::uint64_t& l : r.links)
                l = rd.u64();
        }
        const void* extra = sqlite3_column_blob(st, 9);
        const int extraSize = sqlite3_column_bytes(st, 9);
        // A NULL or empty column leaves the record's extra fields unset.
        if (extra && extraSize > 0) {
            auto e = std::make_unique<RecExtra>();
            if (!decodeExtra(extra, static_cast<std::size_t>(extraSize), *e)) {
                problem = "a record's extra fields are unreadable";
                break;
            }
            r.extra = std::move(e);
        }
        const std::uint64_t idx = r.idx;
        // The (snap, idx) primary key allows one row per index, so emplace never meets a taken
        // key.
        out.emplace(idx, std::move(r));
    }
    sqlite3_finalize(st);
    if (!problem.empty())
        return damaged(problem);
    if (rc != SQLITE_DONE)
        return classifyOpenError(rc, m_path, sqlite3_errmsg(m_db));

    // Ordering by index lets one map lookup serve all of a record's attributes; the cached pointer
    // stays valid because nothing is inserted into the map in this loop.
    rc = sqlite3_prepare_v2(m_db, "SELECT idx,kind,name,value FROM quarry_attr WHERE snap=?1 ORDER BY idx,kind,name",
                            -1, &st, nullptr);
    if (rc != SQLITE_OK)
        return classifyOpenError(rc, m_path, sqlite3_errmsg(m_db));
    sqlite3_bind_int64(st, 1, snap);
    Rec* owner = nullptr;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const std::uint64_t idx = fromDb(sqlite3_column_int64(st, 0));
        if (!owner || owner->idx != idx) {
            auto it = out.find(idx);
            owner = it == out.end() ? nullptr : &it->second;
        }
        if (!owner) {
            problem = "an attribute belongs to no record";
            break;
        }
        Attr a;
        a.kind = static_cast<std::int32_t>(sqlite3_column_int64(st, 1));
        a.name = columnText(st, 2);
        a.value = columnText(st, 3);
        // The kind must lie from eAttrDefinition to eAttrOccurrence and the name must not be
        // empty.
        if (a.kind < eAttrDefinition || a.kind > eAttrOccurrence || a.name.empty()) {
            problem = "an attribute has no name or an unknown kind";
            break;
        }
        owner->attrs.push_back(std::move(a));
    }
    sqlite3_finalize(st);
    if (!problem.empty())
        return damaged(problem);
    if (rc != SQLITE_DONE)
        return classifyOpenError(rc, m_path, sqlite3_errmsg(m_db));
    return {};
}

Result Store::begin() {
    // Faults::Check may fail the write before the transaction starts.
    if (Result r = Faults::Check("Storage::Write"); !r)
        return r;
    // BEGIN IMMEDIATE waits up to kBusyWaitMs for another process's write lock and then fails.
    return step(m_begin, "Cannot start writing");
}

Result Store::commit() {
    const int rc = sqlite3_step(m_commit.get());
    sqlite3_reset(m_commit.get());
    if (rc != SQLITE_DONE) {
        // The message is taken before the rollback so it reports the commit's error; the rollback
        // leaves no transaction open.
        Result r = fail(rc, "Cannot commit");
        rollback();
        return r;
    }
    return {};
}

void Store::rollback() {
    // In autocommit mode no transaction is open and a ROLLBACK would only fail, so nothing is
    // done; its own result is not looked at.
    if (sqlite3_get_autocommit(m_db))
        return;
    sqlite3_step(m_rollback.get());
    sqlite3_reset(m_rollback.get());
}

namespace {
// Insert and update use the same parameter numbers, so one binder serves both. The links come
// straight from rec and the extra blob from the caller's extraBuf, both bound static, so rec and
// extraBuf must outlive the step.
void bindRecordFields(sqlite3_stmt* st, std::int64_t snap, const Rec& rec, std::string& extraBuf) {
    sqlite3_bind_int64(st, 1, snap);
    sqlite3_bind_int64(st, 2, toDb(rec.idx));
    sqlite3_bind_int64(st, 3, toDb(rec.owner));
    sqlite3_bind_int64(st, 4, toDb(rec.ref));
    bindText(st, 5, rec.name);
    sqlite3_bind_int64(st, 6, toDb(rec.types));
    sqlite3_bind_int64(st, 7, rec.num);
    sqlite3_bind_int64(st, 8, rec.width);
    sqlite3_bind_int64(st, 9, rec.flags);
    if (rec.links.empty())
        sqlite3_bind_null(st, 10);
    else {
        static_assert(sizeof(std::uint64_t) == 8);
        // Little-endian on every platform we build for; the reader decodes byte by byte.
        sqlite3_bind_blob(st, 10, rec.links.data(), static_cast<int>(rec.links.size() * 8), SQLITE_STATIC);
    }
    if (extraIsEmpty(rec.extOrNull()))
        sqlite3_bind_null(st, 11);
    else {
        extraBuf = encodeExtra(*rec.extOrNull());
        sqlite3_bind_blob(st, 11, extraBuf.data(), static_cast<int>(extraBuf.size()), SQLITE_STATIC);
    }
}
} // namespace

Result Store::insertRecord(std::int64_t snap, const Rec& rec) {
    std::string extraBuf;
    bindRecordFields(m_insRec.get(), snap, rec, extraBuf);
    return step(m_insRec, "Cannot store", rec.idx);
}

// Example: a record with no row yet in this snapshot changes 0 rows, so it is inserted instead.
Result Store::updateRecord(std::int64_t snap, const Rec& rec) {
    std::string extraBuf;
    bindRecordFields(m_updRec.get(), snap, rec, extraBuf);
    if (Result r = step(m_updRec, "Cannot store", rec.idx); !r)
        return r;
    if (sqlite3_changes(m_db) == 0)
        return insertRecord(snap, rec);
    return {};
}

// The record's row and then its attributes are removed; a failure on the first leaves the
// attributes untouched.
Result Store::deleteRecord(std::int64_t snap, std::uint64_t idx) {
    sqlite3_bind_int64(m_delRec.get(), 1, snap);
    sqlite3_bind_int64(m_delRec.get(), 2, toDb(idx));
    if (Result r = step(m_delRec, "Cannot remove", idx); !r)
        return r;
    sqlite3_bind_int64(m_delAttrs.get(), 1, snap);
    sqlite3_bind_int64(m_delAttrs.get(), 2, toDb(idx));
    return step(m_delAttrs, "Cannot remove the attributes of", idx);
}

// hadRow false skips the delete for a record stored for the first time. Two attributes of one kind
// and name clash on the primary key and fail the step.
Result Store::replaceAttributes(std::int64_t snap, const Rec& rec, bool hadRow) {
    if (hadRow) {
        sqlite3_bind_int64(m_delAttrs.get(), 1, snap);
        sqlite3_bind_int64(m_delAttrs.get(), 2, toDb(rec.idx));
        if (Result r = step(m_delAttrs, "Cannot store the attributes of", rec.idx); !r)
            return r;
    }
    sqlite3_stmt* st = m_insAttr.get();
    for (const Attr& a : rec.attrs) {
        sqlite3_bind_int64(st, 1, snap);
        sqlite3_bind_int64(st, 2, toDb(rec.idx));
        sqlite3_bind_int64(st, 3, a.kind);
        bindText(st, 4, a.name);
        bindText(st, 5, a.value);
        if (Result r = step(m_insAttr, "Cannot store the attributes of", rec.idx); !r)
            return r;
    }
    return {};
}

Result Store::insertSnapshot(const std::string& name, std::uint64_t idx, std::int64_t& id) {
    bindText(m_insSnap.get(), 1, name);
    sqlite3_bind_int64(m_insSnap.get(), 2, toDb(idx));
    if (Result r = step(m_insSnap, "Cannot store a new snapshot"); !r)
        return r;
    // The id is the INTEGER PRIMARY KEY of the row just inserted; a name already used fails the
    // step on its UNIQUE constraint.
    id = sqlite3_last_insert_rowid(m_db);
    return {};
}

Result Store::renameSnapshot(std::int64_t id, const std::string& name) {
    sqlite3_bind_int64(m_renSnap.get(), 1, id);
    bindText(m_renSnap.get(), 2, name);
    return step(m_renSnap, "Cannot rename a snapshot");
}

Result Store::deleteSnapshot(std::int64_t id) {
    // Attributes, then records, then the snapshot's own row.
    for (Statement* s : {&m_delSnapAttrs, &m_delSnapRecs, &m_delSnap}) {
        sqlite3_bind_int64(s->get(), 1, id);
        if (Result r = step(*s, "Cannot remove a snapshot"); !r)
            return r;
    }
    return {};
}

Result Store::copySnapshotRows(std::int64_t from, std::int64_t to) {
    // Rows are copied with snap replaced by `to`; rows already under `to` with the same index
    // clash on the primary key and fail the step.
    for (Statement* s : {&m_copyRecs, &m_copyAttrs}) {
        sqlite3_bind_int64(s->get(), 1, from);
        sqlite3_bind_int64(s->get(), 2, to);
        if (Result r = step(*s, "Cannot copy a snapshot"); !r)
            return r;
    }
    return {};
}

Result Store::setNextSession(std::uint32_t next) {
    // A read-only store records nothing and reports success.
    if (m_readOnly)
        return {};
    if (Result r = Faults::Check("Storage::Write"); !r)
        return r;
    sqlite3_stmt* st = m_setMeta.get();
    // INSERT OR REPLACE rewrites the row that create wrote.
    sqlite3_bind_text(st, 1, "next_session", -1, SQLITE_STATIC);
    const std::string value = std::to_string(next);
    bindText(st, 2, value);
    return step(m_setMeta, "Cannot record the new session");
}

} // namespace Quarry::detail
