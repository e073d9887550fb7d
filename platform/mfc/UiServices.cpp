/*
 * Holds the process-wide UI services, main window and message poster, each read with a fallback to
 * the defaults while none is installed. The base class's dialog, choice and edit report the
 * request and answer cancel. postMessage copies the poster under its lock and calls the copy
 * outside it. CFileDialog fills a request from its arguments and asks the installed services.
 */
#include "platform/mfc/UiServices.h"

#include "platform/mfc/Defaults.h"
#include "platform/mfc/Failure.h"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>

namespace Mfc {
namespace {

std::atomic<IUiServices*> installedServices{nullptr};
std::atomic<HWND> theMainWindow{nullptr};
std::mutex posterLock;

// Constructed on first use and only read or replaced while posterLock is held.
MessagePoster& poster() {
    static MessagePoster installed;
    return installed;
}

} // namespace

INT_PTR IUiServices::runDialog(const DialogRequest& request, const DialogRunner&) noexcept {
    // The message is built inside the runReported call, so its string allocations happen there and
    // not directly in the noexcept body.
    runReported("dialog", [&] {
        reportFailure("dialog", "these UI services run no dialog: dialog " + std::to_string(request.templateId) +
                                    " \"" + request.caption + "\" was cancelled");
    });
    return IDCANCEL;
}

std::optional<std::vector<int>> IUiServices::chooseItems(const std::string& title, const std::vector<std::string>&,
                                                         bool) noexcept {
    runReported("list choice", [&] {
        reportFailure("list choice", "these UI services show no list choice: \"" + title + "\" was cancelled");
    });
    return std::nullopt;
}

std::optional<std::string> IUiServices::editText(const std::string& title, const std::string&) noexcept {
    runReported("text edit", [&] {
        reportFailure("text edit", "these UI services show no text edit: \"" + title + "\" was cancelled");
    });
    return std::nullopt;
}

IUiServices* setUiServices(IUiServices* services) noexcept {
    return installedServices.exchange(services);
}

IUiServices& uiServices() noexcept {
    IUiServices* services = installedServices.load();
    return services ? *services : Defaults::uiServices();
}

HWND setMainWindow(HWND window) noexcept {
    return theMainWindow.exchange(window);
}

HWND mainWindow() noexcept {
    return theMainWindow.load();
}

MessagePoster setMessagePoster(MessagePoster next) {
    std::lock_guard<std::mutex> guard(posterLock);
    return std::exchange(poster(), std::move(next));
}

bool postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    MessagePoster current;
    // Copying the poster can allocate and the lock can fail; either way nothing was posted, so the
    // answer is false.
    try {
        std::lock_guard<std::mutex> guard(posterLock);
        current = poster();
    } catch (...) {
        return false;
    }
    if (!current)
        return Defaults::postMessage(window, message, wParam, lParam);
    bool posted = false;
    // Called outside the lock, so a poster that posts again or replaces the poster does not block
    // on posterLock; if it throws, posted stays false.
    runReported("message poster", [&] { posted = current(window, message, wParam, lParam); });
    return posted;
}

std::string fileDialogFilterList(std::string_view filter) {
    if (filter.empty())
        return {};
    // A filter of a single "|" becomes one NUL, and the size test below adds one more to close the
    // list.
    std::string list(filter);
    for (char& c : list)
        if (c == '|')
            c = '\0';
    // Every string closed, and the list closed by an empty one: "a|b||" already ends so, "a|b" gains both NULs.
    while (list.size() < 2 || list[list.size() - 1] != '\0' || list[list.size() - 2] != '\0')
        list += '\0';
    return list;
}

} // namespace Mfc

// Null arguments become empty strings, so the request never holds a null.
CFileDialog::CFileDialog(BOOL openDialog, const char* defaultExtension, const char* fileName, const char* filter) {
    m_request.open = openDialog != FALSE;
    m_request.defaultExtension = defaultExtension ? defaultExtension : "";
    m_request.initialName = fileName ? fileName : "";
    m_request.filter = filter ? filter : "";
}

int CFileDialog::DoModal() {
    std::optional<std::string> chosen = Mfc::uiServices().fileDialog(m_request);
    // m_path changes only when a path is chosen; a cancel leaves an earlier path in place.
    if (!chosen)
        return IDCANCEL;
    m_path = std::move(*chosen);
    return IDOK;
}
