/*
 * Builds the viewer's tab window over a per-build kit and maps its tabs to page ids. CNOLTabWindow
 * keeps pages by id, plus a record of each tab's name, position, page and whether it is on the
 * strip. The kit reports a user's tab choice through the handler given to make; that handler
 * activates the page and tells the notify target the page's id. CZELViewerTabs creates the window,
 * sizes it and adds the three pages, and wraps window operations in CModuleScope so the engine's
 * module is current.
 */
#include "app/NOLViewerTabs.h"

#include "gui/Application.h"
#include "gui/NativeWindow.h"
#include "platform/mfc/WinApp.h"

namespace NOL::NOLAPP {

namespace {

namespace native = lt::gui::native;

// Any position other than 1 inserts at the strip's front, so this value only has to differ from 1.
constexpr int hierarchyPosition = 3;

// The engine's module is current while a window of the tab set is touched.
class CModuleScope {
public:
    CModuleScope() : m_scope(lt::gui::CApplication::getResourceInstance()) {}

private:
    Mfc::CModuleStateScope m_scope;
};

} // namespace

CNOLTabWindow::CNOLTabWindow(ITabControlNotify* notify)
    : m_notify(notify), m_kit(CNOLTabKit::make([this](int index) { onTabSelected(index); })) {}

CNOLTabWindow::~CNOLTabWindow() {
    for (auto& [id, page] : m_pages)
        m_kit->destroyPage(page->getWindow());
    m_pages.clear();
}

bool CNOLTabWindow::create(HWND parent, DWORD style, UINT id) {
    return m_kit->create(parent, style, id);
}

HWND CNOLTabWindow::addTab(int id, const std::string& name, int position) {
    const HWND window = m_kit->createPage(static_cast<UINT>(position));
    if (!window)
        return nullptr;
    m_pages[id] = std::make_unique<CNOLTabPage>(id, window);
    // Position 1 appends; every other position inserts at index 0. The record notes whether the
    // strip accepted the tab, and setHierarchyTabVisible reads that as shown.
    const bool added = position == 1 ? m_kit->appendTab(window, name) : m_kit->insertTab(0, window, name);
    m_tabInfos[id] = STabInfo{name, position, window, added};
    return window;
}

void CNOLTabWindow::setHierarchyTabVisible(bool visible) {
    const auto found = m_tabInfos.find(CZELViewerTabs::tabHierarchy);
    if (found == m_tabInfos.end())
        return;
    STabInfo& tab = found->second;
    // Showing reinserts at the front only if the tab is not already there. Hiding searches by
    // page, because the index depends on what else is shown. It removes the tab and hides the page
    // that removeTab leaves behind.
    if (visible) {
        if (!tab.shown && m_kit->insertTab(0, tab.page, tab.name))
            tab.shown = true;
        return;
    }
    if (!tab.shown)
        return;
    for (int index = 0; index < m_kit->tabCount(); ++index) {
        if (m_kit->tabPage(index) == tab.page) {
            m_kit->removeTab(index);
            break;
        }
    }
    native::showWindow(tab.page, false);
    tab.shown = false;
}

void CNOLTabWindow::resize(int width, int height) {
    native::moveWindow(getWindow(), 0, 0, width, height);
}

void CNOLTabWindow::onTabSelected(int index) {
    const CModuleScope scope;
    // Index to page through the kit, then page to id by searching m_pages. A page not made here is
    // activated but reported to nobody.
    const HWND page = m_kit->tabPage(index);
    if (!page)
        return;
    m_kit->activateTab(page, index);
    for (const auto& [id, made] : m_pages) {
        if (made->getWindow() == page) {
            if (m_notify)
                m_notify->onTabChanged(id);
            return;
        }
    }
}

HWND CNOLTabWindow::getWindow() const {
    return m_kit->window();
}

HWND CNOLTabWindow::getPage(int id) const {
    const auto found = m_pages.find(id);
    return found == m_pages.end() ? nullptr : found->second->getWindow();
}

CZELViewerTabs::CZELViewerTabs(ITabControlNotify* notify, HWND parent, int width, int height) : m_notify(notify) {
    const CModuleScope scope;
    m_tabWindow = std::make_unique<CNOLTabWindow>(notify);
    m_tabWindow->create(parent, WS_CHILD | tabWindowStyle, tabWindowId);
    native::moveWindow(m_tabWindow->getWindow(), 0, 0, width, height);
    // Example: Symbols appends, giving [Symbols]. Nets inserts at the front, giving [Nets,
    // Symbols]. Hierarchy inserts at the front, giving [Hierarchy, Nets, Symbols].
    addPage(tabSymbols, "Symbol Properties", 1);
    addPage(tabNets, "Net Properties", 2);
    addPage(tabHierarchy, "Hierarchy", hierarchyPosition);
}

CZELViewerTabs::~CZELViewerTabs() {
    const CModuleScope scope;
    m_tabWindow.reset();
}

void CZELViewerTabs::addPage(int id, const std::string& name, int position) {
    const HWND page = m_tabWindow->addTab(id, name, position);
    if (!page)
        return;
    CNOLTabKit& kit = m_tabWindow->getKit();
    // Runs the activation hook for the new page wherever it landed, so after construction
    // Hierarchy, added last, is the page shown.
    for (int index = 0; index < kit.tabCount(); ++index)
        if (kit.tabPage(index) == page)
            kit.activateTab(page, index);
}

bool CZELViewerTabs::activateTabPosition(int position) {
    const CModuleScope scope;
    CNOLTabKit& kit = m_tabWindow->getKit();
    const int count = kit.tabCount();
    // Without the Hierarchy tab the positions after it move one to the front.
    if (count == 2)
        --position;
    if (position < 0 || position >= count)
        return false;
    kit.activateTab(kit.tabPage(position), position);
    return true;
}

void CZELViewerTabs::setHierarchyTabVisible(bool visible) {
    const CModuleScope scope;
    m_tabWindow->setHierarchyTabVisible(visible);
}

void CZELViewerTabs::resize(int width, int height) {
    const CModuleScope scope;
    m_tabWindow->resize(width, height);
}

void CZELViewerTabs::hide() {
    const CModuleScope scope;
    native::showWindow(m_tabWindow->getWindow(), false);
}

void CZELViewerTabs::show() {
    const CModuleScope scope;
    // Already visible, the window is left alone.
    if (!isVisible())
        native::showWindow(m_tabWindow->getWindow(), true);
}

bool CZELViewerTabs::isVisible() const {
    return native::isWindowVisible(m_tabWindow->getWindow());
}

HWND CZELViewerTabs::getPage(int id) const {
    return m_tabWindow->getPage(id);
}

} // namespace NOL::NOLAPP
