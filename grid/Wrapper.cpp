/*
 * Owns the widget that wraps the parent window and deletes it on destruction.
 */
#include "grid/Wrapper.h"

#include "gui/WinWrapperWidget.h"

namespace NOL::GRIDCTRL {

CWrapper::CWrapper(HWND parent) : m_wrapper(std::make_unique<lt::gui::CWinWrapperWidget>(parent)) {}

CWrapper::~CWrapper() = default;

} // namespace NOL::GRIDCTRL
