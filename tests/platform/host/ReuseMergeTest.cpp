// The merge library's entry points on two design files (the target written, the source only read) and their
// project descriptions; each refusal, and a fault injected between two writes, leaves the target as it was.

#include "platform/host/ReuseMerge.h"
#include "platform/host/ProjectDescription.h"
#include "platform/host/PropertyMangler.h"
#include "tests/platform/host/TempDir.h"
#include "tests/platform/quarry/QuarryFixture.h"

#include <gtest/gtest.h>

namespace NOL::TEST::ReuseMergeTest {
namespace {

using namespace Quarry;

// Gives the ReuseBlock property's stored name at type 4 through the mangler, so the tests set and
// look up attributes under the mangled key rather than the plain name.
std::string reuseMark() {
    std::string stored;
    SkR::Utils::CPropertyMangler::Mangle("ReuseBlock", 4, stored);
    return stored;
}

// Each test gets a writable target design built from the shared fixture. It also gets a source
// design built the same way and then reopened for reading, plus a source and a target project
// file. The destructor checks that neither the source's snapshot dump nor its file bytes changed.
class ReuseMerge : public testing::Test {
protected:
    ReuseMerge() {
        {
            QRYPI maker;
            // The source is created and closed in its own scope before it is reopened below, so
            // its file already holds the fixture when it is read.
            EXPECT_TRUE(maker.CreateQRY(QuarryTest::inFile("merge-source", sourceDesign)));
            QuarryTest::buildFixture(maker);
            maker.CloseQRY();
        }
        EXPECT_TRUE(target.CreateQRY(QuarryTest::inFile("merge-target", (dir.path() / "target.qdb").string())));
        fixture = QuarryTest::buildFixture(target);
        // The definition MID stands for a reuse block, marked on itself and for its placements.
        auto mid = QuarryTest::lock(fixture.comp("MID"));
        EXPECT_TRUE(mid->SetAttribute(reuseMark(), "TRUE", eAttrDefinition));
        // The mark goes on MID both as a definition attribute and as an object attribute; the
        // smash test needs both of them gone.
        EXPECT_TRUE(mid->SetAttribute(reuseMark(), "TRUE", eAttrObject));
        // A property with no reuse meaning, which must survive the smash.
        EXPECT_TRUE(mid->SetAttribute("Owner", "lab", eAttrDefinition));
        ProjectData read = QuarryTest::existing(sourceDesign);
        read.readOnly = true;
        read.standalone = true;
        EXPECT_TRUE(source.OpenQRY(read));
        // Captured after the open, so the destructor's comparison covers only what the test itself
        // does.
        sourceBefore = QuarryTest::fileBytes(sourceDesign);
        sourceDump = QuarryTest::dump(snapshotOf(source));
        // ADDR is missing from the target, and DATA has a different width there; the merge must
        // keep the target's D[15:0].
        sourceProject = dir.write("source/source.prj", "<project><bus name=\"ADDR\">A[3:0]</bus>"
                                                       "<bus name=\"DATA\">D[7:0]</bus></project>");
        targetProject = dir.write("target/target.prj", "<project name=\"T\">\n  <bus name=\"DATA\">D[15:0]</bus>\n"
                                                       "</project>\n");
        data.sourceProjectFile = sourceProject;
        // Default assignment; the property-assignment test replaces it row by row.
        data.propertyAssignment = "Variant=B";
        data.sourceDesign = "merge-source";
        data.sourceSnapshot = "main";
    }
    ~ReuseMerge() override {
        // The dump is compared while the source is still open. The file bytes are compared only
        // after both designs are closed, so writes made at close are covered too.
        EXPECT_EQ(QuarryTest::dump(snapshotOf(source)), sourceDump) << "the source is never changed";
        source.CloseQRY();
        target.CloseQRY();
        EXPECT_EQ(QuarryTest::fileBytes(sourceDesign), sourceBefore);
    }

    static ContainerT<const ISnapshot> snapshotOf(const QRYPI& client) {
        ContainerT<const ISnapshot> snapshot;
        client.GetSnapshotByName(snapshot, "main");
        return snapshot;
    }

    std::string targetDump() const { return QuarryTest::dump(snapshotOf(target)); }

    TempDir dir;
    const std::string sourceDesign = (dir.path() / "source.qdb").string();
    QRYPI target;
    QRYPI source;
    QuarryTest::Fixture fixture;
    std::string sourceBefore;
    std::string sourceDump;
    std::string sourceProject;
    std::string targetProject;
    ReuseBlock::MergeData data;
};

// An unknown name fails, and so does the right name in the wrong partition, with the error naming
// partition:name. With RemoveAttribute made to fail after one call, the smash fails and the dump
// is left unchanged. A clean smash removes the mark in every scope, keeps Owner, and still
// succeeds when repeated.
TEST_F(ReuseMerge, SmashingTheLinkTakesEveryReuseMarkOfTheDefinitionOrNone) {
    const std::string before = targetDump();
    EXPECT_FALSE(ReuseBlock::SmashReuseBlockLink(target, snapshotOf(target), "lib", "NOPE"));
    EXPECT_FALSE(ReuseBlock::SmashReuseBlockLink(target, snapshotOf(target), "other", "MID")) << "partition counts";
    EXPECT_NE(ReuseBlock::GetLastMergeError().find("other:MID"), std::string::npos);
    {
        const ScopedFaults faults;
        Faults::FailAfter("IComp::RemoveAttribute", 1);
        EXPECT_FALSE(ReuseBlock::SmashReuseBlockLink(target, snapshotOf(target), "lib", "MID"));
        EXPECT_EQ(Faults::GetHits("IComp::RemoveAttribute"), 1);
    }
    EXPECT_EQ(targetDump(), before) << "the first removal was rolled back";

    EXPECT_TRUE(ReuseBlock::SmashReuseBlockLink(target, snapshotOf(target), "lib", "MID"));
    EXPECT_EQ(ReuseBlock::GetLastMergeError(), "");
    String value;
    EXPECT_FALSE(fixture.comp("MID")->GetAttribute(reuseMark(), value, eAttrAny));
    EXPECT_TRUE(fixture.comp("MID")->GetAttribute("Owner", value, eAttrDefinition)) << "other properties stay";
    EXPECT_TRUE(ReuseBlock::SmashReuseBlockLink(target, snapshotOf(target), "lib", "MID")) << "no mark left: done";
}

TEST_F(ReuseMerge, ConstraintsAreCopiedBetweenBlocksThatExist) {
    // Runs once per overwrite setting. The setting goes through a static setter, so it is reset to
    // false at the end to keep it from reaching later tests.
    for (const bool overwrite : {false, true}) {
        ReuseBlock::SetReuseBlockCopyOverwriteConstraints(overwrite);
        EXPECT_EQ(ReuseBlock::GetReuseBlockCopyOverwriteConstraints(), overwrite);
        const std::string before = targetDump();
        // One snapshot holds one definition of a partition and name: the counterparts are the definitions
        // themselves, and the copy leaves them as they are.
        EXPECT_TRUE(ReuseBlock::CopyReuseBlockConstraints(snapshotOf(target), "MIDBLK", "TOP", fixture["TOP/M1"]));
        EXPECT_EQ(targetDump(), before);
        // A missing source or target block name fails, and the error names the missing one.
        EXPECT_FALSE(ReuseBlock::CopyReuseBlockConstraints(snapshotOf(target), "GONE", "TOP", fixture["TOP/M1"]));
        EXPECT_FALSE(ReuseBlock::CopyReuseBlockConstraints(snapshotOf(target), "MIDBLK", "GONE", fixture["TOP/M1"]));
        EXPECT_NE(ReuseBlock::GetLastMergeError().find("GONE"), std::string::npos) << ReuseBlock::GetLastMergeError();
    }
    ReuseBlock::SetReuseBlockCopyOverwriteConstraints(false);
}

TEST_F(ReuseMerge, TheBlockGetsTheMergeDataPropertyAssignment) {
    struct Row {
        const char* assignment;
        bool result;
        const char* variant; // the block's Variant afterwards; null for none
    };
    // The rows run in order on the same block. Empty text and text without '=' succeed and set
    // nothing. An empty name fails. Only the first '=' splits, so "Variant=B=2" stores B=2.
    // "Variant=" stores an empty value.
    const Row rows[] = {
        {"", true, nullptr},          {"no assignment", true, nullptr}, {"=B", false, nullptr},
        {"Variant=B=2", true, "B=2"}, {"Variant=", true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.assignment);
        data.propertyAssignment = row.assignment;
        auto block = QuarryTest::lock(fixture.block("MIDBLK"));
        EXPECT_EQ(ReuseBlock::MergeReuseBlock(block, data), row.result);
        String value;
        const bool held = fixture.block("MIDBLK")->GetAttribute("Variant", value).IsOk();
        EXPECT_EQ(held, row.variant != nullptr);
        if (row.variant) {
            EXPECT_EQ(value.str(), row.variant);
        }
    }
    {
        const ScopedFaults faults;
        // Every SetAttribute on a block fails, so the merge has to report failure.
        Faults::FailAlways("IBlock::SetAttribute");
        data.propertyAssignment = "Variant=C";
        auto block = QuarryTest::lock(fixture.block("MIDBLK"));
        EXPECT_FALSE(ReuseBlock::MergeReuseBlock(block, data));
    }
    String value;
    // Variant still holds the empty value from the last row, which shows the failed merge wrote
    // nothing.
    EXPECT_TRUE(fixture.block("MIDBLK")->GetAttribute("Variant", value));
    EXPECT_EQ(value.str(), "");
}

TEST_F(ReuseMerge, BusesTheTargetProjectLacksAreAddedToItsFileWholeOrNotAtAll) {
    const std::string sourceText = QuarryTest::fileBytes(sourceProject);
    // Adds ADDR from the source and keeps the target's DATA width and project name. A second run
    // finds nothing lacking and leaves the bytes identical, and the source file is never written.
    EXPECT_TRUE(ReuseBlock::DoMergeBuses(data, targetProject));
    std::string error;
    const auto merged = NProjectTools::CProjectDescription::read(targetProject, error);
    ASSERT_TRUE(merged) << error;
    EXPECT_EQ(merged->getBusDefinitions(), (SkR::BusDefinitions{{"ADDR", "A[3:0]"}, {"DATA", "D[15:0]"}}));
    EXPECT_EQ(merged->getProjectName(), "T");
    const std::string once = QuarryTest::fileBytes(targetProject);
    EXPECT_TRUE(ReuseBlock::DoMergeBuses(data, targetProject)) << "nothing lacking";
    EXPECT_EQ(QuarryTest::fileBytes(targetProject), once);
    EXPECT_EQ(QuarryTest::fileBytes(sourceProject), sourceText);

    // Refusals leave the target file as it was.
    const std::string fresh = dir.write("target/fresh.prj", "<project/>");
    // Removing owner write makes the file read-only, and the error has to say so. Write is
    // restored before the next refusals, so those fail for their own reasons.
    std::filesystem::permissions(fresh, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    EXPECT_FALSE(ReuseBlock::DoMergeBuses(data, fresh));
    EXPECT_NE(ReuseBlock::GetLastMergeError().find("read-only"), std::string::npos) << ReuseBlock::GetLastMergeError();
    std::filesystem::permissions(fresh, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    EXPECT_EQ(QuarryTest::fileBytes(fresh), "<project/>");
    ReuseBlock::MergeData broken = data;
    // The bus element is never closed, so the source project cannot be read.
    broken.sourceProjectFile = dir.write("source/broken.prj", "<project><bus>");
    EXPECT_FALSE(ReuseBlock::DoMergeBuses(broken, fresh));
    // A target project path that does not exist.
    EXPECT_FALSE(ReuseBlock::DoMergeBuses(data, (dir.path() / "none.prj").string()));
    // None of the three refusals changed fresh.
    EXPECT_EQ(QuarryTest::fileBytes(fresh), "<project/>");
}

TEST_F(ReuseMerge, BordersAreRecordedInOrder) {
    // GetMergedBorders keeps growing across tests, so counts and indices are taken relative to its
    // size beforehand. A call with an empty merge file name is still recorded.
    const std::size_t before = ReuseBlock::GetMergedBorders().size();
    EXPECT_TRUE(ReuseBlock::DoMergeBorders(targetProject, "C:\\ReusableBlocksLP\\rb.mrg"));
    EXPECT_TRUE(ReuseBlock::DoMergeBorders(targetProject, ""));
    const auto calls = ReuseBlock::GetMergedBorders();
    ASSERT_EQ(calls.size(), before + 2);
    EXPECT_EQ(calls[before], (ReuseBlock::SMergedBorders{targetProject, "C:\\ReusableBlocksLP\\rb.mrg"}));
    EXPECT_EQ(calls[before + 1], (ReuseBlock::SMergedBorders{targetProject, ""}));
}

} // namespace
} // namespace NOL::TEST::ReuseMergeTest
