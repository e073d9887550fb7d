/*
 * Keeps the GUI layer's process-wide state in one lazily built singleton: every static accessor
 * goes through getApplication, and the member functions read and write its private Impl. The
 * override cursors form a deque whose back is the top, and a push shows the new top through the
 * native layer at once. initialize and uninitialize pair up through the startedOle flag, so OLE is
 * stopped once for the start that was kept.
 */
#include "gui/Application.h"

#include "gui/NativeSystem.h"

#include <deque>

namespace lt::gui {

struct CApplication::Impl {
    HINSTANCE instance = nullptr;
    HINSTANCE resourceInstance = nullptr;
    CStyle style;
    // Top at the back.
    std::deque<CCursor> overrideCursors;
    CWidget* focusWidget = nullptr;
    bool startedOle = false;
};

CApplication::CApplication() : m_impl(std::make_unique<Impl>()) {}

// Nothing native: the destructor may run at unload, after the host stopped OLE.
CApplication::~CApplication() = default;

CApplication* CApplication::getApplication() {
    // A function-local static, so it is built on the first call to any static accessor and lives
    // until the program exits.
    static CApplication application;
    return &application;
}

void CApplication::setInstance(HINSTANCE instance) {
    getApplication()->m_impl->instance = instance;
}

HINSTANCE CApplication::getInstance() {
    return getApplication()->m_impl->instance;
}

void CApplication::setResourceInstance(HINSTANCE instance) {
    getApplication()->m_impl->resourceInstance = instance;
}

HINSTANCE CApplication::getResourceInstance() {
    return getApplication()->m_impl->resourceInstance;
}

std::string CApplication::getModuleFileName() {
    return native::moduleFileName(getInstance());
}

void CApplication::setFocusWidget(CWidget* widget) {
    m_impl->focusWidget = widget;
}

CWidget* CApplication::focusWidget() const {
    return m_impl->focusWidget;
}

CStyle& CApplication::style() {
    return m_impl->style;
}

void CApplication::setOverrideCursor(const CCursor& cursor, bool replace) {
    // With replace on an empty stack nothing is dropped, so the call simply pushes, exactly as it
    // would without replace.
    if (replace && !m_impl->overrideCursors.empty())
        m_impl->overrideCursors.pop_back();
    m_impl->overrideCursors.push_back(cursor);
    native::setCursor(m_impl->overrideCursors.back().impl()->handle());
}

void CApplication::restoreOverrideCursor() {
    if (m_impl->overrideCursors.empty())
        return;
    m_impl->overrideCursors.pop_back();
    if (m_impl->overrideCursors.empty())
        native::setCursor(CCursor(CCursorShape::arrow()).impl()->handle());
}

bool CApplication::hasOverrideCursor() const {
    return !m_impl->overrideCursors.empty();
}

CCursor CApplication::overrideCursor() const {
    if (m_impl->overrideCursors.empty())
        return CCursor(CCursorShape::arrow());
    return m_impl->overrideCursors.back();
}

void CApplication::initialize() {
    const bool started = native::startControlsAndOle();
    // A second initialize leaves one start to stop; the extra one is stopped at once.
    if (started && m_impl->startedOle)
        native::stopOle();
    // Example: a first call that starts sets the flag; a second call that also starts stops its
    // extra start above while the flag stays true; a call whose start fails leaves the flag as it
    // was.
    m_impl->startedOle = m_impl->startedOle || started;
}

void CApplication::uninitialize() {
    if (m_impl->startedOle) {
        // Cleared before stopping, so a second uninitialize does nothing.
        m_impl->startedOle = false;
        native::stopOle();
    }
}

} // namespace lt::gui
