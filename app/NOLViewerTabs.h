#pragma once

// The viewer's tab set in the host's view window: a tab window with three pages, "Hierarchy", "Net Properties" and
// "Symbol Properties" in strip order, each the parent of one viewer block window. The tab window's order, its pages
// and what a selected tab reports are the same in both builds; only the window body differs (CNOLTabKit): on
// Windows the tab window kit with a system tab strip, natively the tab-set model over windows of the GUI layer's
// headless window system. Every window operation runs with the engine's module current.

#include "app/CmdDispatcher.h"
#include "app/NOLExport.h"
#include "platform/WinTypes.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace NOL::NOLAPP {

// What the tab set tells the viewer document.
class ITabControlNotify {
public:
    virtual ~ITabControlNotify() = default;
    // The user selected the tab of that id.
    virtual void onTabChanged(int tab) = 0;
    virtual void deactivateTabs() = 0;
};

// The window body of a tab window, one per build. The tab strip's order and the active tab live in the body.
class CNOLTabKit {
public:
    // Told the index of a tab the user selected (the tab-selected message, 2024, with the index in wParam).
    using SelectedHandler = std::function<void(int index)>;
    static std::unique_ptr<CNOLTabKit> make(SelectedHandler onSelected);

    virtual ~CNOLTabKit() = default;
    // Makes the tab window under the parent with the window style (its low byte the kit's own bits) and control
    // id, at the origin with no size. False when it could not be made.
    virtual bool create(HWND parent, DWORD style, UINT id) = 0;
    virtual HWND window() const = 0;
    // A page window: a child of the tab window over its inside rectangle with the control id, clipping its children,
    // without border. Null when it could not be made.
    virtual HWND createPage(UINT id) = 0;
    virtual void destroyPage(HWND page) = 0;
    virtual bool appendTab(HWND page, const std::string& name) = 0;
    virtual bool insertTab(int index, HWND page, const std::string& name) = 0;
    // Removes the tab only; its page stays, hidden.
    virtual bool removeTab(int index) = 0;
    virtual int tabCount() const = 0;
    virtual int activeTab() const = 0;
    // The page of the tab at the index; null when there is none.
    virtual HWND tabPage(int index) const = 0;
    // The activation hook: the page of the tab shows over the inside rectangle, the others hide.
    virtual void activateTab(HWND page, int index) = 0;
};

// One page of the tab window: the parent of a viewer block window.
class NOL_ENGINE_API CNOLTabPage {
public:
    CNOLTabPage(int id, HWND window) : m_id(id), m_window(window) {}
    int getId() const { return m_id; }
    HWND getWindow() const { return m_window; }

private:
    int m_id;
    HWND m_window;
};

class NOL_ENGINE_API CNOLTabWindow {
public:
    struct STabInfo {
        std::string name;
        int position = 0;
        HWND page = nullptr;
        bool shown = false;
    };

    explicit CNOLTabWindow(ITabControlNotify* notify);
    // Deletes every page.
    ~CNOLTabWindow();
    CNOLTabWindow(const CNOLTabWindow&) = delete;
    CNOLTabWindow& operator=(const CNOLTabWindow&) = delete;

    bool create(HWND parent, DWORD style, UINT id);
    // A new page for the tab, appended at position 1, else inserted at the front. Null when it could not be made.
    HWND addTab(int id, const std::string& name, int position);
    // Shows (inserted at the front, once) or hides (removed from the strip, its page hidden) the tab of id 0.
    void setHierarchyTabVisible(bool visible);
    void resize(int width, int height);
    // The tab-selected message: the tab at the index activates and its page's id is reported.
    void onTabSelected(int index);

    HWND getWindow() const;
    CNOLTabKit& getKit() const { return *m_kit; }
    HWND getPage(int id) const;
    const std::map<int, STabInfo>& getTabInfos() const { return m_tabInfos; }

private:
    std::map<int, STabInfo> m_tabInfos;
    ITabControlNotify* m_notify;
    std::map<int, std::unique_ptr<CNOLTabPage>> m_pages;
    std::unique_ptr<CNOLTabKit> m_kit;
};

// The viewer document's tab set. A dispatcher node that handles nothing itself.
class NOL_ENGINE_API CZELViewerTabs : public CCmdDispatcher {
public:
    // Tab ids.
    enum { tabHierarchy = 0, tabSymbols = 1, tabNets = 2 };
    // The tab window's control id and kit style (strip at the bottom, a margin around the pages).
    static constexpr UINT tabWindowId = 0xE900;
    static constexpr DWORD tabWindowStyle = 0x41;

    // Builds the tab window over the parent with that size and its three pages.
    CZELViewerTabs(ITabControlNotify* notify, HWND parent, int width, int height);
    ~CZELViewerTabs() override;

    // Activates the tab at the strip position, counted as if Hierarchy were shown; false when there is none.
    bool activateTabPosition(int position);
    void setHierarchyTabVisible(bool visible);
    void resize(int width, int height);
    void hide();
    // Shows the tab window unless it is visible.
    void show();
    bool isVisible() const;
    HWND getPage(int id) const;
    CNOLTabWindow& getTabWindow() const { return *m_tabWindow; }

private:
    void addPage(int id, const std::string& name, int position);

    ITabControlNotify* m_notify;
    std::unique_ptr<CNOLTabWindow> m_tabWindow;
};

} // namespace NOL::NOLAPP
