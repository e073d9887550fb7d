#pragma once

#include "gui/GuiExport.h"
#include "gui/PaintEngine.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lt::gui {

// A world transform: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct NOL_GUI_API SPaintTransform {
    double m11 = 1.0;
    double m12 = 0.0;
    double m21 = 0.0;
    double m22 = 1.0;
    double dx = 0.0;
    double dy = 0.0;

    friend bool operator==(const SPaintTransform&, const SPaintTransform&) = default;
};

// The state of a recording engine. The first group is what a device context holds, which save and restore keep;
// the second is the engine's own, which a restore leaves as it is, as on a native device.
struct NOL_GUI_API SPaintState {
    CPen pen;
    CBrush brush;
    CFont font;
    CColor textColor;
    int backgroundMode = TRANSPARENT;
    CPoint brushOrigin;
    int lineMixMode = R2_COPYPEN;
    SPaintTransform transform;
    // The logical point at the device's top-left corner, and the device pixels per paint::zoomWindowExtent units.
    CPoint windowOrigin;
    int viewportExtent = paint::zoomWindowExtent;
    // In device units; none when nothing clips.
    std::optional<CRect> clip;

    double rotation = 0.0;
    double zoom = 1.0;
    CPoint origin;
    CRasterOp rasterOp = CRasterOp::Copy;
    // How many saves a restore can go back.
    int saveDepth = 0;

    // Where a logical point lands on the device, rounded to pixels.
    CPoint toDevice(double x, double y) const;
};

enum class EPaintOp {
    Save,
    Restore,
    Translate,
    Rotate,
    SetRasterOp,
    SetFont,
    SetPen,
    SetBrush,
    SetBrushOrigin,
    SetTextColor,
    SetBackgroundMode,
    BoundingRect,
    BitBlt,
    SetClipRect,
    ClearClip,
    SetOrigin,
    SetZoom,
    DrawPoint,
    FrameRect,
    DrawRect,
    // Text formatted in a rectangle.
    DrawTextInRect,
    // Text at a point: the point forms, and rectangle text while rotated.
    DrawTextAt,
    DrawArc,
    DrawEllipse,
    DrawPolygon,
    FillRect,
    DrawPixmap,
};

// One recorded call: what was asked, what a native engine would do with it, and the state after it.
struct NOL_GUI_API SPaintOp {
    SPaintOp() = default;
    // A call of that kind leaving that state; the rest as nothing was asked.
    SPaintOp(EPaintOp call, const SPaintState& after) : kind(call), state(after) {}

    EPaintOp kind = EPaintOp::Save;
    // The rectangle of rectangle calls (x, y, width and height for the integer forms), the clip as asked, a
    // bounding rectangle's answer.
    CRect rect;
    // Polygon points; start and end of an arc; the point of text at a point, of a blit's destination, of a pixel,
    // of a translation (rounded) and of an origin.
    std::vector<CPoint> points;
    CColor color;
    CBrush brush;
    std::string narrowText;
    std::wstring wideText;
    // Text: alignments and the layer's flags as asked, the native format they give.
    std::optional<CAlignment> horizontal;
    std::optional<CAlignment> vertical;
    int flags = 0;
    UINT format = 0;
    // Raster operation as asked and the native fill or blit code used.
    std::optional<CRasterOp> rasterOp;
    DWORD code = 0;
    // Angle, zoom or the first translation offset, as asked.
    double value = 0.0;
    const IPaintEngine* source = nullptr;
    // The bitmap of a drawn pixmap, and whether it was drawn through its mask.
    HBITMAP bitmap = nullptr;
    bool masked = false;
    // What the call answered, where it answers an int.
    int result = 0;
    SPaintState state;
};

// The paint engine of the headless build: it records every call with the state it leaves, the device units it
// would clip to and the native codes a device would use. Text extents depend on the font and the text alone, so the
// same build computes the widths its tests expect; never compare them with another build's. On a memory context (a
// pixmap's) it also sets the pixels of solid fills, points, blits and pixmaps; all other drawing is only recorded.
class NOL_GUI_API CRecordingPaintEngine : public IPaintEngine {
public:
    CRecordingPaintEngine();
    explicit CRecordingPaintEngine(HDC dc);
    ~CRecordingPaintEngine() override;

    // The memory context whose pixels the engine sets, or null.
    HDC deviceContext() const { return m_dc; }

    const std::vector<SPaintOp>& ops() const { return m_ops; }
    const SPaintState& state() const { return m_state; }
    void clearOps() { m_ops.clear(); }

    // The size of a text in a font: a fixed advance a character, half the font's pixel height rounded (bold three
    // fifths), by one line of the pixel height at 96 pixels per inch. Line feeds count as characters.
    static CSize textExtent(const CFont& font, std::size_t characters);

    int save() override;
    int restore() override;
    int translate(double dx, double dy) override;
    void rotate(double degrees) override;
    double rotation() const override;
    int setRasterOp(const CRasterOp& op) override;
    void setFont(const CFont& font) override;
    void setPen(const CPen& pen) override;
    void setBrush(const CBrush& brush) override;
    void setBrushOrigin(const CPoint& origin) override;
    void setTextColor(const CColor& color) override;
    int setBackgroundMode(const CBGMode& mode) override;
    CRect boundingRect(int x, int y, int width, int height, int, int, int, const std::string& text,
                       int length) override;
    void bitBlt(const IPaintEngine* source, const CRect& sourceRect, const CPoint& destination,
                const CRasterOp& op) override;
    void setClipRect(const CRect& rect) override;
    void clearClip() override;
    void setOrigin(const CPoint& origin) override;
    void setZoom(double zoom) override;
    void drawPoint(int x, int y, const CColor& color) override;
    void frameRect(const CRect& rect, const CBrush& brush) override;
    void drawRect(int x, int y, int width, int height) override;
    void drawText(const CRect& rect, const CAlignment& horizontal, const CAlignment& vertical, int flags,
                  const std::string& text) override;
    void drawText(const CRect& rect, const std::wstring& text, const CAlignment& horizontal,
                  const CAlignment& vertical) override;
    void drawText(int x, int y, const std::wstring& text) override;
    void drawArc(const CRect& rect, const CPoint& start, const CPoint& end) override;
    void drawEllipse(const CRect& rect) override;
    void drawPolygon(const std::vector<CPoint>& points) override;
    void drawPixmap(int x, int y, const CPixmap& pixmap) override;
    void drawPixmap(const CPoint& source, const CPixmap& pixmap, const CRect& target) override;
    void fillRect(int x, int y, int width, int height, const CBrush& brush) override;
    bool supportsMasks() const override;

private:
    // Appends a call with the current state; the caller fills in the rest.
    SPaintOp& record(EPaintOp kind);

    // The device rectangle of a logical one.
    CRect toDevice(const CRect& rect) const;

    HDC m_dc = nullptr;
    SPaintState m_state;
    // The device-context part of the state at each save.
    std::vector<SPaintState> m_saved;
    std::vector<SPaintOp> m_ops;
};

} // namespace lt::gui
