/*
 * Checks how fonts, pens and brushes turn their settings into native GDI descriptions, and when
 * the native objects behind them are made, reused, shared and deleted. Pure description functions
 * are compared with tables of expected structures. Objects from realize() are then read back with
 * native::describe*, compared by handle across repeated calls, changes, copies and assignment, and
 * checked for deletion with native::isLiveObject. CCountedHandle's sharing is tested on its own
 * with a counting deleter.
 */
#include "gui/Brush.h"
#include "gui/Font.h"
#include "gui/Pen.h"
#include "gui/Pixmap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace lt::gui::FontPenBrushTest {
namespace {

// Reads the face up to its first null character, so a face cut to fit the field reads back at its
// cut length.
std::string faceOf(const native::SFontDesc& desc) {
    return std::string(desc.faceName.data());
}

TEST(FontTest, DescriptionFollowsSizeFlagsAndScreen) {
    struct SCase {
        const char* what;
        CFont font;
        int dpi;
        native::SFontDesc expected;
    };
    // Builds an expected description from the fields the cases vary; the face is copied without
    // its terminator.
    auto desc = [](int height, int escapement, int weight, int italic, int underline, int strikeOut, const char* face) {
        native::SFontDesc d;
        d.height = height;
        d.escapement = escapement;
        d.weight = weight;
        d.italic = static_cast<std::uint8_t>(italic);
        d.underline = static_cast<std::uint8_t>(underline);
        d.strikeOut = static_cast<std::uint8_t>(strikeOut);
        std::copy_n(face, std::char_traits<char>::length(face), d.faceName.begin());
        return d;
    };
    // Height is minus the point size scaled from 72 to the dpi: 12 at 96 gives -16, 8 at 96 gives
    // -10.67 rounded to -11, and 12 at 120 gives -20; an angle of 90 becomes 900 tenths.
    const SCase cases[] = {
        {"12 points at 96 dpi", CFont("Arial", 12), 96, desc(-16, 0, FW_NORMAL, 0, 0, 0, "Arial")},
        {"8 points at 96 dpi rounds", CFont("Tahoma", 8), 96, desc(-11, 0, FW_NORMAL, 0, 0, 0, "Tahoma")},
        {"12 points at 120 dpi", CFont("Arial", 12), 120, desc(-20, 0, FW_NORMAL, 0, 0, 0, "Arial")},
        {"bold and italic", CFont("Arial", 12, true, true), 96, desc(-16, 0, FW_BOLD, 1, 0, 0, "Arial")},
        {"underline and strike-out", CFont("Arial", 12, false, false, true, true), 96,
         desc(-16, 0, FW_NORMAL, 0, 1, 1, "Arial")},
        {"weight without bold", CFont("Arial", 12, false, false, false, false, 75), 96,
         desc(-16, 0, FW_NORMAL, 0, 0, 0, "Arial")},
        {"angle in tenths", CFont("Arial", 12, false, false, false, false, 50, 90), 96,
         desc(-16, 900, FW_NORMAL, 0, 0, 0, "Arial")},
        {"face cut to the field", CFont(std::string(40, 'F'), 12), 96,
         desc(-16, 0, FW_NORMAL, 0, 0, 0, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF")},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The dpi comes from each case rather than the real screen, so these results do not depend
        // on the machine.
        EXPECT_EQ(fontDescription(c.font, native::SScreenFontInfo{c.dpi, ANSI_CHARSET}), c.expected);
    }
    // The expected cut face is itself 31 characters, so that case tests cutting the 40-character
    // name and not a shorter literal.
    EXPECT_EQ(faceOf(cases[7].expected).size(), 31u);
}

TEST(FontTest, EqualityComparesEveryField) {
    EXPECT_TRUE(CFont("Tahoma", 8) == CFont("Tahoma", 8));
    EXPECT_FALSE(CFont("Tahoma", 8) == CFont("Arial", 8));
    // Weight 75 alone leaves the description at FW_NORMAL (see the table above), yet it still
    // makes the fonts unequal.
    EXPECT_FALSE(CFont("Tahoma", 8) == CFont("Tahoma", 8, false, false, false, false, 75));
    CFont copy(CFont("Tahoma", 8, true));
    EXPECT_TRUE(copy == CFont("Tahoma", 8, true));
    CFont assigned;
    assigned = copy;
    EXPECT_TRUE(assigned == copy);
    EXPECT_EQ(CFont().pointSize(), 12);
    EXPECT_EQ(CFont().weight(), 50);
}

// The native font is made for the screen, once per description, and goes with its last holder.
TEST(FontTest, RealisedFontIsCachedAndReleasedWithItsLastHolder) {
    CFont font("Arial", 12, true, true, false, true);
    // handle() gives a counted share; held keeps the first native font alive after the font is
    // changed.
    CCountedHandle<HFONT> held = font.realize().handle();
    ASSERT_TRUE(held.isValid());
    // A second realize with no change returns the same handle, so the native font is cached.
    EXPECT_EQ(font.realize().handle().get(), held.get());

    native::SFontDesc made;
    ASSERT_TRUE(native::describeFont(held.get(), made));
    // Reading the made font back gives the same description as computing it for the current
    // screen.
    EXPECT_EQ(made, fontDescription(font, native::screenFontInfo()));
    EXPECT_EQ(made.weight, FW_BOLD);
    EXPECT_EQ(made.italic, 1);
    EXPECT_EQ(made.strikeOut, 1);
    EXPECT_EQ(faceOf(made), "Arial");

    // A change makes a new font; the old one lives while a share of it is held.
    font.setPointSize(20);
    const HFONT second = font.realize().handle().get();
    const HFONT first = held.get();
    EXPECT_NE(second, first);
    EXPECT_TRUE(native::isLiveObject(first));
    // Dropping the last outside share deletes the old font, because the CFont already moved on to
    // the second one.
    held.release();
    EXPECT_FALSE(native::isLiveObject(first));

    // A copy has a native font of its own; assignment keeps the target's.
    HFONT copied = nullptr;
    {
        CFont copy(font);
        copied = copy.realize().handle().get();
        // The copy makes its own native font instead of sharing the original's.
        EXPECT_NE(copied, second);
        // The assigned font equals the copy's current description, so its cached font still
        // answers and nothing new is made.
        copy = CFont("Arial", 20, true, true, false, true);
        EXPECT_EQ(copy.realize().handle().get(), copied);
    }
    // The copy's font goes with the copy, while the original keeps its own.
    EXPECT_FALSE(native::isLiveObject(copied));
    EXPECT_TRUE(native::isLiveObject(second));
}

TEST(CountedHandleTest, LastHolderDeletesOnce) {
    // Static so the captureless deleter can reach them.
    static int deleted = 0;
    static int* lastDeleted = nullptr;
    deleted = 0;
    auto deleter = [](int* handle) {
        ++deleted;
        lastDeleted = handle;
    };
    int a = 0;
    int b = 0;
    {
        CCountedHandle<int*> first(&a, deleter);
        CCountedHandle<int*> second(first);
        CCountedHandle<int*> third;
        EXPECT_FALSE(third.isValid());
        EXPECT_EQ(third.get(), nullptr);
        third = second;
        // Self-assignment must leave the share count as it was; otherwise later releases would
        // delete too early or too late.
        third = third;
        first.release();
        second = CCountedHandle<int*>(&b, deleter);
        // &a is still held by third, and &b has only just been taken, so nothing has been deleted
        // yet.
        EXPECT_EQ(deleted, 0);
        CCountedHandle<int*> moved(std::move(third));
        EXPECT_FALSE(third.isValid());
        // moved held the last share of &a, so reset deletes it once.
        moved.reset(nullptr, deleter);
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(lastDeleted, &a);
        EXPECT_FALSE(moved.isValid());
    }
    // b went with second; the null handle was not handed to the deleter.
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(lastDeleted, &b);
}

TEST(PenTest, DescriptionFollowsWidthStyleCapAndJoin) {
    struct SCase {
        const char* what;
        CPen pen;
        DWORD style;
    };
    const CColor red(255, 0, 0);
    // The table shows that only width 1 gives a cosmetic pen, while widths 0 and 2 or more are
    // geometric; the Mask styles fall back to solid style, round cap and round join.
    const SCase cases[] = {
        {"default: geometric width 0", CPen(), PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER},
        {"width 1 is cosmetic", CPen(red, 1, CPenStyle::Solid),
         PS_COSMETIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER},
        {"width 2 is geometric", CPen(red, 2, CPenStyle::Dash),
         PS_GEOMETRIC | PS_DASH | PS_ENDCAP_FLAT | PS_JOIN_MITER},
        {"dash dot, square, bevel", CPen(red, 3, CPenStyle::DashDot, CPenCapStyle::Square, CPenJoinStyle::Bevel),
         PS_GEOMETRIC | PS_DASHDOT | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL},
        {"dot, round, round", CPen(red, 1, CPenStyle::Dot, CPenCapStyle::Round, CPenJoinStyle::Round),
         PS_COSMETIC | PS_DOT | PS_ENDCAP_ROUND | PS_JOIN_ROUND},
        {"dash dot dot", CPen(red, 0, CPenStyle::DashDotDot),
         PS_GEOMETRIC | PS_DASHDOTDOT | PS_ENDCAP_FLAT | PS_JOIN_MITER},
        {"no pen", CPen(red, 0, CPenStyle::NoPen), PS_GEOMETRIC | PS_NULL | PS_ENDCAP_FLAT | PS_JOIN_MITER},
        {"mask draws solid and round", CPen(red, 2, CPenStyle::Mask, CPenCapStyle::Mask, CPenJoinStyle::Mask),
         PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const native::SPenDesc desc = penDescription(c.pen);
        EXPECT_EQ(desc.style, c.style);
        // Width and colour pass through unchanged for every style.
        EXPECT_EQ(desc.width, static_cast<DWORD>(c.pen.width()));
        EXPECT_EQ(desc.color, c.pen.color().rgb());
    }
}

TEST(PenTest, EqualityAndAssignmentCopyTheFiveFields) {
    const CPen a(CColor(0, 128, 0), 2, CPenStyle::Dot, CPenCapStyle::Round, CPenJoinStyle::Bevel);
    CPen b;
    EXPECT_FALSE(a == b);
    b = a;
    EXPECT_TRUE(a == b);
    EXPECT_EQ(b.color(), CColor(0, 128, 0));
    EXPECT_TRUE(b.capStyle() == CPenCapStyle::Round);
    // One changed field among the five is enough to make the pens unequal.
    b.setJoinStyle(CPenJoinStyle::Miter);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a == a);
}

TEST(PenTest, RealisedPenIsCachedAndRemadeOnChange) {
    CPen pen(CColor(0, 0, 255), 3, CPenStyle::DashDot, CPenCapStyle::Square, CPenJoinStyle::Bevel);
    const HPEN first = pen.realize().handle().get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pen.realize().handle().get(), first);
    native::SPenDesc made;
    ASSERT_TRUE(native::describePen(first, made));
    EXPECT_EQ(made, penDescription(pen));

    pen.setWidth(1);
    pen.setCapStyle(CPenCapStyle::Round);
    pen.setJoinStyle(CPenJoinStyle::Round);
    const HPEN second = pen.realize().handle().get();
    ASSERT_NE(second, nullptr);
    // No outside share of the first pen was kept, so remaking it deletes it right away.
    EXPECT_FALSE(native::isLiveObject(first));
    ASSERT_TRUE(native::describePen(second, made));
    // Width 1 makes the remade pen cosmetic, while its dash-dot style is kept.
    EXPECT_EQ(made.style & PS_TYPE_MASK, PS_COSMETIC);
    EXPECT_EQ(made.style & PS_STYLE_MASK, PS_DASHDOT);

    // The default pen (geometric, width 0) and a null pen are made too.
    EXPECT_TRUE(CPen().realize().handle().isValid());
    EXPECT_TRUE(CPen(CColor(), 0, CPenStyle::NoPen).realize().handle().isValid());
}

TEST(BrushTest, DescriptionPerStyle) {
    struct SCase {
        const char* what;
        CBrush brush;
        std::optional<native::SBrushDesc> expected;
    };
    const CColor blue(0, 0, 255);
    // Dense and custom styles have no native description, so these rows expect describeBrush to
    // fail on whatever realize gives.
    const SCase cases[] = {
        {"default: black solid", CBrush(), native::SBrushDesc{BS_SOLID, 0, 0}},
        {"solid", CBrush(blue, CBrushStyle::SolidPattern), native::SBrushDesc{BS_SOLID, blue.rgb(), 0}},
        {"no brush", CBrush(blue, CBrushStyle::NoBrush), native::SBrushDesc{BS_NULL, 0, 0}},
        {"horizontal", CBrush(blue, CBrushStyle::HorPattern),
         native::SBrushDesc{BS_HATCHED, blue.rgb(), HS_HORIZONTAL}},
        {"vertical", CBrush(blue, CBrushStyle::VerPattern), native::SBrushDesc{BS_HATCHED, blue.rgb(), HS_VERTICAL}},
        {"cross", CBrush(blue, CBrushStyle::CrossPattern), native::SBrushDesc{BS_HATCHED, blue.rgb(), HS_CROSS}},
        {"backward diagonal", CBrush(blue, CBrushStyle::BDiagPattern),
         native::SBrushDesc{BS_HATCHED, blue.rgb(), HS_BDIAGONAL}},
        {"forward diagonal", CBrush(blue, CBrushStyle::FDiagPattern),
         native::SBrushDesc{BS_HATCHED, blue.rgb(), HS_FDIAGONAL}},
        {"diagonal cross", CBrush(blue, CBrushStyle::DiagCrossPattern),
         native::SBrushDesc{BS_HATCHED, blue.rgb(), HS_DIAGCROSS}},
        {"dense", CBrush(blue, CBrushStyle::Dense4Pattern), std::nullopt},
        {"custom", CBrush(blue, CBrushStyle::CustomPattern), std::nullopt},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(brushDescription(c.brush), c.expected);
        native::SBrushDesc made;
        const CCountedHandle<HBRUSH> handle = c.brush.realize().handle();
        EXPECT_EQ(native::describeBrush(handle.get(), made), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(made.style, c.expected->style);
            // Colour and hatch are only compared for a brush that draws something.
            if (made.style != BS_NULL) {
                EXPECT_EQ(made.color, c.expected->color);
                EXPECT_EQ(made.hatch, c.expected->hatch);
            }
        }
    }
}

TEST(BrushTest, SolidBrushIsRemadeOnlyWhenItsColourChanges) {
    CBrush brush(CColor(10, 20, 30), CBrushStyle::SolidPattern);
    CCountedHandle<HBRUSH> held = brush.realize().handle();
    const HBRUSH first = held.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(brush.realize().handle().get(), first);

    brush.setColor(CColor(40, 50, 60));
    const HBRUSH second = brush.realize().handle().get();
    EXPECT_NE(second, first);
    // The first brush stays alive while held shares it and goes when that share is released.
    EXPECT_TRUE(native::isLiveObject(first));
    held.release();
    EXPECT_FALSE(native::isLiveObject(first));

    // The empty brush is the shared stock object and outlives every brush.
    HBRUSH empty = nullptr;
    {
        CBrush none(CBrushStyle::NoBrush);
        empty = none.realize().handle().get();
        // The empty brush is the stock null brush and is not deleted with the CBrush.
        EXPECT_EQ(empty, native::nullBrush());
    }
    EXPECT_TRUE(native::isLiveObject(empty));

    // A style without a native brush keeps what the brush had.
    brush.setStyle(CBrushStyle::Dense1Pattern);
    // Switching to a dense style makes no new brush, so realize keeps the solid one.
    EXPECT_EQ(brush.realize().handle().get(), second);
}

// A pattern brush keeps the bitmap it was made from until it is made anew, so a new bitmap can never arrive on the
// old bitmap's handle and be answered with the old pattern; the old bitmap goes once the brush is made anew.
TEST(BrushTest, APatternBrushIsMadeAnewForANewBitmap) {
    CBrush brush;
    HBITMAP firstBitmap = nullptr;
    {
        CPixmap first(8, 8);
        firstBitmap = first.impl()->bitmap();
        ASSERT_NE(firstBitmap, nullptr);
        brush.setPixmap(first);
        // Realising here makes the brush hold the first bitmap beyond the end of this block.
        brush.realize();
    }
    {
        CPixmap second(8, 8);
        brush.setPixmap(second);
        EXPECT_TRUE(native::isLiveObject(firstBitmap)) << "its handle could come back for another bitmap";
        native::SBrushDesc made;
        ASSERT_TRUE(native::describeBrush(brush.realize().handle().get(), made));
        EXPECT_EQ(made.style, static_cast<UINT>(BS_PATTERN));
        // The realised brush must point at the second bitmap, and only then is the first bitmap
        // let go.
        EXPECT_EQ(made.pattern, second.impl()->bitmap());
        EXPECT_FALSE(native::isLiveObject(firstBitmap));
    }
    const HBITMAP secondBitmap = brush.pixmap().impl()->bitmap();
    brush.setPixmap(CPixmap());
    brush.realize(); // solid now: the pattern's bitmap is let go
    EXPECT_FALSE(native::isLiveObject(secondBitmap));
}

// A copy makes a native object of its own when realised; assignment copies the description into the target, whose
// native object stays: an unchanged description is answered with it, and it goes with the target.
template <class T>
void expectCopiesRealiseTheirOwn(const T& original, const T& changed) {
    // One share of the original's native object, kept to show that the original's object survives
    // everything done to the copy.
    const CCountedHandle held = original.realize().handle();
    ASSERT_TRUE(held.isValid());
    auto copied = held.get();
    {
        T copy(original);
        EXPECT_TRUE(copy == original);
        copied = copy.realize().handle().get();
        EXPECT_NE(copied, held.get());
        // Assigning a different description and then the original back leaves the copy's
        // description unchanged, so its own native object must answer again.
        copy = changed;
        copy = original;
        EXPECT_EQ(copy.realize().handle().get(), copied);
        EXPECT_EQ(original.realize().handle().get(), held.get());
    }
    // The copy's native object goes with the copy, while held keeps the original's alive.
    EXPECT_FALSE(native::isLiveObject(copied));
    EXPECT_TRUE(native::isLiveObject(held.get()));
}

TEST(PenTest, CopiesRealiseTheirOwnNativePenAndAssignmentKeepsTheTargets) {
    expectCopiesRealiseTheirOwn(
        CPen(CColor(0, 0, 255), 3, CPenStyle::DashDot, CPenCapStyle::Square, CPenJoinStyle::Bevel), CPen());
}

TEST(BrushTest, CopiesRealiseTheirOwnNativeBrushAndAssignmentKeepsTheTargets) {
    expectCopiesRealiseTheirOwn(CBrush(CColor(1, 2, 3), CBrushStyle::CrossPattern),
                                CBrush(CColor(4, 5, 6), CBrushStyle::SolidPattern));

    // A copy of a pattern brush holds the pattern's bitmap for its own native brush after the original has gone.
    HBITMAP bitmap = nullptr;
    std::optional<CBrush> copy;
    {
        CPixmap pattern(8, 8);
        bitmap = pattern.impl()->bitmap();
        const CBrush original(CColor(), pattern);
        original.realize();
        // The copy is made from a realised original inside the block, so the original and its
        // pixmap are gone before the checks below.
        copy.emplace(original);
    }
    EXPECT_EQ(copy->pixmap().impl()->bitmap(), bitmap);
    native::SBrushDesc made;
    ASSERT_TRUE(native::describeBrush(copy->realize().handle().get(), made));
    EXPECT_EQ(made.pattern, bitmap);
    copy->setPixmap(CPixmap());
    // Changing the pixmap without realising again still holds the old bitmap; only destroying the
    // brush lets it go.
    EXPECT_TRUE(native::isLiveObject(bitmap)) << "its native brush is still cached under it";
    copy.reset();
    EXPECT_FALSE(native::isLiveObject(bitmap));
}

TEST(BrushTest, EqualityComparesStyleAndColour) {
    EXPECT_TRUE(CBrush(CColor(1, 2, 3), CBrushStyle::CrossPattern) ==
                CBrush(CColor(1, 2, 3), CBrushStyle::CrossPattern));
    EXPECT_FALSE(CBrush(CColor(1, 2, 3), CBrushStyle::CrossPattern) ==
                 CBrush(CColor(1, 2, 3), CBrushStyle::HorPattern));
    // The default brush is black solid, so a different colour alone makes the two unequal.
    EXPECT_FALSE(CBrush() == CBrush(CColor(1, 2, 3), CBrushStyle::SolidPattern));
    CBrush copy(CBrush(CBrushStyle::NoBrush));
    EXPECT_TRUE(copy.style() == CBrushStyle::NoBrush);
    // A brush built from a style alone has the default colour.
    EXPECT_EQ(copy.color(), CColor());
}

} // namespace
} // namespace lt::gui::FontPenBrushTest
