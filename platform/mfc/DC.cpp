/*
 * Attaches and detaches a borrowed device handle without owning it. A rectangle is mapped through
 * the point DPtoLP by its two corners and stays unchanged when that mapping fails.
 */
#include "platform/mfc/DC.h"

BOOL CDC::Attach(HDC dc) {
    if (dc == nullptr || m_hDC != nullptr)
        return FALSE;
    m_hDC = dc;
    return TRUE;
}

HDC CDC::Detach() {
    const HDC dc = m_hDC;
    m_hDC = nullptr;
    return dc;
}

void CDC::DPtoLP(RECT* rect) const {
    if (rect == nullptr)
        return;
    POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    if (!DPtoLP(corners, 2))
        return;
    *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}
