// The tab window under Wine: a click on the strip reaches the tab-selected message, pages fill the inside rectangle
// beside a strip on the edge the style asks for, and the strip and pages mirror the model through removals.

#include "platform/tabs/win/TabWnd.h"
#include "tests/platform/mfc/WinSupport.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace NOL::TEST::TabWndWinTest {

using namespace NOL::TEST;

namespace {

// The control ID given to the tab window; Viewer checks that GetDlgCtrlID reports it back.
constexpr UINT kTabWindowId = 0xE900;

// A tab window that handles the tab-selected message itself, as the viewer's tab window does.
class RecordingTabs : public SECTabWnd {
public:
    RecordingTabs() {
        // Handles the tab-selected message in this class. It records the index taken from wParam,
        // then activates that tab through the overriding ActivateTab, so each activation it makes
        // also counts as a hook.
        OnMessage(kTabSelected, [this](WPARAM wParam, LPARAM) -> LRESULT {
            const int index = static_cast<int>(wParam);
            selected.push_back(index);
            std::string name;
            CWnd* page = nullptr;
            // If GetTabInfo finds no tab at that index, nothing is activated, but the index has
            // still been recorded.
            if (GetTabInfo(index, name, page))
                ActivateTab(page, index);
            return 0;
        });
    }
    using SECTabWnd::ActivateTab;
    // Declaring an override would hide the base class's other ActivateTab overloads; the using
    // declaration above keeps them visible. Each call through this overload adds one to hooks.
    void ActivateTab(CWnd* page, int index) override {
        ++hooks;
        SECTabWnd::ActivateTab(page, index);
    }

    // Indexes received by the tab-selected handler, in order of arrival.
    std::vector<int> selected;
    // Calls through the overriding ActivateTab. The click test resets this to 0 after setup, so
    // only activations caused by the click are counted.
    int hooks = 0;
};

// GetWindowRect gives screen coordinates. MapWindowPoints with a null source converts both
// corners, the two POINTs of the RECT, into the parent's client coordinates.
RECT rectIn(HWND window, HWND parent) {
    RECT rect;
    GetWindowRect(window, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Lets EXPECT_TRUE compare rectangles; EqualRect returns nonzero only when all four edges match.
bool operator==(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != FALSE;
}

// Reads an item's label from the strip control itself, not from the tab window, so that
// expectMirrors tests the strip. A failed TCM_GETITEMA gives "?", which matches none of the page
// names.
std::string stripText(HWND strip, int index) {
    char text[64] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    return SendMessageA(strip, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)) ? text : "?";
}

// A visible 400 x 300 top-level window holding a tab window with the pages of the viewer, added as the viewer adds
// them: "Symbol Properties" appended, then "Net Properties" and "Hierarchy" inserted at the front.
struct Viewer {
    // kitStyle is passed to Create together with WS_CHILD. The default, 0x41, equals the first
    // case of the layout test: strip at the bottom, with a margin of 2.
    explicit Viewer(std::unique_ptr<SECTabWnd> window, DWORD kitStyle = 0x41) : tabs(std::move(window)) {
        const RECT frameRect{0, 0, 400, 300};
        EXPECT_TRUE(
            frame.CreateEx(0, AfxRegisterWndClass(0), "tabs", WS_OVERLAPPEDWINDOW | WS_VISIBLE, frameRect, nullptr, 0));
        // Created without WS_VISIBLE, so the window stays hidden until ShowWindow, after all pages
        // are in place.
        EXPECT_TRUE(tabs->Create(&frame, WS_CHILD | kitStyle, kTabWindowId));
        EXPECT_FALSE(tabs->IsWindowVisible());
        EXPECT_EQ(GetDlgCtrlID(tabs->m_hWnd), static_cast<int>(kTabWindowId));
        RECT client;
        frame.GetClientRect(&client);
        // Sizes the tab window to the frame's client area; FALSE asks for no repaint while the
        // window is hidden.
        tabs->MoveWindow(0, 0, client.right, client.bottom, FALSE);
        const char* names[] = {"Hierarchy", "Net Properties", "Symbol Properties"};
        // Going through positions 2, 1, 0 repeats the viewer's order: Symbol Properties is
        // appended, then each other page is inserted at 0. This leaves pages[i] at strip index i,
        // with child IDs 3 - position, that is 1, 2 and 3.
        for (int position : {2, 1, 0}) {
            RECT inside;
            tabs->GetInsideRect(inside);
            EXPECT_TRUE(pages[position].Create(AfxRegisterWndClass(CS_DBLCLKS), "", WS_CHILD | WS_VISIBLE | WS_BORDER,
                                               inside, tabs.get(), 3 - position));
            // AddTab returns the new tab's index, 0 in a window with no tabs, while InsertTab
            // returns whether it succeeded.
            if (position == 2)
                EXPECT_EQ(tabs->AddTab(&pages[position], names[position]), 0);
            else
                EXPECT_TRUE(tabs->InsertTab(&pages[position], 0, names[position]));
        }
        tabs->ShowWindow(SW_SHOW);
        pumpPending();
    }

    // Hierarchy, Net Properties, Symbol Properties.
    CWnd& page(int index) { return pages[index]; }

    // The strip, the tab window's answers and the visible page agree with the names in order and the active one.
    void expectMirrors(const std::vector<const char*>& names, int active) {
        // The count is asserted first so that names[i] stays in range. After that, the strip's
        // count and selection must equal the tab window's, and only the page at the active index
        // may be visible.
        const HWND strip = tabs->GetTabStrip();
        ASSERT_EQ(tabs->GetTabCount(), static_cast<int>(names.size()));
        EXPECT_EQ(SendMessageA(strip, TCM_GETITEMCOUNT, 0, 0), tabs->GetTabCount());
        EXPECT_EQ(SendMessageA(strip, TCM_GETCURSEL, 0, 0), active);
        EXPECT_EQ(tabs->GetActiveTab(), active);
        for (int i = 0; i < tabs->GetTabCount(); ++i) {
            std::string name;
            CWnd* shown = nullptr;
            ASSERT_TRUE(tabs->GetTabInfo(i, name, shown));
            EXPECT_EQ(name, names[i]);
            EXPECT_EQ(stripText(strip, i), names[i]);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->IsWindowVisible() != FALSE, i == active) << names[i];
        }
    }

    // Posts a button press and release at the centre of the item's rectangle; an item spanning x 0
    // to 100 and y 2 to 22 is clicked at (50, 12). The messages are posted, not sent, so they take
    // effect only when the queue is pumped.
    void clickTab(int index) {
        RECT item;
        ASSERT_TRUE(SendMessageA(tabs->GetTabStrip(), TCM_GETITEMRECT, static_cast<WPARAM>(index),
                                 reinterpret_cast<LPARAM>(&item)));
        const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
        PostMessageA(tabs->GetTabStrip(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(tabs->GetTabStrip(), WM_LBUTTONUP, 0, at);
    }

    // Members are destroyed in reverse order: pages first, then tabs, then frame.
    CWnd frame;
    std::unique_ptr<SECTabWnd> tabs;
    CWnd pages[3];
};

} // namespace

TEST(TabWindow, AClickOnATabReachesTheMessageMapOnceAndShowsOnlyItsPage) {
    auto* recording = new RecordingTabs;
    Viewer viewer{std::unique_ptr<SECTabWnd>(recording)};
    // Symbol Properties was added first and the two insertions at 0 moved it to 2, so it is still
    // the active tab.
    viewer.expectMirrors({"Hierarchy", "Net Properties", "Symbol Properties"}, 2);
    recording->hooks = 0;

    viewer.clickTab(1);
    // Waits until the handler has run, then handles whatever is still queued, so that a second
    // selection or activation would show up in the checks below.
    EXPECT_TRUE(pumpUntil([&] { return !recording->selected.empty(); }));
    pumpPending();
    EXPECT_EQ(recording->selected, std::vector<int>{1});
    EXPECT_EQ(recording->hooks, 1);
    viewer.expectMirrors({"Hierarchy", "Net Properties", "Symbol Properties"}, 1);
}

// SECTabWnd has no handler for the message here, so the window must activate the clicked tab by
// itself.
TEST(TabWindow, APlainTabWindowActivatesTheClickedTabItself) {
    Viewer viewer{std::make_unique<SECTabWnd>()};
    viewer.clickTab(0);
    EXPECT_TRUE(pumpUntil([&] { return viewer.tabs->GetActiveTab() == 0; }));
    viewer.expectMirrors({"Hierarchy", "Net Properties", "Symbol Properties"}, 0);
}

TEST(TabWindow, TheActivePageFillsTheInsideRectangleBesideTheStrip) {
    struct Case {
        DWORD kitStyle;
        bool bottom;
        int margin;
    };
    // Each case gives the style bits, whether the strip lies at the bottom, and the margin left
    // around the inside rectangle on the other three sides.
    const Case cases[] = {{0x41, true, 2}, {0x01, true, 0}, {0x40, false, 2}, {0x00, false, 0}, {0x80, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style bits 0x" << std::hex << c.kitStyle);
        Viewer viewer{std::make_unique<SECTabWnd>(), c.kitStyle};
        SECTabWnd& tabs = *viewer.tabs;
        const HWND strip = tabs.GetTabStrip();
        // The low byte of the window's own style must be 0: bits like those passed as kitStyle are
        // not left in GWL_STYLE.
        EXPECT_EQ(GetWindowLongA(tabs.m_hWnd, GWL_STYLE) & 0xFF, 0);
        // Two sizes check that the layout follows a resize and not only the first placement.
        for (const SIZE size : {SIZE{400, 300}, SIZE{600, 400}}) {
            tabs.MoveWindow(0, 0, size.cx, size.cy);
            pumpPending();
            RECT client, inside;
            tabs.GetClientRect(&client);
            tabs.GetInsideRect(inside);
            EXPECT_EQ(client.right, size.cx);
            // The active page, Symbol Properties at index 2, must exactly fill the inside
            // rectangle.
            EXPECT_TRUE(rectIn(viewer.page(2).m_hWnd, tabs.m_hWnd) == inside);

            // The strip spans the edge, is as tall as the control's own tabs, and adjoins the inside rectangle.
            const RECT band = rectIn(strip, tabs.m_hWnd);
            RECT item;
            ASSERT_TRUE(SendMessageA(strip, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item)));
            EXPECT_GE(band.bottom - band.top, item.bottom - item.top);
            EXPECT_EQ(band.left, client.left);
            EXPECT_EQ(band.right, client.right);
            // For example, with the strip at the bottom, a margin of 2 and a width of 400, the
            // inside rectangle runs from x 2 to 398 and from y 2 down to the strip's top edge.
            if (c.bottom) {
                EXPECT_EQ(band.bottom, client.bottom);
                EXPECT_EQ(inside.bottom, band.top);
                EXPECT_EQ(inside.top, client.top + c.margin);
            } else {
                EXPECT_EQ(band.top, client.top);
                EXPECT_EQ(inside.top, band.bottom);
                EXPECT_EQ(inside.bottom, client.bottom - c.margin);
            }
            EXPECT_EQ(inside.left, client.left + c.margin);
            EXPECT_EQ(inside.right, client.right - c.margin);
        }
    }
}

TEST(TabWindow, RemovingTheActiveTabActivatesItsNeighbourAndReinsertingShowsItFirst) {
    Viewer viewer{std::make_unique<SECTabWnd>()};
    SECTabWnd& tabs = *viewer.tabs;
    ASSERT_TRUE(tabs.ActivateTab(0));
    viewer.expectMirrors({"Hierarchy", "Net Properties", "Symbol Properties"}, 0);

    // Removing the active tab 0 moves Net Properties to 0 and makes it active. The removed page is
    // hidden but still exists as a window.
    ASSERT_TRUE(tabs.RemoveTab(0));
    viewer.expectMirrors({"Net Properties", "Symbol Properties"}, 0);
    EXPECT_FALSE(viewer.page(0).IsWindowVisible());
    EXPECT_TRUE(IsWindow(viewer.page(0).m_hWnd));

    // Inserting before the active tab moves Net Properties to index 1, and it stays the shown
    // page.
    ASSERT_TRUE(tabs.InsertTab(&viewer.page(0), 0, "Hierarchy"));
    viewer.expectMirrors({"Hierarchy", "Net Properties", "Symbol Properties"}, 1);

    ASSERT_TRUE(tabs.ActivateTab(2));
    // The active last tab is removed, so the tab before it, at index 1, takes over.
    ASSERT_TRUE(tabs.RemoveTab(2));
    viewer.expectMirrors({"Hierarchy", "Net Properties"}, 1);
    EXPECT_FALSE(viewer.page(2).IsWindowVisible());

    // Positions past the end are refused, and expectMirrors checks that the strip and pages did
    // not change.
    EXPECT_FALSE(tabs.ActivateTab(5));
    EXPECT_FALSE(tabs.InsertTab(&viewer.page(2), 4, "Symbol Properties"));
    EXPECT_FALSE(tabs.RemoveTab(2));
    viewer.expectMirrors({"Hierarchy", "Net Properties"}, 1);
}

} // namespace NOL::TEST::TabWndWinTest
