#pragma once

// The system's bodies of the UI services' two queries: plain dialogs of the framework built from templates in memory
// and run by its modal loop (through the UI services' runDialog, so a driver script can play them too), owned by the
// main window when there is one. Texts are in the ANSI code page ("?" for what it cannot hold).

#include "platform/WinTypes.h"
#include "platform/mfc/MfcExport.h"

#include <optional>
#include <string>
#include <vector>

namespace Mfc::Defaults {

// The ids the UI services and a driver script know the two dialogs by: their templates are no resources, so the ids
// are taken from the top of the range, away from any module's own dialogs.
constexpr UINT kChooseItemsDialogId = 0xFF00;
constexpr UINT kEditTextDialogId = 0xFF01;
// The one control of each, besides OK (IDOK) and Cancel (IDCANCEL).
constexpr int kQueryControlId = 100;

// A list box of the items (any number chosen with `multiple`) with OK and Cancel; a double click on an item is OK.
NOL_MFC_API std::optional<std::vector<int>>
chooseItemsDialog(const std::string& title, const std::vector<std::string>& items, bool multiple) noexcept;
// A multi-line edit of the text with OK and Cancel; Return is OK, Ctrl+Return starts a new line.
NOL_MFC_API std::optional<std::string> editTextDialog(const std::string& title, const std::string& text) noexcept;

} // namespace Mfc::Defaults
