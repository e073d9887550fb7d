/*
 * Checks the controller's block backups and out-of-date marks against the Quarry snapshot the
 * ControllerFixture provides. BackupTest's savepointsOf reads a block's rollback names through the
 * data layer, so tests can count savepoints after blocksBackup and cleanBackups, including when
 * Quarry faults refuse a copy or a removal. SymbolFile writes the stamp that checkDefsUpToDate
 * compares with R's definition record.
 */
#include "datastore/NOLData.h"
#include "model/NOLDsgnSymbol.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/controller/SignalTestSupport.h"
#include "tests/support/ControllerFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::TEST::BackupTest {

namespace {

using namespace NOLDATALAYER;

class BackupTest : public ::testing::Test, public ControllerFixture {
public:
    // Looks the block up by name in idx; at() throws for a name the fixture did not index.
    std::vector<std::string> savepointsOf(const std::string& block) {
        std::vector<std::string> stamps;
        data.getRollbackNames4Block(idx.at(block), stamps);
        return stamps;
    }
};

TEST_F(BackupTest, TableBlocksGetSavepointsAndLoseThemAgain) {
    CNOLObjectUID drawn;
    ASSERT_TRUE(data.openTopBlock(idx.at("DRAWN"), drawn));
    takeOutput();
    EXPECT_TRUE(controller.blocksBackup({uid("TOP"), drawn}));
    // Only TOP gets a savepoint; the opened DRAWN block gets none, and neither call writes an
    // output line.
    EXPECT_EQ(savepointsOf("TOP").size(), 1u);
    EXPECT_TRUE(savepointsOf("DRAWN").empty());
    EXPECT_TRUE(controller.cleanBackups({uid("TOP"), drawn}));
    EXPECT_TRUE(savepointsOf("TOP").empty());
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
}

TEST_F(BackupTest, EachRefusalIsReportedOnce) {
    {
        // The fault lasts for this scope only, so the later backup runs unrefused and leaves the
        // savepoint that the refused removal must keep.
        Quarry::ScopedFaults faults;
        Quarry::Faults::FailAlways("QRYPI::CopySnapshot");
        EXPECT_FALSE(controller.blocksBackup({uid("TOP")}));
    }
    EXPECT_EQ(textsOf(takeOutput()),
              std::vector<std::string>{"Warning: (204) [Quarry Snapshot Block TOP] Object cannot be created. "});
    EXPECT_TRUE(savepointsOf("TOP").empty());

    ASSERT_TRUE(controller.blocksBackup({uid("TOP")}));
    {
        Quarry::ScopedFaults faults;
        Quarry::Faults::FailAlways("QRYPI::RemoveSnapshot");
        EXPECT_FALSE(controller.cleanBackups({uid("TOP")}));
    }
    EXPECT_EQ(takeOutput().size(), 1u);
    EXPECT_EQ(savepointsOf("TOP").size(), 1u);
}

// The symbol file of R where the data provider looks for it (no project file: beside the working directory).
class SymbolFile {
public:
    SymbolFile() { std::filesystem::create_directories(m_path.parent_path()); }
    // Removes the whole SymbolLibs tree and ignores errors, so no stamp outlives the test.
    ~SymbolFile() {
        std::error_code ignored;
        std::filesystem::remove_all("SymbolLibs", ignored);
    }
    void write(const std::string& stamp) { std::ofstream(m_path) << "|R " << stamp << "\n"; }

private:
    std::filesystem::path m_path = std::filesystem::path("SymbolLibs") / "lib" / "sym" / "R";
};

TEST_F(BackupTest, OutOfDateMarksChangeUnderTheTopBlockOnly) {
    {
        Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
        ASSERT_TRUE(host.GetSnapshotByName(snapshot, "main"));
        Quarry::ContainerT<const Quarry::IComp> record;
        ASSERT_TRUE(snapshot->GetCompDefinition(record, idx.at("R")));
        Quarry::MutableContainerT<Quarry::IComp> r;
        ASSERT_TRUE(Quarry::LockerT<Quarry::IComp>::Lock(record, r));
        ASSERT_TRUE(r->SetAttribute("$$Internal___BlkDate", "1", Quarry::eAttrDefinition));
    }
    SymbolFile file;
    auto* u1 = static_cast<CNOLDsgnSymbol*>(loaded("U1"));
    auto* u9 = static_cast<CNOLDsgnSymbol*>(loaded("U9"));
    // U9 lies in CHILD, U1 above it.
    file.write("2");
    // With file stamp 2 against the record's 1, only U9 in CHILD gets marked; U1, above CHILD, is
    // left as it was.
    EXPECT_TRUE(controller.checkDefsUpToDate({uid("R")}, uid("CHILD")));
    EXPECT_TRUE(u9->isOutOfDate());
    EXPECT_FALSE(u1->isOutOfDate());

    // U1 is marked by hand; stamp 1 matches the record and clears U9, while U1 outside CHILD keeps
    // its mark.
    u1->setOutOfDate(true);
    file.write("1");
    EXPECT_TRUE(controller.checkDefsUpToDate({uid("R")}, uid("CHILD")));
    EXPECT_FALSE(u9->isOutOfDate());
    EXPECT_TRUE(u1->isOutOfDate());
    EXPECT_EQ(takeOutput(), std::vector<std::string>());
}

} // namespace

} // namespace NOL::TEST::BackupTest
