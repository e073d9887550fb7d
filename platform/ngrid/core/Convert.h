#pragma once

// The engine's fonts and pictures made from the GUI layer's, so that the grid adapter, the icons and printing hand
// them to the engine without any widget code.

#include "gui/Font.h"
#include "gui/Pixmap.h"
#include "platform/ngrid/core/Interfaces.h"
#include "platform/ngrid/core/NGridExport.h"
#include "platform/ngrid/core/Variant.h"

#include <memory>

namespace NGrid {

// A font of the GUI layer held for the engine. The copy is the font's own: later changes to the original do not
// reach it.
class NOL_NGRID_API KFont : public IFont {
public:
    explicit KFont(const lt::gui::CFont& font);
    ~KFont() override;
    const lt::gui::CFont& font() const override;

private:
    lt::gui::CFont m_font;
};

// A pixmap of the GUI layer held for the engine. Pixmap copies share their bitmap, so drawing into the original
// shows here too; the mask is the one the original had when it was converted.
class NOL_NGRID_API KPixmap : public IPixmap {
public:
    explicit KPixmap(const lt::gui::CPixmap& pixmap);
    ~KPixmap() override;
    int width() const override;
    int height() const override;
    const lt::gui::CPixmap& pixmap() const override;

private:
    lt::gui::CPixmap m_pixmap;
};

} // namespace NGrid

namespace NGridUi {

NOL_NGRID_API std::shared_ptr<NGrid::IFont> convertFont(const lt::gui::CFont& font);
// A null pixmap gives a null pointer: no picture, which is what every code that carries one reads it as.
NOL_NGRID_API NGrid::TPixmapPtr convertPixmap(const lt::gui::CPixmap& pixmap);
// The engine's points are the GUI layer's: the same point.
constexpr lt::gui::CPoint convertPoint(const lt::gui::CPoint& point) {
    return point;
}

} // namespace NGridUi
