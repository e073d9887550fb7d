#pragma once

#include "gui/GuiExport.h"
#include <cstddef>
#include <string>
#include <vector>

// String helpers of the GUI layer. Narrow strings hold one byte per character, in the ANSI code page where they
// meet wide text; the case functions are those of the C library in the current C locale (in the default C locale
// only a to z and A to Z change case).
namespace lt {

NOL_GUI_API std::string toUpper(const std::string& text);
NOL_GUI_API std::string toLower(const std::string& text);

// The text without its leading (trailing) bytes that occur in chars.
NOL_GUI_API std::string trimLeft(const std::string& text, const std::string& chars);
NOL_GUI_API std::string trimRight(const std::string& text, const std::string& chars);
NOL_GUI_API std::string trim(const std::string& text, const std::string& chars);

// -1, 0 or 1, comparing the upper-case forms byte by byte; a proper prefix is the smaller.
NOL_GUI_API int compareNoCase(const std::string& a, const std::string& b);

// Every occurrence of what replaced by with, searching again from the start after each replacement, so that
// occurrences a replacement makes are replaced too (ab by b in aab gives b). An empty what changes nothing. A with
// that contains what would be found again for ever; then each occurrence of the text is replaced once, left to right.
NOL_GUI_API std::string replaceAll(const std::string& text, const std::string& what, const std::string& with);

// Appends the pieces between separators to out, empty pieces included (a,,b, gives a, "", b and ""); an empty text
// appends nothing. The text is read up to its first NUL byte. Returns the new size of out.
NOL_GUI_API std::size_t split(std::vector<std::string>& out, const std::string& text, char separator);

// Conversions through the ANSI code page (natively a fixed Windows-1252 table, the default of the Windows build):
// a character with no narrow form becomes "?".
NOL_GUI_API std::string toNarrow(const std::wstring& text);
NOL_GUI_API std::wstring toWide(const std::string& text);

// The text after the last dot, empty when there is none (name.tar.gz gives gz).
NOL_GUI_API std::string fileSuffix(const std::string& fileName);

// The name comparisons of the layer's named constants: byte-wise, case-sensitive.
NOL_GUI_API bool namesEqual(const std::string& a, const std::string& b);
NOL_GUI_API bool namesDiffer(const std::string& a, const std::string& b);
NOL_GUI_API bool nameLess(const std::string& a, const std::string& b);

} // namespace lt
