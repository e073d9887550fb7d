#pragma once

// The tabs of a tab window, in strip order: each a name and a page window. The tab window only mirrors this model
// on its strip and its pages, so the order and activation rules live here and run in both builds.
//
// The active index is -1 exactly when there is no tab. The first tab added to an empty set becomes active; an
// insertion keeps the same tab active (its index moves); removing the active tab activates the tab after it, else
// the one before it. Out-of-range indices are refused and change nothing.

#include "platform/WinTypes.h"

#include <optional>
#include <string>
#include <vector>

class CTabSet {
public:
    struct Tab {
        std::string name;
        HWND page = nullptr;
    };

    // Appends a tab at the end of the strip; answers its index.
    int append(HWND page, std::string name);
    // Inserts a tab before the tab at the index (the count appends); false when the index is out of 0..count.
    bool insertAt(int index, HWND page, std::string name);
    // Removes the tab at the index; false when there is none.
    bool remove(int index);
    // Makes the tab at the index the active one; false when there is none.
    bool activate(int index);

    int count() const { return static_cast<int>(m_tabs.size()); }
    int active() const { return m_active; }
    // The name and page of the tab at the index, or nothing.
    std::optional<Tab> info(int index) const;
    // The index of the first tab showing the page, or -1.
    int indexOf(HWND page) const;

private:
    bool holds(int index) const { return index >= 0 && index < count(); }

    std::vector<Tab> m_tabs;
    int m_active = -1;
};
