/*
 * Carries out the paint engine calls with GDI on a device context given at construction.
 * Selections go through Impl::select, which keeps a counted share of each selected font, pen and
 * brush and remembers the context's original objects for the destructor to put back. save and
 * restore push and pop those shares in step with SaveDC and RestoreDC. Rotation, zoom, origin and
 * raster op are kept here as well, because setClipRect, drawText and fillRect read them.
 */
#include "gui/GdiPaintEngine.h"
#include "gui/NativeWindow.h"

#include "gui/Pixmap.h"

#include <cmath>
#include <vector>

namespace lt::gui {

namespace {

// The shares of the objects a context has selected: one set for the current state and one for each save.
struct SSelected {
    // Each share keeps its object from being deleted while the context may still have it selected.
    CCountedHandle<HFONT> font;
    CCountedHandle<HPEN> pen;
    CCountedHandle<HBRUSH> brush;
};

RECT toNative(const CRect& rect) {
    return RECT{rect.left(), rect.top(), rect.right(), rect.bottom()};
}

} // namespace

struct CGdiPaintEngine::Impl {
    HDC dc = nullptr;
    // Sum of the degrees given to rotate; drawText reads it to decide whether text is rotated.
    double rotation = 0.0;
    // Kept with origin so setClipRect can turn logical edges into the device units clip regions
    // use.
    double zoom = 1.0;
    CPoint origin;
    // Read by fillRect for its pattern code; setRasterOp also sets the line mix mode at once.
    CRasterOp rasterOp = CRasterOp::Copy;

    SSelected selected;
    // One entry per successful save, most recent last, matching the context's own save stack.
    std::vector<SSelected> saved;
    // The context's own objects, put back when the engine goes; null until the engine first replaces one.
    HGDIOBJ ownFont = nullptr;
    HGDIOBJ ownPen = nullptr;
    HGDIOBJ ownBrush = nullptr;

    // Selects the object and keeps a share of it; a null handle (a native object the system refused) leaves the
    // context as it was.
    template <class H>
    void select(const CCountedHandle<H>& handle, CCountedHandle<H>& share, HGDIOBJ& own) {
        if (!handle.isValid())
            return;
        HGDIOBJ previous = SelectObject(dc, handle.get());
        // Only the first replacement records own: later calls get back the engine's own earlier
        // selection, which is not what the destructor must restore.
        if (!own)
            own = previous;
        // The old share is dropped only after the new object is selected, so the object leaving
        // the context is never deleted while still in it.
        share = handle;
    }
};

CGdiPaintEngine::CGdiPaintEngine(HDC dc) : m_impl(std::make_unique<Impl>()) {
    m_impl->dc = dc;
    SetBkMode(dc, TRANSPARENT);
    SetGraphicsMode(dc, GM_ADVANCED);
}

// The body runs before m_impl and its shares are destroyed, so the original objects are back in
// the context before any engine share is released.
CGdiPaintEngine::~CGdiPaintEngine() {
    Impl& d = *m_impl;
    if (d.ownFont)
        SelectObject(d.dc, d.ownFont);
    if (d.ownPen)
        SelectObject(d.dc, d.ownPen);
    if (d.ownBrush)
        SelectObject(d.dc, d.ownBrush);
}

HDC CGdiPaintEngine::deviceContext() const {
    return m_impl->dc;
}

int CGdiPaintEngine::save() {
    // SaveDC answers 0 on failure; shares are pushed only on success so the two stacks keep the
    // same depth.
    const int result = SaveDC(m_impl->dc);
    if (result)
        m_impl->saved.push_back(m_impl->selected);
    return result;
}

int CGdiPaintEngine::restore() {
    // -1 pops the most recent save; the matching shares replace the current ones so whatever that
    // state reselects stays alive, and shares taken since are dropped.
    const int result = RestoreDC(m_impl->dc, -1);
    if (result && !m_impl->saved.empty()) {
        m_impl->selected = std::move(m_impl->saved.back());
        m_impl->saved.pop_back();
    }
    return result;
}

int CGdiPaintEngine::translate(double dx, double dy) {
    XFORM t;
    if (!GetWorldTransform(m_impl->dc, &t))
        return 0;
    // The step is taken in current coordinates: after rotate(90) from identity, eM12 is 1 and eM21
    // is -1, so translate(10, 0) adds 10 to eDy and about 0 to eDx.
    t.eDx += static_cast<FLOAT>(t.eM11 * dx + t.eM21 * dy);
    t.eDy += static_cast<FLOAT>(t.eM12 * dx + t.eM22 * dy);
    return SetWorldTransform(m_impl->dc, &t);
}

void CGdiPaintEngine::rotate(double degrees) {
    XFORM t;
    if (!GetWorldTransform(m_impl->dc, &t))
        return;
    const double r = degrees * 0.017453292519943295;
    const double c = std::cos(r);
    const double s = std::sin(r);
    // The old matrix is copied first because each new element needs old values the earlier
    // assignments would overwrite; the rotation is applied inside the existing transform.
    const XFORM old = t;
    t.eM11 = static_cast<FLOAT>(old.eM11 * c + old.eM21 * s);
    t.eM12 = static_cast<FLOAT>(old.eM12 * c + old.eM22 * s);
    t.eM21 = static_cast<FLOAT>(old.eM21 * c - old.eM11 * s);
    t.eM22 = static_cast<FLOAT>(old.eM22 * c - old.eM12 * s);
    SetWorldTransform(m_impl->dc, &t);
    m_impl->rotation += degrees;
}

double CGdiPaintEngine::rotation() const {
    return m_impl->rotation;
}

int CGdiPaintEngine::setRasterOp(const CRasterOp& op) {
    m_impl->rasterOp = op;
    return SetROP2(m_impl->dc, paint::lineMixMode(op));
}

void CGdiPaintEngine::setFont(const CFont& font) {
    m_impl->select(font.realize().handle(), m_impl->selected.font, m_impl->ownFont);
}

void CGdiPaintEngine::setPen(const CPen& pen) {
    m_impl->select(pen.realize().handle(), m_impl->selected.pen, m_impl->ownPen);
    // Text is drawn in the pen's colour, so each setPen overrides an earlier setTextColor.
    setTextColor(pen.color());
}

void CGdiPaintEngine::setBrush(const CBrush& brush) {
    m_impl->select(brush.realize().handle(), m_impl->selected.brush, m_impl->ownBrush);
}

void CGdiPaintEngine::setBrushOrigin(const CPoint& origin) {
    SetBrushOrgEx(m_impl->dc, origin.x(), origin.y(), nullptr);
}

void CGdiPaintEngine::setTextColor(const CColor& color) {
    SetTextColor(m_impl->dc, color.rgb());
}

int CGdiPaintEngine::setBackgroundMode(const CBGMode& mode) {
    if (mode == CBGMode::Transparent)
        return SetBkMode(m_impl->dc, TRANSPARENT);
    if (mode == CBGMode::Opaque)
        return SetBkMode(m_impl->dc, OPAQUE);
    return 0;
}

// Width, height and the three flag arguments are ignored; the used text is measured as one run and
// its height multiplied by the line count.
CRect CGdiPaintEngine::boundingRect(int x, int y, int, int, int, int, int, const std::string& text, int length) {
    const std::string_view used = paint::usedText(text, length);
    SIZE extent{0, 0};
    GetTextExtentPoint32A(m_impl->dc, used.data(), static_cast<int>(used.size()), &extent);
    return CRect(x, y, x + extent.cx, y + paint::lineCount(used) * extent.cy);
}

void CGdiPaintEngine::bitBlt(const IPaintEngine* source, const CRect& sourceRect, const CPoint& destination,
                             const CRasterOp& op) {
    const auto* gdi = dynamic_cast<const CGdiPaintEngine*>(source);
    if (!gdi)
        return;
    BitBlt(m_impl->dc, destination.x(), destination.y(), sourceRect.width(), sourceRect.height(), gdi->deviceContext(),
           sourceRect.left(), sourceRect.top(), paint::blitCode(op));
}

void CGdiPaintEngine::setClipRect(const CRect& rect) {
    const CPoint& o = m_impl->origin;
    const double zoom = m_impl->zoom;
    // Clip regions are in device units, so each edge goes through origin and zoom first; raw
    // logical edges would be off once setOrigin or setZoom ran.
    HRGN region = CreateRectRgn(
        paint::toDeviceUnits(rect.left(), o.x(), zoom), paint::toDeviceUnits(rect.top(), o.y(), zoom),
        paint::toDeviceUnits(rect.right(), o.x(), zoom), paint::toDeviceUnits(rect.bottom(), o.y(), zoom));
    SelectClipRgn(m_impl->dc, region);
    // SelectClipRgn keeps its own copy, so the region is deleted at once.
    DeleteObject(region);
}

void CGdiPaintEngine::clearClip() {
    SelectClipRgn(m_impl->dc, nullptr);
}

void CGdiPaintEngine::setOrigin(const CPoint& origin) {
    m_impl->origin = origin;
    SetWindowOrgEx(m_impl->dc, origin.x(), origin.y(), nullptr);
    // The window origin carries the offset and the viewport origin is zeroed, so the logical
    // origin point lands on device (0, 0).
    SetViewportOrgEx(m_impl->dc, 0, 0, nullptr);
}

void CGdiPaintEngine::setZoom(double zoom) {
    if (!paint::isValidZoom(zoom))
        return;
    m_impl->zoom = zoom;
    const int extent = paint::zoomViewportExtent(zoom);
    // Anisotropic: the isotropic mode would bend the extents to the device's aspect ratio, and with them the scale.
    SetMapMode(m_impl->dc, MM_ANISOTROPIC);
    // The scale is viewport extent over window extent, the same on both axes.
    SetWindowExtEx(m_impl->dc, paint::zoomWindowExtent, paint::zoomWindowExtent, nullptr);
    SetViewportExtEx(m_impl->dc, extent, extent, nullptr);
}

void CGdiPaintEngine::drawPoint(int x, int y, const CColor& color) {
    SetPixel(m_impl->dc, x, y, RGB(color.red() & 0xFF, color.green() & 0xFF, color.blue() & 0xFF));
}

void CGdiPaintEngine::frameRect(const CRect& rect, const CBrush& brush) {
    const CCountedHandle<HBRUSH> handle = brush.realize().handle();
    const RECT r = toNative(rect);
    if (handle.isValid())
        FrameRect(m_impl->dc, &r, handle.get());
}

void CGdiPaintEngine::drawRect(int x, int y, int width, int height) {
    Rectangle(m_impl->dc, x, y, x + width, y + height);
}

void CGdiPaintEngine::drawText(const CRect& rect, const CAlignment& horizontal, const CAlignment& vertical, int flags,
                               const std::string& text) {
    // Once rotated, text is drawn at the rectangle's top-left with TextOutA; alignment, flags and
    // the rectangle's size are not applied.
    if (paint::isRotated(m_impl->rotation)) {
        TextOutA(m_impl->dc, rect.left(), rect.top(), text.data(), static_cast<int>(text.size()));
        return;
    }
    RECT r = toNative(rect);
    DrawTextA(m_impl->dc, text.data(), static_cast<int>(text.size()), &r,
              paint::textFormat(horizontal, vertical, flags));
}

void CGdiPaintEngine::drawText(const CRect& rect, const std::wstring& text, const CAlignment& horizontal,
                               const CAlignment& vertical) {
    if (paint::isRotated(m_impl->rotation)) {
        drawText(rect.left(), rect.top(), text);
        return;
    }
    RECT r = toNative(rect);
    DrawTextW(m_impl->dc, text.data(), static_cast<int>(text.size()), &r, paint::textFormat(horizontal, vertical, 0));
}

void CGdiPaintEngine::drawText(int x, int y, const std::wstring& text) {
    TextOutW(m_impl->dc, x, y, text.data(), static_cast<int>(text.size()));
}

void CGdiPaintEngine::drawArc(const CRect& rect, const CPoint& start, const CPoint& end) {
    Arc(m_impl->dc, rect.left(), rect.top(), rect.right(), rect.bottom(), start.x(), start.y(), end.x(), end.y());
}

void CGdiPaintEngine::drawEllipse(const CRect& rect) {
    Ellipse(m_impl->dc, rect.left(), rect.top(), rect.right(), rect.bottom());
}

void CGdiPaintEngine::drawPolygon(const std::vector<CPoint>& points) {
    std::vector<POINT> native;
    native.reserve(points.size());
    for (const CPoint& p : points)
        native.push_back(POINT{p.x(), p.y()});
    Polygon(m_impl->dc, native.data(), static_cast<int>(native.size()));
}

void CGdiPaintEngine::drawPixmap(int x, int y, const CPixmap& pixmap) {
    drawPixmap(CPoint(0, 0), pixmap, CRect(x, y, x + pixmap.width(), y + pixmap.height()));
}

void CGdiPaintEngine::drawPixmap(const CPoint& source, const CPixmap& pixmap, const CRect& target) {
    paint::blitPixmap(m_impl->dc, source, pixmap, target);
}

void CGdiPaintEngine::fillRect(int x, int y, int width, int height, const CBrush& brush) {
    // The brush is selected only for the fill; its share lives until the previous brush is back.
    const CCountedHandle<HBRUSH> handle = brush.realize().handle();
    if (!handle.isValid())
        return;
    HGDIOBJ previous = SelectObject(m_impl->dc, handle.get());
    // PatBlt paints with the brush just selected, combined by the stored raster op.
    PatBlt(m_impl->dc, x, y, width, height, paint::fillCode(m_impl->rasterOp));
    SelectObject(m_impl->dc, previous);
}

bool CGdiPaintEngine::supportsMasks() const {
    return true;
}

std::shared_ptr<IPaintEngine> makeMemoryEngine(HDC dc) {
    return std::make_shared<CGdiPaintEngine>(dc);
}

} // namespace lt::gui

namespace lt::gui::native {

std::unique_ptr<IPaintEngine> makeWindowEngine(HDC dc) {
    // A null context gives a null engine rather than one that draws nowhere.
    return dc != nullptr ? std::make_unique<CGdiPaintEngine>(dc) : nullptr;
}

std::shared_ptr<IPaintEngine> printEngine(HDC dc) {
    return dc != nullptr ? std::make_shared<CGdiPaintEngine>(dc) : nullptr;
}

} // namespace lt::gui::native
