#pragma once

// The grid engine's values and records: cells and handles, colours, brushes, pens and border styles, cell sets,
// the records that travel with property codes, the enumerations and the key codes. Points, sizes and rectangles are
// the GUI layer's, so the whole system has one geometry.

#include "gui/Color.h"
#include "gui/Geometry.h"
#include "platform/ngrid/core/NGridExport.h"

#include <array>
#include <compare>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace NGrid {

class KController;
class KPainter;
class IPixmap;

// Rows and columns are named by handles the sources choose. Two are reserved.
constexpr int kInvalidHandle = -1;
constexpr int kHeaderHandle = -2;

// A cell: (row handle, column handle). A header cell has a -2 part, the corner both; ordered by row, then column.
struct SCellId {
    int row = kInvalidHandle;
    int col = kInvalidHandle;

    constexpr SCellId() = default;
    constexpr SCellId(int rowHandle, int colHandle) : row(rowHandle), col(colHandle) {}

    static constexpr SCellId corner() { return SCellId(kHeaderHandle, kHeaderHandle); }
    // Both parts name something (the header included).
    constexpr bool isValid() const { return row != kInvalidHandle && col != kInvalidHandle; }
    constexpr bool isHeader() const { return row == kHeaderHandle || col == kHeaderHandle; }
    constexpr bool isCorner() const { return row == kHeaderHandle && col == kHeaderHandle; }

    friend constexpr auto operator<=>(const SCellId&, const SCellId&) = default;
};

// A colour as the engine passes it. Packed form 0xBBGGRR: red is the low byte, as in the native colour reference.
struct TRgbColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    constexpr TRgbColor() = default;
    constexpr TRgbColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) : red(r), green(g), blue(b) {}
    // From the packed 0xBBGGRR form; the top byte is ignored.
    static constexpr TRgbColor fromBgr(std::uint32_t bgr) {
        return TRgbColor(static_cast<std::uint8_t>(bgr & 0xFF), static_cast<std::uint8_t>((bgr >> 8) & 0xFF),
                         static_cast<std::uint8_t>((bgr >> 16) & 0xFF));
    }
    constexpr std::uint32_t toBgr() const {
        return static_cast<std::uint32_t>(blue) << 16 | static_cast<std::uint32_t>(green) << 8 | red;
    }
    // The GUI layer's colour does not clamp its components; the engine's cannot hold more than a byte, so each is
    // clamped to 0..255 (the GUI layer's "no colour", -1 in each, becomes black).
    NOL_NGRID_API static TRgbColor fromColor(const lt::gui::CColor& color);
    constexpr lt::gui::CColor toColor() const { return lt::gui::CColor(red, green, blue); }

    friend constexpr bool operator==(const TRgbColor&, const TRgbColor&) = default;
};

// The engine's named colours.
namespace NCol {
constexpr TRgbColor black(0, 0, 0);
constexpr TRgbColor white(255, 255, 255);
constexpr TRgbColor gray(128, 128, 128);
constexpr TRgbColor lightGray(192, 192, 192);
constexpr TRgbColor navy(0, 0, 128);
} // namespace NCol

// A fill. Style 0 is a solid fill in the colour, the only style the tables use; a pixmap, when set, is tiled
// instead of the colour.
struct TBrush {
    TRgbColor color;
    int style = 0;
    std::shared_ptr<const IPixmap> pixmap;

    TBrush() = default;
    explicit TBrush(TRgbColor c) : color(c) {}

    friend bool operator==(const TBrush&, const TBrush&) = default;
};

// A line's pen: width in pixels, style (0 solid, 1 dotted), cap style (0 flat), and whether the width stays in
// device pixels whatever the zoom (cosmetic; printed grid lines stay thin).
struct TPen {
    int width = 1;
    int style = 0;
    int capStyle = 0;
    bool cosmetic = true;

    friend bool operator==(const TPen&, const TPen&) = default;
};

// One border line: its colour, its priority where two cells share an edge (the lower number is drawn over the
// higher, so a dark frame of priority 0 shows over light grid lines of priority 1), and its pen.
struct SBorderLine {
    TRgbColor color;
    int priority = 0;
    TPen pen;

    friend bool operator==(const SBorderLine&, const SBorderLine&) = default;
};

// A border style registered under a handle: six lines. The first four are a cell's left, top, right and bottom
// edges; the painting code gives the last two their use. The tables set all six equal.
struct SBorderStyle {
    std::array<SBorderLine, 6> lines;

    SBorderStyle() = default;
    explicit SBorderStyle(const SBorderLine& all) { lines.fill(all); }

    friend bool operator==(const SBorderStyle&, const SBorderStyle&) = default;
};

// A set of cells (a repaint request names one; a null pointer stands for every cell).
class KCells {
public:
    using const_iterator = std::set<SCellId>::const_iterator;

    void insert(const SCellId& cell) { m_cells.insert(cell); }
    bool contains(const SCellId& cell) const { return m_cells.count(cell) != 0; }
    std::size_t size() const { return m_cells.size(); }
    bool empty() const { return m_cells.empty(); }
    const_iterator begin() const { return m_cells.begin(); }
    const_iterator end() const { return m_cells.end(); }

private:
    std::set<SCellId> m_cells;
};

// Enumerations. They travel through the property protocol as int.
enum EEditorMode : int { eEditorNone = 0, eEditorTyping = 1, eEditorEditKey = 2 };
enum EAutoFillIconState : int {
    eFillIconHidden = 0,
    eFillIconHiddenForEdit = 1,
    eFillIconShown = 2,
    eFillIconHover = 3,
    eFillIconMenu = 4
};
enum EAutoFillMode : int { eFillCopy = 1, eFillSeries = 2, eFillSeriesDescending = 3 };
enum ECursorShape : int {
    eCursorColumnResize = 13,
    eCursorRowResize = 14,
    eCursorDefault = 17,
    eCursorFillHandle = 18,
    eCursorSortAscending = 19,
    eCursorSortDescending = 20
};
// The engine's standard pixmaps: two styles of expand mark, the expand boxes and the check boxes.
enum EStandardPixmap : int {
    eMarkExpanded = 0,
    eMarkCollapsed = 1,
    eMarkAltExpanded = 2,
    eMarkAltCollapsed = 3,
    eBoxCollapsed = 4,
    eBoxExpanded = 5,
    eCheckBoxClear = 6,
    eCheckBoxTicked = 7
};
// Pointer event kinds (code 128).
enum ECellEventKind : int {
    eCellMove = 1,
    eCellPress = 2,
    eCellRelease = 3,
    eCellDoubleClick = 4,
    eCellEnter = 11,
    eCellLeaveGrid = 12,
    eCellOther = 13
};

// Bits of a pointer event's state and buttons.
namespace NMouse {
constexpr int left = 1;
constexpr int right = 2;
constexpr int middle = 4;
constexpr int shift = 8;
constexpr int ctrl = 16;
constexpr int alt = 32;
} // namespace NMouse

// Key codes and modifier bits of key events (code 131).
namespace NKey {
constexpr int tab = 9;
constexpr int enter = 13;
constexpr int space = 32;
constexpr int edit = 258;
constexpr int del = 270;
constexpr int home = 271;
constexpr int end = 272;
constexpr int pageUp = 273;
constexpr int pageDown = 274;
constexpr int left = 275;
constexpr int right = 276;
constexpr int up = 277;
constexpr int down = 278;
constexpr int cancelEdit = 279;
constexpr int contextMenu = 283;
constexpr int shiftModifier = 0x08;
constexpr int ctrlModifier = 0x10;
// The character of an injected key that types nothing.
constexpr int noCharacter = -1;
} // namespace NKey

// The argument of a pointer event: what happened, on which cell.
struct SCellEventId {
    int kind = 0;
    SCellId cell;

    friend bool operator==(const SCellEventId&, const SCellEventId&) = default;
};

// The value of a pointer event. Positions are (column position, row position).
struct SCellEventData {
    int viewport = kInvalidHandle;
    lt::gui::CPoint viewportPoint;
    lt::gui::CPoint cellPoint;
    lt::gui::CPoint cellPosition;
    int state = 0;   // buttons and modifiers held (NMouse bits)
    int buttons = 0; // the buttons of this event (NMouse::left, NMouse::right)

    friend bool operator==(const SCellEventData&, const SCellEventData&) = default;
};

struct SKeyEventData {
    int viewport = kInvalidHandle;
    int character = NKey::noCharacter;
    int modifiers = 0;
    int key = 0;
    bool pressed = true;
    std::string text;

    friend bool operator==(const SKeyEventData&, const SKeyEventData&) = default;
};

struct SEditEndInfo {
    bool accept = false;
    bool moveOn = false;

    friend bool operator==(const SEditEndInfo&, const SEditEndInfo&) = default;
};

// A window message of 1024 and above sent to a viewport: the message less 1024 and its two parameters, as wide as
// the platform's.
struct SUserCommandData {
    int viewport = kInvalidHandle;
    unsigned message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;

    friend bool operator==(const SUserCommandData&, const SUserCommandData&) = default;
};

// One cell to paint: its rectangle in the painter's coordinates. The painter and the engine are borrowed for the
// call.
struct SRenderData {
    SCellId cell;
    lt::gui::CRect rect;
    KPainter* painter = nullptr;
    KController* engine = nullptr;

    friend bool operator==(const SRenderData&, const SRenderData&) = default;
};

// A header cell to measure: the cell, its position along the header, and whether only the text's first line counts.
struct SMeasureData {
    SCellId cell;
    int position = 0;
    bool firstLineOnly = false;

    friend bool operator==(const SMeasureData&, const SMeasureData&) = default;
};

// A block of cells: its top-left and bottom-right cells and their (column position, row position). Invalid when
// either cell is.
struct SCompactSelectionInfo {
    SCellId first;
    SCellId second;
    lt::gui::CPoint firstPosition;
    lt::gui::CPoint secondPosition;

    bool isValid() const { return first.isValid() && second.isValid(); }

    friend bool operator==(const SCompactSelectionInfo&, const SCompactSelectionInfo&) = default;
};

// An auto-fill to perform: the source block and the target block (the cells to fill) by (column position, row
// position) corners, the cells that become current and anchor after the fill, and the direction.
struct SCompactSelectionExecuteInfo {
    lt::gui::CPoint sourceTopLeft{-1, -1};
    lt::gui::CPoint sourceBottomRight{-1, -1};
    SCellId current;
    SCellId anchor;
    lt::gui::CPoint targetTopLeft{-1, -1};
    lt::gui::CPoint targetBottomRight{-1, -1};
    bool vertical = false;

    // The source block lies at real positions with its corners in order.
    NOL_NGRID_API bool isValid() const;
    // No cell to fill: the target's corners are out of order.
    NOL_NGRID_API bool isEmpty() const;

    friend bool operator==(const SCompactSelectionExecuteInfo&, const SCompactSelectionExecuteInfo&) = default;
};

// The argument of codes 10 and 20: the child at an index of a parent (-2: of the top level).
struct SChildRef {
    int parent = kHeaderHandle;
    unsigned index = 0;

    friend bool operator==(const SChildRef&, const SChildRef&) = default;
};

// The argument of codes 46 and 47: a position and the continuation flag of the ancestor walk.
struct SWalkStep {
    int position = 0;
    bool continuation = true;

    friend bool operator==(const SWalkStep&, const SWalkStep&) = default;
};

// The argument of codes 146 and 147: a cell in a viewport and two margins.
struct SViewportCell {
    int viewport = kInvalidHandle;
    SCellId cell;
    int dx = 0;
    int dy = 0;

    friend bool operator==(const SViewportCell&, const SViewportCell&) = default;
};

// The answer a drop target gives through a drag event (code 129): whether it would take the drop.
struct SDragAnswer {
    bool accept = false;

    friend bool operator==(const SDragAnswer&, const SDragAnswer&) = default;
};

// The value of a drag event: where the pointer is, and where a drop target writes its answer (null when none is
// asked).
struct SDragFeedback {
    int viewport = kInvalidHandle;
    lt::gui::CPoint viewportPoint;
    SDragAnswer* answer = nullptr;

    friend bool operator==(const SDragFeedback&, const SDragFeedback&) = default;
};

// Pairs (row position, column position), as a selection reports its cells.
using TPositionSet = std::set<std::pair<int, int>>;

} // namespace NGrid
