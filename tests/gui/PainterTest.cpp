/*
 * Checks that CPainter turns each call into one call on its device's paint engine, recorded by
 * CRecordingPaintEngine, and that it keeps its own records of pen, brush, font, text colour and
 * raster operation apart from the engine's state. RecordingDevice lets a test swap the engine or
 * remove it between calls, because the painter asks the device for its engine at every call.
 * Further tests cover text bounding rectangles, pixmap drawing with and without a mask, and two
 * CStyle services: the scroll bar metric and the divider bar, whose recorded fills and lines are
 * compared with expected coordinates and colour roles.
 */
#include "gui/Painter.h"
#include "gui/NativeSystem.h"
#include "gui/Pixmap.h"
#include "gui/RecordingPaintEngine.h"
#include "gui/Style.h"

#include <gtest/gtest.h>

#include <functional>

namespace lt::gui::PainterTest {
namespace {

// A device whose engine records; it can also hand out no engine, or another one between calls.
class RecordingDevice : public IPaintDevice {
public:
    // Both overloads return current, so a test can change the engine, or set it to null, between
    // painter calls.
    const IPaintEngine* paintEngine() const override { return current; }
    IPaintEngine* paintEngine() override { return current; }

    CRecordingPaintEngine engine;
    IPaintEngine* current = &engine;
};

// Each painter call reaches the engine as the call of the same name, with the arguments in the engine's form.
TEST(PainterTest, CallsReachTheEngineInItsForm) {
    const CColor red(255, 0, 0);
    struct SCase {
        const char* what;
        std::function<void(CPainter&)> call;
        EPaintOp kind;
        std::function<void(const SPaintOp&)> check;
    };
    const SCase cases[] = {
        {"a rectangle as x, y, width, height", [](CPainter& p) { p.drawRect(CRect(10, 10, 20, 30)); },
         EPaintOp::DrawRect, [](const SPaintOp& op) { EXPECT_EQ(CRect(10, 10, 20, 30), op.rect); }},
        {"a line as a polygon of its two points", [](CPainter& p) { p.drawLine(0, 0, 10, 0); }, EPaintOp::DrawPolygon,
         [](const SPaintOp& op) {
             // A line has no op of its own and is recorded as a two-point polygon.
             EXPECT_EQ((std::vector<CPoint>{CPoint(0, 0), CPoint(10, 0)}), op.points);
         }},
        {"a filled rectangle",
         [](CPainter& p) { p.fillRect(CRect(1, 2, 5, 9), CBrush(CColor(0, 0, 255), CBrushStyle::SolidPattern)); },
         EPaintOp::FillRect,
         [](const SPaintOp& op) {
             EXPECT_EQ(CRect(1, 2, 5, 9), op.rect);
             EXPECT_EQ(CColor(0, 0, 255), op.brush.color());
         }},
        {"wide text with flags as without",
         [](CPainter& p) {
             // Wide text loses its flags: the op records 0, and its format is built with 0 flags
             // too.
             p.drawText(CRect(0, 0, 50, 10), CAlignment::Right, CAlignment::Bottom, TextSingleLine | TextWordBreak,
                        L"ab");
         },
         EPaintOp::DrawTextInRect,
         [](const SPaintOp& op) {
             EXPECT_EQ(L"ab", op.wideText);
             EXPECT_EQ(0, op.flags);
             EXPECT_EQ(paint::textFormat(CAlignment::Right, CAlignment::Bottom, 0), op.format);
         }},
        {"narrow text keeps its flags",
         [](CPainter& p) {
             // Narrow text passes its flags through unchanged.
             p.drawText(CRect(0, 0, 50, 10), CAlignment::Left, CAlignment::Top, TextSingleLine, std::string("ab"));
         },
         EPaintOp::DrawTextInRect, [](const SPaintOp& op) { EXPECT_EQ(TextSingleLine, op.flags); }},
        {"a point", [&](CPainter& p) { p.drawPoint(3, 4, red); }, EPaintOp::DrawPoint,
         [&](const SPaintOp& op) {
             EXPECT_EQ(CPoint(3, 4), op.points.at(0));
             EXPECT_EQ(red, op.color);
         }},
        {"translation", [](CPainter& p) { EXPECT_EQ(1, p.translate(2.0, 3.0)); }, EPaintOp::Translate,
         [](const SPaintOp& op) { EXPECT_EQ(CPoint(2, 3), op.points.at(0)); }},
        {"clip", [](CPainter& p) { p.setClipRect(CRect(0, 0, 8, 8)); }, EPaintOp::SetClipRect,
         [](const SPaintOp& op) { EXPECT_EQ(CRect(0, 0, 8, 8), op.rect); }},
        {"zoom", [](CPainter& p) { p.setZoom(2.0); }, EPaintOp::SetZoom,
         [](const SPaintOp& op) { EXPECT_EQ(2.0, op.state.zoom); }},
        {"origin", [](CPainter& p) { p.setOrigin(CPoint(5, 6)); }, EPaintOp::SetOrigin,
         [](const SPaintOp& op) { EXPECT_EQ(CPoint(5, 6), op.state.origin); }},
        {"arc", [](CPainter& p) { p.drawArc(CRect(0, 0, 4, 4), CPoint(1, 0), CPoint(0, 1)); }, EPaintOp::DrawArc,
         [](const SPaintOp& op) { EXPECT_EQ(CPoint(0, 1), op.points.at(1)); }},
        {"ellipse", [](CPainter& p) { p.drawEllipse(CRect(0, 0, 4, 4)); }, EPaintOp::DrawEllipse,
         [](const SPaintOp& op) { EXPECT_EQ(CRect(0, 0, 4, 4), op.rect); }},
        {"frame", [](CPainter& p) { p.frameRect(CRect(0, 0, 4, 4), CBrush()); }, EPaintOp::FrameRect,
         [](const SPaintOp& op) { EXPECT_EQ(CRect(0, 0, 4, 4), op.rect); }},
        {"brush origin", [](CPainter& p) { p.setBrushOrigin(CPoint(1, 1)); }, EPaintOp::SetBrushOrigin,
         [](const SPaintOp& op) { EXPECT_EQ(CPoint(1, 1), op.state.brushOrigin); }},
        {"background mode", [](CPainter& p) { p.setBackgroundMode(CBGMode::Opaque); }, EPaintOp::SetBackgroundMode,
         [](const SPaintOp& op) { EXPECT_EQ(OPAQUE, op.state.backgroundMode); }},
        {"save", [](CPainter& p) { EXPECT_EQ(1, p.save()); }, EPaintOp::Save,
         [](const SPaintOp& op) { EXPECT_EQ(1, op.state.saveDepth); }},
    };
    // A fresh device and painter for each case leave exactly the one op under test in the engine's
    // record.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingDevice device;
        CPainter painter(&device);
        c.call(painter);
        ASSERT_EQ(1u, device.engine.ops().size());
        EXPECT_EQ(c.kind, device.engine.ops().front().kind);
        c.check(device.engine.ops().front());
    }
}

TEST(PainterTest, RecordsItsOwnStateApartFromTheEngine) {
    RecordingDevice device;
    CPainter painter(&device);
    // Nothing is sent when made; the records start at the defaults.
    EXPECT_TRUE(device.engine.ops().empty());
    EXPECT_EQ(CColor::Black, painter.textColor());
    EXPECT_TRUE(painter.rasterOp() == CRasterOp::Copy);

    // The pen's colour also reaches the engine as its text colour, while the painter's own text
    // colour record stays black.
    painter.setPen(CColor(255, 0, 0));
    EXPECT_EQ(CPen(CColor(255, 0, 0), 0, CPenStyle::Solid), painter.pen());
    EXPECT_EQ(CColor::Black, painter.textColor());
    EXPECT_EQ(CColor(255, 0, 0), device.engine.state().textColor);

    painter.save();
    painter.setRasterOp(CRasterOp::Xor);
    painter.setTextColor(CColor(0, 0, 255));
    const CFont bold("Tahoma", 8, true);
    painter.setFont(bold);
    painter.setBrush(CBrush(CColor(0, 255, 0), CBrushStyle::CrossPattern));
    painter.restore();
    // A restore rolls the engine back, not the records.
    EXPECT_TRUE(painter.rasterOp() == CRasterOp::Xor);
    EXPECT_EQ(CColor(0, 0, 255), painter.textColor());
    EXPECT_EQ(bold, painter.font());
    EXPECT_TRUE(painter.brush().style() == CBrushStyle::CrossPattern);
    // The engine's text colour is back to the red set before save, not the blue set after it.
    EXPECT_EQ(CColor(255, 0, 0), device.engine.state().textColor);

    // The engine is asked afresh at every call; without one, nothing happens.
    CRecordingPaintEngine other;
    device.current = &other;
    painter.drawRect(0, 0, 1, 1);
    EXPECT_EQ(1u, other.ops().size());
    // With no engine, drawing is dropped and queries answer 0, false or an empty rectangle.
    device.current = nullptr;
    painter.drawRect(0, 0, 1, 1);
    EXPECT_EQ(0, painter.save());
    EXPECT_FALSE(painter.supportsMasks());
    EXPECT_EQ(CRect(), painter.boundingRect(0, 0, 1, 1, 0, 0, 0, "x"));
    // A painter without a device, or with a null pixmap as its device, also draws nothing.
    CPainter idle;
    idle.drawLine(0, 0, 1, 1);
    CPixmap null;
    idle.setDevice(&null);
    idle.fillRect(0, 0, 1, 1, CBrush());

    // Only the drawRect sent while other was current reached it; setting the device back adds
    // nothing.
    const std::size_t count = other.ops().size();
    device.current = &device.engine;
    painter.setDevice(&device);
    EXPECT_EQ(&device, painter.device());
    EXPECT_EQ(count, other.ops().size());
}

TEST(PainterTest, BoundingRectIsOneLineExtentTimesLineCount) {
    RecordingDevice device;
    CPainter painter(&device);
    const CFont font("Tahoma", 10, false);
    painter.setFont(font);
    // "ab\ncd" has 5 characters, so the width is the engine's extent for 5 characters and the
    // height is two line heights; with the length limited to 2 only "ab" counts, giving the width
    // of 2 characters and one line.
    const CSize extent = CRecordingPaintEngine::textExtent(font, 5);
    EXPECT_EQ(CRect(3, 4, 3 + extent.width(), 4 + 2 * extent.height()),
              painter.boundingRect(CRect(3, 4, 100, 100), 0, 0, 0, "ab\ncd"));
    EXPECT_EQ(CRect(3, 4, 3 + CRecordingPaintEngine::textExtent(font, 2).width(), 4 + extent.height()),
              painter.boundingRect(3, 4, 0, 0, 0, 0, 0, "ab\ncd", 2));
}

TEST(PainterTest, PixmapsAreDrawnWithAndWithoutMask) {
    RecordingDevice device;
    CPainter painter(&device);
    EXPECT_TRUE(painter.supportsMasks());
    CPixmap icon(4, 4);
    icon.fill(CColor(255, 0, 255));
    // Drawing at a point fills a rectangle of the pixmap's 4 by 4 size, giving (2, 3, 6, 7) with
    // the source at (0, 0).
    painter.drawPixmap(CPoint(2, 3), icon);
    // The mask is set after the first draw, so only the later ops are recorded as masked.
    icon.setMask(icon.createHeuristicMask());
    painter.drawPixmap(CRect(10, 10, 12, 12), icon);
    painter.drawPixmap(CPoint(1, 1), icon, CRect(0, 0, 3, 3));

    const std::vector<SPaintOp>& ops = device.engine.ops();
    ASSERT_EQ(3u, ops.size());
    for (const SPaintOp& op : ops) {
        EXPECT_EQ(EPaintOp::DrawPixmap, op.kind);
        // All three ops carry the same native bitmap, the one behind icon.
        EXPECT_EQ(icon.impl()->bitmap(), op.bitmap);
    }
    EXPECT_EQ(CRect(2, 3, 6, 7), ops[0].rect);
    EXPECT_EQ(CPoint(0, 0), ops[0].points.at(0));
    EXPECT_FALSE(ops[0].masked);
    EXPECT_EQ(CRect(10, 10, 12, 12), ops[1].rect);
    EXPECT_EQ(CPoint(0, 0), ops[1].points.at(0));
    EXPECT_TRUE(ops[1].masked);
    EXPECT_EQ(CPoint(1, 1), ops[2].points.at(0));
}

TEST(StyleTest, ScrollBarMetricIsTheLargerScrollBarSize) {
    const CStyle style;
    // The metric is the larger of the horizontal bar height and the vertical bar width; an unknown
    // metric such as 7 gives 0.
    EXPECT_EQ(std::max(native::systemMetric(SM_CYHSCROLL), native::systemMetric(SM_CXVSCROLL)),
              style.metric(CStyle::ScrollBarExtent));
    EXPECT_GT(style.metric(CStyle::ScrollBarExtent), 0);
    EXPECT_EQ(0, style.metric(7));
}

TEST(StyleTest, DividerBarIsDrawnWithRolesTwoToFour) {
    CColorGroup colors;
    colors.setColor(2, CColor(200, 200, 200));
    colors.setColor(3, CColor(255, 255, 255));
    colors.setColor(4, CColor(64, 64, 64));
    const CPen before(CColor(1, 2, 3), 2, CPenStyle::Dash);
    struct SLine {
        CPoint from, to;
        CColor pen;
    };
    struct SCase {
        const char* what;
        int flags;
        CRect rect;
        std::vector<SLine> lines;
    };
    // With the Horizontal flag the bar gets vertical lines: x = 101 in role 3, and the edges x =
    // 100 and x = 105 (one left of the right side 106) in role 4; without it, horizontal lines at
    // y = 21 in role 3 and y = 25 in role 4.
    const SCase cases[] = {
        {"between areas side by side",
         CStyle::Horizontal,
         CRect(100, 0, 106, 50),
         {{CPoint(101, 0), CPoint(101, 50), colors.color(3)},
          {CPoint(100, 0), CPoint(100, 50), colors.color(4)},
          {CPoint(105, 0), CPoint(105, 50), colors.color(4)}}},
        {"between areas one above the other",
         0,
         CRect(0, 20, 80, 26),
         {{CPoint(0, 21), CPoint(80, 21), colors.color(3)}, {CPoint(0, 25), CPoint(80, 25), colors.color(4)}}},
    };
    const CStyle style;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingDevice device;
        CPainter painter(&device);
        painter.setPen(before);
        // Clearing after setPen leaves only the ops that drawElement sends to be counted.
        device.engine.clearOps();
        style.drawElement(CStyle::DividerBar, &painter, c.rect, colors, c.flags);

        // drawElement puts the dashed pen back in both the painter and the engine when it
        // finishes.
        EXPECT_EQ(before, painter.pen());
        EXPECT_EQ(before, device.engine.state().pen);
        std::vector<SLine> lines;
        int fills = 0;
        for (const SPaintOp& op : device.engine.ops()) {
            if (op.kind == EPaintOp::FillRect) {
                ++fills;
                EXPECT_EQ(c.rect, op.rect);
                EXPECT_EQ(colors.color(2), op.brush.color());
                EXPECT_TRUE(op.brush.style() == CBrushStyle::SolidPattern);
            }
            if (op.kind == EPaintOp::DrawPolygon) {
                ASSERT_EQ(2u, op.points.size());
                // The one fill comes before every line, and each line uses a zero-width solid pen
                // in its role's colour.
                EXPECT_EQ(1, fills);
                EXPECT_EQ(0, op.state.pen.width());
                EXPECT_TRUE(op.state.pen.style() == CPenStyle::Solid);
                lines.push_back({op.points[0], op.points[1], op.state.pen.color()});
            }
        }
        EXPECT_EQ(1, fills);
        ASSERT_EQ(c.lines.size(), lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(c.lines[i].from, lines[i].from);
            EXPECT_EQ(c.lines[i].to, lines[i].to);
            EXPECT_EQ(c.lines[i].pen, lines[i].pen);
        }
    }

    RecordingDevice device;
    CPainter painter(&device);
    // An element number the style does not know draws nothing.
    style.drawElement(20, &painter, CRect(0, 0, 5, 5), colors, CStyle::Horizontal);
    EXPECT_TRUE(device.engine.ops().empty());
}

} // namespace
} // namespace lt::gui::PainterTest
