/*
 * Binds the host's view window to the engine singleton and forwards that window's callbacks to it.
 * Construction attaches the host object and this wrapper to the engine. Focus and activation both
 * go to onViewActivate, showing to onViewShow and sizes to onViewSize. The window pointer and last
 * size live in a private record, and every engine call runs inside guardedVoid under its own
 * label.
 */
#include "app/NOLViewInstance.h"

#include "app/NOLApp.h"
#include "app/NOLBoundary.h"
#include "app/NOLViewDocument.h"
#include "gui/NativeWindow.h"
#include "platform/mfc/Wnd.h"

using NOL::NOLAPP::CNOLApp;
using NOL::NOLAPP::guardedVoid;

struct CViewInstance::SRecord {
    CWnd* window = nullptr;
    int width = 0;
    int height = 0;
};

CViewInstance::CViewInstance(IDispatch* host, CWnd* window, const std::string& /*name*/) : m_record(new SRecord) {
    m_record->window = window;
    // A failure while attaching is kept inside guardedVoid, so the wrapper is still built with its
    // window recorded.
    guardedVoid("CViewInstance", [&] {
        CNOLApp* application = CNOLApp::instance();
        application->attachHost(NOL::NOLAPP::hostObjectOf(host));
        application->attachViewInstance(this);
    });
}

CViewInstance::~CViewInstance() {
    // The engine is ended before the record is freed, and a failure there does not stop the
    // record's deletion.
    guardedVoid("~CViewInstance", [] { CNOLApp::destroy(); });
    delete m_record;
}

void CViewInstance::onSetFocus(bool focus) {
    guardedVoid("CViewInstance::onSetFocus", [&] { CNOLApp::instance()->onViewActivate(focus); });
}

void CViewInstance::onActivate(bool active) {
    guardedVoid("CViewInstance::onActivate", [&] { CNOLApp::instance()->onViewActivate(active); });
}

void CViewInstance::onShowWindow(bool shown) {
    guardedVoid("CViewInstance::onShowWindow", [&] { CNOLApp::instance()->onViewShow(shown); });
}

void CViewInstance::onSize(int width, int height) {
    // The size is stored before forwarding, so getSize reports it even if the engine call fails.
    m_record->width = width;
    m_record->height = height;
    guardedVoid("CViewInstance::onSize", [&] { CNOLApp::instance()->onViewSize(width, height); });
}

void CViewInstance::onUpdateTabs() {
    guardedVoid("CViewInstance::onUpdateTabs", [] {
        if (NOL::NOLAPP::CNOLViewDocument* viewer = CNOLApp::instance()->getViewDocument())
            static_cast<void>(viewer->getProject());
    });
}

CWnd* CViewInstance::getWindow() const {
    return m_record->window;
}

void CViewInstance::getSize(int& width, int& height) const {
    width = m_record->width;
    height = m_record->height;
}

bool CViewInstance::isVisible() const {
    // False when there is no window or it has no native handle.
    const HWND window = m_record->window ? m_record->window->GetSafeHwnd() : nullptr;
    return window && lt::gui::native::isWindowVisible(window);
}
