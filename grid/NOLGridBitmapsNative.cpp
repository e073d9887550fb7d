/*
 * Decodes the .bmp files embedded at configure time into rows of colour references and registers
 * each decodable one as a bitmap resource of the GUI's resource module on the headless system.
 * registerGridBitmaps walks embeddedBitmaps once and hands each file to decode, which checks the
 * header and converts the pixels using readLE for the little-endian header fields. A file that
 * decode refuses is skipped and is not counted.
 */
#include "grid/NOLGridBitmaps.h"

#include "gui/Application.h"
#include "gui/HeadlessSystem.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace NOL::GRIDCTRL {

namespace {

// One embedded file: the resource id it is registered under and its raw bytes with their length.
struct SEmbeddedBitmap {
    int id;
    const unsigned char* data;
    std::size_t size;
};

// The .bmp files, embedded at configure time: NOLGridBitmapData.inc defines embeddedBitmaps.
#include "NOLGridBitmapData.inc"

// Reads a little-endian unsigned number of the given byte count (callers pass 2 or 4), taking the
// last byte first so that it ends up most significant; the bytes 0x36 0x00 0x00 0x00 give 54.
std::uint32_t readLE(const unsigned char* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | p[i];
    return value;
}

// The pixels of an uncompressed 24- or 32-bit Windows bitmap file as colour references, row by row from the top;
// false for any other file.
bool decode(const SEmbeddedBitmap& file, int& width, int& height, std::vector<COLORREF>& pixels) {
    const unsigned char* d = file.data;
    // 54 bytes hold the file header and the info header with every field read below, so the check
    // keeps those reads inside the data.
    if (file.size < 54 || d[0] != 'B' || d[1] != 'M')
        return false;
    const std::uint32_t offset = readLE(d + 10, 4);
    width = static_cast<std::int32_t>(readLE(d + 18, 4));
    // A positive height means the rows are stored bottom-up and a negative one top-down; zero is
    // refused below.
    const std::int32_t rawHeight = static_cast<std::int32_t>(readLE(d + 22, 4));
    const int bits = static_cast<int>(readLE(d + 28, 2));
    const std::uint32_t compression = readLE(d + 30, 4);
    if (width <= 0 || rawHeight == 0 || (bits != 24 && bits != 32) || compression != 0)
        return false;
    const bool bottomUp = rawHeight > 0;
    height = bottomUp ? rawHeight : -rawHeight;
    // Each stored row is padded to a multiple of 4 bytes: a 3-pixel 24-bit row has 9 bytes of
    // pixels and a stride of 12.
    const std::size_t stride = (static_cast<std::size_t>(width) * (bits / 8) + 3) & ~static_cast<std::size_t>(3);
    // The whole pixel array must lie inside the file before any row is read.
    if (offset + stride * static_cast<std::size_t>(height) > file.size)
        return false;
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        // For a bottom-up file the first output row comes from the last stored row, so the pixels
        // always run from the top.
        const unsigned char* row = d + offset + stride * static_cast<std::size_t>(bottomUp ? height - 1 - y : y);
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = row + static_cast<std::size_t>(x) * (bits / 8);
            // Stored pixels are blue, green, red, plus an unused fourth byte at 32 bits. The
            // colour reference puts red in the low byte, so blue 0x10, green 0x20, red 0x30
            // becomes 0x102030.
            pixels[static_cast<std::size_t>(y) * width + x] = static_cast<COLORREF>(p[2] | p[1] << 8 | p[0] << 16);
        }
    }
    return true;
}

} // namespace

int registerGridBitmaps() {
    const HINSTANCE module = lt::gui::CApplication::getResourceInstance();
    int registered = 0;
    for (const SEmbeddedBitmap& file : embeddedBitmaps) {
        int width = 0;
        int height = 0;
        std::vector<COLORREF> pixels;
        if (!decode(file, width, height, pixels))
            continue;
        // Registered under the file's own id with the decoded size, in the module the GUI loads
        // resources from.
        lt::gui::native::headless::registerBitmapResource(module, file.id, width, height, pixels);
        ++registered;
    }
    return registered;
}

} // namespace NOL::GRIDCTRL
