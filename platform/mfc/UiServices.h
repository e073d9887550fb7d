#pragma once

// The one way to modal user interface: message boxes, file dialogs, popup menus and the wait cursor. The process has
// one installed implementation, held by the framework DLL so that the engine and the host that loads it share it:
// the system's dialogs on Windows, or scripted answers for headless runs and tests (natively the scripted one is the
// default). Whoever owns the process installs its own. Nothing of it throws.
//
// The process's main window (the host's frame) is registered here too: popups are tracked for it, and the commands
// they choose are posted to it.

#include "platform/WinTypes.h"
#include "platform/mfc/DialogScript.h"
#include "platform/mfc/MfcExport.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CMenu;

namespace Mfc {

struct FileDialogRequest {
    bool open = true; // an open dialog, else a save dialog
    std::string title;
    std::string defaultExtension;
    std::string filter; // "text|pattern|...||"
    std::string folder; // the start folder
    std::string initialName;
};

// A modal dialog as the services see it: its template and caption.
struct DialogRequest {
    UINT templateId = 0;
    std::string caption;
};

// One run of a dialog's modal loop: interactive without a script; else driven by it, each action told before it
// runs, and a failed action (or a script that runs out with the dialog open) noted for the services to tell.
struct DialogRun {
    const DialogScript* script = nullptr;
    std::function<void(const DialogAction& action)> onAction;
    std::string failure;
    bool expectationFailed = false; // the failure is an expect action that saw another state
};

// Runs the real modal loop and answers the dialog's result.
using DialogRunner = std::function<INT_PTR(DialogRun& run)>;

class NOL_MFC_API IUiServices {
public:
    virtual ~IUiServices() = default;

    // Answers IDOK, IDCANCEL, IDYES, IDNO (or another of the style's buttons).
    virtual int messageBox(const std::string& text, const std::string& caption, UINT style) noexcept = 0;
    // The chosen path, or nothing when the dialog was cancelled.
    virtual std::optional<std::string> fileDialog(const FileDialogRequest& request) noexcept = 0;
    // The chosen command id, or 0. Without TPM_RETURNCMD the chosen command is posted as WM_COMMAND to the owner,
    // or to the main window when there is no owner.
    virtual UINT trackPopup(const CMenu& menu, UINT flags, int x, int y, HWND owner) noexcept = 0;
    // Runs a modal dialog: the system's services run it for the user, scripted ones with the next queued answer's
    // script. Answers the dialog's result, IDCANCEL when it could not run. The base runs none: it reports the
    // dialog and answers IDCANCEL, as services made only for boxes, files and popups must.
    virtual INT_PTR runDialog(const DialogRequest& request, const DialogRunner& run) noexcept;
    // Asks the user to choose among the items (one, or any number with `multiple`): the chosen indexes in
    // ascending order (none chosen is an answer too), or nothing when the query was cancelled. The base shows
    // none: it reports the query and answers nothing.
    virtual std::optional<std::vector<int>> chooseItems(const std::string& title, const std::vector<std::string>& items,
                                                        bool multiple) noexcept;
    // Lets the user edit a text of lines ("\n" between them): the edited text, or nothing when the query was
    // cancelled. The base shows none: it reports the query and answers nothing.
    virtual std::optional<std::string> editText(const std::string& title, const std::string& text) noexcept;
    virtual void showWaitCursor() noexcept = 0;
    virtual void showArrowCursor() noexcept = 0;
};

// Installs the implementation (null restores the default) and answers the one it replaces; the caller keeps it
// alive while it is installed.
NOL_MFC_API IUiServices* setUiServices(IUiServices* services) noexcept;
NOL_MFC_API IUiServices& uiServices() noexcept;

// The process's main window, or null; setMainWindow answers the one it replaces.
NOL_MFC_API HWND setMainWindow(HWND window) noexcept;
NOL_MFC_API HWND mainWindow() noexcept;

// Posts a message to a window: through the window system on Windows; natively through the poster installed (a
// headless window system, a test), else it fails. False when it was not posted.
using MessagePoster = std::function<bool(HWND window, UINT message, WPARAM wParam, LPARAM lParam)>;
NOL_MFC_API MessagePoster setMessagePoster(MessagePoster poster);
NOL_MFC_API bool postMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) noexcept;

// The filter "text|pattern|text|pattern||" as the system's file dialog takes it: each string closed by a NUL and
// the list by an empty string. A filter that lacks the closing "||" is closed all the same; an empty filter gives an
// empty list (the dialog then shows every file).
NOL_MFC_API std::string fileDialogFilterList(std::string_view filter);

// Shows the wait cursor while it lives and the arrow cursor when it goes, on every way out.
class CWaitCursorScope {
public:
    CWaitCursorScope() noexcept { uiServices().showWaitCursor(); }
    ~CWaitCursorScope() { uiServices().showArrowCursor(); }
    CWaitCursorScope(const CWaitCursorScope&) = delete;
    CWaitCursorScope& operator=(const CWaitCursorScope&) = delete;
};

} // namespace Mfc

// A file dialog as the engine asks for it: open or save, default extension, filter, start folder, no parent.
class NOL_MFC_API CFileDialog {
public:
    CFileDialog(BOOL openDialog, const char* defaultExtension = nullptr, const char* fileName = nullptr,
                const char* filter = nullptr);

    void setTitle(std::string title) { m_request.title = std::move(title); }
    void setInitialFolder(std::string folder) { m_request.folder = std::move(folder); }
    // IDOK with a chosen path, else IDCANCEL.
    int DoModal();
    std::string GetPathName() const { return m_path; }

private:
    Mfc::FileDialogRequest m_request;
    std::string m_path;
};
