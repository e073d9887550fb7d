#include "platform/ngrid/core/GridLines.h"

#include "platform/ngrid/core/Controller.h"

namespace NGrid {

// Defined here too, so that the DLL exports the constants to the users that take their address.
constexpr int KGridLineProvider::kFrameStyle;
constexpr int KGridLineProvider::kBodyStyle;

namespace {

constexpr int kBorderStyle = 80;

} // namespace

void KGridLineProvider::defineBorderStyle(int handle, const SBorderStyle& style) {
    m_styles[handle] = style;
}

bool KGridLineProvider::getProperty(KController&, int code, const TVariant& argument, TVariant& result) {
    const SCellId* cell = argument.getIf<SCellId>();
    if (code != kBorderStyle || !cell)
        return false;
    auto it = m_styles.end();
    if (!cell->isHeader())
        it = m_styles.find(kBodyStyle);
    if (it == m_styles.end())
        it = m_styles.find(kFrameStyle);
    if (it == m_styles.end())
        return false;
    result = it->second;
    return true;
}

bool KGridLineProvider::provides(KController&, int code) {
    return code == kBorderStyle;
}

} // namespace NGrid
