/*
 * Tests the savepoints the data layer keeps for a block as extra host snapshots. Each savepoint is
 * named from a tag, the block's index written as "id<value>", the block name and a stamp. The
 * tests cover creating, listing, recovering the name, cleaning and rolling back. Savepoints are
 * made only for a block opened through openTopBlock after the project is open. snapshotNames reads
 * the list straight from the host, so the tests see exactly what was written.
 */
#include "datastore/NOLData.h"
#include "model/NOLDsgnSrcObj.h"
#include "platform/quarry/Quarry.h"
#include "tests/support/ProjectFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace NOL::TEST::SavepointsTest {
namespace {

using NOLDATALAYER::CNOLDsgnSrcObj;
using NOLDATALAYER::CNOLObjectUID;
using NOLDATALAYER::CNOLSrcUpdateGuard;

// Writes the index value in decimal after "id"; for example, value 17 gives "id17", which is the
// DOC field matched in OtherSnapshotsAreNotSavepoints.
std::string docOf(const Quarry::Index& index) {
    return "id" + std::to_string(static_cast<std::int64_t>(index.GetValue()));
}

// Returns names in the host's listing order, in which main comes first in every expectation here.
std::vector<std::string> snapshotNames(const Quarry::QRYPI& client) {
    Quarry::ListT<Quarry::SnapshotInfo> list;
    client.GetListSnapshots(list);
    std::vector<std::string> names;
    for (const auto& info : list)
        names.push_back(info.GetName().str());
    return names;
}

class SavepointsTest : public testing::Test {
protected:
    // An ASSERT failing inside this void helper ends only the helper, and the calling test then
    // carries on.
    void openTop() {
        fixture.open();
        CNOLObjectUID uid;
        ASSERT_TRUE(fixture.data.openTopBlock(fixture.top, uid)) << testing::PrintToString(fixture.output.drain());
    }
    // The return value is ignored, so a failed lookup shows up as an empty list.
    std::vector<std::string> stamps(const Quarry::Index& block) {
        std::vector<std::string> out;
        fixture.data.getRollbackNames4Block(block, out);
        return out;
    }

    ProjectFixture fixture;
};

TEST_F(SavepointsTest, SavepointIsNamedByTagIndexNameAndStamp) {
    openTop();
    ASSERT_TRUE(fixture.data.makeRollbackBlockCopy(fixture.top));
    const std::vector<std::string> made = stamps(fixture.top);
    ASSERT_EQ(made.size(), 1u);
    // Worked name for the top block: tag ZEL, DOC from docOf, BACKUP=TOP, then the stamp that the
    // listing gives back.
    const std::string expected = "_savepoint=ZEL,DOC=" + docOf(fixture.top) + ",BACKUP=TOP,STAMP=" + made[0];
    EXPECT_EQ(snapshotNames(fixture.host), (std::vector<std::string>{"main", expected}));
}

TEST_F(SavepointsTest, TwoSavepointsAreListedInOrderWithTheirBlockName) {
    openTop();
    ASSERT_TRUE(fixture.data.makeRollbackBlockCopy(fixture.top));
    ASSERT_TRUE(fixture.data.makeRollbackBlockCopy(fixture.top));
    const std::vector<std::string> made = stamps(fixture.top);
    ASSERT_EQ(made.size(), 2u);
    // Stamps compare in creation order, so the later savepoint sorts after the earlier one.
    EXPECT_LT(made[0], made[1]);
    std::string name;
    EXPECT_TRUE(fixture.data.getBlkName4Rollback(fixture.top, made[1], name));
    EXPECT_EQ(name, "TOP");
    name.clear();
    // An unknown stamp answers false and leaves name untouched.
    EXPECT_FALSE(fixture.data.getBlkName4Rollback(fixture.top, "no such stamp", name));
    EXPECT_TRUE(name.empty());
}

TEST_F(SavepointsTest, BlockThatIsNotLoadedGetsNoSavepoint) {
    fixture.open();
    // Without openTopBlock the block is not loaded, so no savepoint is made.
    EXPECT_FALSE(fixture.data.makeRollbackBlockCopy(fixture.top));
    std::vector<std::string> untouched{"kept"};
    // Listing answers false and leaves the vector as it was rather than clearing it.
    EXPECT_FALSE(fixture.data.getRollbackNames4Block(fixture.top, untouched));
    EXPECT_EQ(untouched, std::vector<std::string>{"kept"});
    EXPECT_EQ(snapshotNames(fixture.host).size(), 1u);
}

TEST(SavepointNames, OddBlockNamesRoundTrip) {
    // Each name contains characters or fragments of the savepoint format (comma, equals, "STAMP=",
    // "DOC=") that must survive the round trip.
    const char* names[] = {"A,B", "X=Y", "F(1)", "$N0", "T,STAMP=9", "a b", "C,DOC=id1", "7"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        ProjectFixture fixture;
        {
            // The host block is renamed before open, so the data layer loads the odd name.
            auto block = fixture.hostBlock(fixture.top);
            ASSERT_TRUE(block->SetName(name));
        }
        fixture.open();
        CNOLObjectUID uid;
        ASSERT_TRUE(fixture.data.openTopBlock(fixture.top, uid));
        ASSERT_TRUE(fixture.data.makeRollbackBlockCopy(fixture.top));
        std::vector<std::string> made;
        ASSERT_TRUE(fixture.data.getRollbackNames4Block(fixture.top, made));
        ASSERT_EQ(made.size(), 1u);
        std::string kept;
        EXPECT_TRUE(fixture.data.getBlkName4Rollback(fixture.top, made[0], kept));
        EXPECT_EQ(kept, name);
        // Cleaning removes the one savepoint, leaving only main.
        EXPECT_TRUE(fixture.data.cleanBackup4Block(fixture.top));
        EXPECT_EQ(snapshotNames(fixture.host).size(), 1u);
    }
}

TEST(SavepointNames, OtherSnapshotsAreNotSavepoints) {
    ProjectFixture fixture;
    const Quarry::Index block = Quarry::Index::FromValue(17);
    // These differ from a valid savepoint of index 17 by tag, by DOC value, by a missing or empty
    // STAMP, or by not following the format at all, so none may be listed.
    const std::string others[] = {
        "_savepoint=OTHER,DOC=id17,BACKUP=TOP,STAMP=1", "_savepoint=ZEL,DOC=idX,BACKUP=TOP,STAMP=1",
        "_savepoint=ZEL,DOC=id,BACKUP=TOP,STAMP=1",     "_savepoint=ZEL,DOC=id17,BACKUP=TOP",
        "_savepoint=ZEL,DOC=id17,BACKUP=TOP,STAMP=",    "savepoint of TOP"};
    for (const std::string& name : others)
        ASSERT_TRUE(fixture.host.CopySnapshot("main", name, false));
    ASSERT_TRUE(fixture.host.CopySnapshot("main", "_savepoint=ZEL,DOC=id17,BACKUP=TOP,STAMP=S1", false));
    fixture.open();
    std::vector<std::string> made;
    // Index 17 was never opened, yet its savepoint is listed.
    ASSERT_TRUE(fixture.data.getRollbackNames4Block(block, made));
    EXPECT_EQ(made, std::vector<std::string>{"S1"});
    std::string name;
    EXPECT_TRUE(fixture.data.getBlkName4Rollback(block, "S1", name));
    EXPECT_EQ(name, "TOP");
}

TEST_F(SavepointsTest, CleaningRemovesEverySavepointOfTheBlockOnlyWhileOpen) {
    openTop();
    ASSERT_TRUE(fixture.data.makeRollbackBlockCopy(fixture.top));
    ASSERT_TRUE(fixture.data.makeRollbackBlockCopy(fixture.top));
    // A savepoint of another block (id5) is added; it must survive cleaning.
    ASSERT_TRUE(fixture.host.CopySnapshot("main", "_savepoint=ZEL,DOC=id5,BACKUP=X,STAMP=S", false));
    ASSERT_TRUE(fixture.data.closeProject());
    // With the project closed, cleaning answers false and all four snapshots stay.
    EXPECT_FALSE(fixture.data.cleanBackup4Block(fixture.top));
    EXPECT_EQ(snapshotNames(fixture.host).size(), 4u);
    fixture.open();
    EXPECT_TRUE(fixture.data.cleanBackup4Block(fixture.top));
    EXPECT_TRUE(stamps(fixture.top).empty());
    EXPECT_EQ(snapshotNames(fixture.host),
              (std::vector<std::string>{"main", "_savepoint=ZEL,DOC=id5,BACKUP=X,STAMP=S"}));
}

TEST_F(SavepointsTest, RefusedRemovalIsReportedAndWhatStaysIsListed) {
    openTop();
    ASSERT_TRUE(fixture.data.makeRollbackBlockCopy(fixture.top));
    ASSERT_TRUE(fixture.data.makeRollbackBlockCopy(fixture.top));
    fixture.output.drain();
    // Reports from the setup are discarded so that only the refusal's report is counted.
    fixture.output.delivered.clear();
    Quarry::ScopedFaults faults;
    // Only the first removal is refused.
    Quarry::Faults::FailNext("QRYPI::RemoveSnapshot");
    EXPECT_FALSE(fixture.data.cleanBackup4Block(fixture.top));
    const std::vector<std::string> reports = fixture.output.drain();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("(210) [Quarry Snapshot " + docOf(fixture.top) + "] Object cannot be deleted. "),
              std::string::npos)
        << reports[0];
    // Both stamps are still listed, so cleaning stopped at the refused removal.
    EXPECT_EQ(stamps(fixture.top).size(), 2u);
}

TEST_F(SavepointsTest, RollbackRestoresTheBlockAndMovesEverySavepointToTheNewIndex) {
    openTop();
    ASSERT_TRUE(fixture.data.makeRollbackBlockCopy(fixture.top));
    ASSERT_TRUE(fixture.data.makeRollbackBlockCopy(fixture.top));
    const std::vector<std::string> made = stamps(fixture.top);
    {
        auto block = fixture.hostBlock(fixture.top);
        Quarry::MutableContainerT<Quarry::INet> net;
        // LATER is added after both savepoints, so its absence after rollback shows the old
        // content came back.
        ASSERT_TRUE(block->AddNet(net, "LATER", Quarry::eNetSignal));
    }
    Quarry::Index restored;
    ASSERT_TRUE(fixture.data.doRollbackBlock(fixture.top, made[0], restored))
        << testing::PrintToString(fixture.output.drain());
    // The restored block gets a new index, and every savepoint is re-keyed to it.
    EXPECT_NE(restored, fixture.top);
    EXPECT_TRUE(stamps(fixture.top).empty());
    EXPECT_EQ(stamps(restored), made);
    for (const std::string& name : snapshotNames(fixture.host))
        EXPECT_EQ(name.find(docOf(fixture.top) + ","), std::string::npos) << name;
    const NOLDATALAYER::CNOLDsgnObj* block = fixture.data.getObject(fixture.data.getObjectBySourceUID(restored));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->getName(), "TOP");
    Quarry::ListT<Quarry::NetInfo> later;
    Quarry::ContainerT<const Quarry::IBlock> record;
    ASSERT_TRUE(fixture.hostSnapshot()->GetBlock(record, restored));
    ASSERT_TRUE(record->FindNet("LATER", later));
    EXPECT_TRUE(later.IsEmpty());
    EXPECT_TRUE(fixture.output.drain().empty());
}

TEST_F(SavepointsTest, RollbackWithoutSuchSavepointChangesNothing) {
    openTop();
    Quarry::Index restored;
    EXPECT_FALSE(fixture.data.doRollbackBlock(fixture.top, "no stamp", restored));
    // restored stays empty when no savepoint matches.
    EXPECT_TRUE(restored.IsEmpty());
    EXPECT_TRUE(fixture.output.drain().empty());
}

TEST_F(SavepointsTest, RefusedReplacementIsReportedAndLeavesWriteThroughAsItWas) {
    openTop();
    ASSERT_TRUE(fixture.data.makeRollbackBlockCopy(fixture.top));
    const std::string stamp = stamps(fixture.top).at(0);
    for (const bool writeThrough : {false, true}) {
        SCOPED_TRACE(writeThrough);
        fixture.output.drain();
        fixture.output.delivered.clear();
        // The guard sets each flag value for one pass; after the refused rollback the flag must
        // still read that value.
        const CNOLSrcUpdateGuard guard(writeThrough);
        Quarry::ScopedFaults faults;
        // Only the first block removal is refused; one report follows, and the savepoint is kept.
        Quarry::Faults::FailNext("ISnapshot::RemoveBlock");
        Quarry::Index restored;
        EXPECT_FALSE(fixture.data.doRollbackBlock(fixture.top, stamp, restored));
        EXPECT_EQ(CNOLDsgnSrcObj::getSrcUpdate(), writeThrough);
        const std::vector<std::string> reports = fixture.output.drain();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("(353) [Block ] Cannot rollback block."), std::string::npos) << reports[0];
        EXPECT_EQ(stamps(fixture.top).size(), 1u);
    }
}

// The restored block is loaded inside the swap's transaction: a load the database refuses takes the swap back.
TEST_F(SavepointsTest, FailedReloadAfterRollbackLeavesTheBlockAsItWas) {
    openTop();
    ASSERT_TRUE(fixture.data.makeRollbackBlockCopy(fixture.top));
    const std::string stamp = stamps(fixture.top).at(0);
    fixture.output.drain();
    fixture.output.delivered.clear();
    Quarry::Index restored;
    {
        Quarry::ScopedFaults faults;
        // The faults end with this scope, so the checks below run against a normal host.
        Quarry::Faults::FailAlways("QRYPI::SetAPIMode");
        EXPECT_FALSE(fixture.data.doRollbackBlock(fixture.top, stamp, restored));
    }
    EXPECT_TRUE(restored.IsEmpty());
    const std::vector<std::string> reports = fixture.output.drain();
    ASSERT_EQ(reports.size(), 1u) << testing::PrintToString(reports);
    EXPECT_NE(reports[0].find("(324)"), std::string::npos) << reports[0];
    // The savepoint survives, and the block keeps both its host record and its loaded object.
    EXPECT_EQ(stamps(fixture.top).size(), 1u);
    Quarry::ContainerT<const Quarry::IBlock> record;
    EXPECT_TRUE(fixture.hostSnapshot()->GetBlock(record, fixture.top)) << "the block keeps its record";
    const NOLDATALAYER::CNOLDsgnObj* block = fixture.data.getObject(fixture.data.getObjectBySourceUID(fixture.top));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->getName(), "TOP");
}

} // namespace
} // namespace NOL::TEST::SavepointsTest
