#pragma once

#include "gui/Cursor.h"
#include "gui/GuiExport.h"
#include "gui/Style.h"
#include "platform/WinTypes.h"

#include <memory>
#include <string>

namespace lt::gui {

class CWidget;

// The layer's one process-wide object: the module instance its windows belong to, the instance its bitmaps and
// cursors load from, the widget with the keyboard focus, the stack of override cursors and the style. Built on first
// use. It has no message loop: the host's loop delivers the messages. Used on the user-interface thread only.
class NOL_GUI_API CApplication {
public:
    static CApplication* getApplication();
    static void setInstance(HINSTANCE instance);
    static HINSTANCE getInstance();
    static void setResourceInstance(HINSTANCE instance);
    static HINSTANCE getResourceInstance();
    // The file of the instance's module; empty when it cannot be found.
    static std::string getModuleFileName();

    virtual ~CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    // Set by the focus messages: the widget that gained the focus, null once it is lost.
    void setFocusWidget(CWidget* widget);
    CWidget* focusWidget() const;
    CStyle& style();

    // Pushes a copy, first dropping the top when replace is true, and shows it at once.
    void setOverrideCursor(const CCursor& cursor, bool replace = false);
    // Drops the top; when none is left the arrow shows at once, otherwise the new top shows at the next cursor
    // request of a widget. Nothing happens on an empty stack.
    void restoreOverrideCursor();
    bool hasOverrideCursor() const;
    // The top; the arrow when the stack is empty.
    CCursor overrideCursor() const;

    // Starts the common controls and OLE for a program of its own; a host has done so already and does not call it.
    void initialize();
    // Stops OLE when initialize started it, once; never at unload, as the module is unloaded while the host's OLE
    // still runs.
    void uninitialize();

private:
    CApplication();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace lt::gui
