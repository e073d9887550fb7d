/*
 * Holds the device-independent helpers behind the paint engines: a device-to-device blit that goes
 * through each device's engine, the mapping from the layer's raster operations to the system's
 * line-mix and raster codes, text-format and text-slicing rules, and the zoom arithmetic. The zoom
 * helpers express a zoom as a viewport extent over a fixed window extent, so drawing and clipping
 * round to the same scale.
 */
#include "gui/PaintEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lt::gui {

IPaintDevice::~IPaintDevice() = default;
IPaintEngine::~IPaintEngine() = default;

void bitBlt(const IPaintDevice* source, const CRect& sourceRect, IPaintDevice* destination, const CPoint& point,
            const CRasterOp& op) {
    if (!source || !destination)
        return;
    const IPaintEngine* from = source->paintEngine();
    IPaintEngine* to = destination->paintEngine();
    if (from && to)
        to->bitBlt(from, sourceRect, point, op);
}

namespace paint {
namespace {

// Each raster operation with its line mix mode and its pattern-fill code. The fill codes are the ternary raster
// operations of pattern P and destination D (the system reads their middle byte, the function's truth table).
struct SRasterCodes {
    const CRasterOp& op;
    int mix;
    DWORD fill;
};

const SRasterCodes* rasterCodes(const CRasterOp& op) {
    static const SRasterCodes table[] = {
        {CRasterOp::Copy, R2_COPYPEN, PATCOPY},          // P
        {CRasterOp::Or, R2_MERGEPEN, 0x00FA0089},        // P | D
        {CRasterOp::Xor, R2_XORPEN, PATINVERT},          // P ^ D
        {CRasterOp::NotAnd, R2_MASKNOTPEN, 0x000A0329},  // ~P & D
        {CRasterOp::Erase, R2_MASKNOTPEN, 0x000A0329},   // ~P & D
        {CRasterOp::NotCopy, R2_NOTCOPYPEN, 0x000F0001}, // ~P
        {CRasterOp::NotOr, R2_MERGENOTPEN, 0x00AF0229},  // ~P | D
        {CRasterOp::NotXor, R2_NOTXORPEN, 0x00A50065},   // ~(P ^ D)
        {CRasterOp::And, R2_MASKPEN, 0x00A000C9},        // P & D
        {CRasterOp::NotErase, R2_MASKPEN, 0x00A000C9},   // P & D
        {CRasterOp::Not, R2_NOT, DSTINVERT},             // ~D
        {CRasterOp::Clear, R2_BLACK, BLACKNESS},         // 0
        {CRasterOp::Set, R2_WHITE, WHITENESS},           // 1
        {CRasterOp::Nop, R2_NOP, 0x00AA0029},            // D
        {CRasterOp::AndNot, R2_MASKPENNOT, 0x00500325},  // P & ~D
        {CRasterOp::OrNot, R2_MERGEPENNOT, 0x00F50225},  // P | ~D
        {CRasterOp::Nand, R2_NOTMASKPEN, 0x005F00E9},    // ~(P & D)
        {CRasterOp::Nor, R2_NOTMERGEPEN, 0x000500A9},    // ~(P | D)
    };
    // Linear search over the table; null for an operation it does not list.
    for (const SRasterCodes& row : table) {
        if (row.op == op)
            return &row;
    }
    return nullptr;
}

} // namespace

// An operation the layer does not name draws as Copy.
int lineMixMode(const CRasterOp& op) {
    const SRasterCodes* row = rasterCodes(op);
    return row ? row->mix : R2_COPYPEN;
}

DWORD fillCode(const CRasterOp& op) {
    const SRasterCodes* row = rasterCodes(op);
    return row ? row->fill : PATCOPY;
}

DWORD blitCode(const CRasterOp& op) {
    if (op == CRasterOp::Or)
        return SRCPAINT;
    if (op == CRasterOp::And)
        return SRCAND;
    return SRCCOPY;
}

UINT textFormat(const CAlignment& horizontal, const CAlignment& vertical, int flags) {
    // The system honours vertical alignment only for single-line text. Example: Right, VCenter
    // with TextSingleLine gives DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP.
    UINT format = DT_LEFT;
    if (horizontal == CAlignment::Right)
        format = DT_RIGHT;
    else if (horizontal == CAlignment::HCenter)
        format = DT_CENTER;
    if (vertical == CAlignment::Bottom)
        format |= DT_BOTTOM;
    else if (vertical == CAlignment::VCenter)
        format |= DT_VCENTER;
    if (flags & TextSingleLine)
        format |= DT_SINGLELINE;
    if (flags & TextExpandTabs)
        format |= DT_EXPANDTABS;
    if (!(flags & TextShowPrefix))
        format |= DT_NOPREFIX;
    if (flags & TextWordBreak)
        format |= DT_WORDBREAK;
    return format | DT_NOCLIP;
}

std::string_view usedText(const std::string& text, int length) {
    std::string_view all(text);
    if (length == -1)
        return all;
    // substr stops at the end of the text, and a negative length becomes 0: "abc" with length 5
    // gives "abc", and with length -2 gives "".
    return all.substr(0, static_cast<std::size_t>(std::max(length, 0)));
}

int lineCount(std::string_view text) {
    // An empty text counts as one line; "a\nb" counts as two.
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

bool isRotated(double rotation) {
    return std::fabs(rotation) > 0.01;
}

bool isValidZoom(double zoom) {
    return std::isfinite(zoom) && zoom > 0.0;
}

namespace {
int clampToInt(double value) {
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    // Rounds, then clamps to the int range before the cast, so out-of-range values end at the
    // limits instead of overflowing the conversion.
    return static_cast<int>(std::clamp(std::round(value), low, high));
}
} // namespace

int zoomViewportExtent(double zoom) {
    // Zoom 1.5 gives 1500. A tiny zoom such as 0.0004 rounds to 0 and is lifted to 1, so the
    // extent is never zero.
    return std::max(1, clampToInt(zoom * zoomWindowExtent));
}

int toDeviceUnits(int logical, int origin, double zoom) {
    // The rounded extent, not the raw zoom, sets the scale, so coordinates match what is drawn:
    // zoom 1.2345 gives 1235 / 1000 = 1.235.
    const double scale = static_cast<double>(zoomViewportExtent(zoom)) / zoomWindowExtent;
    // Logical 120 with origin 20 at zoom 1.5 gives (120 - 20) * 1.5 = 150 device units.
    return clampToInt((static_cast<double>(logical) - origin) * scale);
}

} // namespace paint

} // namespace lt::gui
