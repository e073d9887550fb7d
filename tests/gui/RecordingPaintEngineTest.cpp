/*
 * Tests the recording paint engine, which stores the calls made through IPaintEngine as SPaintOp
 * entries in ops(). Each entry holds a snapshot of the state at its call, and state() gives the
 * current state for later checks. The main test is a table of cases, each run on a fresh engine,
 * covering save and restore, transforms, zoom and clipping, raster-op codes, text formats and
 * drawing calls. Further tests check that text extents depend only on font and text, and that the
 * free bitBlt function records on the target device's engine, naming the source's engine.
 */
#include "gui/RecordingPaintEngine.h"

#include <gtest/gtest.h>

#include <functional>

namespace lt::gui::RecordingPaintEngineTest {
namespace {

// The caller must have recorded at least one op, since back() needs a non-empty vector.
const SPaintOp& last(const CRecordingPaintEngine& e) {
    return e.ops().back();
}

// Searches from the newest op backwards, so it finds the latest call of that kind. It throws when
// there is none, and gtest reports that as a failure.
const SPaintOp& lastOf(const CRecordingPaintEngine& e, EPaintOp kind) {
    for (auto it = e.ops().rbegin(); it != e.ops().rend(); ++it) {
        if (it->kind == kind)
            return *it;
    }
    throw std::runtime_error("no such call recorded");
}

// What the painter asks of its engine, and what the engine records and holds afterwards.
TEST(RecordingPaintEngineTest, CallsRecordOperationsAndState) {
    const CColor red(255, 0, 0);
    const CColor green(0, 128, 0);
    const CRect cell(10, 10, 60, 30);
    // Each case gives a name for SCOPED_TRACE, the calls made through the interface, and the
    // checks on the concrete engine.
    struct SCase {
        const char* what;
        std::function<void(IPaintEngine&)> calls;
        std::function<void(const CRecordingPaintEngine&)> check;
    };
    const SCase cases[] = {
        {"a new engine", [](IPaintEngine&) {},
         [](const CRecordingPaintEngine& e) {
             // These defaults are the starting state of every other case, since each gets a new
             // engine.
             EXPECT_EQ(e.state().backgroundMode, TRANSPARENT);
             EXPECT_EQ(e.rotation(), 0.0);
             EXPECT_EQ(e.state().zoom, 1.0);
             EXPECT_EQ(e.state().origin, CPoint(0, 0));
             EXPECT_TRUE(e.state().rasterOp == CRasterOp::Copy);
             EXPECT_TRUE(e.supportsMasks());
         }},
        {"save and restore nest",
         [&](IPaintEngine& e) {
             // Two saves then one restore leave depth 1. The restore brings back the red pen and
             // the (0,0)-(5,5) clip stored by the second save, dropping the green pen and
             // clearClip.
             e.save();
             e.setPen(CPen(red, 1, CPenStyle::Solid));
             e.setClipRect(CRect(0, 0, 5, 5));
             e.save();
             e.setPen(CPen(green, 2, CPenStyle::Dash));
             e.clearClip();
             e.restore();
         },
         [&](const CRecordingPaintEngine& e) {
             // restore returns 1 on success, and that value is recorded as the op's result.
             EXPECT_EQ(last(e).result, 1);
             EXPECT_EQ(e.state().saveDepth, 1);
             EXPECT_EQ(e.state().pen.color(), red);
             // The text colour follows the pen, so it comes back red too.
             EXPECT_EQ(e.state().textColor, red);
             EXPECT_EQ(e.state().clip, CRect(0, 0, 5, 5));
             // The green SetPen was recorded at depth 2, so each op keeps the state at its own
             // call, not the final one.
             EXPECT_EQ(lastOf(e, EPaintOp::SetPen).state.saveDepth, 2);
         }},
        {"a restore with nothing saved fails and changes nothing",
         [&](IPaintEngine& e) {
             // The second restore has nothing to pop. It records result 0, and the state stays at
             // depth 0 with the default pen colour the first restore brought back.
             e.save();
             e.setPen(CPen(red, 1, CPenStyle::Solid));
             e.restore();
             e.restore();
         },
         [](const CRecordingPaintEngine& e) {
             EXPECT_EQ(last(e).result, 0);
             EXPECT_EQ(e.state().saveDepth, 0);
             EXPECT_EQ(e.state().pen.color(), CColor());
         }},
        {"translate and rotate compose",
         [](IPaintEngine& e) {
             e.translate(10, 5);
             e.rotate(90);
             e.translate(10, 0);
         },
         [](const CRecordingPaintEngine& e) {
             EXPECT_EQ(e.rotation(), 90.0);
             // The second offset is taken in the turned axes: 10 along x lands 10 down.
             EXPECT_EQ(e.state().toDevice(0, 0), CPoint(10, 15));
             // From (10,15), one step along the turned x axis moves one pixel down, to (10,16).
             EXPECT_EQ(e.state().toDevice(1, 0), CPoint(10, 16));
             EXPECT_EQ(last(e).result, 1);
         }},
        {"turning back and forth draws text in the rectangle",
         [&](IPaintEngine& e) {
             // The 30 and -30 cancel, leaving 0.005 degrees. At that angle text still goes into
             // the rectangle, while the next case's 0.02 switches to DrawTextAt, so the cut-off
             // lies between them.
             e.rotate(30);
             e.rotate(-30);
             e.rotate(0.005);
             e.drawText(cell, CAlignment::Left, CAlignment::Top, 0, "A1");
         },
         [&](const CRecordingPaintEngine& e) {
             // The rotations are summed in floating point, so an exact 0.005 is not expected.
             EXPECT_NEAR(e.rotation(), 0.005, 1e-12);
             EXPECT_EQ(last(e).kind, EPaintOp::DrawTextInRect);
             EXPECT_EQ(last(e).rect, cell);
         }},
        {"turned text is drawn at the rectangle's corner",
         [&](IPaintEngine& e) {
             // Turned text drops the rectangle form. Both the narrow and wide calls are recorded
             // at the top-left (10,10), whatever the right and bottom alignment.
             e.rotate(0.02);
             e.drawText(cell, CAlignment::Right, CAlignment::Bottom, TextSingleLine, "A1");
             e.drawText(cell, L"B2", CAlignment::Right, CAlignment::Bottom);
         },
         [&](const CRecordingPaintEngine& e) {
             // The narrow call is second to last, and the wide one is last.
             const SPaintOp& narrow = e.ops()[e.ops().size() - 2];
             EXPECT_EQ(narrow.kind, EPaintOp::DrawTextAt);
             EXPECT_EQ(narrow.narrowText, "A1");
             EXPECT_EQ(narrow.points.at(0), CPoint(10, 10));
             EXPECT_EQ(last(e).kind, EPaintOp::DrawTextAt);
             EXPECT_EQ(last(e).wideText, L"B2");
             EXPECT_EQ(last(e).points.at(0), CPoint(10, 10));
         }},
        {"origin and a fractional zoom clip in device units at the drawing scale",
         [](IPaintEngine& e) {
             // With origin (100,50) and zoom 2.5, the clip (100,50)-(110,60) becomes
             // (0,0)-(25,25), since (110-100)*2.5 = 25 and (60-50)*2.5 = 25. viewportExtent is
             // 2.5*1000 = 2500.
             e.setOrigin(CPoint(100, 50));
             e.setZoom(2.5);
             e.setClipRect(CRect(100, 50, 110, 60));
         },
         [](const CRecordingPaintEngine& e) {
             EXPECT_EQ(e.state().clip, CRect(0, 0, 25, 25));
             EXPECT_EQ(e.state().viewportExtent, 2500);
             EXPECT_EQ(e.state().toDevice(110, 60), CPoint(25, 25));
             // The op itself keeps the logical rectangle as passed, not the device one.
             EXPECT_EQ(last(e).rect, CRect(100, 50, 110, 60));
         }},
        {"a zoom below 1 still draws and a zoom of 0 is refused",
         [](IPaintEngine& e) {
             // Zoom 0.5 scales the clip (0,0)-(10,10) to (0,0)-(5,5) with viewportExtent 500. The
             // 0 and -2 that follow leave zoom at 0.5.
             e.setZoom(0.5);
             e.setClipRect(CRect(0, 0, 10, 10));
             e.setZoom(0);
             e.setZoom(-2);
         },
         [](const CRecordingPaintEngine& e) {
             EXPECT_EQ(e.state().zoom, 0.5);
             EXPECT_EQ(e.state().viewportExtent, 500);
             EXPECT_EQ(e.state().clip, CRect(0, 0, 5, 5));
             EXPECT_EQ(e.state().toDevice(10, 10), CPoint(5, 5));
         }},
        {"a restore keeps the engine's origin, zoom, rotation and raster operation",
         [](IPaintEngine& e) {
             // restore resets the device's own mappings to window origin (0,0), extent 1000,
             // R2_COPYPEN and an identity transform. The engine still keeps origin (7,8), zoom 2,
             // 45 degrees and Xor, as the fill's PATINVERT code shows.
             e.save();
             e.setOrigin(CPoint(7, 8));
             e.setZoom(2);
             e.rotate(45);
             e.setRasterOp(CRasterOp::Xor);
             e.restore();
             e.fillRect(0, 0, 4, 4, CBrush());
         },
         [](const CRecordingPaintEngine& e) {
             EXPECT_EQ(e.state().origin, CPoint(7, 8));
             EXPECT_EQ(e.state().zoom, 2.0);
             EXPECT_EQ(e.rotation(), 45.0);
             // The device's own state came back.
             EXPECT_EQ(e.state().windowOrigin, CPoint(0, 0));
             EXPECT_EQ(e.state().viewportExtent, 1000);
             EXPECT_EQ(e.state().lineMixMode, R2_COPYPEN);
             EXPECT_EQ(e.state().transform, SPaintTransform{});
             EXPECT_EQ(last(e).code, PATINVERT);
         }},
        {"a pen also sets the text colour until it is set again",
         [&](IPaintEngine& e) {
             e.setPen(CPen(green, 0, CPenStyle::Solid));
             e.drawText(cell, L"green", CAlignment::Left, CAlignment::Top);
             e.setTextColor(red);
             e.drawText(5, 5, L"red");
         },
         [&](const CRecordingPaintEngine& e) {
             // The rectangle text was drawn after the green pen and records green. The point text
             // after setTextColor records red, while the pen stays green.
             EXPECT_EQ(lastOf(e, EPaintOp::DrawTextInRect).state.textColor, green);
             EXPECT_EQ(last(e).state.textColor, red);
             EXPECT_EQ(last(e).state.pen.color(), green);
         }},
        {"raster operations give line modes and fill codes",
         [](IPaintEngine& e) {
             // setRasterOp returns the previous line mix mode: R2_COPYPEN at first, then R2_XORPEN
             // once Xor is set.
             EXPECT_EQ(e.setRasterOp(CRasterOp::Xor), R2_COPYPEN);
             e.drawPolygon({CPoint(0, 0), CPoint(10, 0)});
             e.fillRect(1, 2, 3, 4, CBrush(CColor(1, 2, 3), CBrushStyle::SolidPattern));
             EXPECT_EQ(e.setRasterOp(CRasterOp::Nor), R2_XORPEN);
             e.fillRect(1, 2, 3, 4, CBrush());
             e.setRasterOp(CRasterOp::Copy);
             e.fillRect(1, 2, 3, 4, CBrush());
         },
         [](const CRecordingPaintEngine& e) {
             // setRasterOp calls are recorded too. Ops run 0 Xor, 1 polygon, 2 fill, 3 Nor, 4
             // fill, 5 Copy, 6 fill.
             const auto& ops = e.ops();
             EXPECT_EQ(ops[1].kind, EPaintOp::DrawPolygon);
             EXPECT_EQ(ops[1].state.lineMixMode, R2_XORPEN);
             EXPECT_EQ(ops[1].points, (std::vector<CPoint>{CPoint(0, 0), CPoint(10, 0)}));
             EXPECT_EQ(ops[2].code, PATINVERT);
             // fillRect takes x, y, width and height, so (1,2) with 3 by 4 is recorded as
             // (1,2)-(4,6).
             EXPECT_EQ(ops[2].rect, CRect(1, 2, 4, 6));
             EXPECT_EQ(ops[2].brush.color(), CColor(1, 2, 3));
             EXPECT_EQ(ops[3].state.lineMixMode, R2_NOTMERGEPEN);
             EXPECT_EQ(ops[4].code, 0x000500A9u);
             EXPECT_EQ(ops[6].code, PATCOPY);
             EXPECT_EQ(ops[6].state.lineMixMode, R2_COPYPEN);
         }},
        {"blits copy for every operation but Or and And",
         [](IPaintEngine& e) {
             // And gives SRCAND and Or gives SRCPAINT, while Nor falls back to SRCCOPY. The
             // destination point is recorded as the op's first point.
             CRecordingPaintEngine source;
             e.bitBlt(&source, CRect(0, 0, 8, 8), CPoint(3, 4), CRasterOp::And);
             e.bitBlt(&source, CRect(0, 0, 8, 8), CPoint(3, 4), CRasterOp::Or);
             e.bitBlt(&source, CRect(0, 0, 8, 8), CPoint(3, 4), CRasterOp::Nor);
         },
         [](const CRecordingPaintEngine& e) {
             EXPECT_EQ(e.ops()[0].code, SRCAND);
             EXPECT_EQ(e.ops()[1].code, SRCPAINT);
             EXPECT_EQ(e.ops()[2].code, SRCCOPY);
             EXPECT_EQ(e.ops()[2].points.at(0), CPoint(3, 4));
         }},
        {"text alignment and flags give the text format",
         [&](IPaintEngine& e) {
             e.drawText(cell, CAlignment::Justify, CAlignment::Top, 0, "a");
             e.drawText(cell, CAlignment::Right, CAlignment::VCenter, TextSingleLine | TextWordBreak | TextShowPrefix,
                        "&b");
             e.drawText(cell, CAlignment::HCenter, CAlignment::Bottom, TextExpandTabs | 0x1, "c");
             e.drawText(cell, L"d", CAlignment::Auto, CAlignment::VCenter);
         },
         [](const CRecordingPaintEngine& e) {
             // Each of these four formats gets DT_NOCLIP, and DT_NOPREFIX is added unless
             // TextShowPrefix is passed. Justify and Auto both give DT_LEFT.
             EXPECT_EQ(e.ops()[0].format, DT_LEFT | DT_TOP | DT_NOPREFIX | DT_NOCLIP);
             EXPECT_EQ(e.ops()[1].format, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_WORDBREAK | DT_NOCLIP);
             // The op keeps the caller's flags as given, apart from the format built from them.
             EXPECT_EQ(e.ops()[1].flags, TextSingleLine | TextWordBreak | TextShowPrefix);
             EXPECT_EQ(e.ops()[2].format, DT_CENTER | DT_BOTTOM | DT_EXPANDTABS | DT_NOPREFIX | DT_NOCLIP);
             EXPECT_EQ(e.ops()[3].format, DT_LEFT | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
             EXPECT_TRUE(*e.ops()[3].horizontal == CAlignment::Auto);
         }},
        {"background modes and drawing calls",
         [&](IPaintEngine& e) {
             // setBackgroundMode returns the previous mode. A mode made from an unrecognised name
             // returns 0, and the state stays OPAQUE.
             EXPECT_EQ(e.setBackgroundMode(CBGMode::Opaque), TRANSPARENT);
             EXPECT_EQ(e.setBackgroundMode(CBGMode("Striped")), 0);
             e.setBrush(CBrush(CColor(9, 9, 9), CBrushStyle::CrossPattern));
             e.setBrushOrigin(CPoint(2, 3));
             e.setFont(CFont("Tahoma", 8));
             // Each colour component keeps only its low byte: 261 gives 5 and -1 gives 255.
             e.drawPoint(3, 4, CColor(256 + 5, -1, 0));
             e.drawRect(10, 10, 10, 20);
             e.frameRect(cell, CBrush(CColor(1, 1, 1), CBrushStyle::SolidPattern));
             e.drawArc(cell, CPoint(1, 2), CPoint(3, 4));
             e.drawEllipse(cell);
         },
         [&](const CRecordingPaintEngine& e) {
             EXPECT_EQ(e.state().backgroundMode, OPAQUE);
             EXPECT_EQ(e.state().brushOrigin, CPoint(2, 3));
             EXPECT_TRUE(e.state().brush.style() == CBrushStyle::CrossPattern);
             EXPECT_TRUE(e.state().font == CFont("Tahoma", 8));
             // The refused background mode is still recorded. Ops 0 to 4 are the two modes, brush,
             // brush origin and font, so the drawing calls start at 5.
             EXPECT_EQ(e.ops()[5].color, CColor(5, 255, 0));
             // drawRect also takes a width and height: (10,10) with 10 by 20 becomes
             // (10,10)-(20,30).
             EXPECT_EQ(e.ops()[6].rect, CRect(10, 10, 20, 30));
             EXPECT_EQ(e.ops()[7].brush.color(), CColor(1, 1, 1));
             EXPECT_EQ(e.ops()[8].points, (std::vector<CPoint>{CPoint(1, 2), CPoint(3, 4)}));
             EXPECT_EQ(last(e).kind, EPaintOp::DrawEllipse);
             EXPECT_EQ(last(e).rect, cell);
         }},
    };
    // A fresh engine per case means ops() indexes start at 0 and no case sees another's state.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CRecordingPaintEngine engine;
        c.calls(engine);
        c.check(engine);
    }
}

// Extents come from the font and the text alone: the same in every state of the engine.
TEST(RecordingPaintEngineTest, TextExtentsDependOnlyOnFontAndText) {
    const CFont font("Tahoma", 12);
    // textExtent is static and needs no engine. Tahoma 12 gives 8x16 per character and bold gives
    // 10x16; "Other" at 24 gives 48x32 for three characters, 16 wide each.
    const CSize one = CRecordingPaintEngine::textExtent(font, 1);
    EXPECT_EQ(one, CSize(8, 16));
    EXPECT_EQ(CRecordingPaintEngine::textExtent(CFont("Tahoma", 12, true), 1), CSize(10, 16));
    EXPECT_EQ(CRecordingPaintEngine::textExtent(CFont("Other", 24), 3), CSize(48, 32));

    // busy gets zoom, origin, rotation, translation and a pen that plain lacks, yet both must
    // measure the same.
    CRecordingPaintEngine plain;
    CRecordingPaintEngine busy;
    plain.setFont(font);
    busy.setFont(font);
    busy.setZoom(3.5);
    busy.setOrigin(CPoint(40, 40));
    busy.rotate(30);
    busy.translate(5, 5);
    busy.setPen(CPen(CColor(1, 2, 3), 4, CPenStyle::Dash));

    // Two lines measured as one, line feed included, and as high as two lines.
    const CRect expected(10, 20, 10 + 5 * one.width(), 20 + 2 * one.height());
    // "ab\ncd" counts five characters with the line feed, so 5*8 = 40 wide and 2*16 = 32 high,
    // giving (10,20)-(50,52).
    EXPECT_EQ(plain.boundingRect(10, 20, 0, 0, 0, 0, 0, "ab\ncd", -1), expected);
    // The extra arguments 99, 99, 1, 2 and 3 do not change the measured rectangle.
    EXPECT_EQ(busy.boundingRect(10, 20, 99, 99, 1, 2, 3, "ab\ncd", -1), expected);
    // A length takes that many characters; beyond the text, all of it; below -1, none.
    EXPECT_EQ(plain.boundingRect(0, 0, 0, 0, 0, 0, 0, "abc\ndefgh", 5), CRect(0, 0, 5 * one.width(), 2 * one.height()));
    EXPECT_EQ(plain.boundingRect(0, 0, 0, 0, 0, 0, 0, "abc", 50), CRect(0, 0, 3 * one.width(), one.height()));
    // Even with no characters, the rectangle is one line high.
    EXPECT_EQ(plain.boundingRect(0, 0, 0, 0, 0, 0, 0, "abc", -7), CRect(0, 0, 0, one.height()));
    EXPECT_EQ(last(plain).kind, EPaintOp::BoundingRect);

    plain.setFont(CFont("Tahoma", 12, true));
    // The engine measures with its current font, so bold "abc" comes out wider than three regular
    // characters.
    EXPECT_GT(plain.boundingRect(0, 0, 0, 0, 0, 0, 0, "abc", -1).width(), 3 * one.width());
}

// A painting device for the blit between devices.
class CRecordingDevice : public IPaintDevice {
public:
    // Both overloads hand out the embedded engine, so the free bitBlt reaches it through the
    // device interface.
    const IPaintEngine* paintEngine() const override { return &engine; }
    IPaintEngine* paintEngine() override { return &engine; }
    CRecordingPaintEngine engine;
};

TEST(RecordingPaintEngineTest, BitBltBetweenDevicesGoesThroughTheirEngines) {
    CRecordingDevice from;
    CRecordingDevice to;
    // One op is recorded on the target's engine with the source engine, source rectangle and
    // SRCPAINT for Or. The source engine records nothing.
    bitBlt(&from, CRect(1, 2, 5, 6), &to, CPoint(7, 8), CRasterOp::Or);
    ASSERT_EQ(to.engine.ops().size(), 1u);
    EXPECT_EQ(to.engine.ops()[0].source, &from.engine);
    EXPECT_EQ(to.engine.ops()[0].rect, CRect(1, 2, 5, 6));
    EXPECT_EQ(to.engine.ops()[0].code, SRCPAINT);
    EXPECT_TRUE(from.engine.ops().empty());
    // A null source or a null target records nothing, so the count stays at 1.
    bitBlt(nullptr, CRect(), &to, CPoint(), CRasterOp::Copy);
    bitBlt(&from, CRect(), nullptr, CPoint(), CRasterOp::Copy);
    EXPECT_EQ(to.engine.ops().size(), 1u);
}

} // namespace
} // namespace lt::gui::RecordingPaintEngineTest
