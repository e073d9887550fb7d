/*
 * Converts between an in-memory picture of 0x00RRGGBB pixels, stored top row first, and an
 * uncompressed 32-bit BMP file. The little-endian helpers put16/put32 build the 54-byte header,
 * and get16/get32 parse it. writeBitmap emits that header, then the pixel rows from the bottom up.
 * readBitmap accepts either row order and normalises it to top row first. Both functions report
 * failure as text in `error` and return false; a failed read leaves the caller's picture
 * untouched.
 */
#include "platform/standin/Bitmap.h"

#include "platform/host/Utf8Path.h"

#include <algorithm>
#include <fstream>

namespace Standin {
namespace {

// The BMP file header and the 40-byte information header together put 54 bytes before the pixels.
constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;

// Appends the low 16 bits, least significant byte first, and ignores any higher bits.
void put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Builds the value from the highest byte down, so bytes 36 00 00 00 give 0x36 = 54. readBitmap
// first ensures the input holds 54 bytes, so every offset it reads here fits.
std::uint32_t get32(const std::string& in, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(in[at + i]);
    return value;
}

std::uint32_t get16(const std::string& in, std::size_t at) {
    return static_cast<unsigned char>(in[at]) | (static_cast<unsigned char>(in[at + 1]) << 8);
}

} // namespace

// On an empty picture all_of returns true without evaluating front().
bool SBitmap::singleColour() const {
    return std::all_of(pixels.begin(), pixels.end(), [&](std::uint32_t pixel) { return pixel == pixels.front(); });
}

bool writeBitmap(const std::string& file, const SBitmap& picture, std::string& error) {
    // The product is taken in size_t, so a 3x2 picture must hold exactly 6 pixels.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
        error = "the picture is empty or its pixels do not fill it";
        return false;
    }
    // Four bytes per pixel: a 3x2 picture gives 24 image bytes and a file size of 54 + 24 = 78.
    const std::uint32_t imageBytes = static_cast<std::uint32_t>(picture.pixels.size() * 4);
    std::string out;
    out.reserve(kFileHeader + kInfoHeader);
    out += "BM";
    put32(out, static_cast<std::uint32_t>(kFileHeader + kInfoHeader) + imageBytes);
    put32(out, 0);
    // Offset from the start of the file to the pixels, directly after both headers.
    put32(out, kFileHeader + kInfoHeader);
    put32(out, kInfoHeader);
    put32(out, static_cast<std::uint32_t>(picture.width));
    put32(out, static_cast<std::uint32_t>(picture.height)); // positive: bottom-up
    put16(out, 1);                                          // planes
    put16(out, 32);                                         // bits per pixel
    put32(out, 0);                                          // no compression
    put32(out, imageBytes);
    put32(out, 2835); // 72 dpi
    put32(out, 2835);
    // No palette colours and no important colours, as a 32-bit picture needs none.
    put32(out, 0);
    put32(out, 0);
    // The pixels little-endian, the bottom row first.
    const std::size_t header = out.size();
    // Sizes the string once so the pixels can be written through a raw pointer without
    // reallocation.
    out.resize(header + imageBytes);
    unsigned char* at = reinterpret_cast<unsigned char*>(out.data()) + header;
    // Walking y from the last row down stores the picture's bottom row first, matching the
    // positive height in the header.
    for (int y = picture.height - 1; y >= 0; --y) {
        const std::uint32_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
        for (int x = 0; x < picture.width; ++x) {
            // Writes blue, green, red, then a zero byte, so the top byte of every pixel is
            // dropped.
            const std::uint32_t pixel = row[x];
            *at++ = static_cast<unsigned char>(pixel & 0xFF);
            *at++ = static_cast<unsigned char>((pixel >> 8) & 0xFF);
            *at++ = static_cast<unsigned char>((pixel >> 16) & 0xFF);
            *at++ = 0;
        }
    }
    // trunc replaces any existing file.
    std::ofstream stream(NProjectTools::utf8ToPath(file), std::ios::binary | std::ios::trunc);
    stream.write(out.data(), static_cast<std::streamsize>(out.size()));
    stream.close();
    // close flushes the data, so checking the stream afterwards catches a failed open, write or
    // flush in one test.
    if (!stream) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

bool readBitmap(const std::string& file, SBitmap& picture, std::string& error) {
    // Opening at the end makes tellg the file size; max turns tellg's -1 on failure into an empty
    // read.
    std::ifstream stream(NProjectTools::utf8ToPath(file), std::ios::binary | std::ios::ate);
    if (!stream) {
        error = "cannot read " + file;
        return false;
    }
    std::string in(static_cast<std::size_t>(std::max<std::streamoff>(0, stream.tellg())), '\0');
    stream.seekg(0);
    stream.read(in.data(), static_cast<std::streamsize>(in.size()));
    // Both headers must be present before any header field is read at fixed offsets.
    if (in.size() < kFileHeader + kInfoHeader || in.compare(0, 2, "BM") != 0) {
        error = file + " is not a BMP file";
        return false;
    }
    // Offsets 10, 18, 22, 28 and 30 hold the pixel offset, width, height, bits per pixel and
    // compression.
    const std::uint32_t offset = get32(in, 10);
    const std::int32_t width = static_cast<std::int32_t>(get32(in, 18));
    const std::int32_t height = static_cast<std::int32_t>(get32(in, 22));
    // A negative height marks top-down rows, so both signs are bounded by 100000.
    if (get16(in, 28) != 32 || get32(in, 30) != 0 || width <= 0 || height == 0 || width > 100000 || height > 100000 ||
        height < -100000) {
        error = file + " is not an uncompressed 32-bit picture";
        return false;
    }
    const int rows = height < 0 ? -height : height;
    const std::size_t bytes = static_cast<std::size_t>(width) * rows * 4;
    // Testing the offset first keeps in.size() - offset from wrapping below zero.
    if (offset > in.size() || in.size() - offset < bytes) {
        error = file + " ends before its pixels";
        return false;
    }
    SBitmap out;
    out.width = width;
    out.height = rows;
    out.pixels.resize(static_cast<std::size_t>(width) * rows);
    const unsigned char* from = reinterpret_cast<const unsigned char*>(in.data()) + offset;
    for (int row = 0; row < rows; ++row) {
        // A bottom-up file with rows = 3 sends stored rows 0, 1, 2 to y = 2, 1, 0; a top-down file
        // keeps the order.
        const int y = height < 0 ? row : rows - 1 - row;
        std::uint32_t* to = out.pixels.data() + static_cast<std::size_t>(y) * width;
        // The fourth byte of each stored pixel is skipped, so pixels come out as 0x00RRGGBB.
        for (int x = 0; x < width; ++x, from += 4)
            to[x] = static_cast<std::uint32_t>(from[0]) | static_cast<std::uint32_t>(from[1]) << 8 |
                    static_cast<std::uint32_t>(from[2]) << 16;
    }
    // The caller's picture changes only after every check has passed.
    picture = std::move(out);
    return true;
}

} // namespace Standin
