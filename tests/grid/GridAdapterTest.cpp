// The grid adapter over the view of TOP of the shared design: cells to heads and objects in both orientations, the
// lookups behind heads, the one-cell cache with its data-busy lookups, and the two text helpers.

#include "datastore/NOLData.h"
#include "grid/NOLGridAdapter.h"
#include "gui/Font.h"
#include "model/NOLDsgnDiffPair.h"
#include "tests/support/InstanceFixture.h"
#include "tests/support/LoadFixture.h"
#include "tests/support/MemorySettings.h"
#include "views/NOLGView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

namespace NOL::TEST::GridAdapterTest {

using NGrid::SCellId;
using NOL::GRIDCTRL::CNOLGridAdapter;
using NOL::GRIDCTRL::CNOLGridCellInfo;
using NOL::NOLDATALAYER::CNOLDsgnObj;
using NOL::NOLDATALAYER::CNOLObjectUID;
using NOL::NOLDATALAYER::nullObjectUID;
using NOL::NOLVIEWS::CNOLGView;
using NOL::NOLVIEWS::CNOLGViewCell;
using NOL::NOLVIEWS::SNOLGGraphCell;

namespace {

// H goes in the row of a cell to mark a header-row cell and in the column to mark a header-column
// cell, so SCellId(H, 5) is the header cell of column 5.
constexpr int H = NGrid::kHeaderHandle;

// Members are built in declaration order, so the flow, the settings and the loaded design exist
// before the constructor body runs. The adapter is declared after the view, so it is destroyed
// before the view it points into.
class GridAdapter : public testing::Test {
protected:
    GridAdapter() {
        top = f.openTop();
        // The view is built over TOP with an empty index list, and createView must succeed before
        // the adapter is made over it.
        view = std::make_unique<CNOLGView>(&f.data, &settings, top->getUID(), Quarry::ListT<Quarry::Index>(), false);
        EXPECT_TRUE(view->createView());
        // The adapter gets the view as a raw pointer. The last argument is false here, as for the
        // editing adapter in the menu tests, where true builds the viewer.
        adapter = std::make_unique<CNOLGridAdapter>(view.get(), nullptr, 0, false);
    }

    CNOLObjectUID uid(const std::string& name) { return f.loaded(name)->getUID(); }
    // The head of the object with the lowest ID.
    int head(const std::string& name) { return view->getHeadByUID(uid(name))->getID(); }
    // The engine cell of an instance head and a signal head in the current orientation.
    SCellId matrix(int instance, int signal) {
        // In the instances view (orientation 1) instances run across the columns and signals down
        // the rows, so instance 5 against signal 9 is cell (9, 5). In the signals view the same
        // pair is (5, 9).
        return adapter->isInstancesView() ? SCellId(signal, instance) : SCellId(instance, signal);
    }
    // Any value other than 1 selects the signals view.
    void orient(int orientation) {
        if (orientation == 1)
            view->setViewInstances();
        else
            view->setViewSignals();
        // The adapter is asked right after the view switches, so the tests rely on it following
        // the view's orientation without being told. A failed ASSERT here only leaves this helper,
        // and the calling test goes on.
        ASSERT_EQ(adapter->isInstancesView(), orientation == 1);
    }

    // The board flow forms the differential pairs.
    NOL::TEST::ProjectFlow flow{"SK"};
    NOL::TEST::MemorySettings settings;
    NOL::TEST::LoadFixture f;
    CNOLDsgnObj* top = nullptr;
    std::unique_ptr<CNOLGView> view;
    std::unique_ptr<CNOLGridAdapter> adapter;
};

// Each TEST_P runs once per parameter, and the parameter is the orientation handed to orient.
class GridAdapterOrientation : public GridAdapter, public testing::WithParamInterface<int> {};

TEST_P(GridAdapterOrientation, CellsToHeadsTextsAndObjects) {
    orient(GetParam());
    const int u1 = head("U1");
    const int a = head("A");
    const SCellId cell = matrix(u1, a);
    const SCellId corner = SCellId::corner();
    // The header cell of a head: the instance's column header in orientation 1, its row header in 0.
    SCellId u1Header;
    // The third argument says whether the head is an instance: true for U1, false for the signal
    // A.
    adapter->headToCellId(u1Header, u1, true);
    SCellId aHeader;
    adapter->headToCellId(aHeader, a, false);
    EXPECT_EQ(u1Header, GetParam() == 1 ? SCellId(H, u1) : SCellId(u1, H));
    EXPECT_EQ(aHeader, GetParam() == 1 ? SCellId(a, H) : SCellId(H, a));

    // getHeadIdAt gives -2 for the corner, 0 for a matrix cell and the head's own ID for a header
    // cell.
    EXPECT_EQ(adapter->getHeadIdAt(corner), -2);
    EXPECT_EQ(adapter->getHeadIdAt(cell), 0);
    EXPECT_EQ(adapter->getHeadIdAt(u1Header), u1);
    EXPECT_EQ(adapter->getSignalHeadAt(cell), adapter->getHead(a));
    EXPECT_EQ(adapter->getInstanceHeadAt(cell), adapter->getHead(u1));
    EXPECT_EQ(adapter->getInstanceHeadAt(u1Header), adapter->getHead(u1));
    EXPECT_EQ(adapter->getInstanceHeadAt(corner), nullptr);
    // The instance head is found both from the matrix cell and from U1's own header, but the
    // signal's own header cell yields no signal head.
    EXPECT_EQ(adapter->getSignalHeadAt(aHeader), nullptr);

    std::string text;
    // A header cell reads as its head's name. A matrix cell reads as the view's value for the
    // pair, and getValueCellAt takes the instance first whatever the orientation. The corner has
    // no text and returns false.
    EXPECT_TRUE(adapter->getCellText(u1Header, text));
    std::string name;
    adapter->getHead(u1)->getName(name);
    EXPECT_EQ(text, name);
    EXPECT_TRUE(adapter->getCellText(aHeader, text));
    adapter->getHead(a)->getName(name);
    EXPECT_EQ(text, name);
    std::string expected;
    view->getValueCellAt(u1, a, expected);
    EXPECT_TRUE(adapter->getCellText(cell, text));
    EXPECT_EQ(text, expected);
    EXPECT_FALSE(adapter->getCellText(corner, text));

    CNOLObjectUID instance;
    CNOLObjectUID signal;
    // On a header cell the side it does not cover comes back as nullObjectUID, so the instance is
    // filled and the signal cleared.
    EXPECT_TRUE(adapter->getCellUIDs(cell, instance, signal));
    EXPECT_EQ(instance, uid("U1"));
    EXPECT_EQ(signal, uid("A"));
    EXPECT_TRUE(adapter->getCellUIDs(u1Header, instance, signal));
    EXPECT_EQ(instance, uid("U1"));
    EXPECT_EQ(signal, nullObjectUID);
    adapter->getSignalUIDAt(signal, cell);
    EXPECT_EQ(signal, uid("A"));
    adapter->getHeaderUIDAt(signal, aHeader);
    EXPECT_EQ(signal, uid("A"));

    // A default SCellId is invalid and counts as read-only, while the U1 header is editable.
    EXPECT_TRUE(adapter->isReadOnlyCell(SCellId()));
    EXPECT_FALSE(adapter->isReadOnlyCell(u1Header)) << "a head of cell kind 1";
    // The power symbol's pin against a net it is not on: a pin-connection cell.
    const SCellId pinCell = matrix(head("PW1.V"), a);
    ASSERT_NE(adapter->getCellAt(pinCell), nullptr);
    SNOLGGraphCell graph;
    adapter->getCellAt(pinCell)->getGraphAttr(graph);
    ASSERT_EQ(graph.m_cellKind, SNOLGGraphCell::CELL_PIN_CONNECTION);
    EXPECT_TRUE(adapter->isConnectPinCell(pinCell));
    EXPECT_FALSE(adapter->isConnectPinCell(u1Header));
}

// Values 0 and 1 run the suite once in the signals view and once in the instances view.
INSTANTIATE_TEST_SUITE_P(BothOrientations, GridAdapterOrientation, testing::Values(0, 1));

TEST_F(GridAdapter, CompletesCellsAndMapsThemToViewCellIds) {
    SCellId none;
    // A default cell has nothing to complete and returns false. A -1 on either side is replaced by
    // H, so (-1, 5) becomes the header cell (H, 5).
    EXPECT_FALSE(adapter->completeCellId(none));
    SCellId column(-1, 5);
    EXPECT_TRUE(adapter->completeCellId(column));
    EXPECT_EQ(column, SCellId(H, 5));
    SCellId row(7, -1);
    EXPECT_TRUE(adapter->completeCellId(row));
    EXPECT_EQ(row, SCellId(7, H));

    NOL::NOLVIEWS::CNOLGViewCellID id;
    // Engine and view cell IDs hold the two coordinates in opposite order: engine (3, 4) maps to
    // view (4, 3), and the header-row cell (H, 9) maps to (9, 0). An invalid cell leaves the
    // output as it was, which is why id is reused.
    adapter->toViewCellID(id, SCellId(3, 4));
    EXPECT_EQ(id, NOL::NOLVIEWS::CNOLGViewCellID(4, 3));
    adapter->toViewCellID(id, SCellId());
    EXPECT_EQ(id, NOL::NOLVIEWS::CNOLGViewCellID(4, 3)) << "an invalid cell leaves it";
    NOL::NOLVIEWS::CNOLGViewCellID head;
    adapter->toViewCellID(head, SCellId(H, 9));
    EXPECT_EQ(head, NOL::NOLVIEWS::CNOLGViewCellID(9, 0));
}

TEST_F(GridAdapter, BlocksParentsAndGroupsBehindHeads) {
    const int u1 = head("U1");
    const int u1a = head("U1.A");
    const int u1b = head("U1.B");
    const int a = head("A");
    const int u9 = head("U9");
    CNOLObjectUID out;

    // Heads that all lie in TOP share TOP as their block. U1 in TOP and U9 in CHILD share none,
    // and an empty list clears the output too.
    adapter->getCommonBlockUID(out, {u1, a, u1a});
    EXPECT_EQ(out, uid("TOP"));
    adapter->getCommonBlockUID(out, {u1, u9});
    EXPECT_EQ(out, nullObjectUID) << "TOP and CHILD";
    adapter->getCommonBlockUID(out, {});
    EXPECT_EQ(out, nullObjectUID);

    int parent = 0;
    // U1.A and U1.B both sit under U1. U1.A and the signal A share no parent head, and an empty
    // list returns false.
    EXPECT_TRUE(adapter->getCommonParent({u1a, u1b}, parent));
    EXPECT_EQ(parent, u1);
    EXPECT_FALSE(adapter->getCommonParent({u1a, a}, parent));
    EXPECT_FALSE(adapter->getCommonParent({}, parent));
    // GI is the group that holds U1, as the group lookup below shows, so U1.A under U1 counts as
    // inside GI, while X1 does not hold it.
    EXPECT_TRUE(adapter->isInsideAny({head("GI")}, u1a));
    EXPECT_FALSE(adapter->isInsideAny({head("X1")}, u1a));

    // Each object maps to the block that contains it, with TOP mapping to itself and CN lying in
    // CHILD.
    for (const auto& [name, block] : {std::pair{"U1.A", "TOP"}, {"A", "TOP"}, {"TOP", "TOP"}, {"CN", "CHILD"}}) {
        adapter->getEnclosingBlockUID(out, uid(name));
        EXPECT_EQ(out, uid(block)) << name;
    }

    // U1 hangs under the group GI, the diff pair of CLK_P under G1; G1 itself under the block TOP.
    adapter->getGroupUID(out, u1);
    EXPECT_EQ(out, uid("GI"));
    adapter->getGroupUID(out, adapter->getParentId(head("CLK_P")));
    EXPECT_EQ(out, uid("G1"));
    adapter->getGroupUID(out, head("G1"));
    // A group directly under a block has no group above it, so the lookup clears the output rather
    // than naming the block.
    EXPECT_EQ(out, nullObjectUID);
    // getBlockHeadId returns a head ID: here the head of TOP for U1.A.
    EXPECT_EQ(adapter->getBlockHeadId(u1a), head("TOP"));

    // X1's definition block is CHILD. U1 has none and gives nullObjectUID.
    adapter->getDefinitionBlockUID(out, uid("X1"));
    EXPECT_EQ(out, uid("CHILD"));
    adapter->getDefinitionBlockUID(out, uid("U1"));
    EXPECT_EQ(out, nullObjectUID);

    CNOLGridAdapter::UIDSet blocks;
    // From X1 the set holds its enclosing block TOP, its definition CHILD and LEAF as well. It is
    // compared as a set, so order does not matter.
    adapter->collectBlockUIDs(blocks, adapter->getHead(head("X1")));
    EXPECT_EQ(blocks, (CNOLGridAdapter::UIDSet{uid("TOP"), uid("CHILD"), uid("LEAF")}));

    adapter->getParentUID(out, uid("U1.A"));
    EXPECT_EQ(out, uid("U1"));
    adapter->getParentHeadUID(out, uid("TOP"));
    EXPECT_EQ(out, nullObjectUID);
    adapter->getParentUID(out, uid("TOP"));
    EXPECT_EQ(out, uid("TOP")) << "no parent head: the enclosing block";
}

TEST_F(GridAdapter, HeadListsAndSourceIndexes) {
    const int u1 = head("U1");
    const int a = head("A");
    const int u1a = head("U1.A");
    CNOLGridAdapter::UIDList list;
    // getHeadUIDs keeps the given order and duplicates but drops 999999, which matches no head.
    // getUniqueHeadUIDs keeps each UID at its first position, so the second U1 and the second A
    // go.
    adapter->getHeadUIDs(list, {u1, a, u1, 999999, u1a});
    EXPECT_EQ(list, (CNOLGridAdapter::UIDList{uid("U1"), uid("A"), uid("U1"), uid("U1.A")}));
    adapter->getUniqueHeadUIDs(list, {u1, a, u1, u1a, a});
    EXPECT_EQ(list, (CNOLGridAdapter::UIDList{uid("U1"), uid("A"), uid("U1.A")}));

    CNOLObjectUID topUID;
    EXPECT_TRUE(adapter->getTopBlockUID(&topUID));
    EXPECT_EQ(topUID, uid("TOP"));
    // A null output pointer is accepted, and the call still reports success.
    EXPECT_TRUE(adapter->getTopBlockUID(nullptr));

    Quarry::Index index;
    adapter->getSourceIndex(index, uid("U1"));
    // A head's source index is the one the fixture recorded for the loaded object.
    EXPECT_EQ(index, f.idx.at("U1"));
    const CNOLGViewCell* pair = adapter->getHead(adapter->getParentId(head("CLK_P")));
    ASSERT_TRUE(NOL::NOLDATALAYER::CNOLDsgnDiffPair::isType.isUIDOfType(pair->getDsgnObjUID()));
    adapter->getSourceIndex(index, pair->getDsgnObjUID());
    EXPECT_EQ(index, Quarry::Index()) << "a diff pair has no record";
    // 8 is also the icon type that the U1 header's cell info reports. ID 0 belongs to no head and
    // gives 0.
    EXPECT_EQ(adapter->getHeadGraphType(u1), 8);
    EXPECT_EQ(adapter->getHeadGraphType(0), 0);
}

// Whether the call asked for the data-busy lock: it runs on another thread while this one holds the lock, and a
// request would wait for the release.
template <class Call>
bool asksForTheLock(CNOLGridAdapter& adapter, const NOL::NOLDATALAYER::CNOLData& data, Call call) {
    // dataBusyRequest(0) takes the lock on this thread first, so any call that requests it must
    // block on the other thread. A call still running after 200 ms counts as having asked.
    data.dataBusyRequest(0);
    auto done = std::async(std::launch::async, [&] { call(adapter); });
    const bool waited = done.wait_for(std::chrono::milliseconds(200)) == std::future_status::timeout;
    // Releasing before get lets a blocked call finish, so get cannot wait forever, and get also
    // rethrows whatever the call threw. The lambda captures by reference, which works because get
    // waits before the function returns.
    data.dataBusyRelease();
    done.get();
    return waited;
}

TEST_F(GridAdapter, OneLookupPerCellUnderTheDataBusyLock) {
    const SCellId cell = matrix(head("U1"), head("A"));
    // This first lookup runs while the lock is free and fills the one-cell cache with the matrix
    // cell.
    CNOLGridCellInfo* info = adapter->getCellInfo(cell);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isMatrixCell());
    EXPECT_FALSE(asksForTheLock(*adapter, f.data, [&](CNOLGridAdapter& a) { a.getCellInfo(cell); }))
        << "the same cell again comes from the cache";
    // The U1 header differs from the cached cell, so it is looked up again and has to wait for the
    // lock.
    EXPECT_TRUE(asksForTheLock(*adapter, f.data, [&](CNOLGridAdapter& a) { a.getCellInfo(SCellId(H, head("U1"))); }))
        << "a new cell is looked up";
    EXPECT_EQ(adapter->getCellInfo(SCellId()), nullptr);
}

TEST_F(GridAdapter, CacheFillsFromHeadsAndCellsAndKeepsFieldsWithoutAViewCell) {
    const int u1 = head("U1");
    // SCellId(H, u1) lies in the header row. Its text is the head's full name, while getPureName
    // gives just the object name.
    CNOLGridCellInfo* info = adapter->getCellInfo(SCellId(H, u1));
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isHeadCell());
    EXPECT_TRUE(info->isInHeaderRow());
    EXPECT_EQ(info->getGraphAttr().m_iconType, 8);
    std::string name;
    adapter->getHead(u1)->getName(name);
    EXPECT_EQ(info->getText(), name);
    EXPECT_EQ(info->getPureName(), "U1");

    // A head that does not exist: the flags and the cell change, the text empties, the rest stays.
    info = adapter->getCellInfo(SCellId(999999, H));
    EXPECT_EQ(info->getCellId(), SCellId(999999, H));
    EXPECT_TRUE(info->isInHeaderColumn());
    EXPECT_FALSE(info->isInHeaderRow());
    EXPECT_EQ(info->getText(), "");
    EXPECT_EQ(info->getGraphAttr().m_iconType, 8) << "kept from U1";
    // The corner is recognised even though no head stands behind it.
    EXPECT_TRUE(adapter->getCellInfo(SCellId::corner())->isCorner());

    // One engine font per description.
    info = adapter->getCellInfo(SCellId(H, u1));
    const auto font = info->getFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->font().family(), info->getGraphAttr().m_font.m_face);
    EXPECT_EQ(font->font().pointSize(), info->getGraphAttr().m_font.m_size);
    EXPECT_EQ(font->font().bold(), info->getGraphAttr().m_font.m_bold);
    EXPECT_FALSE(font->font().underline());
    EXPECT_EQ(font->font().weight(), 50);
    // X1's header carries the same font description, so the adapter hands back the same font
    // object and still counts one.
    EXPECT_EQ(adapter->getCellInfo(SCellId(H, head("X1")))->getFont(), font) << "the same description";
    EXPECT_EQ(info->getFontCount(), 1u);
}

TEST_F(GridAdapter, TwoAdaptersKeepTheirOwnCellsAndBuffers) {
    // A second adapter over the same view, with its own cache and value buffer.
    CNOLGridAdapter other(view.get(), nullptr, 0, false);
    const SCellId first = matrix(head("U1"), head("A"));
    const SCellId second = matrix(head("U9"), head("CN"));
    const CNOLGViewCell* mine = adapter->getCellAt(first);
    ASSERT_NE(mine, nullptr);
    std::string before;
    mine->getCurrValue(before);
    const CNOLGViewCell* theirs = other.getCellAt(second);
    ASSERT_NE(theirs, nullptr);
    // The two cells give different cell objects. Reading mine again after the other adapter's
    // lookup shows that lookup did not overwrite the value mine points to.
    EXPECT_NE(mine, theirs);
    std::string after;
    mine->getCurrValue(after);
    EXPECT_EQ(after, before) << "the other adapter's lookup leaves this buffer";

    // Alternating the two lookups three times shows that each adapter's cache keeps its own cell
    // instead of taking the other's.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(adapter->getCellInfo(first)->getCellId(), first);
        EXPECT_EQ(other.getCellInfo(second)->getCellId(), second);
    }
    std::string expected;
    view->getValueCellAt(head("U9"), head("CN"), expected);
    // The other adapter's cached text equals the view's value for U9 against CN.
    EXPECT_EQ(other.getCellInfo(second)->getText(), expected);
}

// Names split on blanks, commas and semicolons come back joined by single spaces, and the IN:
// before A is dropped. Bracketed indexes and ranges stay with their name in either order, while a
// pure number, an assignment or a lone bracket give an empty string.
TEST(GridAdapterText, ExtractsPinNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"A B", "A B"},       {"IN: A", "A"}, {"A,B;C", "A B C"}, {"D[3]", "D[3]"}, {"B[7:0]", "B[7:0]"},
        {"B[0:7]", "B[0:7]"}, {"12", ""},     {"A = B", ""},      {"[", ""},
    };
    for (const auto& [text, names] : cases)
        EXPECT_EQ(CNOLGridAdapter::extractPinNames(text), names) << text;
}

// In "1 : IN#5" the four flags keep, in turn, the 1 before the colon, the IN, the #5, and the
// spacing. Name alone gives "1:", name with direction gives "1:IN", and all four give "1 : IN #5".
// Text without a colon, such as A, comes back whatever the flags, runs of blanks collapse to one
// space, and "A + B" keeps only the +.
TEST(GridAdapterText, FormatsCellValues) {
    struct Case {
        const char* text;
        bool name, direction, number, spaced;
        const char* result;
    };
    const Case cases[] = {
        {"", 1, 1, 1, 1, ""},
        {"  A   B  ", 1, 1, 1, 1, "A B"},
        {"A + B", 1, 1, 1, 1, "+"},
        {"1 : IN#5 2 : OUT#6", 1, 0, 0, 0, "1: 2:"},
        {"1 : IN#5 2 : OUT#6", 1, 1, 1, 1, "1 : IN #5 2 : OUT #6"},
        {"1 : IN#5 2 : OUT#6", 1, 1, 0, 0, "1:IN 2:OUT"},
        {"1 : IN", 1, 0, 0, 0, "1:"},
        {"1 : #5", 0, 0, 1, 1, " :  #5"},
        {"A", 1, 0, 0, 0, "A"},
        {"A", 0, 1, 1, 1, "A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CNOLGridAdapter::formatCellValue(c.text, c.name, c.direction, c.number, c.spaced), c.result)
            << c.text;
}

} // namespace

} // namespace NOL::TEST::GridAdapterTest
