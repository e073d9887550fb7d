// The UI half of the framework under Wine: compiled menu resources against their tables, scripted popups and the
// commands they post, windows of registered classes, and views recognised across modules.

#include "platform/mfc/ScriptedUi.h"
#include "platform/mfc/Wnd.h"
#include "tests/platform/mfc/Captured.h"
#include "tests/platform/mfc/TestMenus.h"
#include "tests/platform/mfc/WinSupport.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace NOL::TEST::UiWinTest {

using namespace NOL::TEST;

namespace {

// A top-level window that keeps the commands it receives.
class FrameWindow : public CWnd {
public:
    // Handlers are registered before CreateEx so they are in place for the window's messages.
    // WM_COMMAND keeps the command id from the low word. WM_USER + 1 always throws, for the
    // reporting test.
    FrameWindow() {
        OnMessage(WM_COMMAND, [this](WPARAM wParam, LPARAM) {
            commands.push_back(LOWORD(wParam));
            return LRESULT(0);
        });
        OnMessage(WM_USER + 1, [](WPARAM, LPARAM) -> LRESULT { throw std::runtime_error("handler failed"); });
        EXPECT_TRUE(
            CreateEx(0, AfxRegisterWndClass(0), "frame", WS_OVERLAPPEDWINDOW, RECT{0, 0, 200, 150}, nullptr, 0));
    }
    std::vector<UINT> commands;
};

// The table control's window: a class with double clicks, and a style changed before creation.
class TableWindow : public CWnd {
public:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override {
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS);
        cs.style = (cs.style | WS_CLIPCHILDREN | WS_TABSTOP) & ~static_cast<LONG>(WS_BORDER);
        return TRUE;
    }
};

// Installs scripted UI services for the test's lifetime.
class ScriptedUiWin : public ::testing::Test {
protected:
    void SetUp() override { m_previous = Mfc::setUiServices(&ui); }
    void TearDown() override { Mfc::setUiServices(m_previous); }

    Mfc::CScriptedUiServices ui;

private:
    Mfc::IUiServices* m_previous = nullptr;
};

} // namespace

// Each language's compiled menu must match its table. Item 2 of the first popup is a separator
// with id 0, and item 3 opens a submenu and reports kSubMenuId. The id after kTestMenuId has no
// resource, so loading it fails.
TEST(MenuResource, LoadsInEachLanguageWithTheStructureOfItsTable) {
    for (const LANGID language : {kEnglish, kJapanese}) {
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(kTestMenuId, language)) << language;
        EXPECT_EQ(menu.toTable(), loadedMenuTable(language)) << language;
        ASSERT_NE(menu.GetSubMenu(0), nullptr);
        EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemID(2), 0u) << "a separator";
        EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemID(3), CMenu::kSubMenuId);
    }
    CMenu menu;
    EXPECT_FALSE(menu.LoadMenu(kTestMenuId + 1));
}

TEST_F(ScriptedUiWin, APopupReturnsItsCommandOrPostsItToTheMainWindow) {
    FrameWindow frame;
    const HWND previousMain = Mfc::setMainWindow(frame.GetSafeHwnd());
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(kTestMenuId));
    const CMenu& popup = *menu.GetSubMenu(0);
    ui.queue(Mfc::ScriptedAnswer::popup(34309));
    ui.queue(Mfc::ScriptedAnswer::popup(34207));

    EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 10, 10), 34309u);
    // This dispatches whatever is already queued, so a command posted by mistake would reach
    // `frame` before the check.
    pumpPending();
    EXPECT_TRUE(frame.commands.empty()) << "a returned command is not posted";

    // Without TPM_RETURNCMD the command is posted to the main window set above. It only arrives
    // once the loop runs, which is why `commands` is still empty straight afterwards.
    EXPECT_EQ(popup.TrackPopupMenu(0, 10, 10), 34207u);
    EXPECT_TRUE(frame.commands.empty()) << "posted, not sent";
    EXPECT_TRUE(pumpUntil([&] { return !frame.commands.empty(); }));
    EXPECT_EQ(frame.commands, std::vector<UINT>{34207});
    Mfc::setMainWindow(previousMain);
}

TEST(Window, ChildOfARegisteredClassWithTheStyleChangedBeforeCreation) {
    FrameWindow frame;
    frame.ShowWindow(SW_SHOWNA);
    TableWindow table;
    // No class name is passed here; PreCreateWindow supplies it. The id 9999 becomes the child's
    // control id.
    ASSERT_TRUE(table.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{0, 0, 10, 10}, &frame, 9999));
    const HWND handle = table.GetSafeHwnd();
    EXPECT_EQ(CWnd::FromHandlePermanent(handle), &table);
    EXPECT_EQ(GetClassLongW(handle, GCL_STYLE) & CS_DBLCLKS, static_cast<DWORD>(CS_DBLCLKS));
    const LONG style = GetWindowLongW(handle, GWL_STYLE);
    EXPECT_EQ(style & (WS_CHILD | WS_CLIPCHILDREN | WS_TABSTOP),
              static_cast<LONG>(WS_CHILD | WS_CLIPCHILDREN | WS_TABSTOP));
    EXPECT_EQ(style & WS_BORDER, 0);
    EXPECT_EQ(GetDlgCtrlID(handle), 9999);

    // With WS_BORDER removed, the client area fills the whole 40 by 30 window, so its right and
    // bottom are 40 and 30.
    table.MoveWindow(5, 6, 40, 30);
    RECT client;
    table.GetClientRect(&client);
    EXPECT_EQ(client.right, 40);
    EXPECT_EQ(client.bottom, 30);
    EXPECT_TRUE(table.IsWindowVisible());
    table.ShowWindow(SW_HIDE);
    EXPECT_FALSE(table.IsWindowVisible());
    table.ShowWindow(SW_SHOW);
    EXPECT_TRUE(table.IsWindowVisible());

    // The outline: the current pen on the client rectangle's edge, the current brush inside, nothing beyond.
    BITMAPINFO info{};
    // The negative height makes a top-down 32-bit DIB, so GetPixel's y counts from the top, as the
    // client rectangle does.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 64, -64, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(dc && bitmap);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    // The bitmap is filled white first, so a pixel the outline never touches reads RGB(255, 255,
    // 255).
    PatBlt(dc, 0, 0, 64, 64, WHITENESS);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, blue);
    // Over the 40 by 30 client rectangle, the corners (0,0) and (39,29) take the black pen,
    // (20,15) inside takes the blue brush, and (45,35) lies beyond it and stays white.
    table.DrawOutline(dc);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 39, 29), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 20, 15), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(dc, 45, 35), RGB(255, 255, 255));
    // The original objects are selected back in before the brush, bitmap and DC are deleted.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBitmap);
    DeleteObject(blue);
    DeleteObject(bitmap);
    DeleteDC(dc);

    // Destroying the window clears the object's handle and removes the mapping from the handle
    // back to the object.
    table.DestroyWindow();
    EXPECT_EQ(table.GetSafeHwnd(), nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(handle), nullptr);
}

TEST(Window, AThrowingHandlerIsReportedAndTheMessageAnsweredAsUnhandled) {
    CapturedFailures reported;
    FrameWindow frame;
    // The throwing handler's exception is reported, and SendMessage answers 0, as for an unhandled
    // message.
    EXPECT_EQ(frame.SendMessage(WM_USER + 1), 0);
    ASSERT_EQ(reported.texts.size(), 1u);
    EXPECT_NE(reported.texts[0].find("handler failed"), std::string::npos);
}

TEST(ViewDll, AViewOfAnotherModuleIsRecognisedAndReceivesTheRefreshMessage) {
    const HMODULE module = LoadLibraryW(L"mfc_probe_module.dll");
    ASSERT_NE(module, nullptr) << GetLastError();
    // Each export is cast to its own signature, and all four are checked together before any is
    // called.
    const auto makeView = exported<HWND (*)(HWND)>(module, "probeMakeView");
    const auto refreshes = exported<int (*)()>(module, "probeViewRefreshes");
    const auto dropView = exported<void (*)()>(module, "probeDropView");
    const auto probeServices = exported<Mfc::IUiServices* (*)()>(module, "probeUiServices");
    ASSERT_TRUE(makeView && refreshes && dropView && probeServices);

    FrameWindow frame;
    const HWND view = makeView(frame.GetSafeHwnd());
    ASSERT_NE(view, nullptr);
    HWND plain =
        CreateWindowExA(0, "STATIC", "plain", WS_CHILD, 0, 0, 10, 10, frame.GetSafeHwnd(), nullptr, nullptr, nullptr);
    // Only the DLL's view counts as a framework view; the framework's own frame, a plain STATIC
    // child and a null handle do not.
    EXPECT_TRUE(Mfc::isFrameworkView(view));
    EXPECT_FALSE(Mfc::isFrameworkView(frame.GetSafeHwnd())) << "a window of ours, not a view";
    EXPECT_FALSE(Mfc::isFrameworkView(plain)) << "a window the framework did not make";
    EXPECT_FALSE(Mfc::isFrameworkView(nullptr));

    // The DLL counts this message as a refresh, which arrives once the loop dispatches it.
    ASSERT_TRUE(PostMessageA(view, WM_USER + 200, 0, 0));
    EXPECT_TRUE(pumpUntil([&] { return refreshes() == 1; }));

    // One framework DLL per process: the DLL sees the services this program installed.
    EXPECT_EQ(probeServices(), &Mfc::uiServices());
    // Installing other services here changes what the DLL answers as well, because both sides
    // share one services pointer.
    Mfc::CScriptedUiServices scripted;
    Mfc::IUiServices* previous = Mfc::setUiServices(&scripted);
    EXPECT_EQ(probeServices(), &scripted);
    Mfc::setUiServices(previous);

    dropView();
    // Once the DLL drops its view, the handle is no longer recognised as a framework view.
    EXPECT_FALSE(Mfc::isFrameworkView(view));
    DestroyWindow(plain);
    FreeLibrary(module);
}

} // namespace NOL::TEST::UiWinTest
