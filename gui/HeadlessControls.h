#pragma once

#include "gui/GuiExport.h"
#include "gui/NativeWindow.h"

#include <string>

// The headless system's models of the system controls the layer wraps: each answers the messages the layer sends
// it and notifies its parent as the real control does. They keep no caret drawing, IME or scrolling.
namespace lt::gui::native::controls {

// The procedure a window of that system class (upper-case name) starts with: a control's model, or the default
// procedure for a class without one.
NOL_GUI_API WindowProcedure systemClassProcedure(const std::string& upperName);

} // namespace lt::gui::native::controls
