#pragma once

// A tab window: a system tab strip along one edge of a child window, and page windows (children of the tab window)
// of which the active one fills the inside rectangle and the others are hidden. The order and the active tab are
// a CTabSet; this class only mirrors it on the strip and the pages.
//
// Style: the low byte of the style given to Create holds the tab window's own bits and is taken out before the
// window is made:
//   0x01  the strip lies along the bottom edge (else the top edge);
//   0x40  the inside rectangle keeps a 2-pixel margin from the window's edges beside the strip;
// other bits of the low byte are ignored.
//
// A click on a tab makes the window send itself kTabSelected (WM_USER + 1000) with the tab's index in wParam. The
// window's own handler of that message activates the tab; a derived class that handles the message in its own map
// replaces it and calls the activation hook itself.

#include "platform/mfc/win/Wnd.h"
#include "platform/tabs/TabSet.h"

#include <string>

class SECTabWnd : public CWnd {
public:
    static constexpr UINT kTabSelected = WM_USER + 1000;
    static constexpr DWORD kStripAtBottom = 0x01;
    static constexpr DWORD kInsideMargin = 0x40;
    static constexpr int kMarginPixels = 2;

    SECTabWnd();

    // Creates the tab window as a child of the parent (empty, at the origin; the caller places it) and its strip.
    // FALSE when either window could not be made.
    BOOL Create(CWnd* parent, DWORD style, UINT id);

    // Appends a tab for the page (a window already made, normally a child of this window); answers its index, or -1
    // when the tab window or the page has no window. The first tab is activated; a later page is hidden.
    int AddTab(CWnd* page, const char* name);
    // Inserts a tab before the tab at the index (0..count); the active tab stays active. FALSE when refused.
    BOOL InsertTab(CWnd* page, int index, const char* name);
    // Removes the tab only: its page stays, hidden. When it was the active tab, its neighbour (the next, else the
    // previous) is activated. FALSE when there is no tab at the index.
    BOOL RemoveTab(int index);

    int GetTabCount() const { return m_tabs.count(); }
    // The index of the active tab, -1 when there is none.
    int GetActiveTab() const { return m_tabs.active(); }
    // The name and page of the tab at the index; FALSE (and nothing set) when there is none.
    BOOL GetTabInfo(int index, std::string& name, CWnd*& page) const;
    // The client area less the strip (and the margin of 0x40): where pages go. Empty before creation.
    void GetInsideRect(RECT& rect) const;
    // The system tab strip; null before creation.
    HWND GetTabStrip() const { return m_strip; }

    // The activation hook: the page of the tab at the index fills the inside rectangle and is shown, every other
    // page is hidden and the strip selects the tab. Nothing happens when there is no tab at the index or the page
    // given is not that tab's page (a null page stands for the tab's own).
    virtual void ActivateTab(CWnd* page, int index);
    // Activates the tab at the index through the hook; FALSE when there is none.
    BOOL ActivateTab(int index);

private:
    void layout();
    // The strip's band along its edge, as the tab control reports it for the client area.
    int stripHeight(const RECT& client) const;

    CTabSet m_tabs;
    HWND m_strip = nullptr;
    DWORD m_kitStyle = 0;
};
