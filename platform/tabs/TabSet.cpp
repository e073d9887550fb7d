/*
 * Keeps the tab list and the active index in step. Each insertion or removal adjusts m_active so
 * that it keeps naming the same tab, or a neighbour when that tab goes, and it is -1 only while
 * the list is empty.
 */
#include "platform/tabs/TabSet.h"

#include <utility>

int CTabSet::append(HWND page, std::string name) {
    insertAt(count(), page, std::move(name));
    // insertAt cannot refuse here, because count() is always within 0..count.
    return count() - 1;
}

bool CTabSet::insertAt(int index, HWND page, std::string name) {
    if (index < 0 || index > count())
        return false;
    m_tabs.insert(m_tabs.begin() + index, Tab{std::move(name), page});
    // For example, with the active index at 2, an insertion at 1 moves the active tab to 3. An
    // insertion at 3 leaves it at 2.
    if (m_active < 0)
        m_active = index;
    else if (index <= m_active)
        ++m_active;
    return true;
}

bool CTabSet::remove(int index) {
    if (!holds(index))
        return false;
    m_tabs.erase(m_tabs.begin() + index);
    // The tab after a removed active one now sits at its index; past the end, the one before it takes over.
    if (index < m_active || m_active == count())
        --m_active;
    return true;
}

bool CTabSet::activate(int index) {
    if (!holds(index))
        return false;
    m_active = index;
    return true;
}

std::optional<CTabSet::Tab> CTabSet::info(int index) const {
    if (!holds(index))
        return std::nullopt;
    return m_tabs[index];
}

int CTabSet::indexOf(HWND page) const {
    for (int i = 0; i < count(); ++i)
        if (m_tabs[i].page == page)
            return i;
    return -1;
}
