#pragma once

#include "gui/Color.h"
#include "gui/CountedHandle.h"
#include "gui/GuiExport.h"
#include "gui/NativeGraphics.h"
#include "gui/StringEnum.h"

#include <memory>
#include <optional>

namespace lt::gui {

class CPixmap;

// The native side of a brush.
class NOL_GUI_API CBrushImpl : public CNativeCache<HBRUSH, native::SBrushDesc> {
public:
    ~CBrushImpl() override;

private:
    friend class CBrush;
};

// How areas are filled: a colour and a style, or a pattern pixmap, which when not null decides alone. Solid brushes,
// the line and cross hatches and the empty brush have native brushes; the dense patterns and the custom pattern have
// none, and realising such a brush keeps whatever native brush it had. The native brush is made when the paint engine
// selects the brush and again only when the description changed since.
class NOL_GUI_API CBrush {
public:
    // Black, solid.
    CBrush();
    explicit CBrush(const CBrushStyle& style);
    CBrush(const CColor& color, const CBrushStyle& style);
    // That colour and pattern; the style stays solid.
    CBrush(const CColor& color, const CPixmap& pattern);
    // A new native side; the description is copied.
    CBrush(const CBrush& other);
    // Copies the description; the native side stays.
    CBrush& operator=(const CBrush& other);
    ~CBrush();

    CBrushStyle style() const;
    void setStyle(const CBrushStyle& style);
    const CColor& color() const;
    void setColor(const CColor& color);
    const CPixmap& pixmap() const;
    void setPixmap(const CPixmap& pattern);

    // Makes the native brush when the description changed since it was made last.
    const CBrushImpl& realize() const;

    // Equal when both are one brush or style and colour agree; the patterns are not compared.
    friend NOL_GUI_API bool operator==(const CBrush& a, const CBrush& b);

private:
    struct Native;

    CColor m_color;
    CBrushStyle m_style;
    // A copy of the pattern given, sharing its bitmap; held only once one was given, pixmap() answers a null pixmap
    // before.
    std::unique_ptr<CPixmap> m_pattern;
    // Made by the first realize, so a brush that is only described and copied never allocates one.
    mutable std::unique_ptr<Native> m_native;
};

// The native description of a brush, or none for a style that has no native brush: BS_PATTERN with the bitmap of a
// pattern that is not null, else BS_NULL for NoBrush, BS_SOLID for SolidPattern, BS_HATCHED with its HS_ hatch for
// the six line and cross patterns.
NOL_GUI_API std::optional<native::SBrushDesc> brushDescription(const CBrush& brush);

} // namespace lt::gui
