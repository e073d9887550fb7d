/*
 * Defines the constants of each string-enumeration family declared in the header, each built from
 * its name when the module loads.
 */
#include "gui/StringEnum.h"

namespace lt::gui {

// Names compare case-sensitively, so CRasterOp{"copy"} is unequal to Copy.
const CRasterOp CRasterOp::Copy{"Copy"};
const CRasterOp CRasterOp::Or{"Or"};
const CRasterOp CRasterOp::Xor{"Xor"};
const CRasterOp CRasterOp::NotAnd{"NotAnd"};
const CRasterOp CRasterOp::Erase{"Erase"};
const CRasterOp CRasterOp::NotCopy{"NotCopy"};
const CRasterOp CRasterOp::NotOr{"NotOr"};
const CRasterOp CRasterOp::NotXor{"NotXor"};
const CRasterOp CRasterOp::And{"And"};
const CRasterOp CRasterOp::NotErase{"NotErase"};
const CRasterOp CRasterOp::Not{"Not"};
const CRasterOp CRasterOp::Clear{"Clear"};
const CRasterOp CRasterOp::Set{"Set"};
const CRasterOp CRasterOp::Nop{"Nop"};
const CRasterOp CRasterOp::AndNot{"AndNot"};
const CRasterOp CRasterOp::OrNot{"OrNot"};
const CRasterOp CRasterOp::Nand{"Nand"};
const CRasterOp CRasterOp::Nor{"Nor"};

// Left, Right, Top and Bottom share their names with CAlignment constants, but CAlign is a
// separate type, so values of the two families cannot be compared.
const CAlign CAlign::None{"None"};
const CAlign CAlign::Top{"Top"};
const CAlign CAlign::Bottom{"Bottom"};
const CAlign CAlign::Left{"Left"};
const CAlign CAlign::Right{"Right"};
const CAlign CAlign::All{"All"};

// Pen, cap and join names are upper case with underscores, unlike the other families. A value must
// be built from exactly this text, such as "DASH_DOT", to equal its constant.
const CPenStyle CPenStyle::NoPen{"NO_PEN"};
const CPenStyle CPenStyle::Solid{"SOLID"};
const CPenStyle CPenStyle::Dash{"DASH"};
const CPenStyle CPenStyle::Dot{"DOT"};
const CPenStyle CPenStyle::DashDot{"DASH_DOT"};
const CPenStyle CPenStyle::DashDotDot{"DASH_DOT_DOT"};
const CPenStyle CPenStyle::Mask{"MASK"};

const CPenCapStyle CPenCapStyle::Flat{"FLAT"};
const CPenCapStyle CPenCapStyle::Square{"SQUARE"};
const CPenCapStyle CPenCapStyle::Round{"ROUND"};
// The Mask name also occurs in CPenStyle and CPenJoinStyle; each family's type keeps them apart.
const CPenCapStyle CPenCapStyle::Mask{"MASK"};

const CPenJoinStyle CPenJoinStyle::Miter{"MITER"};
const CPenJoinStyle CPenJoinStyle::Bevel{"BEVEL"};
const CPenJoinStyle CPenJoinStyle::Round{"ROUND"};
const CPenJoinStyle CPenJoinStyle::Mask{"MASK"};

// A brush style built from any other text equals none of these, since there is no membership test.
const CBrushStyle CBrushStyle::NoBrush{"NoBrush"};
const CBrushStyle CBrushStyle::SolidPattern{"SolidPattern"};
const CBrushStyle CBrushStyle::Dense1Pattern{"Dense1Pattern"};
const CBrushStyle CBrushStyle::Dense2Pattern{"Dense2Pattern"};
const CBrushStyle CBrushStyle::Dense3Pattern{"Dense3Pattern"};
const CBrushStyle CBrushStyle::Dense4Pattern{"Dense4Pattern"};
const CBrushStyle CBrushStyle::Dense5Pattern{"Dense5Pattern"};
const CBrushStyle CBrushStyle::Dense6Pattern{"Dense6Pattern"};
const CBrushStyle CBrushStyle::Dense7Pattern{"Dense7Pattern"};
const CBrushStyle CBrushStyle::HorPattern{"HorPattern"};
const CBrushStyle CBrushStyle::VerPattern{"VerPattern"};
const CBrushStyle CBrushStyle::CrossPattern{"CrossPattern"};
const CBrushStyle CBrushStyle::BDiagPattern{"BDiagPattern"};
const CBrushStyle CBrushStyle::FDiagPattern{"FDiagPattern"};
const CBrushStyle CBrushStyle::DiagCrossPattern{"DiagCrossPattern"};
const CBrushStyle CBrushStyle::CustomPattern{"CustomPattern"};

const CAlignment CAlignment::Auto{"Auto"};
const CAlignment CAlignment::Left{"Left"};
const CAlignment CAlignment::Right{"Right"};
// HCenter and VCenter are both built from "Center", so HCenter == VCenter holds, and the value
// alone cannot tell which axis was meant.
const CAlignment CAlignment::HCenter{"Center"};
const CAlignment CAlignment::Justify{"Justify"};
const CAlignment CAlignment::Top{"Top"};
const CAlignment CAlignment::Bottom{"Bottom"};
const CAlignment CAlignment::VCenter{"Center"};

// setBackgroundMode in the recording engine ignores any CBGMode other than these two.
const CBGMode CBGMode::Transparent{"Transparent"};
const CBGMode CBGMode::Opaque{"Opaque"};

} // namespace lt::gui
