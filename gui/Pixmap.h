#pragma once

#include "gui/Color.h"
#include "gui/CountedHandle.h"
#include "gui/Geometry.h"
#include "gui/GuiExport.h"
#include "gui/PaintEngine.h"
#include "platform/WinTypes.h"

#include <memory>

namespace lt::gui {

class CPixmap;

// The native side of a pixmap: a bitmap selected into its own memory context, and the mask.
class NOL_GUI_API CPixmapImpl {
public:
    virtual ~CPixmapImpl();
    HBITMAP bitmap() const { return m_bitmap.get(); }
    HDC deviceContext() const { return m_dc.get(); }
    const CPixmap* mask() const { return m_mask.get(); }

protected:
    // Released last to first: the mask, the context, the bitmap.
    CCountedHandle<HBITMAP> m_bitmap;
    CCountedHandle<HDC> m_dc;
    std::unique_ptr<CPixmap> m_mask;
};

// An off-screen image: a native bitmap on its own memory context with its own paint engine, so it is painted on and
// drawn from alike. Copies share the bitmap, the context and the engine, so drawing into one changes every copy; the
// mask object and the small fields are each copy's own. A pixmap the system refused, or made empty, is null: it has
// no engine, and every drawing call on it does nothing.
class NOL_GUI_API CPixmap : public IPaintDevice {
public:
    using IPixmapImpl = CPixmapImpl;

    // Null, 0 by 0.
    CPixmap();
    // Compatible with the screen, or one bit a pixel; the pixels are not set until filled.
    CPixmap(int width, int height, bool monochrome = false);
    explicit CPixmap(const CSize& size);
    // The bitmap resource of that id from the application's resource module; null when there is none.
    explicit CPixmap(int resourceId);
    CPixmap(const CPixmap& other);
    CPixmap& operator=(const CPixmap& other);
    ~CPixmap() override;

    const IPaintEngine* paintEngine() const override;
    IPaintEngine* paintEngine() override;
    virtual const IPixmapImpl* impl() const;

    bool isNull() const;
    int width() const;
    int height() const;
    CSize size() const;

    // Fills every pixel through the pixmap's engine, so its raster operation applies.
    void fill(const CColor& color);
    // A one-bit pixmap of the same size: white where the pixel has the colour of the top-left one (the
    // transparent part), black elsewhere. Two native calls a pixel: meant for icons.
    CPixmap createHeuristicMask() const;
    // Keeps a copy of the mask and turns the pixels under its white part black, which masked drawing relies on to
    // leave the destination there as it was.
    void setMask(const CPixmap& mask);
    // The mask, or null.
    const CPixmap* mask() const;

    void setTag(int tag);
    int tag() const;
    void setFlags(int flags);
    int flags() const;

    // A colour range consumers treat as transparent; the pixmap never applies it.
    void setColorKey(int redLow, int redHigh, int greenLow, int greenHigh, int blueLow, int blueHigh);
    // False, writing nothing, while unset; otherwise writes each value asked for.
    bool colorKey(int* redLow = nullptr, int* redHigh = nullptr, int* greenLow = nullptr, int* greenHigh = nullptr,
                  int* blueLow = nullptr, int* blueHigh = nullptr) const;

private:
    struct Impl;

    // The fields of the pixmap, or those of a null pixmap while it has no implementation of its own.
    const Impl& fields() const;
    // The implementation, made for a setter of a pixmap that had none.
    Impl& own();

    // None until the pixmap gets a bitmap or a field is set, so null pixmaps and their copies cost no allocation.
    std::unique_ptr<Impl> m_impl;
};

// A pixmap made null, from another pixmap or from a bitmap resource.
class NOL_GUI_API CBitmap : public CPixmap {
public:
    CBitmap();
    CBitmap(const CPixmap& other);
    explicit CBitmap(int resourceId);
    CBitmap(const CBitmap& other);
    CBitmap& operator=(const CBitmap& other);
    ~CBitmap() override;
};

// The engine a pixmap draws with: GDI in the Windows build; natively a recording engine that also keeps the
// pixels of fills, points and blits.
NOL_GUI_API std::shared_ptr<IPaintEngine> makeMemoryEngine(HDC dc);

namespace paint {

// Copies the pixmap's area from the source point, of the target's size, to the target's top-left corner on the
// context: a plain copy, or with a mask, an AND of the mask under white/black then an OR of the pixmap. The
// context's colours come back afterwards. A null pixmap draws nothing.
NOL_GUI_API void blitPixmap(HDC dc, const CPoint& source, const CPixmap& pixmap, const CRect& target);

} // namespace paint

} // namespace lt::gui
