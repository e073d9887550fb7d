#include "gui/NativeGraphics.h"

#include <map>
#include <mutex>
#include <variant>

// The headless body: a native object is a description in a table, its handle a number that is never handed out
// twice, so a deleted handle stays dead for good and a test can tell.
namespace lt::gui::native {
namespace {

using SObject = std::variant<SFontDesc, SPenDesc, SBrushDesc>;

struct STable {
    std::mutex lock;
    std::map<std::uintptr_t, SObject> objects;
    std::uintptr_t lastId = 0;
};

STable& table() {
    static STable instance;
    return instance;
}

// Ids step by 16 and start above the first page, so no handle reads as null or as a small integer.
std::uintptr_t add(const SObject& object) {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.lastId += 16;
    const std::uintptr_t id = 0x10000 + t.lastId;
    t.objects.emplace(id, object);
    return id;
}

template <class Desc, class H>
bool describe(H handle, Desc& desc) {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    const auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == t.objects.end() || !std::holds_alternative<Desc>(it->second))
        return false;
    desc = std::get<Desc>(it->second);
    return true;
}

// The screen of the headless build: 96 pixels per inch, the ANSI character set.
constexpr SScreenFontInfo headlessScreen{96, ANSI_CHARSET};

} // namespace

SScreenFontInfo screenFontInfo() {
    return headlessScreen;
}

HFONT createFont(const SFontDesc& desc) {
    return reinterpret_cast<HFONT>(add(desc));
}

HPEN createPen(const SPenDesc& desc) {
    return reinterpret_cast<HPEN>(add(desc));
}

HBRUSH createSolidBrush(COLORREF color) {
    return reinterpret_cast<HBRUSH>(add(SBrushDesc{BS_SOLID, color, 0}));
}

HBRUSH createHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    return reinterpret_cast<HBRUSH>(add(SBrushDesc{BS_HATCHED, color, hatch}));
}

HBRUSH nullBrush() {
    static const HBRUSH stock = reinterpret_cast<HBRUSH>(add(SBrushDesc{BS_NULL, 0, 0}));
    return stock;
}

void deleteObject(HGDIOBJ object) {
    if (!object || object == nullBrush())
        return;
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.objects.erase(reinterpret_cast<std::uintptr_t>(object));
}

bool isLiveObject(HGDIOBJ object) {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.objects.count(reinterpret_cast<std::uintptr_t>(object)) != 0;
}

bool describeFont(HFONT font, SFontDesc& desc) {
    return describe(font, desc);
}
bool describePen(HPEN pen, SPenDesc& desc) {
    return describe(pen, desc);
}
bool describeBrush(HBRUSH brush, SBrushDesc& desc) {
    return describe(brush, desc);
}

} // namespace lt::gui::native
