#include "gui/NativeWindow.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace lt::gui::native {
namespace {

struct SWindow {
    HWND parent = nullptr;
    std::vector<HWND> children;
    DWORD style = 0;
    UINT_PTR id = 0;
    // Position in the parent's client coordinates (screen coordinates at top level), and size.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::string text;
};

struct STree {
    std::mutex lock;
    std::map<std::uintptr_t, SWindow> windows;
    // Handles are never reused; they start high so that they never look like small integers.
    std::uintptr_t next = 0x20000;
};

STree& tree() {
    static STree instance;
    return instance;
}

SWindow* find(STree& t, HWND window) {
    const auto it = t.windows.find(reinterpret_cast<std::uintptr_t>(window));
    return it == t.windows.end() ? nullptr : &it->second;
}

int borderOf(const SWindow& w) {
    return (w.style & WS_BORDER) != 0 ? 1 : 0;
}

// The screen position of the window's client origin.
CPoint clientOrigin(STree& t, const SWindow& w) {
    int x = w.x + borderOf(w);
    int y = w.y + borderOf(w);
    for (const SWindow* p = find(t, w.parent); p != nullptr; p = find(t, p->parent)) {
        x += p->x + borderOf(*p);
        y += p->y + borderOf(*p);
    }
    return CPoint(x, y);
}

void destroyLocked(STree& t, HWND window) {
    SWindow* w = find(t, window);
    if (w == nullptr)
        return;
    const std::vector<HWND> children = w->children;
    for (HWND child : children)
        destroyLocked(t, child);
    if (SWindow* parent = find(t, w->parent))
        std::erase(parent->children, window);
    t.windows.erase(reinterpret_cast<std::uintptr_t>(window));
}

bool isKnownClass(const std::string& name) {
    static const char* const classes[] = {"STATIC", "EDIT", "BUTTON", "COMBOBOX", "LISTBOX", "SCROLLBAR"};
    return std::any_of(std::begin(classes), std::end(classes), [&](const char* c) {
        return name.size() == std::char_traits<char>::length(c) &&
               std::equal(name.begin(), name.end(), c,
                          [](char a, char b) { return (a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a) == b; });
    });
}

// Runs the action on the window under the lock; answers the fallback when the handle names no window.
template <typename Result, typename Action>
Result withWindow(HWND window, Result fallback, Action action) {
    STree& t = tree();
    std::lock_guard<std::mutex> guard(t.lock);
    SWindow* w = find(t, window);
    return w != nullptr ? action(t, *w) : fallback;
}

} // namespace

HWND createWindow(const std::string& className, DWORD style, HWND parent, UINT_PTR id) {
    STree& t = tree();
    std::lock_guard<std::mutex> guard(t.lock);
    if (!isKnownClass(className))
        return nullptr;
    SWindow* p = find(t, parent);
    if ((parent != nullptr && p == nullptr) || ((style & WS_CHILD) != 0 && p == nullptr))
        return nullptr;
    const HWND handle = reinterpret_cast<HWND>(t.next);
    t.next += 4;
    SWindow w;
    w.parent = parent;
    w.style = style;
    w.id = p != nullptr && (style & WS_CHILD) != 0 ? id : 0;
    t.windows.emplace(reinterpret_cast<std::uintptr_t>(handle), std::move(w));
    if (p != nullptr)
        p->children.push_back(handle);
    return handle;
}

bool destroyWindow(HWND window) {
    return withWindow(window, false, [&](STree& t, SWindow&) {
        destroyLocked(t, window);
        return true;
    });
}

bool isWindow(HWND window) {
    return withWindow(window, false, [](STree&, SWindow&) { return true; });
}

HWND parentWindow(HWND window) {
    return withWindow(window, HWND{}, [](STree&, SWindow& w) { return w.parent; });
}

HWND setParentWindow(HWND window, HWND parent) {
    return withWindow(window, HWND{}, [&](STree& t, SWindow& w) -> HWND {
        if (parent != nullptr && find(t, parent) == nullptr)
            return nullptr;
        // A parent inside the window's own subtree would make a loop.
        for (HWND a = parent; a != nullptr; a = find(t, a)->parent) {
            if (a == window)
                return nullptr;
        }
        const HWND old = w.parent;
        if (SWindow* oldParent = find(t, old))
            std::erase(oldParent->children, window);
        w.parent = parent;
        if (SWindow* newParent = find(t, parent))
            newParent->children.push_back(window);
        return old;
    });
}

UINT_PTR controlId(HWND window) {
    return withWindow(window, UINT_PTR{}, [](STree&, SWindow& w) { return w.id; });
}

DWORD windowStyle(HWND window) {
    return withWindow(window, DWORD{}, [](STree&, SWindow& w) { return w.style; });
}

bool moveWindow(HWND window, int x, int y, int width, int height) {
    return withWindow(window, false, [&](STree&, SWindow& w) {
        // The system keeps no negative extent.
        w.x = x;
        w.y = y;
        w.width = std::max(width, 0);
        w.height = std::max(height, 0);
        return true;
    });
}

CRect windowRect(HWND window) {
    return withWindow(window, CRect(), [](STree& t, SWindow& w) {
        const CPoint origin = clientOrigin(t, w);
        const int left = origin.x() - borderOf(w);
        const int top = origin.y() - borderOf(w);
        return CRect(left, top, left + w.width, top + w.height);
    });
}

CRect clientRect(HWND window) {
    return withWindow(window, CRect(), [](STree&, SWindow& w) {
        const int border = borderOf(w);
        return CRect(0, 0, std::max(w.width - 2 * border, 0), std::max(w.height - 2 * border, 0));
    });
}

CPoint clientToScreen(HWND window, const CPoint& point) {
    return withWindow(window, point, [&](STree& t, SWindow& w) {
        const CPoint origin = clientOrigin(t, w);
        return CPoint(point.x() + origin.x(), point.y() + origin.y());
    });
}

CPoint screenToClient(HWND window, const CPoint& point) {
    return withWindow(window, point, [&](STree& t, SWindow& w) {
        const CPoint origin = clientOrigin(t, w);
        return CPoint(point.x() - origin.x(), point.y() - origin.y());
    });
}

bool showWindow(HWND window, bool show) {
    return withWindow(window, false, [&](STree&, SWindow& w) {
        const bool was = (w.style & WS_VISIBLE) != 0;
        w.style = show ? w.style | WS_VISIBLE : w.style & ~WS_VISIBLE;
        return was;
    });
}

bool isWindowVisible(HWND window) {
    return withWindow(window, false, [](STree& t, SWindow& w) {
        for (const SWindow* a = &w; a != nullptr; a = find(t, a->parent)) {
            if ((a->style & WS_VISIBLE) == 0)
                return false;
        }
        return true;
    });
}

bool enableWindow(HWND window, bool enable) {
    return withWindow(window, false, [&](STree&, SWindow& w) {
        const bool wasDisabled = (w.style & WS_DISABLED) != 0;
        w.style = enable ? w.style & ~WS_DISABLED : w.style | WS_DISABLED;
        return wasDisabled;
    });
}

bool isWindowEnabled(HWND window) {
    return withWindow(window, false, [](STree&, SWindow& w) { return (w.style & WS_DISABLED) == 0; });
}

bool setWindowText(HWND window, const std::string& text) {
    return withWindow(window, false, [&](STree&, SWindow& w) {
        w.text = text;
        return true;
    });
}

std::string windowText(HWND window) {
    return withWindow(window, std::string(), [](STree&, SWindow& w) { return w.text; });
}

} // namespace lt::gui::native
