#pragma once

#include "gui/Color.h"
#include "gui/CountedHandle.h"
#include "gui/GuiExport.h"
#include "gui/NativeGraphics.h"
#include "gui/StringEnum.h"

#include <memory>

namespace lt::gui {

// The native side of a pen.
class NOL_GUI_API CPenImpl : public CNativeCache<HPEN, native::SPenDesc> {
public:
    ~CPenImpl() override;

private:
    friend class CPen;
};

// How lines are drawn: colour, width in logical units, style, end caps and joins. A pen of width 1 is cosmetic (one
// device pixel whatever the scale); every other width, 0 included, is geometric and scales with the drawing. The
// native pen is made when the paint engine selects the pen and again only when the description changed since.
class NOL_GUI_API CPen {
public:
    // Black, width 0, solid, flat caps, mitred joins.
    CPen();
    CPen(const CColor& color, int width, const CPenStyle& style);
    CPen(const CColor& color, int width, const CPenStyle& style, const CPenCapStyle& cap, const CPenJoinStyle& join);
    // A new native side; the description is copied.
    CPen(const CPen& other);
    // Copies the description; the native side stays.
    CPen& operator=(const CPen& other);
    virtual ~CPen();

    const CPenStyle& style() const;
    void setStyle(const CPenStyle& style);
    int width() const;
    void setWidth(int width);
    const CColor& color() const;
    void setColor(const CColor& color);
    const CPenCapStyle& capStyle() const;
    void setCapStyle(const CPenCapStyle& cap);
    const CPenJoinStyle& joinStyle() const;
    void setJoinStyle(const CPenJoinStyle& join);

    // Makes the native pen when the description changed since it was made last.
    const CPenImpl& realize() const;

    // Equal when both are one pen or style, cap, join, width and colour agree.
    friend NOL_GUI_API bool operator==(const CPen& a, const CPen& b);

private:
    // What the native pen is made from, copied by copies and assignment.
    struct SDescription {
        CColor color;
        int width = 0;
        CPenStyle style;
        CPenCapStyle cap;
        CPenJoinStyle join;
    };

    SDescription m_desc;
    // Made by the first realize, so a pen that is only described and copied never allocates one.
    mutable std::unique_ptr<CPenImpl> m_native;
};

// The native description of a pen: PS_COSMETIC for width 1, else PS_GEOMETRIC; the style, cap and join bits (a
// style the system lacks draws solid, a cap or join it lacks draws round); the width; the packed colour.
NOL_GUI_API native::SPenDesc penDescription(const CPen& pen);

} // namespace lt::gui
