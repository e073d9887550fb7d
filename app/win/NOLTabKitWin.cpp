// The tab window on Windows: the tab window kit with its system tab strip; each page a framework window.

#include "app/NOLViewerTabs.h"

#include "platform/tabs/win/TabWnd.h"

#include <map>

namespace NOL::NOLAPP {

namespace {

// A page: a window of its own class (double clicks, no cursor, brush or icon) that outlines its client area.
class CTabPageWnd : public CWnd {
public:
    CTabPageWnd() {
        OnMessage(WM_PAINT, [this](WPARAM, LPARAM) -> LRESULT {
            PAINTSTRUCT paint;
            const HDC dc = ::BeginPaint(m_hWnd, &paint);
            if (dc)
                OnDraw(dc);
            ::EndPaint(m_hWnd, &paint);
            return 0;
        });
    }

    BOOL PreCreateWindow(CREATESTRUCTA& cs) override {
        cs.style = (cs.style | WS_CLIPCHILDREN) & ~DWORD{WS_BORDER};
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS);
        return cs.lpszClass != nullptr;
    }

    void OnDraw(HDC dc) override { DrawOutline(dc); }
};

// The tab window: a selected tab reports to the kit's handler instead of only activating.
class CTabWnd : public SECTabWnd {
public:
    explicit CTabWnd(CNOLTabKit::SelectedHandler onSelected) : m_onSelected(std::move(onSelected)) {
        OnMessage(kTabSelected, [this](WPARAM wParam, LPARAM) -> LRESULT {
            m_onSelected(static_cast<int>(wParam));
            return 0;
        });
    }

private:
    CNOLTabKit::SelectedHandler m_onSelected;
};

class CWinTabKit : public CNOLTabKit {
public:
    explicit CWinTabKit(SelectedHandler onSelected) : m_tabWnd(std::move(onSelected)) {}
    ~CWinTabKit() override {
        m_pages.clear();
        m_tabWnd.DestroyWindow();
    }

    bool create(HWND parent, DWORD style, UINT id) override {
        CWnd* parentWnd = CWnd::FromHandlePermanent(parent);
        // A host window the framework does not hold is held for the creation only.
        CWnd held;
        if (!parentWnd) {
            if (!held.Attach(parent))
                return false;
            parentWnd = &held;
        }
        const bool made = m_tabWnd.Create(parentWnd, style, id) != FALSE;
        held.Detach();
        return made;
    }

    HWND window() const override { return m_tabWnd.GetSafeHwnd(); }

    HWND createPage(UINT id) override {
        auto page = std::make_unique<CTabPageWnd>();
        RECT inside;
        m_tabWnd.GetInsideRect(inside);
        if (!page->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER, inside, &m_tabWnd, id))
            return nullptr;
        const HWND window = page->GetSafeHwnd();
        m_pages[window] = std::move(page);
        return window;
    }

    void destroyPage(HWND page) override { m_pages.erase(page); }

    bool appendTab(HWND page, const std::string& name) override {
        return m_tabWnd.AddTab(CWnd::FromHandlePermanent(page), name.c_str()) >= 0;
    }
    bool insertTab(int index, HWND page, const std::string& name) override {
        return m_tabWnd.InsertTab(CWnd::FromHandlePermanent(page), index, name.c_str()) != FALSE;
    }
    bool removeTab(int index) override { return m_tabWnd.RemoveTab(index) != FALSE; }
    int tabCount() const override { return m_tabWnd.GetTabCount(); }
    int activeTab() const override { return m_tabWnd.GetActiveTab(); }

    HWND tabPage(int index) const override {
        std::string name;
        CWnd* page = nullptr;
        return m_tabWnd.GetTabInfo(index, name, page) && page ? page->GetSafeHwnd() : nullptr;
    }

    void activateTab(HWND page, int index) override { m_tabWnd.ActivateTab(CWnd::FromHandlePermanent(page), index); }

private:
    CTabWnd m_tabWnd;
    std::map<HWND, std::unique_ptr<CTabPageWnd>> m_pages;
};

} // namespace

std::unique_ptr<CNOLTabKit> CNOLTabKit::make(SelectedHandler onSelected) {
    return std::make_unique<CWinTabKit>(std::move(onSelected));
}

} // namespace NOL::NOLAPP
