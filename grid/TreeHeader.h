#pragma once

// The one implementation behind both tree headers: the column header row (KMulticolorHorizontalHeader) and the row
// header column (KTreeVerticalHeader). Rows and columns ask mirrored codes, gathered in one axis table; what differs
// beyond the codes is branched on the axis explicitly:
// - the column header paints one coloured band per ancestor level and stacks its items top to bottom (text may be
//   upright); the row header paints no bands, indents by level and lines its items up left to right;
// - the row header toggles a head cell's own expansion (75) when its expand-mark picture is pressed, in any state;
// - border zones: a column's left zone wins over its right one where a narrow column makes them overlap, a row's
//   bottom zone wins over its top one; a double click on the header column (-2) is ignored only by the column header.
//
// Pointer states: 0 idle, 1 over a resize border, 2 resizing, 3 a button held on a header cell. While resizing the
// pointer events are routed to the header (138) and the pointer is captured on the pressed viewport (never without a
// grid widget). Requests (expand 141/142, tick 143/144, auto-fit 133/134, the resize codes, the cursor, repaints)
// are set through the engine, so the engine acts first and the other sources hear them.
//
// Two things are sounder than a literal state table: a pointer that leaves the header for a body cell, or enters the
// inside of a header cell, while the resize cursor shows, gets the default cursor back (it would stay a resize cursor
// over cells it cannot resize); and a resize that ends without a release (the button found up at a move) releases
// the capture as a release does.

#include "platform/ngrid/core/PropertySource.h"
#include "platform/ngrid/core/Types.h"
#include "platform/ngrid/core/Variant.h"

#include <set>
#include <string>

namespace lt::gui {
class CWidget;
}

namespace NGridUi {
class KGridWidget;
}

namespace NOL::NOLNGrid {

// The codes, keys and cursor of one axis.
struct STreeHeaderAxis {
    bool columns; // the column header row; else the row header column
    int expanded, ticked, expandable, showsCheckBox, fixed, resizable, childCount, child; // 11..20 / 1..10
    int alsoExpanded;                        // a second code whose sets change the expanded set, or 0
    int size;                                // 26 / 25
    int handleAt, positionOf, hitLevel;      // 41, 42, 44 / 40, 43, 45
    int walk, count;                         // 47, 49 / 46, 48
    int resizing, resizeStart, resizeEnd;    // 118, 120, 122 / 117, 119, 121
    int autoFit, requestExpand, requestTick; // 133, 142, 144 / 134, 141, 143
    NGrid::ECursorShape resizeCursor;        // 13 / 14
    int collapseKey, expandKey;              // up, down / left, right
};

extern const STreeHeaderAxis kColumnHeaderAxis;
extern const STreeHeaderAxis kRowHeaderAxis;

// One header cell laid out for drawing or measuring. Rectangles are in the coordinates of the cell rectangle.
struct SCellLayout {
    lt::gui::CRect rect;
    NGrid::SCellId cell;
    NGrid::KController* engine = nullptr;
    NGrid::KPainter* painter = nullptr;
    int levels = 0;
    lt::gui::CRect markRect;
    lt::gui::CRect pictureRect;
    lt::gui::CRect textRect;
    NGrid::TPixmapPtr mark;
    NGrid::TPixmapPtr picture;
    std::string text;
    const NGrid::IFont* font = nullptr;
    // The running y (column header) or x (row header) after the last item, from the cell's top (left).
    int contentEnd = 0;
    bool hasMark = false;
    bool hasPicture = false;
    bool hasText = false;
    bool hasCheckBox = false;
    bool checkBoxClear = false;
};

class CTreeHeader {
public:
    enum EState { eIdle = 0, eOverBorder = 1, eResizing = 2, eHeld = 3 };

    // owner is the source registered with the engine (the route of 128 names it); the widget may be null.
    CTreeHeader(const STreeHeaderAxis& axis, NGrid::IPropertySource& owner, NGrid::KController* engine,
                NGridUi::KGridWidget* widget);
    CTreeHeader(const CTreeHeader&) = delete;
    CTreeHeader& operator=(const CTreeHeader&) = delete;

    bool getProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument, NGrid::TVariant& result);
    bool setProperty(NGrid::KController& engine, int code, const NGrid::TVariant& argument,
                     const NGrid::TVariant& value);
    bool provides(int code) const;
    bool isConstant(int code) const { return !provides(code); }

    void setHeaderHandle(int handle) { m_headerHandle = handle; }
    int headerHandle() const { return m_headerHandle; }
    // Puts the item into the expanded set when it has children; recursive: its descendants too.
    void expand(int handle, bool recursive);
    void expandAll() { expand(NGrid::kHeaderHandle, true); }
    bool isResizing() const { return m_state == eResizing; }

    // The content of a header cell for the level count, in the rectangle (measured with the painter, or the engine's
    // renderer without one).
    SCellLayout layOut(NGrid::KController& engine, const NGrid::SCellId& cell, const lt::gui::CRect& rect,
                       NGrid::KPainter* painter, int levels, bool firstLineOnly) const;

private:
    enum EZone { eNear, eInside, eFar };
    enum EBox { eNoBox, eExpandBox, eCheckBox };
    struct SPointer;

    bool serves(const NGrid::SCellId& cell) const;
    int itemOf(const NGrid::SCellId& cell) const { return m_axis.columns ? cell.col : cell.row; }
    NGrid::SCellId headerCellOf(int item) const;
    int along(const lt::gui::CPoint& point) const { return m_axis.columns ? point.x() : point.y(); }
    EZone zoneOf(int offset, int size) const;
    lt::gui::CRect expandBox(const lt::gui::CRect& cell, int levels) const;
    lt::gui::CRect checkBox(const lt::gui::CRect& cell, int levels) const;
    // The previous item of a position, when it is a real one (not the header, not invalid).
    int previousItem(NGrid::KController& engine, int position) const;

    void paint(NGrid::KController& engine, const NGrid::SRenderData& data);
    int walkLevels(NGrid::KController& engine, const NGrid::SRenderData& data, bool selected);
    void drawContent(NGrid::KController& engine, const SCellLayout& layout);
    bool measure(NGrid::KController& engine, const NGrid::SMeasureData& data, NGrid::TVariant& result) const;
    bool key(NGrid::KController& engine, const NGrid::SKeyEventData& event);

    bool pointer(NGrid::KController& engine, const NGrid::SCellEventId& id, const NGrid::SCellEventData& data);
    bool hover(NGrid::KController& engine, const SPointer& p);
    bool press(NGrid::KController& engine, const SPointer& p);
    bool doubleClick(NGrid::KController& engine, const SPointer& p);
    EBox boxAt(NGrid::KController& engine, const SPointer& p) const;
    void requestToggle(NGrid::KController& engine, int item, EBox box);
    bool pressMarkPicture(NGrid::KController& engine, const SPointer& p);
    void startResize(NGrid::KController& engine, const SPointer& p, int item);
    void resizeStep(NGrid::KController& engine, const SPointer& p);
    void endResize(NGrid::KController& engine);
    void setCursor(NGrid::KController& engine, NGrid::ECursorShape shape);
    void repaintAll(NGrid::KController& engine);

    const STreeHeaderAxis& m_axis;
    NGrid::IPropertySource& m_owner;
    std::set<int> m_expanded;
    int m_headerHandle = NGrid::kInvalidHandle;
    EState m_state = eIdle;
    NGrid::SCellId m_resizedCell;
    NGrid::SCellId m_heldCell;
    int m_grabOffset = 0;
    int m_itemStart = 0;
    NGrid::KController* m_engine;
    NGridUi::KGridWidget* m_widget;
    lt::gui::CWidget* m_captured = nullptr;
};

} // namespace NOL::NOLNGrid
