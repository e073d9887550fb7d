#pragma once

#include "gui/GuiExport.h"
#include "gui/PaintEngine.h"
#include "platform/WinTypes.h"

#include <memory>

namespace lt::gui {

// The paint engine of the Windows build: draws on a device context (a window's paint context, a memory context,
// a printer's) through GDI. It does not own the context. It holds a share of every font, pen and brush the context
// has selected, back to the oldest save, and puts the context's own objects back when it goes, so nothing is
// deleted while selected.
class NOL_GUI_API CGdiPaintEngine : public IPaintEngine {
public:
    // Sets transparent text backgrounds and advanced graphics, which world transforms need.
    explicit CGdiPaintEngine(HDC dc);
    ~CGdiPaintEngine() override;
    CGdiPaintEngine(const CGdiPaintEngine&) = delete;
    CGdiPaintEngine& operator=(const CGdiPaintEngine&) = delete;

    HDC deviceContext() const;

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
    // Copies from another GDI engine's context; any other source is ignored.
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
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace lt::gui
