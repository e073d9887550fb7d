/*
 * Keeps every native object of the headless build in one table behind one mutex: each create call
 * adds a description and answers its key cast to the handle type, and each reader, setter or blit
 * looks the handle up and checks which kind of object it holds. The table also holds what a test
 * registers (bitmap and cursor resources, module file names, system metrics) and the state of the
 * pointer, the shown cursor and the count of OLE starts. Functions whose names end in Locked
 * expect the caller to hold the table's mutex; the others take it themselves.
 */
#include "gui/HeadlessSystem.h"
#include "gui/NativeGraphics.h"
#include "gui/NativeSystem.h"

#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <variant>
#include <vector>

// The headless body: a native object is a description in a table, its handle a number that is never handed out
// twice, so a deleted handle stays dead for good and a test can tell. Bitmaps keep their pixels; memory contexts
// their selected bitmap and the two colours blits map by.
namespace lt::gui::native {
namespace {

// Pixels are stored row by row, width times height of them; a one-bit bitmap holds only 0 and
// 0xFFFFFF.
struct SBitmap {
    int width = 0;
    int height = 0;
    bool monochrome = false;
    std::vector<COLORREF> pixels;
};

// The background starts white and the text colour black, and both are used only when a blit
// crosses between one-bit and colour bitmaps.
struct SMemoryDC {
    HBITMAP bitmap = nullptr;
    COLORREF background = 0xFFFFFF;
    COLORREF text = 0;
};

struct SCursor {};

using SObject = std::variant<SFontDesc, SPenDesc, SBrushDesc, SBitmap, SMemoryDC, SCursor>;

// lastId only grows, so a key taken out of objects is never issued again.
struct STable {
    std::mutex lock;
    std::map<std::uintptr_t, SObject> objects;
    std::uintptr_t lastId = 0;

    // loadBitmap copies an entry of bitmapResources into a new object on each call, so two loads
    // of one resource give two handles whose pixels change independently.
    std::map<std::pair<HINSTANCE, int>, SBitmap> bitmapResources;
    std::set<std::pair<HINSTANCE, int>> cursorResources;
    // Cursors are shared, as the system's are: one handle for each system id and each resource.
    std::map<std::pair<HINSTANCE, int>, HCURSOR> cursors;
    // A metric that was never set answers 0; only the two scroll bar sizes start at 17.
    std::map<HINSTANCE, std::string> moduleFiles;
    std::map<int, int> metrics{{SM_CXVSCROLL, 17}, {SM_CYHSCROLL, 17}};
    HCURSOR shownCursor = nullptr;
    int pointerX = 0;
    int pointerY = 0;
    // The number of starts not yet matched by a stop, never below zero.
    int oleStarts = 0;
};

// Built on first use; every function reaches the table through here.
STable& table() {
    static STable instance;
    return instance;
}

// Ids step by 16 and start above the first page, so no handle reads as null or as a small integer.
std::uintptr_t addLocked(STable& t, const SObject& object) {
    // The first id is 0x10010, the next 0x10020, and so on.
    t.lastId += 16;
    const std::uintptr_t id = 0x10000 + t.lastId;
    t.objects.emplace(id, object);
    return id;
}

std::uintptr_t add(const SObject& object) {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    return addLocked(t, object);
}

template <class T, class H>
T* findLocked(STable& t, H handle) {
    // A handle that is live but holds another kind of object also gives null, so a pen passed
    // where a font is wanted reads as absent.
    const auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == t.objects.end() ? nullptr : std::get_if<T>(&it->second);
}

// The bitmap selected into a memory context, or null.
SBitmap* selectedLocked(STable& t, HDC dc) {
    const SMemoryDC* context = findLocked<SMemoryDC>(t, dc);
    return context ? findLocked<SBitmap>(t, context->bitmap) : nullptr;
}

// White when the channel sum reaches 383, half of the largest sum 765 rounded up: 0x808080 sums to
// 384 and becomes white, 0x7F7F7F sums to 381 and becomes black.
COLORREF nearestOfBlackAndWhite(COLORREF color) {
    const unsigned sum = (color & 0xFF) + (color >> 8 & 0xFF) + (color >> 16 & 0xFF);
    return sum >= 383 ? 0xFFFFFF : 0;
}

// The ternary raster code on each bit: bit (pattern << 2 | source << 1 | destination) of the code's third byte is
// the result.
COLORREF applyRasterCode(DWORD code, COLORREF pattern, COLORREF source, COLORREF destination) {
    // Example: a code whose third byte is 0xCC sets bits 2, 3, 6 and 7; each of those indices has
    // the source bit set, and together they cover every pattern and destination combination, so
    // the result is the source.
    const std::uint32_t table = code >> 16 & 0xFF;
    std::uint32_t result = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!(table >> i & 1))
            continue;
        result |=
            ((i & 4) ? pattern : ~pattern) & ((i & 2) ? source : ~source) & ((i & 1) ? destination : ~destination);
    }
    // The complements set the top byte, so it is cleared to keep a plain RGB value.
    return result & 0xFFFFFF;
}

bool inside(const SBitmap& bitmap, int x, int y) {
    return x >= 0 && y >= 0 && x < bitmap.width && y < bitmap.height;
}

COLORREF& pixelAt(SBitmap& bitmap, int x, int y) {
    return bitmap
        .pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width) + static_cast<std::size_t>(x)];
}

// False for a missing handle or one of another kind; desc is written only on success.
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

HBRUSH createPatternBrush(HBITMAP bitmap) {
    if (!bitmap)
        return nullptr;
    return reinterpret_cast<HBRUSH>(add(SBrushDesc{BS_PATTERN, 0, 0, bitmap}));
}

HBRUSH nullBrush() {
    // Added to the table on the first call only; every later call answers that same handle.
    static const HBRUSH stock = reinterpret_cast<HBRUSH>(add(SBrushDesc{BS_NULL, 0, 0}));
    return stock;
}

void deleteObject(HGDIOBJ object) {
    // nullBrush is called before the lock is taken because its first call adds to the table, which
    // locks the same non-recursive mutex. Any kind of object is erased, including bitmaps,
    // contexts and cursors.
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

HDC createMemoryDC() {
    return reinterpret_cast<HDC>(add(SMemoryDC{}));
}

void deleteDC(HDC dc) {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    // Only a memory context is erased; a handle of another kind passed here stays live.
    if (findLocked<SMemoryDC>(t, dc))
        t.objects.erase(reinterpret_cast<std::uintptr_t>(dc));
}

HBITMAP createBitmap(int width, int height, bool monochrome) {
    // The product is taken in long long so that sizes such as 65536 by 65536 cannot overflow int;
    // more than 2^28 pixels is refused.
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > (1LL << 28))
        return nullptr;
    // Every pixel starts at 0.
    SBitmap bitmap{width, height, monochrome,
                   std::vector<COLORREF>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0)};
    return reinterpret_cast<HBITMAP>(add(std::move(bitmap)));
}

HBITMAP loadBitmap(HINSTANCE module, int id) {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    const auto it = t.bitmapResources.find({module, id});
    if (it == t.bitmapResources.end())
        return nullptr;
    return reinterpret_cast<HBITMAP>(addLocked(t, it->second));
}

SBitmapSize bitmapSize(HBITMAP bitmap) {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    const SBitmap* b = findLocked<SBitmap>(t, bitmap);
    return b ? SBitmapSize{b->width, b->height} : SBitmapSize{};
}

HBITMAP selectBitmap(HDC dc, HBITMAP bitmap) {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    SMemoryDC* context = findLocked<SMemoryDC>(t, dc);
    if (!context || !findLocked<SBitmap>(t, bitmap))
        return nullptr;
    // A context starts with no bitmap, so its first selection answers null. A handle that is not a
    // memory context, or a bitmap that is not live, also gives null and changes nothing.
    return std::exchange(context->bitmap, bitmap);
}

COLORREF getPixel(HDC dc, int x, int y) {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    SBitmap* bitmap = selectedLocked(t, dc);
    if (!bitmap || !inside(*bitmap, x, y))
        return CLR_INVALID;
    return pixelAt(*bitmap, x, y);
}

void setPixel(HDC dc, int x, int y, COLORREF color) {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    SBitmap* bitmap = selectedLocked(t, dc);
    if (!bitmap || !inside(*bitmap, x, y))
        return;
    // The top byte is cleared so that a CLR_INVALID or palette-flagged value cannot be stored as a
    // pixel.
    color &= 0xFFFFFF;
    pixelAt(*bitmap, x, y) = bitmap->monochrome ? nearestOfBlackAndWhite(color) : color;
}

COLORREF setBkColor(HDC dc, COLORREF color) {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    SMemoryDC* context = findLocked<SMemoryDC>(t, dc);
    return context ? std::exchange(context->background, color & 0xFFFFFF) : CLR_INVALID;
}

COLORREF setTextColor(HDC dc, COLORREF color) {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    SMemoryDC* context = findLocked<SMemoryDC>(t, dc);
    return context ? std::exchange(context->text, color & 0xFFFFFF) : CLR_INVALID;
}

bool bitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD code) {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    const SMemoryDC* to = findLocked<SMemoryDC>(t, destination);
    // Both handles must be memory contexts with a live bitmap selected; otherwise nothing is
    // drawn.
    const SMemoryDC* from = findLocked<SMemoryDC>(t, source);
    SBitmap* target = selectedLocked(t, destination);
    SBitmap* origin = selectedLocked(t, source);
    if (!to || !from || !target || !origin)
        return false;
    // Copied first, so a blit within one bitmap reads the pixels as they were.
    const SBitmap read = *origin;
    // Pixels outside either bitmap are skipped one by one, so a partly clipped blit still answers
    // true. A width or height that is not positive draws nothing and also answers true.
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const int sx = sourceX + column, sy = sourceY + row, dx = x + column, dy = y + row;
            if (!inside(read, sx, sy) || !inside(*target, dx, dy))
                continue;
            COLORREF s = read.pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(read.width) +
                                     static_cast<std::size_t>(sx)];
            // Colour to one bit compares with the source context's background colour. One bit to
            // colour reads a nonzero (white) pixel as the destination's background colour and
            // black as its text colour.
            if (target->monochrome && !read.monochrome)
                s = s == from->background ? 0xFFFFFF : 0;
            else if (!target->monochrome && read.monochrome)
                s = s ? to->background : to->text;
            COLORREF& d = pixelAt(*target, dx, dy);
            // A blit has no brush, so the pattern term is 0.
            d = applyRasterCode(code, 0, s, d);
        }
    }
    return true;
}

bool fillSolid(HDC dc, int x, int y, int width, int height, COLORREF color, DWORD code) {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    SBitmap* bitmap = selectedLocked(t, dc);
    if (!bitmap)
        return false;
    color &= 0xFFFFFF;
    // The fill colour is the pattern term and the source term is 0; clipping works as in bitBlt.
    const COLORREF pattern = bitmap->monochrome ? nearestOfBlackAndWhite(color) : color;
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            if (!inside(*bitmap, column, row))
                continue;
            COLORREF& d = pixelAt(*bitmap, column, row);
            d = applyRasterCode(code, pattern, 0, d);
        }
    }
    return true;
}

namespace {

// The system cursors there are, by IDC_ number.
constexpr int systemCursorIds[] = {32512, 32513, 32514, 32515, 32516, 32640, 32641, 32642,
                                   32643, 32644, 32645, 32646, 32648, 32649, 32650, 32651};

// operator[] adds a null entry on the first request; the cursor object is made then and shared by
// every later load of the same key.
HCURSOR sharedCursorLocked(STable& t, HINSTANCE module, int id) {
    HCURSOR& cursor = t.cursors[{module, id}];
    if (!cursor)
        cursor = reinterpret_cast<HCURSOR>(addLocked(t, SCursor{}));
    return cursor;
}

} // namespace

HCURSOR loadSystemCursor(int id) {
    bool known = false;
    // Checked before the lock is taken, because it reads only the constant list.
    for (const int systemId : systemCursorIds)
        known = known || systemId == id;
    if (!known)
        return nullptr;
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    // System cursors are keyed under a null module, which loadCursor never uses because it refuses
    // a null module.
    return sharedCursorLocked(t, nullptr, id);
}

HCURSOR loadCursor(HINSTANCE module, int id) {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    // A cursor loads only after registerCursorResource has named that module and id.
    if (!module || !t.cursorResources.count({module, id}))
        return nullptr;
    return sharedCursorLocked(t, module, id);
}

HCURSOR setCursor(HCURSOR cursor) {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    return std::exchange(t.shownCursor, cursor);
}

HCURSOR currentCursor() {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.shownCursor;
}

bool cursorPos(int& x, int& y) {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    x = t.pointerX;
    y = t.pointerY;
    // The headless pointer is always known, so the call always succeeds.
    return true;
}

void setCursorPos(int x, int y) {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.pointerX = x;
    t.pointerY = y;
}

std::string moduleFileName(HINSTANCE module) {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    const auto it = t.moduleFiles.find(module);
    return it == t.moduleFiles.end() ? std::string() : it->second;
}

int systemMetric(int index) {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    const auto it = t.metrics.find(index);
    return it == t.metrics.end() ? 0 : it->second;
}

bool startControlsAndOle() {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    // Always true, so every call here must be matched by a stopOle.
    ++t.oleStarts;
    return true;
}

void stopOle() {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    if (t.oleStarts > 0)
        --t.oleStarts;
}

namespace headless {

void registerBitmapResource(HINSTANCE module, int id, int width, int height, const std::vector<COLORREF>& pixels) {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    SBitmap bitmap{width, height, false, pixels};
    // Pads with zeros or cuts the given pixels to width times height, with a negative dimension
    // counted as 0, so that pixelAt stays inside the vector.
    bitmap.pixels.resize(static_cast<std::size_t>(width > 0 ? width : 0) *
                         static_cast<std::size_t>(height > 0 ? height : 0));
    t.bitmapResources[{module, id}] = std::move(bitmap);
}

void registerCursorResource(HINSTANCE module, int id) {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.cursorResources.insert({module, id});
}

void registerModuleFileName(HINSTANCE module, const std::string& path) {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.moduleFiles[module] = path;
}

void setSystemMetric(int index, int value) {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    t.metrics[index] = value;
}

int oleStarts() {
    STable& t = table();
    std::lock_guard<std::mutex> guard(t.lock);
    return t.oleStarts;
}

} // namespace headless

} // namespace lt::gui::native
