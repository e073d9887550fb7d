#pragma once

// The system's bodies of the UI services' two queries: plain modal dialogs built from templates in memory, owned by
// the main window when there is one. Texts are in the ANSI code page ("?" for what it cannot hold).

#include <optional>
#include <string>
#include <vector>

namespace Mfc::Defaults {

// A list box of the items (any number chosen with `multiple`) with OK and Cancel; a double click on an item is OK.
std::optional<std::vector<int>> chooseItemsDialog(const std::string& title, const std::vector<std::string>& items,
                                                  bool multiple) noexcept;
// A multi-line edit of the text with OK and Cancel; Return is OK, Ctrl+Return starts a new line.
std::optional<std::string> editTextDialog(const std::string& title, const std::string& text) noexcept;

} // namespace Mfc::Defaults
