#include "gui/ToolTip.h"

#include "gui/Application.h"
#include "gui/MessageHandler.h"
#include "gui/NativeWindow.h"
#include "gui/Widget.h"

#include <cstddef>
#include <utility>

namespace lt::gui {
namespace {

constexpr int maxTipWidth = 300;

} // namespace

// Owns the tooltip window. It answers messages as a handler but sits in no widget's chain.
class CToolTip::Impl : public CAbstractMessageHandler, public CToolTipImpl {
public:
    Impl(CToolTip* owner, HWND window) : m_owner(owner), m_window(window) {}
    ~Impl() override {
        if (m_window != nullptr)
            native::destroyWindow(m_window);
    }

    CToolTip* m_owner;
    HWND m_window;
};

namespace {

// A tooltip window owned by the window, wrapping its texts; null when the system refuses it.
HWND makeToolTipWindow(HWND owner) {
    const HWND window = native::createToolTipWindow(owner, CApplication::getInstance());
    if (window != nullptr)
        native::sendMessage(window, TTM_SETMAXTIPWIDTH, 0, maxTipWidth);
    return window;
}

} // namespace

CToolTip::CToolTip(CWidget* widget)
    : m_impl(std::make_unique<Impl>(this, makeToolTipWindow(widget != nullptr ? widget->impl()->hwnd() : nullptr))) {}

CToolTip::~CToolTip() {
    activate(false);
}

CToolTipImpl* CToolTip::impl() {
    return m_impl.get();
}

void CToolTip::widgetWindowGone() {
    // A child window owns nothing (the system hands the tooltip to its top-level window), so the tooltip window may
    // outlive the widget's; a tooltip window destroyed along with it is gone already. Either way the handle is let
    // go, as it may come back for another window.
    const HWND window = std::exchange(m_impl->m_window, nullptr);
    if (window != nullptr && native::isWindow(window))
        native::destroyWindow(window);
}

void CToolTip::activate(bool active) {
    if (m_impl->m_window != nullptr)
        native::sendMessage(m_impl->m_window, TTM_ACTIVATE, active ? 1 : 0, 0);
}

// The record's size runs up to its text: the smallest the control takes, and 44 bytes in a 32-bit program.
void CToolTip::addTool(CWidget* widget) {
    const HWND window = widget != nullptr ? widget->impl()->hwnd() : nullptr;
    if (window == nullptr)
        return;
    if (m_impl->m_window == nullptr)
        m_impl->m_window = makeToolTipWindow(window);
    if (m_impl->m_window == nullptr)
        return;
    TOOLINFOA info{};
    info.cbSize = static_cast<UINT>(offsetof(TOOLINFOA, lParam));
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = window;
    info.uId = reinterpret_cast<UINT_PTR>(window);
    info.hinst = CApplication::getInstance();
    info.lpszText = LPSTR_TEXTCALLBACKA;
    native::sendMessage(m_impl->m_window, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info));
    activate(true);
}

void CToolTip::hide() {
    if (m_impl->m_window != nullptr)
        native::sendMessage(m_impl->m_window, TTM_POP, 0, 0);
}

bool CToolTip::isVisible() const {
    return m_impl->m_window != nullptr && native::isWindowVisible(m_impl->m_window);
}

HWND CToolTip::window() const {
    return m_impl->m_window;
}

} // namespace lt::gui
