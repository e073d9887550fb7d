#pragma once

// Windows only. The host's pictures as files: by the file name's ending a 32-bit BMP (Bitmap.h) or a PNG, which the
// Windows imaging component encodes and decodes (24-bit colour; COM must be started on the thread).

#include "platform/standin/Bitmap.h"

#include <string>

namespace Standin {

// Writes the picture to the file (UTF-8 path) as its ending says; false with the reason in `error`.
bool writePicture(const std::string& file, const SBitmap& picture, std::string& error);
// Reads a BMP or PNG file into pixels 0x00RRGGBB; false with the reason in `error`.
bool readPicture(const std::string& file, SBitmap& picture, std::string& error);

} // namespace Standin
