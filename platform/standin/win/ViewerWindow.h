#pragma once

// Windows only. The host's viewer window: a window of its own beside the frame (owned by it), which the host hands to
// the engine by constructing the engine's exported view wrapper over it. The window's show, size, focus and
// activation reach the wrapper as a host's view passes them on; the host reads what the engine put in the window (the
// tab window and its strip) from the windows, as any host would. Deleting the viewer deletes the wrapper first, which
// ends the engine, and then the window.

#include <memory>
#include <string>
#include <vector>

struct HWND__;
struct IDispatch;

namespace Standin {

class CViewerWindow {
public:
    // The size of the window's client area when a script gives none.
    static constexpr int kDefaultWidth = 400;
    static constexpr int kDefaultHeight = 600;

    // Makes the window (hidden), wraps it with the engine's viewer, gives it its client size and shows it. Null, with
    // why, when the window cannot be made.
    static std::unique_ptr<CViewerWindow> open(IDispatch* host, HWND__* frame, int width, int height, std::string& why);
    ~CViewerWindow();
    CViewerWindow(const CViewerWindow&) = delete;
    CViewerWindow& operator=(const CViewerWindow&) = delete;

    HWND__* window() const;
    // The engine's tab window: the window in the viewer that holds a tab strip; null when there is none.
    HWND__* tabWindow() const;
    // The names on the tab strip, in order, as the tab control answers them.
    std::vector<std::string> tabNames() const;
    bool tabWindowVisible() const;

private:
    struct SParts;
    explicit CViewerWindow(std::unique_ptr<SParts> parts);

    std::unique_ptr<SParts> m_parts;
};

} // namespace Standin
