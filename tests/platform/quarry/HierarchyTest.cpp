/*
 * Checks how TOP's default configuration in the three-level fixture resolves hierarchy paths, and
 * the component and pin occurrences found on them. A path is resolved from a top-down list of
 * instance indexes. An occurrence comes from a path plus an index inside the block the path ends
 * in, and has its own index of type eObjectCompOccurrence. The tests cover path order, rejection
 * of wrong index lists, per-occurrence attributes, keeping occurrences across a reopen, and
 * removal with their instance, including inside transactions that roll back or commit. Other tests
 * cover lapsing when a definition's child block changes, array members, and definitions on paths.
 * rowsOf reads the closed database file through SQLite to see which occurrences were stored.
 */
#include "tests/platform/quarry/QuarryFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace NOL::TEST::HierarchyTest {

using namespace Quarry;
using namespace QuarryTest;

namespace {

// The three-level fixture: TOP holds M1 (MID -> MIDBLK), which holds L1 and L2 (LEAF -> LEAFBLK), which holds R9.
class Hierarchy : public ::testing::Test {
protected:
    // The design is file-backed and its path is kept, so tests can close it and reopen it. top is
    // the configuration that the helpers resolve paths on.
    void SetUp() override {
        path = dir.file("hier.qdb");
        QUARRY_OK(host.CreateQRY(inFile("hier", path)));
        f = buildFixture(host);
        QUARRY_OK(f.snap->GetDefaultConfig(top, "TOP"));
    }
    // Turns fixture names into indexes in the order given, outermost instance first, and resolves
    // them on top. A failure is recorded as a non-fatal expectation, and p is returned as is.
    ContainerT<const IPath> pathOf(std::initializer_list<const char*> instances) {
        ListT<Index> l;
        for (const char* i : instances)
            l.Add(f[i]);
        ContainerT<const IPath> p;
        const Result r = top->GetPathByHierarchyIndexes(p, l);
        EXPECT_TRUE(r) << r.GetMessage();
        return p;
    }
    // The occurrence of LEAFBLK/R9 on the given path; for example, {"TOP/M1", "MIDBLK/L1"} gives
    // R9 as placed under TOP\M1\L1.
    ContainerT<const IComp> r9On(std::initializer_list<const char*> instances) {
        ContainerT<const IComp> occ;
        const Result r = pathOf(instances)->GetCompInPath(occ, f["LEAFBLK/R9"]);
        EXPECT_TRUE(r) << r.GetMessage();
        return occ;
    }

    TempDir dir;
    std::string path;
    QRYPI host;
    Fixture f;
    ContainerT<const IConfig> top;
};

} // namespace

TEST_F(Hierarchy, TheConfigurationListsEveryPathDepthFirst) {
    IteratorT<const IPath> paths;
    QUARRY_OK(top->GetIterPaths(paths));
    std::vector<std::string> names;
    for (auto p : paths) {
        String name;
        QUARRY_OK(p->GetHierarchicalName(name, "\\"));
        names.push_back(name.str());
    }
    // Depth-first: the root path TOP comes first, then M1, then each LEAF instance under it in
    // order.
    EXPECT_EQ(names, (std::vector<std::string>{"TOP", "TOP\\M1", "TOP\\M1\\L1", "TOP\\M1\\L2"}));
    ListT<Index> indexes;
    // Path 2 is TOP\M1\L1. Its index list holds only the instances M1 and L1, not TOP, and the
    // block it ends in is LEAFBLK.
    QUARRY_OK(paths.GetAt(2)->GetListHierarchyIndexes(indexes));
    EXPECT_EQ(indexes, (ListT<Index>{f["TOP/M1"], f["MIDBLK/L1"]}));
    ContainerT<const IBlock> end;
    QUARRY_OK(paths.GetAt(2)->GetBlock(end));
    EXPECT_EQ(indexOf(end), f["LEAFBLK"]);
    Index block;
    // The configuration's own block is the root of every path, here TOP.
    QUARRY_OK(top->GetBlockIndex(block));
    EXPECT_EQ(block, f["TOP"]);
}

TEST_F(Hierarchy, IndexesThatAreNoPathOfTheConfigurationDoNotResolve) {
    const std::vector<ListT<Index>> wrong = {
        {f["MIDBLK/L1"]},               // not placed on TOP
        {f["MIDBLK/L1"], f["TOP/M1"]},  // upside down
        {f["TOP/R1"]},                  // R1 has no child block
        {f["TOP/M1"], f["LEAFBLK/R9"]}, // R9 is not in MIDBLK
        {f["TOP/N1"]},                  // not an instance
    };
    for (const ListT<Index>& l : wrong) {
        ContainerT<const IPath> p;
        const Result r = top->GetPathByHierarchyIndexes(p, l);
        // Each wrong list must fail with PathUnresolved and leave p unset.
        EXPECT_TRUE(r.Is(eErrorDesign, ErrorCode::PathUnresolved)) << r.GetMessage();
        EXPECT_FALSE(p.IsValid());
    }
}

TEST_F(Hierarchy, InstancesLieOnThePathsLeadingToTheirBlock) {
    ContainerT<const IComp> occ;
    // R9 sits in LEAFBLK, but TOP\M1 ends in MIDBLK, so R9 is not on that path. L1, which lives in
    // MIDBLK, is.
    EXPECT_TRUE(pathOf({"TOP/M1"})->GetCompInPath(occ, f["LEAFBLK/R9"]).Is(eErrorDesign, ErrorCode::NotOnPath));
    QUARRY_OK(pathOf({"TOP/M1"})->GetCompInPath(occ, f["MIDBLK/L1"]));
    Index inst, def;
    // The occurrence reports the instance it stands for, that instance's definition LEAF, and the
    // instance's label.
    QUARRY_OK(occ->GetInstanceIndex(inst));
    EXPECT_EQ(inst, f["MIDBLK/L1"]);
    QUARRY_OK(occ->GetDefinitionIndex(def));
    EXPECT_EQ(def, f["LEAF"]);
    String label;
    QUARRY_OK(occ->GetLabel(label));
    EXPECT_EQ(label.str(), "L1");
    // The same occurrence each time it is asked for.
    ContainerT<const IComp> again;
    QUARRY_OK(pathOf({"TOP/M1"})->GetCompInPath(again, f["MIDBLK/L1"]));
    // The second lookup yields the same index, so occurrences are found again rather than made on
    // each request.
    EXPECT_EQ(indexOf(again), indexOf(occ));
    EXPECT_EQ(indexOf(occ).GetType(), eObjectCompOccurrence);
    ContainerT<const IComp> viaUid;
    // The UID manager resolves an occurrence index like any other object index.
    QUARRY_OK(f.uid.GetComp(viaUid, indexOf(occ)));
    QUARRY_OK(viaUid->GetInstanceIndex(inst));
    EXPECT_EQ(inst, f["MIDBLK/L1"]);
}

TEST_F(Hierarchy, EachOccurrenceCarriesItsOwnAttributes) {
    ContainerT<const IComp> underL1 = r9On({"TOP/M1", "MIDBLK/L1"});
    ContainerT<const IComp> underL2 = r9On({"TOP/M1", "MIDBLK/L2"});
    // R9 placed under L1 and under L2 are two distinct occurrences.
    EXPECT_NE(indexOf(underL1), indexOf(underL2));
    QUARRY_OK(lock(underL1)->SetAttribute("VALUE", "10k", eAttrOccurrence));
    QUARRY_OK(lock(underL2)->SetAttribute("VALUE", "22k", eAttrOccurrence));
    String v;
    QUARRY_OK(r9On({"TOP/M1", "MIDBLK/L1"})->GetAttribute("VALUE", v, eAttrOccurrence));
    EXPECT_EQ(v.str(), "10k");
    QUARRY_OK(r9On({"TOP/M1", "MIDBLK/L2"})->GetAttribute("VALUE", v, eAttrOccurrence));
    EXPECT_EQ(v.str(), "22k");
    // The instance itself gains no VALUE from its occurrences. Giving it an occurrence-type
    // attribute directly is refused with BadValue.
    EXPECT_FALSE(f.comp("LEAFBLK/R9")->GetAttribute("VALUE", v));
    EXPECT_TRUE(
        lock(f.comp("LEAFBLK/R9"))->SetAttribute("VALUE", "x", eAttrOccurrence).Is(eErrorDesign, ErrorCode::BadValue));

    ContainerT<const IPin> pinOcc;
    // Pin occurrences work like component occurrences: they are looked up on a path by the pin's
    // index inside the end block.
    QUARRY_OK(pathOf({"TOP/M1", "MIDBLK/L2"})->GetPinInPath(pinOcc, f["LEAFBLK/R9.A"]));
    QUARRY_OK(lock(pinOcc)->SetAttribute("PINVALUE", "3", eAttrOccurrence));
    ListT<Index> nets;
    QUARRY_OK(pinOcc->GetListNetsConnected(nets));
    // The pin occurrence's connections come from its pin, LEAFBLK/R9.A on LEAFBLK/LN.
    EXPECT_EQ(nets, (ListT<Index>{f["LEAFBLK/LN"]})) << "a pin occurrence reads its pin's connections";
}

TEST_F(Hierarchy, OccurrenceAttributesSurviveAReopen) {
    QUARRY_OK(lock(r9On({"TOP/M1", "MIDBLK/L2"}))->SetAttribute("VALUE", "22k", eAttrOccurrence));
    const Index occ = indexOf(r9On({"TOP/M1", "MIDBLK/L2"}));
    const std::string before = dump(f.snap);
    QUARRY_OK(host.CloseQRY());
    QRYPI again;
    QUARRY_OK(again.OpenQRY(existing(path)));
    // findFixture maps the fixture names onto the reopened design, so g[...] gives the stored
    // indexes.
    Fixture g = findFixture(again);
    EXPECT_EQ(dump(g.snap), before);
    ContainerT<const IConfig> cfg;
    QUARRY_OK(g.snap->GetDefaultConfig(cfg, "TOP"));
    ContainerT<const IPath> p;
    QUARRY_OK(cfg->GetPathByHierarchyIndexes(p, {g["TOP/M1"], g["MIDBLK/L2"]}));
    ContainerT<const IComp> c;
    QUARRY_OK(p->GetCompInPath(c, g["LEAFBLK/R9"]));
    // A stored occurrence keeps its index across the reopen.
    EXPECT_EQ(indexOf(c), occ) << "a stored occurrence keeps its index";
}

TEST_F(Hierarchy, RemovingAnInstanceOfThePathRemovesItsOccurrences) {
    ContainerT<const IComp> occ = r9On({"TOP/M1", "MIDBLK/L1"});
    QUARRY_OK(lock(occ)->SetAttribute("VALUE", "10k", eAttrOccurrence));
    ContainerT<const IPath> p = pathOf({"TOP/M1", "MIDBLK/L1"});
    // Removing L1 from MIDBLK invalidates the path through it and every occurrence on that path;
    // the occurrence under L2 is untouched.
    QUARRY_OK(lock(f.block("MIDBLK"))->RemoveComp(f["MIDBLK/L1"]));
    EXPECT_FALSE(occ.IsValid());
    EXPECT_FALSE(p.IsValid());
    EXPECT_TRUE(r9On({"TOP/M1", "MIDBLK/L2"}).IsValid());
    const std::string after = dump(f.snap);
    // The occurrence attribute's value is gone from the snapshot.
    EXPECT_EQ(after.find("10k"), std::string::npos);
    QUARRY_OK(host.CloseQRY());
    QRYPI again;
    QUARRY_OK(again.OpenQRY(existing(path)));
    ContainerT<const ISnapshot> s;
    QUARRY_OK(again.GetSnapshotByName(s, "main"));
    // The reopened file matches the dump taken after the removal.
    EXPECT_EQ(dump(s), after) << "the stored occurrence left the file with its instance";
}

// Rows of the file for one record: its own and its attributes'.
int rowsOf(const std::string& file, const Index& record) {
    // Opens the file read-only and returns -1 if it cannot be opened.
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return -1;
    int rows = 0;
    for (const char* sql :
         {"SELECT count(*) FROM quarry_record WHERE idx = ?", "SELECT count(*) FROM quarry_attr WHERE idx = ?"}) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        // Binds the record's numeric index to each count query; quarry_record and quarry_attr are
        // queried in turn and their counts summed.
        sqlite3_bind_int64(st, 1, static_cast<sqlite3_int64>(record.GetValue()));
        if (sqlite3_step(st) == SQLITE_ROW)
            rows += sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

// Occurrences only read have no row; those given attributes have one. A removal rolled back brings them all back
// under their own indexes, and the removal committed leaves none of them in the file, stored or not.
TEST_F(Hierarchy, OccurrencesRemovedWithTheirPathLeaveTheFileWhetherStoredOrNot) {
    // readOnly is only read and stored is given an attribute. kept, on the L2 path that survives,
    // is also only read.
    const Index readOnly = indexOf(r9On({"TOP/M1", "MIDBLK/L1"}));
    ContainerT<const IPin> pin;
    QUARRY_OK(pathOf({"TOP/M1", "MIDBLK/L1"})->GetPinInPath(pin, f["LEAFBLK/R9.A"]));
    QUARRY_OK(lock(pin)->SetAttribute("SWAP", "1", eAttrOccurrence));
    const Index stored = indexOf(pin);
    const Index kept = indexOf(r9On({"TOP/M1", "MIDBLK/L2"}));

    // First pass: the removal is rolled back. Second pass: the same removal is committed.
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "rolled back");
        QUARRY_OK(f.snap->BeginTransaction());
        // Touched in the removing transaction: its image is taken before the removal.
        QUARRY_OK(lock(r9On({"TOP/M1", "MIDBLK/L1"}))->SetAttribute("VALUE", "10k", eAttrOccurrence));
        QUARRY_OK(lock(f.block("MIDBLK"))->RemoveComp(f["MIDBLK/L1"]));
        // Removing L1 does not change the index of the occurrence under L2.
        EXPECT_EQ(indexOf(r9On({"TOP/M1", "MIDBLK/L2"})), kept);
        if (!commit) {
            QUARRY_OK(f.snap->RollbackTransaction());
            // After rollback, the read-only occurrence and the stored pin occurrence return under
            // their old indexes, and the pin keeps its SWAP attribute.
            EXPECT_EQ(indexOf(r9On({"TOP/M1", "MIDBLK/L1"})), readOnly) << "found again, not made anew";
            QUARRY_OK(pathOf({"TOP/M1", "MIDBLK/L1"})->GetPinInPath(pin, f["LEAFBLK/R9.A"]));
            EXPECT_EQ(indexOf(pin), stored);
            String v;
            QUARRY_OK(pin->GetAttribute("SWAP", v, eAttrOccurrence));
            EXPECT_EQ(v.str(), "1");
        } else {
            QUARRY_OK(f.snap->CommitTransaction());
        }
    }
    const std::string after = dump(f.snap);
    QUARRY_OK(host.CloseQRY());
    // Checked after close, so the counts come from the committed file.
    EXPECT_EQ(rowsOf(path, readOnly), 0);
    EXPECT_EQ(rowsOf(path, stored), 0) << "the stored occurrence and its attribute left the file";
    EXPECT_EQ(rowsOf(path, kept), 0) << "an occurrence only read is never written";
    // R9 itself must have rows, so the zero counts above cannot come from a read that found
    // nothing or failed with -1.
    EXPECT_GE(rowsOf(path, f["LEAFBLK/R9"]), 1) << "the check reads the file";
    QRYPI again;
    QUARRY_OK(again.OpenQRY(existing(path)));
    ContainerT<const ISnapshot> s;
    QUARRY_OK(again.GetSnapshotByName(s, "main"));
    EXPECT_EQ(dump(s), after);
}

// An object's occurrences on several paths are kept apart whichever was made first and whichever path goes:
// the others keep their indexes, and a rollback finds every one again under its own.
TEST_F(Hierarchy, AnObjectsOccurrencesOnOtherPathsOutliveTheOneRemoved) {
    // Which instance's occurrences are made first, which second, and which instance is removed.
    struct Row {
        const char* madeFirst;
        const char* madeSecond;
        const char* removed;
    };
    // All four combinations of creation order and removed instance.
    for (const Row& row : {Row{"MIDBLK/L1", "MIDBLK/L2", "MIDBLK/L1"}, Row{"MIDBLK/L1", "MIDBLK/L2", "MIDBLK/L2"},
                           Row{"MIDBLK/L2", "MIDBLK/L1", "MIDBLK/L1"}, Row{"MIDBLK/L2", "MIDBLK/L1", "MIDBLK/L2"}}) {
        SCOPED_TRACE(std::string(row.madeFirst) + " first, " + row.removed + " removed");
        QRYPI fresh;
        // Index 8 is the digit after "MIDBLK/L", which gives each row its own in-memory design
        // name, for example "occ12".
        QUARRY_OK(fresh.CreateQRY(inMemory(std::string("occ") + row.madeFirst[8] + row.removed[8])));
        Fixture g = buildFixture(fresh);
        ContainerT<const IConfig> cfg;
        QUARRY_OK(g.snap->GetDefaultConfig(cfg, "TOP"));
        // Resolves TOP\M1\via and reads R9's component and pin occurrence indexes on it, returning
        // the first failure.
        const auto occurrences = [&](const char* via, Index& comp, Index& pin) {
            ContainerT<const IPath> p;
            const Result r = cfg->GetPathByHierarchyIndexes(p, {g["TOP/M1"], g[via]});
            if (!r)
                return r;
            ContainerT<const IComp> c;
            ContainerT<const IPin> q;
            if (const Result rc = p->GetCompInPath(c, g["LEAFBLK/R9"]); !rc)
                return rc;
            if (const Result rq = p->GetPinInPath(q, g["LEAFBLK/R9.A"]); !rq)
                return rq;
            comp = indexOf(c);
            pin = indexOf(q);
            return Result();
        };
        // The instance not removed; kept is one of the row's two pointers, so the pointer
        // comparisons below pick the matching indexes.
        const char* kept = row.removed == std::string(row.madeFirst) ? row.madeSecond : row.madeFirst;
        Index firstComp, firstPin, secondComp, secondPin;
        QUARRY_OK(occurrences(row.madeFirst, firstComp, firstPin));
        QUARRY_OK(occurrences(row.madeSecond, secondComp, secondPin));
        const Index keptComp = kept == row.madeFirst ? firstComp : secondComp;
        const Index keptPin = kept == row.madeFirst ? firstPin : secondPin;
        const Index goneComp = kept == row.madeFirst ? secondComp : firstComp;
        const Index gonePin = kept == row.madeFirst ? secondPin : firstPin;
        EXPECT_NE(firstComp, secondComp);
        EXPECT_NE(firstPin, secondPin);

        QUARRY_OK(g.snap->BeginTransaction());
        QUARRY_OK(lock(g.block("MIDBLK"))->RemoveComp(g[row.removed]));
        Index comp, pin;
        QUARRY_OK(occurrences(kept, comp, pin));
        EXPECT_EQ(comp, keptComp) << "found again, not made anew";
        EXPECT_EQ(pin, keptPin);
        ContainerT<const IComp> gone;
        // Inside the transaction, the removed path's occurrences no longer resolve by index.
        EXPECT_FALSE(g.uid.GetComp(gone, goneComp));
        ContainerT<const IPin> gonePinRead;
        EXPECT_FALSE(g.uid.GetPin(gonePinRead, gonePin));

        // Rollback restores both paths' occurrences under the indexes they had before the removal.
        QUARRY_OK(g.snap->RollbackTransaction());
        QUARRY_OK(occurrences(row.madeFirst, comp, pin));
        EXPECT_EQ(comp, firstComp);
        EXPECT_EQ(pin, firstPin);
        QUARRY_OK(occurrences(row.madeSecond, comp, pin));
        EXPECT_EQ(comp, secondComp);
        EXPECT_EQ(pin, secondPin);
    }
}

TEST_F(Hierarchy, AnOccurrenceLapsesWhenItsPathLeadsElsewhere) {
    ContainerT<const IComp> occ = r9On({"TOP/M1", "MIDBLK/L1"});
    ASSERT_TRUE(occ.IsValid());
    MutableContainerT<IBlock> other;
    QUARRY_OK(lock(f.snap)->AddBlock(other, "OTHER", false));
    // Pointing LEAF at another block means TOP\M1\L1 no longer ends in LEAFBLK, so R9's occurrence
    // lapses. Restoring LEAFBLK makes the same handle valid again.
    QUARRY_OK(lock(f.comp("LEAF"))->SetChildBlock(other));
    EXPECT_FALSE(occ.IsValid());
    QUARRY_OK(lock(f.comp("LEAF"))->SetChildBlock(f.block("LEAFBLK")));
    EXPECT_TRUE(occ.IsValid());
}

TEST_F(Hierarchy, ArraysOnAPathListTheMembersOccurrences) {
    MutableContainerT<IComp> a0, a1;
    MutableContainerT<IBlock> leaf = lock(f.block("LEAFBLK"));
    QUARRY_OK(leaf->AddComp(a0, f.comp("RES"), "RA0"));
    QUARRY_OK(leaf->AddComp(a1, f.comp("RES"), "RA1"));
    // Makes R9 an array over the two new RES instances.
    QUARRY_OK(lock(f.comp("LEAFBLK/R9"))->SetArray({"RA0", "RA1"}));
    ContainerT<const IComp> occ = r9On({"TOP/M1", "MIDBLK/L2"});
    ListT<Index> members;
    // The occurrence lists its members as occurrences on the same path; member 0 stands for RA0.
    QUARRY_OK(occ->GetListArrayedComps(members));
    ASSERT_EQ(members.size(), 2u);
    ContainerT<const IComp> m0;
    QUARRY_OK(f.uid.GetComp(m0, members[0]));
    Index inst;
    QUARRY_OK(m0->GetInstanceIndex(inst));
    EXPECT_EQ(inst, indexOf(a0));
    EXPECT_EQ(members[0].GetType(), eObjectCompOccurrence);
    QUARRY_OK(lock(m0)->SetAttribute("REF", "RA0-on-L2", eAttrOccurrence));
    ListAttribute attrs;
    QUARRY_OK(m0->GetAttributes(attrs));
    // The member occurrence has only the one attribute just set, with occurrence type.
    ASSERT_EQ(attrs.size(), 1u);
    EXPECT_EQ(attrs[0].type, eAttrOccurrence);
}

TEST_F(Hierarchy, DefinitionsOccurOnThePathsThroughTheirChildBlock) {
    ContainerT<const IComp> occ;
    // TOP\M1\L1 passes through L1, an instance of LEAF, so the definition LEAF has an occurrence
    // there that reports LEAF as its definition. On TOP\M1, which ends in MIDBLK, LEAF is not on
    // the path.
    QUARRY_OK(pathOf({"TOP/M1", "MIDBLK/L1"})->GetCompInPath(occ, f["LEAF"]));
    Index def;
    QUARRY_OK(occ->GetDefinitionIndex(def));
    EXPECT_EQ(def, f["LEAF"]);
    EXPECT_TRUE(pathOf({"TOP/M1"})->GetCompInPath(occ, f["LEAF"]).Is(eErrorDesign, ErrorCode::NotOnPath));
}

} // namespace NOL::TEST::HierarchyTest
