#pragma once

// A headless grid with a rectangular table: rows and columns by consecutive handles, sizes by KSizes, the standard
// layers, and a source that answers what a test puts in its per-code tables. Recording painting devices.

#include "gui/Painter.h"
#include "gui/RecordingPaintEngine.h"
#include "platform/ngrid/core/Geometry.h"
#include "platform/ngrid/core/GridLines.h"
#include "platform/ngrid/core/HeadlessGrid.h"
#include "platform/ngrid/core/Interfaces.h"
#include "platform/ngrid/core/Order.h"
#include "platform/ngrid/core/Renderers.h"
#include "platform/ngrid/core/Sizes.h"
#include "platform/ngrid/core/StandardLayers.h"

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <vector>

namespace NGridTest {

// Rows firstRow, firstRow + 1 ... and columns likewise, all top-level; answers per code and cell what a test sets
// (any cell, for a code set with `everywhere`), and logs every 140 it is offered.
class CTableSource : public NGrid::IPropertySource {
public:
    int rows = 0;
    int firstRow = 100;
    int cols = 0;
    int firstCol = 1;
    std::map<int, std::map<NGrid::SCellId, NGrid::TVariant>> cells;
    std::map<int, NGrid::TVariant> everywhere;
    std::vector<NGrid::SCellId> rendered;
    std::vector<lt::gui::CRect> renderedRects;
    // Cells whose 140 it consumes.
    std::function<bool(const NGrid::SCellId&)> consumeRender;

    bool getProperty(NGrid::KController&, int code, const NGrid::TVariant& argument, NGrid::TVariant& result) override {
        using NGrid::SChildRef;
        if (code == 9 || code == 19) {
            const int* handle = argument.getIf<int>();
            result = handle && *handle == NGrid::kHeaderHandle ? static_cast<unsigned>(code == 9 ? rows : cols) : 0u;
            return true;
        }
        if (code == 10 || code == 20) {
            const SChildRef* child = argument.getIf<SChildRef>();
            if (!child)
                return false;
            result = static_cast<int>(child->index) + (code == 10 ? firstRow : firstCol);
            return true;
        }
        if (const NGrid::SCellId* cell = argument.getIf<NGrid::SCellId>()) {
            if (const auto byCode = cells.find(code); byCode != cells.end())
                if (const auto it = byCode->second.find(*cell); it != byCode->second.end()) {
                    result = it->second;
                    return true;
                }
        }
        if (const auto it = everywhere.find(code); it != everywhere.end()) {
            result = it->second;
            return true;
        }
        return false;
    }
    bool setProperty(NGrid::KController&, int code, const NGrid::TVariant&, const NGrid::TVariant& value) override {
        if (code != 140)
            return false;
        const NGrid::SCellId cell = value.get<NGrid::SRenderData>().cell;
        rendered.push_back(cell);
        renderedRects.push_back(value.get<NGrid::SRenderData>().rect);
        return consumeRender && consumeRender(cell);
    }
    bool provides(NGrid::KController&, int) override { return true; }
};

struct SGridShape {
    lt::gui::CSize client{800, 600};
    int rows = 100;
    int cols = 30;
    unsigned headerWidth = 135;
    unsigned headerHeight = 60;
    unsigned rowHeight = 22;
    unsigned colWidth = 60;
};

// A 400 x 300 grid of rows 20 high and columns 40 wide, its header row 20 high and its header column 40 wide.
inline SGridShape smallShape(int rows = 5, int cols = 5) {
    SGridShape s;
    s.client = lt::gui::CSize(400, 300);
    s.rows = rows;
    s.cols = cols;
    s.headerWidth = 40;
    s.headerHeight = 20;
    s.rowHeight = 20;
    s.colWidth = 40;
    return s;
}

// The grid and its sources, registered as a table registers them: layers first, the table's own source last.
class CTestGrid {
public:
    explicit CTestGrid(const SGridShape& shape = SGridShape())
        : grid(shape.client), rowOrder(&grid.engine()), colOrder(&grid.engine()) {
        NGrid::KController& e = grid.engine();
        e.registerSource(&layers);
        e.registerSource(&rowOrder);
        e.registerSource(&colOrder);
        e.registerSource(&sizes);
        e.registerSource(&table);
        sizes.setRowHeight(NGrid::kHeaderHandle, shape.headerHeight);
        sizes.setColWidth(NGrid::kHeaderHandle, shape.headerWidth);
        sizes.setDefaultRowHeight(shape.rowHeight);
        sizes.setDefaultColWidth(shape.colWidth);
        table.rows = shape.rows;
        table.cols = shape.cols;
        recalc();
    }

    void recalc() {
        rowOrder.recalcRowOrder();
        colOrder.recalcColOrder();
        grid.core().contentsChanged();
        grid.clearInvalidations();
    }

    NGrid::KController& engine() { return grid.engine(); }
    NGrid::KGridCore& core() { return grid.core(); }

    NGrid::KHeadlessGrid grid;
    NGrid::KStandardLayers layers;
    NGrid::KRowOrder rowOrder;
    NGrid::KColOrder colOrder;
    NGrid::KSizes sizes;
    CTableSource table;
};

// A controller with no widget and sources like a printed document's: the header row 100 high, the header column 200
// wide, rows 22 high and columns 60 wide, a 3 x 3 body, focus style 3 (27) for every valid cell and no current cell
// (65 and 66 invalid), the standard layers and renderers, the orders and black grid lines of frame style 3.
class CPaperController : public NGrid::KController {};

class CPaperGrid {
public:
    CPaperGrid() : rowOrder(&engine), colOrder(&engine) {
        for (NGrid::IPropertySource* source : std::initializer_list<NGrid::IPropertySource*>{
                 &layers, &rowOrder, &colOrder, &sizes, &renderers, &lines, &table})
            engine.registerSource(source);
        sizes.setRowHeight(NGrid::kHeaderHandle, 100);
        sizes.setColWidth(NGrid::kHeaderHandle, 200);
        sizes.setDefaultRowHeight(22);
        sizes.setDefaultColWidth(60);
        lines.defineBorderStyle(NGrid::KGridLineProvider::kFrameStyle,
                                NGrid::SBorderStyle(NGrid::SBorderLine{NGrid::NCol::black, 0, NGrid::TPen()}));
        table.rows = 3;
        table.cols = 3;
        for (int row : {NGrid::kHeaderHandle, 100, 101, 102})
            for (int col : {NGrid::kHeaderHandle, 1, 2, 3})
                table.cells[27][NGrid::SCellId(row, col)] = 3;
        table.everywhere[65] = NGrid::SCellId();
        table.everywhere[66] = NGrid::SCellId();
        rowOrder.recalcRowOrder();
        colOrder.recalcColOrder();
        engine.invalidateLayout();
    }

    CPaperController engine;
    NGrid::KStandardLayers layers;
    NGrid::KRowOrder rowOrder;
    NGrid::KColOrder colOrder;
    NGrid::KSizes sizes;
    NGrid::KStandardRenderers renderers;
    NGrid::KGridLineProvider lines;
    CTableSource table; // asked first
};

// A selection that gives the positions a test puts in it and counts how often it is asked for them.
class CRecordingSelection final : public NGrid::ISelection {
public:
    NGrid::TPositionSet positions;
    int compactCalls = 0;

    void selectCells(const std::vector<NGrid::SCellId>&) override {}
    void selectColumns(const std::vector<int>&) override {}
    void selectRows(const std::vector<int>&) override {}
    void addCells(const std::vector<NGrid::SCellId>&) override {}
    void addColumns(const std::vector<int>&) override {}
    void addRows(const std::vector<int>&) override {}
    void removeCells(const std::vector<NGrid::SCellId>&) override {}
    void removeColumns(const std::vector<int>&) override {}
    void removeRows(const std::vector<int>&) override {}
    bool canSelectCell(const NGrid::SCellId&) override { return true; }
    bool canSelectColumn(int) override { return true; }
    bool canSelectRow(int) override { return true; }
    bool isCellSelected(const NGrid::SCellId&) override { return false; }
    bool isColumnSelected(int) override { return false; }
    bool isRowSelected(int) override { return false; }
    unsigned getSelectedRowCount() override { return 0; }
    unsigned getSelectedColumnCount() override { return 0; }
    unsigned getSelectedCellCount() override { return static_cast<unsigned>(positions.size()); }
    bool getCompactSelection(NGrid::KController&, NGrid::TPositionSet& out) override {
        ++compactCalls;
        out = positions;
        return !positions.empty();
    }
};

// A device whose engine records every call.
class CRecordingDevice : public lt::gui::IPaintDevice {
public:
    const lt::gui::IPaintEngine* paintEngine() const override { return &engine; }
    lt::gui::IPaintEngine* paintEngine() override { return &engine; }

    lt::gui::CRecordingPaintEngine engine;
};

inline std::vector<const lt::gui::SPaintOp*> opsOf(const CRecordingDevice& device, lt::gui::EPaintOp kind) {
    std::vector<const lt::gui::SPaintOp*> ops;
    for (const lt::gui::SPaintOp& op : device.engine.ops())
        if (op.kind == kind)
            ops.push_back(&op);
    return ops;
}

// The logical rectangle an operation draws in, where it has one.
inline std::optional<lt::gui::CRect> drawnRect(const lt::gui::SPaintOp& op) {
    using lt::gui::EPaintOp;
    switch (op.kind) {
    case EPaintOp::FillRect:
    case EPaintOp::DrawPixmap:
    case EPaintOp::DrawTextInRect:
        return op.rect;
    case EPaintOp::DrawPolygon: {
        lt::gui::CRect box(op.points.front(), op.points.front());
        for (const lt::gui::CPoint& p : op.points)
            box.include(p);
        return box.inflate(0, 0, 1, 1);
    }
    default:
        return std::nullopt;
    }
}

} // namespace NGridTest
