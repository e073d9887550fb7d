/*
 * Records each paint call as an SPaintOp holding a copy of the engine state after the call, and,
 * when built on a device context, also sets pixels for points, solid fills, blits and pixmaps.
 * Most methods first change m_state, then call record, which copies m_state into a new op, and
 * then fill that op's call-specific fields through the returned reference. That reference stays
 * valid only until the next record, because emplace_back may reallocate m_ops. save and restore
 * keep a stack of whole states in m_saved. Logical points reach the device through
 * SPaintState::toDevice: the world transform, then the window origin, then the zoom scale.
 */
#include "gui/RecordingPaintEngine.h"

#include "gui/NativeSystem.h"
#include "gui/Pixmap.h"

#include <cmath>
#include <cstdlib>

namespace lt::gui {

// Applies the transform, subtracts the window origin and scales by viewportExtent over
// paint::zoomWindowExtent, rounding each axis. With the identity transform, windowOrigin (10, 0)
// and viewportExtent twice zoomWindowExtent, the point (15, 3) becomes (10, 6).
CPoint SPaintState::toDevice(double x, double y) const {
    const double wx = transform.m11 * x + transform.m21 * y + transform.dx;
    const double wy = transform.m12 * x + transform.m22 * y + transform.dy;
    const double scale = static_cast<double>(viewportExtent) / paint::zoomWindowExtent;
    return {static_cast<int>(std::lround((wx - windowOrigin.x()) * scale)),
            static_cast<int>(std::lround((wy - windowOrigin.y()) * scale))};
}

CRecordingPaintEngine::CRecordingPaintEngine() = default;
CRecordingPaintEngine::CRecordingPaintEngine(HDC dc) : m_dc(dc) {}
CRecordingPaintEngine::~CRecordingPaintEngine() = default;

// The op's state is copied here, so fields a method changes after this call are missing from its
// snapshot.
SPaintOp& CRecordingPaintEngine::record(EPaintOp kind) {
    return m_ops.emplace_back(kind, m_state);
}

CRect CRecordingPaintEngine::toDevice(const CRect& rect) const {
    return CRect(m_state.toDevice(rect.left(), rect.top()), m_state.toDevice(rect.right(), rect.bottom()));
}

// The height is taken as an absolute value, so a negative font height gives a positive extent.
// With height 13, a regular font advances (65 + 5) / 10 = 7 and a bold one (78 + 5) / 10 = 8, so 4
// characters are 28 or 32 wide.
CSize CRecordingPaintEngine::textExtent(const CFont& font, std::size_t characters) {
    const int height = std::abs(fontDescription(font, native::SScreenFontInfo{}).height);
    const int advance = (height * (font.bold() ? 6 : 5) + 5) / 10;
    return {static_cast<int>(characters) * advance, height};
}

// The state is pushed before the depth grows, so the saved copy carries the old depth and a
// restore brings it back; the first save returns 1.
int CRecordingPaintEngine::save() {
    m_saved.push_back(m_state);
    ++m_state.saveDepth;
    record(EPaintOp::Save).result = m_state.saveDepth;
    return m_state.saveDepth;
}

// With nothing saved, the state is left unchanged and the call answers 0, but it is still
// recorded.
int CRecordingPaintEngine::restore() {
    int result = 0;
    if (!m_saved.empty()) {
        SPaintState saved = std::move(m_saved.back());
        m_saved.pop_back();
        // The engine's own fields stay as they are.
        saved.rotation = m_state.rotation;
        saved.zoom = m_state.zoom;
        saved.origin = m_state.origin;
        saved.rasterOp = m_state.rasterOp;
        m_state = std::move(saved);
        result = 1;
    }
    record(EPaintOp::Restore).result = result;
    return result;
}

// The offset goes through the linear part of the transform, so it moves along the current axes.
// After rotate(90) (m12 1, m21 -1), translate(5, 0) adds 0 to dx and 5 to dy.
int CRecordingPaintEngine::translate(double dx, double dy) {
    SPaintTransform& t = m_state.transform;
    t.dx += t.m11 * dx + t.m21 * dy;
    t.dy += t.m12 * dx + t.m22 * dy;
    SPaintOp& op = record(EPaintOp::Translate);
    op.value = dx;
    // op.value keeps only dx; both offsets appear here, rounded. The call always answers 1.
    op.points = {CPoint(static_cast<int>(std::lround(dx)), static_cast<int>(std::lround(dy)))};
    op.result = 1;
    return 1;
}

void CRecordingPaintEngine::rotate(double degrees) {
    // Converts degrees to radians.
    const double r = degrees * 0.017453292519943295;
    const double c = std::cos(r);
    const double s = std::sin(r);
    // Each new entry needs two old ones, so updating in place would feed the new m11 into m21's
    // formula.
    const SPaintTransform old = m_state.transform;
    SPaintTransform& t = m_state.transform;
    t.m11 = old.m11 * c + old.m21 * s;
    t.m12 = old.m12 * c + old.m22 * s;
    t.m21 = old.m21 * c - old.m11 * s;
    t.m22 = old.m22 * c - old.m12 * s;
    // The angle accumulates without wrapping, so rotations of 270 and 180 add up to 450.
    m_state.rotation += degrees;
    record(EPaintOp::Rotate).value = degrees;
}

double CRecordingPaintEngine::rotation() const {
    return m_state.rotation;
}

// Answers the previous native line mix mode, not the previous CRasterOp; entry.code holds the new
// mode.
int CRecordingPaintEngine::setRasterOp(const CRasterOp& op) {
    const int previous = m_state.lineMixMode;
    m_state.rasterOp = op;
    m_state.lineMixMode = paint::lineMixMode(op);
    SPaintOp& entry = record(EPaintOp::SetRasterOp);
    entry.rasterOp = op;
    entry.code = static_cast<DWORD>(m_state.lineMixMode);
    entry.result = previous;
    return previous;
}

void CRecordingPaintEngine::setFont(const CFont& font) {
    m_state.font = font;
    record(EPaintOp::SetFont);
}

// The pen's colour also becomes the text colour through a second recorded op, so the SetPen
// snapshot still holds the old text colour.
void CRecordingPaintEngine::setPen(const CPen& pen) {
    m_state.pen = pen;
    record(EPaintOp::SetPen);
    setTextColor(pen.color());
}

void CRecordingPaintEngine::setBrush(const CBrush& brush) {
    m_state.brush = brush;
    record(EPaintOp::SetBrush).brush = brush;
}

void CRecordingPaintEngine::setBrushOrigin(const CPoint& origin) {
    m_state.brushOrigin = origin;
    record(EPaintOp::SetBrushOrigin).points = {origin};
}

void CRecordingPaintEngine::setTextColor(const CColor& color) {
    m_state.textColor = color;
    record(EPaintOp::SetTextColor).color = color;
    if (m_dc)
        native::setTextColor(m_dc, color.rgb());
}

// Only the two constants change the mode and answer the previous native one. Any other value
// answers 0 and leaves the state unchanged.
int CRecordingPaintEngine::setBackgroundMode(const CBGMode& mode) {
    int result = 0;
    if (mode == CBGMode::Transparent || mode == CBGMode::Opaque) {
        result = m_state.backgroundMode;
        m_state.backgroundMode = mode == CBGMode::Opaque ? OPAQUE : TRANSPARENT;
    }
    record(EPaintOp::SetBackgroundMode).result = result;
    return result;
}

// The width, height and flag arguments are ignored. The width is the used text's whole length,
// line feeds included, times the advance: five characters at font height 10 give 25. The height is
// paint::lineCount lines of the font height.
CRect CRecordingPaintEngine::boundingRect(int x, int y, int, int, int, int, int, const std::string& text, int length) {
    const std::string_view used = paint::usedText(text, length);
    const CSize extent = textExtent(m_state.font, used.size());
    const CRect result(x, y, x + extent.width(), y + paint::lineCount(used) * extent.height());
    SPaintOp& op = record(EPaintOp::BoundingRect);
    op.rect = result;
    op.narrowText = std::string(used);
    return result;
}

void CRecordingPaintEngine::bitBlt(const IPaintEngine* source, const CRect& sourceRect, const CPoint& destination,
                                   const CRasterOp& op) {
    SPaintOp& entry = record(EPaintOp::BitBlt);
    entry.source = source;
    entry.rect = sourceRect;
    entry.points = {destination};
    entry.rasterOp = op;
    entry.code = paint::blitCode(op);
    // Pixels are copied only when both engines are recording engines with contexts. Only the
    // destination goes through toDevice; the source rectangle is used as given.
    const auto* from = dynamic_cast<const CRecordingPaintEngine*>(source);
    if (m_dc && from && from->m_dc) {
        const CPoint to = m_state.toDevice(destination.x(), destination.y());
        native::bitBlt(m_dc, to.x(), to.y(), sourceRect.width(), sourceRect.height(), from->m_dc, sourceRect.left(),
                       sourceRect.top(), entry.code);
    }
}

// The stored clip uses origin and zoom, not the world transform. The op keeps the logical
// rectangle as asked.
void CRecordingPaintEngine::setClipRect(const CRect& rect) {
    const CPoint& o = m_state.origin;
    const double zoom = m_state.zoom;
    m_state.clip =
        CRect(paint::toDeviceUnits(rect.left(), o.x(), zoom), paint::toDeviceUnits(rect.top(), o.y(), zoom),
              paint::toDeviceUnits(rect.right(), o.x(), zoom), paint::toDeviceUnits(rect.bottom(), o.y(), zoom));
    record(EPaintOp::SetClipRect).rect = rect;
}

void CRecordingPaintEngine::clearClip() {
    m_state.clip.reset();
    record(EPaintOp::ClearClip);
}

// windowOrigin is what toDevice subtracts, so later drawing at the origin lands on the device's
// top-left.
void CRecordingPaintEngine::setOrigin(const CPoint& origin) {
    m_state.origin = origin;
    m_state.windowOrigin = origin;
    record(EPaintOp::SetOrigin).points = {origin};
}

// An invalid zoom leaves the state unchanged but is still recorded as asked.
void CRecordingPaintEngine::setZoom(double zoom) {
    if (paint::isValidZoom(zoom)) {
        m_state.zoom = zoom;
        m_state.viewportExtent = paint::zoomViewportExtent(zoom);
    }
    record(EPaintOp::SetZoom).value = zoom;
}

void CRecordingPaintEngine::drawPoint(int x, int y, const CColor& color) {
    SPaintOp& op = record(EPaintOp::DrawPoint);
    op.points = {CPoint(x, y)};
    // Keeps each channel's low byte, so a red of 300 is recorded and drawn as 44.
    op.color = CColor(color.red() & 0xFF, color.green() & 0xFF, color.blue() & 0xFF);
    if (m_dc) {
        const CPoint at = m_state.toDevice(x, y);
        native::setPixel(m_dc, at.x(), at.y(), op.color.rgb());
    }
}

void CRecordingPaintEngine::frameRect(const CRect& rect, const CBrush& brush) {
    SPaintOp& op = record(EPaintOp::FrameRect);
    op.rect = rect;
    op.brush = brush;
}

void CRecordingPaintEngine::drawRect(int x, int y, int width, int height) {
    record(EPaintOp::DrawRect).rect = CRect(CPoint(x, y), CSize(width, height));
}

void CRecordingPaintEngine::drawText(const CRect& rect, const CAlignment& horizontal, const CAlignment& vertical,
                                     int flags, const std::string& text) {
    // While rotated, only the top-left corner and text are kept; alignment, flags and format stay
    // at their defaults.
    const bool rotated = paint::isRotated(m_state.rotation);
    SPaintOp& op = record(rotated ? EPaintOp::DrawTextAt : EPaintOp::DrawTextInRect);
    op.narrowText = text;
    if (rotated) {
        op.points = {rect.topLeft()};
        return;
    }
    op.rect = rect;
    op.horizontal = horizontal;
    op.vertical = vertical;
    op.flags = flags;
    op.format = paint::textFormat(horizontal, vertical, flags);
}

void CRecordingPaintEngine::drawText(const CRect& rect, const std::wstring& text, const CAlignment& horizontal,
                                     const CAlignment& vertical) {
    // Delegating makes a rotated call record DrawTextAt, as the narrow form does.
    if (paint::isRotated(m_state.rotation)) {
        drawText(rect.left(), rect.top(), text);
        return;
    }
    SPaintOp& op = record(EPaintOp::DrawTextInRect);
    op.wideText = text;
    op.rect = rect;
    op.horizontal = horizontal;
    op.vertical = vertical;
    op.format = paint::textFormat(horizontal, vertical, 0);
}

void CRecordingPaintEngine::drawText(int x, int y, const std::wstring& text) {
    SPaintOp& op = record(EPaintOp::DrawTextAt);
    op.points = {CPoint(x, y)};
    op.wideText = text;
}

void CRecordingPaintEngine::drawArc(const CRect& rect, const CPoint& start, const CPoint& end) {
    SPaintOp& op = record(EPaintOp::DrawArc);
    op.rect = rect;
    op.points = {start, end};
}

void CRecordingPaintEngine::drawEllipse(const CRect& rect) {
    record(EPaintOp::DrawEllipse).rect = rect;
}

void CRecordingPaintEngine::drawPolygon(const std::vector<CPoint>& points) {
    record(EPaintOp::DrawPolygon).points = points;
}

void CRecordingPaintEngine::fillRect(int x, int y, int width, int height, const CBrush& brush) {
    SPaintOp& op = record(EPaintOp::FillRect);
    op.rect = CRect(CPoint(x, y), CSize(width, height));
    op.brush = brush;
    op.rasterOp = m_state.rasterOp;
    // The fill code follows the current raster operation, not the brush. Only a solid brush on a
    // context is filled natively; other styles are only recorded.
    op.code = paint::fillCode(m_state.rasterOp);
    const std::optional<native::SBrushDesc> desc = brushDescription(brush);
    if (m_dc && desc && desc->style == BS_SOLID) {
        const CRect area = toDevice(op.rect);
        native::fillSolid(m_dc, area.left(), area.top(), area.width(), area.height(), desc->color, op.code);
    }
}

void CRecordingPaintEngine::drawPixmap(int x, int y, const CPixmap& pixmap) {
    // Draws the whole pixmap from its own (0, 0) into a target of its size at (x, y).
    drawPixmap(CPoint(0, 0), pixmap, CRect(x, y, x + pixmap.width(), y + pixmap.height()));
}

void CRecordingPaintEngine::drawPixmap(const CPoint& source, const CPixmap& pixmap, const CRect& target) {
    SPaintOp& op = record(EPaintOp::DrawPixmap);
    op.rect = target;
    op.points = {source};
    op.bitmap = pixmap.impl()->bitmap();
    // Counts as masked only when a mask exists and is not null.
    op.masked = pixmap.mask() && !pixmap.mask()->isNull();
    if (m_dc)
        paint::blitPixmap(m_dc, source, pixmap, toDevice(target));
}

bool CRecordingPaintEngine::supportsMasks() const {
    return true;
}

} // namespace lt::gui
