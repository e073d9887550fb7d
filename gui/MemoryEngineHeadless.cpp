#include "gui/NativeWindow.h"
#include "gui/Pixmap.h"
#include "gui/RecordingPaintEngine.h"

namespace lt::gui {

// Headless pixmaps record their drawing and keep the pixels of what the masks and fills rely on.
std::shared_ptr<IPaintEngine> makeMemoryEngine(HDC dc) {
    return std::make_shared<CRecordingPaintEngine>(dc);
}

} // namespace lt::gui

namespace lt::gui::native {

// A window's drawing is recorded; no pixels are kept for it.
std::unique_ptr<IPaintEngine> makeWindowEngine(HDC dc) {
    return dc != nullptr ? std::make_unique<CRecordingPaintEngine>() : nullptr;
}

} // namespace lt::gui::native
