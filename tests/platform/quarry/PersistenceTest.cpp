/*
 * Tests that a design written to a file comes back the same after a close and reopen, that
 * snapshots can be copied, listed, renamed and removed, and that bad or contradictory files are
 * refused and left untouched. decorate adds attributes, pairs, flags, arrays, occurrences and
 * sheets to the fixture that buildFixture makes, so each kind of stored record is in play. The
 * Persistence fixture only picks a path; each test calls createDecorated first and reopen to go
 * through the file. The RefusedFiles and ContradictoryDesigns suites start from a valid design and
 * damage it, in some cases with raw SQL. The StoredFormat test compares a kept first-version file
 * with the dump kept beside it.
 */
#include "tests/platform/quarry/QuarryFixture.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sqlite3.h>

namespace NOL::TEST::PersistenceTest {

using namespace Quarry;
using namespace QuarryTest;

namespace {

// Turns a failed Result into an exception, so helpers that return void can stop at the first
// failure; inside a test body googletest reports the thrown exception as a failure of that test.
void must(const Result& r) {
    if (!r)
        throw std::runtime_error(r.GetMessage());
}

// Gives every record kind something to keep: attributes of every kind, pairs, flags, arrays, sheets.
void decorate(Fixture& f) {
    // Both nets stay locked until decorate returns, because the containers live to the end of the
    // function.
    MutableContainerT<INet> n1 = lock(f.net("TOP/N1")), n2 = lock(f.net("TOP/N2"));
    must(n1->SetDiffPairNet(*n2));
    must(n1->SetGlobal(true));
    must(n1->SetAttribute("DIFF_PAIR", "N1,N2", eAttrObject));
    must(lock(f.bus("TOP/D"))->SetAttribute("WIDTH", "2"));
    must(lock(f.port("TOP/IN"))->SetAttribute("IO", "in"));
    must(lock(f.block("TOP"))->SetAttribute("$$Internal___ReadOnlySheet", "0"));
    must(lock(f.group("G"))->SetAttribute("COLOR", "red"));
    must(lock(f.group("G"))->SetContentsType({eObjectNet, eObjectComp}));
    must(lock(f.comp("CHIP"))->SetAttribute("$$Internal___BlkDate", "2024-01-01", eAttrDefinition));
    must(lock(f.comp("CHIP"))->SetDrawnView(true));
    must(lock(f.comp("TOP/U1"))->SetAttribute("Pin Number", "7", eAttrObject));
    must(lock(f.comp("TOP/U1"))->SetInstanceForwardPCBFlag(eForwardYes));
    must(lock(f.comp("TOP/R1"))->SetArray({"R1_0", "R1_1"}));
    must(lock(f.pin("TOP/U1.P1"))->SetAttribute("PINTYPE", "IN", eAttrObject));
    must(lock(f.pin("TOP/U1.P1"))->SetWidth(4));
    MutableContainerT<IBus> e;
    must(lock(f.block("TOP"))->AddBus(e, "E"));
    must(e->SetParentBus(*lock(f.bus("TOP/D"))));
    // The occurrence attributes below are set through the hierarchy path TOP/M1 then MIDBLK/L2, so
    // they apply to R9 and its pin A only as seen through that path; the WriteCloseReopen test
    // looks for VALUE=4k7 in the dump.
    ContainerT<const IConfig> cfg;
    must(f.snap->GetDefaultConfig(cfg, "TOP"));
    ContainerT<const IPath> path;
    must(cfg->GetPathByHierarchyIndexes(path, {f["TOP/M1"], f["MIDBLK/L2"]}));
    ContainerT<const IComp> occ;
    must(path->GetCompInPath(occ, f["LEAFBLK/R9"]));
    must(lock(occ)->SetAttribute("VALUE", "4k7", eAttrOccurrence));
    ContainerT<const IPin> pocc;
    must(path->GetPinInPath(pocc, f["LEAFBLK/R9.A"]));
    must(lock(pocc)->SetAttribute("SWAP", "1", eAttrOccurrence));
    // A sheet group owned by the MIDBLK record, with its own attribute, so a group of the sheet
    // kind with an owner is also stored.
    MutableContainerT<IGroup> sheet;
    must(lock(f.snap)->AddGroup(sheet, "SHEET1", eGroupSheet));
    must(sheet->SetOwner(f["MIDBLK"]));
    must(sheet->SetAttribute("__ReadOnlySheet", "1"));
}

class Persistence : public ::testing::Test {
protected:
    void SetUp() override { path = dir.file("design.qdb"); }
    // Must run before any use of f; SetUp only chooses the file path, and the Persistence tests
    // that need no design skip this.
    void createDecorated() {
        QUARRY_OK(host.CreateQRY(inFile("persist", path)));
        f = buildFixture(host);
        decorate(f);
    }
    // Closes the design and opens it again from the same path, then gives the named snapshot. Each
    // step goes through must, so a failure throws at once rather than handing back an empty
    // snapshot.
    ContainerT<const ISnapshot> reopen(const std::string& snapshot = "main") {
        must(host.CloseQRY());
        must(host.OpenQRY(existing(path)));
        ContainerT<const ISnapshot> s;
        must(host.GetSnapshotByName(s, snapshot));
        return s;
    }

    TempDir dir;
    std::string path;
    QRYPI host;
    Fixture f;
};

} // namespace

// The dump of the decorated design must be the same after the reopen, and the global index kept in
// ProjectData must carry over unchanged.
TEST_F(Persistence, WriteCloseReopenGivesTheSameDesign) {
    createDecorated();
    const std::string before = dump(f.snap);
    EXPECT_NE(before.find("VALUE=4k7"), std::string::npos);
    ProjectData info;
    host.GetInfoQRY(info);
    const GIndex global = info.GetGIndex();
    ContainerT<const ISnapshot> s = reopen();
    EXPECT_EQ(dump(s), before);
    QUARRY_OK(host.GetInfoQRY(info));
    EXPECT_EQ(info.GetGIndex(), global);
    EXPECT_GT(info.GetSessionID(), 1u) << "session ids are not reused after a reopen";
}

// A record added after the reopen takes the current session id in its index, so it cannot clash
// with an index from the first session.
TEST_F(Persistence, NewRecordsAfterAReopenGetIndicesOfTheNewSession) {
    createDecorated();
    ContainerT<const ISnapshot> s = reopen();
    // TOP is found by the index f recorded before the reopen, which shows that indices are kept in
    // the file.
    IUIDManager uid;
    s->GetUIDManager(uid);
    ContainerT<const IBlock> top;
    QUARRY_OK(uid.GetBlock(top, f["TOP"]));
    MutableContainerT<INet> n;
    QUARRY_OK(lock(top)->AddNet(n, "AFTER", {}));
    ProjectData info;
    host.GetInfoQRY(info);
    EXPECT_EQ(indexOf(n).GetSessionId(), info.GetSessionID());
    EXPECT_NE(indexOf(n), f["TOP/N1"]);
}

// Opening by the folder that holds the design, not by the file itself, still finds the design and
// its main snapshot.
TEST_F(Persistence, ADesignInAFolderIsFoundByTheFolder) {
    createDecorated();
    must(host.CloseQRY());
    ProjectData d = existing(dir.path().string());
    QUARRY_OK(host.OpenQRY(d));
    ContainerT<const ISnapshot> s;
    QUARRY_OK(host.GetSnapshotByName(s, "main"));
}

// In one process a file already open cannot be opened a second time. The name "persist" is also
// taken, so even an in-memory design of that name is refused.
TEST_F(Persistence, AnOpenFileIsNotOpenedTwice) {
    createDecorated();
    QRYPI second;
    const Result r = second.OpenQRY(existing(path));
    EXPECT_TRUE(r.Is(eErrorDesign, ErrorCode::DesignOpen)) << r.GetMessage();
    QRYPI sameName;
    EXPECT_TRUE(sameName.CreateQRY(inMemory("persist")).Is(eErrorDesign, ErrorCode::DesignOpen));
}

// A missing file gives FileMissing. Creating over an existing file gives FileExists and leaves
// that file's one byte as it was. An empty name gives BadName.
TEST_F(Persistence, MissingAndExistingFilesAreReportedClearly) {
    QRYPI c;
    EXPECT_TRUE(c.OpenQRY(existing(dir.file("none.qdb"))).Is(eErrorDesign, ErrorCode::FileMissing));
    std::ofstream(dir.file("taken.qdb")) << "x";
    EXPECT_TRUE(c.CreateQRY(inFile("taken", dir.file("taken.qdb"))).Is(eErrorDesign, ErrorCode::FileExists));
    EXPECT_EQ(fileBytes(dir.file("taken.qdb")), "x");
    EXPECT_TRUE(c.CreateQRY(inMemory("")).Is(eErrorDesign, ErrorCode::BadName));
}

// The file's bytes are taken after the writer closed. The read-only, standalone open must leave
// them the same through a refused label change, a refused transaction, a refused snapshot and the
// close.
TEST_F(Persistence, AReadOnlyDesignRefusesChangesAndLeavesTheFileAlone) {
    createDecorated();
    must(host.CloseQRY());
    const std::string bytes = fileBytes(path);
    ProjectData d = existing(path);
    d.readOnly = true;
    d.standalone = true;
    QRYPI reader;
    QUARRY_OK(reader.OpenQRY(d));
    EXPECT_FALSE(reader.IsOpenQRY("persist")) << "a standalone design is not listed";
    Fixture g = findFixture(reader);
    MutableContainerT<INet> n = lock(g.net("TOP/N3"));
    EXPECT_TRUE(n->SetLabel("NO").Is(eErrorDesign, ErrorCode::ReadOnly));
    EXPECT_TRUE(g.snap->BeginTransaction().Is(eErrorDesign, ErrorCode::ReadOnly));
    EXPECT_TRUE(reader.CreateSnapshot("x").Is(eErrorDesign, ErrorCode::ReadOnly));
    n.Release();
    QUARRY_OK(reader.CloseQRY());
    EXPECT_TRUE(fileBytes(path) == bytes) << "the read-only design wrote to its file";
}

// --- snapshots ---

TEST_F(Persistence, SnapshotCopiesAreIndependent) {
    // Copies main to backup. The last argument true lets the copy replace a snapshot of that name,
    // as the savepoint test shows.
    createDecorated();
    QUARRY_OK(host.CopySnapshot("main", "backup", true));
    Fixture b = findFixture(host, "backup");
    EXPECT_EQ(b["TOP/N1"], f["TOP/N1"]) << "records keep their indices in a copy";
    const std::string backupBefore = dump(b.snap);

    // A change in main leaves the backup's dump as it was, and removing R1 from the backup leaves
    // R1 valid in main.
    QUARRY_OK(lock(f.net("TOP/N1"))->SetLabel("MAIN_ONLY"));
    EXPECT_EQ(dump(b.snap), backupBefore);
    QUARRY_OK(lock(b.block("TOP"))->RemoveComp(b["TOP/R1"]));
    EXPECT_TRUE(f.comp("TOP/R1").IsValid());
    // The same net is locked in main and in backup at the same time; a lock in one snapshot does
    // not block the other.
    MutableContainerT<INet> mainLock = lock(f.net("TOP/N2"));
    MutableContainerT<INet> backupLock;
    QUARRY_OK(LockerT<INet>::Lock(b.net("TOP/N2"), backupLock)) << "locks are per snapshot";

    mainLock.Release();
    backupLock.Release();
    // Dumps are taken after both locks are released. The reopen must give back each snapshot
    // exactly, and fresh fixtures are found for both.
    const std::string mainNow = dump(f.snap), backupNow = dump(b.snap);
    reopen();
    Fixture m2 = findFixture(host, "main"), b2 = findFixture(host, "backup");
    EXPECT_EQ(dump(m2.snap), mainNow);
    EXPECT_EQ(dump(b2.snap), backupNow);
}

// The copy is made while a transaction in main holds a relabel, a new net and a removed net. The
// copy must hold only the committed state, both at once and after a reopen.
TEST_F(Persistence, ACopyTakesWhatIsCommitted) {
    createDecorated();
    const std::string committed = dump(f.snap);
    QUARRY_OK(f.snap->BeginTransaction());
    QUARRY_OK(lock(f.net("TOP/N3"))->SetLabel("UNCOMMITTED"));
    MutableContainerT<INet> extra;
    QUARRY_OK(lock(f.block("TOP"))->AddNet(extra, "EXTRA", {}));
    QUARRY_OK(lock(f.block("TOP"))->RemoveNet(f["TOP/N2"]));
    QUARRY_OK(host.CopySnapshot("main", "copy", false));
    QUARRY_OK(f.snap->CommitTransaction());
    ContainerT<const ISnapshot> copy;
    QUARRY_OK(host.GetSnapshotByName(copy, "copy"));
    // Compares the dumps from their first newline on, leaving out their first line.
    const auto body = [](const std::string& d) { return d.substr(d.find('\n')); };
    EXPECT_EQ(body(dump(copy)), body(committed));
    // The lock on the new net is released before reopen closes the design.
    extra.Release();
    EXPECT_EQ(body(dump(reopen("copy"))), body(committed));
}

// A snapshot name may hold commas, equals signs and underscores. A second copy to the same name
// without replacing gives DuplicateName; with replacing it succeeds and adds no entry, so the list
// holds main, the savepoint and second, in that order.
TEST_F(Persistence, SnapshotsAreNamedListedRenamedAndRemoved) {
    createDecorated();
    const std::string savepoint = "_savepoint=ZEL,DOC=id-123,BACKUP=TOP,STAMP=20240101T120000";
    QUARRY_OK(host.CopySnapshot("main", savepoint, false));
    EXPECT_TRUE(host.CopySnapshot("main", savepoint, false).Is(eErrorDesign, ErrorCode::DuplicateName));
    QUARRY_OK(host.CopySnapshot("main", savepoint, true));
    QUARRY_OK(host.CopySnapshot("main", "second", false));
    ListT<SnapshotInfo> list;
    QUARRY_OK(host.GetListSnapshots(list));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name.str(), "main");
    EXPECT_EQ(list[1].name.str(), savepoint);
    EXPECT_EQ(list[2].name.str(), "second");

    ContainerT<const ISnapshot> second;
    QUARRY_OK(host.GetSnapshotByName(second, "second"));
    {
        // While this lock is held the snapshot counts as busy, so removing or renaming it is
        // refused. The lock ends with the braces.
        MutableContainerT<ISnapshot> busy = lock(second);
        EXPECT_TRUE(host.RemoveSnapshot("second").Is(eErrorDesign, ErrorCode::SnapshotBusy));
        EXPECT_TRUE(host.RenameSnapshot("second", "x").Is(eErrorDesign, ErrorCode::SnapshotBusy));
    }
    QUARRY_OK(host.RenameSnapshot(savepoint, "renamed"));
    QUARRY_OK(host.RemoveSnapshot("second"));
    // Removing the snapshot also makes the container held for it invalid, and a second removal or
    // lookup gives NoSuchSnapshot.
    EXPECT_FALSE(second.IsValid());
    EXPECT_TRUE(host.GetSnapshotByName(second, "second").Is(eErrorDesign, ErrorCode::NoSuchSnapshot));
    EXPECT_TRUE(host.RemoveSnapshot("second").Is(eErrorDesign, ErrorCode::NoSuchSnapshot));
    reopen();
    QUARRY_OK(host.GetListSnapshots(list));
    // After the reopen two snapshots remain, and the renamed savepoint keeps its place after main.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].name.str(), "renamed");
}

// --- refused files ---

namespace {

// Runs SQL statements straight on the file with SQLite, skipping the design layer. sqlite3_open
// creates the file when it is missing, which is how the other_database cases make theirs. The
// error text is copied before it is freed, and the ASSERT ends only this helper, not its caller.
void sql(const std::string& file, const std::string& statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &err);
    const std::string msg = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << msg;
}

// One kind of bad file. name becomes both the file name and the test name.
struct RefusedCase {
    const char* name;
    // Expected error code of a read-write open, which is also used for a read-only open when
    // readOnlyCode is -1.
    std::int32_t code; // of a read-write open
    // Makes the file at `path`; `design` is a closed, valid design file to start from.
    std::function<void(const std::string& path, const std::string& design)> make;
    std::int32_t readOnlyCode = -1; // of a read-only open when it differs; 0: the file opens
};

// Copies with overwrite, so make may run on a path that already holds a file.
void copyFile(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

// A design whose writer stopped without closing: the file in log mode, with its log (and its index, when `withIndex`)
// as the writer left them, and one row damaged in the log only. Without the index a refused open must not make one.
void stoppedWriterWithDamagedRow(const std::string& p, bool withIndex) {
    // The three files are copied while the writer is still open, so the copy shows a design whose
    // writer never closed. The live design is then closed and all its side files removed. When
    // withIndex is false the -shm file is not copied.
    const std::string live = p + ".live";
    QRYPI writer;
    must(writer.CreateQRY(inFile("stopped", live)));
    buildFixture(writer);
    for (const char* suffix : {"", "-wal", "-shm"})
        if (withIndex || std::string(suffix) != "-shm")
            copyFile(live + suffix, p + suffix);
    must(writer.CloseQRY());
    for (const char* suffix : {"", "-wal", "-shm", "-writer", "-journal", "-writer-journal"})
        std::filesystem::remove(live + suffix);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    int on = 1;
    // Stops the close from checkpointing the log into the main file and keeps the -wal file after
    // the close. The damaged links value is therefore only in the log, and the main file keeps the
    // good row.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, &on);
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &on);
    const int rc = sqlite3_exec(db,
                                "UPDATE quarry_record SET links=x'0102030405' WHERE idx = "
                                "(SELECT idx FROM quarry_record WHERE links IS NOT NULL LIMIT 1);",
                                nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK);
    ASSERT_TRUE(std::filesystem::exists(p + "-wal"));
    // Opening the copy with SQLite in log mode makes a new -shm file, so it is removed here to
    // leave the copy without its index.
    if (!withIndex)
        std::filesystem::remove(p + "-shm");
}

// Adds or removes the write bit for owner, group and others on a file or folder. The loop in the
// refused-file test adds it back at the end of each pass.
void setWritable(const std::filesystem::path& p, bool writable) {
    using std::filesystem::perms;
    std::filesystem::permissions(p, perms::owner_write | perms::group_write | perms::others_write,
                                 writable ? std::filesystem::perm_options::add : std::filesystem::perm_options::remove);
}

// Cases whose make ignores the design argument build their file from nothing; the others start
// from a copy of the valid design.
const RefusedCase refusedCases[] = {
    {"text", ErrorCode::NotADesign,
     [](const std::string& p, const std::string&) { std::ofstream(p) << "not a design"; }},
    {"random_bytes", ErrorCode::NotADesign,
     [](const std::string& p, const std::string&) {
         std::ofstream out(p, std::ios::binary);
         // A linear congruential generator with a fixed seed, so each run writes the same 16384
         // bytes, taking the top 8 bits of each step.
         std::uint32_t x = 12345;
         for (int i = 0; i < 16384; ++i) {
             x = x * 1664525u + 1013904223u;
             out.put(static_cast<char>(x >> 24));
         }
     }},
    {"empty_file", ErrorCode::NotADesign, [](const std::string& p, const std::string&) { std::ofstream{p}; }},
    {"other_database", ErrorCode::NotADesign,
     [](const std::string& p, const std::string&) {
         sql(p, "CREATE TABLE customers(id INTEGER PRIMARY KEY, name TEXT); INSERT INTO customers VALUES(1,'a');");
     }},
    {"other_database_in_log_mode", ErrorCode::NotADesign,
     [](const std::string& p, const std::string&) {
         // The same foreign database, but with its journal mode set to WAL.
         sql(p, "PRAGMA journal_mode=WAL; CREATE TABLE customers(id INTEGER PRIMARY KEY, name TEXT); "
                "INSERT INTO customers VALUES(1,'a');");
     }},
    {"stopped_writer_with_a_damaged_row", ErrorCode::Damaged,
     [](const std::string& p, const std::string&) { stoppedWriterWithDamagedRow(p, true); }},
    {"stopped_writer_without_its_index", ErrorCode::Damaged,
     [](const std::string& p, const std::string&) { stoppedWriterWithDamagedRow(p, false); }},
    {"read_only_file", ErrorCode::ReadOnly,
     [](const std::string& p, const std::string& d) {
         // readOnlyCode 0: a read-only open of a file without write permission succeeds, while a
         // read-write open gives ReadOnly.
         copyFile(d, p);
         setWritable(p, false);
     },
     0},
    {"read_only_folder", ErrorCode::ReadOnly,
     [](const std::string& p, const std::string& d) {
         // Here the folder loses its write permission instead of the file, with the same expected
         // codes.
         copyFile(d, p);
         setWritable(std::filesystem::path(p).parent_path(), false);
     },
     0},
    {"other_format_marker", ErrorCode::NotADesign,
     [](const std::string& p, const std::string& d) {
         copyFile(d, p);
         sql(p, "UPDATE quarry_meta SET value='spreadsheet' WHERE key='format';");
     }},
    {"newer_version", ErrorCode::NewerFormat,
     [](const std::string& p, const std::string& d) {
         copyFile(d, p);
         // A version of '2' counts as a newer format, while a version that is not a number, as in
         // the next case, counts as damage.
         sql(p, "UPDATE quarry_meta SET value='2' WHERE key='version';");
     }},
    {"unreadable_version", ErrorCode::Damaged,
     [](const std::string& p, const std::string& d) {
         copyFile(d, p);
         sql(p, "UPDATE quarry_meta SET value='one' WHERE key='version';");
     }},
    {"missing_header_row", ErrorCode::Damaged,
     [](const std::string& p, const std::string& d) {
         copyFile(d, p);
         sql(p, "DELETE FROM quarry_meta WHERE key='gindex';");
     }},
    {"missing_table", ErrorCode::Damaged,
     [](const std::string& p, const std::string& d) {
         copyFile(d, p);
         sql(p, "DROP TABLE quarry_attr;");
     }},
    {"cut_connection_list", ErrorCode::Damaged,
     [](const std::string& p, const std::string& d) {
         copyFile(d, p);
         sql(p, "UPDATE quarry_record SET links=x'0102030405' WHERE links IS NOT NULL;");
     }},
    {"dangling_owner", ErrorCode::Damaged,
     [](const std::string& p, const std::string& d) {
         copyFile(d, p);
         sql(p, "UPDATE quarry_record SET owner=12345 WHERE owner<>0;");
     }},
    {"unknown_attribute_kind", ErrorCode::Damaged,
     [](const std::string& p, const std::string& d) {
         copyFile(d, p);
         sql(p, "UPDATE quarry_attr SET kind=7;");
     }},
    {"unknown_record_type", ErrorCode::Damaged,
     [](const std::string& p, const std::string& d) {
         copyFile(d, p);
         // Copies one row under idx plus 3 and the name x, then gives it an index whose top byte
         // is 99, a record type the reader does not know.
         sql(p, "INSERT INTO quarry_record SELECT snap, idx + 3, 0, 0, 'x', 0, 0, 1, 0, NULL, NULL "
                "FROM quarry_record LIMIT 1; UPDATE quarry_record SET idx = (99 << 56) + 1 WHERE name='x';");
     }},
    {"group_owning_itself", ErrorCode::Damaged,
     [](const std::string& p, const std::string& d) {
         copyFile(d, p);
         // Each record whose type byte is 69 gets its own index as its ref.
         sql(p, "UPDATE quarry_record SET ref = idx WHERE (idx >> 56) = 69;");
     }},
    {"definition_inside_its_own_block", ErrorCode::Damaged,
     [](const std::string& p, const std::string& d) {
         copyFile(d, p);
         // LEAF's child block becomes TOP, which holds M1 (MID), whose block holds L1 and L2 (LEAF).
         sql(p, "UPDATE quarry_record SET ref = (SELECT idx FROM quarry_record WHERE name = CAST('TOP' AS BLOB)) "
                "WHERE name = CAST('LEAF' AS BLOB) AND (idx >> 56) = 7;");
     }},
    {"truncated", ErrorCode::Damaged,
     [](const std::string& p, const std::string& d) {
         copyFile(d, p);
         // Keeps only the first half of the file; makeDesign makes the design large enough for
         // this cut to fall among the records.
         std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2);
     }},
};

class RefusedFiles : public ::testing::TestWithParam<RefusedCase> {};

// A valid design large enough that its records fill many pages.
std::string makeDesign(const TempDir& dir) {
    // Adds 3000 nets in one transaction after decorate so the records fill many pages. The design
    // is closed before it is returned, so every case copies a closed file.
    const std::string design = dir.file("valid.qdb");
    QRYPI host;
    must(host.CreateQRY(inFile("valid", design)));
    Fixture f = buildFixture(host);
    decorate(f);
    MutableContainerT<IBlock> top = lock(f.block("TOP"));
    must(f.snap->BeginTransaction());
    for (int i = 0; i < 3000; ++i) {
        MutableContainerT<INet> n;
        must(top->AddNet(n, "BULK" + std::to_string(i), {eNetSignal}));
    }
    must(f.snap->CommitTransaction());
    top.Release();
    must(host.CloseQRY());
    return design;
}

// Every name in the folder, to show that a refused open leaves no file beside the design.
std::set<std::string> listing(const std::filesystem::path& folder) {
    // Names only the direct entries of the folder, with no recursion.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

// One valid design serves both passes. Each pass makes its bad file in its own folder, ro or rw,
// so a read-only folder or side files left by one pass do not touch the other. For example
// read_only_file expects 0 in the read-only pass, because its readOnlyCode is 0, and ReadOnly in
// the read-write pass; text expects NotADesign in both, because its readOnlyCode stays -1.
TEST_P(RefusedFiles, OpeningFailsClearlyAndTheFileIsLeftAlone) {
    TempDir dir;
    const std::string design = makeDesign(dir);
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "read-write");
        const std::filesystem::path folder = dir.path() / (readOnly ? "ro" : "rw");
        std::filesystem::create_directories(folder);
        const std::string file = (folder / (std::string(GetParam().name) + ".qdb")).string();
        GetParam().make(file, design);
        const std::int32_t expected =
            readOnly && GetParam().readOnlyCode >= 0 ? GetParam().readOnlyCode : GetParam().code;
#ifdef _WIN32
        // On Windows a folder's read-only mark keeps no file out: only a real refusal counts there.
        if (!readOnly && std::string(GetParam().name) == "read_only_folder" && std::ofstream(folder / "probe")) {
            std::filesystem::remove(folder / "probe");
            GTEST_LOG_(INFO) << "this process may write in read-only folders; the read-write case is left out";
            setWritable(folder, true);
            continue;
        }
#endif
        // Bytes of the file and its log, and the folder listing, are taken before the open so that
        // the checks after it can compare.
        const std::string bytes = fileBytes(file);
        const std::string log = fileBytes(file + "-wal");
        const std::set<std::string> names = listing(folder);
        {
            // The client is destroyed at the closing brace, before the files and the folder are
            // checked.
            QRYPI client;
            ProjectData data = existing(file);
            data.readOnly = readOnly;
            const Result r = client.OpenQRY(data);
            if (expected == 0) {
                EXPECT_QUARRY_OK(r);
                if (r) {
                    EXPECT_QUARRY_OK(client.CloseQRY());
                }
            } else {
                EXPECT_TRUE(r.Is(eErrorDesign, expected))
                    << "category " << r.GetCategory() << " code " << r.GetCode() << ": " << r.GetMessage();
                EXPECT_FALSE(r.GetMessage().empty());
                EXPECT_FALSE(client.IsAttached());
                // Copies of the valid design carry its name valid, so a refused open must not have
                // left a design of that name listed as open.
                EXPECT_FALSE(client.IsOpenQRY("valid"));
                // The client is still usable.
                EXPECT_QUARRY_OK(client.OpenQRY(existing(design)));
            }
        }
        EXPECT_TRUE(fileBytes(file) == bytes) << "a refused file is never written";
        EXPECT_TRUE(fileBytes(file + "-wal") == log) << "a log beside a refused file stays as it was";
        EXPECT_EQ(listing(folder), names) << "a refused open leaves nothing beside the file";
        // Restores write permission on both the folder and the file after every pass, which undoes
        // the read-only cases.
        setWritable(folder, true);
        setWritable(file, true);
    }
}

// Each instance is named after its case, so a failure shows which kind of file was involved.
INSTANTIATE_TEST_SUITE_P(EveryKindOfBadFile, RefusedFiles, ::testing::ValuesIn(refusedCases),
                         [](const ::testing::TestParamInfo<RefusedCase>& i) { return std::string(i.param.name); });

// --- contradictory designs ---

namespace {

// The index of the record of that name and type (the top byte of its index), as SQL.
std::string rec(const char* name, int type) {
    return std::string("(SELECT idx FROM quarry_record WHERE name = CAST('") + name +
           "' AS BLOB) AND (idx >> 56) = " + std::to_string(type) + ")";
}
// Like rec, for a pin: a record of type 10 with the pin's name whose owner is the instance record
// of type 8, so pin A of R9 and pin A of another instance stay apart.
std::string pinOf(const char* instance, const char* pin) {
    return std::string("(SELECT idx FROM quarry_record WHERE name = CAST('") + pin +
           "' AS BLOB) AND (idx >> 56) = 10 AND owner = " + rec(instance, 8) + ")";
}

struct ContradictionCase {
    const char* name;
    std::string sql;      // turns the valid design into the contradictory one
    // Expected to appear inside the Damaged message, which names the record and the broken rule.
    const char* fragment; // of the message, which names the record and the broken rule
};

// Each SQL edit breaks exactly one rule between records while leaving every single row readable.
// The default-configuration case copies a type 20 row under an index raised by 100 << 32, so the
// copy gets an index of its own.
const ContradictionCase contradictions[] = {
    {"pin_on_a_net_of_another_block",
     "UPDATE quarry_record SET links = (SELECT links FROM quarry_record WHERE idx = " + pinOf("R9", "A") +
         ") WHERE idx = " + pinOf("U1", "P3") + ";",
     "is connected to the net 0x"},
    {"instance_missing_a_pin_of_its_definition", "DELETE FROM quarry_record WHERE idx = " + pinOf("U1", "P3") + ";",
     "lacks the pin P3"},
    {"two_blocks_of_one_name",
     "UPDATE quarry_record SET name = CAST('TOP' AS BLOB) WHERE idx = " + rec("MIDBLK", 5) + ";",
     "has the name TOP of another block"},
    {"two_definitions_of_one_name_in_a_partition",
     "UPDATE quarry_record SET name = CAST('MID' AS BLOB) WHERE idx = " + rec("LEAF", 7) + ";",
     "has the name MID of another definition"},
    {"two_default_configurations_of_a_block",
     "INSERT INTO quarry_record SELECT snap, idx + (100 << 32), owner, ref, name, types, num, width, flags, links, "
     "extra FROM quarry_record WHERE (idx >> 56) = 20 LIMIT 1;",
     "is a second default configuration"},
    {"net_owned_by_a_definition",
     "UPDATE quarry_record SET owner = " + rec("RES", 7) + " WHERE idx = " + rec("MN", 12) + ";", "lies in no block"},
    {"pin_owned_by_a_net",
     "UPDATE quarry_record SET owner = " + rec("N3", 12) + " WHERE idx = " + pinOf("U1", "P4") + ";",
     "belongs to no component"},
    {"pair_partner_in_another_block_not_paired_back",
     "UPDATE quarry_record SET ref = " + rec("N3", 12) + " WHERE idx = " + rec("MN", 12) + ";",
     "which is no partner of it"},
    {"bus_holding_a_net_of_another_block",
     "UPDATE quarry_record SET links = (SELECT links FROM quarry_record WHERE idx = " + pinOf("R9", "A") +
         ") WHERE idx = " + rec("D", 13) + ";",
     "which lies in another block"},
};

class ContradictoryDesigns : public ::testing::TestWithParam<ContradictionCase> {};

} // namespace

// The valid design is built and closed in its own scope. Its -writer side file is removed before
// the SQL edit, so the final check shows that neither a read-only nor a read-write open of the
// damaged file makes a new one. Both opens must give Damaged with the fragment, and the bytes must
// stay as they were.
TEST_P(ContradictoryDesigns, AreRefusedAsDamagedNamingTheRecordAndLeftAlone) {
    TempDir dir;
    const std::string file = dir.file("design.qdb");
    {
        QRYPI host;
        must(host.CreateQRY(inFile("valid", file)));
        Fixture f = buildFixture(host);
        decorate(f);
        must(host.CloseQRY());
    }
    std::filesystem::remove(file + "-writer");
    sql(file, GetParam().sql);
    const std::string bytes = fileBytes(file);
    for (const bool readOnly : {true, false}) {
        QRYPI client;
        ProjectData data = existing(file);
        data.readOnly = readOnly;
        const Result r = client.OpenQRY(data);
        EXPECT_TRUE(r.Is(eErrorDesign, ErrorCode::Damaged))
            << (readOnly ? "read-only: " : "read-write: ") << r.GetMessage();
        EXPECT_NE(r.GetMessage().find(GetParam().fragment), std::string::npos) << r.GetMessage();
        EXPECT_TRUE(fileBytes(file) == bytes);
    }
    EXPECT_FALSE(std::filesystem::exists(file + "-writer"));
}

INSTANTIATE_TEST_SUITE_P(EveryBrokenRule, ContradictoryDesigns, ::testing::ValuesIn(contradictions),
                         [](const ::testing::TestParamInfo<ContradictionCase>& i) {
                             return std::string(i.param.name);
                         });

// --- the stored format ---

// A design stored by the first format version stays readable: the file under tests/data/quarry was written once
// by buildFixture and decorate; its dump is kept beside it. Set QUARRY_WRITE_GOLDEN=1 to write both anew.
TEST(StoredFormat, AFirstVersionDesignFileReadsAsItWasWritten) {
    // Fails at once without NOL_TEST_DATA, since both kept files lie under that folder.
    const char* dataDir = std::getenv("NOL_TEST_DATA");
    ASSERT_NE(dataDir, nullptr) << "NOL_TEST_DATA names the test data folder";
    const std::string golden = std::string(dataDir) + "/quarry/fixture-v1.qdb";
    const std::string goldenDump = std::string(dataDir) + "/quarry/fixture-v1.txt";
    TempDir dir;
    const std::string work = dir.file("fixture-v1.qdb");
    // Only when QUARRY_WRITE_GOLDEN is exactly 1: builds and decorates a design, dumps it, closes
    // it, then copies the closed file over the kept one and writes the dump beside it. The read
    // below then checks what was just written.
    if (const char* write = std::getenv("QUARRY_WRITE_GOLDEN"); write && std::string(write) == "1") {
        QRYPI host;
        QUARRY_OK(host.CreateQRY(inFile("fixture", work)));
        Fixture f = buildFixture(host);
        decorate(f);
        const std::string text = dump(f.snap);
        QUARRY_OK(host.CloseQRY());
        std::filesystem::create_directories(std::string(dataDir) + "/quarry");
        std::filesystem::copy_file(work, golden, std::filesystem::copy_options::overwrite_existing);
        std::ofstream(goldenDump, std::ios::binary) << text;
        std::filesystem::remove(work);
    }
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden;
    // Opens a copy in the temporary folder, so the open never changes the kept file; copy_file
    // without options fails if the copy already exists.
    std::filesystem::copy_file(golden, work);
    QRYPI host;
    QUARRY_OK(host.OpenQRY(existing(work)));
    ContainerT<const ISnapshot> s;
    QUARRY_OK(host.GetSnapshotByName(s, "main"));
    EXPECT_EQ(dump(s), fileBytes(goldenDump));
}

} // namespace NOL::TEST::PersistenceTest
