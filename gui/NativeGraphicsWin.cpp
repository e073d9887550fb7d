/*
 * Makes, reads and deletes GDI fonts, pens and brushes by passing the layer's descriptions to
 * Win32 and copying the answers back. The readers first check the handle's GDI object type, so a
 * handle of another kind, or a deleted one, gives false.
 */
#include "gui/NativeGraphics.h"

#include <cstring>

// The Win32 body: GDI objects.
namespace lt::gui::native {

SScreenFontInfo screenFontInfo() {
    SScreenFontInfo info;
    // If the screen context cannot be taken, the defaults of 96 pixels per inch and ANSI_CHARSET
    // are returned.
    if (HDC screen = GetDC(nullptr)) {
        info.pixelsPerInchY = GetDeviceCaps(screen, LOGPIXELSY);
        info.charSet = GetTextCharsetInfo(screen, nullptr, 0);
        ReleaseDC(nullptr, screen);
    }
    return info;
}

HFONT createFont(const SFontDesc& desc) {
    // Fields the description lacks stay zero, leaving width, quality, pitch and the rest to the
    // system's defaults.
    LOGFONTA record{};
    record.lfHeight = desc.height;
    record.lfEscapement = desc.escapement;
    record.lfWeight = desc.weight;
    record.lfItalic = desc.italic;
    record.lfUnderline = desc.underline;
    record.lfStrikeOut = desc.strikeOut;
    record.lfCharSet = desc.charSet;
    static_assert(sizeof(record.lfFaceName) == sizeof(desc.faceName));
    std::memcpy(record.lfFaceName, desc.faceName.data(), sizeof(record.lfFaceName));
    // The whole buffer is copied and its last byte then forced to zero, so a face name that fills
    // it still ends in a terminator.
    record.lfFaceName[LF_FACESIZE - 1] = '\0';
    return CreateFontIndirectA(&record);
}

HPEN createPen(const SPenDesc& desc) {
    LOGBRUSH brush{BS_SOLID, desc.color, 0};
    // A solid LOGBRUSH carries the colour; no user style entries are passed.
    return ExtCreatePen(desc.style, desc.width, &brush, 0, nullptr);
}

HBRUSH createSolidBrush(COLORREF color) {
    return CreateSolidBrush(color);
}

HBRUSH createHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return nullptr;
    return CreateHatchBrush(hatch, color);
}

HBRUSH createPatternBrush(HBITMAP bitmap) {
    return bitmap ? CreatePatternBrush(bitmap) : nullptr;
}

HBRUSH nullBrush() {
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

void deleteObject(HGDIOBJ object) {
    // Skipping the stock null brush keeps deleteObject in line with the headless body, which
    // refuses it.
    if (object && object != nullBrush())
        DeleteObject(object);
}

bool isLiveObject(HGDIOBJ object) {
    // GetObjectType answers 0 for a handle that names no live GDI object.
    return object && GetObjectType(object) != 0;
}

bool describeFont(HFONT font, SFontDesc& desc) {
    LOGFONTA record{};
    // A short read is refused, so desc is written only from a complete record.
    if (!font || GetObjectType(font) != OBJ_FONT || GetObjectA(font, sizeof(record), &record) != sizeof(record))
        return false;
    desc = SFontDesc{};
    desc.height = record.lfHeight;
    desc.escapement = record.lfEscapement;
    desc.weight = record.lfWeight;
    desc.italic = record.lfItalic;
    desc.underline = record.lfUnderline;
    desc.strikeOut = record.lfStrikeOut;
    desc.charSet = record.lfCharSet;
    std::memcpy(desc.faceName.data(), record.lfFaceName, sizeof(record.lfFaceName));
    desc.faceName.back() = '\0';
    return true;
}

bool describePen(HPEN pen, SPenDesc& desc) {
    if (!pen)
        return false;
    switch (GetObjectType(pen)) {
    case OBJ_EXTPEN: {
        EXTLOGPEN record{};
        if (GetObjectA(pen, sizeof(record), &record) == 0)
            return false;
        // Extended pens are read as EXTLOGPEN, without room for style entries.
        desc = SPenDesc{record.elpPenStyle, record.elpWidth, record.elpColor};
        return true;
    }
    case OBJ_PEN: {
        // The system may answer a null geometric pen with a plain one.
        LOGPEN record{};
        if (GetObjectA(pen, sizeof(record), &record) == 0)
            return false;
        // A plain pen stores its width in the x member of a POINT.
        desc = SPenDesc{record.lopnStyle, static_cast<DWORD>(record.lopnWidth.x), record.lopnColor};
        return true;
    }
    default:
        return false;
    }
}

bool describeBrush(HBRUSH brush, SBrushDesc& desc) {
    LOGBRUSH record{};
    if (!brush || GetObjectType(brush) != OBJ_BRUSH || GetObjectA(brush, sizeof(record), &record) == 0)
        return false;
    if (record.lbStyle == BS_PATTERN)
        desc = SBrushDesc{record.lbStyle, 0, 0, reinterpret_cast<HBITMAP>(record.lbHatch)};
    else
        desc = SBrushDesc{record.lbStyle, record.lbColor, static_cast<std::int32_t>(record.lbHatch)};
    return true;
}

} // namespace lt::gui::native
