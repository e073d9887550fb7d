/*
 * Emulates a Win32-style windowing layer entirely in memory, so GUI code can run without a
 * display. All state lives in one process-wide tree guarded by a single mutex. Each function holds
 * the lock only briefly. Window procedures are always called with the lock released, because a
 * procedure may call back into these functions. Windows are stored in a map keyed by
 * ever-increasing handle values, so map order is creation order; hit testing and painting rely on
 * this. Posted messages wait until pumpMessages, timers fire only when headless::advanceClock
 * moves a virtual clock, and painting is driven by a bounding-rectangle update region per window.
 */
#include "gui/NativeWindow.h"

#include "gui/HeadlessControls.h"
#include "gui/HeadlessSystem.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace lt::gui::native {
namespace {

// One window's record. Children are kept in insertion order, which is creation order unless
// setParentWindow appends a moved window at the end. The style bits this file reads are
// WS_VISIBLE, WS_DISABLED, WS_BORDER and WS_CHILD.
struct SWindow {
    HWND parent = nullptr;
    std::vector<HWND> children;
    DWORD style = 0;
    UINT_PTR id = 0;
    // Position in the parent's client coordinates (screen coordinates at top level), and size.
    int x = 0;
    int y = 0;
    // Width and height are the outer size. With WS_BORDER, the client area loses one pixel on each
    // side, floored at zero; for example, a bordered 100x50 window has a 98x48 client.
    int width = 0;
    int height = 0;
    std::string text;
    // The class name in upper case.
    std::string className;
    // The registered class procedure or the system control procedure, until setWindowProcedure
    // replaces it.
    WindowProcedure procedure = nullptr;
    void* userData = nullptr;
    // The bounding rectangle of the update region in client coordinates, when there is one.
    bool hasUpdate = false;
    // Only meaningful while hasUpdate is set. The erase flag accumulates across invalidations
    // until beginPaint clears both.
    CRect update;
    bool erase = false;
    // Set together by trackMouse. Delivering WM_MOUSEHOVER clears hover; delivering WM_MOUSELEAVE
    // clears both.
    bool trackingHover = false;
    bool trackingLeave = false;
    // While on, every non-empty rectangle reaching addToUpdate is also appended to invalidations,
    // before it is merged into the bounding rectangle.
    bool recordingInvalidations = false;
    std::vector<CRect> invalidations;
};

// A posted message waiting in the queue until pumpMessages delivers it in FIFO order.
struct SMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct STimer {
    HWND window;
    UINT_PTR id;
    UINT interval;
    // Absolute due time in milliseconds on the virtual clock kept in STree::now.
    long long due;
    // Order of setting, which breaks ties between timers due together.
    unsigned long long sequence;
};

// What the headless system passes as the lParam of WM_NCCREATE.
struct SCreateRecord {
    void* parameter;
};

// The whole headless system. Every field is read and written only while lock is held.
struct STree {
    std::mutex lock;
    // Ordered by handle value. Since each new handle is larger than all earlier ones, iteration
    // order is creation order.
    std::map<std::uintptr_t, SWindow> windows;
    // Handles are never reused; they start high so that they never look like small integers.
    std::uintptr_t next = 0x20000;
    // Registered classes by upper-case name.
    std::map<std::string, WindowProcedure> classes;
    std::deque<SMessage> queue;
    HWND focus = nullptr;
    HWND capture = nullptr;
    std::vector<STimer> timers;
    unsigned long long timerSequence = 0;
    // Virtual time in milliseconds. It moves only inside headless::advanceClock, never with real
    // time.
    long long now = 0;
    std::set<int> keysDown;
    // DC handles handed out by getDC and not yet released; takenDCs reports how many.
    std::set<std::uintptr_t> dcs;
    std::uintptr_t nextDC = 0x7000000;
    // Incremented once per call to defaultWindowProcedure, whatever the message.
    int defaultProcessed = 0;
};

// A function-local static, so it is built on first use, and C++ guarantees that initialisation
// happens only once even across threads.
STree& tree() {
    static STree instance;
    return instance;
}

// A null handle finds nothing, since keys start at 0x20000. The returned pointer stays valid while
// other windows are added or erased, because std::map nodes do not move.
SWindow* find(STree& t, HWND window) {
    const auto it = t.windows.find(reinterpret_cast<std::uintptr_t>(window));
    return it == t.windows.end() ? nullptr : &it->second;
}

// Border thickness in pixels: 1 with WS_BORDER, otherwise 0.
int borderOf(const SWindow& w) {
    return (w.style & WS_BORDER) != 0 ? 1 : 0;
}

// The screen position of the window's client origin.
CPoint clientOrigin(STree& t, const SWindow& w) {
    // Worked example: a bordered child at (10,5) inside a bordered top-level window at (100,50)
    // gives (10+1+100+1, 5+1+50+1) = (112,57).
    int x = w.x + borderOf(w);
    int y = w.y + borderOf(w);
    for (const SWindow* p = find(t, w.parent); p != nullptr; p = find(t, p->parent)) {
        x += p->x + borderOf(*p);
        y += p->y + borderOf(*p);
    }
    return CPoint(x, y);
}

// The window and its descendants, parents before children.
void subtree(STree& t, HWND window, std::vector<HWND>& out) {
    const SWindow* w = find(t, window);
    if (w == nullptr)
        return;
    out.push_back(window);
    for (HWND child : w->children)
        subtree(t, child, out);
}

// Walks up the parent chain from window. The result is true when window is root itself; a null
// window gives false.
bool isInSubtree(STree& t, HWND root, HWND window) {
    for (HWND a = window; a != nullptr;) {
        if (a == root)
            return true;
        const SWindow* w = find(t, a);
        a = w != nullptr ? w->parent : nullptr;
    }
    return false;
}

// Caller must hold the lock. The window is detached from its parent first, then its children are
// removed depth-first, and finally its own record is erased.
void removeLocked(STree& t, HWND window) {
    SWindow* w = find(t, window);
    if (w == nullptr)
        return;
    if (SWindow* parent = find(t, w->parent))
        std::erase(parent->children, window);
    // Copied because each recursive call erases that child from this very vector, which would
    // invalidate a loop over the original.
    const std::vector<HWND> children = w->children;
    for (HWND child : children)
        removeLocked(t, child);
    // Pending timers and posted messages for the handle are dropped, so none is later delivered to
    // a handle with no window.
    std::erase_if(t.timers, [&](const STimer& timer) { return timer.window == window; });
    std::erase_if(t.queue, [&](const SMessage& m) { return m.window == window; });
    if (t.focus == window)
        t.focus = nullptr;
    if (t.capture == window)
        t.capture = nullptr;
    t.windows.erase(reinterpret_cast<std::uintptr_t>(window));
}

// Class names are compared case-insensitively by upper-casing them everywhere, so "myWnd" and
// "MYWND" name the same class.
std::string upper(std::string name) {
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// These names cannot be registered. createWindow gives them controls::systemClassProcedure instead
// of a registered procedure.
bool isSystemClass(const std::string& upperName) {
    static const char* const classes[] = {"STATIC",  "EDIT",      "BUTTON",          "COMBOBOX",
                                          "LISTBOX", "SCROLLBAR", "TOOLTIPS_CLASS32"};
    return std::any_of(std::begin(classes), std::end(classes), [&](const char* c) { return upperName == c; });
}

// A window counts as disabled when it or any ancestor carries WS_DISABLED.
bool isEnabledLocked(STree& t, HWND window) {
    for (const SWindow* a = find(t, window); a != nullptr; a = find(t, a->parent)) {
        if ((a->style & WS_DISABLED) != 0)
            return false;
    }
    return true;
}

// A window is visible only when it and every ancestor carry WS_VISIBLE.
bool isVisibleLocked(STree& t, const SWindow& w) {
    for (const SWindow* a = &w; a != nullptr; a = find(t, a->parent)) {
        if ((a->style & WS_VISIBLE) == 0)
            return false;
    }
    return true;
}

// The procedure a message for the window goes to, or null for no window. Hover and leave messages end the tracking
// they answer.
WindowProcedure procedureFor(HWND window, UINT message) {
    STree& t = tree();
    std::lock_guard<std::mutex> guard(t.lock);
    SWindow* w = find(t, window);
    if (w == nullptr)
        return nullptr;
    if (message == WM_MOUSEHOVER)
        w->trackingHover = false;
    if (message == WM_MOUSELEAVE)
        w->trackingHover = w->trackingLeave = false;
    return w->procedure;
}

// The procedure is fetched under the lock but called after procedureFor releases it. Because
// std::mutex is not recursive, this is what lets a procedure call back into these functions. An
// unknown handle yields 0 and calls nothing.
LRESULT deliver(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowProcedure procedure = procedureFor(window, message);
    return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}

// Runs the action on the window under the lock; answers the fallback when the handle names no window.
template <typename Result, typename Action>
Result withWindow(HWND window, Result fallback, Action action) {
    STree& t = tree();
    std::lock_guard<std::mutex> guard(t.lock);
    SWindow* w = find(t, window);
    // The action runs with the lock held, so it must not call deliver or any function that locks
    // the tree.
    return w != nullptr ? action(t, *w) : fallback;
}

} // namespace

// Fails for an empty name, a null procedure or a system class name. Registering an existing name
// again replaces its procedure.
bool registerWindowClass(HINSTANCE, const std::string& className, WindowProcedure procedure) {
    STree& t = tree();
    std::lock_guard<std::mutex> guard(t.lock);
    const std::string name = upper(className);
    if (name.empty() || procedure == nullptr || isSystemClass(name))
        return false;
    t.classes[name] = procedure;
    return true;
}

bool isWindowClassRegistered(HINSTANCE, const std::string& className) {
    STree& t = tree();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.classes.count(upper(className)) != 0;
}

// Creation sends what Windows sends a new window: WM_GETMINMAXINFO (before WM_NCCREATE, for a top-level window),
// WM_NCCREATE, WM_CREATE, WM_SIZE and, when it is made visible, WM_SHOWWINDOW.
HWND createWindow(const std::string& className, DWORD style, HWND parent, UINT_PTR id, HINSTANCE, void* parameter) {
    HWND handle = nullptr;
    {
        STree& t = tree();
        std::lock_guard<std::mutex> guard(t.lock);
        const std::string name = upper(className);
        const auto registered = t.classes.find(name);
        // Neither a registered class nor a system class: nothing is created and nothing is sent.
        if (registered == t.classes.end() && !isSystemClass(name))
            return nullptr;
        SWindow* p = find(t, parent);
        // A parent handle that names no window fails, and WS_CHILD without a parent fails. A
        // non-child with a valid parent (an owned popup, such as a tooltip) is still linked into
        // the parent's children, so clientOrigin and hit testing treat it like a child.
        if ((parent != nullptr && p == nullptr) || ((style & WS_CHILD) != 0 && p == nullptr))
            return nullptr;
        handle = reinterpret_cast<HWND>(t.next);
        // Steps of 4 keep handles increasing, which is what makes map order equal creation order.
        t.next += 4;
        SWindow w;
        w.parent = parent;
        // WS_VISIBLE is held back so the window stays hidden through the creation messages. It is
        // set only after WM_SHOWWINDOW is sent.
        w.style = style & ~WS_VISIBLE;
        // A control ID is kept only for child windows; any other window gets 0.
        w.id = p != nullptr && (style & WS_CHILD) != 0 ? id : 0;
        w.className = name;
        w.procedure = registered != t.classes.end() ? registered->second : controls::systemClassProcedure(name);
        t.windows.emplace(reinterpret_cast<std::uintptr_t>(handle), std::move(w));
        if (p != nullptr)
            p->children.push_back(handle);
    }
    // The lock scope has ended, so procedures called from here on may use the tree.
    if ((style & WS_CHILD) == 0)
        deliver(handle, WM_GETMINMAXINFO, 0, 0);
    SCreateRecord record{parameter};
    // If WM_NCCREATE answers 0, WM_CREATE is never sent because of short-circuit evaluation.
    // Either failure destroys the half-made window (sending WM_DESTROY and WM_NCDESTROY) and
    // returns null.
    if (deliver(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&record)) == 0 ||
        deliver(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&record)) == -1) {
        destroyWindow(handle);
        return nullptr;
    }
    // The lParam is 0 because the window is still 0x0 at this point.
    deliver(handle, WM_SIZE, 0, 0);
    // Rechecked because a creation handler may already have destroyed the window.
    if ((style & WS_VISIBLE) != 0 && isWindow(handle)) {
        deliver(handle, WM_SHOWWINDOW, 1, 0);
        withWindow(handle, false, [](STree&, SWindow& w) {
            w.style |= WS_VISIBLE;
            return true;
        });
    }
    return isWindow(handle) ? handle : nullptr;
}

HWND createToolTipWindow(HWND owner, HINSTANCE instance) {
    // The tooltip is a popup owned by, and linked under, owner; it gets no control ID.
    return createWindow("tooltips_class32", WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, owner, 0, instance);
}

// Unpacks the record that createWindow passes as lParam of WM_NCCREATE and WM_CREATE. An lParam of
// 0 gives null.
void* creationParameter(LPARAM ncCreateParam) {
    return ncCreateParam != 0 ? reinterpret_cast<const SCreateRecord*>(ncCreateParam)->parameter : nullptr;
}

// WM_DESTROY goes to the window and then its descendants, WM_NCDESTROY to the descendants and then the window, as
// Windows sends them; the windows go after the last message.
bool destroyWindow(HWND window) {
    // A shown window is hidden first, which moves the focus out of it.
    if ((windowStyle(window) & WS_VISIBLE) != 0)
        showWindow(window, false);
    std::vector<HWND> windows;
    {
        STree& t = tree();
        std::lock_guard<std::mutex> guard(t.lock);
        // An unknown handle leaves the list empty and the call fails without sending anything.
        subtree(t, window, windows);
        if (windows.empty())
            return false;
        // Hiding moves the focus only for a visible window, so a hidden window in the subtree may
        // still hold focus or capture; both are cleared here.
        if (t.focus != nullptr && isInSubtree(t, window, t.focus))
            t.focus = nullptr;
        if (t.capture != nullptr && isInSubtree(t, window, t.capture))
            t.capture = nullptr;
    }
    // The list is taken before any delivery, so every window of the subtree is still present while
    // the messages go out. A window destroyed by a handler in between has no procedure, so deliver
    // simply returns 0 for it.
    for (HWND w : windows)
        deliver(w, WM_DESTROY, 0, 0);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        deliver(*it, WM_NCDESTROY, 0, 0);
    STree& t = tree();
    std::lock_guard<std::mutex> guard(t.lock);
    // Removes the whole subtree along with its timers and queued messages.
    removeLocked(t, window);
    return true;
}

bool isWindow(HWND window) {
    return withWindow(window, false, [](STree&, SWindow&) { return true; });
}

HWND parentWindow(HWND window) {
    return withWindow(window, HWND{}, [](STree&, SWindow& w) { return w.parent; });
}

HWND firstChildWindow(HWND window) {
    return withWindow(window, HWND{},
                      [](STree&, SWindow& w) { return w.children.empty() ? HWND{} : w.children.front(); });
}

HWND setParentWindow(HWND window, HWND parent) {
    // On success, returns the previous parent. The window is appended as the last child of its new
    // parent, so hit testing tries it after its siblings. Its style, including WS_CHILD, is left
    // unchanged.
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

// A change of the client size sends WM_SIZE with it, as Windows does.
bool moveWindow(HWND window, int x, int y, int width, int height) {
    CSize before;
    CSize after;
    const bool moved = withWindow(window, false, [&](STree&, SWindow& w) {
        const int border = borderOf(w);
        // Sizes are compared as client sizes, so a move that keeps the client size sends nothing.
        before = CSize(std::max(w.width - 2 * border, 0), std::max(w.height - 2 * border, 0));
        // The system keeps no negative extent.
        w.x = x;
        w.y = y;
        w.width = std::max(width, 0);
        w.height = std::max(height, 0);
        after = CSize(std::max(w.width - 2 * border, 0), std::max(w.height - 2 * border, 0));
        return true;
    });
    if (moved && before != after) {
        // The width goes in the low word and the height in the high word; for example, a 300x200
        // client gives 0x00C8012C.
        const auto size = static_cast<LPARAM>((static_cast<std::uint32_t>(after.height() & 0xFFFF) << 16) |
                                              static_cast<std::uint32_t>(after.width() & 0xFFFF));
        // Sent after the lock is released.
        deliver(window, WM_SIZE, 0, size);
    }
    return moved;
}

CRect windowRect(HWND window) {
    // The result is in screen coordinates: the outer rectangle found by stepping back one border
    // from the client origin.
    return withWindow(window, CRect(), [](STree& t, SWindow& w) {
        const CPoint origin = clientOrigin(t, w);
        const int left = origin.x() - borderOf(w);
        const int top = origin.y() - borderOf(w);
        return CRect(left, top, left + w.width, top + w.height);
    });
}

// The deepest shown window whose rectangle holds the point: the last created top-level window first, children in
// the order they were made.
HWND windowFromPoint(const CPoint& point) {
    STree& t = tree();
    std::lock_guard<std::mutex> guard(t.lock);
    // Tests the point against the window's outer rectangle, which is half-open: right and bottom
    // edges are excluded. Only the window's own WS_VISIBLE bit is checked; this is enough because
    // the search starts from a visible top-level window and descends only through windows that
    // also passed.
    auto holds = [&](std::uintptr_t handle) {
        const SWindow* w = find(t, reinterpret_cast<HWND>(handle));
        if (w == nullptr || (w->style & WS_VISIBLE) == 0)
            return false;
        const CPoint origin = clientOrigin(t, *w);
        const int left = origin.x() - borderOf(*w);
        const int top = origin.y() - borderOf(*w);
        return point.x() >= left && point.x() < left + w->width && point.y() >= top && point.y() < top + w->height;
    };
    HWND found = nullptr;
    // Reverse map order gives the highest handle, that is the most recently created top-level
    // window, first.
    for (auto it = t.windows.rbegin(); it != t.windows.rend() && found == nullptr; ++it) {
        if (it->second.parent == nullptr && holds(it->first))
            found = reinterpret_cast<HWND>(it->first);
    }
    // Descends one level at a time, taking the first child in children order that holds the point,
    // and stops when no child does.
    for (bool deeper = found != nullptr; deeper;) {
        deeper = false;
        for (HWND child : find(t, found)->children) {
            if (holds(reinterpret_cast<std::uintptr_t>(child))) {
                found = child;
                deeper = true;
                break;
            }
        }
    }
    return found;
}

CRect clientRect(HWND window) {
    // The origin is always (0,0), and each extent is clamped to zero when the border exceeds the
    // size.
    return withWindow(window, CRect(), [](STree&, SWindow& w) {
        const int border = borderOf(w);
        return CRect(0, 0, std::max(w.width - 2 * border, 0), std::max(w.height - 2 * border, 0));
    });
}

CPoint clientToScreen(HWND window, const CPoint& point) {
    // An unknown window returns the point unchanged.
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

// WM_SHOWWINDOW goes to the window before its state changes, and only when it changes.
bool showWindow(HWND window, bool show) {
    // -1 marks an unknown window, so the result can be told apart from the 0 and 1 visibility
    // values.
    const int was = withWindow(window, -1, [](STree&, SWindow& w) { return (w.style & WS_VISIBLE) != 0 ? 1 : 0; });
    if (was < 0)
        return false;
    if ((was != 0) != show)
        deliver(window, WM_SHOWWINDOW, show ? 1 : 0, 0);
    // Hiding the focus window (or an ancestor of it) gives the focus to the window's parent, as Windows does.
    bool focusInside = false;
    // If a WM_SHOWWINDOW handler destroyed the window, the action is skipped and parent stays
    // null.
    const HWND parent = withWindow(window, HWND{}, [&](STree& t, SWindow& w) {
        w.style = show ? w.style | WS_VISIBLE : w.style & ~WS_VISIBLE;
        // Hiding drops any pending update, so the window is not painted while hidden.
        if (!show)
            w.hasUpdate = false;
        focusInside = !show && t.focus != nullptr && isInSubtree(t, window, t.focus);
        return w.parent;
    });
    // Called after the lock is released, because setFocus sends messages. A null parent clears the
    // focus.
    if (focusInside)
        setFocus(parent);
    // Reports the previous visibility rather than success.
    return was != 0;
}

bool isWindowVisible(HWND window) {
    return withWindow(window, false, [](STree& t, SWindow& w) { return isVisibleLocked(t, w); });
}

bool enableWindow(HWND window, bool enable) {
    // Returns whether the window was disabled before the call. Descendants keep their own flags,
    // but setFocus also checks ancestors.
    return withWindow(window, false, [&](STree&, SWindow& w) {
        const bool wasDisabled = (w.style & WS_DISABLED) != 0;
        w.style = enable ? w.style & ~WS_DISABLED : w.style | WS_DISABLED;
        return wasDisabled;
    });
}

bool isWindowEnabled(HWND window) {
    // Only the window's own WS_DISABLED bit is read here, while setFocus (through isEnabledLocked)
    // also looks at ancestors.
    return withWindow(window, false, [](STree&, SWindow& w) { return (w.style & WS_DISABLED) == 0; });
}

namespace {

// A combo box's text is the text of its edit field, as on Windows.
SWindow& textHolder(STree& t, SWindow& w) {
    // The combo box's first child is taken as its edit field.
    if (w.className == "COMBOBOX" && !w.children.empty()) {
        if (SWindow* edit = find(t, w.children.front()))
            return *edit;
    }
    return w;
}

} // namespace

bool setWindowText(HWND window, const std::string& text) {
    // Only stores the text; no message is sent to the window.
    return withWindow(window, false, [&](STree& t, SWindow& w) {
        textHolder(t, w).text = text;
        return true;
    });
}

std::string windowText(HWND window) {
    return withWindow(window, std::string(), [](STree& t, SWindow& w) { return textHolder(t, w).text; });
}

WindowProcedure windowProcedure(HWND window) {
    return withWindow(window, WindowProcedure{}, [](STree&, SWindow& w) { return w.procedure; });
}

WindowProcedure setWindowProcedure(HWND window, WindowProcedure procedure) {
    // A null procedure leaves the current one in place and returns null; otherwise the replaced
    // procedure is returned.
    return withWindow(window, WindowProcedure{}, [&](STree&, SWindow& w) {
        const WindowProcedure old = w.procedure;
        if (procedure != nullptr)
            w.procedure = procedure;
        return procedure != nullptr ? old : nullptr;
    });
}

void* windowUserData(HWND window) {
    return withWindow(window, static_cast<void*>(nullptr), [](STree&, SWindow& w) { return w.userData; });
}

void* setWindowUserData(HWND window, void* data) {
    return withWindow(window, static_cast<void*>(nullptr), [&](STree&, SWindow& w) {
        void* old = w.userData;
        w.userData = data;
        return old;
    });
}

LRESULT callWindowProcedure(WindowProcedure procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}

// Counts every call, then handles WM_NCCREATE, WM_PAINT and WM_SETREDRAW; every other message
// answers 0.
LRESULT defaultWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM) {
    {
        STree& t = tree();
        std::lock_guard<std::mutex> guard(t.lock);
        ++t.defaultProcessed;
    }
    switch (message) {
    case WM_NCCREATE:
        // Answering 1 lets createWindow carry on with WM_CREATE.
        return 1;
    case WM_PAINT:
        // Validates the window by clearing its update region, so the paint loop in pumpMessages
        // does not keep it pending.
        endPaint(window, beginPaint(window));
        return 0;
    case WM_SETREDRAW:
        // The redraw flag is held in WS_VISIBLE. Turning redraw off hides the window and drops
        // pending updates across its whole subtree. Turning it on shows the window again but
        // invalidates nothing.
        withWindow(window, false, [&](STree& t, SWindow& w) {
            if (wParam != 0) {
                w.style |= WS_VISIBLE;
                return true;
            }
            std::vector<HWND> windows;
            subtree(t, window, windows);
            for (HWND each : windows)
                find(t, each)->hasUpdate = false;
            w.style &= ~WS_VISIBLE;
            return true;
        });
        return 0;
    default:
        return 0;
    }
}

// Delivered synchronously; an unknown window yields 0.
LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return deliver(window, message, wParam, lParam);
}

bool postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Fails for an unknown window. Queued messages run in FIFO order when pumpMessages runs.
    return withWindow(window, false, [&](STree& t, SWindow&) {
        t.queue.push_back(SMessage{window, message, wParam, lParam});
        return true;
    });
}

namespace {

bool popMessage(SMessage& message) {
    STree& t = tree();
    std::lock_guard<std::mutex> guard(t.lock);
    if (t.queue.empty())
        return false;
    message = t.queue.front();
    t.queue.pop_front();
    return true;
}

// The first window after the given handle (in creation order) that has an update region and is visible.
HWND nextToPaint(std::uintptr_t after) {
    STree& t = tree();
    std::lock_guard<std::mutex> guard(t.lock);
    // upper_bound finds the first key strictly greater than after, so the walk starts from the
    // first window when after is 0.
    for (auto it = t.windows.upper_bound(after); it != t.windows.end(); ++it) {
        if (it->second.hasUpdate && isVisibleLocked(t, it->second))
            return reinterpret_cast<HWND>(it->first);
    }
    return nullptr;
}

} // namespace

// Paints go after the queue is empty, parents (made first) before their children; each window is painted at most
// once a round, so a procedure that never validates cannot hold the pump.
void pumpMessages() {
    for (;;) {
        SMessage message{};
        bool delivered = false;
        // Drains the whole queue, including messages posted by the procedures being run.
        while (popMessage(message)) {
            deliver(message.window, message.message, message.wParam, message.lParam);
            delivered = true;
        }
        std::uintptr_t after = 0;
        // Each round moves strictly forward through handles, so a window invalidated again during
        // its own paint waits for the next round.
        while (HWND window = nextToPaint(after)) {
            deliver(window, WM_PAINT, 0, 0);
            after = reinterpret_cast<std::uintptr_t>(window);
            delivered = true;
        }
        STree& t = tree();
        std::lock_guard<std::mutex> guard(t.lock);
        // Another round runs only when something was delivered and the paints posted new messages;
        // updates left pending without new messages wait for the next pump.
        if (!delivered || t.queue.empty())
            return;
    }
}

bool peekKeyMessage(HWND window, UINT& message, WPARAM& wParam) {
    STree& t = tree();
    std::lock_guard<std::mutex> guard(t.lock);
    for (const SMessage& m : t.queue) {
        // The first queued key message for the window or any descendant is reported, without
        // removing it from the queue.
        if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST && isInSubtree(t, window, m.window)) {
            message = m.message;
            wParam = m.wParam;
            return true;
        }
    }
    return false;
}

HWND setFocus(HWND window) {
    HWND old = nullptr;
    {
        STree& t = tree();
        std::lock_guard<std::mutex> guard(t.lock);
        // The target must exist and be enabled together with all its ancestors; a null window
        // clears the focus. Setting the current focus again sends nothing.
        if (window != nullptr && (find(t, window) == nullptr || !isEnabledLocked(t, window)))
            return nullptr;
        old = t.focus;
        if (old == window)
            return old;
        t.focus = window;
    }
    // WM_KILLFOCUS goes first, carrying the new window in wParam; WM_SETFOCUS follows, carrying
    // the old one. Both are sent after the lock is released.
    if (old != nullptr)
        deliver(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    if (window != nullptr)
        deliver(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND focusWindow() {
    STree& t = tree();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.focus;
}

HWND setCapture(HWND window) {
    // Returns the previous capture window. An unknown window returns null and leaves the capture
    // unchanged.
    return withWindow(window, HWND{}, [&](STree& t, SWindow&) { return std::exchange(t.capture, window); });
}

bool releaseCapture() {
    STree& t = tree();
    std::lock_guard<std::mutex> guard(t.lock);
    t.capture = nullptr;
    return true;
}

HWND captureWindow() {
    STree& t = tree();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.capture;
}

// As on Windows, an interval below 10 ms is taken as 10 and setting a window's timer again restarts it.
UINT_PTR setTimer(HWND window, UINT_PTR id, UINT milliseconds) {
    return withWindow(window, UINT_PTR{}, [&](STree& t, SWindow&) -> UINT_PTR {
        // ID 0 is rejected and creates no timer.
        if (id == 0)
            return 0;
        std::erase_if(t.timers, [&](const STimer& timer) { return timer.window == window && timer.id == id; });
        const UINT interval = std::max<UINT>(milliseconds, 10);
        // For example, with the clock at 100 and an interval of 5, the timer is due at 110. The
        // growing sequence number orders it after timers set earlier.
        t.timers.push_back(STimer{window, id, interval, t.now + interval, t.timerSequence++});
        return id;
    });
}

bool killTimer(HWND window, UINT_PTR id) {
    STree& t = tree();
    std::lock_guard<std::mutex> guard(t.lock);
    // Answers whether any matching timer existed.
    return std::erase_if(t.timers, [&](const STimer& timer) { return timer.window == window && timer.id == id; }) != 0;
}

namespace {

// Adds a client rectangle, already clipped, to the window's update region (its bounding rectangle).
void addToUpdate(SWindow& w, const CRect& r, bool erase) {
    // Empty rectangles are ignored, for example when clipping has left nothing inside the client
    // area.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    if (w.recordingInvalidations)
        w.invalidations.push_back(r);
    if (w.hasUpdate) {
        // Merges into the bounding rectangle: (0,0,10,10) plus (50,50,60,60) gives (0,0,60,60).
        w.update = CRect(std::min(w.update.left(), r.left()), std::min(w.update.top(), r.top()),
                         std::max(w.update.right(), r.right()), std::max(w.update.bottom(), r.bottom()));
    } else {
        w.update = r;
    }
    w.hasUpdate = true;
    w.erase = w.erase || erase;
}

CRect clientRectOf(const SWindow& w) {
    const int border = borderOf(w);
    return CRect(0, 0, std::max(w.width - 2 * border, 0), std::max(w.height - 2 * border, 0));
}

} // namespace

bool invalidateRect(HWND window, const CRect* rect, bool erase) {
    return withWindow(window, false, [&](STree& t, SWindow& w) {
        // A window that is hidden, or has a hidden ancestor, collects no update, yet the call
        // still reports success.
        if (!isVisibleLocked(t, w))
            return true;
        const CRect client = clientRectOf(w);
        CRect r = client;
        if (rect != nullptr) {
            // Clips the rectangle to the client area: (-5,10,500,40) on a 200x100 client becomes
            // (0,10,200,40).
            r = CRect(std::max(rect->left(), 0), std::max(rect->top(), 0), std::min(rect->right(), client.right()),
                      std::min(rect->bottom(), client.bottom()));
        }
        addToUpdate(w, r, erase);
        return true;
    });
}

// The content has no pixels here: moving it moves the update region, and what comes into view is invalidated.
bool scrollWindow(HWND window, int dx, int dy) {
    return withWindow(window, false, [&](STree& t, SWindow& w) {
        if (!isVisibleLocked(t, w))
            return true;
        const CRect client = clientRectOf(w);
        const int width = client.width();
        const int height = client.height();
        // Scrolling by a full width or height or more uncovers everything, so the whole client
        // area is invalidated.
        if (std::abs(dx) >= width || std::abs(dy) >= height) {
            addToUpdate(w, client, false);
            return true;
        }
        // The pending update moves with the content and is clipped to the client area. For
        // example, on a 200x100 client, (0,0,50,20) scrolled by dy=-10 becomes (0,0,50,10).
        if (w.hasUpdate) {
            const int left = std::max(w.update.left() + dx, 0);
            const int top = std::max(w.update.top() + dy, 0);
            const int right = std::min(w.update.right() + dx, width);
            const int bottom = std::min(w.update.bottom() + dy, height);
            w.hasUpdate = false;
            if (left < right && top < bottom)
                addToUpdate(w, CRect(left, top, right, bottom), w.erase);
        }
        // Adds the strip that came into view: content moving down (dy>0) uncovers rows at the top,
        // and moving up uncovers rows at the bottom; dx works the same way for columns.
        if (dy > 0)
            addToUpdate(w, CRect(0, 0, width, dy), false);
        else if (dy < 0)
            addToUpdate(w, CRect(0, height + dy, width, height), false);
        if (dx > 0)
            addToUpdate(w, CRect(0, 0, dx, height), false);
        else if (dx < 0)
            addToUpdate(w, CRect(width + dx, 0, width, height), false);
        return true;
    });
}

// Paints synchronously, and only when an update is pending. The result reports whether the window
// still exists afterwards.
bool updateWindow(HWND window) {
    CRect rect;
    if (updateRect(window, rect))
        deliver(window, WM_PAINT, 0, 0);
    return isWindow(window);
}

bool updateRect(HWND window, CRect& rect) {
    return withWindow(window, false, [&](STree&, SWindow& w) {
        rect = w.hasUpdate ? w.update : CRect();
        return w.hasUpdate;
    });
}

SPaint beginPaint(HWND window) {
    // Takes a DC, reports the update rectangle and erase flag when an update is pending, and
    // always clears both. With no pending update, rect and erase keep SPaint's defaults.
    SPaint paint;
    paint.dc = getDC(window);
    withWindow(window, false, [&](STree&, SWindow& w) {
        if (w.hasUpdate) {
            paint.rect = w.update;
            paint.erase = w.erase;
        }
        w.hasUpdate = false;
        w.erase = false;
        return true;
    });
    return paint;
}

void endPaint(HWND window, const SPaint& paint) {
    // Releases the DC only when beginPaint obtained one.
    if (paint.dc != nullptr)
        releaseDC(window, paint.dc);
}

HDC getDC(HWND window) {
    // Each call returns a fresh DC handle that stays counted until releaseDC. An unknown window
    // gets a null DC.
    return withWindow(window, HDC{}, [](STree& t, SWindow&) {
        const std::uintptr_t dc = t.nextDC;
        t.nextDC += 4;
        t.dcs.insert(dc);
        return reinterpret_cast<HDC>(dc);
    });
}

// The window argument is ignored. Releasing an unknown DC, or the same DC twice, returns false.
bool releaseDC(HWND, HDC dc) {
    STree& t = tree();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.dcs.erase(reinterpret_cast<std::uintptr_t>(dc)) != 0;
}

int takenDCs() {
    STree& t = tree();
    std::lock_guard<std::mutex> guard(t.lock);
    return static_cast<int>(t.dcs.size());
}

bool trackMouse(HWND window) {
    return withWindow(window, false, [](STree&, SWindow& w) {
        w.trackingHover = w.trackingLeave = true;
        return true;
    });
}

short keyState(int virtualKey) {
    STree& t = tree();
    std::lock_guard<std::mutex> guard(t.lock);
    // A held key reports a short with only the high bit set, so a test for a negative value reads
    // it as down.
    return t.keysDown.count(virtualKey) != 0 ? static_cast<short>(-32768) : 0;
}

// The default colours of a Windows 10 desktop.
COLORREF systemColor(int index) {
    static const std::map<int, COLORREF> colors = {{COLOR_WINDOW, 0xFFFFFF},     {COLOR_WINDOWTEXT, 0x000000},
                                                   {COLOR_HIGHLIGHT, 0xD77800},  {COLOR_HIGHLIGHTTEXT, 0xFFFFFF},
                                                   {COLOR_BTNFACE, 0xF0F0F0},    {COLOR_BTNSHADOW, 0xA0A0A0},
                                                   {COLOR_BTNTEXT, 0x000000},    {COLOR_BTNHIGHLIGHT, 0xFFFFFF},
                                                   {COLOR_3DDKSHADOW, 0x696969}, {COLOR_3DLIGHT, 0xE3E3E3}};
    const auto it = colors.find(index);
    // Any index not in the table answers 0.
    return it != colors.end() ? it->second : 0;
}

namespace headless {

// Treats a negative step as zero. Timers fire in order of due time, with ties broken by sequence.
// Each firing sets the clock to that due time and delivers WM_TIMER after releasing the lock. For
// example, a 10 ms timer set at 0 and an advance of 35 fire at 10, 20 and 30, and the clock ends
// at 35.
void advanceClock(int milliseconds) {
    STree& t = tree();
    long long target = 0;
    {
        std::lock_guard<std::mutex> guard(t.lock);
        target = t.now + std::max(milliseconds, 0);
    }
    for (;;) {
        STimer fired{};
        {
            std::lock_guard<std::mutex> guard(t.lock);
            auto next = std::min_element(t.timers.begin(), t.timers.end(), [](const STimer& a, const STimer& b) {
                return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
            });
            if (next == t.timers.end() || next->due > target) {
                t.now = target;
                return;
            }
            t.now = next->due;
            fired = *next;
            // Rescheduling from the due time rather than from now keeps the period steady.
            // Intervals are at least 10 ms, so the loop always ends. The fresh sequence number
            // places the timer after others due at the same moment.
            next->due += next->interval;
            next->sequence = t.timerSequence++;
        }
        // A handler may kill or set timers here, since the next pick is made afresh under the
        // lock.
        deliver(fired.window, WM_TIMER, fired.id, 0);
    }
}

// Sets the key state that keyState reports.
void setKeyDown(int virtualKey, bool down) {
    STree& t = tree();
    std::lock_guard<std::mutex> guard(t.lock);
    if (down)
        t.keysDown.insert(virtualKey);
    else
        t.keysDown.erase(virtualKey);
}

bool isTrackingHover(HWND window) {
    return withWindow(window, false, [](STree&, SWindow& w) { return w.trackingHover; });
}

bool isTrackingLeave(HWND window) {
    return withWindow(window, false, [](STree&, SWindow& w) { return w.trackingLeave; });
}

int defaultProcessed() {
    STree& t = tree();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.defaultProcessed;
}

// Switching recording on or off clears whatever was recorded before.
void recordInvalidations(HWND window, bool on) {
    withWindow(window, false, [on](STree&, SWindow& w) {
        w.recordingInvalidations = on;
        w.invalidations.clear();
        return true;
    });
}

std::vector<CRect> recordedInvalidations(HWND window) {
    std::vector<CRect> recorded;
    // Returns a copy; an unknown window gives an empty list.
    withWindow(window, false, [&recorded](STree&, SWindow& w) {
        recorded = w.invalidations;
        return true;
    });
    return recorded;
}

} // namespace headless

} // namespace lt::gui::native
