/*
 * Mirrors a CTabSet on a system tab strip and on page windows that are children of this window. A
 * click on the strip arrives as WM_NOTIFY. The handler puts the strip's selection back to the
 * model's and sends kTabSelected. That message's handler goes through ActivateTab(int) to the
 * virtual ActivateTab(page, index), which updates the model, hides the other pages, places and
 * shows the chosen one and selects its tab on the strip. WM_SIZE runs layout, which sizes the
 * strip to the band the tab control reports and the active page to the inside rectangle. Tabs can
 * be added only after Create has made the strip.
 */
#include "platform/tabs/win/TabWnd.h"

#include <commctrl.h>

namespace {

HWND handleOf(const CWnd* window) {
    return window ? window->GetSafeHwnd() : nullptr;
}

} // namespace

SECTabWnd::SECTabWnd() {
    // ActivateTab(int) refuses an index outside the tabs, so a stray wParam changes nothing.
    OnMessage(kTabSelected, [this](WPARAM wParam, LPARAM) -> LRESULT {
        ActivateTab(static_cast<int>(wParam));
        return 0;
    });
    OnMessage(WM_NOTIFY, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Other notifications, and those from windows other than the strip, get default
        // processing.
        if (!header || header->hwndFrom != m_strip || header->code != TCN_SELCHANGE)
            return DefaultProc(WM_NOTIFY, wParam, lParam);
        const int index = static_cast<int>(::SendMessageA(m_strip, TCM_GETCURSEL, 0, 0));
        // The strip has moved its selection already; the model and the pages follow only through the message.
        ::SendMessageA(m_strip, TCM_SETCURSEL, static_cast<WPARAM>(m_tabs.active()), 0);
        // TCM_GETCURSEL gives -1 when the strip has no selection, and then nothing is sent.
        if (index >= 0)
            SendMessage(kTabSelected, static_cast<WPARAM>(index), 0);
        return 0;
    });
    OnMessage(WM_SIZE, [this](WPARAM wParam, LPARAM lParam) -> LRESULT {
        // Every resize lays out the strip and the active page before default processing.
        layout();
        return DefaultProc(WM_SIZE, wParam, lParam);
    });
}

BOOL SECTabWnd::Create(CWnd* parent, DWORD style, UINT id) {
    // A second Create on a made window is refused.
    if (m_hWnd)
        return FALSE;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES};
    if (!InitCommonControlsEx(&controls))
        return FALSE;
    // Example: the style WS_CHILD | WS_VISIBLE | 0x41 keeps 0x41 here (strip at the bottom, with
    // margin), and the window itself gets WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN.
    m_kitStyle = style & 0xFF;
    const char* windowClass =
        AfxRegisterWndClass(CS_DBLCLKS, nullptr, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    if (!windowClass)
        return FALSE;
    const RECT none{0, 0, 0, 0};
    if (!CWnd::Create(windowClass, "", (style & ~DWORD{0xFF}) | WS_CLIPCHILDREN, none, parent, id))
        return FALSE;
    const DWORD stripStyle =
        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TCS_FOCUSNEVER | ((m_kitStyle & kStripAtBottom) ? TCS_BOTTOM : 0);
    // The strip starts with no size, and layout at the end of Create gives it its band.
    m_strip = CreateWindowExA(0, WC_TABCONTROLA, "", stripStyle, 0, 0, 0, 0, m_hWnd, nullptr,
                              reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(m_hWnd, GWLP_HINSTANCE)), nullptr);
    if (!m_strip) {
        // The tab window made just before is destroyed, so that no window without a strip remains.
        DestroyWindow();
        return FALSE;
    }
    ::SendMessageA(m_strip, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    layout();
    return TRUE;
}

int SECTabWnd::AddTab(CWnd* page, const char* name) {
    return InsertTab(page, GetTabCount(), name) ? GetTabCount() - 1 : -1;
}

BOOL SECTabWnd::InsertTab(CWnd* page, int index, const char* name) {
    const HWND pageWindow = handleOf(page);
    // The model is changed first. When the strip refuses the item, the model's insertion is undone
    // below, so both keep the same order.
    if (!m_strip || !pageWindow || !m_tabs.insertAt(index, pageWindow, name ? name : ""))
        return FALSE;
    // A writable copy is needed because pszText is a non-const pointer.
    std::string text = name ? name : "";
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    if (::SendMessageA(m_strip, TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) < 0) {
        m_tabs.remove(index);
        return FALSE;
    }
    // The first tab is already active in the model and is now shown and sized. A later page is
    // hidden, and the strip is told the model's active index again, since an insertion before it
    // raised that index by one.
    if (m_tabs.count() == 1) {
        ActivateTab(page, index);
    } else {
        ::ShowWindow(pageWindow, SW_HIDE);
        ::SendMessageA(m_strip, TCM_SETCURSEL, static_cast<WPARAM>(m_tabs.active()), 0);
    }
    return TRUE;
}

BOOL SECTabWnd::RemoveTab(int index) {
    // The tab's page is read before removal, because it is needed once the model no longer holds
    // it.
    const auto removed = m_tabs.info(index);
    if (!removed)
        return FALSE;
    const bool wasActive = index == m_tabs.active();
    m_tabs.remove(index);
    ::SendMessageA(m_strip, TCM_DELETEITEM, static_cast<WPARAM>(index), 0);
    ::ShowWindow(removed->page, SW_HIDE);
    // Only when the removed tab was active and another remains is the new active page placed and
    // shown; otherwise only the strip's selection is set again.
    if (wasActive && m_tabs.active() >= 0)
        ActivateTab(nullptr, m_tabs.active());
    else
        ::SendMessageA(m_strip, TCM_SETCURSEL, static_cast<WPARAM>(m_tabs.active()), 0);
    return TRUE;
}

BOOL SECTabWnd::GetTabInfo(int index, std::string& name, CWnd*& page) const {
    const auto tab = m_tabs.info(index);
    if (!tab)
        return FALSE;
    name = tab->name;
    page = CWnd::FromHandlePermanent(tab->page);
    return TRUE;
}

// TCM_ADJUSTRECT with FALSE shrinks the rectangle to the display area, and the band is what it
// took from the strip's side. Example: with the strip at the top, client.top 0 and display.top 24
// give 24. A negative band counts as 0.
int SECTabWnd::stripHeight(const RECT& client) const {
    RECT display = client;
    ::SendMessageA(m_strip, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
    const int band = (m_kitStyle & kStripAtBottom) ? client.bottom - display.bottom : display.top - client.top;
    return band > 0 ? band : 0;
}

void SECTabWnd::GetInsideRect(RECT& rect) const {
    GetClientRect(&rect);
    if (!m_strip)
        return;
    const int band = stripHeight(rect);
    if (m_kitStyle & kStripAtBottom)
        rect.bottom -= band;
    else
        rect.top += band;
    // The margin applies to the left and right edges and to the edge opposite the strip; the side
    // next to the strip gets none.
    if (m_kitStyle & kInsideMargin) {
        rect.left += kMarginPixels;
        rect.right -= kMarginPixels;
        if (m_kitStyle & kStripAtBottom)
            rect.top += kMarginPixels;
        else
            rect.bottom -= kMarginPixels;
    }
    // These clamps keep width and height from going negative. Example: a client 20 pixels high
    // with a band of 24 at the top gives top 24 and bottom 20, so bottom becomes 24.
    if (rect.right < rect.left)
        rect.right = rect.left;
    if (rect.bottom < rect.top)
        rect.bottom = rect.top;
}

void SECTabWnd::ActivateTab(CWnd* page, int index) {
    const auto tab = m_tabs.info(index);
    // A non-null page that is not this tab's page makes the call do nothing, even for a valid
    // index.
    if (!tab || (page && handleOf(page) != tab->page))
        return;
    m_tabs.activate(index);
    // Every other page is hidden before the chosen page is placed and shown.
    for (int i = 0; i < m_tabs.count(); ++i)
        if (i != index)
            ::ShowWindow(m_tabs.info(i)->page, SW_HIDE);
    RECT inside;
    GetInsideRect(inside);
    ::MoveWindow(tab->page, inside.left, inside.top, inside.right - inside.left, inside.bottom - inside.top, TRUE);
    ::ShowWindow(tab->page, SW_SHOW);
    ::SendMessageA(m_strip, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
}

BOOL SECTabWnd::ActivateTab(int index) {
    if (!m_tabs.info(index))
        return FALSE;
    ActivateTab(nullptr, index);
    return TRUE;
}

void SECTabWnd::layout() {
    if (!m_strip)
        return;
    RECT client;
    GetClientRect(&client);
    const int band = stripHeight(client);
    // The strip spans the full client width, at its band height, along its edge. Only the active
    // page is resized here; the other pages get their size when they are activated.
    const int top = (m_kitStyle & kStripAtBottom) ? client.bottom - band : client.top;
    ::MoveWindow(m_strip, client.left, top, client.right - client.left, band, TRUE);
    if (const auto tab = m_tabs.info(m_tabs.active())) {
        RECT inside;
        GetInsideRect(inside);
        ::MoveWindow(tab->page, inside.left, inside.top, inside.right - inside.left, inside.bottom - inside.top, TRUE);
    }
}
