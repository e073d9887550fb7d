#pragma once

// The first base of every table widget: it makes the foreign window the table is placed into (a host's view window,
// a dialog's placeholder) a widget of the GUI layer, the parent of the table's grid widget. Built first and
// destroyed last, so the wrapped widget outlives every widget of the table inside it.

#include "platform/WinTypes.h"

#include <memory>

namespace lt::gui {
class CWinWrapperWidget;
}

namespace NOL::GRIDCTRL {

class CWrapper {
public:
    // A null handle wraps no window.
    explicit CWrapper(HWND parent);
    // Deletes the wrapped widget: the foreign window keeps its own procedure and stays its creator's.
    virtual ~CWrapper();
    CWrapper(const CWrapper&) = delete;
    CWrapper& operator=(const CWrapper&) = delete;

    lt::gui::CWinWrapperWidget* getWrapper() const { return m_wrapper.get(); }

private:
    std::unique_ptr<lt::gui::CWinWrapperWidget> m_wrapper;
};

} // namespace NOL::GRIDCTRL
