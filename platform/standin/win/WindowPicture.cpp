/*
 * Captures a window's client area and its visible descendants into a 32-bit pixel array by asking
 * each window to paint itself, not by reading the screen. pictureOfWindow makes a top-down DIB
 * canvas the size of the client area and calls printTree. printTree renders each window with
 * WM_PRINTCLIENT on a temporary canvas of its own and copies onto the shared canvas only the part
 * inside its ancestors' clip, then recurses into visible children bottom to top. Positions are
 * screen coordinates offset by the top window's client origin.
 */
#include "platform/standin/win/WindowPicture.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Standin {
namespace {

// A 32-bit top-down DIB section on a memory context.
struct SCanvas {
    SCanvas(HDC screen, int width, int height) : width(width), height(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes rows top-down, so bits start with the top row; at 32 bpp rows
        // have no padding.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc = CreateCompatibleDC(screen);
        bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        // previous is restored in the destructor so the bitmap is no longer selected when it is
        // deleted.
        if (dc && bitmap)
            previous = SelectObject(dc, bitmap);
    }
    ~SCanvas() {
        if (previous)
            SelectObject(dc, previous);
        if (bitmap)
            DeleteObject(bitmap);
        if (dc)
            DeleteDC(dc);
    }
    SCanvas(const SCanvas&) = delete;
    SCanvas& operator=(const SCanvas&) = delete;

    bool ready() const { return dc && bitmap && bits; }

    int width;
    int height;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    void* bits = nullptr;
};

// The window's client area on the canvas of the top window: its rectangle, and the part its ancestors let show.
void printTree(HWND window, const POINT& origin, const RECT& clip, SCanvas& target) {
    RECT client{};
    GetClientRect(window, &client);
    POINT at{0, 0};
    ClientToScreen(window, &at);
    const int left = at.x - origin.x;
    const int top = at.y - origin.y;
    // The client rectangle in canvas coordinates: a client origin at screen (130, 220) under an
    // origin of (100, 200) gives left 30, top 20.
    RECT area{left, top, left + client.right, top + client.bottom};
    RECT visible{};
    // A zero-size or fully clipped window leaves visible empty, so none of its children draw
    // either.
    if (client.right > 0 && client.bottom > 0 && IntersectRect(&visible, &area, &clip)) {
        SCanvas own(target.dc, client.right, client.bottom);
        if (own.ready()) {
            // What the window leaves unpainted shows its class's background, or the window colour.
            const HBRUSH background = reinterpret_cast<HBRUSH>(GetClassLongPtrA(window, GCLP_HBRBACKGROUND));
            FillRect(own.dc, &client, background ? background : GetSysColorBrush(COLOR_WINDOW));
            // Windows that ignore WM_PRINTCLIENT leave the background fill.
            SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(own.dc), PRF_CLIENT | PRF_ERASEBKGND);
            GdiFlush();
            // Subtracting left and top turns visible back into the window's own client
            // coordinates.
            BitBlt(target.dc, visible.left, visible.top, visible.right - visible.left, visible.bottom - visible.top,
                   own.dc, visible.left - left, visible.top - top, SRCCOPY);
        }
    }
    // Children in their stacking order from the bottom, so that the top one is drawn last.
    std::vector<HWND> children;
    // GW_CHILD yields the topmost child and GW_HWNDNEXT steps downward, hence the reversal.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (GetWindowLongA(*child, GWL_STYLE) & WS_VISIBLE)
            printTree(*child, origin, visible, target);
}

} // namespace

bool pictureOfWindow(HWND window, SBitmap& picture, std::string& error) {
    RECT client{};
    if (!IsWindow(window) || !GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0) {
        error = "the window has no client area";
        return false;
    }
    const HDC screen = GetDC(nullptr);
    bool made = false;
    {
        SCanvas canvas(screen, client.right, client.bottom);
        if (canvas.ready()) {
            POINT origin{0, 0};
            ClientToScreen(window, &origin);
            // The top window's clip is its client rectangle, which matches canvas coordinates
            // since its area starts at 0, 0.
            printTree(window, origin, client, canvas);
            GdiFlush();
            picture.width = canvas.width;
            picture.height = canvas.height;
            picture.pixels.resize(static_cast<std::size_t>(canvas.width) * canvas.height);
            // Four bytes a pixel without row padding: 400 x 600 copies 960000 bytes.
            std::memcpy(picture.pixels.data(), canvas.bits, picture.pixels.size() * 4);
            for (std::uint32_t& pixel : picture.pixels)
                pixel &= 0xFFFFFF;
            made = true;
        }
    }
    ReleaseDC(nullptr, screen);
    if (!made)
        error = "no memory picture of " + std::to_string(client.right) + " x " + std::to_string(client.bottom);
    return made;
}

} // namespace Standin
