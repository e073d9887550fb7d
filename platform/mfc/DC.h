#pragma once

// A device context over a system handle: the host hands the engine its printer's context as a CDC*, and the engine
// asks it for the device's capabilities and maps device units to logical ones. The wrapper does not own the
// handle: it neither makes nor deletes it. On Windows the members are the GDI calls on the handle; natively the
// handle is a fake device of fixed capabilities made by Mfc::createFakeDevice, which maps as a fresh printer context
// does (MM_TEXT, the identity). A fake device is unknown to the GUI layer's headless graphics, so a recording paint
// engine made on it records every call and sets no pixel.

#include "platform/WinTypes.h"
#include "platform/mfc/MfcExport.h"

class NOL_MFC_API CDC {
public:
    CDC() = default;
    // Leaves the handle as it is.
    virtual ~CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // FALSE for a null handle or when a handle is attached already.
    BOOL Attach(HDC dc);
    // Answers the handle and holds none.
    HDC Detach();
    HDC GetSafeHdc() const { return m_hDC; }

    // The capability of that index (HORZRES, HORZSIZE ...); 0 for an index the device does not know or no handle.
    virtual int GetDeviceCaps(int index) const;
    // Maps the points from device to logical units in place; FALSE (points unchanged) without a usable handle.
    virtual BOOL DPtoLP(POINT* points, int count = 1) const;
    // The rectangle's two corners, as points.
    virtual void DPtoLP(RECT* rect) const;

    HDC m_hDC = nullptr;
};

#ifndef _WIN32
namespace Mfc {

// The capabilities of a fake device, each answered for its index (0 where left 0).
struct FakeDeviceCaps {
    int horzRes = 0;         // HORZRES: pixels across the printable area
    int vertRes = 0;         // VERTRES
    int horzSize = 0;        // HORZSIZE: millimetres across
    int vertSize = 0;        // VERTSIZE
    int logPixelsX = 0;      // LOGPIXELSX: pixels per inch
    int logPixelsY = 0;      // LOGPIXELSY
    int physicalWidth = 0;   // PHYSICALWIDTH: the paper in pixels
    int physicalHeight = 0;  // PHYSICALHEIGHT
    int physicalOffsetX = 0; // PHYSICALOFFSETX: the printable area's offset on the paper
    int physicalOffsetY = 0; // PHYSICALOFFSETY
};

// A new fake device, its handle distinct from every other device's and never reused; null when there is no memory.
NOL_MFC_API HDC createFakeDevice(const FakeDeviceCaps& caps) noexcept;
// Removes the device; a handle that is not a live fake device is left alone.
NOL_MFC_API void destroyFakeDevice(HDC dc) noexcept;

} // namespace Mfc
#endif
