#pragma once

// Where rows and columns lie, in grid coordinates: the header row (position 0 when its handle is -2) from y 0, the
// header column from x 0, the body after them. Positions come from 40/41 and 48/49 (read from the order's list when
// the order is asked first for them), sizes from 25/26, asked through the engine so that a grid's own sizes count. Each
// axis's offsets are cached until the controller drops them; a repaint or a scroll drops nothing. Rectangles are [left,
// right) by [top, bottom): a point on a cell's last pixel column or row belongs to that cell.

#include "platform/ngrid/core/NGridExport.h"
#include "platform/ngrid/core/Types.h"

#include <cstdint>
#include <vector>

namespace NGrid {

class KController;

class NOL_NGRID_API KGridGeometry {
public:
    // A size larger than this is taken as this, so that offsets cannot overflow.
    static constexpr int kMaxSize = 1 << 20;

    explicit KGridGeometry(KController& engine);

    void invalidate();
    // The size of one row (column) changed: its span is measured again and the positions after it move by the
    // difference, without asking the others. A handle not laid out changes nothing; without offsets yet, nothing
    // is done either (the next use builds them). True when what is laid out may have moved.
    bool resized(int handle, bool row);

    int rowCount() { return rows().count(); }
    int colCount() { return cols().count(); }
    int rowHandle(int position) { return rows().handle(position); }
    int colHandle(int position) { return cols().handle(position); }
    // Top (left) edge of a position; the count gives the table's end.
    int rowTop(int position) { return rows().offset(position); }
    int colLeft(int position) { return cols().offset(position); }
    int rowHeight(int position) { return rows().size(position); }
    int colWidth(int position) { return cols().size(position); }
    int totalHeight() { return rows().total(); }
    int totalWidth() { return cols().total(); }
    // The position whose span holds the coordinate, -1 outside the table.
    int rowAt(int y) { return rows().at(y); }
    int colAt(int x) { return cols().at(x); }
    // The first position whose span ends after the coordinate (the count when none does).
    int firstRowEndingAfter(int y) { return rows().firstEndingAfter(y); }
    int firstColEndingAfter(int x) { return cols().firstEndingAfter(x); }
    // The size of position 0 when it is the header, else 0.
    int headerRowHeight() { return rows().headerSize(); }
    int headerColWidth() { return cols().headerSize(); }
    // Positions of handles (43 and 42), -1 when unknown.
    int rowPosition(int handle);
    int colPosition(int handle);

    // The cell's grid rectangle; a -1 part spans the whole table along that axis. An unknown handle gives an
    // empty rectangle at (0, 0).
    lt::gui::CRect cellRect(const SCellId& cell);
    // The cell at a grid point: header parts are -2, a part outside the table is -1.
    SCellId cellAt(const lt::gui::CPoint& point);

private:
    struct NOL_NGRID_API SAxis {
        bool built = false;
        std::vector<int> handles;
        std::vector<int> offsets; // one more than the handles: the last is the total

        int count() const { return static_cast<int>(handles.size()); }
        int handle(int position) const;
        int offset(int position) const;
        int size(int position) const;
        int total() const { return offsets.back(); }
        int at(int coordinate) const;
        int firstEndingAfter(int coordinate) const;
        int headerSize() const;
    };

    const SAxis& rows();
    const SAxis& cols();
    void build(SAxis& axis, int countCode, int handleCode, int sizeCode);

    KController& m_engine;
    SAxis m_rows;
    SAxis m_cols;
};

} // namespace NGrid
