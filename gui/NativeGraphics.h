#pragma once

#include "gui/GuiExport.h"
#include "platform/WinTypes.h"

#include <array>
#include <cstdint>

// The graphics half of the layer's boundary with the native window system: making, reading and deleting the native
// fonts, pens and brushes. The Windows build makes GDI objects; the headless build keeps the descriptions in memory
// behind handles of the same types, so the logic above runs and is tested alike in both.
namespace lt::gui::native {

// What a native font is made from: the fields of the system's logical-font record that the layer sets.
struct NOL_GUI_API SFontDesc {
    std::int32_t height = 0;
    std::int32_t escapement = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    // Zero-terminated; a longer face name is cut to fit.
    std::array<char, LF_FACESIZE> faceName{};

    friend bool operator==(const SFontDesc&, const SFontDesc&) = default;
};

// What a native pen is made from: type, style, cap and join bits, width and the solid colour.
struct NOL_GUI_API SPenDesc {
    DWORD style = 0;
    DWORD width = 0;
    COLORREF color = 0;

    friend bool operator==(const SPenDesc&, const SPenDesc&) = default;
};

// What a native brush is: BS_SOLID, BS_HATCHED (with an HS_ hatch), BS_PATTERN (with its bitmap) or BS_NULL, and
// its colour.
struct NOL_GUI_API SBrushDesc {
    UINT style = BS_SOLID;
    COLORREF color = 0;
    std::int32_t hatch = 0;
    HBITMAP pattern = nullptr;

    friend bool operator==(const SBrushDesc&, const SBrushDesc&) = default;
};

// The screen's vertical resolution and character set, which fonts are sized and made for.
struct NOL_GUI_API SScreenFontInfo {
    int pixelsPerInchY = 96;
    int charSet = ANSI_CHARSET;
};
NOL_GUI_API SScreenFontInfo screenFontInfo();

// Each answers a null handle when the system refuses.
NOL_GUI_API HFONT createFont(const SFontDesc& desc);
NOL_GUI_API HPEN createPen(const SPenDesc& desc);
NOL_GUI_API HBRUSH createSolidBrush(COLORREF color);
NOL_GUI_API HBRUSH createHatchBrush(int hatch, COLORREF color);
// A brush that repeats the bitmap; the brush keeps no share of it.
NOL_GUI_API HBRUSH createPatternBrush(HBITMAP bitmap);
// The shared brush that paints nothing; never deleted.
NOL_GUI_API HBRUSH nullBrush();

// Deletes a font, pen, brush or bitmap; a null handle and the shared null brush are left alone.
NOL_GUI_API void deleteObject(HGDIOBJ object);

// Readers of what a handle holds: false for a handle deleted or never made. Tests use them to see what was made
// and when it goes.
NOL_GUI_API bool isLiveObject(HGDIOBJ object);
NOL_GUI_API bool describeFont(HFONT font, SFontDesc& desc);
NOL_GUI_API bool describePen(HPEN pen, SPenDesc& desc);
NOL_GUI_API bool describeBrush(HBRUSH brush, SBrushDesc& desc);

} // namespace lt::gui::native
