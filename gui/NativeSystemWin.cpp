/*
 * Implements the system half of the boundary as thin Win32 calls: memory contexts and bitmaps
 * compatible with the screen, pixels, blits and pattern fills, cursors and the pointer, module
 * file names, system metrics, and the start and stop of the common controls and OLE. Most
 * functions pass the system's answer straight back.
 */
#include "gui/NativeSystem.h"

#include <commctrl.h>
#include <ole2.h>

// The Win32 body of the system half of the boundary.
namespace lt::gui::native {

HDC createMemoryDC() {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The screen context is needed only to choose the format, so it is released at once.
    ReleaseDC(nullptr, screen);
    return dc;
}

void deleteDC(HDC dc) {
    if (dc)
        DeleteDC(dc);
}

HBITMAP createBitmap(int width, int height, bool monochrome) {
    if (width <= 0 || height <= 0)
        return nullptr;
    if (monochrome)
        return CreateBitmap(width, height, 1, 1, nullptr);
    HDC screen = GetDC(nullptr);
    // A bitmap compatible with the new memory context would be one-bit, because such a context
    // starts with a one-pixel monochrome bitmap selected, so the screen is used instead.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

HBITMAP loadBitmap(HINSTANCE module, int id) {
    return LoadBitmapA(module, MAKEINTRESOURCEA(id));
}

SBitmapSize bitmapSize(HBITMAP bitmap) {
    BITMAP header{};
    if (!bitmap || GetObjectA(bitmap, sizeof(header), &header) == 0)
        return {};
    return {header.bmWidth, header.bmHeight};
}

HBITMAP selectBitmap(HDC dc, HBITMAP bitmap) {
    return static_cast<HBITMAP>(SelectObject(dc, bitmap));
}

COLORREF getPixel(HDC dc, int x, int y) {
    return GetPixel(dc, x, y);
}

void setPixel(HDC dc, int x, int y, COLORREF color) {
    SetPixel(dc, x, y, color);
}

COLORREF setBkColor(HDC dc, COLORREF color) {
    return SetBkColor(dc, color);
}

COLORREF setTextColor(HDC dc, COLORREF color) {
    return SetTextColor(dc, color);
}

bool bitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD code) {
    return BitBlt(destination, x, y, width, height, source, sourceX, sourceY, code) != FALSE;
}

bool fillSolid(HDC dc, int x, int y, int width, int height, COLORREF color, DWORD code) {
    HBRUSH brush = CreateSolidBrush(color);
    if (!brush)
        return false;
    HGDIOBJ previous = SelectObject(dc, brush);
    const bool done = PatBlt(dc, x, y, width, height, code) != FALSE;
    // The previous brush is selected back in before the solid one is deleted, since a brush
    // selected into a context must not be deleted.
    SelectObject(dc, previous);
    DeleteObject(brush);
    return done;
}

HCURSOR loadSystemCursor(int id) {
    return LoadCursorA(nullptr, MAKEINTRESOURCEA(id));
}

HCURSOR loadCursor(HINSTANCE module, int id) {
    return module ? LoadCursorA(module, MAKEINTRESOURCEA(id)) : nullptr;
}

HCURSOR setCursor(HCURSOR cursor) {
    return SetCursor(cursor);
}

HCURSOR currentCursor() {
    return GetCursor();
}

bool cursorPos(int& x, int& y) {
    POINT p{0, 0};
    const bool done = GetCursorPos(&p) != FALSE;
    // p starts at 0, 0, so a failed call gives 0, 0.
    x = p.x;
    y = p.y;
    return done;
}

void setCursorPos(int x, int y) {
    SetCursorPos(x, y);
}

std::string moduleFileName(HINSTANCE module) {
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    // A path cut at the buffer's end is no path.
    if (length == 0 || length >= MAX_PATH)
        return {};
    return std::string(path, length);
}

int systemMetric(int index) {
    return GetSystemMetrics(index);
}

bool startControlsAndOle() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // S_FALSE, meaning OLE was already started on this thread, also counts as success, and that
    // start too needs its own OleUninitialize.
    return SUCCEEDED(OleInitialize(nullptr));
}

void stopOle() {
    OleUninitialize();
}

} // namespace lt::gui::native
