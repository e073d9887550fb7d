// The project's selection channel as the grids use it (what it keeps, in order; a broadcast and its echo) and the
// head block as the sheet of a grid.

#include "app/NOLHeadBlock.h"
#include "app/NOLSelectionSync.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using NOL::NOLAPP::CNOLHeadBlock;
using NOL::NOLAPP::CNOLSelectionSync;
using NOL::NOLAPP::SNOLPathRecord;
using IndexList = Quarry::ListT<Quarry::Index>;

namespace {

Quarry::Index index(std::uint32_t value) {
    return Quarry::Index(value, 1, 0);
}

TEST(SelectionSync, KeepsTheObjectsByPathAndEveryCallInOrder) {
    CNOLSelectionSync sync(nullptr);
    const IndexList top;
    const IndexList x1{index(7)};
    EXPECT_TRUE(sync.changeSelection(1, x1, IndexList{index(1), index(2)}));
    EXPECT_TRUE(sync.changeSelection(1, top, IndexList{index(3)}));
    EXPECT_TRUE(sync.changeSelection(1, x1, IndexList{index(2), index(4)}));
    EXPECT_TRUE(sync.changeSelection(2, x1, IndexList{index(1)}));
    EXPECT_FALSE(sync.changeSelection(2, IndexList{index(9)}, IndexList{index(3)})) << "no entry for the path";
    EXPECT_TRUE(sync.changeSelection(5, top, IndexList{index(5)}));
    const CNOLSelectionSync::Selection expected{{top, {index(3)}}, {x1, {index(2), index(4)}}};
    EXPECT_EQ(sync.getSelection(), expected);
    EXPECT_EQ(sync.getSelection().begin()->first, top) << "a prefix orders first";

    const auto& calls = sync.getCalls();
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0].kind, 1);
    EXPECT_EQ(calls[0].path, x1);
    EXPECT_EQ(calls[0].objects, (IndexList{index(1), index(2)}));
    EXPECT_EQ(calls[4].kind, 2);
    EXPECT_EQ(calls[5].kind, 5);

    EXPECT_TRUE(sync.changeSelection(0, top, IndexList()));
    EXPECT_TRUE(sync.getSelection().empty());
}

TEST(SelectionSync, BroadcastIsDeliveredOnceAndItsReceiversKnowTheirEcho) {
    CNOLSelectionSync sync(nullptr);
    sync.changeSelection(1, IndexList(), IndexList{index(1)});
    std::vector<std::string> delivered;
    sync.setReceiver([&](const CNOLSelectionSync::Selection& selection, const std::string& tag) {
        delivered.push_back(tag);
        EXPECT_EQ(selection.size(), 1u);
        EXPECT_TRUE(sync.isBroadcasting());
        EXPECT_TRUE(sync.isLastSource(tag));
        EXPECT_FALSE(sync.isLastSource("SkR"));
        // Broadcasting again while this one is delivered reaches nobody.
        EXPECT_TRUE(sync.broadcast("NOL"));
    });
    EXPECT_TRUE(sync.broadcast("NOLVIEWER"));
    EXPECT_EQ(delivered, std::vector<std::string>{"NOLVIEWER"});
    EXPECT_FALSE(sync.isBroadcasting());
    EXPECT_FALSE(sync.isLastSource("NOLVIEWER")) << "only while it is delivered";
    ASSERT_EQ(sync.getCalls().size(), 3u);
    EXPECT_EQ(sync.getCalls()[1].tag, "NOLVIEWER");
    EXPECT_EQ(sync.getCalls()[2].tag, "NOL");

    // A receiver that throws leaves the channel able to broadcast again.
    sync.setReceiver([](const CNOLSelectionSync::Selection&, const std::string&) { throw std::runtime_error("sink"); });
    EXPECT_THROW(sync.broadcast("NOL"), std::runtime_error);
    EXPECT_FALSE(sync.isBroadcasting());

    sync.setReceiver(nullptr);
    sync.clearCalls();
    sync.setCrossProbing(false);
    EXPECT_FALSE(sync.broadcast("NOL"));
    EXPECT_TRUE(sync.getCalls().empty());
}

TEST(SelectionSync, ClearPublishesTheEmptyObjectAndActiveFollowsTheGrid) {
    CNOLSelectionSync sync(nullptr);
    sync.changeSelection(1, IndexList{index(7)}, IndexList{index(1)});
    EXPECT_TRUE(sync.broadcastClear());
    const CNOLSelectionSync::Selection expected{{IndexList(), {Quarry::Index()}}};
    EXPECT_EQ(sync.getSelection(), expected);
    EXPECT_EQ(sync.getCalls().back().call, CNOLSelectionSync::SCall::BROADCAST);
    EXPECT_EQ(sync.getCalls().back().tag, "NOLPUSH");

    EXPECT_TRUE(sync.isActive());
    sync.setActive(false);
    EXPECT_FALSE(sync.isActive());
}

TEST(HeadBlock, IsTheSheetOfItsPathAndAnswersForTheGivenParts) {
    const SNOLPathRecord record{IndexList{index(3), index(4)}, index(10), {}};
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
    EXPECT_FALSE(block.isPath(IndexList(), false)) << "the sheet's own path is not empty";
    EXPECT_TRUE(block.isPath(IndexList{index(3), index(4)}, true));
    EXPECT_FALSE(block.isPath(IndexList{index(3)}, true));

    // Records order by path, a prefix first, then by block.
    const SNOLPathRecord prefix{IndexList{index(3)}, index(99), {}};
    const SNOLPathRecord sameOtherBlock{record.path, index(11), {}};
    EXPECT_TRUE(prefix < record);
    EXPECT_TRUE(record < sameOtherBlock);
    EXPECT_FALSE(sameOtherBlock < record);
}

} // namespace
