#include "gui/WinWrapperWidget.h"

#include "gui/NativeWindow.h"
#include "gui/WidgetImpl.h"

namespace lt::gui {

struct CWinWrapperWidget::Impl {
    CWinWrapperWidget* owner;
    CWidgetImpl* widgetImpl;
};

CWinWrapperWidget::CWinWrapperWidget(HWND window) : m_wrapperImpl(std::make_unique<Impl>(Impl{this, CWidget::impl()})) {
    if (window == nullptr)
        return;
    m_wrapperImpl->widgetImpl->attach(window);
    m_wrapperImpl->widgetImpl->subclass();
}

// Everything that leads from the window to the wrapper goes while the handle is still known: the drop target is
// revoked, the procedure is put back, the user data cleared, the context released with the real handle and the map
// entry erased. Only then is the handle cleared, so the widget part finds no window to destroy.
CWinWrapperWidget::~CWinWrapperWidget() {
    CWidgetImpl* impl = m_wrapperImpl->widgetImpl;
    const HWND window = impl->hwnd();
    if (window != nullptr) {
        impl->setAcceptDrops(false);
        impl->unsubclass();
        if (native::windowUserData(window) == impl)
            native::setWindowUserData(window, nullptr);
        impl->detach();
    }
    m_wrapperImpl.reset();
}

HWND CWinWrapperWidget::firstChild(HWND window) {
    return native::firstChildWindow(window);
}

} // namespace lt::gui
