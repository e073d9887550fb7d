// The grid layout source over a headless grid and the view of TOP of the shared design: the head tree and head
// state, cell texts, colours, fonts and alignment, the selected-cell shading, tooltips, pictures and "+" cells.

// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet.
#include "datastore/NOLDataLayerError.h"

#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridBitmaps.h"
#include "grid/NOLGridIcons.h"
#include "grid/NOLGridLayoutHandler.h"
#include "gui/Painter.h"
#include "gui/RecordingPaintEngine.h"
#include "model/NOLDsgnCollObj.h"
#include "platform/ngrid/core/HeadlessGrid.h"
#include "platform/ngrid/core/Painter.h"
#include "platform/ngrid/core/Sizes.h"
#include "tests/support/InstanceFixture.h"
#include "tests/support/LoadFixture.h"
#include "tests/support/MemorySettings.h"
#include "views/NOLGView.h"
#include "views/NOLGViewFilter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace NOL::TEST::GridLayoutHandlerTest {

using NGrid::SCellId;
using NGrid::TVariant;
using NOL::GRIDCTRL::CNOLGridAdapter;
using NOL::GRIDCTRL::CNOLGridLayoutHandler;
using NOL::NOLVIEWS::CNOLGView;
using NOL::NOLVIEWS::CNOLGViewCell;

namespace {

constexpr int H = NGrid::kHeaderHandle;

std::string nameOf(const CNOLGViewCell& head) {
    std::string name;
    head.getName(name);
    return name;
}

NOL::NOLVIEWS::SNOLGGraphCell graphOf(const CNOLGViewCell& head) {
    NOL::NOLVIEWS::SNOLGGraphCell graph;
    head.getGraphAttr(graph);
    return graph;
}

class GridLayout : public testing::Test {
protected:
    GridLayout() {
        top = f.openTop();
        view = std::make_unique<CNOLGView>(&f.data, &settings, top->getUID(), Quarry::ListT<Quarry::Index>(), false);
        EXPECT_TRUE(view->createView());
        view->setViewInstances();
        adapter = std::make_unique<CNOLGridAdapter>(view.get(), nullptr, 0, false);
        layout.setAdapter(adapter.get());
        grid.engine().registerSource(&sizes);
        grid.engine().registerSource(&layout);
    }

    int head(const std::string& name) {
        const CNOLGViewCell* found = view->getHeadByUID(f.loaded(name)->getUID());
        EXPECT_NE(found, nullptr) << name;
        return found ? found->getID() : 0;
    }
    // The row of the nets collection of the global net N1.
    int netsHead() {
        int found = 0;
        eachHead(true, [&](const CNOLGViewCell& row) {
            if (NOL::NOLDATALAYER::CNOLDsgnNets::isType.isUIDOfType(row.getDsgnObjUID()) && nameOf(row) == "N1")
                found = row.getID();
        });
        EXPECT_NE(found, 0);
        return found;
    }
    // Every head of an axis, depth first.
    void eachHead(bool rows, const std::function<void(const CNOLGViewCell&)>& visit) {
        CNOLGView::HeadIters heads;
        if (rows)
            view->getHeadsRow(heads);
        else
            view->getHeadsCol(heads);
        std::function<void(const CNOLGViewCell&)> walk = [&](const CNOLGViewCell& cell) {
            visit(cell);
            for (unsigned i = 0; i < cell.getNumChilds(); ++i)
                walk(*cell.getChild(i));
        };
        for (; heads.current != heads.last; ++heads.current)
            walk(**heads.current);
    }
    // The answer, or an empty variant when the source does not answer.
    TVariant ask(int code, const TVariant& argument) {
        TVariant result;
        if (!layout.getProperty(grid.engine(), code, argument, result))
            return TVariant();
        return result;
    }

    NOL::TEST::ProjectFlow flow{"SK"};
    NOL::TEST::MemorySettings settings;
    NOL::TEST::LoadFixture f;
    NOL::NOLDATALAYER::CNOLDsgnObj* top = nullptr;
    std::unique_ptr<CNOLGView> view;
    std::unique_ptr<CNOLGridAdapter> adapter;
    NGrid::KHeadlessGrid grid{lt::gui::CSize(800, 600)};
    NGrid::KSizes sizes;
    CNOLGridLayoutHandler layout;
};

// Head state by code (rows 1 to 7, columns 11 to 17, answered alike), for heads of both axes and for the header
// handle, the invalid handle and a handle that names no head. Empty: not answered.
TEST_F(GridLayout, HeadStructureAndState) {
    const int top = head("TOP");
    const int u1 = head("U1");
    const int a = head("A");
    const int pair = view->getHeadId(a)->getParent()->getID();
    const TVariant no;
    struct Case {
        int handle;
        int code;
        TVariant answer;
    };
    const Case cases[] = {
        // TOP: its block always expanded, its instances' pins expandable by the check box.
        {top, 11, true},
        {top, 12, false},
        {top, 13, false},
        {top, 14, true},
        {top, 15, true},
        {top, 17, false},
        // U1 offers only its pins: a check box, expansion fixed; hidden under its parent.
        {u1, 11, false},
        {u1, 14, true},
        {u1, 15, true},
        {u1, 17, true},
        // The pair A;B expands to its nets, offers no pins.
        {pair, 1, false},
        {pair, 3, true},
        {pair, 4, false},
        {pair, 5, false},
        {pair, 7, false},
        {a, 7, true},
        // The header handle: no expansion, no check box, never hidden.
        {H, 1, no},
        {H, 2, false},
        {H, 3, false},
        {H, 4, false},
        {H, 5, no},
        {H, 17, false},
        // The invalid handle: the same, except that hidden is not answered.
        {-1, 11, no},
        {-1, 12, false},
        {-1, 13, false},
        {-1, 14, false},
        {-1, 15, no},
        {-1, 7, no},
        {999999, 1, no},
        {999999, 2, no},
        {999999, 3, no},
        {999999, 4, no},
        {999999, 5, no},
        {999999, 17, no},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ask(c.code, c.handle), c.answer) << "handle " << c.handle << " code " << c.code;

    // Expanded and ticked are the bits 0x1 and 0x4 of what the head shows of its children.
    auto* shown = const_cast<CNOLGViewCell*>(view->getHeadId(u1));
    for (int type : {0, 1, 4, 5}) {
        shown->setExpandChildType(type);
        EXPECT_EQ(ask(11, u1), TVariant((type & 1) != 0)) << type;
        EXPECT_EQ(ask(12, u1), TVariant((type & 4) != 0)) << type;
        EXPECT_EQ(ask(2, u1), TVariant((type & 4) != 0)) << type;
    }
}

TEST_F(GridLayout, HeadTree) {
    const int a = head("A");
    const CNOLGViewCell* pair = view->getHeadId(a)->getParent();
    EXPECT_EQ(ask(9, pair->getID()), TVariant(2u));
    std::vector<std::string> children;
    for (unsigned i = 0; i < 2; ++i) {
        const TVariant answer = ask(10, NGrid::SChildRef{pair->getID(), i});
        const int* child = answer.getIf<int>();
        ASSERT_NE(child, nullptr);
        children.push_back(nameOf(*view->getHeadId(*child)));
    }
    EXPECT_EQ(children, (std::vector<std::string>{"B / TOP", "A / TOP"}));
    EXPECT_EQ(ask(10, NGrid::SChildRef{pair->getID(), 2}), TVariant()) << "past the last child";
    EXPECT_EQ(ask(10, NGrid::SChildRef{-1, 0}), TVariant());
    EXPECT_EQ(ask(9, -1), TVariant());

    EXPECT_EQ(ask(19, H), TVariant(view->getNumCol()));
    EXPECT_EQ(ask(20, NGrid::SChildRef{H, 0}), TVariant(head("TOP")));
    const int top = head("TOP");
    const unsigned topChildren = view->getHeadId(top)->getNumChilds();
    ASSERT_GT(topChildren, 0u);
    EXPECT_EQ(ask(19, top), TVariant(topChildren));
    EXPECT_EQ(ask(20, NGrid::SChildRef{top, 0}), TVariant(view->getHeadId(top)->getChild(0)->getID()));

    // With every row filtered out, asking the top rows first lets the view add its filter row.
    const unsigned rows = view->getNumRow();
    EXPECT_EQ(ask(9, H), TVariant(rows));
    view->setFilter(
        NOL::NOLVIEWS::CNOLGViewFilter(view.get(), "NO SUCH NAME", 1, NOL::NOLVIEWS::CNOLGViewCellID(0, 0)));
    view->setFiltersOn();
    EXPECT_EQ(view->getFilterHead(), 0);
    EXPECT_EQ(ask(9, H), TVariant(rows + 1));
    EXPECT_NE(view->getFilterHead(), 0);
    EXPECT_EQ(ask(10, NGrid::SChildRef{H, rows}), TVariant(view->getFilterHead()));

    // Unbound: no children and no cell answers.
    layout.setAdapter(nullptr);
    EXPECT_EQ(ask(9, H), TVariant(0u));
    EXPECT_EQ(ask(19, 5), TVariant(0u));
    EXPECT_EQ(ask(10, NGrid::SChildRef{H, 0}), TVariant());
    EXPECT_EQ(ask(94, SCellId(H, top)), TVariant());
    EXPECT_EQ(ask(93, SCellId(H, top)), TVariant());
}

TEST_F(GridLayout, CellTextsColoursFontsAndAlignment) {
    const int top = head("TOP");
    const int a = head("A");
    const int n1 = netsHead();
    const int pinA = view->getHeadId(head("U1"))->getChild(0)->getID();
    const SCellId columnHead(H, top);
    const SCellId rowHead(a, H);
    const SCellId matrix(n1, pinA);
    struct Case {
        SCellId cell;
        TVariant text;
        TVariant background;
        int alignment;
    };
    const NGrid::TBrush blue(NGrid::TRgbColor::fromBgr(graphOf(*view->getHeadId(top)).m_backColor));
    const NGrid::TBrush red(NGrid::TRgbColor::fromBgr(graphOf(*view->getHeadId(a)).m_backColor));
    const Case cases[] = {
        {columnHead, "TOP", blue, 47},
        {rowHead, "A / TOP", red, 13},
        {matrix, "+",
         NGrid::TBrush(NGrid::TRgbColor::fromBgr(adapter->getCellInfo(matrix)->getGraphAttr().m_backColor)), 13},
        {SCellId::corner(), "", TVariant(), 47},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell.row << "/" << c.cell.col);
        EXPECT_EQ(ask(94, c.cell), c.text);
        EXPECT_EQ(ask(79, c.cell), c.background);
        EXPECT_EQ(ask(93, c.cell), TVariant(c.alignment));
        const TVariant answer = ask(85, c.cell);
        const NGrid::IFont* const* font = answer.getIf<const NGrid::IFont*>();
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(*font, adapter->getCellInfo(c.cell)->getFont().get());
        const TVariant colour = NGrid::TRgbColor::fromBgr(adapter->getCellInfo(c.cell)->getGraphAttr().m_font.m_color);
        EXPECT_EQ(ask(82, c.cell), colour);
        EXPECT_EQ(ask(84, c.cell), colour);
    }
    EXPECT_EQ(blue.color, NGrid::TRgbColor(0x00, 0x60, 0xC0)) << "the low byte is red";
    EXPECT_EQ(ask(94, SCellId(-1, top)), TVariant()) << "no entry for an invalid cell";
    EXPECT_EQ(ask(93, SCellId(-1, top)), TVariant());
}

// Selected cells are shaded: white to 142 and black to 127 in every channel, the green of a "+" cell (0x669933, just
// dark enough) towards white; the current matrix cell keeps its own background, a current header cell does not.
TEST_F(GridLayout, SelectedCellShading) {
    const int n1 = netsHead();
    const int pinA = view->getHeadId(head("U1"))->getChild(0)->getID();
    const SCellId matrix(n1, pinA);
    const SCellId white(head("A"), H);
    const SCellId black(head("B"), H);
    for (const auto& [cell, colour] : {std::pair(white, 0xFFFFFFu), std::pair(black, 0u)}) {
        auto* shown = const_cast<CNOLGViewCell*>(view->getHeadId(cell.row));
        NOL::NOLVIEWS::SNOLGGraphCell graph = graphOf(*shown);
        graph.m_backColor = colour;
        shown->setGraphAttr(graph);
    }
    const TVariant grey142 = NGrid::TBrush(NGrid::TRgbColor(142, 142, 142));
    const TVariant grey127 = NGrid::TBrush(NGrid::TRgbColor(127, 127, 127));
    const TVariant green = NGrid::TBrush(NGrid::TRgbColor(0x33, 0x99, 0x66));
    const TVariant paleGreen = NGrid::TBrush(NGrid::TRgbColor(152, 203, 178));
    ASSERT_EQ(ask(79, matrix), green);

    EXPECT_EQ(ask(83, white), grey142);
    EXPECT_EQ(ask(83, black), grey127);
    EXPECT_EQ(ask(83, matrix), paleGreen);
    grid.engine().setProperty(65, TVariant(), matrix);
    EXPECT_EQ(ask(83, matrix), green);
    grid.engine().setProperty(65, TVariant(), white);
    EXPECT_EQ(ask(83, white), grey142);
    EXPECT_EQ(ask(83, matrix), paleGreen);
}

TEST_F(GridLayout, Tooltips) {
    const int a = head("A");
    const int n1 = netsHead();
    // A nets collection lists its nets one per line even when its text fits.
    sizes.setColWidth(H, 1000);
    // The collection of N1 holds one net here; a second value stands for the same name in another block.
    auto* nets = const_cast<CNOLGViewCell*>(view->getHeadId(n1));
    nets->addValue("N1 / CHILD");
    ASSERT_EQ(nets->getNumValues(), 2u);
    std::string listed;
    for (unsigned i = 0; i < nets->getNumValues(); ++i) {
        std::string value;
        nets->getValue(value, i);
        listed += (i == 0 ? "" : "\n") + value;
    }
    EXPECT_EQ(ask(95, SCellId(n1, H)), TVariant(listed));
    // A net's text that fits needs none; cut, it breaks at its first " / ".
    EXPECT_EQ(ask(95, SCellId(a, H)), TVariant(std::string()));
    sizes.setColWidth(H, 10);
    EXPECT_EQ(ask(95, SCellId(a, H)), TVariant(std::string("A\nTOP")));
    EXPECT_EQ(ask(95, SCellId(n1, H)), TVariant(listed));
    EXPECT_EQ(ask(95, SCellId(-1, H)), TVariant());
}

#ifndef _WIN32
// Pictures: natively the icon table reads the headless system's copies of the bitmaps (the Windows build has them in
// the engine library only, where its tests read them).
class CRecordingDevice : public lt::gui::IPaintDevice {
public:
    const lt::gui::IPaintEngine* paintEngine() const override { return &engine; }
    lt::gui::IPaintEngine* paintEngine() override { return &engine; }

    lt::gui::CRecordingPaintEngine engine;
};

class GridLayoutPictures : public GridLayout {
protected:
    static void SetUpTestSuite() { NOL::GRIDCTRL::registerGridBitmaps(); }

    // The kind and overlay flags of a picture answer; (-1, -1) when not answered.
    std::pair<int, int> picture(const SCellId& cell) {
        const TVariant answer = ask(86, cell);
        const NGrid::TPixmapPtr* pixmap = answer.getIf<NGrid::TPixmapPtr>();
        if (!pixmap || !*pixmap)
            return {-1, -1};
        return {(*pixmap)->pixmap().tag(), (*pixmap)->pixmap().flags()};
    }

    NOL::GRIDCTRL::CNOLGridIcons icons{true};
};

TEST_F(GridLayoutPictures, HeadPicturesWithTheirOverlays) {
    const int top = head("TOP");
    const SCellId topHead(H, top);
    auto* shown = const_cast<CNOLGViewCell*>(view->getHeadId(top));
    // Without icons (a printing adapter before its paint engine is bound) there is no picture.
    EXPECT_EQ(picture(topHead), std::pair(-1, -1));
    EXPECT_EQ(ask(92, 0), TVariant());

    adapter->setGridIcons(&icons);
    EXPECT_EQ(picture(topHead), std::pair(34, 0)) << "a block shown as a table";
    // The adapter keeps the last cell's entry: another cell in between reads the head afresh.
    const auto refreshed = [&] {
        adapter->getCellInfo(SCellId::corner());
        return picture(topHead);
    };
    shown->setEditor(NOL::NOLVIEWS::CNOLViewItem::EDITOR_DRAWN);
    EXPECT_EQ(refreshed(), std::pair(35, 0)) << "drawn as a schematic; the flag is dropped";
    shown->setSpecialStatus(shown->getSpecialStatus() | CNOLGViewCell::STATUS_WIDE_SLOT);
    shown->Lock(NOL::NOLDATALAYER::CNOLDsgnObj::LOCK_OTHER_CLIENT);
    EXPECT_EQ(refreshed(), std::pair(35, NOL::GRIDCTRL::CNOLGridIcons::OVERLAY_LOCKED |
                                             NOL::GRIDCTRL::CNOLGridIcons::OVERLAY_NOT_CONNECTED));

    // Head cells only.
    const int pinA = view->getHeadId(head("U1"))->getChild(0)->getID();
    EXPECT_EQ(picture(SCellId(netsHead(), pinA)), std::pair(-1, -1));
    EXPECT_EQ(picture(SCellId::corner()), std::pair(-1, -1));

    for (int number = 0; number < NOL::GRIDCTRL::CNOLGridIcons::kStandardPixmapCount; ++number)
        EXPECT_EQ(ask(92, number), TVariant(icons.getStandardPixmap(number))) << number;
    EXPECT_EQ(ask(92, NOL::GRIDCTRL::CNOLGridIcons::kStandardPixmapCount), TVariant());
}

// Painting a "+" cell: its background fill, then the plus picture centred in the cell; never consumed.
TEST_F(GridLayoutPictures, PlusCellsPaintTheirPicture) {
    const int pinA = view->getHeadId(head("U1"))->getChild(0)->getID();
    const SCellId plus(netsHead(), pinA);
    const SCellId named(head("A"), H);
    CRecordingDevice device;
    lt::gui::CRecordingPaintEngine& recording = device.engine;
    lt::gui::CPainter painter(&device);
    NGrid::KPainter engine(painter);
    const lt::gui::CRect rect(lt::gui::CPoint(10, 20), lt::gui::CSize(60, 22));
    auto paint = [&](const SCellId& cell) {
        recording.clearOps();
        return layout.setProperty(grid.engine(), 140, TVariant(),
                                  NGrid::SRenderData{cell, rect, &engine, &grid.engine()});
    };
    auto kinds = [&] {
        std::vector<lt::gui::EPaintOp> out;
        for (const lt::gui::SPaintOp& op : recording.ops())
            if (op.kind == lt::gui::EPaintOp::FillRect || op.kind == lt::gui::EPaintOp::DrawPixmap)
                out.push_back(op.kind);
        return out;
    };

    EXPECT_FALSE(paint(plus));
    EXPECT_TRUE(kinds().empty()) << "no icons, no picture";

    adapter->setGridIcons(&icons);
    EXPECT_FALSE(paint(plus));
    ASSERT_EQ(kinds(), (std::vector{lt::gui::EPaintOp::FillRect, lt::gui::EPaintOp::DrawPixmap}));
    lt::gui::CPixmap expected;
    ASSERT_TRUE(icons.getPixmap(expected, 10, 0));
    for (const lt::gui::SPaintOp& op : recording.ops()) {
        if (op.kind == lt::gui::EPaintOp::FillRect) {
            EXPECT_EQ(op.rect, rect);
            EXPECT_EQ(op.brush.color(), lt::gui::CColor(0x33, 0x99, 0x66));
        } else if (op.kind == lt::gui::EPaintOp::DrawPixmap) {
            EXPECT_EQ(op.rect.width(), expected.width());
            EXPECT_EQ(NGrid::intersected(op.rect, rect), op.rect) << "inside the cell";
        }
    }
    EXPECT_FALSE(paint(named));
    EXPECT_TRUE(kinds().empty()) << "a head cell is left to the other sources";
}
#endif

} // namespace

} // namespace NOL::TEST::GridLayoutHandlerTest
