/*
 * Wraps a GDI bitmap selected into a memory device context with a paint engine on it; copies share
 * these through counted handles. A pixmap starts with no Impl. own() creates one when a
 * constructor adopts a bitmap or a setter writes a field, and meanwhile fields() reads a static
 * empty Impl, so getters need no null check. Masks are one-bit pixmaps: setMask blackens the image
 * under the mask's white part, and blitPixmap then combines mask and image with an AND and an OR
 * to draw with transparency.
 */
#include "gui/Pixmap.h"

#include "gui/Application.h"
#include "gui/Brush.h"
#include "gui/NativeSystem.h"

#include <array>

namespace lt::gui {

CPixmapImpl::~CPixmapImpl() = default;

// Deriving from CPixmapImpl lets impl() hand out the native handles and the mask directly.
struct CPixmap::Impl : CPixmapImpl {
    explicit Impl(CPixmap* owner) : owner(owner) {}

    // A new memory context with the bitmap selected and an engine on it; a null bitmap leaves the pixmap null.
    void adopt(HBITMAP bitmap, int w, int h) {
        // A context is made even for a null bitmap; the failure branch below then clears only the
        // bitmap.
        m_dc.reset(native::createMemoryDC(), &native::deleteDC);
        m_bitmap.reset(bitmap);
        // On failure no engine is made and width and height keep their values, 0 for the fresh
        // Impl every constructor passes, so the pixmap reads as null.
        if (!bitmap || !m_dc.isValid() || w <= 0 || h <= 0) {
            m_bitmap.reset(nullptr);
            return;
        }
        // With the bitmap selected, whatever the engine draws on the context lands in this bitmap.
        native::selectBitmap(m_dc.get(), bitmap);
        engine = makeMemoryEngine(m_dc.get());
        width = w;
        height = h;
    }

    // Everything a copy takes: shares of the native side, its own mask object and fields.
    void copyFrom(const Impl& other) {
        // The handles are shared, not duplicated, so both pixmaps draw into one bitmap.
        m_bitmap = other.m_bitmap;
        m_dc = other.m_dc;
        // A new CPixmap object holds the mask, and through its own copy it shares the mask's
        // bitmap.
        if (other.m_mask)
            m_mask = std::make_unique<CPixmap>(*other.m_mask);
        width = other.width;
        height = other.height;
        tag = other.tag;
        flags = other.flags;
        colorKey = other.colorKey;
        engine = other.engine;
    }

    void setMask(const CPixmap& mask) { m_mask = std::make_unique<CPixmap>(mask); }

    CPixmap* owner;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t tag = 0;
    std::int32_t flags = 0;
    // -1 in the first slot marks the key as unset; colorKey() tests only that slot.
    std::array<std::int32_t, 6> colorKey{-1, -1, -1, -1, -1, -1};
    // Released first: the engine draws on the context.
    std::shared_ptr<IPaintEngine> engine;
};

const CPixmap::Impl& CPixmap::fields() const {
    // Never destroyed, so a null pixmap read during the program's exit still finds it.
    static const Impl* const none = new Impl(nullptr);
    return m_impl ? *m_impl : *none;
}

CPixmap::Impl& CPixmap::own() {
    // Only constructors and setters reach this. A setter on a null pixmap therefore allocates an
    // Impl without a bitmap, and the pixmap stays null.
    if (!m_impl)
        m_impl = std::make_unique<Impl>(this);
    return *m_impl;
}

CPixmap::CPixmap() = default;

CPixmap::CPixmap(int width, int height, bool monochrome) : CPixmap() {
    // own() runs first because adopt works on the Impl it creates.
    own().adopt(native::createBitmap(width, height, monochrome), width, height);
}

CPixmap::CPixmap(const CSize& size) : CPixmap(size.width(), size.height(), false) {}

CPixmap::CPixmap(int resourceId) : CPixmap() {
    // The size is read back from the loaded bitmap rather than given by the caller.
    HBITMAP bitmap = native::loadBitmap(CApplication::getResourceInstance(), resourceId);
    const native::SBitmapSize size = native::bitmapSize(bitmap);
    own().adopt(bitmap, size.width, size.height);
}

CPixmap::CPixmap(const CPixmap& other) : IPaintDevice() {
    // Copying a pixmap that has no Impl leaves this one without one too.
    if (other.m_impl)
        own().copyFrom(*other.m_impl);
}

CPixmap& CPixmap::operator=(const CPixmap& other) {
    if (this != &other) {
        // Made whole before the old one goes: the other pixmap may be this one's mask.
        std::unique_ptr<Impl> fresh;
        if (other.m_impl) {
            fresh = std::make_unique<Impl>(this);
            fresh->copyFrom(*other.m_impl);
        }
        m_impl = std::move(fresh);
    }
    return *this;
}

CPixmap::~CPixmap() = default;

const IPaintEngine* CPixmap::paintEngine() const {
    // A null pixmap answers null here, which turns every CPainter call on it into nothing.
    return fields().engine.get();
}

IPaintEngine* CPixmap::paintEngine() {
    return fields().engine.get();
}

const CPixmap::IPixmapImpl* CPixmap::impl() const {
    return &fields();
}

bool CPixmap::isNull() const {
    // Null means no bitmap. adopt clears the bitmap on every failure, so this also covers a
    // context that could not be made.
    return !fields().bitmap();
}

int CPixmap::width() const {
    return fields().width;
}

int CPixmap::height() const {
    return fields().height;
}

CSize CPixmap::size() const {
    return {width(), height()};
}

void CPixmap::fill(const CColor& color) {
    // A null pixmap has no engine and is left as it was.
    if (IPaintEngine* engine = paintEngine())
        engine->fillRect(0, 0, width(), height(), CBrush(color, CBrushStyle::SolidPattern));
}

CPixmap CPixmap::createHeuristicMask() const {
    // The mask is returned as made even when either pixmap is null, so the caller always gets a
    // pixmap of the asked size or a null one.
    CPixmap mask(width(), height(), true);
    if (isNull() || mask.isNull())
        return mask;
    HDC source = m_impl->deviceContext();
    HDC target = mask.m_impl->deviceContext();
    // The top-left pixel sets the background. If it is white, every white pixel becomes 0xFFFFFF
    // in the mask and every other pixel 0.
    const COLORREF background = native::getPixel(source, 0, 0);
    for (int y = 0; y < m_impl->height; ++y) {
        for (int x = 0; x < m_impl->width; ++x)
            native::setPixel(target, x, y, native::getPixel(source, x, y) == background ? 0xFFFFFF : 0);
    }
    return mask;
}

void CPixmap::setMask(const CPixmap& mask) {
    // A copy first: the mask given may be this pixmap's own.
    const CPixmap kept(mask);
    // Stored before the null checks, so even a null mask replaces any earlier one.
    own().setMask(kept);
    if (isNull() || kept.isNull())
        return;
    HDC dc = m_impl->deviceContext();
    // In a one-bit to colour blit, white source bits take the destination's background colour and
    // black bits its text colour. With background 0 and text 0xFFFFFF, SRCAND turns the pixels
    // under white mask bits black and keeps the rest.
    native::setBkColor(dc, 0);
    native::setTextColor(dc, 0xFFFFFF);
    native::bitBlt(dc, 0, 0, m_impl->width, m_impl->height, kept.m_impl->deviceContext(), 0, 0, SRCAND);
}

const CPixmap* CPixmap::mask() const {
    return fields().mask();
}

void CPixmap::setTag(int tag) {
    own().tag = tag;
}
int CPixmap::tag() const {
    return fields().tag;
}
void CPixmap::setFlags(int flags) {
    own().flags = flags;
}
int CPixmap::flags() const {
    return fields().flags;
}

void CPixmap::setColorKey(int redLow, int redHigh, int greenLow, int greenHigh, int blueLow, int blueHigh) {
    own().colorKey = {redLow, redHigh, greenLow, greenHigh, blueLow, blueHigh};
}

bool CPixmap::colorKey(int* redLow, int* redHigh, int* greenLow, int* greenHigh, int* blueLow, int* blueHigh) const {
    const std::array<std::int32_t, 6>& key = fields().colorKey;
    // A key whose red low is -1 therefore reads as unset, even when the other five values were
    // set.
    if (key[0] == -1)
        return false;
    // Null pointers are skipped, so a caller may ask for any subset of the six values.
    int* const out[] = {redLow, redHigh, greenLow, greenHigh, blueLow, blueHigh};
    for (std::size_t i = 0; i < 6; ++i) {
        if (out[i])
            *out[i] = key[i];
    }
    return true;
}

CBitmap::CBitmap() = default;
CBitmap::CBitmap(const CPixmap& other) : CPixmap(other) {}
CBitmap::CBitmap(int resourceId) : CPixmap(resourceId) {}
CBitmap::CBitmap(const CBitmap& other) = default;
CBitmap& CBitmap::operator=(const CBitmap& other) = default;
CBitmap::~CBitmap() = default;

namespace paint {

void blitPixmap(HDC dc, const CPoint& source, const CPixmap& pixmap, const CRect& target) {
    const CPixmap::IPixmapImpl* from = pixmap.impl();
    // Also draws nothing when the pixmap has no context.
    if (pixmap.isNull() || !from->deviceContext())
        return;
    const CPixmap* mask = pixmap.mask();
    if (!mask || mask->isNull()) {
        native::bitBlt(dc, target.left(), target.top(), target.width(), target.height(), from->deviceContext(),
                       source.x(), source.y(), SRCCOPY);
        return;
    }
    // White background and black text copy the mask's white bits as white and its black bits as
    // black, the reverse of setMask's choice.
    const COLORREF background = native::setBkColor(dc, 0xFFFFFF);
    const COLORREF text = native::setTextColor(dc, 0);
    // The AND keeps the destination under the mask's white part and clears it to black under the
    // black part. The OR then adds the image, which setMask made black under the white part, so
    // only the opaque area changes.
    native::bitBlt(dc, target.left(), target.top(), target.width(), target.height(), mask->impl()->deviceContext(),
                   source.x(), source.y(), SRCAND);
    native::bitBlt(dc, target.left(), target.top(), target.width(), target.height(), from->deviceContext(), source.x(),
                   source.y(), SRCPAINT);
    // The colours the setters returned are put back, leaving the context as the caller had it.
    native::setBkColor(dc, background);
    native::setTextColor(dc, text);
}

} // namespace paint

} // namespace lt::gui
