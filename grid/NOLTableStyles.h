#pragma once

// The border styles of the tables, built once for the process. Every table frames its cells with the dark style
// (handle 3); the self-contained table draws the lines between its body cells with the light style (handle 2). All
// six lines of a style are equal.

#include "platform/ngrid/core/Types.h"

namespace NOL::GRIDCTRL {

constexpr int kDarkBorderHandle = 3;
constexpr int kLightBorderHandle = 2;

inline const NGrid::SBorderStyle& darkBorderStyle() {
    static const NGrid::SBorderStyle style(NGrid::SBorderLine{NGrid::NCol::black, 0, NGrid::TPen{1, 0, 0, true}});
    return style;
}

inline const NGrid::SBorderStyle& lightBorderStyle() {
    static const NGrid::SBorderStyle style(NGrid::SBorderLine{NGrid::NCol::lightGray, 1, NGrid::TPen{1, 0, 0, true}});
    return style;
}

} // namespace NOL::GRIDCTRL
