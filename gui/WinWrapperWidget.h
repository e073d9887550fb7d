#pragma once

#include "gui/GuiExport.h"
#include "gui/Widget.h"

#include <memory>

namespace lt::gui {

// A window the layer did not create (the host's window, the edit field of a combo box) made into a widget: attached
// and subclassed, so that its own procedure runs first and answers, and the widget then hears every message. It can
// be the parent of widgets: its default layout arranges them when the window is resized.
//
// The window stays its creator's: the wrapper never destroys it, and when the wrapper goes the window keeps its own
// procedure again, is absent from the window map and keeps no context of the wrapper's.
class NOL_GUI_API CWinWrapperWidget : public CWidget {
public:
    // A null handle gives a widget without a window.
    explicit CWinWrapperWidget(HWND window);
    ~CWinWrapperWidget() override;

    // The first child window of a window (the edit field inside a combo box), or null.
    static HWND firstChild(HWND window);

private:
    struct Impl;
    std::unique_ptr<Impl> m_wrapperImpl;
};

} // namespace lt::gui
