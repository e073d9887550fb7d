#include "gui/NativeWindow.h"
#include "gui/Pixmap.h"
#include "gui/RecordingPaintEngine.h"

#include <map>
#include <mutex>

namespace lt::gui {
namespace {

// The live pixmaps' engines by their memory context, for a widget that prints into one.
struct SMemoryEngines {
    std::mutex lock;
    std::map<HDC, std::weak_ptr<IPaintEngine>> byContext;
};

SMemoryEngines& memoryEngines() {
    static SMemoryEngines engines;
    return engines;
}

} // namespace

// Headless pixmaps record their drawing and keep the pixels of what the masks and fills rely on.
std::shared_ptr<IPaintEngine> makeMemoryEngine(HDC dc) {
    auto engine = std::make_shared<CRecordingPaintEngine>(dc);
    SMemoryEngines& engines = memoryEngines();
    std::lock_guard<std::mutex> guard(engines.lock);
    engines.byContext[dc] = engine;
    return engine;
}

} // namespace lt::gui

namespace lt::gui::native {

// A window's drawing is recorded; no pixels are kept for it.
std::unique_ptr<IPaintEngine> makeWindowEngine(HDC dc) {
    return dc != nullptr ? std::make_unique<CRecordingPaintEngine>() : nullptr;
}

std::shared_ptr<IPaintEngine> printEngine(HDC dc) {
    if (dc == nullptr)
        return nullptr;
    SMemoryEngines& engines = memoryEngines();
    std::lock_guard<std::mutex> guard(engines.lock);
    const auto found = engines.byContext.find(dc);
    if (found != engines.byContext.end()) {
        if (std::shared_ptr<IPaintEngine> engine = found->second.lock())
            return engine;
        engines.byContext.erase(found);
    }
    return std::make_shared<CRecordingPaintEngine>();
}

} // namespace lt::gui::native
