// The document output over generated blocks whose heads carry each case's widths and heights, painting through the
// recording paint engine: pagination across and down, the header bands of each page with the cells each area
// offers, the sizes and focus answers of the printed table, and the picture files.

// The data layer before the window system's headers, whose SEVERITY_ERROR macro its error header would meet.
#include "datastore/NOLDataLayerError.h"

#include "controller/NOLController.h"
#include "grid/NOLGridAdapter.h"
#include "grid/NOLGridIcons.h"
#include "gui/RecordingPaintEngine.h"
#include "history/NOLHistory.h"
#include "services/NOLDocumentOutput.h"
#include "tests/services/PrintFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace NOL::TEST::DocumentOutputTest {

using NGrid::SCellId;
using NGrid::TVariant;
using NOL::IDocumentOutput;
using NOL::NOLAPP::CSuperCtrl;
using NOL::NOLAPP::CSuperCtrlHandler;
using NOL::NOLAPP::SPageSlice;

namespace {

constexpr int H = NGrid::kHeaderHandle;

// Hears every cell offered for painting, before any other source, and lets the others paint it.
class CellRecorder : public NGrid::IPropertySource {
public:
    bool setProperty(NGrid::KController&, int code, const TVariant& argument, const TVariant&) override {
        if (code == 140)
            cells.push_back(argument.get<SCellId>());
        return false;
    }
    bool provides(NGrid::KController&, int code) override { return code == 140; }

    std::vector<SCellId> cells;
};

// An output over a view of a generated block, released at the end.
class PrintedTable {
public:
    PrintedTable(int nets, int comps) : design(nets, comps) { design.openView(); }
    ~PrintedTable() {
        if (output)
            output->release();
    }

    CSuperCtrl& make() {
        output = NOL::createDocumentOutput(&engine, design.view.get());
        EXPECT_NE(output, nullptr);
        return *static_cast<CSuperCtrl*>(output);
    }
    // The handle at a body position (from 1) of the output's order.
    int id(bool column, int position) {
        return static_cast<CSuperCtrl*>(output)->controller().property(column ? 41 : 40, position).get<int>();
    }

    NOL::TEST::PrintDesign design;
    lt::gui::CRecordingPaintEngine engine;
    IDocumentOutput* output = nullptr;
};

std::vector<std::pair<int, int>> slicesOf(const std::vector<SPageSlice>& slices) {
    std::vector<std::pair<int, int>> out;
    for (const SPageSlice& slice : slices)
        out.emplace_back(slice.first, slice.count);
    return out;
}

// Columns: the header column is 200 wide, rows without a height of their own 22 high.
TEST(DocumentOutputPagination, ColumnSlicesFollowThePageWidthAndTheRepeatFlag) {
    using Slices = std::vector<std::pair<int, int>>;
    const struct Case {
        std::vector<int> widths;
        int page;
        bool repeat;
        Slices slices;
    } cases[] = {
        {{100, 100, 100}, 0, true, {{1, 3}}},
        {{100, 100, 100}, 1000, true, {{1, 3}}},
        {{100, 100, 100}, 350, true, {{1, 1}, {2, 1}, {3, 1}}},
        {{100, 100, 100}, 350, false, {{1, 1}, {2, 2}}},
        // The wide column is printed alone, cut at the page's edge.
        {{100, 500, 100}, 350, true, {{1, 1}, {2, 1}, {3, 1}}},
        // Narrower than the header column: still one column a page.
        {{100, 100, 100}, 150, true, {{1, 1}, {2, 1}, {3, 1}}},
        // A block without nets: its one page shows the header bands.
        {{}, 350, true, {{1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " repeat " << c.repeat << " widths "
                                        << testing::PrintToString(c.widths));
        PrintedTable table(static_cast<int>(c.widths.size()), 1);
        table.design.setSizes(true, c.widths);
        CSuperCtrl& output = table.make();
        const int pages = output.setPageSize(lt::gui::CSize(c.page, 0), c.repeat);
        EXPECT_EQ(c.slices, slicesOf(output.getColumnSlices()));
        EXPECT_EQ(static_cast<int>(c.slices.size()), output.getPagesAcross());
        EXPECT_EQ(1, output.getPagesDown());
        EXPECT_EQ(pages, output.getPageCount());
        EXPECT_EQ(static_cast<int>(c.slices.size()), pages);
    }
}

TEST(DocumentOutputPagination, RowsGoDownAndPagesRunAcrossFirst) {
    // Twelve rows: the block's own head and its eleven instances.
    PrintedTable table(3, 11);
    table.design.setSizes(true, {100, 100, 100});
    CSuperCtrl& output = table.make();
    ASSERT_EQ(9, output.setPageSize(lt::gui::CSize(350, 210), true));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 5}, {6, 5}, {11, 2}}), slicesOf(output.getRowSlices()));
    EXPECT_EQ(3, output.getPagesAcross());
    EXPECT_EQ(3, output.getPagesDown());
    EXPECT_TRUE(output.hasNextPage(8));
    EXPECT_FALSE(output.hasNextPage(9));

    // Page 4 is the first page column of the second page row: rows 6 to 10 and the first net.
    CellRecorder recorder;
    output.registerPropertySource(&recorder);
    output.controller().moveSourceToFront(140, &recorder);
    output.printPage(4);
    std::set<SCellId> body;
    for (const SCellId& cell : recorder.cells)
        if (cell.row != H && cell.col != H)
            body.insert(cell);
    std::set<SCellId> expected;
    for (int row = 6; row <= 10; ++row)
        expected.insert(SCellId(table.id(false, row), table.id(true, 1)));
    EXPECT_EQ(expected, body);
}

// What one page painted: the origin and the area of each band and of the body, in order, and the cells offered.
struct SPainted {
    std::vector<std::pair<lt::gui::CPoint, lt::gui::CRect>> areas;
    std::vector<SCellId> cells;
};

SPainted paintPage(CSuperCtrl& output, lt::gui::CRecordingPaintEngine& engine, CellRecorder& recorder, int page) {
    engine.clearOps();
    recorder.cells.clear();
    output.printPage(page);
    SPainted painted;
    std::optional<lt::gui::CPoint> origin;
    for (const lt::gui::SPaintOp& op : engine.ops()) {
        if (op.kind == lt::gui::EPaintOp::SetOrigin)
            origin = op.points.at(0);
        else if (op.kind == lt::gui::EPaintOp::SetClipRect && origin) {
            painted.areas.emplace_back(*origin, op.rect);
            origin.reset();
        }
    }
    painted.cells = recorder.cells;
    return painted;
}

// Three nets of 100 on pages 350 wide, four instances of 22 on pages 166 high: the bands each page has, where they
// are placed, and that each area offers exactly its slice's cells and never the corner.
TEST(DocumentOutputPrinting, EachPageHasItsBandsAndOffersItsSlicesCells) {
    using lt::gui::CPoint;
    using lt::gui::CRect;
    using Areas = std::vector<std::pair<CPoint, CRect>>;
    // Four rows: the block's head and three instances.
    PrintedTable table(3, 3);
    table.design.setSizes(true, {100, 100, 100});
    CSuperCtrl& output = table.make();
    CellRecorder recorder;
    output.registerPropertySource(&recorder);
    output.controller().moveSourceToFront(140, &recorder);
    ASSERT_EQ(6, output.setPageSize(lt::gui::CSize(350, 166), true));
    const int net0 = table.id(true, 1);
    const int net1 = table.id(true, 2);
    const int net2 = table.id(true, 3);
    std::vector<int> rows;
    for (int i = 1; i <= 4; ++i)
        rows.push_back(table.id(false, i));

    // Repeated headers: every page has both bands. Page 5 is net 1 (x 300 to 400) with the fourth instance (y 166
    // to 188), placed right of and below the bands.
    SPainted page = paintPage(output, table.engine, recorder, 5);
    EXPECT_EQ((Areas{{CPoint(100, 0), CRect(300, 0, 400, 100)},
                     {CPoint(0, 66), CRect(0, 166, 200, 188)},
                     {CPoint(100, 66), CRect(300, 166, 400, 188)}}),
              page.areas);
    EXPECT_EQ((std::vector<SCellId>{SCellId(H, net1), SCellId(rows[3], H), SCellId(rows[3], net1)}), page.cells);

    // Without: columns (1, 1) (2, 2), rows (1, 3) (4, 1). Page 1 has both bands, page 2 (second page column) the
    // top band only, page 3 (second page row) the left band only, page 4 none.
    ASSERT_EQ(4, output.setPageSize(lt::gui::CSize(350, 166), false));
    page = paintPage(output, table.engine, recorder, 1);
    EXPECT_EQ((Areas{{CPoint(0, 0), CRect(200, 0, 300, 100)},
                     {CPoint(0, 0), CRect(0, 100, 200, 166)},
                     {CPoint(0, 0), CRect(200, 100, 300, 166)}}),
              page.areas);
    EXPECT_EQ((std::vector<SCellId>{SCellId(H, net0), SCellId(rows[0], H), SCellId(rows[1], H), SCellId(rows[2], H),
                                    SCellId(rows[0], net0), SCellId(rows[1], net0), SCellId(rows[2], net0)}),
              page.cells);
    page = paintPage(output, table.engine, recorder, 2);
    EXPECT_EQ((Areas{{CPoint(300, 0), CRect(300, 0, 500, 100)}, {CPoint(300, 0), CRect(300, 100, 500, 166)}}),
              page.areas);
    EXPECT_EQ((std::vector<SCellId>{SCellId(H, net1), SCellId(H, net2), SCellId(rows[0], net1), SCellId(rows[0], net2),
                                    SCellId(rows[1], net1), SCellId(rows[1], net2), SCellId(rows[2], net1),
                                    SCellId(rows[2], net2)}),
              page.cells);
    page = paintPage(output, table.engine, recorder, 3);
    EXPECT_EQ((Areas{{CPoint(0, 166), CRect(0, 166, 200, 188)}, {CPoint(0, 166), CRect(200, 166, 300, 188)}}),
              page.areas);
    EXPECT_EQ((std::vector<SCellId>{SCellId(rows[3], H), SCellId(rows[3], net0)}), page.cells);
    page = paintPage(output, table.engine, recorder, 4);
    EXPECT_EQ((Areas{{CPoint(300, 166), CRect(300, 166, 500, 188)}}), page.areas);

    // A page that is not one paints nothing.
    for (const int p : {0, 5, -1}) {
        page = paintPage(output, table.engine, recorder, p);
        EXPECT_TRUE(page.areas.empty()) << p;
    }
}

TEST(DocumentOutputPrinting, ABlockWithoutNetsPrintsItsHeaderBandsOnOnePage) {
    PrintedTable table(0, 2);
    CSuperCtrl& output = table.make();
    CellRecorder recorder;
    output.registerPropertySource(&recorder);
    output.controller().moveSourceToFront(140, &recorder);
    ASSERT_EQ(1, output.setPageSize(lt::gui::CSize(350, 1166), true));
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}}), slicesOf(output.getColumnSlices()));
    const SPainted page = paintPage(output, table.engine, recorder, 1);
    // The block's head and its two instances in the left band; the top band and the body have no width.
    EXPECT_EQ((std::vector<SCellId>{SCellId(table.id(false, 1), H), SCellId(table.id(false, 2), H),
                                    SCellId(table.id(false, 3), H)}),
              page.cells);
}

// The handles of an axis in the output's order, header left out.
std::vector<int> orderOf(CSuperCtrl& output, bool columns) {
    NGrid::KController& engine = output.controller();
    const unsigned count = engine.property(columns ? 49 : 48).get<unsigned>();
    std::vector<int> handles;
    for (unsigned position = 1; position < count; ++position)
        handles.push_back(engine.property(columns ? 41 : 40, static_cast<int>(position)).get<int>());
    return handles;
}

// A page setup walks the orders the output keeps; after the design changed and the provider settled it, they must
// be what a full recalculation gives: that of a new output over the same view.
TEST(DocumentOutputPagination, KeptOrdersMatchAFullRecalculationAfterTheDesignChanged) {
    PrintedTable table(3, 2);
    CSuperCtrl& output = table.make();
    ASSERT_GE(output.setPageSize(lt::gui::CSize(350, 210), true), 1);
    const std::vector<int> before = orderOf(output, true);

    NOLHISTORY::CNOLHistory history(nullptr);
    NOLCTRL::CNOLController controller(table.design.data.get(), nullptr, nullptr, &history);
    NOLDATALAYER::CNOLObjectUID net;
    ASSERT_TRUE(controller.createNet(table.design.top, "ADDED", net));
    table.design.data->Refresh(false);
    output.setPageSize(lt::gui::CSize(350, 210), true);
    EXPECT_NE(before, orderOf(output, true)) << "the new net's column is in the kept order";

    lt::gui::CRecordingPaintEngine engine;
    IDocumentOutput* recalculated = NOL::createDocumentOutput(&engine, table.design.view.get());
    ASSERT_NE(recalculated, nullptr);
    auto& full = *static_cast<CSuperCtrl*>(recalculated);
    full.setPageSize(lt::gui::CSize(350, 210), true);
    EXPECT_EQ(orderOf(full, true), orderOf(output, true));
    EXPECT_EQ(orderOf(full, false), orderOf(output, false));
    EXPECT_EQ(slicesOf(full.getColumnSlices()), slicesOf(output.getColumnSlices()));
    recalculated->release();
}

// The sizes and focus answers of the printed table, asked of its handler directly. Empty: not answered.
TEST(DocumentOutputHandler, AnswersSizesFocusAndTheEndOfHeaderCells) {
    NOL::TEST::PrintDesign design(2, 1);
    design.openView();
    // The rows: the block's head and its instance.
    NOL::NOLVIEWS::CNOLGViewCell* block = design.heads(false).at(0);
    ASSERT_EQ(1u, block->getNumChilds());
    NOL::NOLVIEWS::CNOLGViewCell* instance = block->getChild(0);
    for (const auto& [head, height] : {std::make_pair(block, 0), std::make_pair(instance, 40)}) {
        NOL::NOLVIEWS::SNOLGGraphCell graph;
        head->getGraphAttr(graph);
        graph.m_height = height;
        head->setGraphAttr(graph);
    }
    design.setSizes(true, {0, 150});
    const int row0 = block->getID();
    const int row1 = instance->getID();
    const int col0 = design.heads(true)[0]->getID();
    const int col1 = design.heads(true)[1]->getID();
    CSuperCtrlHandler handler(design.view.get());
    NGrid::KController engine;
    const auto ask = [&](int code, const TVariant& argument) {
        TVariant result;
        return handler.getProperty(engine, code, argument, result) ? result : TVariant();
    };
    const struct Case {
        int code;
        TVariant argument;
        TVariant answer;
    } cases[] = {
        {25, H, 100u},
        {25, row0, 22u},
        {25, row1, 40u},
        {26, H, 200u},
        {26, col0, 22u},
        {26, col1, 150u},
        {26, -1, TVariant()},
        {27, SCellId(row0, col1), 3},
        {27, SCellId(H, col1), 3},
        {27, SCellId(-1, col1), TVariant()},
        {60, SCellId(row0, col1), 3},
        {65, TVariant(), SCellId()},
        {66, TVariant(), SCellId()},
        {94, SCellId(row0, col1), TVariant()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, ask(c.code, c.argument)) << "code " << c.code;

    NGrid::SRenderData render;
    for (const SCellId& cell : {SCellId(H, col0), SCellId(row0, H), SCellId(H, H)})
        EXPECT_TRUE(handler.setProperty(engine, 140, cell, render)) << cell.row << "," << cell.col;
    EXPECT_FALSE(handler.setProperty(engine, 140, SCellId(row0, col0), render));
    EXPECT_FALSE(handler.setProperty(engine, 94, SCellId(H, col0), render));
}

class DocumentOutputPictures : public testing::Test {
protected:
    DocumentOutputPictures() {
        const char* home = std::getenv("PLN_HOME");
        saved = home ? std::optional<std::string>(home) : std::nullopt;
    }
    ~DocumentOutputPictures() override {
        if (saved)
            setenv("PLN_HOME", saved->c_str(), 1);
        else
            unsetenv("PLN_HOME");
    }
    std::optional<std::string> saved;
};

TEST_F(DocumentOutputPictures, PicturesLieInTheStandardFolderOfPlnHome) {
    PrintedTable table(1, 1);
    CSuperCtrl& output = table.make();
    setenv("PLN_HOME", "/opt/pln", 1);
    std::string path = "unchanged";
    EXPECT_TRUE(output.getImagePath(20, 0, path));
    EXPECT_EQ("/opt/pln/standard/skzel_net.jpg", path);
    path = "unchanged";
    EXPECT_FALSE(output.getImagePath(2, 0, path));
    EXPECT_EQ("unchanged", path);
    unsetenv("PLN_HOME");
    EXPECT_FALSE(output.getImagePath(20, 0, path));
    EXPECT_EQ("unchanged", path);
}

// The pixmap table follows the engine: a new one, masked as the engine answers, handed to the adapter.
TEST(DocumentOutputEngine, EachEngineGetsANewPixmapTableForTheAdapter) {
    PrintedTable table(1, 1);
    CSuperCtrl& output = table.make();
    const NOL::GRIDCTRL::CNOLGridIcons* first = output.getPixmapTable();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, output.getAdapter()->getGridIcons());
    lt::gui::CRecordingPaintEngine other;
    output.setPaintEngine(&other);
    EXPECT_NE(output.getPixmapTable(), nullptr);
    EXPECT_EQ(output.getPixmapTable(), output.getAdapter()->getGridIcons());
    // Painting goes to the new engine.
    output.setPageSize(lt::gui::CSize(0, 0), true);
    table.engine.clearOps();
    output.printPage(1);
    EXPECT_TRUE(table.engine.ops().empty());
    EXPECT_FALSE(other.ops().empty());
}

} // namespace

} // namespace NOL::TEST::DocumentOutputTest
