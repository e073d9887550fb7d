/*
 * Device-context queries on Windows, answering 0 or FALSE while no context is held.
 */
#include "platform/mfc/DC.h"

int CDC::GetDeviceCaps(int index) const {
    return m_hDC != nullptr ? ::GetDeviceCaps(m_hDC, index) : 0;
}

BOOL CDC::DPtoLP(POINT* points, int count) const {
    return m_hDC != nullptr && points != nullptr && ::DPtoLP(m_hDC, points, count) ? TRUE : FALSE;
}
