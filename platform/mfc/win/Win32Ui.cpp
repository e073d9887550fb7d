// The UI services of an interactive run: the system's message box, file dialogs and popup menus, and its cursors.
// The menus are held as the portable model; a popup is built as a system menu only while it is tracked.

#include "platform/mfc/Defaults.h"
#include "platform/mfc/Failure.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/win/QueryDialogs.h"

#include <commdlg.h>
#include <vector>

namespace Mfc::Defaults {
namespace {

// The menu resource type (RT_MENU), in the wide form the lookup takes whatever the character set of the build.
const LPCWSTR kMenuResource = MAKEINTRESOURCEW(4);

// Builds the system menu of the model; null when it cannot. The caller destroys it.
HMENU systemMenuOf(const CMenu& menu) {
    // Each model item becomes one system item at the same position, so the index i later used by
    // position for the radio mark names the item just appended.
    HMENU built = CreatePopupMenu();
    if (!built)
        return nullptr;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        const UINT id = menu.GetMenuItemID(i);
        const std::string text = menu.GetMenuString(i);
        const UINT state = menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
        BOOL appended;
        // A submenu is built first. If appending it fails, the child is destroyed here, because
        // only a popup already appended is destroyed along with its parent.
        if (CMenu* sub = menu.GetSubMenu(i)) {
            HMENU child = systemMenuOf(*sub);
            appended =
                child && AppendMenuA(built, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(child), text.c_str());
            if (child && !appended)
                DestroyMenu(child);
        } else if (state & MF_SEPARATOR) {
            // Separators are tested before plain items and are appended without text or id.
            appended = AppendMenuA(built, MF_SEPARATOR, 0, nullptr);
        } else {
            appended =
                AppendMenuA(built, MF_STRING | (state & (MF_CHECKED | MF_GRAYED | MF_DISABLED)), id, text.c_str());
            // The radio mark can only be set on an item that exists, so it is applied after the
            // append. A failed SetMenuItemInfoA is ignored and leaves an ordinary check mark.
            if (appended && menu.hasRadioMark(static_cast<UINT>(i), MF_BYPOSITION)) {
                MENUITEMINFOA info{};
                info.cbSize = sizeof info;
                info.fMask = MIIM_FTYPE;
                info.fType = MFT_STRING | MFT_RADIOCHECK;
                SetMenuItemInfoA(built, static_cast<UINT>(i), TRUE, &info);
            }
        }
        // Any failed append destroys the whole menu built so far, submenus included, so the caller
        // gets either a complete menu or null.
        if (!appended) {
            DestroyMenu(built);
            return nullptr;
        }
    }
    return built;
}

class CWin32UiServices final : public IUiServices {
public:
    // The runner gets a fresh DialogRun with no script, so the dialog runs for the user. Failure
    // text the run leaves behind is reported with the dialog's id and caption. A runner that
    // throws leaves the result at IDCANCEL.
    INT_PTR runDialog(const DialogRequest& request, const DialogRunner& run) noexcept override {
        INT_PTR result = IDCANCEL;
        runReported("dialog", [&] {
            DialogRun interactive;
            result = run(interactive);
            if (!interactive.failure.empty())
                reportFailure("dialog", "dialog " + std::to_string(request.templateId) + " \"" + request.caption +
                                            "\" " + interactive.failure);
        });
        return result;
    }

    int messageBox(const std::string& text, const std::string& caption, UINT style) noexcept override {
        const int answer = MessageBoxA(nullptr, text.c_str(), caption.c_str(), style);
        // MessageBoxA answers 0 when it fails, and callers then see IDCANCEL instead of a value
        // outside the button ids.
        return answer == 0 ? IDCANCEL : answer;
    }

    std::optional<std::string> fileDialog(const FileDialogRequest& request) noexcept override {
        std::optional<std::string> chosen;
        runReported("file dialog", [&] {
            const std::string filter = fileDialogFilterList(request.filter);
            // The name is copied into at most 32767 chars of the zeroed buffer, so the path stays
            // terminated; a longer initial name is cut. nMaxFile gives the system the full 32768.
            std::vector<char> path(32768, '\0');
            request.initialName.copy(path.data(), path.size() - 1);
            OPENFILENAMEA dialog{};
            dialog.lStructSize = sizeof dialog;
            dialog.hwndOwner = nullptr;
            dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
            dialog.lpstrFile = path.data();
            dialog.nMaxFile = static_cast<DWORD>(path.size());
            dialog.lpstrInitialDir = request.folder.empty() ? nullptr : request.folder.c_str();
            dialog.lpstrTitle = request.title.empty() ? nullptr : request.title.c_str();
            dialog.lpstrDefExt = request.defaultExtension.empty() ? nullptr : request.defaultExtension.c_str();
            // OFN_NOCHANGEDIR keeps the process's current directory as it was. Only a save asks
            // before overwriting an existing file.
            dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | (request.open ? 0 : OFN_OVERWRITEPROMPT);
            const BOOL ok = request.open ? GetOpenFileNameA(&dialog) : GetSaveFileNameA(&dialog);
            // A cancel leaves CommDlgExtendedError at 0 and is not reported; only a nonzero error
            // code is.
            if (ok)
                chosen = std::string(path.data());
            else if (const DWORD error = CommDlgExtendedError())
                reportFailure("file dialog", "the system dialog failed with " + std::to_string(error));
        });
        return chosen;
    }

    UINT trackPopup(const CMenu& menu, UINT flags, int x, int y, HWND owner) noexcept override {
        // Without an owner, the main window takes the command; with neither, nothing is tracked
        // and 0 is answered.
        const HWND window = owner ? owner : mainWindow();
        if (!window) {
            reportFailure("popup menu", "no main window to track it for");
            return 0;
        }
        HMENU built = nullptr;
        runReported("popup menu", [&] { built = systemMenuOf(menu); });
        if (!built) {
            reportFailure("popup menu", "the menu could not be built");
            return 0;
        }
        // Always returned, so the caller learns the command either way; posted here as the system would post it.
        const UINT chosen = static_cast<UINT>(TrackPopupMenu(built, flags | TPM_RETURNCMD, x, y, 0, window, nullptr));
        DestroyMenu(built);
        // Callers that asked for TPM_RETURNCMD get the id only as the return value; for others it
        // is also posted as WM_COMMAND. A dismissed menu gives 0 and posts nothing.
        if (chosen != 0 && !(flags & TPM_RETURNCMD))
            PostMessageW(window, WM_COMMAND, chosen, 0);
        return chosen;
    }

    std::optional<std::vector<int>> chooseItems(const std::string& title, const std::vector<std::string>& items,
                                                bool multiple) noexcept override {
        return chooseItemsDialog(title, items, multiple);
    }

    std::optional<std::string> editText(const std::string& title, const std::string& text) noexcept override {
        return editTextDialog(title, text);
    }

    // The system's shared cursors need no freeing. The cursor shown stays until the next SetCursor
    // or until a window resets it.
    void showWaitCursor() noexcept override { SetCursor(LoadCursorW(nullptr, IDC_WAIT)); }
    void showArrowCursor() noexcept override { SetCursor(LoadCursorW(nullptr, IDC_ARROW)); }
};

// The menu's items as a table, texts in the ANSI code page ("?" for what it cannot hold).
bool readMenu(HMENU menu, MenuTable& table) {
    // GetMenuItemCount answers -1 for a bad handle, and that fails the read.
    const int count = GetMenuItemCount(menu);
    if (count < 0)
        return false;
    for (int i = 0; i < count; ++i) {
        // cch is 511, leaving room for the terminator in the 512-char buffer, so longer item texts
        // are cut.
        wchar_t text[512] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = static_cast<UINT>(std::size(text) - 1);
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info))
            return false;
        MenuTableItem item;
        // A separator is pushed as a default item: empty text, no id and no subitems.
        if (!(info.fType & MFT_SEPARATOR)) {
            // With -1 as the length, the count includes the terminator. "Open" gives 5: the buffer
            // is sized to 5 and then trimmed to 4, and a length of 1 means empty text.
            const int length = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, "?", nullptr);
            if (length > 1) {
                item.text.resize(static_cast<std::size_t>(length));
                WideCharToMultiByte(CP_ACP, 0, text, -1, item.text.data(), length, "?", nullptr);
                item.text.resize(static_cast<std::size_t>(length - 1));
            }
            // An item with a submenu keeps its subitems and no id. A failed read anywhere below
            // fails the whole table.
            if (info.hSubMenu) {
                if (!readMenu(info.hSubMenu, item.items))
                    return false;
            } else {
                item.id = info.wID;
            }
        }
        table.push_back(std::move(item));
    }
    return true;
}

} // namespace

IUiServices& uiServices() noexcept {
    // A function-local static, built on the first call and shared by every caller.
    static CWin32UiServices services;
    return services;
}

bool postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    // A null window answers false without calling the system.
    return window && PostMessageW(window, message, wParam, lParam);
}

bool loadMenuResource(HINSTANCE module, UINT resourceId, LANGID language, std::vector<MenuTableItem>& table) noexcept {
    try {
        // FindResourceExW takes the type before the name and FindResourceW the name before the
        // type. With language 0, the system picks the resource's language.
        HRSRC found = language ? FindResourceExW(module, kMenuResource, MAKEINTRESOURCEW(resourceId), language)
                               : FindResourceW(module, MAKEINTRESOURCEW(resourceId), kMenuResource);
        if (!found)
            return false;
        HGLOBAL loaded = LoadResource(module, found);
        const void* resource = loaded ? LockResource(loaded) : nullptr;
        // The template becomes a system menu only long enough to be read into a table. The
        // caller's table is replaced only when the whole read succeeds.
        HMENU menu = resource ? LoadMenuIndirectW(resource) : nullptr;
        if (!menu)
            return false;
        MenuTable read;
        const bool ok = readMenu(menu, read);
        DestroyMenu(menu);
        if (ok)
            table = std::move(read);
        return ok;
    } catch (...) {
        return false;
    }
}

} // namespace Mfc::Defaults
