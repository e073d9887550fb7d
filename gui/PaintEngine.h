#pragma once

#include "gui/Brush.h"
#include "gui/Color.h"
#include "gui/Font.h"
#include "gui/Geometry.h"
#include "gui/GuiExport.h"
#include "gui/Pen.h"
#include "gui/StringEnum.h"
#include "platform/WinTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace lt::gui {

class IPaintEngine;
class CPixmap;

// Anything that can be painted on: a widget, a pixmap, a printer. The device owns its engine.
class NOL_GUI_API IPaintDevice {
public:
    virtual ~IPaintDevice();
    // The engine to read from, for a device that is the source of a blit.
    virtual const IPaintEngine* paintEngine() const = 0;
    // The engine to draw with; asked afresh for every call, as a device may change it.
    virtual IPaintEngine* paintEngine() = 0;
};

// The layer's text flags; other bits are ignored.
enum ETextFlag : int {
    TextSingleLine = 0x80,
    TextExpandTabs = 0x200,
    // Without it "&" is drawn as itself, not as an underline of the next character.
    TextShowPrefix = 0x400,
    TextWordBreak = 0x800,
};

// The back end a painter draws through: state, transformation, clipping and drawing. Coordinates are logical: the
// world transform (translate, rotate) applies to them, then the origin and the zoom map them to the device. The
// engine's origin, zoom, rotation and raster operation are its own and survive a restore; everything else that
// save keeps (pen, brush, font, colours, modes, transform, mapping, clip) comes back with restore.
class NOL_GUI_API IPaintEngine {
public:
    virtual ~IPaintEngine();

    // Saves the drawing state; nonzero on success.
    virtual int save() = 0;
    // Goes back to the state of the latest save; 0 when nothing is saved.
    virtual int restore() = 0;
    // Moves the coordinate system by (dx, dy) of its own, already transformed units; nonzero on success.
    virtual int translate(double dx, double dy) = 0;
    // Turns the coordinate system by an angle in degrees (clockwise on a screen, whose y axis points down).
    virtual void rotate(double degrees) = 0;
    // The sum of every angle turned so far; text is drawn at a point once it is above 0.01 degrees either way.
    virtual double rotation() const = 0;
    // Lines and fills from now on combine with what is there by this operation; answers the previous line mode.
    virtual int setRasterOp(const CRasterOp& op) = 0;
    virtual void setFont(const CFont& font) = 0;
    // Also sets the text colour to the pen's colour.
    virtual void setPen(const CPen& pen) = 0;
    virtual void setBrush(const CBrush& brush) = 0;
    virtual void setBrushOrigin(const CPoint& origin) = 0;
    virtual void setTextColor(const CColor& color) = 0;
    // Answers the previous mode, or 0 for a mode the engine does not know.
    virtual int setBackgroundMode(const CBGMode& mode) = 0;
    // The rectangle at (x, y) that a narrow text takes: as wide as the text measured as one line, line feeds
    // included, and as high as one line times the number of lines. Only the first length characters count, all of
    // them for -1. The size and the three values after it do not count.
    virtual CRect boundingRect(int x, int y, int width, int height, int, int, int, const std::string& text,
                               int length) = 0;
    // Copies the source rectangle of another engine of the same kind to the destination point.
    virtual void bitBlt(const IPaintEngine* source, const CRect& sourceRect, const CPoint& destination,
                        const CRasterOp& op) = 0;
    // Clips to the rectangle, taken from origin and zoom into device units; the world transform does not apply.
    virtual void setClipRect(const CRect& rect) = 0;
    virtual void clearClip() = 0;
    // The logical point shown at the device's top-left corner.
    virtual void setOrigin(const CPoint& origin) = 0;
    // Device pixels per logical unit; a zoom that is not a positive number is refused.
    virtual void setZoom(double zoom) = 0;
    virtual void drawPoint(int x, int y, const CColor& color) = 0;
    // A one-unit border in the brush, which is not selected.
    virtual void frameRect(const CRect& rect, const CBrush& brush) = 0;
    // Outline in the pen, inside in the brush.
    virtual void drawRect(int x, int y, int width, int height) = 0;
    virtual void drawText(const CRect& rect, const CAlignment& horizontal, const CAlignment& vertical, int flags,
                          const std::string& text) = 0;
    virtual void drawText(const CRect& rect, const std::wstring& text, const CAlignment& horizontal,
                          const CAlignment& vertical) = 0;
    virtual void drawText(int x, int y, const std::wstring& text) = 0;
    virtual void drawArc(const CRect& rect, const CPoint& start, const CPoint& end) = 0;
    virtual void drawEllipse(const CRect& rect) = 0;
    // A closed polygon; two points draw a line.
    virtual void drawPolygon(const std::vector<CPoint>& points) = 0;
    // The whole pixmap at (x, y).
    virtual void drawPixmap(int x, int y, const CPixmap& pixmap) = 0;
    // The pixmap's area from the source point, of the target's size, at the target's top-left corner; nothing is
    // stretched. With a mask, only the pixels under its black part are drawn. The raster operation does not apply;
    // a null pixmap draws nothing.
    virtual void drawPixmap(const CPoint& source, const CPixmap& pixmap, const CRect& target) = 0;
    // Fills in the brush, combined by the engine's raster operation.
    virtual void fillRect(int x, int y, int width, int height, const CBrush& brush) = 0;
    virtual bool supportsMasks() const = 0;
};

// Copies a rectangle of the source device to the destination device through their engines; nothing happens when
// either has none.
NOL_GUI_API void bitBlt(const IPaintDevice* source, const CRect& sourceRect, IPaintDevice* destination,
                        const CPoint& point, const CRasterOp& op);

// The native codes an engine uses, shared by both engines so the recorded and the drawn agree.
namespace paint {

// Line mix mode (R2_) of a raster operation.
NOL_GUI_API int lineMixMode(const CRasterOp& op);
// Pattern-fill raster code of a raster operation.
NOL_GUI_API DWORD fillCode(const CRasterOp& op);
// Blit raster code: SRCCOPY, SRCPAINT for Or, SRCAND for And; every other operation copies.
NOL_GUI_API DWORD blitCode(const CRasterOp& op);
// The text format for the two alignments and the layer's text flags; never clips.
NOL_GUI_API UINT textFormat(const CAlignment& horizontal, const CAlignment& vertical, int flags);
// The part of a text that a length selects: all of it for -1, at most its size otherwise, nothing when negative.
NOL_GUI_API std::string_view usedText(const std::string& text, int length);
// 1 plus the number of line feeds.
NOL_GUI_API int lineCount(std::string_view text);
// Whether a rotation sum turns text drawing to drawing at a point.
NOL_GUI_API bool isRotated(double rotation);

// One scale for drawing and clipping: a window extent of this many logical units spans the zoom times as many
// device pixels, so fractional zooms (printers) draw at the scale they clip at.
inline constexpr int zoomWindowExtent = 1000;
// The viewport extent of a zoom, at least 1.
NOL_GUI_API int zoomViewportExtent(double zoom);
// A logical coordinate relative to the origin, in device units at the scale a zoom draws at.
NOL_GUI_API int toDeviceUnits(int logical, int origin, double zoom);
// Whether a zoom can be set.
NOL_GUI_API bool isValidZoom(double zoom);

} // namespace paint

} // namespace lt::gui
