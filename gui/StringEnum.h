#pragma once

#include "gui/GuiExport.h"
#include "gui/StringUtils.h"

#include <string>
#include <utility>

namespace lt::gui {

// The layer's enumerations are values holding a name ("Copy", "SOLID", "Transparent") rather than a number. Each
// family is a type of its own, so values of two families never compare although some names occur in both. A
// value built from any text is simply unequal to every constant whose name differs (names compare case-sensitively);
// there is no membership test.
//
// The constants are built when the module is loaded: read them at run time, not from another static initialiser.
template <class Family>
class CStringEnum {
public:
    explicit CStringEnum(std::string name) : m_name(std::move(name)) {}

    // The name, which is also the text form.
    const std::string& name() const { return m_name; }

    friend bool operator==(const Family& a, const Family& b) { return namesEqual(a.name(), b.name()); }

private:
    std::string m_name;
};

// Raster operations; the painter and the paint engine start with Copy.
class NOL_GUI_API CRasterOp : public CStringEnum<CRasterOp> {
public:
    using CStringEnum::CStringEnum;
    static const CRasterOp Copy, Or, Xor, NotAnd, Erase, NotCopy, NotOr, NotXor, And, NotErase, Not, Clear, Set, Nop,
        AndNot, OrNot, Nand, Nor;
};

// How a widget docks in its parent's layout; a widget starts with None.
class NOL_GUI_API CAlign : public CStringEnum<CAlign> {
public:
    using CStringEnum::CStringEnum;
    static const CAlign None, Top, Bottom, Left, Right, All;
};

// Pen styles; Solid is the default. A pen of style Mask draws as Solid.
class NOL_GUI_API CPenStyle : public CStringEnum<CPenStyle> {
public:
    using CStringEnum::CStringEnum;
    static const CPenStyle NoPen, Solid, Dash, Dot, DashDot, DashDotDot, Mask;
};

// Pen end caps; Flat is the default. Mask draws as Round.
class NOL_GUI_API CPenCapStyle : public CStringEnum<CPenCapStyle> {
public:
    using CStringEnum::CStringEnum;
    static const CPenCapStyle Flat, Square, Round, Mask;
};

// Pen joins; Miter is the default. Mask draws as Round.
class NOL_GUI_API CPenJoinStyle : public CStringEnum<CPenJoinStyle> {
public:
    using CStringEnum::CStringEnum;
    static const CPenJoinStyle Miter, Bevel, Round, Mask;
};

// Brush styles; SolidPattern is the default.
class NOL_GUI_API CBrushStyle : public CStringEnum<CBrushStyle> {
public:
    using CStringEnum::CStringEnum;
    static const CBrushStyle NoBrush, SolidPattern, Dense1Pattern, Dense2Pattern, Dense3Pattern, Dense4Pattern,
        Dense5Pattern, Dense6Pattern, Dense7Pattern, HorPattern, VerPattern, CrossPattern, BDiagPattern, FDiagPattern,
        DiagCrossPattern, CustomPattern;
};

// Text alignment: Auto, Left, Right, HCenter and Justify across, Top, Bottom and VCenter down. Both centres are
// named "Center" and so are equal.
class NOL_GUI_API CAlignment : public CStringEnum<CAlignment> {
public:
    using CStringEnum::CStringEnum;
    static const CAlignment Auto, Left, Right, HCenter, Justify, Top, Bottom, VCenter;
};

// The background mode of text and hatches.
class NOL_GUI_API CBGMode : public CStringEnum<CBGMode> {
public:
    using CStringEnum::CStringEnum;
    static const CBGMode Transparent, Opaque;
};

} // namespace lt::gui
