#pragma once

// The design file: one SQLite database per design. The design is held in memory (DesignCore.h); the file keeps
// the committed state of every snapshot, written one storage transaction per committed change, and is read whole
// (in one read transaction) when the design opens. A file is checked completely before anything is written to
// it, so a foreign, damaged or newer file is refused untouched: only a store that opened a design as its writer
// takes the writer lock, switches the file to its write-ahead log and back, and folds the log into the file.
//
// One writer at a time: a design that writes the file holds an exclusive lock on a companion file beside it
// ("<file>-writer", empty, left in place: deleting a lock file races with its next taker). Readers take no such
// lock, so other processes can open the file read-only while it is written; the write-ahead log lets them read
// the last committed state without waiting for the writer.

#include "platform/quarry/QuarryValues.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Quarry::detail {

struct Rec;

// File paths are UTF-8 texts everywhere; these convert them for the file system.
inline std::filesystem::path pathFromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
inline std::string utf8Of(const std::filesystem::path& path) {
    const std::u8string u = path.u8string();
    return std::string(u.begin(), u.end());
}

// Format of the file: the marker in the meta table and the newest version this program reads and writes.
inline constexpr const char* kFormatMarker = "quarry design database";
inline constexpr int kFormatVersion = 1;

struct StoredSnapshot {
    std::int64_t id = 0;
    std::string name;
    std::uint64_t idx = 0;
};

struct StoredMeta {
    std::string name;
    std::string globalIndex;
    std::uint32_t nextSession = 1;
};

// One prepared statement, finalized with its owner.
class Statement {
public:
    Statement() = default;
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    int prepare(sqlite3* db, const char* sql);
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

class Store {
public:
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // A new design file (or an in-memory database when path is empty). Fails when the file exists.
    static Result create(const std::string& path, const StoredMeta& meta, std::unique_ptr<Store>& out);
    // Opens and checks an existing design file; nothing is written, and nothing made beside it, before the
    // design has been read and checked whole and startWriting() has succeeded. A read-write open of a read-only
    // file (or of a file in a read-only folder) fails with ErrorCode::ReadOnly.
    static Result open(const std::string& path, bool readOnly, std::unique_ptr<Store>& out, StoredMeta& meta);
    // A log's shared-memory index beside `path` that a refused open made, removed unless another process has it open
    // (its index must then stay: the other process reads through it).
    static void removeIndexNobodyUses(const std::string& path);
    static std::string indexPath(const std::string& path) { return path + "-shm"; }
    // The companion file of a design file, whose lock marks its writer.
    static std::string writerLockPath(const std::string& path) { return path + "-writer"; }

    // Reading the whole design sees one committed state, whatever another process commits meanwhile.
    Result beginRead();
    void endRead();

    // Reads every snapshot and its records. Failures say NotADesign / Damaged / storage errors.
    Result loadSnapshots(std::vector<StoredSnapshot>& out);
    Result loadRecords(std::int64_t snap, std::unordered_map<std::uint64_t, Rec>& out);
    // After a successful load of a writable file: takes the writer lock (failing when another writer committed
    // since the load began) and switches to the write-ahead log. Does nothing for a read-only store.
    Result startWriting();

    // One storage transaction around the writes of a change.
    Result begin();
    Result commit();
    void rollback();

    Result insertRecord(std::int64_t snap, const Rec& rec);
    // Updates the row, or inserts it when the file has none yet (records first stored by this change).
    Result updateRecord(std::int64_t snap, const Rec& rec);
    Result deleteRecord(std::int64_t snap, std::uint64_t idx);
    Result replaceAttributes(std::int64_t snap, const Rec& rec, bool hadRow);

    Result insertSnapshot(const std::string& name, std::uint64_t idx, std::int64_t& id);
    Result renameSnapshot(std::int64_t id, const std::string& name);
    Result deleteSnapshot(std::int64_t id);
    // Copies every row of one snapshot to another inside the file.
    Result copySnapshotRows(std::int64_t from, std::int64_t to);
    Result setNextSession(std::uint32_t next);

    bool inMemory() const { return m_inMemory; }
    const std::string& path() const { return m_path; }

private:
    Store() = default;
    Result fail(int rc, const std::string& what) const;
    // Takes the writer lock of a file design, or fails with ErrorCode::FileInUse.
    Result takeWriterLock();
    // Switches to the write-ahead log; from then on the store writes the file.
    Result prepareForWriting();
    // Whether another connection committed since the load's read began.
    Result checkUnchangedSinceLoad();
    Result exec(const char* sql, const std::string& what);
    Result prepareAll();
    // Runs a statement; the message names the record only when it fails.
    Result step(Statement& s, const char* what, std::uint64_t idx = 0);

    // Holds the writer lock while the design is open. Declared first, so that it goes last: after the
    // statements, whose finalizing really closes the design file's connection.
    struct WriterLock {
        sqlite3* db = nullptr;
        WriterLock() = default;
        ~WriterLock();
        WriterLock(const WriterLock&) = delete;
        WriterLock& operator=(const WriterLock&) = delete;
    };
    WriterLock m_writer;
    sqlite3* m_db = nullptr;
    std::string m_path;
    bool m_inMemory = false;
    bool m_readOnly = false;
    // Set once this store writes the file: only then may it change the journal mode or fold the log in.
    bool m_writing = false;
    // A read-write open found a log left beside the file: it stays as it is unless the design opens.
    bool m_keepLog = false;
    std::int64_t m_loadVersion = -1; // the file's data version as the load read it

    Statement m_begin, m_commit, m_rollback, m_beginRead;
    Statement m_insRec, m_updRec, m_delRec;
    Statement m_delAttrs, m_insAttr;
    Statement m_insSnap, m_renSnap, m_delSnap, m_delSnapRecs, m_delSnapAttrs, m_copyRecs, m_copyAttrs;
    Statement m_setMeta;
};

} // namespace Quarry::detail
