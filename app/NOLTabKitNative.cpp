// The tab window natively: the tab-set model over windows of the GUI layer's headless window system. There is no
// strip to click: the tab-selected message (2024) is sent to the tab window as the strip would send it.

#include "app/NOLViewerTabs.h"

#include "app/NOLBoundary.h"
#include "gui/NativeWindow.h"
#include "platform/tabs/TabSet.h"

namespace NOL::NOLAPP {

namespace {

namespace native = lt::gui::native;

// The WM_USER offset keeps this message apart from the system's messages; its wParam carries the
// selected tab's index.
constexpr UINT tabSelectedMessage = WM_USER + 1000;
constexpr DWORD insideMarginBit = 0x40;
constexpr int marginPixels = 2;
constexpr const char* tabWindowClass = "NOLViewerTabWindow";
constexpr const char* pageClass = "NOLViewerTabPage";

class CNativeTabKit : public CNOLTabKit {
public:
    explicit CNativeTabKit(SelectedHandler onSelected) : m_onSelected(std::move(onSelected)) {}
    // User data is cleared before destruction, so messages sent while the window goes away find no
    // kit and take the default path.
    ~CNativeTabKit() override {
        if (m_window) {
            native::setWindowUserData(m_window, nullptr);
            native::destroyWindow(m_window);
        }
    }

    bool create(HWND parent, DWORD style, UINT id) override {
        // A second create on the same kit answers false and leaves the first window in place.
        if (m_window)
            return false;
        // A class is registered only when it is not registered yet, so several kits share one
        // class.
        if (!native::isWindowClassRegistered(nullptr, tabWindowClass))
            native::registerWindowClass(nullptr, tabWindowClass, &CNativeTabKit::procedure);
        if (!native::isWindowClassRegistered(nullptr, pageClass))
            native::registerWindowClass(nullptr, pageClass, &native::defaultWindowProcedure);
        // The low byte holds the kit's own style bits and is kept off the window. A style of
        // 0x10000040 creates the window with 0x10000000 plus WS_CLIPCHILDREN and keeps 0x40, which
        // gives 2-pixel margins.
        m_style = style & 0xFF;
        m_window = native::createWindow(tabWindowClass, (style & ~DWORD{0xFF}) | WS_CLIPCHILDREN, parent, id);
        if (!m_window)
            return false;
        native::setWindowUserData(m_window, this);
        return true;
    }

    HWND window() const override { return m_window; }

    HWND createPage(UINT id) override {
        if (!m_window)
            return nullptr;
        const HWND page = native::createWindow(pageClass, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, m_window, id);
        if (page)
            place(page);
        return page;
    }

    void destroyPage(HWND page) override { native::destroyWindow(page); }

    bool appendTab(HWND page, const std::string& name) override { return insertTab(m_tabs.count(), page, name); }

    bool insertTab(int index, HWND page, const std::string& name) override {
        if (!page || !m_tabs.insertAt(index, page, name))
            return false;
        // The first tab becomes active at once; later tabs stay hidden until they are activated.
        if (m_tabs.count() == 1)
            activateTab(page, index);
        else
            native::showWindow(page, false);
        return true;
    }

    bool removeTab(int index) override {
        const auto removed = m_tabs.info(index);
        if (!removed)
            return false;
        // The removed page is hidden in every case. Another page is shown only when the active tab
        // was removed and the set still names an active tab.
        const bool wasActive = index == m_tabs.active();
        m_tabs.remove(index);
        native::showWindow(removed->page, false);
        if (wasActive && m_tabs.active() >= 0)
            activateTab(nullptr, m_tabs.active());
        return true;
    }

    int tabCount() const override { return m_tabs.count(); }
    int activeTab() const override { return m_tabs.active(); }

    HWND tabPage(int index) const override {
        const auto tab = m_tabs.info(index);
        return tab ? tab->page : nullptr;
    }

    void activateTab(HWND page, int index) override {
        const auto tab = m_tabs.info(index);
        // A non-null page must be the tab's own page at that index, or nothing changes; removeTab
        // passes null to skip this check.
        if (!tab || (page && page != tab->page))
            return;
        m_tabs.activate(index);
        for (int i = 0; i < m_tabs.count(); ++i)
            if (i != index)
                native::showWindow(m_tabs.info(i)->page, false);
        place(tab->page);
        native::showWindow(tab->page, true);
    }

private:
    static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* kit = static_cast<CNativeTabKit*>(native::windowUserData(window));
        // The handler runs inside guardedVoid, and the message is answered with 0 without reaching
        // the default procedure.
        if (kit && message == tabSelectedMessage) {
            guardedVoid("tab selected", [&] { kit->m_onSelected(static_cast<int>(wParam)); });
            return 0;
        }
        // A resize re-places the active page and still passes the message on to the default
        // procedure.
        if (kit && message == lt::gui::WM_SIZE) {
            if (const HWND page = kit->tabPage(kit->m_tabs.active()))
                kit->place(page);
        }
        return native::defaultWindowProcedure(window, message, wParam, lParam);
    }

    // The page over the client area, less the margin of the kit's style bit.
    void place(HWND page) const {
        const lt::gui::CRect client = native::clientRect(m_window);
        const int margin = (m_style & insideMarginBit) ? marginPixels : 0;
        // With a 100×50 client and the margin bit set, the page sits at (2, 2) with size 96×46. A
        // client narrower than both margins gives width 0, not a negative width.
        const int width = client.width() - 2 * margin;
        const int height = client.height() - 2 * margin;
        native::moveWindow(page, margin, margin, width > 0 ? width : 0, height > 0 ? height : 0);
    }

    SelectedHandler m_onSelected;
    CTabSet m_tabs;
    HWND m_window = nullptr;
    DWORD m_style = 0;
};

} // namespace

// The handler is moved into the kit and called with the index that the tab-selected message
// carries.
std::unique_ptr<CNOLTabKit> CNOLTabKit::make(SelectedHandler onSelected) {
    return std::make_unique<CNativeTabKit>(std::move(onSelected));
}

} // namespace NOL::NOLAPP
