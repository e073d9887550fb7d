/*
 * Defines the interface destructors out of line and the variant's conversion to int.
 */
#include "platform/ngrid/core/Variant.h"

#include <limits>

namespace NGrid {

IFont::~IFont() = default;
IPixmap::~IPixmap() = default;
ICellEditor::~ICellEditor() = default;
IRenderer::~IRenderer() = default;

bool TVariant::toInt(int& out) const {
    if (const int* i = getIf<int>()) {
        out = *i;
        return true;
    }
    // An unsigned above the int maximum, such as 3000000000, is refused instead of wrapping to a
    // negative value.
    if (const unsigned* u = getIf<unsigned>(); u && *u <= static_cast<unsigned>(std::numeric_limits<int>::max())) {
        out = static_cast<int>(*u);
        return true;
    }
    return false;
}

} // namespace NGrid
