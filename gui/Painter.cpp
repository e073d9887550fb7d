/*
 * Forwards drawing, transform and clip calls to whatever engine the current device reports, and
 * keeps the drawing state a caller set. Each call looks the engine up again through engine(). A
 * change of device through setDevice therefore takes effect on the next call, with nothing to
 * reset. The font, pen, brush, raster operation and text colour setters store a copy in Impl
 * before handing the value on, so the getters answer even when no engine exists. Several overloads
 * that take rectangles or points break them into coordinates and pass them to the coordinate
 * forms.
 */
#include "gui/Painter.h"

#include "gui/Pixmap.h"

namespace lt::gui {

// Private state behind the painter. The defaults here (copy raster operation, black text) are what
// the getters report before any setter runs, and they are never pushed to the engine on their own.
struct CPainter::Impl {
    explicit Impl(CPainter* owner) : owner(owner) {}

    CPainter* owner;
    // Not owned: the painter never deletes it, so the device must outlive its use here or be
    // replaced through setDevice.
    IPaintDevice* device = nullptr;
    CFont font;
    CPen pen;
    CBrush brush;
    CRasterOp rasterOp = CRasterOp::Copy;
    CColor textColor = CColor::Black;
};

// Impl is always created here, so every other method may dereference m_impl without a check.
CPainter::CPainter() : m_impl(std::make_unique<Impl>(this)) {}

// Delegating first makes Impl exist before the device is stored in it.
CPainter::CPainter(IPaintDevice* device) : CPainter() {
    m_impl->device = device;
}

CPainter::~CPainter() = default;

void CPainter::setDevice(IPaintDevice* device) {
    if (m_impl->device != device)
        m_impl->device = device;
}

IPaintDevice* CPainter::device() const {
    return m_impl->device;
}

// The single lookup every call uses. It is null when no device is set or when the device reports
// no engine, as a null pixmap does.
IPaintEngine* CPainter::engine() {
    return m_impl->device ? m_impl->device->paintEngine() : nullptr;
}

// Returns the engine's answer, or 0 when there is no engine, so 0 also stands for a missing
// engine.
int CPainter::save() {
    IPaintEngine* e = engine();
    return e ? e->save() : 0;
}

int CPainter::restore() {
    IPaintEngine* e = engine();
    return e ? e->restore() : 0;
}

int CPainter::translate(double dx, double dy) {
    IPaintEngine* e = engine();
    return e ? e->translate(dx, dy) : 0;
}

void CPainter::rotate(double degrees) {
    if (IPaintEngine* e = engine())
        e->rotate(degrees);
}

void CPainter::setClipRect(const CRect& rect) {
    if (IPaintEngine* e = engine())
        e->setClipRect(rect);
}

void CPainter::clearClip() {
    if (IPaintEngine* e = engine())
        e->clearClip();
}

void CPainter::setOrigin(const CPoint& origin) {
    if (IPaintEngine* e = engine())
        e->setOrigin(origin);
}

void CPainter::setZoom(double zoom) {
    if (IPaintEngine* e = engine())
        e->setZoom(zoom);
}

void CPainter::drawPoint(int x, int y, const CColor& color) {
    if (IPaintEngine* e = engine())
        e->drawPoint(x, y, color);
}

void CPainter::drawRect(int x, int y, int width, int height) {
    if (IPaintEngine* e = engine())
        e->drawRect(x, y, width, height);
}

void CPainter::drawRect(const CRect& rect) {
    // Splits the rectangle into corner and size: left 10, top 20, width 30, height 40 becomes
    // drawRect(10, 20, 30, 40).
    drawRect(rect.left(), rect.top(), rect.width(), rect.height());
}

void CPainter::frameRect(const CRect& rect, const CBrush& brush) {
    if (IPaintEngine* e = engine())
        e->frameRect(rect, brush);
}

void CPainter::fillRect(int x, int y, int width, int height, const CBrush& brush) {
    if (IPaintEngine* e = engine())
        e->fillRect(x, y, width, height, brush);
}

void CPainter::fillRect(const CRect& rect, const CBrush& brush) {
    fillRect(rect.left(), rect.top(), rect.width(), rect.height(), brush);
}

void CPainter::drawText(int x, int y, const std::wstring& text) {
    if (IPaintEngine* e = engine())
        e->drawText(x, y, text);
}

// The engine's wide-string form takes the text before the alignments, unlike this signature.
void CPainter::drawText(const CRect& rect, const CAlignment& horizontal, const CAlignment& vertical,
                        const std::wstring& text) {
    if (IPaintEngine* e = engine())
        e->drawText(rect, text, horizontal, vertical);
}

void CPainter::drawText(const CRect& rect, const CAlignment& horizontal, const CAlignment& vertical, int,
                        const std::wstring& text) {
    drawText(rect, horizontal, vertical, text);
}

// The narrow-string form does pass the flags on, in the engine's own argument order.
void CPainter::drawText(const CRect& rect, const CAlignment& horizontal, const CAlignment& vertical, int flags,
                        const std::string& text) {
    if (IPaintEngine* e = engine())
        e->drawText(rect, horizontal, vertical, flags, text);
}

// a, b and c reach the engine unchanged, and length defaults to -1 from the header. With no engine
// the answer is a default CRect.
CRect CPainter::boundingRect(int x, int y, int width, int height, int a, int b, int c, const std::string& text,
                             int length) {
    IPaintEngine* e = engine();
    return e ? e->boundingRect(x, y, width, height, a, b, c, text, length) : CRect();
}

CRect CPainter::boundingRect(const CRect& rect, int a, int b, int c, const std::string& text, int length) {
    return boundingRect(rect.left(), rect.top(), rect.width(), rect.height(), a, b, c, text, length);
}

void CPainter::drawPixmap(int x, int y, const CPixmap& pixmap) {
    if (IPaintEngine* e = engine())
        e->drawPixmap(x, y, pixmap);
}

void CPainter::drawPixmap(const CPoint& point, const CPixmap& pixmap) {
    drawPixmap(point.x(), point.y(), pixmap);
}

void CPainter::drawPixmap(const CRect& target, const CPixmap& pixmap) {
    drawPixmap(CPoint(0, 0), pixmap, target);
}

void CPainter::drawPixmap(const CPoint& source, const CPixmap& pixmap, const CRect& target) {
    if (IPaintEngine* e = engine())
        e->drawPixmap(source, pixmap, target);
}

void CPainter::drawArc(const CRect& rect, const CPoint& start, const CPoint& end) {
    if (IPaintEngine* e = engine())
        e->drawArc(rect, start, end);
}

void CPainter::drawEllipse(const CRect& rect) {
    if (IPaintEngine* e = engine())
        e->drawEllipse(rect);
}

void CPainter::drawPolygon(const std::vector<CPoint>& points) {
    if (IPaintEngine* e = engine())
        e->drawPolygon(points);
}

void CPainter::drawLine(const CPoint& from, const CPoint& to) {
    // A line reaches the engine only as a two-point polygon, so an engine needs no line call of
    // its own.
    drawPolygon({from, to});
}

void CPainter::drawLine(int x1, int y1, int x2, int y2) {
    drawLine(CPoint(x1, y1), CPoint(x2, y2));
}

void CPainter::setBrushOrigin(const CPoint& origin) {
    if (IPaintEngine* e = engine())
        e->setBrushOrigin(origin);
}

void CPainter::setBackgroundMode(const CBGMode& mode) {
    if (IPaintEngine* e = engine())
        e->setBackgroundMode(mode);
}

bool CPainter::supportsMasks() {
    IPaintEngine* e = engine();
    // False without an engine, whatever the device could do.
    return e && e->supportsMasks();
}

void CPainter::setFont(const CFont& font) {
    // The engine is handed the painter's stored copy rather than the caller's object, and that
    // copy lives as long as the painter.
    m_impl->font = font;
    if (IPaintEngine* e = engine())
        e->setFont(m_impl->font);
}

const CFont& CPainter::font() const {
    return m_impl->font;
}

void CPainter::setPen(const CPen& pen) {
    m_impl->pen = pen;
    if (IPaintEngine* e = engine())
        e->setPen(m_impl->pen);
}

void CPainter::setPen(const CColor& color) {
    setPen(CPen(color, 0, CPenStyle::Solid));
}

const CPen& CPainter::pen() const {
    return m_impl->pen;
}

void CPainter::setBrush(const CBrush& brush) {
    m_impl->brush = brush;
    if (IPaintEngine* e = engine())
        e->setBrush(m_impl->brush);
}

const CBrush& CPainter::brush() const {
    return m_impl->brush;
}

void CPainter::setRasterOp(const CRasterOp& op) {
    // Unlike the font, pen and brush setters, this one gives the engine the caller's value; the
    // stored copy only serves rasterOp().
    m_impl->rasterOp = op;
    if (IPaintEngine* e = engine())
        e->setRasterOp(op);
}

const CRasterOp& CPainter::rasterOp() const {
    return m_impl->rasterOp;
}

void CPainter::setTextColor(const CColor& color) {
    m_impl->textColor = color;
    if (IPaintEngine* e = engine())
        e->setTextColor(color);
}

const CColor& CPainter::textColor() const {
    return m_impl->textColor;
}

} // namespace lt::gui
