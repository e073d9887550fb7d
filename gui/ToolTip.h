#pragma once

#include "gui/GuiExport.h"
#include "platform/WinTypes.h"

#include <memory>

namespace lt::gui {

class CWidget;

// The implementation face of a tooltip, as widgets hold it.
class NOL_GUI_API CToolTipImpl {
public:
    virtual ~CToolTipImpl() = default;
};

// A system tooltip bound to one widget. It keeps no text: each time it is about to show, the control asks the
// widget's window (TTN_GETDISPINFOA) and the widget answers its tooltip text, or none. Texts wrap at 300 pixels.
class NOL_GUI_API CToolTip {
public:
    class Impl;

    explicit CToolTip(CWidget* widget);
    virtual ~CToolTip();
    CToolTip(const CToolTip&) = delete;
    CToolTip& operator=(const CToolTip&) = delete;

    virtual CToolTipImpl* impl();

    // The widget's window went: the tooltip destroys its window if it is still there and lets the handle go, sending
    // nothing more until a window of the widget is registered again (addTool makes a new tooltip window).
    void widgetWindowGone();

    void activate(bool active);
    // Registers the widget's whole window as a tool whose text is asked for, and activates the tooltip.
    void addTool(CWidget* widget);
    // Hides a tip that is showing.
    void hide();
    bool isVisible() const;
    // Null after the widget's window went.
    HWND window() const;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace lt::gui
