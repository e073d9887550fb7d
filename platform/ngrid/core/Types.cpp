/*
 * Clamps GUI colour components to bytes and checks the corner order of auto-fill blocks.
 */
#include "platform/ngrid/core/Types.h"

#include <algorithm>

namespace NGrid {

namespace {

std::uint8_t clampComponent(int value) {
    // For example, 300 becomes 255 and -1 becomes 0.
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

bool ordered(const lt::gui::CPoint& topLeft, const lt::gui::CPoint& bottomRight) {
    // Equal corners count as ordered, so a one-cell block is valid and not empty.
    return topLeft.x() <= bottomRight.x() && topLeft.y() <= bottomRight.y();
}

} // namespace

TRgbColor TRgbColor::fromColor(const lt::gui::CColor& color) {
    return TRgbColor(clampComponent(color.red()), clampComponent(color.green()), clampComponent(color.blue()));
}

bool SCompactSelectionExecuteInfo::isValid() const {
    return sourceTopLeft.x() >= 0 && sourceTopLeft.y() >= 0 && ordered(sourceTopLeft, sourceBottomRight);
}

bool SCompactSelectionExecuteInfo::isEmpty() const {
    // Only the target's corner order matters here; a negative target position does not make it
    // empty.
    return !ordered(targetTopLeft, targetBottomRight);
}

} // namespace NGrid
