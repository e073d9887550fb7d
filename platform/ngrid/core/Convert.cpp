/*
 * Wraps the GUI layer's fonts and pixmaps in the engine's IFont and IPixmap types, each holding
 * its own copy that its accessors hand back by reference; the NGridUi functions create those
 * wrappers as shared pointers.
 */
#include "platform/ngrid/core/Convert.h"

namespace NGrid {

KFont::KFont(const lt::gui::CFont& font) : m_font(font) {}
KFont::~KFont() = default;

const lt::gui::CFont& KFont::font() const {
    return m_font;
}

KPixmap::KPixmap(const lt::gui::CPixmap& pixmap) : m_pixmap(pixmap) {}
KPixmap::~KPixmap() = default;

int KPixmap::width() const {
    return m_pixmap.width();
}

int KPixmap::height() const {
    return m_pixmap.height();
}

const lt::gui::CPixmap& KPixmap::pixmap() const {
    return m_pixmap;
}

} // namespace NGrid

namespace NGridUi {

std::shared_ptr<NGrid::IFont> convertFont(const lt::gui::CFont& font) {
    return std::make_shared<NGrid::KFont>(font);
}

NGrid::TPixmapPtr convertPixmap(const lt::gui::CPixmap& pixmap) {
    // A null pixmap is not wrapped, so a pointer from here is non-null only when there is a real
    // picture.
    if (pixmap.isNull())
        return nullptr;
    return std::make_shared<NGrid::KPixmap>(pixmap);
}

} // namespace NGridUi
