// The project's selection channel over a design of its own on the toolkit's bus, heard by a second tool on the
// same bus; and the head block as the sheet of a grid.

#include "app/NOLHeadBlock.h"
#include "app/NOLSelectionSync.h"
#include "datastore/NOLLoadException.h"
#include "platform/quarry/Quarry.h"
#include "platform/quarry/QuarryFaults.h"
#include "tests/support/SelectionRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace NOL::TEST::SelectionSyncTest {

using NOL::NOLAPP::CNOLHeadBlock;
using NOL::NOLAPP::CNOLSelectionSync;
using NOL::NOLAPP::SNOLPathRecord;
using NOL::TEST::SelectionRecorder;
using IndexList = Quarry::ListT<Quarry::Index>;

namespace {

// Builds an index from a small number, for selections whose objects need not exist in the design;
// only the first argument varies.
Quarry::Index index(std::uint32_t value) {
    return Quarry::Index(value, 1, 0);
}

// Reads the index the container holds; a failed read is a test failure and leaves the
// default-constructed index.
template <class C>
Quarry::Index indexOf(const C& container) {
    Quarry::Index out;
    EXPECT_TRUE(container->GetIndex(out));
    return out;
}

// TOP with a net N1, a sheet group of TOP and a user group; the channel and a second tool on its bus.
class SelectionSync : public testing::Test {
protected:
    SelectionSync() {
        // The static counter gives each fixture a different database name, so fixtures in one run
        // do not share a design.
        static std::atomic<int> counter{0};
        Quarry::ProjectData project;
        project.databaseName = "selection-sync-" + std::to_string(++counter);
        project.application = "test host";
        project.create = true;
        EXPECT_TRUE(host.CreateQRY(project));
        EXPECT_TRUE(host.CreateSnapshot("main"));
        EXPECT_TRUE(host.GetSnapshotByName(snapshot, "main"));
        Quarry::MutableContainerT<Quarry::ISnapshot> writable;
        // Objects are added through a locked writable view of the snapshot, while the read-only
        // container is what the channel is given.
        EXPECT_TRUE(Quarry::LockerT<Quarry::ISnapshot>::Lock(snapshot, writable));
        Quarry::MutableContainerT<Quarry::IBlock> block;
        EXPECT_TRUE(writable->AddBlock(block, "TOP", true));
        top = indexOf(block);
        Quarry::MutableContainerT<Quarry::INet> net;
        EXPECT_TRUE(block->AddNet(net, "N1", Quarry::eNetSignal));
        n1 = indexOf(net);
        Quarry::MutableContainerT<Quarry::IGroup> group;
        EXPECT_TRUE(writable->AddGroup(group, "SHEET1", Quarry::eGroupSheet));
        // The sheet group is owned by TOP, which is what resolveIndexes maps a sheet to.
        EXPECT_TRUE(group->SetOwner(top));
        sheet = indexOf(group);
        EXPECT_TRUE(writable->AddGroup(group, "USER", Quarry::eGroupUser));
        userGroup = indexOf(group);
        EXPECT_TRUE(snapshot->GetUIDManager(uids));
        sync = std::make_unique<CNOLSelectionSync>(host, snapshot, nullptr);
        // The recorder listens on the same host's bus, so it hears what the channel sends.
        other = std::make_unique<SelectionRecorder>(host);
    }
    ~SelectionSync() override {
        // The recorder and the channel go first, since both were built on the host that the last
        // step closes.
        other.reset();
        sync.reset();
        host.CloseQRY();
    }

    Quarry::QRYPI host;
    Quarry::ContainerT<const Quarry::ISnapshot> snapshot;
    Quarry::IUIDManager uids;
    Quarry::Index top, n1, sheet, userGroup;
    std::unique_ptr<CNOLSelectionSync> sync;
    std::unique_ptr<SelectionRecorder> other;
};

// Kind 1 adds objects under a path, kind 2 removes them, kind 0 with empty lists clears
// everything, and any other kind returns true unchanged; e.g. p gets {1,2}, then 3, then loses 1,
// leaving {2,3}.
TEST_F(SelectionSync, KeepsTheObjectsByPathAPrefixFirst) {
    const IndexList p{index(7)};
    const IndexList q{index(7), index(8)};
    EXPECT_TRUE(sync->changeSelection(1, p, IndexList{index(1), index(2)}));
    EXPECT_TRUE(sync->changeSelection(1, p, IndexList{index(3)}));
    EXPECT_TRUE(sync->changeSelection(2, p, IndexList{index(1)}));
    EXPECT_TRUE(sync->changeSelection(5, p, IndexList{index(5)})) << "an unknown kind does nothing";
    // Removing under a path that has no entry is refused rather than creating an empty one.
    EXPECT_FALSE(sync->changeSelection(2, q, IndexList{index(4)})) << "no entry for the path";
    EXPECT_TRUE(sync->changeSelection(1, q, IndexList{index(4)}));
    EXPECT_TRUE(sync->changeSelection(1, IndexList(), IndexList{index(6)}));
    // The selection is keyed by path: the empty path sorts first, then p = {7} before its
    // extension q = {7, 8}.
    const CNOLSelectionSync::Selection expected{{IndexList(), {index(6)}}, {p, {index(2), index(3)}}, {q, {index(4)}}};
    EXPECT_EQ(sync->getSelection(), expected);
    EXPECT_EQ(std::next(sync->getSelection().begin())->first, p) << "a prefix orders before the paths it prefixes";
    EXPECT_TRUE(sync->changeSelection(0, IndexList(), IndexList()));
    EXPECT_TRUE(sync->getSelection().empty());
}

TEST_F(SelectionSync, BroadcastSendsThePathsWithObjectsToTheOtherTools) {
    const IndexList p{index(7)};
    const IndexList q{top};
    // p ends with no objects after index 1 is added and removed, so only q = {top} with n1 is
    // expected on the bus.
    sync->changeSelection(1, p, IndexList{index(1)});
    sync->changeSelection(2, p, IndexList{index(1)});
    sync->changeSelection(1, q, IndexList{n1});
    std::vector<bool> lastSource;
    // During delivery the channel reports the tag it is sending as the last source; the nested
    // broadcast returns true yet the recorder hears nothing a second time.
    other->onSelect = [&](const QuarrieToolkit::SelectionT&, const std::string&) {
        lastSource.push_back(sync->isLastSource("NOLVIEWER"));
        lastSource.push_back(sync->isLastSource("NOL"));
        // Sent again from within the delivery, it reaches nobody a second time.
        EXPECT_TRUE(sync->broadcast("NOL"));
    };
    EXPECT_TRUE(sync->broadcast("NOLVIEWER"));
    ASSERT_EQ(other->heard.size(), 1u);
    EXPECT_EQ(other->heard[0].tag, "NOLVIEWER");
    ASSERT_EQ(other->heard[0].selection.size(), 1u) << "the path without objects sends nothing";
    EXPECT_EQ(other->heard[0].selection[0].GetHierarchicalPath(), q);
    EXPECT_EQ(other->heard[0].selection[0].GetSelection(), IndexList{n1});
    EXPECT_EQ(lastSource, (std::vector<bool>{true, false}));
    // After delivery the broadcasting flag and the last source are both cleared.
    EXPECT_FALSE(sync->isBroadcasting());
    EXPECT_FALSE(sync->isLastSource("NOLVIEWER")) << "only while it is delivered";

    // A tool that throws leaves the channel able to broadcast again.
    other->onSelect = [](const QuarrieToolkit::SelectionT&, const std::string&) { throw std::runtime_error("sink"); };
    // The throwing tool's delivery still counts as sent, and the recorder keeps its tag, the
    // second NOL checked below.
    EXPECT_TRUE(sync->broadcast("NOL"));
    EXPECT_FALSE(sync->isBroadcasting());
    other->onSelect = nullptr;

    // With cross-probing off, broadcast returns false and nothing is heard, so the recorded tags
    // end with the NOL from the throwing delivery.
    sync->setCrossProbing(false);
    EXPECT_FALSE(sync->isCrossProbing());
    EXPECT_FALSE(sync->broadcast("NOL"));
    EXPECT_EQ(other->tags(), (std::vector<std::string>{"NOLVIEWER", "NOL"}));
}

TEST_F(SelectionSync, PushAndClearPublishOneObjectWithTheEnginesTag) {
    // A push of an empty object index is refused and sends nothing.
    EXPECT_FALSE(sync->broadcastPush(IndexList{top}, Quarry::Index()));
    EXPECT_TRUE(other->heard.empty());

    // The channel's own selection at the empty path does not ride along: the push sends just its
    // path and object.
    sync->changeSelection(1, IndexList(), IndexList{index(9)});
    std::vector<bool> activeWhileTold;
    // Records whether the channel counts as active while each message is delivered: not during the
    // push, yes during the clear.
    other->onSelect = [&](const QuarrieToolkit::SelectionT&, const std::string&) {
        activeWhileTold.push_back(sync->isActive());
    };
    EXPECT_TRUE(sync->broadcastPush(IndexList{top}, n1));
    EXPECT_TRUE(sync->isActive());
    EXPECT_TRUE(sync->broadcastClear());
    EXPECT_EQ(activeWhileTold, (std::vector<bool>{false, true}));
    ASSERT_EQ(other->tags(), (std::vector<std::string>{"NOLPUSH", "NOLPUSH"}));
    ASSERT_EQ(other->heard[0].selection.size(), 1u);
    EXPECT_EQ(other->heard[0].selection[0].GetHierarchicalPath(), IndexList{top});
    EXPECT_EQ(other->heard[0].selection[0].GetSelection(), IndexList{n1});
    ASSERT_EQ(other->heard[1].selection.size(), 1u);
    // The clear is an empty path with one empty index, under the same NOLPUSH tag as the push.
    EXPECT_TRUE(other->heard[1].selection[0].GetHierarchicalPath().empty());
    EXPECT_EQ(other->heard[1].selection[0].GetSelection(), IndexList{Quarry::Index()});

    // The flag comes back even when a tool throws.
    other->onSelect = [](const QuarrieToolkit::SelectionT&, const std::string&) { throw std::runtime_error("sink"); };
    // Even when delivery throws, the push returns true and sets the active flag, which only
    // setActive(false) clears here.
    EXPECT_TRUE(sync->broadcastPush(IndexList(), n1));
    EXPECT_TRUE(sync->isActive());
    sync->setActive(false);
    EXPECT_FALSE(sync->isActive());
}

TEST_F(SelectionSync, ResolvesTheHostsIndexesToTheEnginesObjects) {
    Quarry::Index hostNet;
    ASSERT_TRUE(uids.CreateSkRNet(n1, hostNet));
    EXPECT_EQ(hostNet.GetType(), Quarry::eObjectNetSkR);
    IndexList resolved;
    // resolveIndexes keeps one output per input in order: the sheet becomes its owner TOP, the
    // host net becomes N1, and N1, the user group and TOP pass unchanged.
    sync->resolveIndexes(IndexList{sheet, hostNet, n1, userGroup, top}, resolved);
    EXPECT_EQ(resolved, (IndexList{top, n1, n1, userGroup, top}));

    struct SCase {
        const char* name;
        Quarry::Index host;
        const char* failingCall;
        const char* detail;
    };
    // Indexes of group and host-net type in the same design, which the cases below treat as naming
    // no object.
    const Quarry::Index unknownGroup = Quarry::Index::Make(sheet.GetFirstWord(), Quarry::eObjectGroup, 0xABCDE);
    const Quarry::Index unknownHostNet = Quarry::Index::Make(n1.GetFirstWord(), Quarry::eObjectNetSkR, 0xABCDE);
    const std::vector<SCase> cases{
        {"a group whose type cannot be read", sheet, "IGroup::GetType", "Group "},
        {"a group that is not there", unknownGroup, nullptr, "Block "},
        {"a host net without its net", unknownHostNet, nullptr, "Block "},
        {"a sheet whose owner cannot be read", sheet, "IGroup::GetOwner", "Block "},
    };
    // Every case throws the same load error, code 316 with one message, and only the detail tells
    // a group failure from a block one; faults are scoped per case so a FailNext does not reach
    // the next one.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Quarry::ScopedFaults faults;
        if (c.failingCall)
            Quarry::Faults::FailNext(c.failingCall);
        IndexList out{top};
        try {
            sync->resolveIndexes(IndexList{n1, c.host}, out);
            ADD_FAILURE() << "resolved";
        } catch (const NOL::NOLDATALAYER::CNOLLoadException& e) {
            EXPECT_EQ(e.getError().getCode(), 316);
            EXPECT_EQ(e.getError().getMessage(), "Cannot get object type. ");
            EXPECT_EQ(e.getError().getDetail(), c.detail);
        }
    }

    // The host's index of a net is one per net and names nothing else.
    Quarry::Index again;
    // Asking again for N1's host index gives the same one, and a block gets none.
    ASSERT_TRUE(uids.CreateSkRNet(n1, again));
    EXPECT_EQ(again, hostNet);
    EXPECT_FALSE(uids.CreateSkRNet(top, again));
    Quarry::ContainerT<const Quarry::INetSkR> record;
    // A host-net record is reached only through the host index, not through the engine's net
    // index.
    EXPECT_FALSE(uids.GetSkRNet(record, n1));
    ASSERT_TRUE(uids.GetSkRNet(record, hostNet));
    EXPECT_EQ(indexOf(record), hostNet);
    Quarry::String name;
    EXPECT_TRUE(record->GetName(name));
    EXPECT_EQ(name.str(), "N1");
}

TEST(HeadBlock, IsTheSheetOfItsPathAndAnswersForTheGivenParts) {
    const SNOLPathRecord record{IndexList{index(3), index(4)}, index(10), {}};
    // The two pointers are fake addresses that the test only compares, so it needs no real view or
    // grid.
    auto* view = reinterpret_cast<NOL::NOLVIEWS::CNOLGView*>(0x10);
    auto* adapter = reinterpret_cast<NOL::GRIDCTRL::CNOLGridAdapter*>(0x20);
    CNOLHeadBlock block(record, nullptr, view, adapter, nullptr);
    NOL::ISheetInfo& sheet = block;
    EXPECT_EQ(sheet.getView(), view);
    EXPECT_EQ(sheet.getGridAdapter(), adapter);
    EXPECT_EQ(sheet.getExecutor(), nullptr);
    EXPECT_EQ(sheet.getOwner(), &block);
    EXPECT_EQ(block.getPath(), record.path);
    EXPECT_EQ(block.getBlockIndex(), index(10));
    // isPath with an empty path is false, an exact match with true as the second argument is true,
    // and a prefix of the sheet's path is not.
    EXPECT_FALSE(block.isPath(IndexList(), false)) << "the sheet's own path is not empty";
    EXPECT_TRUE(block.isPath(IndexList{index(3), index(4)}, true));
    EXPECT_FALSE(block.isPath(IndexList{index(3)}, true));

    // Records order by path, a prefix first, then by block.
    const SNOLPathRecord prefix{IndexList{index(3)}, index(99), {}};
    const SNOLPathRecord sameOtherBlock{record.path, index(11), {}};
    // The prefix record orders first despite its larger block index 99; with equal paths, block 10
    // orders before 11.
    EXPECT_TRUE(prefix < record);
    EXPECT_TRUE(record < sameOtherBlock);
    EXPECT_FALSE(sameOtherBlock < record);
}

} // namespace

} // namespace NOL::TEST::SelectionSyncTest
