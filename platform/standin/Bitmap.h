#pragma once

// Pictures of the stand-in host as 32-bit BMP files: pixels 0x00RRGGBB, rows from the top, written bottom-up as the
// format keeps them, with the file and information headers of an uncompressed 32-bit picture.

#include <cstdint>
#include <string>
#include <vector>

namespace Standin {

struct SBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // width * height, row by row from the top

    // True when every pixel is of one colour (an empty picture included).
    bool singleColour() const;
};

// Writes the picture to the file (UTF-8 path); false with the reason in `error`.
bool writeBitmap(const std::string& file, const SBitmap& picture, std::string& error);
// Reads an uncompressed 32-bit BMP, top-down or bottom-up; false with the reason in `error`.
bool readBitmap(const std::string& file, SBitmap& picture, std::string& error);

} // namespace Standin
