#pragma once

#include "gui/Brush.h"
#include "gui/Color.h"
#include "gui/Font.h"
#include "gui/Geometry.h"
#include "gui/GuiExport.h"
#include "gui/PaintEngine.h"
#include "gui/Pen.h"
#include "gui/StringEnum.h"

#include <memory>
#include <string>
#include <vector>

namespace lt::gui {

class CPixmap;

// The drawing front end: forwards every call to the engine of its device, asked afresh each time. It keeps copies of
// the font, pen, brush, raster operation and text colour it was given, for callers to read back and so their native
// objects live while selected; nothing is sent to the engine until a setter is called, and a restore does not roll
// the copies back. Without a device, or on a device without an engine (a null pixmap), every call does nothing and
// answers zero or an empty rectangle.
class NOL_GUI_API CPainter {
public:
    CPainter();
    explicit CPainter(IPaintDevice* device);
    virtual ~CPainter();
    CPainter(const CPainter&) = delete;
    CPainter& operator=(const CPainter&) = delete;

    void setDevice(IPaintDevice* device);
    IPaintDevice* device() const;

    int save();
    int restore();
    int translate(double dx, double dy);
    void rotate(double degrees);
    void setClipRect(const CRect& rect);
    void clearClip();
    void setOrigin(const CPoint& origin);
    void setZoom(double zoom);

    void drawPoint(int x, int y, const CColor& color);
    void drawRect(int x, int y, int width, int height);
    void drawRect(const CRect& rect);
    void frameRect(const CRect& rect, const CBrush& brush);
    void fillRect(int x, int y, int width, int height, const CBrush& brush);
    void fillRect(const CRect& rect, const CBrush& brush);
    void drawText(int x, int y, const std::wstring& text);
    void drawText(const CRect& rect, const CAlignment& horizontal, const CAlignment& vertical,
                  const std::wstring& text);
    // The flags are not passed on: the same as the form without them.
    void drawText(const CRect& rect, const CAlignment& horizontal, const CAlignment& vertical, int flags,
                  const std::wstring& text);
    void drawText(const CRect& rect, const CAlignment& horizontal, const CAlignment& vertical, int flags,
                  const std::string& text);
    CRect boundingRect(int x, int y, int width, int height, int a, int b, int c, const std::string& text,
                       int length = -1);
    CRect boundingRect(const CRect& rect, int a, int b, int c, const std::string& text, int length = -1);
    void drawPixmap(int x, int y, const CPixmap& pixmap);
    void drawPixmap(const CPoint& point, const CPixmap& pixmap);
    // The pixmap from (0, 0) at the target's corner, cut to its size.
    void drawPixmap(const CRect& target, const CPixmap& pixmap);
    void drawPixmap(const CPoint& source, const CPixmap& pixmap, const CRect& target);
    void drawArc(const CRect& rect, const CPoint& start, const CPoint& end);
    void drawEllipse(const CRect& rect);
    void drawPolygon(const std::vector<CPoint>& points);
    void drawLine(const CPoint& from, const CPoint& to);
    void drawLine(int x1, int y1, int x2, int y2);
    void setBrushOrigin(const CPoint& origin);
    void setBackgroundMode(const CBGMode& mode);
    bool supportsMasks();

    void setFont(const CFont& font);
    const CFont& font() const;
    void setPen(const CPen& pen);
    // A solid pen of width 0 in that colour.
    void setPen(const CColor& color);
    const CPen& pen() const;
    void setBrush(const CBrush& brush);
    const CBrush& brush() const;
    void setRasterOp(const CRasterOp& op);
    const CRasterOp& rasterOp() const;
    void setTextColor(const CColor& color);
    const CColor& textColor() const;

private:
    IPaintEngine* engine();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace lt::gui
