/*
 * Tests three things: copying a top-level block from another design database into the open
 * project, importing a symbol that a converter adds to the host snapshot, and checking component
 * definitions against their symbol files. makeSourceFile builds a separate source database on disk
 * for each case. ProjectFixture supplies the target project, its host snapshot and a capturing
 * output whose drained reports the tests inspect. Failures are forced with Quarry's fault
 * injection inside a ScopedFaults scope. Each check looks at the returned flag, the reports, and
 * whether anything was left in the project.
 */
#include "datastore/NOLData.h"
#include "model/NOLDsgnSrcObj.h"
#include "platform/quarry/Quarry.h"
#include "tests/platform/host/TempDir.h"
#include "tests/support/ProjectFixture.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::TEST::ReuseTest {
namespace {

using NOLDATALAYER::CNOLObjectUID;

// A design file holding one top-level block SUB (drawn when asked) with a net S and a port Q on it.
std::string makeSourceFile(const TempDir& dir, const std::string& folder, bool drawn, bool withBlock = true) {
    // Each call gets its own database name from this process-wide counter, so several sources made
    // in one test do not collide.
    static std::atomic<int> counter{0};
    // The write only yields a path under the temporary directory; the empty file is then removed
    // so that CreateQRY starts from a path with no file.
    const std::string location = dir.write(folder + "/src.qdb", "");
    std::filesystem::remove(location);
    Quarry::QRYPI host;
    Quarry::ProjectData project;
    project.location = location;
    project.databaseName = "reuse-source-" + std::to_string(++counter);
    EXPECT_TRUE(host.CreateQRY(project));
    EXPECT_TRUE(host.CreateSnapshot("main"));
    // With withBlock false, snapshot "main" exists but holds no block; that is the case reuseBlock
    // must answer silently.
    if (withBlock) {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        host.GetSnapshotByName(snapshot, "main");
        Quarry::MutableContainerT<Quarry::ISnapshot> writable;
        // The read-only snapshot is locked into a writable container; every edit below goes
        // through it.
        EXPECT_TRUE(Quarry::LockerT<Quarry::ISnapshot>::Lock(snapshot, writable));
        Quarry::MutableContainerT<Quarry::IBlock> block;
        EXPECT_TRUE(writable->AddBlock(block, "SUB", true));
        if (drawn) {
            // Drawn sources carry both the logical and the drawn type, while table sources keep
            // the default, which the first test tells apart through Contains(eBlockDrawn).
            EXPECT_TRUE(block->SetType({Quarry::eBlockLogical, Quarry::eBlockDrawn}));
        }
        Quarry::MutableContainerT<Quarry::INet> net;
        EXPECT_TRUE(block->AddNet(net, "S", Quarry::eNetSignal));
        Quarry::MutableContainerT<Quarry::IPort> port;
        EXPECT_TRUE(block->AddPort(port, "Q", Quarry::ePinOutput));
        // Connecting Q to S gives the copy a connection to rebuild, which is the step the
        // IPort::Connect fault cases break.
        EXPECT_TRUE(port->Connect(*net));
    }
    // The source is closed so the data layer can open the file itself.
    EXPECT_TRUE(host.CloseQRY());
    return location;
}

class ReuseTest : public testing::Test {
protected:
    void SetUp() override { fixture.open(); }
    bool hasBlock(const char* name) const {
        Quarry::ListT<Quarry::BlockInfo> found;
        fixture.hostSnapshot()->FindBlock(name, {}, found);
        // An empty result list means no block of that name, which is how failed reuses are shown
        // to leave nothing behind.
        return !found.IsEmpty();
    }

    TempDir dir;
    ProjectFixture fixture;
};

TEST_F(ReuseTest, BlockOfAnotherDesignIsCopiedAndLoadedInBothBranches) {
    // Each branch gets a fresh target project, so the SUB copied in the first pass cannot clash
    // with the second.
    for (const bool drawn : {false, true}) {
        SCOPED_TRACE(drawn);
        ProjectFixture target;
        target.open();
        const std::string location = makeSourceFile(dir, drawn ? "drawn" : "table", drawn);
        Quarry::Index made;
        ASSERT_TRUE(target.data.reuseBlock(location, "main", made)) << testing::PrintToString(target.output.drain());
        EXPECT_FALSE(made.IsEmpty());
        // made is the host index of the new block; finding a data-layer object for it shows the
        // block was loaded, not only copied.
        const NOLDATALAYER::CNOLDsgnObj* block = target.data.getObject(target.data.getObjectBySourceUID(made));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->getName(), "SUB");
        Quarry::ContainerT<const Quarry::IBlock> record;
        ASSERT_TRUE(target.hostSnapshot()->GetBlock(record, made));
        Quarry::BitContainerT<Quarry::EBlockType> types;
        record->GetType(types);
        // The drawn type must carry over exactly: present for the drawn source, absent for the
        // table one.
        EXPECT_EQ(types.Contains(Quarry::eBlockDrawn), drawn);
        // A successful reuse leaves no report.
        EXPECT_TRUE(target.output.drain().empty());
    }
}

TEST_F(ReuseTest, SourceWithoutTopLevelBlockAnswersFalseSilently) {
    const std::string location = makeSourceFile(dir, "empty", false, false);
    Quarry::Index made;
    EXPECT_FALSE(fixture.data.reuseBlock(location, "main", made));
    EXPECT_TRUE(fixture.output.drain().empty());
}

TEST_F(ReuseTest, FailuresAreReportedAndLeaveTheProjectAsItWas) {
    const std::string table = makeSourceFile(dir, "table", false);
    const std::string drawn = makeSourceFile(dir, "drawn", true);
    // The "none" folder is never created, so opening this path must fail.
    const std::string missing = (dir.path() / "none" / "x.qdb").string();
    // Each case gives a source, a snapshot name, a fault to inject (null for none), and text that
    // must appear in the last report.
    const struct {
        std::string location;
        std::string snapshot;
        const char* fault;
        std::string report;
    } cases[] = {
        {missing, "main", nullptr, "(342) [" + missing + "] Cannot open project "},
        {table, "nosuch", nullptr, "(339) [Quarry Snapshot ] Cannot reuse block."},
        {table, "main", "IPort::Connect", "(324) [Block SUB] Cannot reuse block."},
        {drawn, "main", "IPort::Connect", "(324) [Block SUB] Cannot reuse block."},
        {drawn, "main", "ISnapshot::CommitTransaction", "(324) [Block SUB] Cannot reuse block."},
        {table, "main", "QRYPI::SetAPIMode", "(324) [Block SUB] Cannot reuse block."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        Quarry::ScopedFaults faults;
        // FailAlways makes every call of the named operation fail until ClearAll below.
        if (c.fault)
            Quarry::Faults::FailAlways(c.fault);
        Quarry::Index made;
        EXPECT_FALSE(fixture.data.reuseBlock(c.location, c.snapshot, made));
        const std::vector<std::string> reports = fixture.output.drain();
        ASSERT_FALSE(reports.empty());
        // Only the last report is matched, since a failure may emit earlier ones.
        EXPECT_NE(reports.back().find(c.report), std::string::npos) << reports.back();
        // Clearing delivered as well as draining keeps one case's reports out of the next.
        fixture.output.delivered.clear();
        Quarry::Faults::ClearAll();
        // The SetAPIMode case is the only one for which the absence of SUB is not asserted.
        if (std::string(c.fault ? c.fault : "") != "QRYPI::SetAPIMode") {
            EXPECT_FALSE(hasBlock("SUB"));
        }
    }
}

// Brings LIB:CAP into the design the way the host's converter would.
class FakeConverter : public NOLDATALAYER::CNOLData::CSymbolConverter {
public:
    // Holds the fixture by reference, so the fixture must outlive the converter.
    explicit FakeConverter(ProjectFixture& fixture) : m_fixture(fixture) {}
    // Records every request; when accept is false it refuses without touching the snapshot,
    // otherwise it adds LIB/CAP whatever symbol was asked for.
    bool convert(const std::string& symbol) override {
        seen.push_back(symbol);
        if (!accept)
            return false;
        Quarry::MutableContainerT<Quarry::ISnapshot> writable;
        Quarry::LockerT<Quarry::ISnapshot>::Lock(m_fixture.hostSnapshot(), writable);
        Quarry::MutableContainerT<Quarry::IComp> definition;
        return static_cast<bool>(writable->AddCompDefinition(definition, "LIB", "CAP", {Quarry::eCompSymbol}));
    }
    bool accept = true;
    std::vector<std::string> seen;

private:
    ProjectFixture& m_fixture;
};

TEST(ImportTest, ConvertedSymbolIsImportedOnceAndRefusalsAreReported) {
    ProjectFixture fixture;
    FakeConverter converter(fixture);
    NOLDATALAYER::CNOLData::SNOLInit init = fixture.data.getInit();
    init.converter = &converter;
    CapturingOutput output;
    // A second data layer is built from the fixture's init with the converter swapped in and with
    // its own output.
    NOLDATALAYER::CNOLData data(init, nullptr, &output);
    ASSERT_TRUE(data.openProject());

    CNOLObjectUID uid;
    converter.accept = false;
    EXPECT_FALSE(data.convertSymbolToQRY("LIB:CAP", uid));
    converter.accept = true;
    ASSERT_TRUE(data.convertSymbolToQRY("LIB:CAP", uid)) << testing::PrintToString(output.drain());
    EXPECT_NE(uid, NOLDATALAYER::nullObjectUID);
    CNOLObjectUID again;
    // Importing the converted symbol again must give the same uid, so the definition is not made
    // twice.
    data.importComponent("LIB", "CAP", "", again);
    EXPECT_EQ(again, uid);

    // The write-through flag is saved so the failed import can be shown to restore it.
    const bool writeThrough = NOLDATALAYER::CNOLDsgnSrcObj::getSrcUpdate();
    Quarry::ScopedFaults faults;
    // FailNext fails only the next lookup, so just this one import is refused.
    Quarry::Faults::FailNext("ISnapshot::FindCompDefinition");
    CNOLObjectUID refused;
    data.importComponent("LIB", "CAP", "", refused);
    EXPECT_EQ(refused, NOLDATALAYER::nullObjectUID);
    const std::vector<std::string> reports = output.drain();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("Database Update (336) [Component ] Cannot import to snapshot. "), std::string::npos);
    EXPECT_EQ(NOLDATALAYER::CNOLDsgnSrcObj::getSrcUpdate(), writeThrough);
    // try_lock succeeding shows the busy lock was released on the failure path; it is unlocked
    // again at once.
    EXPECT_TRUE(data.getDataBusy().try_lock());
    data.getDataBusy().unlock();
    data.closeProject();
}

TEST(ImportTest, DefinitionsAreCheckedAgainstTheirSymbolFiles) {
    TempDir dir;
    ProjectFixture fixture;
    NOLDATALAYER::CNOLData::SNOLInit init = fixture.data.getInit();
    // The project file is placed in dir, and symbol files are written relative to it under
    // SymbolLibs/PARTS/sym.
    init.projectFile = dir.write("project/design.prj", "");
    CapturingOutput output;
    NOLDATALAYER::CNOLData data(init, nullptr, &output);
    const struct {
        const char* name;
        const char* file; // null: no symbol file
        bool outOfDate;
    } cases[] = {{"SAME", "head\nx|R 2024-01-01 \nlater|R other\n", false},
                 {"DIFF", "|R 2024-01-02\n", true},
                 {"BLANK", "|R 2024-01-01\n", true},
                 {"NOSTAMP", "nothing here\n", false},
                 {"MISSING", nullptr, false}};
    {
        Quarry::MutableContainerT<Quarry::ISnapshot> writable;
        // The definitions are added before openProject, and the braces end the writable container
        // first.
        ASSERT_TRUE(Quarry::LockerT<Quarry::ISnapshot>::Lock(fixture.hostSnapshot(), writable));
        for (const auto& c : cases) {
            Quarry::MutableContainerT<Quarry::IComp> definition;
            ASSERT_TRUE(writable->AddCompDefinition(definition, "PARTS", c.name, {Quarry::eCompSymbol}));
            ASSERT_TRUE(definition->SetAttribute("$$Internal___BlkDate", "2024-01-01 ", Quarry::eAttrDefinition));
            if (c.file)
                dir.write(std::string("project/SymbolLibs/PARTS/sym/") + c.name, c.file);
        }
    }
    ASSERT_TRUE(data.openProject());
    std::set<CNOLObjectUID> all;
    std::map<std::string, CNOLObjectUID> byName;
    for (const auto& c : cases) {
        CNOLObjectUID uid;
        data.importComponent("PARTS", c.name, "", uid);
        ASSERT_NE(uid, NOLDATALAYER::nullObjectUID) << c.name;
        all.insert(uid);
        byName[c.name] = uid;
    }
    std::set<CNOLObjectUID> out;
    // The check answers true and puts exactly the out-of-date definitions into out.
    EXPECT_TRUE(data.checkDefsUpToDate(all, out));
    for (const auto& c : cases)
        EXPECT_EQ(out.count(byName[c.name]) == 1, c.outOfDate) << c.name;

    Quarry::ScopedFaults faults;
    // When every definition lookup fails, the check answers false, leaves out empty and reports
    // nothing.
    Quarry::Faults::FailAlways("ISnapshot::GetCompDefinition");
    out.clear();
    EXPECT_FALSE(data.checkDefsUpToDate(all, out));
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(output.drain().empty());
    data.closeProject();
}

} // namespace
} // namespace NOL::TEST::ReuseTest
